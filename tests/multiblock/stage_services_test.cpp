// The stage services (automatic relaxation, specific heat, uniform spacing, the gradient of a
// potential), the cell status bits and the sliding block, on small hand-built grids.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "bfc/geometry_storage.hpp"
#include "block_grid.hpp"
#include "util/messages/stop.hpp"
#include "multiblock/cell_status.hpp"
#include "multiblock/sliding_block.hpp"
#include "multiblock/stage_services.hpp"
#include "rundata/fieldfile/field_file_hooks.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {
namespace {

using testing_support::BlockGrid;
using testing_support::Mat3;

constexpr float kPi = 3.14159265f;

class StageServices : public BlockGrid {
 protected:
  void solved(int32_t n, int32_t k) { F[L0ISL + n] = static_cast<float>(k); }
};

// One phase, 100 fluid cells of volume 0.001, RHO1 = 1000, a total flow of 2: M = 100 and the
// false time step 0.25 * 100 / 2.
TEST_F(StageServices, AutomaticRelaxation) {
  grid_with_patches(10, 10, 1);
  std::vector<float> f(11);
  for (int k = 0; k <= 10; ++k) f[k] = 0.1f * k;
  cartesian(f, f, {0, 0.1f});
  lay_out({{14, "C1", field()}});
  L0TTFL = words(10);
  solved(1, 1);
  solved(14, 2);
  F[L0TTFL + 1] = 2.0f;
  ONEPHS = true;
  RHO1 = 1000.0f;
  mb_lsg[11] = true;
  ISWEEP = 1;
  DTFALS[14] = 1.0e10f;
  AUTDTF(14, 1);
  EXPECT_NEAR(DTFALS[14], 12.5f, 1e-3f);
  DTFALS[14] = 1.0e10f;
  ISWEEP = 2;
  AUTDTF(14, 1);
  EXPECT_EQ(DTFALS[14], 1.0e10f);
  ISWEEP = 1;
  DTFALS[14] = 1.0f;
  AUTDTF(14, 1);
  EXPECT_EQ(DTFALS[14], 1.0f);
  solved(12, 3);
  DTFALS[12] = 1.0e10f;
  AUTDTF(12, 1);
  EXPECT_EQ(DTFALS[12], -0.25f);
  EXPECT_EQ(KELIN, 1);
}

TEST_F(StageServices, HeatCapacitySlab) {
  grid_with_patches(2, 2, 3);
  KCPWF = words(12);
  CP1 = 4180.0f;
  KCP1 = 0;
  CPSTOR(14, 2);
  for (int32_t i = 1; i <= 4; ++i) EXPECT_EQ(F[KCPWF + 4 + i], 4180.0f);
  EXPECT_EQ(F[KCPWF + 1], 0.0f);
  KCP2 = slab_store();
  for (int32_t i = 1; i <= 4; ++i) F[KCP2 + i] = 10.0f * i;
  CPSTOR(15, 3);
  for (int32_t i = 1; i <= 4; ++i) EXPECT_EQ(F[KCPWF + 8 + i], 10.0f * i);
}

TEST_F(StageServices, UniformSpacing) {
  grid_with_patches(3, 1, 1);
  LDIR[3] = LDIR[4] = true;
  KXDX = words(3);
  const float widths[2][3] = {{0.1f, 0.1f, 0.10001f}, {0.1f, 0.1f, 0.2f}};
  for (int c = 0; c < 2; ++c) {
    for (int k = 0; k < 3; ++k) F[KXDX + k + 1] = widths[c][k];
    IENUTA = c == 0 ? 3 : 1;
    GRDUNI();
    EXPECT_EQ(mb_uniform[1], c == 0);
    EXPECT_TRUE(mb_uniform[2] && mb_uniform[3]);
    EXPECT_EQ(mb_ke_option, c == 0);
  }
}

// POT = x gives the Cartesian gradient (1, 0, 0) in every fluid cell: on a grid turned 30
// degrees, next to shut faces, and across the link between two blocks.
TEST_F(StageServices, PotentialGradient) {
  const Mat3 turned = {{{std::cos(kPi / 6), -std::sin(kPi / 6), 0}, {std::sin(kPi / 6), std::cos(kPi / 6), 0}, {0, 0, 1}}};
  for (const bool linked : {false, true}) {
    grid_with_patches(4, 3, 2);
    body_fitted({0, 1, 2, 3, 4}, {0, 0.5f, 1, 1.5f}, {0, 1, 2}, turned, false);
    const int32_t pot = field(), u = field(), v = field(), w = field();
    lay_out({{20, "POT", pot}, {21, "UCRT", u}, {22, "VCRT", v}, {23, "WCRT", w}});
    NUCRT = 21, NVCRT = 22, NWCRT = 23;
    for (int32_t d = 1; d <= 6; ++d) LDIR[d] = true;
    if (linked) {
      patch("MBD1", 8, 1, 2, 1, 3, 1, 2);
      patch("MBD2", 8, 3, 4, 1, 3, 1, 2);
      patch("MBL1-2", 2, 2, 2, 1, 3, 1, 2);
      patch("MBL2-1", 3, 3, 3, 1, 3, 1, 2);
      build_links(2);
      // The faces between the blocks are shut in the flag words; the link carries the gradient.
      for (int32_t iy = 1; iy <= 3; ++iy) {
        for (int32_t iz = 1; iz <= 2; ++iz) set_flag(2, iy, iz, 9), set_flag(3, iy, iz, 10);
      }
    } else {
      NUMDOM = 1;
      DOMBOX_MB[1][1] = 1, DOMBOX_MB[1][2] = 4, DOMBOX_MB[1][3] = 1, DOMBOX_MB[1][4] = 3;
      DOMBOX_MB[1][5] = 1, DOMBOX_MB[1][6] = 2;
      set_flag(2, 2, 1, 7);  // a shut north face
    }
    for (int32_t iz = 1; iz <= 2; ++iz) {
      for (int32_t ix = 1; ix <= 4; ++ix) {
        for (int32_t iy = 1; iy <= 3; ++iy) F[pot + storage_index(ix, iy, iz)] = centre(ix, iy, iz).x;
      }
    }
    POTGRD(20);
    for (int32_t iz = 1; iz <= 2; ++iz) {
      for (int32_t ix = 1; ix <= 4; ++ix) {
        for (int32_t iy = 1; iy <= 3; ++iy) {
          const int64_t s = storage_index(ix, iy, iz);
          EXPECT_NEAR(F[u + s], 1.0f, 2e-5f) << ix << iy << iz << " linked " << linked;
          EXPECT_NEAR(F[v + s], 0.0f, 2e-5f);
          EXPECT_NEAR(F[w + s], 0.0f, 2e-5f);
        }
      }
    }
  }
  // A flattened cell gives zeros, never Inf or NaN.
  for (int32_t c : {XCORNR, YCORNR, ZCORNR}) {
    for (int32_t e = 1; e <= 5 * 4 * 3; ++e) F[L0B[c] + e] = 1.0f;
  }
  POTGRD(20);
  EXPECT_EQ(F[L0WF(21) + 1], 0.0f);
}

// ---- Status bits -------------------------------------------------------------------------------

class StatusBits : public BlockGrid {
 protected:
  int32_t prps_ = 0;
  void prps_grid(int32_t nx, int32_t ny, int32_t nz) {
    grid_with_patches(nx, ny, nz);
    prps_ = field();
    mb_prps = prps_;
  }
  void material(int32_t ix, int32_t iy, int32_t iz, float m) { F[prps_ + storage_index(ix, iy, iz)] = m; }
  std::vector<int32_t> bits(int32_t ix, int32_t iy, int32_t iz) {
    std::vector<int32_t> b;
    const int32_t word = word_int(int64_t{L0FACE} + cell_index(ix, iy, iz));
    for (int32_t k = 1; k <= 31; ++k) {
      if ((static_cast<uint32_t>(word) >> k) & 1u) b.push_back(k);
    }
    return b;
  }
};

TEST_F(StatusBits, NeighboursAndOwnMaterial) {
  prps_grid(3, 3, 2);
  material(3, 2, 1, VACPRP);
  material(2, 3, 1, PORPRP);
  STATPR();
  EXPECT_EQ(bits(2, 2, 1), (std::vector<int32_t>{9, 16}));
  EXPECT_EQ(bits(3, 2, 1), (std::vector<int32_t>{13, 14}));
  EXPECT_EQ(bits(3, 2, 2), (std::vector<int32_t>{12}));
  EXPECT_EQ(bits(3, 1, 1), (std::vector<int32_t>{7}));
  EXPECT_EQ(bits(3, 3, 1), (std::vector<int32_t>{8, 19}));
  // No east/west bits with NX = 1, no high/low bits with NZ = 1.
  prps_grid(1, 2, 1);
  material(1, 2, 1, VACPRP);
  STATPR();
  EXPECT_EQ(bits(1, 1, 1), (std::vector<int32_t>{7}));
}

TEST_F(StatusBits, CyclicSlabWrapsInX) {
  prps_grid(4, 2, 1);
  KZXCY = words(2);
  F[KZXCY + 1] = 1.0f;
  material(4, 1, 1, VACPRP);
  STATPR();
  EXPECT_EQ(bits(1, 1, 1), (std::vector<int32_t>{10}));
  KZXCY = 0;
  prps_grid(4, 2, 1);
  material(4, 1, 1, VACPRP);
  STATPR();
  EXPECT_EQ(bits(1, 1, 1), (std::vector<int32_t>{}));
}

TEST_F(StatusBits, DebugPrint) {
  prps_grid(2, 1, 1);
  {
    testing_support::RecordedUnit quiet(kPrintUnit + 1);
    LUPRT = kPrintUnit + 1;
    STATPR();
    EXPECT_TRUE(quiet.records().empty());
  }
  testing_support::RecordedUnit result(kPrintUnit + 2);
  LUPRT = kPrintUnit + 2;
  auto printed = [&] { return result.records(); };
  set_flag(1, 1, 1, 1);
  set_flag(1, 1, 1, 3);
  DBINDX = true;
  IZDB1 = IZDB2 = 1;
  IXPRF = IXPRL = 1;
  IYPRF = IYPRL = 1;
  STATPR();
  const auto lines = printed();
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], " *******************************************************");
  EXPECT_EQ(lines[3], " NF  SF  EF  WF  HF  LF  NBO SBO EBO WBO HBO LBO SLD VAC");
  EXPECT_EQ(lines[6], " FACE(  1,  1,  1) = 10100 00000 00000 00000 00000 00");
  EXPECT_EQ(lines[7], lines[0]);
}

