// Stand-ins for the routines of the collocated body-fitted method that later work builds (the
// sliding interfaces): each records its call and
// stops a real run with "not built yet".
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

// Sliding interfaces: the re-link at a step start and the interface velocities.
inline void SLILNK() { MODEL_NOT_BUILT("SLILNK"); }
inline void DSLVEL() { MODEL_NOT_BUILT("DSLVEL"); }

}  // namespace braxo
