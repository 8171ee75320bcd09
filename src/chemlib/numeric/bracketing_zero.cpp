// Bracketing zero finder.
#include "chemlib/numeric/bracketing_zero.hpp"

#include <algorithm>
#include <cmath>

#include "chemlib/numeric/machine_constants.hpp"

namespace braxo {

namespace {

// Signs are those of the sign bits: a negative zero counts as negative.
bool same_sign(double u, double v) { return std::signbit(u) == std::signbit(v); }

}  // namespace

void DROOTB(const std::function<double(double)>& F, double& B, double& C, double RELTOL,
            double ABSTOL, int32_t& ISTAT) {
  constexpr int32_t MAX_EVALUATIONS = 500;
  const double emin = 2.0 * D1MACH(4);
  const double rtol = std::max(RELTOL, emin);
  const double atol = std::max(ABSTOL, 0.0);

  // Steps since the width was last checked, and the width then: after four steps the interval
  // must have shrunk to an eighth, or bisection takes over until it has.
  int32_t nshr = 0;
  double wref = std::fabs(B - C);
  double a = C;
  double fc = F(C);
  double fa = fc;
  double fb = F(B);
  int32_t neval = 2;
  const double fstart = std::max(std::fabs(fb), std::fabs(fc));

  for (;;) {
    if (std::fabs(fc) < std::fabs(fb)) {
      // B is to be the better point.
      a = B, fa = fb;
      B = C, fb = fc;
      C = a, fc = fa;
    }
    if (fb == 0.0) {
      ISTAT = 2;
      return;
    }
    const double half = (C - B) / 2.0;
    const double ahalf = std::fabs(half);
    const double tol = rtol * std::fabs(B) + atol;
    if (ahalf <= tol) break;

    double p = (B - a) * fb;
    double q = fa - fb;
    if (p < 0.0) {
      p = -p;
      q = -q;
    }
    a = B;
    fa = fb;

    bool bisect = false;
    ++nshr;
    if (nshr >= 4) {
      if (8.0 * ahalf >= wref) {
        bisect = true;
      } else {
        nshr = 0;
        wref = ahalf;
      }
    }
    if (!bisect) {
      if (p <= std::fabs(q) * tol) {
        B = B + std::copysign(tol, half);  // the least step that the tolerance notices
      } else if (p < half * q) {
        B = B + p / q;  // secant step inside the interval
      } else {
        bisect = true;
      }
    }
    if (bisect) B = (C + B) / 2.0;

    fb = F(B);
    if (fb == 0.0) {
      ISTAT = 2;
      return;
    }
    if (same_sign(fb, fc)) {
      C = a;
      fc = fa;
    }
    ++neval;
    if (neval > MAX_EVALUATIONS) {
      ISTAT = 5;
      return;
    }
  }

  if (same_sign(fb, fc)) {
    ISTAT = 4;
  } else {
    ISTAT = std::fabs(fb) > fstart ? 3 : 1;
  }
}

}  // namespace braxo
