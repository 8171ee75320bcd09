// GXCREK: the equilibrium composition and temperature of an ideal-gas mixture of given element
// totals, specific enthalpy and pressure, by the reduced Newton method of element potentials
// (one potential per element, the corrections of ln TOTMOL and ln T), and its four helpers. All
// work on CRKBLK (equilibrium_block.hpp); none takes arguments; none stops the run.
//
//   HCPS    GH0 = H/RT of every species at TCRK, SRCRK = S/R (only when HMODE is not 1; ln T
//           in ALNT must be set first), CPCRK = sum GS2(k) Cp(k)/R, RTEMP = 1/(TCRK + 1.0E-20).
//           The coefficients a1..a7 of THCRK apply from 1000 K up, a8..a14 below.
//   SPCPHI  PHICRK, the equivalence ratio of GS1 from the element valences: 1.0E6 without any
//           oxidising atom, 0 without a reducing one.
//   CALC    one Newton step: the corrections in DELTA, the sum of GS2 GH0 in HSUM.
//   SPECE   one Newton solve from GS2 and TCRK, with step control and stall tests; CONVRG says
//           whether it converged (it then rewrites Hsub0 with the converged state's enthalpy).
//   GXCREK  input GS1, GS2, TCRK, PCRK, Hsub0; output GS2, TCRK, TOTMOL, Hsub0. It tries the
//           given start (when TCRK >= 1.0E-6), then a complete-combustion estimate (when a CO2
//           species exists), then 3800 K with a uniform composition. Returns true when one of
//           them converged; false when none did, with GS2 and TCRK as they were on entry. With
//           LEQUIL false the composition stays GS1 and only the temperature is found, from
//           1000 K (true when that temperature iteration converged).
#pragma once

namespace braxo {

void HCPS();
void SPCPHI();
void CALC();
void SPECE();
bool GXCREK();

}  // namespace braxo
