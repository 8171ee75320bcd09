// NLCELL and its residual and Jacobian: the implicit gas-phase chemistry of one cell by Newton's
// method.
#include "models/cvd/cell_chemistry.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "models/cvd/crout_lu.hpp"

namespace braxo::cvd {

namespace {

// Advances the mass fractions of one cell through an implicit chemistry step. NLCELL keeps the
// entry values as x0; on each pass NLFJ fills the residual F through NLRES and the matrix J
// through NLJAC or by differencing NLRES, and the LU solution of J d = -F is added to x. Species
// and reactions count from 1, while J is stored by columns from 0 with stride NLDIM, which this
// accessor bridges. The matrix work arrays are static, so calls share them and must not overlap.
float& at(float* J, int32_t i, int32_t l) { return J[(i - 1) + int64_t{l - 1} * NLDIM]; }

// c**n for n >= 0.
float ipow(float c, int32_t n) {
  float p = 1.0f;
  for (int32_t k = 0; k < n; ++k) p *= c;
  return p;
}

// Net rate of reaction j at the mass fractions x.
float net_rate(int32_t j, const float* x, int32_t n, const float* kf, const float* kb,
               const int32_t (*nu)[MAXLST + 1], const float* W, float rho) {
  // Negative entries of nu are reactants and enter the forward product, positive ones the reverse:
  // -2 for A and +1 for B gives kf*cA^2 - kb*cB, with c = rho*x/W.
  float forward = kf[j], reverse = kb[j];
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t v = nu[j][i];
    if (v == 0) continue;
    const float c = rho * x[i] / W[i];
    if (v < 0) forward *= ipow(c, -v);
    if (v > 0) reverse *= ipow(c, v);
  }
  return forward - reverse;
}

}  // namespace

void NLRES(const float* x, const float* x0, int32_t n, float* F, int32_t m, const float* a,
           const float* b, const float* kf, const float* kb, const int32_t (*nu)[MAXLST + 1],
           float S, const float* W, float rho) {
  std::array<float, MAXREA + 1> dq{};
  // Only the change of rate since x0 counts, so at x = x0 the residual is just b.
  for (int32_t j = 1; j <= m; ++j)
    dq[j] = net_rate(j, x, n, kf, kb, nu, W, rho) - net_rate(j, x0, n, kf, kb, nu, W, rho);
  for (int32_t i = 1; i <= n; ++i) {
    float sum = 0.0f;
    for (int32_t j = 1; j <= m; ++j)
      if (nu[j][i] != 0) sum += static_cast<float>(nu[j][i]) * dq[j];
    F[i] = S * W[i] * sum + b[i] - a[i] * (x[i] - x0[i]);
  }
}

void NLJAC(const float* x, int32_t n, float* J, int32_t m, const float* a, const float* kf,
           const float* kb, const int32_t (*nu)[MAXLST + 1], float S, const float* W, float rho) {
  // D(l, j): the derivative of the net rate of reaction j with respect to x_l.
  static float D[MAXREA + 1][NLDIM + 1];
  for (int32_t j = 1; j <= m; ++j) {
    for (int32_t l = 1; l <= n; ++l) {
      const int32_t vl = nu[j][l];
      // Cleared even for a species the reaction leaves out, because D is static and keeps the
      // values of earlier calls.
      D[j][l] = 0.0f;
      if (vl == 0) continue;
      // The forward product for a reactant l, the reverse product for a product l.
      float term = vl < 0 ? kf[j] : kb[j];
      for (int32_t k = 1; k <= n; ++k) {
        const int32_t vk = nu[j][k];
        if (vk == 0 || (vk < 0) != (vl < 0)) continue;
        const float c = rho * x[k] / W[k];
        const int32_t power = std::abs(vk);
        // Lowering the power, rather than dividing the product by c, keeps the derivative finite
        // at x_l = 0.
        term *= k == l ? ipow(c, power - 1) : ipow(c, power);
      }
      // One sign serves both sides: a lone reactant with vl = -2 gives +2*kf*c*rho/W, a lone
      // product with vl = +1 gives -kb*rho/W.
      D[j][l] = -static_cast<float>(vl) * term * rho / W[l];
    }
  }
  for (int32_t l = 1; l <= n; ++l) {
    for (int32_t i = 1; i <= n; ++i) {
      float sum = 0.0f;
      for (int32_t j = 1; j <= m; ++j) sum += static_cast<float>(nu[j][i]) * D[j][l];
      at(J, i, l) = S * W[i] * sum;
    }
  }
  for (int32_t i = 1; i <= n; ++i) at(J, i, i) -= a[i];
}

