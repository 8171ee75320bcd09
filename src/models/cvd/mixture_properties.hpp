// CVDPRP: the gas-mixture properties of a deposition run, for the solver's property routines.
//
// Point mode (mode 2): the property `kind` of cell `cell` of the slab whose properties are being
// set (the slab above the current one while IGSH is set) goes to `value`: 1 density (kg/m3),
// 2 kinematic viscosity (m2/s), 3 specific heat (J/(kg K), the enthalpy rise from 250 K over T),
// 4 conductivity (W/(m K)); `kind` is the property's materials column. Another kind leaves
// `value` as it is. MCPROP chooses the carrier at TMP1A (1), the carrier at the cell's
// temperature (2) or the mixture (3).
//
// Slab mode (mode 1; value, kind and cell unused): the diffusion coefficient of the module's
// current species ICURSP in every cell of the slab goes to the laminar-diffusivity store (entry
// 97 of LB) and to the whole-field store WDIF, and with MCDOPT 3 and IGSH set to MDHI; while the
// second species is set the carrier's coefficient is formed too. A blocked cell (VPOR at most
// TINY, or PRPS 100 or more) gets 0.0. Nothing is done unless 1 <= ICURSP <= NGAS.
//
// The cell's state: T = TEMP0 + TEM1, P = PRESS0 + P1, the species' mass fractions from their
// variables, the density from DEN1. A property that comes out not positive, or not finite (the
// collision-integral fits fail far above their range), is never passed on: the mixture's state
// is printed to unit 14 and the run stops with a message naming the species, the cell and T.
#pragma once

#include <cstdint>

namespace braxo {

void CVDPRP(float& value, int32_t kind, int32_t cell, int32_t mode);

}  // namespace braxo
