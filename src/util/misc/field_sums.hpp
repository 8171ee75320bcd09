// Whole-field sums, averages and cell measures: the mass-weighted sum and average of a variable
// over the whole field, a normalised copy of a field, the print of one cell's value, and the
// volume and phase mass of a cell of the current slab or of a given slab.
//
// The whole-field routines walk the slabs as the main loop does, by moving the slab pointers of
// all variables; they are meant for calls between sweeps, when the pointers stand at slab 1, and
// leave IZSTEP and the slab pointers as they found them (also when a stop unwinds through them).
// A name that is not a stored variable makes them return at once, without output.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// S = whole-field sum of value times phase mass of variable NAME. Without stored density of the
// variable's phase: a message, S = 0.0.
void SUMALL(float& s, std::string_view name);
// S = whole-field mass-weighted average (0.0 when the total mass is 0.0). Without stored
// density: a message, S unchanged.
void AVERAGE(float& s, std::string_view name);
// Field NAME2 = ((NAME1 - min)/(max - min))**P where positive, 0.0 elsewhere; a constant field
// NAME1 leaves NAME2 unchanged.
void FNORMP(std::string_view name1, std::string_view name2, float p);
// Prints the value of NAME at cell (IX, IY, IZ), reached from the current slab.
void PRTVAL(std::string_view name, int32_t ix, int32_t iy, int32_t iz);

// Volume of cell I of the current slab (of slab IZ).
float VOLCEL(int32_t i);
float VOLCLZ(int32_t i, int32_t iz);
// Mass of phase IPH (1 or 2; a one-phase run ignores it) in cell I of the current slab (slab IZ).
float CELMAS(int32_t i, int32_t iph);
float CELMSZ(int32_t i, int32_t iph, int32_t iz);

}  // namespace braxo
