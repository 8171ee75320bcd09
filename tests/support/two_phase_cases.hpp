// The two-phase example cases of the repository as the case kit composes them:
// examples/<case>/brxdat holds what these functions write.
#pragma once

#include "support/brxdat_writer.hpp"
#include "support/cvd_cases.hpp"

namespace braxo::testing_support {

// A closed column of water, `height` m tall on `ny` cells, with sand of diameter 100 um at the
// volume fraction 0.01 throughout at the start; gravity -9.81 m/s2 along y. The algebraic-slip
// model carries the two phases (PT variables 16 and 17); P1 and V1 solve the mixture's flow. The
// run takes `steps` time steps of `dt` s.
BrxdatFile settling_column(int ny = 40, double height = 0.2, int steps = 40, double dt = 0.25);

// The settling column of `settling_column` with the two-fluid equations: water (phase 1) and sand
// (phase 2, volume fraction 0.001) each with its own velocity, held together by Stokes drag.
BrxdatFile two_fluid_column(int ny = 40, double height = 0.2, int steps = 40, double dt = 0.25);
// The same column standing along `axis` (gravity along it) on `cells` cells, `side` x `side`
// cells across (`side` x `depth` with a positive `depth`: `depth` cells along the axis that is
// neither x nor the column's); along y with side 1 it is the column above.
enum class ColumnAxis { Y, Z };
BrxdatFile two_fluid_column(ColumnAxis axis, int side, int cells, double height, int steps,
                            double dt, int depth = 0);

// A tank 1 m wide and 0.5 m tall on nx x ny cells, water below air, closed; the liquid-height
// model keeps the level in columns along y. At the start the water stands `left` m deep in the
// left half and `right` m deep in the right half; it levels out over `steps` steps of `dt` s.
BrxdatFile liquid_height_tank(int nx = 20, int ny = 10, double left = 0.2, double right = 0.1,
                              int steps = 50, double dt = 0.01);
// Its materials: water (67) and air (2).
CaseFiles liquid_height_tank_files();

// A tank 1 m wide holding water 0.5 m deep under 0.1 m of air, on nx x ny cells; the free-surface
// model carries the water fraction. At the start the surface is 0.5 + a cos(pi x) m: the first
// sloshing mode. The run takes `steps` steps of `dt` s; `at_rest` drops the wave (a = 0).
BrxdatFile sloshing_tank(int nx = 20, int ny = 60, double a = 0.02, int steps = 150,
                         double dt = 0.01);
// Its materials: water (67) and air (2), as the liquid-height tank's.
inline CaseFiles sloshing_tank_files() { return liquid_height_tank_files(); }

}  // namespace braxo::testing_support
