// Grid and geometry files of body-fitted runs.
//
// GRIDSV writes the corner coordinates plane by plane: as the direct-access grid file
// (reference 15: record 1 holds NX+1, NY+1, NZ+1, then the x, y and z blocks of each plane) when
// the run's geometry does not come from a sequential grid file (reference 12 has no unit), else as
// the sequential grid file (reference 24: a (3I5) line, then each plane's arrays in (1P5E13.6)).
// GRIDCK copies the pre-processor's sequential grid file into the direct-access grid file of
// reference 17 that the body-fitted module reads. BFCGEO saves the in-core geometry block at the
// end of a run (reference 19) and reads it back at the start of a later one (reference 18).
#pragma once

#include <cstdint>

namespace braxo {

void GRIDSV();
void GRIDCK();
// ref 19 saves; any other reference reads.
void BFCGEO(int32_t ref);

}  // namespace braxo
