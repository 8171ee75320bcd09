// The pieces of the algebraic-slip model that work on one face or one cell: the slip law of a
// dispersed phase, the continuous-phase velocity that makes the upwinded phase fluxes add up to
// the mixture flux, and the clipped, renormalised update of a cell's phase fractions.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace braxo::slip_laws {

// The constants of the slip laws for a continuous phase of kinematic viscosity nu and density
// rho_c: c1 places the crossover of the laws, c2 is the Stokes factor, c3 = 1/rho_c, c4 = 1/0.42.
struct Constants {
  float c1 = 0.0f, c2 = 0.0f, c3 = 0.0f, c4 = 2.380952f;
};
Constants constants(float nu, float rho_c);

// The slip velocity component of a particle of diameter d and relative density excess
// r = (rho_k - rho_c)/rho_c, in an acceleration field of magnitude a whose component along the
// face normal is component. Stokes drag below the crossover a*|r|*c1*d^3 = 1, a constant drag
// coefficient above it; the two speeds are equal at the crossover.
float slip(float r, float d, float a, float component, const Constants& c);

// Upwind flux of the phase: b*c when the velocity c leaves the first cell (c > 0), else a*c.
inline float upwind_flux(float a, float b, float c) { return c > 0.0f ? b * c : a * c; }
// The outflow part of a velocity a times b.
inline float outflow_part(float a, float b) { return (a < 0.0f ? a : 0.0f) * b; }

// The continuous-phase face velocity uc with sum_k (uc + s_k) * R_k = target, R_k taken from
// r_first when uc + s_k > 0 and from r_second otherwise. order is work space of slips.size()
// words. No value when no bracket is found (only non-finite data can do that).
std::optional<float> continuous_face_velocity(std::span<const float> slips,
                                              std::span<const float> r_first,
                                              std::span<const float> r_second, float target,
                                              std::span<int32_t> order);

// One relaxed update of a cell's fractions: R := R - rlx*change/(divisor - tiny), clipped to
// [0, 1] and renormalised to sum 1. When every fraction is clipped to 0 the fractions of the
// start of the iteration (start) are kept. Returns sum |R - start|.
float update_cell_fractions(std::span<float> r, std::span<const float> start,
                            std::span<const float> change, float divisor, float rlx, float tiny);

}  // namespace braxo::slip_laws
