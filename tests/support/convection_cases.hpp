// The convection example cases composed by the case kit: pure convection of a scalar through a
// prescribed uniform flow with the higher-order schemes (examples/skewed_advection), and the
// row of cells whose exact face values measure a scheme's order.
#pragma once

#include <vector>

#include "support/brxdat_writer.hpp"

namespace braxo::testing_support {

// The smooth monotone profile of the order runs: 0 up to x = 0.1, 1 from x = 0.9, the fifth-order
// smooth step between (flat within two cells of either end from 20 cells on).
double advection_profile(double x);

// A row of n cells on the unit length, the flow u = +1 (or -1 mirrored) at density 1, the
// scalar H1 convected only, entering at 0 (at 1 mirrored), each cell's source the flux of the
// profile through its faces: with exact face values the cells hold the profile at their centres.
// Scheme 0 is pure upwind (no HOCS patch).
BrxdatFile advection_row(int n, int scheme, bool mirrored);

// The n x n unit square crossed by the uniform flow (cos a, sin a), a the angle atan(rise/run)
// given by its run and rise; H1 = 1 enters through the south side and 0 through the west side,
// so a step leaves the south-west corner along the flow. Scheme 0 is pure upwind.
BrxdatFile skewed_advection(int n, int scheme, int run, int rise);

// The example: both angles (45 degrees and atan(1/2)) with van Leer's limiter on 40 x 40.
BrxdatFile skewed_advection_example();

// Isentropic subsonic inflow through a polar sector of radii 0.4945..1 (area in proportion to
// r) on n radial cells, density A*p**(1/1.4), the compressibility correction on: Mach 0.25 at
// the outer radius, about 0.6 at the inner one (examples/radial_nozzle).
BrxdatFile radial_nozzle(int n = 40);

}  // namespace braxo::testing_support
