// FRMLM2, ZABCND and PRNBIT.
#include "formula/condition_mask.hpp"

#include <bit>
#include <cmath>

#include "control/storage_requests.hpp"
#include "formula/cell_loop.hpp"
#include "formula/statement_parser.hpp"
#include "objects/object_masks.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/messages/messages.hpp"
#include "util/per_run.hpp"

namespace braxo {
namespace {

// Keeps selection bits for the cells of one slab in words of the work array F and marks there the
// cells a statement may act on. ZABCND empties the pool, so it gets bit 1, and then works in two
// passes: the material relation sets or clears the bit, and an object patch can only clear it
// further. The bit number goes out through CNDBIT, which QFORM passes to PRNBIT for the debug
// print. QFORM has to set the IMAT words, OBPFLG and IREG before it calls ZABCND.
constexpr int32_t POOL_BITS = 8;
struct BitPool {
  int32_t count = 0;
  bool in_use[POOL_BITS + 1] = {};
};
BitPool pool;
const PerRun per_run{pool};

bool material_relation(int32_t m) {
  switch (IMATRL) {
    case 1: return m == IMATVL;
    case 2: return m > IMATVL;
    case 3: return m < IMATVL;
    case 4: return m >= IMATVL;
    case 5: return m <= IMATVL;
    case 6: return m != IMATVL;
    default: return false;
  }
}

}  // namespace

void FRMLM2(int32_t mode, int32_t old, int32_t& fresh) {
  if (mode == 0) {
    pool = BitPool{};
  } else if (mode == 1) {
    // Every logical field of a formula needs a bit of its own: a ninth would share one with
    // another and overwrite it, so the formula is refused.
    if (++pool.count > POOL_BITS) {
      fresh = 0;
      WRTX40("very compound formula");
      FRMERR();
    }
    for (int32_t k = 1; k <= POOL_BITS; ++k) {
      if (!pool.in_use[k]) {
        pool.in_use[k] = true;
        fresh = k;
        return;
      }
    }
  } else if (mode == 2) {
    // A bit that is out of range or already free is ignored, so a second release cannot bring
    // count below the number of bits in use.
    if (old >= 1 && old <= POOL_BITS && pool.in_use[old]) {
      pool.in_use[old] = false;
      if (pool.count > 0) --pool.count;
    }
  }
}

void ZABCND() {
  int32_t b = 0;
  FRMLM2(0, 0, b);
  FRMLM2(1, 0, b);
  const uint32_t m = formula::bit_mask(b);
  const int64_t field = formula::bit_field_slab(CNDMSK, IZSTEP);
  int32_t unused_start = 0, unused_skip = 0;
  LPSET1(-static_cast<int32_t>(field), unused_start, unused_skip, "ZABCND");
  int64_t material = 0;
  if (IMATFL) material = int64_t{L0F(IPRPS)} + (ZWHOLE ? ZSLOFF : 0);
  formula::each_cell([&](int64_t c, int32_t iy) {
    const int64_t k = field + c + iy;
    bool on = true;
    // The index is stored as a float and is rounded before the comparison: 2.9999 counts as
    // material 3.
    if (IMATFL) on = material_relation(static_cast<int32_t>(std::lround(F[material + c + iy])));
    const uint32_t w = formula::bits_of(F[k]);
    // The word is handled as a bit pattern, not as a number, and its other bits stay: with m = 4,
    // 9 becomes 13 when selected, and 13 becomes 9 when not.
    F[k] = std::bit_cast<float>(on ? (w | m) : (w & ~m));
    return true;
  });
  if (OBPFLG) {
    // The object patch's mask words number the cells of the range in loop order.
    const bool bit1 = ISGTP2(IREG) || ISGTP3(IREG);
    const bool bit4 = !bit1 && ISGTP5(IREG);
    int32_t cell = 0;
    formula::each_cell([&](int64_t c, int32_t iy) {
      // Counted before the early return below, because unselected cells have a number in the mask
      // too.
      ++cell;
      const int64_t k = field + c + iy;
      const uint32_t w = formula::bits_of(F[k]);
      if ((w & m) == 0) return true;
      const bool inside = bit1 ? MSKB1(cell) : bit4 ? MSKB4(cell) : MSKB2(cell);
      if (!inside) F[k] = std::bit_cast<float>(w & ~m);
      return true;
    });
  }
  CNDBIT = b;
}

void PRNBIT(int32_t mask, int32_t bit) {
  const int32_t slab = KDSTAG;
  {
    int32_t lstart = 0, lskip = 0;
    LPSET1(-slab, lstart, lskip, "prnbit");
  }
  // The whole slab is filled first, which overwrites what KDSTAG held; the loop below then
  // replaces only the cells of the range.
  for (int32_t i = 1; i <= NXNY; ++i) F[int64_t{slab} + i] = -1.0f;
  const int64_t field = formula::bit_field_slab(mask, IZSTEP);
  const uint32_t m = formula::bit_mask(bit);
  formula::each_cell([&](int64_t c, int32_t iy) {
    F[slab + c + iy] = (formula::bits_of(F[field + c + iy]) & m) != 0 ? 1.0f : 0.0f;
    return true;
  });
  WRNI1("bit numb", bit);
  WRNI1("address ", static_cast<int32_t>(field));
  PRN("bits", -slab);
}

}  // namespace braxo
