// CVDPRP on a fabricated slab: the point properties of every option against their formulas in
// double precision, the slab diffusion coefficients of every model, blocked cells, the carrier's
// coefficient, the copy for the slab above, and the stop on a property that cannot be passed on.
#include "models/cvd/mixture_properties.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "control/constant_tables.hpp"
#include "models/cvd/binary_diffusion.hpp"
#include "models/cvd/collision_integrals.hpp"
#include "models/cvd/cvd_module.hpp"
#include "models/cvd/gas_mixture.hpp"
#include "props/property_slab.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo {
namespace {

using namespace cvd;
using testing_support::TestSpecies;

// Molar gas constant in J/(mol K), kept in double like the rest of the expected side, so that
// rounding there stays far below the tolerances of about 1.0E-5.
constexpr double R = 8.31441;
// Its reciprocal, 1.0E30, is the carrier's expected coefficient under MCDOPT 1; it still fits in a
// float.
constexpr double TINY_VALUE = 1.0E-30;

// The gas of the slab: the carrier nitrogen, silane and hydrogen (a light species).
const TestSpecies kN2{"N2", 0.028f, 3.667f, 99.8f, 3.5f};
const TestSpecies kSiH4{"SIH4", 0.032f, 4.084f, 207.6f, 5.0f};
// At 0.002016 kg/mol hydrogen is the one species of this gas under the 0.005 limit of the
// conductivity rule, so it alone feeds the light-species weight.
const TestSpecies kH2{"H2", 0.002016f, 2.827f, 59.7f, 3.5f};

// The routine takes its input from module globals and from offsets into F, so each test sets the
// options first and then calls. Expected values are rebuilt from the same stores and fields, which
// means a test may change a store or a field and still compare like with like.
class MixtureProperties : public testing_support::PropertySlab {
 protected:
  // Species constants lie in blocks indexed from 1: molar mass at +j, sigma at +40+j, eps/k at
  // +80+j.
  static constexpr int32_t kStores = 16000;
  static constexpr int32_t kWdif = 16200;   // 12 cells x 3 species x 3 slabs
  static constexpr int32_t kMdhi = 16400;
  static constexpr int32_t kMolf = 16500;
  static constexpr int32_t kBind = 16600;
  static constexpr int32_t kPrps = 21;      // variables of the fixture used as PRPS and VPOR
  static constexpr int32_t kVpor = 22;

  // The module is reset before anything is set, so the gas and the store offsets must come after
  // the reset or they would be lost.
  void SetUp() override {
    PropertySlab::SetUp();
    testing_support::reset_cvd_module();
    SETIDX();  // LB: the laminar-diffusivity store of the slab is KD1
    // The density above is 1.5 times the slab's own, the same factor that cell(i, true) applies.
    fill(KRHO1H, [](int i) { return 1.5f * density(i); });
    set_gas({kN2, kSiH4, kH2});
    // The carrier is stored (C3); silane is C1 and hydrogen C2.
    fill_variable(kC1, [](int i) { return 0.1f + 0.01f * static_cast<float>(i); });
    fill_variable(kC2, [](int i) { return 0.002f * static_cast<float>(i); });
    // The three mass fractions add up to 1 in each cell; cell 12 has 0.22 + 0.024 + 0.756. Change
    // one profile and another must balance it.
    fill_variable(kC3, [](int i) { return 0.9f - 0.012f * static_cast<float>(i); });
    fields.TEM1 = kTem1;
    L0WDIF = kWdif;
    L0MDHI = kMdhi;
    L0MOLF = kMolf;
    // The sentinel tells a value the routine wrote from one it left alone. The 200 entries cover
    // the 108 of the table and end just before the MDHI block.
    std::fill(&F[kWdif], &F[kWdif + 200], kSentinel);
    std::fill(&F[kMdhi], &F[kMdhi + 50], kSentinel);
    TMP1A = 400.0f;
    // With a zero reference pressure the stored pressure is already the absolute one, which is
    // what cell() assumes when it adds no offset to p.
    PRESS0 = 0.0f;
    fill(KD1, [](int) { return kSentinel; });
  }
  void TearDown() override {
    testing_support::reset_cvd_module();
    PropertySlab::TearDown();
  }

