// GXSURF: explicit limited convection of the liquid fraction, its copy at the start of each time
// step and the patch terms of the free-surface model.
#include "models/two_phase/free_surface.hpp"

#include <algorithm>
#include <cmath>

#include "assembly/assembly_words.hpp"
#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "control/time_step_words.hpp"
#include "models/two_phase/force_fields.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "props/material_properties.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/slab/slab_primitives.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {

using slab::store;

namespace {

// Convects the liquid fraction SURN explicitly, using face values of the old fraction VFOL, and
// adds the result to the source and coefficient slabs of the SURN equation. GXSURF picks the step
// from the group and section words. Each time step raises a flag, and the slab starts that follow
// copy SURN into VFOL until the last slab clears it. The volume fluxes are kept while R1 is
// convected and read back when the SURN sources are assembled, so R1 has to come before SURN on a
// slab.
FreeSurfaceState& S = free_surface_state;
using force_fields::over_patch;

void set_up() {
  USOURC = true;
  // The material index needs a band of mixture cells between the limits: with RUPLIM left at
  // its default of 0, every cell holding a trace of liquid would count as full of it.
  if (RUPLIM <= RLOLIM) RUPLIM = 1.0f - RLOLIM;
  // Zero means not made: later tests on these offsets skip a direction one cell wide, so values
  // left from an earlier set-up have to be cleared first.
  S.cone = S.conn = S.conh = S.area = S.volo = 0;
  S.copy = S.transient_by_patch = false;
  if (NX > 1) MAKE(KXYDX);
  if (NY > 1) MAKE(KXYDY);
  if (NX > 1) GXMAKE(S.cone, NXNY, "CONE");
  if (NY > 1) GXMAKE(S.conn, NXNY, "CONN");
  if (NZ > 1) {
    GXMAKE(S.conh, NXNY, "CONH");
    GXMAKE(S.area, NXNY, "AREA");
  }
  if (W1AD != 0.0f) GXMAKE(S.volo, NZ * NXNY, "VOLO");
}

void time_step_start() {
  S.copy = true;
  if (W1AD == 0.0f || S.volo <= 0) return;
  const float* ah = store(IAHZ);
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    float* volo = store(S.volo + (iz - 1) * NXNY);
    const float dz = F[int64_t{KZDZ} + iz];
    over_patch([&](int32_t i) { volo[i] = dz * ah[i]; });
  }
}

void slab_start() {
  if (!S.copy) return;
  float* vfol = store(L0F(S.vfol));
  const float* surn = store(L0F(S.surn));
  over_patch([&](int32_t i) { vfol[i] = surn[i]; });
  if (IPRPS != 0)
    FNPRPS(IPRPS, S.vfol, RLOLIM, RUPLIM, static_cast<float>(IPRPSB), static_cast<float>(IPRPSA));
  // The flag falls only after the last slab, so later sweeps of the step leave VFOL at its
  // old-time value.
  if (IZ == NZ) S.copy = false;
}

// The R1 convection hands over its face volume fluxes (velocity times area, before the density
// weighting) one direction at a time, in the work slab the liquid-height model reads too.
void keep_face_fluxes() {
  const int32_t into = NDIR == 1 ? S.conn : NDIR == 3 ? S.cone : NDIR == 5 ? S.conh : 0;
  if (into > 0) CPYNXY(into, KD9);
}

// The faces of one lateral direction: n cells a line, `step` words apart, lines `line` words
// apart; with `cyclic` the last cell's face leads to the first cell.
void lateral_faces(int32_t flux, int32_t vel, int32_t width, int32_t n, int32_t lines,
                   int32_t step, int32_t line, bool cyclic) {
  const float* fl = store(flux);
  const float* v = store(vel);
  const float* d = store(width);
  const float* phi = store(L0F(S.vfol));
  float* su = store(KSU);
  // Cyclic numbering with n = 4 turns 5 into 1, 6 into 2 and 0 into 4; otherwise positions beyond
  // the ends are held at the end cells.
  auto wrap = [&](int32_t k) { return cyclic ? (k + n - 1) % n + 1 : std::clamp(k, 1, n); };
  const int32_t faces = cyclic ? n : n - 1;
  for (int32_t l = 0; l < lines; ++l) {
    const int32_t base = l * line;
    auto cell = [&](int32_t k) { return base + (k - 1) * step + 1; };
    for (int32_t k = 1; k <= faces; ++k) {
      const int32_t face = cell(k);
      const float f = fl[face];
      int32_t u, dn, uu;
      if (f >= 0.0f) {
        // At a non-cyclic first cell the far-upwind cell is U itself, which makes that slope zero
        // and the face value plain first-order upwind.
        u = k, dn = wrap(k + 1), uu = k == 1 && !cyclic ? k : wrap(k - 1);
      } else {
        u = wrap(k + 1), dn = k, uu = k + 1 == n && !cyclic ? u : wrap(k + 2);
      }
      const int32_t cu = cell(u), cd = cell(dn), cuu = cell(uu);
      const float value = free_surface_face_value(phi[cuu], phi[cu], phi[cd], d[cuu], d[cu],
                                                  d[cd], v[face], DT);
      // What leaves one cell enters the next with the same value and flux, so liquid is conserved;
      // a negative f reverses both.
      su[face] -= value * f;
      su[cell(wrap(k + 1))] += value * f;
    }
  }
}

