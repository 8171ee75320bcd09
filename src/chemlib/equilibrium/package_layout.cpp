// EQSIZE.
#include "chemlib/equilibrium/package_layout.hpp"

#include <algorithm>

namespace braxo {

// Lays out the equilibrium package's two work arrays from the problem size and returns the lengths
// the caller needs. The solver's own words come first in each array, then the package blocks back
// to back, with each start kept in the shared EQPTRS. EQPRNT reads its positions from there, so
// this has to run first, and a later call for another size replaces the layout.
void EQSIZE(int32_t MM, int32_t KK, int32_t NFIX, int32_t& LENIEQ, int32_t& LENREQ) {
  EquilibriumPackagePointers& p = EQPTRS;
  p.MAXTP = 3;
  p.NCP = 5;
  p.NCP1 = 6;
  p.NCP2 = 7;
  p.NCP2T = 14;
  p.NPHASE = 1;
  const int32_t NE = MM + NFIX;
  p.NE = NE;
  // NE + 1 wins only at NE = 0; from NE = 1 on, 2 * NE is at least as large, for example 8 for NE
  // = 4.
  const int32_t M = std::max(NE + 1, 2 * NE);
  p.NIW = 8 * KK + 14 * NE + 2 * KK * NE + 26;
  p.NRW = M * M + M + 12 * NE * NE + 19 * NE + 18 * KK + 30;

  p.composition = p.NIW + 1;
  p.fit_counts = p.composition + NE * KK;
  p.fixed_species = p.fit_counts + KK;
  LENIEQ = p.fixed_species + KK - 1;

  int32_t next = p.NRW + 1;
  const auto place = [&next](int32_t& start, int32_t length) {
    start = next;
    next += length;
  };
  place(p.fit_counts_real, KK);
  place(p.fit_temperatures, p.MAXTP * KK);
  place(p.fit_coefficients, p.NCP2T * KK);
  for (int32_t EquilibriumPackagePointers::*block :
       {&EquilibriumPackagePointers::species_entropies, &EquilibriumPackagePointers::weights,
        &EquilibriumPackagePointers::fixed_amounts, &EquilibriumPackagePointers::initial_x,
        &EquilibriumPackagePointers::equilibrium_x, &EquilibriumPackagePointers::initial_y,
        &EquilibriumPackagePointers::equilibrium_y})
    place(p.*block, KK);
  for (int32_t EquilibriumPackagePointers::*scalar :
       {&EquilibriumPackagePointers::T0, &EquilibriumPackagePointers::TEQ,
        &EquilibriumPackagePointers::P0, &EquilibriumPackagePointers::PEQ,
        &EquilibriumPackagePointers::S0, &EquilibriumPackagePointers::SEQ,
        &EquilibriumPackagePointers::U0, &EquilibriumPackagePointers::UEQ,
        &EquilibriumPackagePointers::V0, &EquilibriumPackagePointers::VEQ,
        &EquilibriumPackagePointers::W0, &EquilibriumPackagePointers::WEQ,
        &EquilibriumPackagePointers::H0, &EquilibriumPackagePointers::HEQ,
        &EquilibriumPackagePointers::C0, &EquilibriumPackagePointers::CEQ,
        &EquilibriumPackagePointers::CDET, &EquilibriumPackagePointers::TEST,
        &EquilibriumPackagePointers::PEST})
    place(p.*scalar, 1);
  LENREQ = next - 1;
  // Comes to 25 * KK + 19, which package_species inverts, so a block added or resized here must
  // change that formula too.
  p.package_length = LENREQ - p.NRW;
}

}  // namespace braxo
