// GXBFC and BFCVFX.
#include "bfc/library_entry.hpp"

#include <string>
#include <string_view>

#include "bfc/cell_geometry.hpp"
#include "bfc/geometry_access.hpp"
#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "multiblock/cell_geometry_kernel.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/patches/patchwise_tables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/fieldfn/neighbour_functions.hpp"
#include "util/fieldfn/patchwise_fields.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/vectors.hpp"
#include "util/patch/patch_access.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace {

constexpr int32_t P1 = 1, P2 = 2, U1 = 3, W2 = 8;
constexpr int32_t EAST = 2, LOW = 7;

// Cartesian inflow values of the current patch and the component base, kept between calls.
struct EntryState {
  float uc = 0.0f, vc = 0.0f, wc = 0.0f;
  int32_t base = 0;
};
EntryState state;
const PerRun per_run{state};

bool begins(std::string_view name, std::string_view prefix) {
  return name.substr(0, prefix.size()) == prefix;
}
bool boundary_patch(std::string_view name) {
  return begins(name, "NOCPCK") || begins(name, "SCRSO") || begins(name, "SCRSF") ||
         begins(name, "BFC");
}

// Groups 11 and 13 in the first sweep: the Cartesian values of the current patch.
void cartesian_values() {
  const bool first_phase = LTPHS1(INDVAR);
  const char* names[3] = {first_phase ? "UCRT" : "U2CR", first_phase ? "VCRT" : "V2CR",
                          first_phase ? "WCRT" : "W2CR"};
  float* value[3] = {&state.uc, &state.vc, &state.wc};
  for (int32_t k = 0; k < 3; ++k) {
    *value[k] = 0.0f;
    const int32_t n = IVARNM(names[k]);
    if (n <= 0 || !LSTORD(n)) continue;
    float coef = -999.0f, val = 0.0f;
    GETCVN(CURPAT.view(), n, coef, val);
    if (coef != -999.0f) *value[k] = val;
  }
  state.base = 3 * ((INDVAR - U1) / 2);
}

// The patch-wise store of the variable being solved; 0 for a variable without one.
int32_t patchwise_store(int32_t section) {
  int32_t v = INDVAR;
  if (section != source_value_section(1)) {
    if (v == IVARNM("UC1")) v = U1;
    if (v == IVARNM("VC1")) v = U1 + 2;
    if (v == IVARNM("WC1")) v = U1 + 4;
  }
  if (v < P1 || v > W2) return 0;
  const bool phase2 = v % 2 == 0;
  const int32_t within = (v - 1) / 2;  // 0 P, 1 U, 2 V, 3 W
  return (phase2 ? PV_VMS2 : PV_VMAS) + within;
}

// A patch type on the high side of its cells (EAST, NORTH, HIGH).
bool high_side(int32_t type) { return type == 2 || type == 4 || type == 6; }

// The corners of the face of cell (ix, iy) on side s (0 low, 1 high) of the patch's direction:
// offsets (normal, t1, t2) applied to (x, y, z) for EAST/WEST, (y, z, x) for NORTH/SOUTH, (z, x,
// y) for HIGH/LOW.
void face_corners(int32_t type, int32_t s, int32_t ix, int32_t iy, int32_t iz,
                  float corner[4][3]) {
  static constexpr int32_t T1[4] = {0, 0, 1, 1}, T2[4] = {0, 1, 1, 0};
  for (int32_t k = 0; k < 4; ++k) {
    int32_t o[3];  // offsets in x, y, z
    if (type <= 3) {
      o[0] = s, o[1] = T1[k], o[2] = T2[k];
    } else if (type <= 5) {
      o[1] = s, o[2] = T1[k], o[0] = T2[k];
    } else {
      o[2] = s, o[0] = T1[k], o[1] = T2[k];
    }
    CORXYZ(ix + o[0], iy + o[1], iz + o[2], corner[k][0], corner[k][1], corner[k][2]);
  }
}

// Group 13, step 3: the mass flux per unit face area of a pressure (mass) patch.
void mass_inflow() {
  const int32_t phase = INDVAR == P1 ? 1 : 2;
  float rhoin = phase == 1 ? BFCA : DRH1C;
  const float rhoref = phase == 1 ? RHO1 : RHO2;
  const int32_t den = phase == 1 ? DEN1 : DEN2;
  if (rhoref <= 0.0f && den >= 1 && den <= NPHI && LSTORD(den)) {
    float coef = -999.0f, val = 0.0f;
    GETCVN(CURPAT.view(), den, coef, val);
    if (coef != -999.0f) rhoin = val;
  }
  const int64_t l = L0F(VAL);
  if (INDVAR == P1 && (begins(CURPAT.view(), "SCRS") || begins(CURPAT.view(), "NOCPCK"))) {
    rhoin = F[l + IYL + int64_t{IXL - 1} * NY];
  }
  if (rhoin == 0.0f) {
    WRTX40("INLET DENSITY NOT SET IN GXBFC:");
    WRNTX4("PATCH", CURPAT.view().substr(0, 4));
    WRNI1("PHASE", phase);
    error_stop(2, StopScope::program);
  }
  if (ITYPE < EAST || ITYPE > LOW) {
    WRTX40("GXBFC: CALL DISALLOWED.");
    WRTX40("ONLY PATCHES OF TYPES; \"EAST\",...,\"LOW\" ");
    WRTX40("ARE PERMITTED.");
    error_stop(2, StopScope::program);
  }
  bfc_face_mass_flux(ITYPE, state.uc, state.vc, state.wc, rhoin, l);
}

