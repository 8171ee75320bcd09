// GXINTP: the inter-phase friction and dispersion forces.
#include "models/two_phase/interphase_forces.hpp"

#include <cmath>

#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "models/two_phase/force_fields.hpp"
#include "props/relative_speed.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/fieldfn/neighbour_functions.hpp"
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

using force_fields::over_patch;
using force_fields::zero_last_column;
using force_fields::zero_last_row;

InterphaseForceState& S = interphase_force_state;

int32_t rc_var() { return S.phase1_continuous ? stdvar::R1 : stdvar::R2; }
int32_t rd_var() { return S.phase1_continuous ? stdvar::R2 : stdvar::R1; }
int32_t rho_c() { return S.phase1_continuous ? KRHO1 : KRHO2; }

// The slab of "DPC" that belongs to the current slab.
int32_t dpc_slab() { return S.dpc + (PARAB ? 0 : (IZ - 1) * NXNY); }

void set_up() {
  const bool one = ISTLPX(CPIP) || (!ISTLPX(-CPIP) && CPIP > 0.0f);
  const bool two = ISTLPX(-CPIP) || (!ISTLPX(CPIP) && CPIP < 0.0f);
  if (!one && !two) {
    WRTX40("CPIP setting incorrect in the Q1 file");
    error_stop(2);
  }
  S.phase1_continuous = one;
  if (!NULLPR) {
    WRTX40(one ? "phase 1 =continuous:phase 2 = dispersed"
               : "phase 2 =continuous:phase 1 = dispersed");
  }
  CPIP = ISTLPX(-std::fabs(CPIP)) ? -std::fabs(CPIP) : std::fabs(CPIP);
  // Only TLPX1 and TLPX2 have a coefficient of their own: any other special value would leave
  // the coefficient field unset.
  if (CPIP < 0.0f && CPIP != TLPXN(1) && CPIP != TLPXN(2)) {
    WRTX40("CPIP special value not TLPX1 or TLPX2");
    WRTX40("CPIP setting incorrect in the Q1 file");
    error_stop(2);
  }
  const std::string_view names[3] = {"IPSU", "IPSV", "IPSW"};
  force_fields::find_relaxation(names, S.relax);
  GXMAKE(S.cp, NXNY, "CP");
  GXMAKE(S.dpc, PARAB ? NXNY : NZ * NXNY, "DPC");
  GXMAKE(S.dr, NXNY, "DR");
  GXMAKE(S.scon, NXNY, "SCON");
  GXMAKE(S.sdis, NXNY, "SDIS");
  GXMAKE(S.vrel, NXNY, "VREL");
}

// Group 19 section 11: DPC = CP * rho_c * VREL^2 of the slab.
void friction_coefficient() {
  S.debug = force_fields::in_debug_range();
  S.first_sweep = FSWEEP == ISWEEP;
  float* cp = store(S.cp);
  const float* rc = store(L0F(rc_var()));
  const float* rd = store(L0F(rd_var()));
  if (CPIP > 0.0f) {
    over_patch([&](int32_t i) { cp[i] = CPIP; });
  } else if (CPIP == TLPXN(1)) {
    for (int32_t i = 1; i <= NXNY; ++i) cp[i] = CPIPA * rc[i];
  } else if (CPIP == TLPXN(2)) {
    for (int32_t i = 1; i <= NXNY; ++i) cp[i] = CPIPA * (1.0f + rd[i]) * rc[i] * rc[i];
  }
  FNVLSP(1, S.vrel, CFIPA);
  float* vrel = store(S.vrel);
  over_patch([&](int32_t i) { vrel[i] *= vrel[i]; });
  float* dpc = store(dpc_slab());
  const float* rho = store(rho_c());
  over_patch([&](int32_t i) { dpc[i] = cp[i] * rho[i] * vrel[i]; });
  if (S.debug) PRSLB0(dpc_slab(), "dpc");
}

// The force of direction k under-relaxed against the one kept in "IPSU"/"IPSV"/"IPSW".
void relax(int32_t l, int k) { force_fields::relax(l, S.relax[k]); }

