// STRZCN and STRAPD: a displacement equation has no convection, no transient term and no false
// time step, so the staggered cells that touch solid lose them.
#include "control/diag/diagnostic_prints.hpp"
#include "models/solid_stress/displacement_cells.hpp"
#include "models/solid_stress/solid_stress.hpp"
#include "models/solid_stress/solid_stress_words.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"

namespace braxo {

void STRZCN(int32_t mphi, int32_t conp, int32_t conm, int32_t /*ny*/, int32_t /*nxny*/,
            bool dbg) {
  const solid_stress::Staggering s(mphi);
  float* cp = F + conp;
  float* cm = F + conm;
  for (int32_t i = 1; i <= s.last; ++i) {
    if (!s.touches_solid(i)) continue;
    cp[i] = 0.0f;
    cm[i] = 0.0f;
  }
  if (dbg) PRSLB2(conm, "conm", conp, "conp");
}

void STRAPD(int32_t mphi, int32_t la, int32_t lb, int32_t /*nx*/, int32_t /*ny*/,
            int32_t /*nxny*/, bool dbg) {
  NAMSUB = "strapd";
  if (dbg) BANNER(1, "strapd", mphi);
  const solid_stress::Staggering s(mphi);
  if (dbg) {
    WRNI2("mphi", mphi, "iplus", s.offset);
    PRSLB0(la, "apda");
    PRSLB0(lb, "apdb");
  }
  float* a = F + la;
  float* b = lb > 0 ? F + lb : nullptr;
  for (int32_t i = 1; i <= s.last; ++i) {
    if (!s.touches_solid(i)) continue;
    a[i] = solid_stress::NO_TERM;
    if (b) b[i] = solid_stress::NO_TERM;
  }
  if (dbg) {
    PRSLB0(la, "apda");
    PRSLB0(lb, "apdb");
    BANNER(2, "strapd", mphi);
  }
}

}  // namespace braxo
