// Slab vector primitives: single passes over contiguous words of F.
#include "util/slab/slab_primitives.hpp"

#include <cmath>

#include "rundata/blocks.hpp"
#include "rundata/variable_bounds.hpp"
#include "util/access/flag_bits.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {

using slab::copy_words;
using slab::fill_words;
using slab::move_word;
using slab::store;

namespace {

constexpr float NO_VALUE = 2.0E10f;    // SETNPV leaves cells that hold this or more

void scale(int32_t l, float x, int32_t n) {
  float* p = store(l);
  for (int32_t i = 1; i <= n; ++i) p[i] = p[i] * x;
}

void zero(int32_t l, int32_t n) {
  float* p = store(l);
  for (int32_t i = 1; i <= n; ++i) p[i] = 0.0f;
}

// F(L+I) = column_value(IX) for every cell of column IX, evaluated once per column.
template <class Value>
void fill_columns(int32_t l, Value column_value) {
  for (int32_t ix = 1; ix <= NXST; ++ix) {
    // Evaluating once per column matters for the sines and cosines: 50 columns of 40 cells need 50
    // evaluations, not 2000.
    const float v = column_value(ix);
    float* col = slab::column(l, ix, NYST);
    for (int32_t iy = 1; iy <= NYST; ++iy) col[iy] = v;
  }
}

// Sum of ABS(A) over the cells whose B satisfies `where`.
template <class Where>
inline float sum_of_magnitudes(int32_t a, int32_t b, Where where) {
  const float* p = store(a);
  const float* q = store(b);
  // B selects the cells and A supplies the magnitudes. The sum is a REAL built in cell order, so
  // another order could change its last digits.
  float sum = 0.0f;
  for (int32_t i = 1; i <= NXNY; ++i)
    if (where(q[i])) sum = sum + std::fabs(p[i]);
  return sum;
}

// Zeroes the first cell of every column of the NXNY-word block.
void zero_first_row(float* p) {
  // NYST is the step of the loop below; with a step of zero it would not end.
  if (NYST <= 0) return;
  // With NYST = 4 and NXNY = 12 this clears words 1, 5 and 9.
  for (int32_t j = 1; j <= NXNY; j += NYST) p[j] = 0.0f;
}

}  // namespace

// ---- Copies ------------------------------------------------------------------------------------

SLAB_KERNEL void CPYNXY(int32_t l, int32_t a) { copy_words(store(l), store(a), NXNY); }
SLAB_KERNEL void COPYN(int32_t l, int32_t a, int32_t n) { copy_words(store(l), store(a), n); }

// The first copy is complete before the second begins, so if D is the store A, C receives the
// values just copied from B.
SLAB_KERNEL void CPY2NXY(int32_t a, int32_t b, int32_t c, int32_t d) {
  CPYNXY(a, b);
  CPYNXY(c, d);
}

SLAB_KERNEL void CPY3NXY(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t g) {
  COPY3N(a, b, c, d, e, g, NXNY);
}

// Three copies in order, each finished before the next reads its source. CPY3NXY is this routine
// with the slab size as count.
SLAB_KERNEL void COPY3N(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t g, int32_t n) {
  COPYN(a, b, n);
  COPYN(c, d, n);
  COPYN(e, g, n);
}

SLAB_KERNEL void CPY4NXY(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t g, int32_t h,
             int32_t o) {
  CPY2NXY(a, b, c, d);
  CPY2NXY(e, g, h, o);
}

SLAB_KERNEL void CPYSTR(int32_t l, int32_t a, int32_t n, int32_t k) {
  float* p = store(l);
  const float* q = store(a);
  // With n = 3 and k = 5 words 1, 6 and 11 are copied, the stride being the same in both stores.
  for (int64_t j = 0; j < n; ++j) move_word(p + 1 + j * k, q + 1 + j * k);
}

// ---- Fills and zeroing -------------------------------------------------------------------------

SLAB_KERNEL void FILLNXY(int32_t l, float x) { fill_words(store(l), x, NXNY); }
SLAB_KERNEL void FILLN(int32_t l, float x, int32_t n) { fill_words(store(l), x, n); }
SLAB_KERNEL void ZERNXY(int32_t l) { zero(l, NXNY); }
SLAB_KERNEL void ZERON(int32_t l, int32_t n) { zero(l, n); }

SLAB_KERNEL void ZER2NXY(int32_t a, int32_t b) {
  zero(a, NXNY);
  zero(b, NXNY);
}

SLAB_KERNEL void ZER3NXY(int32_t a, int32_t b, int32_t c) { ZERO3N(a, b, c, NXNY); }

