// The SYMBFC forms of the neighbour velocities (BCURVE) and of the velocity face terms (BCOMP):
// a uniform Cartesian flow gives every neighbour the flow's resolute along the solved direction
// (cross neighbours through the face blends, own neighbours through the turn between the two
// cells on a grid whose lines bend), and no own-direction diffusion; the last slab of W reads no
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

// A varying flow whose every cell holds its Cartesian velocity C and the resolutes C . e of that
// cell: an own-direction neighbour is then exactly the neighbour's C along this cell's direction,
// the pair items turning the neighbour's resolute by the neighbour's own velocity. On grids whose
// x or y lines bend; the turn has the sign of the bend (a turn by the cell's own velocity would
// give it the other sign).
TEST_F(SymmetricTerms, OwnNeighboursTurnedByTheNeighboursVelocity) {
  for (const bool around_x : {false, true}) {
    if (around_x) {
      TearDown();
      SetUp();
    }
    bent_box(5, 5, 3, around_x);
    ITERMS[stdvar::U1] = ITERMS[stdvar::V1] = ITERMS[stdvar::W1] = 11;
    auto velocity = [](int32_t iz, int32_t ix, int32_t iy) {
      const double x = at(XP, iz, ix, iy), y = at(YP, iz, ix, iy), z = at(ZP, iz, ix, iy);
      return std::array<double, 3>{0.3 - y, 0.2 + x, 0.1 * z};
    };
    auto along = [&](int32_t triple, int32_t iz, int32_t ix, int32_t iy,
                     const std::array<double, 3>& c) {
      double r = 0.0;
      for (int k = 0; k < 3; ++k) r += c[k] * at(triple + k, iz, ix, iy);
      return r;
    };
    for (int32_t iz = 1; iz <= NZ; ++iz)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) {
          const auto c = velocity(iz, ix, iy);
          for (int k = 0; k < 3; ++k) cell(kUcrt + k, iz, ix, iy) = static_cast<float>(c[k]);
          cell(stdvar::U1, iz, ix, iy) = static_cast<float>(along(UNIVEE, iz, ix, iy, c));
          cell(stdvar::V1, iz, ix, iy) = static_cast<float>(along(UNIVNE, iz, ix, iy, c));
          cell(stdvar::W1, iz, ix, iy) = static_cast<float>(along(UNIVHE, iz, ix, iy, c));
        }
    const int32_t iz = 2;
    to_slab(iz);
    BGEOMZ();
    struct Own {
      Equation e;
      int32_t ndirec, dx, dy;  // the - neighbour's offset (KD7); KD8 the + one
    };
    for (const Own& o : {Own{kEquations[0], 3, 1, 0}, {kEquations[1], 1, 0, 1}}) {
      solve(o.e);
      BCURVE(o.ndirec, false);
      for (int32_t ix = 2; ix <= NX - 1; ++ix)
        for (int32_t iy = 2; iy <= NY - 2; ++iy) {
          const double minus = along(o.e.triple, iz, ix, iy, velocity(iz, ix - o.dx, iy - o.dy));
          const double plus = along(o.e.triple, iz, ix, iy, velocity(iz, ix + o.dx, iy + o.dy));
          EXPECT_NEAR(slab_at(KD7, ix, iy), minus, 2e-6)
              << "var " << o.e.var << " cell " << ix << "," << iy << " around x " << around_x;
          EXPECT_NEAR(slab_at(KD8, ix, iy), plus, 2e-6)
              << "var " << o.e.var << " cell " << ix << "," << iy << " around x " << around_x;
        }
    }
    solve(kEquations[2]);
    for (const int32_t ndirec : {5, 6}) {
      BCURVE(ndirec, false);
      const int32_t other = ndirec == 5 ? iz + 1 : iz - 1;
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy)
          EXPECT_NEAR(slab_at(KD7, ix, iy), along(UNIVHE, iz, ix, iy, velocity(other, ix, iy)), 2e-6)
              << "W ndirec " << ndirec << " cell " << ix << "," << iy;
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
