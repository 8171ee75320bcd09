// Property routing: every property that varies in space is refreshed slab by slab through
// INDPRP, which takes current-slab values over from the previous slab's high-slab values where
// it may, has the property's slab routine fill the slab (SLBPRP), relaxes and bounds a stored
// property, applies the formula-language property statements and computes the high slab that
// the next slab takes over.
#pragma once

#include <cstdint>

namespace braxo {

// Refreshes property `iprop` (1..30) of the current slab. ishift 1 lets the current slab be
// taken over from the high slab of the previous slab and asks for the high slab; 0 computes the
// current slab only. A property number without a row (20, 26..30, and the two-phase rows in a
// one-phase run) is left alone.
void INDPRP(int32_t iprop, int32_t ishift);

// What INDPRP runs instead of its own routing, when installed (nullptr: none). Tests of the
// property users install one to give a property slab values of their own.
inline void (*indprp_hook)(int32_t iprop, int32_t ishift) = nullptr;  // lives for the process

// Calls the slab routine of IPROP to fill the slab at KPROP with option iopt; lmat forbids the
// materials table, ldbg asks for the debug print-outs.
void SLBPRP(int32_t iopt, bool lmat, bool ldbg);

// Sets the field pointers of the point functions for the current slab (the high slab while IGSH
// is set).
void SETL0P();

// The model property hook: the property entries of the models that set properties, at group 9.
void PRPMOD();

// Once at start-up: an initial material index of 1.0E-10 means "the property's own setting",
// -1.0.
void DOMPRP();

}  // namespace braxo
