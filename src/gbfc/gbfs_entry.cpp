// GXGBFS: the collocated body-fitted method's one entry; each call point of the dispatcher (group
// and section) is handed to the routine that does its work.
#include <string_view>

#include "control/run_state.hpp"
#include "gbfc/block_setup.hpp"
#include "gbfc/body_forces.hpp"
#include "gbfc/boundary_sources.hpp"
#include "gbfc/collocated_entries.hpp"
#include "gbfc/convection_correction.hpp"
#include "gbfc/face_fluxes.hpp"
#include "gbfc/face_velocities.hpp"
#include "gbfc/gbfs_words.hpp"
#include "gbfc/pressure_force.hpp"
#include "gbfc/stream_function.hpp"
#include "gbfc/sliding_interfaces.hpp"
#include "gbfc/start_checks.hpp"
#include "gbfc/variable_solution.hpp"
#include "finegrid/domain_services.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/standard_variables.hpp"
#include "solvers/solver_state.hpp"
#include "util/access/work_array_guard.hpp"
#include "util/messages/trace.hpp"

namespace braxo {

namespace {

// The group 13 section of the body-fitted boundary patches "BFC..".
constexpr int32_t SECTION_BOUNDARY_PATCHES = 15;

void check_point(int32_t n) { CHKF1(n, "gxgbfs"); }

// A patch named "BFC.." is taken only in section 15; in another section it falls through to the
// name tests below and matches neither. "BUOY.." and "ROTA.." patches act whatever the section.
void source_patch() {
  const std::string_view name = CURPAT.view();
  if (ISC == SECTION_BOUNDARY_PATCHES && name.substr(0, 3) == "BFC") {
    BFSBC();
    return;
  }
  if (name.substr(0, 4) == "BUOY") BFBUOY();
  else if (name.substr(0, 4) == "ROTA") BFROTA();
}

void step_start() {
  FILTFG();
  // The first step is left out, so sliding interfaces are re-linked only from step 2 on, and only
  // in transient runs.
  if (ISTEP > 1 && gbfs.GBSLID && !gbfs.GBNOSL && !STEADY) SLILNK();
  // Clearing the flag lets sweep_start make its once-per-step refresh again in the new step.
  gbfs.GBGDON = false;
}

// With GBGEOT the refresh waits for sweep 2 in step 1, but comes at sweep 1 in later steps. Once
// GBGDON is set, further sweeps of the step go straight to the GBGEOS test.
void sweep_start() {
  if (gbfs.GBGEOT && !gbfs.GBGDON) {
    if ((ISTEP == 1 && ISWEEP == 2) || (ISTEP > 1 && ISWEEP == 1)) {
      GBFGEO();
      gbfs.GBGDON = true;
    }
    // A sweep that is still waiting for the once-per-step refresh leaves here, so GBGEOS cannot
    // refresh the geometry early.
    return;
  }
  if (gbfs.GBGEOS) GBFGEO();
}

// Pressure forces are worked out at the end of every step; the stream function, SVRCM and the
// display fields wait for the last one.
void step_end() {
  const bool last = ISTEP == LSTEP;
  if (last && gbfs.GBSTRM) STRFN();
  if (last && gbfs.GBSLID) SVRCM();
  if (gbfs.GBPFRC) PFRC();
  if (last && gbfs_display_fields_wanted()) LUMBX();
}

void stage() {
  switch (ISC) {
    case STAGE_STEP_START: step_start(); break;
    case STAGE_SWEEP_START: sweep_start(); break;
    case STAGE_SWEEP_END:
      if (gbfs.GBSRCC) BFSRCR(DENSITY_FACE_VARIABLE);
      break;
    case STAGE_STEP_END: step_end(); break;
    case STAGE_AFTER_COEFFICIENTS:
      // With both flags down, density and exchange coefficient count as not yet copied when GBFCNV
      // and GBFDFN next receive them.
      gbfs.GBCDON = false;
      gbfs.GBDDON = false;
      break;
    case STAGE_AFTER_CORRECTIONS:
      // The range U1 to W2 also lets the second-phase numbers through, which NPCVAL leaves alone.
      // GBVELS holds the call back until a Cartesian velocity has been solved.
      if (gbfs.GBVELS && INDVAR >= stdvar::U1 && INDVAR <= stdvar::W2) NPCVAL(INDVAR, IZSTEP);
      break;
    default: break;
  }
}

}  // namespace

// IGR picks the group and ISC the section within it. A pair not named here does nothing beyond the
// trace, so the dispatcher may call this entry at any point.
void GXGBFS() {
  if (FLAG) BANNER(1, "GXGBFS", 0);
  if (IGR == GROUP_START) {
    if (ISC == START_STORAGE) BFSTRT();
    else if (ISC == START_AFTER_ECHO) GBFSMI();
    else if (ISC == START_SECOND_STORAGE) BFINIT();
  } else if (IGR == GROUP_TERMS) {
    if (ISC == TERMS_CONVECTION) {
      check_point(1);
      GBFCNV(INDVAR, IZSTEP, gbfs.GBCDON);
      check_point(2);
    } else if (ISC == TERMS_DIFFUSION) {
      check_point(3);
      GBFDFN(INDVAR, IZSTEP, gbfs.GBDDON);
      check_point(4);
    } else if (ISC == TERMS_SOLVE) {
      check_point(5);
      SOLVBF();
      check_point(6);
      USER = true;
    }
  } else if (IGR == GROUP_SOURCES) {
    source_patch();
  } else if (IGR == GROUP_STAGES) {
    stage();
  }
  if (FLAG) BANNER(2, "GXGBFS", 0);
}

}  // namespace braxo
