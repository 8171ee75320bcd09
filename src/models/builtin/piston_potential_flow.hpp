// The moving piston grid and the potential-flow velocities, entered by DORE3 at group 19.
//
// GXPIST (start of each time step, W1AD and AZW1 non-zero): the z grid in two parts, slabs
// 1..IZW1 between the fixed low end and the piston face (they stretch and shrink) and slabs
// IZW1+1..NZ, a bowl riding on the piston unchanged. The piston follows the crank law
//   Z(theta) = ZOFF + BZW1*(1 + cos(theta) + CZW1*(1 - sqrt(1 - (sin(theta)/CZW1)**2)))
// with theta = AZW1*TIM, ZOFF = ZW(IZW1) - 2*BZW1 (so Z(0) = ZW(IZW1)), or, when AZW1 is TLPX1,
// moves at the constant speed BZW1. A crank radius BZW1 that is not positive, or a rod ratio CZW1
// below 1 (the rod could not reach: the root of a negative number), stops the program at once
// with "unsuitable settings for piston movement". The part ends and crank constants are set at
// ISTEP 1 of each run; a run that does not pass step 1 moves nothing.
//
// GXPOTV (end of each iteration, POTVEL, not the first sweep): U1, V1 and W1 of the current slab
// from the potential POT (velocity = -grad POT on the staggered faces), zero at closed faces,
// at faces of zero area porosity and at the last column, row and slab when the grid does not
// cycle there; P1 loses the kinetic energy per unit mass of the cell-centre velocity.
// GXPOTC (after GXPOTV, POTCMP): relaxes the high-face porosity HPOR towards the isentropic
// density ratio (1 - W1**2*PORIA)**PORIB and raises PORCHG.
// GXPSIV (end of each iteration, a variable PSIV exists): U1 and V1 from the stream function held
// at the north-east corner of each cell; PSID, when it exists, gets its cell-centre values.
// GXPSIV needs the Cartesian or polar widths and is refused on a body-fitted grid.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

void GXPIST(int32_t ISTEP, int32_t NZ, float TIM, float DT, int32_t ISWEEP, int32_t LSWEEP,
            int32_t NPRINT, int32_t NTPRIN);
// EPOR, NPOR, HPOR: variable numbers of the area porosities (0 when absent); DZG the distance
// between the centres of the current and the next slab.
void GXPOTV(int32_t EPOR, int32_t NPOR, int32_t HPOR, int32_t NZ, float DZG, bool BFC);
void GXPOTC(int32_t EPOR, int32_t NPOR, int32_t HPOR, float PORIA, float PORIB, int32_t NZ);
void GXPSIV(bool BFC);

// The piston's part ends, positions and speeds as GXPIST keeps them (element 0 the piston, 1 the
// bowl end); reset at the start of every run.
struct PistonState {
  int32_t izw[2] = {0, 0};
  float zwn[2] = {0.0f, 0.0f};
  float zwo[2] = {0.0f, 0.0f};
  float wav[2] = {0.0f, 0.0f};
  float bowl = 0.0f;
  float zoff = 0.0f;
};
inline PistonState piston_state;
inline const PerRun piston_potential_flow_per_run{piston_state};

}  // namespace braxo
