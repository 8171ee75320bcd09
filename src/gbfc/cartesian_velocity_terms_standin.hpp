// Stand-ins for the terms of the Cartesian-velocity option that are not built yet: the wall
// values, the pressure-gradient source, the diffusion sums and momentum interpolation. Each
// records its call and stops a real run with "not built yet".
#pragma once

#include <cstdint>

#include "util/misc/not_built.hpp"

namespace braxo {

// Wall value of the Cartesian components on body-fitted grids.
inline void BCVBFC() { MODEL_NOT_BUILT("BCVBFC"); }
// The component's linearised source kept for momentum interpolation (DPDC patches).
inline void SORCMP() { MODEL_NOT_BUILT("SORCMP"); }
// Pressure force of a DPDC patch's cells: grids not body-fitted, body-fitted grids.
inline void PRSDIF() { MODEL_NOT_BUILT("PRSDIF"); }
inline void BPRSDF() { MODEL_NOT_BUILT("BPRSDF"); }
// Sums of the face diffusion coefficients of each cell (group 8 section 9).
inline void DIFUSN() { MODEL_NOT_BUILT("DIFUSN"); }
// Pressure-gradient coefficient and pseudo-velocity of a Cartesian component.
inline void INTERM() { MODEL_NOT_BUILT("INTERM"); }
// Face velocities by momentum interpolation: grids not body-fitted, body-fitted grids.
inline void CLFCVL() { MODEL_NOT_BUILT("CLFCVL"); }
inline void BCFCVL() { MODEL_NOT_BUILT("BCFCVL"); }

}  // namespace braxo
