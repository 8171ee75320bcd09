// The materials property table: SETABL, RDPKEY, REDPRP, L0MAT and the completeness check.
#include "rundata/input/materials_table.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

#include "util/files/file_opening.hpp"
#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/file_references.hpp"
#include "rundata/input/line_scanner.hpp"
#include "rundata/input/property_flags.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/named_data.hpp"
#include "util/messages/messages.hpp"
#include "util/per_run.hpp"
#include "util/scoped_word.hpp"
#include "util/misc/text_words.hpp"

namespace braxo {

namespace {

constexpr int LINE_LENGTH = 68;
// Lines are split with room after column 68, so that a word ending in column 68 is closed.
constexpr int SCAN_LENGTH = LINE_LENGTH + 1;
constexpr int WORD_LENGTH = 20;
constexpr float NO_MATERIAL_YET = -0.1f;  // word 1 above it: the entry is still unfilled
constexpr float OLD_VACUUM_MATERIAL = 199.0f;
constexpr int32_t Q1_MATERIAL_COUNT = 10000;
constexpr int32_t SPECIFIC_HEAT_COLUMN = 3;  // the materials column of the specific heat

// Entries filled by REDPRP since its last call with `first` set (per run).
int32_t materials_filled = 0;

// Material numbers are written in three columns (the SPEDAT line of L0MAT's report): the table
// of a field file of an older version, which holds every material from 0 to VACPRP, never needs
// more entries than that.
constexpr float LARGEST_MATERIAL = 999.0f;

// Where the PROPS file gave VACPRP (per run; line 0 while the default stands).
struct KeyOrigin {
  std::string path;
  int32_t line = 0;
};
KeyOrigin vacprp_origin;
const PerRun per_run{materials_filled, vacprp_origin};

int64_t entry_word(int32_t entry_start, int32_t w) { return int64_t{entry_start} + w - 1; }

[[noreturn]] void insufficient_space() {
  WRTX40("Insufficient F array space");
  WRTX40("for property tables.");
  error_stop(1);
}

// ---- One used line of a properties file, split into words ----------------------------------
struct SplitLine {
  std::string text;  // the line, 68 characters and a blank
  std::string words[SEPSCN_WORDS + 1];
  int32_t lengths[SEPSCN_WORDS + 1] = {};
  int32_t count = 0;

  std::string_view word(int32_t k) const { return trim_right(words[k]); }
  bool first_word_is(std::string_view w) const { return count >= 1 && word(1) == w; }
  // Word k did not fit its 20-character field.
  bool cut(int32_t k) const { return lengths[k] > WORD_LENGTH; }
};

// A line of the file as the readers see it: words upper-cased and split.
void split(std::string_view line, SplitLine& s) {
  s.text.assign(SCAN_LENGTH, ' ');
  s.text.replace(0, std::min<std::size_t>(line.size(), LINE_LENGTH),
                 line.substr(0, std::min<std::size_t>(line.size(), LINE_LENGTH)));
  for (int k = 1; k <= SEPSCN_WORDS; ++k) s.words[k].assign(WORD_LENGTH, ' ');
  SEPSCN(std::span<char>(s.text), s.words, s.count, std::span<int32_t>(s.lengths), SCAN_LENGTH);
}

bool is_comment(std::string_view line) {
  return LENTRM(line) == 0 || line.find('*') != std::string_view::npos;
}

// What a line that holds a byte that is no character is told by.
std::string no_character(size_t column) {
  return "a byte that is no character, in column " + std::to_string(column) + ".";
}

bool begins_with_two_blanks(std::string_view line) {
  return line.size() >= 2 && line[0] == ' ' && line[1] == ' ';
}

// The special word TLPX or TLPXn, n of one or two digits: its n.
bool special_word(std::string_view w, int32_t& n) {
  if (w.substr(0, 4) != "TLPX") return false;
  const std::string_view digits = w.substr(4);
  if (digits.size() > 2) return false;
  n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    n = 10 * n + (c - '0');
  }
  return true;
}

// ---- A properties file open on reference 28 ----------------------------------------------
// Gives the used lines one by one with their line numbers; closes the reference and gives it
// its own file name back when it goes, also when a stop unwinds.
class PropertiesFile {
 public:
  PropertiesFile(std::string_view shown_name, bool q1_mode)
      : shown_name_(shown_name), q1_mode_(q1_mode) {}
  PropertiesFile(const PropertiesFile&) = delete;
  PropertiesFile& operator=(const PropertiesFile&) = delete;
  ~PropertiesFile() { CLOSIF(PROPS_REFERENCE); }

