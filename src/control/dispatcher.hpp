// The group-and-section dispatcher GR: the meeting point of the solution cycle with the models,
// the built-in library DORE3 and the user's routine TALPEX.
//
// At each call point (group, section) GR records the pair in IGR and ISC, does the built-in work
// of that point (the run-time monitor, the model routines whose switches are on), then calls
// DORE3 when USEGRX is set, the hooks of the coupled and collocated methods, and last TALPEX when
// USETLX is set. IGR and ISC stay as GR leaves them until its next call, and so does INDVAR after
// a group-13 call, which maps the phase fractions 9, 10, 11 onto the pressures 1, 2, 2.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

int GR(int32_t group, int32_t section);

// The user's own routine TALPEX, which the TALPEX entry calls when it is installed (by a test or
// a built-in user routine); nullptr: the template body of TALPEX runs.
inline void (*talpex_entry)() = nullptr;  // lives for the process

// What GR keeps from call to call. The flags and numbers are fixed at group 1 section 1 of each
// run (that call point comes first in every run), the monitor flag at each start of a time step.
struct DispatcherState {
  bool coupled_hooks = false;  // CCV, CCM or GCV: the coupled methods' hooks are called
  bool moving_grid = false;    // a transient run whose grid moves (U1AD, V1AD, W1AD, SETBFC)
  bool monitor = false;        // the graphical monitor runs in this time step
  bool length_scale = false;   // set at each slab's start, used once by the iteration's start
  // Numbers of the fields named CONI, CONJ, CONK and VOLU (0 when absent).
  int32_t coni = 0, conj = 0, conk = 0, volu = 0;
};
inline DispatcherState dispatcher_state;

// Numbers of the fields named DUDX DUDY DUDZ DVDX DVDY DVDZ DWDX DWDY DWDZ DSDX DSDY DSDZ VOSQ
// OMEG (entries 1..14, 0 when absent), looked up at group 1 section 1 for the gradient and
// vorticity routines.
inline constexpr int32_t GRADIENT_FIELDS = 14;
inline int32_t gradient_field_numbers[GRADIENT_FIELDS + 1] = {};

// Set by the wall functions when they act at every step's start; the dispatcher then enters them
// at group 19 section 1. Nothing sets it in this build.
inline Logical wall_function_step_switch;
inline const PerRun dispatcher_per_run{
    dispatcher_state, gradient_field_numbers, wall_function_step_switch};

}  // namespace braxo
