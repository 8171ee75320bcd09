// Name tables of the immersed and moving objects that every run starts from afresh: the object
// name of each patch and the moving-object tables. The run-state defaults fill them at the start
// of each run; the object set-up and the moving-object motion fill them in. Kept here, below the
// objects, so that the settings echo names a patch's object without reaching up.
#pragma once

#include <cstdint>

#include "rundata/blocks.hpp"
#include "util/word_types.hpp"

namespace braxo {

// The object name of each patch (1..NPNAM1); "NOTSET" when the patch belongs to no object.
inline FirstUseTable<FixedText<12>, MAX_NPNAM + 1> OBJNMT;  // made at first use

// The object name of patch ip ("NOTSET" when it belongs to no object).
inline FixedText<12> parent_object_name(int32_t ip) {
  return ip >= 1 && ip <= MAX_NPNAM ? OBJNMT[ip] : FixedText<12>("NOTSET");
}

// Moving objects: three counters, the names of up to 60 moving parts and two integer tables.
inline constexpr int MAX_MOVING_PARTS = 60;
struct MovingObjectTables {
  int32_t counters[3] = {};
  FixedText<16> names[MAX_MOVING_PARTS + 1];
  int32_t first_table[MAX_MOVING_PARTS + 1] = {};
  int32_t second_table[MAX_MOVING_PARTS + 1] = {};
};
inline MovingObjectTables moving_object_tables;

}  // namespace braxo
