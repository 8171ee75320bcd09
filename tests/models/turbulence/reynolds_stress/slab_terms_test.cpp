// The slab fields of an iteration: the productions P_ij and D_ij and each option's rapid pressure
// strain on cells with a full stress tensor and a divergence-free velocity gradient, against
// plain 3 x 3 tensor loops; the pure-shear figures; the fields UST194 derives from KE; the
// algebraic scalar fluxes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "assembly/grid_directions.hpp"
#include "rsm_slab.hpp"

namespace braxo {
namespace {

using rsm::words;
using Tensor = std::array<std::array<double, 3>, 3>;

constexpr int SIX[3][3] = {{0, 3, 4}, {3, 1, 5}, {4, 5, 2}};

class RsmSlabTerms : public testing_support::RsmSlab {
 protected:
  // Cell i: a symmetric positive stress tensor and a gradient G[j][k] = dU_j/dx_k with zero
  // trace.
  static Tensor stresses(int i) {
    const double a = 0.1 * i;
    return {{{0.9 + a, -0.21 + 0.01 * i, 0.07}, {-0.21 + 0.01 * i, 0.5 + 0.5 * a, -0.05 * a},
             {0.07, -0.05 * a, 0.7 - 0.2 * a}}};
  }
  static Tensor gradients(int i) {
    const double a = 0.3 * i;
    return {{{0.4 - a, 1.3, -0.2 + 0.1 * a}, {0.6 * a, -0.7 + 0.5 * a, 0.25},
             {-0.35, 0.9 - 0.2 * a, 0.3 + 0.5 * a}}};
  }
  static double k_of(int i) {
    const Tensor r = stresses(i);
    return 0.5 * (r[0][0] + r[1][1] + r[2][2]);
  }
  static double e_of(int i) { return 0.3 + 0.05 * i; }

  // The run with all stresses solved under `option`, its fields set cell by cell, UST194.
  void run(int32_t option) {
    full_tensor_run();
    IRSMHM = option;
    set_up_model();
    const int32_t vars[6] = {kU2, kV2, kW2, kUV, kUW, kVW};
    for (int i = 1; i <= kNxny; ++i) {
      const Tensor r = stresses(i), g = gradients(i);
      for (int a = 0; a < 3; ++a)
        for (int b = a; b < 3; ++b) var(vars[SIX[a][b]], i) = static_cast<float>(r[a][b]);
      var(stdvar::KE, i) = static_cast<float>(k_of(i));
      var(stdvar::EP, i) = static_cast<float>(e_of(i));
      for (int c = 0; c < 3; ++c)
        for (int d = 0; d < 3; ++d) field(static_cast<rsm::Field>(rsm::DUDX + 3 * c + d))[i] =
            static_cast<float>(g[c][d]);
    }
    IGR = 19;
    ISC = 4;
    UST194();
  }
  static double six(rsm::Field family, int k, int i) {
    return field(static_cast<rsm::Field>(family + k))[i];
  }
  // P_ij = -(R_ik G_jk + R_jk G_ik); D_ij = -(R_ik G_kj + R_jk G_ki).
  static Tensor production(const Tensor& r, const Tensor& g) {
    Tensor p{};
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b)
        for (int k = 0; k < 3; ++k) p[a][b] -= r[a][k] * g[b][k] + r[b][k] * g[a][k];
    return p;
  }
  static Tensor d_tensor(const Tensor& r, const Tensor& g) {
    Tensor d{};
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b)
        for (int k = 0; k < 3; ++k) d[a][b] -= r[a][k] * g[k][b] + r[b][k] * g[k][a];
    return d;
  }
  static double tolerance(double x) { return 2e-5 * (1.0 + std::fabs(x)); }
};

