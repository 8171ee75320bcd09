// Diffusion of the collocated body-fitted method on non-orthogonal grids: the exchange
// coefficient at a face, the index-space derivative of a field along one grid direction, the
// diffusive flux through a face from the full face gradient, and the two routines that put the
// diffusion of a variable into the linear system or into a whole-field store.
//
// Faces k and the index forms K (method stores) and K' (stored variables) as in gbfs_words.hpp.
// The index derivatives go to the gradient work fields of the directions (gbpt.gradient_work,
// shared with the linear solver's first vectors). Where the whole-field exchange coefficient
// GDIF was not made (a one-slab grid whose slab store serves), the slab store KGAM is read.
#pragma once

#include <cstdint>

namespace braxo {

// Exchange coefficient between cells K1 and K2 at a face of direction k: harmonic
// (a+b)*g1*g2/(a*g2 + b*g1 + TINY), a, b the cells' thicknesses, when LSHARM(IVAR); otherwise
// the arithmetic mean.
float FACGAM(int32_t IVAR, int32_t K1, int32_t K2, int32_t k);
// G(K) := d(phi)/d(xi) of IVAR along the direction of face k (1, 3, 5) at every cell of the
// solution extents, then the wall values of wall patches with a COVAL coefficient above 1E-6.
void DPHDN(int32_t G, int32_t k, int32_t IVAR);
// For face k (1, 3, 5) of the cell: X1 = A . grad(phi) at the face, X2 = A . a^k, A the face's
// area vector and a^k its contravariant vector; L0PHI the location of the field (K' form).
void CRSDIF(int32_t IX, int32_t IY, int32_t IZ, int32_t K, int32_t KP, int32_t k, int32_t L0PHI,
            float& X1, float& X2);
// The same for the pressure (its index derivatives from DPDJ, DPDI, DPDK) with every Cartesian
// term weighted by (wx, wy, wz); X3 = sum A_c a^k_c b_c when LSG(1)
// is off, else 0.
void CRSDFW(int32_t IX, int32_t IY, int32_t IZ, int32_t K, int32_t KP, int32_t k, float wx,
            float wy, float wz, float& X1, float& X2, float bx, float by, float bz, float& X3);
// The gradient at face k of a cell and the face's contravariant vector of its own direction (zero
// when the face base vectors are not right-handed), with the face's area vector.
struct FaceGradient {
  float grad[3] = {0.0f, 0.0f, 0.0f};
  float ak[3] = {0.0f, 0.0f, 0.0f};
  float area[3] = {0.0f, 0.0f, 0.0f};
};
// The pressure's, which CRSDFW weighs, for callers that weigh it more than one way.
FaceGradient pressure_face_gradient(int32_t IX, int32_t IY, int32_t IZ, int32_t K, int32_t KP,
                                    int32_t k);
// The grid geometry was made again: the face bases the face gradients keep are made again at
// their next use.
void forget_face_bases();
// The diffusion of IVAR into the linear system's coefficients and source. Returns the sum of the
// magnitudes of the face fluxes moved between the cells' sources.
float BFFLDF(int32_t IVAR);
// The net diffusive flux of IVAR into the whole-field store T (cleared first).
void BFSRDF(int32_t IVAR, int32_t T);

}  // namespace braxo
