// The entry of the multi-block, unstructured and CCM method (GXUNST, method_entry.hpp), the
// method's velocity words, and the hand-over of its face velocities to the staggered fields.
#pragma once

#include <cstdint>

#include "control/not_built.hpp"
#include "multiblock/method_entry.hpp"
#include "multiblock/multiblock_data.hpp"

namespace braxo {

// The face velocities and face coefficients of the Cartesian component of staggered velocity n
// (3..8; an even n hands over both phases) copied into slab iz of the staggered velocity field and
// into the KD slab store; zero at a plus face linked to several far cells. Nothing before CARTSV
// is set, nor for U with NX = 1. (face_velocity_handover.cpp)
void MBSTEP(int32_t n, int32_t iz);

}  // namespace braxo
