// Higher-order convection of the collocated body-fitted method by deferred correction: the
// implicit coefficients stay upwind, and BFSRCR adds (higher-order face value - upwind value) *
// mass flux to the source SU of the two cells of every open face. Called for the density
// (variable 9) it writes the higher-order face densities IROJ, IROI, IROK instead, which the face
// mass fluxes use; faces it does not correct (closed faces, non-cyclic block borders) get the
// density of the cell that holds the face.
//
// Scheme codes: 1 CDS, 2 SOUP, 3 QUICK, 4 MINMOD, 5 MUSCL, 6 OSHER, 7 SUPERB, 8 SMART.
#pragma once

#include <cstdint>

namespace braxo {

inline constexpr int32_t DENSITY_FACE_VARIABLE = 9;

// The deferred correction of variable IVAR with its scheme (gbfs_scheme).
void BFSRCR(int32_t IVAR);

// Face value minus upwind value for face mass flux m. w: distance from P's centre to the face;
// dS, dP, dN: node distances upstream of P, P to N, and beyond N; rU, rP, rD: the slopes over
// them. 0.0 for a scheme code outside 1..8.
float LMTFAC(float m, float w, float dS, float rU, float dP, float rP, float dN, float rD,
             int32_t n);
// The quadratic slope through the upstream slope ru (over du) and the slope rc across the face
// (over dp), taken at distance delta from the upwind centre.
float QKINT(float ru, float rc, float du, float dp, float delta);
// 0 when ru*rc <= 0, else whichever of ru and factor*rc has the smaller magnitude.
float LIMMMD(float ru, float rc, float factor);
// 0 when ru*rc <= 0, else the smallest in magnitude of 0.5(ru + rc), 2 ru, 2 rc.
float LIMMC(float ru, float rc);
// 0 when ru*rc <= 0; else the superbee slope.
float LIMSBE(float ru, float rc);
// 0 when ru*rc <= 0, else the smallest in magnitude of q, 4 ru, 2 rc.
float LIMSMT(float ru, float rc, float q);

}  // namespace braxo
