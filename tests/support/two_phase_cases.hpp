// The two-phase example cases of the repository as the case kit composes them:
// examples/<case>/brxdat holds what these functions write.
#pragma once

#include "support/brxdat_writer.hpp"

namespace braxo::testing_support {

// A closed column of water, `height` m tall on `ny` cells, with sand of diameter 100 um at the
// volume fraction 0.01 throughout at the start; gravity -9.81 m/s2 along y. The algebraic-slip
// model carries the two phases (PT variables 16 and 17); P1 and V1 solve the mixture's flow. The
// run takes `steps` time steps of `dt` s.
BrxdatFile settling_column(int ny = 40, double height = 0.2, int steps = 40, double dt = 0.25);

}  // namespace braxo::testing_support
