// The method's start: the storage of MBINDX and its stops, the start checks of MBSTRT, and the
// link set-up of group 1 section 2 (MBWORK, DCLINK) on a hand-laid two-block body-fitted grid
// followed by the wall distance across its link.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cmath>
#include <string>
#include <vector>

#include "assembly/wall_distance.hpp"
#include "bfc/geometry_storage.hpp"
#include "block_grid.hpp"
#include "control/auxiliary_indices.hpp"
#include "control/not_built.hpp"
#include "util/messages/stop.hpp"
#include "solvers/solver_state.hpp"
#include "multiblock/link_setup.hpp"
#include "multiblock/method_entry.hpp"
#include "rundata/file_references.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_block_spacing.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

using testing_support::BlockGrid;

class MethodStart : public BlockGrid {
 protected:
  void SetUp() override {
    BlockGrid::SetUp();
    start_layout();
  }
  // Among the last lines of the printed output (kept by the message writers).
  static bool printed_line(const std::string& text) {
    const auto lines = recent_printed_lines();
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  }
};

TEST_F(MethodStart, StorageOfOneBlockAndOfTwo) {
  grid_with_patches(4, 2, 2);
  BFC = true;
  NUMBLK = 0;
  MBINDX();
  EXPECT_FALSE(MBON);
  EXPECT_EQ(NUMDOM, 1);
  EXPECT_EQ(std::vector<int32_t>(DOMBOX_MB[1] + 1, DOMBOX_MB[1] + 7), (std::vector<int32_t>{1, 4, 1, 2, 1, 2}));
  EXPECT_TRUE(mb_lsg[3]);
  EXPECT_EQ(KCTYP, 0);

  grid_with_patches(4, 2, 2);
  patch("MBD1", 8, 1, 2, 1, 2, 1, 2);
  patch("MBD2", 8, 3, 4, 1, 2, 1, 2);
  patch("MBL1-2", 2, 2, 2, 1, 2, 1, 2);
  patch("MBL2-1", 3, 3, 3, 1, 2, 1, 2);
  NUMBLK = 2;
  ONEPHS = true;
  LSG[9] = true;
  mb_lsg[9] = true;
  LSG[11] = true;
  DTFALS[1] = -1.0f;
  LDIR[1] = LDIR[2] = LDIR[3] = LDIR[4] = LDIR[5] = LDIR[6] = true;
  const int32_t before = NFTOT;
  MBINDX();
  EXPECT_TRUE(MBON);
  EXPECT_EQ(DTFALS[1], -0.5f);
  EXPECT_EQ(NLKFAC, 8);
  ASSERT_GT(KCTYP, 0);
  EXPECT_GT(KCTYP, before - 1);
  EXPECT_GT(KSUBF[0], 0);
  EXPECT_GT(KSUBF[1], 0);
  EXPECT_EQ(KSUBF[2], 0);  // one phase
  EXPECT_EQ(KSUBF[3], 0);  // no Cartesian components
  EXPECT_GT(KGAMMA, 0);
  ASSERT_GT(KBPRIM, 0);
  for (int32_t l = 1; l <= 16; ++l) EXPECT_EQ(F[KBPRIM + l], 1.0f);
  EXPECT_EQ(multiblock_storage, KCTYP);
  EXPECT_EQ(NXNY, NXNYST) << "the block length is put back";
  EXPECT_TRUE(STORWD[1] && STORWD[3] && STORWD[5]);
  DTFALS[1] = -0.3f;
  MBINDX();
  EXPECT_EQ(DTFALS[1], -0.3f);
}

