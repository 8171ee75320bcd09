// UST193 (the start of every slab) and UST194 (every slab iteration, before the variables are
// solved): the pointer words of the current slab, and the fields the model's equations read.
#include <algorithm>

#include "assembly/assembly_words.hpp"
#include "models/turbulence/reynolds_stress/model_helpers.hpp"
#include "models/turbulence/reynolds_stress/reynolds_stress.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo {
namespace {

using rsm::Field;
using rsm::at;
using rsm::present;
rsm::Words& W = rsm::words;

constexpr float FLOOR = 1.0E-10f;

// Refreshes the location only of a field backed by a variable; one with var 0 keeps the loc it
// already has.
void point(Field f) {
  rsm::Slot& s = W.field[f];
  if (s.var != 0) s.loc = L0F(s.var);
}
// Both ends are included, so the order of the Field enumerators decides which fields get pointed.
void point_range(Field first, Field last) {
  for (int f = first; f <= last; ++f) point(static_cast<Field>(f));
}

void fill(Field f, float value) {
  if (!present(f)) return;
  std::fill_n(at(f) + 1, W.nxny, value);
}

}  // namespace

void UST193() {
  NAMSUB = "UST193";
  point(rsm::U1);
  point(rsm::V1);
  point(rsm::W1);
  if (W.density_stored) point(rsm::DEN1);
  if (W.RSMODE >= 1) {
    point(rsm::KE);
    point(rsm::EP);
    point_range(rsm::U2RS, rsm::WTRS);
    point_range(rsm::DUDX, rsm::AH);
    point(rsm::WDPC);
    point_range(rsm::U2DK, rsm::VWDK);
    // Must precede the AH loop below, which divides by this slab field; braxo::DZ is the run's own
    // value, not the Field of the same name.
    fill(rsm::DZ, braxo::DZ);
    if (PARAB && present(rsm::AH)) {
      const float* vol = F + W.geo.vol;
      const float* dz = at(rsm::DZ);
      float* ah = at(rsm::AH);
      for (int32_t i = 1; i <= W.nxny; ++i) ah[i] = vol[i] / dz[i];
    }
    // Runs after the gradients are pointed, since fill writes through loc. In the first sweep the
    // model thus reads zero gradients until others are copied in.
    if (ISWEEP == FSWEEP)
      for (int f = rsm::DUDX; f <= rsm::DWDZ; ++f) fill(static_cast<Field>(f), 0.0f);
  }
  if (W.RSMODE >= 2) {
    point_range(rsm::PU2, rsm::DVW);
    if (rsm::is_ssg()) point_range(rsm::BU2, rsm::OVW);
  }
  if (W.SFMODE >= 2) point_range(rsm::DSDX, rsm::DSDZ);
  if (W.SFMODE == 3) point_range(rsm::PUS1, rsm::PWS2);
  NAMSUB = "ust193";
}

// Production is VIST times the sum of twice the squared diagonal gradients and the squared cross
// sums. With only dU/dy = 3 and VIST = 0.1, g is 9 and PK is 0.9.
void UPRODK() {
  NAMSUB = "UPRODK";
  const float* vist = F + L0F(VIST);
  const float *ux = at(rsm::DUDX), *uy = at(rsm::DUDY), *uz = at(rsm::DUDZ);
  const float *vx = at(rsm::DVDX), *vy = at(rsm::DVDY), *vz = at(rsm::DVDZ);
  const float *wx = at(rsm::DWDX), *wy = at(rsm::DWDY), *wz = at(rsm::DWDZ);
  float* pk = at(rsm::PK);
  for (int32_t i = 1; i <= W.nxny; ++i) {
    const float a = uy[i] + vx[i], b = uz[i] + wx[i], c = wy[i] + vz[i];
    const float g = 2.0f * (ux[i] * ux[i] + vy[i] * vy[i] + wz[i] * wz[i]) + a * a + b * b + c * c;
    pk[i] = vist[i] * g;
  }
  NAMSUB = "uprodk";
}

