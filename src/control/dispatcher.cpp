// GR: the group-and-section dispatcher, its built-in work and its calls of DORE3, the coupled
// methods' hooks and TALPEX.
#include "control/dispatcher.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "amg/multigrid.hpp"
#include "assembly/assembly_words.hpp"
#include "assembly/convection_fluxes.hpp"
#include "assembly/flux_state.hpp"
#include "assembly/grid_directions.hpp"
#include "assembly/wall_distance.hpp"
#include "bfc/body_fitted_entries.hpp"
#include "control/flag_display.hpp"
#include "control/main_loop_words.hpp"
#include "util/messages/stop.hpp"
#include "gbfc/collocated_entries.hpp"
#include "models/particles/particle_tracker.hpp"
#include "models/multi_fluid/multi_fluid.hpp"
#include "models/patches/patch_models.hpp"
#include "models/radiation/luxomere_walls.hpp"
#include "models/builtin/plates_density_jumps.hpp"
#include "models/solid_stress/solid_stress.hpp"
#include "models/two_phase/algebraic_slip.hpp"
#include "models/two_phase/free_surface.hpp"
#include "models/turbulence/reynolds_stress/reynolds_stress.hpp"
#include "models/two_phase/liquid_height.hpp"
#include "multiblock/unstructured_models.hpp"
#include "objects/moving_blockages.hpp"
#include "objects/joint_motion.hpp"
#include "objects/moving_objects.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "talpex/library.hpp"
#include "models/turbulence/velocity_derivatives.hpp"
#include "models/turbulence/wall_functions.hpp"
#include "talpex/talpex_entry.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/access/work_array_guard.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "window/console/graphics_state.hpp"
#include "window/monitor/run_time_monitor.hpp"

