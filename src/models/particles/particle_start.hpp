// The start of a particle track and the update of its start record.
//
// PRETRK loads particle IP from its start record: label, position, velocity, number flow and
// temperature, and (except for lazy and stubborn particles, GPTYPE 10 and 20) diameter, densities,
// solid fraction and parcel mass. A diameter or density that is not positive would make the
// parcel's relaxation time and heat capacity zero: it stops the program with Fatal Error 311
// naming the start. FRSTCL finds the start's cell; BOOKIP writes the particle's state back into
// its record, so that the next time step of a transient run continues the track from there.
#pragma once

#include <cstdint>

namespace braxo {

void PRETRK();
// STATE 0 the cell is found, -1 the start lies outside the domain (or in no cell of a
// body-fitted grid), 1 the start cell is blocked (VPOR at most GPOROS).
void FRSTCL(int32_t& STATE);
void BOOKIP();

}  // namespace braxo