// ---- The sliding block -------------------------------------------------------------------------

class Sliding : public BlockGrid {
 protected:
  // Block 1 (rows 1-2) slides along x under block 2 (rows 3-4); four columns of width 0.1.
  void two_rows() {
    grid_with_patches(4, 4, 1);
    body_fitted({0, 0.1f, 0.2f, 0.3f, 0.4f}, {0, 0.1f, 0.2f, 0.3f, 0.4f}, {0, 0.1f}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, false);
    patch("MBD1", 8, 1, 4, 1, 2, 1, 1);
    patch("MBD2", 8, 1, 4, 3, 4, 1, 1);
    patch("MBS1-2", 4, 1, 4, 2, 2, 1, 1);
    patch("MBS2-1", 5, 1, 4, 3, 3, 1, 1);
    build_links(2);
  }
};

TEST_F(Sliding, TimeStepMovesOneCell) {
  two_rows();
  sliding_shift = true;
  SLDSPD = 2.0f;
  TFIRST = 1.0f;
  LSTEP = 10;
  SLDSET();
  EXPECT_EQ(SLDDIR, 3);
  EXPECT_NEAR(TLAST, 1.0f + 10 * 0.05f, 1e-5f);
  SLDSPD = -2.0f;
  SLDSET();
  EXPECT_EQ(SLDDIR, 4);
  SLDSPD = 0.0f;
  EXPECT_THROW(SLDSET(), ProgramStop);
  // Rotation: the speed at the radius of the patch's first corner.
  sliding_shift = false;
  ANGVEL = 3.0f;
  // The axis at the grid's origin (the test map shifts it to (1.5, -0.5)): the north patch's
  // radius is that of its corner 2, 0.2 from the axis.
  ROTAXA = 1.5f, ROTAYA = -0.5f;
  SLDSET();
  EXPECT_NEAR(SLDSPD, 0.2f * 3.0f, 1e-5f);
  EXPECT_EQ(SLDSGN, 1);
  EXPECT_EQ(SLDDIR, 4);
}

