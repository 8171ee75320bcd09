// Formula-driven moving objects: their trajectories, joints and trajectory file.
#pragma once

#include <cstdint>
#include <vector>

#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// Sets the moving objects up once at start-up; called by the statement reader under LKINEV:
// evaluates each shape position of the !KINEV objects at every time step, writes the
// trajectories as a BVH motion file (the KINEV item BVHFILE, else ZABBVH), rewrites the object
// statements about the origin and makes one joint and one end site per shape.
void SKINEV();

// Calls of SKINEV in this process (read by the tests of the statement reader).
inline int32_t skinev_calls = 0;

// The trajectory store of the joints SKINEV made (step t, shape s, coordinate c at word
// 3*NSB*t + 3*(s-1) + c) and the shape count NSB; their names are in the joint store.
inline int32_t trajectory_store = 0;
inline int32_t trajectory_shapes = 0;
inline const PerRun moving_object_statements_per_run{trajectory_store, trajectory_shapes};

}  // namespace braxo
