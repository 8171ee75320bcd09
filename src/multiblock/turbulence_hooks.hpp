// The CCM forms of two turbulence-model hooks, for Cartesian velocity components on body-fitted
// blocks: the relative wall velocity of a wall patch (UNWFUN, in place of the wall functions' own
// velocities) and the k-e buoyancy terms (UNKEGB, in place of GXKEGB's work).
#pragma once

#include <cstdint>

namespace braxo {

// The patch-wise relative velocity (RLVL) of wall patch IREG on slab IZ: for each cell of the
// patch, in the order IX, IY, the length of the fluid's tangential velocity relative to the wall
// (the wall at rest where its COVAL value is absent, OPPVAL or SAME), from the two components of
// the solved variable's phase that lie in the wall.
void UNWFUN(int32_t IREG, int32_t IZ);

// By the dispatch state: group 1 section 2 the set-up (buoyancy variable, 1/PRT, the GENB store,
// the directions whose gradient counts); group 19 section 4 GENB of slab IZSTEP; group 13
// sections 5 and 16 the coefficient and value of KE and EP over the slab.
//   Boussinesq (RHO1 not a built-in option): GENB = DVO1DT * (g . grad T) * nu_t / PRT, divided by
//   CP1 when the variable is the enthalpy; density form: GENB = -(g . grad rho) * nu_t/(rho PRT).
void UNKEGB();

// The KE and EP terms of a buoyancy generation slab g for INDVAR at group 13 (section 5 the
// coefficient, 16 the value): KE CO = max(-g/k, FIXFLU), VAL = max(g/FIXFLU, 0); EP the same
// with ep_factor*g, its value from EP/KE, which goes to epke when given. A positive generation
// enters as a fixed source, a negative one as a sink proportional to the variable over k.
void buoyancy_source_terms(const float* g, float ep_factor, float* epke);

// What the set-up chose (tests and messages).
struct CcmBuoyancy {
  bool boussinesq = false;
  bool enthalpy = false;
  int32_t variable = 0;          // the buoyancy variable
  float inverse_prt = 1.0f;
  int32_t genb = 0;              // stored variable GENB, or 0 with the slab store below
  int32_t genb_work = 0;
  bool direction[4] = {};        // X, Y, Z gradients that count
};
const CcmBuoyancy& ccm_buoyancy();

}  // namespace braxo
