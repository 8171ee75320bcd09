// GXCHKI's equation hooks on a column of three cells (NX 1, NY 3), worked by hand from the
// stores' values: the face coefficient times the mixture molar mass and the Soret factor of the
// north face (group 8 section 9), the Soret terms, the diffusion-velocity correction and the
// enthalpy carried by species diffusion into HAP and HSU (section 11), and their addition to the
// temperature equation (section 12). HAP and HSU are cleared once per slab and sweep, not per
// call; the high-face Soret terms of each species are carried to the next slab as its own.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "models/chemistry/kinetics/kinetics_interface_fixture.hpp"
#include "rundata/patches/neighbour_indexes.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/word_types.hpp"

namespace braxo::testing_support {
namespace {

using namespace kinetics_interface_words;

class EquationHooks : public KineticsInterfaceTest {
 protected:
  // Assembly stores of the slab (one slab's words each).
  static constexpr int32_t kAn = 26000, kD8 = 26020, kAp = 26040, kSu = 26060, kDy = 26080,
                           kNorth = 26100, kAe = 26120, kAh = 26140, kD7 = 26160, kDz = 26180,
                           kDzg = 26200, kCarried = 26300;

  // Species H2, O2, H2O, N2 of the kinetics and transport files (H2 with thermal-diffusion data);
  // library viscosity, diffusion and thermal diffusion on, energy solved.
  void start(int32_t nz) {
    NX = 1;
    NY = 3;
    NXNY = 3;
    NZ = nz;
    NZSTEP = nz;
    lay_out_species(4, {{stdvar::U1, "U1", store(10), true}});
    ENUL = ENULA = ENULB = TLPXN(9);
    ENUT = 0.0f;
    const std::vector<tt::Molecule> molecules = {tt::hydrogen(), tt::oxygen(), tt::water(),
                                                 tt::nitrogen()};
    tt::TransportFile f = tt::transport_file(molecules);
    f.light = {1};
    f.thermal_diffusion_fits.assign(static_cast<size_t>(f.NO * f.KK() * f.NLITE()), 0.1);
    use_kinetics(tt::kinetics_of(molecules));
    use_transport(f);
    ASSERT_TRUE(set_up());
    const KineticsInterfaceState& s = kinetics_interface;
    ASSERT_TRUE(s.diffusion_terms && s.thermal_diffusion && s.temperature_diffusion);
    KAN = kAn;
    KD8 = kD8;
    KAP = kAp;
    KSU = kSu;
    KXYDY = kDy;
    KAE = kAe;
    KAH = kAh;
    KD7 = kD7;
    KXYDZ = kDz;
    KXYDZG = kDzg;
    INN = kNorth;
    for (int32_t i = 1; i <= 3; ++i) set_word_int(kNorth + i, i < 3 ? i + 1 : i);
  }