  bool open() {
    int32_t status = -1;
    OPENF(PROPS_REFERENCE, status);
    path_ = FNDFIL(FREFTB[PROPS_REFERENCE].name.view());
    return status == 0;
  }

  // The next used line; false at the end of the file. A read error is reported and ends the
  // run.
  bool next(SplitLine& line) {
    std::string text;
    for (;;) {
      const int status = recio::read_line(FREFTB[PROPS_REFERENCE].LU, text);
      if (status < 0) return false;
      ++line_number_;
      if (status > 0) error("The line cannot be read.");
      if (const size_t column = recio::non_text_column(text); column > 0)
        error("The line holds " + no_character(column));
      if (is_comment(text)) continue;
      if (begins_with_two_blanks(text) != q1_mode_) continue;
      split(text, line);
      return true;
    }
  }

  // Reports what is wrong with the current line, names the file and the line, and ends the run.
  void error(std::string_view what) const {
    if (!what.empty()) WRTX80(" " + std::string(what));
    WRTX40("Error reading property tables from " + shown_name_);
    WRNI1("on line ", line_number_);
    WRTX80(" in file " + path_);
    error_stop(1);
  }

  int32_t line_number() const { return line_number_; }
  const std::string& path() const { return path_; }

 private:
  std::string shown_name_;
  bool q1_mode_;
  std::string path_;
  int32_t line_number_ = 0;
};

// ---- Material lines -------------------------------------------------------------------------
std::string material_text(int32_t m) { return "Material " + std::to_string(m); }

float word_value(const PropertiesFile& file, const SplitLine& line, int32_t k,
                 std::string_view what) {
  float v = 0.0f;
  if (line.cut(k)) file.error(std::string(what) + ": more than 20 characters.");
  if (!real_of_word(line.word(k), v)) file.error(std::string(what) + " is not a number.");
  return v;
}

// Number of special values among the property words 2..count of a material line.
int32_t special_words_in(const SplitLine& line) {
  int32_t specials = 0;
  for (int32_t k = 2; k <= line.count; ++k) {
    int32_t n = 0;
    float v = 0.0f;
    if (special_word(line.word(k), n) ||
        (real_of_word(line.word(k), v) && is_special_property(v)))
      ++specials;
  }
  return specials;
}

// The entry of material m (the first word of its 8); 0 when the table has none. The table of
// an older field file holds the materials 0, 1, 2, ... in order, so material m is looked for at
// its own place first: reading such a table is then linear in its size.
int32_t entry_of_material(int32_t m) {
  if (IMAT1 < 1 || IMAT2 < IMAT1) return 0;
  const int64_t direct = int64_t{IMAT1} + int64_t{MATERIAL_ENTRY_WORDS} * m;
  if (m >= 0 && direct <= IMAT2 && word_nint(direct) == m) return static_cast<int32_t>(direct);
  for (int32_t e = IMAT1; e <= IMAT2; e += MATERIAL_ENTRY_WORDS) {
    if (word_nint(e) == m) return e;
  }
  return 0;
}

// The unfilled entry of material m; 0 when m is not wanted or already filled.
int32_t unfilled_entry_of(int32_t m) {
  const int32_t e = entry_of_material(m);
  return e != 0 && F[e] > NO_MATERIAL_YET ? e : 0;
}

// Hands out n words after NFTOT (the caller has written them) and returns their location.
int32_t allocate_words(int32_t n) {
  int32_t l0 = 0;
  const ScopedWord block_length(NXNY, n);
  ALLOC1(l0, true);
  return l0;
}

// Reads the material line's values into a fresh block and the constants of its special values
// from the lines that follow.
void fill_entry(PropertiesFile& file, SplitLine& line, int32_t entry, int32_t m) {
  if (int64_t{NFTOT} + MATERIAL_PROPERTIES > NFMAX) insufficient_space();
  const std::string material = material_text(m);
  float values[MATERIAL_PROPERTIES + 1] = {};
  for (int32_t k = 1; k <= MATERIAL_PROPERTIES; ++k) {
    if (k + 1 > line.count) break;  // a missing sixth value is 0.0
    int32_t n = 0;
    if (special_word(line.word(k + 1), n)) {
      values[k] = SPECIAL_VALUE_BASE - 10.0f * static_cast<float>(n);
    } else {
      values[k] = word_value(file, line, k + 1,
                             material + ", property " + std::to_string(k) + ": " +
                                 std::string(line.word(k + 1)));
    }
  }
  // A material's enthalpy is its specific heat times its temperature, and the enthalpy
  // equation divides by it: a specific heat of 0 or below has no temperature.
  const float cp = values[SPECIFIC_HEAT_COLUMN];
  if (!is_special_property(cp) && !(cp > 0.0f)) {
    file.error(material + ", property 3 (specific heat): " +
               std::string(line.word(SPECIFIC_HEAT_COLUMN + 1)) + " is not above 0.");
  }
  for (int32_t k = 1; k <= MATERIAL_PROPERTIES; ++k) F[int64_t{NFTOT} + k] = values[k];
  set_word_int(entry_word(entry, 2), allocate_words(MATERIAL_PROPERTIES));
  F[entry] = m == 0 ? NO_MATERIAL_YET : -static_cast<float>(m);

  for (int32_t k = 1; k <= MATERIAL_PROPERTIES; ++k) {
    if (!is_special_property(values[k])) continue;
    const std::string owner = material + ", property " + std::to_string(k);
    if (!file.next(line)) file.error(owner + ": the line of its constants is missing.");
    const int32_t n = line.count;
    if (int64_t{NFTOT} + 1 + n > NFMAX) insufficient_space();
    F[int64_t{NFTOT} + 1] = static_cast<float>(n);
    for (int32_t j = 1; j <= n; ++j) {
      F[int64_t{NFTOT} + 1 + j] =
          word_value(file, line, j, owner + ", constant " + std::to_string(j) + ": " +
                                        std::string(line.word(j)));
    }
    set_word_int(entry_word(entry, 2 + k), allocate_words(n + 1));
  }
}

// Passes over the constants lines of a material line that is not read.
void skip_constants(PropertiesFile& file, const SplitLine& material_line, SplitLine& line) {
  const int32_t due = special_words_in(material_line);
  for (int32_t j = 1; j <= due; ++j) {
    if (!file.next(line)) return;
  }
}

bool is_key_word(const SplitLine& line) {
  return line.first_word_is("VACPRP") || line.first_word_is("SOLPRP") ||
         line.first_word_is("PORPRP");
}

// In Q1, the line that opens the property data: MATBEGIN, or MATFLG T with the material count
// as its fourth word.
bool opens_q1_block(const PropertiesFile& file, const SplitLine& line, int32_t& expected) {
  if (line.first_word_is("MATBEGIN")) {
    expected = Q1_MATERIAL_COUNT;
    return true;
  }
  if (line.first_word_is("MATFLG") && line.count >= 2 && line.word(2) == "T") {
    int32_t n = 0;
    if (line.count < 4 || line.cut(4) || !integer_of_word(line.word(4), n))
      file.error("MATFLG: the fourth word is not the number of materials.");
    expected = n;
    return true;
  }
  return false;
}

bool all_filled() { return materials_filled >= NMATST; }

// ---- Class keys -------------------------------------------------------------------------------
struct ClassKeys {
  bool found[3] = {false, false, false};
  bool all() const { return found[0] && found[1] && found[2]; }
};

[[gnu::cold, noreturn]] void key_read_error(const std::string& file, int32_t line_number,
                                            std::string_view text) {
  WRTX40("Error reading property keys");
  WRTX80(recio::format_text("(1X,'line',I6,': ',A)",
                            {line_number, text.substr(0, std::min<std::size_t>(text.size(), 60))}));
  WRTX80(" in file " + file);
  error_stop(1);
}

// One pass over the file of reference 28: sets the keys it finds that are still missing.
void read_class_keys(ClassKeys& keys) {
  const int32_t unit = FREFTB[PROPS_REFERENCE].LU;
  int32_t status = -1;
  OPENF(PROPS_REFERENCE, status);
  if (status != 0) {
    CLOSIF(PROPS_REFERENCE);
    return;
  }
  float* targets[3] = {&SOLPRP, &PORPRP, &VACPRP};
  constexpr std::string_view names[3] = {"SOLPRP", "PORPRP", "VACPRP"};
  const std::string file = recio::unit_file(unit);
  std::string text;
  SplitLine line;
  int32_t line_number = 0;
  // The keys are searched for to the end of the file: one that is no text (a device in its
  // place) stops the search at its first line that holds no characters.
  while (!keys.all()) {
    const int read = recio::read_line(unit, text);
    if (read < 0) break;
    ++line_number;
    if (read > 0) {
      CLOSIF(PROPS_REFERENCE);
      key_read_error(file, line_number, "(unreadable)");
    }
    if (const size_t column = recio::non_text_column(text); column > 0) {
      CLOSIF(PROPS_REFERENCE);
      key_read_error(file, line_number, no_character(column));
    }
    if (text.find('*') != std::string::npos || begins_with_two_blanks(text)) continue;
    split(text, line);
    for (int i = 0; i < 3; ++i) {
      if (!line.first_word_is(names[i])) continue;
      float v = 0.0f;
      if (line.count < 2 || line.cut(2) || !real_of_word(line.word(2), v)) {
        CLOSIF(PROPS_REFERENCE);
        key_read_error(file, line_number, text);
      }
      if (!keys.found[i]) {
        *targets[i] = v;
        if (targets[i] == &VACPRP) vacprp_origin = {recio::unit_file(unit), line_number};
      }
      keys.found[i] = true;
    }
  }
  CLOSIF(PROPS_REFERENCE);
}

// The material number of a named-data entry of the set MATERIAL: its item name as a number.
float material_of_named_entry(std::string_view item) {
  float v = 0.0f;
  if (LENTRM(item) == 0 || !real_of_word(item, v)) {
    WRTX80(" Named data MATERIAL: the item '" + std::string(trim_right(item)) +
           "' is no material number.");
    error_stop(1);
  }
  return v;
}

// Word 1 of a new entry after the entries placed so far; false when the material has an entry.
bool place_entry(float material) {
  for (int32_t k = 0; k < NMATST; ++k) {
    if (F[int64_t{NFTOT} + int64_t{MATERIAL_ENTRY_WORDS} * k + 1] == material) return false;
  }
  if (int64_t{NFTOT} + int64_t{MATERIAL_ENTRY_WORDS} * (NMATST + 1) > NFMAX) insufficient_space();
  F[int64_t{NFTOT} + int64_t{MATERIAL_ENTRY_WORDS} * NMATST + 1] = material;
  ++NMATST;
  return true;
}

// The table of an older field file has an entry for every material up to VACPRP: a VACPRP that
// is no material number would size it from one damaged word.
bool plausible_vacuum_material() {
  if (VACPRP >= 0.0f && VACPRP <= LARGEST_MATERIAL && VACPRP == std::round(VACPRP)) return true;
  WRTX80(" VACPRP " + CVTX13(VACPRP) + " is no material number (0 to 999):");
  if (vacprp_origin.line > 0) {
    WRTX80(recio::format_text("(1X,'line',I6,' of ',A)", {vacprp_origin.line, vacprp_origin.path}));
  }
  WRTX40("it would size the table of the materials");
  WRTX40("of an older PHI(DA) file.");
  error_stop(1);
}

}  // namespace

