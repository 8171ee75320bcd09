// Stand-in for EQTHRM, the equilibrium package's species-data routine, until the package driver
// is built: the least routine that lets the solver evaluate states now. The driver's EQTHRM takes
// over this signature and this file goes.
//
// EQTHRM(NSMAX, NRPK, RPKG, K, T, H, S): species K's enthalpy above 298.15 K (kcal/mol) and its
// entropy at 1 atm (cal/(mol K)) at temperature T (K), from the package real area RPKG (the
// package's real work array from the word after the solver's NRWORK words) as the package lays it
// out for KK species: the fit-temperature counts as reals (KK words), 3 fit temperatures per
// species, then 2 ranges of 7 coefficients per species (the low range first). The package sizes
// the solver with NSMAX = KK, so the stand-in finds the blocks from NSMAX; the driver reads their
// starts from its own state block. A range holds T when it is 1 plus the number of interior fit
// temperatures strictly below T.
//   h/(R T) = sum over n = 1..5 of a(n) T^(n-1)/n + a(6)/T
//   H = f RU (T h/(RT)(T) - 298.15 h/(RT)(298.15)),  S = RUC (a(1) ln T + sum over n = 2..5 of
//   a(n) T^(n-1)/(n-1) + a(7))
// with the package's units below. A species number outside 1..NSMAX, or an area shorter than the
// blocks, gives H = S = 0.
#pragma once

#include <cstdint>

namespace braxo {

// The package's units as its state block keeps them: kilocalories per erg, the gas constant in
// erg/(mol K) and in cal/(mol K). The driver takes the gas constants from the kinetics library.
struct EquilibriumPackageUnits {
  double energy_factor = 2.3900573526602818E-11;
  double RU = 8.314510E7;
  double RUC = 8.314510E7 / 4.184E7;
};
inline EquilibriumPackageUnits equilibrium_package_units;

void EQTHRM(int32_t NSMAX, int32_t NRPK, const double* RPKG, int32_t K, double T, double& H,
            double& S);

}  // namespace braxo
