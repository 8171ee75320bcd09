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

// A thick cylinder a = 0.1 m, b = 0.2 m on a polar grid (NX 1 of 0.1 rad, n radial cells in its
// wall, m fluid cells inside and outside it, plane strain), the pressure of the fluid in the bore
// written p (by an entry of P1 that acts not at all), the outer fluid's 0, the solid heated by dt
// (the example: p 1E-3, 100 K, 40 cells).
BrxdatFile thick_cylinder(double p = 1.0e-3, double dt = kSolidHeating, int n = 40, int m = 4);

}  // namespace braxo::testing_support
