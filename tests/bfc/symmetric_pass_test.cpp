// The symmetric second pass (SYMBFC) against the plain one and against hand values: on a sheared
// box the items both forms write agree, the ratios of a face's two cells add up to the plain
// ratio, and the direction-side sums halve the plain Cartesian factors; on an x-cyclic annulus
// the seam looks like any other column.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "bfc/body_fitted_fixture.hpp"
#include "bfc/grid_generation.hpp"
#include "control/run_state.hpp"
#include "rundata/layout/layout_state.hpp"
#include "support/named_entries.hpp"

namespace braxo {
namespace {

class SymmetricPass : public testing_support::BodyFitted {
 protected:
  // The sheared box of GXBFGR (4 x 3 x 2 cells of 0.5, DYCDXC 0.5), plain or symmetric; the
  // items it gives, by name.
  std::map<int32_t, std::vector<std::vector<float>>> sheared_box(bool symmetric,
                                                                 const std::vector<int32_t>& items) {
    variables_and_cartesian_velocities();
    grid(4, 3, 2);
    NONORT = true;
    SYMBFC = symmetric;
    lay_out();
    simple_shape({{"CASEGRIDS", "BOX"}, {"XCMAX", "2.0"}, {"YCMAX", "1.5"}, {"DYCDXC", "0.5"}});
    std::map<int32_t, std::vector<std::vector<float>>> got;
    for (int32_t it : items)
      for (int32_t iz = 1; iz <= NZ; ++iz) got[it].push_back(item(it, iz));
    return got;
  }
  // A symmetric x-cyclic grid of nx x 4 x 1 cells laid out; the seam's angle item is laid out
  // for an x-cyclic run.
  static void cyclic_layout(int32_t nx) {
    variables_and_cartesian_velocities();
    grid(nx, 4, 1);
    NONORT = true;
    SYMBFC = true;
    x_cyclic_first_slab();
    XCYCLE = true;
    lay_out();
  }
  static size_t cell(int32_t ix, int32_t iy) { return static_cast<size_t>(iy - 1 + (ix - 1) * 3); }
};

TEST_F(SymmetricPass, AShearedBoxAgreesWithThePlainPass) {
  const std::vector<int32_t> shared = {VOLUME, APROJE, DXGPE, UNIVEE, UNIVEN, UNIVEH,
                                       UNIVNE, UNIVNN, UNIVNH, UNIVHE, UNIVHN, UNIVHH};
  const auto plain = sheared_box(false, shared);
  TearDown();
  SetUp();
  std::vector<int32_t> wanted = shared;
  for (int32_t it : {MFAEPE, MFANPN, MFAHPH, MFAEPN, MFAEPS, MFAEEN, MFAEES, MFANPE, MFANPW,
                     MFANNE, MFANNW, MFAHPE, MFAHPW, MFAHHE, MFAHHW, UCARTE, UCARTN, CYCUXE,
                     CYCUXN, VCARTN, CYCUYN, UDIVZE, UDIVZN, UDIVZH, VDIVZE, VDIVXE, UCRVYE,
                     UCRVYN, VDIVXN, VCRVXE})
    wanted.push_back(it);
  auto sym = sheared_box(true, wanted);
  for (int32_t it : shared)
    for (int32_t iz = 1; iz <= 2; ++iz)
      for (size_t i = 0; i < 12; ++i)
        EXPECT_NEAR(sym[it][iz - 1][i], plain.at(it)[iz - 1][i], 1e-6) << BFCITM[it] << " " << i;

  const double s = 0.5, c = std::sqrt(1 + s * s), dx = 0.5;
  auto at = [&](int32_t it, int32_t ix, int32_t iy, int32_t iz = 1) {
    return sym[it][iz - 1][cell(ix, iy)];
  };
  for (int32_t iz = 1; iz <= 2; ++iz) {
    for (int32_t iy = 1; iy <= 3; ++iy) {
      // The diagonal ratios of the plain pass (the last column's east face is closed).
      EXPECT_NEAR(at(MFAEPE, 2, iy, iz), 1.25, 1e-5);
      EXPECT_EQ(at(MFAEPE, 4, iy, iz), 0.0f);
      if (iy < 3) {
        EXPECT_NEAR(at(MFANPN, 2, iy, iz), 1.25, 1e-5);
      }
      EXPECT_NEAR(at(MFAHPH, 2, iy, iz), iz == 1 ? 1.0 : 0.0, 1e-5);
      // The east face's four cross ratios share the plain one; the first row has no south side.
      const float east[4] = {at(MFAEPN, 2, iy, iz), at(MFAEPS, 2, iy, iz), at(MFAEEN, 2, iy, iz),
                             at(MFAEES, 2, iy, iz)};
      EXPECT_NEAR(east[0] + east[1] + east[2] + east[3], -0.559017, 1e-5) << iy;
      if (iy == 1) {
        EXPECT_EQ(east[1], 0.0f);
        EXPECT_EQ(east[3], 0.0f);
      } else {
        EXPECT_NEAR(east[0], east[1], 1e-6);  // a uniform grid splits it evenly
      }
      if (iy < 3) {
        const float north = at(MFANPE, 2, iy, iz) + at(MFANPW, 2, iy, iz) + at(MFANNE, 2, iy, iz) +
                            at(MFANNW, 2, iy, iz);
        EXPECT_NEAR(north, -0.559017, 1e-5) << iy;
      }
      // The high face: e3 is the z axis, so nothing crosses.
      EXPECT_NEAR(at(MFAHPE, 2, iy, iz) + at(MFAHPW, 2, iy, iz), 0.0, 1e-6);
      // The direction-side sums: each half the plain Cartesian factor.
      EXPECT_NEAR(at(UCARTE, 2, iy, iz), 0.5 * 1.118034, 1e-5);
      EXPECT_NEAR(at(CYCUXE, 2, iy, iz), 0.5 * 1.118034, 1e-5);
      EXPECT_NEAR(at(UCARTN, 2, iy, iz) + at(CYCUXN, 2, iy, iz), -0.5, 1e-5);
      EXPECT_NEAR(at(VCARTN, 2, iy, iz) + at(CYCUYN, 2, iy, iz), 1.0, 1e-5);
      // The face distances: half the centres' distance on either side of an inner face.
      EXPECT_NEAR(at(UDIVZE, 2, iy, iz), 0.5 * dx * c, 1e-6);
      EXPECT_NEAR(at(UDIVZN, 2, iy, iz), 0.5 * dx * c, 1e-6);
      EXPECT_NEAR(at(UDIVZH, 2, iy, iz), 0.5 * 0.5, 1e-6);
      if (iy < 3) {
        EXPECT_NEAR(at(VDIVZE, 2, iy, iz), 0.5 * 0.5, 1e-6);
      }
      // Neighbours with the same directions: the pair's product (a - b) is nothing.
      EXPECT_NEAR(at(VDIVXE, 2, iy, iz) * at(UCRVYE, 2, iy, iz), 0.0, 1e-6);
      EXPECT_NEAR(at(VDIVXE, 2, iy, iz) * at(UCRVYN, 2, iy, iz), 0.0, 1e-6);
      EXPECT_NEAR(at(VDIVXN, 2, iy, iz) * at(VCRVXE, 2, iy, iz), 0.0, 1e-6);
    }
  }
}

// A full annulus closes on itself: the seam turns by nothing, and its column looks like any
// other.
TEST_F(SymmetricPass, AnXCyclicAnnulusHasNoSeam) {
  cyclic_layout(36);
  simple_shape({{"CASEGRIDS", "CYLINDER"}, {"RADIN0", "1.0"}, {"RADOUT", "2.0"},
                {"XAXFAC", "1.0"}, {"ZLENGT", "0.5"}});
  const double d = 6.28318 / 36;
  for (int32_t iy = 1; iy <= 4; ++iy) {
    EXPECT_NEAR(at(UDIVYE, 1, 1, iy), 0.0, 1e-3) << iy;  // acos near 1 in single precision
    for (int32_t it : {MFAEPE, MFAEPN, MFAEPS, MFAEEN, MFAEES})
      EXPECT_NEAR(at(it, 1, 36, iy), at(it, 1, 18, iy), 1e-4) << BFCITM[it] << " " << iy;
    // e1 turns by d from one column to the next: the pair's chord (negative, V the direction
    // of b - a), the first column's across the seam too.
    for (int32_t ix : {1, 2, 18})
      EXPECT_NEAR(at(VDIVXE, 1, ix, iy), -2 * std::sin(0.5 * d), 1e-4) << ix << " " << iy;
  }
}

// A quarter annulus whose ends are x-cyclic: the seam turns by a right angle, and the ratios of
// the last column's east face, with the first column's vectors turned, are those of the interior.
TEST_F(SymmetricPass, AnXCyclicSectorTurnsItsSeam) {
  cyclic_layout(9);
  const double quarter = 0.5 * 3.14159265358979, d = quarter / 9;
  testing_support::set_corners_and_geometry([&](int32_t i, int32_t j, int32_t k, float* p) {
    const double psi = quarter * (i - 1) / 9, r = 1.0 + 0.25 * (j - 1);
    p[0] = static_cast<float>(r * std::cos(psi));
    p[1] = static_cast<float>(r * std::sin(psi));
    p[2] = static_cast<float>(0.5 * (k - 1));
  });
  for (int32_t iy = 1; iy <= 4; ++iy) {
    EXPECT_NEAR(at(UDIVYE, 1, 1, iy), quarter, 1e-4) << iy;
    EXPECT_EQ(at(UDIVYE, 1, 2, iy), 0.0f);  // only the first NY words carry angles
    for (int32_t it : {MFAEPE, MFAEPN, MFAEPS, MFAEEN, MFAEES})
      EXPECT_NEAR(at(it, 1, 9, iy), at(it, 1, 5, iy), 1e-4) << BFCITM[it] << " " << iy;
    for (int32_t ix : {1, 5})
      EXPECT_NEAR(at(VDIVXE, 1, ix, iy), -2 * std::sin(0.5 * d), 1e-4) << ix << " " << iy;
  }
}

}  // namespace
}  // namespace braxo
