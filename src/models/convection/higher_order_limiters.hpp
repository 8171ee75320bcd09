// The limiter and stencil test of the higher-order convection schemes.
//
// GXHOLM gives the limiter psi(r) of a scheme number for the gradient ratio
// r = (GF + 1.0E-10)/(GU + 1.0E-10): GF the gradient across the face, GU the upwind gradient.
// Schemes 6..17 are the limited family; any other number gives psi = 0 (pure upwind). A ratio
// beyond +-1.0E15 is held there (psi has long reached its asymptote) and 0/0 counts as equal
// gradients, so that no combination of gradients gives a psi that is not finite.
//
// GXHOBL tells whether the four-cell stencil of a face is blocked; its cell indices are
// whole-field (IY + (IX-1)*NY + (IZ-1)*NXNY) and its tests read the whole-field flag words.
#pragma once

#include <cstdint>

namespace braxo {

// Number of the highest scheme; schemes 1..5 are the kappa family, 6..17 the limited one.
inline constexpr int32_t HOCS_LAST_SCHEME = 17;
inline constexpr int32_t HOCS_LAST_KAPPA_SCHEME = 5;

// psi of scheme ISCH for the gradients GF (across the face) and GU (upwind), returned in PSI.
void GXHOLM(float GF, float GU, int32_t ISCH, float& PSI);
inline float GXHOLM(float GF, float GU, int32_t ISCH) {
  float psi = 0.0f;
  GXHOLM(GF, GU, ISCH, psi);
  return psi;
}

// True when the stencil of face K at whole-field cell I is blocked: I solid, or face K shut at
// I, I+D or I-D; then, when L1, face K shut at I+2D; else when L2, shut at I+E2, I+D+E2 or
// I-D+E2; else when L3, the same with E3.
bool GXHOBL(bool L1, bool L2, bool L3, int32_t D, int32_t E2, int32_t E3, int32_t I, int32_t K);

}  // namespace braxo
