// The SYMBFC forms of the neighbour velocities (BCURVE) and of the velocity face terms (BCOMP):
// a uniform Cartesian flow gives every neighbour the flow's resolute along the solved direction
// (cross neighbours through the face blends, own neighbours through the turn between the two
// cells on a grid whose lines bend), a cross neighbour keeps its own resolute, and no
// own-direction diffusion; the last slab of W reads no
// slab beyond the grid; the high face term of U and V is averaged over the velocity's own control
// volume.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "assembly/assembly_words.hpp"
#include "bfc/body_fitted_slab.hpp"
#include "bfc/cross_diffusion.hpp"
#include "bfc/flow_terms_fixture.hpp"
#include "bfc/neighbour_resolutes.hpp"

namespace braxo {
namespace {

using testing_support::FlowTerms;
using testing_support::turn;

constexpr std::array<double, 3> kV{0.7, -0.4, 0.25};

struct Equation {
  int32_t var, triple;
  Logical* flag;
};
const Equation kEquations[] = {{stdvar::U1, UNIVEE, &UVLCTY},
                               {stdvar::V1, UNIVNE, &VVLCTY},
                               {stdvar::W1, UNIVHE, &WVLCTY}};

class SymmetricTerms : public FlowTerms {
 protected:
  void SetUp() override {
    FlowTerms::SetUp();
    SYMBFC = true;
  }
  void TearDown() override {
    SYMBFC = UVLCTY = VVLCTY = WVLCTY = LZLAST = false;
    FlowTerms::TearDown();
  }
  static void uniform() {
    uniform_flow(kV);
    uniform_cartesian(kV);
    ITERMS[stdvar::U1] = ITERMS[stdvar::V1] = ITERMS[stdvar::W1] = 11;  // first phase
  }
  static void solve(const Equation& e) {
    UVLCTY = VVLCTY = WVLCTY = false;
    *e.flag = true;
    INDVAR = e.var;
  }
  static double resolute(int32_t triple, int32_t iz, int32_t ix, int32_t iy) {
    double want = 0.0;
    for (int c = 0; c < 3; ++c) want += kV[c] * at(triple + c, iz, ix, iy);
    return want;
  }