TEST_F(MethodStart, StorageStops) {
  grid_with_patches(4, 2, 1);
  NUMBLK = 11;
  EXPECT_THROW(MBINDX(), ProgramStop);
  EXPECT_TRUE(printed_line(" ERROR !!! Number of blocks in the grid"));
  EXPECT_TRUE(printed_line("   BRAXO main program and rebuild BRAXO."));
  // A sliding link without the SLIDMV patch.
  grid_with_patches(4, 2, 1);
  patch("MBD1", 8, 1, 2, 1, 2, 1, 1);
  patch("MBD2", 8, 3, 4, 1, 2, 1, 1);
  patch("MBS1-2", 2, 2, 2, 1, 2, 1, 1);
  patch("MBS2-1", 3, 3, 3, 1, 2, 1, 1);
  NUMBLK = 2;
  EXPECT_THROW(MBINDX(), ProgramStop);
  EXPECT_TRUE(printed_line("   patch SLIDMV. Set it in Q1 !"));
  patch("SLIDMV", 8, 1, 2, 1, 2, 1, 1);
  RSG[2] = 1.5f;
  MBINDX();
  EXPECT_EQ(SLDSPD, 1.5f);
  EXPECT_EQ(RGNBOX[2], 2);
  // A domain without its box, and a face link inside its domain.
  grid_with_patches(4, 2, 1);
  patch("MBD1", 8, 1, 2, 1, 2, 1, 1);
  patch("MBL1-2", 2, 2, 2, 1, 2, 1, 1);
  patch("MBL2-1", 3, 3, 3, 1, 2, 1, 1);
  EXPECT_THROW(MBINDX(), ProgramStop);
  EXPECT_TRUE(printed_line("   patch MBD2. Aborted !!!"));
  grid_with_patches(6, 2, 1);
  patch("MBD1", 8, 1, 3, 1, 2, 1, 1);
  patch("MBD2", 8, 4, 6, 1, 2, 1, 1);
  patch("MBL1-2", 2, 2, 2, 1, 2, 1, 1);
  patch("MBL2-1", 3, 4, 4, 1, 2, 1, 1);
  EXPECT_THROW(MBINDX(), ProgramStop);
  EXPECT_TRUE(printed_line("   patch MBL1-2  . Aborted !!!"));
}

// ---- Start checks ------------------------------------------------------------------------------

class StartChecks : public BlockGrid {
 protected:
  void variables(std::initializer_list<Variable> v) {
    lay_out(v);
    for (const Variable& x : v) F[L0ISL + x.n] = static_cast<float>(x.n), ISLN[x.n] = 1;
  }
};

TEST_F(StartChecks, VelocityVariables) {
  grid_with_patches(1, 3, 1);
  lay_out({{33, "VC1", field()}});
  EXPECT_THROW(MBSTRT(), ProgramStop);  // V1 not stored, even with NY = 1 irrelevant
  grid_with_patches(1, 3, 1);
  lay_out({{33, "UC1", field()}});
  MBSTRT();  // NX = 1: U1 is not needed
  EXPECT_EQ(NUC1, 33);
  grid_with_patches(3, 3, 1);
  variables({{3, "U1", field()}, {33, "UC1", field()}});
  ISLN[3] = 5;
  MBSTRT();
  EXPECT_EQ(ISLN[3], 1) << "U1 is no longer solved whole-field";
  EXPECT_EQ(IPRN[3], 2);
}

TEST_F(StartChecks, WholeFieldSolutionAndSwitches) {
  grid_with_patches(3, 3, 2);
  variables({{1, "P1", field()}, {3, "U1", field()}, {12, "KE", field()}});
  RSG[1] = 1.5f;
  MBSTRT();
  EXPECT_EQ(ISLN[12], 5);
  EXPECT_EQ(ISLN[1], 5);
  EXPECT_EQ(ISLN[3], 1) << "U1..W2 are never switched";
  EXPECT_EQ(NHOLEF, 1);
  EXPECT_TRUE(WHOLEF);
  EXPECT_EQ(mb_velocity_relaxation, 0.5f);
  EXPECT_TRUE(LDIR[1] && LDIR[3] && LDIR[5]);
  RSG[1] = 1.0f;
  MBSTRT();
  EXPECT_EQ(mb_velocity_relaxation, 1.0f);
  EXPECT_EQ(ISLN[12], 5) << "already whole-field";
}

