// GXPLAS: the plasma sub-model of the deposition module, its stores, settings, exchange
// coefficients and sources at each call point.
#include "models/cvd/plasma.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "assembly/cell_gradients.hpp"
#include "bfc/geometry_access.hpp"
#include "bfc/geometry_storage.hpp"
#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/patch/patch_access.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo::cvd {

namespace {

constexpr float NE_FLOOR = 0.001f;       // the least NE of the exchange coefficients (LNELIM)
constexpr float RIGHT_ANGLE = 1.570795f;  // the phase where PHI2 = 0
// The codes run without a gap from EAST to LOW, and node_distance relies on that when it tests a
// patch type by its two ends.
constexpr int32_t EAST = 2, WEST = 3, NORTH = 4, SOUTH = 5, HIGH = 6, LOW = 7;

// Reads go through this const name; look_up_variables alone writes to the variable numbers,
// through plasma_variables itself.
const PlasmaVariables& vars = plasma_variables;

// The cells of the current patch range of the slab, i = (IX-1)*NY + IY.
template <class Visit>
void over_patch(Visit&& visit) {
  // IY runs fastest, and cells count from 1: with NY = 10, the cell IX = 3, IY = 4 is number 24.
  for (int32_t ix = IXF; ix <= IXL; ++ix)
    for (int32_t iy = IYF; iy <= IYL; ++iy) visit((ix - 1) * NY + iy);
}

// The slab store of a stored variable (its cells from [1]); null for a variable not stored.
const float* cells_of(int32_t variable) { return variable > 0 ? F + L0F(variable) : nullptr; }

// Whether a cell is blocked: solid material or no porosity, where those fields are stored.
struct Blocking {
  // Both pointers are found when the object is made, so each call point builds its own after the
  // variable numbers are known. With neither field stored, no cell counts as blocked.
  const float* prps = cells_of(vars.PRPS);
  const float* vpor = cells_of(vars.VPOR);
  bool operator()(int32_t i) const {
    return (prps != nullptr && prps[i] >= 100.0f) || (vpor != nullptr && vpor[i] <= TINY);
  }
};

// A patch name shorter than the prefix gives a shorter piece and so does not match.
bool patch_starts(std::string_view prefix) { return CURPAT.view().substr(0, prefix.size()) == prefix; }

// The ionisation rate, capped at NEPAR(2); 0 where T0 = 0.
float ionisation(float t0) {
  // Keeps the division below from meeting a zero temperature.
  if (t0 == 0.0f) return 0.0f;
  // With NEPAR(3) = 1000, NEPAR(4) = 5 and T0 = 5 the formula gives about 368, which a cap of 100
  // cuts to 100. A cap left at 0 switches ionisation off for a positive NEPAR(3).
  return std::min(NEPAR[3] * std::exp(-NEPAR[4] / t0), NEPAR[2]);
}

// The named-data item `name`(k).
std::string item(const char* name, int32_t k) { return std::string(name) + "(" + std::to_string(k) + ")"; }

// ---- Group 1: stores, settings, variables ---------------------------------------------------------

void make_stores_and_read_settings() {
  GXMAKE(plasma_stores.GRAD1, NX * NY, "PHI1");
  GXMAKE(plasma_stores.GRAD2, NX * NY, "PHI2");
  // At this call point PLSGRD makes its three gradient slabs and returns before it looks at its
  // arguments, so zeros will do.
  PLSGRD(0, 0);
  // The node distances DXU, DYV and the z-direction field of the wall loss are laid out in every
  // run (KXYDX, KXYDY, KXYDZ): nothing to ask for.
  float r = PHIPAR[1];
  int32_t i = 0, absent = 0;
  bool l = false;
  std::string c;
  // This item is read with SPDGET because the absent flag is needed; the other items are read
  // without one.
  SPDGET("CVD", "PHIPAR(1)", 1, r, i, l, c, absent);
  if (absent == 0) PHIPAR[1] = r;
  for (int32_t k = 2; k <= 4; ++k) SPDGTR("CVD", item("PHIPAR", k), PHIPAR[k]);
  for (int32_t k = 1; k <= 5; ++k) SPDGTR("CVD", item("NEPAR", k), NEPAR[k]);
  for (int32_t k = 1; k <= 4; ++k) SPDGTR("CVD", item("T0PAR", k), T0PAR[k]);
  SPDGTL("CVD", "LNELIM", LNELIM);
  // Only a missing PHIPAR(1) brings the warning, and the run goes on. The stop comes later, in
  // coupling_ratio, if the value is 0 when it is needed.
  if (absent != 0) {
    WRTX40("You have not fully specified the plasma");
    WRTXU6("You have not fully specified the plasma");
  }
}

void look_up_variables() {
  PlasmaVariables& v = plasma_variables;
  v.NE = IVARNM("NE");
  v.T0 = IVARNM("T0");
  v.PHI1 = IVARNM("PHI1");
  v.PHI2 = IVARNM("PHI2");
  v.VPOR = IVARNM("VPOR");
  v.PRPS = IVARNM("PRPS");
  v.GION = IVARNM("GION");
  v.GAMM = IVARNM("GAMM");
  v.PHIT = IVARNM("PHIT");
}

// ---- Group 9 section 7: laminar exchange coefficients -------------------------------------------

void exchange_coefficients() {
  const int32_t v = INDVAR;
  // Keeps INDVAR within the range used to subscript PRNDTL on the next line.
  if (v < 1 || v > MAX_NPHI) return;
  if (!(PRNDTL[v] == TLPX7 || PRNDTL[v] == -TLPX7)) return;
  const bool is_ne = v == vars.NE;
  float factor = 0.0f;
  if (is_ne) {
    factor = 1.0f;
  } else if (v == vars.T0) {
    factor = T0PAR[2];
  } else if (v == vars.PHI1 || v == vars.PHI2) {
    factor = PHIPAR[2];
  } else {
    return;
  }
  const float* ne = cells_of(vars.NE);
  // The factors of T0, PHI1 and PHI2 multiply the electron density, so without NE these variables
  // are left as they were.
  if (!is_ne && ne == nullptr) return;
  const float* density = F + L0F(DEN1);
  float* kd1 = F + KD1;
  const Blocking blocked;
  over_patch([&](int32_t i) {
    if (blocked(i)) {
      kd1[i] = 0.0f;
      return;
    }
    // With LNELIM on, a factor of 2, NE = 0.0005 and density 0.5 give 2 * 0.001 / 0.5 = 0.004. The
    // floor keeps the coefficient from vanishing where NE is near 0.
    const float coefficient =
        is_ne ? factor : factor * (LNELIM ? std::max(ne[i], NE_FLOOR) : ne[i]);
    kd1[i] = coefficient / density[i];
  });
}

// ---- Group 13 section 8: source coefficients ----------------------------------------------------

// The node distance normal to a face patch of type `type` for the current slab; null for other
// types.
const float* node_distance(int32_t type) {
  if (type < EAST || type > LOW) return nullptr;
  const bool x = type == EAST || type == WEST, y = type == NORTH || type == SOUTH;
  if (!BFC) return F + (x ? KXYDX : y ? KXYDY : KXYDZ);
  // Body-fitted: the centre-to-centre distance item of slab IZ, copied into a gradient slab.
  REDNUM(x ? DXGPE : y ? DYGPN : DZGPH, IZ, plasma_stores.DRDX, NX * NY);
  // The slab DRDX is borrowed as scratch here. PLSGRD zeroes it before forming a gradient and
  // keeps its results in GRAD1 and GRAD2, so neither use disturbs the other.
  return F + plasma_stores.DRDX;
}

void source_coefficients() {
  float* co = F + L0F(CO);
  const Blocking blocked;
  const int32_t v = INDVAR;
  const bool cool = patch_starts("COOL");
  if (cool || patch_starts("IONI")) {
    const float* ne = cells_of(vars.NE);
    const bool cooled = v == vars.T0 && cool;
    // Cooling of T0 scales with NE; the other cases at these patches need no NE and go on without
    // it.
    if (cooled && ne == nullptr) return;
    over_patch([&](int32_t i) {
      // FIXFLU must stay paired with the division by FIXFLU in source_values; changing one alone
      // rescales the source.
      co[i] = blocked(i) ? 0.0f : cooled ? T0PAR[3] * ne[i] : FIXFLU;
    });
    return;
  }
  // An unstored NE has number 0, so INDVAR = 0 would match it without the second test.
  if (v != vars.NE || v == 0) return;
  float type = 0.0f;
  int32_t ixf, ixl, iyf, iyl, izf, izl, itf, itl;
  GETPTN(CURPAT.view(), type, ixf, ixl, iyf, iyl, izf, izl, itf, itl);
  // The patch type comes back as a real, so it is rounded to the nearest integer before it is
  // compared with the face codes.
  const float* d = node_distance(static_cast<int32_t>(std::lround(type)));
  if (d == nullptr) return;
  over_patch([&](int32_t i) {
    // The wall loss acts in series with the half distance from node to face: NEPAR(1) = 4 and d =
    // 0.5 give 4 / (1 + 0.5 * 4 * 0.5) = 2, and d = 0 gives NEPAR(1) unchanged.
    co[i] = blocked(i) ? 0.0f : NEPAR[1] / (1.0f + 0.5f * NEPAR[1] * d[i]);
  });
}

// ---- Group 13 section 19: source values -----------------------------------------------------------

// PHIPAR(2)/PHIPAR(1), the coupling of PHI1 and PHI2; a run without PHIPAR(1) cannot form it.
float coupling_ratio() {
  if (PHIPAR[1] == 0.0f) {
    WRTX40("PHIPAR(1) is 0: the PHI1/PHI2 coupling");
    WRTX40("divides by it. Set PHIPAR(1) in CVD.");
    WRTXU6("PHIPAR(1) is 0: the PHI1/PHI2 coupling");
    WRTXU6("divides by it. Set PHIPAR(1) in CVD.");
    error_stop(1);
  }
  return PHIPAR[2] / PHIPAR[1];
}

void source_values() {
  float* val = F + L0F(VAL);
  const Blocking blocked;
  const int32_t v = INDVAR;
  // Variables not stored have number 0 and would match INDVAR = 0 in the tests below.
  if (v == 0) return;
  const bool electrode = patch_starts("ELE");
  if (v == vars.PHI1 || v == vars.PHI2) {
    const bool first = v == vars.PHI1;
    const float* other = cells_of(first ? vars.PHI2 : vars.PHI1);
    if (other == nullptr) return;
    const float ratio = coupling_ratio();
    const float c = electrode ? PHIPAR[4] * (first ? std::sin(PHIPAR[3]) : std::cos(PHIPAR[3]))
                              : 0.0f;
    const float sign = first ? -1.0f : 1.0f;
    // Away from "ELE" patches c is 0, so the two components drive each other with opposite signs:
    // with a ratio of 2, PHI2 = 3 gives PHI1 the value 6, while PHI1 = 3 gives PHI2 the value -6.
    over_patch([&](int32_t i) { val[i] = blocked(i) ? 0.0f : sign * ratio * (c - other[i]); });
    return;
  }
  const float* ne = cells_of(vars.NE);
  if (patch_starts("IONI") && ne != nullptr) {
    if (v == vars.T0 && plasma_stores.GRAD1 > 0 && plasma_stores.GRAD2 > 0) {
      const float* g1 = F + plasma_stores.GRAD1;
      const float* g2 = F + plasma_stores.GRAD2;
      over_patch([&](int32_t i) {
        // The squared gradients are those PLSGRD left for this slab when the iteration of T0
        // began, not ones formed here.
        val[i] = blocked(i) ? 0.0f : T0PAR[1] * ne[i] * (g1[i] + g2[i]) / FIXFLU;
      });
    } else if (v == vars.NE) {
      const float* t0 = cells_of(vars.T0);
      if (t0 == nullptr) return;
      over_patch([&](int32_t i) {
        val[i] = blocked(i) ? 0.0f : ionisation(t0[i]) * ne[i] / FIXFLU;
      });
    }
    return;
  }
  if (patch_starts("COOL")) {
    if (v == vars.NE) over_patch([&](int32_t i) { val[i] = blocked(i) ? 0.0f : NEPAR[5] / FIXFLU; });
    // T0 is not divided by FIXFLU: its coefficient at "COOL" is T0PAR(3) NE, so the value is the
    // temperature it is drawn towards.
    if (v == vars.T0) over_patch([&](int32_t i) { val[i] = blocked(i) ? 0.0f : T0PAR[4]; });
  }
}

// ---- Group 19 section 6: the outputs of the slab ----------------------------------------------------

void slab_outputs() {
  const Blocking blocked;
  const int32_t n = NX * NY;
  const float* phi1 = cells_of(vars.PHI1);
  const float* phi2 = cells_of(vars.PHI2);
  const float* ne = cells_of(vars.NE);
  const float* t0 = cells_of(vars.T0);
  // A null pointer here means that the output is not stored or that a field it is formed from is
  // missing; the loop then passes over it. The loop covers the whole slab, not the patch range.
  float* phit = vars.PHIT > 0 && phi1 && phi2 ? F + L0F(vars.PHIT) : nullptr;
  float* gamm = vars.GAMM > 0 && phi1 && phi2 ? F + L0F(vars.GAMM) : nullptr;
  float* gion = vars.GION > 0 && ne && t0 ? F + L0F(vars.GION) : nullptr;
  for (int32_t i = 1; i <= n; ++i) {
    const bool b = blocked(i);
    if (phit) phit[i] = b ? 0.0f : std::sqrt(phi1[i] * phi1[i] + phi2[i] * phi2[i]);
    if (gamm) {
      float g = 0.0f;
      // PHI2 = 0 would divide by zero, so the sign of PHI1 picks the angle, and both components 0
      // give +RIGHT_ANGLE. The arctangent of a ratio cannot tell opposite quadrants apart: (1, 1)
      // and (-1, -1) both give about 0.785.
      if (!b) g = phi2[i] == 0.0f ? (phi1[i] >= 0.0f ? RIGHT_ANGLE : -RIGHT_ANGLE)
                                  : std::atan(phi1[i] / phi2[i]);
      gamm[i] = g;
    }
    if (gion) gion[i] = b ? 0.0f : ionisation(t0[i]) * ne[i];
  }
}

}  // namespace