// The U and V forces: the face mean of DPC times the face area times the difference of RD
// across the face; with "L" the dispersed phase takes the face mean of RD times the difference
// of DPC.
void lateral_forces(char kind, int k) {
  const bool east = k == 0;
  const char* face = east ? "EAST" : "NORTH";
  const int32_t dir = east ? 3 : 1;
  const int32_t area = east ? IAEX : IANY;
  FILLNXY(S.scon, 0.0f);
  FNAV(-S.cp, -dpc_slab(), face);
  FN103(-S.dr, rd_var(), dir);
  PROD3NXY(S.scon, S.cp, area, S.dr);
  auto boundary = [&](int32_t l) {
    if (!east) {
      zero_last_row(l);
    } else if (!XCYCLE) {
      zero_last_column(l);
    }
  };
  boundary(S.scon);
  if (kind == 'L') {
    FILLNXY(S.sdis, 0.0f);
    FNAV(-S.cp, rd_var(), face);
    FN103(-S.dr, -dpc_slab(), dir);
    PROD3NXY(S.sdis, S.cp, area, S.dr);
    boundary(S.sdis);
    relax(S.sdis, k);
  } else if (kind == 'S') {
    relax(S.scon, k);
    CMULNXY(S.sdis, S.scon, -1.0f);
  } else {
    // A patch of neither kind gives the dispersed phase no force (not the one another patch,
    // direction or slab left behind).
    FILLNXY(S.sdis, 0.0f);
  }
}

void high_forces(char kind) {
  FILLNXY(S.scon, 0.0f);
  FILLNXY(S.sdis, 0.0f);
  if (PARAB || IZ >= NZ) return;  // the last slab's high face is the domain's boundary
  const int32_t dpc = dpc_slab();
  const int32_t rd = L0F(rd_var());
  const int32_t rd_high = L0F(LNEGH(rd_var()));
  float* cp = store(S.cp);
  float* dr = store(S.dr);
  for (int32_t i = 1; i <= NXNY; ++i) {
    cp[i] = S.first_sweep ? F[dpc + i] : 0.5f * (F[dpc + i] + F[dpc + NXNY + i]);
    dr[i] = F[rd_high + i] - F[rd + i];
  }
  PROD3NXY(S.scon, S.cp, IAHZ, S.dr);
  if (kind == 'L') {
    for (int32_t i = 1; i <= NXNY; ++i) {
      cp[i] = 0.5f * (F[rd + i] + F[rd_high + i]);
      dr[i] = S.first_sweep ? 0.0f : F[dpc + NXNY + i] - F[dpc + i];
    }
    PROD3NXY(S.sdis, S.cp, IAHZ, S.dr);
    relax(S.sdis, 2);
  } else if (kind == 'S') {
    relax(S.scon, 2);
    CMULNXY(S.sdis, S.scon, -1.0f);
  }
}

// Group 13 section 16: the force of an "INTP" patch as the value of its source.
void patch_forces() {
  const char kind = CURPAT.view().size() > 4 ? CURPAT.view()[4] : ' ';
  const int32_t uc = S.phase1_continuous ? stdvar::U1 : stdvar::U2;
  const int32_t vc = uc + 2, wc = uc + 4;
  if (INDVAR == stdvar::U1) lateral_forces(kind, 0);
  if (INDVAR == stdvar::V1) lateral_forces(kind, 1);
  if (INDVAR == stdvar::W1) high_forces(kind);
  const bool continuous = INDVAR == uc || INDVAR == vc || INDVAR == wc;
  const float* force = store(continuous ? S.scon : S.sdis);
  float* val = store(L0F(VAL));
  const float scale = 1.0f / TINY;
  over_patch([&](int32_t i) { val[i] = force[i] * scale; });
  if (S.debug) {
    WRNI3("indvar", INDVAR, "iz", IZSTEP, "isweep", ISWEEP);
    PRSLB0(S.scon, "sipc");
    PRSLB0(S.sdis, "sipd");
  }
}

}  // namespace

void GXINTP() {
  NAMSUB = "GXINTP";
  // The stores of the set-up are the model's: before them there is nothing to compute.
  if (IGR == GROUP_START && ISC == START_STORAGE) {
    set_up();
  } else if (S.scon > 0 && IGR == GROUP_STAGES && ISC == STAGE_SLAB_ITERATION) {
    friction_coefficient();
  } else if (S.scon > 0 && IGR == GROUP_SOURCES && ISC == source_value_section(4)) {
    patch_forces();
  }
  NAMSUB = "gxintp";
}

}  // namespace braxo
