// The steps GXSCRS runs by ICALL (scrs_model.hpp), one file each: the set-up (scrs_setup.cpp),
// the cell properties and the copies (cell_properties.cpp), the reaction sources and the output
// fields (reaction_sources.cpp).
#pragma once

#include <cstdint>

namespace braxo::scrs_parts {

void set_up();
void cell_properties();
void copy_density();
void copy_heat_capacity();
void reaction_sources();
void output_fields();

// LSPEC(k) := the slab location of species k's field (0 when not stored).
void refresh_species_locations();

}  // namespace braxo::scrs_parts
