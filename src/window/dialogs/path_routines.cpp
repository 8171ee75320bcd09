// Joining, testing and converting paths.
#include "window/dialogs/path_routines.hpp"

#include <algorithm>

#include "control/env/tool_locations.hpp"
#include "util/word_types.hpp"

namespace braxo {

namespace {

// Joins, recognises and converts blank-padded paths around the separator configured in
// tool_locations.
char separator() { return tool_locations.file_separator[0]; }

bool is_separator(char c) { return c == separator() || c == '/'; }

}  // namespace

std::string PTHCAT(std::string_view DIR, std::string_view NAME) {
  const std::string blank(PATH_LENGTH, ' ');
  const std::string_view name = trim_right(NAME);
  if (name.empty()) return blank;
  std::string path(trim_right(DIR));
  // A blank DIR also gets a separator, so the name "a" alone becomes a path at the root.
  if (path.empty() || path.back() != separator()) path += separator();
  path += name;
  if (path.size() > PATH_LENGTH) return blank;
  path.resize(PATH_LENGTH, ' ');
  return path;
}

bool ISROOT(std::string_view PATH) {
  const std::string_view p = trim_right(PATH);
  // The length without trailing blanks selects the form: "/" has one character, "C:" two and "C:/"
  // three. The character before the colon is not checked.
  switch (p.size()) {
    case 1: return is_separator(p[0]);
    case 2: return p[1] == ':';
    case 3: return p[1] == ':' && is_separator(p[2]);
    default: return false;
  }
}

void SLSHBK(std::span<char> PATH) {
  // The padding behind the last non-blank character is left out of the replacement.
  const std::size_t length = trim_right(std::string_view(PATH.data(), PATH.size())).size();
  const char to = separator();
  std::replace_if(PATH.begin(), PATH.begin() + static_cast<std::ptrdiff_t>(length),
                  [](char c) { return c == '/' || c == '\\'; }, to);
}

}  // namespace braxo
