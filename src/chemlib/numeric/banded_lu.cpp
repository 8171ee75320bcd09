// Banded LU factorisation (DBLFAC), condition estimate (DBLCON) and solution (DBLSLV).
#include "chemlib/numeric/banded_lu.hpp"

#include <algorithm>
#include <utility>

#include "chemlib/numeric/column_major.hpp"
#include "chemlib/numeric/lu_steps.hpp"
#include "chemlib/numeric/vector_kernels.hpp"

namespace braxo {

using numeric::address;
using numeric::at;

namespace {

// Factors, condition-estimates and solves banded systems inside the caller's band array, refusing
// a bad shape before touching it. DBLFAC overwrites the band with its factors and records the row
// exchanges in IPVT; DBLCON takes the norm first and then calls it. DBLSLV needs the array and
// IPVT that either one leaves behind.
bool band_shape_ok(int32_t LDA, int32_t N, int32_t ML, int32_t MU) {
  return N >= 1 && ML >= 0 && MU >= 0 && LDA >= 2 * ML + MU + 1;
}

}  // namespace

void DBLFAC(double* ABD, int32_t LDA, int32_t N, int32_t ML, int32_t MU, int32_t* IPVT,
            int32_t& INFO) {
  if (!band_shape_ok(LDA, N, ML, MU)) {
    INFO = -1;
    return;
  }
  const int32_t M = ML + MU + 1;
  INFO = 0;

  // The fill-in rows of the leading columns start empty.
  const int32_t j1 = std::min(N, M) - 1;
  // With ML = 2, MU = 1 and N >= 4, M is 4 and only row 2 of column 3 is cleared here; row 1 there
  // would be matrix row 0. Column 4 onwards is cleared in the main loop.
  for (int32_t jz = MU + 2; jz <= j1; ++jz)
    for (int32_t i = M + 1 - jz; i <= ML; ++i) at(ABD, LDA, i, jz) = 0.0;

  int32_t jz = j1;
  int32_t ju = 0;
  for (int32_t k = 1; k <= N - 1; ++k) {
    // The next column that fill-in can reach starts empty too.
    ++jz;
    if (jz <= N && ML >= 1)
      for (int32_t i = 1; i <= ML; ++i) at(ABD, LDA, i, jz) = 0.0;

    const int32_t lm = std::min(ML, N - k);
    int32_t l = IDVMAX(lm + 1, address(ABD, LDA, M, k), 1) + M - 1;
    // Turns band row l into a matrix row: with M = 4 and k = 3, l = 5 gives row 4.
    IPVT[k - 1] = l + k - M;
    if (at(ABD, LDA, l, k) == 0.0) {
      INFO = k;
      continue;
    }
    if (l != M) std::swap(at(ABD, LDA, l, k), at(ABD, LDA, M, k));
    DVSCAL(lm, -1.0 / at(ABD, LDA, M, k), address(ABD, LDA, M + 1, k), 1);

    // An exchanged row p reaches column p + MU, so ju only grows: earlier exchanges may already
    // have filled further right.
    ju = std::min(std::max(ju, MU + IPVT[k - 1]), N);
    int32_t mm = M;
    for (int32_t j = k + 1; j <= ju; ++j) {
      // One column to the right, the same matrix row lies one band row higher, so l and mm climb
      // together.
      --l;
      --mm;
      const double t = at(ABD, LDA, l, j);
      if (l != mm) {
        at(ABD, LDA, l, j) = at(ABD, LDA, mm, j);
        at(ABD, LDA, mm, j) = t;
      }
      DVAXPY(lm, t, address(ABD, LDA, M + 1, k), 1, address(ABD, LDA, mm + 1, j), 1);
    }
  }
  IPVT[N - 1] = N;
  if (at(ABD, LDA, M, N) == 0.0) INFO = N;
}

void DBLCON(double* ABD, int32_t LDA, int32_t N, int32_t ML, int32_t MU, int32_t* IPVT,
            double& RCOND, double* Z) {
  if (!band_shape_ok(LDA, N, ML, MU)) {
    RCOND = 0.0;
    return;
  }
  // Largest column sum of magnitudes over the band (the fill-in rows are not part of A).
  double anorm = 0.0;
  // With N = 4 and ML = MU = 1 the summed band rows are 3..4, 2..4, 2..4 and 2..3.
  int32_t count = ML + 1;
  int32_t first_row = ML + MU + 1;
  for (int32_t j = 1; j <= N; ++j) {
    anorm = std::max(anorm, DVASUM(count, address(ABD, LDA, first_row, j), 1));
    if (first_row > ML + 1) --first_row;
    if (j <= MU) ++count;
    if (j >= N - ML) --count;
  }
  int32_t info = 0;
  DBLFAC(ABD, LDA, N, ML, MU, IPVT, info);
  RCOND = numeric::reciprocal_condition(numeric::BandFactors{ABD, LDA, N, ML, MU}, IPVT, anorm, Z);
}

void DBLSLV(const double* ABD, int32_t LDA, int32_t N, int32_t ML, int32_t MU, const int32_t* IPVT,
            double* B, int32_t JOB) {
  if (!band_shape_ok(LDA, N, ML, MU)) return;
  numeric::solve_with_factors(numeric::BandFactors{ABD, LDA, N, ML, MU}, IPVT, B, JOB);
}

}  // namespace braxo
