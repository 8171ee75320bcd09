// The cell flag words FACEWD: one 32-bit word per cell (at L0FACE for the whole field, L0FACZ for
// the current slab) telling which faces separate solid from fluid, which sides are blocked,
// whether the cell is solid, vacant or porous, which face porosities are zero, and which wall and
// mass-source patches cover it. SETFAC builds them once per run with SETOBS slab by slab and
// SETWPT for the patches; the bit tests of util/access/flag_bits.hpp read them.
#pragma once

#include <cstdint>
#include <string>

#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// Offset of the neighbour in direction 1..6 (N S E W H L) within a slab store: +1, -1, +NY, -NY,
// +NFM, -NFM (high and low: the slab store NFM words on or back). Filled by SETFAC.
inline int32_t NBOFF[7];

// Presence of the fields: a PRPS material field; east, north, high and volume porosity fields.
inline Logical LPRPS, LEPOR, LNPOR, LHPOR, LVPOR;
// The slab in hand is x-cyclic (set by SETOBS).
inline Logical XCYCZ;
// The material index that a PRPS value of 1.0E-10 (no material given) stands for.
inline int32_t default_material_index = 0;
// SETFAC's words go with the flag words it makes: a run that picks those up keeps them too.
inline const PerRun cell_flags_per_run{
    with_fields, NBOFF, LPRPS, LEPOR, LNPOR, LHPOR, LVPOR, XCYCZ, default_material_index};

// A PRPS value is of a solid material, as the flag words class it.
bool solid_material(float prps);

void SETFAC();
// Bits 1..21 of the cells of slab IZ; OUT: the stored variables' slabs are not all in F.
void SETOBS(int32_t iz, bool out);
// The flag word of whole-field cell I as N characters: "00000 00000 00000 00000 00000 00000 00",
// bits 1..32 from the left.
void BITSTR(std::string& s, int32_t n, int32_t i);
// The blockage word of every slab (SLBPRM) from the fields in F: the layout sets them to 1, and a
// run that picks up the previous run's fields and flag words keeps no SETFAC to rebuild them.
void blockage_words();
// The wall-patch and mass-source bits of the patches active at time step ISTP.
void SETWPT(int32_t istp);
// The line " face(ix,iy,iz) = " with the cell's flag word (BITSTR, 38 characters) on the print unit.
void print_flag_line(int32_t ix, int32_t iy, int32_t iz);

// Every patch against the blockages of time step ISTP: a mass-source patch active at ISTP whose
// cells in the grid are all blocked (solid or vacant) stops the run, naming the patch and the step.
void PATCHK(int32_t istp);

}  // namespace braxo