TEST_F(Sliding, LinkEntriesAdvanceAndComeBack) {
  two_rows();
  SLDDIR = 3;
  SLDMRK();
  EXPECT_EQ(code(3, 2, 1) % 41, 0);
  EXPECT_EQ(code(3, 3, 1) % 41, 0);
  EXPECT_NE(code(3, 1, 1) % 41, 0);
  std::vector<std::pair<int32_t, int32_t>> before;
  for (int32_t ix = 1; ix <= 4; ++ix) before.push_back(link(1, ix, 2, 1));
  EXPECT_EQ(before[0], std::make_pair(cell_index(1, 3, 1), cell_index(1, 3, 1)));
  ISTEP = 2;
  SLDLNK();
  // All move one column east; the last wraps back to the first.
  EXPECT_EQ(link(1, 1, 2, 1).first, cell_index(2, 3, 1));
  EXPECT_EQ(link(1, 3, 2, 1).first, cell_index(4, 3, 1));
  EXPECT_EQ(link(1, 4, 2, 1), std::make_pair(cell_index(1, 3, 1), cell_index(1, 3, 1)));
  EXPECT_EQ(link(2, 1, 3, 1).first, cell_index(4, 2, 1));  // the other side moves back
  for (ISTEP = 3; ISTEP <= 5; ++ISTEP) SLDLNK();
  for (int32_t ix = 1; ix <= 4; ++ix) EXPECT_EQ(link(1, ix, 2, 1), before[ix - 1]);
  for (int32_t ix = 1; ix <= 4; ++ix) EXPECT_EQ(link(2, ix, 3, 1).first, cell_index(ix, 2, 1));
}

