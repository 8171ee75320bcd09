// PROFIL: an atmospheric wind profile on the boundary patches of a body-fitted grid, for the
// cooling-tower module. From the reference wind RG(5) at 10 m over a roughness of 0.1 m it finds
// the friction velocity u* and the length L of the surface layer, the wind at the height of each
// slab, and from it the mass flux and velocities of the patches BFT... (group 13) and IBFT...
// (group 11). It hands the layer's eddy viscosity 0.35 u* L to RG(36) and L to RG(40).
#pragma once

#include <cstdint>

namespace braxo {

// The surface layer of a reference wind: friction velocity and length (0 for no wind).
struct SurfaceLayer {
  float ustar = 0.0f, length = 0.0f;
};
SurfaceLayer surface_layer(float reference_wind);
// The wind speed at height z (no wind at or below the roughness length, nor without a layer).
float layer_wind(const SurfaceLayer& s, float z);

struct WindProfileWords {
  SurfaceLayer layer;
  float u = 0.0f, v = 0.0f, w = 0.0f;  // the Cartesian velocity of the slab
  int32_t ucrt = 0, vcrt = 0, wcrt = 0;
  int32_t DUMM = 0;                    // work slab (F location before its NX*NY words)
};
inline WindProfileWords wind_profile_words;

void PROFIL(int32_t& nx, int32_t& ny, int32_t& nz);

}  // namespace braxo
