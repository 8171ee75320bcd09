// Warnings of a level the field store cannot resolve: a solved variable held so far above its
// differences that the store keeps fewer than ten bits of them (LEVEL_RESOLUTION), which the
// datum PRESS0 or TEMP0 takes off the stored values of a pressure or temperature, and a variable
// that stands for one (an enthalpy) by solving for its departure from the level. Each is said once
// a run, on the print unit and the screen, and the run goes on: how its fields then move decides
// how it ends. So is a balance whose flows through the boundary lie within the round-off of its
// terms, which the run cannot tell closed; where its field lies flat at a level, every correction
// its equation asks rounding away, that level is said with it (the change asked stands for the
// differences the field would hold).
//
// P1 is looked at three ways. Its differences over the cells the flow fills; with a material
// field stored, each material's own (air over water holds a few pascals where the water holds its
// weight); and, where the differences keep their bits, the forces that move the flow against the
// store's resolution of the pressure force at the level (a fluid whose pressure all but balances
// the other forces moves by their small remainder: within FORCE_RESOLUTION of the store's
// resolution of its pressure force, the velocities follow the store's rounding of the pressure).
// Neither is said where the store's resolution of the pressure force at the level is no more than
// 1/FORCE_RESOLUTION of the round-off floor the velocities' momentum carries anyway: the level
// then costs them nothing of their own precision. And a level at the patches that fix P1 may cost
// the flows through them their resolution however well the field's differences resolve: a patch
// of coefficient C holds its flow C (P_fixed - P) to C times the store's spacing at the larger
// pressure.
#pragma once

#include <cstdint>

namespace braxo {

inline constexpr float LEVEL_RESOLUTION = 1024.0f;
inline constexpr float FORCE_RESOLUTION = 8.0f;

// At the start of a run's solution: nothing said.
void clear_level_warnings();
// Says, once, what of the levels of the solved variables the store cannot resolve, by the
// field watch's latest measurement: as soon as the sweep test leans on the store's precision for
// any variable (the level of one field limits the fields it drives), and at the latest where the
// time step's sweeps end, before its ending is said.
void warn_of_levels();
// Whether the run has warned of a level of P1 or a temperature, which drive other fields (the
// flow, the density): those are then held by the store's rounding of the level, not to their own
// precision, and none passes to the precision of the field store. A level of another variable
// limits its own field alone, whose round-off is already taken at its level (field_watch.hpp).
bool level_warned();
// Whether variable n's field lies flat at a level whose spacing exceeds the change its equation
// asks of its values (residual_floor.hpp): every correction rounds away, and nothing the field
// holds shows where the flows through its boundary go.
bool flat_beyond_store(int32_t n);
// Says, once, that variable n's balance cannot be told: flows through its boundary `flows` lie
// within the round-off of its terms `round_off`.
void warn_of_untold_balance(int32_t n, float round_off, float flows);
// Says, once, that variable n's balance cannot be told closed to BALANCE_CLOSURE of the flows
// through its boundary `flows`: it misses by less than the round-off of its terms `round_off`,
// which exceeds that share.
void warn_of_untold_closure(int32_t n, float round_off, float flows);
// Whether a level at the patches that fix the pressure (LEVEL_RESOLUTION times the pressure's own
// differences) leaves the store fewer than ten bits of the flows through every patch: the domain's
// mass balance is then known no closer than that.
bool pressure_patches_unresolved();
// Whether a level of P1 whose pressure force the store resolves to `resolution` (the staggered
// velocities' face areas times the spacing at the level, summed over a sweep; 0: no staggered
// velocity measured) adds at most 1/FORCE_RESOLUTION to the round-off floor `momentum_floor` the
// velocities' momentum carries anyway: a rounding within an eighth of what they carry costs them
// nothing of their own precision, however few bits P1 keeps of its own differences (a flow driven
// by a body force alone holds a uniform pressure whose differences are the noise of its solution).
bool level_within_momentum_round_off(float resolution, float momentum_floor);

}  // namespace braxo
