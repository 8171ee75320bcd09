// Stand-in for the slab routines of the body-fitted method until it is built: a run that reaches
// one of them is stopped with a message naming the routine, since this build has no body-fitted
// geometry to give.
#pragma once

#include <cstdint>
#include <string_view>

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
// The location of a geometry item of a slab.
inline void GEOLOC(int32_t /*item*/, int32_t /*iz*/, int32_t& word) {
  word = 0;
  body_fitted_unavailable("GEOLOC");
}
// The x, y and z co-ordinates of grid corner (IX, IY, IZ).
inline float CORNX(int32_t /*ix*/, int32_t /*iy*/, int32_t /*iz*/) {
  body_fitted_unavailable("CORNX");
  return 0.0f;
}
inline float CORNY(int32_t /*ix*/, int32_t /*iy*/, int32_t /*iz*/) {
  body_fitted_unavailable("CORNY");
  return 0.0f;
}
inline float CORNZ(int32_t /*ix*/, int32_t /*iy*/, int32_t /*iz*/) {
  body_fitted_unavailable("CORNZ");
  return 0.0f;
}

}  // namespace braxo
