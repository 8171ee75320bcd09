// The documentation display and the family helpers of the window.
#include "window/display/documentation.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "control/env/configuration_texts.hpp"
#include "control/env/directory_services.hpp"
#include "util/files/file_opening.hpp"
#include "control/env/settings_files.hpp"
#include "control/env/settings_ini.hpp"
#include "control/env/tool_locations.hpp"
#include "platform/gui/associations.hpp"
#include "platform/gui/message_box.hpp"
#include "platform/recio/recio.hpp"
#include "platform/sys/sys.hpp"
#include "rundata/file_references.hpp"
#include "util/word_types.hpp"
#include "util/misc/text_words.hpp"
#include "window/display/image_bytes.hpp"

namespace braxo {

namespace {

// Opens pages in a browser and answers questions about configured programs, directories and
// settings. OpenInBrowser is the common end of ShowDocumentation, OpenServicePage and
// WriteQ1Display; it picks a browser, forms the address and starts a process that is kept in a
// shared list until it has ended. Functions that need configured texts call read_configuration
// first, since the texts come from the configuration files. Results are mostly 1 for done and 0
// for not done, but ConfiguredText, DirectoryText and TestBatteryFlag return 0 in every case and
// answer through their arguments.
constexpr std::size_t Q1_LINE = 132;

// Browsers started and not yet ended; polled so that none is left unreaped.
std::vector<sys::ChildProcess>& started() {
  // Built at the first call and kept for the rest of the run; reap_ended and OpenInBrowser work on
  // this same list.
  static std::vector<sys::ChildProcess> children;
  return children;
}

void reap_ended() {
  // Polling a child and dropping it from the list are one step, so an ended child is not polled
  // again.
  std::erase_if(started(), [](sys::ChildProcess& c) { return sys::poll_process(c) != sys::STILL_ACTIVE; });
}

std::string upper(std::string_view s) {
  std::string out(s);
  UPCASE(out, static_cast<int32_t>(out.size()));
  return out;
}

// The command of a class's shell\open\command, or nothing.
std::optional<gui::AssociationValue> open_command(std::string_view extension) {
  // Two lookups: the extension gives a class name, and the class gives the command. If .html
  // belongs to htmlfile, the second key is htmlfile\shell\open\command.
  const auto cls = gui::association(gui::AssociationRoot::Classes, extension, "");
  if (!cls || cls->text.empty()) return std::nullopt;
  return gui::association(gui::AssociationRoot::Classes, cls->text + "\\shell\\open\\command", "");
}

// The program of an associated command: a quoted path unquoted, otherwise its first word.
std::string program_of(std::string_view command) {
  if (!command.empty() && command.front() == '"') {
    const std::size_t close = command.find('"', 1);
    // The text between the quotes, so a path with blanks stays whole; when the closing quote is
    // missing, everything after the first quote is taken.
    return std::string(command.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
  }
  return std::string(command.substr(0, command.find(' ')));
}

// %NAME% parts of an expandable value replaced by the environment's values.
std::string expanded(std::string_view text) {
  std::string out;
  for (std::size_t p = 0; p < text.size();) {
    const std::size_t open = text.find('%', p);
    const std::size_t close = open == std::string_view::npos ? open : text.find('%', open + 1);
    // Without a second percent sign there is no name left to replace, and the rest is copied as it
    // is.
    if (close == std::string_view::npos) {
      out += text.substr(p);
      break;
    }
    out += text.substr(p, open - p);
    const std::string name(text.substr(open + 1, close - open - 1));
    const char* value = std::getenv(name.c_str());
    // An unset name is put back with its percent signs. With A set to /opt, %A%/bin gives
    // /opt/bin; with A unset it stays %A%/bin.
    out += value != nullptr ? std::string(value) : "%" + name + "%";
    p = close + 1;
  }
  return out;
}

void read_configuration() {
  // Does nothing once the texts are marked as read, so each function here can call it without
  // regard to the others.
  if (!configuration_texts.read) {
    CONFGZZ(2);
    RDPREF();
  }
}

}  // namespace

int OpenInBrowser(std::string_view target) {
  // Browsers started earlier are collected here, at the next opening, and not at the moment they
  // end.
  reap_ended();
  std::string browser(configuration_texts.browser.trimmed());
  // A configured browser counts when its file exists; otherwise the program associated with .html
  // is taken.
  if (browser.empty() || !sys::file_exists(browser)) {
    browser.clear();
    if (const auto command = open_command(".html")) browser = program_of(command->text);
  }
  if (browser.empty()) {
    gui::message_box("Default HTML browser not found", "Error");
    return 0;
  }
  std::string command = browser + " \"";
  if (target.substr(0, 3) == "www") {
    command += "http://";
    command += target;
  } else if (target.substr(0, 5) == "http:") {
    command += target;
  } else {
    if (!sys::file_exists(target)) {
      gui::message_box("Unable to find file   \n\n" + std::string(target), "Error");
      return 0;
    }
    command += "file://";
    command += target;
  }
  command += "\"";
  sys::ChildProcess child;
  // A failed start gives 0 without a message, unlike the failures above.
  if (sys::start_process(command, child) != 0) return 0;
  started().push_back(child);
  return 1;
}

int ShowDocumentation() {
  // A prefix shorter than 2 characters is taken to mean that the configuration has not been read
  // yet.
  if (tool_locations.documentation_prefix.trimmed().size() < 2) read_configuration();
  // The documentation directory names the page without any drive.
  return OpenInBrowser(tool_locations.documentation_page.trimmed());
}

int OpenServicePage() {
  read_configuration();
  return OpenInBrowser(configuration_texts.service_address.trimmed());
}

int TextEditorCommand(std::string& command) {
  const auto value = open_command(".txt");
  if (!value) return 0;
  std::string text = value->text;
  // Drops the file placeholder and whatever follows it, leaving a command to which a file name can
  // be added.
  if (const std::size_t cut = text.find(" %1"); cut != std::string::npos) text.resize(cut);
  command = value->expandable ? expanded(text) : text;
  return 1;
}

int FindExternalProgram(std::string& path) {
  const auto value =
      gui::association(gui::AssociationRoot::LocalMachine, GRID_GENERATOR_KEY, GRID_GENERATOR_VALUE);
  // The test for an empty text also makes the look at the last character below valid.
  if (!value || value->text.empty()) {
    gui::message_box("The grid generator's installation cannot be found", "Error");
    return 0;
  }
  path = value->text;
  if (path.back() != '/') path += '/';
  path += GRID_GENERATOR_PROGRAM;
  return 1;
}

int WriteQ1Display() {
  int32_t status = 0;
  OPENF(Q1_FILE_REFERENCE, status);
  if (status != 0) return 0;
  // The unit number is taken from the table after OPENF has succeeded.
  const int32_t unit = FREFTB[Q1_FILE_REFERENCE].LU;
  std::string page =
      "  <html><head><title>Q1 Display</title>\n"
      "  <link rel=\"stylesheet\" type=\"text/css\" href=\"/vortanex/d_karvo/krvstyle.css\">\n"
      "  </head>\n"
      "  <body><align=\"center\">\n"
      "  <h2>Display From Current Q1</h2></align><br>\n"
      "  <pre><strong>\n";
  bool holds_link = false;
  std::string line;
  while (recio::read_line(unit, line) == recio::IO_OK) {
    // Cuts the line to 132 characters before the trailing blanks are removed.
    const std::string_view kept = trim_right(std::string_view(line).substr(0, std::min(line.size(), Q1_LINE)));
    if (kept.substr(0, 11) == "END OF FILE") break;
    // The search is done on an upper-case copy, so the tag is found in either case. The line
    // itself goes into the page unescaped, which lets such a tag work as a link.
    if (upper(kept).find("<A HREF") != std::string::npos) holds_link = true;
    page += kept;
    page += '\n';
  }
  page += "  </pre></strong></html>\n";
  CLOSEF(Q1_FILE_REFERENCE);
  if (write_whole_file(Q1_PAGE, std::vector<uint8_t>(page.begin(), page.end())) != FileWrite::Written) {
    image_message("Unable to write file %s\n", Q1_PAGE);
    return 0;
  }
  // The page is shown when it has a link or the switch is on; otherwise it is just written. The
  // result is 1 even if no browser could be opened.
  if (holds_link || q1_display_switch) {
    FixedText<256> directory;
    CURDIR(directory);
    OpenInBrowser(std::string(directory.trimmed()) + "/" + std::string(Q1_PAGE));
  }
  return 1;
}

int ConfiguredText(int32_t code, std::string& text, int32_t& length) {
  read_configuration();
  const ToolLocations& c = tool_locations;
  std::string value;
  switch (code) {
    case 201: value = c.preprocessor_prefix.trimmed(); break;
    case 202: value = c.solver_prefix.trimmed(); break;
    case 203: value = c.postprocessor_prefix.trimmed(); break;
    // The one code whose answer is joined from two settings, directory and subdirectory.
    case 204: value = std::string(c.utilities_directory.trimmed()) + std::string(c.window_subdirectory.trimmed()); break;
    case 205: value = c.fesko_prefix.trimmed(); break;
    case 206: value = c.common_prefix.trimmed(); break;
    case 207: value = c.documentation_prefix.trimmed(); break;
    case 208: value = configuration_texts.browser.trimmed(); break;
    case 209: value = configuration_texts.service_address.trimmed(); break;
    // An unknown code gives an empty text and length 0; the return value does not tell it apart.
    default: break;
  }
  text = value;
  length = static_cast<int32_t>(text.size());
  return 0;
}

int CopySettingsFile(std::string_view name) {
  read_configuration();
  // These three names are copied from the common directory to the same name in the current one.
  if (name == "prefix" || name == "config" || name == "qelm.ini") {
    const std::string from = std::string(tool_locations.common_prefix.trimmed()) + std::string(name);
    if (from == name) return 0;  // the installation's file is this very file
    return FCOPY(from, name, 0) == 0 ? 1 : 0;
  }
  std::string placed(name);
  DIRNMS(placed);
  FixedText<48> here[1];
  // Goes in as 1, the length of here; 0 afterwards means that no such entry was found.
  int32_t found = 1;
  DIRENT(name, false, here, found);
  if (found == 0) return 0;
  // A page is copied beside itself under a longer name: a.htm gives a.htmfor. Any other name that
  // was found gives 1 with nothing copied.
  if (name.find(".htm") != std::string_view::npos || name.find(".HTM") != std::string_view::npos)
    return FCOPY(name, std::string(name) + "for", 0) == 0 ? 1 : 0;
  return 1;
}

int DirectoryText(int32_t kind, int32_t variant, std::string& text) {
  read_configuration();
  const ToolLocations& c = tool_locations;
  text.clear();
  // kind is used directly as the index while variant counts from 1. Kinds 5 to 7 ignore variant,
  // and other combinations leave the text empty.
  if (kind >= 1 && kind <= 4 && (variant == 1 || variant == 2)) {
    text = c.executable[kind][variant - 1].trimmed();
  } else if (kind >= 5 && kind <= 7) {
    text = c.tool[kind].trimmed();
  }
  return 0;
}

int TestBatteryFlag(bool& flag) {
  // Set beforehand so that the flag has a defined value when INIRD leaves it alone.
  flag = false;
  float r = 0.0f;
  int32_t i = 0;
  std::string c;
  INIRD(3, "[Q1]", "Test_battery", r, i, flag, c);
  return 0;
}

}  // namespace braxo
