// Tridiagonal line solver TRISLV.
#include "solvers/line_solver.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "rundata/blocks.hpp"
#include "solvers/field_loops.hpp"

namespace braxo {

using slab::store;

namespace {

// A line whose cells are tied to each other by their links and to nothing else (a closed column
// in which the pressure correction's central coefficients are nothing or fall below round-off)
// has a last pivot of nothing: the line's equations then fix the differences between its cells
// but not their level. The pivot is built by additions only, so it is a sum of the central
// coefficients; below the square of the single-precision round-off of the link that ties the
// last cell to the line it carries nothing of the data, and dividing by it would turn the
// round-off of the eliminated sources into an arbitrary level (infinite or not a number when the
// coefficients are 0). The last cell is then taken as the reference, at 0.
bool undetermined_level(float pivot, float link) {
  constexpr float ROUNDOFF = std::numeric_limits<float>::epsilon();
  return pivot <= ROUNDOFF * ROUNDOFF * std::fabs(link);
}

}  // namespace

void TRISLV(int32_t ap_l0, int32_t aplus_l0, int32_t aminus_l0, int32_t su_l0, int32_t x_l0,
            int32_t n) {
  if (n < 1) return;
  float* ap = store(ap_l0);
  const float* aplus = store(aplus_l0);
  const float* aminus = store(aminus_l0);
  float* su = store(su_l0);
  float* x = store(x_l0);
  if (n < 2) {
    // A cell without a coefficient has no value of its own: it keeps 0, never 0/0.
    x[1] = ap[1] != 0.0f ? su[1] / ap[1] : 0.0f;
    return;
  }

  const float tiny = TINY;
  // Small-value mode: guarded divisors, and tiny values flushed to zero.
  const bool small = tiny <= 1.0e-20f;
  const float guard = small ? tiny : 0.0f;

  // Periodic test and closing link C (from cell 1 to cell N).
  const bool reciprocal = aminus_l0 == aplus_l0 - 1;
  bool periodic;
  float c;
  if (reciprocal) {
    periodic = aplus[n] != 0.0f;
    c = periodic ? aplus[n] : 0.0f;
  } else {
    periodic = aplus[n] != 0.0f || aminus[1] != 0.0f;
    c = aminus[1];
  }

  // Forward elimination. S is the pivot less the plus link, so the pivot is never formed by
  // subtraction; the pivots are kept in X.
  float pivot = ap[1] + aplus[1] + c;
  x[1] = pivot;
  float s = ap[1] + c;
  ap[1] = c;
  float su_prev = su[1];
  for (int32_t i = 2; i <= n; ++i) {
    const float m = aminus[i] / (guard + pivot);
    s = m * s + ap[i];
    float sui = su[i] + m * su_prev;
    if (small && std::fabs(sui) < 100.0f * tiny) sui = 0.0f;
    su[i] = sui;
    su_prev = sui;
    pivot = s + aplus[i];
    x[i] = pivot;
    if (periodic) {
      float aux = m * ap[i - 1];
      if (small && std::fabs(aux) < tiny) aux = 0.0f;
      ap[i] = aux;
    }
  }

  const float pivot_n = x[n];
  const float su_n = su[n];
  float ap_saved_n = 0.0f;
  if (periodic) {
    ap_saved_n = ap[n];
    x[n] = 0.0f;
    ap[n] = 1.0f;
  } else if (undetermined_level(pivot_n, aminus[n])) {
    x[n] = 0.0f;
  } else {
    float xn = su_n / (guard + pivot_n);
    if (small && std::fabs(xn) < tiny) xn = 0.0f;
    x[n] = xn;
  }

  // Back substitution.
  float x_next = x[n];
  for (int32_t i = n - 1; i >= 1; --i) {
    const float p = guard + x[i];
    float xi = (aplus[i] * x_next + su[i]) / p;
    if (small && std::fabs(xi) < tiny) xi = 0.0f;
    x[i] = xi;
    x_next = xi;
    if (periodic) {
      float aux = (aplus[i] * ap[i + 1] + ap[i]) / p;
      if (small && std::fabs(aux) < tiny) aux = 0.0f;
      ap[i] = aux;
    }
  }

  // Periodic closure: the last cell's value from its own equation, then the auxiliary column
  // carries it to every cell.
  if (periodic) {
    const float cl = aplus[n];
    const float denom = std::max(pivot_n - cl * ap[1] - ap_saved_n, std::sqrt(tiny));
    const float xn = (cl * x[1] + su_n) / denom;
    for (int32_t i = 1; i <= n; ++i) x[i] = x[i] + xn * ap[i];
  }
}

}  // namespace braxo
