// GXGENF: the Cartesian derivatives of a phase's velocity that the run asks for, slab by slab,
// and the generation function of turbulence
//   GEN = 2[(dU/dx)^2 + (dV/dy)^2 + (dW/dz)^2]
//         + (dU/dy + dV/dx)^2 + (dU/dz + dW/dx)^2 + (dW/dy + dV/dz)^2,
// in which a derivative not computed counts as 0. The derivatives also go to the stored
// variables DUDX .. DWDZ where they exist.
//
// Group 1 section 2 (GXGENF(1, 0)): the requests, component locations and flags of the run.
// Group 19 section 4: phase 1 and phase 2 of the current slab. On a staggered grid each
// component is made cell-centred (GXVCEN) for slab IZSTEP and, for a z-derivative, for its
// neighbours IZSTEP-1 and IZSTEP+1, afresh at every call: a slab's later iterations and the
// second phase, which share the work stores, see their own slabs.
#pragma once

#include <cstdint>

namespace braxo {

// iphase 1 or 2; lgen the storage number of the generation store (a variable number, a
// K-pointer storage number or a negated location), 0 when none is wanted.
void GXGENF(int32_t iphase, int32_t lgen);

// The nine derivatives of slab iz into the slab store at location out; diag the
// diagonal-gradient switch.
void GXGRUX(int32_t iphase, int32_t iz, int32_t out, bool diag);
void GXGRUY(int32_t iphase, int32_t iz, int32_t out);
void GXGRUZ(int32_t iphase, int32_t iz, int32_t out);
void GXGRVX(int32_t iphase, int32_t iz, int32_t out);
void GXGRVY(int32_t iphase, int32_t iz, int32_t out, bool diag);
void GXGRVZ(int32_t iphase, int32_t iz, int32_t out);
void GXGRWX(int32_t iphase, int32_t iz, int32_t out);
void GXGRWY(int32_t iphase, int32_t iz, int32_t out);
void GXGRWZ(int32_t iphase, int32_t iz, int32_t out, bool diag);

// GEN = 2*(w1*A^2 + w2*B^2 + w3*C^2) over the stored slab (locations lgen, a, b, c).
void GXGNDG(int32_t lgen, float w1, int32_t a, float w2, int32_t b, float w3, int32_t c);
// GEN = GEN + (w1*A + w2*B)^2 over the stored slab.
void GXGNCR(int32_t lgen, float w1, int32_t a, float w2, int32_t b);
// Cell-centred value of one staggered component of phase iphase at slab izs into the slab at
// location slot; k the face code of the component's negative-side face (4 U, 2 V, 6 W);
// ishift 1 when izs is the next slab (kept for the callers; the values come from slab izs).
void GXVCEN(int32_t k, int32_t slot, int32_t iphase, int32_t izs, int32_t ishift);
// A body-fitted grid of one column is a wedge: its x direction is an angle of constant step.
bool GXWEDG(bool polar);

// What the set-up chose, for tests: request[c][d] for component c (0 U, 1 V, 2 W) and
// direction d (0 x, 1 y, 2 z).
struct DerivativeRequests {
  bool request[3][3] = {};
  bool polar = false;
  bool diagonal = false;
};
const DerivativeRequests& derivative_requests();

}  // namespace braxo
