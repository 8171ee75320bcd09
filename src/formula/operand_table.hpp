// The operand table of the formula language, its operation codes and the operand-name table.
//
// A formula is a flat list of operands. Entry i holds operand i together with the code of the
// operator or function written in front of it (KINDOP): the compiler builds a statement's list here
// and writes it out as records; every evaluation unpacks the records back into the table and runs
// the operations in the compiled order (OPLINK), each leaving its result in the entry in front of
// it. A function call SIN(X) is the placeholder integer 0 followed by X with the code of SIN(.
// While a formula is compiled, KINDOP also carries 100 times the bracket depth of its operator.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// ---- Operation codes ---------------------------------------------------------------------------
// Codes 2..64 are operations; 0 is the "&" that separates the arguments of a function.
enum OperationCode : int32_t {
  OP_SEPARATOR = 0,
  OP_OR = 2, OP_AND = 3, OP_NOT = 4,
  OP_EQ = 5, OP_NE = 6, OP_GT = 7, OP_GE = 8, OP_LT = 9, OP_LE = 10,
  OP_ADD = 11, OP_SUBTRACT = 12, OP_MULTIPLY = 13, OP_DIVIDE = 14, OP_POWER = 15,
  OP_MAX = 23, OP_MIN = 24, OP_SUM = 25, OP_POL2 = 26, OP_POL3 = 27, OP_POL4 = 28, OP_POL5 = 29,
  OP_POL6 = 30, OP_PWL3 = 32, OP_SPL5 = 33, OP_SPHERE = 34, OP_BOX = 35, OP_OLD = 36,
  OP_NORTH = 37, OP_LOW = 42, OP_PWLF = 43, OP_ALL = 44, OP_ATAN = 45, OP_ASIN = 46,
  OP_ACOS = 47, OP_FACET = 48, OP_SSUM = 49, OP_RESI = 51, OP_CORR = 52, OP_AECO = 56,
  OP_APCO = 62, OP_GAMM = 63, OP_INDX = 64,
};
inline constexpr int32_t HIGHEST_OPERATION_CODE = 64;

// Ordering classes: within one bracket depth the classes run in this order.
enum class OperationClass { None, Function, Power, Multiplicative, Additive, Relation, Not, And, Or };

struct OperationCodeInfo {
  std::string_view written;  // searched exactly as shown; empty for the unused codes 1
  int32_t entries;           // consecutive entries the operation uses, its own included
  OperationClass ordering;
  bool in_condition;         // allowed in an IF part
};

// Indexed by code 0..64.
const std::array<OperationCodeInfo, HIGHEST_OPERATION_CODE + 1>& operation_codes();
inline const OperationCodeInfo& operation_code(int32_t code) { return operation_codes()[code]; }

// ---- Operand table -----------------------------------------------------------------------------
inline constexpr int32_t NOPRND = 50;

// Operand kinds (KTYPE); 5 and more at run time are condition bits.
enum OperandKind : int32_t {
  KIND_INTEGER = 1,
  KIND_REAL = 2,
  KIND_FIELD = 3,
  KIND_LOGICAL = 4,
  KIND_CONDITION_BIT = 5,
};

// Entries 1..NOPRND (entry 0 unused). L0 of a field: a work-array pointer (>= 0), minus a
// temporary slab's pointer, or inside INDX( minus the storage number of a per-slab table.
inline int32_t KINDOP[NOPRND + 1];
inline int32_t KTYPE[NOPRND + 1];
inline int32_t IVAL[NOPRND + 1];
inline float RVAL[NOPRND + 1];
inline bool LVAL[NOPRND + 1];
inline int32_t L0[NOPRND + 1];
inline int32_t NAMIDX[NOPRND + 1];
inline bool LABSIX[NOPRND + 1];
inline int32_t OPLINK[NOPRND + 1];

// ---- Operand-name table --------------------------------------------------------------------------
// The names of field operands, and the targets of STORED, grid and PRINT statements that are no
// variable, in the order of first appearance; emptied when a run compiles its first statement.
inline constexpr int32_t MAX_OPERAND_NAMES = 100;
inline constexpr int32_t OPERAND_NAME_LENGTH = 15;
inline FixedText<OPERAND_NAME_LENGTH> CNAMOP[MAX_OPERAND_NAMES + 1];
inline int32_t NCNAM = 0;
inline const PerRun operand_table_per_run{
    KINDOP, KTYPE, IVAL, RVAL, LVAL, L0, NAMIDX, LABSIX, OPLINK, CNAMOP, NCNAM};

}  // namespace braxo
