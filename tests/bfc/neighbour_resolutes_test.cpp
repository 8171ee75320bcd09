// The neighbour velocities of the momentum equations (BCURVE): a uniform flow on turned and
// sheared grids gives every interior neighbour the flow's resolute along the solved direction;
// the cell estimates and the item rule of BPHI on small hand-built slabs.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "bfc/body_fitted_slab.hpp"
#include "bfc/flow_terms_fixture.hpp"
#include "bfc/neighbour_resolutes.hpp"

namespace braxo {
namespace {

using testing_support::FlowTerms;
using testing_support::turn;

constexpr std::array<double, 3> kV{0.7, -0.4, 0.25};

class Neighbours : public FlowTerms {
 protected:
  void expect_uniform_neighbours() {
    uniform_flow(kV);
    ITERMS[stdvar::U1] = ITERMS[stdvar::V1] = ITERMS[stdvar::W1] = 11;  // first-phase variables
    struct Eq {
      int32_t var, triple;
      Logical* flag;
    };
    for (bool up : {false, true}) {
      UUP = VUP = WUP = up;
      for (int32_t iz = 2; iz <= NZ - 1; ++iz) {
        to_slab(iz);
        BGEOMZ();
        for (const Eq& e : {Eq{stdvar::U1, UNIVEE, &UVLCTY}, {stdvar::V1, UNIVNE, &VVLCTY},
                            {stdvar::W1, UNIVHE, &WVLCTY}}) {
          UVLCTY = VVLCTY = WVLCTY = false;
          *e.flag = true;
          INDVAR = e.var;
          for (int32_t ndirec : {1, 3, 5, 6}) {
            BCURVE(ndirec, false);
            for (int32_t ix = 2; ix <= NX - 1; ++ix)
              for (int32_t iy = 2; iy <= NY - 1; ++iy) {
                double want = 0.0;
                for (int c = 0; c < 3; ++c) want += kV[c] * at(e.triple + c, iz, ix, iy);
                EXPECT_NEAR(slab_at(KD7, ix, iy), want, 2e-6)
                    << "var " << e.var << " ndirec " << ndirec << " cell " << ix << "," << iy
                    << "," << iz << " upwind " << up;
                if (ndirec < 5) {
                  EXPECT_NEAR(slab_at(KD8, ix, iy), want, 2e-6)
                      << "var " << e.var << " ndirec " << ndirec << " cell " << ix << "," << iy;
                }
              }
          }
        }
      }
    }
    UVLCTY = VVLCTY = WVLCTY = UUP = VUP = WUP = false;
  }
};

TEST_F(Neighbours, UniformFlowOnTurnedAndShearedGrids) {
  turned_box(4, 4, 3, turn(1, 1, 1, 40));
  expect_uniform_neighbours();
  TearDown();
  SetUp();
  sheared_box(3);
  expect_uniform_neighbours();
  TearDown();
  SetUp();
  bent_box(4, 5, 3);
  expect_uniform_neighbours();
  TearDown();
  SetUp();
  bent_box(5, 4, 3, true);
  expect_uniform_neighbours();
}

// Estimates on one row of five columns: face values f(ix) of the east faces.
TEST_F(Neighbours, CellEstimatesOfTheMixedAndUpwindForms) {
  turned_box(5, 1, 1, turn(0, 0, 1, 0));
  const std::vector<float> f{2.0f, -1.0f, 3.0f, -4.0f, 5.0f};
  auto run = [&](void (*form)(int32_t, int32_t)) {
    for (int32_t i = 0; i < 5; ++i) F[KD9 + 1 + i] = f[static_cast<size_t>(i)];
    for (int32_t i = 1; i <= 5; ++i) F[KD12 + i] = 1.0f;  // no blocked face
    form(KD9, KD12);
    return std::vector<float>(F + KD9 + 1, F + KD9 + 6);
  };
  // Inside: max(f-, 0) + min(f+, 0), f- the west cell's east face, each from the entry values.
  EXPECT_EQ(run(BMIXX), (std::vector<float>{2.0f, 1.0f, 0.0f, -1.0f, -4.0f}));
  // Upwind, cyclic: column 1's minus face is column 5's east face.
  EXPECT_EQ(run(BUPWX), (std::vector<float>{5.0f, 1.0f, 0.0f, -1.0f, 0.0f}));
}

TEST_F(Neighbours, AnUnstoredItemReplacesTheSum) {
  turned_box(3, 3, 2, turn(0, 0, 1, 0));
  for (int32_t i = 1; i <= NXNYST; ++i) F[KD9 + i] = 1.0f, F[KD12 + i] = 2.0f, F[KD8 + i] = 4.0f;
  // Items of record 1 of UCRVYE: the N coefficient dropped from the layout.
  const int32_t keep = L0B[UCRVYE + 1];
  L0B[UCRVYE + 1] = 0;
  BPHI(UCRVYE, 1, KD7, KD9, KD12, KD8, 1, "test", false);
  L0B[UCRVYE + 1] = keep;
  // x: item E (1 on this box) * 1; y: not stored, so the sum becomes V = 2; z: item H (0) * 4.
  EXPECT_FLOAT_EQ(F[KD7 + 5], 2.0f);
}

}  // namespace
}  // namespace braxo