  // The cells' state and stores: Y(k, i), T, rho, DK, DTK, HK, the widths and coefficients.
  static constexpr float kY1[3] = {0.05f, 0.02f, 0.04f}, kT[3] = {727.0f, 927.0f, 827.0f},
                         kRho[3] = {3.0E-4f, 2.5E-4f, 2.7E-4f}, kAnorth[3] = {0.4f, 0.6f, 0.0f},
                         kWidth[3] = {0.1f, 0.2f, 0.1f};
  static float dk(int32_t k, int32_t i) { return 0.5f + 0.1f * k + 0.01f * i; }
  static float dtk(int32_t k, int32_t i) { return k == 1 ? 0.004f * i : 0.0f; }
  static float hk(int32_t k, int32_t i) { return 1.0E9f * (5 - k) + 1.0E7f * i; }
  void fill_cells() {
    const InterfaceStores& st = kinetics_interface.stores;
    for (int32_t i = 1; i <= 3; ++i) {
      const float y1 = kY1[i - 1];
      F[M0F[11] + i] = y1;
      F[M0F[12] + i] = 0.2f;
      F[M0F[13] + i] = 0.1f;
      F[M0F[14] + i] = 1.0f - y1 - 0.3f;
      F[M0F[16] + i] = kT[i - 1];
      F[M0F[17] + i] = kRho[i - 1];
      for (int32_t k = 1; k <= 4; ++k) {
        F[st.DK + (k - 1) * 3 + i] = dk(k, i);
        F[st.DTK + (k - 1) * 3 + i] = dtk(k, i);
        F[st.HK + (k - 1) * 3 + i] = hk(k, i);
      }
      F[kAn + i] = kAnorth[i - 1];
      F[kDy + i] = kWidth[i - 1];
      F[kAp + i] = F[kSu + i] = F[kAe + i] = 0.0f;
    }
    for (int32_t i = 1; i <= 3; ++i) F[kD8 + i] = F[M0F[11] + (i < 3 ? i + 1 : i)];
  }
  static double wmix(int32_t i) {
    double r = 0.0;
    for (int32_t k = 1; k <= 4; ++k) r += F[M0F[10 + k] + i] / WT(k);
    return 1.0 / r;
  }
  static float hap(int32_t i) { return F[kinetics_interface.stores.HAP + i]; }
  static float hsu(int32_t i) { return F[kinetics_interface.stores.HSU + i]; }
};

TEST_F(EquationHooks, NorthFaceTermsOfAColumnByHand) {
  start(1);
  fill_cells();
  // Section 9 and 11 of H2, then 12 of the temperature.
  INDVAR = 11;
  NDIREC = 1;
  ASSERT_TRUE(call(8, 9));

  std::array<double, 4> C{}, soret{}, ap{}, su{}, HAP{}, HSU{};
  int32_t into_north = 0, into_own = 0;
  const double tiny = TINY;
  const auto north = [](int32_t i) { return i < 3 ? i + 1 : i; };
  for (int32_t i = 1; i <= 3; ++i) {
    const int32_t j = north(i);
    const double before = kAnorth[i - 1];
    C[i] = before * wmix(i);
    EXPECT_NEAR(F[kAn + i], C[i], 1.0E-6 * C[i] + 1.0E-30) << "D W, cell " << i;
    const double aP = dtk(1, i) / (tiny + kY1[i - 1]) + tiny, aN = dtk(1, j) / (tiny + kY1[j - 1]) + tiny;
    const double rdP = kRho[i - 1] * (tiny + dk(1, i)), rdN = kRho[j - 1] * (tiny + dk(1, j));
    const double A = (aP * rdP + aN * rdN) / (rdP + rdN);
    soret[i] = -wmix(i) * A * before * std::log((273.0 + kT[j - 1]) / (273.0 + kT[i - 1]));
    EXPECT_NEAR(F[kinetics_interface.stores.VDFN + i], soret[i], 1.0E-5 * std::fabs(soret[i]) + 1.0E-12)
        << "Soret factor, cell " << i;
  }
  EXPECT_LT(soret[1], 0.0) << "towards the hotter cell";
  EXPECT_GT(soret[2], 0.0) << "towards the cooler cell";

  ASSERT_TRUE(call(8, 11));
  for (int32_t i = 1; i <= 3; ++i) {
    const int32_t j = north(i);
    const double yp = kY1[i - 1], yn = kY1[j - 1];
    double g = yn, u = 0.0;
    const double s = soret[i];
    if (s > 0.0) {
      ap[j] += s;
      su[j] += (yp - g) * s;
      u = s * yp;
    } else if (s < 0.0) {
      ap[i] -= s;
      su[i] -= (g - yp) * s;
      u = s * yn;
    }
    g /= wmix(i) / wmix(j);
    EXPECT_NEAR(F[kD8 + i], g, 1.0E-6 * g) << "neighbour value over R, cell " << i;
    const double J = C[i] * (yp - g) + u;
    const double tp = 273.0 + kT[i - 1], tn = 273.0 + kT[j - 1];
    const double dhp = hk(1, i) - hk(4, i), dhn = hk(1, j) - hk(4, j);
    if (J > 0.0) {
      ++into_north;
      HAP[j] += dhn * J / tn;
      HSU[j] += (dhn - dhp) * J;
    } else if (J < 0.0) {
      ++into_own;
      HAP[i] -= dhp * J / tp;
      HSU[i] -= (dhn - dhp) * J;
    }
  }
  for (int32_t i = 1; i <= 3; ++i) {
    EXPECT_NEAR(F[kAp + i], ap[i], 1.0E-5 * std::fabs(ap[i]) + 1.0E-12) << "AP, cell " << i;
    EXPECT_NEAR(F[kSu + i], su[i], 1.0E-5 * std::fabs(su[i]) + 1.0E-12) << "SU, cell " << i;
    EXPECT_NEAR(hap(i), HAP[i], 1.0E-5 * std::fabs(HAP[i]) + 1.0E-6) << "HAP, cell " << i;
    EXPECT_NEAR(hsu(i), HSU[i], 1.0E-5 * std::fabs(HSU[i]) + 1.0E-6) << "HSU, cell " << i;
  }
  EXPECT_TRUE(into_north > 0 && into_own > 0) << "fluxes of both signs";

  // The east face of the same slab and sweep adds nothing (no east coefficient) and does not
  // clear what the north face collected.
  NDIREC = 3;
  ASSERT_TRUE(call(8, 11));
  for (int32_t i = 1; i <= 3; ++i) EXPECT_NEAR(hap(i), HAP[i], 1.0E-5 * std::fabs(HAP[i]) + 1.0E-6);

  // Section 12: the temperature equation takes them.
  INDVAR = 16;
  for (int32_t i = 1; i <= 3; ++i) F[kAp + i] = F[kSu + i] = 1.0f;
  ASSERT_TRUE(call(8, 12));
  for (int32_t i = 1; i <= 3; ++i) {
    EXPECT_FLOAT_EQ(F[kAp + i], 1.0f + hap(i));
    EXPECT_FLOAT_EQ(F[kSu + i], 1.0f + hsu(i));
  }

  // The next sweep starts them afresh: the same faces give the same terms, not twice them.
  ++ISWEEP;
  fill_cells();
  INDVAR = 11;
  NDIREC = 1;
  ASSERT_TRUE(call(8, 9));
  ASSERT_TRUE(call(8, 11));
  for (int32_t i = 1; i <= 3; ++i)
    EXPECT_NEAR(hap(i), HAP[i], 1.0E-5 * std::fabs(HAP[i]) + 1.0E-6) << "cell " << i;
}

// Each species' high-face Soret terms are carried to the next slab into its own carried-over
// source and coefficient (group 19 section 10), not the last species' into all.
TEST_F(EquationHooks, HighFaceSoretTermsAreCarriedSpeciesBySpecies) {
  start(3);
  fill_cells();
  const InterfaceStores& st = kinetics_interface.stores;
  ASSERT_GT(st.SUHI, 0);
  const float s[3] = {0.3f, 0.7f, 0.0f};
  for (int32_t k = 1; k <= 2; ++k)
    for (int32_t i = 1; i <= 3; ++i) F[st.VDFH + (k - 1) * 3 + i] = s[k - 1];
  for (int32_t n = 0; n < 4; ++n) {
    LOFLUX[11 + n] = kCarried + 40 * n;
    LODFCO[11 + n] = kCarried + 40 * n + 20;
  }
  std::fill(&F[kCarried], &F[kCarried + 200], 0.0f);
  NDIREC = 5;
  for (int32_t v = 11; v <= 12; ++v) {
    INDVAR = v;
    for (int32_t i = 1; i <= 3; ++i) {
      F[kAh + i] = 0.0f;
      F[kD7 + i] = 0.5f * F[M0F[v] + i];  // the high neighbour's value as assembled
    }
    ASSERT_TRUE(call(8, 11)) << v;
  }
  ASSERT_TRUE(call(19, 10));
  for (int32_t k = 1; k <= 2; ++k) {
    const int32_t v = 10 + k;
    for (int32_t i = 1; i <= 3; ++i) {
      const float y = F[M0F[v] + i];
      EXPECT_FLOAT_EQ(F[LODFCO[v] + i], s[k - 1]) << "species " << k << " cell " << i;
      EXPECT_FLOAT_EQ(F[LOFLUX[v] + i], (y - 0.5f * y) * s[k - 1]) << "species " << k;
    }
  }
  EXPECT_EQ(F[LODFCO[13] + 1], 0.0f) << "species 3 has no Soret terms";
}

}  // namespace
}  // namespace braxo::testing_support
