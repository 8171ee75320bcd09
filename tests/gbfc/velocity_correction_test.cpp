// The pressure update and velocity correction of the collocated method, by hand on a row of
// unit cells.
#include <gtest/gtest.h>

#include "gbfc/cell_tests.hpp"
#include "gbfc/gbfs_fixture.hpp"
#include "gbfc/linear_solver.hpp"
#include "gbfc/velocity_correction.hpp"
#include "util/misc/system_routines.hpp"

namespace braxo {
namespace {

using testing_support::box;

constexpr int32_t kArea = 26000000;

class GbfsVelocityCorrection : public testing_support::Gbfs {
 protected:
  // Three unit cells in a row; p' = 0, 1, 3; DUDP = 1.
  void row() {
    grid_with(3, 1, 1, box(1.0f, 1.0f, 1.0f));
    flow_variables(true);
    IUC1 = 11, IVC1 = 12, IWC1 = 13;
    start_method();
    int32_t l = kArea;
    for (int32_t* p : {&gbst.DUDP, &gbst.SCRU, &gbst.UDEN, &gbst.UAP}) {
      if (!*p) *p = l;
      std::fill(&F[*p + 1], &F[*p + 4], 0.0f);
      l += 100;
    }
    gbpt.velocity_correction[FACE_E] = gbpt.velocity_correction[FACE_W] = gbst.SCRU;
    lp_ = l;
    const float pc[3] = {0.0f, 1.0f, 3.0f};
    for (int32_t ix = 1; ix <= 3; ++ix) {
      F[lp_ + ix] = pc[ix - 1];
      F[gbst.DUDP + ix] = 1.0f;
      value(3, ix, 1, 1) = 10.0f;
      value(1, ix, 1, 1) = 5.0f;
    }
  }
  int32_t lp_ = 0;
};

// Only open faces are corrected; the pressure takes |DTFALS(1)| of p' when that is at most 1,
// the whole of it for the default 1.0E9; p' is cleared.
TEST_F(GbfsVelocityCorrection, OpenFacesAndPressureRelaxation) {
  for (float relax : {-0.7f, 0.7f, 1.0e9f}) {
    SCOPED_TRACE(relax);
    row();
    DTFALS[1] = relax;
    gbfs.lsg[9] = false;
    BFVCOR(lp_);
    const float a = relax > 1.0f ? 1.0f : 0.7f;
    EXPECT_FLOAT_EQ(value(3, 1, 1, 1), 10.0f - 1.0f);
    EXPECT_FLOAT_EQ(value(3, 2, 1, 1), 10.0f - 2.0f);
    EXPECT_FLOAT_EQ(value(3, 3, 1, 1), 10.0f);  // the closed east face of the row
    EXPECT_FLOAT_EQ(value(1, 3, 1, 1), 5.0f + a * 3.0f);
    EXPECT_EQ(F[lp_ + 3], 0.0f);
  }
}

// With LSG(9) the mean face correction goes to UC1; a first-layer cell halves its one face.
TEST_F(GbfsVelocityCorrection, CartesianCorrectionHalvesOnTheFirstLayer) {
  row();
  DTFALS[1] = 1.0f;
  gbfs.lsg[9] = true;
  gbfs.lsg[2] = false;
  gbfs.GBRLX1 = 0.5f;
  BFVCOR(lp_);
  // Face corrections -1, -2, 0 (closed): means -0.5, -1.5, -1.0.
  EXPECT_NEAR(value(11, 1, 1, 1), 0.5f * -0.5f, 1e-6);
  EXPECT_NEAR(value(11, 2, 1, 1), 0.5f * -1.5f, 1e-6);
  EXPECT_NEAR(value(11, 3, 1, 1), 0.5f * -1.0f, 1e-6);
  EXPECT_EQ(value(12, 2, 1, 1), 0.0f);
}

// DUVWDP: the increment at flow cells, cDEN = 1/a, cAP = 1/((1-alpha) a + AP); a blocked cell
// gets 0.0 for the component and for cDEN.
TEST_F(GbfsVelocityCorrection, IncrementAndInverseCoefficients) {
  row();
  gbfs.lsg[1] = false;
  gbfs.GBRLX1 = 0.75f;
  if (!KAP) KAP = kArea + 6000;  // the slab solver's AP
  for (int32_t ix = 1; ix <= 3; ++ix) {
    F[gbls.DIAG + ix] = 4.0f;
    F[lp_ + ix] = 0.25f;
    F[KAP + ix] = 1.0f;
    value(11, ix, 1, 1) = 2.0f;
  }
  int32_t w = word_int(gbst.CLFN + 2);
  BITCLR(w, CLFN_FLOW);
  set_word_int(gbst.CLFN + 2, w);
  ASSERT_FALSE(CLFFLO(2));
  DUVWDP(11, lp_);
  EXPECT_FLOAT_EQ(value(11, 1, 1, 1), 2.25f);
  EXPECT_FLOAT_EQ(F[gbst.UDEN + 1], 0.25f);
  EXPECT_FLOAT_EQ(F[gbst.UAP + 1], 1.0f / (0.25f * 4.0f + 1.0f));
  EXPECT_EQ(value(11, 2, 1, 1), 0.0f);
  EXPECT_EQ(F[gbst.UDEN + 2], 0.0f);
  EXPECT_EQ(F[lp_ + 1], 0.0f);
}

// STRCRO keeps the cell-centre Cartesian velocities.
TEST_F(GbfsVelocityCorrection, SavedCartesianVelocities) {
  row();
  if (!gbpt.saved_cartesian[FACE_E]) gbpt.saved_cartesian[FACE_E] = kArea + 5000;
  for (int32_t ix = 1; ix <= 3; ++ix) value(14, ix, 1, 1) = 1.5f * ix;
  STRCRO();
  EXPECT_FLOAT_EQ(F[gbpt.saved_cartesian[FACE_E] + 3], 4.5f);
}

}  // namespace
}  // namespace braxo