  // Every neighbour value of an interior cell is the flow's resolute on the solved direction.
  void expect_uniform_neighbours() {
    uniform();
    for (int32_t iz = 2; iz <= NZ - 1; ++iz) {
      to_slab(iz);
      BGEOMZ();
      for (const Equation& e : kEquations) {
        solve(e);
        for (int32_t ndirec : {1, 3, 5, 6}) {
          BCURVE(ndirec, false);
          for (int32_t ix = 2; ix <= NX - 1; ++ix)
            for (int32_t iy = 2; iy <= NY - 1; ++iy) {
              const double want = resolute(e.triple, iz, ix, iy);
              EXPECT_NEAR(slab_at(KD7, ix, iy), want, 2e-6)
                  << "var " << e.var << " ndirec " << ndirec << " cell " << ix << "," << iy << ","
                  << iz;
              if (ndirec < 5 && !(e.var == stdvar::V1 && ndirec == 1 && iy == NY - 1)) {
                EXPECT_NEAR(slab_at(KD8, ix, iy), want, 2e-6)
                    << "var " << e.var << " ndirec " << ndirec << " cell " << ix << "," << iy;
              }
            }
        }
      }
    }
  }
};

TEST_F(SymmetricTerms, UniformFlowOnTurnedAndBentGrids) {
  turned_box(4, 4, 3, turn(1, 1, 1, 40));
  expect_uniform_neighbours();
  TearDown();
  SetUp();
  bent_box(4, 5, 3);
  expect_uniform_neighbours();
}

// A cross-direction neighbour is the neighbour's velocity at its staggered location with the
// neighbour's own resolute along its own direction: where the two cells share their directions
// (a turned box) it is that resolute, also when the resolutes alternate from cell to cell along
// their lines and the Cartesian velocities, averages over the line, do not show it.
TEST_F(SymmetricTerms, CrossNeighboursCarryTheirOwnResolutes) {
  turned_box(5, 5, 3, turn(1, 1, 1, 40));
  uniform();
  for (int32_t iz = 1; iz <= NZ; ++iz)
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) {
        cell(stdvar::U1, iz, ix, iy) += ix % 2 ? 0.1f : -0.1f;
        cell(stdvar::V1, iz, ix, iy) += iy % 2 ? 0.1f : -0.1f;
        cell(stdvar::W1, iz, ix, iy) += iz % 2 ? 0.1f : -0.1f;
      }
  const int32_t iz = 2;
  to_slab(iz);
  BGEOMZ();
  struct Across {
    int32_t equation, ndirec;
    int32_t dz, dx, dy;  // the KD7 neighbour; KD8 the opposite one in the slab
  };
  const Across rows[] = {{0, 1, 0, 0, -1}, {0, 5, 1, 0, 0}, {0, 6, -1, 0, 0},
                         {1, 3, 0, -1, 0}, {1, 5, 1, 0, 0}, {1, 6, -1, 0, 0},
                         {2, 1, 0, 0, -1}, {2, 3, 0, -1, 0}};
  for (const Across& a : rows) {
    const Equation& e = kEquations[a.equation];
    solve(e);
    BCURVE(a.ndirec, false);
    for (int32_t ix = 2; ix <= NX - 1; ++ix)
      for (int32_t iy = 2; iy <= NY - 1; ++iy) {
        EXPECT_NEAR(slab_at(KD7, ix, iy), cell(e.var, iz + a.dz, ix + a.dx, iy + a.dy), 2e-6)
            << "var " << e.var << " ndirec " << a.ndirec << " cell " << ix << "," << iy;
        if (a.dz == 0) {
          EXPECT_NEAR(slab_at(KD8, ix, iy), cell(e.var, iz, ix - a.dx, iy - a.dy), 2e-6)
              << "var " << e.var << " ndirec " << a.ndirec << " cell " << ix << "," << iy;
        }
      }
  }
}

// A rigid turn about the centre of a grid whose x (or y) lines are arcs: every U (V) of a row
// (column) is the same resolute of velocities that turn with the grid, so the upwind convection
// along the line must leave it as it is. The own-direction neighbour that the upwind coefficients
// take is then the cell's own resolute: the momentum the faces carry turns with the line, and
// nothing of the flow's 1 - cos of the grid angle is lost (a neighbour turned whole onto the cell's
// direction would be short by it). W's high and low neighbours are the neighbour's Cartesian
// velocity along this cell's direction.
TEST_F(SymmetricTerms, RigidTurnAlongBentLinesKeepsTheOwnResolute) {
  for (const bool around_x : {false, true}) {
    if (around_x) {
      TearDown();
      SetUp();
    }
    bent_box(5, 6, 3, around_x);
    ITERMS[stdvar::U1] = ITERMS[stdvar::V1] = ITERMS[stdvar::W1] = 11;
    auto velocity = [](int32_t iz, int32_t ix, int32_t iy) {
      const double x = at(XP, iz, ix, iy), y = at(YP, iz, ix, iy), z = at(ZP, iz, ix, iy);
      return std::array<double, 3>{-y, x, 0.1 * z};
    };
    for (int32_t iz = 1; iz <= NZ; ++iz)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) {
          const auto c = velocity(iz, ix, iy);
          for (int k = 0; k < 3; ++k) cell(kUcrt + k, iz, ix, iy) = static_cast<float>(c[k]);
        }
    // The resolute at the staggered location: the face blend of the two cells' velocities.
    auto resolute = [&](int32_t triple, int32_t wp, int32_t wq, int32_t iz, int32_t ix, int32_t iy,
                        int32_t dx, int32_t dy) {
      const auto own = velocity(iz, ix, iy), partner = velocity(iz, ix + dx, iy + dy);
      const double p = at(wp, iz, ix, iy), q = at(wq, iz, ix, iy);
      double r = 0.0;
      for (int k = 0; k < 3; ++k)
        r += (p * partner[k] + q * own[k]) / (p + q) * at(triple + k, iz, ix, iy);
      return r;
    };
    for (int32_t iz = 1; iz <= NZ; ++iz)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) {
          if (ix < NX)
            cell(stdvar::U1, iz, ix, iy) =
                static_cast<float>(resolute(UNIVEE, UDIVZE, UDIVZN, iz, ix, iy, 1, 0));
          if (iy < NY)
            cell(stdvar::V1, iz, ix, iy) =
                static_cast<float>(resolute(UNIVNE, UDIVZH, VDIVZE, iz, ix, iy, 0, 1));
          double w = 0.0;
          const auto c = velocity(iz, ix, iy);
          for (int k = 0; k < 3; ++k) w += c[k] * at(UNIVHE + k, iz, ix, iy);
          cell(stdvar::W1, iz, ix, iy) = static_cast<float>(w);
        }
    const int32_t iz = 2;
    to_slab(iz);
    BGEOMZ();
    const Equation& e = around_x ? kEquations[0] : kEquations[1];
    solve(e);
    BCURVE(around_x ? 3 : 1, false);
    const int32_t last_x = around_x ? NX - 2 : NX - 1, last_y = around_x ? NY - 1 : NY - 2;
    for (int32_t ix = 2; ix <= last_x; ++ix)
      for (int32_t iy = 2; iy <= last_y; ++iy) {
        const double own = cell(e.var, iz, ix, iy);
        EXPECT_NEAR(slab_at(KD7, ix, iy), own, 2e-6 * std::fabs(own) + 1e-6)
            << "var " << e.var << " cell " << ix << "," << iy;
        EXPECT_NEAR(slab_at(KD8, ix, iy), own, 2e-6 * std::fabs(own) + 1e-6)
            << "var " << e.var << " cell " << ix << "," << iy;
      }
    solve(kEquations[2]);
    for (const int32_t ndirec : {5, 6}) {
      BCURVE(ndirec, false);
      const int32_t other = ndirec == 5 ? iz + 1 : iz - 1;
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) {
          double want = 0.0;
          const auto c = velocity(other, ix, iy);
          for (int k = 0; k < 3; ++k) want += c[k] * at(UNIVHE + k, iz, ix, iy);
          EXPECT_NEAR(slab_at(KD7, ix, iy), want, 2e-6) << "W ndirec " << ndirec << " cell " << ix
                                                        << "," << iy;
        }
    }
  }
}

