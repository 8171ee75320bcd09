// NEGNBR, SCALE0..SCALE5, PUTDG1..PUTDG5, MULDG1..MULDG5.
#include "amg/equation_scaling.hpp"

#include <cmath>

#include "amg/block_kernels.hpp"
#include "amg/dense_lu.hpp"
#include "amg/library_messages.hpp"
#include "amg/stencil_frame.hpp"

namespace braxo {

namespace {

// The rows of compressed arrangement IAR (0-based words): the row of each block word, the
// diagonal word of each row, the row of each vector word and the vector word that keeps each
// row's factor.
struct RowTable {
  // Words per stencil entry, words per point of a vector, and equations per point. The loops read
  // the tables below only up to these counts, so their zero-filled tails are not used.
  int32_t nc, nv, rows;
  int8_t word_row[16];
  int8_t diagonal[4];
  int8_t vector_row[7];
  // A velocity row owns two vector words and both are multiplied by the same factor, so its first
  // word is enough to hold that factor.
  int8_t factor_word[4];
};

// The tables count from 0 where the header's list counts from 1: the diagonals 1,4 of IAR 5 appear
// here as {0, 3}. The default branch serves IAR 5, and any other number gets that layout too.
constexpr RowTable rows_of(int32_t iar) {
  switch (iar) {
    case 1: return {7, 5, 3, {0, 1, 2, 0, 1, 2, 2}, {0, 1, 2}, {0, 1, 0, 1, 2}, {0, 1, 4}};
    case 2: return {9, 5, 3, {0, 1, 2, 0, 1, 2, 2, 0, 1}, {0, 1, 2}, {0, 1, 0, 1, 2}, {0, 1, 4}};
    case 3:
      return {10, 7, 4, {0, 1, 2, 3, 0, 1, 2, 3, 3, 3}, {0, 1, 2, 3}, {0, 1, 2, 0, 1, 2, 3},
              {0, 1, 2, 6}};
    case 4:
      return {16, 7, 4, {0, 1, 2, 3, 0, 1, 2, 3, 3, 3, 0, 0, 1, 1, 2, 2}, {0, 1, 2, 3},
              {0, 1, 2, 0, 1, 2, 3}, {0, 1, 2, 6}};
    default: return {4, 3, 2, {0, 1, 0, 1}, {0, 3}, {0, 0, 1}, {0, 2}};
  }
}

template <int32_t IAR>
inline constexpr RowTable ROWS = rows_of(IAR);

// The refusal of a diagonal that cannot scale its row: row (from 1) and point n (from 0).
[[noreturn]] void refuse_diagonal(int32_t row, int32_t n, int32_t NI, int32_t NJ) {
  multigrid_fail(multigrid_unit, "(A,I3,A,3I6)",
                 {" RARUR : ZERO DIAGONAL IN ROW", row, " AT POINT", n % NI + 1, n / NI % NJ + 1,
                  n / (NI * NJ) + 1});
}

// 1/d, or the refusal when that is no finite number (d zero, denormal, infinite or NaN).
inline float reciprocal(float d, int32_t row, int32_t n, int32_t NI, int32_t NJ) {
  const float r = 1.0f / d;
  // Both tests are needed: an infinite d has the finite reciprocal 0, while a finite d such as
  // 1.0E-39 overflows to an infinite one. A negative d passes.
  if (!std::isfinite(r) || !std::isfinite(d)) refuse_diagonal(row, n, NI, NJ);
  return r;
}

// Whether the NV x NV block is singular: its factorisation hit the pivot floor.
bool singular_block(const float* block, int32_t NV) {
  // The factorisation works on a copy, so that the caller can still invert the untouched block. NV
  // must not exceed MAX_BLOCK.
  float copy[MAX_BLOCK * MAX_BLOCK];
  int32_t exchanges[MAX_BLOCK];
  float parity;
  for (int32_t w = 0; w < NV * NV; ++w) {
    // An infinite or NaN word counts as singular at once, since comparisons with a NaN pivot below
    // would be false and let the block through.
    if (!std::isfinite(block[w])) return true;
    copy[w] = block[w];
  }
  LUFACT_DENSE(copy, NV, NV, exchanges, parity);
  for (int32_t l = 0; l < NV; ++l) {
    // Only the pivots on the diagonal matter here; the row exchanges and the parity are discarded.
    // A pivot equal to the floor already counts as singular.
    if (std::fabs(copy[l + NV * l]) <= PIVOT_FLOOR) return true;
  }
  return false;
}

// Scales point by point in place, so when a diagonal is refused the points before it have already
// been scaled.
template <int32_t IAR>
void scale_rows(float* A, float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS) {
  constexpr RowTable t = ROWS<IAR>;
  const int32_t centre = face_entries(NI, NJ, NK, NPTS).centre;
  const int32_t points = NI * NJ * NK;
  for (int32_t n = 0; n < points; ++n) {
    float* a = A + t.nc * NPTS * n;
    const float* c = a + t.nc * (centre - 1);
    float factor[4];
    // All factors are taken before any word changes, because the loop over the entries also passes
    // the centre block and turns its diagonals into 1 (up to rounding). With a diagonal of 4, a
    // neighbour word of -1 becomes -0.25 and a right-hand side of 8 becomes 2.
    for (int32_t r = 0; r < t.rows; ++r) factor[r] = reciprocal(c[t.diagonal[r]], r + 1, n, NI, NJ);
    for (int32_t e = 0; e < NPTS; ++e) {
      float* b = a + t.nc * e;
      for (int32_t w = 0; w < t.nc; ++w) b[w] *= factor[t.word_row[w]];
    }
    float* v = V + t.nv * n;
    for (int32_t w = 0; w < t.nv; ++w) v[w] *= factor[t.vector_row[w]];
  }
}

// Copies the words of V as they stand. After scale_rows they equal the factors only if V held 1 in
// them beforehand, since scaling multiplies what is there. The other words of the centre block
// keep their scaled values.
template <int32_t IAR>
void put_factors(float* A, const float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS) {
  constexpr RowTable t = ROWS<IAR>;
  const int32_t centre = face_entries(NI, NJ, NK, NPTS).centre;
  const int32_t points = NI * NJ * NK;
  for (int32_t n = 0; n < points; ++n) {
    float* c = A + t.nc * (NPTS * n + centre - 1);
    const float* v = V + t.nv * n;
    for (int32_t r = 0; r < t.rows; ++r) c[t.diagonal[r]] = v[t.factor_word[r]];
  }
}

// Needs the diagonals left by put_factors; straight after scale_rows they are about 1 and would
// change nothing. Each call multiplies again, so a right-hand side should pass through once.
template <int32_t IAR>
void multiply_factors(const float* A, float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS) {
  constexpr RowTable t = ROWS<IAR>;
  const int32_t centre = face_entries(NI, NJ, NK, NPTS).centre;
  const int32_t points = NI * NJ * NK;
  for (int32_t n = 0; n < points; ++n) {
    const float* c = A + t.nc * (NPTS * n + centre - 1);
    float* v = V + t.nv * n;
    // Goes from vector word to row to diagonal word: for IAR 5, vector word 2 belongs to row 1,
    // whose factor sits in centre word 3.
    for (int32_t w = 0; w < t.nv; ++w) v[w] *= c[t.diagonal[t.vector_row[w]]];
  }
}

}  // namespace

void NEGNBR(float* A, int32_t NC, int32_t NPTS, int32_t NI, int32_t NJ, int32_t NK) {
  const int32_t centre = face_entries(NI, NJ, NK, NPTS).centre;
  const int32_t points = NI * NJ * NK;
  for (int32_t n = 0; n < points; ++n) {
    for (int32_t e = 1; e <= NPTS; ++e) {
      // The centre keeps its sign, so a row -1, 4, -1 becomes 1, 4, 1. A second call restores the
      // original signs.
      if (e == centre) continue;
      float* b = A + NC * (NPTS * n + e - 1);
      for (int32_t w = 0; w < NC; ++w) b[w] = -b[w];
    }
  }
}

void SCALE0(float* A, float* RHS, float* SAVE, bool SAVEFL, int32_t NI, int32_t NJ, int32_t NK,
            int32_t NPTS, int32_t NV) {
  const int32_t centre = face_entries(NI, NJ, NK, NPTS).centre;
  const int32_t block = NV * NV, points = NI * NJ * NK;
  for (int32_t n = 0; n < points; ++n) {
    float* a = A + block * NPTS * n;
    // The centre block doubles as storage for its own inverse until the neighbours, the right-hand
    // side and SAVE have used it.
    float* inverse = a + block * (centre - 1);
    float* rhs = RHS + NV * n;
    if (NV == 1) {
      const float c = reciprocal(inverse[0], 1, n, NI, NJ);
      inverse[0] = c;
      for (int32_t e = 1; e <= NPTS; ++e) {
        if (e != centre) a[e - 1] *= c;
      }
      rhs[0] *= c;
      if (SAVEFL) SAVE[n] = c;
    } else {
      // The test must come before BLKINV, which overwrites the block in place.
      if (singular_block(inverse, NV)) {
        multigrid_fail(multigrid_unit, "(A,3I6)",
                       {" RARUR : SINGULAR CENTRE BLOCK AT POINT", n % NI + 1, n / NI % NJ + 1,
                        n / (NI * NJ) + 1});
      }
      BLKINV(inverse, NV);
      for (int32_t e = 1; e <= NPTS; ++e) {
        // The inverse multiplies from the left, as matrix products do not commute. Input and
        // output are the same block, so BLKMUL has to accept that overlap.
        if (e != centre) BLKMUL(inverse, a + block * (e - 1), a + block * (e - 1), NV, NV);
      }
      BLKMUL(inverse, rhs, rhs, NV, 1);
      if (SAVEFL) {
        for (int32_t w = 0; w < block; ++w) SAVE[block * n + w] = inverse[w];
      }
    }
    // Written last, because it destroys the inverse. The identity is set outright and so carries
    // no rounding error; for NV = 1 this stores a single 1.
    for (int32_t m = 0; m < NV; ++m) {
      for (int32_t l = 0; l < NV; ++l) inverse[l + NV * m] = l == m ? 1.0f : 0.0f;
    }
  }
}

// The arrangement is fixed at compile time by the template argument, so the level's caller must
// pick the number that matches how A and V are laid out.
void SCALE1(float* A, float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS) {
  scale_rows<1>(A, V, NI, NJ, NK, NPTS);
}
void SCALE2(float* A, float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS) {
  scale_rows<2>(A, V, NI, NJ, NK, NPTS);
}
void SCALE3(float* A, float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS) {
  scale_rows<3>(A, V, NI, NJ, NK, NPTS);
}
void SCALE4(float* A, float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS) {
  scale_rows<4>(A, V, NI, NJ, NK, NPTS);
}
void SCALE5(float* A, float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS) {
  scale_rows<5>(A, V, NI, NJ, NK, NPTS);
}

// Run after the SCALE routine of the same number: it replaces the unit diagonals, which scaling
// would otherwise read as its divisors.
void PUTDG1(float* A, const float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS) {
  put_factors<1>(A, V, NI, NJ, NK, NPTS);
}
void PUTDG2(float* A, const float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS) {
  put_factors<2>(A, V, NI, NJ, NK, NPTS);
}
void PUTDG3(float* A, const float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS) {
  put_factors<3>(A, V, NI, NJ, NK, NPTS);
}
void PUTDG4(float* A, const float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS) {
  put_factors<4>(A, V, NI, NJ, NK, NPTS);
}
void PUTDG5(float* A, const float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS) {
  put_factors<5>(A, V, NI, NJ, NK, NPTS);
}

// A is only read, so the kept factors serve any number of later right-hand sides.
void MULDG1(const float* A, float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS) {
  multiply_factors<1>(A, V, NI, NJ, NK, NPTS);
}
void MULDG2(const float* A, float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS) {
  multiply_factors<2>(A, V, NI, NJ, NK, NPTS);
}
void MULDG3(const float* A, float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS) {
  multiply_factors<3>(A, V, NI, NJ, NK, NPTS);
}
void MULDG4(const float* A, float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS) {
  multiply_factors<4>(A, V, NI, NJ, NK, NPTS);
}
void MULDG5(const float* A, float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS) {
  multiply_factors<5>(A, V, NI, NJ, NK, NPTS);
}

}  // namespace braxo
