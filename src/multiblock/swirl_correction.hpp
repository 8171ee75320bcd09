// The angular-momentum correction of the swirl component on an axisymmetric grid (NX = 1, where
// UC1 or UC2 is the circumferential velocity): across a face between cells at radii rP and r the
// plain face terms move velocity, not angular momentum. Cell P gains
//   diffusion   (1 - r/rP) * X * phiP              X = Gamma_f * area / distance
//   convection  (r/rP - 1) * |F| * phi_nb          inflow faces only
// so that its face terms become X*(phi_nb - (r/rP) phiP) and the inflow |F| (r/rP) phi_nb: times
// rP these are the angular-momentum fluxes, equal and opposite at the two sides of every face.
// The two sides must therefore see one face: a face's area, distance and flux are those of the
// cell for which it is a plus face (N or H), read at the cell across a minus face.
#pragma once

#include <cstdint>

namespace braxo {

// The correction of the swirl component of the phase being solved into K3SU of every non-solid
// cell; faces S and N, and L and H on a body-fitted grid with NZ > 1.
void UNSWRL();
// The contribution of face d of cell L = (IX, IY, IZ) when the face carries a block link; N the
// swirl variable, P0 its whole-field store, RP the cell's radius and PHIP its value.
float UNSWLK(int32_t IX, int32_t IY, int32_t IZ, int32_t L, int32_t d, int32_t N, int32_t P0, float RP,
             float PHIP);

}  // namespace braxo