TEST_F(StartChecks, SchemeEntries) {
  grid_with_patches(3, 3, 1);
  lay_out({{12, "KE", field()}});
  NUMBLK = 2;
  auto entry = [](const std::string& item, const std::string& value) {
    std::string e = "SCHEME    " + item;
    e.resize(25, ' ');
    e += "C" + value;
    e.resize(80, ' ');
    return e;
  };
  NSPDAT = 2;
  SPEDAT[1] = entry("ISCHM12", "      06");
  SPEDAT[2] = entry("ISCHM12", "       4");
  MBSTRT();
  EXPECT_TRUE(SCHON);
  EXPECT_EQ(ISCHM[12], 4);
  NSPDAT = 1;
  MBSTRT();
  EXPECT_EQ(ISCHM[12], 3);
  SPEDAT[1] = entry("ISCHM99", "      13");
  EXPECT_THROW(MBSTRT(), ProgramStop);
}

// The Q1 scheme block: a line "VARNAM <name> SCHEME <scheme>" sets the variable's code; other
// lines and other schemes change nothing.
TEST_F(StartChecks, SchemeBlock) {
  grid_with_patches(3, 3, 1);
  lay_out({{3, "U1", field()}, {12, "KE", field()}});
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("braxo-scheme-" + std::to_string(::getpid()))).string();
  {
    std::ofstream q1(path);
    q1 << "title\nSCHMBEGIN\nVARNAM U1 SCHEME SMART\nVARNAM KE SCHEME UPWIND\n"
          "NOTHING HERE\nSCHMEND\nVARNAM KE SCHEME QUICK\n";
  }
  FREFTB[58].name = path;
  FREFTB[58].LU = 58;
  FREFTB[58].IOPEN = 2;
  FREFTB[58].ICLOSE = 1;
  LSG[7] = true;
  MBSTRT();
  EXPECT_TRUE(SCHON);
  EXPECT_EQ(ISCHM[3], 3);
  EXPECT_EQ(ISCHM[12], 0);
  LSG[7] = false;
  MBSTRT();
  EXPECT_FALSE(SCHON);
  std::filesystem::remove(path);
}

TEST_F(StartChecks, RotatingFrame) {
  grid_with_patches(3, 3, 2);
  CARTES = true;
  ANGVEL = 2.0f;
  ROTAZA = 1.0f, ROTAZB = 0.0f;
  patch("SLIDRT", 8, 1, 2, 1, 3, 1, 2);
  MBSTRT();
  EXPECT_TRUE(ROTON);
  EXPECT_EQ(std::vector<float>(OMEGA + 1, OMEGA + 4), (std::vector<float>{0, 0, -2}));
  EXPECT_EQ(RGNBOX[2], 2);
  EXPECT_TRUE(mb_body_forces);
  NAMPAT[1] = "ROTATION";
  MBSTRT();
  EXPECT_FALSE(ROTON);
  NAMPAT[1] = "OTHER";
  EXPECT_THROW(MBSTRT(), ProgramStop);
}

// ---- Group 1 section 2 on a two-block body-fitted grid ------------------------------------------

