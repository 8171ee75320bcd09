// Initial triangularisation of the non-negative least-squares family (DWNTRI).
#include <algorithm>
#include <utility>

#include "chemlib/numeric/column_major.hpp"
#include "chemlib/numeric/householder.hpp"
#include "chemlib/numeric/nonnegative_least_squares.hpp"
#include "chemlib/numeric/weighted_rows.hpp"

namespace braxo {

namespace {

struct Triangularisation {
  numeric::WeightedRows rows;
  int32_t L;
  int32_t* IPERM;
  double* HVEC;
  int32_t ME;
  double TAU;

  double& hvec(int32_t j) const { return HVEC[j - 1]; }

  // Weighted squared lengths of the candidate columns i..lend over rows ir..mend into HVEC;
  // returns the first column of the largest.
  int32_t norms(int32_t i, int32_t lend, int32_t mend, int32_t ir) const {
    int32_t best = i;
    for (int32_t j = i; j <= lend; ++j) {
      double sum = 0.0;
      for (int32_t k = ir; k <= mend; ++k) sum += rows.weighted_square(k, j);
      hvec(j) = sum;
      if (hvec(j) > hvec(best)) best = j;
    }
    return best;
  }

  // Brings column ibest to place i.
  void swap_columns(int32_t i, int32_t ibest) const {
    if (ibest == i) return;
    std::swap(IPERM[i - 1], IPERM[ibest - 1]);
    rows.exchange_columns(i, ibest);
    hvec(ibest) = hvec(i);
  }

  // Column i is independent when its weighted length over rows ir..mend is not negligible against
  // the one over rows 1..ir-1; the rows of the heavy block count divided by fdiv.
  bool independent(int32_t i, int32_t mend, int32_t ir, double fdiv) const {
    double sn = 0.0, rn = 0.0;
    for (int32_t k = 1; k <= mend; ++k) {
      double t = rows.weighted_square(k, i);
      if (k <= ME) t = t / fdiv;
      if (k < ir)
        sn += t;
      else
        rn += t;
    }
    return rn > sn * (TAU * TAU);
  }

  // Zeroes column i below row i against the pivot row; the first least-squares row is combined
  // with the heaviest row of the weighted block.
  void eliminate_below(int32_t i, int32_t top) const {
    for (int32_t j = rows.M; j >= top + 1; --j) {
      const int32_t jp = j == ME + 1 ? rows.heaviest_row(ME, top, i) : j - 1;
      rows.rotate(jp, j, i);
    }
  }
};

}  // namespace

void DWNTRI(double* W, int32_t MDW, int32_t M, int32_t N, int32_t L, int32_t* IPERM, int32_t* RTYPE,
            double* HVEC, double* RWGT, double& RESNRM, HANDOVR& HAND, bool& DONE) {
  Triangularisation t{{W, MDW, M, N, RWGT, RTYPE}, L, IPERM, HVEC, HAND.ME, HAND.TAU};
  const numeric::WeightedRows& rows = t.rows;
  const int32_t NSET = HAND.NSET;
  RESNRM = 0.0;

  // Phase 1: the free columns against all rows, the heavy weight counting. Every row, the last
  // too, gets its pivot column by length, so no free column is taken for a pivot unseen.
  const int32_t lend = std::min(M, L);
  int32_t krank = 0;
  for (int32_t i = 1; i <= lend; ++i) {
    t.swap_columns(i, t.norms(i, L, M, i));
    if (!t.independent(i, M, i, 1.0)) break;
    t.eliminate_below(i, i);
    krank = i;
  }

  // Phase 2: equality rows left without a free pivot, against the constrained columns, the
  // weight taken out of the test; rows found dependent are dropped with their residual.
  if (krank < t.ME) {
    const int32_t last = std::min(L + t.ME - krank, N);
    for (int32_t i = L + 1; i <= last; ++i) {
      const int32_t ir = krank + i - L;
      t.swap_columns(i, t.norms(i, N, t.ME, ir));
      for (int32_t j = t.ME; j >= ir + 1; --j) rows.rotate(j - 1, j, i);
      if (!t.independent(i, t.ME, ir, HAND.WBIG2)) {
        for (int32_t k = ir; k <= t.ME; ++k) {
          for (int32_t j = 1; j <= N; ++j) rows.w(k, j) = 0.0;
          RESNRM += rows.weighted_square(k, N + 1) / HAND.WBIG2;
          rows.w(k, N + 1) = 0.0;
          rows.rwgt(k) = 1.0;
        }
        t.ME = ir - 1;
        break;
      }
    }
  }

  // Phase 3: further free columns pivoted on the rows below the weighted block and the pivot
  // rows. When phase 1 left more pivot rows than the block has (dependent free columns of
  // least-squares rows), the pivot row is the first one below them, so that no row holding a
  // pivot of an earlier column is combined again; those rows stay outside the block.
  while (krank < lend) {
    const int32_t i = krank + 1;
    const int32_t ir = std::max(t.ME, krank) + 1;
    if (ir > M) break;
    t.swap_columns(i, t.norms(i, L, M, ir));
    for (int32_t j = M; j >= ir + 1; --j) rows.rotate(j - 1, j, i);
    const double tpiv = HAND.WFAC * rows.weighted_square(ir, i);
    double rn = 0.0;
    for (int32_t j = i + 1; j <= N; ++j)
      for (int32_t k = ir; k <= M; ++k) rn = std::max(rn, rows.weighted_square(k, j));
    if (HAND.ANRM + tpiv == HAND.ANRM || rn + tpiv == rn) break;
    rows.exchange_rows(krank + 1, ir);
    if (krank <= t.ME) ++t.ME;
    ++krank;
  }

  // A rank-deficient free block: rows 1..krank reduced from the right, so that the dependent free
  // unknowns can be set to zero and the solution is the one of least length.
  if (0 < krank && krank < L) {
    for (int32_t j = krank; j >= 1; --j)
      DHOUSE(1, j, krank + 1, L, numeric::address(W, MDW, j, 1), MDW, HVEC[j - 1], W, MDW, 1,
             j - 1);
  }

  const int32_t ntri = krank + NSET - L;
  HAND.ME = t.ME;
  HAND.MEP1 = t.ME + 1;
  HAND.KRANK = krank;
  HAND.KRANKP1 = krank + 1;
  HAND.NTRI = ntri;
  HAND.NTRIP1 = ntri + 1;
  HAND.LEND = lend;
  DONE = L == N;
}

}  // namespace braxo
