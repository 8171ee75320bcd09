// Stand-ins for the unstructured method's velocity sources, velocity and pressure updates,
// two-phase pair coupling and link-face fluxes and coefficients until they are built: each
// records its call and stops a real run with "not built yet"; a coefficient or flux reads 0.
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

// The sources of Cartesian velocity component n before its solution.
inline void SORVUN(int32_t /*n*/) { MODEL_NOT_BUILT("SORVUN"); }
// Component n plus its increment (store after phi), its face coefficients and predicted face
// velocities; the increment store is left cleared.
inline void UNFVEL(int32_t /*n*/, int32_t /*phi*/) { MODEL_NOT_BUILT("UNFVEL"); }
// The relaxed pressure correction (store after pc) added and the face velocities corrected,
// with links (UNPCOR) or without (UNPCOS); the store is left cleared.
inline void UNPCOR(int32_t /*pc*/) { MODEL_NOT_BUILT("UNPCOR"); }
inline void UNPCOS(int32_t /*pc*/) { MODEL_NOT_BUILT("UNPCOS"); }
// The automatic false time step of variable n (and of n-1 when both).
inline void AUTDTS(int32_t /*n*/, bool /*both*/) { MODEL_NOT_BUILT("AUTDTS"); }
// The interphase coupling of the pair whose phase-2 member is n.
inline void UNIPHC(int32_t /*n*/) { MODEL_NOT_BUILT("UNIPHC"); }
// The relaxed correction (store after ptr) added to variable n; the store is left cleared.
inline void UNADDC(int32_t /*n*/, int32_t /*ptr*/) { MODEL_NOT_BUILT("UNADDC"); }
// As UNADDC for the volume fraction n (9 or 10), with its exchange and clipping.
inline void UNVFRC(int32_t /*n*/, int32_t /*ptr*/) { MODEL_NOT_BUILT("UNVFRC"); }
// The mass fluxes of the link faces for the solution of variable n.
inline void UNLKFL(int32_t /*n*/) { MODEL_NOT_BUILT("UNLKFL"); }
// The coefficient of link face f of cell (ix, iy, iz) = l: mode 0 the net flux, 1 the pressure-
// correction coefficient, any other the convection-diffusion coefficient of the variable.
inline float UNLKCF(int32_t /*f*/, int32_t /*ix*/, int32_t /*iy*/, int32_t /*iz*/, int32_t /*l*/, int32_t /*mode*/) {
  MODEL_NOT_BUILT("UNLKCF");
  return 0.0f;
}
// The heat exchange through link face f of cell l for the variable whose whole-field store is
// after phi.
inline float UNLKEN(int32_t /*phi*/, int32_t /*f*/, int32_t /*l*/) {
  MODEL_NOT_BUILT("UNLKEN");
  return 0.0f;
}

}  // namespace braxo