int32_t special_property_option(float v) {
  return static_cast<int32_t>(std::lround(SPECIAL_VALUE_BASE - v)) / 10;
}

void SETABL() {
  NMATST = 0;
  bool vacuum_named = false;
  constexpr std::size_t SET_LENGTH = 10;
  constexpr std::size_t ITEM_LENGTH = 15;
  const int32_t entries = std::min(NSPDAT, NSPM);
  for (int32_t n = 1; n <= entries; ++n) {
    const std::string_view entry = SPEDAT[n].view();
    if (!text_equal(entry.substr(0, SET_LENGTH), "MATERIAL")) continue;
    note_named_data_read(n);
    const float m = material_of_named_entry(trim_right(entry.substr(SET_LENGTH, ITEM_LENGTH)));
    place_entry(m);
    if (m == OLD_VACUUM_MATERIAL) vacuum_named = true;
  }

  RDPKEY();

  if ((GCV || (CCM && NUMBLK > 1)) && !vacuum_named) place_entry(VACPRP);

  if (OLDVER) {
    if (!plausible_vacuum_material()) return;
    WRTX40("Therefore the whole PROPS file has been");
    WRTX40("read into memory!!!");
    const int64_t count = std::max<int64_t>(std::lround(VACPRP) + 1, 0);
    if (int64_t{NFTOT} + MATERIAL_ENTRY_WORDS * count > NFMAX) insufficient_space();
    NMATST = static_cast<int32_t>(count);
    for (int32_t k = 0; k < NMATST; ++k)
      F[int64_t{NFTOT} + int64_t{MATERIAL_ENTRY_WORDS} * k + 1] = static_cast<float>(k);
  }

  for (int32_t k = 0; k < NMATST; ++k) {
    const int64_t e = int64_t{NFTOT} + int64_t{MATERIAL_ENTRY_WORDS} * k + 1;
    for (int32_t w = 2; w <= MATERIAL_ENTRY_WORDS; ++w)
      set_word_int(e + w - 1, static_cast<int32_t>(UNFILLED_WORD));
  }
  NFPRPS = allocate_words(MATERIAL_ENTRY_WORDS * NMATST);
  IMAT1 = NFPRPS + 1;
  IMAT2 = NFPRPS + MATERIAL_ENTRY_WORDS * NMATST - 7;
}

