// Swirl terms of a two-dimensional body-fitted run (NX = 1), by hand on wedge grids whose cell
// centres lie at x = 0, so that every radius is the centre's |y|.
#include <gtest/gtest.h>

#include <cmath>

#include "assembly/convection_fluxes.hpp"
#include "assembly/flux_state.hpp"
#include "bfc/flow_terms_fixture.hpp"
#include "util/messages/stop.hpp"
#include "gbfc/swirl_terms.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo {
namespace {

constexpr int32_t kGam = 1700000, kGamHigh = 1700100, kRho = 1700200, kNorth = 1700300,
                  kVal = 1700400;
constexpr float kHalf = 0.05f;  // tan of the wedge's half angle

class SwirlTerms : public testing_support::FlowTerms {
 protected:
  // A wedge of ny cells (nz slabs of unit depth) whose corner rows lie at y = rows[j-1]: corner
  // (i, j, k) at (-/+ kHalf |y|, y, k-1).
  void wedge(int32_t ny, int32_t nz, const std::vector<float>& rows) {
    corner_box(1, ny, nz, [&](int32_t i, int32_t j, int32_t k, float* p) {
      const float y = rows[static_cast<size_t>(j - 1)];
      p[0] = (i == 1 ? -kHalf : kHalf) * std::fabs(y);
      p[1] = y;
      p[2] = static_cast<float>(k - 1);
    });
    ONEPHS = true;
    IGR = 1, ISC = 2;
    GXBFSW();
    KGAM = kGam, KGAMH = kGamHigh, KRHO1 = KRHO1H = kRho, KCNA = kNorth;
    VAL = -kVal;
    std::fill(&F[kGam], &F[kVal + 100], 0.0f);
    std::fill(&F[kFlags], &F[kFlags + 100], 0.0f);
  }
  static float* val() { return F + kVal; }
  // Group 13 section 12 for variable n at slab iz.
  void source(int32_t n, int32_t iz = 1) {
    to_slab(iz);
    IGR = 13, ISC = 12, INDVAR = n;
    GXBFSW();
  }
  static void set_flag_bit(int32_t j, int32_t bit) {
    set_word_int(int64_t{L0FACE} + j, word_int(int64_t{L0FACE} + j) | (1 << bit));
  }
};

// Rows at r = 1, 2, 3, 4 (centres 1.5, 2.5, 3.5; north areas 2 r_f kHalf, centre distances 1),
// Gamma 1, U = 1, 2, 3. Diffusion: cell 1 4k(1 - 2.5/1.5) 1, cell 2 4k(1 - 1.5/2.5) 2 +
// 6k(1 - 3.5/2.5) 2, cell 3 6k(1 - 2.5/3.5) 3 (k = kHalf). Convection with the north fluxes 2 and
// -1: cell 2 takes 2 * 1 * (1.5/2.5 - 1) through its south face and 1 * 3 * (3.5/2.5 - 1)
// through its north face. A solid cell gets 0; a shut face adds nothing.
TEST_F(SwirlTerms, SwirlSourceByHand) {
  wedge(3, 1, {1, 2, 3, 4});
  EXPECT_EQ(swirl_stores.KGM1, 0);
  EXPECT_EQ(swirl_stores.KGM2, 0) << "one phase: no phase-2 stores";
  EXPECT_EQ(swirl_stores.RVA2 + swirl_stores.RWA2 + swirl_stores.RVA1 + swirl_stores.RWA1, 0);
  const float guard[3] = {F[1], F[2], F[3]};
  for (int32_t iy = 1; iy <= 3; ++iy) {
    cell(stdvar::U1, 1, 1, iy) = static_cast<float>(iy);
    F[kGam + iy] = 1.0f;
  }
  const float k = kHalf;
  source(stdvar::U1);
  EXPECT_NEAR(val()[1], 4 * k * (1 - 2.5f / 1.5f), 1e-5);
  EXPECT_NEAR(val()[2], 4 * k * (1 - 1.5f / 2.5f) * 2 + 6 * k * (1 - 3.5f / 2.5f) * 2, 1e-5);
  EXPECT_NEAR(val()[3], 6 * k * (1 - 2.5f / 3.5f) * 3, 1e-5);
  EXPECT_EQ(F[1], guard[0]);  // nothing copied into a KGM1 that a one-slab run does not have
  EXPECT_EQ(F[2], guard[1]);
  EXPECT_EQ(F[3], guard[2]);

  F[kNorth + 1] = 2.0f, F[kNorth + 2] = -1.0f;
  source(stdvar::U1);
  EXPECT_NEAR(val()[2],
              4 * k * 0.4f * 2 - 6 * k * 0.4f * 2 + 2 * 1 * (1.5f / 2.5f - 1) + 1 * 3 * 0.4f, 1e-5);

  set_flag_bit(3, 13);  // cell 3 solid
  set_flag_bit(1, 1);   // the north face of cell 1 shut
  std::fill(&F[kNorth + 1], &F[kNorth + 3], 0.0f);
  val()[3] = 99.0f;
  source(stdvar::U1);
  EXPECT_EQ(val()[3], 0.0f);
  EXPECT_EQ(val()[1], 0.0f);
}

// Gamma 0: inflow F through the south face from a neighbour at twice the radius with U 1 adds F;
// the grid lies at negative y, where the radius falls as y grows.
TEST_F(SwirlTerms, InflowFromTwiceTheRadiusAddsTheFlux) {
  wedge(2, 1, {-4, -2, -1});  // centres at r = 3 and 1.5
  cell(stdvar::U1, 1, 1, 1) = 1.0f;
  cell(stdvar::U1, 1, 1, 2) = 7.0f;
  F[kNorth + 1] = 5.0f;
  source(stdvar::U1);
  EXPECT_NEAR(val()[2], 5.0f, 1e-5);
}

// The in-plane velocity V1 at the north face of cell 1 (r_f = 2): rho 2, U_f 1.5, the radial
// velocity at the face T = 1 (VCRT 0.5 and 1.5), Gamma 1: 2 * 1.5^2 / 2 - 1 / 2^2 = 2.0. The last
// cell has no north neighbour: 0.
TEST_F(SwirlTerms, CentrifugalAndHoopTermsOfTheInPlaneVelocity) {
  wedge(3, 1, {1, 2, 3, 4});
  for (int32_t iy = 1; iy <= 3; ++iy) {
    cell(stdvar::U1, 1, 1, iy) = static_cast<float>(iy);
    cell(kVcrt, 1, 1, iy) = iy - 0.5f;
    F[kGam + iy] = 1.0f;
    F[kRho + iy] = 2.0f;
  }
  source(stdvar::V1);
  EXPECT_NEAR(val()[1], 2.0f * 1.5f * 1.5f / 2.0f - 1.0f / 4.0f, 1e-5);
  EXPECT_EQ(val()[3], 0.0f);
}

// Two slabs of one cell each at the same radius: the two forms agree (0); slab 1's Gamma is kept
// in KGM1 for the low faces of slab 2, and group 8 keeps the high-face fluxes in RWA1.
TEST_F(SwirlTerms, LowAndHighFacesOfTwoSlabs) {
  wedge(1, 2, {1, 2});  // one cell a slab at r = 1.5; high areas 2 * 1.5 * kHalf, distance 1
  ASSERT_GT(swirl_stores.KGM1, 0);
  ASSERT_GT(swirl_stores.RWA1, 0);
  EXPECT_EQ(swirl_stores.RVA1, 0) << "NY = 1: no north fluxes";
  cell(stdvar::U1, 1, 1, 1) = 1.0f;
  cell(stdvar::U1, 2, 1, 1) = 2.0f;
  F[kGam + 1] = 3.0f;
  source(stdvar::U1, 1);
  EXPECT_EQ(val()[1], 0.0f);
  EXPECT_EQ(F[swirl_stores.KGM1 + 1], 3.0f) << "slab 1's Gamma kept for the next slab";
  // Group 8 section 8 of R1 in the high direction keeps the slab's fluxes.
  to_slab(1);
  F[user_flux_store() + 1] = 4.5f;
  user_hook_direction = 5;
  IGR = 8, ISC = 8, INDVAR = stdvar::R1;
  GXBFSW();
  EXPECT_EQ(F[swirl_stores.RWA1 + 1], 4.5f);
}

// A cell centre on the axis has no swirl form: the run stops naming the cell.
TEST_F(SwirlTerms, CentreOnTheAxisStops) {
  wedge(3, 1, {-1.5f, -0.5f, 0.5f, 1.5f});
  EXPECT_THROW(source(stdvar::U1), ProgramStop);
  EXPECT_TRUE(shown("IX=1 IY=2 IZ=1")) << shown_lines();
}

}  // namespace
}  // namespace braxo
