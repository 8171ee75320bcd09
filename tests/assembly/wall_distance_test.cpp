// Wall distance and gap width from the length-scale field: channels between walls in x, y, z and
// across a polar annulus, the wall codes from patches and solid cells, the switches of the
// formulas, the x-cyclic rule, the gradient magnitude on sheared cells and the multi-block form
// with a block link.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "assembly/cell_gradients.hpp"
#include "assembly/wall_distance.hpp"
#include "bfc/geometry_access.hpp"
#include "control/auxiliary_indices.hpp"
#include "control/dispatcher.hpp"
#include "control/main_loop_words.hpp"
#include "control/setup_switches.hpp"
#include "gradient_grid.hpp"
#include "multiblock/link_lookup.hpp"
#include "multiblock/multiblock_data.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/patches/patch_tables.hpp"

namespace braxo {
namespace {

using testing_support::GradientGrid;

constexpr int kLtls = 20, kWdis = 21, kWgap = 22, kPrps = 23, kDlds = 24, kDldx = 25, kDldy = 26;

class WallDistance : public GradientGrid {
 protected:
  int32_t ltls_ = 0, wdis_ = 0, wgap_ = 0, prps_ = 0;

  // The stored variables LTLS, WDIS, WGAP (and PRPS, DLDS, DLDX, DLDY when asked), the code
  // stores and an empty patch table.
  void variables(bool prps = false, bool derivatives = false) {
    ltls_ = field(), wdis_ = field(), wgap_ = field(), prps_ = field();
    std::vector<Variable> v = {
        {kLtls, "LTLS", ltls_}, {kWdis, "WDIS", wdis_}, {kWgap, "WGAP", wgap_}};
    if (prps) v.push_back({kPrps, "PRPS", prps_});
    if (derivatives) {
      v.push_back({kDlds, "DLDS", field()});
      v.push_back({kDldx, "DLDX", field()});
      v.push_back({kDldy, "DLDY", field()});
    }
    lay_out_list(v);
    ILTLS = kLtls;
    LBWDIS = kWdis;
    LBWGAP = kWgap;
    IPRPS = prps ? kPrps : 0;
    VARMAX[kWdis] = VARMAX[kWgap] = 1.0e10f;
    KD1 = slab_store(), KD2 = slab_store(), KD3 = slab_store();
    I0PAT = words(200);
    IRWALL = words(20);
    NUMPAT = NMWALL = 0;
    slab(IZ);
  }
  void lay_out_list(const std::vector<Variable>& v) {
    switch (v.size()) {
      case 3: lay_out({v[0], v[1], v[2]}); break;
      case 4: lay_out({v[0], v[1], v[2], v[3]}); break;
      case 6: lay_out({v[0], v[1], v[2], v[3], v[4], v[5]}); break;
      default: lay_out({v[0], v[1], v[2], v[3], v[4], v[5], v[6]}); break;
    }
  }
  void wall(int type, int ixf, int ixl, int iyf, int iyl, int izf, int izl, int itf = 1,
            int itl = 1) {
    ++NUMPAT;
    const float w[10] = {static_cast<float>(NUMPAT), static_cast<float>(type),
                         static_cast<float>(ixf), static_cast<float>(ixl), static_cast<float>(iyf),
                         static_cast<float>(iyl), static_cast<float>(izf), static_cast<float>(izl),
                         static_cast<float>(itf), static_cast<float>(itl)};
    for (int k = 0; k < 10; ++k) F[I0PAT + 10 * (NUMPAT - 1) + k + 1] = w[k];
    F[IRWALL + ++NMWALL] = static_cast<float>(NUMPAT);
  }
  float& l(int ix, int iy, int iz = 1) { return F[at(ltls_, ix, iy, iz)]; }
  float wdis(int ix, int iy, int iz = 1) { return F[at(wdis_, ix, iy, iz)]; }
  float wgap(int ix, int iy, int iz = 1) { return F[at(wgap_, ix, iy, iz)]; }
  float code(int32_t k, int ix, int iy) { return F[k + cell(ix, iy)]; }
};

void expect_close(float got, float want, float tol = 2.0e-6f) { EXPECT_NEAR(got, want, tol); }

// Between walls h = 1 apart with L = s(h - s)/2 at the centres, the inner cells give
// WDIS = min(s, h - s) and WGAP = h; the wall cells the one-sided values.
struct Channel {
  int axis;     // 1 x, 2 y, 3 z
  bool polar;   // y is the radius of an annulus 1 <= r <= 2
};
class Channels : public WallDistance, public ::testing::WithParamInterface<Channel> {};

TEST_P(Channels, InnerCellsGiveTheDistanceAndTheGap) {
  const Channel c = GetParam();
  const int n[4] = {0, c.axis == 1 ? 10 : 1, c.axis == 2 ? 10 : 1, c.axis == 3 ? 10 : 1};
  grid(n[1], n[2], n[3]);
  const float origin = c.polar ? 1.0f : 0.0f;
  auto faces = [&](int cells) {
    std::vector<float> f(cells + 1);
    for (int k = 0; k <= cells; ++k) f[k] = (cells == 1 ? 1.0f : 0.1f) * k;
    return f;
  };
  std::vector<float> yf = faces(n[2]);
  for (float& y : yf) y += origin;
  cartesian(faces(n[1]), yf, faces(n[3]));
  CARTES = !c.polar;
  variables();
  const int low[4] = {0, TYPE_WWALL, TYPE_SWALL, TYPE_LWALL};
  const int high[4] = {0, TYPE_EWALL, TYPE_NWALL, TYPE_HWALL};
  const int last = 10;
  wall(low[c.axis], 1, c.axis == 1 ? 1 : 1, 1, 1, 1, 1);
  wall(high[c.axis], c.axis == 1 ? last : 1, c.axis == 1 ? last : 1, c.axis == 2 ? last : 1,
       c.axis == 2 ? last : 1, c.axis == 3 ? last : 1, c.axis == 3 ? last : 1);
  for (int k = 1; k <= 10; ++k) {
    const float s = 0.1f * k - 0.05f;
    l(c.axis == 1 ? k : 1, c.axis == 2 ? k : 1, c.axis == 3 ? k : 1) = s * (1.0f - s) / 2.0f;
  }
  for (int k = 1; k <= 10; ++k) {
    const int ix = c.axis == 1 ? k : 1, iy = c.axis == 2 ? k : 1, iz = c.axis == 3 ? k : 1;
    slab(iz);
    GCY1Y();
    SCOPED_TRACE(k);
    const float s = 0.1f * k - 0.05f;
    if (k == 1 || k == 10) {
      expect_close(wdis(ix, iy, iz), 0.051280f);
      expect_close(wgap(ix, iy, iz), 0.977561f);
    } else {
      expect_close(wdis(ix, iy, iz), std::min(s, 1.0f - s));
      expect_close(wgap(ix, iy, iz), 1.0f);
    }
  }
  EXPECT_EQ(LITER[kWdis], 1);
  EXPECT_EQ(IXF, 1);
  EXPECT_EQ(IYL, NY);
}

INSTANTIATE_TEST_SUITE_P(WallDistance, Channels,
                         ::testing::Values(Channel{1, false}, Channel{2, false}, Channel{3, false},
                                           Channel{2, true}));

// The wall codes: patches whose slab range holds the slab, whatever their time limits; the faces
// of fluid cells against solid neighbours; walls on both faces give code 3.
TEST_F(WallDistance, WallCodesFromPatchesAndSolidNeighbours) {
  grid(4, 3, 3);
  cartesian({0, 1, 2, 3, 4}, {0, 1, 2, 3}, {0, 1, 2, 3});
  variables(true);
  slab(2);
  wall(TYPE_SWALL, 1, 4, 2, 2, 2, 2, 5, 6);  // time steps 5..6: marked all the same
  wall(TYPE_NWALL, 1, 4, 2, 2, 1, 3);
  wall(TYPE_EWALL, 1, 4, 1, 3, 3, 3);        // slab 3 only: not here
  F[at(prps_, 3, 1, 2)] = 200.0f;            // a solid cell of the slab
  F[at(prps_, 1, 3, 1)] = SOLPRP;            // solid in the slab below
  F[at(prps_, 4, 3, 3)] = 150.0f;            // and above
  F[at(prps_, 2, 1, 2)] = 99.0f;
  GCY1Y();
  EXPECT_TRUE(TSTSLD);
  EXPECT_EQ(code(KD2, 2, 2), 3.0f);
  EXPECT_EQ(code(KD1, 2, 2), 0.0f);
  EXPECT_EQ(code(KD1, 2, 1), 2.0f);  // east neighbour (3, 1) solid
  EXPECT_EQ(code(KD1, 4, 1), 1.0f);  // west neighbour (3, 1) solid
  EXPECT_EQ(code(KD2, 3, 2), 3.0f);  // the patches, and (3, 1) below
  EXPECT_EQ(code(KD1, 3, 1), 0.0f);  // a solid cell is not marked
  EXPECT_EQ(code(KD3, 1, 3), 1.0f);
  EXPECT_EQ(code(KD3, 4, 3), 2.0f);
  EXPECT_EQ(code(KD3, 2, 3), 0.0f);
  // The ends of the grid are never looked beyond: not the slab below slab 1 (nor above NZ), and
  // not the last row of the previous column from row 1.
  slab(1);
  for (int i = 1; i <= NXNY; ++i) F[prps_ - NFM + i] = F[prps_ + 3 * NFM + i] = 500.0f;
  F[at(prps_, 1, 3, 1)] = 0.0f;
  F[at(prps_, 1, 3, 2)] = 500.0f;
  GCSLWL();
  for (int i = 1; i <= NXNY; ++i) {
    EXPECT_EQ(F[KD3 + i], i == cell(1, 3) || i == cell(3, 1) ? 2.0f : 0.0f) << i;
  }
  slab(3);
  GCSLWL();
  for (int i = 1; i <= NXNY; ++i) EXPECT_NE(F[KD3 + i], 2.0f) << i;
  slab(2);
  GCSLWL();
  EXPECT_EQ(code(KD2, 2, 1), 0.0f);
  F[at(prps_, 1, 3, 2)] = 0.0f;
  // Code 3: no derivative in that direction, whatever L is.
  for (int ix = 1; ix <= 4; ++ix) {
    for (int iy = 1; iy <= 3; ++iy) l(ix, iy, 2) = 0.1f * ix + 0.7f * iy * iy;
  }
  GCY1Y();
  const float lc = l(2, 2, 2);
  // x: (L(3) - L(1))/2 / 1; y: none; z: 0 (uniform in z? no: only slab 2 set, the others 0).
  const float gx = 0.5f * ((lc - l(1, 2, 2)) + (l(3, 2, 2) - lc));
  const float gz = 0.5f * ((lc - 0.0f) + (0.0f - lc));
  const float g = std::sqrt(gx * gx + gz * gz);
  const float s = std::sqrt(g * g + 2.0f * lc);
  expect_close(wdis(2, 2, 2), 100.0f * lc < g * g ? lc / g : s - g);
}

TEST_F(WallDistance, FormulasSwitchesAndLimits) {
  grid(3, 1, 1);
  cartesian({0, 1, 2, 3}, {0, 1}, {0, 1});
  variables(false, true);
  const int32_t dlds = M0F[kDlds], dldx = M0F[kDldx], dldy = M0F[kDldy];
  // 100 Lc = G*G exactly: S - G.
  l(1, 1) = -4.75f, l(2, 1) = 0.25f, l(3, 1) = 5.25f;
  GCY1Y();
  expect_close(wdis(2, 1), std::sqrt(25.5f) - 5.0f);
  expect_close(F[dlds + 2], 5.0f);
  expect_close(F[dldx + 2], 5.0f);
  EXPECT_EQ(F[dldy + 2], 0.0f);  // one cell in y
  // 100 Lc < G*G: L/G.
  l(3, 1) = 5.75f;
  GCY1Y();
  expect_close(wdis(2, 1), 0.25f / 5.25f);
  expect_close(wgap(2, 1), 2.0f * std::sqrt(5.25f * 5.25f + 0.5f), 1.0e-5f);
  // A negative L in the cell is used as its magnitude; G = 0 gives sqrt(2L) and 2 sqrt(2L).
  l(1, 1) = l(3, 1) = 0.5f;
  l(2, 1) = -0.5f;
  GCY1Y();
  expect_close(F[dldx + 2], 0.0f);
  expect_close(wdis(2, 1), 1.0f);
  expect_close(wgap(2, 1), 2.0f);
  // VARMAX caps both; L = 0 with G = 0 gives 0.0.
  VARMAX[kWdis] = 0.25f;
  VARMAX[kWgap] = 1.5f;
  GCY1Y();
  expect_close(wdis(2, 1), 0.25f);
  expect_close(wgap(2, 1), 1.5f);
  l(1, 1) = l(2, 1) = l(3, 1) = 0.0f;
  GCY1Y();
  EXPECT_EQ(wdis(2, 1), 0.0f);
  EXPECT_EQ(wgap(2, 1), 0.0f);
  // A solid cell: 0.0 and nothing else written.
  l(2, 1) = 1.0f;
  F[dlds + 2] = 7.0f;
  set_flag(2, 1, 1, 13);
  GCY1Y();
  EXPECT_EQ(wdis(2, 1), 0.0f);
  EXPECT_EQ(wgap(2, 1), 0.0f);
  EXPECT_EQ(F[dlds + 2], 7.0f);
}

// With XCYCLE column 1 of an orthogonal grid takes column NX as its west neighbour; on a
// body-fitted grid columns 1 and NX are ends.
TEST_F(WallDistance, XCycleWrapsOnOrthogonalGridsOnly) {
  grid(4, 1, 1);
  cartesian({0, 1, 2, 3.5f, 4}, {0, 1}, {0, 1});
  variables(false, true);
  const int32_t dldx = M0F[kDldx];
  l(1, 1) = 1.0f, l(2, 1) = 3.0f, l(3, 1) = 2.0f, l(4, 1) = 6.0f;
  XCYCLE = true;
  GCY1Y();
  const float dxg_last = F[KXYDXG + 4], dxg1 = F[KXYDXG + 1];
  expect_close(F[dldx + 1], 0.5f * ((1.0f - 6.0f) / dxg_last + (3.0f - 1.0f) / dxg1));
  expect_close(F[dldx + 4], 0.5f * ((6.0f - 2.0f) / F[KXYDXG + 3] + (1.0f - 6.0f) / dxg_last));
  XCYCLE = false;
  GCY1Y();
  expect_close(F[dldx + 1], 0.5f * (3.0f - 1.0f) / dxg1);
  // Body-fitted: column 1 has no low part.
  body_fitted({0, 1, 2, 3.5f, 4}, {0, 1}, {0, 1}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, false);
  XCYCLE = true;
  GCY1Y();
  expect_close(F[dldx + 1], 0.5f * (3.0f - 1.0f) / F[L0B[DXGPE] + 1], 1.0e-5f);
}

// ---- GRDMAG, FACMID, LNKCEN and the multi-block form ----------------------------------------

TEST_F(WallDistance, GradientMagnitudeOnOrthogonalShearedAndDegenerateCells) {
  grid(2, 2, 2);
  body_fitted({0, 1, 2}, {0, 2, 3}, {0, 1, 2}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, false);
  EXPECT_FLOAT_EQ(GRDMAG(1, 2, 1, 3.0f, -4.0f, 12.0f), 13.0f);
  // The test grid's map moves x by 1.5 and y by -0.5.
  expect_close(FACMID(1, 3, 2, 1, L0B[XCORNR]), 2.0f + 1.5f);  // the high x face of column 2
  expect_close(FACMID(2, 1, 2, 2, L0B[YCORNR]), 2.0f - 0.5f);
  // Sheared: the derivatives along the grid directions of the gradient (1, 2, -2).
  const testing_support::Mat3 a = {{{1.0f, 0.6f, 0.2f}, {0.1f, 1.2f, -0.3f}, {0.0f, 0.4f, 0.9f}}};
  body_fitted({0, 1, 2}, {0, 2, 3}, {0, 1, 2}, a, false);
  const float grad[3] = {1.0f, 2.0f, -2.0f};
  float g[3];
  for (int m = 0; m < 3; ++m) {
    const float e[3] = {a[0][m], a[1][m], a[2][m]};
    const float len = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
    g[m] = (grad[0] * e[0] + grad[1] * e[1] + grad[2] * e[2]) / len;
  }
  expect_close(GRDMAG(2, 1, 2, g[0], g[1], g[2]), 3.0f, 1.0e-5f);
  // A zero edge: cell (1, 1, 1) flattened in x; the Euclidean magnitude.
  for (int32_t* c : {&L0B[XCORNR], &L0B[YCORNR], &L0B[ZCORNR]}) {
    for (int k = 0; k <= 1; ++k) {
      for (int j = 0; j <= 1; ++j) F[*c + k * 9 + 3 + j + 1] = F[*c + k * 9 + j + 1];
    }
  }
  expect_close(GRDMAG(1, 1, 1, 3.0f, 4.0f, 0.0f), 5.0f);
}

// Two blocks of two columns each: the east face of cell 2 is linked to cell 3 and the west face
// of cell 3 to cell 2; the link weights are the cell volumes.
TEST_F(WallDistance, MultiBlockFormAcrossOneLink) {
  grid(4, 1, 1);
  body_fitted({0, 1, 2, 3, 4}, {0, 1}, {0, 1}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, false);
  variables();
  NUMBLK = 2;
  MBON = true;
  KCTYP = words(4 + 8);
  for (int32_t l = 1; l <= 4; ++l) F[KCTYP + l] = 1.0f;
  F[KCTYP + 2] = 5.0f;
  F[KCTYP + 3] = 7.0f;
  const float table[8] = {2, 3, 3, 2, 3, 2, 2, 1};
  for (int32_t k = 0; k < 8; ++k) F[KCTYP + 4 + k + 1] = table[k];
  LNKPTR[3] = KCTYP + 4;
  LNKPTR[4] = KCTYP + 8;
  link_face_present[3] = link_face_present[4] = true;
  link_entries[3] = link_entries[4] = 1;
  NLKFAC = 2;
  // (Centres of the test grid's map: x moved by 1.5.)
  expect_close(LNKCEN(3, 2, 1), 1.5f + 2.5f);
  expect_close(LNKCEN(4, 3, 1), 1.5f + 1.5f);
  EXPECT_EQ(LNKCEN(1, 2, 1), 0.0f);  // no link
  wall(TYPE_WWALL, 1, 1, 1, 1, 1, 1);
  wall(TYPE_EWALL, 4, 4, 1, 1, 1, 1);
  l(1, 1) = 0.5f, l(2, 1) = 1.0f, l(3, 1) = 2.0f, l(4, 1) = 0.25f;
  GCY1Y();
  auto fields = [](float lc, float g, float& d, float& w) {
    const float s = std::sqrt(g * g + 2.0f * lc);
    d = 100.0f * lc < g * g ? lc / g : s - g;
    w = 2.0f * s;
  };
  float d, w;
  // Cell 2: across its east link the neighbour value over the cell's own DXGPE.
  const float lnb = 2.0f;
  fields(1.0f, std::fabs(0.5f * ((1.0f - 0.5f) / 1.0f + (lnb - 1.0f) / 1.0f)), d, w);
  expect_close(wdis(2, 1), d, 1.0e-5f);
  expect_close(wgap(2, 1), w, 1.0e-5f);
  // Cell 3: across its west link over the distance to the linked centre (1.5 to 2.5: 1).
  fields(2.0f, std::fabs(0.5f * ((2.0f - 1.0f) / 1.0f + (0.25f - 2.0f) / 1.0f)), d, w);
  expect_close(wdis(3, 1), d, 1.0e-5f);
  // Cell 1: the west wall over the half width.
  fields(0.5f, std::fabs(0.5f * (0.5f / 0.5f + (1.0f - 0.5f) / 1.0f)), d, w);
  expect_close(wdis(1, 1), d, 1.0e-5f);
}

// The dispatcher forms the fields at group 19 section 4 of the first sweep.
TEST_F(WallDistance, TheDispatcherCallsItInTheFirstSweep) {
  grid(1, 10, 1);
  std::vector<float> yf(11);
  for (int k = 0; k <= 10; ++k) yf[k] = 0.1f * k;
  cartesian({0, 1}, yf, {0, 1});
  variables();
  wall(TYPE_SWALL, 1, 1, 1, 1, 1, 1);
  wall(TYPE_NWALL, 1, 1, 10, 10, 1, 1);
  for (int k = 1; k <= 10; ++k) {
    const float s = 0.1f * k - 0.05f;
    l(1, k) = s * (1.0f - s) / 2.0f;
  }
  ISWEEP = 1;
  ISTEP = FSTEP = 1;
  LITHYD = 1;
  GR(19, 3);
  GR(19, 4);
  expect_close(wdis(1, 3), 0.25f);
  expect_close(wgap(1, 5), 1.0f);
}

}  // namespace
}  // namespace braxo
