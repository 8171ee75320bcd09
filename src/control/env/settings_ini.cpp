// Stand-in for the qelm.ini reader until the settings-file readers are built: reads qelm.ini of
// the working directory only (not the installation's copy), with the reader's rules for
// headers, keys and values; a file that cannot be read is a missing key.
#include "control/env/settings_ini.hpp"

#include <algorithm>
#include <fstream>

#include "window/console/text_words.hpp"

namespace braxo {

namespace {

constexpr std::size_t LINE_WIDTH = 80;
constexpr std::size_t NAME_WIDTH = 30;
constexpr std::size_t WORD_WIDTH = 20;

std::string upper(std::string_view s) {
  std::string out(s);
  UPCASE(out, static_cast<int32_t>(out.size()));
  return out;
}

}  // namespace

int INIRD(int32_t KIND, std::string_view SECTION, std::string_view KEY, float& RVAL,
          int32_t& IVAL, bool& LVAL, std::string& TEXT) {
  std::ifstream in("qelm.ini");
  if (!in) return 0;
  const std::string section = upper(trim_right(SECTION.substr(0, std::min(SECTION.size(), NAME_WIDTH))));
  const std::string key = upper(trim_right(KEY.substr(0, std::min(KEY.size(), NAME_WIDTH))));
  if (key.size() > WORD_WIDTH) return 0;
  std::string raw;
  bool in_section = false;
  while (std::getline(in, raw)) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::string line = upper(raw.substr(0, std::min(raw.size(), LINE_WIDTH)));
    if (!in_section) {
      in_section = trim_right(line) == section;
      continue;
    }
    SPLT20(line, static_cast<int32_t>(line.size()));
    if (WRDTAB.NCMDWD < 1 || !WRDEQ(1, key)) continue;
    const int32_t v = WRDEQ(2, "=") && WRDTAB.LCMDWD[2] == 1 ? 3 : 2;
    switch (KIND) {
      case 1: RVAL = WRDREA(v); break;
      case 2: IVAL = WRDINT(v); break;
      case 3: LVAL = WRDEQ(v, "ON"); break;
      case 4: {
        std::string value(WRDTAB.CMDWRD[std::min(v, MAX_LINE_WORDS)].trimmed());
        if (v <= WRDTAB.NCMDWD && WRDTAB.LCMDWD[v] > static_cast<int32_t>(WORD_WIDTH)) {
          // A long word is taken from the line, from its start to the end of the line.
          const std::size_t at = line.find(value);
          if (at != std::string::npos) value = line.substr(at);
        }
        const std::size_t width = TEXT.size();
        TEXT.assign(width, ' ');
        std::copy_n(value.begin(), std::min(width, value.size()), TEXT.begin());
        break;
      }
      default: break;
    }
    return 0;
  }
  return 0;
}

}  // namespace braxo
