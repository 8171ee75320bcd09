// Dense output of the integrator: DVINDY, derivatives of the interpolating polynomial of the last
// step from the Nordsieck array.
#include <cmath>

#include "chemlib/numeric/vector_kernels.hpp"
#include "models/cvd/ode_state.hpp"

namespace braxo::cvd {

using namespace ode;

void DVINDY(double t, int32_t K, const double* YH, int32_t LDYH, double* DKY, int32_t& IFLAG) {
  const DvodeState& s = dvstat;
  IFLAG = 0;
  if (K < 0 || K > s.NQ) {
    DVMSGW("DVINDY-- K (=I1) illegal", 1, 1, K);
    IFLAG = -1;
    return;
  }
  const double tfuzz = 100.0 * s.UROUND * std::copysign(std::fabs(s.TN) + std::fabs(s.HU), s.HU);
  const double tp = s.TN - s.HU - tfuzz;
  const double tn1 = s.TN + tfuzz;
  if ((t - tp) * (t - tn1) > 0.0) {
    DVMSGW("DVINDY-- T (=R1) illegal", 1, 0, 0, 0, 1, t);
    DVMSGW("      T not in interval TCUR - HU (= R1) to TCUR (=R2)", 1, 0, 0, 0, 2, tp, s.TN);
    IFLAG = -2;
    return;
  }
  const int32_t n = s.N, nq = s.NQ, l = nq + 1;
  const double sfac = (t - s.TN) / s.H;
  // j!/(j-K)! for column j+1, by Horner's rule from the highest column down.
  auto falling = [K](int32_t j) {
    double c = 1.0;
    for (int32_t jj = j - K + 1; jj <= j; ++jj) c *= jj;
    return c;
  };
  const double* last = column(YH, LDYH, l);
  const double cl = falling(nq);
  for (int32_t i = 0; i < n; ++i) DKY[i] = cl * last[i];
  for (int32_t j = nq - 1; j >= K; --j) {
    const double c = falling(j);
    const double* col = column(YH, LDYH, j + 1);
    for (int32_t i = 0; i < n; ++i) DKY[i] = c * col[i] + sfac * DKY[i];
  }
  if (K == 0) return;
  DVSCAL(n, std::pow(s.H, -K), DKY, 1);
}

}  // namespace braxo::cvd
