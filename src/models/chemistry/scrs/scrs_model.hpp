// The extended simple chemically reacting system: a gaseous fuel (mixture fraction F = 1) and an
// oxidant (F = 0) that mix and react in at most three global reactions, a primary one that burns
// the fuel into up to two fuel products and up to two secondary ones that burn each fuel product
// with the same oxidant. Species and thermodynamic data come from the settings, the kinetics
// library (TMP1 = TLPX9) or the chemistry data block (TMP1 = TLPX10).
//
// GXSCRI is the entry at every call point (no arguments; it reads IGR, ISC, INDVAR, the patch and
// the slab): group 1 section 1 set-up; group 9 sections 1, 10, 14 the density, the cell
// properties and the specific heat; group 13 the "SCRS" source patches and inlets; group 19
// section 5 the output fields. GXSCRS does the work by the kind of call ICALL:
//   0 set-up, 1 cell properties of the slab, -1 copy of the density, -2 copy of the specific heat,
//   3 reaction sources of the patch, 4 element and mole-fraction output fields.
//
// GXFSQS is the source of the mixture-fraction variance FSQ that the double-delta density of the
// composition reads: production CFSQ1 nu_t |grad F|^2, dissipation CFSQ2 (eps/k) FSQ.
#pragma once

#include <cstdint>

namespace braxo {

void GXSCRI();
void GXSCRS(int32_t ICALL);
void GXFSQS();
// The constants of the variance source's last set-up (CFSQ1, CFSQ2).
float fsqs_production_constant();
float fsqs_dissipation_constant();

// The double-delta density of a mixture fraction of mean f and variance g: spikes at f+ (weight w)
// and f- (weight 1 - w) that keep the mean. f is taken within [0, 1] and g within
// [0, f (1 - f)], the largest variance a fraction in [0, 1] can have, so the spikes stay in
// [0, 1].
struct DoubleDelta {
  float high = 0.0f, low = 0.0f, weight = 0.0f;
};
DoubleDelta double_delta(float f, float g);

// The composition model at mixture fraction f into Y (the NSPEC species): mixing of the streams,
// then by IREACT fast chemistry (1) or the solved fields of cell i of the slab (2).
void scrs_composition(float f, float* Y, int32_t i);

}  // namespace braxo