void NLFJ(float* x, const float* x0, int32_t n, float* F, float* J, int32_t m, const float* a,
          const float* b, const float* kf, const float* kb, const int32_t (*nu)[MAXLST + 1],
          float S, const float* W, float rho, float dabs, float drel, bool analytic) {
  NLRES(x, x0, n, F, m, a, b, kf, kb, nu, S, W, rho);
  if (analytic) {
    NLJAC(x, n, J, m, a, kf, kb, nu, S, W, rho);
    return;
  }
  std::array<float, NLDIM + 1> fp{};
  for (int32_t l = 1; l <= n; ++l) {
    const float xl = x[l];
    // The step as the arithmetic applies it: an increment below the spacing of x_l would round
    // away (1.5E-8 beside 0.6 does), so it is at least one spacing.
    float moved = xl + (drel * std::fabs(xl) + dabs);
    if (moved == xl) moved = std::nextafter(xl, std::numeric_limits<float>::infinity());
    const float step = moved - xl;
    x[l] = moved;
    NLRES(x, x0, n, fp.data(), m, a, b, kf, kb, nu, S, W, rho);
    // Restored before the next column, so that each difference moves one species alone.
    x[l] = xl;
    for (int32_t i = 1; i <= n; ++i) at(J, i, l) = (fp[i] - F[i]) / step;
  }
}

int32_t NLCELL(int32_t itmax, float* x, int32_t n, const float* e, const float* r, int32_t& it,
               int32_t m, const float* a, const float* b, const float* kf, const float* kb,
               const int32_t (*nu)[MAXLST + 1], float S, const float* W, float rho, float dabs,
               float drel, bool analytic) {
  it = 0;
  if (n < 1 || n > MAXSPC || m < 0 || m > MAXREA) return NLCELL_BAD_SIZE;
  std::array<float, MAXSPC + 1> x0{}, F{};
  std::array<float, MAXSPC> step{};
  static float J[NLDIM * NLDIM];
  std::array<int32_t, NLDIM> pivots{};
  std::copy(x + 1, x + n + 1, x0.begin() + 1);
  for (int32_t k = 1; k <= itmax; ++k) {
    it = k;
    NLFJ(x, x0.data(), n, F.data(), J, m, a, b, kf, kb, nu, S, W, rho, dabs, drel, analytic);
    for (int32_t i = 1; i <= n; ++i) step[i - 1] = -F[i];
    float det = 0.0f;
    LUDCP2(J, n, NLDIM, pivots.data(), det);
    LUBKS2(J, n, NLDIM, pivots.data(), step.data());
    float test = 0.0f;
    bool finite = true;
    for (int32_t i = 1; i <= n; ++i) {
      const float d = step[i - 1];
      // The weight uses x before the step: with r = 0.001, x = 0.5 and e = 0.0005, a step of
      // 0.0004 adds 0.4. Skipping d = 0 avoids 0/0 at a zero weight, whose NaN would block
      // convergence.
      if (d != 0.0f) test += std::fabs(d / (std::fabs(r[i] * x[i]) + e[i]));
      x[i] += d;
      finite = finite && std::isfinite(x[i]);
    }
    if (!finite) {
      // The caller gets the entry values back instead of the failed iterate.
      std::copy(x0.begin() + 1, x0.begin() + n + 1, x + 1);
      return NLCELL_NOT_FINITE;
    }
    // Tested after the update, so the accepted x includes the last step; running out of passes
    // leaves the last iterate in x.
    if (test <= 1.0f) return NLCELL_CONVERGED;
  }
  return NLCELL_NOT_CONVERGED;
}

}  // namespace braxo::cvd
