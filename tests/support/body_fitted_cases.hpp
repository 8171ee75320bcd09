// Case kit: body-fitted cases (examples/bfc_*), with the grid files they read.
#pragma once

#include <functional>
#include <string>

#include "support/brxdat_writer.hpp"
#include "support/cvd_cases.hpp"

namespace braxo::testing_support {

// The grid file of the pre-processor (file reference 12, "xyz"): the corner counts (3I5), then
// plane by plane the x, y and z of every corner, IY fastest (1P5E13.6 records). corner(i, j, k)
// gives corner (i, j, k), 1-based, as {x, y, z}.
using CornerFunction = std::function<std::array<double, 3>(int i, int j, int k)>;
std::string grid_file(int nx, int ny, int nz, const CornerFunction& corner);

// lid_cavity on an n x n body-fitted grid: the unit square turned by `degrees` about the origin
// (0: the axis-aligned box), non-orthogonal terms on, the Cartesian velocities UCRT and VCRT
// stored.
BrxdatFile bfc_cavity(int n = 64, double degrees = 30.0);
CaseFiles bfc_cavity_files(int n = 64, double degrees = 30.0);

}  // namespace braxo::testing_support