// The boundary lines of a non-cyclic grid: the U equation's north/south pair carries nothing in
// the last column (its east face is the boundary), the south value of row 1 and the north value
// of the last row are zero, and V's own north neighbour is zero from row NY-1 on.
TEST_F(SymmetricTerms, BoundaryLinesAreZero) {
  bent_box(4, 5, 3);
  uniform();
  to_slab(2);
  BGEOMZ();
  solve(kEquations[0]);
  BCURVE(1, false);
  for (int32_t iy = 1; iy <= NY; ++iy) {
    EXPECT_EQ(slab_at(KD7, NX, iy), 0.0f);
    EXPECT_EQ(slab_at(KD8, NX, iy), 0.0f);
  }
  for (int32_t ix = 1; ix <= NX; ++ix) {
    EXPECT_EQ(slab_at(KD7, ix, 1), 0.0f);
    EXPECT_EQ(slab_at(KD8, ix, NY), 0.0f);
  }
  BCURVE(3, false);
  for (int32_t iy = 1; iy <= NY; ++iy) {
    EXPECT_EQ(slab_at(KD7, 1, iy), 0.0f) << "no west neighbour";
    EXPECT_EQ(slab_at(KD8, NX, iy), 0.0f) << "no east neighbour";
  }
  solve(kEquations[1]);
  BCURVE(1, false);
  for (int32_t ix = 1; ix <= NX; ++ix) {
    EXPECT_EQ(slab_at(KD7, ix, 1), 0.0f);
    EXPECT_EQ(slab_at(KD8, ix, NY - 1), 0.0f);
    EXPECT_EQ(slab_at(KD8, ix, NY), 0.0f);
  }
}

// W is not solved on the last slab, and there is no slab above it: its lateral neighbours are 0
// there, whatever lies in the words past the last slab of the Cartesian stores.
TEST_F(SymmetricTerms, LastSlabOfWReadsNothingBeyondTheGrid) {
  turned_box(4, 4, 3, turn(0, 0, 1, 30));
  uniform();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int32_t c = 0; c < 3; ++c)
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) cell(kUcrt + c, NZ + 1, ix, iy) = nan;
  to_slab(NZ);
  BGEOMZ();
  solve(kEquations[2]);
  for (int32_t ndirec : {1, 3}) {
    F[KD7 + 1] = F[KD8 + 1] = nan;
    BCURVE(ndirec, false);
    for (int32_t i = 1; i <= NXNYST; ++i) {
      EXPECT_EQ(F[KD7 + i], 0.0f) << "ndirec " << ndirec << " cell " << i;
      EXPECT_EQ(F[KD8 + i], 0.0f) << "ndirec " << ndirec << " cell " << i;
    }
  }
}

// BCOMP: a uniform flow has no own-direction diffusion through any interior face, also where the
// grid lines bend; the high face term of U (V) is the mean of KDRH over the cell and its east
// (north) neighbour, the two cells of the velocity's control volume.
TEST_F(SymmetricTerms, VelocityFaceTerms) {
  bent_box(4, 5, 4);
  uniform();
  KGAM = KGAMH = 1700000;  // one exchange coefficient for the slab and the one above
  for (int32_t i = 1; i <= NXNYST; ++i) F[KGAM + i] = 0.01f;
  to_slab(2);
  LZLAST = false;
  BGEOMZ();
  struct Case {
    Equation e;
    int32_t face;
  };
  for (const Case& c : {Case{kEquations[0], 3}, {kEquations[1], 1}, {kEquations[2], 5}}) {
    solve(c.e);
    for (int32_t i = 1; i <= NXNYST; ++i) {
      F[KDRE + i] = 1.0f + i;
      F[KDRN + i] = 2.0f + i;
      F[KDRH + i] = 3.0f * i;
    }
    int32_t pe = -1, pn = -1, ph = -1;
    BCOMP(pe, pn, ph);
    const int32_t own = c.face == 3 ? pe : c.face == 1 ? pn : ph;
    ASSERT_GT(own, 0);
    for (int32_t ix = 1; ix <= NX - 2; ++ix)
      for (int32_t iy = 1; iy <= NY - 2; ++iy)
        EXPECT_NEAR(slab_at(own, ix, iy), 0.0f, 1e-7) << "face " << c.face << " cell " << ix << "," << iy;
    if (c.face == 5) continue;
    ASSERT_EQ(ph, KD12);
    const int32_t next = c.face == 3 ? NY : 1;
    for (int32_t ix = 1; ix <= NX - 1; ++ix)
      for (int32_t iy = 1; iy <= NY - 1; ++iy) {
        const int32_t i = iy + (ix - 1) * NY;
        EXPECT_FLOAT_EQ(F[KD12 + i], 0.5f * (F[KDRH + i] + F[KDRH + i + next]))
            << "face " << c.face << " cell " << ix << "," << iy;
      }
  }
}

}  // namespace
}  // namespace braxo
