// Slab combination, division and transfer primitives.
#include "util/slab/slab_combinations.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "rundata/blocks.hpp"
#include "rundata/patches/neighbour_indexes.hpp"
#include "rundata/run_state.hpp"
#include "util/slab/slab_primitives.hpp"
#include "util/slab/slab_routines.hpp"
#include "util/slab/slab_words.hpp"
#include "util/slab/value_checks.hpp"

namespace braxo {

using slab::move_word;
using slab::store;

namespace {

// op(I) for I = 1..n: the loops below are written as lambdas over pointers computed once.
template <class Op>
inline void for_cells(int32_t n, Op op) {
  // Cells count from 1, so the pointers handed to op are indexed from 1 as well. A count of zero
  // or less does nothing.
  for (int32_t i = 1; i <= n; ++i) op(i);
}

// A = op(A, B) and C = op(C, D) in one pass (the results of a cell formed before either is
// stored).
template <class Op>
inline void pairwise(Op op, int32_t a, int32_t b, int32_t c, int32_t d) {
  float* pa = store(a);
  const float* pb = store(b);
  float* pc = store(c);
  const float* pd = store(d);
  // Holding both results in locals lets D be the same store as A. With A = 1, B = 2, C = 10 and
  // plus, A becomes 3 and C becomes 11, from the old A; storing A first would give 13.
  for_cells(NXNY, [=](int32_t i) {
    const float ra = op(pa[i], pb[i]);
    const float rc = op(pc[i], pd[i]);
    pa[i] = ra;
    pc[i] = rc;
  });
}

// The same for three pairs: A = op(A, B), C = op(C, D), E = op(E, G).
template <class Op>
inline void triple_pairwise(Op op, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e,
                            int32_t g) {
  float* pa = store(a);
  const float* pb = store(b);
  float* pc = store(c);
  const float* pd = store(d);
  float* pe = store(e);
  const float* pg = store(g);
  // Three results are formed before the first is stored, so D or G may name A, and G may name C,
  // and still supply the old values. Merging a sum with its store would break that.
  for_cells(NXNY, [=](int32_t i) {
    const float ra = op(pa[i], pb[i]);
    const float rc = op(pc[i], pd[i]);
    const float re = op(pe[i], pg[i]);
    pa[i] = ra;
    pc[i] = rc;
    pe[i] = re;
  });
}

// A = op(A, B, C) and D = op(D, E, G) in one pass.
template <class Op>
inline void pairwise_of_three(Op op, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e,
                              int32_t g) {
  float* pa = store(a);
  const float* pb = store(b);
  const float* pc = store(c);
  float* pd = store(d);
  const float* pe = store(e);
  const float* pg = store(g);
  // As in pairwise, E or G may be the store of A: the second result is formed while A still holds
  // its old value.
  for_cells(NXNY, [=](int32_t i) {
    const float ra = op(pa[i], pb[i], pc[i]);
    const float rd = op(pd[i], pe[i], pg[i]);
    pa[i] = ra;
    pd[i] = rd;
  });
}

// These are passed to the templates as function objects, so each operation gets its own instance
// of the loop and the call can be inlined.
constexpr auto plus = [](float x, float y) { return x + y; };
constexpr auto times = [](float x, float y) { return x * y; };

// A store given with a negative pointer stands for its negated values.
struct SignedStore {
  // The pointer refers to the store as it stands in F; a reader must multiply each element by sign
  // itself.
  const float* values;
  float sign;
};
// Pointer -120 gives the store at 120 with sign -1, and nothing in F is changed. Pointer 0 counts
// as positive, so this form cannot ask for a negated store at offset 0.
inline SignedStore signed_store(int32_t a) {
  return a < 0 ? SignedStore{store(-a), -1.0f} : SignedStore{store(a), 1.0f};
}

}  // namespace

// ---- Sums and differences ----------------------------------------------------------------------

SLAB_KERNEL void ADDNXY(int32_t l, int32_t a) { ADDN(l, a, NXNY); }

// The count comes from the caller instead of NXNY, and ADDNXY is this routine with the slab size.
// L and A may be the same store, which doubles it.
SLAB_KERNEL void ADDN(int32_t l, int32_t a, int32_t n) {
  float* p = store(l);
  const float* q = store(a);
  for_cells(n, [=](int32_t i) { p[i] = p[i] + q[i]; });
}

SLAB_KERNEL void ADDSTR(int32_t l, int32_t a, int32_t n, int32_t k) {
  float* p = store(l);
  const float* q = store(a);
  // The 64-bit j makes the product j * k a 64-bit one. With n = 3 and k = 4 the words at 1, 5 and
  // 9 are updated and those between them are left alone.
  for (int64_t j = 0; j < n; ++j) p[1 + j * k] = p[1 + j * k] + q[1 + j * k];
}

SLAB_KERNEL void ADD2NXY(int32_t a, int32_t b, int32_t c, int32_t d) {
  pairwise(plus, a, b, c, d);
}

SLAB_KERNEL void ADD3NXY(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t g) {
  triple_pairwise(plus, a, b, c, d, e, g);
}

SLAB_KERNEL void ADD22NXY(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t g) {
  pairwise_of_three([](float x, float y, float z) { return x + y + z; }, a, b, c, d, e, g);
}

SLAB_KERNEL void ADDABNXY(int32_t l, int32_t a, int32_t b) {
  float* p = store(l);
  const float* q = store(a);
  const float* r = store(b);
  for_cells(NXNY, [=](int32_t i) { p[i] = p[i] + q[i] + r[i]; });
}

SLAB_KERNEL void PLUSNXY(int32_t l, int32_t a, int32_t b) {
  float* p = store(l);
  const float* q = store(a);
  const float* r = store(b);
  for_cells(NXNY, [=](int32_t i) { p[i] = q[i] + r[i]; });
}

SLAB_KERNEL void APBNXY(int32_t l, int32_t a, int32_t b) { PLUSNXY(l, a, b); }

SLAB_KERNEL void PLS3NXY(int32_t l, int32_t a, int32_t b, int32_t c) {
  float* p = store(l);
  const float* q = store(a);
  const float* r = store(b);
  const float* s = store(c);
  for_cells(NXNY, [=](int32_t i) { p[i] = q[i] + r[i] + s[i]; });
}

// These are three whole passes in order, not one shared pass as in ADD3NXY. If P2 names R1, the
// second sum takes the new value: P1 = 1 and Q1 = 2 make R1 = 3, and with Q2 = 10 R2 becomes 13.
SLAB_KERNEL void TRIPLS(int32_t r1, int32_t p1, int32_t q1, int32_t r2, int32_t p2, int32_t q2, int32_t r3,
            int32_t p3, int32_t q3) {
  PLUSNXY(r1, p1, q1);
  PLUSNXY(r2, p2, q2);
  PLUSNXY(r3, p3, q3);
}

SLAB_KERNEL void ADDCNXY(int32_t l, float x) {
  float* p = store(l);
  for_cells(NXNY, [=](int32_t i) { p[i] = p[i] + x; });
}

SLAB_KERNEL void ADDANXY(int32_t l, int32_t a) {
  float* p = store(l);
  const float* q = store(a);
  for_cells(NXNY, [=](int32_t i) { p[i] = p[i] + std::fabs(q[i]); });
}

SLAB_KERNEL void ADIFNXY(int32_t l, int32_t a) {
  float* p = store(l);
  const float* q = store(a);
  for_cells(NXNY, [=](int32_t i) { p[i] = std::fabs(p[i] - q[i]); });
}

SLAB_KERNEL void AXABNXY(int32_t l, int32_t a, float x) {
  float* p = store(l);
  const float* q = store(a);
  for_cells(NXNY, [=](int32_t i) { p[i] = p[i] + x * std::fabs(q[i]); });
}

SLAB_KERNEL void AXPYNXY(int32_t l, int32_t a, float x) {
  float* p = store(l);
  const float* q = store(a);
  for_cells(NXNY, [=](int32_t i) { p[i] = p[i] + x * q[i]; });
}

SLAB_KERNEL void add_increments_clipped(int32_t l, int32_t a, float x, float vmin, float vmax,
                                        int32_t flags) {
  float* p = store(l);
  const float* q = store(a);
  if (flags <= 0) {
    // The upper limit is applied first and the lower one last, so VMIN wins if the limits cross. A
    // value of 0.9 with increment 0.4, X = 0.5 and VMAX = 1 reaches 1.1 and is stored as 1. With
    // this order of arguments a sum that is not a number stays so and is not turned into a limit.
    for_cells(NXNY, [=](int32_t i) { p[i] = std::max(std::min(p[i] + x * q[i], vmax), vmin); });
    return;
  }
  // Bit 13 counted from 0, that is the mask 8192.
  constexpr uint32_t SOLID = 1u << 13;
  const float* w = store(flags);
  for_cells(NXNY, [=](int32_t i) {
    uint32_t bits;
    // The flag word is a set of bits kept in a REAL store. Copying its bytes keeps the pattern,
    // where a conversion from float would read it as a number, and avoids reading a float through
    // an integer pointer.
    std::memcpy(&bits, w + i, sizeof bits);
    const float v = std::max(std::min(p[i] + x * q[i], vmax), vmin);
    // The new value is formed for solid cells too and then dropped. A solid cell gets its old
    // value back unclipped, even when that lies outside VMIN..VMAX.
    p[i] = (bits & SOLID) != 0 ? p[i] : v;
  });
}

SLAB_KERNEL void ADDSCNXY(int32_t l, int32_t a, float x) {
  float* p = store(l);
  const float* q = store(a);
  for_cells(NXNY, [=](int32_t i) { p[i] = x * (p[i] + q[i]); });
}

SLAB_KERNEL void ADDMNXY(int32_t l, int32_t a, int32_t b) {
  float* p = store(l);
  const float* q = store(a);
  const float* r = store(b);
  for_cells(NXNY, [=](int32_t i) { p[i] = p[i] + q[i] * r[i]; });
}

SLAB_KERNEL void ADDAMNXY(int32_t l, int32_t a, int32_t b) {
  float* p = store(l);
  const float* q = store(a);
  const float* r = store(b);
  for_cells(NXNY, [=](int32_t i) { p[i] = p[i] + std::fabs(q[i] * r[i]); });
}

SLAB_KERNEL void ADDM2NXY(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t g) {
  pairwise_of_three([](float x, float y, float z) { return x + y * z; }, a, b, c, d, e, g);
}

SLAB_KERNEL void ADPMNXY(int32_t a, int32_t b, int32_t c, int32_t d) {
  float* pa = store(a);
  const float* pb = store(b);
  float* pc = store(c);
  const float* pd = store(d);
  // B serves both results, and both are formed before A is stored, so D may be A. With A = 1, B =
  // 2 and C = 10 this gives A = 3 and C = 12; using the new A would give 16.
  for_cells(NXNY, [=](int32_t i) {
    const float ra = pa[i] + pb[i];
    const float rc = pc[i] + pb[i] * pd[i];
    pa[i] = ra;
    pc[i] = rc;
  });
}

SLAB_KERNEL void ADDDFNXY(int32_t l, int32_t a, int32_t b, int32_t c) {
  float* p = store(l);
  const float* q = store(a);
  const float* r = store(b);
  const float* s = store(c);
  for_cells(NXNY, [=](int32_t i) { p[i] = p[i] + q[i] * (r[i] - s[i]); });
}

SLAB_KERNEL void ADDDF2NX(int32_t l, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
  float* p = store(l);
  const float* pa = store(a);
  const float* pb = store(b);
  const float* pc = store(c);
  const float* pd = store(d);
  const float* pe = store(e);
  // C is the common reference of both differences. L = 1, A = 2, B = 5, C = 3, D = 4 and E = 4
  // give 1 + 4 + 4 = 9.
  for_cells(NXNY, [=](int32_t i) {
    p[i] = p[i] + pa[i] * (pb[i] - pc[i]) + pd[i] * (pe[i] - pc[i]);
  });
}

SLAB_KERNEL void ADDDVNXY(int32_t l, int32_t a, int32_t b) {
  float* p = store(l);
  const float* q = store(a);
  const float* r = store(b);
  for_cells(NXNY, [=](int32_t i) { p[i] = p[i] + q[i] / r[i]; });
}

SLAB_KERNEL void ADDGENXY(int32_t l, int32_t b, float x, float y) {
  float* p = store(l);
  const float* q = store(b);
  for_cells(NXNY, [=](int32_t i) {
    // A cell equal to X is included. Where B is not a number the test fails and the cell is left
    // as it was.
    if (q[i] >= x) p[i] = p[i] + y;
  });
}

SLAB_KERNEL void ADDLTNXY(int32_t l, int32_t b, float x, float y) {
  float* p = store(l);
  const float* q = store(b);
  for_cells(NXNY, [=](int32_t i) {
    // The test is strict, the complement of the one in ADDGENXY: with the same X and an unchanged
    // B, a cell is updated by one of the two and not by both. A B that is not a number satisfies
    // neither.
    if (q[i] < x) p[i] = p[i] + y;
  });
}

SLAB_KERNEL void ADDMLT(int32_t l, int32_t a, int32_t b, float x, float y) {
  float* p = store(l);
  const float* q = store(a);
  const float* r = store(b);
  for_cells(NXNY, [=](int32_t i) {
    // Cells that fail the test are not written, so A may hold unusable values there without
    // touching L.
    if (r[i] < x) p[i] = p[i] + q[i] * y;
  });
}

SLAB_KERNEL void ADDPOSN(int32_t l, int32_t a, int32_t n) {
  float* p = store(l);
  const SignedStore q = signed_store(a);
  // The sign is applied before the comparison with zero, so a negative pointer adds the magnitude
  // of the negative part: a stored -3 adds 3, and a stored 3 adds nothing.
  for_cells(n, [=](int32_t i) { p[i] = p[i] + std::max(q.sign * q.values[i], 0.0f); });
}

SLAB_KERNEL void SUBNXY(int32_t l, int32_t a) {
  float* p = store(l);
  const float* q = store(a);
  for_cells(NXNY, [=](int32_t i) { p[i] = p[i] - q[i]; });
}

SLAB_KERNEL void DIFNXY(int32_t l, int32_t a, int32_t b) {
  float* p = store(l);
  const float* q = store(a);
  const float* r = store(b);
  for_cells(NXNY, [=](int32_t i) { p[i] = q[i] - r[i]; });
}

SLAB_KERNEL void SUBMNXY(int32_t l, int32_t a, int32_t b) {
  float* p = store(l);
  const float* q = store(a);
  const float* r = store(b);
  for_cells(NXNY, [=](int32_t i) { p[i] = p[i] - q[i] * r[i]; });
}

SLAB_KERNEL void SBDVNXY(int32_t l, int32_t a, int32_t b, int32_t c) {
  float* p = store(l);
  const float* q = store(a);
  const float* r = store(b);
  const float* s = store(c);
  for_cells(NXNY, [=](int32_t i) { p[i] = (q[i] - r[i]) / s[i]; });
}

SLAB_KERNEL void DFMLNXY(int32_t l, int32_t a, int32_t b, int32_t c) {
  float* p = store(l);
  const float* q = store(a);
  const float* r = store(b);
  const float* s = store(c);
  for_cells(NXNY, [=](int32_t i) { p[i] = (r[i] - s[i]) * q[i]; });
}

SLAB_KERNEL void DFMLINXY(int32_t l, int32_t a, int32_t b) {
  float* p = store(l);
  const float* q = store(a);
  const float* r = store(b);
  // L is both the third factor and the result; its old value is read before the cell is
  // overwritten. Q = 5, R = 3 and L = 4 leave 8.
  for_cells(NXNY, [=](int32_t i) { p[i] = (q[i] - r[i]) * p[i]; });
}

// ---- Products and quotients --------------------------------------------------------------------

SLAB_KERNEL void PRODNXY(int32_t l, int32_t a, int32_t b) {
  float* p = store(l);
  const float* q = store(a);
  const float* r = store(b);
  for_cells(NXNY, [=](int32_t i) { p[i] = q[i] * r[i]; });
}

SLAB_KERNEL void TIMESNXY(int32_t l, int32_t a, int32_t b) { PRODNXY(l, a, b); }

SLAB_KERNEL void PROD3NXY(int32_t l, int32_t a, int32_t b, int32_t c) {
  float* p = store(l);
  const float* q = store(a);
  const float* r = store(b);
  const float* s = store(c);
  for_cells(NXNY, [=](int32_t i) { p[i] = q[i] * r[i] * s[i]; });
}

SLAB_KERNEL void PROD4NXY(int32_t l, int32_t a, int32_t b, int32_t c, int32_t d) {
  float* p = store(l);
  const float* q = store(a);
  const float* r = store(b);
  const float* s = store(c);
  const float* t = store(d);
  for_cells(NXNY, [=](int32_t i) { p[i] = q[i] * r[i] * s[i] * t[i]; });
}

SLAB_KERNEL void MULNXY(int32_t l, int32_t a) { MULN(l, a, NXNY); }

// As ADDN, but a product, with the count given by the caller; MULNXY passes the slab size. Using
// one store for both pointers squares it.
SLAB_KERNEL void MULN(int32_t l, int32_t a, int32_t n) {
  float* p = store(l);
  const float* q = store(a);
  for_cells(n, [=](int32_t i) { p[i] = p[i] * q[i]; });
}

SLAB_KERNEL void MUL2NXY(int32_t a, int32_t b, int32_t c, int32_t d) {
  pairwise(times, a, b, c, d);
}

SLAB_KERNEL void MUL3NXY(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t g) {
  triple_pairwise(times, a, b, c, d, e, g);
}

SLAB_KERNEL void MULANXY(int32_t l, int32_t a) {
  float* p = store(l);
  const float* q = store(a);
  for_cells(NXNY, [=](int32_t i) { p[i] = p[i] * std::fabs(q[i]); });
}

SLAB_KERNEL void MULLTNXY(int32_t l, int32_t a, int32_t b, float x) {
  float* p = store(l);
  const float* q = store(a);
  const float* r = store(b);
  for_cells(NXNY, [=](int32_t i) {
    // Cells with B at or above X, or not a number, keep their value without being multiplied.
    if (r[i] < x) p[i] = p[i] * q[i];
  });
}

SLAB_KERNEL void FILXMNXY(int32_t l, int32_t a, int32_t b, float x) {
  float* p = store(l);
  float* pa = store(a);
  const float* pb = store(b);
  for_cells(NXNY, [=](int32_t i) {
    // The product is formed before X is stored, so L may be the store of B: with X = 2 and B = 5,
    // L becomes 2 and A becomes 10, not 4. If L and A are the same store the product remains,
    // being stored last.
    const float ra = x * pb[i];
    move_word(p + i, &x);
    pa[i] = ra;
  });
}

SLAB_KERNEL void DIVNXY(int32_t l, int32_t a, int32_t b) {
  float* p = store(l);
  const float* q = store(a);
  const float* r = store(b);
  // TINY is read once and captured by value, so the same number guards each cell of the pass. The
  // other guarded quotients and means do likewise.
  const float tiny = TINY;
  // Zero over zero gives 0 because the denominator is then TINY. A nonzero A over a zero B gives
  // A/TINY, the sort of large quotient the test below looks for.
  for_cells(NXNY, [=](int32_t i) { p[i] = q[i] / (r[i] + tiny); });
  // The check comes after the pass, so the quotients are already in L when it runs. NAMFUN has to
  // be set before CHKBIG, as the report takes the name of the routine from it.
  if (TEST) {
    NAMFUN = "DIVNXY";
    CHKBIG(l, NXNY, 1, INDVAR, IZSTEP, ISWEEP);
  }
}

SLAB_KERNEL void RDIVNXY(int32_t l, float x, int32_t a) {
  float* p = store(l);
  const float* q = store(a);
  for_cells(NXNY, [=](int32_t i) { p[i] = x / q[i]; });
}

SLAB_KERNEL void RDIVTNXY(int32_t l, int32_t a, float x) {
  float* p = store(l);
  const float* q = store(a);
  const float tiny = TINY;
  for_cells(NXNY, [=](int32_t i) { p[i] = x / (q[i] + tiny); });
}

SLAB_KERNEL void MDVTNXY(int32_t l, int32_t a, int32_t b, int32_t c) {
  float* p = store(l);
  const float* q = store(a);
  const float* r = store(b);
  const float* s = store(c);
  const float tiny = TINY;
  // The product is formed first and then divided, so it must itself fit in a REAL even where the
  // quotient would be small.
  for_cells(NXNY, [=](int32_t i) { p[i] = q[i] * r[i] / (s[i] + tiny); });
}

// ---- Means -------------------------------------------------------------------------------------

SLAB_KERNEL void AVGNXY(int32_t l, int32_t a, int32_t b) {
  const float* q = store(a);
  const float* r = store(b);
  // The sign of the result pointer chooses the mean, and pointer 0 falls on the arithmetic side.
  // FACAVG passes its L through unchanged to make the same choice.
  if (l >= 0) {
    float* p = store(l);
    for_cells(NXNY, [=](int32_t i) { p[i] = (q[i] + r[i]) * 0.5f; });
    return;
  }
  float* p = store(-l);
  const float tiny = TINY;
  // Values 1 and 3 give about 1.5 against the arithmetic 2, and a zero on either side brings the
  // mean to zero. TINY makes a pair of zeros give 0 instead of 0/0.
  for_cells(NXNY, [=](int32_t i) { p[i] = 2.0f * q[i] * r[i] / (q[i] + r[i] + tiny); });
}

SLAB_KERNEL void HARMNXY(int32_t l, int32_t a) {
  float* p = store(l);
  const float* q = store(a);
  const float tiny = TINY;
  // The same mean as the harmonic branch of AVGNXY, but L supplies one of the values, so its old
  // content is lost.
  for_cells(NXNY, [=](int32_t i) { p[i] = 2.0f * p[i] * q[i] / (p[i] + q[i] + tiny); });
}

SLAB_KERNEL void WAVGNXY(int32_t l, int32_t a, int32_t b, int32_t c, int32_t d) {
  float* p = store(l);
  const float* pa = store(a);
  const float* pb = store(b);
  const float* pc = store(c);
  const float* pd = store(d);
  const float tiny = TINY;
  for_cells(NXNY, [=](int32_t i) {
    // A and B are the weights of C and D: weights 1 and 3 with values 10 and 20 give about 17.5.
    // Where both weights are zero the result is 0, whatever C and D hold.
    p[i] = (pa[i] * pc[i] + pb[i] * pd[i]) / (pa[i] + pb[i] + tiny);
  });
}

// ---- Positive and negative parts, selections ---------------------------------------------------

SLAB_KERNEL void POSNXY(int32_t l, int32_t a) {
  float* p = store(l);
  const SignedStore q = signed_store(a);
  // With a positive pointer -4 gives 0 and 4 gives 4; with a negative pointer -4 gives 4 and 4
  // gives 0, the magnitude of the negative part.
  for_cells(NXNY, [=](int32_t i) { p[i] = std::max(q.sign * q.values[i], 0.0f); });
}

SLAB_KERNEL void NEGPNXY(int32_t l, int32_t a) {
  float* p = store(l);
  const SignedStore q = signed_store(a);
  // For the same pointer this part and the one from POSNXY add up to the value itself. A negative
  // pointer gives minus the positive part: a stored 4 becomes -4.
  for_cells(NXNY, [=](int32_t i) { p[i] = std::min(q.sign * q.values[i], 0.0f); });
}

// The first pass is complete before the second starts, so if D is the store A the second works on
// values already limited to zero or more.
SLAB_KERNEL void POS2NXY(int32_t a, int32_t b, int32_t c, int32_t d) {
  POSNXY(a, b);
  POSNXY(c, d);
}

SLAB_KERNEL void SELNXY(int32_t l, int32_t a, int32_t b, int32_t c) {
  float* p = store(l);
  const float* q = store(a);
  const float* r = store(b);
  const float* s = store(c);
  for_cells(NXNY, [=](int32_t i) {
    float chosen;
    // The chosen word waits in a local, so L may be any of the three operands. Zero of either sign
    // picks A; a C that is not a number picks B.
    move_word(&chosen, s[i] >= 0.0f ? q + i : r + i);
    move_word(p + i, &chosen);
  });
}

SLAB_KERNEL void CPYLTNXY(int32_t l, int32_t a, int32_t b) {
  float* p = store(l);
  const float* q = store(a);
  const float* r = store(b);
  const float tiny = TINY;
  for_cells(NXNY, [=](int32_t i) {
    // This is not a test of magnitude: any negative B also lets the copy through, as does a B
    // equal to TINY.
    if (r[i] <= tiny) move_word(p + i, q + i);
  });
}

SLAB_KERNEL void CPYLT2NX(int32_t l, int32_t a, int32_t b, int32_t c) {
  float* p = store(l);
  const float* q = store(a);
  const float* r = store(b);
  const float* s = store(c);
  const float tiny = TINY;
  for_cells(NXNY, [=](int32_t i) {
    // Both B and C must pass. One of them above TINY is enough to keep the old value of L.
    if (r[i] <= tiny && s[i] <= tiny) move_word(p + i, q + i);
  });
}

SLAB_KERNEL void ZLT2NXY(int32_t a, int32_t b, int32_t c, int32_t d) {
  float* pa = store(a);
  const float* pb = store(b);
  float* pc = store(c);
  const float* pd = store(d);
  const float tiny = TINY;
  for_cells(NXNY, [=](int32_t i) {
    // Both tests are made before either store is cleared, so D may be A and is judged by its old
    // value. The comparison is strict, so a cell equal to TINY is kept, unlike in CPYLTNXY.
    const bool za = pb[i] < tiny;
    const bool zc = pd[i] < tiny;
    if (za) pa[i] = 0.0f;
    if (zc) pc[i] = 0.0f;
  });
}

// ---- Neighbours and transfers ------------------------------------------------------------------

SLAB_KERNEL void VMNBR(int32_t ndir, int32_t l, int32_t a) {
  NEXTXY(ndir, l, a);
  DIFNXY(l, a, l);
}

// The opposite sign of VMNBR: a cell of 2 beside a neighbour of 5 gives 3 here and -3 there. A is
// needed again after NEXTXY has filled L, so the two must be separate stores.
SLAB_KERNEL void NBRMV(int32_t ndir, int32_t l, int32_t a) {
  NEXTXY(ndir, l, a);
  SUBNXY(l, a);
}

// KDSTAG is overwritten with the neighbour values, so nothing still needed may be there and A may
// not be that store. L may be A, since the neighbours have been taken before the mean is formed.
SLAB_KERNEL void FACAVG(int32_t ndir, int32_t l, int32_t a) {
  NEXTXY(ndir, KDSTAG, a);
  AVGNXY(l, KDSTAG, a);
}

SLAB_KERNEL void XFERNXY(int32_t a, int32_t b, int32_t c) {
  float* pa = store(a);
  float* pb = store(b);
  const float* pc = store(c);
  for_cells(NXNY, [=](int32_t i) {
    // The amount is kept in a local because C may be the same store as A or B. With A = 1, B = 10
    // and C = 4 the results are 5 and 6, the total staying 11.
    const float amount = pc[i];
    pa[i] = pa[i] + amount;
    pb[i] = pb[i] - amount;
  });
}

SLAB_KERNEL void SPLTPN(int32_t a, int32_t b, int32_t c) {
  float* pa = store(a);
  float* pb = store(b);
  const float* pc = store(c);
  for_cells(NXNY, [=](int32_t i) {
    const float amount = pc[i];
    // An amount of 5 adds 5 to A and 0 to B, and -3 adds 0 to A and 3 to B. Positive minus amount
    // is therefore zero or more for any number, and both stores only gain.
    const float positive = std::max(amount, 0.0f);
    pa[i] = pa[i] + positive;
    pb[i] = pb[i] + (positive - amount);
  });
}

SLAB_KERNEL void XFRLNK(int32_t n, int32_t l, int32_t a) {
  const int64_t map = neighbour_map(n);
  float* p = store(l);
  const float* q = store(a);
  // Cells are taken in order because a cell may write to one already done or still to come, and
  // several cells may share a neighbour. A must be separate from L; otherwise a cell that had just
  // received an amount would pass that on as well.
  for (int32_t i = 1; i <= NXNY; ++i) {
    const int32_t j = word_int(map + i);
    // Adding and then subtracting the amount would not always restore the value: in single
    // precision 1 + 1E10 - 1E10 gives 0.
    if (j == i) continue;
    const float amount = q[i];
    p[j] = p[j] + amount;
    p[i] = p[i] - amount;
  }
}

SLAB_KERNEL void XFRLNKP(int32_t n, int32_t l, int32_t a) {
  const int64_t map = neighbour_map(n);
  float* p = store(l);
  const float* q = store(a);
  for (int32_t i = 1; i <= NXNY; ++i) {
    const int32_t j = word_int(map + i);
    const float amount = q[i];
    const float positive = std::max(amount, 0.0f);
    // Amount 5 gives the neighbour 5 and the cell 0; amount -3 gives the neighbour 0 and the cell
    // 3. Nothing is taken away from either. The two additions are separate statements, so a cell
    // that is its own neighbour receives both, and no skip is made for it as in XFRLNK.
    p[j] = p[j] + positive;
    p[i] = p[i] + (positive - amount);
  }
}

SLAB_KERNEL void SPLTNB(int32_t idir, int32_t a, int32_t b, int32_t c) {
  const int32_t n = NXNYST;
  // An empty slab must leave here, as n is the divisor of the remainder below.
  if (n <= 0) return;
  // The distance to the neighbour less one: the next word for north, the same row of the next
  // column for east.
  const int32_t d = idir == 1 ? 0 : NYST - 1;
  float* pa = store(a);
  float* pb = store(b);
  const float* pc = store(c);
  for (int32_t i = 1; i <= n; ++i) {
    // C is read here after earlier cells have written ahead into B, so B may not be the store of
    // C. A may be, because its cell is written after the amount has been read.
    const float amount = pc[i];
    const float positive = std::max(amount, 0.0f);
    pa[i] = positive - amount;
    // With NYST = 3 and n = 12, east takes cell 2 to 5 and cell 11 round to 2; north takes cell 3
    // to 4, the first of the next column, and cell 12 to 1. The shift reaches each cell of B once,
    // so B needs no clearing beforehand.
    pb[1 + (i + d) % n] = positive;
  }
}

}  // namespace braxo
