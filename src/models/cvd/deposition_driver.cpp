// GXCVD: the deposition module's driver, which hands each call point of the dispatcher to the work
// family that owns it and holds the module's stops.
#include <cstdlib>
#include <string>

#include "control/main_loop_words.hpp"
#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "models/cvd/deposition.hpp"
#include "models/cvd/deposition_module.hpp"
#include "models/cvd/module_data.hpp"
#include "models/cvd/plasma.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

namespace cvd {

void write_both(std::string_view text) {
  // A text of 40 characters, as the module keeps its messages: shorter ones end in blanks.
  const FixedText<40> line(text);
  WRTX40(line.view());
  WRTXU6(line.view());
}

// Prints the lines in the order given and only then stops, since immediate_stop does not return.
void module_stop(std::initializer_list<std::string_view> lines) {
  for (const std::string_view line : lines) write_both(line);
  immediate_stop();
}

void not_finite_stop(std::string_view what, std::string_view patch, int32_t i) {
  // Cells are numbered from 1 along IY first, then IX, so 1 comes off before dividing: with NY =
  // 10, cell 20 is IX 2, IY 10 and cell 21 is IX 3, IY 1.
  const int32_t ix = (i - 1) / NY + 1, iy = (i - 1) % NY + 1;
  module_stop({what, "at patch " + std::string(patch),
               recio::format_text("('cell IX=',I4,' IY=',I4,' IZ=',I4)", {ix, iy, IZ})});
}

bool last_sweep() { return last_sweep_of_step(); }

namespace {

bool plasma_on() { return fields.T0 > 0; }
// Puts NAMSUB back to this module's name whether or not GXPLAS ran.
void plasma() {
  if (plasma_on()) GXPLAS();
  NAMSUB = "GXCVD";
}

bool patch_begins(std::string_view prefix) { return name_begins(CURPAT, prefix); }

void group1() {
  if (ISC == START_STORAGE) {
    start_up();
  } else if (ISC == START_AFTER_ECHO) {
    plasma();
  }
}

void group8() {
  switch (ISC) {
    case TERMS_DIFFUSION_NEIGHBOURS: face_fluxes(); break;
    case TERMS_SOURCES: diffusion_sources(); break;
    case TERMS_SOLVE: user_solution_flag(); break;
    default: break;
  }
}

void group9() {
  if (ISC != PROPERTY_LAMINAR_PRANDTL) return;
  plasma();
  thermal_coefficients();
  if (last_sweep()) output_copies();
}

void group13() {
  switch (ISC) {
    case source_coefficient_section(1):
      // CHEM is matched as a prefix, RELT as the whole blank-padded name, so CHEM2 is accepted
      // here but RELT2 is not.
      if (patch_begins("CHEM") || CURPAT == "RELT    ") chemistry_coefficients();
      break;
    case source_coefficient_section(7):
      plasma();
      // This only zeroes the shower's CO; for P1, shower_values fills CO together with VAL at the
      // value section.
      if (patch_begins("SHWR") || patch_begins("SHWX")) shower_coefficients();
      break;
    case source_value_section(1):
      if (patch_begins("CHEM")) chemistry_values();
      if (patch_begins("SURF")) deposition_values();
      break;
    case source_value_section(7):
      plasma();
      if (patch_begins("SHWR") || patch_begins("SHWX")) shower_values();
      break;
    default: break;
  }
}

void group19() {
  switch (ISC) {
    case STAGE_SWEEP_START: {
      ModuleState& m = module_state;
      // A THMFRQ below 1 gives phase 0 and avoids a modulo by zero. With THMFRQ = 3, sweeps 1 to 4
      // give 1, 2, 0, 1.
      m.thermal_phase = THMFRQ < 1 ? 0 : ISWEEP % THMFRQ;
      // The conversion overwrites the COVAL entries it reads, so it must happen once:
      // convert_patch_covals clears the flag, and a later pass through FSWEEP leaves the entries
      // alone.
      if (ISWEEP == FSWEEP && m.convert_patches) convert_patch_covals();
      break;
    }
    case STAGE_SLAB_START:
      refresh_slab_pointers();
      start_slab_fluxes();
      break;
    case STAGE_ITERATION_START: plasma(); break;
    case STAGE_SLAB_END:
      plasma();
      close_stored_species();
      break;
    case STAGE_SWEEP_END:
      // Surface records are written to srfdat during the last sweep, so the file may be completed
      // only after its final slab.
      if (last_sweep()) finish_surface_results();
      break;
    case STAGE_AFTER_COEFFICIENTS:
      set_current_species();
      // The zero test keeps an INDVAR of 0 from matching a TEM1 index of 0.
      if (INDVAR != 0 && INDVAR == fields.TEM1) reset_chemistry_sources();
      break;
    case STAGE_AFTER_CORRECTIONS: point_by_point_solution(); break;
    default: break;
  }
}

}  // namespace

}  // namespace cvd

void GXCVD() {
  using namespace cvd;
  NAMSUB = "GXCVD";
  if (IGR > GROUP_START) refresh_entry_pointers();
  // The patch loops run from IXF up to IXL and would do nothing with a negative IXL. The sign is
  // not restored on return.
  IXL = std::abs(IXL);
  switch (IGR) {
    case 1: group1(); break;
    case 8: group8(); break;
    case 9: group9(); break;
    case 13: group13(); break;
    case 19: group19(); break;
    default: break;
  }
  NAMSUB = "gxcvd";
}

}  // namespace braxo
