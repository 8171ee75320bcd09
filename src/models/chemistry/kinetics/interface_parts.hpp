// The work of GXCHKI at each of its call points, one family per file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace braxo::kinetics_parts {

// Group 1 section 1 (interface_setup.cpp).
void set_up();
// The kinetics (reference 55) and transport (56) link files: opened, read into the buffers and
// closed (link_files.cpp). Each returns false after its error stop.
bool read_kinetics_link_file();
bool read_transport_link_file();
// The species-to-variable map, the output maps and the species table (variable_map.cpp).
bool map_species_to_variables();
bool map_outputs();
void print_species_table();

// The prologue of every call after group 1 (gxchki.cpp).
void prologue();

// Group 9: the property of cell i into `value` (cell_properties.cpp).
void cell_property(int32_t i, float& value);
// Group 11: initial values at "ICHEMK" patches (inlets.cpp).
void initial_values();
// Group 13: the patch families (chemistry_patches.cpp, inlets.cpp).
void patch_sources();
void chemk1_patch();
void chemid_patch();
void ckwal_patch();
bool inlet_section();
void inlet_patch();
// Group 19 (stage_work.cpp).
void stage_work();
// Group 8 (equation_hooks.cpp, cell_chemistry.cpp).
void face_coefficients();
void face_fluxes();
void temperature_terms();
void solver_call();

// Messages to the printed output and to the screen.
void to_both(std::string_view text);
// The error stop after the lines written.
void stop();

// Store offsets at the current slab: a store of NC cells, a store of KK x NC cells (species k).
int64_t cell_store(int32_t store, int32_t i);
int64_t species_store(int32_t store, int32_t k, int32_t i);

}  // namespace braxo::kinetics_parts