TEST_F(RsmSlabTerms, ProductionsAndRapidTermsOfEachOption) {
  for (int32_t option : {0, 1, 2, 3}) {
    run(option);
    const rsm::Constants c = words.c;
    for (int i = 1; i <= kNxny; ++i) {
      const Tensor r = stresses(i), g = gradients(i);
      const Tensor p = production(r, g);
      const double pk = std::max(0.0, 0.5 * (p[0][0] + p[1][1] + p[2][2]));
      const std::string at = "option " + std::to_string(option) + " cell " + std::to_string(i);
      EXPECT_NEAR(field(rsm::PK)[i], pk, tolerance(pk)) << at;
      EXPECT_GE(field(rsm::PK)[i], 0.0f) << at;
      for (int a = 0; a < 3; ++a)
        for (int b = a; b < 3; ++b)
          EXPECT_NEAR(six(rsm::PU2, SIX[a][b], i), p[a][b], tolerance(p[a][b])) << at;
      Tensor rapid{};
      const double k = k_of(i), e = e_of(i);
      if (option == 3) {
        // b = R/2k - I/3, S and W the strain and rotation; the quadratic term in D.
        Tensor bb{}, s{}, w{};
        for (int a = 0; a < 3; ++a)
          for (int q = 0; q < 3; ++q) {
            bb[a][q] = 0.5 * r[a][q] / k - (a == q ? 1.0 / 3.0 : 0.0);
            s[a][q] = 0.5 * (g[a][q] + g[q][a]);
            w[a][q] = 0.5 * (g[a][q] - g[q][a]);
          }
        double ii = 0.0, t = 0.0;
        for (int a = 0; a < 3; ++a)
          for (int q = 0; q < 3; ++q) ii += bb[a][q] * bb[a][q], t += bb[a][q] * s[a][q];
        for (int a = 0; a < 3; ++a)
          for (int q = a; q < 3; ++q) {
            double b2 = 0.0, bs = 0.0, bw = 0.0;
            for (int m = 0; m < 3; ++m) {
              b2 += bb[a][m] * bb[m][q];
              bs += bb[a][m] * s[q][m] + bb[q][m] * s[a][m];
              bw += bb[a][m] * w[q][m] + bb[q][m] * w[a][m];
            }
            const double delta = a == q ? 1.0 : 0.0;
            const int kk = SIX[a][q];
            const double d = c.RSC2 * e * (b2 - ii * delta / 3.0);
            const double r3 = (c.SSGC3 - c.SSGC3S * std::sqrt(ii)) * k * s[a][q];
            const double r4 = c.SSGC4 * k * (bs - 2.0 / 3.0 * t * delta);
            const double r5 = c.SSGC5 * k * bw;
            EXPECT_NEAR(six(rsm::DU2, kk, i), d, tolerance(d)) << at;
            EXPECT_NEAR(six(rsm::R3U2, kk, i), r3, tolerance(r3)) << at;
            EXPECT_NEAR(six(rsm::R4U2, kk, i), r4, tolerance(r4)) << at;
            EXPECT_NEAR(six(rsm::R5U2, kk, i), r5, tolerance(r5)) << at;
            EXPECT_NEAR(six(rsm::BU2, kk, i), bb[a][q], tolerance(bb[a][q])) << at;
          }
        continue;
      }
      const Tensor d = d_tensor(r, g);
      for (int a = 0; a < 3; ++a)
        for (int q = 0; q < 3; ++q) {
          const double iso = a == q ? 2.0 / 3.0 * pk : 0.0;
          rapid[a][q] = -c.RSALF * (p[a][q] - iso);
          if (option == 2)
            rapid[a][q] += -c.RSBET * (d[a][q] - iso) - c.RSGAM * k * (g[a][q] + g[q][a]);
        }
      for (int a = 0; a < 3; ++a)
        for (int q = a; q < 3; ++q)
          EXPECT_NEAR(six(rsm::DU2, SIX[a][q], i), rapid[a][q], tolerance(rapid[a][q])) << at;
      // Each stress over k, and EPDK.
      EXPECT_NEAR(field(rsm::UVDK)[i], r[0][1] / k, 1e-5) << at;
      EXPECT_NEAR(field(rsm::EPDK)[i], e / k, 1e-5) << at;
    }
  }
}

TEST_F(RsmSlabTerms, PureShear) {
  // U_y = 1, uv = -0.3, u2 = v2 = 0.6 (w2 = 0, KE = 0.6): PU2 0.6, PV2 0, PUV -0.6, PK 0.3, and
  // the IPM rapid terms -0.24, 0.12, 0.12, 0.36.
  variables({{stdvar::U1, "U1"}, {stdvar::V1, "V1"}, {stdvar::KE, "KE"}, {stdvar::EP, "EP"},
             {kU2, "U2RS"}, {kV2, "V2RS"}, {kW2, "W2RS"}, {kUV, "UVRS"}});
  IRSMHM = 0;
  set_up_model();
  for (int i = 1; i <= kNxny; ++i) {
    var(kU2, i) = var(kV2, i) = 0.6f;
    var(kW2, i) = 0.0f;
    var(kUV, i) = -0.3f;
    var(stdvar::KE, i) = 0.6f;
    var(stdvar::EP, i) = 1.0f;
    field(rsm::DUDY)[i] = 1.0f;
  }
  UST194();
  EXPECT_NEAR(field(rsm::PU2)[4], 0.6f, 1e-6);
  EXPECT_NEAR(field(rsm::PV2)[4], 0.0f, 1e-6);
  EXPECT_NEAR(field(rsm::PUV)[4], -0.6f, 1e-6);
  EXPECT_NEAR(field(rsm::PK)[4], 0.3f, 1e-6);
  EXPECT_NEAR(field(rsm::DU2)[4], -0.24f, 1e-6);
  EXPECT_NEAR(field(rsm::DV2)[4], 0.12f, 1e-6);
  EXPECT_NEAR(field(rsm::DW2)[4], 0.12f, 1e-6);
  EXPECT_NEAR(field(rsm::DUV)[4], 0.36f, 1e-6);
  // A negative total normal production leaves PK at 0.
  for (int i = 1; i <= kNxny; ++i) field(rsm::DUDY)[i] = 0.0f, field(rsm::DUDX)[i] = 1.0f,
                                   field(rsm::DVDY)[i] = -1.0f + 0.0f * i;
  var(kU2, 4) = 2.0f;
  UST194();
  EXPECT_EQ(field(rsm::PK)[4], 0.0f);
}

