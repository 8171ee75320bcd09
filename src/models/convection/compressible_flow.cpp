// GXCMPR and GXMACH.
#include "models/convection/compressible_flow.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/fieldfn/powers.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "assembly/slab_gradients.hpp"

namespace braxo {

namespace {

// An absolute pressure that is not positive has no isentropic relation: the cell is named.
void require_positive_pressure(std::string_view routine, float absolute, int32_t k) {
  // NaN fails this test too and stops the run. The cell index is turned back into ix and iy: with
  // NY = 10, k = 23 gives ix = 22 / 10 + 1 = 3 and iy = 22 % 10 + 1 = 3.
  if (absolute > 0.0f) return;
  WRTX40(std::string(routine) + ": absolute pressure PRESS0+P <= 0");
  WRNI3("ix", (k - 1) / NY + 1, "iy", (k - 1) % NY + 1, "iz", IZSTEP);
  WRNR1("p", absolute);
  error_stop(1);
}

}  // namespace

// Scales the field F_ in place by e (1 - r) / (1 - r^e), with r = pb/pa in absolute pressures and
// e = (GAMMA - 1) / GAMMA. The factor tends to 1 as the pressures become equal. Because the field
// is overwritten, a second call applies the factor again.
void GXCMPR(int32_t F_, int32_t PA, int32_t PB, float GAMMA) {
  const float e = (GAMMA - 1.0f) / GAMMA;
  const float c1 = (1.0f / GAMMA + 1.0f) * 0.3333333f;
  const float c2 = 2.0f * GAMMA;
  float* f = F + L0F(F_);
  const float* pa = F + L0F(PA);
  const float* pb = F + L0F(PB);
  const int32_t ixl = INDVAR == stdvar::U1 || INDVAR == stdvar::U2 ? std::min(IXL, NX - 1) : IXL;
  const int32_t iyl = INDVAR == stdvar::V1 || INDVAR == stdvar::V2 ? std::min(IYL, NY - 1) : IYL;
  for (int32_t ix = IXF; ix <= ixl; ++ix) {
    for (int32_t iy = IYF; iy <= iyl; ++iy) {
      const int32_t k = iy + (ix - 1) * NY;
      // Cells whose value is not above 0 are left alone, and their pressures are not checked.
      if (!(f[k] > 0.0f)) continue;
      const float a = PRESS0 + pa[k], b = PRESS0 + pb[k];
      require_positive_pressure("GXCMPR", a, k);
      require_positive_pressure("GXCMPR", b, k);
      const float r = b / a;
      const float x = 1.0f - r;
      // Near r = 1 numerator and denominator both vanish and single precision loses digits, so a
      // series in x takes over. For GAMMA = 1.4 and r = 0.98: s = 0.02 * 1.0114 = 0.02023, c2 =
      // 2.8 and the factor is 0.9928.
      if (std::fabs(x) >= 0.03f) {
        f[k] = f[k] * e * x / (1.0f - std::pow(r, e));
      } else {
        const float s = x * (1.0f + c1 * x);
        f[k] = f[k] * (1.0f - s / (s + c2));
      }
    }
  }
}

namespace {

// The ratio of specific heats of the phase's density option; a constant that leaves none stops.
float gas_gamma(float gamma, int32_t iphase) {
  // Density options 3 and 5 hold the reciprocal of gamma in their B or C constant, so 0.714 gives
  // 1.4. Such an option overrides the caller's value; a gamma of 0 otherwise becomes 1.4. iphase
  // must be 1 or 2, as it indexes names.
  const float rho = iphase == 1 ? RHO1 : RHO2;
  const float b = iphase == 1 ? RHO1B : RHO2B;
  const float c = iphase == 1 ? RHO1C : RHO2C;
  const char* names[2][2] = {{"RHO1B", "RHO1C"}, {"RHO2B", "RHO2C"}};
  auto from = [&](float constant, const char* name) {
    if (constant == 0.0f) {
      WRTX40("GXMACH: no ratio of specific heats from");
      WRNR1(name, constant);
      error_stop(1);
    }
    return 1.0f / constant;
  };
  if (ISTLPN(3, rho)) gamma = from(b, names[iphase - 1][0]);
  else if (ISTLPN(5, rho)) gamma = from(c, names[iphase - 1][1]);
  return gamma == 0.0f ? 1.4f : gamma;
}

}  // namespace

void GXMACH(int32_t MACH, int32_t PTOT, int32_t VABS, float GAMMA, int32_t IPHASE) {
  if (MACH <= 0 || !LSTORD(MACH)) return;
  MachStores& s = mach_stores;
  // The two slab stores are made once per run and reused by later calls; a change of IRUN has them
  // made anew.
  if (s.run != IRUN || s.VELSQ == 0) {
    GXMAKE(s.VELSQ, NXNY, "VELSQ");
    GXMAKE(s.SONSQ, NXNY, "SONSQ");
    s.run = IRUN;
  }
  const float gamma = gas_gamma(GAMMA, IPHASE);
  const bool ptot = PTOT > 0 && LSTORD(PTOT);
  if (ptot && gamma == 1.0f) {
    WRTX40("GXMACH: total pressure with GAMMA = 1");
    WRTX40("has no isentropic exponent: PTOT refused");
    error_stop(1);
  }
  FNVLSQ(-s.VELSQ, IPHASE);
  if (VABS > 0 && LSTORD(VABS)) FN71(VABS, -s.VELSQ, 1.0f, 0.5f);
  float* velsq = F + s.VELSQ;
  float* sonsq = F + s.SONSQ;
  float* mach = F + L0F(MACH);
  const float* p = F + L0F(stdvar::P1);
  const float* rho = F + L0F(IPHASE == 1 ? DEN1 : DEN2);
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int32_t k = iy + (ix - 1) * NY;
      const float absolute = PRESS0 + p[k];
      if (!LZSLD(k)) require_positive_pressure("GXMACH", absolute, k);
      sonsq[k] = gamma * absolute / (rho[k] + TINY);
      // This is the squared Mach number. The total-pressure loop reads it as a square, so
      // FN30(MACH) must stay after that loop. TINY keeps a zero density or sound speed from
      // dividing by zero.
      mach[k] = velsq[k] / (sonsq[k] + TINY);
    }
  }
  if (ptot) {
    float* pt = F + L0F(PTOT);
    const float exponent = gamma / (gamma - 1.0f);
    for (int32_t k = 1; k <= NXNY; ++k) {
      if (LZSLD(k)) continue;
      // Above Mach 10 the relation is far outside its use; the total pressure is held there.
      const float m2 = std::clamp(mach[k], 0.0f, 100.0f);
      // Isentropic total pressure. With gamma = 1.4 and a squared Mach number of 1 the ratio is
      // 1.2^3.5 = 1.893.
      pt[k] = (PRESS0 + p[k]) * std::pow(std::fabs(1.0f + 0.5f * (gamma - 1.0f) * m2), exponent);
    }
  }
  FN30(MACH);
}

}  // namespace braxo
