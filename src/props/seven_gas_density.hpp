// The seven-gas mixture density, density option 7: a gas of up to seven fuel streams (MXF1..MXF7)
// and the primary fuel (MIXF, of carbon, hydrogen and nitrogen fractions A, B, C) in air,
// optionally with burning wood and char (the wood model is on when a variable FWD exists). Per
// cell it derives the element fractions, burns them as far as the oxygen allows, and forms the
// gas constant of the products, the temperature from the enthalpy less the heat still bound in
// unburnt species, and the density PRESS0/(R*T).
//
// seven_gas_setup is the option's share of INIDEN (once per run: the streams' compositions from
// the 7GAS block of Q1, the wood constants from the named data WOODBURN, the side slabs);
// seven_gas_pointers its share of DENSET (every slab); seven_gas_density(i) its share of GXDENS.
// The species fields, the temperature, the enthalpy offset and in a two-phase run the interface
// enthalpies are written on the side for every cell whose density is formed.
#pragma once

#include <cstdint>

namespace braxo {

void seven_gas_setup();
void seven_gas_pointers();
float seven_gas_density(int32_t i);
// The interface-enthalpy slab of phase k (1 H1IF, 2 H2IF) that the start-up made; 0 when the
// run has one phase.
int32_t seven_gas_interface_slab(int32_t k);
// SLBDEN's debug print of the option's fields for the current slab.
void seven_gas_debug_print();

}  // namespace braxo
