// GXFSQS on a linear mixture fraction over a 4 x 3 x 1 Cartesian grid: |grad F|^2 exact in every
// cell, the default constants, and a source that a repeated call leaves as it was.
#include <gtest/gtest.h>

#include <cmath>

#include "assembly/gradient_grid.hpp"
#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "models/chemistry/scrs/scrs_model.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/standard_variables.hpp"
#include "support/named_entries.hpp"
#include "support/slab_run.hpp"

namespace braxo::testing_support {
namespace {

// Drives GXFSQS through its group and section calls on a small grid and checks the coefficient and
// value it leaves in F. SetUp lays out the fields and points the global words at slab stores. Each
// test then makes call(1, 2) for the constants, call(19, 9) once the field is final, and the group
// 13 calls whose results it reads.
class VarianceSource : public GradientGrid {
 protected:
  static constexpr int32_t kF = 18, kVist = 19;
  int32_t f_ = 0, k_ = 0, e_ = 0, nut_ = 0, co_ = 0, val_ = 0;

  void SetUp() override {
    GradientGrid::SetUp();
    runs_left();
    grid(4, 3, 1);
    cartesian({0, 1, 2, 3, 4}, {0, 0.5f, 1.0f, 1.5f}, {0, 1});
    close_boundaries();
    f_ = field();
    k_ = field();
    e_ = field();
    nut_ = field();
    lay_out({{kF, "F", f_}, {stdvar::KE, "KE", k_}, {stdvar::EP, "EP", e_}, {kVist, "VIST", nut_}});
    VIST = kVist;
    PRT[kF] = 0.7f;
    KD1 = slab_store();
    KD2 = slab_store();
    KD3 = slab_store();
    co_ = slab_store();
    val_ = slab_store();
    // The stores are handed over as negated F offsets, while the tests read the same words
    // directly at co_ + i and val_ + i.
    CO = -co_;
    VAL = -val_;
    NFTOT = words(100000);
    NFMAX = NFTOT + 100000;
    IXF = IYF = 1;
    IXL = NX;
    IYL = NY;
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) {
        F[at(f_, ix, iy)] = 0.1f * xc(ix) + 0.2f * yc(iy) + 0.05f;
        // KE / EP is 0.5 rather than 1, so a ratio taken upside down changes the result.
        F[at(k_, ix, iy)] = 2.0f;
        F[at(e_, ix, iy)] = 4.0f;
        // Varies by column, so a value taken from the wrong column shows.
        F[at(nut_, ix, iy)] = 0.01f * ix;
      }
  }
  static void call(int32_t group, int32_t section) {
    IGR = group;
    ISC = section;
    GXFSQS();
  }
};

TEST_F(VarianceSource, LinearFieldGivesItsExactGradientAndAnIdempotentSource) {
  call(1, 2);
  // 2.857 is 2 / 0.7, with the PRT from SetUp.
  EXPECT_NEAR(fsqs_production_constant(), 2.857f, 1.0E-3f);
  EXPECT_FLOAT_EQ(fsqs_dissipation_constant(), 1.78f);
  call(19, 9);
  constexpr float grad2 = 0.1f * 0.1f + 0.2f * 0.2f;
  call(13, 2);
  // 1.78 * EP / KE = 3.56 in each cell.
  for (int32_t i = 1; i <= NXNY; ++i) EXPECT_FLOAT_EQ(F[co_ + i], 1.78f * 4.0f / 2.0f) << i;
  // The second pass would differ if the source added to VAL or altered its inputs.
  for (int pass = 0; pass < 2; ++pass) {
    call(13, 13);
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) {
        // Production divided by the coefficient: in column 1, 2.857143 * 0.01 * 0.05 / 3.56 =
        // 4.013E-4.
        const float want = 2.857143f / 1.78f * 0.01f * ix * grad2 * 2.0f / 4.0f;
        EXPECT_NEAR(F[val_ + cell(ix, iy)], want, 2.0E-5f * want) << ix << " " << iy << " " << pass;
      }
  }
  // The z derivative of a one-slab grid stays 0.
  for (int32_t i = 1; i <= NXNY; ++i) EXPECT_EQ(F[KD3 + i], 0.0f);
}

TEST_F(VarianceSource, SettingsReplaceTheDefaultsAndAUniformFieldHasNoProduction) {
  // Added before call(1, 2), after which the constants are read back.
  add_named("FSQ", "CFSQ1", 'R', "3.0");
  add_named("FSQ", "CFSQ2", 'R', "2.0");
  call(1, 2);
  EXPECT_FLOAT_EQ(fsqs_production_constant(), 3.0f);
  EXPECT_FLOAT_EQ(fsqs_dissipation_constant(), 2.0f);
  // Must precede call(19, 9), so that the gradients are those of the uniform field.
  for (int32_t i = 1; i <= NXNY; ++i) F[f_ + i] = 0.3f;
  call(19, 9);
  call(13, 13);
  for (int32_t i = 1; i <= NXNY; ++i) EXPECT_EQ(F[val_ + i], 0.0f);
}

TEST_F(VarianceSource, ATurbulentPrandtlNumberThatIsNotPositiveStops) {
  // Zero is the boundary case of "not positive".
  PRT[kF] = 0.0f;
  EXPECT_THROW(call(1, 2), RunStop);
  EXPECT_TRUE(has_line(printed(), "GXFSQS: PRT OF THE VARIABLE F IS NOT"));
}

}  // namespace
}  // namespace braxo::testing_support
