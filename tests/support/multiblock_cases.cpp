// Case kit: cases solved by the multi-block method.
#include "support/multiblock_cases.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "support/body_fitted_cases.hpp"
#include "support/laminar_cases.hpp"

namespace braxo::testing_support {

namespace {
constexpr int kBlockCells = 10;  // block 1's cells along x, each 0.05 m

// Block 2's last column: after block 1 and the column between the blocks.
int columns(int fine) { return kBlockCells + 1 + fine * kBlockCells; }
}  // namespace

BrxdatFile multiblock_conduction(float east_wall, int fine) {
  BrxdatFile file;
  const int nx = columns(fine), first2 = kBlockCells + 2;
  BrxdatRun& run = steady_run(file,
                              fine == 1 ? "1-D conduction in two linked blocks"
                                        : "1-D conduction, second block finer",
                              nx, fine, 1);
  // IOPTN negative keeps the body-fitted switch: the grid comes from the grid file.
  run.set("IOPTN", -6).set("BFC", true).set("CCM", true).set("NUMBLK", 2);
  run.set("RHO1", 1.0).set("ENUL", 1.0).set("LSWEEP", 20);
  temperature(run, 1.0, 110);
  run.set("NPHI", 16);
  run.variable(16, "PRPS").set("ISLN", 2).set("FIINIT", 0.0);
  if (fine > 1) {
    // The reference SELREF forms on the finer grid (1.7E-6 W) lies below the single-precision
    // floor of the summed residual, which the run reaches in five sweeps with the field at the
    // discrete solution to 2E-7: 4E-6 to 1E-5 W with the east wall at 0 to 0.2, 3E-5 W at 1
    // (centre coefficients of some 80 W/K on temperatures near 1). A reference of its own: 1E-5
    // of the 1 W source. (It sets the linear solver's tolerance too: with 2E-5 the walls' sum is
    // 1.3E-5 off.)
    run.set("SELREF", false);
    run.variable("H1").set("RESREF", 1.0e-5);
  }
  const float fixflu = run.get_real("FIXFLU");
  // The blocks and their link: block 1 is IX 1-10 on row 1, block 2 IX 12 on, `fine` rows.
  run.patch("MBD1", "VOLUME", {.ixf = 1, .ixl = kBlockCells});
  run.patch("MBD2", "VOLUME", {.ixf = first2, .ixl = nx, .iyl = fine});
  run.patch("MBL1-2", "EAST", {.ixf = kBlockCells, .ixl = kBlockCells});
  run.patch("MBL2-1", "WEST", {.ixf = first2, .ixl = first2, .iyl = fine});
  // The source over each block, the cold walls at the slab's ends.
  run.patch("HEAT1", "VOLUME", {.ixf = 1, .ixl = kBlockCells});
  run.patch("HEAT2", "VOLUME", {.ixf = first2, .ixl = nx, .iyl = fine});
  run.patch("COLDL", "WWALL", {});
  run.patch("COLDH", "EWALL", {.ixf = nx, .ixl = nx, .iyl = fine});
  run.coval("HEAT1", "H1", fixflu, 1.0f);
  run.coval("HEAT2", "H1", fixflu, 1.0f);
  run.coval("COLDL", "H1", 1.0f, 0.0f);
  run.coval("COLDH", "H1", 1.0f, east_wall);
  return file;
}

CaseFiles multiblock_conduction_files(int fine, double degrees, double height) {
  // The corners up to column 11's west side are block 1's: x = 0.05 (i - 1), y = h (j - 1) (its
  // row of block 1, the row above it in no block). Those from column 11's east side on are block
  // 2's, from x = 0.5 on in steps of 0.05 / fine, the height h in `fine` rows: column 11 has no
  // width.
  const double d = 1.0 / (2 * kBlockCells);
  // The whole grid is then turned by `degrees` about the z axis.
  const double t = degrees * std::acos(-1.0) / 180.0, c = std::cos(t), s = std::sin(t);
  const auto corner = [=](int i, int j, int k) {
    const bool first = i <= kBlockCells + 1;
    const double x = first ? d * (i - 1) : 0.5 + d * (i - kBlockCells - 2) / fine;
    const double y = first ? height * (j - 1) : height * (j - 1) / fine;
    return std::array<double, 3>{c * x - s * y, s * x + c * y, double(k - 1)};
  };
  return {{"xyz", grid_file(columns(fine), fine, 1, corner)},
          {"props", "* The solid, and the cells of no block\n0 1.0 1.0 1.0 1.0 0.0 0.0\n"
                    "199 1.0 1.0 1.0 1.0 0.0 0.0\nENDPROP\n"}};
}

namespace {

// The first and last index of each block of a cut along its direction, and the index space's
// extent there: the blocks and a no-block line between each two.
struct CutRanges {
  std::vector<std::pair<int, int>> blocks;
  int extent = 0;
};
CutRanges cut_ranges(const BlockCut& cut) {
  CutRanges r;
  int first = 1;
  for (const int n : cut.cells) {
    r.blocks.emplace_back(first, first + n - 1);
    first += n + 1;
  }
  r.extent = first - 2;
  return r;
}

// The corners along the cut from 0 in steps of `d`: the lines of no block have no width.
std::vector<double> cut_corners(const BlockCut& cut, double d) {
  std::vector<double> at{0.0, 0.0};  // corner 0 unused, corner 1 at 0
  for (size_t b = 0; b < cut.cells.size(); ++b) {
    if (b > 0) at.push_back(at.back());
    for (int c = 0; c < cut.cells[b]; ++c) at.push_back(at.back() + d);
  }
  return at;
}

// The extent of lines first..last of the cut direction, across all `across` lines of the other.
PatchExtent cut_extent(const BlockCut& cut, int first, int last, int across) {
  return cut.along_y ? PatchExtent{.ixl = across, .iyf = first, .iyl = last}
                     : PatchExtent{.ixf = first, .ixl = last, .iyl = across};
}

// The blocks MBDb of a cut and the links between them.
void cut_blocks_and_links(BrxdatRun& run, const BlockCut& cut, const CutRanges& r, int across) {
  for (size_t b = 0; b < r.blocks.size(); ++b) {
    const std::string n = std::to_string(b + 1);
    run.patch("MBD" + n, "VOLUME", cut_extent(cut, r.blocks[b].first, r.blocks[b].second, across));
    if (b + 1 == r.blocks.size()) break;
    const std::string m = std::to_string(b + 2);
    const int last = r.blocks[b].second, next = r.blocks[b + 1].first;
    run.patch("MBL" + n + "-" + m, cut.along_y ? "NORTH" : "EAST", cut_extent(cut, last, last, across));
    run.patch("MBL" + m + "-" + n, cut.along_y ? "SOUTH" : "WEST", cut_extent(cut, next, next, across));
  }
}

}  // namespace

BrxdatFile multiblock_conduction_cut(const BlockCut& cut, float far_wall) {
  BrxdatFile file;
  const CutRanges r = cut_ranges(cut);
  BrxdatRun& run = steady_run(file, "1-D conduction in linked blocks", cut.along_y ? 1 : r.extent,
                              cut.along_y ? r.extent : 1, 1);
  run.set("IOPTN", -6).set("BFC", true).set("CCM", true);
  run.set("NUMBLK", static_cast<int>(cut.cells.size()));
  run.set("RHO1", 1.0).set("ENUL", 1.0).set("LSWEEP", 20);
  temperature(run, 1.0, 110);
  run.set("NPHI", 16);
  run.variable(16, "PRPS").set("ISLN", 2).set("FIINIT", 0.0);
  cut_blocks_and_links(run, cut, r, 1);
  const float fixflu = run.get_real("FIXFLU");
  for (size_t b = 0; b < r.blocks.size(); ++b) {
    const std::string heat = "HEAT" + std::to_string(b + 1);
    run.patch(heat, "VOLUME", cut_extent(cut, r.blocks[b].first, r.blocks[b].second, 1));
    run.coval(heat, "H1", fixflu, 1.0f);
  }
  run.patch("COLDL", cut.along_y ? "SWALL" : "WWALL", {});
  run.patch("COLDH", cut.along_y ? "NWALL" : "EWALL", cut_extent(cut, r.extent, r.extent, 1));
  run.coval("COLDL", "H1", 1.0f, 0.0f);
  run.coval("COLDH", "H1", 1.0f, far_wall);
  return file;
}

CaseFiles multiblock_conduction_cut_files(const BlockCut& cut) {
  const CutRanges r = cut_ranges(cut);
  const std::vector<double> along = cut_corners(cut, 1.0 / (2 * kBlockCells));
  const bool y = cut.along_y;
  const auto corner = [=](int i, int j, int k) {
    return std::array<double, 3>{y ? double(i - 1) : along[i], y ? along[j] : double(j - 1),
                                 double(k - 1)};
  };
  return {{"xyz", grid_file(y ? 1 : r.extent, y ? r.extent : 1, 1, corner)},
          {"props", "* The solid, and the cells of no block\n0 1.0 1.0 1.0 1.0 0.0 0.0\n"
                    "199 1.0 1.0 1.0 1.0 0.0 0.0\nENDPROP\n"}};
}

namespace {
constexpr double kChannelLength = 2.0, kChannelHeight = 0.1;  // m
constexpr int kBlockColumns = kChannelColumns / 2;              // each block of the cut channel

// The index space of the channel: one block of kChannelColumns, or the upstream block, the
// column of no block and the downstream block of `fine` times the upstream columns and rows.
int channel_columns(int blocks, int fine) {
  return blocks == 1 ? kChannelColumns : kBlockColumns + 1 + fine * kBlockColumns;
}
}  // namespace

std::vector<std::string> channel_walls(int blocks) {
  if (blocks == 1) return {"LOWER", "UPPER"};
  return {"LOWER1", "UPPER1", "LOWER2", "UPPER2"};
}

namespace {

// The channel's run on an nx x ny index space of `blocks` blocks: its settings and variables.
BrxdatRun& channel_run(BrxdatFile& file, const char* title, int nx, int ny, int blocks) {
  BrxdatRun& run = steady_run(file, title, nx, ny, 1);
  // IOPTN negative keeps the body-fitted switch: the grid comes from the grid file.
  run.set("IOPTN", -6).set("BFC", true).set("CCM", true).set("NUMBLK", blocks);
  run.set("LSWEEP", 3000).set("RHO1", 1.0).set("ENUL", 1.0e-4);
  // P1, U1 and V1 as in the plane channel; U1 and V1 carry the face velocities that the method
  // forms from the Cartesian components.
  flow_variables(run, 0.2);
  run.set("NPHI", 21);
  run.variable(9, "R1");
  temperature(run, 0.7, 15015);
  // PRPS -1 marks the fluid as no material: its properties are the settings (RHO1, ENUL, the
  // Prandtl number of H1); the method gives the cells of no block 199.
  run.variable(16, "PRPS").set("ISLN", 2).set("FIINIT", -1.0);
  for (const int v : {17, 18})
    run.variable(v, v == 17 ? "UC1" : "VC1").set("ISLN", 6).set("LITER", 10).set("PRNDTL", 1.0)
        .set("DTFALS", 0.2).set("IPRN", 14).set("ITERMS", 3 * 5 * 7 * 11);
  run.variable("UC1").set("FIINIT", 0.1);
  // On a body-fitted grid the method's face routines read the cell-centre velocity from UCRT
  // and VCRT, which it fills from the solved components: without them a neighbour's velocity
  // reads 0.
  run.variable(19, "UCRT").set("ISLN", 2).set("IPRN", 14);
  run.variable(20, "VCRT").set("ISLN", 2).set("IPRN", 14);
  // The mass imbalance of every cell after the pressure correction, the link faces' flows
  // included: the flow through the link follows from it.
  run.variable(21, "IMBC").set("ISLN", 2);
  run.set("SELREF", false);
  for (const char* v : {"P1", "UC1", "VC1", "H1"}) run.variable(v).set("RESREF", 1.0e-6);
  return run;
}

// The channel's inflow (INLET patches), outflow (OUTLET patches) and walls.
void channel_conditions(BrxdatRun& run, const std::vector<std::string>& inlets,
                        const std::vector<std::string>& outlets,
                        const std::vector<std::string>& walls) {
  const float fixflu = run.get_real("FIXFLU");
  for (const std::string& inlet : inlets) {
    run.coval(inlet, "R1", fixflu, 0.1f);
    run.coval(inlet, "UC1", 0.0f, 0.1f);
    run.coval(inlet, "VC1", 0.0f, 0.0f);
    run.coval(inlet, "H1", 0.0f, 1.0f);
  }
  for (const std::string& outlet : outlets) {
    run.coval(outlet, "R1", 1000.0f, 0.0f);
    run.coval(outlet, "UC1", 0.0f, 0.0f);
    run.coval(outlet, "VC1", 0.0f, 0.0f);
    run.coval(outlet, "H1", 0.0f, 0.0f);
  }
  for (const std::string& wall : walls) {
    run.coval(wall, "UC1", 1.0f, 0.0f);
    run.coval(wall, "H1", 1.0f, 0.0f);
  }
}

}  // namespace

BrxdatFile multiblock_channel(int blocks, int fine) {
  BrxdatFile file;
  const int nx = channel_columns(blocks, fine), ny = kChannelRows * (blocks == 1 ? 1 : fine);
  const char* title = blocks == 1  ? "Plane channel, one block, CCM"
                      : fine == 1 ? "Plane channel in two linked blocks, CCM"
                                  : "Plane channel, second block finer, CCM";
  BrxdatRun& run = channel_run(file, title, nx, ny, blocks);
  const int first2 = kBlockColumns + 2;
  if (blocks == 1) {
    run.patch("MBD1", "VOLUME", {.ixl = nx, .iyl = ny});
  } else {
    run.patch("MBD1", "VOLUME", {.ixl = kBlockColumns, .iyl = kChannelRows});
    run.patch("MBD2", "VOLUME", {.ixf = first2, .ixl = nx, .iyl = ny});
    run.patch("MBL1-2", "EAST", {.ixf = kBlockColumns, .ixl = kBlockColumns, .iyl = kChannelRows});
    run.patch("MBL2-1", "WEST", {.ixf = first2, .ixl = first2, .iyl = ny});
  }
  run.patch("INLET", "WEST", {.iyl = kChannelRows});
  run.patch("OUTLET", "EAST", {.ixf = nx, .ixl = nx, .iyl = ny});
  // The walls: LOWER and UPPER of the one block, LOWER1, UPPER1 and LOWER2, UPPER2 of each block.
  const std::vector<std::string> walls = channel_walls(blocks);
  const int last1 = blocks == 1 ? nx : kBlockColumns;
  run.patch(walls[0], "SWALL", {.ixl = last1});
  run.patch(walls[1], "NWALL", {.ixl = last1, .iyf = kChannelRows, .iyl = kChannelRows});
  if (blocks > 1) {
    run.patch(walls[2], "SWALL", {.ixf = first2, .ixl = nx});
    run.patch(walls[3], "NWALL", {.ixf = first2, .ixl = nx, .iyf = ny, .iyl = ny});
  }
  channel_conditions(run, {"INLET"}, {"OUTLET"}, walls);
  return file;
}

std::vector<std::string> channel_cut_walls(const BlockCut& cut) {
  if (cut.along_y) return {"LOWER", "UPPER"};
  std::vector<std::string> walls;
  for (size_t b = 1; b <= cut.cells.size(); ++b)
    for (const char* w : {"LOWER", "UPPER"}) walls.push_back(w + std::to_string(b));
  return walls;
}

std::vector<std::string> channel_cut_ends(const BlockCut& cut, int end) {
  const char* name = end == 0 ? "INLET" : "OUTLET";
  if (!cut.along_y) return {name};
  std::vector<std::string> ends;
  for (size_t b = 1; b <= cut.cells.size(); ++b) ends.push_back(name + std::to_string(b));
  return ends;
}

BrxdatFile multiblock_channel_cut(const BlockCut& cut) {
  BrxdatFile file;
  const CutRanges r = cut_ranges(cut);
  const int nx = cut.along_y ? kChannelColumns : r.extent;
  const int ny = cut.along_y ? r.extent : kChannelRows;
  const int across = cut.along_y ? nx : ny;
  BrxdatRun& run = channel_run(file, "Plane channel in linked blocks, CCM", nx, ny,
                               static_cast<int>(cut.cells.size()));
  cut_blocks_and_links(run, cut, r, across);
  const std::vector<std::string> inlets = channel_cut_ends(cut, 0);
  const std::vector<std::string> outlets = channel_cut_ends(cut, 1);
  const std::vector<std::string> walls = channel_cut_walls(cut);
  if (cut.along_y) {
    for (size_t b = 0; b < r.blocks.size(); ++b) {
      const auto [first, last] = r.blocks[b];
      run.patch(inlets[b], "WEST", {.iyf = first, .iyl = last});
      run.patch(outlets[b], "EAST", {.ixf = nx, .ixl = nx, .iyf = first, .iyl = last});
    }
    run.patch("LOWER", "SWALL", {.ixl = nx});
    run.patch("UPPER", "NWALL", {.ixl = nx, .iyf = ny, .iyl = ny});
  } else {
    run.patch("INLET", "WEST", {.iyl = ny});
    run.patch("OUTLET", "EAST", {.ixf = nx, .ixl = nx, .iyl = ny});
    for (size_t b = 0; b < r.blocks.size(); ++b) {
      const auto [first, last] = r.blocks[b];
      run.patch(walls[2 * b], "SWALL", {.ixf = first, .ixl = last});
      run.patch(walls[2 * b + 1], "NWALL", {.ixf = first, .ixl = last, .iyf = ny, .iyl = ny});
    }
  }
  channel_conditions(run, inlets, outlets, walls);
  return file;
}

CaseFiles multiblock_channel_cut_files(const BlockCut& cut) {
  const CutRanges r = cut_ranges(cut);
  const double dx = kChannelLength / kChannelColumns, dy = kChannelHeight / kChannelRows;
  const bool y = cut.along_y;
  const std::vector<double> along = cut_corners(cut, y ? dy : dx);
  const auto corner = [=](int i, int j, int k) {
    return std::array<double, 3>{y ? dx * (i - 1) : along[i], y ? along[j] : dy * (j - 1),
                                 double(k - 1)};
  };
  return {{"xyz", grid_file(y ? kChannelColumns : r.extent, y ? r.extent : kChannelRows, 1, corner)},
          {"props", "* The cells of no block\n199 1.0 1.0E-4 1.0 0.7 0.0 0.0\nENDPROP\n"}};
}


namespace {
// The grid's columns and rows: the lower block's, then the row between the blocks (no height, in
// no block), then the upper block's, `fine` times as many in each direction.
int couette_nx(const SlidingCouette& s) { return s.fine * s.columns; }
int couette_ny(const SlidingCouette& s) { return s.rows + 1 + s.fine * s.rows; }

// Each block periodic in x: its east column linked to its own west column (block 1 of `columns1`
// columns on rows 1..rows1, block 2 of `columns2` on rows first2..ny). A link of a block to
// itself pairs its two patches.
void periodic_links(BrxdatRun& run, int columns1, int rows1, int columns2, int first2, int ny,
                    int last) {
  run.patch("MBE1-1", "EAST", {.ixf = columns1, .ixl = columns1, .iyl = rows1, .itl = last});
  run.patch("MBW1-1", "WEST", {.iyl = rows1, .itl = last});
  run.patch("MBE2-2", "EAST", {.ixf = columns2, .ixl = columns2, .iyf = first2, .iyl = ny, .itl = last});
  run.patch("MBW2-2", "WEST", {.iyf = first2, .iyl = ny, .itl = last});
}

// What the plane layer and the annulus share: two body-fitted blocks of one grid, P1 and the
// Cartesian components UC1, VC1 solved (U1, V1 their face velocities) with the Cartesian
// velocities UCRT, VCRT the method's face routines read, PRPS with the props file, density and
// viscosity 1.
BrxdatRun& sliding_run(BrxdatFile& file, const char* title, int nx, int ny, int lsweep) {
  BrxdatRun& run = steady_run(file, title, nx, ny, 1);
  run.set("IOPTN", -6).set("BFC", true).set("CCM", true).set("NUMBLK", 2);
  run.set("RHO1", 1.0).set("ENUL", 1.0).set("LSWEEP", lsweep);
  run.set("NPHI", 20);
  run.variable(1, "P1").set("ISLN", 6).set("LITER", 50).set("IPRN", 14);
  run.variable(3, "U1").set("ISLN", 6).set("LITER", 10).set("IPRN", 14);
  run.variable(5, "V1").set("ISLN", 6).set("LITER", 10).set("IPRN", 14);
  run.variable(16, "PRPS").set("ISLN", 2).set("FIINIT", 0.0);
  run.variable(17, "UC1").set("ISLN", 6).set("LITER", 20).set("DTFALS", 1.0).set("IPRN", 14);
  run.variable(18, "VC1").set("ISLN", 6).set("LITER", 20).set("DTFALS", 1.0).set("IPRN", 14);
  run.variable(19, "UCRT").set("ISLN", 2).set("IPRN", 14);
  run.variable(20, "VCRT").set("ISLN", 2).set("IPRN", 14);
  // The components relaxed by 0.8 and the pressure correction by 0.2: with the default 0.5 and
  // an unrelaxed pressure the smooth error of the layer falls by only 4 % a sweep, and 0.8 with
  // the pressure unrelaxed diverges.
  run.set_word("RSG", 1, 0.8);
  run.variable("P1").set("DTFALS", -0.2);
  // References of the flow's own scales (wall force 1 N, flow 0.5 m3/s per metre of depth): the
  // ones SELREF forms from VC1's own terms, 1E-13 N, lie far below its round-off.
  run.set("SELREF", false);
  for (const char* v : {"P1", "UC1", "VC1"}) run.variable(v).set("RESREF", 1.0e-5);
  return run;
}

}  // namespace

BrxdatFile sliding_couette(const SlidingCouette& s) {
  BrxdatFile file;
  const int nx = couette_nx(s), ny = couette_ny(s), first2 = s.rows + 2;
  const int last = std::max(1, s.steps);  // every patch holds in every time step
  BrxdatRun& run = sliding_run(file,
                               s.steps > 0   ? "Couette flow, sliding block, time steps"
                               : s.fine == 1 ? "Couette flow over a sliding block"
                                             : "Couette flow, sliding block, 1:2 link",
                               nx, ny, s.fine == 1 ? 100 : 250);
  // The sliding speed, and the region that moves: the upper block.
  run.set_word("RSG", 2, 1.0);
  run.patch("MBD1", "VOLUME", {.ixl = s.columns, .iyl = s.rows, .itl = last});
  run.patch("MBD2", "VOLUME", {.ixl = nx, .iyf = first2, .iyl = ny, .itl = last});
  run.patch("SLIDMV", "VOLUME", {.ixl = nx, .iyf = first2, .iyl = ny, .itl = last});
  run.patch("MBS1-2", "NORTH", {.ixl = s.columns, .iyf = s.rows, .iyl = s.rows, .itl = last});
  run.patch("MBS2-1", "SOUTH", {.ixl = nx, .iyf = first2, .iyl = first2, .itl = last});
  if (s.cyclic) {
    run.set("XCYCLE", true).xcyclic_offsets({1.0f});
  } else {
    periodic_links(run, s.columns, s.rows, nx, first2, ny, last);
  }
  // The walls: the lower at rest, the upper moving with its block (at rest in the block's frame).
  run.patch("LOWER", "SWALL", {.ixl = s.columns, .itl = last});
  run.patch("UPPER", "NWALL", {.ixl = nx, .iyf = ny, .iyl = ny, .itl = last});
  run.coval("LOWER", "UC1", 1.0f, 0.0f);
  run.coval("UPPER", "UC1", 1.0f, 0.0f);
  if (s.steps > 0) {
    // Steps of one upper-block cell at 1 m/s (the link set-up sets TLAST so as well).
    std::vector<double> ends;
    for (int k = 1; k <= s.steps; ++k) ends.push_back(k * (1.0 / nx));
    run.set("IOPTN", -7).time_step_ends(ends);
    run.set("ISTPRL", s.steps);
  }
  return file;
}

CaseFiles multiblock_channel_files(int blocks, int fine) {
  // Block 1's corners (all of the one block): x = dx (i - 1), y = dy (j - 1), dx = 0.05 m and
  // dy = H/16; the rows above block 1 (with `fine` 2) lie in no block. Block 2 from x = 1 m on in
  // steps of dx/fine and dy/fine: the column between the blocks has no width.
  const double dx = kChannelLength / kChannelColumns, dy = kChannelHeight / kChannelRows;
  const int nx = channel_columns(blocks, fine), ny = kChannelRows * (blocks == 1 ? 1 : fine);
  const auto corner = [=](int i, int j, int k) {
    const bool first = blocks == 1 || i <= kBlockColumns + 1;
    const double x = first ? dx * (i - 1) : 1.0 + dx * (i - kBlockColumns - 2) / fine;
    const double y = first ? dy * (j - 1) : dy * (j - 1) / fine;
    return std::array<double, 3>{x, y, double(k - 1)};
  };
  return {{"xyz", grid_file(nx, ny, 1, corner)},
          {"props", "* The cells of no block\n199 1.0 1.0E-4 1.0 0.7 0.0 0.0\nENDPROP\n"}};
}

CaseFiles sliding_couette_files(const SlidingCouette& s) {
  const int rows = s.rows, fine = s.fine, columns = s.columns;
  const auto corner = [=](int i, int j, int k) {
    const bool lower = j <= rows + 1;
    const double x = lower ? double(i - 1) / columns : double(i - 1) / (fine * columns);
    const double y = lower ? 0.5 * (j - 1) / rows : 0.5 + 0.5 * (j - rows - 2) / (fine * rows);
    return std::array<double, 3>{x, y, double(k - 1)};
  };
  return {{"xyz", grid_file(couette_nx(s), couette_ny(s), 1, corner)},
          {"props", "* The fluid, and the cells of no block\n0 1.0 1.0 1.0 1.0 0.0 0.0\n"
                    "199 1.0 1.0 1.0 1.0 0.0 0.0\nENDPROP\n"}};
}


BrxdatFile rotating_annulus(const RotatingAnnulus& a) {
  BrxdatFile file;
  const int nx = a.columns, ny = 2 * a.rows + 1, first2 = a.rows + 2;
  BrxdatRun& run = sliding_run(file, "Couette flow, rotating inner block", nx, ny, 300);
  // The components along the curved grid lines: the corrections that turn a neighbour's velocity
  // into the cell's directions (LSG(3)).
  run.set_word("LSG", 3, true);
  // The inner block turns at ANGVEL 1 rad/s about the z axis (ROTAXA.. 0): SLIDRT is its region.
  if (a.rotating) run.set("ANGVEL", 1.0);
  run.patch("MBD1", "VOLUME", {.ixl = nx, .iyl = a.rows});
  run.patch("MBD2", "VOLUME", {.ixl = nx, .iyf = first2, .iyl = ny});
  if (a.rotating) run.patch("SLIDRT", "VOLUME", {.ixl = nx, .iyl = a.rows});
  run.patch(a.rotating ? "MBS1-2" : "MBL1-2", "NORTH", {.ixl = nx, .iyf = a.rows, .iyl = a.rows});
  run.patch(a.rotating ? "MBS2-1" : "MBL2-1", "SOUTH", {.ixl = nx, .iyf = first2, .iyl = first2});
  periodic_links(run, nx, a.rows, nx, first2, ny, 1);
  // Both cylinders at rest in their own block's frame; without the rotation the inner one moves
  // at 1 m/s anticlockwise, against x.
  run.patch("INNER", "SWALL", {.ixl = nx});
  run.patch("OUTER", "NWALL", {.ixl = nx, .iyf = ny, .iyl = ny});
  run.coval("INNER", "UC1", 1.0f, a.rotating ? 0.0f : -1.0f);
  run.coval("OUTER", "UC1", 1.0f, 0.0f);
  return file;
}

CaseFiles rotating_annulus_files(const RotatingAnnulus& a) {
  const int rows = a.rows, columns = a.columns;
  const double half = 0.5 * (a.outer - 1.0);  // each block's share of the gap
  const auto corner = [=](int i, int j, int k) {
    const double t = -2.0 * std::acos(-1.0) * (i - 1) / columns;
    const double r = j <= rows + 1 ? 1.0 + half * (j - 1) / rows
                                   : 1.0 + half + half * (j - rows - 2) / rows;
    return std::array<double, 3>{r * std::cos(t), r * std::sin(t), double(k - 1)};
  };
  return {{"xyz", grid_file(columns, 2 * rows + 1, 1, corner)},
          {"props", "* The fluid, and the cells of no block\n0 1.0 1.0 1.0 1.0 0.0 0.0\n"
                    "199 1.0 1.0 1.0 1.0 0.0 0.0\nENDPROP\n"}};
}

}  // namespace braxo::testing_support
