// GXLIFT and GXVORT: the lift force on the dispersed phase and the continuous phase's vorticity.
#include "models/two_phase/lift_force.hpp"

#include <algorithm>

#include "assembly/assembly_words.hpp"
#include "bfc/slab_vectors.hpp"
#include "control/storage_requests.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "assembly/slab_gradients.hpp"
#include "util/slab/slab_combinations.hpp"
#include "util/slab/slab_primitives.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {

using slab::store;

namespace {

LiftForceState& S = lift_force_state;
VorticityState& V = vorticity_state;

using force_fields::over_patch;

// The phase roles are never stored as variable numbers. The helpers here derive them from iph on
// each call, so iph must be set before any of them is used.
int32_t rc_var() { return S.iph == 0 ? stdvar::R1 : stdvar::R2; }
int32_t rd_var() { return S.iph == 0 ? stdvar::R2 : stdvar::R1; }
int32_t rho_c() { return S.iph == 0 ? KRHO1 : KRHO2; }
// A parabolic run keeps one slab of LFZ, other runs the whole field. With NXNY = 20, slab 3 starts
// at offset 40 and fills words 41 to 60.
int32_t lfz_slab() { return S.lfz + (PARAB ? 0 : (IZ - 1) * NXNY); }

void set_up() {
  // Only a positive CLIFTB makes phase 2 continuous; zero and negative values both select phase 1.
  S.iph = CLIFTB > 0.0f ? 1 : 0;
  if (!NULLPR) {
    WRTX40(S.iph == 1 ? "phase 2 =continuous:phase 1 = dispersed"
                      : "phase 1 =continuous:phase 2 = dispersed");
  }
  const std::string_view names[3] = {"LISU", "LISV", "LISW"};
  force_fields::find_relaxation(names, S.relax);
  // Names and addresses are paired by position, so both lists must keep the same order and length.
  const char* names8[9] = {"CL", "UDA", "UCA", "VRLX", "VRLY", "VRLZ", "SCON", "LFX", "LFY"};
  int32_t* stores[9] = {&S.cl, &S.uda, &S.uca, &S.vrlx, &S.vrly, &S.vrlz, &S.scon, &S.lfx, &S.lfy};
  for (int k = 0; k < 9; ++k) GXMAKE(*stores[k], NXNY, names8[k]);
  // Kept for all slabs because the W force averages LFZ over this slab and the next.
  GXMAKE(S.lfz, PARAB ? NXNY : NZ * NXNY, "LFZ");
  // At this call point GXVORT only makes its stores and hands back their locations, which
  // force_field passes in again later.
  GXVORT(S.iph, PARAB, NX, NY, NZ, S.omgx, S.omgy, S.omgz);
}

// The relative velocity of direction k (0 x, 1 y, 2 z) at the cell centres, into out.
void relative_velocity(int k, int32_t out) {
  // The two phases of a velocity are neighbours and the directions lie two apart: with iph = 1 and
  // k = 1, c is U1 + 3 (V2) and d is U1 + 2 (V1).
  const int32_t c = stdvar::U1 + 2 * k + S.iph;
  const int32_t d = stdvar::U1 + 2 * k + (1 - S.iph);
  if (!LSTORD(stdvar::U1 + 2 * k)) {
    FILLNXY(out, 0.0f);
    return;
  }
  const int32_t cells = k == 0 ? NX : k == 1 ? NY : NZ;
  // With a single cell across, there is no pair of faces to average, so the stored velocities are
  // used directly.
  if (k < 2 && cells < 2) {
    DIFNXY(out, L0F(d), L0F(c));
    return;
  }
  if (k == 2) {
    // The first slab has no lower neighbour and takes its own W. The last slab takes the W of the
    // slab below, and those between average the two.
    if (PARAB || IZ == 1) {
      DIFNXY(out, L0F(d), L0F(c));
    } else if (IZ == NZ) {
      DIFNXY(out, L0F(LNEGL(d)), L0F(LNEGL(c)));
    } else {
      // FNAV takes a store location as a negative number and a variable as a positive one; DIFNXY
      // takes plain locations.
      FNAV(-S.uda, d, "LOW");
      FNAV(-S.uca, c, "LOW");
      DIFNXY(out, S.uda, S.uca);
    }
    return;
  }
  const char* face = k == 0 ? "WEST" : "SOUTH";
  FNAV(-S.uda, d, face);
  FNAV(-S.uca, c, face);
  DIFNXY(out, S.uda, S.uca);
}

// Group 19 section 11: the force per unit volume of the slab.
void force_field() {
  S.first_sweep = FSWEEP == ISWEEP;
  S.debug = force_fields::in_debug_range();
  float* cl = store(S.cl);
  const float* rc = store(L0F(rc_var()));
  const float* rd = store(L0F(rd_var()));
  if (CLIFT == TLPXN(1)) {
    for (int32_t i = 1; i <= NXNY; ++i) cl[i] = CLIFTA * rc[i];
  } else if (CLIFT == TLPXN(2)) {
    // The cap on RD stops the coefficient from falling below 0.444 * CLIFTA: RD = 0.5 gives the
    // same result as RD = 0.2, since 1 - 2.78 * 0.2 = 0.444.
    for (int32_t i = 1; i <= NXNY; ++i) cl[i] = CLIFTA * (1.0f - 2.78f * std::min(rd[i], 0.2f));
  } else {
    over_patch([&](int32_t i) { cl[i] = CLIFT; });
  }
  // The vorticity must be refreshed before the cross product below reads it.
  GXVORT(S.iph, PARAB, NX, NY, NZ, S.omgx, S.omgy, S.omgz);
  relative_velocity(0, S.vrlx);
  relative_velocity(1, S.vrly);
  relative_velocity(2, S.vrlz);
  const int32_t lfz = lfz_slab();
  VCRSSL(S.lfx, S.lfy, lfz, S.vrlx, S.vrly, S.vrlz, S.omgx, S.omgy, S.omgz);
  const float* rho = store(rho_c());
  const int32_t components[3] = {S.lfx, S.lfy, lfz};
  for (int k = 0; k < 3; ++k) {
    if (!LSOLVD(stdvar::U1 + 2 * k)) continue;
    float* lf = store(components[k]);
    // Scales the cross product in place, so this relies on VCRSSL having refilled the component in
    // the same call. Components skipped above keep the bare cross product, which is also what the
    // debug print then shows.
    for (int32_t i = 1; i <= NXNY; ++i) lf[i] = cl[i] * rho[i] * lf[i] * rd[i];
  }
  if (S.debug) {
    WRSTAR();
    WRNI2("iz", IZ, "isweep", ISWEEP);
    PRSLB0(S.cl, "cl");
    PRSLB0(S.omgx, "omgx");
    PRSLB0(S.omgy, "omgy");
    PRSLB0(S.omgz, "omgz");
    PRSLB0(S.vrlx, "vrlx");
    PRSLB0(S.vrly, "vrly");
    PRSLB0(S.vrlz, "vrlz");
    WRSTAR();
    PRSLB0(rho_c(), "rhoc");
    PRSLB0(L0F(rd_var()), "rd");
    PRSLB0(S.lfx, "lfxp");
    PRSLB0(S.lfy, "lfyp");
    PRSLB0(lfz, "lfzp");
  }
}

// Group 13 section 16: the face force of a "LIFT" patch as the value of its source.
void patch_forces() {
  // SCON is built only when INDVAR is a phase-1 velocity. The phase-2 velocity of the same
  // direction reuses what is left there, so its call must follow the phase-1 call before another
  // direction overwrites SCON.
  float* scon = store(S.scon);
  if (INDVAR == stdvar::U1) {
    FILLNXY(S.scon, 0.0f);
    // With one cell in x there is no inner east face, so the cell force times the cell volume is
    // used.
    if (NX == 1) {
      PRODNXY(S.scon, S.lfx, IVOL);
    } else {
      FNAV(-S.uda, -S.lfx, "EAST");
      PROD3NXY(S.scon, S.uda, IAEX, KXYDXG);
      // Without a cyclic x direction, the east face of the last column is the domain's boundary
      // and carries no force.
      if (!XCYCLE) force_fields::zero_last_column(S.scon);
    }
    force_fields::relax(S.scon, S.relax[0]);
  } else if (INDVAR == stdvar::V1) {
    FILLNXY(S.scon, 0.0f);
    FNAV(-S.uda, -S.lfy, "NORTH");
    PROD3NXY(S.scon, S.uda, IANY, KXYDYG);
    force_fields::zero_last_row(S.scon);
    force_fields::relax(S.scon, S.relax[1]);
  } else if (INDVAR == stdvar::W1) {
    FILLNXY(S.scon, 0.0f);
    const int32_t lfz = lfz_slab();
    // The last slab's high face is the domain's boundary.
    if (PARAB || IZ < NZ) {
      // UDA serves here as scratch for the face value; its relative-velocity content is no longer
      // needed.
      float* face = store(S.uda);
      for (int32_t i = 1; i <= NXNY; ++i)
        face[i] = S.first_sweep || PARAB ? F[lfz + i] : 0.5f * (F[lfz + i] + F[lfz + NXNY + i]);
      if (PARAB) {
        CMULNXY(S.scon, S.uda, DZ);
        MULNXY(S.scon, IAHZ);
      } else {
        PROD3NXY(S.scon, S.uda, IAHZ, KXYDZG);
      }
      force_fields::relax(S.scon, S.relax[2]);
    }
  }
  const int32_t uc = stdvar::U1 + S.iph;
  const bool continuous = INDVAR == uc || INDVAR == uc + 2 || INDVAR == uc + 4;
  // Dividing by TINY cancels the patch coefficient, so the source comes out as SCON itself: a face
  // force of 5 enters the continuous phase as +5 and the dispersed phase as -5.
  const float scale = (continuous ? 1.0f : -1.0f) / TINY;
  float* val = store(L0F(VAL));
  over_patch([&](int32_t i) { val[i] = scon[i] * scale; });
}

}  // namespace

