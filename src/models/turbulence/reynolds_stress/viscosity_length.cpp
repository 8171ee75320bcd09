// URSVIS and URSLEN: the turbulent viscosity RSCS*k^2/e and the length scale CD*k^1.5/e of the
// model, slab by slab, when ENUT or EL1 asks for them with the value TLPX itself.
#include <algorithm>
#include <cmath>

#include "control/run_pickup.hpp"
#include "models/turbulence/reynolds_stress/model_helpers.hpp"
#include "models/turbulence/reynolds_stress/reynolds_stress.hpp"
#include "props/turbulence_constants.hpp"
#include "rundata/layout/layout_state.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {
namespace {

using rsm::at;
rsm::Words& W = rsm::words;

int32_t slab_cells() { return NX * NY; }

}  // namespace

void URSVIS() {
  NAMSUB = "URSVIS";
  if (ENUT == TLPX) {
    float* vist = F + L0F(VIST);
    if (W.RSMODE < 1) {
      std::fill_n(vist + 1, slab_cells(), 0.0f);
    } else {
      const float* ke = at(rsm::KE);
      float* epdk = at(rsm::EPDK);
      // The viscosity of a run's first sweep is formed before its iterations form EPDK. A run
      // from the field file takes it from the fields read, as the run that wrote them had it:
      // with none, its first sweep would run without turbulent viscosity, away from the state
      // it continues from.
      if (!W.epdk_formed && RSTFLD && !run_picks_up()) {
        const float* ep = at(rsm::EP);
        for (int32_t i = 1; i <= W.nxny; ++i) epdk[i] = ep[i] / rsm::bounded(ke[i]);
      }
      const float cs = W.c.RSCS;
      for (int32_t i = 1; i <= W.nxny; ++i) vist[i] = cs * ke[i] / (epdk[i] + TINY);
    }
  }
  NAMSUB = "ursvis";
}

void URSLEN() {
  NAMSUB = "URSLEN";
  if (EL1 == TLPX) {
    float* len = F + L0F(LEN1);
    if (W.RSMODE < 1) {
      std::fill_n(len + 1, slab_cells(), 0.0f);
    } else {
      // The bounds of the length-scale variable (none for a length scale kept elsewhere).
      const bool variable = LEN1 >= 1 && LEN1 <= MAX_NPHI;
      const float lmax = variable ? VARMAX[LEN1] : 1.0E10f;
      const float lmin = variable ? VARMIN[LEN1] : -1.0E10f;
      float* ke = at(rsm::KE);
      float* ep = at(rsm::EP);
      for (int32_t i = 1; i <= W.nxny; ++i) {
        ke[i] = std::max(ke[i], TINY);
        ep[i] = std::max(ep[i], TINY);
        float l = CD * std::pow(ke[i], 1.5f) / ep[i];
        l = std::min(l, lmax);
        len[i] = std::max(l, lmin);
      }
    }
  }
  NAMSUB = "urslen";
}

}  // namespace braxo
