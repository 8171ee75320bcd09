// Steady 2-D flow past a circular cylinder given as a 64-sided faceted solid whose surface cuts
// the cells (SEGMAL), composed by the case kit: examples/cylinder_cutcell holds what
// cylinder_cutcell() and cylinder_cutcell_files() write at their defaults.
#pragma once

#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_result.hpp"
#include "support/cvd_cases.hpp"

namespace braxo::testing_support {

// The cylinder of diameter D = 1 m in a free stream of 1 m/s (density 1) across a domain of
// 50 D x 40 D, its centre 15 D from the inlet and 20 D from the sides. Within the box of cells
// around the body (1 D upstream and to each side, 3.5 D downstream of the centre) the cells are
// squares of D / per_diameter, the centre at the middle of one; outside it the cells grow by one
// factor towards each boundary.
// Along the span, `span_cells` cells over 1 m (the example: one cell, a two-dimensional run).
// With `stream_along_z` the grid is laid the other way: the stream along z, the span along x.
struct CylinderGrid {
  int per_diameter = 20;  // D/h of the square cells around the body (an even number)
  double growth = 1.2;    // largest growth factor of the cells outside the box
  int span_cells = 1;
  bool stream_along_z = false;
};
inline constexpr double kCylinderUpstream = 15.0, kCylinderLength = 50.0;
inline constexpr double kCylinderHeight = 40.0;
inline constexpr int kCylinderSides = 64;

// The face positions of the grid, from 0 to the domain's length (x) or height (y), m.
struct CylinderFaces {
  std::vector<double> x, y;
  int centre_ix = 0, centre_iy = 0;  // the cell whose centre is the cylinder's
};
CylinderFaces cylinder_faces(const CylinderGrid& grid);

// The body: a prism of `sides` side faces along the span, from 0 to 1, whose corners lie on the
// circle of diameter D, at the angles 2 pi (k + phase) / sides (phase 0 a corner at the extremes
// of x and y, 0.5 a flat face there), its centre off the middle of its cell by (dx, dy) cells of
// the grid; with `caps` also its two end faces, each a fan of `sides` triangles (a one-cell-thick
// run takes the section alone and needs none).
struct CylinderBody {
  int sides = kCylinderSides;
  double phase = 0.0;
  double dx = 0.0, dy = 0.0;
  bool caps = false;
};
// The centre of the body on the grid.
double cylinder_centre_x(const CylinderGrid& grid, const CylinderBody& body);
double cylinder_centre_y(const CylinderGrid& grid, const CylinderBody& body);

// One run at Reynolds number re = U D / nu for each entry of `re`, each making `sweeps` sweeps
// (the runs do not stop on a residual test: their residual sums stall above any reference
// that asks for accurate solves, README).
BrxdatFile cylinder_cutcell(const std::vector<double>& re = {20.0, 40.0},
                            const CylinderGrid& grid = {}, int sweeps = 300);
// Its facetdat: the 64-sided prism centred in its cell (the example's), or the body given.
CaseFiles cylinder_cutcell_files();
CaseFiles cylinder_cutcell_files(const CylinderGrid& grid, const CylinderBody& body);

// What a run gives (of a run over several cells along the span, its middle cell's section): the
// recirculation length L/D (where the velocity along the stream on the line through the body's
// centre turns positive again, from the body's rear, by quadratic interpolation across the rows
// and linear along them), and the drag and lift coefficients from the momentum balance
// of the rectangle of square cells half a diameter clear of the body on every side and 3 D
// behind its centre (cd_inner: the drag from the rectangle a quarter diameter closer on every
// side and 2 D behind, which differs by the balance's own error: it takes central values, the
// equations second-order upwind ones).
struct CylinderWake {
  double length = 0.0, cd = 0.0, cl = 0.0, cd_inner = 0.0;
};
CylinderWake cylinder_wake(const CaseResult& r, const CylinderGrid& grid, const CylinderBody& body,
                           double re);

}  // namespace braxo::testing_support
