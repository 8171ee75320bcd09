// The two geometry passes against exact geometry: Cartesian boxes (uniform and stretched, the
// latter read from a grid file), rotated copies, a sheared box and an x-cyclic annulus; the
// defined values of the cases the passes had left open.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "bfc/body_fitted_fixture.hpp"
#include "bfc/grid_generation.hpp"
#include "bfc/grid_planes.hpp"
#include "bfc/links.hpp"
#include "bfc/pass_state.hpp"
#include "control/run_state.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "support/named_entries.hpp"

namespace braxo {
namespace {

using testing_support::BodyFitted;
using Mat = std::array<std::array<double, 3>, 3>;

constexpr double kPi = 3.14159265358979;

Mat rotation(double ax, double ay, double az, double degrees) {
  const double n = std::sqrt(ax * ax + ay * ay + az * az);
  ax /= n, ay /= n, az /= n;
  const double t = degrees * kPi / 180.0, c = std::cos(t), s = std::sin(t), k = 1.0 - c;
  return {{{c + ax * ax * k, ax * ay * k - az * s, ax * az * k + ay * s},
           {ay * ax * k + az * s, c + ay * ay * k, ay * az * k - ax * s},
           {az * ax * k - ay * s, az * ay * k + ax * s, c + az * az * k}}};
}
const Mat kIdentity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

class Passes : public BodyFitted {
 protected:
  static void variables() { variables_and_cartesian_velocities(); }
  // A box of the given face positions, turned by `r`, through both passes.
  void box(const std::vector<float>& xf, const std::vector<float>& yf, const std::vector<float>& zf,
           const Mat& r) {
    variables();
    grid(static_cast<int32_t>(xf.size()) - 1, static_cast<int32_t>(yf.size()) - 1,
         static_cast<int32_t>(zf.size()) - 1);
    NONORT = true;
    GENK = true;
    lay_out();
    testing_support::set_corners_and_geometry([&](int32_t i, int32_t j, int32_t k, float* p) {
      const double q[3] = {xf[i - 1], yf[j - 1], zf[k - 1]};
      for (int c = 0; c < 3; ++c) p[c] = static_cast<float>(r[c][0] * q[0] + r[c][1] * q[1] + r[c][2] * q[2]);
    });
  }