void PLSGRD(int32_t store, int32_t variable) {
  PlasmaStores& s = plasma_stores;
  if (IGR == GROUP_START && ISC == START_STORAGE) {
    GXMAKE(s.DRDX, NX * NY, "DRDX");
    GXMAKE(s.DRDY, NX * NY, "DRDY");
    GXMAKE(s.DRDZ, NX * NY, "DRDZ");
    return;
  }
  // For a variable that is not stored the target slab keeps its earlier contents.
  if (!(IGR == GROUP_STAGES && ISC == STAGE_ITERATION_START) || variable <= 0 || store <= 0) return;
  const int32_t n = NX * NY;
  // A direction with one cell is not computed below, and DRDX may still hold node distances, so
  // all three must start from zero.
  ZERO3N(s.DRDX, s.DRDY, s.DRDZ, n);
  const int32_t lin = L0F(variable);
  if (NX > 1) GRADX(lin, s.DRDX, IZ, false);
  if (NY > 1) GRADY(lin, s.DRDY, IZ, false);
  if (NZ > 1) GRADZ(lin, s.DRDZ, IZ, false);
  const float* dx = F + s.DRDX;
  const float* dy = F + s.DRDY;
  const float* dz = F + s.DRDZ;
  float* out = F + store;
  for (int32_t i = 1; i <= n; ++i) out[i] = dx[i] * dx[i] + dy[i] * dy[i] + dz[i] * dz[i];
}

