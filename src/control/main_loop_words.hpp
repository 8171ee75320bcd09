// Words of the main solution loop (MAIN2) and of the slab solve driver (MSOLVE) that the slab
// step, the assembly, the solvers and the print-outs read. The counters of the loop (ISTEP,
// ISWEEP, IZSTEP, ITHYD, INDVAR, NZSTEP) are words of the run-state block; ITHY, ITER, LOOPZ,
// NHOLEF, ILTLS, IZFSTP words of the storage-state block; DT stands with the time-step words.
#pragma once

#include <cstdint>

#include "assembly/assembly_words.hpp"
#include "control/time_step_words.hpp"
#include "rundata/run_state.hpp"
#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// ---- Convergence --------------------------------------------------------------------------------
// Every slab residual of the iteration is within its tolerance (set true at each iteration's
// start, cleared by the assembly and solution routines). The sweep's flag ENUFSW is a run-state
// word (control/run_state.hpp).
inline Logical ENUFIT;

// ---- Steps and sweeps ---------------------------------------------------------------------------
// The sweep counter of the stop tests: it runs with ISWEEP but is moved on to end the sweep loop
// (convergence); LSWEEP is compared with it.
inline int32_t ISWSTP = 0;
// The sweep now running is the step's last: LSWEEP reached, or the sweep that follows a settled
// one (the loop moves ISWSTP on to LSWEEP for it).
inline bool last_sweep_of_step() { return ISWSTP == LSWEEP; }
// The previous step's size and the reciprocal of DT (TIM stands with the time-step words).
inline float DTL = 0.0f;
inline float RECDT = 0.0f;

// The main loop's copy of LITHYD, put back at the start of each slab; the monitor's Endjob sets it
// to end a parabolic run's iterations.
inline int32_t kept_lithyd = 0;

// ---- Passes -------------------------------------------------------------------------------------
// Passes per sweep: the number of the last solved variable (1 when none is solved).
inline int32_t LASPHI = 1;
// The pass now running: its number L (1 the slab-wise pass), the variable it solves whole-field
// (0 for none) and that of the previous MSOLVE call.
inline int32_t main_loop_pass = 1;
inline int32_t MWHOLE = 0;
inline int32_t MWHPRV = 0;
// Fixed at the run's start: a first-phase velocity (3, 5, 7) is solved whole-field; a phase
// fraction (9, 10, 11) is solved whole-field without EQUVEL.
inline Logical LVLWHF;
inline Logical LSRWHF;
// Per sweep: the next whole-field scalar above 11 of the velocity passes (LASPHI+1 when none).
inline int32_t LSCWHF = 0;
// The length-scale variable ILTLS is solved in the first sweep of the first step.
inline Logical SOLTLS;
// The pass variable and its inter-phase partner are solved one right after the other: it is
// the first-phase member, or the second-phase member of the pair (set per pass).
inline Logical first_of_pair;
inline Logical second_of_pair;

// The energy switch: a converged energy variable (TEM1, TEM2, T3, H1, H2) solved whole-field is
// solved in every sweep all the same. Nothing sets it in this build.
inline Logical energy_always_solved;

// ---- Slab solve driver --------------------------------------------------------------------------
// Pair flags of the pass variable: it is the first-phase member (PARTNR1) or the second-phase
// member (PARTNR2) of an inter-phase pair. The pair flag itself, TWOPHS, is the assembly's word
// (assembly/assembly_words.hpp), which the slab solve driver sets for the pass variable.
inline Logical PARTNR1;
inline Logical PARTNR2;
// The solve step's partner_done (assembly/assembly_words.hpp) makes the scalar loop pass over
// the second-phase partner it has just solved with the first-phase variable.
// Scalar assemblies of the current inner iteration.
inline int32_t NCMPCL = 0;

// The pass variable carries the first-phase switch (noted at the start of each pass's domain).
inline Logical first_phase_mark;

// ---- Debugging and print-outs -------------------------------------------------------------------
// The main loop's effective debug switch: DBMAIN within the debug windows.
inline Logical main_loop_debug;
// The current sweep lies in the debug window ISWDB1..ISWDB2 and the current step in
// ISTDB1..ISTDB2 (set per sweep and per step).
inline Logical sweep_debug_window;
inline Logical step_debug_window;
// The step lies outside ISTPRF..ISTPRL of a transient run: no field print-out in it.
inline Logical print_suppressed;

// ---- Coefficient pointers -----------------------------------------------------------------------
// The per-slab coefficient pointers SU, AP, AN, AS, AE, AW, AH, AL of one phase.
struct CoefficientPointers {
  int32_t su = 0, ap = 0, an = 0, as = 0, ae = 0, aw = 0, ah = 0, al = 0;
};
// The copies kept at the start of the run's solution, put back after each whole-field pass.
inline CoefficientPointers kept_phase1_pointers;
inline CoefficientPointers kept_phase2_pointers;
inline const PerRun main_loop_words_per_run{
    ENUFIT, ISWSTP, DTL, RECDT, kept_lithyd, LASPHI, main_loop_pass, MWHOLE, MWHPRV, LVLWHF, LSRWHF,
    LSCWHF, SOLTLS, first_of_pair, second_of_pair, energy_always_solved, PARTNR1, PARTNR2, NCMPCL,
    first_phase_mark, main_loop_debug, sweep_debug_window, step_debug_window, print_suppressed,
    kept_phase1_pointers, kept_phase2_pointers};

}  // namespace braxo
