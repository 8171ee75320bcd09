// FRMCMP, FRMCM2, FRMBRK, FRMOPC, OPRDEC, FRMSCN, INDXFL and CNMADD.
#include "formula/expression_compiler.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "formula/compiled_records.hpp"
#include "formula/operand_table.hpp"
#include "formula/statement_parser.hpp"
#include "formula/statement_words.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "util/access/named_data.hpp"
#include "util/messages/messages.hpp"
#include "util/per_run.hpp"

namespace braxo {
namespace {

constexpr std::size_t npos = std::string::npos;
constexpr int32_t MAX_TOKENS = NOPRND - 2;  // 48 tokens make 49 operands

// The text being compiled and the end of the raw operand being decoded, for INDXFL.
struct CompileContext {
  std::string_view text;
  std::size_t end = 0;
  std::size_t operand_end = 0;
};
CompileContext context;
const PerRun per_run{context};

bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool is_digit_or_point(char c) {
  return c == '.' || std::isdigit(static_cast<unsigned char>(c)) != 0;
}
bool is_dotted(int32_t code) { return code >= OP_OR && code <= OP_LE; }
int32_t code_of(int32_t kindop) { return kindop % 100; }

bool starts_with_at(std::string_view text, std::size_t at, std::string_view word) {
  return at <= text.size() && text.substr(at, word.size()) == word;
}

// Function names after which an opening bracket gets "0+", so that the function does not stand
// directly behind a bare "(" that would leave an empty operand.
constexpr std::array<std::string_view, 44> ZERO_PLUS_NAMES = {
    "SPHERE(", "SOUTH(", "NORTH(", "LOG10(", "TANH(", "COSH(", "SINH(", "GAMM(", "APCO(",
    "ALCO(",   "AHCO(",  "ASCO(",  "ANCO(",  "AWCO(", "AECO(", "CORR(", "RESI(", "HIGH(",
    "WEST(",   "EAST(",  "SSUM(",  "SPL5(",  "PWLF(", "PWL3(", "POL6(", "POL5(", "POL4(",
    "POL3(",   "POL2(",  "LOGE(",  "SQRT(",  "INDX(", "MAX(",  "LOW(",  "BOX(",  "OLD(",
    "TAN(",    "ABS(",   "ARR(",   "MIN(",   "SUM(",  "EXP(",  "SIN(",  "COS("};

// Dotted operators after which a "-" gets a "0" (".NE." is left to the placeholder 0).
constexpr std::array<std::string_view, 8> ZERO_MINUS_DOTTED = {".NOT.", ".AND.", ".OR.", ".EQ.",
                                                               ".LE.",  ".LT.",  ".GT.", ".GE."};

// Inserts `what` at pos of the statement text, or stops when the text would grow too long.
void insert_text(std::string& text, std::size_t pos, std::string_view what) {
  text.insert(text.begin() + static_cast<std::ptrdiff_t>(pos), what.begin(), what.end());
  check_statement_length(text);
}

void bracket_stop(bool left) {
  formula_list_line({left ? "Unpaired left bracket(s)" : "Unpaired right bracket(s)"});
  FRMERR();
}

int32_t bracket_balance(std::string_view text, std::size_t from, std::size_t to) {
  int32_t d = 0;
  for (std::size_t i = from; i < to && i < text.size(); ++i) {
    if (text[i] == '(') ++d;
    if (text[i] == ')') --d;
  }
  return d;
}

// The "+" or "-" after the E at e is the sign of an exponent: the text begins with a digit or
// a point, or a mantissa of digits and points stands between the E and an opening bracket or
// the text's first character.
bool exponent_sign(std::string_view text, std::size_t e) {
  if (!text.empty() && is_digit_or_point(text[0])) return true;
  std::size_t mantissa = 0;
  for (std::size_t j = e; j-- > 1;) {
    if (text[j] == '(') return mantissa > 0;
    if (!is_digit_or_point(text[j])) return false;
    ++mantissa;
  }
  return mantissa > 0;
}

// Remainders of the tokens whose first letter the cutter steps over, in the order of the codes.
const std::vector<std::string_view>& token_remainders() {
  static const std::vector<std::string_view> remainders = [] {
    std::vector<std::string_view> r;
    for (int32_t code = OP_OR; code <= HIGHEST_OPERATION_CODE; ++code) {
      const std::string_view w = operation_code(code).written;
      if (code == OP_ALL || w.size() < 3) continue;
      r.push_back(w.substr(1));
    }
    return r;
  }();
  return remainders;
}

void empty_operand_stop() {
  formula_list_line({"Empty operand in Zabquel formula"});
  FRMERR();
}

// A "+" or "-" with no operand in front of it stands on the placeholder 0. Behind "&" or a dotted
// operator that is what is meant (0-B is worked out before the function or the relation that
// takes it); directly behind an arithmetic operator or the leading sign it is not: A*-B would be
// A*0 - B, A^-2 would be A^0 - 2.
void check_sign_after_operator(int32_t sign, int32_t previous, char leading) {
  const bool after_arithmetic = previous >= OP_ADD && previous <= OP_POWER;
  const bool after_leading_sign = previous < 0 && leading != ' ';
  if (!after_arithmetic && !after_leading_sign) return;
  std::string construct =
      after_arithmetic ? std::string(operation_code(previous).written) : std::string(1, leading);
  construct += operation_code(sign).written;
  formula_list_line({"Operator followed by a sign: ", construct});
  FRMERR();
}

// Where `construct` first stands in the text of the statement being compiled: the line and
// columns of its entry (a continued statement's entries are searched in turn), with `what`.
// Empty when the statement has no entry in the run-data file or the construct spans two.
std::string construct_place(std::string_view construct, std::string_view what) {
  if (L0FCUR <= 0) return {};
  const int32_t first = header_word(L0FCUR, HW_ENTRY);
  const int32_t count = std::min(NSPDAT, NSPM);
  for (int32_t e = first; e >= 1 && e <= count; ++e) {
    const std::string_view value = trim_right(named_data_value(e));
    const std::size_t at = value.find(construct);
    if (at != npos) return named_data_text_place(e, at, construct.size(), what);
    if (value.empty() || value.back() != '$') break;
  }
  return {};
}

// A "*", "/" or "^" with no operand in front of it would stand on the placeholder 0 as a sign
// does, without a word: A**2 is A*0*2 and A*/2 is A*0/2. The language has neither operator; a
// power is A^B.
[[noreturn]] void refuse_operator_without_operand(int32_t code, int32_t previous, char leading) {
  std::string construct;
  if (previous >= 0) {  // an operator, a function's opening or the separator &
    construct = operation_code(previous).written;
  } else if (leading != ' ') {
    construct = leading;
  }
  construct += operation_code(code).written;
  formula_list_line({"Operator with no operand in front of it: ", construct});
  const std::string place = construct_place(construct, "\"" + construct + "\"");
  if (!place.empty()) WRTX80(place);
  WRTX80(construct == "**" ? " The language has no operator **: a power is written A^B."
                           : " Each of the operators * / ^ stands between two operands.");
  FRMERR();
}

// Appends the entries of depth `depth` and class `cls` to OPLINK, left to right or right to
// left.
void order_class(int32_t n, int32_t depth, OperationClass cls, bool right_to_left, int32_t& m) {
  auto take = [&](int32_t i) {
    if (KINDOP[i] / 100 != depth) return;
    if (operation_code(code_of(KINDOP[i])).ordering != cls || code_of(KINDOP[i]) == 0) return;
    OPLINK[++m] = i;
  };
  if (right_to_left) {
    for (int32_t i = n; i >= 1; --i) take(i);
  } else {
    for (int32_t i = 1; i <= n; ++i) take(i);
  }
}

// Cuts text[s, end) into entries 1..n of the operand table and orders the operations; returns
// n and sets m.
int32_t cut_and_order(std::string& text, std::size_t s, std::size_t end, int32_t levels,
                      char leading, bool condition, int32_t& m) {
  context.text = text;
  context.end = end;
  int32_t k = 1;
  int32_t depth = 0;
  int32_t previous = -1;  // code of the token before, -1 none
  for (int32_t tokens = 1;; ++tokens) {
    const FormulaToken t = s < end ? FRMOPC(std::string_view(text).substr(s, end - s))
                                   : FormulaToken{npos, 0};
    if (t.pos == npos) break;
    const std::size_t q = s + t.pos;
    const int32_t c = t.code;
    depth += bracket_balance(text, s, q);
    KINDOP[k + 1] = c + 100 * depth;
    // Opening brackets alone in front of a function name that gets no "0+" (ATAN( ASIN( ACOS(
    // FACET( ALL) or of .NOT. stand where the function's placeholder belongs: they are no
    // operand, and the name's remainder must not be cut again as a token of its own (TAN( of
    // ATAN().
    const bool only_openers =
        s < q && text.find_first_not_of('(', s) >= q &&
        (operation_code(c).ordering == OperationClass::Function || c == OP_NOT);
    if (s >= q || only_openers) {
      // No operand text in front of the token: the placeholder integer 0.
      if (c == OP_ADD || c == OP_SUBTRACT) check_sign_after_operator(c, previous, leading);
      if (c == OP_MULTIPLY || c == OP_DIVIDE || c == OP_POWER)
        refuse_operator_without_operand(c, previous, leading);
      KTYPE[k] = KIND_INTEGER;
      IVAL[k] = 0;
      RVAL[k] = 0.0f;
      LVAL[k] = false;
      L0[k] = 0;
      NAMIDX[k] = 0;
      s = q + ((c == OP_ATAN || c == OP_ASIN || c == OP_ACOS) ? 2 : 1);
    } else {
      context.operand_end = q;
      OPRDEC(std::string_view(text).substr(s, q - s), k);
      if (condition && (c == OP_AND || c == OP_NOT)) {
        s = q + 5;
      } else if (condition && is_dotted(c)) {
        s = q + 4;
      } else {
        s = q + 1;
      }
    }
    previous = c;
    ++k;
    if (tokens > MAX_TOKENS) {
      WRTX40("Very complex formula. Please, increase  ");
      WRTX40("NOPRND parameter in ZABQLC file.        ");
      FRMERR();
    }
  }
  context.operand_end = end;
  OPRDEC(s < end ? std::string_view(text).substr(s, end - s) : std::string_view(), k);
  const int32_t n = k;

  m = 0;
  for (int32_t d = levels - 1; d >= 0; --d) {
    order_class(n, d, OperationClass::Function, false, m);
    order_class(n, d, OperationClass::Power, true, m);
    order_class(n, d, OperationClass::Multiplicative, false, m);
    order_class(n, d, OperationClass::Additive, false, m);
    if (condition) {
      order_class(n, d, OperationClass::Relation, false, m);
      order_class(n, d, OperationClass::Not, false, m);
      order_class(n, d, OperationClass::And, false, m);
      order_class(n, d, OperationClass::Or, false, m);
    }
  }
  for (int32_t i = 1; i <= n; ++i) KINDOP[i] = code_of(KINDOP[i]);
  context = {};
  return n;
}

// Every compilation starts from a clean table, so that no word of a record depends on the
// statement compiled before.
void clear_operand_table() {
  std::fill(std::begin(KINDOP), std::end(KINDOP), 0);
  std::fill(std::begin(OPLINK), std::end(OPLINK), 0);
  std::fill(std::begin(LABSIX), std::end(LABSIX), false);
}

// Writes the n records into the statement's block (words `pointer`, `count`, `operations` of
// the current header), taking a new block unless the old one is reused in place.
void write_records(int32_t n, int32_t m, bool condition, bool inplace, int32_t pointer_word) {
  const int32_t size = condition ? CONDITION_RECORD_WORDS : EXPRESSION_RECORD_WORDS;
  int32_t p = header_word(L0FCUR, pointer_word);
  const bool reuse = inplace && p > 0 && header_word(L0FCUR, pointer_word + 1) >= n;
  if (!reuse) p = reserve_formula_block(static_cast<int64_t>(size) * n);
  set_header_word(L0FCUR, pointer_word, p);
  set_header_word(L0FCUR, pointer_word + 1, n);
  set_header_word(L0FCUR, pointer_word + 2, m);
  pack_records(p, n, condition);
}

}  // namespace

void FRMCMP(std::string& text, bool inplace) {
  const std::size_t bang = text.find('!');
  std::size_t end = bang != npos ? bang : trim_right(text).size();
  clear_operand_table();
  int32_t levels = 1;
  FRMBRK(text, end, levels);

  std::size_t start = 1;
  char leading = ' ';
  if (end > 1 && (text[1] == '+' || text[1] == '-')) {
    start = 2;
    leading = text[1];
    if (text[1] == '-') KINDOP[1] = OP_SUBTRACT;
  }
  int32_t m = 0;
  const int32_t n = cut_and_order(text, start, end, levels, leading, false, m);
  write_records(n, m, false, inplace, HW_RECORDS);
}

void FRMCM2(std::string ctext, bool inplace) {
  std::size_t end = trim_right(ctext).size();
  clear_operand_table();
  int32_t levels = 1;
  FRMBRK(ctext, end, levels);

  std::size_t start = 0;
  char leading = ' ';
  if (end > 0 && (ctext[0] == '+' || ctext[0] == '-')) {
    start = 1;
    leading = ctext[0];
    if (ctext[0] == '-') KINDOP[1] = OP_SUBTRACT;
  }
  int32_t m = 0;
  const int32_t n = cut_and_order(ctext, start, end, levels, leading, true, m);
  write_records(n, m, true, inplace, HW_IF_RECORDS);
}

void FRMBRK(std::string& text, std::size_t& end, int32_t& levels) {
  int32_t opened = 0;
  int32_t closed = 0;
  levels = 1;
  char last_bracket = '(';  // the start counts as an opening bracket
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '(') {
      ++opened;
      if (last_bracket == '(') ++levels;
      last_bracket = '(';
    } else if (text[i] == ')') {
      ++closed;
      last_bracket = ')';
      // A bracket closed before it was opened would give a negative depth.
      if (closed > opened) bracket_stop(false);
    }
  }
  if (opened != closed) bracket_stop(opened > closed);

  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '(' && i + 1 < end) {
      if (text[i + 1] == '+') {
        text.erase(i + 1, 1);
        --end;
      }
      if (i + 1 < end && text[i + 1] == '-') {
        insert_text(text, i + 1, "0");
        ++end;
      } else {
        for (std::string_view name : ZERO_PLUS_NAMES) {
          if (i + 1 + name.size() <= end && starts_with_at(text, i + 1, name)) {
            insert_text(text, i + 1, "0+");
            end += 2;
            break;
          }
        }
      }
    }
    if (i >= 4 && text[i] == '.' && i + 1 < end && text[i + 1] == '-') {
      for (std::string_view word : ZERO_MINUS_DOTTED) {
        if (i + 1 >= word.size() && text.compare(i + 1 - word.size(), word.size(), word) == 0) {
          insert_text(text, i + 1, "0");
          ++end;
          break;
        }
      }
    }
  }
}

