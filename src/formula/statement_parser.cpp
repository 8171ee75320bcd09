// PARSING with its MAKE steps, OBJNMF and FRMERR.
#include "formula/statement_parser.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "formula/bracket_subscripts.hpp"
#include "formula/compiled_records.hpp"
#include "formula/expression_compiler.hpp"
#include "formula/named_data_readers.hpp"
#include "formula/operand_table.hpp"
#include "formula/statement_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/named_data.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/per_run.hpp"

namespace braxo {
namespace {

// Turns the text of one named-data entry into a statement header, a block of numbered words that
// the rest of the formula code reads. PARSING either reserves a header and chains it behind
// last_header, or reuses the one at L0FCUR. It then resolves the patch, the target by statement
// kind, and the object, IMAT and IF options, and writes the results before FRMCMP compiles the
// text itself. The order counts, since the stops reached from these steps report through L0FCUR
// and its entry word. Errors are not returned: they print lines to the run's output and end the
// run.
constexpr std::size_t npos = std::string::npos;
constexpr std::string_view DASHES = "----------------------------------------";
static_assert(DASHES.size() == 40);

// The header chained last; valid while NFORMS > 0.
int32_t last_header = 0;
const PerRun per_run{last_header};

std::string_view entry_of(int32_t i) { return SPEDAT[i].view(); }
bool valid_variable(int32_t v) { return v >= 1 && v <= MAX_NPHI; }

[[noreturn]] void abort_lines() {
  WRTX40("Invalid Zabquel formula; run aborted.");
  WRTX40(DASHES);
  error_stop(1);
}

// A target name that the statement's kind cannot set: quoted, so that a name shifted by a
// column shows its leading blank.
[[noreturn]] void no_target(std::string_view name, std::string_view what) {
  formula_list_line({"\"" + std::string(trim_right(name)) + "\" is " + std::string(what)});
  formula_abort();
}

[[noreturn]] void variable_not_found(std::string_view name) {
  formula_list_line({"Stored or solved ", trim_right(name), " variable not found"});
  formula_abort();
}

// The text between `opener` and the next ")" (to the text's end when none); nothing when the
// text has no opener.
std::optional<std::string_view> bracketed_name(std::string_view text, std::string_view opener) {
  const std::size_t p = text.find(opener);
  if (p == npos) return std::nullopt;
  const std::size_t from = p + opener.size();
  const std::size_t close = text.find(')', from);
  return trim_right(text.substr(from, close == npos ? npos : close - from));
}

// The variable named inside a bracket form, or the variable-not-found stop.
int32_t bracketed_variable(std::string_view name) {
  const int32_t v = IVARNM(name);
  if (!valid_variable(v)) variable_not_found(name);
  return v;
}

struct PropertyName {
  std::string_view name;
  int32_t code;
  // Bracketed entries keep the "(" in their name, so the prefix test also proves that there is a
  // bracket to read from.
  bool bracketed;  // compared on the prefix; the variable is named inside the brackets
};
constexpr std::array<PropertyName, 19> PROPERTY_NAMES = {{
    {"RHO1", 1, false},    {"DRH1DP", 2, false},  {"RHO2", 3, false},   {"DRH2DP", 4, false},
    {"ENUT", 5, false},    {"ENUL", 6, false},    {"PRNDTL(", 7, true}, {"PHINT(", 8, true},
    {"TMP1", 10, false},   {"TMP2", 11, false},   {"EL1", 12, false},   {"EL2", 13, false},
    {"CP1", 14, false},    {"CP2", 15, false},    {"DVO1DT", 16, false}, {"DVO2DT", 17, false},
    {"CFIPS", 21, false},  {"CMDOT", 22, false},  {"CINT(", 23, true},
}};

// The property code and variable of a PROPERTY target name.
void property_target(std::string_view n, int32_t& code, int32_t& v) {
  // A code of 0 tells the caller that the name is no known property; v stays 0 for properties that
  // take no variable.
  code = 0;
  v = 0;
  for (const PropertyName& p : PROPERTY_NAMES) {
    if (p.bracketed ? n.substr(0, p.name.size()) == p.name : text_equal(n, p.name)) {
      code = p.code;
      // The prefix has just matched, so bracketed_name finds its opener and the optional holds a
      // value.
      if (p.bracketed) v = bracketed_variable(*bracketed_name(n, p.name));
      return;
    }
  }
}

// The variable of the stage function of a STORED statement: word 16.
int32_t stage_variable(std::string_view text, int32_t word16) {
  struct StageFunction {
    std::string_view keyword;
    std::array<std::string_view, 7> openers;
    bool required;
  };
  static constexpr std::array<StageFunction, 4> functions = {{
      {"!RESIDU", {"RESI("}, false},
      {"!CORREC", {"CORR("}, false},
      {"!EQCOEF", {"AECO(", "AWCO(", "ANCO(", "ASCO(", "AHCO(", "ALCO(", "APCO("}, true},
      {"!GAMCOF", {"GAMM("}, false},
  }};
  // If the text holds several of these keywords, the last one in table order that has a name
  // decides the word.
  for (const StageFunction& f : functions) {
    if (text.find(f.keyword) == npos) continue;
    std::optional<std::string_view> name;
    for (std::string_view opener : f.openers) {
      // Unused places in the array are empty views, and searching for an empty string succeeds at
      // position 0, so they must be passed over.
      if (opener.empty()) continue;
      name = bracketed_name(text, opener);
      if (name) break;
    }
    if (!name) {
      // Only !EQCOEF demands one of its functions; the other keywords may stand without one and
      // leave the word unchanged.
      if (f.required) variable_not_found("");
      continue;
    }
    word16 = bracketed_variable(*name);
  }
  return word16;
}

// The stage word of a STORED statement: the product of the primes of its stage keywords.
int32_t stage_word(std::string_view text) {
  // Distinct primes let one word hold any set of stages: !ZSLSTR with !SWPFIN gives 3 * 5 = 15,
  // and no keyword gives 1. Repeating a keyword changes nothing. All ten multiply to 6469693230,
  // which fits 64 bits but not the header word, hence the check below.
  int64_t word = 1;
  for (const StageKeyword& k : stage_keywords()) {
    if (text.find(k.keyword) != npos) word *= k.prime;
  }
  if (word > INT32_MAX) {
    formula_list_line({"Too many stages named in one Zabquel statement"});
    FRMERR();
  }
  return static_cast<int32_t>(word);
}

// The MAKE steps: the named store of the statement, and its header words 2, 3 and 16.
void make_store(int32_t i, const FixedText<15>& n, int32_t& v, int32_t& word3, int32_t& word16) {
  const std::string_view set = named_data_set(i);
  int32_t size = 1;
  // The size is read from up to six characters starting at the fifth of the set name; a blank
  // there means a single value.
  if (set[4] != ' ' &&
      (recio::read_list_internal(set.substr(4, 6), {size}) != recio::IO_OK || size < 1)) {
    statement_place_line();
    WRTX40("Invalid MAKE Zabquel command;run aborted");
    WRTX40(DASHES);
    error_stop(1);
  }
  if (IVARNM(n.view()) > 0) {
    formula_list_line({n.view(), " is stored variable in MAKE Zabquel statement"});
    FRMERR();
  }
  for (int32_t k = 1; k <= NMAKE; ++k) {
    if (text_equal(n.view(), MKNAME[k].view())) {
      formula_list_line({n.view(), " variable was declared earlier"});
      FRMERR();
    }
  }
  // The count is raised before the test, so NMAKE is already the index of the new entry when the
  // tables are filled below.
  if (++NMAKE > NMK2ZQ) {
    WRTX40("Zabquel: Too many MAKE statements.Please");
    WRTX40("         increase NMK2ZQ in ZABQLC and  ");
    WRTX40("         rebuild BRAXO. Minimum size is:");
    WRNI1("NMK2ZQ", NMK2ZQ);
    FRMERR();
  }
  // A store of several values is written and read a slab at a time: it holds at least a slab.
  const int64_t slab = static_cast<int64_t>(NX) * NY;
  // With NX = 20 and NY = 10, a size of 50 reserves 200 words and a size of 500 reserves 500; a
  // size of 1 stays a single word.
  const int64_t words = size == 1 ? 1 : std::max<int64_t>(size, slab);
  int32_t l = 0;
  GXMAKE(l, static_cast<int32_t>(std::min<int64_t>(words, INT32_MAX)), n.view().substr(0, 4));
  TGNAME = n;
  int32_t location = 0;
  if (size == 1) {
    // GXMAKE's offset is the place before the first word, so a single value lives at l + 1. It is
    // addressed through word 3 with no target variable, and the negative location tells it from a
    // slab store, which keeps l itself.
    word3 = l + 1;
    v = 0;
    location = -(l + 1);
  } else {
    v = l;
    word3 = 0;
    location = l;
  }
  MKNAME[NMAKE] = n.view().substr(0, 8);
  MKLOC[NMAKE] = location;
  word16 = NMAKE;
}

// The object of "!ZABOB_": header word 6. A ZABOB statement must name its object; the number
// must give bits 4n-3..4n of the object bit field (the bit of the target at most 31).
int32_t object_number(std::string_view text, int32_t kind, int32_t v) {
  const std::size_t p = text.find("!ZABOB_");
  if (p == npos) {
    if (kind == KIND_ZABOB) {
      formula_list_line({"ZABOB statement without \"!ZABOB_\" object number"});
      FRMERR();
    }
    return 0;
  }
  const std::string_view value = option_value(text, p, 7);
  int32_t n = 0;
  const bool read = recio::read_list_internal(value, {n}) == recio::IO_OK;
  // How far the target's bit lies below 4n. U velocities use 4n-3, so object 8 gives 29 and
  // passes; a target that is no velocity uses 4n, where 8 gives 32 and 7 is the largest allowed.
  const int32_t below = v == stdvar::U1 || v == stdvar::U2   ? 3
                        : v == stdvar::V1 || v == stdvar::V2 ? 2
                        : v == stdvar::W1 || v == stdvar::W2 ? 1
                                                             : 0;
  // The product is taken in 64 bits so that a huge number in the text is refused instead of
  // wrapping round.
  if (!read || n <= 0 || 4 * static_cast<int64_t>(n) - below > 31) {
    formula_list_line({"Invalid \"!ZABOB_\" object number: ", trim_right(value)});
    FRMERR();
  }
  return n;
}

// The "!IMAT" condition: header words 7 (value) and 8 (relation).
void imat_condition(std::string_view text, int32_t& value, int32_t& relation) {
  value = 0;
  relation = 0;
  const std::size_t p = text.find("!IMAT");
  // Without IPRPS the option is ignored and both words stay 0, which stands for no condition.
  if (IPRPS <= 0 || p == npos) return;
  std::size_t r = p + 5;
  const std::string_view two = text.substr(r, 2);
  // Two-character relations come first, or ">=5" would be taken as ">" with "=5" left as the
  // number.
  if (two == ">=" || two == "<=" || two == "!=") {
    relation = two == ">=" ? 4 : two == "<=" ? 5 : 6;
    r += 2;
  } else if (r < text.size() && (text[r] == '=' || text[r] == '>' || text[r] == '<')) {
    relation = text[r] == '=' ? 1 : text[r] == '>' ? 2 : 3;
    r += 1;
  } else {
    formula_list_line({"Invalid kind of logical operand into IMAT ", "Zabquel option for"});
    formula_abort();
  }
  // The search starts after the relation, because "!=" itself contains the "!" that ends an
  // option. "!IMAT>=100!LINE" gives relation 4 and value 100.
  const std::size_t next = text.find('!', r);
  const std::size_t to = next == npos ? trim_right(text).size() : next;
  const std::string_view digits = to > r ? text.substr(r, to - r) : std::string_view();
  if (recio::read_list_internal(digits, {value}) != recio::IO_OK) {
    formula_list_line({"Invalid value of IMAT Zabquel option: ", trim_right(digits)});
    FRMERR();
  }
}

}  // namespace

std::span<const StageKeyword> stage_keywords() {
  // stage_word multiplies these numbers, so a new keyword needs a prime of its own. The array is
  // static, which keeps the returned span valid after the call.
  static constexpr std::array<StageKeyword, 10> keywords = {{
      {"!TSTSTR", 13}, {"!SWPSTR", 7}, {"!ZSLSTR", 3}, {"!ZSLFIN", 2}, {"!SWPFIN", 5},
      {"!TSTFIN", 11}, {"!RESIDU", 17}, {"!CORREC", 19}, {"!EQCOEF", 23}, {"!GAMCOF", 29},
  }};
  return keywords;
}

// p is the position of the option's own "!" and length covers the keyword, so searching from p + 1
// finds the next option. For "!IF(A>1)!LINE" and length 4 the value is "A>1)".
std::string_view option_value(std::string_view text, std::size_t p, std::size_t length) {
  const std::size_t from = std::min(p + length, text.size());
  const std::size_t next = text.find('!', p + 1);
  const std::size_t to = next == npos ? trim_right(text).size() : next;
  return to > from ? text.substr(from, to - from) : std::string_view();
}

void check_statement_length(std::string& text) {
  if (trim_right(text).size() > STATEMENT_TEXT_LENGTH) {
    formula_list_line({"Zabquel statement longer than 1000 characters after rewriting"});
    FRMERR();
  }
  // Short text is padded and longer text is then cut, giving exactly the fixed length. The check
  // above has shown that only trailing blanks can be cut off.
  text.resize(std::max(text.size(), static_cast<std::size_t>(STATEMENT_TEXT_LENGTH)), ' ');
  text.resize(STATEMENT_TEXT_LENGTH);
}

void formula_list_line(recio::OutList items) { recio::write_list(FORMULA_LIST_UNIT, items); }

void statement_place_line() {
  if (L0FCUR <= 0) return;
  entry_place_line(header_word(L0FCUR, HW_ENTRY));
}

void entry_place_line(int32_t entry) {
  // Entry numbers are bounded by the table size as well as the entry count, so a number from an
  // unset header prints nothing.
  if (entry < 1 || entry > std::min(NSPDAT, NSPM)) return;
  const std::string place = named_data_entry_place(entry);
  WRTX80(" Named-data entry " + (place.empty() ? std::to_string(entry) : "at " + place) +
         ": set " + std::string(trim_right(named_data_set(entry))) + ", item " +
         std::string(trim_right(named_data_item(entry))) + ".");
}

void formula_abort() {
  statement_place_line();
  abort_lines();
}

// For errors tied to a given entry, which need not belong to the current statement.
void entry_abort(int32_t entry) {
  entry_place_line(entry);
  abort_lines();
}

// Adds up to 80 characters of the statement's text before the abort lines. With no statement
// current, both the text and the place are left out.
void FRMERR() {
  if (L0FCUR > 0) {
    int32_t entry = header_word(L0FCUR, HW_ENTRY);
    std::string text;
    FNDQ1L("*", "*", entry, text);
    formula_list_line({std::string_view(text).substr(0, 80)});
  }
  formula_abort();
}

FixedText<15> OBJNMF(std::string_view set, std::string_view patch) {
  const int32_t count = std::min(NSPDAT, NSPM);
  const int32_t patches = std::clamp<int32_t>(NUMPAT, 0, MAX_NPNAM);
  for (int32_t k = 1; k <= count; ++k) {
    const std::string_view e = entry_of(k);
    // An entry holds its set in the first 10 characters, its item in the next 15, a type letter at
    // index 25 and its value after that. A match is a character entry of this set whose value is
    // the patch name; the item then names the object.
    if (e[25] != 'C' || !text_equal(e.substr(0, 10), set) || !text_equal(e.substr(26), patch))
      continue;
    const std::string_view candidate = e.substr(10, 15);
    for (int32_t n = 1; n <= patches; ++n) {
      // The item's first character is a marker and is left out of the comparison, but it is
      // returned with the name because PARSING needs it.
      if (!text_equal(NAMPAT[n].view(), candidate.substr(1))) continue;
      // A source acts on a cut-cell object only through that object's own patches.
      if (source_statement && (n < IR1 || n > IR2)) continue;
      note_named_data_read(k);
      return FixedText<15>(candidate);
    }
  }
  return FixedText<15>();
}

void PARSING(std::string& text, int32_t i, int32_t kind, bool inplace) {
  text.resize(STATEMENT_TEXT_LENGTH, ' ');
  if (NFORMS == 0) NCNAM = 0;

  if (!inplace) {
    // The header is cleared first, so words that no later step sets read as 0. It is linked from
    // the previous header, or becomes L0FRST when it is the first.
    const int32_t h = reserve_formula_block(STATEMENT_HEADER_WORDS);
    for (int32_t k = 1; k <= STATEMENT_HEADER_WORDS; ++k) set_header_word(h, k, 0);
    if (NFORMS == 0) {
      L0FRST = h;
    } else {
      set_header_word(last_header, HW_NEXT, h);
    }
    last_header = h;
    L0FCUR = h;
    ++NFORMS;
  } else if (NFORMS == 0) {
    WRTX40("Invalid use of PARSING subroutine.");
    WRTX40("No found Zabquel formula; run aborted.");
    WRTX40(DASHES);
    error_stop(1);
  }
  const int32_t h = L0FCUR;
  // Kind and entry are stored ahead of the other words because the error lines look up the entry
  // through the current header.
  set_header_word(h, HW_KIND, kind);
  set_header_word(h, HW_ENTRY, i);

  const std::string_view item = named_data_item(i);
  const FixedText<15> n(item.substr(0, item.find('!')));

  // Patch: a patch of the run, or the patch of a model-editor object.
  int32_t patch = 0;
  if (text.find("!PATCH=") != npos) {
    FixedText<8> p = FRMPAT(text);
    TGVAR = IVARNM(n.view());
    // Must be set before OBJNMF is called, which reads it to keep a source statement to patches
    // IR1 to IR2.
    source_statement = kind == KIND_SOURCE;
    const FixedText<15> o = OBJNMF("OBJNAM", p.view());
    bool object = false;
    if (!trim_right(o.view().substr(0, 8)).empty()) {
      // The marker is dropped to get the patch name, and "^" marks an object. The patch word then
      // holds the negative patch number: -5 for an object on patch 5, 5 for a plain patch, 0 when
      // the statement names none.
      p = o.view().substr(1, 7);
      object = o[0] == '^';
    }
    const int32_t patches = std::clamp<int32_t>(NUMPAT, 0, MAX_NPNAM);
    for (int32_t k = 1; k <= patches && patch == 0; ++k) {
      if (NAMPAT[k] == p) patch = object ? -k : k;
    }
    if (patch == 0) {
      formula_list_line({"PATCH command with ", p.view(), " name not found"});
      formula_abort();
    }
  }

  int32_t v = 0;
  int32_t word3 = 0;
  int32_t word5 = 0;
  int32_t word16 = 0;
  bool compiled = true;
  switch (kind) {
    case KIND_SOURCE:
      v = IVARNM(n.view());
      if (!valid_variable(v)) {
        // "R1" is the one name accepted without being a variable, and it is treated as variable 1.
        if (!text_equal(n.view(), "R1")) variable_not_found(n.view());
        v = 1;
      }
      if (text.find("!LINE") != npos) {
        // 1 is a plain source, 2 a fixed value and 3 a linearised one. !LINE counts only if the
        // variable's own name occurs in the text; otherwise the source stays plain.
        word5 = text.find(NAME[v].trimmed()) != npos ? 3 : 1;
      } else {
        word5 = text.find("!FIXV") != npos ? 2 : 1;
      }
      break;
    case KIND_INITIAL:
      v = IVARNM(n.view());
      if (!valid_variable(v)) variable_not_found(n.view());
      break;
    case KIND_STORED:
      v = IVARNM(n.view());
      if (!valid_variable(v)) {
        v = 0;
        // A name that is no variable leaves the target 0 and is addressed through word 3 instead.
        word3 = CNMADD(n.view());
      }
      word5 = stage_word(text);
      word16 = stage_variable(text, 0);
      break;
    case KIND_PROPERTY:
      property_target(n.view(), word3, v);
      if (word3 == 0) no_target(n.view(), "no property that a PROPERTY statement sets");
      break;
    case KIND_ZABOB:
      word5 = text.find("!KINEV") != npos ? 1 : 0;
      break;
    case KIND_LONGNAME:
      v = IVARNM(n.view());
      if (v == 0) no_target(n.view(), "no variable whose field a LONGNAME statement names");
      // A long name is compiled only when its text starts with "="; any other text leaves the
      // record, operand and operation words at 0.
      compiled = text[0] == '=';
      break;
    case KIND_TGRID:
    case KIND_XGRID:
    case KIND_YGRID:
    case KIND_ZGRID:
      v = IVARNM(n.view());
      if (!valid_variable(v)) {
        v = 0;
        word3 = CNMADD(n.view());
      }
      break;
    case KIND_MAKE:
      make_store(i, n, v, word3, word16);
      break;
    case KIND_PRINT:
      word3 = CNMADD(n.view());
      break;
    default:
      break;
  }

  // The text is passed for rewriting, so the options below are searched for afresh instead of
  // reusing positions found earlier.
  INDXFN(text);

  // For MAKE, v is a storage offset that could equal a velocity's number by chance, so 0 is passed
  // to keep it from picking the wrong bit.
  const int32_t object = compiled ? object_number(text, kind, kind == KIND_MAKE ? 0 : v) : 0;
  int32_t imat_value = 0;
  int32_t imat_relation = 0;
  imat_condition(text, imat_value, imat_relation);

  const std::size_t if_part = text.find("!IF(");
  if (if_part != npos && compiled) {
    std::string condition(option_value(text, if_part, 4));
    // The option's value includes the bracket that closes the condition: "!IF(A>1)" yields "A>1)"
    // and leaves "A>1".
    if (!condition.empty()) condition.pop_back();  // the closing bracket
    FRMCM2(condition, inplace);
  } else {
    // Needed when a header is reused, as it may still hold the counts of an earlier condition.
    set_header_word(h, HW_IF_RECORDS, 0);
    set_header_word(h, HW_IF_OPERANDS, 0);
    set_header_word(h, HW_IF_OPERATIONS, 0);
  }

  set_header_word(h, HW_TARGET, v);
  set_header_word(h, HW_AUX, word3);
  set_header_word(h, HW_PATCH, patch);
  set_header_word(h, HW_FORM, word5);
  set_header_word(h, HW_OBJECT, object);
  set_header_word(h, HW_IMAT_VALUE, imat_value);
  set_header_word(h, HW_IMAT_RELATION, imat_relation);
  set_header_word(h, HW_STAGE_VARIABLE, word16);
  // A header parsed in place keeps its link; clearing it would cut off the statements chained
  // behind it.
  if (!inplace) set_header_word(h, HW_NEXT, 0);

  if (compiled) {
    FRMCMP(text, inplace);
  } else {
    set_header_word(h, HW_RECORDS, 0);
    set_header_word(h, HW_OPERANDS, 0);
    set_header_word(h, HW_OPERATIONS, 0);
  }
}

}  // namespace braxo