namespace braxo {
namespace {

DispatcherState& state = dispatcher_state;

constexpr std::string_view GRADIENT_NAMES[GRADIENT_FIELDS + 1] = {
    "",     "DUDX", "DUDY", "DUDZ", "DVDX", "DVDY", "DVDZ", "DWDX",
    "DWDY", "DWDZ", "DSDX", "DSDY", "DSDZ", "VOSQ", "OMEG"};

// The patch names of the run, 1..NUMPAT.
int32_t patch_count() { return std::clamp<int32_t>(NUMPAT, 0, MAX_NPNAM); }
bool some_patch_begins(std::string_view prefix) {
  for (int32_t ip = 1; ip <= patch_count(); ++ip)
    if (NAMPAT[ip].view().substr(0, prefix.size()) == prefix) return true;
  return false;
}
// The patch being treated (IREG) begins with `prefix`.
bool current_patch_begins(std::string_view prefix) {
  return IREG >= 1 && IREG <= patch_count() &&
         NAMPAT[IREG].view().substr(0, prefix.size()) == prefix;
}

// The model chain: the first of HOL, SURF, ASLP, RSTM that is switched on among the members
// named.
struct Chain {
  bool hol = false, surf = false, aslp = false, rstm = false;
};
void chain(Chain members) {
  if (members.hol && HOL) {
    GXHOL();
  } else if (members.surf && SURF) {
    GXSURF();
  } else if (members.aslp && ASLP) {
    GXASLP();
  } else if (members.rstm && RSTM) {
    GXRSTM();
  }
}

bool monitor_step() { return ISTEP == FSTEP || (NPRMNT != 0 && ISTEP % NPRMNT == 0); }

// Group 1 section 1: the flags of the run, the monitor's start and the field look-ups.
void run_start() {
  state.coupled_hooks = CCV || CCM || GCV;
  MFMON = false;
  for (int32_t ip = 1; ip <= patch_count(); ++ip) MFMON = MFMON || NAMPAT[ip] == "MICROMIX";
  if (some_patch_begins("KINEV")) kinev_object_count = 0;
  state.monitor = false;
  if (IGRFON < 0) {
    if (TSTSWP <= 0 || TSTSWP > 10000) TSTSWP = 1;
    IGRFON = 0;
  }
  if (TSTSWP > 10000 && monitor_step()) {
    GXMONI();
    state.monitor = TSTSWP != 1;
  }
  if (MFMON) GXMFM();
  if (LSG[50]) TRAKON();
  state.moving_grid = !STEADY && (U1AD != 0.0f || V1AD != 0.0f || W1AD != 0.0f || SETBFC);
  state.coni = state.conj = state.conk = state.volu = 0;
  if (MOVBFC) {
    state.coni = IVARNM("CONI");
    state.conj = IVARNM("CONJ");
    state.conk = IVARNM("CONK");
    state.volu = IVARNM("VOLU");
    const bool missing = state.volu == 0 || (state.conk == 0 && NZ > 1) ||
                         (state.coni == 0 && NX > 1) || (state.conj == 0 && NY > 1);
    if (missing) {
      WRNI4("lbconi", state.coni, "lbconj", state.conj, "lbconk", state.conk, "lbnmvl",
            state.volu);
      WRTX40("MOVBFC requires VOLU and CONI/J/K");
      error_stop(1);
    }
    // The swept volumes join the continuity fluxes at the convection hook of group 8 section 8,
    // which the assembly calls only with UCONV; without it the grid's motion, and the donor
    // density that follows the hook, would be left out of the fluxes.
    UCONV = true;
  }
  for (int32_t k = 1; k <= GRADIENT_FIELDS; ++k)
    gradient_field_numbers[k] = IVARNM(GRADIENT_NAMES[k]);
  chain({.hol = true, .surf = true, .rstm = true});
  if (STRA) GXSTRA();
}

// Group 8 section 8 of a moving body-fitted grid, in the continuity fluxes: the volume a face
// sweeps per unit time (CONJ, CONI, CONK of group 19 section 3, positive when the face moved
// towards the lower index) joins the volume flux of the direction in hand in the hook's flux
// slab, so that the flux is the one through the moving face. The last row's north faces and,
// without x-cyclic slabs, the last column's east faces are boundaries and keep their flux.
void moving_grid_fluxes() {
  int32_t number = 0;
  if (user_hook_direction == 1) {
    number = state.conj;
    IYL = NY - 1;
  } else if (user_hook_direction == 3) {
    number = state.coni;
    IXL = XCYCLE ? NX : NX - 1;
  } else if (user_hook_direction == 5) {
    number = state.conk;
  }
  if (number > 11) FN60(-user_flux_store(), number);
  IXL = NX;
  IYL = NY;
}

// Group 19 section 3 of a moving body-fitted grid: the cell volumes of the slab's moved grid.
void moving_grid_volumes() {
  const bool due = (ISTEP == 1 && ISWEEP == 2) || (ISTEP > 1 && ISWEEP == 1);
  if (!due) return;
  // The north, east and high faces' swept volumes, modes 1, 3 and 5.
  auto volumes = [](int32_t n, int32_t mode) {
    VOLUM(n, IZSTEP, mode);
    if (DBTLPX) PRSLBT(L0F(n), NAME[n].view());
  };
  if (NY > 1) volumes(state.conj, 1);
  if (NX > 1) volumes(state.coni, 3);
  if (NZ > 1) volumes(state.conk, 5);
}

// Group 13: sources of a patch.
void sources(int32_t section) {
  if (MFMON) GXMFM();
  if (INDVAR == stdvar::R1) {
    INDVAR = 1;
  } else if (INDVAR == stdvar::R2 || INDVAR == stdvar::RS) {
    INDVAR = 2;
  }
  if (LSG[50]) TRAKON();
  if (WALLTY) {
    const bool heat_section =
        (section == source_value_section(4) || section == source_value_section(5)) &&
        (INDVAR == ITEM1 || INDVAR == stdvar::H1 || INDVAR == LBT3);
    const bool wall_coefficient = section == source_coefficient_section(4) ||
                                  section == source_coefficient_section(5);
    if (LBT3 != 0 && (wall_coefficient || heat_section)) {
      LXMWAL();
    } else if (section != SOURCE_COEFFICIENT && section != SOURCE_VALUE) {
      GXWFUN();
    }
  }
  if (section == SOURCE_VALUE && BFC && NX == 1 && LSOLVD(stdvar::U1)) GXBFSW();
  chain({.hol = true, .surf = true, .rstm = true});
  if (LPLTPA && current_patch_begins("PPD*")) GXPDRP();
}

// Group 19: the stages of the solution cycle.
void cycle_stage(int32_t section) {
  switch (section) {
    case STAGE_STEP_START:
      if (NJOINT > 0) MOVOBJ(TIM);
      if (TSTSWP > 10000) {
        state.monitor = false;
        if (monitor_step()) {
          state.monitor = true;
          GXMONI();
        }
      }
      if (wall_function_step_switch && !CCV) GXWFUN();
      if (HOL) {
        GXHOL();
      } else if (SURF) {
        GXSURF();
      }
      if (LSG[50]) TRAKON();
      break;
    case STAGE_SWEEP_START:
      if (ISWEEP == FSWEEP && ISTEP == FSTEP) FACDSP(L0FACE, NX, NY, NZ, NFM);
      if (HOL) GXHOL();
      if (LSG[50]) TRAKON();
      break;
    case STAGE_SLAB_START:
      state.length_scale = true;
      if (BFC) {
        // The slab's x and y cell-centre stores, where they exist.
        if (NX > 1 && KXYXG > 0) CENFLD(-KXYXG, 1, IZSTEP);
        if (NY > 1 && KXYYG > 0) CENFLD(-KXYYG, 2, IZSTEP);
      }
      chain({.hol = true, .surf = true, .rstm = true});
      if (FDFSOL) GXFDFS();
      if (MOVBFC) moving_grid_volumes();
      if (LSG[50]) TRAKON();
      if (MFMON) GXMFM();
      break;
    case STAGE_ITERATION_START:
      if (ISWEEP == 1 && ILTLS > 0 && LITHYD == 1 && state.length_scale &&
          (state.moving_grid || ISTEP == FSTEP)) {
        state.length_scale = false;
        GCY1Y();
      }
      if (GEN1 != 0) {
        GXGENF(1, GEN1);
      } else if (RSTM) {
        GXGENF(1, 0);
      }
      if (IENUTA == 12 || IENUTA == 13) GXOMEG();
      if (GEN2 != 0 && !EQUVEL) GXGENF(2, GEN2);
      if (HOL) {
        GXHOL();
      } else if (RSTM) {
        GXRSTM();
      }
      break;
    case STAGE_ITERATION_END:
      if (MFMON) GXMFM();
      if (state.monitor) GXMONI();
      break;
    case STAGE_SLAB_END:
      if (HOL) {
        GXHOL();
      } else if (ASLP) {
        GXASLP();
      }
      if (STRA) {
        CHKF1(1, "bfstra");
        GXSTRA();
        CHKF1(1, "afstra");
      }
      if (state.monitor) GXMONI();
      break;
    case STAGE_SWEEP_END:
      if (HOL) GXHOL();
      if (LSG[50]) TRAKON();
      if (state.monitor) GXMONI();
      break;
    case STAGE_STEP_END:
      if (RSTM) GXRSTM();
      if (LSG[50]) TRAKON();
      if (state.monitor) GXMONI();
      break;
    case STAGE_AFTER_COEFFICIENTS:
      if (RSTM) GXRSTM();
      break;
    default: break;
  }
}

void built_in_work(int32_t group, int32_t section) {
  switch (group) {
    case GROUP_START:
      if (section == START_STORAGE) {
        run_start();
      } else if (section == START_AFTER_ECHO) {
        GRDBFC(2);
        if (GEN1 != 0 || RSTM) GXGENF(1, 0);
        chain({.hol = true, .surf = true, .aslp = true, .rstm = true});
        if (LSG[50]) TRAKON();
        if (BFC && NX == 1 && LSOLVD(stdvar::U1)) GXBFSW();
      } else if (section == START_SECOND_STORAGE) {
        if (MIGL) MIGGR(1, 3);
        chain({.hol = true, .surf = true, .aslp = true, .rstm = true});
        if (MFMON) GXMFM();
      }
      break;
    case GROUP_TERMS:
      if (section == TERMS_AFTER_FLUXES) {
        if (HOL) GXHOL();
      } else if (section == TERMS_CONVECTION) {
        chain({.hol = true, .surf = true});
        if (MOVBFC && INDVAR == stdvar::R1) moving_grid_fluxes();
        if (BFC && NX == 1 && LSOLVD(stdvar::U1)) GXBFSW();
      } else if (section == TERMS_DIFFUSION || section == TERMS_CONVECTION_NEIGHBOURS) {
        if (RSTM) GXRSTM();
      } else if (section == TERMS_SOURCES) {
        chain({.surf = true, .rstm = true});
      } else if (section == TERMS_CORRECTION_COEFFICIENTS) {
        if (MFMON) GXMFM();
      }
      break;
    case GROUP_INITIAL_VALUES:
      if (LSG[50]) TRAKON();
      break;
    case GROUP_SOURCES: sources(section); break;
    case GROUP_STAGES: cycle_stage(section); break;
    default: break;
  }
}

// The debug print of a call point (DBTLPX with DEBUG).
void call_point_print() {
  WRNI3("group", IGR, "section", ISC, "indvar", INDVAR);
  if (IGR == GROUP_SOURCES) {
    const std::string name = IREG >= 1 && IREG <= patch_count() ? NAMPAT[IREG].str() : "";
    WRTX40("for patch: " + name);
  }
  WRNI4("ixf", IXF, "ixl", IXL, "iyf", IYF, "iyl", IYL);
  WRNI4("izstep", IZSTEP, "isweep", ISWEEP, "istep", ISTEP, "ithyd", ITHYD);
  if (IDBTLX > 0) PRSLBT(L0F(IDBTLX), "watc");
}

}  // namespace

int GR(int32_t group, int32_t section) {
  NAMSUB = "GR";
  IGR = group;
  ISC = section;
  if (FLAG) {
    BANNER(1, "gr", 0);
    WRNI3("indvar", INDVAR, "igr", IGR, "isc", ISC);
  }
  // While only the initial fields are printed, the models and the user act only on the run's
  // set-up, the initial values and the start of a time step.
  if (INIFLD && !(IGR <= GROUP_X_GRID || IGR == GROUP_PROPERTIES || IGR == GROUP_INITIAL_VALUES ||
                  IGR == GROUP_DATA_ECHO || (IGR == GROUP_STAGES && ISC == STAGE_STEP_START)))
    return 0;
  const bool debug = DBTLPX && DEBUG;
  if (debug) call_point_print();
  IXL = std::abs(IXL);

  built_in_work(group, section);

  CHKF1(1, "gr");
  if (USEGRX) {
    if (debug) list_line_to_print_unit({"dore3 about to be called"});
    DORE3();
  }
  if (state.coupled_hooks) {
    CHKF1(2, "gr");
    if (CCM) {
      GXUNST();
    } else if (CCV) {
      GXCCV();
    } else if (GCV) {
      GXGBFS();
    }
    CHKF1(3, "gr");
  }
  if (USETLX) {
    if (debug) list_line_to_print_unit({"talpex about to be called"});
    TALPEX();
  }
  CHKF1(4, "gr");
  IXL = std::abs(IXL);
  if (debug && IDBTLX > 0) PRSLBT(L0F(IDBTLX), "watc");
  return 0;
}

}  // namespace braxo