SLAB_KERNEL void ZERO3N(int32_t a, int32_t b, int32_t c, int32_t n) {
  zero(a, n);
  zero(b, n);
  zero(c, n);
}

SLAB_KERNEL void ZER4NXY(int32_t a, int32_t b, int32_t c, int32_t d) {
  ZER2NXY(a, b);
  ZER2NXY(c, d);
}

SLAB_KERNEL void ZERSTR(int32_t l, int32_t n, int32_t k) {
  float* p = store(l);
  // A stride of NYST clears the first cell of each of n columns; ZERIY1 does this for the whole
  // slab without being given a count.
  for (int64_t j = 0; j < n; ++j) p[1 + j * k] = 0.0f;
}

SLAB_KERNEL void ZERIY1(int32_t l) { zero_first_row(store(l)); }

SLAB_KERNEL void ZR2IY1(int32_t a, int32_t b) {
  zero_first_row(store(a));
  zero_first_row(store(b));
}

// ---- Scaling, negation, powers -----------------------------------------------------------------

SLAB_KERNEL void SCLNXY(int32_t l, float x) { scale(l, x, NXNY); }
SLAB_KERNEL void SCALN(int32_t l, float x, int32_t n) { scale(l, x, n); }

SLAB_KERNEL void SCLNZ(int32_t l, float x) {
  // Pointer 0 means that there is no store to scale, so a caller may pass it without a test of its
  // own.
  if (l != 0) scale(l, x, NXNY);
}

SLAB_KERNEL void SCL2NXY(int32_t a, int32_t b, float x) {
  scale(a, x, NXNY);
  scale(b, x, NXNY);
}

SLAB_KERNEL void SCL3NXY(int32_t a, int32_t b, int32_t c, float x) {
  SCL2NXY(a, b, x);
  scale(c, x, NXNY);
}

SLAB_KERNEL void SCL4NXY(int32_t a, int32_t b, int32_t c, int32_t d, float x) {
  SCL2NXY(a, b, x);
  SCL2NXY(c, d, x);
}

SLAB_KERNEL void CMULNXY(int32_t l, int32_t a, float x) {
  float* p = store(l);
  const float* q = store(a);
  for (int32_t i = 1; i <= NXNY; ++i) p[i] = q[i] * x;
}

SLAB_KERNEL void XMULNXY(int32_t l, int32_t a, float x) { CMULNXY(l, a, x); }

SLAB_KERNEL void MUL2CNXY(int32_t l, int32_t a, int32_t b, float x) {
  float* p = store(l);
  const float* q = store(a);
  const float* r = store(b);
  // The parentheses fix the order: A*B is formed before X is applied. Moving X inward can change
  // the rounding, and also whether a large product overflows.
  for (int32_t i = 1; i <= NXNY; ++i) p[i] = x * (q[i] * r[i]);
}

SLAB_KERNEL void CADDNXY(int32_t l, int32_t a, float x) {
  float* p = store(l);
  const float* q = store(a);
  for (int32_t i = 1; i <= NXNY; ++i) p[i] = q[i] + x;
}

SLAB_KERNEL void NEGNXY(int32_t l, int32_t a) {
  float* p = store(l);
  const float* q = store(a);
  for (int32_t i = 1; i <= NXNY; ++i) p[i] = -q[i];
}

SLAB_KERNEL void ABSNXY(int32_t l) {
  float* p = store(l);
  for (int32_t i = 1; i <= NXNY; ++i) p[i] = std::fabs(p[i]);
}

SLAB_KERNEL void PWRNXY(int32_t l, float x) {
  float* p = store(l);
  // Taking the magnitude first lets a fractional power work on negative values, at the cost of the
  // sign: -4 to the power 0.5 gives 2.
  for (int32_t i = 1; i <= NXNY; ++i) p[i] = std::pow(std::fabs(p[i]), x);
}

SLAB_KERNEL void RSBINXY(int32_t l, float x) {
  float* p = store(l);
  for (int32_t i = 1; i <= NXNY; ++i) p[i] = x - p[i];
}

SLAB_KERNEL void RSUBNXY(int32_t l, float x, int32_t a) { RSUBN(l, x, a, NXNY); }

SLAB_KERNEL void RSUBN(int32_t l, float x, int32_t a, int32_t n) {
  float* p = store(l);
  const float* q = store(a);
  for (int32_t i = 1; i <= n; ++i) p[i] = x - q[i];
}

// ---- Sums --------------------------------------------------------------------------------------

SLAB_KERNEL void SUMNXY(float& s, int32_t a) { SUMN(s, a, NXNY); }

