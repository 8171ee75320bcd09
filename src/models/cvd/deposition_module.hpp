// The work families of the deposition module GXCVD, each entered by the module's driver at its
// call points (deposition.hpp), and the module's process stop.
//
//   deposition_startup.cpp     group 1 section 1: settings, species list, stores, data files,
//                              banner and chemistry report; the slab pointers
//   deposition_patches.cpp     deposition surfaces (SURF), shower heads (SHWR, SHWX) and metered
//                              inlets (VIN): set-up, first-sweep conversion, sources, growth rate
//                              and the surface-results file srfdat
//   gas_chemistry.cpp          chemistry (CHEM) and relaxation (RELT) patches, the closure of the
//                              stored species and the point-by-point chemistry solution
//   multicomponent_diffusion.cpp  the current species, face fluxes, multicomponent and thermal
//                              diffusion sources, enthalpy transport and the output copies
//
// Every routine reads the dispatch state (IGR, ISC, INDVAR, the patch range IXF..IXL, IYF..IYL,
// CURPAT, IREG, CO, VAL) as the solver's cycle sets it for its call point.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace braxo::cvd {

// A 40-character text of the module (a shorter one ends in blanks) to the printed output and
// the screen.
void write_both(std::string_view text);
// The module's data errors: each line to the printed output and the screen, then the immediate
// stop of the process (exit status 1, every unit closed; the surface-results file, written
// whole, is not left half-written).
[[noreturn]] void module_stop(std::initializer_list<std::string_view> lines);
// A rate that is no longer a number (an overflow of the data's constants) at cell i of the
// current slab: a module stop naming what, the patch and the cell, before it reaches a source.
[[noreturn]] void not_finite_stop(std::string_view what, std::string_view patch, int32_t i);

// ---- Start-up and slab pointers -----------------------------------------------------------------
void start_up();                  // group 1 section 1
void refresh_entry_pointers();    // every entry after start-up: gas species and TEM1
void refresh_slab_pointers();     // group 19 section 3
// A cell that takes part in no chemistry, diffusion or surface calculation: VPOR at most TINY or
// PRPS 100 or more, where those fields are stored (current-slab pointers).
bool excluded_cell(int32_t cell);

// ---- Deposition surfaces, shower heads, metered inlets ------------------------------------------
void set_up_patches();            // start-up: the stores SHWR and SURF, the shower-head widening
void convert_patch_covals();      // group 19 section 2 of the first sweep
void shower_coefficients();       // group 13 section 8 at a shower head
void shower_values();             // group 13 section 19 at a shower head
void deposition_values();         // group 13 section 13 at a deposition surface
void open_surface_results();      // start-up with adsorbed species: srfdat and its heading
void finish_surface_results();    // the end of the last sweep: srfdat complete and closed
void give_up_surface_results();   // srfdat of an earlier run that did not end normally

// ---- Gas chemistry ------------------------------------------------------------------------------
void reset_chemistry_sources();   // group 19 section 9 for TEM1
void chemistry_coefficients();    // group 13 section 2 at CHEM and RELT patches
void chemistry_values();          // group 13 section 13 at a CHEM patch
void user_solution_flag();        // group 8 section 14
void point_by_point_solution();   // group 19 section 10
void close_stored_species();      // group 19 section 6

// ---- Multicomponent and thermal diffusion -------------------------------------------------------
void set_current_species();       // group 19 section 9
void start_slab_fluxes();         // group 19 section 3: the low faces take the slab below's flows
void face_fluxes();               // group 8 section 11
void diffusion_sources();         // group 8 section 12
void thermal_coefficients();      // group 9 section 7
void output_copies();             // group 9 section 7 at the last sweep
bool last_sweep();                // the sweep that ends the run (its print-out sweep)

}  // namespace braxo::cvd
