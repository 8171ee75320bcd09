// Stand-in for the slab routines of the body-fitted method until they are built (the slab loading
// BGEOMZ, the velocity resolutes UVWRES, the face-normal velocities MLENH): a run that reaches one
// of them is stopped with a message naming the routine. The geometry items and corners they will
// read come through the access routines (geometry_access.hpp).
#pragma once

#include <cstdint>
#include <string_view>

#include "bfc/geometry_access.hpp"

namespace braxo {

// Writes "body-fitted coordinates are not available" with the routine's name and stops the run
// (error stop).
void body_fitted_unavailable(std::string_view routine);

// The per-slab geometry of a body-fitted run.
inline void BGEOMZ() { body_fitted_unavailable("BGEOMZ"); }
// The velocity resolutes of the staggered body-fitted velocities of a phase.
inline void UVWRES(int32_t /*phase*/, int32_t /*stage*/) { body_fitted_unavailable("UVWRES"); }
// The face-normal velocity of a direction with the body-fitted length factors.
inline void MLENH(int32_t /*store*/, int32_t /*direction*/, int32_t /*u*/, int32_t /*v*/,
                  int32_t /*w*/) {
  body_fitted_unavailable("MLENH");
}
}  // namespace braxo
