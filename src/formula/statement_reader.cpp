// PREZAB and OBJOPT.
#include "formula/statement_reader.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "formula/compiled_records.hpp"
#include "formula/evaluation_words.hpp"
#include "formula/moving_object_statements.hpp"
#include "formula/named_data_readers.hpp"
#include "formula/object_statements.hpp"
#include "formula/statement_parser.hpp"
#include "formula/statement_words.hpp"
#include "objects/moving_objects.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/q1_readers.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/named_data.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/misc/system_routines.hpp"

namespace braxo {
namespace {

// Statement kinds by the first characters of the set name, tested in this order.
struct KindKeyword {
  std::string_view keyword;
  int32_t kind;
  bool ZabquelPresence::*present;  // nullptr: LONGNAME has no presence switch
};
constexpr std::array<KindKeyword, 12> KIND_KEYWORDS = {{
    {"ZABOB", KIND_ZABOB, &ZabquelPresence::ZABOB},
    {"INITIAL", KIND_INITIAL, &ZabquelPresence::INITIAL},
    {"STORED", KIND_STORED, &ZabquelPresence::STORED},
    {"SOURCE", KIND_SOURCE, &ZabquelPresence::SOURCE},
    {"PROPERTY", KIND_PROPERTY, &ZabquelPresence::PROPERTY},
    {"LONGNAME", KIND_LONGNAME, nullptr},
    {"XGRID", KIND_XGRID, &ZabquelPresence::XGRID},
    {"YGRID", KIND_YGRID, &ZabquelPresence::YGRID},
    {"ZGRID", KIND_ZGRID, &ZabquelPresence::ZGRID},
    {"TGRID", KIND_TGRID, &ZabquelPresence::TGRID},
    {"MAKE", KIND_MAKE, &ZabquelPresence::MAKE},
    {"PRINT", KIND_PRINT, &ZabquelPresence::PRINT},
}};

// The presence switches of the stage keywords, in the order of stage_keywords().
constexpr std::array<bool ZabquelPresence::*, 10> STAGE_PRESENT = {
    &ZabquelPresence::TSTSTR, &ZabquelPresence::SWPSTR, &ZabquelPresence::ZSLSTR,
    &ZabquelPresence::ZSLFIN, &ZabquelPresence::SWPFIN, &ZabquelPresence::TSTFIN,
    &ZabquelPresence::RESIDU, &ZabquelPresence::CORREC, &ZabquelPresence::EQCOEF,
    &ZabquelPresence::GAMCOF};

const KindKeyword* kind_of(std::string_view set) {
  for (const KindKeyword& k : KIND_KEYWORDS) {
    if (set.substr(0, k.keyword.size()) == k.keyword) return &k;
  }
  return nullptr;
}

// ---- Entries of the language's own sets that it would pass over ------------------------------
// The set KINEV of the moving objects: its items, and those of them that are logicals.
constexpr std::string_view KINEV_SET = "KINEV";
constexpr std::array<std::string_view, 4> KINEV_ITEMS = {"LKINEV", "MOVPOR", "BVHFILE", "VELCON"};
constexpr std::array<std::string_view, 2> KINEV_LOGICALS = {"LKINEV", "MOVPOR"};

bool listed(std::string_view name, std::span<const std::string_view> names) {
  return std::find(names.begin(), names.end(), trim_right(name)) != names.end();
}

// A set name that is the language's own once it is written in upper case: the look-ups compare
// names as written, so such an entry would be passed over without a word.
void refuse_lower_case_set(int32_t i) {
  std::string upper(named_data_set(i));
  CASEUL(upper, static_cast<int32_t>(upper.size()));
  if (upper == named_data_set(i)) return;
  const bool statement = kind_of(upper) != nullptr && named_data_value(i).front() == '=';
  if (!statement && trim_right(upper) != KINEV_SET) return;
  formula_list_line({"Set " + std::string(trim_right(named_data_set(i))) +
                     ": the formula language's names are upper case (" +
                     std::string(trim_right(upper)) + ")"});
  entry_abort(i);
}

// An entry of the set KINEV names one of its items, and a logical one holds T or F (any other
// letter, a "t" among them, would read as false).
void check_kinev_entry(int32_t i) {
  if (trim_right(named_data_set(i)) != KINEV_SET) return;
  const std::string_view item = named_data_item(i);
  if (!listed(item, KINEV_ITEMS)) {
    std::string items;
    for (const std::string_view known : KINEV_ITEMS) items += (items.empty() ? "" : ", ") + std::string(known);
    formula_list_line({"\"" + std::string(trim_right(item)) + "\" is no item of the set KINEV (" +
                       items + ")"});
    entry_abort(i);
  }
  const char first = named_data_value(i).front();
  if (listed(item, KINEV_LOGICALS) && first != 'T' && first != 'F') {
    formula_list_line({"KINEV " + std::string(trim_right(item)) + " is a logical, T or F, not \"" +
                       std::string(trim_right(named_data_value(i))) + "\""});
    entry_abort(i);
  }
}

// A statement of a kind that is only ever a formula (SOURCE H1!HOT with no text, or without its
// "=") would be passed over, the source or value it stands for missing from the run.
void refuse_half_written(int32_t i, int32_t kind) {
  if (kind != KIND_SOURCE && kind != KIND_INITIAL && kind != KIND_PROPERTY && kind != KIND_STORED)
    return;
  const std::string_view value = trim_right(named_data_value(i));
  const std::string set(trim_right(named_data_set(i))), item(trim_right(named_data_item(i)));
  formula_list_line({set + " " + item + ": a statement's text begins with \"=\""});
  const std::string place =
      named_data_value_place(i, value.empty() ? "no text" : "\"" + std::string(value) + "\"");
  if (!place.empty()) formula_list_line({std::string_view(place).substr(1)});
  entry_abort(i);
}

void read_debug_switches() {
  ZabquelDebugSwitches& z = zabquel_debug;
  z = {};
  Q1BLKL("ZABQ", "DEBUG", z.DEBUG);
  if (!z.DEBUG) return;
  struct Switch {
    std::string_view name;
    bool ZabquelDebugSwitches::*word;
  };
  static constexpr Switch others[] = {
      {"INITIAL", &ZabquelDebugSwitches::INITIAL}, {"SOURCE", &ZabquelDebugSwitches::SOURCE},
      {"STORED", &ZabquelDebugSwitches::STORED},   {"PROPERTY", &ZabquelDebugSwitches::PROPERTY},
      {"ZABOB", &ZabquelDebugSwitches::ZABOB},     {"MAKE", &ZabquelDebugSwitches::MAKE},
      {"XGRID", &ZabquelDebugSwitches::XGRID},     {"YGRID", &ZabquelDebugSwitches::YGRID},
      {"ZGRID", &ZabquelDebugSwitches::ZGRID},     {"TGRID", &ZabquelDebugSwitches::TGRID},
      {"FORMULA", &ZabquelDebugSwitches::FORMULA}, {"KINEV", &ZabquelDebugSwitches::KINEV},
      {"PRINT", &ZabquelDebugSwitches::PRINT},     {"LINE", &ZabquelDebugSwitches::LINE},
      {"FULL", &ZabquelDebugSwitches::FULL},
  };
  for (const Switch& s : others) Q1BLKL("ZABQ", s.name, z.*s.word);
  if (z.FULL) {
    for (const Switch& s : others) z.*s.word = true;
  }
}

// The formula objects: a statement that acts on object n ("!ZABOB_n") needs a ZABOB statement
// that places it, as one acting at a patch needs the patch; a moving object's statement
// ("!KINEV") moves nothing while the run's moving objects are off, and is named.
void check_objects() {
  constexpr int32_t OBJECTS = 8;  // the object bit field holds 8 objects of 4 bits
  std::array<bool, OBJECTS + 1> placed{};
  const auto each_statement = [](auto action) {
    int32_t h = L0FRST;
    for (int32_t k = 1; k <= NFORMS && h != 0; ++k, h = header_word(h, HW_NEXT)) action(h);
  };
  each_statement([&](int32_t h) {
    if (header_word(h, HW_KIND) != KIND_ZABOB) return;
    const int32_t n = header_word(h, HW_OBJECT);
    if (n >= 1 && n <= OBJECTS) placed[static_cast<std::size_t>(n)] = true;
    if (header_word(h, HW_FORM) == 1 && !LKINEV) {
      const std::string place = named_data_entry_place(header_word(h, HW_ENTRY));
      line_to_print_and_screen(" Object " + std::to_string(n) + " (" + place +
                               ") is a moving object (!KINEV), but moving objects");
      line_to_print_and_screen(" are off (named data KINEV LKINEV T): it is not moved as one, and");
      line_to_print_and_screen(" the velocity KINEV is 0.");
    }
  });
  each_statement([&](int32_t h) {
    const int32_t n = header_word(h, HW_OBJECT);
    if (header_word(h, HW_KIND) == KIND_ZABOB || n < 1) return;
    if (n <= OBJECTS && placed[static_cast<std::size_t>(n)]) return;
    L0FCUR = h;
    const std::string number = std::to_string(n);
    formula_list_line({"No ZABOB statement places object " + number + " (!ZABOB_" + number + ")"});
    formula_abort();
  });
}

// Every statement of the named-data table, in table order, compiled; true when some ZABOB
// statement was read.
bool read_statements() {
  zabquel_present = {};
  ZOBINI = ZOBOTH = false;
  ZOBTGU = ZOBTGV = ZOBTGW = ZOBTGO = false;
  std::string text;
  const int32_t count = std::min(NSPDAT, NSPM);
  for (int32_t i = 1; i <= count; ++i) {
    const KindKeyword* k = kind_of(named_data_set(i));
    if (k == nullptr) {
      refuse_lower_case_set(i);
      check_kinev_entry(i);
      continue;
    }
    const int32_t entry = i;
    FNDQ1L(k->keyword, "*", i, text);  // moves i past the continuation entries
    const bool formula = text[0] == '=';
    if (!formula && k->kind != KIND_LONGNAME) {
      refuse_half_written(entry, k->kind);
      continue;
    }
    note_named_data_read(entry, i);
    if (k->present != nullptr) zabquel_present.*(k->present) = true;
    if (k->kind == KIND_STORED) {
      const auto stages = stage_keywords();
      for (std::size_t s = 0; s < stages.size(); ++s) {
        if (text.find(stages[s].keyword) != std::string::npos) {
          zabquel_present.*STAGE_PRESENT[s] = true;
        }
      }
    }
    if (k->kind != KIND_ZABOB && k->kind != KIND_MAKE && (formula || k->kind != KIND_LONGNAME)) {
      OBJOPT(text, entry);
    }
    PARSING(text, entry, k->kind, false);
  }

  check_objects();
  const bool zabob_read = zabquel_present.ZABOB;
  if (zabob_read && !ZOBINI && !ZOBOTH) {
    ZOBOTH = true;
    WRTX40("WARNING! Zabquel could not find \"ZABOB_\"");
    WRTX40("         option");
  }
  return zabob_read;
}

// A whole-field bit field of one word per cell, cleared.
int32_t reserve_bit_field() {
  const int64_t words = static_cast<int64_t>(NX) * NY * NZ;
  const int32_t l0 = reserve_formula_block(words);
  std::fill(&F[static_cast<int64_t>(l0) + 1], &F[static_cast<int64_t>(l0) + words + 1], 0.0f);
  return l0;
}

}  // namespace

void OBJOPT(std::string_view text, int32_t i) {
  if (text.find("!ZABOB_") == std::string_view::npos) return;
  const std::string_view entry = SPEDAT[i].view();
  if (entry.substr(0, 7) == "INITIAL") {
    ZOBINI = true;
  } else {
    ZOBOTH = true;
  }
  std::string_view name = entry.substr(10, 4);
  name = name.substr(0, name.find('!'));
  const int32_t v = IVARNM(name);
  if (v > 0 && LSTORD(v)) {
    if (v == stdvar::U1 || v == stdvar::U2) {
      ZOBTGU = true;
    } else if (v == stdvar::V1 || v == stdvar::V2) {
      ZOBTGV = true;
    } else if (v == stdvar::W1 || v == stdvar::W2) {
      ZOBTGW = true;
    } else {
      ZOBTGO = true;
    }
  } else {
    ZOBTGO = true;
  }
}

void PREZAB() {
  NFORMS = 0;
  NMAKE = 0;
  L0FRST = L0FCUR = 0;
  CNDMSK = ZOBMSK = 0;
  std::fill(std::begin(TMPSLB), std::end(TMPSLB), 0);
  read_debug_switches();
  const bool debug = zabquel_debug.DEBUG;
  if (debug) WRTX40("Zabquel debug activated");
  if (debug || FLAG) BANNER(1, "prezab", 0);

  LKINEV = false;
  SPDGTL("KINEV", "LKINEV", LKINEV);
  if (!LKINEV) {
    std::string bvh_file(40, ' ');
    float r = 0.0f;
    int32_t n = 0, missing = 0;
    bool l = false;
    SPDGET("KINEV", "BVHFILE", 4, r, n, l, bvh_file, missing);
    LKINEV = missing == 0;
  }
  next_pwlf_unit = FIRST_PWLF_UNIT;
  held_pwlf_unit = 0;
  ZOBNUM = 0;

  const bool zabob_read = read_statements();

  if (NFORMS > 0) {
    // Objects that no statement uses still get their (cleared) bit field, so that the objects'
    // evaluation finds it.
    if (LKINEV || ZOBTGU || ZOBTGV || ZOBTGW || ZOBTGO || zabob_read) ZOBMSK = reserve_bit_field();
    for (int32_t k = 1; k <= TEMPORARY_SLABS; ++k) TMPSLB[k] = reserve_formula_block(NXNY);
    CNDMSK = reserve_bit_field();
  }
  if (zabquel_present.MAKE) MAKEFO();

  MOVPOR = false;
  SPDGTL("KINEV", "MOVPOR", MOVPOR);
  if (debug) WRNL2("lkinev", LKINEV, "movpor", MOVPOR);
  // The moving objects of the field dump are this run's: none unless it sets them up.
  kinev_object_count = 0;
  kinev_object_names.clear();
  kinev_object_joints.clear();
  if (LKINEV) SKINEV();
  if (debug || FLAG) BANNER(2, "prezab", 0);
}

}  // namespace braxo
