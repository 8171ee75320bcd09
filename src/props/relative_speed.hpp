// The relative speed of the phases: the magnitude of the phase-1 minus phase-2 velocity of a cell
// of the current slab. FNVLSP fills it over the current patch range; the interphase friction and
// transfer coefficients take it cell by cell (phase_slip_speed). The two-phase start-up INIFRC
// initialises it (MODE 0); the turbulence-exchange source of the dispersed phase, the
// interphase-force routines and the coal module call FNVLSP.
//
// On the staggered grid each present direction adds the mean of the squared differences at the
// cell's two faces in that direction, so that a uniform slip gives its own magnitude; a face on
// the domain boundary gives way to the other face, whose square is then taken alone. An x-cyclic
// run takes the last column's face for the first column's west face. The result is bounded above
// by the smallest of the velocities' VARMAX (the cap of a direction without solved velocities is
// 1.0E10). In a CCM run the cell-centred velocities of the method are used, without a cap.
#pragma once

#include <cstdint>

namespace braxo {

// MODE 0: the direction flags and caps, once per run. Any other MODE: F(LPTR + I) for the cells
// I of the patch range (LPTR the location before a slab of NXNY words), bounded below by VMIN;
// a stored variable VREL receives the same values.
void FNVLSP(int32_t mode, int32_t lptr, float vmin);

// The slab stores of the two phases' velocities in the directions FNVLSP(0) found present and in
// which both phases have a stored velocity, located once per slab for phase_slip_speed (0 for a
// direction that is not).
struct PhaseVelocities {
  int32_t phase1[3] = {0, 0, 0};
  int32_t phase2[3] = {0, 0, 0};
};
PhaseVelocities locate_phase_velocities();

// The relative speed of cell i (IY + (IX-1)*NY) of the current slab, capped as FNVLSP caps it
// and not bounded below.
float phase_slip_speed(const PhaseVelocities& v, int32_t i);

}  // namespace braxo
