// The deferred correction of a HOCS patch on a fabricated 6 x 5 x 5 field (slab copies NFM = 40
// words apart, the whole-field stores NXNY = 30 a slab): VAL against the hand difference of the
// higher-order and the upwind face fluxes, for a scalar, U and V, both flux signs, a kappa and a
// limited scheme, uniform and stretched grids; the faces that keep upwind; the two passes of a
// z-face; the set-up's print-out; a bad velocity width; body-fitted items out of F.
#include "models/convection/higher_order_schemes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "bfc/geometry_storage.hpp"
#include "bfc/geometry_access.hpp"
#include "control/not_built.hpp"
#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "models/convection/higher_order_limiters.hpp"
#include "rundata/layout/property_selectors.hpp"
#include "support/named_entries.hpp"
#include "support/slab_run.hpp"
#include "talpex/library.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {
namespace {

constexpr int32_t kH1 = 14;

class HigherOrder : public testing_support::SlabRun {
 protected:
  static constexpr int32_t nx = 6, ny = 5, nz = 5, nxny = 30;

  void SetUp() override {
    SlabRun::SetUp();
    NX = NXST = nx;
    NY = NYST = ny;
    NZ = nz;
    NXNY = NXNYST = nxny;
    NPHI = 20;
    NPHI2 = 40;
    NPHI3 = 60;
    NPHI4 = 80;
    for (int v = 1; v <= NPHI; ++v) NAME[v] = "nul";
    I0PAT = 19000;
    testing_support::lay_out_variables({{1, "P1", store(1), true},
                                        {3, "U1", store(2), true},
                                        {5, "V1", store(3), true},
                                        {7, "W1", store(4), true},
                                        {kH1, "H1", store(5), true}});
    for (int v : {3, 5, 7, kH1}) ITERMS[v] = 11;  // first-phase variables
    ONEPHS = true;
    int32_t next = 10000;
    auto block = [&next](int32_t& w, int32_t n) {
      w = next;
      next += n + 10;
    };
    for (int32_t* w : {&I1E, &I1N, &I1H}) block(*w, nz * nxny);
    for (int32_t* w : {&KRHO1, &KRHO1H, &KXYDXG, &KXYDX, &IAEX, &KXYDYG, &KXYDY, &IANY, &IAHZ,
                       &KD10})
      block(*w, nxny);
    block(KZDZ, nz);
    block(KZDZG, nz);
    DEN1 = -1;  // the density property code: the store KRHO1
    VAL = NPHI4 + static_cast<int32_t>(&KD10 - KPTR);
    L0FACE = kFlags;
    go_to(2);
    uniform_grid();
    for (int k = 1; k <= nxny; ++k) F[KRHO1 + k] = F[KRHO1H + k] = 1.0f;
    IGR = 13;
    ISC = 12;
    INDVAR = kH1;
    testing_support::append_patch_record("HOCS1", 1, {1, nx, 1, ny, 1, nz, 1, 1});
    CURPAT = "HOCS1";
  }

