// UTURSO: the sources of the model's own equations (KE, EP, the stresses, the scalar fluxes),
// the stress and flux divergence of the mean-flow equations (mean_flow_divergence.cpp), and the
// normalised source sum of every solved variable for the convergence test.
#include <cmath>
#include <cstdlib>

#include "models/turbulence/reynolds_stress/mean_flow_divergence.hpp"
#include "models/turbulence/reynolds_stress/model_helpers.hpp"
#include "models/turbulence/reynolds_stress/reynolds_stress.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo {
namespace {

using rsm::Field;
using rsm::at;
rsm::Words& W = rsm::words;

constexpr float TWO_THIRDS = 2.0f / 3.0f;

// Step 1: KAP gains C*EPDK*DEN1*VOL; NXY := C*EPDK, NXY2 := DEN1*VOL for the explicit part.
void implicit_part(float c1rs, float* ap) {
  float* nxy = at(rsm::NXY);
  float* nxy2 = at(rsm::NXY2);
  const float* epdk = at(rsm::EPDK);
  const float* den = at(rsm::DEN1);
  const float* vol = F + W.geo.vol;
  for (int32_t i = 1; i <= W.nxny; ++i) {
    // C*EPDK is the rate of a linear sink. KAP takes its coefficient here, and flux_source takes
    // the sink at the current value from KSU with the same two fields, so the two parts stay
    // consistent.
    nxy[i] = c1rs * epdk[i];
    nxy2[i] = den[i] * vol[i];
    ap[i] += nxy2[i] * nxy[i];
  }
}

// k is the stress index: 0 to 2 the normal stresses, 3 UV, 4 UW, 5 VW. Each group of Field
// enumerators must keep this order, because its members are reached by adding k.
void stress_source(int k, float* su) {
  const float* nxy = at(rsm::NXY);
  const float* nxy2 = at(rsm::NXY2);
  const float* ke = at(rsm::KE);
  const float* epdk = at(rsm::EPDK);
  const float* ratio = at(static_cast<Field>(rsm::U2DK + k));
  const float* p = at(static_cast<Field>(rsm::PU2 + k));
  const float* d = at(static_cast<Field>(rsm::DU2 + k));
  if (k < 3) {
    // At a ratio of 2/3 the first term vanishes and P + D - 2/3*EPDK*KE remains, times DEN1*VOL.
    // The shear stresses below have no 2/3 parts.
    for (int32_t i = 1; i <= W.nxny; ++i)
      su[i] += ((TWO_THIRDS - ratio[i]) * nxy[i] * ke[i] + p[i] + d[i] -
                TWO_THIRDS * epdk[i] * ke[i]) * nxy2[i];
  } else {
    for (int32_t i = 1; i <= W.nxny; ++i)
      su[i] += (-nxy[i] * ratio[i] * ke[i] + p[i] + d[i]) * nxy2[i];
  }
  // The SSG terms come on top of the sum above, not in its place.
  if (!rsm::is_ssg()) return;
  const float* r3 = at(static_cast<Field>(rsm::R3U2 + k));
  const float* r4 = at(static_cast<Field>(rsm::R4U2 + k));
  const float* r5 = at(static_cast<Field>(rsm::R5U2 + k));
  const float* b = at(static_cast<Field>(rsm::BU2 + k));
  const float* pk = at(rsm::PK);
  const float c1s = W.c.SSGC1S;
  for (int32_t i = 1; i <= W.nxny; ++i)
    su[i] += (r3[i] + r4[i] + r5[i] - c1s * pk[i] * b[i]) * nxy2[i];
}

// The production in s1 enters whole, that in s2 only with the share 1 - RSCT3.
void flux_source(int32_t v, Field s1, Field s2, float* su) {
  const float* nxy = at(rsm::NXY);
  const float* nxy2 = at(rsm::NXY2);
  const float* p1 = at(s1);
  const float* p2 = at(s2);
  const float* phi = F + L0F(v);
  const float keep = 1.0f - W.c.RSCT3;
  for (int32_t i = 1; i <= W.nxny; ++i)
    su[i] += (keep * p2[i] + p1[i] - nxy[i] * phi[i]) * nxy2[i];
}

void turbulence_sources(int32_t v, int32_t s) {
  float* ap = F + KAP;
  float* su = F + KSU;
  // Has to run first: it fills NXY and NXY2, which the branches below read.
  implicit_part(rsm::per_variable(W.GC1RS, s), ap);
  const float* nxy = at(rsm::NXY);
  const float* nxy2 = at(rsm::NXY2);
  const float* ke = at(rsm::KE);
  const float* epdk = at(rsm::EPDK);
  const float* pk = at(rsm::PK);
  const std::string_view lead = rsm::name_of(v).substr(0, 3);
  if (v == stdvar::KE) {
    for (int32_t i = 1; i <= W.nxny; ++i) su[i] += (pk[i] - epdk[i] * ke[i]) * nxy2[i];
  } else if (v == stdvar::EP) {
    const float twice = rsm::is_ssg() ? 2.0f : 1.0f;
    // NXY already holds C*EPDK, so dividing by RSC1 leaves RSCE1*EPDK*PK where C equals RSC1; the
    // factor 2 does the same under SSG where C is half of RSC1.
    const float c1 = twice * W.c.RSCE1 / W.c.RSC1, c2 = twice * W.c.RSCE2 / W.c.RSC1;
    for (int32_t i = 1; i <= W.nxny; ++i)
      su[i] += (c1 * pk[i] - c2 * epdk[i] * ke[i]) * nxy[i] * nxy2[i];
  } else if (const int k = rsm::stress_index(v); k >= 0) {
    stress_source(k, su);
  } else if (W.SFMODE == 3 && (lead == "USC" || lead == "UTR")) {
    flux_source(v, rsm::PUS1, rsm::PUS2, su);
  } else if (W.SFMODE == 3 && (lead == "VSC" || lead == "VTR")) {
    flux_source(v, rsm::PVS1, rsm::PVS2, su);
  } else if (W.SFMODE == 3 && (lead == "WSC" || lead == "WTR")) {
    flux_source(v, rsm::PWS1, rsm::PWS2, su);
  }
}

// Steps 5 and 6: the normalised source sum of the slab, and the running total of the sweep on
// the last iteration of a slab.
void source_sums(int32_t v, int32_t s) {
  const float* ap = F + KAP;
  const float* su = F + KSU;
  float sum = 0.0f;
  // Cells with KAP at FIXVAL or above are left out, since their sources serve to fix a value and
  // would swamp the sum.
  for (int32_t i = 1; i <= W.nxny; ++i)
    if (ap[i] < FIXVAL) sum += std::fabs(su[i]);
  sum /= TINY + RESREF[v];
  if (L0STRS > 0) rsm::per_variable(L0STRS, s) = sum;
  if (ITHYD < LITHYD || PARAB || W.GTOTRS == 0) return;
  float& total = rsm::per_variable(W.GTOTRS, s);
  // The total restarts at slab 1, so slabs must come in ascending order: sums 0.2, 0.3 and 0.1
  // give totals 0.2, 0.5 and 0.6.
  if (IZSTEP < 2) total = 0.0f;
  total += sum;
  if (L0TTRS > 0) rsm::per_variable(L0TTRS, s) = total;
}

}  // namespace

void UTURSO() {
  NAMSUB = "UTURSO";
  if (W.RSMODE < 1) {
    NAMSUB = "uturso";
    return;
  }
  const int32_t v = INDVAR;
  // ISOLF can be negative, so its magnitude is the index; 0 means no per-variable entry.
  const int32_t s = v >= 1 && v <= MAX_NPHI ? std::abs(ISOLF(v)) : 0;
  if (LGTURB(v)) {
    turbulence_sources(v, s);
  } else {
    mean_flow_divergence(v);
  }
  // Comes last because it sums KSU as the terms above have left it.
  if (s >= 1 && LSOLVD(v)) source_sums(v, s);
  NAMSUB = "uturso";
}

}  // namespace braxo
