// Face mass fluxes of the collocated body-fitted method and its answers to the assembly's
// convection and diffusion hooks (group 8 sections 8 and 9): the slab's fluxes from the
// grid-direction velocities (FIFLX), the built-in diffusion links cleared (FIDFLX), the copies of
// the slab density and exchange coefficient into the method's whole-field stores (GBFCNV, GBFDFN)
// and the face conductances of the grid-direction Cartesian components (BFCFDF).
//
// The face of a call is the assembly's direction word of that call point: NDIR for convection,
// NDIREC for diffusion (1 north, 3 east, any other value high). Where the whole-field density
// RHOW was not made (a one-slab grid whose density is a slab store), the slab density KRHO1 is
// read.
#pragma once

#include <cstdint>

#include "rundata/layout/work_array.hpp"

namespace braxo {

// KD5 of slab IZSTEP := A * rho * u through the face of NDIR (0 at closed faces); with NZ > 1 also
// the whole-field mass flux of that face.
void FIFLX();
// Clears the slab's link stores of the direction NDIREC: KAN, KAS; KAW, KAE; or KD11.
void FIDFLX();
void GBFCNV(int32_t N, int32_t IZ, bool& DONE);
void GBFDFN(int32_t N, int32_t IZ, bool& DONE);
void BFCFDF();
// The density store and whether it is a stored variable (K' form) or the method's own (K form);
// a one-slab grid without either reads the slab density KRHO1 (slab index = K).
struct DensityStore {
  int32_t l0 = 0;
  bool stored = false;
  float at(int32_t K, int32_t KP) const { return F[l0 + (stored ? KP : K)]; }
};
DensityStore density_store();
// The density of a cell: RHO1, or with RHO1 a special value RHOW (the stored density field or the
// method's own store), in a one-slab grid without RHOW the slab density.
float cell_density(int32_t K, int32_t KP);

}  // namespace braxo