TEST_F(Sliding, DumpShiftsCancel) {
  two_rows();
  const int32_t uc = field();
  lay_out({{11, "UC1", uc}});
  NUC1 = 11;
  ONEPHS = true;
  sliding_shift = true;
  SLDSPD = 2.0f;
  RGNBOX[1] = 1, RGNBOX[2] = 4, RGNBOX[3] = 1, RGNBOX[4] = 2, RGNBOX[5] = RGNBOX[6] = 1;
  for (int32_t i = 1; i <= 16; ++i) F[uc + i] = 0.1f * i;
  SLDSHF(+1);
  EXPECT_FLOAT_EQ(F[uc + 1], 2.1f);
  EXPECT_FLOAT_EQ(F[uc + 3], 0.3f);  // row 3 is outside the moving region
  SLDSHF(-1);
  for (int32_t i = 1; i <= 16; ++i) EXPECT_NEAR(F[uc + i], 0.1f * i, 1e-6f);
}

TEST_F(Sliding, DumpGivesBothPhasesCartesianVelocitiesTheAbsoluteFrame) {
  two_rows();
  const int32_t uc1 = field(), uc2 = field(), ucrt = field(), u2cr = field();
  lay_out({{11, "UC1", uc1}, {12, "UC2", uc2}, {13, "UCRT", ucrt}, {14, "U2CR", u2cr}});
  NUC1 = 11, NUC2 = 12;
  mb_cartesian[0][0] = ucrt, mb_cartesian[1][0] = u2cr;
  ONEPHS = false;
  CCM = true, SLIDE = true;
  sliding_shift = true;
  SLDSPD = 2.0f;
  RGNBOX[1] = 1, RGNBOX[2] = 4, RGNBOX[3] = 1, RGNBOX[4] = 2, RGNBOX[5] = RGNBOX[6] = 1;
  for (int32_t i = 1; i <= 16; ++i) {
    F[uc1 + i] = 0.1f * i;
    F[uc2 + i] = -0.1f * i;
  }
  // The field dump's step before it writes: the moving rows 1-2 carry the block's 2 m/s.
  ASSERT_NE(field_file_hooks.fields_to_file_frame, nullptr);
  field_file_hooks.fields_to_file_frame();
  for (int32_t i : {1, 2, 5, 6}) {
    EXPECT_FLOAT_EQ(F[ucrt + i], 0.1f * i + 2.0f) << i;
    EXPECT_FLOAT_EQ(F[u2cr + i], -0.1f * i + 2.0f) << i;
  }
  EXPECT_FLOAT_EQ(F[u2cr + 3], -0.3f);  // row 3 does not move
  // And after the file, the frame of the moving block again.
  field_file_hooks.fields_from_file_frame();
  for (int32_t i = 1; i <= 16; ++i) {
    EXPECT_NEAR(F[u2cr + i], -0.1f * i, 1e-6f) << i;
    EXPECT_NEAR(F[uc2 + i], -0.1f * i, 1e-6f) << i;
  }
}

}  // namespace
}  // namespace braxo
