// Sliding and rotating blocks of the multi-block method.
//
// One link may slide: two link patches whose third character is S join a moving block to a
// fixed one, which shifts along x (speed RSG(2)) or rotates (ANGVEL). The mesh never moves: the
// time step is chosen so that the moving side advances one cell per step (SLDSET sets TLAST), and
// SLDLNK advances the sliding link entries by one cell with wrap-around at the start of each step
// after the first. The moving region's velocity is held relative to the moving block; SLDSHF(+1)
// before a field dump and SLDSHF(-1) after it give the dump the absolute frame.
#pragma once

#include <cstdint>

namespace braxo {

// Multiplies the codes of each sliding patch's first row (IY = IYF) by 41.
void SLDMRK();
// SLDSPD (rotation), SLDSGN, SLDDIR and TLAST.
void SLDSET();
// For phase 1 and, unless ONEPHS, phase 2: adds SIGN times the sliding velocity to the phase's UC
// over RGNBOX, then makes the phase's Cartesian stores (CARGRD).
void SLDSHF(int32_t sign);
// The phase's Cartesian velocity stores from its cell-centred components (first: phase 1).
void CARGRD(bool first);
// Advances the sliding link entries for the current time step.
void SLDLNK();

}  // namespace braxo
