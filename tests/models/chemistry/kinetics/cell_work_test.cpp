// GXCHKI's work on cells after the set-up: property calls, "CHEMK1" sources, the laminar profile
// NOCPRF, the clean-up of the mass fractions, and the one-cell problem's Jacobian.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "chemlib/kinetics/production_rates.hpp"
#include "models/chemistry/kinetics/kinetics_interface_fixture.hpp"
#include "models/chemistry/kinetics/one_cell_problem.hpp"
#include "props/property_block.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/storage_access.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo::testing_support {
namespace {

// One column of 20 rows of 0.05 across y for the inlet profiles: grid and face positions, radii
// from `rinner`, and the weights (1 on a Cartesian grid, the ring areas r dr on a polar one).
constexpr int32_t ygrid = 25000, yface = 25100, radius = 25200, rface = 25300, weight = 25400;

using namespace kinetics_interface_words;

class CellWork : public KineticsInterfaceTest {
 protected:
  bool set_up_profile_rows(bool cartesian, float rinner) {
    use_kinetics(four_species());
    lay_out_species(4);
    if (!set_up()) return false;
    NX = 1;
    NY = 20;
    NXNY = 20;
    CARTES = cartesian;
    RINNER = rinner;
    KYYG = ygrid;
    KYYV = yface;
    KYR = radius;
    KYRV = rface;
    IANY = weight;
    for (int32_t iy = 1; iy <= 20; ++iy) {
      F[yface + iy] = 0.05f * iy;
      F[ygrid + iy] = 0.05f * (iy - 0.5f);
      F[rface + iy] = rinner + F[yface + iy];
      F[radius + iy] = rinner + F[ygrid + iy];
      F[weight + iy] = cartesian ? 1.0f : F[radius + iy] * 0.05f;
    }
    return true;
  }

