// The runs with embedded fine grids (fine-grid embedding, CSG(3) "FGEM"), composed by the case
// kit: examples/fgem_conduction holds what fgem_conduction() and fgem_conduction_files() write,
// examples/annulus_cutcell what annulus_cutcell() and annulus_cutcell_files() write (a cut-cell
// run is a fine-grid run with the main grid as its one domain).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/cvd_cases.hpp"

namespace braxo::testing_support {

// 1-D conduction across a slab of L = 1 m (k = 1, q = 1 W/m3, both faces at 0, adiabatic in y)
// on 20 x 8 coarse cells with a ratio-4 grid over the coarse cells 6..15 x 3..6, whose interfaces
// lie on all four sides. The faces are held by objects of the main grid: the first and last
// cell columns, fixed at 0 (COLDL, COLDH). Their centres are the faces of the slab: the coarse cells are
// L/19 wide, the grid runs from -L/38 to L + L/38 (x = X - L/38 in the grid's coordinate X),
// and the fine-grid volume FINE covers x = 4.5 L/19 .. 14.5 L/19, symmetric about the middle.
// A facetdat section in the file's fixed columns: the header of object `number` with its facet
// count and orientation (7 a solid, 1..6 a plate), the bounding box x0 x1 y0 y1 z0 z1, then each
// facet's four points (x, y, z), two points a line. A solid's facets run so that the normal
// (P2 - P1) x (P3 - P1) points out of it.
using FacetPoint = std::array<float, 3>;
using Facet = std::array<FacetPoint, 4>;
std::string facetdat_section(int number, int orientation, std::array<float, 6> box,
                             const std::vector<Facet>& facets);

inline constexpr int kFgemNx = 20, kFgemNy = 8, kFgemRatio = 4;
inline constexpr int kFgemBox[4] = {6, 15, 3, 6};  // coarse IX first, last, IY first, last
inline constexpr double kFgemCell = 1.0 / (kFgemNx - 1);  // coarse cell width, m
BrxdatFile fgem_conduction();
// Its facetdat: the boxes of the two held columns and of the fine-grid volume.
CaseFiles fgem_conduction_files();
// The same slab on n uniform cells of one grid with its faces at 0 through the half-cell wall
// links of ordinary wall patches: the reference of the fine region.
BrxdatFile uniform_conduction(int n);

// The Re 100 lid cavity of lid_cavity (n x n cells, the kit's fastest solution settings) with
// an embedded grid of the given ratio in x and y over its top right corner: the object FINE
// (FINE_GRID_VOL), whose facetdat box fgem_cavity_files gives, `box` x `box` cells of the main
// grid. The grid reaches the lid and the right wall, whose wall patches act in it on its boundary
// cells. The example: n 32, ratio 2, box 16 (the top right quarter).
BrxdatFile fgem_cavity(int n = 32, int ratio = 2);
CaseFiles fgem_cavity_files(int n = 32, int box = 16);

// The turbulent plane channel of turbulent_channel (nx x ny cells, 8 m by 0.05 m, log-law wall
// on its south side, inlet on its west) with a ratio-2 embedded grid over its first box_x x
// box_y cells: the grid reaches the inlet and the wall, whose patch-wise stores (the inlet's mass
// flows, the wall functions' results) it uses there, the wall on 2 box_x + 2 cells, more than
// the main grid's nx when box_x > nx/2 - 1. The sweeps end at `sweeps`.
BrxdatFile fgem_channel(int nx, int ny, int sweeps);
CaseFiles fgem_channel_files(int nx, int ny, int box_x, int box_y);
// A box of the main grid's cells, counted from 1 at the low ends.
struct CellBox {
  int first_x, last_x, first_y, last_y;
};
// The channel's embedded grid over the box instead (a box off the inlet and the wall leaves
// those patches out of its domain pass).
CaseFiles fgem_channel_files(int nx, int ny, CellBox box);

// The laminar plane channel of channel_flow (2.0 by 0.1 m on nx x ny cells, mean velocity
// 0.1 m/s, nu 1E-4: Re 100 on the full height) with a ratio-2 embedded grid over the box of
// fgem_plane_channel_files; references 1E-6 for P1, U1 and V1. With nz > 1 the channel and the
// grid (ratio ratio_z along z) reach through nz slabs.
BrxdatFile fgem_plane_channel(int nx, int ny, int nz = 1, int ratio_z = 1);
CaseFiles fgem_plane_channel_files(int nx, int ny, CellBox box);

// Steady conduction across the annulus between a cylinder of radius kAnnulusInner and a bore of
// radius kAnnulusOuter about one axis, both faceted cut-cell blockages (SEGMAL) of a solid
// kAnnulusSolidRatio times as conducting as the fluid (k = 1) between them, held at 1 and 0; n x n
// cells over the square of side kAnnulusSide about the axis, unit depth in nz slabs. r is the
// resistance of a layer on the bodies' surfaces (CLOTH data; 0 for none), m2 K/W.
inline constexpr double kAnnulusInner = 0.25, kAnnulusOuter = 0.75, kAnnulusSide = 1.6;
inline constexpr double kAnnulusSolidRatio = 1.0e4, kAnnulusLayer = 0.1;
inline constexpr int kAnnulusSegments = 64;  // facets round each circle
void annulus_cutcell_run(BrxdatFile& file, int n, double r, int nz = 1);
// The example: the run without a layer, then the run with the layer kAnnulusLayer.
BrxdatFile annulus_cutcell(int n = 64);
// Its facetdat (the two bodies) and props (the fluid and the solid); the cylinder's axis moved
// by (dx, dy) off the bore's makes the annulus eccentric.
CaseFiles annulus_cutcell_files();
CaseFiles annulus_cutcell_files(double dx, double dy);

// Steady conduction (k = 1) across nx x ny square cells of side h, one slab of unit depth (or nz
// cells of h), between cut-cell cylinders along z of a solid solid_ratio times as conducting:
// facetdat object k + 1, patch ^BODY<k+1> (BLOCKAGE), and for a held one ^HOLD<k+1> (NULL),
// which holds its temperature t (a free one starts at t). The cylinders reach from z0 to z1 (the
// whole slab of a one-slab run by default). The run's edges are adiabatic until the test adds
// patches.
struct CutCellCylinder {
  double x, y, r;
  float t;
  bool held = true;
  float z0 = 0.0f, z1 = 1.0f;
};
BrxdatRun& cut_cell_cylinders_run(BrxdatFile& file, int nx, int ny, double h,
                                  const std::vector<CutCellCylinder>& bodies, int nz = 1);
CaseFiles cut_cell_cylinders_files(const std::vector<CutCellCylinder>& bodies,
                                   double solid_ratio = kAnnulusSolidRatio);

// The last "Nett source of <variable> at patch named: <patch>" value of a printed output; NaN
// when it has none.
double printed_nett_source(const std::string& printed, std::string_view variable,
                           std::string_view patch);

}  // namespace braxo::testing_support
