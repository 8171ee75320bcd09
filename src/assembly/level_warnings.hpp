// Warnings of a level the field store cannot resolve: a pressure or temperature held so far above
// its differences that the store keeps fewer than ten bits of them (LEVEL_RESOLUTION), which the
// datum PRESS0 or TEMP0 takes off the stored values. Each is said once a run, on the print unit
// and the screen, and the run goes on: how its fields then move decides how it ends.
//
// P1 is looked at three ways. Its differences over the cells the flow fills; with a material
// field stored, each material's own (air over water holds a few pascals where the water holds its
// weight); and, where the differences keep their bits, the forces that move the flow against the
// store's resolution of the pressure force at the level (a fluid whose pressure all but balances
// the other forces moves by their small remainder: within FORCE_RESOLUTION of the store's
// resolution of its pressure force, the velocities follow the store's rounding of the pressure).
// And a level at the patches that fix P1 may cost the flows through them their resolution however
// well the field's differences resolve: a patch of coefficient C holds its flow C (P_fixed - P)
// to C times the store's spacing at the larger pressure.
#pragma once

#include <cstdint>

namespace braxo {

inline constexpr float LEVEL_RESOLUTION = 1024.0f;
inline constexpr float FORCE_RESOLUTION = 8.0f;

// At the start of a run's solution: nothing said.
void clear_level_warnings();
// Says, once, what of the levels of P1 and the temperatures the store cannot resolve, by the
// field watch's latest measurement: as soon as the sweep test leans on the store's precision for
// any variable (the level of one field limits the fields it drives), and at the latest where the
// time step's sweeps end, before its ending is said.
void warn_of_levels();
// Whether the run has warned of a level: its fields are then held by the store's rounding of the
// level, not to their own precision, and none passes to the precision of the field store.
bool level_warned();
// Whether a level at the patches that fix the pressure (LEVEL_RESOLUTION times the pressure's own
// differences) leaves the store fewer than ten bits of the flows through every patch: the domain's
// mass balance is then known no closer than that.
bool pressure_patches_unresolved();

}  // namespace braxo