  // Every item of a box against the Cartesian geometry: sizes with `tol` relative, directions
  // with `dir` absolute.
  void expect_box(const std::vector<float>& xf, const std::vector<float>& yf,
                  const std::vector<float>& zf, const Mat& r, float tol, float dir) {
    auto near = [tol](float got, double want, const char* what, int32_t ix, int32_t iy, int32_t iz) {
      EXPECT_NEAR(got, want, tol * std::max(1.0, std::fabs(want)))
          << what << " at " << ix << "," << iy << "," << iz;
    };
    auto width = [](const std::vector<float>& f, int32_t i) { return double(f[i]) - f[i - 1]; };
    auto gap = [&](const std::vector<float>& f, int32_t i, int32_t n) {
      const int32_t a = std::min(i, n - 1);  // the last cell repeats the one before
      return 0.5 * (width(f, a) + width(f, a + 1));
    };
    for (int32_t iz = 1; iz <= NZ; ++iz) {
      for (int32_t ix = 1; ix <= NX; ++ix) {
        for (int32_t iy = 1; iy <= NY; ++iy) {
          const double dx = width(xf, ix), dy = width(yf, iy), dz = width(zf, iz);
          near(at(VOLUME, iz, ix, iy), dx * dy * dz, "VOLUME", ix, iy, iz);
          near(at(APROJE, iz, ix, iy), dy * dz, "APROJE", ix, iy, iz);
          near(at(APROJN, iz, ix, iy), dx * dz, "APROJN", ix, iy, iz);
          near(at(APROJH, iz, ix, iy), dx * dy, "APROJH", ix, iy, iz);
          near(at(ASURFW, iz, ix, iy), dy * dz, "ASURFW", ix, iy, iz);
          near(at(ASURFS, iz, ix, iy), dx * dz, "ASURFS", ix, iy, iz);
          near(at(DXGPE, iz, ix, iy), gap(xf, ix, NX), "DXGPE", ix, iy, iz);
          near(at(DYGPN, iz, ix, iy), gap(yf, iy, NY), "DYGPN", ix, iy, iz);
          near(at(DZGPH, iz, ix, iy), gap(zf, iz, NZ), "DZGPH", ix, iy, iz);
          near(at(DHXPE, iz, ix, iy), dx, "DHXPE", ix, iy, iz);
          near(at(DHYPN, iz, ix, iy), dy, "DHYPN", ix, iy, iz);
          near(at(DHZPH, iz, ix, iy), dz, "DHZPH", ix, iy, iz);
          near(at(CC2FCE, iz, ix, iy), 0.5 * dx, "CC2FCE", ix, iy, iz);
          near(at(CC2FCS, iz, ix, iy), 0.5 * dy, "CC2FCS", ix, iy, iz);
          near(at(CC2FCL, iz, ix, iy), 0.5 * dz, "CC2FCL", ix, iy, iz);
          // Unit vectors and Cartesian factors: the turned axes.
          for (int32_t c = 0; c < 3; ++c) {
            EXPECT_NEAR(at(UNIVEE + c, iz, ix, iy), r[c][0], dir) << "UNIVE" << c;
            EXPECT_NEAR(at(UNIVNE + c, iz, ix, iy), r[c][1], dir) << "UNIVN" << c;
            EXPECT_NEAR(at(UNIVHE + c, iz, ix, iy), r[c][2], dir) << "UNIVH" << c;
            EXPECT_NEAR(at(UCARTE + c, iz, ix, iy), r[0][c], dir) << "UCART" << c;
            EXPECT_NEAR(at(VCARTE + c, iz, ix, iy), r[1][c], dir) << "VCART" << c;
            EXPECT_NEAR(at(WCARTE + c, iz, ix, iy), r[2][c], dir) << "WCART" << c;
          }
          // Metric ratios: diagonal A/(TINY + A) (0 on the closed last face), cross 0.
          const bool east_open = ix < NX, north_open = iy < NY, high_open = iz < NZ;
          EXPECT_NEAR(at(MFAEPE, iz, ix, iy), east_open ? 1.0 : 0.0, dir);
          EXPECT_NEAR(at(MFANPN, iz, ix, iy), north_open ? 1.0 : 0.0, dir);
          EXPECT_NEAR(at(MFAHPH, iz, ix, iy), high_open ? 1.0 : 0.0, dir);
          for (int32_t k : {MFAEPN, MFAEPH, MFANPE, MFANPH, MFAHPE, MFAHPN})
            EXPECT_NEAR(at(k, iz, ix, iy), 0.0, dir) << BFCITM[k];
        }
      }
    }
    // Links: the component along the vector's own direction 1, the others 0, except the
    // neighbours that do not exist (the first slab's low links, the north link of the last row,
    // the south link of the first row).
    struct Link {
      int32_t item, own;
    };
    for (const Link& l : {Link{UCRVYE, 0}, {VCRVXE, 1}, {WCRVYE, 2}, {UDIVYE, 0}, {VDIVXE, 1},
                          {UDIVZE, 0}, {VDIVZE, 1}, {WDIVXE, 2}, {WDIVYE, 2}}) {
      for (int32_t j = 1; j <= 2 * NZ; ++j) {
        const int32_t iz = (j + 1) / 2;
        const bool low = j % 2 == 1;
        for (int32_t ix = 1; ix <= NX; ++ix) {
          for (int32_t iy = 1; iy <= NY; ++iy) {
            bool absent = false;
            if (l.item == VCRVXE || l.item == UDIVYE || l.item == WDIVYE)
              absent = low ? iy == 1 : iy == NY;
            if (l.item == UDIVZE || l.item == VDIVZE || l.item == WCRVYE) absent = iz == 1 && low;
            // The W link's high slab repeats its low link from slab NZ-1 on: with two slabs,
            // the first slab's missing low link.
            if (l.item == WCRVYE && !low) absent = iz == 1 && NZ <= 2;
            if (l.item == WDIVXE || l.item == WDIVYE) absent = absent || iz == NZ;
            for (int32_t c = 0; c < 3; ++c) {
              const double want = !absent && c == l.own ? 1.0 : 0.0;
              EXPECT_NEAR(at(l.item + c, j, ix, iy), want, dir)
                  << BFCITM[l.item + c] << " record " << j << " cell " << ix << "," << iy;
            }
          }
        }
      }
    }
  }
};

// ---- Cartesian boxes --------------------------------------------------------------------------

TEST_F(Passes, AUniformBoxGivesTheCartesianGeometry) {
  const std::vector<float> xf{0, 0.5f, 1, 1.5f, 2}, yf{0, 0.25f, 0.5f, 0.75f}, zf{0, 2, 4, 6};
  box(xf, yf, zf, kIdentity);
  expect_box(xf, yf, zf, kIdentity, 2e-6f, 1e-6f);
}

// A stretched box whose corner planes come from a grid file the test writes in the documented
// layout (LENREC 16 does not divide a plane of 20 values).
TEST_F(Passes, AStretchedBoxFromAGridFileGivesTheCartesianGeometry) {
  const std::vector<float> xf{0, 0.5f, 1.5f, 3.0f, 5.0f}, yf{0, 0.1f, 0.3f, 0.7f}, zf{1, 1.2f, 1.6f, 2.4f};
  variables();
  grid(4, 3, 3);
  NONORT = true;
  GENK = true;
  lay_out();
  int32_t status = 0;
  OPENF(17, status);
  ASSERT_EQ(status, 0);
  grid_file_unit = 17;
  std::vector<float> plane(20);
  for (int32_t k = 1; k <= 4; ++k) {
    for (int32_t c = 0; c < 3; ++c) {
      for (int32_t i = 1; i <= 5; ++i)
        for (int32_t j = 1; j <= 4; ++j)
          plane[static_cast<size_t>((i - 1) * 4 + j - 1)] = c == 0 ? xf[i - 1] : c == 1 ? yf[j - 1] : zf[k - 1];
      const int first = (3 * (k - 1) + c) * 2 + 2;
      ASSERT_EQ(recio::write_record(17, first, {std::span<const float>(plane.data(), 16)}), 0);
      ASSERT_EQ(recio::write_record(17, first + 1, {std::span<const float>(plane.data() + 16, 4)}), 0);
    }
  }
  for (int32_t item : {XCORNR, YCORNR, ZCORNR})
    for (int32_t k = 1; k <= 4; ++k) RDGEOI(item, k);
  BGEOM(1);
  BGEOM(2);
  expect_box(xf, yf, zf, kIdentity, 2e-6f, 1e-6f);
}

TEST_F(Passes, RotatedBoxesKeepTheirSizesAndTurnTheirDirections) {
  const std::vector<float> xf{0, 0.5f, 1, 1.5f}, yf{0, 0.25f, 0.5f, 0.75f}, zf{0, 0.4f, 0.8f};
  for (const Mat& r : {rotation(0, 0, 1, 30), rotation(1, 1, 1, 40)}) {
    SetUp();
    box(xf, yf, zf, r);
    expect_box(xf, yf, zf, r, 1e-6f, 1e-6f);
    TearDown();
  }
}

// ---- A sheared box through GXBFGR -------------------------------------------------------------

TEST_F(Passes, AShearedBoxHasTheShearedMetric) {
  variables();
  grid(4, 3, 2);
  NONORT = true;
  lay_out();
  simple_shape({{"CASEGRIDS", "BOX"}, {"XCMAX", "2.0"}, {"YCMAX", "1.5"}, {"DYCDXC", "0.5"}});
  EXPECT_EQ(NAMSUB, "gxbfgr");
  const double s = 0.5, c = std::sqrt(1 + s * s), dx = 0.5, dy = 0.5, dz = 0.5;
  const int32_t ix = 2, iy = 2, iz = 1;
  EXPECT_NEAR(at(VOLUME, iz, ix, iy), dx * dy * dz, 1e-6);
  EXPECT_NEAR(at(APROJE, iz, ix, iy), dy * dz / c, 1e-6);
  EXPECT_NEAR(at(DXGPE, iz, ix, iy), dx * c, 1e-6);
  EXPECT_NEAR(at(ASURFN, iz, ix, iy), dx * dz * c, 1e-6);
  EXPECT_NEAR(at(MFAEPE, iz, ix, iy), 1.25, 1e-5);
  EXPECT_NEAR(at(MFANPN, iz, ix, iy), 1.25, 1e-5);
  EXPECT_NEAR(at(MFAEPN, iz, ix, iy), -0.559017, 1e-5);
  EXPECT_NEAR(at(MFANPE, iz, ix, iy), -0.559017, 1e-5);
  EXPECT_NEAR(at(UCARTE, iz, ix, iy), 1.118034, 1e-5);
  EXPECT_NEAR(at(UCARTN, iz, ix, iy), -0.5, 1e-5);
}

// ---- An x-cyclic annulus ----------------------------------------------------------------------

TEST_F(Passes, AnXCyclicAnnulusClosesOnItself) {
  variables();
  grid(36, 4, 1);
  NONORT = true;
  x_cyclic_first_slab();
  lay_out();
  ASSERT_TRUE(BFXCYC);
  simple_shape({{"CASEGRIDS", "CYLINDER"}, {"RADIN0", "1.0"}, {"RADOUT", "2.0"},
                {"XAXFAC", "1.0"}, {"ZLENGT", "0.5"}});
  const double d = 6.28318 / 36, dz = 0.5, dr = 0.25;
  for (int32_t ix : {1, 17, 36}) {
    for (int32_t iy = 1; iy <= 4; ++iy) {
      const double r1 = 1.0 + dr * (iy - 1), r2 = r1 + dr;
      EXPECT_NEAR(at(VOLUME, 1, ix, iy), 0.5 * std::sin(d) * (r2 * r2 - r1 * r1) * dz, 2e-6);
      EXPECT_NEAR(at(APROJE, 1, ix, iy), dr * dz, 2e-6);
      EXPECT_NEAR(at(ASURFE, 1, ix, iy), dr * dz, 2e-6);
      if (iy < 4) { EXPECT_NEAR(at(APROJN, 1, ix, iy), 2 * r2 * std::sin(0.5 * d) * dz, 2e-6); }
      // East links of e1. The grid directions are the chords between centres: e1 of a cell
      // lies at d/2 past its centre's tangent, e2 is radial, so the neighbour's basis is
      // skewed by d/2, and e1(P) has the components 1 along e1*(Q) and 2 sin(d/2) along e2*(Q).
      EXPECT_NEAR(at(UCRVYE, 2, ix, iy), 1.0, 2e-6) << ix << "," << iy;
      // (Across the seam the circle closes at 6.28318, 5e-6 short of a full turn.)
      EXPECT_NEAR(std::fabs(at(UCRVYN, 2, ix, iy)), 2.0 * std::sin(0.5 * d), ix == 36 ? 1e-5 : 2e-6)
          << ix << "," << iy;
    }
  }
  // The last column's distance across the seam equals the interior one.
  for (int32_t iy = 1; iy <= 4; ++iy) EXPECT_NEAR(at(DXGPE, 1, 36, iy), at(DXGPE, 1, 18, iy), 2e-6);
  // The direct mode gives what the difference mode gave.
  const std::vector<float> difference = item(UCRVYE, 2), across = item(UCRVYN, 2);
  BELINK(pass_work.vec(work::E1), 1, UCRVYE, 1);
  const std::vector<float> direct = item(UCRVYE, 2), direct_across = item(UCRVYN, 2);
  for (size_t i = 0; i + 4 < direct.size(); ++i) {
    EXPECT_NEAR(direct[i], difference[i], 2e-6) << i;
    EXPECT_NEAR(direct_across[i], across[i], 2e-6) << i;
  }
}

// ---- Values the passes had left undefined -------------------------------------------------------

// One-row and one-column slabs still get their face areas and widths from the corners; the last
// slab gets its high projected area, distance and centre-to-face distances; the links with no
// neighbour are 0.
TEST_F(Passes, DegenerateDirectionsAndTheLastSlabGetDefinedValues) {
  struct Case {
    int32_t nx, ny, nz;
  };
  for (const Case& c : {Case{1, 3, 2}, Case{4, 1, 2}, Case{4, 3, 3}}) {
    SCOPED_TRACE(std::to_string(c.nx) + "x" + std::to_string(c.ny) + "x" + std::to_string(c.nz));
    SetUp();
    variables();
    grid(c.nx, c.ny, c.nz);
    GENK = true;
    lay_out();
    // A cell of 2 x 3 x 4 in every direction.
    testing_support::set_corners_and_geometry([](int32_t i, int32_t j, int32_t k, float* p) {
      p[0] = 2.0f * (i - 1), p[1] = 3.0f * (j - 1), p[2] = 4.0f * (k - 1);
    });
    for (int32_t iz = 1; iz <= NZ; ++iz) {
      for (int32_t i = 0; i < NXNYST; ++i) {
        EXPECT_FLOAT_EQ(item(ASURFE, iz)[i], 12.0f);
        EXPECT_FLOAT_EQ(item(ASURFN, iz)[i], 8.0f);
        EXPECT_FLOAT_EQ(item(ASURFH, iz)[i], 6.0f);
        // The widths are stored only for directions of more than one cell.
        if (NX > 1) { EXPECT_FLOAT_EQ(item(DHXPE, iz)[i], 2.0f); }
        if (NY > 1) { EXPECT_FLOAT_EQ(item(DHYPN, iz)[i], 3.0f); }
        EXPECT_FLOAT_EQ(item(DHZPH, iz)[i], 4.0f);
        EXPECT_FLOAT_EQ(item(APROJH, iz)[i], 6.0f) << "slab " << iz;
        EXPECT_FLOAT_EQ(item(DZGPH, iz)[i], 4.0f) << "slab " << iz;
        EXPECT_FLOAT_EQ(item(CC2FCH, iz)[i], 2.0f) << "slab " << iz;
        EXPECT_FLOAT_EQ(item(CC2FCL, iz)[i], 2.0f) << "slab " << iz;
      }
    }
    TearDown();
  }
}

// The second pass multiplies the volumes of a slab whose feature word has the prime 7 by the
// volume porosity (a blocked cell gets volume 0); the slab pointers it walks come back.
TEST_F(Passes, VolumePorosityOfMarkedSlabsAndTheSlabPointersBack) {
  lay_out_variables({{"P1", true, true}, {"VPOR", true, false}});
  VPOR = 2;
  grid(2, 2, 3);
  lay_out();
  constexpr int32_t kPorosity = 80000, kSlabWords = 90000;
  M0F[VPOR] = kPorosity;
  INCORM = true;
  KZBLK = kSlabWords;
  for (int32_t k = 1; k <= 3; ++k) F[kSlabWords + k] = k == 2 ? 7.0f : 1.0f;
  const float porosity[4] = {1.0f, 0.0f, 0.5f, 1.0f};
  for (int32_t k = 0; k < 3; ++k)
    for (int32_t i = 0; i < 4; ++i) F[kPorosity + k * NFM + 1 + i] = k == 1 ? porosity[i] : 0.25f;
  testing_support::set_corners_and_geometry([](int32_t i, int32_t j, int32_t k, float* p) {
    p[0] = i - 1.0f, p[1] = j - 1.0f, p[2] = k - 1.0f;
  });
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(item(VOLUME, 1)[i], 1.0f);
    EXPECT_FLOAT_EQ(item(VOLUME, 2)[i], porosity[i]);
    EXPECT_FLOAT_EQ(item(VOLUME, 3)[i], 1.0f);
  }
  EXPECT_EQ(M0F[VPOR], kPorosity);
}

}  // namespace
}  // namespace braxo