FormulaToken FRMOPC(std::string_view text) {
  FormulaToken best{npos, 0};
  auto consider = [&](int32_t code) {
    const std::string_view w = operation_code(code).written;
    if (w.empty()) return;
    std::size_t pos = text.find(w);
    if ((code == OP_ADD || code == OP_SUBTRACT) && pos != npos && pos > 0 && text[pos - 1] == 'E' &&
        exponent_sign(text, pos - 1)) {
      pos = text.find(w, pos + 1);
    }
    if (pos < best.pos) best = {pos, code};
  };
  for (int32_t code = OP_OR; code <= HIGHEST_OPERATION_CODE; ++code) consider(code);
  consider(OP_SEPARATOR);
  return best;
}

std::string FRMSCN(std::string_view otext) {
  std::string t(otext);
  const auto& remainders = token_remainders();
  std::size_t i = 0;
  while (i < t.size()) {
    const auto r = std::find_if(remainders.begin(), remainders.end(),
                                [&](std::string_view w) { return starts_with_at(t, i, w); });
    if (r != remainders.end()) {
      t.erase(i, r->size());
      if (i < t.size() && (t[i] == '(' || t[i] == ')')) t.erase(i, 1);
      ++i;
      continue;
    }
    if (starts_with_at(t, i, "LL")) {
      t.erase(i, 2);
      break;
    }
    if (t[i] == '(' || t[i] == ')') {
      t.erase(i, 1);
      continue;
    }
    ++i;
  }
  return t;
}

