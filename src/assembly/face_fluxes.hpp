// Face and time-direction mass fluxes of a slab for one phase of the continuity stage.
//
// FLXPH adds the time-direction terms and the fluxes of the six faces to AP and SU of the
// continuity-type equation that FLUX assembles (stage 1 the volume fractions, stage 2 the pressure
// correction), keeps the face fluxes in the neighbour stores of the convection terms, hands the
// high-face flux of a slab on as the low-face flux of the next, forms the pressure-correction
// coefficients (stage 2) and adds the face flows to the inflow total of the sweep.
#pragma once

#include <cstdint>

namespace braxo {

void FLXPH(int32_t ngoto, int32_t mphi);
// One lateral direction NDIR (1 north, 3 east): FACE receives the face mass fluxes of the
// velocity slab VEL (its resolute RESOLUTE on non-orthogonal grids) with the added velocity VADD
// and the area store AREA; AGAINST and ALONG receive the inflows of the + face of each cell and of
// the - face of the next cell; with CONFLAG the fluxes are multiplied by |CONSTORE|.
void FLNSEW(int32_t ngoto, int32_t mphi, int32_t face, int32_t vel, float vadd, int32_t area,
            int32_t against, int32_t along, int32_t resolute, bool mulrho, bool conflag,
            int32_t constore);
// F(L+i) := F(L+i)/(TINY + rho(i)) in every cell, or in every non-solid cell when SOLID.
void DIVSLD(int32_t l, int32_t rho, bool solid);
// Debug print of the inflow and residual totals at mark MARK.
void FLORES(int32_t mark, bool onephs, int32_t ngoto, int32_t mphi);

// The entry of the inflow total that the continuity stage of variable MPHI adds to: variable 1's
// in a one-phase run, else the variable's own.
int32_t inflow_entry(int32_t mphi);

// The magnitudes of the flows in store L (one slab) join the phase's flows of the sweep
// (flux_state.hpp): its mass flow, and its correction flow, over the phase's density where its
// share of the pressure-correction residual is a volume. Not with equal velocities; RS adds
// nothing. add_flow_magnitudes adds them with SELREF also to the inflow total of MPHI's entry.
void add_phase_flows(int32_t mphi, int32_t l, bool boundary = false);
void add_flow_magnitudes(int32_t mphi, int32_t l);

}  // namespace braxo
