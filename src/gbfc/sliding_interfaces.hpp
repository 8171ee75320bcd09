// Sliding interfaces of the collocated body-fitted method: a block of "MBS" patches turns
// clockwise about the z axis by one cell along x per time step. DSLVEL (set-up) measures the angle
// of one cell of the first sliding link, fixes the time step from the turning rate and fills the
// grid velocities SLU1, SLV1, SLW1 of the turning cells; SLILNK (every step from the second)
// shifts the sliding link maps one column, turns the block (ROTGRD), refreshes the geometry and
// the halo copies of the stored fields.
#pragma once

namespace braxo {

// A transient run whose time step would be infinite or not a number (RSG(2) = 0, or a cell
// whose angle cannot be measured) stops naming RSG(2) or the link patch.
void DSLVEL();
void SLILNK();
// Turns the corners and the UC1, VC1 fields of every MBS patch by SLDANG; a corner or cell that
// two patches share turns once.
void ROTGRD();

}  // namespace braxo
