// The thermal-diffusion coefficients of the gas species of one cell, by the binary sum (method A)
// or the multicomponent determinant ratio (method B).
#include "models/cvd/thermal_diffusion.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "models/cvd/collision_integrals.hpp"
#include "models/cvd/kinetic_theory.hpp"
#include "util/messages/text_window.hpp"

namespace braxo::cvd {

namespace {

constexpr float EXCLUDED = 1.0E-30f;     // the coefficient of a species that takes no part
constexpr float SMALLEST = 1.0E-35f;     // entries of L that involve an excluded species
// 5 * 8.31441 J/(mol K), rounded: the 5 R in the factor 8 w_k/(5 R) of TDCOFB.
constexpr float FIVE_R = 41.5721f;
constexpr const char* SINGULAR =
    "SINGULAR MATRIX FOUND WHILE CALCULATING THERMAL DIFFUSION COEFFICIENT";

inline float& at(float* a, int32_t ld, int32_t r, int32_t c) {
  return a[static_cast<int64_t>(c - 1) * ld + (r - 1)];
}
inline float at(const float* a, int32_t ld, int32_t r, int32_t c) {
  return a[static_cast<int64_t>(c - 1) * ld + (r - 1)];
}

// The pair values of method B: the pair conductivity times A* (the denominator of every term),
// and A*, B*, C*.
struct Pair {
  float lambda_a = 1.0f;  // lambda_ab * A*_ab
  float a = 1.0f, b = 1.0f, c = 1.0f;
};

// The pair is treated as one gas of mean properties: masses of 0.002 and 0.006 kg/mol give m =
// 2*0.002*0.006/0.008 = 0.003, and equal masses give that mass back. For rigid spheres A*, B* and
// C* keep their 1.0, so the conductivity alone is lambda_a.
Pair pair_of(int32_t p, int32_t q, const float* w, const float* sig, const float* eps, float t,
             bool lennard_jones) {
  const float m = 2.0f * w[p] * w[q] / (w[p] + w[q]);
  const float s = (sig[p] + sig[q]) / 2.0f;
  Pair r;
  if (!lennard_jones) {
    r.lambda_a = CONRS(t, m, s);
    return r;
  }
  const float e = std::sqrt(eps[p] * eps[q]);
  const float tstar = t / e;
  r.a = AST(tstar);
  r.b = BST(tstar);
  r.c = CST(tstar);
  r.lambda_a = CONLJ(t, m, s, e) * r.a;
  return r;
}

}  // namespace

float ScaledDeterminant::value() const { return std::ldexp(mantissa, exponent); }

float TDCOFA(int32_t k, const float* x, int32_t n, const float* w, const float* sig,
             const float* eps, float t, float xmin, int32_t option) {
  if (x[k] < xmin) return EXCLUDED;
  float s = 0.0f;
  for (int32_t j = 1; j <= n; ++j) s += x[j] * w[j];
  // s is the mean molar mass, so this is the ideal-gas density at a pressure of 1, to go with the
  // 1.0f handed to DIFRS and DIFLJ.
  const float rho1 = s / (RGAS * t);
  float sum = 0.0f;
  for (int32_t i = 1; i <= n; ++i) {
    if (i == k || x[i] < xmin) continue;
    // Mole fractions within the pair, adding up to 1: 0.1 and 0.3 become 0.25 and 0.75.
    const float x1 = x[k] / (x[k] + x[i]);
    const float x2 = x[i] / (x[k] + x[i]);
    const float yi = x[i] * w[i] / s;
    if (option == 1) {
      sum += DIFRS(t, 1.0f, w[k], sig[k], w[i], sig[i]) * yi *
             KTRS(x1, x2, t, w[k], sig[k], w[i], sig[i]);
    } else {
      sum += DIFLJ(t, 1.0f, w[k], sig[k], eps[k], w[i], sig[i], eps[i]) * yi *
             KTLJ(x1, x2, t, w[k], sig[k], eps[k], w[i], sig[i], eps[i]);
    }
  }
  return rho1 * sum * (x[k] * w[k] / s);
}

void TDMATL(const float* x, int32_t n, int32_t nmax, const float* w, const float* eps,
            const float* sig, float t, float xmin, float* l, float* copy, ScaledDeterminant& det,
            int32_t option) {
  det = ScaledDeterminant{};
  // det is already cleared, so a refused n leaves a zero determinant; n above MAXSPC would run
  // past the tables pair and own.
  if (n < 1 || n > nmax || n > MAXSPC) return;
  const int32_t ld = 2 * nmax;
  const bool lj = option != 1;
  Pair pair[MAXSPC + 1][MAXSPC + 1];
  for (int32_t p = 1; p <= n; ++p) {
    for (int32_t q = p + 1; q <= n; ++q) pair[p][q] = pair[q][p] = pair_of(p, q, w, sig, eps, t, lj);
  }
  // The species' own conductivity (without A*).
  float own[MAXSPC + 1];
  for (int32_t a = 1; a <= n; ++a) own[a] = lj ? CONLJ(t, w[a], sig[a], eps[a]) : CONRS(t, w[a], sig[a]);

  // Column c stands for species a, row r for species b. The sums depend on the column alone and
  // are formed once before its rows; the row loop fills the upper-left, lower-left and lower-right
  // n x n blocks.
  for (int32_t c = 1; c <= n; ++c) {
    const int32_t a = c;
    const bool a_in = x[a] >= xmin;
    // The sums over the other species k that take part.
    float s1 = 0.0f, s2 = 0.0f, s4 = 0.0f;
    for (int32_t k = 1; k <= n; ++k) {
      if (k == a || x[k] < xmin) continue;
      const Pair& pk = pair[a][k];
      const float wsum = w[a] + w[k];
      s1 += x[k] / pk.lambda_a;
      s2 += x[k] * w[k] * (1.2f * pk.c - 1.0f) / (pk.lambda_a * wsum);
      s4 += x[k] *
            (7.5f * w[a] * w[a] + 6.25f * w[k] * w[k] - 3.0f * pk.b * w[k] * w[k] +
             4.0f * pk.a * w[a] * w[k]) /
            (pk.lambda_a * wsum * wsum);
    }
    for (int32_t r = 1; r <= n; ++r) {
      const int32_t b = r;
      const Pair& pab = pair[a][b];
      const float wsum = w[a] + w[b];
      const bool pair_in = a_in && x[b] >= xmin;
      float v1, v2, v4;
      if (a == b) {
        v1 = 0.0f;
        // For an excluded species the 2.0, mirrored to entry (a, n + a) further down, leaves rows
        // a and n + a with one sizeable entry each. Its 2 x 2 block (0, 2; 2, -1.0E-35) puts a
        // factor of about -4 into det L and into the bordered determinant alike, so it drops out
        // of TDCOFB's ratio.
        v2 = a_in ? 5.0f * x[a] * s2 : 2.0f;
        v4 = a_in ? -4.0f * x[a] * x[a] / own[a] - 2.0f * x[a] * s4 : -SMALLEST;
      } else {
        v1 = x[b] <= xmin ? SMALLEST
                          : 2.0f * x[b] * w[b] / w[a] * s1 + 2.0f * x[a] * x[b] / pab.lambda_a;
        v2 = pair_in ? -5.0f * x[a] * x[b] * w[a] * (1.2f * pab.c - 1.0f) / (pab.lambda_a * wsum)
                     : -SMALLEST;
        v4 = pair_in ? 2.0f * x[a] * x[b] * w[a] * w[b] * (13.75f - 3.0f * pab.b - 4.0f * pab.a) /
                           (pab.lambda_a * wsum * wsum)
                     : SMALLEST;
      }
      at(l, ld, r, c) = v1;
      at(l, ld, n + r, c) = v2;
      at(l, ld, n + r, n + c) = v4;
    }
  }
  // The upper-right block is the finished lower-left one scaled by the mass ratio, entry for entry
  // and not transposed.
  for (int32_t r = 1; r <= n; ++r) {
    for (int32_t c = 1; c <= n; ++c) at(l, ld, r, n + c) = (w[r] / w[c]) * at(l, ld, n + r, c);
  }
  // DETLU overwrites what it factors, and TDCOFB still needs l intact to border it for a species.
  for (int32_t c = 1; c <= 2 * n; ++c) {
    for (int32_t r = 1; r <= 2 * n; ++r) at(copy, ld, r, c) = at(l, ld, r, c);
  }
  DETLU(copy, 2 * n, ld, det);
}

float TDCOFB(int32_t k, const float* x, float xmin, int32_t n, int32_t nmax, float wk,
             const float* l, float* scratch, const ScaledDeterminant& det) {
  if (x[k] < xmin) return EXCLUDED;
  if (n < 1 || n > nmax) return 0.0f;
  // A zero determinant of L leaves the ratio undefined: the singular line, and no flux.
  if (det.mantissa == 0.0f) {
    WINLIN(SINGULAR, true);
    return 0.0f;
  }
  const int32_t ld = 2 * nmax;
  const int32_t ldb = 2 * nmax + 1;
  const int32_t m = 2 * n + 1;
  for (int32_t c = 1; c <= 2 * n; ++c) {
    for (int32_t r = 1; r <= 2 * n; ++r) at(scratch, ldb, r, c) = at(l, ld, r, c);
  }
  // For n = 2 and k = 1 the border is the column (x1, 0, 0, 0) and the row (0, 0, x1, x2) with a
  // zero corner. Expanding gives det(bordered) = -det L * (row * L^-1 * column), which is why the
  // result below carries a minus sign.
  for (int32_t r = 1; r <= 2 * n; ++r) at(scratch, ldb, r, m) = r == k ? x[k] : 0.0f;
  for (int32_t c = 1; c <= n; ++c) at(scratch, ldb, m, c) = 0.0f;
  for (int32_t c = 1; c <= n; ++c) at(scratch, ldb, m, n + c) = x[c];
  at(scratch, ldb, m, m) = 0.0f;
  ScaledDeterminant bordered;
  DETLU(scratch, m, ldb, bordered);
  // Exponents are subtracted before scaling, so both determinants may lie far outside the float
  // range: 0.75*2^-300 over 0.5*2^-298 is 1.5*2^-2 = 0.375.
  const float ratio = std::ldexp(bordered.mantissa / det.mantissa, bordered.exponent - det.exponent);
  return -(8.0f * wk / FIVE_R) * ratio;
}

void DETLU(float* a, int32_t m, int32_t lda, ScaledDeterminant& det) {
  det = ScaledDeterminant{};
  if (m < 1 || m > LD_BORDERED || lda < m) return;
  float scale[LD_BORDERED + 1];
  for (int32_t i = 1; i <= m; ++i) {
    float big = 0.0f;
    for (int32_t j = 1; j <= m; ++j) big = std::max(big, std::fabs(at(a, lda, i, j)));
    if (big < SMALLEST) WINLIN(SINGULAR, true);
    // A row of zeros still gets a finite scale, so that the pivot search stays defined.
    scale[i] = 1.0f / std::max(big, FLT_MIN);
  }
  float sign = 1.0f;
  for (int32_t j = 1; j <= m; ++j) {
    // Entries above the diagonal go from the top down, since each one uses those already finished
    // above it in column j.
    for (int32_t i = 1; i < j; ++i) {
      float sum = at(a, lda, i, j);
      for (int32_t k = 1; k < i; ++k) sum -= at(a, lda, i, k) * at(a, lda, k, j);
      at(a, lda, i, j) = sum;
    }
    float big = 0.0f;
    int32_t pivot = j;
    for (int32_t i = j; i <= m; ++i) {
      float sum = at(a, lda, i, j);
      for (int32_t k = 1; k < j; ++k) sum -= at(a, lda, i, k) * at(a, lda, k, j);
      at(a, lda, i, j) = sum;
      const float d = scale[i] * std::fabs(sum);
      // The scaled size decides, so a row of large numbers gains no advantage; with >= the last of
      // equal candidates wins.
      if (d >= big) {
        big = d;
        pivot = i;
      }
    }
    if (pivot != j) {
      for (int32_t k = 1; k <= m; ++k) std::swap(at(a, lda, pivot, k), at(a, lda, j, k));
      sign = -sign;
      // The row moved down takes its scale along; scale[j] is not read again.
      scale[pivot] = scale[j];
    }
    // Keeps the reciprocal below finite: 1/1.0E-35 = 1.0E35 still fits a float.
    if (std::fabs(at(a, lda, j, j)) < SMALLEST) at(a, lda, j, j) = SMALLEST;
    if (j != m) {
      const float inverse = 1.0f / at(a, lda, j, j);
      for (int32_t i = j + 1; i <= m; ++i) at(a, lda, i, j) *= inverse;
    }
  }
  // The product of the pivots with its binary scale carried apart.
  float mantissa = sign;
  int32_t exponent = 0;
  for (int32_t j = 1; j <= m; ++j) {
    int32_t e = 0;
    // With mantissa 0.5, a pivot of 6 = 0.75*2^3 gives 0.375*2^3, brought back to 0.75*2^2 = 3, so
    // a nonzero mantissa stays between 0.5 and 1 in magnitude.
    mantissa *= std::frexp(at(a, lda, j, j), &e);
    exponent += e;
    mantissa = std::frexp(mantissa, &e);
    exponent += e;
  }
  det = ScaledDeterminant{mantissa, exponent};
}

}  // namespace braxo::cvd
