// Operand entries written to and read from the records of a compiled statement.
#include "formula/compiled_records.hpp"

#include <algorithm>
#include <bit>

#include "control/storage_requests.hpp"
#include "formula/operand_table.hpp"
#include "rundata/blocks.hpp"

namespace braxo {

// Reserves work-array blocks for compiled statements and moves operand entries between the operand
// table and such blocks. pack_records writes entries 1 to n in one go, while unpack_record
// restores a single entry; both must be given the same condition flag, since it sets the record
// length and the place of the last words.
int32_t reserve_formula_block(int64_t words) {
  // Summed in 64 bits so that a huge request cannot wrap round and pass the NFMAX test.
  const int64_t top = static_cast<int64_t>(NFTOT) + words;
  if (words < 0 || top > NFMAX) {
    FTOOSM(std::max<int64_t>(top, 0), NFMAX);
  }
  int32_t l0 = 0;
  allocate_words(l0, static_cast<int32_t>(words));
  return l0;
}

void pack_records(int32_t p, int32_t n, bool condition) {
  const int32_t size = condition ? CONDITION_RECORD_WORDS : EXPRESSION_RECORD_WORDS;
  for (int32_t i = 1; i <= n; ++i) {
    // r is the word before the record: with p = 100, expression record 3 has r = 114 and fills
    // words 115 to 121.
    const int64_t r = static_cast<int64_t>(p) + static_cast<int64_t>(size) * (i - 1);
    set_word_int(r + 1, OPLINK[i]);
    set_word_int(r + 2, KINDOP[i]);
    set_word_int(r + 3, KTYPE[i]);
    set_word_int(r + 4, std::bit_cast<int32_t>(RVAL[i]));  // the constant's own bits
    set_word_int(r + 5, IVAL[i]);
    if (condition) {
      set_word_int(r + 6, LVAL[i] ? 1 : 0);
      set_word_int(r + 7, NAMIDX[i]);
      set_word_int(r + 8, LABSIX[i] ? 1 : 0);
    } else {
      set_word_int(r + 6, NAMIDX[i]);
      set_word_int(r + 7, LABSIX[i] ? 1 : 0);
    }
  }
}

void unpack_record(int32_t p, int32_t i, bool condition) {
  const int32_t size = condition ? CONDITION_RECORD_WORDS : EXPRESSION_RECORD_WORDS;
  const int64_t r = static_cast<int64_t>(p) + static_cast<int64_t>(size) * (i - 1);
  OPLINK[i] = word_int(r + 1);
  KINDOP[i] = word_int(r + 2);
  KTYPE[i] = word_int(r + 3);
  RVAL[i] = std::bit_cast<float>(word_int(r + 4));
  IVAL[i] = word_int(r + 5);
  if (condition) {
    LVAL[i] = word_int(r + 6) != 0;
    NAMIDX[i] = word_int(r + 7);
    LABSIX[i] = word_int(r + 8) != 0;
  } else {
    // Expression records carry no LVAL, so it is cleared here lest the entry keep one from an
    // earlier condition record.
    LVAL[i] = false;
    NAMIDX[i] = word_int(r + 6);
    LABSIX[i] = word_int(r + 7) != 0;
  }
  L0[i] = 0;
}

}  // namespace braxo
