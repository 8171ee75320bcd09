// Compiled statements in the work array: the statement list, the 17-word statement header and
// the operand records of a formula (7 words each) and of an IF part (8 words each).
//
// Every word of a header and of a record is an exact 32-bit integer (word_int/set_word_int):
// header words hold pointers (records, next header, MAKE stores), stage words that are products
// of primes, and records hold integer constants of any size. The one exception is word 4 of a
// record, which holds the real constant RVAL with its own bits, moved and never converted.
// Logical words hold 1 (true) or 0 (false).
#pragma once

#include <cstdint>

#include "rundata/layout/work_array.hpp"
#include "util/per_run.hpp"

namespace braxo {

// ---- Statement kinds (header word 1) -------------------------------------------------------------
enum StatementKind : int32_t {
  KIND_SOURCE = 1,
  KIND_INITIAL = 2,
  KIND_STORED = 3,
  KIND_PROPERTY = 4,
  KIND_ZABOB = 5,
  KIND_LONGNAME = 6,
  KIND_TGRID = 7,
  KIND_XGRID = 8,
  KIND_YGRID = 9,
  KIND_ZGRID = 10,
  KIND_MAKE = 11,
  KIND_PRINT = 12,
};

// ---- The statement list --------------------------------------------------------------------------
// Headers are chained in the order of compilation through word 17 (0 in the last).
inline int32_t NFORMS = 0;  // statements compiled in this run
inline int32_t L0FRST = 0;  // pointer of the first header
inline int32_t L0FCUR = 0;  // pointer of the header being compiled or evaluated
inline const PerRun compiled_records_per_run{NFORMS, L0FRST, L0FCUR};

// ---- Header words: F(H+1)..F(H+17) ---------------------------------------------------------------
inline constexpr int32_t STATEMENT_HEADER_WORDS = 17;
enum HeaderWord : int32_t {
  HW_KIND = 1,            // statement kind
  HW_TARGET = 2,          // target variable; a MAKE block's pointer
  HW_AUX = 3,             // property code, name index, or a MAKE scalar's location
  HW_PATCH = 4,           // 0 none, n patch n, -n object patch n
  HW_FORM = 5,            // STORED stage word, SOURCE form, ZABOB 1 with !KINEV
  HW_OBJECT = 6,          // object number of "!ZABOB_"
  HW_IMAT_VALUE = 7,
  HW_IMAT_RELATION = 8,   // 1 = 2 > 3 < 4 >= 5 <= 6 !=, 0 none
  HW_IF_RECORDS = 9,      // pointer of the condition records, 0 without an IF part
  HW_IF_OPERANDS = 10,
  HW_IF_OPERATIONS = 11,
  HW_RECORDS = 12,        // pointer of the expression records
  HW_OPERANDS = 13,
  HW_OPERATIONS = 14,
  HW_ENTRY = 15,          // first named-data entry of the statement
  HW_STAGE_VARIABLE = 16, // STORED: variable of RESI( CORR( A?CO( GAMM(; MAKE: its number
  HW_NEXT = 17,
};

inline int32_t header_word(int32_t h, int32_t k) { return word_int(static_cast<int64_t>(h) + k); }
inline void set_header_word(int32_t h, int32_t k, int32_t value) {
  set_word_int(static_cast<int64_t>(h) + k, value);
}

// ---- Operand records ------------------------------------------------------------------------------
// Expression record (7 words): 1 OPLINK, 2 KINDOP, 3 KTYPE, 4 RVAL bits, 5 IVAL, 6 NAMIDX,
// 7 LABSIX. Condition record (8 words): 1 OPLINK, 2 KINDOP, 3 KTYPE, 4 RVAL bits, 5 IVAL,
// 6 LVAL, 7 NAMIDX, 8 LABSIX.
inline constexpr int32_t EXPRESSION_RECORD_WORDS = 7;
inline constexpr int32_t CONDITION_RECORD_WORDS = 8;

// A block of `words` words for a header, records or the evaluator's work storage, or the layout's
// "F-array too small" stop when it would end beyond NFMAX.
int32_t reserve_formula_block(int64_t words);

// Writes operand entries 1..n of the operand table as records from pointer p.
void pack_records(int32_t p, int32_t n, bool condition);
// Entry i of the operand table := record i of the block at p (all words; L0 := 0).
void unpack_record(int32_t p, int32_t i, bool condition);

}  // namespace braxo
