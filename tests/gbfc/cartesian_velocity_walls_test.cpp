// The Cartesian components at walls: the wall value BCVBFC (body-fitted grids), the wall
// functions' relative speed CCVWF and its field-function form FNRLVL.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "util/messages/stop.hpp"
#include "gbfc/cartesian_velocity.hpp"
#include "gbfc/cartesian_velocity_walls.hpp"
#include "gbfc/cartesian_velocity_words.hpp"
#include "gbfc/ccv_fixture.hpp"
#include "rundata/blocks.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "support/global_state.hpp"
#include "util/access/patchwise_access.hpp"

namespace braxo {
namespace {

using testing_support::kUC1;
using testing_support::kVal;
using testing_support::kVC1;
using testing_support::kWC1;

constexpr int32_t kEwall = 17, kNwall = 19;
constexpr int32_t kTables = 25000000, kBlock = 25000100;  // the patch-wise RLVL of patch 1

class CcvWalls : public testing_support::Ccv {
 protected:
  // A 2 x 2 x 1 grid with corners `corner`, patch 1 of the given type over the whole slab, and
  // the Cartesian velocity (u, v, w) in every cell.
  void wall_case(bool bfc, int32_t type, const testing_support::CornerFunction& corner,
                 const float (&u)[3]) {
    testing_support::set_special_values();
    shaped_grid(2, 2, 1, bfc, corner);
    NUMPAT = 0;
    IREG = patch("WALL1", type, {1, 2, 1, 2, 1, 1});
    ITYPE = type;
    CURPAT = "WALL1";
    set_up();
    BFC = bfc;
    for (int32_t ix = 1; ix <= 2; ++ix)
      for (int32_t iy = 1; iy <= 2; ++iy)
        for (int32_t i = 0; i < 3; ++i) phi(kUC1 + i, ix, iy) = u[i];
    IR1 = 1, IR2 = 1;
    pwv_h0 = pwv_h1 = 0;
    pwv_h2 = 1;
    L0PWV[PV_RLVL] = kTables;
    set_word_int(kTables + 1, kBlock);
    std::fill(&F[kBlock], &F[kBlock + 10], -1.0f);
    IXF = 1, IXL = 2, IYF = 1, IYL = 2;
    IZSTEP = IZ = 1;
  }
};

// BCVBFC: resting walls give n_i (n.u); on a plane east wall UC1 keeps its own value and VC1, WC1
// take the wall's y and z velocities. The normal of a wall of a skewed grid is formed from the
// face's corners.
TEST_F(CcvWalls, WallValuesOnBodyFittedGrids) {
  const float u[3] = {0.5f, -2.0f, 3.0f};
  wall_case(true, kEwall, testing_support::box(1, 1, 1), u);
  ccv.wall_velocity[0] = 9.0f, ccv.wall_velocity[1] = 0.25f, ccv.wall_velocity[2] = -0.75f;
  // z is inactive on a one-slab grid: the wall's z velocity does not enter.
  const float expected[3] = {0.5f, 0.25f, 0.0f};
  for (int32_t i = 0; i < 3; ++i) {
    INDVAR = kUC1 + i;
    BCVBFC();
    for (int32_t c = 1; c <= 4; ++c) EXPECT_NEAR(F[kVal + c], expected[i], 1e-6) << i;
  }
  // A north wall of bilinear cells extruded along z: its normal lies in the x-y plane.
  auto tilted = [](int32_t i, int32_t j, int32_t k, float* p) {
    p[0] = float(i - 1) + 0.5f * float(j - 1) * float(i - 1), p[1] = float(j - 1) + 0.3f * float(i - 1),
    p[2] = float(k - 1);
  };
  wall_case(true, kNwall, tilted, u);
  for (int32_t i = 0; i < 3; ++i) {
    INDVAR = kUC1 + i;
    BCVBFC();
    for (int32_t ix = 1; ix <= 2; ++ix) {
      // The north face of cell (ix, 2): corners (ix, 3) and (ix+1, 3), extruded along z.
      float a[3], b[3];
      tilted(ix, 3, 1, a);
      tilted(ix + 1, 3, 1, b);
      double t[3] = {b[0] - a[0], b[1] - a[1], 0.0}, len = std::hypot(t[0], t[1]);
      const double n[3] = {-t[1] / len, t[0] / len, 0.0};
      const double un = n[0] * u[0] + n[1] * u[1] + n[2] * u[2];
      EXPECT_NEAR(F[kVal + (ix - 1) * 2 + 2], n[i] * un, 1e-5) << i << " " << ix;
    }
  }
}

// CCVWF: (1, 0, 0) along a resting north wall gives 1 on every grid, also with a normal part in
// VC1 on the body-fitted grid; off body-fitted grids the root of the squared tangential
// differences, SAME and OPPVAL counting as rest.
TEST_F(CcvWalls, RelativeSpeedAlongAWall) {
  struct Case {
    const char* what;
    bool bfc;
    float v, coval;
    bool with_coval;
    float want;
  };
  testing_support::set_special_values();
  const Case kCases[] = {
      {"grid not body-fitted, no COVAL", false, 0.0f, 0.0f, false, 1.0f},
      {"SAME", false, 0.0f, SAME, true, 1.0f},
      {"OPPVAL", false, 0.0f, OPPVAL, true, 1.0f},
      {"moving wall 0.25", false, 0.0f, 0.25f, true, 0.75f},
      {"body-fitted", true, 0.0f, 0.0f, false, 1.0f},
      {"body-fitted, a normal part", true, 0.6f, 0.0f, false, 1.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const float u[3] = {1.0f, c.v, 0.0f};
    wall_case(c.bfc, kNwall, testing_support::box(1, 1, 1), u);
    if (c.with_coval) set_covals({{1, kUC1, 1.0f, c.coval}});
    else set_covals({});
    CCVWF(1, 1);
    for (int32_t m = 1; m <= 4; ++m) EXPECT_NEAR(F[kBlock + m], c.want, 1e-6) << m;
    // FNRLVL takes only SAME as rest: an OPPVAL wall value enters as it stands.
    FNRLVL();
    const float want = c.with_coval && c.coval == OPPVAL ? std::fabs(1.0f - OPPVAL) : c.want;
    if (!c.bfc)
      for (int32_t m = 1; m <= 4; ++m) {
        EXPECT_NEAR(F[kBlock + m], want, 1e-6 * std::fabs(want)) << "FNRLVL " << m;
      }
  }
}

// BCVBFC and FNRLVL on a patch that is not a wall stop the run (code 2).
TEST_F(CcvWalls, NotAWallStops) {
  const float u[3] = {1.0f, 0.0f, 0.0f};
  wall_case(true, 1, testing_support::box(1, 1, 1), u);
  INDVAR = kUC1;
  for (auto routine : {&BCVBFC, &FNRLVL}) {
    try {
      routine();
      ADD_FAILURE() << "no stop";
    } catch (const ProgramStop& stop) {
      EXPECT_EQ(stop.code, 2);
    }
  }
}

}  // namespace
}  // namespace braxo
