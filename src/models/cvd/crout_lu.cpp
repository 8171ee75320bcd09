// LUDCP2 and LUBKS2: the dense Crout LU with scaled partial pivoting of the cell chemistry's small
// systems, and the solve with its factors.
#include "models/cvd/crout_lu.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "util/messages/text_window.hpp"

namespace braxo::cvd {

namespace {

constexpr int32_t MAXN = 50;         // rows of the scale table
constexpr float SMALL_PIVOT = 1.0e-20f;
constexpr double DET_STEP = 1.0e10;  // the determinant is carried in factors of 1E10
constexpr double DET_LIMIT = 1.0e20;

// Column-major element (i, j), 1-based.
template <class Real>
struct Matrix {
  Real* a;
  int32_t ld;
  Real& operator()(int32_t i, int32_t j) const { return a[(i - 1) + int64_t{j - 1} * ld]; }
};

// A diagonal element too small to divide by becomes +1E-20.
void guard_pivot(float& d) {
  if (std::fabs(d) < SMALL_PIVOT) d = SMALL_PIVOT;
}

}  // namespace

void LUDCP2(float* A, int32_t n, int32_t np, int32_t* pivots, float& det) {
  const Matrix<float> a{A, np};
  float scale[MAXN + 1];
  bool zero_row[MAXN + 1];
  n = std::clamp(n, 0, std::min(np, MAXN));
  for (int32_t i = 1; i <= n; ++i) {
    float big = 0.0f;
    for (int32_t j = 1; j <= n; ++j) big = std::max(big, std::fabs(a(i, j)));
    zero_row[i] = big == 0.0f;
    if (zero_row[i]) WINLIN("SINGULAR MATRIX FOUND IN LUDCP2", true);
    scale[i] = zero_row[i] ? 0.0f : 1.0f / big;
  }
  double sign = 1.0;
  for (int32_t j = 1; j <= n; ++j) {
    for (int32_t i = 1; i < j; ++i) {
      float sum = a(i, j);
      for (int32_t k = 1; k < i; ++k) sum -= a(i, k) * a(k, j);
      a(i, j) = sum;
    }
    // The pivot row: the largest scaled magnitude, the later row winning a tie; a zero row
    // never; row j itself when every candidate is a zero row.
    int32_t imax = j;
    float best = -1.0f;
    for (int32_t i = j; i <= n; ++i) {
      float sum = a(i, j);
      for (int32_t k = 1; k < j; ++k) sum -= a(i, k) * a(k, j);
      a(i, j) = sum;
      if (zero_row[i]) continue;
      const float candidate = scale[i] * std::fabs(sum);
      if (candidate >= best) {
        best = candidate;
        imax = i;
      }
    }
    if (imax != j) {
      for (int32_t k = 1; k <= n; ++k) std::swap(a(imax, k), a(j, k));
      sign = -sign;
      std::swap(scale[imax], scale[j]);
      std::swap(zero_row[imax], zero_row[j]);
    }
    pivots[j - 1] = imax;
    if (j < n) {
      guard_pivot(a(j, j));
      const float d = a(j, j);
      for (int32_t i = j + 1; i <= n; ++i) a(i, j) /= d;
    }
  }
  if (n >= 1) guard_pivot(a(n, n));

  // The determinant in double, carried as product * 1E10**count.
  double product = sign;
  int32_t count = 0;
  for (int32_t j = 1; j <= n; ++j) {
    product *= a(j, j);
    while (std::fabs(product) > DET_STEP) {
      product /= DET_STEP;
      ++count;
    }
  }
  double value = product;
  for (int32_t k = 0; k < count && std::fabs(value) <= DET_LIMIT; ++k) value *= DET_STEP;
  det = static_cast<float>(std::fabs(value) <= DET_LIMIT ? value : std::copysign(DET_LIMIT, value));
}

void LUBKS2(const float* A, int32_t n, int32_t np, const int32_t* pivots, float* rhs) {
  const Matrix<const float> a{A, np};
  auto b = [rhs](int32_t i) -> float& { return rhs[i - 1]; };
  // Forward substitution with the row exchanges, the sums from the first non-zero entry.
  int32_t first = 0;
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t ip = pivots[i - 1];
    float sum = b(ip);
    b(ip) = b(i);
    if (first != 0) {
      for (int32_t j = first; j < i; ++j) sum -= a(i, j) * b(j);
    } else if (sum != 0.0f) {
      first = i;
    }
    b(i) = sum;
  }
  for (int32_t i = n; i >= 1; --i) {
    float sum = b(i);
    for (int32_t j = i + 1; j <= n; ++j) sum -= a(i, j) * b(j);
    b(i) = sum / a(i, i);
  }
}

}  // namespace braxo::cvd
