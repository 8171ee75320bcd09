// Stand-in, until the body-fitted rotation sources are built, for BFCROT: the Coriolis and
// centrifugal source values of the velocity resolutes on a body-fitted grid for rotation about
// the axis through points a and b, into store val. It records its call and stops a real run.
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

inline void BFCROT(int32_t /*val*/, const float (&/*a*/)[3], const float (&/*b*/)[3],
                   float /*angvel*/, int32_t /*irotaa*/) {
  MODEL_NOT_BUILT("BFCROT");
}

}  // namespace braxo