  static int cell(int ix, int iy) { return iy + (ix - 1) * ny; }
  static void go_to(int iz) {
    for (int32_t v = 1; v <= NPHI; ++v)
      if (M0F[v] != 0) M0F[v] = L0WF(v) + (iz - 1) * NFM;
    IZ = IZSTEP = iz;
    L0FACZ = kFlags + (iz - 1) * nxny;
    IXF = 1, IXL = nx, IYF = 1, IYL = ny;
  }
  static void uniform_grid() {
    for (int k = 1; k <= nxny; ++k) {
      for (int32_t w : {KXYDXG, KXYDX, KXYDYG, KXYDY, IAEX, IANY, IAHZ}) F[w + k] = 1.0f;
    }
    for (int k = 1; k <= nz; ++k) F[KZDZ + k] = F[KZDZG + k] = 1.0f;
  }
  // Variable v at (ix, iy, iz).
  static float& phi(int32_t v, int ix, int iy, int iz) {
    return F[L0WF(v) + (iz - 1) * NFM + cell(ix, iy)];
  }
  // A whole-field flux store at (ix, iy, iz).
  static float& flux(int32_t store, int ix, int iy, int iz) {
    return F[store + (iz - 1) * nxny + cell(ix, iy)];
  }
  static void fill_flux(int32_t store, float value) {
    for (int k = 1; k <= nz * nxny; ++k) F[store + k] = value;
  }
  static float val(int ix, int iy) { return F[KD10 + cell(ix, iy)]; }
  static void scheme(int32_t v, int32_t n, float kappa = 0.0f) {
    higher_order_schemes.NSCHEM[v] = n;
    higher_order_schemes.HOWDN[v] = n <= 5 ? (1.0f + kappa) / 2.0f : 0.0f;
    higher_order_schemes.HOWUP[v] = n <= 5 ? (1.0f - kappa) / 2.0f : 0.0f;
  }
  // The library's patch call at the current slab.
  static void patch_call(int32_t section) {
    IGR = 13;
    ISC = section;
    CURPAT = "HOCS1";
    DORE3();
  }
  static void shut(int ix, int iy, int iz, int face) {
    const int64_t k = kFlags + (iz - 1) * nxny + cell(ix, iy);
    set_word_int(k, word_int(k) | (1 << face));
  }
};

// A scalar along x with the x-fluxes only: face values by hand from the upwind side.
TEST_F(HigherOrder, ScalarFacesAlongXAgainstHandFaceValues) {
  const float row[nx + 1] = {0, 0.0f, 1.0f, 3.0f, 4.0f, 4.5f, 7.0f};
  // Stretched: node distances and widths differ from column to column.
  const float dxg[nx + 1] = {0, 1.0f, 2.0f, 1.5f, 0.5f, 1.0f, 1.0f};
  const float dxu[nx + 1] = {0, 1.2f, 1.6f, 2.0f, 0.8f, 1.0f, 1.0f};
  struct Case {
    int32_t scheme;
    int32_t section;
    float kappa;
    float flux;
    bool stretched;
  };
  const Case cases[] = {{4, 13, 0.5f, 2.0f, false}, {4, 13, 0.5f, -2.0f, false},
                        {13, 12, 0, 2.0f, false},   {13, 12, 0, -2.0f, false},
                        {6, 12, 0, 3.0f, true},     {6, 12, 0, -3.0f, true},
                        {1, 13, -1.0f, 1.0f, true}, {11, 12, 0, -1.0f, true}};
  for (const Case& c : cases) {
    uniform_grid();
    if (c.stretched)
      for (int ix = 1; ix <= nx; ++ix)
        for (int iy = 1; iy <= ny; ++iy) {
          F[KXYDXG + cell(ix, iy)] = dxg[ix];
          F[KXYDX + cell(ix, iy)] = dxu[ix];
        }
    fill_flux(I1E, c.flux);
    fill_flux(I1N, 0.0f);
    fill_flux(I1H, 0.0f);
    for (int iz = 1; iz <= nz; ++iz)
      for (int ix = 1; ix <= nx; ++ix)
        for (int iy = 1; iy <= ny; ++iy) phi(kH1, ix, iy, iz) = row[ix];
    scheme(kH1, c.scheme, c.kappa);
    patch_call(c.section);
    // Net per cell from the faces between columns 2|3, 3|4 and 4|5 (the four-cell stencils).
    std::vector<double> expected(nx + 2, 0.0);
    for (int f = 2; f <= nx - 2; ++f) {
      const bool pos = c.flux >= 0;
      const int up = pos ? f : f + 1, far = pos ? f - 1 : f + 2;
      const double half = 0.5 * (c.stretched ? dxu[up] : 1.0);
      const double dup = c.stretched ? (pos ? dxg[f - 1] : dxg[f + 1]) : 1.0;
      const double dgf = c.stretched ? dxg[f] : 1.0;
      const double gu = (row[up] - row[far]) / dup * (pos ? 1 : -1) * (pos ? 1 : -1);
      const double up_gradient = pos ? (row[f] - row[f - 1]) / dup : (row[f + 2] - row[f + 1]) / dup;
      const double across = (row[f + 1] - row[f]) / dgf;
      double face_value;
      if (c.section == 13) {
        face_value = row[up] + (pos ? half : -half) *
                                   ((1 + c.kappa) / 2 * across + (1 - c.kappa) / 2 * up_gradient);
      } else {
        const double psi = GXHOLM(static_cast<float>(across), static_cast<float>(up_gradient),
                                  c.scheme);
        face_value = row[up] + (pos ? half : -half) * psi * up_gradient;
      }
      (void)gu;
      const double correction = c.flux * (face_value - row[up]);
      expected[static_cast<std::size_t>(f)] -= correction;
      expected[static_cast<std::size_t>(f + 1)] += correction;
    }
    for (int ix = 1; ix <= nx; ++ix)
      for (int iy = 1; iy <= ny; ++iy)
        EXPECT_NEAR(val(ix, iy), expected[static_cast<std::size_t>(ix)], 1.0E-5)
            << "scheme " << c.scheme << " flux " << c.flux << " ix " << ix;
  }
  EXPECT_EQ(IXF, 1) << "the patch range is given back";
  EXPECT_EQ(IXL, nx);
}

TEST_F(HigherOrder, QuickOnAUniformGridIsTheTextbookFaceValue) {
  // QUICK: phi_face = 6/8 phi_P + 3/8 phi_E - 1/8 phi_W.
  fill_flux(I1E, 1.0f);
  for (int ix = 1; ix <= nx; ++ix)
    for (int iz = 1; iz <= nz; ++iz)
      for (int iy = 1; iy <= ny; ++iy) phi(kH1, ix, iy, iz) = static_cast<float>(ix * ix);
  scheme(kH1, 4, 0.5f);
  patch_call(13);
  const double w = 4, p = 9, e = 16;  // the face between columns 3 and 4
  const double c34 = (0.75 * p + 0.375 * e - 0.125 * w) - p;
  const double c23 = (0.75 * 4 + 0.375 * 9 - 0.125 * 1) - 4;
  EXPECT_NEAR(val(3, 2), c23 - c34, 1.0E-5);
}

TEST_F(HigherOrder, FacesThatKeepUpwind) {
  fill_flux(I1E, 1.0f);
  fill_flux(I1N, 1.0f);
  fill_flux(I1H, 1.0f);
  scheme(kH1, 13);

  // Uniform phi: nothing anywhere.
  for (int k = 1; k <= nz * NFM; ++k) F[L0WF(kH1) + k] = 2.5f;
  patch_call(12);
  for (int k = 1; k <= nxny; ++k) EXPECT_EQ(F[KD10 + k], 0.0f);

  // No scheme: VAL cleared, nothing added.
  for (int iz = 1; iz <= nz; ++iz)
    for (int ix = 1; ix <= nx; ++ix)
      for (int iy = 1; iy <= ny; ++iy)
        phi(kH1, ix, iy, iz) = static_cast<float>(ix * ix) * (1.0f + 0.1f * iy) + 0.5f * iz * iz;
  for (int n : {0, 18}) {
    for (int k = 1; k <= nxny; ++k) F[KD10 + k] = 9.0f;
    scheme(kH1, n, 0.5f);
    patch_call(12);
    for (int k = 1; k <= nxny; ++k) EXPECT_EQ(F[KD10 + k], 0.0f) << n;
  }
  // A scheme acts as named whichever special value the patch's value is (section 12 for TLPX,
  // 13 for TLPX1): the other section gives the same correction, and not none.
  for (int n : {13, 4}) {
    scheme(kH1, n, 0.5f);
    patch_call(12);
    const std::vector<float> as_tlpx(F + KD10 + 1, F + KD10 + nxny + 1);
    patch_call(13);
    bool some = false;
    for (int k = 1; k <= nxny; ++k) {
      EXPECT_EQ(F[KD10 + k], as_tlpx[static_cast<std::size_t>(k - 1)]) << n << " " << k;
      some = some || F[KD10 + k] != 0.0f;
    }
    EXPECT_TRUE(some) << n;
  }

  // A patch three cells wide in x has no x-face with its whole stencil inside it.
  scheme(kH1, 13);
  fill_flux(I1N, 0.0f);
  fill_flux(I1H, 0.0f);
  NUMPAT = 0;
  testing_support::append_patch_record("HOCS1", 1, {2, 4, 1, ny, 1, nz, 1, 1});
  patch_call(12);
  for (int k = 1; k <= nxny; ++k) EXPECT_EQ(F[KD10 + k], 0.0f) << k;

  // A solid P or a shut face in the stencil: that face keeps upwind, the others do not.
  NUMPAT = 0;
  testing_support::append_patch_record("HOCS1", 1, {1, nx, 1, ny, 1, nz, 1, 1});
  patch_call(12);
  for (int iy = 1; iy <= ny; ++iy) {
    ASSERT_NE(val(3, iy), 0.0f);
    ASSERT_NE(val(5, iy), 0.0f);
  }
  shut(2, 3, 2, 3);  // the east face of cell 2 lies in the stencils of faces 2|3 and 3|4
  set_word_int(kFlags + nxny + cell(4, 4), 1 << 13);  // P of face 4|5 solid
  patch_call(12);
  EXPECT_EQ(val(3, 3), 0.0f) << "faces 2|3 and 3|4 of row 3 keep upwind";
  EXPECT_NE(val(4, 3), 0.0f) << "face 4|5 of row 3 is corrected";
  EXPECT_EQ(val(5, 4), 0.0f) << "face 4|5 of row 4 keeps upwind";
  EXPECT_NE(val(5, 5), 0.0f);
}

TEST_F(HigherOrder, VelocitiesAlongTheirOwnAndTheOtherDirection) {
  // U along x: the flux of its cell's face is the mean of two scalar-cell velocities times the
  // upwind density and the area; its widths are the scalar cells'.
  for (int iz = 1; iz <= nz; ++iz)
    for (int ix = 1; ix <= nx; ++ix)
      for (int iy = 1; iy <= ny; ++iy) phi(3, ix, iy, iz) = 1.0f + 0.5f * static_cast<float>(ix * ix);
  for (int iy = 1; iy <= ny; ++iy) {
    F[KRHO1 + cell(3, iy)] = 2.0f;
    F[KRHO1 + cell(4, iy)] = 3.0f;
  }
  INDVAR = 3;
  scheme(3, 13);
  patch_call(12);
  // U's column IX is the east face of cell IX; with NX = 6 its last column is 5, so its faces
  // with a whole stencil are U2|U3 (stencil U1..U4) and U3|U4 (U2..U5).
  auto u = [](int ix) { return 1.0 + 0.5 * ix * ix; };
  const double rho[nx + 1] = {0, 1, 1, 2, 3, 1, 1};
  auto correction = [&](int f) {
    const double flx = 0.5 * (u(f) + u(f + 1)) * rho[f] * 1.0;  // u > 0: P's density
    const double r = (u(f + 1) - u(f)) / (u(f) - u(f - 1));
    return flx * 0.5 * std::max(0.0, std::min(r, 1.0)) * (u(f) - u(f - 1));
  };
  EXPECT_NEAR(val(2, 1), -correction(2), 1.0E-4);
  EXPECT_NEAR(val(3, 1), correction(2) - correction(3), 1.0E-4);
  EXPECT_NEAR(val(4, 1), correction(3), 1.0E-4);
  EXPECT_EQ(val(5, 1), 0.0f);

  // V along x: the flux is the mean of the east fluxes of its cell and the one north.
  INDVAR = 5;
  scheme(5, 13);
  fill_flux(I1E, 0.0f);
  flux(I1E, 3, 1, 2) = 2.0f;
  flux(I1E, 3, 2, 2) = 4.0f;
  for (int iz = 1; iz <= nz; ++iz)
    for (int ix = 1; ix <= nx; ++ix)
      for (int iy = 1; iy <= ny; ++iy) phi(5, ix, iy, iz) = static_cast<float>(ix * ix);
  patch_call(12);
  // Face 3|4 of row 1: flux 3, r = (16-9)/(9-4) > 1: psi 1, face value 9 + 0.5*5.
  EXPECT_NEAR(val(3, 1), -3.0 * 2.5, 1.0E-5) << "only face 3|4 carries flux in row 1";
  EXPECT_EQ(val(3, ny), 0.0f) << "V's last row has no cell";
}

TEST_F(HigherOrder, AZFaceFromItsTwoSlabsGivesEqualAndOppositeSums) {
  fill_flux(I1E, 0.0f);
  fill_flux(I1N, 0.0f);
  fill_flux(I1H, 1.5f);
  const float column[nz + 1] = {0, 0.0f, 2.0f, 3.0f, 5.0f, 9.0f};
  const float dzw[nz + 1] = {0, 1.0f, 0.5f, 2.0f, 1.0f, 1.0f};
  const float dzg[nz + 1] = {0, 0.8f, 1.2f, 1.5f, 1.0f, 1.0f};
  for (int iz = 1; iz <= nz; ++iz) {
    F[KZDZ + iz] = dzw[iz];
    F[KZDZG + iz] = dzg[iz];
    for (int ix = 1; ix <= nx; ++ix)
      for (int iy = 1; iy <= ny; ++iy) phi(kH1, ix, iy, iz) = column[iz];
  }
  scheme(kH1, 8);
  // Faces 2|3 and 3|4 have their stencils in slabs 1..5.
  std::vector<double> sums(nz + 1, 0.0);
  for (int iz = 1; iz <= nz; ++iz) {
    go_to(iz);
    patch_call(12);
    sums[static_cast<std::size_t>(iz)] = val(3, 3);
  }
  auto correction = [&](int f) {  // face between slab f and f+1, flux up
    const double gu = (column[f] - column[f - 1]) / dzg[f - 1];
    const double gf = (column[f + 1] - column[f]) / dzg[f];
    const double psi = GXHOLM(static_cast<float>(gf), static_cast<float>(gu), 8);
    return 1.5 * psi * gu * 0.5 * dzw[f];
  };
  EXPECT_NEAR(sums[1], 0.0, 1.0E-6);
  EXPECT_NEAR(sums[2], -correction(2), 1.0E-5);
  EXPECT_NEAR(sums[3], correction(2) - correction(3), 1.0E-5);
  EXPECT_NEAR(sums[4], correction(3), 1.0E-5);
  EXPECT_NEAR(sums[5], 0.0, 1.0E-6);
}

TEST_F(HigherOrder, SetUpReadsTheSchemesAndWarns) {
  testing_support::add_named("SCHEME", "INLCS014", 'I', "10");
  testing_support::add_named("SCHEME", "INLCS003", 'I', "3");
  IGR = 1;
  ISC = 1;
  GXHOCS();
  EXPECT_EQ(higher_order_schemes.NSCHEM[kH1], 10);
  EXPECT_EQ(higher_order_schemes.NSCHEM[3], 3);
  EXPECT_EQ(higher_order_schemes.HOWDN[3], (1.0f + 1.0f / 3.0f) * 0.5f);
  EXPECT_EQ(higher_order_schemes.HOWUP[3], (1.0f - 1.0f / 3.0f) * 0.5f);
  EXPECT_EQ(higher_order_schemes.HOWDN[kH1], 0.0f);
  const auto lines = printed();
  EXPECT_TRUE(testing_support::has_line(lines, "  NO   VARIABLE    SCHEME"));
  EXPECT_TRUE(testing_support::has_line(lines, "  14     H1         10"));
  EXPECT_TRUE(testing_support::has_line(lines, "   3     U1          3"));
  EXPECT_TRUE(testing_support::has_line(lines, "Use of this scheme is not recommended"));
  EXPECT_TRUE(testing_support::has_line(lines, "\"Schemes of discretization\""));
}

// The body-fitted velocity variant on a straight grid whose cells are the Cartesian ones: the
// projections of the Cartesian vectors are the components themselves, so VAL is that of the
// plain sweep (with the widths read from the node distances, as body-fitted grids do).
TEST_F(HigherOrder, BodyFittedVelocityOnAStraightGridIsThePlainSweep) {
  auto fill_u = [](int32_t v, bool with_w) {
    for (int iz = 1; iz <= nz; ++iz)
      for (int ix = 1; ix <= nx; ++ix)
        for (int iy = 1; iy <= ny; ++iy)
          phi(v, ix, iy, iz) = with_w ? 0.0f : 1.0f + 0.3f * static_cast<float>(ix * ix + iy);
  };
  fill_u(3, false);
  INDVAR = 3;
  scheme(3, 13);
  patch_call(12);
  std::vector<float> plain(&F[KD10 + 1], &F[KD10 + 1 + nxny]);
  ASSERT_NE(plain[static_cast<std::size_t>(cell(3, 1) - 1)], 0.0f);

  // UCMP (16) carries U for the fluxes, UCRT, VCRT, WCRT (17..19) the Cartesian components;
  // the centres, distances and projected areas are whole-field items.
  testing_support::lay_out_variables({{1, "P1", store(1), true},   {3, "U1", store(2), true},
                                      {5, "V1", store(3), true},   {7, "W1", store(4), true},
                                      {kH1, "H1", store(5), true}, {16, "UCMP", store(6), false},
                                      {17, "UCRT", store(7), false}, {18, "VCRT", store(8), false},
                                      {19, "WCRT", store(9), false}});
  go_to(2);
  fill_u(3, false);
  fill_u(16, false);
  fill_u(17, false);
  fill_u(18, true);
  fill_u(19, true);
  int32_t next = 13000;
  for (int32_t* item : {&L0B[XP], &L0B[YP], &L0B[ZP], &L0B[DXGPE], &L0B[DYGPN], &L0B[DZGPH], &L0B[APROJH]}) {
    *item = next;
    next += nz * nxny + 10;
  }
  for (int iz = 1; iz <= nz; ++iz)
    for (int ix = 1; ix <= nx; ++ix)
      for (int iy = 1; iy <= ny; ++iy) {
        const int64_t k = int64_t{iz - 1} * nxny + cell(ix, iy);
        F[L0B[XP] + k] = static_cast<float>(ix);
        F[L0B[YP] + k] = static_cast<float>(iy);
        F[L0B[ZP] + k] = static_cast<float>(iz);
        for (int32_t item : {DXGPE, DYGPN, DZGPH, APROJH}) F[L0B[item] + k] = 1.0f;
      }
  BFC = NONORT = true;
  patch_call(12);
  for (int k = 1; k <= nxny; ++k)
    EXPECT_NEAR(F[KD10 + k], plain[static_cast<std::size_t>(k - 1)], 1.0E-4) << k;

  // A distance that is not positive (on these grids the width is the node distance) names the
  // cell and stops.
  F[KXYDXG + cell(3, 2)] = 0.0f;
  EXPECT_THROW(patch_call(12), ProgramStop);
  EXPECT_TRUE(testing_support::has_line(printed(), "indvar"));
  BFC = NONORT = false;
  L0B[XP] = L0B[YP] = L0B[ZP] = L0B[DXGPE] = L0B[DYGPN] = L0B[DZGPH] = L0B[APROJH] = 0;
}

// On a body-fitted grid the sweeps read the z distances and high-face areas in place across
// slabs: one kept on the geometry file (a negative location) or not stored stops the run naming
// the item and the variable.
class HigherOrderBodyFittedItem
    : public HigherOrder,
      public ::testing::WithParamInterface<std::tuple<int32_t, int32_t, const char*>> {};

TEST_P(HigherOrderBodyFittedItem, OutOfFStopsNamingIt) {
  const auto [item, location, line] = GetParam();
  L0B[DZGPH] = L0B[APROJH] = 13000;
  L0B[item] = location;
  BFC = true;
  scheme(kH1, 13);
  EXPECT_ANY_THROW(patch_call(12));
  EXPECT_TRUE(testing_support::has_line(printed(), line));
  EXPECT_TRUE(testing_support::has_line(printed(), "indvar")) << "the variable named";
  BFC = false;
  L0B[DZGPH] = L0B[APROJH] = 0;
}

INSTANTIATE_TEST_SUITE_P(
    Items, HigherOrderBodyFittedItem,
    ::testing::Values(std::tuple{APROJH, -1, "item APROJH in F, but it is on BFCAXX."},
                      std::tuple{DZGPH, 0, "item DZGPH in F, but it is not stored."}));

// In a steady run a staggered velocity's limited-scheme correction moves from the correction kept
// from the call before to the new one by CORRECTION_RELAXATION per call, the first sweep taking
// it whole; every other correction is the new one whole. Two sweeps over fields A and B against
// the new correction of B alone.
struct RelaxedCase {
  const char* what;
  int32_t variable, scheme;
  bool steady, parabolic, relaxed;
};
class HigherOrderRelaxation : public HigherOrder,
                              public ::testing::WithParamInterface<RelaxedCase> {};

TEST_P(HigherOrderRelaxation, OnlyASteadyVelocitysLimitedCorrectionIsRelaxed) {
  const RelaxedCase& c = GetParam();
  STEADY = c.steady;
  PARAB = c.parabolic;
  NFTOT = 25000;  // the kept corrections go above the fixture's stores
  NFMAX = 30000;
  char item[16];
  std::snprintf(item, sizeof item, "INLCS%03d", c.variable);
  testing_support::add_named("SCHEME", item, 'I', std::to_string(c.scheme));
  IGR = 1;
  ISC = 1;
  GXHOCS();
  fill_flux(I1E, 1.0f);
  fill_flux(I1N, 0.5f);
  INDVAR = c.variable;
  const int32_t section = c.scheme <= 5 ? 13 : 12;
  // Two monotone fields of different curvature, so that the limiters act on both.
  auto set_field = [&](double a, double b) {
    for (int iz = 1; iz <= nz; ++iz)
      for (int ix = 1; ix <= nx; ++ix)
        for (int iy = 1; iy <= ny; ++iy)
          phi(c.variable, ix, iy, iz) =
              static_cast<float>(1.0 + a * ix * ix + b * ix * ix * ix + 0.3 * iy * iy);
  };
  auto correction = [&](int sweep) {
    ISWEEP = sweep;
    patch_call(section);
    std::vector<float> v;
    for (int ix = 1; ix <= nx; ++ix)
      for (int iy = 1; iy <= ny; ++iy) v.push_back(val(ix, iy));
    return v;
  };
  go_to(3);
  set_field(0.5, 0.0);
  const std::vector<float> first = correction(1);
  set_field(0.0, 0.2);
  const std::vector<float> second = correction(2);
  const auto kept = higher_order_schemes.kept;
  higher_order_schemes.kept.clear();
  const std::vector<float> fresh = correction(2);
  higher_order_schemes.kept = kept;
  EXPECT_EQ(kept.empty(), !c.relaxed);
  double change = 0.0;
  for (std::size_t k = 0; k < fresh.size(); ++k) {
    change = std::max(change, std::fabs(static_cast<double>(fresh[k]) - first[k]));
    const double expected =
        c.relaxed ? first[k] + CORRECTION_RELAXATION * (static_cast<double>(fresh[k]) - first[k])
                  : fresh[k];
    EXPECT_NEAR(second[k], expected, 1.0E-5 * (1.0 + std::fabs(fresh[k]))) << "cell " << k;
  }
  EXPECT_GT(change, 0.1) << "the two fields' corrections differ";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HigherOrderRelaxation,
    ::testing::Values(RelaxedCase{"u_smart_steady", 3, 6, true, false, true},
                      RelaxedCase{"v_minmod_steady", 5, 13, true, false, true},
                      RelaxedCase{"scalar_smart_steady", kH1, 6, true, false, false},
                      RelaxedCase{"u_quick_steady", 3, 4, true, false, false},
                      RelaxedCase{"u_smart_transient", 3, 6, false, false, false},
                      RelaxedCase{"u_smart_parabolic", 3, 6, true, true, false}),
    [](const ::testing::TestParamInfo<RelaxedCase>& info) { return std::string(info.param.what); });

TEST_F(HigherOrder, NonPositiveVelocityWidthStops) {
  INDVAR = 3;
  scheme(3, 13);
  F[KXYDX + cell(3, 2)] = 0.0f;
  for (int ix = 1; ix <= nx; ++ix) phi(3, ix, 2, 2) = static_cast<float>(ix);
  EXPECT_THROW(patch_call(12), ProgramStop);
  const auto lines = printed();
  EXPECT_TRUE(testing_support::has_line(lines, "indvar")) << "indvar, ix and iy named";
}

}  // namespace
}  // namespace braxo
