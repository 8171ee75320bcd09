// The solve step of the coefficient assembly: the normalised residual of the slab equation, the
// per-variable residual records and convergence flags, the solution for the correction, its
// relaxation and the update and limits of the variable.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

// Normalised residual sum of the slab just assembled (read by the print-outs and tests).
inline float SUMABS = 0.0f;
// Extreme values of the slab after the solution (divergence guard).
inline float HIGHEST = 0.0f;
inline float LOWEST = 0.0f;
inline const PerRun assembly_solve_step_per_run{SUMABS, HIGHEST, LOWEST};

// RESREF of solved variable n from its sweep's TOTFLO: RESFAC times the flow total per cell.
void form_residual_reference(int32_t n);

// Whether a sweep's residual sums count the cells held by a fixing coefficient too: in the first
// two sweeps, and always with CCM.
bool every_cell_counts();

// Solves the equation of MPHI (and of its second-phase partner) on the current slab.
void CMPSOL();

// A phase fraction (R1 or R2) that a sweep outside ISWR1..ISWR2 does not solve, on the current
// slab: the residual of its continuity equation as the continuity stage formed it (the phase's
// mass imbalance in `su`, its centre coefficients in `ap`) goes into its records and the sweep
// test judges it, as it would a solved fraction's. The pressure correction's ratio of two phases
// is the fractions' ratios summed: fields that leave a phase's mass unbalanced must not pass the
// test on entries that no sweep wrote.
void judge_unsolved_phase_fraction(int32_t n, int32_t su, int32_t ap);

// After a pass's whole-field solution: the sweep test's verdict on the variables that wait for
// it (cut-cell variables solved over the whole field), on the residual ratio as it left it.
void judge_after_whole_field_solution();

}  // namespace braxo
