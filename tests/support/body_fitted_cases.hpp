// Case kit: body-fitted cases (examples/bfc_*), with the grid files they read.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "support/brxdat_writer.hpp"
#include "support/cvd_cases.hpp"

namespace braxo::testing_support {

// The grid file of the pre-processor (file reference 12, "xyz"): the corner counts (3I5), then
// plane by plane the x, y and z of every corner, IY fastest (1P5E13.6 records). corner(i, j, k)
// gives corner (i, j, k), 1-based, as {x, y, z}.
using CornerFunction = std::function<std::array<double, 3>(int i, int j, int k)>;
std::string grid_file(int nx, int ny, int nz, const CornerFunction& corner);
// The same grid laid along other axes (BrxdatRun::laid_along): its x, y and z directions, of
// corners and of coordinates alike, become the axes named by `axes`.
std::string grid_file_along(std::string_view axes, int nx, int ny, int nz,
                            const CornerFunction& corner);

// lid_cavity on an n x n body-fitted grid: the unit square turned by `degrees` about the origin
// (0: the axis-aligned box), non-orthogonal terms on, the Cartesian velocities UCRT and VCRT
// stored.
BrxdatFile bfc_cavity(int n = 64, double degrees = 30.0);
CaseFiles bfc_cavity_files(int n = 64, double degrees = 30.0, std::string_view axes = "XYZ");

// The lid-driven cavity of examples/lid_cavity solved by the collocated method on an n x n
// body-fitted grid (bfc_cavity_files(n, degrees), wavy_cavity_files): the Cartesian components UC1,
// VC1 solved, U1 and V1 the face velocities, UCRT and VCRT the cell-centre velocities; the lid
// moves at 1 m/s along its line turned by `degrees`.
BrxdatFile gbfs_cavity(int n = 64, double degrees = 0.0);
// The unit square whose inner corners are moved by a (sin(pi x) sin(2 pi y), sin(2 pi x)
// sin(pi y)): the boundary stays straight, the cells skew by up to some 21 degrees at a = 0.03.
CaseFiles wavy_cavity_files(int n = 64, double amplitude = 0.03);

// The developing plane channel of examples/plane_channel (2 m long, 0.1 m between the walls) on
// an nx x ny grid whose cross lines lean by `degrees` (the walls stay horizontal, 0.1 m apart);
// the inflow (0.1 m/s along the channel) enters through the library's Cartesian-velocity inlet.
// The `mirrored` grid is its mirror image in y (y -> -y): its grid directions are left-handed.
BrxdatFile bfc_channel(int nx = 100, int ny = 20, double degrees = 30.0);
CaseFiles bfc_channel_files(int nx = 100, int ny = 20, double degrees = 30.0,
                            bool mirrored = false);

// The annulus between r = 1 and 2 m (unit depth) on an nx (around, x-cyclic) by ny (across)
// body-fitted grid: x runs clockwise, y outwards. In one run: conduction in H1 (k = 1, the inner
// wall at 1, the outer at 0) and the Couette flow of P1, U1, V1 with the inner wall moving along
// the grid's x lines at 1 m/s and the outer wall at rest; the symmetric formulation (SYMBFC).
BrxdatFile bfc_annulus(int nx = 36, int ny = 20);
CaseFiles bfc_annulus_files(int nx = 36, int ny = 20);

// Circular Couette flow between r = 1 and 2 m as an axisymmetric run: one cell in x, a thin wedge
// (0.01 rad) about the plane x = 0 through the z axis, ny cells across the gap in y, unit depth
// in z. U1, normal to the plane, is the swirl: 1 m/s at the inner wall, 0 at the outer; P1 and
// V1 are solved too. With `swirl` a CELL patch "SWIRL" gives U1 and V1 the swirl terms (COVAL
// FIXFLU, TLPX); without it U1 takes the plain diffusion of a plane gap.
BrxdatFile bfc_couette(int ny = 20, bool swirl = true);
CaseFiles bfc_couette_files(int ny = 20);

// The 180-degree bend between the arcs r = 1 and 2 m (unit depth) on an nx (along the bend,
// clockwise from the angle 0) by ny (outwards) body-fitted grid: uniform inflow of 1 m/s at the
// angle 0, the pressure fixed at -180 degrees, density 1, kinematic viscosity 0.1 m2/s (Re 10 on
// the gap). With `cartesian` the Cartesian-velocity option solves UC1 and VC1 (variables 16 and
// 17) with the face velocities U1, V1; without it the staggered body-fitted method solves U1 and
// V1 alone. The `mirrored` grid runs anticlockwise (y -> -y): its grid directions are
// left-handed. A `collapsed` column (1..nx) has no width: its west corners are its east ones.
BrxdatFile ccv_bend(int nx = 48, int ny = 24, bool cartesian = true);
CaseFiles ccv_bend_files(int nx = 48, int ny = 24, bool mirrored = false, int collapsed = 0);

// H1 held at 1 in the first column (patch HOT) and at 0 in the last (COLD) of an n x n cavity.
void hold_h1_columns(BrxdatRun& run, int n);

}  // namespace braxo::testing_support