// Blocks of 2 x 2 x 1 cells, side by side in x, joined east to west; the grid is turned 30
// degrees. The cell classification, codes, link table, link-face AREA/DIST and the wall distance
// across the link, as by hand.
TEST_F(MethodStart, LinkSetUpOfTwoBlocks) {
  grid_with_patches(5, 2, 1);
  const testing_support::Mat3 turned = {{{std::cos(0.5235988f), -std::sin(0.5235988f), 0},
                                          {std::sin(0.5235988f), std::cos(0.5235988f), 0},
                                          {0, 0, 1}}};
  // Half a metre deep: the east faces have the area 0.5, which the link faces must keep.
  body_fitted({0, 1, 2, 3, 4, 5}, {0, 1, 2}, {0, 0.5f}, turned, false);
  const int32_t prps = field(), ltls = field(), wdis = field(), wgap = field();
  lay_out({{20, "PRPS", prps}, {21, "LTLS", ltls}, {22, "WDIS", wdis}, {23, "WGAP", wgap}});
  IPRPS = 20;
  const int32_t n = 10;
  L0B[XP] = words(n), L0B[YP] = words(n), L0B[ZP] = words(n);
  L0B[ASURFE] = words(n), L0B[DHXPE] = words(n);
  for (int32_t ix = 1; ix <= 5; ++ix) {
    for (int32_t iy = 1; iy <= 2; ++iy) {
      const auto c = centre(ix, iy, 1);
      const int32_t l = cell_index(ix, iy, 1);
      F[L0B[XP] + l] = c.x, F[L0B[YP] + l] = c.y, F[L0B[ZP] + l] = c.z;
      F[L0B[DHXPE] + l] = 1.0f;
      F[L0B[ASURFE] + l] = 0.5f;  // as the body-fitted geometry gives it
    }
  }
  patch("MBD1", 8, 1, 2, 1, 2, 1, 1);
  patch("MBD2", 8, 4, 5, 1, 2, 1, 1);  // column 3 belongs to no block
  patch("MBL1-2", 2, 2, 2, 1, 2, 1, 1);
  patch("MBL2-1", 3, 4, 4, 1, 2, 1, 1);
  NUMBLK = 2;
  ONEPHS = true;
  IGR = 1, ISC = 1;
  GXUNST();
  MBINDX();
  // The solver stores that MBWORK points into: K3BB and its blocks, single-slab layout not taken.
  NHOLEF = 2;
  K3BB = words(n + 20 * (n + MB_BLOCK_SPACING));
  solver_room_end_whole = K3BB + n + 20 * (n + MB_BLOCK_SPACING);
  K3PHI = words(n), IPSU = words(n), IPAP = words(n), IPAE = words(n), IPAW = words(n);
  IPAN = words(n), IPAS = words(n);
  IGR = 1, ISC = 2;
  not_built_record_only = true;
  not_built_calls.clear();
  GXUNST();
  // The link set-up ends by selecting the face pointer groups of phase 1.
  EXPECT_TRUE(not_built_calls.empty());
  EXPECT_EQ(FFLUX[3], mb_flux[0][0][2]);
  EXPECT_EQ(FFLUX[2], mb_flux[0][0][1]);
  EXPECT_EQ(LKCOEF[3], LSUBPT[1][3]);
  // Column 3: vacant, code 101, and its neighbours see it.
  for (int32_t iy = 1; iy <= 2; ++iy) {
    EXPECT_EQ(F[prps + storage_index(3, iy, 1)], VACPRP);
    EXPECT_EQ(code(3, iy, 1), 101);
    EXPECT_TRUE(LWVAC(cell_index(3, iy, 1)));
    EXPECT_EQ(code(2, iy, 1), 5);
    EXPECT_EQ(code(4, iy, 1), 7);
    EXPECT_EQ(code(1, iy, 1), 1);
    EXPECT_EQ(link(3, 2, iy, 1), std::make_pair(cell_index(4, iy, 1), cell_index(4, iy, 1)));
    EXPECT_EQ(link(4, 4, iy, 1), std::make_pair(cell_index(2, iy, 1), cell_index(2, iy, 1)));
  }
  EXPECT_EQ(link_entries[3], 2);
  EXPECT_EQ(link_entries[4], 2);
  EXPECT_FALSE(link_face_present[1]);
  // Link faces keep their area in AREA (the link coefficients and fluxes take it for one; the
  // cosine of the centre line, 1 here, once stood in it) and DIST gets the distance of the
  // centres across the gap column, measured along the line between the faces: 2.
  for (int32_t iy = 1; iy <= 2; ++iy) {
    const int32_t l = cell_index(2, iy, 1);
    EXPECT_NEAR(F[L0B[ASURFE] + l], 0.5f, 1e-6f);
    EXPECT_NEAR(F[L0B[DXGPE] + l], 2.0f, 1e-5f);
  }
  // MBWORK: the work blocks follow K3BB's first NX*NY*NZ words, each a spacing longer.
  EXPECT_EQ(RESOLD_MB, K3BB + n);
  EXPECT_EQ(LUFAC[8], K3BB + n + 13 * (n + MB_BLOCK_SPACING));
  EXPECT_EQ(NDIMS, 2);
  EXPECT_EQ(IDIR2D, 1);

  // The wall distance across the link: the length scale L = x along the blocks, a wall on the
  // far west and east faces.
  ILTLS = 21, LBWDIS = 22, LBWGAP = 23;
  VARMAX[22] = VARMAX[23] = 1.0e10f;
  KD1 = slab_store(), KD2 = slab_store(), KD3 = slab_store();
  IRWALL = words(10);
  NMWALL = 0;
  for (int32_t ix = 1; ix <= 5; ++ix) {
    for (int32_t iy = 1; iy <= 2; ++iy) F[ltls + storage_index(ix, iy, 1)] = 0.25f * ix;
  }
  slab(1);
  GCY1Y();
  // Cell (2, 1): the west neighbour at distance 1, the east value across the link (0.25 * 4)
  // over the cell's own centre distance DXGPE (2): dL/dx = 0.5 * (0.25 / 1 + 0.5 / 2) = 0.25.
  const float lc = 0.5f, g = 0.25f, s = std::sqrt(g * g + 2.0f * lc);
  EXPECT_NEAR(F[wdis + storage_index(2, 1, 1)], 100.0f * lc < g * g ? lc / g : s - g, 1e-5f);
  EXPECT_NEAR(F[wgap + storage_index(2, 1, 1)], 2.0f * s, 1e-5f);
}