  // Replaces the whole gas; species 1 is the carrier. A test may call it again after SetUp, with
  // at most three species because the variable list below has no more entries.
  static void set_gas(std::initializer_list<TestSpecies> gas) {
    testing_support::set_species(gas, kStores);
    NGAS = static_cast<int32_t>(gas.size());
    ICAR = 1;
    // Entry 0 is padding for the numbering from 1. Species 1, 2 and 3 read their mass fractions
    // from C3, C1 and C2.
    const int32_t variables[] = {0, kC3, kC1, kC2};
    for (int32_t j = 1; j <= NGAS; ++j) ISPVAR[j] = variables[j];
  }

  // The cell's state in double precision, as the tests form their expectations.
  struct Cell {
    double t, p, rho;
    std::vector<double> y, w;
  };
  // The high state scales the stored temperature by 1.5 before kTemp0 is added, so the absolute
  // temperature is not 1.5 times as large. The species count and constants come from the current
  // gas, so call it after set_gas.
  static Cell cell(int i, bool high = false) {
    const double f = high ? 1.5 : 1.0;
    Cell c;
    c.t = kTemp0 + f * temperature(i);
    c.p = f * pressure(i);
    c.rho = f * density(i);
    c.y.push_back(0.0);
    c.w.push_back(0.0);
    for (int32_t j = 1; j <= NGAS; ++j) {
      // The factor 1.5 on the mass fractions cancels in mole_fractions, which divides by its own
      // sum.
      c.y.push_back(f * F[int64_t{M0F[ISPVAR[j]]} + i]);
      c.w.push_back(F[kStores + j]);
    }
    return c;
  }
  static double sigma(int j) { return F[kStores + 40 + j]; }
  static double eps(int j) { return F[kStores + 80 + j]; }
  // Uses the VISPUR kernel itself, so these tests check how species are combined and not the
  // viscosity fit, which has its own tests against measured data.
  static double mu(int j, double t) {
    return VISPUR(F[kStores + j], F[kStores + 40 + j], F[kStores + 80 + j], static_cast<float>(t));
  }
  // (H(T) - H(250))/T per mole of the constant-cp fits, and the conductivity of species j.
  static double cp_molar(int j, double t) { return COEFA[j][1] * R * (t - 250.0) / t; }
  // Translational part 3.75 plus an internal part that grows with cp/R above 2.5. A cp/R of 3.5
  // makes the bracket 1.32 + 3.75 = 5.07, and 2.5 leaves the monatomic 15/4.
  static double conductivity(int j, double t, const Cell& c) {
    return mu(j, t) * R / c.w[j] * (1.32 * (COEFA[j][1] - 2.5) + 3.75);
  }
  static double wilke(const Cell& c, const std::vector<double>& x) {
    double mix = 0.0;
    for (int i = 1; i <= NGAS; ++i) {
      // The species' own interaction factor is 1, so its mole fraction starts the denominator and
      // the loop skips j == i.
      double phi = x[i];
      for (int j = 1; j <= NGAS; ++j) {
        if (j == i) continue;
        const double a = 1.0 + std::sqrt(mu(i, c.t) / mu(j, c.t)) * std::pow(c.w[j] / c.w[i], 0.25);
        // For two equal species a = 2 and the factor is 4 / sqrt(16) = 1. The denominator is then
        // the sum of the mole fractions, 1, and the mixture has the pure viscosity.
        phi += x[j] * a * a / std::sqrt(8.0 * (1.0 + c.w[i] / c.w[j]));
      }
      mix += x[i] * mu(i, c.t) / phi;
    }
    return mix;
  }
  static std::vector<double> mole_fractions(const Cell& c) {
    double s = 0.0;
    for (int j = 1; j <= NGAS; ++j) s += c.y[j] / c.w[j];
    std::vector<double> x(1, 0.0);
    for (int j = 1; j <= NGAS; ++j) x.push_back(c.y[j] / c.w[j] / s);
    return x;
  }