void RDPKEY() {
  const ScopedWord own_name(FREFTB[PROPS_REFERENCE].name, FREFTB[PROPS_REFERENCE].name);
  vacprp_origin = KeyOrigin{};
  ClassKeys keys;
  read_class_keys(keys);
  if (!keys.all()) {
    WRTXU6("SOLPRP, etc. are not defined in the");
    WRTXU6("PROPS-file specified in BRXCON. BRAXO");
    WRTXU6("will attempt to use the default one.");
    FREFTB[PROPS_REFERENCE].name = "*props";
    read_class_keys(keys);
  }
  if (!keys.all()) {
    WRTXU6("SOLPRP, etc. set to default values");
    if (!keys.found[0]) SOLPRP = 100.0f;
    if (!keys.found[1]) PORPRP = 198.0f;
    if (!keys.found[2]) VACPRP = 199.0f;
  }
}

void REDPRP(std::string_view name, bool first) {
  if (first) materials_filled = 0;
  const bool standard = trim_right(name) == "PROPS";
  const bool q1_mode = text_equal(name, "Q1") || text_equal(name, "q1");
  const std::string shown(trim_right(name));
  const ScopedWord own_name(FREFTB[PROPS_REFERENCE].name, FREFTB[PROPS_REFERENCE].name);
  if (!standard) FREFTB[PROPS_REFERENCE].name = q1_mode ? std::string_view("q1") : name;

  PropertiesFile file(shown, q1_mode);
  if (!file.open()) {
    WRTX40("Unable to open the called-for file");
    WRTX40("Does it exist?");
    WRTX80(" Properties file " + shown + ": " + file.path());
    error_stop(1);
  }
  if (!NULLPR) WRTXU6("Properties being read from  " + shown);

  SplitLine line;
  int32_t expected = Q1_MATERIAL_COUNT;
  if (q1_mode) {
    bool opened = false;
    while (!opened && file.next(line)) opened = opens_q1_block(file, line, expected);
    if (!opened) return;
  }

  int32_t material_lines = 0;
  while (!all_filled() && !(q1_mode && material_lines >= expected)) {
    if (!file.next(line)) return;
    // The end of the materials that the single-material reader knows too.
    if (line.word(1).substr(0, 7) == "ENDPROP") return;
    if (q1_mode) {
      if (line.first_word_is("MATEND")) return;
      const char c = line.word(1).empty() ? ' ' : line.word(1).front();
      if (c < '1' || c > '9') continue;
    }
    const int32_t values = line.count - 1;
    if (values != MATERIAL_PROPERTIES - 1 && values != MATERIAL_PROPERTIES) {
      if (is_key_word(line)) continue;
      WRTX40("Incorrect number of properties");
      WRNI1("NPROPS", values);
      file.error("");
      return;
    }
    ++material_lines;
    const float number = word_value(file, line, 1, "The material number " +
                                                       std::string(line.word(1)));
    const int32_t m = static_cast<int32_t>(std::lround(number));
    const int32_t entry = unfilled_entry_of(m);
    if (entry == 0) {
      const SplitLine material_line = line;
      skip_constants(file, material_line, line);
      continue;
    }
    ++materials_filled;
    fill_entry(file, line, entry, m);
  }
}