void OPRDEC(std::string_view otext, int32_t k) {
  IVAL[k] = 0;
  L0[k] = 0;
  NAMIDX[k] = 0;
  RVAL[k] = 0.0f;
  LVAL[k] = false;
  KTYPE[k] = KIND_INTEGER;
  const std::string t = FRMSCN(otext);
  const int32_t in_front = code_of(KINDOP[k]);

  if (t.empty()) {
    // ALL has no argument of its own: its entry is the placeholder 0.
    if (in_front != OP_ALL) empty_operand_stop();
    return;
  }
  if (t.find('.') != npos) {
    float value = 0.0f;
    if (recio::read_list_internal(t, {value}) == recio::IO_OK) {
      KTYPE[k] = KIND_REAL;
      RVAL[k] = value;
    } else if (t == ".FALSE." || t == ".TRUE.") {
      KTYPE[k] = KIND_LOGICAL;
      LVAL[k] = t == ".TRUE.";
    } else {
      FRMERR();
    }
    return;
  }
  if (std::none_of(t.begin(), t.end(), is_letter)) {
    int32_t value = 0;
    if (recio::read_list_internal(t, {value}) != recio::IO_OK) {
      formula_list_line({"Invalid operand in Zabquel formula: ", t});
      FRMERR();
    }
    IVAL[k] = value;
    return;
  }
  if (in_front == OP_PWLF) {
    // The data file is opened now and read when its table is first used.
    recio::OpenOptions options;
    options.file = t;
    options.status = recio::FileStatus::Old;
    options.action = recio::FileAction::Read;
    if (recio::open_unit(next_pwlf_unit, options) != recio::IO_OK) {
      formula_list_line({"File not found: ", t});
      WRTX40("Incorrect use of PWLF Zabquel function. ");
      FRMERR();
    }
    IVAL[k] = next_pwlf_unit++;
    return;
  }
  KTYPE[k] = KIND_FIELD;
  NAMIDX[k] = CNMADD(t);
  if (in_front == OP_INDX) INDXFL(context.text, context.operand_end, context.end, k);
}

void INDXFL(std::string_view text, std::size_t from, std::size_t end, int32_t k) {
  end = std::min(end, text.size());
  int32_t t = 0;
  for (std::size_t i = from; i < end && t < 3; ++i) {
    if (text[i] != '&') continue;
    ++t;
    const char after = i + 1 < end ? text[i + 1] : ' ';
    if (after != '+' && after != '-' && k + t <= NOPRND) LABSIX[k + t] = true;
  }
}

int32_t CNMADD(std::string_view name) {
  const FixedText<OPERAND_NAME_LENGTH> key(name);
  for (int32_t i = 1; i <= NCNAM && i <= MAX_OPERAND_NAMES; ++i) {
    if (CNAMOP[i] == key) return i;
  }
  ++NCNAM;
  if (NCNAM > MAX_OPERAND_NAMES) {
    WRTX40("Very complex formula. Please, increase  ");
    WRTX40("dimension of CNAMOP array.              ");
    FRMERR();
  }
  CNAMOP[NCNAM] = key;
  return NCNAM;
}

}  // namespace braxo