// Each slab computes its own high face and takes the flow through its low face from AREA, where
// the slab below left it, so the slabs must be visited from 1 upwards. At IZ = 5 of NZ = 5 the
// four slabs held are 4, 5, 5 and 5.
void high_faces() {
  const auto slab_of = [](int32_t iz) { return std::clamp(iz, 1, NZ); };
  const float* fl = store(S.conh);
  const float* w = store(L0F(stdvar::W1));
  const float grid = W1AD != 0.0f && KZWG > 0 ? W1AD * F[int64_t{KZWG} + IZ] : 0.0f;
  float* su = store(KSU);
  float* area = store(S.area);
  // The old fraction of the slabs IZ - 1 .. IZ + 2 that the faces reach.
  int64_t slab_at[4];
  for (int32_t k = 0; k < 4; ++k) slab_at[k] = L0WFZ(S.vfol, slab_of(IZ - 1 + k));
  auto phi_at = [&](int32_t iz, int32_t i) { return F[slab_at[iz - (IZ - 1)] + i]; };
  for (int32_t i = 1; i <= NXNY; ++i) {
    const float f = fl[i];
    const int32_t u = f >= 0.0f ? IZ : slab_of(IZ + 1);
    const int32_t dn = f >= 0.0f ? slab_of(IZ + 1) : IZ;
    const int32_t uu = f >= 0.0f ? slab_of(IZ - 1) : slab_of(IZ + 2);
    auto phi = [&](int32_t iz) { return phi_at(iz, i); };
    auto dz = [&](int32_t iz) { return F[int64_t{KZDZ} + iz]; };
    const float value = free_surface_face_value(phi(uu), phi(u), phi(dn), dz(uu), dz(u), dz(dn),
                                                w[i] - grid, DT);
    if (IZ < NZ) su[i] -= value * f;
    // The carry from the slab below has to be used before the next line overwrites it; slab 1 has
    // none, so what the last slab left there is ignored.
    if (IZ > 1) su[i] += area[i];
    area[i] = value * f;
  }
}

void liquid_convection() {
  if (NY > 1 && S.conn > 0)
    lateral_faces(S.conn, L0F(stdvar::V1), KXYDY, NY, NX, 1, NY, false);
  if (NX > 1 && S.cone > 0)
    lateral_faces(S.cone, L0F(stdvar::U1), KXYDX, NX, NY, NY, 1, XCYCLE);
  if (NZ > 1 && S.conh > 0) high_faces();
  // Once a coefficient patch has supplied the transient term, adding it here as well would count
  // it twice.
  if (S.transient_by_patch) return;
  const float* vol = store(IVOL);
  const float* vfol = store(L0F(S.vfol));
  const float* surn = store(L0F(S.surn));
  float* ap = store(KAP);
  float* su = store(KSU);
  for (int32_t i = 1; i <= NXNY; ++i) {
    // The source is a residual: old liquid content minus the present one, so this part vanishes
    // when SURN equals VFOL.
    ap[i] += vol[i] / DT;
    su[i] += vol[i] * vfol[i] / DT;
    su[i] -= vol[i] * surn[i] / DT;
  }
}

// The face area of the exit patch's type; 0 for a type that is not a face.
int32_t exit_area() {
  switch (ITYPE) {
    case 2: case 3: return IAEX;
    case 4: case 5: return IANY;
    case 6: case 7: return IAHZ;
    default: return 0;
  }
}

