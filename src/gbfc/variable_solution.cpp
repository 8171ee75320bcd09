// The per-variable solution of the collocated body-fitted method.
#include "gbfc/variable_solution.hpp"

#include <cstdint>

#include "assembly/assembly_solve_step.hpp"
#include "assembly/assembly_words.hpp"
#include "assembly/coefficient_assembly_call.hpp"
#include "assembly/continuity.hpp"
#include "assembly/sweep_verdicts.hpp"
#include "gbfc/body_forces.hpp"
#include "gbfc/boundary_sources.hpp"
#include "gbfc/cell_services.hpp"
#include "gbfc/diffusion_fluxes.hpp"
#include "gbfc/convection_correction.hpp"
#include "gbfc/face_fluxes.hpp"
#include "gbfc/gbfs_words.hpp"
#include "gbfc/linear_solver.hpp"
#include "gbfc/link_copies.hpp"
#include "gbfc/momentum_sources.hpp"
#include "gbfc/velocity_correction.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/access/work_array_guard.hpp"
#include "util/messages/trace.hpp"
#include "util/slab/slab_primitives.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {

namespace {

constexpr float kNotConverged = 1.1f;

struct Kind {
  bool grid_velocity = false, cartesian = false, diffusion = false, correction = false;
};

Kind kind_of(int32_t n) {
  Kind k;
  k.grid_velocity = n >= 3 && n <= 8;
  k.cartesian = n != 0 && ((n == IUC1 && NX > 1) || n == IVC1 || n == IWC1);
  k.diffusion = LTDIFF(n);
  k.correction = LTCONV(n) && n != 9 && n != 10 && n != 11;
  return k;
}

// The pressure correction of a closed domain, where no cell's AP holds more than the continuity
// stage's seed: the iteration starts each correction from 0 and leaves its level where the
// rounding of the cells' imbalances, over a hold of some 1E-7 a cell, puts it, and P1, adding one
// correction after another, drifted by a hundred of its round-offs a sweep (the closed 16 x 16
// cavity: its mean from 5.5E-3 to 4.0E-3 over 140 sweeps, its differences still), which the field
// watch rightly took for a field still moving. The level means nothing there: the correction is
// taken less its value at the first solution cell, as the coupled solver ties it, and P1 keeps
// the level the run started it at.
void tie_free_level(int32_t phi) {
  const float* ap = slab::store(gbls.K3AP);
  const float seed = pressure_correction_seed();
  bool held = false;
  int32_t first = 0;
  over_solution_cells([&](int32_t K) {
    held = held || ap[K] > seed;
    if (first == 0) first = K;
  });
  if (held || first == 0) return;
  float* correction = slab::store(phi);
  const float level = correction[first];
  over_solution_cells([&](int32_t K) { correction[K] -= level; });
  if (gbfs.GBLINK) LNKCPY(phi);
}

void pressure_turn() {
  const GbfsLinearSystem& s = gbls;
  ZBLKWH(s.K3SU, 1);
  STRCRO();
  if (!gbfs.GBVELS) {
    ZERON(s.KBFPHI, NX * NY * NZ);
    return;
  }
  CHKF1(1, "solvbf");
  CRJLBF(s.KBFPHI, s.KBFRHS);
  tie_free_level(s.KBFPHI);
  CHKF1(1, "solvbf");
  BFVCOR(s.KBFPHI);
  CHKF1(2, "solvbf");
  if (NY > 1) DPHDN(gbst.DPDJ, FACE_N, 1);
  CHKF1(3, "solvbf");
  if (NX > 1) DPHDN(gbst.DPDI, FACE_E, 1);
  CHKF1(4, "solvbf");
  if (NZ > 1) DPHDN(gbst.DPDK, FACE_H, 1);
  CHKF1(5, "solvbf");
  if (gbfs.GBLINK) LNKVEC(gbpt.pressure_derivative);
}

// The terms of a Cartesian component beyond its diffusion.
void cartesian_terms(int32_t n, const Kind& k) {
  if (!gbfs.lsg[2]) {
    if (XCYCLE) ADXCL(n, gbls.K3SU, true);
  } else {
    if (k.diffusion && !gbfs.lsg[4]) {
      BFCFDF();
      for (int32_t d : {FACE_N, FACE_E, FACE_H}) {
        if (!gbfs_faces.active[d] || !gbpt.cartesian[d]) continue;
        const int32_t store = gbpt.velocity_correction[d];
        if (!store) continue;
        BFSRDF(gbpt.cartesian[d], store);
        if (XCYCLE) ADXCL(gbpt.cartesian[d], store, false);
      }
    }
    ADVCR(n);
  }
  if (gbfs.GBSLID) {
    if (STEADY && (n == IUC1 || n == IVC1)) SLFRC(n);
    SLDBCU(n);
  }
  APRSR(n);
}

void other_variable(int32_t n, const Kind& k) {
  const GbfsLinearSystem& s = gbls;
  ZBLKWH(s.K3SU, n);
  if (k.cartesian) gbfs.GBVELS = true;
  if (!gbfs.lsg[4] && k.diffusion && !(k.cartesian && gbfs.lsg[2])) {
    const float flows = BFFLDF(n);
    // The method moves the whole diffusive flux of each face between the cells' sources, as the
    // assembly moves its explicit face fluxes; the self-set residual reference of a scalar counts
    // them the same way. Without them a scalar carried by conduction alone had a reference of 0
    // and never reported convergence. The Cartesian velocities keep the reference of their
    // momentum flows.
    if (SELREF && !k.cartesian && ISOLF(n) > 0) {
      TOTFLO(n) += flows;
      form_residual_reference(n);
    }
  }
  if (k.correction && n <= MAX_NPHI && gbfs_scheme[n] > 0) BFSRCR(n);
  if (gbfs.lsg[6] && NX == 1) BFSCYL(n);
  if (k.cartesian) cartesian_terms(n, k);
  CHKF1(2, "solvbf");
  CRJLBF(s.KBFPHI, s.KBFRHS);
  if (k.cartesian) {
    DUVWDP(n, s.KBFPHI);
    CRTGBF();
  }
}

}  // namespace

void SOLVBF() {
  if (FLAG) BANNER(1, "SOLVBF", 0);
  NAMSUB = "SOLVBF";
  const int32_t n = INDVAR;
  UVLCTY = n == 3 || n == 4;
  VVLCTY = n == 5 || n == 6;
  const Kind k = kind_of(n);
  CHKF1(8, "solvbf");
  if (k.grid_velocity) {
    // Formed from the Cartesian components, whose equations the sweep test judges.
    note_derived_variable(n);
    const int32_t entry = ISOLF(n);
    if (entry > 0 && L0TTRS) F[L0TTRS + entry] = kNotConverged;
    if (gbls.KBFPHI) ZERON(gbls.KBFPHI, NXNYST);
  } else if (n == 1) {
    pressure_turn();
  } else {
    other_variable(n, k);
  }
  NAMSUB = "solvbf";
  if (FLAG) BANNER(2, "solvbf", 0);
}

}  // namespace braxo
