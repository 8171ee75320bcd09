// GXKEGB: the production (or loss) of turbulence by buoyancy in the KE and EP equations of a
// "KEBU" patch. G_b = -(nu_t/sigma_t)*(g.grad rho)/rho on the density route (RHO1 a built-in
// option), (nu_t/sigma_t)*beta*(g.grad T) on the temperature route (grad h/Cp for an enthalpy).
// KE gets G_b, EP GCEB*(EP/KE)*G_b: an implicit sink where G_b < 0, a fixed source where G_b > 0.
//
// Group 1 section 2: the route, the gradient variable and its 1/sigma_t, GCEB and the stores.
// Group 19 section 4: the gradients and G_b (store "GENB") of the slab. Group 13 sections 5 and
// 16: the coefficient and value of KE and EP.
#pragma once

#include <cstdint>

namespace braxo {

void GXKEGB();

// What GXKEGB's start-up chose, for the messages and tests.
struct BuoyancyGeneration {
  bool temperature_route = false;
  bool gradient_is_temperature = false;
  int32_t gradient_variable = 0;  // TEM1, H1 or the stored density
  float inverse_sigma = 1.0f;     // 1/PRT of the gradient variable (of H1 on the density route)
  float gceb = 1.0f;
  int32_t drdx = 0, drdy = 0, drdz = 0, genb = 0;  // stored variables (0: the defaults below)
  int32_t genb_work = 0;                            // location of the work array "GENB"
};
const BuoyancyGeneration& buoyancy_generation();

}  // namespace braxo