TEST_F(RsmSlabTerms, NormalStressesFromKeAndKeFromTheStresses) {
  // No normal stress solved: the fractions of KE.
  variables({{stdvar::KE, "KE"}, {stdvar::EP, "EP"}, {kU2, "U2RS", false}, {kV2, "V2RS", false},
             {kW2, "W2RS", false}, {kUV, "UVRS"}});
  IRSMHM = 1;
  set_up_model();
  for (int i = 1; i <= kNxny; ++i) var(stdvar::KE, i) = 2.0f, var(stdvar::EP, i) = 1.0f;
  UST194();
  EXPECT_EQ(var(kU2, 6), 1.0f);
  EXPECT_EQ(var(kV2, 6), 1.0f);
  EXPECT_EQ(var(kW2, 6), 2.0f);

  // Stresses solved, KE and EP not: the stresses bounded by 1E-10, KE half their sum, and EP
  // following the production (at least TINY).
  variables({{stdvar::KE, "KE", false}, {stdvar::EP, "EP", false}, {kU2, "U2RS"}, {kV2, "V2RS"},
             {kW2, "W2RS"}, {kUV, "UVRS"}});
  set_up_model();
  EXPECT_EQ(words.RSMODE, 3);
  var(kU2, 3) = -0.5f;
  var(kV2, 3) = var(kW2, 3) = 0.0f;
  UST194();
  EXPECT_EQ(var(kU2, 3), 1.0E-10f);
  EXPECT_EQ(var(kW2, 3), 1.0E-10f);
  EXPECT_NEAR(var(stdvar::KE, 3), 1.5E-10f, 1e-16);
  EXPECT_EQ(var(stdvar::EP, 3), TINY);  // no gradients: no production
}

TEST_F(RsmSlabTerms, AZeroKeGivesFiniteRatios) {
  run(0);
  for (int i = 1; i <= kNxny; ++i) var(stdvar::KE, i) = 0.0f;
  UST194();
  for (int i = 1; i <= kNxny; ++i) {
    EXPECT_TRUE(std::isfinite(field(rsm::EPDK)[i])) << i;
    EXPECT_TRUE(std::isfinite(field(rsm::U2DK)[i])) << i;
  }
}

TEST_F(RsmSlabTerms, UprodkNeedsTheTurbulentViscosity) {
  variables({{stdvar::KE, "KE"}, {stdvar::EP, "EP"}});
  VIST = 0;
  IRSMHM = 0;
  set_up_model();
  runs_left();
  EXPECT_TRUE(stops([] { UST194(); }));
  EXPECT_TRUE(testing_support::has_line(printed(), "No storage is provided for the variable"));
}

