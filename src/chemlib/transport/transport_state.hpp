// The transport library's state: what the transport link file said of itself and where its
// tables lie in the caller's two work arrays (TRPTRS).
//
// The library keeps everything in arrays that the caller owns (never F): the integer array IMCWRK
// and the double array RMCWRK. An argument IMCWRK or RMCWRK is the address of word 1; a block
// start is the 1-based word where that block begins, so word J of RMCWRK is RMCWRK[J - 1]
// (`transport::word`).
//
// Integer blocks: geometry indices (KK: 0 atom, 1 linear, 2 non-linear molecule), light-species
// numbers (NLITE), pivots of the multicomponent systems (3*KK).
// Real blocks, each where the one before ends: molecular weights, well depths (K), collision
// diameters, dipole moments, polarizabilities, rotational relaxation collision numbers (KK each);
// conductivity and viscosity fits (NO*KK each: coefficient n of species k at (k-1)*NO+n); binary
// diffusion fits (NO*KK*KK: pair (j,k) at ((k-1)*KK+(j-1))*NO+n); thermal-diffusion fits
// (NO*KK*NLITE: species k against light species l at ((l-1)*KK+(k-1))*NO+n); then scratch:
// perturbed mole fractions, species viscosities, species conductivities, heat capacities,
// rotational and internal heat capacities, rotational-relaxation corrections (KK each), the
// binary-diffusion matrix, the pair well depths and pair diameters (set at load), the three
// collision-integral ratio matrices (KK*KK each), the system matrix ((3*KK)^2), its right-hand
// side and the solution work (3*KK each).
//
// The layout is computed from KK, NO and NLITE alone (`lay_out_blocks`), so the blocks never reach
// past the lengths that the same counts demand.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace braxo {

// State block TRPTRS. Lives for the process: one transport file per program, replaced whole by
// the next TRLKRD.
struct TransportPointers {
  std::string VERS = std::string(16, ' ');  // link-file version
  std::string PREC = std::string(16, ' ');  // precision tag
  bool KERR = false;                        // the fitting program's error flag
  int32_t LENIMC = 0, LENRMC = 0;           // required integer and real lengths
  double RU = 0.0;                          // gas constant, erg/(mol K)
  double PATMOS = 0.0;                      // standard pressure of the fits, dyne/cm2
  double SMALL = 0.0;                       // perturbation of the mole fractions
  int32_t KK = 0, NO = 0, NLITE = 0;        // species, fit coefficients, light species
  // Integer block starts.
  int32_t geometry = 0, light_species = 0, pivots = 0;
  // Real block starts, in storage order.
  int32_t weights = 0, well_depths = 0, diameters = 0, dipoles = 0, polarizabilities = 0,
          rotation_numbers = 0, conductivity_fits = 0, viscosity_fits = 0, diffusion_fits = 0,
          thermal_diffusion_fits = 0, perturbed_fractions = 0, species_viscosities = 0,
          species_conductivities = 0, heat_capacities = 0, rotational_heat_capacities = 0,
          internal_heat_capacities = 0, relaxation_corrections = 0, diffusion_matrix = 0,
          pair_well_depths = 0, pair_diameters = 0, a_star = 0, b_star = 0, c_star = 0,
          system_matrix = 0, right_hand_side = 0, solution_work = 0;
  int32_t three_kk = 0;  // 3*KK: the order of the largest system
};
inline TransportPointers TRPTRS;

// The 30 block-start words of TRPTRS in storage order: the order of the state file.
inline constexpr std::array<int32_t TransportPointers::*, 30> TRPTRS_STARTS = {
    &TransportPointers::geometry,
    &TransportPointers::light_species,
    &TransportPointers::pivots,
    &TransportPointers::weights,
    &TransportPointers::well_depths,
    &TransportPointers::diameters,
    &TransportPointers::dipoles,
    &TransportPointers::polarizabilities,
    &TransportPointers::rotation_numbers,
    &TransportPointers::conductivity_fits,
    &TransportPointers::viscosity_fits,
    &TransportPointers::diffusion_fits,
    &TransportPointers::thermal_diffusion_fits,
    &TransportPointers::perturbed_fractions,
    &TransportPointers::species_viscosities,
    &TransportPointers::species_conductivities,
    &TransportPointers::heat_capacities,
    &TransportPointers::rotational_heat_capacities,
    &TransportPointers::internal_heat_capacities,
    &TransportPointers::relaxation_corrections,
    &TransportPointers::diffusion_matrix,
    &TransportPointers::pair_well_depths,
    &TransportPointers::pair_diameters,
    &TransportPointers::a_star,
    &TransportPointers::b_star,
    &TransportPointers::c_star,
    &TransportPointers::system_matrix,
    &TransportPointers::right_hand_side,
    &TransportPointers::solution_work,
    &TransportPointers::three_kk};

// The constants TRLKRD sets: the gas constant, the preset standard pressure (the file's value
// replaces it) and the perturbation 1.0E-20 as the single-precision literal widened.
inline constexpr double TRANSPORT_GAS_CONSTANT = 8.314E7;
inline constexpr double TRANSPORT_PRESET_PRESSURE = 1.01325E6;
inline constexpr double TRANSPORT_SMALL = static_cast<double>(1.0E-20f);

namespace transport {

// Word J (1-based) of a work array given by the address of its word 1.
template <class T>
inline T* word(T* array, int32_t J) {
  return array + (J - 1);
}

// The lengths a layout needs, in 64 bits so that huge counts cannot wrap.
struct LayoutNeeds {
  int64_t integer = 0, real = 0;
};

// Sets KK, NO, NLITE, three_kk and every block start of `p` from the counts (which must not be
// negative, and small enough that every start fits in 32 bits) and returns the lengths the blocks
// take: 4*KK+NLITE integers and 6*KK + 2*NO*KK + NO*KK*KK + NO*KK*NLITE + 7*KK + 6*KK*KK +
// 9*KK*KK + 6*KK reals.
LayoutNeeds lay_out_blocks(int32_t KK, int32_t NO, int32_t NLITE, TransportPointers& p);

// What the counts lay out, without touching a state block (64-bit sums).
LayoutNeeds layout_needs(int64_t KK, int64_t NO, int64_t NLITE);

}  // namespace transport
}  // namespace braxo