  static float point(int32_t kind, int32_t i) {
    // The start value -1 lets a call that writes nothing fail against the positive expectations.
    float v = -1.0f;
    CVDPRP(v, kind, i, 2);
    return v;
  }
  // Species vary slowest, then slabs, then cells, with all three counted from 1. With 12 cells and
  // 3 slabs, wdif(2, 2, 1) sits at offset 36 + 12 + 1 = 49.
  static float wdif(int32_t species, int32_t z, int32_t c) {
    return F[kWdif + (species - 1) * kNxny * kNz + (z - 1) * kNxny + c];
  }
  // A call of the routine that may stop; false when it stopped.
  bool runs(const std::function<void()>& call) {
    // Either kind of stop counts as stopped; another exception passes through and fails the test.
    try {
      call();
      return true;
    } catch (const RunStop&) {
    } catch (const ProgramStop&) {
    }
    // The printed lines are saved just after a stop, for the message checks that follow. A normal
    // return leaves them as they were.
    stop_lines_ = printed();
    return false;
  }
};

TEST_F(MixtureProperties, PointPropertiesOfEveryOption) {
  struct Row {
    int32_t mcprop, kind;
    std::function<double(const Cell&)> expected;
  };
  // Copied into a local so that the lambdas capture the value and do not read the global later.
  const double tref = TMP1A;
  const std::vector<Row> rows = {
      {1, 1, [=](const Cell& c) { return c.p * c.w[1] / (R * tref); }},
      {2, 1, [](const Cell& c) { return c.p * c.w[1] / (R * c.t); }},
      {3, 1, [](const Cell& c) {
         const auto x = mole_fractions(c);
         double wm = 0.0;
         for (int j = 1; j <= NGAS; ++j) wm += x[j] * c.w[j];
         return c.p * wm / (R * c.t);
       }},
      {1, 2, [=](const Cell& c) { return mu(1, tref) / c.rho; }},
      {2, 2, [](const Cell& c) { return mu(1, c.t) / c.rho; }},
      {3, 2, [](const Cell& c) { return wilke(c, mole_fractions(c)) / c.rho; }},
      {1, 3, [=](const Cell& c) { return cp_molar(1, tref) / c.w[1]; }},
      {2, 3, [](const Cell& c) { return cp_molar(1, c.t) / c.w[1]; }},
      {3, 3, [](const Cell& c) {
         double cp = 0.0;
         for (int j = 1; j <= NGAS; ++j) cp += c.y[j] * cp_molar(j, c.t) / c.w[j];
         return cp;
       }},
      {1, 4, [=](const Cell& c) {
         Cell at_ref = c;
         at_ref.t = tref;
         return conductivity(1, tref, at_ref);
       }},
      {2, 4, [](const Cell& c) { return conductivity(1, c.t, c); }},
      {3, 4, [](const Cell& c) {
         const auto x = mole_fractions(c);
         double s1 = 0.0, s2 = 0.0, light = 1.0E-20;
         for (int j = 1; j <= NGAS; ++j) {
           const double k = conductivity(j, c.t, c);
           s1 += x[j] * k;
           s2 += x[j] / k;
           if (c.w[j] <= 0.005) light += x[j];
         }
         // Weight of the arithmetic mean against the harmonic one. It is 0.312 without light
         // species and 0.469 - 0.311 + 0.325 + 0.312 = 0.795 for a purely light gas.
         const double f = ((0.469 * light - 0.311) * light + 0.325) * light + 0.312;
         return f * s1 + (1.0 - f) / s2;
       }},
  };
  for (const Row& r : rows) {
    MCPROP = r.mcprop;
    for (int32_t i = 1; i <= kNxny; ++i) {
      const double e = r.expected(cell(i));
      EXPECT_NEAR(point(r.kind, i), e, 2.0E-5 * std::fabs(e))
          << "MCPROP " << r.mcprop << " kind " << r.kind << " cell " << i;
    }
  }
  // The density of the carrier at TMP1A does not follow the temperature.
  MCPROP = 1;
  // A uniform pressure removes the other dependence of the density, so two cells at different
  // temperatures must agree exactly: 1.0E5 * 0.028 / (R * 400), about 0.842 kg/m3.
  fill_variable(1, [](int) { return 1.0E5f; });
  EXPECT_EQ(point(1, 3), point(1, 9));
  // Another kind (a materials column of no gas property) leaves the value alone.
  float v = 7.0f;
  CVDPRP(v, 5, 1, 2);
  EXPECT_EQ(v, 7.0f);
}

TEST_F(MixtureProperties, WilkeOfEqualSpeciesIsThePureViscosity) {
  set_gas({kSiH4, kSiH4, kSiH4});
  MCPROP = 3;
  for (int32_t i = 1; i <= kNxny; ++i) {
    const Cell c = cell(i);
    // Multiplying by the density turns the kinematic viscosity of kind 2 back into the dynamic
    // one.
    EXPECT_NEAR(point(2, i) * c.rho, mu(1, c.t), 1.0E-5 * mu(1, c.t)) << i;
  }
}

TEST_F(MixtureProperties, PropertiesOfTheSlabAbove) {
  // Switches the point calls to the state of the slab above, hence the high cell in the
  // expectation.
  IGSH = 1;
  MCPROP = 3;
  for (int32_t i = 1; i <= kNxny; ++i) {
    const Cell c = cell(i, true);
    EXPECT_NEAR(point(2, i), wilke(c, mole_fractions(c)) / c.rho, 2.0E-5 * wilke(c, mole_fractions(c)) / c.rho) << i;
  }
}

// ---- Slab mode ---------------------------------------------------------------------------------

TEST_F(MixtureProperties, TwoSpeciesWithATableCoefficient) {
  // Both species share sigma and eps/k and differ in molar mass, so mole and mass fractions
  // differ: 0.9 by mass becomes about 0.837 by mole.
  TestSpecies heavy = kN2, light = kN2;
  light.name = "CH4";
  light.w = 0.016f;
  set_gas({heavy, light});
  fill_variable(kC3, [](int) { return 0.9f; });
  fill_variable(kC1, [](int) { return 0.1f; });
  BINOPT = 2;
  L0BIND = kBind;
  F[kBind + 1] = 0.0f;      // (1,1)
  F[kBind + 2] = 1.0E-4f;   // (2,1)
  F[kBind + 3] = 1.0E-4f;   // (1,2)
  F[kBind + 4] = 0.0f;      // (2,2)
  for (int32_t mcdopt : {1, 2, 3}) {
    MCDOPT = mcdopt;
    ICURSP = 2;
    // Last argument 1 selects slab mode for species ICURSP; results go to KD1 and WDIF instead of
    // the value argument.
    CVDPRP(*&F[0], 0, 0, 1);
    // Without the (1 - X) factor the coefficient is D/X1 of the carrier's mole fraction.
    const double x1 = (0.9 / 0.028) / (0.9 / 0.028 + 0.1 / 0.016);
    // In a two-species gas 1 - x2 equals x1 and cancels against the sum x1/D, so options 1 and 2
    // agree. Option 3 gives 1.0E-4 / 0.837, about 1.19E-4.
    const double expected = mcdopt == 3 ? 1.0E-4 / x1 : 1.0E-4;
    for (int32_t c = 1; c <= kNxny; ++c) {
      EXPECT_NEAR(F[KD1 + c], expected, 1.0E-5 * expected) << "MCDOPT " << mcdopt << " cell " << c;
      EXPECT_EQ(wdif(2, IZ, c), F[KD1 + c]) << "MCDOPT " << mcdopt << ": also for WDIF";
    }
  }
  EXPECT_EQ(F[0], 0.0f) << "the value argument is not used";
}

TEST_F(MixtureProperties, DiffusionCoefficientsOfEveryModel) {
  // D of the pair (i, j) in double from the binary formula at T (BINOPT 4) or from the table.
  const auto binary = [](int i, int j, double t, double p) {
    const double m = std::sqrt((F[kStores + i] + F[kStores + j]) / (F[kStores + i] * F[kStores + j]));
    const double s = (sigma(i) + sigma(j)) / 2.0;
    const double e = std::sqrt(eps(i) * eps(j));
    // For nitrogen with silane m is about 8.18, which lowers the constant from 6.77E-4 to about
    // 6.37E-4.
    const double b = 6.77E-4 - 4.92E-6 * m;
    return b * t * std::sqrt(t) * m / (p * s * s * OM11(static_cast<float>(t / e)));
  };
  L0BIND = kBind;
  for (int i = 1; i <= 3; ++i) {
    // Stored by columns: pair (2,3) is entry 2 + 2 * 3 = 8 and holds 5.0E-5. The zero diagonal
    // would give a division by zero if a species were counted as its own partner.
    for (int j = 1; j <= 3; ++j) F[kBind + i + (j - 1) * 3] = i == j ? 0.0f : 1.0E-5f * static_cast<float>(i + j);
  }
  const auto table = [](int i, int j, double, double) { return double{F[kBind + i + (j - 1) * 3]}; };

  for (int32_t binopt : {2, 4}) {
    const std::function<double(int, int, double, double)> d =
        binopt == 2 ? std::function<double(int, int, double, double)>(table) : binary;
    for (int32_t mcdopt : {1, 2, 3}) {
      for (int32_t k : {2, 3}) {
        BINOPT = binopt;
        MCDOPT = mcdopt;
        ICURSP = k;
        // Refilled before each call, since the previous combination wrote to the same rows and
        // would hide a missing or stray write.
        std::fill(&F[kWdif], &F[kWdif + 200], kSentinel);
        CVDPRP(*&F[0], 0, 0, 1);
        for (int32_t c = 1; c <= kNxny; ++c) {
          const Cell s = cell(c);
          const auto x = mole_fractions(s);
          const auto sum = [&](int i) {
            double q = 0.0;
            for (int j = 1; j <= NGAS; ++j) {
              if (j != i) q += x[j] / d(i, j, s.t, s.p);
            }
            return q;
          };
          double e = 0.0, carrier = 0.0;
          if (mcdopt == 1) {
            e = d(k, 1, s.t, s.p);
            carrier = 1.0 / TINY_VALUE;
          } else if (mcdopt == 2) {
            e = (1.0 - x[k]) / sum(k);
            // The carrier follows the same rule as species k, with its own mole fraction and its
            // own partners.
            carrier = (1.0 - x[1]) / sum(1);
          } else {
            e = 1.0 / sum(k);
            carrier = 1.0 / sum(1);
          }
          const std::string what = "BINOPT " + std::to_string(binopt) + " MCDOPT " +
                                   std::to_string(mcdopt) + " species " + std::to_string(k) +
                                   " cell " + std::to_string(c);
          EXPECT_NEAR(F[KD1 + c], e, 2.0E-5 * e) << what;
          EXPECT_EQ(wdif(k, IZ, c), F[KD1 + c]) << what;
          if (k == 2) {
            EXPECT_NEAR(wdif(1, IZ, c), carrier, 2.0E-5 * carrier) << what << ": the carrier";
          } else {
            EXPECT_EQ(wdif(1, IZ, c), kSentinel) << what << ": the carrier only with species 2";
          }
          EXPECT_EQ(wdif(k, IZ - 1, c), kSentinel) << what << ": other slabs untouched";
          EXPECT_EQ(F[kMdhi + c], kSentinel) << what << ": no MDHI without IGSH";
        }
        // The mole fractions of the last cell stay in MOLF.
        if (mcdopt > 1) {
          // MOLF holds one cell's fractions at a time, so the last cell's remain. Option 1 is left
          // out because its coefficient needs no mole fractions.
          EXPECT_NEAR(F[kMolf + 2], mole_fractions(cell(kNxny))[2], 1.0E-6);
        }
      }
    }
  }
}

TEST_F(MixtureProperties, OtherBinaryOptionsComputeTheirCoefficients) {
  // Without the table (made only for BINOPT 2) options 0, 1 and 3 take the binary function: 1 at
  // TMP1A with the constant 5.9551E-4, 3 at the cell's temperature.
  MCDOPT = 3;
  ICURSP = 2;
  for (int32_t binopt : {0, 1, 3}) {
    BINOPT = binopt;
    CVDPRP(*&F[0], 0, 0, 1);
    for (int32_t c : {1, 12}) {
      const Cell s = cell(c);
      // Option 1 uses 400 K in all cells, where T * sqrt(T) = 8000; options 0 and 3 vary from cell
      // to cell.
      const double t = binopt == 1 ? TMP1A : s.t;
      const auto x = mole_fractions(s);
      double q = 0.0;
      for (int j : {1, 3}) {
        const double m = std::sqrt((s.w[2] + s.w[j]) / (s.w[2] * s.w[j]));
        const double b = binopt == 0 ? 6.77E-4 - 4.92E-6 * m : 5.9551E-4;
        const double sg = (sigma(2) + sigma(j)) / 2.0;
        const double d = b * t * std::sqrt(t) * m /
                         (s.p * sg * sg * OM11(static_cast<float>(t / std::sqrt(eps(2) * eps(j)))));
        q += x[j] / d;
      }
      EXPECT_NEAR(F[KD1 + c], 1.0 / q, 2.0E-5 / q) << "BINOPT " << binopt << " cell " << c;
    }
  }
}

TEST_F(MixtureProperties, BlockedCellsColdCellsAndTheSlabAbove) {
  NAME[kPrps] = "PRPS";
  NAME[kVpor] = "VPOR";
  fields.PRPS = kPrps;
  fields.VPOR = kVpor;
  // Cell 4 is blocked by its material number and cell 7 by a zero volume porosity, so each
  // criterion is tested apart from the other.
  fill_variable(kPrps, [](int i) { return i == 4 ? 100.0f : 0.0f; });
  fill_variable(kVpor, [](int i) { return i == 7 ? 0.0f : 1.0f; });
  // Cell 10 at 0 K: computed on the fly, its values stay.
  fill_variable(kTem1, [](int i) { return i == 10 ? -kTemp0 : temperature(i); });
  MCDOPT = 3;
  BINOPT = 4;
  ICURSP = 2;
  IGSH = 1;
  CVDPRP(*&F[0], 0, 0, 1);
  // With IGSH set, the WDIF rows written are those of the next slab, while KD1 keeps its place.
  const int32_t high = IZ + 1;
  for (int32_t c = 1; c <= kNxny; ++c) {
    if (c == 4 || c == 7) {
      EXPECT_EQ(F[KD1 + c], 0.0f) << c;
      EXPECT_EQ(wdif(2, high, c), 0.0f) << c;
      EXPECT_EQ(wdif(1, high, c), 0.0f) << c;
      EXPECT_EQ(F[kMdhi + c], 0.0f) << c;
    } else if (c == 10) {
      // A cold cell is skipped, not zeroed like a blocked one: whatever the stores held before
      // stays in them.
      EXPECT_EQ(F[KD1 + c], kSentinel);
      EXPECT_EQ(wdif(2, high, c), kSentinel);
      EXPECT_EQ(F[kMdhi + c], kSentinel);
    } else {
      EXPECT_GT(F[KD1 + c], 0.0f) << c;
      EXPECT_EQ(wdif(2, high, c), F[KD1 + c]) << c;
      EXPECT_EQ(F[kMdhi + c], F[KD1 + c]) << c << ": the copy for the slab above";
      EXPECT_EQ(wdif(2, IZ, c), kSentinel) << c << ": the current slab is not touched";
    }
  }
  // Species 3's copy is the second row of MDHI.
  ICURSP = 3;
  CVDPRP(*&F[0], 0, 0, 1);
  // MDHI has no row for the carrier, so species k starts at (k - 2) * 12; cell 1 of species 3 is
  // entry 13.
  EXPECT_EQ(F[kMdhi + kNxny + 1], F[KD1 + 1]);
}

TEST_F(MixtureProperties, ANonGasSpeciesDoesNothing) {
  // With three gas species, 0 and 4 lie just outside the valid numbers, and -999 is far below
  // them.
  for (int32_t k : {0, 4, -999}) {
    ICURSP = k;
    CVDPRP(*&F[0], 0, 0, 1);
    EXPECT_EQ(F[KD1 + 1], kSentinel) << k;
  }
}

// ---- What is never passed on ---------------------------------------------------------------------

TEST_F(MixtureProperties, APropertyThatCannotBePassedOnStopsTheRun) {
  testing_support::RecordedUnit unit14(14);
  // Silane's well depth of 0.5 K puts T* near 600, far beyond the fits: its collision integrals
  // turn negative.
  F[kStores + 80 + 2] = 0.5f;
  // Option 3 is needed here, because options 1 and 2 evaluate the carrier alone and would not meet
  // silane's altered constant.
  MCPROP = 3;
  EXPECT_FALSE(runs([] { point(2, 5); }));
  EXPECT_TRUE(testing_support::has_line(stop_lines_, "CVD gas property not positive or finite"));
  EXPECT_TRUE(testing_support::has_line(stop_lines_, " species SIH4            cell        5 slab     2"))
      << stop_text();
  EXPECT_TRUE(testing_support::has_line(stop_lines_, " absolute temperature T =  3.4300E+02 K")) << stop_text();
  const auto diagnostic = unit14.records();
  // Guards the fixed record indices below, so a short diagnostic fails the test instead of reading
  // past the end.
  ASSERT_GE(diagnostic.size(), 10u);
  EXPECT_EQ(diagnostic[0], " TEMP,TREF,ICAR,NSPEC,NMAX,IOPT");
  EXPECT_EQ(diagnostic[2], " M");
  EXPECT_EQ(diagnostic[8], " GF");
}

TEST_F(MixtureProperties, ABinaryCoefficientThatCannotBePassedOnStopsTheRun) {
  // The pair's well depth becomes sqrt(207.6 * 0.001), about 0.456 K, so 300 K gives T* near 658.
  // The last cubic of OM11 is then about 0.71 - 2.38 + 9.61 - 14.57 = -6.6, and the coefficient
  // turns negative.
  F[kStores + 80 + 3] = 0.001f;  // hydrogen: T* of the pair with silane far beyond the fits
  MCDOPT = 2;
  BINOPT = 4;
  ICURSP = 2;
  EXPECT_FALSE(runs([] { CVDPRP(*&F[0], 0, 0, 1); }));
  // The message names both partners, and the run stops at the first cell, before later cells are
  // computed.
  EXPECT_TRUE(testing_support::has_line(stop_lines_, " species SIH4            with H2              cell        1"))
      << stop_text();
}

TEST_F(MixtureProperties, WithoutTheGasSpeciesTheRunStops) {
  // Undoes the gas of SetUp; the stores stay filled, so the stop depends on the species count.
  NGAS = 0;
  EXPECT_FALSE(runs([] { point(1, 1); }));
  EXPECT_TRUE(testing_support::has_line(stop_lines_, "CVD gas properties are asked for, but"));
}

TEST_F(MixtureProperties, AnUnknownOptionStopsTheRun) {
  // The first value above the valid range 1 to 3.
  MCPROP = 4;
  EXPECT_FALSE(runs([] { point(1, 1); }));
  EXPECT_TRUE(testing_support::has_line(stop_lines_, "MCPROP of the CVD module must be 1 to 3."));
}

}  // namespace
}  // namespace braxo
