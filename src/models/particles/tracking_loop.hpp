// PSICEL: one tracking pass. New starts are read when due; then every start record is tracked
// in turn, step by step through the gas field, until its fate is decided:
//    0 start not located (Warning 005)     6 in a stagnation region
//    1 left through a boundary             7 more steps than |GMXSTP| (in one cell when < 0)
//    2 stuck to a wall                     8 killed by the user (GKILL)
//    3 totally vaporised                   9 abandoned (its cell was lost)
//    4 reached the end of the time step   10 removed from a wall surface
//    5 tracked longer than |GMXTIM| (in one cell when < 0)
// Particles of the models with heat transfer (GPTYPE 40 and above) that stick to a wall (-2) or
// stagnate (-6) stay in place and go on exchanging heat and mass; in steady runs such a track
// ends (2 or 6) once a step changes their temperature and diameter by less than 1E-6 relative
// and their solid fraction by less than 1E-6.
//
// In a final pass (GLASTS) the track points are written (WRPLOT) and, in transient runs, a
// particle that reached the end of the step is booked into its record for the next step, and
// the records of particles that left, were removed or vaporised are removed.
#pragma once

#include <cstdint>

namespace braxo {

void PSICEL();
// The fate line of the current particle.
void WRFATE(int32_t IFATE);
// The least, over the active directions, of the distance between the particle's cell's opposite
// face centres over the particle speed in that direction.
float cell_transit_time();

}  // namespace braxo