SLAB_KERNEL void SUMN(float& s, int32_t a, int32_t n) {
  const float* q = store(a);
  // The sum is built in a local and stored at the end, so S may even be a word of the store being
  // summed. In single precision a sum that has reached 16777216 no longer grows when 1 is added.
  float sum = 0.0f;
  for (int32_t i = 1; i <= n; ++i) sum = sum + q[i];
  s = sum;
}

SLAB_KERNEL void SABSNXY(float& s, int32_t a) { SABSN(s, a, NXNY); }

SLAB_KERNEL void SABSN(float& s, int32_t a, int32_t n) {
  const float* q = store(a);
  float sum = 0.0f;
  for (int32_t i = 1; i <= n; ++i) sum = sum + std::fabs(q[i]);
  s = sum;
}

SLAB_KERNEL void SUM2NXY(float& s, int32_t a, float& t, int32_t b) {
  float sa;
  float sb;
  // Both sums are complete before S or T is set, so S may be a word of the store B without
  // changing the second sum.
  SUMN(sa, a, NXNY);
  SUMN(sb, b, NXNY);
  s = sa;
  t = sb;
}

SLAB_KERNEL void SUMSANXY(float& s, float& t, int32_t a) {
  const float* q = store(a);
  float sum = 0.0f;
  float sum_abs = 0.0f;
  // Both sums come from one pass; -3 and 5 give 2 and 8.
  for (int32_t i = 1; i <= NXNY; ++i) {
    sum = sum + q[i];
    sum_abs = sum_abs + std::fabs(q[i]);
  }
  s = sum;
  t = sum_abs;
}

SLAB_KERNEL void SUMDMNXY(float& s, int32_t a, int32_t b, int32_t c) {
  const float* p = store(a);
  const float* q = store(b);
  const float* r = store(c);
  float sum = 0.0f;
  for (int32_t i = 1; i <= NXNY; ++i) sum = sum + p[i] * (q[i] - r[i]);
  s = sum;
}

SLAB_KERNEL void SABLTNXY(float& s, int32_t a, int32_t b, float x) {
  s = sum_of_magnitudes(a, b, [x](float v) { return v < x; });
}

// Both this test and that of SABLTNXY are strict, so a cell whose B equals X is in neither sum and
// the two need not add up to SABSNXY.
SLAB_KERNEL void SABGTNXY(float& s, int32_t a, int32_t b, float x) {
  s = sum_of_magnitudes(a, b, [x](float v) { return v > x; });
}

SLAB_KERNEL void SUMFLNXY(float& s, int32_t a) { SUMFLN(s, a, NXNY); }

SLAB_KERNEL void SUMFLN(float& s, int32_t a, int32_t n) {
  const float* q = store(a);
  float sum = 0.0f;
  for (int32_t i = 1; i <= n; ++i)
    if (!LZSLD(i)) sum = sum + q[i];
  s = sum;
}

// Clears the cells that SUMFLN leaves out, so afterwards a plain SUMNXY of the store gives the
// same sum as SUMFLNXY.
SLAB_KERNEL void ZSOLNXY(int32_t l) {
  float* p = store(l);
  for (int32_t i = 1; i <= NXNY; ++i)
    if (LZSLD(i)) p[i] = 0.0f;
}

// ---- Slabs from profiles -----------------------------------------------------------------------

SLAB_KERNEL void YPRNXY(int32_t l, int32_t a) {
  const float* q = store(a);
  for (int32_t ix = 1; ix <= NXST; ++ix) slab::copy_words(slab::column(l, ix, NYST), q, NYST);
}

SLAB_KERNEL void XPRNXY(int32_t l, int32_t a) {
  const float* q = store(a);
  for (int32_t ix = 1; ix <= NXST; ++ix) {
    float* col = slab::column(l, ix, NYST);
    // The profile is read again for each column, so it must not lie inside L, where an earlier
    // column would already have overwritten it.
    for (int32_t iy = 1; iy <= NYST; ++iy) move_word(col + iy, q + ix);
  }
}

SLAB_KERNEL void SINXPR(int32_t l, int32_t a, float x) {
  const float* q = store(a);
  // The shift X is taken from the profile before the sine, and both are in radians.
  fill_columns(l, [&](int32_t ix) { return std::sin(q[ix] - x); });
}

SLAB_KERNEL void COSXPR(int32_t l, int32_t a, float x) {
  const float* q = store(a);
  fill_columns(l, [&](int32_t ix) { return std::cos(q[ix] - x); });
}

// ---- Bounds and relaxation ---------------------------------------------------------------------

