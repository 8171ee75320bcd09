// Pages fetched from the package's web services.
#include "window/display/web_services.hpp"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "control/env/configuration_texts.hpp"

namespace braxo {

namespace {

constexpr int CHUNK = 200;
constexpr int EXTENDED_ERROR = 12003;

// The functions that open a page set this to 0 on entry. ReadPageLine does not, so after a
// successful OpenPage a -1 with 0 here means the page ended, and with 103 that a read failed.
int32_t last_error = 0;           // lives for the process
std::string last_answer;          // the status line of the last answer, for error 12003

int failed(int32_t code) {
  last_error = code;
  return 0;
}

// The status line is kept before the status is judged, so a refused answer such as 404 can still
// be quoted by ServiceErrorText. When the open itself fails, the previous answer stays.
bool open_page(std::string_view host, std::string_view path, gui::WebPage& page, bool any_answer) {
  if (!page.open(WEB_AGENT, host, path)) return false;
  last_answer = page.status_line();
  const int status = page.status_code();
  return any_answer || (status >= 200 && status < 300);
}

// Only a regular file is deleted, and the error_code overloads keep a failed deletion from
// throwing.
void remove_file(const std::string& name) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(name, ec)) std::filesystem::remove(name, ec);
}

}  // namespace

int FetchPageToFile(std::string_view host, std::string_view path, std::string_view file) {
  last_error = 0;
  gui::WebPage page;
  if (!open_page(host, path, page, false)) return failed(OPEN_FAILED);
  const std::string name(file);
  std::FILE* out = std::fopen(name.c_str(), "wb");
  if (out == nullptr) return failed(READ_FAILED);
  char chunk[CHUNK];
  bool ok = true;
  for (;;) {
    const int n = page.read(chunk, CHUNK);
    if (n == 0) break;
    // The sign is tested before the cast, which would turn a negative count into a huge size. A
    // short write ends the copy too.
    if (n < 0 || std::fwrite(chunk, 1, static_cast<std::size_t>(n), out) != static_cast<std::size_t>(n)) {
      ok = false;
      break;
    }
  }
  // fclose comes first so that the file is closed even after a failed copy; its result matters
  // because buffered bytes may only be written here.
  ok = std::fclose(out) == 0 && ok;
  if (!ok) {
    remove_file(name);
    return failed(READ_FAILED);
  }
  if (!page.close()) {
    remove_file(name);
    return failed(CLOSE_FAILED);
  }
  return 1;
}

int CheckServiceAnswer(std::string_view host, std::string_view path) {
  last_error = 0;
  gui::WebPage page;
  if (!open_page(host, path, page, false)) return failed(OPEN_FAILED);
  std::string answer;
  char chunk[CHUNK];
  // A read may bring fewer bytes than asked for: after 120, the next one asks for 80.
  while (answer.size() < CHUNK) {
    const int n = page.read(chunk, CHUNK - static_cast<int>(answer.size()));
    if (n < 0) return failed(READ_FAILED);
    if (n == 0) break;
    answer.append(chunk, static_cast<std::size_t>(n));
  }
  if (!page.close()) return failed(CLOSE_FAILED);
  // An answer shorter than 10 characters, even an empty one, compares unequal and gives 102.
  if (answer.compare(0, 10, "Successful") != 0) return failed(NOT_SUCCESSFUL);
  return 1;
}

int CheckServiceHost() {
  last_error = 0;
  std::string_view address = configuration_texts.service_address.trimmed();
  if (address.substr(0, 7) == "http://") address.remove_prefix(7);
  // Without a slash, find gives npos and the whole text is the host; "name/dir" gives "name".
  std::string_view host = address.substr(0, address.find('/'));
  if (host.empty()) host = DEFAULT_SERVICE_HOST;
  gui::WebPage page;
  // Any status will do here, since even a 404 shows that the host answers.
  if (!open_page(host, "/", page, true)) return failed(OPEN_FAILED);
  if (!page.close()) return failed(CLOSE_FAILED);
  return 1;
}

int OpenPage(std::string_view host, std::string_view path, ServicePage& page) {
  last_error = 0;
  page.unread.clear();
  if (!open_page(host, path, page.page, false)) return failed(OPEN_FAILED);
  return 1;
}

// An empty line returns 0, so callers must test for -1. At -1 the line is left unchanged, and text
// lacking a final CR LF stays in unread.
int ReadPageLine(ServicePage& page, std::string& line, int32_t& length) {
  std::size_t end = page.unread.find("\r\n");
  char chunk[CHUNK];
  while (end == std::string::npos) {
    const int n = page.page.read(chunk, CHUNK);
    if (n < 0) last_error = READ_FAILED;
    if (n <= 0) {
      length = -1;
      return -1;
    }
    page.unread.append(chunk, static_cast<std::size_t>(n));
    // The whole buffer is searched again, so a CR LF split between two chunks is found.
    end = page.unread.find("\r\n");
  }
  line = page.unread.substr(0, end);
  page.unread.erase(0, end + 2);
  length = static_cast<int32_t>(line.size());
  return length;
}

int LastServiceError() { return last_error; }

std::string ServiceErrorText(int32_t code, int32_t step) {
  static constexpr std::string_view STEPS[] = {"InternetOpen", "InternetOpenUrl",
                                               "InternetReadFile", "CloseHandle on hReq",
                                               "CloseHandle on hOpen"};
  const std::string_view name = step >= 1 && step <= 5 ? STEPS[step - 1] : std::string_view();
  std::string text = std::string(name) + " error " + std::to_string(code) + "\n ";
  if (code == EXTENDED_ERROR) {
    if (last_answer.empty()) {
      text += "Unable to get Intrnet error. Error code: " + std::to_string(errno);
    } else {
      text += last_answer;
    }
  }
  return text;
}

}  // namespace braxo
