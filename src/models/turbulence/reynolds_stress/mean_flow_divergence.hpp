// The turbulent transport of the mean-flow equations when the stresses are solved: the
// divergence of the stresses in U1, V1 and W1 and of the scalar fluxes in H1, TEM1 and the SC
// scalars, as explicit sources in KSU. Nothing unless RSMODE is above 1.
#pragma once

#include <cstdint>

namespace braxo {

// For variable v (INDVAR) on the current slab; called by UTURSO for the variables that are not
// the model's turbulence variables.
void mean_flow_divergence(int32_t v);

}  // namespace braxo
