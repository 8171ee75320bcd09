// The "CHEMK1" sources on fabricated cells: the destruction-time rules, the false-time-step
// minimum over the patch, the four cases of the heat linearisation, the QDOT relaxation and the
// solid cell. Every expectation is formed here from the library's own creation rates and
// destruction times (CKCRTM) and production rates (CKWDOT) at the cell's state.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "chemlib/kinetics/compositions.hpp"
#include "chemlib/kinetics/production_rates.hpp"
#include "models/chemistry/kinetics/kinetics_interface_fixture.hpp"
#include "rundata/input/materials_table.hpp"
#include "util/access/storage_access.hpp"

namespace braxo::testing_support {
namespace {

using namespace kinetics_interface_words;
using Fractions = std::array<float, 4>;

// 2 H2 + O2 => 2 H2O (forward) or 2 H2O => 2 H2 + O2, irreversible, with (A, E/R).
kt::Mechanism one_way(bool forward, double A, double e_over_r) {
  kt::Mechanism m = four_species();
  m.reactions = {forward ? kt::reaction(-3, {A, 0.0, e_over_r}, {{-2, 1}, {-1, 2}}, {{2, 3}})
                         : kt::reaction(-3, {A, 0.0, e_over_r}, {{-2, 3}}, {{2, 1}, {1, 2}})};
  return m;
}

class Chemk1Sources : public KineticsInterfaceTest {
 protected:
  static constexpr int32_t kQdot = 20, kMaterial = 21;
  static constexpr float kRho = 2.3E-4f;