// One call does at most one branch, chosen by IGR and ISC. The branches depend on earlier ones:
// the stores and variable numbers of group 1 serve all the rest, and the gradients formed for T0
// at the start of an iteration feed its heating source.
void GXPLAS() {
  NAMSUB = "GXPLAS";
  if (IGR == GROUP_START && ISC == START_STORAGE) {
    make_stores_and_read_settings();
  } else if (IGR == GROUP_START && ISC == START_AFTER_ECHO) {
    look_up_variables();
  } else if (IGR == GROUP_PROPERTIES && ISC == PROPERTY_LAMINAR_PRANDTL) {
    exchange_coefficients();
  } else if (IGR == GROUP_SOURCES && ISC == source_coefficient_section(7)) {
    source_coefficients();
  } else if (IGR == GROUP_SOURCES && ISC == source_value_section(7)) {
    source_values();
  } else if (IGR == GROUP_STAGES && ISC == STAGE_ITERATION_START) {
    if (INDVAR == vars.T0 && vars.T0 > 0) {
      PLSGRD(plasma_stores.GRAD1, vars.PHI1);
      PLSGRD(plasma_stores.GRAD2, vars.PHI2);
    }
  } else if (IGR == GROUP_STAGES && ISC == STAGE_SLAB_END) {
    slab_outputs();
  }
  NAMSUB = "gxplas";
}

}  // namespace braxo::cvd
