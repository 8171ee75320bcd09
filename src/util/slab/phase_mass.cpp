// Phase mass and mixture density: PHSMAS and RHOM.
#include "util/slab/phase_mass.hpp"

#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/slab/value_checks.hpp"

namespace braxo {

// The mass is built up in place in the LPHMS store, so each step works on what the one before it
// left. The debug part runs last and therefore prints and checks the finished mass, with the
// volume fraction already applied.
void PHSMAS(int32_t lphms, int32_t lrho, int32_t lvf, bool ldbg) {
  float* m = F + lphms;
  const float* rho = F + lrho;
  const float* vol = F + IVOL;
  // When the mass store is IVOL the density is left out and the fraction scales the volumes in
  // place. Otherwise volume 2, density 3 and fraction 0.5 give 6 here and 3 after the next loop.
  if (lphms != IVOL)
    for (int32_t i = 1; i <= NXNY; ++i) m[i] = vol[i] * rho[i];
  if (lvf > 0) {
    const float* vf = F + lvf;
    for (int32_t i = 1; i <= NXNY; ++i) m[i] = m[i] * vf[i];
  }
  if (!ldbg) return;
  PRSLB3(lphms, "phms", IVOL, "vol", lrho, "krho");
  PRSLB0(lvf, "mr");
  CHKNEG(lphms);
}

void RHOM(int32_t lrhom, int32_t lr2, int32_t lrho1, int32_t lrho2, bool ldbg) {
  NAMSUB = "RHOM";
  float* rhom = F + lrhom;
  const float* r2 = F + lr2;
  const float* rho1 = F + lrho1;
  const float* rho2 = F + lrho2;
  // Fraction 0.25 with densities 1 and 1000 gives 250.75. The fraction is not limited to 0..1
  // here.
  for (int32_t i = 1; i <= NXNY; ++i) rhom[i] = r2[i] * rho2[i] + (1.0f - r2[i]) * rho1[i];
  if (!ldbg) return;
  PRSLB3(lrho1, "rho1", lrho2, "rho2", lrhom, "rhom");
  CHKNEG(lrhom);
}

}  // namespace braxo
