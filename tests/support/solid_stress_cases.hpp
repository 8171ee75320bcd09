// The solid-stress example cases as the case kit composes them (examples/<case>/brxdat holds what
// these functions write; each README derives the linear-thermoelastic answer and states every
// setting). Young's modulus is the unit of the stresses: STIFFN 1 makes STRX sigma/E; P1 in a
// solid cell is the mean-stress term of Navier's equations over the shear stiffness.
#pragma once

#include "support/brxdat_writer.hpp"

namespace braxo::testing_support {

// Linear thermoelasticity of the examples: Poisson's ratio, expansion coefficient (1/K) and the
// temperature rise (K).
inline constexpr double kSolidNu = 0.3, kSolidAlpha = 1.0e-5, kSolidHeating = 100.0;

// A 1-D bar of n cells along x between two clamps, its first half heated by 100 K (the example:
// 40 cells, length 1 m).
BrxdatFile clamped_bar(int n = 40);

// A 1-D bar of n cells along x clamped at its west end, fluid at zero pressure beyond its free
// east end (m fluid cells), uniformly heated by 100 K (the example: 40 + 4 cells, length 1 m).
BrxdatFile free_bar(int n = 40, int m = 4);

}  // namespace braxo::testing_support
