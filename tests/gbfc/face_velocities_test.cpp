// Face velocities by momentum interpolation on a uniform grid, by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

#include "gbfc/diffusion_fluxes.hpp"
#include "gbfc/face_velocities.hpp"
#include "gbfc/gbfs_fixture.hpp"

namespace braxo {
namespace {

using testing_support::box;

constexpr int32_t kArea = 26000000;

// How the components are relaxed: GBRLX1, the false time step of UC1 and VC1 (s; 0 none), their
// unrelaxed centre coefficient by column, and U1 before the call by column.
struct Relaxation {
  float alpha = 1.0f;
  float dtfals = 0.0f;
  std::function<float(int32_t)> centre = [](int32_t) { return 4.0f; };
  std::function<float(int32_t)> face = [](int32_t) { return 100.0f; };
};

class GbfsFaceVelocities : public testing_support::Gbfs {
 protected:
  // 4 x 3 unit cells; UCRT = 1 + ix, saved as it is (a converged field); UAP = VAP = 0.1;
  // UDEN = VDEN the relaxed denominator alpha / (a + mass/DTFALS), a mass of 1 kg a cell: 0.25
  // unrelaxed.
  template <class Pressure>
  void run(Pressure p, bool lsg1, bool lsg8, const Relaxation& r = {}) {
    grid_with(4, 3, 1, box(1.0f, 1.0f, 1.0f));
    flow_variables(true);
    IUC1 = 11, IVC1 = 12, IWC1 = 13;
    start_method();
    if (!KDU) KDU = kArea;
    gbfs.lsg[1] = lsg1;
    gbfs.lsg[8] = lsg8;
    gbfs.GBRLX1 = r.alpha;
    RHO1 = 1.0f;
    DTFALS[IUC1] = DTFALS[IVC1] = r.dtfals;
    const float c = r.dtfals > 0.0f ? 1.0f / r.dtfals : 0.0f;
    for (int32_t ix = 1; ix <= 4; ++ix)
      for (int32_t iy = 1; iy <= 3; ++iy) {
        const int32_t K = gbfs_k(ix, iy, 1);
        value(1, ix, iy, 1) = static_cast<float>(p(ix));
        value(14, ix, iy, 1) = 1.0f + ix;
        F[gbst.UCRO + K] = 1.0f + ix;
        value(3, ix, iy, 1) = r.face(ix);
        for (int32_t s : {gbst.UDEN, gbst.VDEN}) F[s + K] = r.alpha / (r.centre(ix) + c);
        for (int32_t s : {gbst.UAP, gbst.VAP}) F[s + K] = 0.1f;
      }
    DPHDN(gbst.DPDI, FACE_E, 1);
    DPHDN(gbst.DPDJ, FACE_N, 1);
    NPCVAL(3, 1);
  }
};

// A linear pressure leaves the mean projected velocity; the closed east face of the last column
// gets 0 in U1, DUDP and KDU; the derivative is 0.25 with LSG(1), 0.1 without.
TEST_F(GbfsFaceVelocities, LinearPressureLeavesTheMeanVelocity) {
  for (bool lsg1 : {true, false})
    for (bool lsg8 : {true, false}) {
      SCOPED_TRACE(lsg1 * 10 + lsg8);
      run([](int32_t ix) { return 2.0 * ix; }, lsg1, lsg8);
      for (int32_t ix = 1; ix <= 3; ++ix) {
        EXPECT_NEAR(value(3, ix, 2, 1), 0.5f * ((1.0f + ix) + (2.0f + ix)), 1e-5);
        EXPECT_NEAR(store_at(gbst.DUDP, ix, 2, 1), lsg1 ? 0.25f : 0.1f, 1e-6);
        EXPECT_NEAR(F[KDU + 2 + (ix - 1) * 3], lsg1 ? 0.25f : 0.1f, 1e-6);
      }
      EXPECT_EQ(value(3, 4, 2, 1), 0.0f);
      EXPECT_EQ(store_at(gbst.DUDP, 4, 2, 1), 0.0f);
      EXPECT_EQ(F[KDU + 2 + 3 * 3], 0.0f);
    }
}

// A checkerboard pressure has no central-difference gradient at inner cells; the face term
// -D (p_N - p_P)/|A| is what the interpolation adds: between columns 2 and 3 (p 1, -1),
// -0.25 * (-2) = 0.5.
TEST_F(GbfsFaceVelocities, CheckerboardAddsTheFaceTerm) {
  run([](int32_t ix) { return ix % 2 == 0 ? 1.0 : -1.0; }, true, false);
  EXPECT_NEAR(value(3, 2, 2, 1), 0.5f * (3.0f + 4.0f) + 0.5f, 1e-5);
}

// A converged field keeps its face velocities whatever relaxes its components: with GBRLX1 0.5
// or 0.8 and a false time step that adds 10 or 1 to centre coefficients of 4 to 7, the faces at
// the unrelaxed interpolation (GBRLX1 1, no false step) stay there. Without a false step the
// relaxation is GBRLX1 alone and was always taken out; the false step's share, kept in the
// interpolated face velocities, moved them here by up to 0.12.
TEST_F(GbfsFaceVelocities, ConvergedFaceVelocityKeepsNoRelaxation) {
  const auto checkerboard = [](int32_t ix) { return ix % 2 == 0 ? 1.0 : -1.0; };
  const auto centre = [](int32_t ix) { return 3.0f + ix; };
  run(checkerboard, true, false, {.centre = centre});
  // Every column's east face, the last one closed.
  float unrelaxed[5] = {};
  for (int32_t ix = 1; ix <= 4; ++ix) unrelaxed[ix] = value(3, ix, 2, 1);
  // By hand between columns 2 and 3: the mean velocity 3.5, and the face term -D (p_N - p_P) with
  // D the mean of 1/5 and 1/6, the cells' own gradients 0.
  EXPECT_NEAR(unrelaxed[2], 3.5f + 0.5f * (0.2f + 1.0f / 6.0f) * 2.0f, 1e-5);
  for (const auto& [alpha, dtfals] : {std::pair{0.5f, 0.1f}, {0.8f, 1.0f}, {0.5f, 0.0f}}) {
    SCOPED_TRACE(::testing::Message() << "GBRLX1 " << alpha << ", DTFALS " << dtfals);
    run(checkerboard, true, false,
        {.alpha = alpha,
         .dtfals = dtfals,
         .centre = centre,
         .face = [&](int32_t ix) { return unrelaxed[ix]; }});
    for (int32_t ix = 1; ix <= 3; ++ix) EXPECT_NEAR(value(3, ix, 2, 1), unrelaxed[ix], 2e-6) << ix;
  }
}

}  // namespace
}  // namespace braxo