void GXVORT(int32_t iph, bool parab, int32_t nx, int32_t ny, int32_t nz, int32_t& lomgx,
            int32_t& lomgy, int32_t& lomgz) {
  NAMSUB = "GXVORT";
  if (IGR == GROUP_START && ISC == START_STORAGE) {
    GXMAKE(V.dwdy, NXNY, "DWDY");
    GXMAKE(V.omg[0], NXNY, "OMGX");
    GXMAKE(V.omg[1], NXNY, "OMGY");
    GXMAKE(V.omg[2], NXNY, "OMGZ");
    lomgx = V.omg[0];
    lomgy = V.omg[1];
    lomgz = V.omg[2];
    const char* names[3] = {"OMGX", "OMGY", "OMGZ"};
    // Looked up once here; a zero makes the copy at the end of the slab stage skip that component.
    for (int k = 0; k < 3; ++k) V.stored[k] = IVARNM(names[k]);
  } else if (IGR == GROUP_STAGES && ISC == STAGE_SLAB_ITERATION) {
    const int32_t u = stdvar::U1 + iph, v = stdvar::V1 + iph, w = stdvar::W1 + iph;
    const int32_t omg[3] = {lomgx, lomgy, lomgz};
    // Each component: the terms that the grid and the solved velocities allow.
    auto add = [&](int32_t l, void (*derivative)(int32_t, int32_t), int32_t vel, float sign) {
      // DWDY is the work slab for whichever derivative is passed, not just dW/dy, and each call
      // overwrites it.
      derivative(-V.dwdy, vel);
      float* o = store(l);
      const float* g = store(V.dwdy);
      over_patch([&](int32_t i) { o[i] += sign * g[i]; });
    };
    // The terms are accumulated with +=, so the previous iteration's vorticity must be cleared
    // first.
    for (int32_t l : omg) FILLNXY(l, 0.0f);
    // The sums are dW/dy - dV/dz, dU/dz - dW/dx and dV/dx - dU/dy. A term drops out when its
    // direction has one cell, and z derivatives also drop out in parabolic runs. On an x-y grid
    // with nz = 1 and W not solved, only the third component is non-zero.
    if (ny > 1 && LSOLVD(w)) add(omg[0], FNDWDY, w, 1.0f);
    if (ny > 1 && nz > 1 && !parab) add(omg[0], FNDVDZ, v, -1.0f);
    if (nz > 1 && !parab && LSOLVD(u)) add(omg[1], FNDUDZ, u, 1.0f);
    if (nx > 1 && LSOLVD(w)) add(omg[1], FNDWDX, w, -1.0f);
    if (ny > 1 && nx > 1) add(omg[2], FNDVDX, v, 1.0f);
    if (ny > 1 && LSOLVD(u)) add(omg[2], FNDUDY, u, -1.0f);
    for (int k = 0; k < 3; ++k)
      if (V.stored[k] > 0) CPYNXY(L0F(V.stored[k]), omg[k]);
  }
  NAMSUB = "gxvort";
}

void GXLIFT() {
  NAMSUB = "GXLIFT";
  if (IGR == GROUP_START && ISC == START_STORAGE) {
    // Set-up makes SCON, so its location being above zero shows the later branches that the stores
    // exist. The slab-iteration branch must run before the patch branch, which reads the force
    // field it leaves.
    set_up();
  } else if (S.scon > 0 && IGR == GROUP_STAGES && ISC == STAGE_SLAB_ITERATION) {
    force_field();
  } else if (S.scon > 0 && IGR == GROUP_SOURCES && ISC == source_value_section(4)) {
    patch_forces();
  }
  NAMSUB = "gxlift";
}

}  // namespace braxo