TEST_F(MethodStart, WorkStoresMustFit) {
  grid_with_patches(4, 2, 2);
  NHOLEF = 2;
  // 16 cells; the blocks lie behind K3BB's first 16 words, each a spacing longer than the grid.
  const int32_t n = 16, stride = n + MB_BLOCK_SPACING;
  K3BB = words(n + 20 * stride);
  solver_room_end_whole = K3BB + n + 7 * stride;  // JACOB's short layout: room for seven blocks
  EXPECT_THROW(MBWORK(), ProgramStop);
  solver_room_end_whole = K3BB + n + 20 * stride;
  MBWORK();
  EXPECT_EQ(LUFAC[14], K3BB + n + 19 * stride);
}

}  // namespace
}  // namespace braxo

namespace braxo {
namespace {

// The call points of the entry: the hooks run and the solution driver is reached where it belongs
// (the pressure before any velocity component: nothing to solve), the solver is told the variable
// is solved, the switches follow the sweep.
TEST_F(StartChecks, EntryCallPoints) {
  grid_with_patches(2, 2, 1);
  not_built_record_only = true;
  not_built_calls.clear();
  INDVAR = 1;
  const std::pair<int32_t, int32_t> points[] = {{8, 8}, {8, 9}, {8, 14}, {19, 3}};
  for (const auto& [g, s] : points) {
    IGR = g, ISC = s;
    USER = false;
    GXUNST();
    if (g == 8 && s == 14) {
      EXPECT_TRUE(USER);
    }
  }
  EXPECT_TRUE(not_built_calls.empty());
  FIRST1 = FIRST2 = false;
  IGR = 19, ISC = 2;
  GXUNST();
  EXPECT_TRUE(FIRST1 && FIRST2);
  mb_convection_a = mb_convection_b = true;
  ISC = 9;
  GXUNST();
  EXPECT_FALSE(mb_convection_a || mb_convection_b);
}

// With time steps a sliding face must face one cell: a sliding patch against a finer one stops
// naming the patch.
TEST_F(MethodStart, SlidingFaceWithManyCellsStops) {
  grid_with_patches(4, 4, 1);
  patch("MBD1", 8, 1, 2, 1, 2, 1, 1);
  patch("MBD2", 8, 1, 4, 3, 4, 1, 1);
  patch("MBS1-2", 4, 1, 2, 2, 2, 1, 1);
  patch("MBS2-1", 5, 1, 4, 3, 3, 1, 1);
  patch("SLIDMV", 8, 1, 2, 1, 2, 1, 1);
  const int32_t prps = field();
  lay_out({{20, "PRPS", prps}});
  IPRPS = 20;
  NUMBLK = 2;
  ONEPHS = true;
  STEADY = false;
  RSG[2] = 1.0f;
  IGR = 1, ISC = 1;
  GXUNST();
  MBINDX();
  NHOLEF = 2;
  K3BB = words(16 + 20 * (16 + MB_BLOCK_SPACING));
  solver_room_end_whole = K3BB + 16 + 20 * (16 + MB_BLOCK_SPACING);
  not_built_record_only = true;
  MBWORK();
  EXPECT_THROW(DCLINK(), ProgramStop);
  EXPECT_TRUE(printed_line("   patch MBS1-2  . Aborted !!!"));
}

}  // namespace
}  // namespace braxo
