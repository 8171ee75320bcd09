// The formula language's stored-value statements, its object statements and its time step.
#pragma once

#include <cstdint>

namespace braxo {

// Evaluates, in list order, the STORED statements of the stage code (1 start of time step,
// 2 start of sweep, 3 start of slab, 6 finish of slab, 7 finish of sweep, 8 finish of time step,
// 9 residuals, 10 corrections, 11 coefficients, 12 diffusion coefficients). Stages 9 to 11
// belong to the solver's variable MPHI, 12 to the assembly's INDVAR. IZ, IZSTEP, NX, NY, NZ, the
// domain and the patch range are as before the call, also when a stop unwinds.
void STORFO(int32_t stage);
// At set-up, after the statements are compiled: a STORED statement that no stage would ever
// evaluate (it names no stage, or its variable's DTFALS is not negative) stops the run, naming
// the statement and what it lacks.
void check_stored_statements();

// Marks the formula-defined objects of slab IZ in ZOBMSK: mode 1 at start-up for objects that
// INITIAL statements use, mode 2 at the start of a sweep for the others. Slab 1 clears the field.
void SZABOB(int32_t mode);
// The TGRID statements of the time step (DT when the time-step setting is TLPX).
void TGRIFO();

}  // namespace braxo