void patch_values(int32_t section) {
  const int32_t pv = patchwise_store(section);
  if (ISWEEP > FSWEEP) {
    if (pv > 0) FNPAXY(VAL, pv);
    return;
  }
  if (INDVAR == P1 || INDVAR == P2) {
    mass_inflow();
  } else if (section == source_value_section(2)) {
    BFCVCM(state.uc, state.vc, state.wc);
  } else {
    BFCVFX(state.base + 1, state.base + 2, state.base + 3, state.uc, state.vc, state.wc, IZSTEP,
           VAL, -bfc_entry_work_slab);
  }
  if (pv > 0) FNXYPA(pv, VAL);
}

}  // namespace

void GXBFC() {
  NAMSUB = "GXBFC ";
  if (IGR == GROUP_START && ISC == START_SECOND_STORAGE)
    GXMAKE(bfc_entry_work_slab, NX * NY, "DUMM");
  if (IGR == GROUP_START && ISC == START_STORAGE) {
    for (int32_t ipat = 1; ipat <= NUMPAT; ++ipat) {
      if (!boundary_patch(NAMPAT[ipat].view())) continue;
      for (int32_t pv = PV_VMAS; pv <= PV_WRES; ++pv) MAKEPV(pv, ipat);
      if (!ONEPHS) {
        for (int32_t pv = PV_VMS2; pv <= PV_WRS2; ++pv) MAKEPV(pv, ipat);
      }
    }
  }
  if ((IGR == GROUP_INITIAL_VALUES || IGR == GROUP_SOURCES) && ISWEEP <= FSWEEP) cartesian_values();
  if (IGR == GROUP_INITIAL_VALUES) {
    if (ISC == initial_value_section(1)) {
      BFCVFX(state.base + 1, state.base + 2, state.base + 3, state.uc, state.vc, state.wc,
             IZSTEP, VAL, -bfc_entry_work_slab);
    } else if (ISC == initial_value_section(2)) {
      BFCVCM(state.uc, state.vc, state.wc);
    }
  }
  if (IGR == GROUP_SOURCES && ISC >= source_value_section(1) && ISC <= source_value_section(3))
    patch_values(ISC);
  NAMSUB = "gxbfc ";
}

void bfc_face_mass_flux(int32_t type, float uc, float vc, float wc, float rho, int64_t val) {
  const int32_t side = high_side(type) ? 1 : 0;
  const float inflow_sign = side == 1 ? -1.0f : 1.0f;
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      float c[4][3], opposite[4][3], n[3];
      face_corners(type, side, ix, iy, IZSTEP, c);
      face_corners(type, 1 - side, ix, iy, IZSTEP, opposite);
      // The grid direction across the cell, from its low face to its high face.
      double direction[3] = {0.0, 0.0, 0.0};
      for (int32_t k = 0; k < 4; ++k)
        for (int32_t q = 0; q < 3; ++q)
          direction[q] += side == 1 ? c[k][q] - opposite[k][q] : opposite[k][q] - c[k][q];
      QUADN4(c[0], c[1], c[2], c[3], n);
      // The corners' normal points against the grid direction on a right-handed grid and along
      // it on a left-handed (mirrored) one: turned to point along it, it is the outward normal of
      // a high-side face and the inward one of a low-side face on either grid. A cell of no
      // thickness is taken as right-handed.
      const double along = n[0] * direction[0] + n[1] * direction[1] + n[2] * direction[2];
      const float turn = along > 0.0 ? 1.0f : -1.0f;
      F[val + iy + int64_t{ix - 1} * NY] =
          (turn * n[0] * uc + turn * n[1] * vc + turn * n[2] * wc) * rho * inflow_sign;
    }
  }
}

void BFCVFX(int32_t I1, int32_t I2, int32_t I3, float UC, float VC, float WC, int32_t IZ,
            int32_t Y, int32_t LW) {
  NAMSUB = "BFCVFX";
  FN1(Y, 0.0f);
  // Direction of a code: 1-3 east, 4-6 north, 7-9 high; 0 for any other code.
  auto direction = [](int32_t code) {
    return code >= 1 && code <= 3 ? 3 : code >= 4 && code <= 6 ? 1 : code >= 7 && code <= 9 ? 5 : 0;
  };
  const int32_t codes[3] = {I1, I2, I3};
  const float values[3] = {UC, VC, WC};
  for (int32_t c = 0; c < 3; ++c) {
    if (values[c] == 0.0f) continue;
    const int32_t d = direction(codes[c]);
    if (d != 0) UNIVFL(LW, c + 1, d, IZ);
    FN34(Y, LW, values[c]);
  }
  NAMSUB = "bfcvfx";
}

}  // namespace braxo
