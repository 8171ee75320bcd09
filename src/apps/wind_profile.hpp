// PROFIL: an atmospheric wind profile on the boundary patches of a body-fitted grid, for the
// cooling-tower module NOFUGR, which calls it with NX, NY and NZ at group 1 (body-fitted runs),
// group 11 (patches "IBFT...") and group 13 (patches "BFT...").
//
// The surface layer: from the reference wind speed RG(5) at the reference height 10 m over the
// roughness length 0.1 m, five passes give the friction velocity u* and the length L of the
// stable layer; the wind speed at height z is 2.5 u* (ln(z/0.1) + psi(z/L)), capped by the speed
// at the top of the layer. The wind blows along -y; the x and z components are the COVAL values of
// UCRT and WCRT at the patch. The values of the first sweep are kept in the patch-wise stores
// and used for the rest of the run.
#pragma once

#include <cstdint>

namespace braxo {

void PROFIL(int32_t nx, int32_t ny, int32_t nz);

// The surface layer of a reference speed, and the wind speed at a height.
struct SurfaceLayer {
  float ustar = 0.0f;  // friction velocity u*
  float L = 0.0f;      // length of the layer (m)
};
// u* and L by the five passes from psi = 0. A speed not above 0 (RG(5) left open) gives the still
// layer u* = L = 0.
SurfaceLayer surface_layer(float wamb);
// The wind speed at height z: the profile below L while it stays under the cap, the cap above.
// No wind at or below the roughness length, where the logarithm would reverse the wind or not
// exist, nor in the still layer.
float wind_speed(const SurfaceLayer& s, float z);

// The module's words, kept between calls.
struct WindProfileWords {
  SurfaceLayer layer;
  float u = 0.0f, v = 0.0f, w = 0.0f;  // Cartesian wind of the current patch
  int32_t dumm = 0;                    // work slab of NX*NY words
  int32_t ucrt = 0, vcrt = 0, wcrt = 0;
};
WindProfileWords& wind_profile_words();

}  // namespace braxo
