// Cell-centre gradients: linear fields give their slope in every open cell of Cartesian, polar,
// x-cyclic and body-fitted grids (also next to a closed face), excluded cells 0.0, the inverse
// metric of box and sheared cells, the face distances of a slab whatever the order of calls, the
// storage of GRDBFC and the direction tables given back, also when a stop unwinds.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "assembly/cell_gradients.hpp"
#include "assembly/grid_directions.hpp"
#include "bfc/geometry_access.hpp"
#include "util/messages/stop.hpp"
#include "rundata/layout/layout_state.hpp"
#include "support/slab_run.hpp"
#include "gradient_grid.hpp"

namespace braxo {
namespace {

using testing_support::GradientGrid;
using testing_support::has_line;

// Single-precision agreement relative to the size of the expected value.
void expect_close(float got, float want, float rel = 2.0e-5f) {
  EXPECT_NEAR(got, want, rel * std::max(1.0f, std::fabs(want)));
}

const std::vector<float> kUniform5 = {0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
const std::vector<float> kStretched5 = {0.0f, 0.5f, 1.25f, 2.5f, 4.5f, 7.5f};

struct Tables {
  int32_t t[7], d[7], sx[7];
  Tables() {
    for (int k = 0; k <= 6; ++k) t[k] = IOFFNB[k], d[k] = IOFFWF[k], sx[k] = NBSTPX[k];
  }
  bool operator==(const Tables& o) const {
    for (int k = 0; k <= 6; ++k) {
      if (t[k] != o.t[k] || d[k] != o.d[k] || sx[k] != o.sx[k]) return false;
    }
    return true;
  }
};

class CellGradients : public GradientGrid {
 protected:
  using Op = void (*)(int32_t, int32_t, int32_t, bool);
};

struct LinearCase {
  int axis;  // 1 x, 2 y, 3 z
  bool stretched;
};

class LinearFields : public CellGradients, public ::testing::WithParamInterface<LinearCase> {};

// The field s*coordinate + 3 in every open cell gives s, also next to one closed face; a cell
// with both faces of the direction closed gives 0.0.
TEST_P(LinearFields, GiveTheirSlopeInEveryOpenCell) {
  const LinearCase c = GetParam();
  const auto& f = c.stretched ? kStretched5 : kUniform5;
  grid(5, 5, 5);
  cartesian(f, f, f);
  close_boundaries();
  const int plus_bit[4] = {0, 9, 7, 11}, minus_bit[4] = {0, 10, 8, 12};
  // Cell (2, 2, 2) closed on both sides of the direction, (4, 3, 3) on its plus side only.
  set_flag(2, 2, 2, plus_bit[c.axis]);
  set_flag(2, 2, 2, minus_bit[c.axis]);
  set_flag(4, 3, 3, plus_bit[c.axis]);
  const float s = -1.75f;
  const int32_t phi = field(), out = slab_store();
  for (int iz = 1; iz <= 5; ++iz) {
    for (int ix = 1; ix <= 5; ++ix) {
      for (int iy = 1; iy <= 5; ++iy) {
        const float x = c.axis == 1 ? xc(ix) : c.axis == 2 ? yc(iy) : zc(iz);
        F[at(phi, ix, iy, iz)] = s * x + 3.0f;
      }
    }
  }
  const Op op = c.axis == 1 ? GRADX : c.axis == 2 ? GRADY : GRADZ;
  for (int iz = 1; iz <= 5; ++iz) {
    slab(iz);
    op(phi + (iz - 1) * NFM, out, iz, false);
    for (int ix = 1; ix <= 5; ++ix) {
      for (int iy = 1; iy <= 5; ++iy) {
        SCOPED_TRACE(testing::Message() << ix << "," << iy << "," << iz);
        const bool both = ix == 2 && iy == 2 && iz == 2;
        expect_close(F[out + cell(ix, iy)], both ? 0.0f : s);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cartesian, LinearFields,
                         ::testing::Values(LinearCase{1, false}, LinearCase{1, true},
                                           LinearCase{2, false}, LinearCase{2, true},
                                           LinearCase{3, false}, LinearCase{3, true}));

// Polar grid: x is the angle, KXYDX the arc (the angle times the radius), y the radius.
TEST_F(CellGradients, PolarRadialAndAngularFields) {
  grid(4, 3, 1);
  cartesian({0.0f, 0.2f, 0.4f, 0.6f, 0.8f}, {1.0f, 1.5f, 2.25f, 3.0f}, {0.0f, 1.0f});
  CARTES = false;
  for (int ix = 1; ix <= 4; ++ix) {
    for (int iy = 1; iy <= 3; ++iy) {
      F[KXYDX + cell(ix, iy)] = 0.2f * yc(iy);
    }
  }
  close_boundaries();
  const int32_t theta = field(), radius = field(), out = slab_store();
  for (int ix = 1; ix <= 4; ++ix) {
    for (int iy = 1; iy <= 3; ++iy) {
      F[at(theta, ix, iy)] = 2.5f * xc(ix);
      F[at(radius, ix, iy)] = -0.5f * yc(iy);
    }
  }
  GRADX(theta, out, 1, false);
  for (int i = 1; i <= NXNY; ++i) expect_close(F[out + i], 2.5f * 0.2f / F[KXYDX + i]);
  GRADY(radius, out, 1, false);
  for (int i = 1; i <= NXNY; ++i) expect_close(F[out + i], -0.5f);
}

// LFLAG false leaves out solid cells and closes faces by face or blocked-side bits; true leaves
// out vacant and porous cells and closes faces only by blocked-side bits.
TEST_F(CellGradients, CellAndFaceTestsFollowLflag) {
  grid(5, 4, 1);
  cartesian(kStretched5, {0.0f, 1.0f, 2.0f, 3.0f, 4.0f}, {0.0f, 1.0f});
  close_boundaries();
  set_flag(2, 1, 1, 13);  // solid
  set_flag(3, 1, 1, 14);  // vacant
  set_flag(4, 1, 1, 15);  // porous
  set_flag(2, 2, 1, 3);   // face bits east and west
  set_flag(2, 2, 1, 4);
  set_flag(3, 3, 1, 9);   // blocked sides east and west
  set_flag(3, 3, 1, 10);
  const int32_t phi = field(), out = slab_store();
  for (int ix = 1; ix <= 5; ++ix) {
    for (int iy = 1; iy <= 4; ++iy) F[at(phi, ix, iy)] = 4.0f * xc(ix) - 1.0f;
  }
  struct Case {
    int ix, iy;
    float with_false, with_true;
  };
  const Case cases[] = {{2, 1, 0.0f, 4.0f}, {3, 1, 4.0f, 0.0f}, {4, 1, 4.0f, 0.0f},
                        {2, 2, 0.0f, 4.0f}, {3, 3, 0.0f, 0.0f}, {5, 4, 4.0f, 4.0f}};
  GRADX(phi, out, 1, false);
  for (const Case& c : cases) expect_close(F[out + cell(c.ix, c.iy)], c.with_false);
  GRADX(phi, out, 1, true);
  for (const Case& c : cases) expect_close(F[out + cell(c.ix, c.iy)], c.with_true);
}

// Across the seam of an x-cyclic slab column 1's west neighbour is column NX and column NX's
// east neighbour column 1; the tables are given back.
TEST_F(CellGradients, XCyclicSlabDifferencesAcrossTheSeam) {
  grid(6, 2, 1);
  cartesian({0, 1, 2, 3, 4, 5, 6}, {0, 1, 2}, {0, 1});
  KZXCY = words(2);
  F[KZXCY + 1] = 1.0f;
  close_boundaries();
  for (int iy = 1; iy <= 2; ++iy) {  // the seam is open
    const int32_t c1 = cell(1, iy), cn = cell(6, iy);
    set_word_int(L0FACE + c1, word_int(L0FACE + c1) & ~(1 << 10));
    set_word_int(L0FACE + cn, word_int(L0FACE + cn) & ~(1 << 9));
  }
  const int32_t phi = field(), out = slab_store();
  // Linear across the seam: columns 4, 5, 6, 1, 2, 3 hold -2, -1, 0, 1, 2, 3 (times 0.5).
  const float column_value[7] = {0, 1, 2, 3, -2, -1, 0};
  for (int ix = 1; ix <= 6; ++ix) {
    for (int iy = 1; iy <= 2; ++iy) F[at(phi, ix, iy)] = 0.5f * column_value[ix];
  }
  const Tables before;
  GRADX(phi, out, 1, false);
  EXPECT_TRUE(Tables() == before);
  for (int iy = 1; iy <= 2; ++iy) {
    expect_close(F[out + cell(1, iy)], 0.5f);
    expect_close(F[out + cell(6, iy)], 0.5f);
    expect_close(F[out + cell(2, iy)], 0.5f);
  }
  // Body-fitted on the same grid: the same slopes.
  body_fitted({0, 1, 2, 3, 4, 5, 6}, {0, 1, 2}, {0, 1}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
              false);
  GRDSET(1);
  GRADX(phi, out, 1, false);
  EXPECT_TRUE(Tables() == before);
  for (int iy = 1; iy <= 2; ++iy) {
    expect_close(F[out + cell(1, iy)], 0.5f);
    expect_close(F[out + cell(6, iy)], 0.5f);
  }
}

TEST_F(CellGradients, MissingCellSizesStopTheRunNamingTheStore) {
  grid(3, 3, 1);
  L0FACZ = L0FACE;
  runs_left();
  const int32_t phi = field(), out = slab_store();
  EXPECT_THROW(GRADX(phi, out, 1, false), RunStop);
  EXPECT_THROW(GRADY(phi, out, 1, false), RunStop);
  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, "GRADX: KXYDX"));
  EXPECT_TRUE(has_line(lines, "GRADY: KXYDY"));
}

// The seam wrap and GRDBFC's block length are given back when a stop unwinds through them.
TEST_F(CellGradients, GuardsGiveTheWordsBackWhenAStopUnwinds) {
  grid(4, 3, 2);
  runs_left();
  const Tables before;
  try {
    SeamColumn seam;
    seam.enter(1, true);
    EXPECT_EQ(IOFFNB[4], NXM1NY);
    BRXOUT(1);
  } catch (const RunStop&) {
  }
  EXPECT_TRUE(Tables() == before);

  BFC = true;
  NXYZDM[1] = -1;
  NXNY = 12;
  EXPECT_THROW(GRDBFC(0), RunStop);
  EXPECT_EQ(NXNY, 12);
}

// ---- Body-fitted grids ------------------------------------------------------------------------

const testing_support::Mat3 kIdentity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
// Sheared, stretched per direction.
const testing_support::Mat3 kAffine = {
    {{1.5f, 0.4f, 0.1f}, {-0.3f, 0.8f, 0.25f}, {0.2f, -0.1f, 1.2f}}};

class BodyFitted : public CellGradients {
 protected:
  void build(const testing_support::Mat3& a, bool face_items, int nz = 4) {
    grid(4, 3, nz);
    std::vector<float> zf = {0.0f, 0.6f, 1.5f, 2.0f, 3.2f};
    zf.resize(nz + 1);
    body_fitted({0.0f, 0.5f, 1.25f, 2.5f, 3.0f}, {0.0f, 1.0f, 1.4f, 2.5f}, zf, a, face_items);
    for (int iz = 1; iz <= NZ; ++iz) GRDSET(iz);
    close_boundaries();
  }
  float metric(int c, int g, int iz, int i) {
    return F[L0MTRC[1][c][g] + (iz - 1) * NXNY + i];
  }
  // phi = g . (mapped position) at the cell centres.
  int32_t linear_field(float gx, float gy, float gz) {
    const int32_t phi = field();
    for (int iz = 1; iz <= NZ; ++iz) {
      for (int ix = 1; ix <= NX; ++ix) {
        for (int iy = 1; iy <= NY; ++iy) {
          const P p = centre(ix, iy, iz);
          F[at(phi, ix, iy, iz)] = gx * p.x + gy * p.y + gz * p.z + 2.0f;
        }
      }
    }
    return phi;
  }
};

TEST_F(BodyFitted, BoxCellsGiveTheDiagonalMetricAndTheCartesianResults) {
  build(kIdentity, false);
  for (int iz = 1; iz <= NZ; ++iz) {
    for (int ix = 1; ix <= NX; ++ix) {
      for (int iy = 1; iy <= NY; ++iy) {
        const int i = cell(ix, iy);
        const float inv[4] = {0, 1.0f / (xf_[ix] - xf_[ix - 1]), 1.0f / (yf_[iy] - yf_[iy - 1]),
                              1.0f / (zf_[iz] - zf_[iz - 1])};
        for (int c = 1; c <= 3; ++c) {
          for (int g = 1; g <= 3; ++g) expect_close(metric(c, g, iz, i), c == g ? inv[c] : 0.0f);
        }
      }
    }
  }
  const int32_t phi = linear_field(0.5f, -2.0f, 1.25f), bfc = slab_store(), cart = slab_store();
  cartesian(xf_, yf_, zf_);
  const Op ops[3] = {GRADX, GRADY, GRADZ};
  for (int iz = 1; iz <= NZ; ++iz) {
    slab(iz);
    for (const Op op : ops) {
      BFC = true;
      op(phi + (iz - 1) * NFM, bfc, iz, false);
      BFC = false;
      op(phi + (iz - 1) * NFM, cart, iz, false);
      for (int i = 1; i <= NXNY; ++i) expect_close(F[bfc + i], F[cart + i]);
    }
  }
}

TEST_F(BodyFitted, AffineGridGivesTheExactGradientOfALinearField) {
  for (const bool items : {false, true}) {
    build(kAffine, items);
    const int32_t phi = linear_field(0.5f, -2.0f, 1.25f), out = slab_store();
    set_flag(2, 2, 2, 3);  // a closed east face inside the grid
    const Op ops[3] = {GRADX, GRADY, GRADZ};
    const float want[3] = {0.5f, -2.0f, 1.25f};
    for (int iz = 1; iz <= NZ; ++iz) {
      slab(iz);
      for (int c = 0; c < 3; ++c) {
        ops[c](phi + (iz - 1) * NFM, out, iz, false);
        for (int i = 1; i <= NXNY; ++i) {
          SCOPED_TRACE(testing::Message() << items << " iz " << iz << " c " << c << " i " << i);
          expect_close(F[out + i], want[c], 1.0e-4f);
        }
      }
    }
  }
}

// The distances of slab IZ from the CC2FC items and from the corners agree, taken in any order.
TEST_F(BodyFitted, FaceDistancesFromItemsAndCornersAgreeInAnyOrder) {
  build(kAffine, true);
  const int32_t item[7] = {0, L0B[CC2FCN], L0B[CC2FCS], L0B[CC2FCE], L0B[CC2FCW], L0B[CC2FCH], L0B[CC2FCL]};
  const int opposite[7] = {0, 2, 1, 4, 3, 6, 5};
  for (const bool corners : {false, true}) {
    if (corners) L0B[CC2FCN] = L0B[CC2FCS] = L0B[CC2FCE] = L0B[CC2FCW] = L0B[CC2FCH] = L0B[CC2FCL] = 0;
    for (const int iz : {3, 1, 2, 3, 4}) {
      const FaceDistances fd = face_distances(iz);
      for (int ix = 1; ix <= NX; ++ix) {
        for (int iy = 1; iy <= NY; ++iy) {
          const int i = cell(ix, iy);
          const int64_t j = (iz - 1) * NXNY + i;
          for (int k = 1; k <= 6; ++k) {
            SCOPED_TRACE(testing::Message() << corners << " iz " << iz << " i " << i << " k " << k);
            expect_close(fd.own(k, i), F[item[k] + j]);
            const int nx = ix + NBSTPX[k], ny = iy + NBSTPY[k], nz = iz + NBSTPZ[k];
            if (nx < 1 || nx > NX || ny < 1 || ny > NY || nz < 1 || nz > NZ) continue;
            expect_close(fd.across(k, i), F[item[opposite[k]] + j + IOFFWF[k]]);
          }
        }
      }
    }
  }
}

// With one slab the high-low direction is inactive: its metric and the slabs beyond are not read.
TEST_F(BodyFitted, AnInactiveDirectionAddsNothing) {
  build(kAffine, false, 1);
  ZEXIST = false;
  const int32_t phi = linear_field(0.5f, -2.0f, 0.0f), out = slab_store();
  for (int i = 1; i <= NXNY; ++i) {
    F[phi - NFM + i] = 1.0e6f;
    F[phi + NFM + i] = -1.0e6f;
    for (int c = 1; c <= 3; ++c) F[L0MTRC[1][c][3] + i] = 1.0e3f;
  }
  GRADX(phi, out, 1, false);
  // The in-plane gradient is the projection of (0.5, -2, 0) onto the grid's x-y plane.
  const int32_t ref = slab_store();
  for (int i = 1; i <= NXNY; ++i) {
    F[ref + i] = F[out + i];
    EXPECT_TRUE(std::isfinite(F[out + i]));
    EXPECT_LT(std::fabs(F[out + i]), 10.0f);
  }
  for (int i = 1; i <= NXNY; ++i) {
    for (int c = 1; c <= 3; ++c) F[L0MTRC[1][c][3] + i] = -7.0e3f;
  }
  GRADX(phi, out, 1, false);
  for (int i = 1; i <= NXNY; ++i) EXPECT_EQ(F[out + i], F[ref + i]);
}

TEST_F(BodyFitted, DegenerateCellsGiveFiniteResults) {
  build(kAffine, false);
  // A zero edge: two corners of the first cell coincide; a zero centre distance.
  F[L0B[XCORNR] + 2] = F[L0B[XCORNR] + 1];
  F[L0B[YCORNR] + 2] = F[L0B[YCORNR] + 1];
  F[L0B[ZCORNR] + 2] = F[L0B[ZCORNR] + 1];
  F[L0B[VOLUME] + 1] = 0.0f;
  F[L0B[DXGPE] + 1] = 0.0f;
  for (int iz = 1; iz <= NZ; ++iz) GRDSET(iz);
  const int32_t phi = linear_field(0.5f, -2.0f, 1.25f), out = slab_store();
  for (const Op op : {GRADX, GRADY, GRADZ}) {
    op(phi, out, 1, false);
    for (int i = 1; i <= NXNY; ++i) EXPECT_TRUE(std::isfinite(F[out + i]));
  }
}

// ---- GRDBFC ----------------------------------------------------------------------------------

TEST_F(BodyFitted, GrdbfcLaysOutTheMetricAndSetsItUp) {
  grid(4, 3, 2);
  NFTOT = 5000000;
  NXYZDM[1] = NXNY * NZ;
  GRDBFC(0);
  EXPECT_EQ(L0MTRC[1][1][1], 0);  // not body-fitted: no stores
  BFC = true;
  GRDBFC(0);
  for (int c = 1; c <= 3; ++c) {
    for (int g = 1; g <= 3; ++g) EXPECT_GT(L0MTRC[1][c][g], 0);
  }
  EXPECT_EQ(NFTOT, 5000000 + 9 * NXNY * NZ);
  EXPECT_EQ(NXNY, 12);
  const auto kept = L0MTRC[1][1][1];
  std::fill(std::begin(IOFFNB), std::end(IOFFNB), 0);
  // Corners of a box; GRDBFC(2) sets the slab offsets and the metric of every slab.
  body_fitted({0, 1, 2, 3, 4}, {0, 2, 4, 6}, {0, 4, 8}, kIdentity, false);
  L0MTRC[1][1][1] = kept;
  GRDBFC(2);
  EXPECT_EQ(IOFFNB[5], NFM);
  EXPECT_EQ(IOFFNB[4], -NY);
  EXPECT_TRUE(face_distances_from_corners);
  for (int iz = 1; iz <= 2; ++iz) {
    for (int i = 1; i <= NXNY; ++i) {
      expect_close(metric(1, 1, iz, i), 1.0f);
      expect_close(metric(2, 2, iz, i), 0.5f);
      expect_close(metric(3, 3, iz, i), 0.25f);
    }
  }
}

// Mode 1: the derivative requests' six work stores, by the switches and the stored velocities.
TEST_F(CellGradients, GrdbfcWorkStoresFollowTheSwitches) {
  struct Case {
    const char* what;
    bool dudx, rstm, bfc;
    int nz;
    bool w1;
    int expected[4][3];  // 1 = laid out
  };
  const Case cases[] = {
      {"nothing asked", false, false, false, 3, true, {{}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
      {"DUDX", true, false, false, 3, true, {{}, {0, 1, 1}, {0, 1, 1}, {0, 1, 1}}},
      {"RSTM", false, true, false, 3, true, {{}, {0, 1, 1}, {0, 1, 1}, {0, 1, 1}}},
      {"RSTM with BFC", false, true, true, 3, true, {{}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
      {"one slab", true, false, false, 1, true, {{}, {0, 1, 0}, {0, 1, 0}, {0, 0, 0}}},
      {"no W1", true, false, false, 3, false, {{}, {0, 1, 1}, {0, 1, 1}, {0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::reset_global_state();
    grid(4, 3, c.nz);
    const int32_t u = field(), v = field(), w = field();
    if (c.w1) {
      lay_out({{3, "U1", u}, {5, "V1", v}, {7, "W1", w}});
    } else {
      lay_out({{3, "U1", u}, {5, "V1", v}});
    }
    DUDX = c.dudx;
    RSTM = c.rstm;
    BFC = c.bfc;
    NFTOT = 5000000;
    GRDBFC(1);
    for (int d = 1; d <= 3; ++d) {
      for (int k = 1; k <= 2; ++k) EXPECT_EQ(L0DFDD[d][k] > 0, c.expected[d][k] == 1) << d << k;
    }
    EXPECT_EQ(IOFFWF[5], NXNY);
    EXPECT_EQ(NBSTPX[3], 1);
    EXPECT_EQ(NCRNXY, 5 * 4);
  }
}

}  // namespace
}  // namespace braxo
