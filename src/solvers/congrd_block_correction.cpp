// One-dimensional block corrections of CONGRD's strongly implicit iteration: CGBKFC, CGBKSV,
// CGBKAD. One value per plane is added to X so that the residuals summed over every plane of
// the direction vanish; in x with XCYCLE the first and last planes are linked periodically.
#include "rundata/blocks.hpp"
#include "solvers/congrd.hpp"
#include "solvers/field_loops.hpp"
#include "solvers/planes.hpp"

namespace braxo {

using slab::store;

namespace {

// Any direction other than 1 or 2 counts as z.
int32_t planes_of(int32_t dir) {
  const EquationSet& e = congrd_words.set;
  return dir == 1 ? e.nxa : dir == 2 ? e.nya : e.nza;
}

template <typename Visit>
void for_cells(int32_t dir, int32_t i, Visit&& visit) {
  const EquationSet& e = congrd_words.set;
  for_plane_cells(dir, i, e.nxa, e.nya, e.nza, visit);
}

}  // namespace

// Sums the coefficients over each plane and factorises the resulting tridiagonal matrix. Row i has
// the diagonal apsum + psum + msum and the off-diagonals -msum[i] and -psum[i]. CGBKSV reads dinv,
// upper and lower, so this runs before it, and again whenever the coefficients change.
void CGBKFC(int32_t dir, int32_t psum_l0, int32_t msum_l0, int32_t apsum_l0, int32_t aplus_l0,
            int32_t aminus_l0, int32_t ap_l0, int32_t dinv_l0, int32_t upper_l0,
            int32_t lower_l0) {
  const int32_t n = planes_of(dir);
  const bool cyclic = dir == 1 && congrd_words.cyclic;
  float* psum = store(psum_l0);
  float* msum = store(msum_l0);
  float* apsum = store(apsum_l0);
  const float* aplus = store(aplus_l0);
  const float* aminus = store(aminus_l0);
  const float* ap = store(ap_l0);
  for (int32_t i = 1; i <= n; ++i) {
    float sp = 0.0f, sm = 0.0f, sa = 0.0f;
    for_cells(dir, i, [&](int32_t c) {
      sa += ap[c];
      if (i > 1) {
        sm += aminus[c];
      } else if (cyclic) {
        // The link across the seam goes into the diagonal sum, not into a corner entry, which
        // keeps the matrix tridiagonal.
        sa += aminus[c];
      }
      if (i < n) {
        sp += aplus[c];
      } else if (cyclic) {
        sa += aplus[c];
      }
    });
    psum[i] = sp;
    msum[i] = sm;
    apsum[i] = sa;
  }
  msum[1] = 0.0f;
  psum[n] = 0.0f;
  // XS is the pivot less the plus link: the pivot is built by additions only.
  float* dinv = store(dinv_l0);
  float* upper = store(upper_l0);
  float* lower = store(lower_l0);
  float pivot = apsum[1] + psum[1];
  float xs = apsum[1];
  dinv[1] = 1.0f / pivot;
  upper[1] = psum[1] / pivot;
  lower[1] = 0.0f;
  for (int32_t i = 2; i <= n; ++i) {
    lower[i] = msum[i] / pivot;
    // Here pivot and xs still belong to row i - 1. Since 1 - psum[i - 1] / pivot equals xs /
    // pivot, this gives the usual elimination without its subtraction. With apsum 1 and 1, psum[1]
    // = 3 and msum[2] = 2, lower[2] = 0.5 and xs = 1.5, the same as 3 - 0.5 * 3.
    xs = apsum[i] + lower[i] * xs;
    pivot = xs + psum[i];
    dinv[i] = 1.0f / pivot;
    upper[i] = psum[i] / pivot;
  }
}

// Sums r by plane, solves for pc and has CGBKAD apply it. The factors must come from CGBKFC for
// the same dir; rsum is overwritten during the solution.
void CGBKSV(int32_t dir, int32_t r_l0, int32_t x_l0, int32_t rsum_l0, int32_t pc_l0,
            int32_t dinv_l0, int32_t upper_l0, int32_t lower_l0) {
  const int32_t n = planes_of(dir);
  const float* r = store(r_l0);
  float* rsum = store(rsum_l0);
  float* pc = store(pc_l0);
  const float* dinv = store(dinv_l0);
  const float* upper = store(upper_l0);
  const float* lower = store(lower_l0);
  for (int32_t i = 1; i <= n; ++i) {
    float s = 0.0f;
    for_cells(dir, i, [&](int32_t c) { s += r[c]; });
    rsum[i] = s;
  }
  // Ascending order is required: rsum[i - 1] must already be eliminated.
  for (int32_t i = 2; i <= n; ++i) rsum[i] = rsum[i] + lower[i] * rsum[i - 1];
  for (int32_t i = 1; i <= n; ++i) rsum[i] = rsum[i] * dinv[i];
  pc[n] = rsum[n];
  // In the example of CGBKFC, plane sums 1 and 1 become 1 and 1.5, then 0.25 and 1 after scaling,
  // so pc[1] = 0.75 * 1 + 0.25 = 1.
  for (int32_t i = n - 1; i >= 1; --i) pc[i] = upper[i] * pc[i + 1] + rsum[i];
  CGBKAD(dir, r_l0, x_l0, pc_l0);
}

// Updates r along with X, which saves a new residual sweep. The links are read from congrd_words,
// so CGBKFC must have summed the same arrays for the plane residuals to cancel.
void CGBKAD(int32_t dir, int32_t r_l0, int32_t x_l0, int32_t pc_l0) {
  const EquationSet& e = congrd_words.set;
  const int32_t n = planes_of(dir);
  const bool cyclic = dir == 1 && congrd_words.cyclic;
  int32_t plus_l0 = e.ah, minus_l0 = e.al;
  if (dir == 1) {
    plus_l0 = e.ae;
    minus_l0 = e.aw;
  } else if (dir == 2) {
    plus_l0 = e.an;
    minus_l0 = e.as;
  }
  float* r = store(r_l0);
  float* x = store(x_l0);
  const float* pc = store(pc_l0);
  const float* ap = store(e.ap);
  const float* aplus = store(plus_l0);
  const float* aminus = store(minus_l0);
  for (int32_t i = 1; i <= n; ++i) {
    const float c = pc[i];
    const bool has_m = i > 1 || cyclic;
    const bool has_p = i < n || cyclic;
    // A link acts on the difference between two planes, so a uniform correction changes r through
    // AP alone. With 5 in plane i - 1 and 2 here, cm = 3.
    const float cm = i > 1 ? pc[i - 1] - c : (cyclic ? pc[n] - c : 0.0f);
    const float cp = i < n ? pc[i + 1] - c : (cyclic ? pc[1] - c : 0.0f);
    for_cells(dir, i, [&](int32_t k) {
      x[k] = x[k] + c;
      float rk = r[k];
      if (has_m) rk = rk + cm * aminus[k];
      if (has_p) rk = rk + cp * aplus[k];
      r[k] = rk - c * ap[k];
    });
  }
}

}  // namespace braxo
