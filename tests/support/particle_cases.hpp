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

}  // namespace braxo::testing_support
