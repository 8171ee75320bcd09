// The particle example of the repository, composed by the case kit: examples/particle_channel/
// holds its run data (brxdat) and its two inlet files, which the example test keeps equal to
// these compositions. The case's README states its physics and every setting made here.
#pragma once

#include <string>

#include "support/brxdat_writer.hpp"

namespace braxo::testing_support {

// Two runs of the converged plane channel with a light loading of water drops: (a) drops of
// 30 um released at rest on the centreline settle onto the lower wall, with steps of at most
// `settling_step` seconds; (b) drops of 100 um evaporate in the dry gas. Their inlet files are
// "inla" and "inlb".
BrxdatFile particle_channel(double settling_step = 1.0e-5);
// The inlet data of run 'a' or 'b'.
std::string particle_channel_inlet(char run);

// Not an example: the flow of run (a), mirrored when `mirrored` (entering at x = 2 m, leaving at
// 0), carrying drops of 30 um without gravity, tracked in one pass only, at the last sweep (400,
// the flow all but converged), with steps of `step` seconds; a point every millisecond is listed
// in "lsta". The inlet file "inla" is particle_transit_inlet: one drop released at rest on the
// centreline at x0.
BrxdatFile particle_transit(double step, bool mirrored);
std::string particle_transit_inlet(double x0);

}  // namespace braxo::testing_support