namespace {

// EPDK and each stress over KE, in one pass; a KE at or below TINY counts as TINY.
void ratios_to_k() {
  const float* ke = at(rsm::KE);
  const float* ep = at(rsm::EP);
  float* epdk = at(rsm::EPDK);
  const float* stress[6];
  float* ratio[6];
  int n = 0;
  for (int k = 0; k < 6; ++k) {
    const Field s = static_cast<Field>(rsm::U2RS + k), r = static_cast<Field>(rsm::U2DK + k);
    // Only pairs with both fields present are packed into the first n entries, so the cell loop
    // needs no further tests.
    if (!present(s) || !present(r)) continue;
    stress[n] = at(s);
    ratio[n++] = at(r);
  }
  for (int32_t i = 1; i <= W.nxny; ++i) {
    const float inverse = 1.0f / rsm::bounded(ke[i]);
    for (int k = 0; k < n; ++k) ratio[k][i] = inverse * stress[k][i];
    epdk[i] = inverse * ep[i];
  }
}

bool solved(Field f) { return W.field[f].var != 0 && LSOLVD(W.field[f].var); }

// Step 4.1 and 4.2: the normal stresses from KE, or KE from the normal stresses.
void normal_stresses_and_k() {
  float* ke = at(rsm::KE);
  // With no normal stress solved, each present one is a fixed share of KE. If at least one is
  // solved, KE follows from them unless it is solved itself, in which case both stay untouched.
  if (!solved(rsm::U2RS) && !solved(rsm::V2RS) && !solved(rsm::W2RS)) {
    const float share[3] = {W.c.RSFU2, W.c.RSFV2, W.c.RSFW2};
    for (int k = 0; k < 3; ++k) {
      const Field f = static_cast<Field>(rsm::U2RS + k);
      if (!present(f)) continue;
      float* s = at(f);
      for (int32_t i = 1; i <= W.nxny; ++i) s[i] = share[k] * ke[i];
    }
    return;
  }
  if (solved(rsm::KE)) return;
  float* normal[3] = {};
  for (int k = 0; k < 3; ++k)
    if (present(static_cast<Field>(rsm::U2RS + k))) normal[k] = at(static_cast<Field>(rsm::U2RS + k));
  float* ep = at(rsm::EP);
  for (int32_t i = 1; i <= W.nxny; ++i) {
    float sum = 0.0f;
    for (float* s : normal) {
      if (s == nullptr) continue;
      // The floor is written back to the stress before summing, so a negative value cannot lower
      // KE. Stresses of 0.4, 0.3 and 0.3 give KE = 0.5.
      s[i] = std::max(s[i], FLOOR);
      sum += s[i];
    }
    ke[i] = 0.5f * sum;
    ep[i] = std::max(ep[i], FLOOR);
  }
}

}  // namespace

void UST194() {
  NAMSUB = "UST194";
  if (W.RSMODE == 0) {
    NAMSUB = "ust194";
    return;
  }
  if (!W.density_stored) fill(rsm::DEN1, RHO1);
  if (W.RSMODE == 1) {
    UPRODK();
    const float* ke = at(rsm::KE);
    const float* ep = at(rsm::EP);
    float* epdk = at(rsm::EPDK);
    for (int32_t i = 1; i <= W.nxny; ++i) epdk[i] = ep[i] / rsm::bounded(ke[i]);
    // URSVIS tests this flag and, once it is set, no longer forms EPDK itself from the fields
    // read.
    W.epdk_formed = true;
    NAMSUB = "ust194";
    return;
  }
  normal_stresses_and_k();
  UPRDCT();
  if (W.c.RSBET != 0.0f) UPROD2();
  UREDIS();
  // An EP that is not solved is set equal to the production, with TINY as its lower limit.
  if (!solved(rsm::EP)) {
    float* ep = at(rsm::EP);
    const float* pk = at(rsm::PK);
    for (int32_t i = 1; i <= W.nxny; ++i) ep[i] = std::max(TINY, pk[i]);
  }
  // Comes last because it divides by the KE settled in normal_stresses_and_k and reads the EP that
  // may just have been replaced.
  ratios_to_k();
  W.epdk_formed = true;
  NAMSUB = "ust194";
}

// Maps k = 1..9 onto the fields from DUDX on; k = 5 is DUDX + 4, where copy_out puts dV/dy. A
// result of 0 makes that caller skip the copy.
int32_t reynolds_stress_gradient_location(int32_t k) {
  if (!W.set_up || k < 1 || k > 9) return 0;
  return W.field[rsm::DUDX + k - 1].loc;
}

}  // namespace braxo