SLAB_KERNEL void CLIPNXY(int32_t l, float vmin, float vmax) {
  // Which limits apply is settled once for the slab. If neither is set, the store is not touched.
  const bool lower = lower_bound_set(vmin);
  const bool upper = upper_bound_set(vmax);
  float* p = store(l);
  if (lower && upper) {
    for (int32_t i = 1; i <= NXNY; ++i) {
      // A value that is not a number fails both comparisons and stays as it is.
      if (p[i] > vmax) {
        p[i] = vmax;
      } else if (p[i] < vmin) {
        p[i] = vmin;
      }
    }
  } else if (lower) {
    for (int32_t i = 1; i <= NXNY; ++i)
      if (p[i] < vmin) p[i] = vmin;
  } else if (upper) {
    for (int32_t i = 1; i <= NXNY; ++i)
      if (p[i] > vmax) p[i] = vmax;
  }
}

SLAB_KERNEL void RLXNXY(int32_t l, int32_t lp, float r) {
  // A factor of 0 discards the new values. Copying gives back the previous ones exactly, where the
  // formula below could leave a rounding error.
  if (r == 0.0f) {
    CPYNXY(l, lp);
    return;
  }
  const float keep = 1.0f - r;
  float* p = store(l);
  float* q = store(lp);
  // With R = 0.25, a new value of 10 and a previous one of 2, keep is 0.75 and the result is 10 -
  // 8*0.75 = 4, a quarter of the way from old to new.
  for (int32_t i = 1; i <= NXNY; ++i) p[i] = p[i] + (q[i] - p[i]) * keep;
  // The relaxed result becomes the previous value for the next call.
  CPYNXY(lp, l);
}

SLAB_KERNEL void LIMRLX(int32_t l, int32_t lp, float vmin, float vmax, float r) {
  // VMIN alone decides how VMAX is read: as a bound on the values here, or as a limit of change
  // below, where R plays no part.
  if (bounds_values(vmin)) {
    CLIPNXY(l, vmin, vmax);
    // Without a positive LP there are no previous values, so the clipped store is the result.
    // Clipping comes first so that relaxation and LP work with values inside the bounds.
    if (lp > 0) {
      // A factor of 1 takes the new values whole, so LP only needs bringing up to date.
      if (r == 1.0f) {
        CPYNXY(lp, l);
      } else {
        RLXNXY(l, lp, r);
      }
    }
    return;
  }
  // VMAX is a limit of change from the previous values.
  float* p = store(l);
  // LP is used here without the test made above, so it must name a real store. It is read and not
  // updated. A previous value of 10, a new one of 17 and VMAX = 5 give a change of 7, cut to 5,
  // and so 15.
  const float* q = store(lp);
  for (int32_t i = 1; i <= NXNY; ++i) p[i] = p[i] - q[i];
  CLIPNXY(l, -vmax, vmax);
  for (int32_t i = 1; i <= NXNY; ++i) p[i] = q[i] + p[i];
}

SLAB_KERNEL void flush_below_tiny(int32_t l) {
  float* p = store(l);
  for (int32_t i = 1; i <= NXNY; ++i)
    if (std::fabs(p[i]) < TINY) p[i] = 0.0f;
}

SLAB_KERNEL void ZTINNXY(int32_t l) {
  // With a larger TINY the store is left alone, since the flush could then remove values that
  // matter; flush_below_tiny itself works with any TINY.
  if (TINY <= 1.0E-20f) flush_below_tiny(l);
}

SLAB_KERNEL void SETNPV(int32_t l, int32_t b, float v) {
  float* p = store(l);
  const float* q = store(b);
  // Zero and negative B both select the cell. The test on L has no counterpart for large negative
  // values, which are replaced like others.
  for (int32_t i = 1; i <= NXNY; ++i)
    if (q[i] <= 0.0f && p[i] < NO_VALUE) move_word(p + i, &v);
}

// Cells kept by SETNPV for their large value are not zeroed here either.
SLAB_KERNEL void ZERNP(int32_t l, int32_t b) { SETNPV(l, b, 0.0f); }

// ---- Integer helpers ---------------------------------------------------------------------------

SLAB_KERNEL void ISHFNZ(int32_t l, int32_t* ia, int32_t n, int32_t inc) {
  // L is an offset into IA, not into F. With INC = 100 the entries 0 and 5 become 0 and 105. An
  // entry that a shift brings to 0 is skipped by later calls.
  for (int32_t j = 1; j <= n; ++j)
    if (ia[l + j] != 0) ia[l + j] += inc;
}

}  // namespace braxo
