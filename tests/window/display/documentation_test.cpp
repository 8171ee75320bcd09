// The documentation display and the web services: the browser's exact commands, the Q1 page,
// pages fetched from a server on the loopback interface and the programs of class associations.
#include "window/display/documentation.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "control/env/configuration_texts.hpp"
#include "control/env/file_references.hpp"
#include "control/env/tool_locations.hpp"
#include "platform/gui/associations.hpp"
#include "window/display/web_services.hpp"
#include "window/display/window_fixture.hpp"

namespace braxo {
namespace {

// Checks how pages reach a browser, how the Q1 page is written, how pages are fetched over HTTP
// and how programs and paths are found from associations and settings. A shell script plays the
// browser and appends its arguments to a log, which the tests poll because the script runs beside
// them. LoopbackServer answers requests on its own thread from a fixed table. Most inputs are
// globals such as configuration_texts, FREFTB and tool_locations, so each test sets them before
// the call that reads them.
std::string read_file(const std::string& path) {
  // Binary mode keeps every byte for the comparison of whole pages. A file that cannot be opened
  // reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Documentation : public testing_support::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Absolute paths, so that script and log are found whatever directory the started process
    // works in.
    log_ = (std::filesystem::current_path() / "browser.log").string();
    browser_ = (std::filesystem::current_path() / "browser.sh").string();
    // Each argument gets a line of its own, so an address with a blank that was split in two would
    // show as two lines. The temporary stream is closed at the end of this statement, before the
    // script can be run.
    std::ofstream(browser_) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> " << log_ << "\n";
    std::filesystem::permissions(browser_, std::filesystem::perms::owner_all);
  }
  // The arguments the browser script got, once it has written n lines.
  std::vector<std::string> browser_lines(std::size_t n) {
    // The limit turns a browser that never starts into a failed comparison instead of a test that
    // hangs: after ten seconds the lines found so far are returned.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<std::string> lines;
    while (std::chrono::steady_clock::now() < until) {
      // The whole log is read again on every pass, so lines kept from the pass before would count
      // twice.
      lines.clear();
      std::ifstream in(log_);
      for (std::string l; std::getline(in, l);) lines.push_back(l);
      // The log grows through the whole test, so n counts all lines since its start, not those of
      // the last call.
      if (lines.size() >= n) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return lines;
  }
  std::string log_;
  std::string browser_;
};

TEST_F(Documentation, TheBrowserGetsTheExactTargets) {
  configuration_texts.browser = browser_;
  std::ofstream("page.htm") << "<html></html>\n";
  const std::string page = (std::filesystem::current_path() / "page.htm").string();
  // One at a time: each browser has written its line before the next one starts.
  EXPECT_EQ(OpenInBrowser("www.vortanex.example/news"), 1);
  // Called only to wait. Two scripts running at once could write their lines in either order.
  browser_lines(1);
  EXPECT_EQ(OpenInBrowser("http://host.example/a b"), 1);
  browser_lines(2);
  EXPECT_EQ(OpenInBrowser(page), 1);
  EXPECT_EQ(browser_lines(3), (std::vector<std::string>{"http://www.vortanex.example/news",
                                                        "http://host.example/a b",
                                                        "file://" + page}));
  ::testing::internal::CaptureStderr();
  // Neither an address nor an existing file: the call fails and starts no browser, so the next
  // line in the log is still the fourth.
  EXPECT_EQ(OpenInBrowser("no-such.htm"), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: Unable to find file   \n\nno-such.htm\n");

  // The documentation's start page and the service page of the configuration.
  std::filesystem::create_directory("docs");
  std::ofstream("docs/karvo.htm") << "<html></html>\n";
  dir_.set_config("KRVPRE", "docs/");
  configuration_texts.service_address = "http://service.example/check";
  EXPECT_EQ(ShowDocumentation(), 1);
  browser_lines(4);
  EXPECT_EQ(OpenServicePage(), 1);
  const std::vector<std::string> lines = browser_lines(5);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[3], "file://docs/karvo.htm");
  EXPECT_EQ(lines[4], "http://service.example/check");
}

TEST_F(Documentation, WithoutABrowserTheBoxSaysSo) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(OpenInBrowser("www.vortanex.example"), 0);
  // A configured browser that does not exist ends like none at all, with 0 and the same message.
  configuration_texts.browser = "/no/such/browser";
  EXPECT_EQ(OpenInBrowser("www.vortanex.example"), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Error: Default HTML browser not found\nError: Default HTML browser not found\n");
  // The program associated with pages, its quoted path unquoted.
  gui::set_association(gui::AssociationRoot::Classes, ".html", "", {"pagefile"});
  gui::set_association(gui::AssociationRoot::Classes, "pagefile\\shell\\open\\command", "",
                       {"\"" + browser_ + "\" %1"});
  // The configured browser is still the one that does not exist, so the association is what
  // answers here. The target takes the place of %1, and the script sees one argument.
  EXPECT_EQ(OpenInBrowser("www.x.example"), 1);
  EXPECT_EQ(browser_lines(1), std::vector<std::string>{"http://www.x.example"});
}

TEST_F(Documentation, TheQ1PageShowsTheFileUpToItsEnd) {
  // The blanks ending the first line are missing from the page, while those that start the third
  // line are kept. END OF FILE ends the copy and is not copied itself.
  std::ofstream("q1") << "TALK=T;RUN(1,1)   \n"
                         "TEXT(Pipe flow)\n"
                         "  see <a href=\"x.htm\">notes</a>\n"
                         "END OF FILE\n"
                         "not shown\n";
  FREFTB[Q1_FILE_REFERENCE] = {FixedText<48>("q1"), 58, 2, 1, 0};
  configuration_texts.browser = browser_;
  EXPECT_EQ(WriteQ1Display(), 1);
  EXPECT_EQ(read_file("display.htm"),
            "  <html><head><title>Q1 Display</title>\n"
            "  <link rel=\"stylesheet\" type=\"text/css\" href=\"/vortanex/d_karvo/krvstyle.css\">\n"
            "  </head>\n"
            "  <body><align=\"center\">\n"
            "  <h2>Display From Current Q1</h2></align><br>\n"
            "  <pre><strong>\n"
            "TALK=T;RUN(1,1)\n"
            "TEXT(Pipe flow)\n"
            "  see <a href=\"x.htm\">notes</a>\n"
            "  </pre></strong></html>\n");
  // The page holds a link: it is opened in the browser.
  EXPECT_EQ(browser_lines(1), std::vector<std::string>{
                                  "file://" + (std::filesystem::current_path() / "display.htm").string()});
  // Without its source file the page is not written, and the result is 0.
  FREFTB[Q1_FILE_REFERENCE].name = "missing";
  EXPECT_EQ(WriteQ1Display(), 0);
}

// A web server on the loopback interface: a fixed answer per path, the requests it got recorded.
class LoopbackServer {
 public:
  // Binds to port 0, which lets the system choose a free port, and reads the chosen number back
  // for host(). Listening begins before the constructor returns, so a client can connect at once.
  explicit LoopbackServer(std::map<std::string, std::string> answers) : answers_(std::move(answers)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    ::listen(fd_, 8);
    // Started in the body, when all members exist, because serve() uses some that are declared
    // after the thread.
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackServer() {
    // The order matters: the flag ends the loop, the join waits for the thread, and only then is
    // the socket it polls closed.
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> requests() {
    // The copy is made under the lock, so the caller can read it while the server thread goes on
    // adding requests.
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 private:
  void serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      // The wait ends after 50 ms at the latest so that stop_ is looked at again. Blocking in
      // accept instead would leave the destructor's join waiting for a client that never comes.
      if (::poll(&p, 1, 50) <= 0) continue;
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      std::string request;
      char buffer[1024];
      // A request can arrive in several pieces; the empty line that ends its header marks it as
      // complete.
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
      }
      {
        // Recorded before the answer is sent, so a client that has its answer finds its request in
        // requests().
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
      }
      // Skips the four characters of GET and its blank and stops at the next blank: in "GET /page
      // HTTP/1.0" that blank is at 9, and 9 - 4 = 5 characters give /page.
      const std::string path = request.substr(4, request.find(' ', 4) - 4);
      const auto it = answers_.find(path);
      const std::string answer = it != answers_.end() ? it->second : "HTTP/1.0 404 Not Found\r\n\r\n";
      ::send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
      ::close(c);
    }
  }
  std::map<std::string, std::string> answers_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  // Atomic because the destructor sets it on one thread while serve() reads it on another.
  std::atomic<bool> stop_{false};
  // Guards requests_ alone; answers_ is not changed once the thread runs and needs no lock.
  std::mutex mutex_;
  std::vector<std::string> requests_;
};

std::string ok(const std::string& body) {
  // The length counts bytes, so a body may hold zeros and line ends.
  return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST_F(Documentation, PagesFromALoopbackServer) {
  std::string page;
  // As 37 is odd, any 256 steps in a row give each byte value once: 0, 37, 74 and so on, with 7 *
  // 37 = 259 wrapping to 3. Zeros, carriage returns and line feeds all occur, which a copy made as
  // text could damage.
  for (int i = 0; i < 1234; ++i) page += static_cast<char>((i * 37) % 256);  // bytes of every kind
  page += "\r\nlast line\r\n";
  // The page /lines gives no length, so only the closing of the connection ends it. The page
  // /broken promises 1000 bytes and sends ten.
  LoopbackServer server({{"/page", ok(page)},
                         {"/ok", ok("Successful: the licence is valid")},
                         {"/no", ok("Refused")},
                         {"/lines", "HTTP/1.0 200 OK\r\n\r\nfirst\r\nsecond\r\npartial"},
                         {"/broken", "HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\nonly ten b"}});

  EXPECT_EQ(FetchPageToFile(server.host(), "/page", "copy.bin"), 1);
  EXPECT_EQ(LastServiceError(), 0);
  EXPECT_EQ(read_file("copy.bin"), page);
  const std::string request = server.requests().at(0);
  EXPECT_EQ(request.substr(0, 20), "GET /page HTTP/1.0\r\n");
  EXPECT_NE(request.find("\r\nUser-Agent: VORTANEX\r\n"), std::string::npos) << request;
  EXPECT_NE(request.find("\r\nCache-Control: no-cache\r\n"), std::string::npos);

  EXPECT_EQ(CheckServiceAnswer(server.host(), "/ok"), 1);
  EXPECT_EQ(CheckServiceAnswer(server.host(), "/no"), 0);
  // The codes tell the failures apart: 102 for an answer that refuses, 101 for a page that is not
  // found, 103 for one that breaks off.
  EXPECT_EQ(LastServiceError(), 102);

  // An error answer and a broken page leave no file.
  EXPECT_EQ(FetchPageToFile(server.host(), "/missing", "missing.bin"), 0);
  EXPECT_EQ(LastServiceError(), 101);
  EXPECT_FALSE(std::filesystem::exists("missing.bin"));
  EXPECT_EQ(FetchPageToFile(server.host(), "/broken", "broken.bin"), 0);
  EXPECT_EQ(LastServiceError(), 103);
  EXPECT_FALSE(std::filesystem::exists("broken.bin"));

  ServicePage lines;
  ASSERT_EQ(OpenPage(server.host(), "/lines", lines), 1);
  std::string line;
  int32_t length = 0;
  // The result is the length without the line end, 5 for "first". The last piece has no line end
  // and gives -1 instead of a line.
  EXPECT_EQ(ReadPageLine(lines, line, length), 5);
  EXPECT_EQ(line, "first");
  EXPECT_EQ(ReadPageLine(lines, line, length), 6);
  EXPECT_EQ(line, "second");
  EXPECT_EQ(ReadPageLine(lines, line, length), -1);

  // The address must be split into host with port and path for this check to reach the server's
  // /ok page.
  configuration_texts.service_address = "http://" + server.host() + "/ok";
  EXPECT_EQ(CheckServiceHost(), 1);
  EXPECT_EQ(ServiceErrorText(103, 3), "InternetReadFile error 103\n ");
}

TEST_F(Documentation, AHostThatDoesNotAnswerIsErrorOneHundredAndOne) {
  int port = 0;
  {
    // The server lives only inside this block. Its port was free a moment ago and has no listener
    // once the block ends, so a connection is refused.
    LoopbackServer closed({});
    port = std::stoi(closed.host().substr(10));
  }
  const std::string host = "127.0.0.1:" + std::to_string(port);
  EXPECT_EQ(FetchPageToFile(host, "/page", "nothing.bin"), 0);
  EXPECT_EQ(LastServiceError(), 101);
  EXPECT_FALSE(std::filesystem::exists("nothing.bin"));
  EXPECT_EQ(CheckServiceAnswer(host, "/ok"), 0);
  EXPECT_EQ(LastServiceError(), 101);
}

TEST_F(Documentation, AssociatedProgramsAndConfiguredTexts) {
  std::string command;
  EXPECT_EQ(TextEditorCommand(command), 0);
  gui::set_association(gui::AssociationRoot::Classes, ".txt", "", {"textfile"});
  // The variable between percent signs is replaced from the environment, and the command is cut at
  // %1: -n stays, --wait goes.
  gui::set_association(gui::AssociationRoot::Classes, "textfile\\shell\\open\\command", "",
                       {"%BRAXO_TEST_EDITOR%/edit -n %1 --wait", true});
  ::setenv("BRAXO_TEST_EDITOR", "/opt/editor", 1);
  EXPECT_EQ(TextEditorCommand(command), 1);
  EXPECT_EQ(command, "/opt/editor/edit -n");
  ::unsetenv("BRAXO_TEST_EDITOR");

  std::string path;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(FindExternalProgram(path), 0);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Error: "), std::string::npos);
  // The entry names a folder; the program's own name is added to it, giving /opt/gridgen/gridgen.
  gui::set_association(gui::AssociationRoot::LocalMachine, GRID_GENERATOR_KEY, GRID_GENERATOR_VALUE,
                       {"/opt/gridgen"});
  EXPECT_EQ(FindExternalProgram(path), 1);
  EXPECT_EQ(path, "/opt/gridgen/gridgen");

  // The tool locations come from the CONFIG file that PREFIX names.
  dir_.set_prefix("CONFIG", "tools.cfg");
  dir_.set_prefix("BRXCON", "brxcon");
  dir_.set_config("KRVPRE", "/opt/vortanex/d_karvo/");
  dir_.set_config("BRXPRE", "/opt/vortanex/d_braxo/");
  dir_.set_config("EXESUF", ".exe");
  std::string text;
  int32_t length = 0;
  ConfiguredText(207, text, length);  // reads the configuration first
  EXPECT_EQ(text, "/opt/vortanex/d_karvo/");
  EXPECT_EQ(length, 22);
  ConfiguredText(204, text, length);
  EXPECT_EQ(text, "../d_utils/d_windf/");
  // The same program in two forms: 1 gives the bare name with the suffix from EXESUF, 2 puts the
  // directory under BRXPRE in front.
  DirectoryText(2, 1, text);
  EXPECT_EQ(text, "brxexe.exe");
  DirectoryText(2, 2, text);
  EXPECT_EQ(text, "/opt/vortanex/d_braxo/d_windf/brxexe.exe");

  // Starts as true so that the first check fails unless TestBatteryFlag writes false when there is
  // no setting.
  bool flag = true;
  TestBatteryFlag(flag);
  EXPECT_FALSE(flag);
  dir_.set_qelm("[Q1]", "Test_battery", "ON");
  TestBatteryFlag(flag);
  EXPECT_TRUE(flag);

  tool_locations.common_prefix = "install/";
  std::filesystem::create_directory("install");
  std::ofstream("install/config") << "BRXPRE=./\n";
  // With the local file gone, the text compared below can only come from the copy in install/.
  std::filesystem::remove("config");
  EXPECT_EQ(CopySettingsFile("config"), 1);
  EXPECT_EQ(read_file("config"), "BRXPRE=./\n");
}

}  // namespace
}  // namespace braxo