// Level 2: the fluxes of H1 from the stresses and its gradient, relaxed by DTFALS of the flux.
TEST_F(RsmSlabTerms, AlgebraicFluxesOfTheEnthalpy) {
  // A run of one slab: DSDZ is 0 and no z flux is formed.
  NZ = 1;
  IZ = IZSTEP = 1;
  use_flag_words();
  const int32_t offsets[7] = {0, 1, -1, kNy, -kNy, kNfm, -kNfm};
  std::copy(offsets, offsets + 7, IOFFNB);
  variables({{stdvar::KE, "KE"}, {stdvar::EP, "EP"}, {stdvar::H1, "H1"}, {kU2, "U2RS"},
             {kV2, "V2RS"}, {kW2, "W2RS"}, {kUV, "UVRS"}, {kUW, "UWRS"}, {kVW, "VWRS"},
             {kUT, "UTRS", false}, {kVT, "VTRS", false}, {kWT, "WTRS", false}});
  IRSMHM = 0;
  IRSMSM = 1;
  set_up_model();
  ASSERT_EQ(words.SFMODE, 2);
  // H1 = 2x + 3y; the stresses of each cell, k/e = 0.5.
  for (int i = 1; i <= kNxny; ++i) {
    var(stdvar::H1, i) = 2.0f * F[KXYXG + i] + 3.0f * F[KXYYG + i];
    var(kU2, i) = 0.4f + 0.01f * i, var(kV2, i) = 0.3f, var(kW2, i) = 0.5f;
    var(kUV, i) = -0.1f, var(kUW, i) = 0.02f * i, var(kVW, i) = 0.05f;
    field(rsm::EPDK)[i] = 2.0f;
    var(kUT, i) = var(kVT, i) = var(kWT, i) = 7.0f;
  }
  DTFALS[kUT] = DTFALS[kVT] = DTFALS[kWT] = 1.0f;
  INDVAR = stdvar::H1;
  UST199();
  for (int i = 1; i <= kNxny; ++i) {
    const float ux = 2.0f, uy = 3.0f;
    EXPECT_NEAR(field(rsm::DSDX)[i], ux, 1e-4) << i;
    EXPECT_NEAR(field(rsm::DSDY)[i], uy, 1e-4) << i;
    const double fx = -0.3 / 2.0 * (var(kU2, i) * ux + var(kUV, i) * uy);
    const double fy = -0.3 / 2.0 * (var(kUV, i) * ux + var(kV2, i) * uy);
    EXPECT_NEAR(var(kUT, i), fx, 1e-5) << i;
    EXPECT_NEAR(var(kVT, i), fy, 1e-5) << i;
  }
  EXPECT_EQ(cells(words.field[rsm::DSDZ].loc), std::vector<float>(kNxny, 0.0f));
  EXPECT_EQ(var(kWT, 5), 7.0f);  // no z flux in a run of one slab
  // DTFALS 0 keeps the old values; 0.5 goes half way.
  DTFALS[kUT] = 0.0f;
  DTFALS[kVT] = 0.5f;
  const float before = var(kVT, 5);
  var(kUT, 5) = 11.0f;
  var(kVT, 5) = 1.0f;
  UST199();
  EXPECT_EQ(var(kUT, 5), 11.0f);
  EXPECT_NEAR(var(kVT, 5), 0.5f * 1.0f + 0.5f * before, 1e-6);
}

TEST_F(RsmSlabTerms, FluxVariablesOfAScalar) {
  variables({{stdvar::KE, "KE"}, {stdvar::EP, "EP"}, {stdvar::H1, "H1"}, {kSc, "SC12"},
             {kUsc, "USC1"}, {kUT, "UTRS"}});
  ITEM1 = 0;
  IRSMSM = 2;
  IRSMHM = 0;
  set_up_model();
  EXPECT_EQ(L0FLUX(stdvar::H1, 1234, 'U'), 1234);  // H1: the location passed in
  EXPECT_EQ(L0FLUX(kSc, 0, 'U'), M0F[kUsc]);       // SC12: USC1
  DTFALS[kUsc] = -0.4f;
  DTFALS[kUT] = 0.7f;
  EXPECT_FLOAT_EQ(DTFFLX(kSc, 0, 'U'), 0.4f);
  EXPECT_FLOAT_EQ(DTFFLX(stdvar::H1, kUT, 'U'), 0.7f);
  // Flag entries are rounded: 0.6 sets, 0.4 and 1.6 do not.
  for (auto [value, set] : {std::pair{0.6f, true}, {0.4f, false}, {1.6f, false}}) {
    per_variable(words.GTURB, kSc) = value;
    EXPECT_EQ(LGTURB(kSc), set) << value;
  }
  // A flux variable that is not stored stops the run, for SC12 and for H1 alike.
  runs_left();
  EXPECT_TRUE(stops([&] { L0FLUX(kSc, 0, 'V'); }));
  EXPECT_TRUE(stops([&] { DTFFLX(kSc, 0, 'W'); }));
  EXPECT_TRUE(stops([&] { L0FLUX(stdvar::H1, 0, 'V'); }));
  EXPECT_TRUE(stops([&] { DTFFLX(stdvar::H1, 0, 'V'); }));
  EXPECT_TRUE(testing_support::has_line(printed(), "No storage is provided for the variable"));
}

}  // namespace
}  // namespace braxo
