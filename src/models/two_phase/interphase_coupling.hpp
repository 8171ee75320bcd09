// The inter-phase coupling of a pair of phase equations: COMP2P adds to the slab equations of a
// phase-1 variable N and its phase-2 partner N+1 the transfer between the phases (a transfer
// coefficient times the difference between a phase's value and the value it sees at the
// interface), the inter-phase mass transfer and the heat-balance mass transfer, and couples the
// pair by partial elimination (the virtual-mass form in VMASOR). FILLKF forms a phase's transfer
// coefficient from its CINT setting.
#pragma once

#include <cstdint>

#include "rundata/blocks.hpp"
#include "util/per_run.hpp"

namespace braxo {

// The interface value that the run data carry for a variable whose PHINT is not set.
inline constexpr float PHINT_NOT_SET = -20220.0f;

// N the variable (phase 1 of the pair when TWOPHS), MODE 1 from MSOLVE (the heat-balance mass
// transfer only), 2 from CMPSOL at the start of the variable's assembly.
void COMP2P(int32_t n, int32_t mode);

// F(L+i) := F(A+i)*V for V > -TINY; a TLPX value has the property router fill the slab with
// property C; any other value stops with "CINT has illegal negative value.".
void FILLKF(int32_t l, int32_t a, int32_t c, float v);

// The slab-summed inter-phase transfer of each variable, gathered at the last iteration of the
// slabs of an output sweep (and of the sweep before the last when P1 is solved whole-field).
// Lives for the run; the output routines read it.
inline float FLXSUM[MAX_NPHI + 1] = {};
inline const PerRun interphase_coupling_per_run{FLXSUM};

}  // namespace braxo
