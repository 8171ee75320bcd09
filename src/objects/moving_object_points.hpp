// Whether a point lies inside a moving facetted object: PINMOB maps the point back into the
// object's unmoved position with the inverse of its joint's transformation, tests it against the
// object's box and casts a ray through the object's facets.
#pragma once

#include <cstdint>

#include "objects/joint_motion.hpp"
#include "util/per_run.hpp"

namespace braxo {

// n when p lies inside moved object n; 0 inside its box but not inside the object (always for an
// object without a joint); for a one-limb object outside its box the side, in the object's own
// frame: -1 below x min, -2 above x max, -3 below y min, -4 above y max, -5 below z min, -6 above
// z max. The box's bounds count as inside.
int32_t PINMOB(int32_t n, const float* p);
// The joint of the limb that held the point at the last PINMOB that found it inside (0: none).
inline int32_t pinmob_joint = 0;
inline const PerRun moving_object_points_per_run{pinmob_joint};

// q inside the facet v (four corners of 3 reals) of normal nrm: the angles the edges subtend at
// q add up to a whole turn.
bool winding_inside(const float* q, const float* v, const float* nrm);

}  // namespace braxo