int32_t L0MAT(int32_t m, int32_t k) {
  if (m < 0 || k < 0 || k > MATERIAL_PROPERTIES) return 0;
  if (const int32_t e = entry_of_material(m); e != 0) return word_int(entry_word(e, 2 + k));
  WRBLNK();
  WRSTAR();
  WRTX40("message from function l0mat");
  WRNI1("??? imat", m);
  WRTX40("prps value does not correspond to those");
  WRTX40("placed by QUINTAREL in BRXDAT. INIAD=T ?");
  WRTX40("If you need this material, insert in Q1");
  WRTX80(recio::format_text("('SPEDAT(SET,MATERIAL,',I3,',L,T)')", {m}));
  error_stop(1);
}

void check_declared_materials(int32_t l, int32_t iz) {
  if (l <= 0) return;
  const bool table = !ONLYBL;
  const float unset = 1.0e-10f;
  for (int32_t i = 1; i <= NXNYST; ++i) {
    const float v = F[int64_t{l} + i];
    if (!(v >= 0.0f) || v == unset || v > LARGEST_MATERIAL) continue;
    const float m = std::round(v);
    if (m == VACPRP || m == PORPRP || entry_of_material(static_cast<int32_t>(m)) != 0) continue;
    if (!table && m <= SOLPRP) continue;
    const std::string material = std::to_string(static_cast<int32_t>(m));
    const std::string cell = std::to_string((i - 1) / NY + 1) + ", " +
                             std::to_string((i - 1) % NY + 1) + ", " + std::to_string(iz);
    WRTX80(" Cell (" + cell + ") is of material " + material + " (PRPS), which the run data do");
    WRTX80(" not declare: the named data have no MATERIAL " + material + " entry (type L, T).");
    error_stop(1);
  }
}

void check_material_entries() {
  for (int32_t e = IMAT1; e >= 1 && e <= IMAT2; e += MATERIAL_ENTRY_WORDS) {
    if (F[e] > NO_MATERIAL_YET && !OLDVER) {
      WRTX40("WARNING! BRAXO could not find property");
      WRLINE(recio::list_text({"entry for material", static_cast<int32_t>(std::lround(F[e]))}));
      error_stop(1);
    }
    // Word 1 becomes minus its rounded value: a filled entry (-m) its number m again, and an
    // entry that the table of an older field file leaves unfilled (+m) -m, which no look-up of
    // material m finds.
    F[e] = static_cast<float>(-std::lround(F[e]));
  }
}

void read_material_tables() {
  SETABL();
  const bool alternative = !CSG[10].is_blank();
  if (alternative) REDPRP(CSG[10].trimmed(), true);
  for (int32_t e = IMAT1; e >= 1 && e <= IMAT2; e += MATERIAL_ENTRY_WORDS) {
    if (F[e] > NO_MATERIAL_YET) {
      REDPRP("PROPS", !alternative);
      break;
    }
  }
  check_material_entries();
}

}  // namespace braxo
