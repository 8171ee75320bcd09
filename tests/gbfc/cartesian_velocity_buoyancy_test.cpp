// BUOYGR: the buoyancy value of the Cartesian velocity components on Cartesian, polar and
// body-fitted grids, and its density-difference, temperature and user forms.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "bfc/geometry_access.hpp"
#include "bfc/geometry_storage.hpp"
#include "gbfc/cartesian_velocity_buoyancy.hpp"
#include "gbfc/gbfs_fixture.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo {
namespace {

using testing_support::box;

constexpr int32_t kUC1 = 11, kVC1 = 12, kWC1 = 13, kTEM1 = 16, kUC2 = 21, kVC2 = 22, kWC2 = 23;
constexpr int32_t kF1 = 17, kF2 = 18;  // the user fields of section 16
constexpr int32_t kSlabs = 2600000;
constexpr int32_t kVal = kSlabs, kDensity = kSlabs + 1000, kAngle = kSlabs + 2000;
constexpr float kUntouched = -777.0f;

class Buoyancy : public testing_support::Gbfs {
 protected:
  // A 3 x 2 x 2 grid, slab 2 current, the patch range all but the first column.
  void make(bool tem1_solved = true) {
    SYMBFC = NONORT = true;  // the geometry lays out the gravity items 80-88
    grid_with(3, 2, 2, box(1, 1, 1));
    IZ = IZSTEP = 2;
    variables({{1, "P1", true},
               {stdvar::H1, "H1", true},
               {stdvar::H2, "H2", true},
               {kUC1, "UC1", true},
               {kVC1, "VC1", true},
               {kWC1, "WC1", true},
               {kTEM1, "TEM1", tem1_solved},
               {kF1, "F1", false},
               {kF2, "F2", false},
               {kUC2, "UC2", true},
               {kVC2, "VC2", true},
               {kWC2, "WC2", true}});
    ITERMS[kUC2] = ITERMS[kVC2] = ITERMS[kWC2] = 2 * 3 * 5 * 7;  // second phase
    for (const int32_t n : {kUC1, kVC1, kWC1}) ITERMS[n] = 2 * 3 * 5 * 7 * 11;
    VAL = -kVal;
    KD9 = kDensity;
    KXYXG = kAngle;
    for (int32_t c = 0; c <= 7; ++c) F[kVal + c] = kUntouched;
    IXF = 2, IXL = 3, IYF = 1, IYL = 2;
    RSG[8] = 1.5f, RSG[9] = -9.81f, RSG[10] = 0.25f;
  }
  static float val(int32_t ix, int32_t iy) { return F[kVal + (ix - 1) * NY + iy]; }
  static float& field(int32_t n, int32_t ix, int32_t iy) { return F[L0F(n) + (ix - 1) * NY + iy]; }
  // BUOYGR for variable n at section isc; expect(ix, iy) the value of each patch cell, and
  // the first column left alone.
  template <class Expect>
  static void check(int32_t n, int32_t isc, bool bfc, bool cartes, Expect expect, float tol = 1e-6f) {
    for (int32_t c = 0; c <= 7; ++c) F[kVal + c] = kUntouched;
    INDVAR = n;
    IGR = 13, ISC = isc;
    BUOYGR(bfc, cartes, NX, NY);
    for (int32_t ix = 2; ix <= 3; ++ix)
      for (int32_t iy = 1; iy <= 2; ++iy) EXPECT_NEAR(val(ix, iy), expect(ix, iy), tol) << ix << "," << iy;
    EXPECT_EQ(val(1, 1), kUntouched);
    EXPECT_EQ(NAMSUB, "buoygr");
  }
};

TEST_F(Buoyancy, GravityComponentOfEachDirectionOnACartesianGrid) {
  make();
  RSG[8] = 0.0f, RSG[10] = 0.0f;
  check(kVC1, 13, false, true, [](int, int) { return -9.81f; });
  check(kUC1, 13, false, true, [](int, int) { return 0.0f; });
  check(kWC1, 13, false, true, [](int, int) { return 0.0f; });
  RSG[8] = 2.0f, RSG[10] = 3.0f;
  check(kUC2, 13, false, true, [](int, int) { return 2.0f; });
  check(kWC2, 13, false, true, [](int, int) { return 3.0f; });
}

TEST_F(Buoyancy, OtherVariablesKeepTheirValue) {
  make();
  for (const int32_t n : {1, int32_t{stdvar::H1}, kTEM1}) {
    INDVAR = n;
    IGR = 13, ISC = 13;
    BUOYGR(false, true, NX, NY);
    EXPECT_EQ(val(2, 1), kUntouched) << n;
  }
}

// Polar grid: RSG(8) resolved at the cell's angle; at XG = pi/2 all of it lies east.
TEST_F(Buoyancy, PolarGridResolvesGravityAtEachAngle) {
  make();
  const float half_pi = std::numbers::pi_v<float> / 2;
  for (int32_t c = 1; c <= 6; ++c) F[kAngle + c] = half_pi;
  check(kUC1, 13, false, false, [](int, int) { return 1.5f; });
  check(kVC1, 13, false, false, [](int, int) { return 0.0f; }, 1e-7f);
  check(kWC1, 13, false, false, [](int, int) { return 0.25f; });
  for (int32_t c = 1; c <= 6; ++c) F[kAngle + c] = 0.3f * static_cast<float>(c);
  check(kVC1, 13, false, false, [](int ix, int iy) {
    return -1.5f * std::cos(0.3f * static_cast<float>((ix - 1) * 2 + iy));
  }, 2e-6f);
  RSG[8] = 0.0f;
  check(kUC1, 13, false, false, [](int, int) { return 0.0f; });
  check(kVC1, 13, false, false, [](int, int) { return 0.0f; });
}

// Body-fitted grid: the dot product of the direction's items 80-88 with the gravity vector.
TEST_F(Buoyancy, BodyFittedGridDotsTheDirectionItemsWithGravity) {
  make();
  const int32_t items[3][3] = {{MFAEEN, MFAEES, MFAEEH}, {MFAEEL, MFANNE, MFANNW},
                               {MFANNH, MFANNL, MFAHHE}};
  auto item_value = [](int32_t item, int32_t c) { return 0.1f * static_cast<float>(item) + 0.01f * c; };
  for (const auto& row : items)
    for (const int32_t item : row) {
      ASSERT_TRUE(item_stored(item)) << item;
      std::vector<float> slab(static_cast<size_t>(NXNYST), 0.0f);
      for (int32_t c = 1; c <= NXNY; ++c) slab[static_cast<size_t>(c - 1)] = item_value(item, c);
      write_item(item, IZSTEP, slab.data());
    }
  const int32_t vars[3] = {kUC1, kVC1, kWC1};
  for (int d = 0; d < 3; ++d) {
    SCOPED_TRACE(d);
    check(vars[d], 13, true, true, [&](int ix, int iy) {
      const int32_t c = (ix - 1) * 2 + iy;
      return item_value(items[d][0], c) * RSG[8] + item_value(items[d][1], c) * RSG[9] +
             item_value(items[d][2], c) * RSG[10];
    }, 1e-5f);
  }
}

// Section 14 scales by the density difference, 15 by the temperature form (TEM1 when solved,
// else H1 or H2 by phase), 16 is the user's linear form on any grid.
TEST_F(Buoyancy, DensityTemperatureAndUserForms) {
  make();
  for (int32_t ix = 1; ix <= 3; ++ix)
    for (int32_t iy = 1; iy <= 2; ++iy) {
      const int32_t c = (ix - 1) * 2 + iy;
      F[kDensity + c] = 1.0f + 0.5f * c;
      field(kTEM1, ix, iy) = 300.0f + c;
      field(stdvar::H1, ix, iy) = 10.0f * c;
      field(stdvar::H2, ix, iy) = 20.0f * c;
      field(kF1, ix, iy) = 2.0f * c;
      field(kF2, ix, iy) = -1.0f * c;
    }
  auto cell = [](int ix, int iy) { return static_cast<float>((ix - 1) * 2 + iy); };
  RSG[1] = 1.2f, RSG[2] = -0.003f, RSG[3] = 4.0f;
  check(kVC1, 14, false, true, [&](int ix, int iy) {
    return -9.81f * (1.0f - 1.2f / (1.0f + 0.5f * cell(ix, iy)));
  }, 1e-5f);
  check(kVC2, 15, false, true, [&](int ix, int iy) {
    return -9.81f * (1.2f - 0.003f * (300.0f + cell(ix, iy)));
  }, 1e-4f);
  ISG[3] = kF1, ISG[4] = kF2;
  check(kUC1, 16, true, false, [&](int ix, int iy) {
    return 1.2f - 0.003f * 2.0f * cell(ix, iy) + 4.0f * -cell(ix, iy);
  }, 1e-5f);
}

TEST_F(Buoyancy, TemperatureFormFallsBackToTheEnthalpyOfThePhase) {
  make(false);
  for (int32_t ix = 1; ix <= 3; ++ix)
    for (int32_t iy = 1; iy <= 2; ++iy) {
      field(stdvar::H1, ix, iy) = 10.0f;
      field(stdvar::H2, ix, iy) = 20.0f;
    }
  RSG[1] = 1.0f, RSG[2] = 0.5f;
  check(kVC1, 15, false, true, [](int, int) { return -9.81f * 6.0f; }, 1e-5f);
  check(kVC2, 15, false, true, [](int, int) { return -9.81f * 11.0f; }, 1e-4f);
}

}  // namespace
}  // namespace braxo
