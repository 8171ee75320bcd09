// The qelm.ini reader, the field file's compression switch and the backdrop colour of the model
// view.
#include "control/env/settings_ini.hpp"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "platform/gui/message_box.hpp"
#include "util/files/installation.hpp"
#include "util/messages/read_failures.hpp"
#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/number_compression.hpp"
#include "util/misc/text_words.hpp"
#include "window/display/palette.hpp"

namespace braxo {

namespace {

constexpr int32_t INI_UNIT = 99;
constexpr std::size_t LINE_WIDTH = 80;
constexpr std::size_t NAME_WIDTH = 30;
constexpr std::size_t WORD_WIDTH = 20;

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// A section or key as the reader compares it: its first 30 characters, upper case, trimmed.
std::string name_of(std::string_view s) {
  return upper(trim_right(s.substr(0, std::min(s.size(), NAME_WIDTH))));
}

// The key line found: the line in upper case and its words.
struct KeyLine {
  std::string line;
  FixedText<WORD_WIDTH> words[MAX_LINE_WORDS + 1];
  int32_t lengths[MAX_LINE_WORDS + 1] = {};
  int32_t count = 0;
};

// Per process: the qelm.ini files already looked at for what the user must be told of them.
std::set<std::string> files_looked_at;

void warn(const std::string& text) { gui::message_box(text, "Warning"); }

// The line holds a byte that is no text: a control character other than a tab or a carriage
// return.
bool has_non_text_byte(std::string_view line) {
  return std::any_of(line.begin(), line.end(), [](char b) {
    const unsigned char c = static_cast<unsigned char>(b);
    return (c < 0x20 && c != '\t' && c != '\r') || c == 0x7f;
  });
}

// Once per file and process: a qelm.ini that holds bytes that are no text (a binary file in its
// place, a file cut or overwritten) is named, since the settings read from it mean little. The
// unit is left where the look stopped: its one reader rewinds it.
void look_at_once(const std::string& file) {
  if (!files_looked_at.insert(file).second) return;
  std::string raw;
  for (int64_t line = 1; recio::read_line(INI_UNIT, raw) == recio::IO_OK; ++line) {
    if (!has_non_text_byte(raw)) continue;
    warn("The settings file " + file + " is not a text file: line " + std::to_string(line) +
         " holds a byte that is no character. Its settings may not be read as meant.");
    break;
  }
}

// Opens qelm.ini of the working directory, else the installation's. One that is there but
// cannot be opened (the user may not read it, a folder of that name) is named, once.
bool open_ini_file() {
  recio::OpenOptions options;
  options.status = recio::FileStatus::Old;
  options.action = recio::FileAction::Read;  // the installation's copy may be read-only
  for (const std::string& file : {std::string("qelm.ini"), installation_file("qelm.ini")}) {
    options.file = file;
    const int status = recio::open_unit(INI_UNIT, options);
    if (status == recio::IO_OK) {
      look_at_once(file);
      return true;
    }
    if (status != recio::IO_FILE_NOT_FOUND && files_looked_at.insert(file).second) {
      warn("The settings file " + file + " could not be read: " + recio::failure_reason(status) +
           ". Its settings are not taken.");
    }
  }
  return false;
}

// A read error of the file itself, not its end: the line, where the read failed, and a stop.
[[noreturn]] void read_error(std::string_view line) {
  const std::string place = read_failure_line(INI_UNIT);
  recio::close_unit(INI_UNIT, recio::CloseDisposal::Keep);
  recio::write_list(6, {"Error found in qelm.ini on line:"});
  recio::write_formatted(6, "(A80)", {line});
  if (!place.empty()) recio::write_line(6, place);
  immediate_stop();
}

// The next line, first 80 characters, upper case; false at the end of the file.
bool next_line(std::string& line) {
  std::string raw;
  const int status = recio::read_line(INI_UNIT, raw);
  if (status == recio::IO_END_OF_FILE) return false;
  if (status != recio::IO_OK) read_error(line);
  line = upper(std::string_view(raw).substr(0, std::min(raw.size(), LINE_WIDTH)));
  return true;
}

// The first line after SECTION's header whose first word is KEY.
bool find_key_line(std::string_view section, std::string_view key, KeyLine& found) {
  if (!open_ini_file()) return false;
  recio::rewind_unit(INI_UNIT);  // also after the first look at the file
  const std::string header = name_of(section);
  const FixedText<NAME_WIDTH> wanted(name_of(key));
  bool ok = false;
  std::string line;
  while (next_line(line)) {
    if (trim_right(line) == header) {
      ok = true;
      break;
    }
  }
  while (ok && (ok = next_line(line))) {
    SPLTLN(line, found.words, found.count, std::span<int32_t>(found.lengths),
           static_cast<int32_t>(line.size()));
    // Words are compared in 20 characters: a key longer than that never matches.
    if (found.count >= 1 && text_equal(found.words[1].view(), wanted.view())) {
      found.line = line;
      break;
    }
  }
  recio::close_unit(INI_UNIT, recio::CloseDisposal::Keep);
  return ok;
}

int32_t value_index(const KeyLine& k) {
  return k.count >= 2 && k.lengths[2] == 1 && k.words[2] == "=" ? 3 : 2;
}

int32_t integer_word(const KeyLine& k, int32_t v) {
  int32_t value = 0;
  return integer_of_word(k.words[v].trimmed(), value) && k.lengths[v] <= int32_t{WORD_WIDTH}
             ? value
             : 0;
}

}  // namespace

int INIRD(int32_t KIND, std::string_view SECTION, std::string_view KEY, float& RVAL,
          int32_t& IVAL, bool& LVAL, std::string& TEXT) {
  KeyLine k;
  if (!find_key_line(SECTION, KEY, k)) return 0;
  const int32_t v = value_index(k);
  const std::string_view word = k.words[v].trimmed();
  // A word cut to its 20 characters is no number.
  const bool whole = k.lengths[v] <= int32_t{WORD_WIDTH};
  switch (KIND) {
    case 1: {
      float value = 0.0f;
      RVAL = whole && real_of_word(word, value) ? value : 0.0f;
      break;
    }
    case 2:
      IVAL = integer_word(k, v);
      break;
    case 3:
      LVAL = word == "ON";
      break;
    case 4: {
      std::string value(word);
      if (k.lengths[v] > int32_t{WORD_WIDTH}) {
        // A long word is taken from the line, from its start to the end of the line.
        const std::size_t at = k.line.find(value);
        if (at != std::string::npos) value = k.line.substr(at);
      }
      store_word(TEXT, value);
      break;
    }
    default:
      break;
  }
  return 0;
}

void read_compression_setting() {
  float real = 0.0f;
  int32_t integer = 0;
  bool on = false;
  std::string text;
  INIRD(3, "[Compression]", "Compress", real, integer, on, text);
  CMPPHI = on && IDAT[10] < 0;
  if (CMPPHI) INICMP();
}

void VRBGCL(int32_t& R, int32_t& G, int32_t& B) {
  R = G = B = 0;
  KeyLine k;
  if (!find_key_line("[FTN386]", "VR_Background", k)) return;
  if (k.count == 5) {
    R = integer_word(k, 3);
    G = integer_word(k, 4);
    B = integer_word(k, 5);
    return;
  }
  const std::string_view value = k.words[value_index(k)].trimmed();
  struct Named {
    std::string_view name;
    int32_t r, g, b;
  };
  static constexpr Named colours[] = {{"WHITE", 255, 255, 255},
                                      {"RED", 255, 0, 0},
                                      {"GREEN", 0, 255, 0},
                                      {"BLUE", 0, 0, 255},
                                      {"BLACK", 0, 0, 0}};
  for (const Named& c : colours) {
    if (value == c.name) {
      R = c.r;
      G = c.g;
      B = c.b;
      return;
    }
  }
  B = integer_word(k, 3);
  R = B < 256 ? -99 : 0;
}

void VRBGPX(int32_t& INDEX) {
  int32_t r = 0, g = 0, b = 0;
  VRBGCL(r, g, b);
  INDEX = r < 0 ? b : PALIDX(r, g, b);
}

int32_t PALIDX(int32_t R, int32_t G, int32_t B) {
  int32_t index = 0;
  FindPaletteIndex(R, G, B, index);
  return std::max(index, 0);
}

}  // namespace braxo
