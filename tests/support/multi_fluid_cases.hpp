// The multi-fluid example case as the case kit composes it (examples/mfm_mixing/brxdat holds
// what mfm_mixing() writes; its README derives the expected results): one closed cell without
// flow, the fluids F1.. solved with their time term only, the mixing frequency RATE stored at 1.
#pragma once

#include "support/brxdat_writer.hpp"

namespace braxo::testing_support {

// Time steps of the example: 0.01 s each.
inline constexpr double kMixingStep = 0.01;

// Micro-mixing of 11 fluids along the reaction-progress coordinate (NFLR 11, NFLF 1), CONMIX 1,
// CONREA 0, started 0.3 in fluid 1 and 0.7 in fluid 11; `steps` time steps.
void mixing_run(BrxdatFile& file, int steps);
// A reaction row of 5 fluids (NFLR 5, RATEXP 0, CONREA 1: rates 1.6, 1.2, 0.8, 0.4, 0), no
// mixing (CONMIX 0), started in fluid 1; `steps` time steps.
void reaction_run(BrxdatFile& file, int steps);

// The example: the mixing run of 100 steps (1 s), then the reaction run of 100 steps.
BrxdatFile mfm_mixing();

}  // namespace braxo::testing_support
