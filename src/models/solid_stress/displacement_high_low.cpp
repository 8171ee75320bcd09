// STRAHL and STRSTF: the z-direction terms of the displacement equations.
#include <cmath>

#include "assembly/assembly_words.hpp"
#include "assembly/coefficient_assembly_call.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "models/solid_stress/displacement_cells.hpp"
#include "models/solid_stress/solid_stress.hpp"
#include "models/solid_stress/solid_stress_words.hpp"
#include "rundata/layout/property_selectors.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/slab/blocked_cells.hpp"

namespace braxo {

namespace {

namespace ss = solid_stress;
using ss::solid_above;

constexpr int32_t SOLID_MATERIAL = 11;  // factor of a slab feature word: solid material

void print_slabs() { PRSLB4(KAH, "kah", KSU, "suhl", KAP, "aphl", KD6, "apdv"); }

// U and V: the z-link of two staggered cells that are not both fluid or both displacement
// cells of the same solid is cut.
void cut_mixed_links() {
  if (!(SOLIDM || SOLIDN)) return;
  const int32_t v = INDVAR;
  const int32_t offset = v == stdvar::U1 || v == stdvar::U2 ? NY : 1;
  const int32_t n = NXNY;
  float* ah = F + KAH;
  float* drh = KDRH > 0 ? F + KDRH : nullptr;
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t j = i + offset <= n ? i + offset : i + offset - n;
    const int32_t solids = LZSLD(i) + LZSLD(j) + solid_above(i, 1) + solid_above(j, 1);
    if (solids == 0 || solids == 4) continue;
    ah[i] = 0.0f;
    if (drh) drh[i] = 0.0f;
  }
}

struct Links {
  float flo = 0.0f;     // sum of the link coefficients
  float totsor = 0.0f;  // sum of the wall-link source magnitudes
};

// W: the stiffness links of the solid at its low and high faces.
Links w_links(bool dbg) {
  Links sum;
  const int32_t n = NXNY;
  const float* drh1 = NUSTRA ? F + L0F(IDRH1) : nullptr;
  const float* drh1_next = drh1 ? drh1 + NFM : nullptr;
  const float r = 1.0f / DZ;
  const float rh = IZ < NZ ? 1.0f / F[KZDZ + IZ + 1] : 0.0f;
  const float* ahz = F + IAHZ;
  float* ap = F + KAP;
  float* su = F + KSU;
  float* d6 = F + KD6;
  float* ah = F + KAH;
  const float* phi = F + MVAR;
  if (IZ == 1) {
    for (int32_t i = 1; i <= n; ++i) {
      if (LZSLD(i)) {
        // The domain's low boundary does not move.
        float v = r * ahz[i];
        d6[i] += v;
        if (drh1) v /= drh1[i];
        ss::wall_link(ap, su, phi, i, v);
        sum.flo += v;
        sum.totsor += std::fabs(v * phi[i]);
      } else if (solid_above(i, 1)) {
        float v = rh * ahz[i];
        if (drh1_next) v /= drh1_next[i];
        ap[i] += v;
        d6[i] = ss::FLUID_FACING_SOLID;
        sum.flo += v;
      }
    }
    if (dbg) {
      WRTX40("after izeq1 loop");
      PRSLB4(KSU, "suhl", KAP, "aphl", KD6, "apdv", KSU, "suhl");
    }
    return sum;
  }
  const float* arl = F + KARL;
  float total = 0.0f;
  for (int32_t i = 1; i <= n; ++i) {
    const bool solid = LZSLD(i), solid_next = solid_above(i, 1);
    float v = 0.0f;
    if (!solid && !solid_next) {
      // A fluid W cell under a displacement cell keeps no link to it. Slab NZ - 2 included:
      // its cell two slabs up is the last slab's.
      if (IZ <= NZ - 2 && solid_above(i, 2)) ah[i] = 0.0f;
      continue;
    }
    if (solid && !solid_next) {
      ah[i] = 0.0f;
      v = r * arl[i];
      if (drh1) v /= drh1[i];
    } else if (!solid && solid_next) {
      v = rh * ahz[i];
      if (drh1_next) v /= drh1_next[i];
    } else {
      continue;
    }
    ap[i] += v;
    d6[i] = ss::FLUID_FACING_SOLID;
    total += std::fabs(v);
    sum.flo += v;
  }
  TOTFLO(INDVAR) += total;
  return sum;
}

}  // namespace

void STRAHL(bool dbg) {
  if (FLAG || dbg) BANNER(1, "strahl", INDVAR);
  const bool solid_two_up = IZ + 2 <= NZ && SLBHAS(IZ + 2, SOLID_MATERIAL);
  if (!(SOLIDL || SOLIDM || SOLIDN || solid_two_up)) {
    if (FLAG || dbg) BANNER(2, "strahl", INDVAR);
    return;
  }
  if (dbg) {
    WRTX40("before the loop");
    print_slabs();
  }
  Links sum;
  if (!WVLCTY) {
    cut_mixed_links();
  } else {
    sum = w_links(dbg);
  }
  if (dbg) {
    WRTX40("after the loop");
    WRNR3("totflo", TOTFLO(INDVAR), "totsor", sum.totsor, "flo", sum.flo);
    print_slabs();
  }
  if (FLAG || dbg) BANNER(2, "strahl", INDVAR);
}

void STRSTF(int32_t mphi, bool dbg) {
  if (FLAG || dbg) BANNER(1, "strstf", mphi);
  if (dbg) {
    WRNI2("indvar", INDVAR, "NGOTO", mphi);
    PRSLB0(KSU, "subf");
  }
  // The stiffness-variation terms across solid faces carry the weight 0: nothing reaches SU.
  if (dbg && (SOLIDL || SOLIDM || SOLIDN)) {
    if (mphi == stdvar::V1) WRTX40("v-section of strstf entered");
    if (mphi == stdvar::W1) WRTX40("w-section of strstf entered");
    WRTX40("cells below solid");
    WRTX40("cells in solid below fluid");
    WRTX40("cells both in and below solid");
  }
  if (dbg) {
    WRNI2("indvar", INDVAR, "NGOTO", mphi);
    PRSLB0(KSU, "suaf");
    WRNR1("totsor", 0.0f);
    PRSLB0(KSU, "sust");
  }
  if (FLAG || dbg) BANNER(2, "strstf", mphi);
}

}  // namespace braxo
