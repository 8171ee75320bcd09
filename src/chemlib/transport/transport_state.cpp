// The layout of the transport blocks in the caller's work arrays, from the counts alone.
#include "chemlib/transport/transport_state.hpp"

namespace braxo::transport {

// The closed sum of the lengths that lay_out_blocks places one by one, so a block added there has
// to be added here too. For KK = 2, NO = 4, NLITE = 1 both give 9 integers and 138 reals.
LayoutNeeds layout_needs(int64_t KK, int64_t NO, int64_t NLITE) {
  const int64_t kk2 = KK * KK, order = 3 * KK;
  return {4 * KK + NLITE, 6 * KK + 2 * NO * KK + NO * kk2 + NO * KK * NLITE + 7 * KK + 6 * kk2 +
                              order * order + 2 * order};
}

LayoutNeeds lay_out_blocks(int32_t KK, int32_t NO, int32_t NLITE, TransportPointers& p) {
  p.KK = KK;
  p.NO = NO;
  p.NLITE = NLITE;
  p.three_kk = 3 * KK;
  p.geometry = 1;
  p.light_species = p.geometry + KK;
  p.pivots = p.light_species + NLITE;

  int64_t next = 1;
  // Gives a block the next free word and then moves next past it, so the order of the calls is the
  // storage order. The running count is 64-bit, but each start is narrowed to 32 bits.
  const auto place = [&next](int32_t& start, int64_t length) {
    start = static_cast<int32_t>(next);
    next += length;
  };
  const int64_t kk = KK, kk2 = kk * kk, order = p.three_kk;
  for (int32_t TransportPointers::*species_block :
       {&TransportPointers::weights, &TransportPointers::well_depths, &TransportPointers::diameters,
        &TransportPointers::dipoles, &TransportPointers::polarizabilities,
        &TransportPointers::rotation_numbers})
    place(p.*species_block, kk);
  place(p.conductivity_fits, NO * kk);
  place(p.viscosity_fits, NO * kk);
  place(p.diffusion_fits, NO * kk2);
  // With NLITE = 0 this block is empty and the next one starts at the same word.
  place(p.thermal_diffusion_fits, NO * kk * NLITE);
  for (int32_t TransportPointers::*scratch :
       {&TransportPointers::perturbed_fractions, &TransportPointers::species_viscosities,
        &TransportPointers::species_conductivities, &TransportPointers::heat_capacities,
        &TransportPointers::rotational_heat_capacities,
        &TransportPointers::internal_heat_capacities, &TransportPointers::relaxation_corrections})
    place(p.*scratch, kk);
  for (int32_t TransportPointers::*matrix :
       {&TransportPointers::diffusion_matrix, &TransportPointers::pair_well_depths,
        &TransportPointers::pair_diameters, &TransportPointers::a_star, &TransportPointers::b_star,
        &TransportPointers::c_star})
    place(p.*matrix, kk2);
  place(p.system_matrix, order * order);
  place(p.right_hand_side, order);
  place(p.solution_work, order);
  // next is one past the last word used, hence the 1 taken off.
  return {4 * kk + NLITE, next - 1};
}

}  // namespace braxo::transport