void patch_terms() {
  const float* vol = store(IVOL);
  if (ISC == SOURCE_COEFFICIENT) {
    S.transient_by_patch = true;
    float* co = store(L0F(CO));
    over_patch([&](int32_t i) { co[i] = vol[i] / DT; });
  } else if (ISC == source_coefficient_section(1) && INDVAR == stdvar::P1) {
    float* co = store(L0F(CO));
    const float* den = store(L0F(DEN1));
    over_patch([&](int32_t i) { co[i] = den[i]; });
  } else if (ISC == SOURCE_VALUE) {
    float* val = store(L0F(VAL));
    const float* vfol = store(L0F(S.vfol));
    if (W1AD != 0.0f && S.volo > 0) {
      const float* volo = store(S.volo + (IZ - 1) * NXNY);
      // Multiplied by the coefficient vol / DT this gives the old liquid content over DT: with
      // vfol 0.5, volo 1 and vol 2 the value is 0.25, and 0.25 * 2 = 0.5 = vfol * volo.
      over_patch([&](int32_t i) { val[i] = vfol[i] * volo[i] / (vol[i] + TINY); });
    } else {
      over_patch([&](int32_t i) { val[i] = vfol[i]; });
    }
  } else if (ISC == source_value_section(1) && INDVAR == S.surn) {
    const int32_t a = exit_area();
    if (a == 0) {
      WRTXU6("* Please Use Area Type For Exit Boundary");
      WRTXU6("   Where Outflow of Liquid is Expected *");
      error_stop(2);
    }
    float* val = store(L0F(VAL));
    const float* mout = store(KMOUT1);
    const float* surn = store(L0F(S.surn));
    const float* den = store(L0F(DEN1));
    const float* area = store(a);
    over_patch([&](int32_t i) {
      // Mass outflow over density and area is a velocity, and SURN gives the liquid's share: mout
      // 6, den 2, area 3 and surn 0.5 give -0.5.
      val[i] = -mout[i] * surn[i] / (den[i] + TINY) / (area[i] + TINY);
    });
  }
}

}  // namespace

float free_surface_face_value(float phi_uu, float phi_u, float phi_d, float d_uu, float d_u,
                              float d_d, float v, float dt) {
  const float sd = d_u + d_d, su = d_uu + d_u;
  if (sd <= 0.0f || su <= 0.0f) return phi_u;
  // Slopes along the coordinate on the downwind and the far-upwind side of U.
  float gd = 2.0f * (phi_d - phi_u) / sd;
  float gu = 2.0f * (phi_u - phi_uu) / su;
  if (v < 0.0f) {
    gd = -gd;
    gu = -gu;
  }
  float g = 0.0f;
  // Slopes of opposite sign mark a local extremum and a zero slope a flat; g stays 0 there, so the
  // face takes the upwind value.
  if (gd * gu > 0.0f) {
    const float m = std::min({2.0f * std::fabs(gd), 0.5f * (std::fabs(gd) + std::fabs(gu)),
                              2.0f * std::fabs(gu)});
    g = std::copysign(m, gd);
  }
  const float sign = v < 0.0f ? -1.0f : 1.0f;
  // With widths 1, values 1.0, 0.5 and 0.2 for UU, U and D, v = 0.5 and dt = 1, gd is -0.3, gu is
  // -0.5 and g is -0.4, so the result is 0.5 - 0.2 * 0.5 = 0.4. When the flow crosses the whole
  // upwind cell in one step the correction vanishes.
  return phi_u + 0.5f * g * (sign * d_u - v * dt);
}

void GXSURF() {
  NAMSUB = "GXSURF";
  if (IGR == GROUP_START && ISC == START_SECOND_STORAGE) {
    set_up();
  } else if (IGR == GROUP_START && ISC == START_AFTER_ECHO) {
    S.vfol = IVARNM("VFOL");
    S.surn = IVARNM("SURN");
  } else if (IGR == GROUP_STAGES && ISC == STAGE_STEP_START) {
    time_step_start();
  } else if (IGR == GROUP_STAGES && ISC == STAGE_SLAB_START) {
    slab_start();
  } else if (IGR == GROUP_TERMS && ISC == TERMS_CONVECTION && INDVAR == stdvar::R1) {
    keep_face_fluxes();
  } else if (IGR == GROUP_TERMS && ISC == TERMS_SOURCES && INDVAR == S.surn && S.surn > 0) {
    liquid_convection();
  } else if (IGR == GROUP_SOURCES &&
             (ISC == SOURCE_COEFFICIENT || ISC == source_coefficient_section(1) ||
              ISC == SOURCE_VALUE || ISC == source_value_section(1))) {
    patch_terms();
  }
  NAMSUB = "gxsurf";
}

}  // namespace braxo
