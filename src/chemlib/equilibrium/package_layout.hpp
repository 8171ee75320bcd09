// The equilibrium package's state and the layout of its two work arrays (EQPTRS, EQSIZE).
//
// The package drives the element-potential solver on the caller's integer array IEQWRK and double
// array REQWRK (never F); an argument is the address of word 1, and a block start or scalar
// position is the 1-based word number in its array (`package_word`).
//
// IEQWRK: words 1..NIW are the solver's; then the element composition (NE by KK words; atoms of
// element m in species k at composition + (k-1)*MM + m-1, the kinetics library's leading
// dimension MM), the fit-temperature counts (KK) and the species numbers of the fixed species
// (KK words, NFIX used).
// REQWRK: words 1..NRW are the solver's (word 2 its HUGE); then the package real area, which the
// solver hands to EQTHRM: the fit-temperature counts as reals (KK), the fit temperatures (3 per
// species), the fit coefficients (7 per range, the low range first, 2 ranges per species),
// species entropies per mass (KK, scratch), molecular weights (KK), amounts of the fixed species
// (KK), initial and equilibrium mole fractions, initial and equilibrium mass fractions (KK each),
// and 19 scalars: initial and equilibrium temperature, pressure, entropy, internal energy,
// volume, mean molecular weight, enthalpy and sound speed, the detonation velocity, and the
// temperature and pressure estimates.
#pragma once

#include <cstdint>

namespace braxo {

// State block EQPTRS. Lives for the process: EQSIZE sets the layout, the first EQDRVR call the
// constants; one problem at a time.
struct EquilibriumPackagePointers {
  double energy_factor = 0.0;          // kilocalories per erg
  double RU = 0.0;                     // gas constant, erg/(mol K), of the kinetics library
  double RUC = 0.0;                    // gas constant, cal/(mol K), of the kinetics library
  double reference_temperature = 0.0;  // 298.15 as the single-precision value
  int32_t NIW = 0;                     // the solver's integer words
  // Integer block starts.
  int32_t composition = 0, fit_counts = 0, fixed_species = 0;
  int32_t NRW = 0;  // the solver's real words
  // Real block starts.
  int32_t fit_counts_real = 0, fit_temperatures = 0, fit_coefficients = 0, species_entropies = 0,
          weights = 0, fixed_amounts = 0, initial_x = 0, equilibrium_x = 0, initial_y = 0,
          equilibrium_y = 0;
  // Scalar positions (initial then equilibrium value of each pair).
  int32_t T0 = 0, TEQ = 0, P0 = 0, PEQ = 0, S0 = 0, SEQ = 0, U0 = 0, UEQ = 0, V0 = 0, VEQ = 0,
          W0 = 0, WEQ = 0, H0 = 0, HEQ = 0, C0 = 0, CEQ = 0, CDET = 0, TEST = 0, PEST = 0;
  int32_t package_length = 0;  // the real words beyond NRW
  int32_t MAXTP = 0;           // fit temperatures per species: 3
  int32_t NCP = 0;             // heat-capacity coefficients per range: 5
  int32_t NCP1 = 0;            // position of the enthalpy constant: 6
  int32_t NCP2 = 0;            // coefficients per range: 7
  int32_t NCP2T = 0;           // coefficients per species: 14
  int32_t NPHASE = 0;          // phases: 1
  int32_t NE = 0;              // atom types: MM + NFIX
};
inline EquilibriumPackagePointers EQPTRS;

// The constants the first EQDRVR call sets beside the kinetics library's gas constants.
inline constexpr double KILOCALORIES_PER_ERG = 2.3900573526602818E-11;
inline constexpr double PACKAGE_REFERENCE_TEMPERATURE = static_cast<double>(298.15f);

// Sets EQPTRS for MM elements, KK species and NFIX fixed species (NE = MM + NFIX, M the larger of
// NE+1 and 2*NE): NIW = 8*KK + 14*NE + 2*KK*NE + 26, NRW = M^2 + M + 12*NE^2 + 19*NE + 18*KK + 30,
// and returns the required lengths LENIEQ = NIW + NE*KK + 2*KK and LENREQ = NRW + 25*KK + 19.
void EQSIZE(int32_t MM, int32_t KK, int32_t NFIX, int32_t& LENIEQ, int32_t& LENREQ);

namespace equilibrium {

// Word J (1-based) of a package work array.
template <class T>
inline T& package_word(T* array, int32_t J) {
  return array[J - 1];
}

// The species count of the layout in EQPTRS.
inline int32_t package_species() { return (EQPTRS.package_length - 19) / 25; }

}  // namespace equilibrium
}  // namespace braxo
