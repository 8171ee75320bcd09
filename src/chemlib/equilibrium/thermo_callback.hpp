// The equilibrium package's species data for the element-potential solver (EQTHRM).
#pragma once

#include <cstdint>

namespace braxo {

// Species K's enthalpy above 298.15 K (H, kcal/mol) and its standard entropy (S, cal/(mol K)) at
// temperature T (K), from the package real area RPKG (REQWRK from word NRW+1 on, NRPK words) as
// EQPTRS lays it out: the fits the first EQDRVR call copied from the kinetics library and the
// package's units (RU, RUC, kilocalories per erg). NSMAX only dimensions the solver's arrays and
// is not read. A temperature takes the range 1 + the number of interior fit temperatures (the
// 2nd to the (NT-1)-th) strictly below it, the reference 298.15 K likewise:
//   h/(R T) = sum over n = 1..5 of a(n) T^(n-1)/n + a(6)/T
//   H = f RU T h/(RT)(T) - f RU 298.15 h/(RT)(298.15)
//   S = RUC (a(1) ln T + sum over n = 2..5 of a(n) T^(n-1)/(n-1) + a(7))
// A species number outside the layout's species, or an area shorter than the layout, gives NaN
// (the solver then reports that it has no data) rather than data of another species.
void EQTHRM(int32_t NSMAX, int32_t NRPK, const double* RPKG, int32_t K, double T, double& H,
            double& S);

}  // namespace braxo
