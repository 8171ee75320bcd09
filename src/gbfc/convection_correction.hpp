// Higher-order convection of the collocated body-fitted method by deferred correction: the
// implicit coefficients stay upwind, and BFSRCR adds (higher-order face value - upwind value) *
// mass flux to the source SU of the two cells of every open face. Called for the density
// (variable 9) it writes the higher-order face densities IROJ, IROI, IROK instead, which the face
// mass fluxes use; faces it does not correct (closed faces, non-cyclic block borders) get the
// density of the cell that holds the face.
//
// Scheme codes: 1 CDS, 2 SOUP, 3 QUICK, 4 MINMOD, 5 MUSCL, 6 OSHER, 7 SUPERB, 8 SMART.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace braxo {

inline constexpr int32_t DENSITY_FACE_VARIABLE = 9;

// The deferred correction of variable IVAR with its scheme (gbfs_scheme).
void BFSRCR(int32_t IVAR);

// Face value minus upwind value for face mass flux m. w: distance from P's centre to the face;
// dS, dP, dN: node distances upstream of P, P to N, and beyond N; rU, rP, rD: the slopes over
// them. 0.0 for a scheme code outside 1..8. Inline: BFSRCR calls it for every face.
float LMTFAC(float m, float w, float dS, float rU, float dP, float rP, float dN, float rD,
             int32_t n);

namespace slope_detail {
inline bool no_extremum(float ru, float rc) { return ru * rc > 0.0f; }
// Whichever of a and b has the smaller magnitude (a on a tie), chosen by a bit mask: the choice
// follows the data from face to face and a branch on it is mispredicted often.
inline float smaller(float a, float b) {
  const uint32_t pick_b = 0u - static_cast<uint32_t>(std::fabs(b) < std::fabs(a));
  return std::bit_cast<float>((std::bit_cast<uint32_t>(b) & pick_b) |
                              (std::bit_cast<uint32_t>(a) & ~pick_b));
}
}  // namespace slope_detail

// The quadratic slope through the upstream slope ru (over du) and the slope rc across the face
// (over dp), taken at distance delta from the upwind centre.
inline float QKINT(float ru, float rc, float du, float dp, float delta) {
  return (ru * dp + rc * du + (rc - ru) * delta) / (du + dp);
}
// 0 when ru*rc <= 0, else whichever of ru and factor*rc has the smaller magnitude.
inline float LIMMMD(float ru, float rc, float factor) {
  return slope_detail::no_extremum(ru, rc) ? slope_detail::smaller(ru, factor * rc) : 0.0f;
}
// 0 when ru*rc <= 0, else the smallest in magnitude of 0.5(ru + rc), 2 ru, 2 rc.
inline float LIMMC(float ru, float rc) {
  using namespace slope_detail;
  return no_extremum(ru, rc) ? smaller(smaller(0.5f * (ru + rc), 2.0f * ru), 2.0f * rc) : 0.0f;
}
// 0 when ru*rc <= 0; else the superbee slope.
inline float LIMSBE(float ru, float rc) {
  if (!slope_detail::no_extremum(ru, rc)) return 0.0f;
  if (ru > 0.0f) return std::max(std::min(2.0f * rc, ru), std::min(2.0f * ru, rc));
  return std::min(std::max(2.0f * rc, ru), std::max(2.0f * ru, rc));
}
// 0 when ru*rc <= 0, else the smallest in magnitude of q, 4 ru, 2 rc.
inline float LIMSMT(float ru, float rc, float q) {
  using namespace slope_detail;
  return no_extremum(ru, rc) ? smaller(smaller(q, 4.0f * ru), 2.0f * rc) : 0.0f;
}

[[gnu::always_inline]] inline float LMTFAC(float m, float w, float dS, float rU, float dP, float rP,
                                           float dN, float rD, int32_t n) {
  const bool forward = m > 0.0f;
  const float sigma = forward ? 1.0f : -1.0f;
  const float delta = forward ? w : dP - w;
  const float ru = forward ? rU : rD, rc = rP, du = forward ? dS : dN;
  float psi = 0.0f;
  switch (n) {
    case 1: psi = rc; break;
    case 2: psi = ru; break;
    case 3: psi = QKINT(ru, rc, du, dP, delta); break;
    case 4: psi = LIMMMD(ru, rc, 1.0f); break;
    case 5: psi = LIMMC(ru, rc); break;
    case 6: psi = LIMMMD(ru, rc, 2.0f); break;
    case 7: psi = LIMSBE(ru, rc); break;
    case 8: psi = LIMSMT(ru, rc, QKINT(ru, rc, du, dP, delta)); break;
    default: return 0.0f;
  }
  return sigma * delta * psi;
}

}  // namespace braxo