  // The coefficient section of species 1 at a "CHEMK1" patch over the whole slab, every cell at
  // the temperature value t and fractions y; `before` runs after the set-up, before the call.
  void run(const kt::Mechanism& m, const Fractions& y, float t,
           const std::function<void()>& before = {}) {
    NUMPAT = 1;
    NAMPAT[1] = "CHEMK1";
    lay_out_species(4, {{kQdot, "QDOT", store(12), false}, {kMaterial, "PRPS", store(13), false}});
    use_kinetics(m);
    ASSERT_TRUE(set_up());
    for (int32_t k = 0; k < 4; ++k) set_field(11 + k, y[static_cast<size_t>(k)]);
    set_field(16, t);
    set_field(17, kRho);
    set_field(kQdot, 0.0f);
    set_field(kMaterial, 0.0f);
    for (int32_t k = 0; k < 4; ++k) DTFALS[11 + k] = 1.0f;
    DTFALS[16] = 1.0f;
    DTFALS[kQdot] = 0.0f;
    CURPAT = "CHEMK1";
    IXF = IYF = 1;
    IXL = NX;
    IYL = NY;
    CO = -store(14);
    VAL = -store(15);
    KAP = store(16);
    KM1 = store(17);
    INDVAR = 11;
    if (before) before();
    ASSERT_TRUE(call(13, 1));
  }
  static float cdot(int32_t k, int32_t i) {
    return F[int64_t{kinetics_interface.stores.CDOT} + (k - 1) * NXNY + i];
  }
  static float taud(int32_t k, int32_t i) {
    return F[int64_t{kinetics_interface.stores.TAUD} + (k - 1) * NXNY + i];
  }
  static float hco(int32_t i) { return F[int64_t{kinetics_interface.stores.HCO} + i]; }
  static float hval(int32_t i) { return F[int64_t{kinetics_interface.stores.HVAL} + i]; }
  static float dtf(int32_t k) { return F[int64_t{kinetics_interface.stores.DTF} + k]; }
  // QH of cell i from the stores: sum of (TAUD - y) CDOT h273.
  static double heat(int32_t i) {
    double qh = 0.0;
    for (int32_t k = 1; k <= 4; ++k)
      qh += (taud(k, i) - static_cast<double>(F[M0F[10 + k] + i])) * cdot(k, i) * H273(k);
    return qh;
  }
  static double absolute(float t) { return static_cast<double>(TEMP0) + t; }
  // The cell's mass fractions as the interface builds them.
  static std::array<double, 4> fractions(int32_t i) {
    std::array<double, 4> Y{};
    for (int32_t k = 0; k < 3; ++k) Y[static_cast<size_t>(k)] = F[M0F[11 + k] + i];
    Y[3] = 1.0 - Y[0] - Y[1] - Y[2];
    return Y;
  }
};

TEST_F(Chemk1Sources, DestructionTimesFollowTheirRulesAndDtfTakesThePatchMinimum) {
  struct Case {
    const char* what;
    kt::Mechanism m;
    float t;
    int32_t species;  // the species whose branch the case is about
    std::function<void(float cdot, float taud)> branch;
  };
  const Case cases[] = {
      // O2 is destroyed in about 1E-26 s and never created: no source at all.
      {"destruction time below 1E-20", one_way(true, 1.0E40, 8000.0), 1227.0f, 2,
       [](float c, float t) {
         EXPECT_EQ(c, 0.0f);
         EXPECT_EQ(t, 0.0f);
       }},
      // At 300 K O2 lives far longer than GREAT: tau' = GREAT.
      {"destruction time above GREAT", one_way(true, 1.0E12, 20000.0), 27.0f, 2,
       [](float c, float t) {
         EXPECT_EQ(c, static_cast<float>(static_cast<double>(kRho) / GREAT));
         EXPECT_EQ(t, 0.0f) << "O2 is never created";
       }},
      // N2 takes no part: destruction time C/TINY, far above GREAT.
      {"a species of no reaction", one_way(true, 1.0E12, 8000.0), 1227.0f, 4,
       [](float c, float t) {
         EXPECT_EQ(c, static_cast<float>(static_cast<double>(kRho) / GREAT));
         EXPECT_EQ(t, 0.0f);
       }},
  };
  const Fractions y = {0.02f, 0.2f, 0.05f, 0.73f};
  for (const Case& c : cases) {
    // Cell 7 is leaner in H2: the false time steps are the minimum over both kinds of cell.
    run(c.m, y, c.t, [] { F[M0F[11] + 7] = 0.002f; });
    std::array<double, 4> dtf_expected = {1.0, 1.0, 1.0, 1.0};
    for (const int32_t i : {1, 7}) {
      const std::array<double, 4> Y = fractions(i);
      std::array<double, 4> C{}, tau{};
      CKCRTM(static_cast<double>(kRho), absolute(c.t), Y.data(), ICKWRK(), RCKWRK(), C.data(),
             tau.data());
      double w = 0.0;
      for (int32_t k = 0; k < 4; ++k) w += Y[static_cast<size_t>(k)] / WT(k + 1);
      w = 1.0 / w;
      for (int32_t k = 1; k <= 4; ++k) {
        const double tk = tau[static_cast<size_t>(k - 1)], ck = C[static_cast<size_t>(k - 1)];
        const double t = tk > 0.0 && tk <= GREAT ? tk : GREAT;
        if (!(t > 1.0E-20 || ck > 1.0E-20)) {
          EXPECT_EQ(cdot(k, i), 0.0f) << c.what << " species " << k;
          continue;
        }
        EXPECT_NEAR(cdot(k, i), kRho / t, 1.0E-6 * kRho / t) << c.what << " species " << k;
        const double expected_taud = ck * WT(k) * t / kRho;
        EXPECT_NEAR(taud(k, i), expected_taud, 1.0E-6 * expected_taud) << c.what << k;
        const double limit = (Y[static_cast<size_t>(k - 1)] + 1.0E-4) * kRho * w /
                             (WT(k) * (ck + TINY));
        double& d = dtf_expected[static_cast<size_t>(k - 1)];
        d = std::min({d, limit, t});
      }
      const int32_t k = c.species;
      c.branch(cdot(k, i), taud(k, i));
    }
    for (int32_t k = 1; k <= 4; ++k)
      EXPECT_FLOAT_EQ(dtf(k), static_cast<float>(dtf_expected[static_cast<size_t>(k - 1)]))
          << c.what << " DTF " << k;
  }
}

// QH is the heat at the 273 K enthalpies and s its slope with temperature (QH' - QH)/(0.001 T):
// an exothermic reaction (QH < 0) or an endothermic one (QH > 0), with a rate that rises with
// temperature (E/R > 0) or falls (E/R < 0). A heat that falls as the temperature rises is
// linearised with the slope; otherwise it is the fixed source -QH. Either way the source at the
// present temperature is -QH.
TEST_F(Chemk1Sources, FourCasesOfTheHeatLinearisation) {
  struct Case {
    const char* what;
    bool exothermic;
    double e_over_r;
    bool slope;
  };
  const Case cases[] = {{"exothermic, rate rising with T", true, 8000.0, false},
                        {"exothermic, rate falling with T", true, -8000.0, true},
                        {"endothermic, rate rising with T", false, 8000.0, false},
                        {"endothermic, rate falling with T", false, -8000.0, true}};
  const Fractions y = {0.02f, 0.2f, 0.05f, 0.73f};
  for (const Case& c : cases) {
    // The density of the cell's state, so that the rates at P and at rho agree.
    run(one_way(c.exothermic, 1.0E9, c.e_over_r), y, 1227.0f, [] {
      const std::array<double, 4> Y = fractions(1);
      double rho = 0.0;
      CKDENY(static_cast<double>(PRESS0), absolute(1227.0f), Y.data(), ICKWRK(), RCKWRK(), rho);
      set_field(17, static_cast<float>(rho));
    });
    const double qh = heat(5);
    EXPECT_EQ(qh < 0.0, c.exothermic) << c.what;
    // The slope from the library's production rates at the raised temperature.
    const std::array<double, 4> Y = fractions(5);
    std::array<double, 4> w{};
    CKWDOT(static_cast<double>(PRESS0), 1.001 * absolute(1227.0f), Y.data(), ICKWRK(), RCKWRK(),
           w.data());
    double raised = 0.0;
    for (int32_t k = 1; k <= 4; ++k) raised += w[static_cast<size_t>(k - 1)] * WT(k) * H273(k);
    const double s = (raised - qh) / (0.001 * absolute(1227.0f));
    if (c.slope) {
      EXPECT_NEAR(hco(5), std::fabs(s), 1.0E-3 * std::fabs(s)) << c.what;
    } else {
      EXPECT_EQ(hco(5), FIXFLU) << c.what;
      EXPECT_FLOAT_EQ(hval(5), static_cast<float>(-qh / FIXFLU)) << c.what;
    }
    EXPECT_NEAR(hco(5) * (static_cast<double>(hval(5)) - 1227.0), -qh, 1.0E-4 * std::fabs(qh))
        << c.what;
    EXPECT_FLOAT_EQ(F[M0F[kQdot] + 5], static_cast<float>(-qh)) << c.what << ": QDOT = -QH";
  }
}

// QDOT with -1 <= DTFALS < 0 relaxes the heat: QH := f QH - (1 - f) QDOT, f = -DTFALS.
TEST_F(Chemk1Sources, QdotRelaxesTheHeat) {
  const Fractions y = {0.02f, 0.2f, 0.05f, 0.73f};
  const kt::Mechanism m = one_way(true, 1.0E9, 8000.0);
  run(m, y, 1227.0f);
  const double unrelaxed = heat(5);
  const float previous = 3.0E7f;
  run(m, y, 1227.0f, [&] {
    DTFALS[kQdot] = -0.25f;
    set_field(kQdot, previous);
  });
  const double relaxed = 0.25 * unrelaxed - 0.75 * previous;
  EXPECT_FLOAT_EQ(F[M0F[kQdot] + 5], static_cast<float>(-relaxed));
  EXPECT_NEAR(hco(5) * (static_cast<double>(hval(5)) - 1227.0), -relaxed,
              1.0E-4 * std::fabs(relaxed));
}

// A cell whose material index is at least SOLPRP gets no source and keeps its QDOT.
TEST_F(Chemk1Sources, SolidCellGetsNothing) {
  const Fractions y = {0.02f, 0.2f, 0.05f, 0.73f};
  run(one_way(true, 1.0E9, 8000.0), y, 1227.0f, [] {
    IPRPS = kMaterial;
    F[M0F[kMaterial] + 3] = SOLPRP;
    F[M0F[kQdot] + 3] = 7.0f;
    // Stale values that the call must clear.
    for (int32_t k = 1; k <= 4; ++k) F[int64_t{kinetics_interface.stores.CDOT} + (k - 1) * NXNY + 3] = 9.0f;
    F[int64_t{kinetics_interface.stores.HCO} + 3] = 9.0f;
  });
  for (int32_t k = 1; k <= 4; ++k) {
    EXPECT_EQ(cdot(k, 3), 0.0f) << k;
    EXPECT_EQ(taud(k, 3), 0.0f) << k;
    EXPECT_GT(cdot(k, 4), 0.0f) << "the fluid neighbour has its source";
  }
  EXPECT_EQ(hco(3), 0.0f);
  EXPECT_EQ(hval(3), 0.0f);
  EXPECT_EQ(F[M0F[kQdot] + 3], 7.0f);
  EXPECT_NE(hco(4), 0.0f);
}

}  // namespace
}  // namespace braxo::testing_support
