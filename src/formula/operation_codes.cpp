// The table of operation codes: written form, entries used, ordering class, use in IF parts.
#include "formula/operand_table.hpp"

namespace braxo {

// Each row stands at the index equal to its code, because operation_code(code) takes it from the
// array by plain indexing with no range check, so a caller must hold a code of 0 to 64. Code 1
// keeps a row with an empty written form only so that .OR. lands at index 2. The curve functions
// in operations.cpp read their number of coefficients from the entries column, so a change there
// also changes which operands they check and copy.
const std::array<OperationCodeInfo, HIGHEST_OPERATION_CODE + 1>& operation_codes() {
  using C = OperationClass;
  // The entries column counts the operands that follow the placeholder: POL2( has 4, the argument
  // and three coefficients, and SPL5( has 11, the argument and ten more values. The array has a
  // fixed size of 65, so a row left out would still compile: the codes behind it would move down
  // by one and code 64 would become an empty row. ALL is the one function written without an
  // opening bracket.
  static const std::array<OperationCodeInfo, HIGHEST_OPERATION_CODE + 1> table = {{
      {"&", 0, C::None, true},          // 0
      {"", 0, C::None, false},          // 1 (not a code)
      {".OR.", 1, C::Or, true},         // 2
      {".AND.", 1, C::And, true},       // 3
      {".NOT.", 1, C::Not, true},       // 4
      {".EQ.", 1, C::Relation, true},   // 5
      {".NE.", 1, C::Relation, true},   // 6
      {".GT.", 1, C::Relation, true},   // 7
      {".GE.", 1, C::Relation, true},   // 8
      {".LT.", 1, C::Relation, true},   // 9
      {".LE.", 1, C::Relation, true},   // 10
      {"+", 1, C::Additive, true},      // 11
      {"-", 1, C::Additive, true},      // 12
      {"*", 1, C::Multiplicative, true},  // 13
      {"/", 1, C::Multiplicative, true},  // 14
      {"^", 1, C::Power, true},         // 15
      {"EXP(", 1, C::Function, true},   // 16
      {"SQRT(", 1, C::Function, true},  // 17
      {"LOGE(", 1, C::Function, true},  // 18
      {"SIN(", 1, C::Function, true},   // 19
      {"COS(", 1, C::Function, true},   // 20
      {"TAN(", 1, C::Function, true},   // 21
      {"ABS(", 1, C::Function, true},   // 22
      {"MAX(", 2, C::Function, true},   // 23
      {"MIN(", 2, C::Function, true},   // 24
      {"SUM(", 1, C::Function, true},   // 25
      {"POL2(", 4, C::Function, true},  // 26
      {"POL3(", 5, C::Function, true},  // 27
      {"POL4(", 6, C::Function, true},  // 28
      {"POL5(", 7, C::Function, true},  // 29
      {"POL6(", 8, C::Function, true},  // 30
      {"LOG10(", 1, C::Function, true}, // 31
      {"PWL3(", 9, C::Function, true},  // 32
      {"SPL5(", 11, C::Function, true}, // 33
      {"SPHERE(", 4, C::Function, false},  // 34
      {"BOX(", 9, C::Function, false},  // 35
      {"OLD(", 1, C::Function, true},   // 36
      {"NORTH(", 1, C::Function, true}, // 37
      {"SOUTH(", 1, C::Function, true}, // 38
      {"EAST(", 1, C::Function, true},  // 39
      {"WEST(", 1, C::Function, true},  // 40
      {"HIGH(", 1, C::Function, true},  // 41
      {"LOW(", 1, C::Function, true},   // 42
      {"PWLF(", 2, C::Function, true},  // 43
      {"ALL", 1, C::Function, false},   // 44
      {"ATAN(", 1, C::Function, true},  // 45
      {"ASIN(", 1, C::Function, true},  // 46
      {"ACOS(", 1, C::Function, true},  // 47
      {"FACET(", 1, C::Function, false},  // 48
      {"SSUM(", 1, C::Function, true},  // 49
      {"ARR(", 1, C::Function, true},   // 50
      {"RESI(", 1, C::Function, true},  // 51
      {"CORR(", 1, C::Function, true},  // 52
      {"SINH(", 1, C::Function, true},  // 53
      {"COSH(", 1, C::Function, true},  // 54
      {"TANH(", 1, C::Function, true},  // 55
      {"AECO(", 1, C::Function, true},  // 56
      {"AWCO(", 1, C::Function, true},  // 57
      {"ANCO(", 1, C::Function, true},  // 58
      {"ASCO(", 1, C::Function, true},  // 59
      {"AHCO(", 1, C::Function, true},  // 60
      {"ALCO(", 1, C::Function, true},  // 61
      {"APCO(", 1, C::Function, true},  // 62
      {"GAMM(", 1, C::Function, true},  // 63
      {"INDX(", 4, C::Function, true},  // 64
  }};
  // The table is built on the first call, and the reference stays valid until the program ends.
  return table;
}

}  // namespace braxo