  void SetUp() override {
    KineticsInterfaceTest::SetUp();
    lay_out_species(4);
  }
  // Air at 300 K (TEMP0 273) in every cell: Y(O2) 0.233, Y(N2) 0.767.
  void air() {
    set_field(11, 0.0f);
    set_field(12, 0.233f);
    set_field(13, 0.0f);
    set_field(14, 0.767f);
    set_field(16, 27.0f);
  }
  float property(int32_t section, int32_t cell = 5) {
    IGR = 9;
    ISC = section;
    float v = -1.0f;
    GXCHKI(cell, v);
    return v;
  }
};

TEST_F(CellWork, AirPropertiesInCgsAndSiUnits) {
  use_kinetics(four_species());
  ASSERT_TRUE(set_up());
  air();
  const float rho_cgs = property(DENST1);
  EXPECT_NEAR(rho_cgs, 1.1720E-3f, 1.0E-7f) << "P W / (R T), g/cm3";
  set_field(17, rho_cgs);
  const float h_over_t = property(SPEHT1);
  const float cp_cgs = F[kinetics_interface.stores.CP + 5];

  // cp of this air from the tables at 300 K, N2 1.040 and O2 0.918 J/(g K): 1.0116E7 erg/(g K),
  // within the fits' 0.3 %.
  EXPECT_NEAR(cp_cgs, 1.0116E7f, 0.003f * 1.0116E7f);
  EXPECT_NEAR(h_over_t, cp_cgs, 0.002f * cp_cgs) << "near 273 K the enthalpy rise is cp dT";

  // The same cell with SIUNIT: equal within the unit factors.
  int32_t err = 0;
  SPDPUT("CHEM", "SIUNIT", 3, 0.0f, 0, true, "", err);
  lay_out_species(4);
  ASSERT_TRUE(set_up());
  air();
  EXPECT_FLOAT_EQ(PRESS0, 101325.0f);
  const float rho_si = property(DENST1);
  EXPECT_NEAR(rho_si, rho_cgs * 1.0E3f, 1.0E-6f * rho_si);
  set_field(17, rho_si);
  property(SPEHT1);
  EXPECT_NEAR(F[kinetics_interface.stores.CP + 5], cp_cgs * 1.0E-4f, 1.0E-6f * cp_cgs * 1.0E-4f);
  NSPDAT = 0;

  // The temperature value 0 (and CONTEM) gives the mixture cp, never 0/0.
  set_field(16, 0.0f);
  const float at_zero = property(SPEHT1);
  EXPECT_TRUE(std::isfinite(at_zero));
  EXPECT_EQ(at_zero, F[kinetics_interface.stores.CP + 5]);
}

TEST_F(CellWork, Chemk1SourcesAreCreationMinusDestruction) {
  NUMPAT = 1;
  NAMPAT[1] = "CHEMK1";
  use_kinetics(one_reaction());
  ASSERT_TRUE(set_up());
  const float y[4] = {0.02f, 0.2f, 0.05f, 0.73f};
  for (int32_t k = 0; k < 4; ++k) set_field(11 + k, y[k]);
  set_field(16, 1227.0f);  // 1500 K
  set_field(17, 2.3E-4f);
  for (int32_t k = 0; k < 4; ++k) DTFALS[11 + k] = 1.0f;
  DTFALS[16] = 1.0f;
  CURPAT = "CHEMK1";
  IXF = IYF = 1;
  IXL = NX;
  IYL = NY;
  CO = -store(13);
  VAL = -store(14);
  KAP = store(15);
  KM1 = store(16);
  INDVAR = 11;
  ASSERT_TRUE(call(13, 1));
  // The library's own creation rates and destruction times at the cell.
  std::array<double, 4> Y = {0.02, 0.2, 0.05, 0.73};
  Y[3] = 1.0 - Y[0] - Y[1] - Y[2];
  std::array<double, 4> C{}, tau{};
  CKCRTM(static_cast<double>(2.3E-4f), 1500.0, Y.data(), ICKWRK(), RCKWRK(), C.data(), tau.data());
  const InterfaceStores& st = kinetics_interface.stores;
  for (int32_t k = 1; k <= 4; ++k) {
    const double t = tau[k - 1] > 0.0 && tau[k - 1] <= GREAT ? tau[k - 1] : GREAT;
    const double cdot = F[int64_t{st.CDOT} + (k - 1) * NXNY + 5];
    const double taud = F[int64_t{st.TAUD} + (k - 1) * NXNY + 5];
    const double expected = C[k - 1] * WT(k) - 2.3E-4 * y[k - 1] / t;
    EXPECT_NEAR(cdot * (taud - y[k - 1]), expected, 1.0E-5 * std::fabs(expected) + 1.0E-30) << k;
    EXPECT_LE(F[int64_t{st.DTF} + k], 1.0f) << "DTF never grows";
  }
  EXPECT_EQ(F[int64_t{L0F(CO)} + 5], F[int64_t{st.CDOT} + 5]) << "CO of species 1 is its CDOT";
  // The heat linearisation: HCO (HVAL - T) = -QH at the present temperature.
  const double hco = F[int64_t{st.HCO} + 5], hval = F[int64_t{st.HVAL} + 5];
  double qh = 0.0;
  for (int32_t k = 1; k <= 4; ++k) {
    const double cdot = F[int64_t{st.CDOT} + (k - 1) * NXNY + 5];
    const double taud = F[int64_t{st.TAUD} + (k - 1) * NXNY + 5];
    qh += (taud - y[k - 1]) * cdot * H273(k);
  }
  EXPECT_NEAR(hco * (hval - 1227.0), -qh, 1.0E-4 * std::fabs(qh));
}

TEST_F(CellWork, LaminarProfilesHaveTheirMeanAndShape) {
  struct Case {
    const char* what;
    bool cartesian;
    float rinner;
    double expected_peak;  // u_max / u_mean
  };
  // 20 rows of equal height across y, the mean PROFA = 2 (> 0: across y), weights 1 (plane) or
  // the ring areas r dr (pipe: Cartesian bound a = 0 with area weights).
  const Case cases[] = {{"plane channel", true, 0.0f, 1.5}, {"pipe", false, 0.0f, 2.0}};
  for (const Case& c : cases) {
    ASSERT_TRUE(set_up_profile_rows(c.cartesian, c.rinner));
    PROFA = 2.0f;
    CURPAT = "ICHEMKA";
    IGR = 11;
    INDVAR = 7;
    IXF = IXL = 1;
    IYF = 1;
    IYL = 20;
    VAL = -26000;
    int32_t nv = -1, sign = -1;
    NOCPRF(nv, sign);
    double mean = 0.0, area = 0.0, peak = 0.0;
    for (int32_t iy = 1; iy <= 20; ++iy) {
      mean += F[26000 + iy] * F[weight + iy];
      area += F[weight + iy];
      peak = std::max(peak, static_cast<double>(F[26000 + iy]));
    }
    EXPECT_NEAR(mean / area, 2.0, 1.0E-6 * 2.0) << c.what;
    EXPECT_NEAR(peak / 2.0, c.expected_peak, 0.01 * c.expected_peak) << c.what;
    EXPECT_EQ(sign, 0) << "ISIGN is for group 13";
  }
}

// An annular inlet, 0 at both faces: f = R^2 - r^2 + (R^2 - a^2) ln(r/R) / ln(R/a), its peak at
// r^2 = (R^2 - a^2) / (2 ln(R/a)), scaled to the weighted mean |M|. Rows of 0.05 across y, the
// patch from row 6 on a Cartesian grid (a is the face below it), or every row of a polar grid
// whose radii start at RINNER (a = RINNER, the ring areas as weights).
TEST_F(CellWork, AnnularProfileIsZeroAtBothFacesAndHasItsClosedForm) {
  struct Case {
    const char* what;
    bool cartesian;
    float rinner;
    int32_t first_row;
  };
  const Case cases[] = {{"Cartesian, rows 6-20", true, 0.0f, 6}, {"polar, RINNER 0.5", false, 0.5f, 1}};
  for (const Case& c : cases) {
    ASSERT_TRUE(set_up_profile_rows(c.cartesian, c.rinner));
    PROFA = 3.0f;
    CURPAT = "ICHEMKA";
    IGR = 11;
    INDVAR = 7;
    IXF = IXL = 1;
    IYF = c.first_row;
    IYL = 20;
    VAL = -26000;
    std::fill(&F[26001], &F[26021], -1.0f);
    int32_t nv = -1, sign = -1;
    NOCPRF(nv, sign);
    const int32_t faces = c.cartesian ? yface : rface, centres = c.cartesian ? ygrid : radius;
    const double a = c.cartesian ? F[faces + c.first_row - 1] : c.rinner, R = F[faces + 20];
    const auto f = [&](double r) {
      return R * R - r * r + (R * R - a * a) * std::log(r / R) / std::log(R / a);
    };
    EXPECT_NEAR(f(a), 0.0, 1.0E-12) << c.what;
    double sf = 0.0, sw = 0.0, mean = 0.0;
    for (int32_t iy = c.first_row; iy <= 20; ++iy) {
      sf += f(F[centres + iy]) * F[weight + iy];
      sw += F[weight + iy];
      mean += F[26000 + iy] * F[weight + iy];
    }
    EXPECT_NEAR(mean / sw, 3.0, 1.0E-6 * 3.0) << c.what;
    double peak = 0.0;
    int32_t peak_row = 0;
    for (int32_t iy = c.first_row; iy <= 20; ++iy) {
      const double expected = f(F[centres + iy]) * 3.0 * sw / sf;
      EXPECT_NEAR(F[26000 + iy], expected, 1.0E-5 * 3.0) << c.what << " row " << iy;
      if (F[26000 + iy] > peak) {
        peak = F[26000 + iy];
        peak_row = iy;
      }
    }
    const double r_peak = std::sqrt((R * R - a * a) / (2.0 * std::log(R / a)));
    EXPECT_NEAR(F[centres + peak_row], r_peak, 0.05) << c.what << ": the peak lies off centre";
    EXPECT_LT(F[26000 + c.first_row], 0.25 * peak) << c.what << ": near 0 at the inner face";
    EXPECT_LT(F[26000 + 20], 0.25 * peak) << c.what << ": near 0 at the outer face";
    if (c.first_row > 1) { EXPECT_EQ(F[26000 + c.first_row - 1], -1.0f) << "outside the patch"; }
  }
}

// The derived fields of the clean-up: "M" + the species name's first three characters holds the
// mole fraction, "EL" + the element symbol the element's mass fraction.
TEST_F(CellWork, MoleAndElementFractionFields) {
  lay_out_species(4, {{20, "MH2O", store(12), false},
                      {21, "ELH", store(13), false},
                      {22, "ELO", store(14), false},
                      {23, "ELN", store(15), false}});
  use_kinetics(four_species());
  ASSERT_TRUE(set_up());
  const float y[4] = {0.02f, 0.2f, 0.05f, 0.73f};
  for (int32_t k = 0; k < 4; ++k) set_field(11 + k, y[k]);
  NTPRIN = NPRINT = 1000;
  ASSERT_TRUE(call(19, 5));
  // By hand, with the fixture's molecular and atomic weights.
  const double n[4] = {0.02 / 2.01594, 0.2 / 31.9988, 0.05 / 18.01534, 0.73 / 28.0134};
  const double moles = n[0] + n[1] + n[2] + n[3];
  EXPECT_NEAR(F[M0F[20] + 4], n[2] / moles, 1.0E-6);
  const double h = 2.0 * 1.00797 * (n[0] + n[2]), o = 15.9994 * (2.0 * n[1] + n[2]),
               nitrogen = 2.0 * 14.0067 * n[3];
  EXPECT_NEAR(F[M0F[21] + 4], h, 1.0E-6);
  EXPECT_NEAR(F[M0F[22] + 4], o, 1.0E-6);
  EXPECT_NEAR(F[M0F[23] + 4], nitrogen, 1.0E-6);
  EXPECT_NEAR(h + o + nitrogen, 1.0, 1.0E-5);
}

TEST_F(CellWork, CleanUpOfTheMassFractions) {
  use_kinetics(four_species());
  ASSERT_TRUE(set_up());
  struct Case {
    std::array<float, 3> y;
    std::array<float, 4> expected;
  };
  const Case cases[] = {{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
                        {{0.4f, 0.4f, 0.4f}, {1.0f / 3, 1.0f / 3, 1.0f / 3, 0.0f}}};
  for (const Case& c : cases) {
    for (int32_t k = 0; k < 3; ++k) set_field(11 + k, c.y[static_cast<size_t>(k)]);
    set_field(14, 0.5f);
    NTPRIN = NPRINT = 1000;
    ASSERT_TRUE(call(19, 5));
    for (int32_t k = 0; k < 4; ++k)
      EXPECT_NEAR(F[M0F[11 + k] + 3], c.expected[static_cast<size_t>(k)], 1.0E-6) << k;
  }
}

// The residual of one reaction 2 H2 + O2 => 2 H2O at fixed temperature, differentiated by hand:
// concentrations C_k = P/(R T) (Y_k/W_k)/S with S = sum Y_j/W_j, Y_4 = 1 - Y_1 - Y_2 - Y_3;
// q = k C_1^2 C_2; F_k = -ap (Y_k - PREV_k) + V W_k nu_k q.
TEST_F(CellWork, JacobianMatchesTheAnalyticOne) {
  use_kinetics(one_reaction());
  ASSERT_TRUE(set_up());
  const double P = 1013250.0, T = 1500.0, V = 2.0, ap = 3.0E-3;
  const double W[4] = {WT(1), WT(2), WT(3), WT(4)};
  const double nu[4] = {-2.0, -1.0, 2.0, 0.0};
  const double kf = 1.0e12 * std::exp(-8000.0 / T);
  double soln[5] = {0.02, 0.2, 0.05, 0.0, 0.0}, prev[5] = {0.02, 0.2, 0.05, 0.0, 0.0};
  double su[5] = {0, 0, 0, 0, 0}, aps[5] = {ap, ap, ap, 0, 0};
  double reswrk[40] = {}, resid[5] = {}, base[5] = {}, jac[9] = {};
  VQXJAC(4, 3, false, 1.0E-8, 1.0E-8, P, T - 273.0, V, ICKWRK(), RCKWRK(), W, reswrk, prev, prev,
         soln, resid, base, jac, su, aps, &H273(1), false, 1.0, 273.0);
  double Y[4] = {soln[0], soln[1], soln[2], 1.0 - soln[0] - soln[1] - soln[2]};
  double S = 0.0;
  for (int k = 0; k < 4; ++k) S += Y[k] / W[k];
  const double c0 = P / (8.314E7 * T);
  auto conc = [&](int k) { return c0 * Y[k] / W[k] / S; };
  auto dconc = [&](int k, int j) {  // dC_k / dY_j, j < 3
    const double dS = 1.0 / W[j] - 1.0 / W[3];
    const double dy = (k == j ? 1.0 : 0.0) - (k == 3 ? 1.0 : 0.0);
    return c0 * (dy / (W[k] * S) - Y[k] / W[k] * dS / (S * S));
  };
  const double C1 = conc(0), C2 = conc(1);
  for (int j = 0; j < 3; ++j) {
    const double dq = kf * (2.0 * C1 * C2 * dconc(0, j) + C1 * C1 * dconc(1, j));
    for (int k = 0; k < 3; ++k) {
      const double analytic = -(k == j ? ap : 0.0) + V * W[k] * nu[k] * dq;
      EXPECT_NEAR(jac[k + 3 * j], analytic, 1.0E-5 * std::fabs(analytic) + 1.0E-12)
          << "dF" << k + 1 << "/dY" << j + 1;
    }
  }
  EXPECT_EQ(soln[0], 0.02) << "the unknowns are given back exactly";
}

}  // namespace
}  // namespace braxo::testing_support
