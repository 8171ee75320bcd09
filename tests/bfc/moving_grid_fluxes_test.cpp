// The continuity fluxes of a moving body-fitted grid: the dispatcher's built-in work of group 19
// section 3 (the volumes the faces swept, into CONI, CONJ, CONK) and of group 8 section 8 (those
// volumes added to the hook's flux slab of the direction in hand), on a 3 x 3 x 2 box of cells
// 1 m by 2 m by 1 m.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "assembly/convection_fluxes.hpp"
#include "assembly/flux_state.hpp"
#include "bfc/body_fitted_fixture.hpp"
#include "control/dispatcher.hpp"
#include "control/time_step_words.hpp"
#include "rundata/patches/neighbour_indexes.hpp"
#include "rundata/standard_variables.hpp"

namespace braxo {
namespace {

constexpr int32_t kFluxSlab = 80000;  // the hook's flux slab KD9
constexpr float kDt = 0.5f;

class MovingBodyFittedGrid : public testing_support::BodyFitted {
 protected:
  using Corner = std::array<float, 3>;

  // The box, its items and the variables of a moving grid: the swept volumes are variables 12 to
  // 14, the volumes 15; the dispatcher finds them at group 1 section 1.
  void box() {
    MOVBFC = true;
    STEADY = false;
    DT = kDt;
    grid(3, 3, 2);
    lay_out();
    for (int32_t k = 1; k <= NZ + 1; ++k)
      for (int32_t i = 1; i <= NX + 1; ++i)
        for (int32_t j = 1; j <= NY + 1; ++j) {
          const Corner c = now(i, j, k);
          SETXYZ(XCORNR, YCORNR, ZCORNR, i, j, k, c[0], c[1], c[2]);
        }
    lay_out_variables({{"P1", true, true}, {"P2", false, false}, {"U1", true, true},
                       {"U2", false, false}, {"V1", true, true}, {"V2", false, false},
                       {"W1", true, true}, {"W2", false, false}, {"R1", false, false},
                       {"R2", false, false}, {"RS", false, false}, {"CONI", true, false},
                       {"CONJ", true, false}, {"CONK", true, false}, {"VOLU", true, false}});
    GR(1, 1);
    KD9 = kFluxSlab;
  }
  static Corner now(int32_t i, int32_t j, int32_t k) {
    return {float(i - 1), 2.0f * float(j - 1), float(k - 1)};
  }
  // The corners of the step before: old(now) for every corner.
  static void old_corners(const std::function<Corner(const Corner&)>& old) {
    for (int32_t k = 1; k <= NZ + 1; ++k)
      for (int32_t i = 1; i <= NX + 1; ++i)
        for (int32_t j = 1; j <= NY + 1; ++j) {
          const Corner c = old(now(i, j, k));
          SETXYZ(XCORNO, YCORNO, ZCORNO, i, j, k, c[0], c[1], c[2]);
        }
  }
  // Slab 1 at the first sweep of a later step: the swept volumes of the slab.
  static void slab_start() {
    ISTEP = 2;
    ISWEEP = 1;
    IZSTEP = IZ = 1;
    GR(19, 3);
  }
  // The continuity fluxes of direction `ndir` through the hook: `before` in the flux slab on
  // entry, what the hook leaves there returned.
  static std::vector<float> hook(int32_t ndir, const std::function<float(int32_t)>& before) {
    INDVAR = stdvar::R1;
    user_hook_direction = ndir;
    IXF = IYF = 1;
    IXL = NX;
    IYL = NY;
    for (int32_t i = 1; i <= NXNY; ++i) F[kFluxSlab + i] = before(i);
    GR(8, 8);
    EXPECT_EQ(IXL, NX);
    EXPECT_EQ(IYL, NY);
    return std::vector<float>(&F[kFluxSlab + 1], &F[kFluxSlab + NXNY + 1]);
  }
};

// A grid that moves with its fluid: a uniform velocity equal to the grid's carries nothing
// through the faces inside the box, in each direction; the boundary faces, which the patches
// treat, keep the flux handed in.
TEST_F(MovingBodyFittedGrid, MovingWithItsFluidCarriesNothingThroughItsFaces) {
  struct Case {
    int32_t ndir, component;
    float area;  // of one face of the direction
  };
  for (const Case& c : {Case{1, 1, 1.0f}, Case{3, 0, 2.0f}, Case{5, 2, 2.0f}}) {
    SCOPED_TRACE(c.ndir);
    SetUp();
    box();
    const float shift = 0.1f, velocity = shift / kDt;
    old_corners([&](const Corner& p) {
      Corner o = p;
      o[static_cast<size_t>(c.component)] -= shift;
      return o;
    });
    slab_start();
    const std::vector<float> flux = hook(c.ndir, [&](int32_t) { return velocity * c.area; });
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const bool boundary = (c.ndir == 1 && iy == NY) || (c.ndir == 3 && ix == NX);
        EXPECT_NEAR(flux[static_cast<size_t>(iy - 1 + (ix - 1) * NY)],
                    boundary ? velocity * c.area : 0.0f, 1e-6f)
            << ix << "," << iy;
      }
    TearDown();
  }
}

// A grid stretched along y with its fluid at rest: the flux out of a cell inside the box is minus
// the rate at which the cell grows, and the faces that slide along themselves carry nothing.
TEST_F(MovingBodyFittedGrid, SweptVolumesBalanceTheGrowthOfTheCells) {
  box();
  constexpr float kStretch = 0.9f;  // the old y over the new
  old_corners([](const Corner& p) { return Corner{p[0], kStretch * p[1], p[2]}; });
  slab_start();
  const auto at_rest = [](int32_t) { return 0.0f; };
  const std::vector<float> north = hook(1, at_rest);
  const std::vector<float> east = hook(3, at_rest);
  const std::vector<float> high = hook(5, at_rest);
  for (float v : east) EXPECT_NEAR(v, 0.0f, 1e-6f);
  for (float v : high) EXPECT_NEAR(v, 0.0f, 1e-6f);
  const size_t centre = 1 + 1 * 3;  // cell (2, 2)
  const float growth = (2.0f - 2.0f * kStretch) / kDt;  // 1 m by 2 m by 1 m, from 1.8 m in y
  EXPECT_NEAR(north[centre] - north[centre - 1], -growth, 1e-5f);
  // A north face at y moved by (1 - 0.9) y in DT: its swept volume per unit time.
  EXPECT_NEAR(north[0], -(1.0f - kStretch) * 2.0f / kDt, 1e-5f);
}

// The same stretched grid through the continuity flux of the north faces, in a run whose data
// leave the convection hook off: the moving grid needs the hook, so the run turns it on, and the
// flux is the swept volume times the donor density.
TEST_F(MovingBodyFittedGrid, TheContinuityFluxCarriesTheSweptVolumesWithoutTheHookSet) {
  UCONV = false;
  box();
  EXPECT_TRUE(UCONV);
  constexpr float kStretch = 0.9f, kDensity = 1.5f;
  old_corners([](const Corner& p) { return Corner{p[0], kStretch * p[1], p[2]}; });
  slab_start();
  constexpr int32_t kVelocity = 81000, kArea = 82000, kDensitySlab = 83000;
  for (int32_t i = 1; i <= NXNY; ++i) {
    F[kVelocity + i] = 0.0f;
    F[kArea + i] = 1.0f;
    F[kDensitySlab + i] = kDensity;
  }
  flux_phase.rho = flux_phase.rho_high = kDensitySlab;
  // The north neighbours (wrapping round the column) and the donor-cell store of the direction.
  constexpr int32_t kNorthNeighbours = 84000, kDonors = 85000;
  for (int32_t i = 1; i <= NXNY; ++i) set_word_int(kNorthNeighbours + i, i % NY == 0 ? i - NY + 1 : i + 1);
  INN = kNorthNeighbours;
  IUN1 = kDonors;
  INDVAR = stdvar::R1;
  NDIR = 1;
  // The sources of the flux stage leave the patch range on the whole slab.
  IXF = IYF = 1;
  IXL = NX;
  IYL = NY;
  CONVEC(kVelocity, 0.0f, kArea, true, 1);
  for (int32_t ix = 1; ix <= NX; ++ix)
    for (int32_t iy = 1; iy <= NY - 1; ++iy) {
      // A north face at y = 2 iy moved by (1 - 0.9) of it in DT.
      const float swept = -(1.0f - kStretch) * 2.0f * float(iy) / kDt;
      EXPECT_NEAR(F[kVelocity + iy + (ix - 1) * NY], swept * kDensity, 1e-5f) << ix << "," << iy;
    }
}

}  // namespace
}  // namespace braxo
