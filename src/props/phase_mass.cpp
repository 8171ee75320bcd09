// Stand-in for the phase mass of the property routines until they are built: the product rule
// alone, without the debug print and its negative-value check.
#include "props/phase_mass.hpp"

#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo {

void PHSMAS(int32_t lphms, int32_t lrho, int32_t lvf, bool /*ldbg*/) {
  float* m = F + lphms;
  const float* rho = F + lrho;
  const float* vol = F + IVOL;
  if (lphms != IVOL)
    for (int32_t i = 1; i <= NXNY; ++i) m[i] = vol[i] * rho[i];
  if (lvf > 0) {
    const float* vf = F + lvf;
    for (int32_t i = 1; i <= NXNY; ++i) m[i] = m[i] * vf[i];
  }
}

}  // namespace braxo
