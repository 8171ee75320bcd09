// Specific heat, temperature from enthalpy and thermal expansion, option by option on the
// fabricated slab.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "props/property_slab.hpp"
#include "props/heat_capacity.hpp"
#include "props/temperature.hpp"
#include "props/thermal_expansion.hpp"

namespace braxo {
namespace {

using testing_support::has_line;

// Fixture for property options whose laws are written in the absolute temperature T*. The tests
// choose an option and its coefficients, run one property through refresh() and compare the slab
// cell by cell with a law evaluated here in double precision.
class Thermal : public testing_support::PropertySlab {
 protected:
  // Computed from the fixture's formula, not read from the field, so it matches a cell's T* only
  // while kTem1 still holds temperature(i).
  static double tabs(int i) { return temperature(i) + kTemp0; }
  // The specific-heat slab with the temperature field moved by dt.
  std::vector<double> specific_heat_at(float dt) {
    // Refilled on each call so that shifts do not add up: the call with +0.5 starts from the
    // original field, not from the one left by -0.5.
    fill_variable(kTem1, temperature);
    for (int i = 1; i <= kNxny; ++i) F[M0F[kTem1] + i] += dt;
    // EXPECT rather than ASSERT, because a fatal gtest assertion returns without a value and
    // cannot be used in a function that returns one.
    EXPECT_TRUE(refresh(SPEHT1)) << stop_text();
    // One element more than there are cells, so that the index is the 1-based cell number; element
    // 0 is unused.
    std::vector<double> cp(kNxny + 1);
    for (int i = 1; i <= kNxny; ++i) cp[static_cast<std::size_t>(i)] = F[KCP1 + i];
    return cp;
  }
};

// The stored value is the mean specific heat h/T*: d(T*·cp)/dT* is the heat-capacity law.
TEST_F(Thermal, MeanSpecificHeatsFollowTheirHeatCapacityLaws) {
  // One option with its coefficients. The law in local is the derivative of h, not the stored
  // mean, so the test differentiates before comparing.
  struct Law {
    int option;
    float a, b, c;
    std::function<double(double)> local;  // the heat capacity at T*
  };
  const Law laws[] = {
      {1, 1000.0f, 0.4f, 0.0f, [](double t) { return 1000.0 + 0.4 * t; }},
      {2, 900.0f, 0.3f, 2.0E-4f, [](double t) { return 900.0 + 0.3 * t + 2.0E-4 * t * t; }},
      {3, 1200.0f, 5.0E3f, 2.0E5f, [](double t) { return 1200.0 + 5.0E3 / t + 2.0E5 / (t * t); }},
      {4, 1100.0f, 0.2f, 300.0f, [](double t) { return 1100.0 + 0.2 * t + 300.0 / std::sqrt(t); }},
      {5, 950.0f, 800.0f, 9.0E3f, [](double t) { return 950.0 + 800.0 / std::sqrt(t) + 9.0E3 / t; }},
  };
  for (const Law& law : laws) {
    CP1 = TLPXN(law.option);
    CP1A = law.a;
    CP1B = law.b;
    CP1C = law.c;
    const std::vector<double> low = specific_heat_at(-0.5f);
    const std::vector<double> high = specific_heat_at(0.5f);
    for (int i = 1; i <= kNxny; ++i) {
      const double t = tabs(i);
      // Central difference of h = T*·cp over an interval of width 1, so no division is needed. For
      // option 1 the mean is 1000 + 0.2 T*, and the difference gives 1000 + 0.4 T*. A constant
      // added to h cancels here and would go unnoticed.
      const double dh = (t + 0.5) * high[i] - (t - 0.5) * low[i];
      const double expected = law.local(t);
      EXPECT_NEAR(dh, expected, 2.0E-3 * expected) << "option " << law.option << ", cell " << i;
    }
  }
}

TEST_F(Thermal, MeltingInTheTemperatureMode) {
  CP1 = TLPXN(6);
  CP1A = 500.0f;    // solid
  CP1B = 800.0f;    // liquid
  CP1C = 100.0f;    // melting point TEMP0 + 100
  CP1D = 2.0E5f;    // latent heat
  PHNH1B = 1.0f;    // the temperature is known
  // The values lie on both sides of the melting point and of the end of melting one degree above
  // it; they repeat every six cells.
  const float t[] = {50.0f, 99.0f, 100.0f, 100.5f, 101.0f, 150.0f};
  for (int i = 1; i <= kNxny; ++i) F[M0F[kTem1] + i] = t[(i - 1) % 6];
  ASSERT_TRUE(refresh(SPEHT1)) << stop_text();
  const double tm = 373.0;
  for (int i = 1; i <= kNxny; ++i) {
    const double ta = t[(i - 1) % 6] + kTemp0;
    const double d = ta - tm;
    // The latent heat is spread over the one degree above tm. At 100.5, T* is 373.5 and d is 0.5,
    // so h = 186500 + 100000 and cp = 286500 / 373.5 = 767.1. At 150, d is 50: the whole latent
    // heat and 49 degrees of liquid give 425700 / 423 = 1006.4.
    const double e = d < 0 ? 500.0 : d <= 1 ? (tm * 500.0 + d * 2.0E5) / ta
                                            : (tm * 500.0 + 2.0E5 + (d - 1) * 800.0) / ta;
    EXPECT_NEAR(F[KCP1 + i], e, 1.0E-5 * e) << "T " << t[(i - 1) % 6];
  }
  EXPECT_FLOAT_EQ(F[KCP1 + 3], 500.0f) << "at the melting point, A";
}

TEST_F(Thermal, MeltingInTheEnthalpyMode) {
  CP1 = TLPXN(6);
  CP1A = 500.0f;
  CP1B = 800.0f;
  CP1C = 100.0f;
  CP1D = 2.0E5f;
  // With 0 here the enthalpy is the known quantity, and the refresh replaces the temperature as
  // well as the specific heat.
  PHNH1B = 0.0f;
  // Melting starts at hs = 186500 and ends at hl = 386500, so both 286500 and 3.0E5 in the list
  // below fall inside the range.
  const double tm = 373.0, hs = tm * 500.0, hl = hs + 2.0E5;
  // h = T* times the present value: below, at and inside the melting range, and beyond it.
  const double h[] = {1.0E5, hs, hs + 1.0E5, hl, hl + 8.0E4, 3.0E5};
  for (int i = 1; i <= kNxny; ++i) {
    // The starting temperature and specific heat matter only through their product. With T* = 200,
    // an enthalpy of 1.0E5 is set up by a cp of 500; both must be in place before the refresh,
    // which reads and then overwrites them.
    F[M0F[kTem1] + i] = 200.0f - kTemp0;  // T* = 200
    F[KCP1 + i] = static_cast<float>(h[(i - 1) % 6] / 200.0);
  }
  ASSERT_TRUE(refresh(SPEHT1)) << stop_text();
  for (int i = 1; i <= kNxny; ++i) {
    const double hh = h[(i - 1) % 6];
    double ta = 0.0, cp = 0.0;
    if (hh < hs) {
      ta = hh / 500.0;
      cp = 500.0;
    } else if (hh <= hl) {
      // While melting, the temperature stays at tm and cp takes up the heat: 286500 / 373 = 768.1.
      // Beyond it, h = 466500 gives T* = 80000 / 800 + 373 = 473 and cp = 986.3. In each branch
      // T*·cp gives back h.
      ta = tm;
      cp = hh / tm;
    } else {
      ta = (hh - hl) / 800.0 + tm;
      cp = hh / ta;
    }
    EXPECT_NEAR(F[KCP1 + i], cp, 2.0E-5 * cp) << "h " << hh;
    EXPECT_NEAR(F[M0F[kTem1] + i] + kTemp0, ta, 2.0E-5 * ta) << "h " << hh;
  }
  EXPECT_FLOAT_EQ(F[M0F[kTem1] + 2] + kTemp0, 373.0f) << "h = Hs: the melting point";
}

TEST_F(Thermal, SpecificHeatOfConcentrationsAndSpecies) {
  CP1A = 1000.0f;
  CP1B = 2000.0f;
  CP1C = 1500.0f;
  CP1 = TLPXN(7);
  ASSERT_TRUE(refresh(SPEHT1)) << stop_text();
  // A linear blend: 1000 where c1 is 0, 2000 where it is 1.
  expect_cells(KCP1, [](int i) { return 1000.0 + 1000.0 * c1(i); }, "7");

  CP1 = TLPXN(10);
  // A cell whose fuel and product exceed 1 counts no oxidant.
  F[M0F[kProd] + 3] = 0.95f;
  ASSERT_TRUE(refresh(SPEHT1)) << stop_text();
  // The lambda has to repeat the 0.95 written into cell 3, since prod(3) still returns the
  // fixture's value. The oxidant share is cut off at 0 there, but fuel and product are not
  // rescaled to sum to 1.
  expect_cells(KCP1, [](int i) {
    const double f = fuel(i), p = i == 3 ? 0.95 : prod(i);
    return 1000.0 * f + 2000.0 * p + 1500.0 * std::max(1.0 - f - p, 0.0);
  }, "10", 1.0E-5);
}

TEST_F(Thermal, LawsOfTheRootAndLogarithmNeedAPositiveTemperature) {
  CP1 = TLPXN(4);
  CP1A = 1000.0f;
  // A single bad cell is enough to stop the refresh.
  F[M0F[kTem1] + 5] = -kTemp0;  // T* = 0
  EXPECT_FALSE(refresh(SPEHT1));
  EXPECT_TRUE(has_line(stop_lines_, "CP option needs an absolute temperature"));
  // Even after the stop, no cell may be left holding an infinity or a NaN from the division by the
  // root of 0.
  for (int i = 1; i <= kNxny; ++i) EXPECT_TRUE(std::isfinite(F[KCP1 + i])) << i;
}

TEST_F(Thermal, SpeciesSpecificHeatWithoutCoefficients) {
  CP1 = TLPXN(10);
  // With all three at 0 the blend would be 0 in every cell whatever its composition, so the run
  // stops instead.
  CP1A = CP1B = CP1C = 0.0f;
  EXPECT_FALSE(refresh(SPEHT1));
  EXPECT_TRUE(has_line(stop_lines_, "Have you forgotten to set CP1A/B/C as"));
}

TEST_F(Thermal, ConcentrationSpecificHeatWithoutItsConcentration) {
  // Option 7 needs a variable named C1; renaming it takes the concentration away while its store
  // remains.
  NAME[kC1] = "CX";
  CP1 = TLPXN(7);
  EXPECT_FALSE(refresh(SPEHT1));
  EXPECT_TRUE(has_line(stop_lines_, "CP1=TLPX7 requires C1..."));
}

// ---- Temperature from enthalpy ---------------------------------------------------------------

// The squared speed of the velocities filled below.
double speed2(int i) {
  // These must stay in step with the fields filled into variables 3, 5 and 7 by the next test.
  // Cell 5, for example, has 2.5, 0 and 2, a squared speed of 10.25.
  const double u = 0.5 * i, v = 1.0 - 0.2 * i, w = 2.0;
  return u * u + v * v + w * w;
}

TEST_F(Thermal, TemperatureOptionsAndTheEnthalpyOffset) {
  // The set function changes global settings that are not restored between cases, so the order of
  // the table matters.
  struct Case {
    const char* name;
    std::function<void()> set;
    std::function<double(int)> temperature;
    std::function<double(int)> offset;  // nullptr: H0 untouched
  };
  TMP1A = 20.0f;
  TMP1B = 3.0f;
  // Case 3 relies on this 2.0. Case 4 replaces it with -0.5 for itself and for the cases after it,
  // whose formulas do not use it.
  TMP1C = 2.0f;
  not_built_record_only = true;
  // Where an offset is given, T = (h - H0) / cp ties the two expectations together: option 2 has
  // H0 = -20 cp and hence T = h / cp + 20. Option 5 is the same with TMP1A in the place of h.
  const Case cases[] = {
      {"plain", [] { TMP1 = 25.0f; }, [](int) { return 25.0; }, nullptr},
      {"1", [] { TMP1 = TLPXN(1); }, [](int) { return 20.0; }, nullptr},
      {"2", [] { TMP1 = TLPXN(2); }, [](int i) { return enthalpy(i) / cp(i) + 20.0; },
       [](int i) { return -20.0 * cp(i); }},
      {"3", [] { TMP1 = TLPXN(3); },
       [](int i) { return enthalpy(i) / cp(i) + 20.0 + 2.0 * c3(i); },
       [](int i) { return -(20.0 + 2.0 * c3(i)) * cp(i); }},
      {"4 with C + c1 below 0 in part", [] { TMP1 = TLPXN(4); TMP1C = -0.5f; },
       [](int i) { return enthalpy(i) / cp(i) + 3.0 * std::max(-0.5 + c1(i), 0.0); },
       [](int i) { return -3.0 * std::max(-0.5 + c1(i), 0.0) * cp(i); }},
      {"5", [] { TMP1 = TLPXN(5); }, [](int i) { return (20.0 - 0.5 * speed2(i)) / cp(i); },
       [](int i) { return 0.5 * speed2(i); }},
      {"6", [] { TMP1 = TLPXN(6); },
       [](int i) { return (enthalpy(i) - 0.5 * speed2(i)) / cp(i); },
       [](int i) { return 0.5 * speed2(i); }},
  };
  // Options 5 and 6 take the kinetic energy off: the velocities differ from cell to cell (the
  // fixture's neighbour offsets are 0, so a cell's faces hold one value each).
  fill_variable(3, [](int i) { return 0.5f * static_cast<float>(i); });
  fill_variable(5, [](int i) { return 1.0f - 0.2f * static_cast<float>(i); });
  fill_variable(7, [](int) { return 2.0f; });
  for (const Case& c : cases) {
    // A value that no case expects, renewed each time, so that an H0 left alone can be told from
    // one set to 0 or left by the previous case.
    fill(M0F[kH0], [](int) { return -7.0f; });
    c.set();
    ASSERT_TRUE(refresh(TEMPR1)) << c.name << "\n" << stop_text();
    expect_cells(KT1, c.temperature, c.name, 1.0E-5);
    if (c.offset) {
      expect_cells(M0F[kH0], c.offset, std::string(c.name) + " H0", 1.0E-5);
    } else {
      expect_cells(M0F[kH0], [](int) { return -7.0; }, std::string(c.name) + " H0 untouched");
    }
  }
}

TEST_F(Thermal, TemperatureOfTheSimpleChemistry) {
  NOX2 = true;  // MIXF is given
  TMP2A = 0.06f;  // stoichiometric mixture fraction
  TMP2B = 4.0E7f;
  // The mixture fraction rises by 0.02 per cell from 0: cells 1 to 3 are lean, cell 4 is
  // stoichiometric and the later ones are rich.
  fill_variable(kMixf, [](int i) { return 0.02f * static_cast<float>(i - 1); });
  const auto f = [](int i) { return 0.02 * (i - 1); };
  TMP1 = TLPXN(7);
  ASSERT_TRUE(refresh(TEMPR1)) << stop_text();
  for (int i = 1; i <= kNxny; ++i) {
    // Cell 5 with f = 0.08 has 0.02 / 0.94 = 0.0213 of fuel left and no oxidant, the rest being
    // product. Cell 2 with f = 0.02 has no fuel, 0.667 oxidant and 0.333 product.
    const double mfu = std::max((f(i) - 0.06) / 0.94, 0.0);
    const double mox = std::max(1.0 - f(i) / 0.06, 0.0);
    const double q = mfu * 4.0E7;
    EXPECT_NEAR(F[KT1 + i], (enthalpy(i) - q) / cp(i), 1.0E-3) << i;
    EXPECT_NEAR(F[M0F[kH0] + i], q, 1.0) << i;
    EXPECT_NEAR(F[M0F[kFuel] + i], mfu, 1.0E-6) << i;
    EXPECT_NEAR(F[M0F[kOxid] + i], mox, 1.0E-6) << i;
    EXPECT_NEAR(F[M0F[kProd] + i], std::max(1.0 - mfu - mox, 0.0), 1.0E-6) << i;
  }
  // At f = st nothing burns and nothing is left.
  EXPECT_NEAR(F[M0F[kProd] + 4], 1.0, 1.0E-6);

  TMP1 = TLPXN(8);
  // For option 8 the fuel is an input, so the values that option 7 wrote have to be replaced.
  fill_variable(kFuel, [](int i) { return 0.1f * static_cast<float>(i); });  // above 1 at the end
  ASSERT_TRUE(refresh(TEMPR1)) << stop_text();
  for (int i = 1; i <= kNxny; ++i) {
    const double mfu = std::clamp(0.1 * i, 0.0, 1.0);
    // The oxidant follows from the fuel and f, with no upper limit: cell 1 has 1.567 + 1 = 2.567.
    // That is why the tolerance below grows with the value.
    const double mox = 0.94 * mfu / 0.06 + (1.0 - f(i) / 0.06);
    EXPECT_NEAR(F[M0F[kFuel] + i], mfu, 1.0E-6) << i;
    EXPECT_NEAR(F[M0F[kOxid] + i], mox, 2.0E-5 * std::max(1.0, std::fabs(mox))) << i;
    EXPECT_NEAR(F[KT1 + i], (enthalpy(i) - mfu * 4.0E7) / cp(i), 1.0E-2) << i;
  }
}

TEST_F(Thermal, MixtureFractionNeedsItsStreams) {
  // NOX2 is not set here, unlike in the test above, so the mixture fraction would have to come
  // from the two streams, which have no storage.
  TMP1 = TLPXN(7);
  EXPECT_FALSE(refresh(TEMPR1));
  EXPECT_TRUE(has_line(stop_lines_, "storage of A or B not provided"));
}

TEST_F(Thermal, ZeroSpecificHeatGivesNoTemperature) {
  TMP1 = TLPXN(2);
  F[KCP1 + 6] = 0.0f;
  EXPECT_FALSE(refresh(TEMPR1));
  EXPECT_TRUE(has_line(stop_lines_, "specific heat is 0.0 in tmpval: no"));
  for (int i = 1; i <= kNxny; ++i) EXPECT_TRUE(std::isfinite(F[KT1 + i])) << i;
}

TEST_F(Thermal, SevenGasDensityLeavesTheTemperatureAlone) {
  RHO1 = TLPXN(7);
  TMP1 = TLPXN(2);
  // Option 2 would overwrite this marker. With density option 7 the temperature is formed along
  // with the density, so the refresh succeeds without touching the slab.
  fill(KT1, [](int) { return 55.0f; });
  ASSERT_TRUE(refresh(TEMPR1));
  expect_cells(KT1, [](int) { return 55.0; }, "untouched");
}

// ---- Thermal expansion -----------------------------------------------------------------------

TEST_F(Thermal, TabulatedExpansionAndTheSetting) {
  DVO1DT = TLPXN(5);
  // The list jumps up and down the table, with values below, above and exactly on its ends.
  const float ta[] = {292.9f, 1700.0f, 523.0f, 373.99f, 293.0f, 373.0f,
                      473.0f, 1672.0f, 1673.0f, 600.5f, 100.0f, 1000.0f};
  for (int i = 1; i <= kNxny; ++i) F[M0F[kTem1] + i] = ta[i - 1] - kTemp0;
  ASSERT_TRUE(refresh(THRME1)) << stop_text();
  // Values are held at 12.3 below 293 and at 64.05 above 1673, and interpolated between. T* is cut
  // to whole degrees first: 600.5 counts as 600, 27 degrees past 573, giving 13.637, and 373.99
  // still gives the 12.3 of 373.
  const double expected[] = {12.3, 64.05, 13.135, 12.3, 12.3, 12.3, 12.79,
                             51.4 + (64.05 - 51.4) * 99 / 100, 64.05,
                             13.48 + (14.06 - 13.48) * 27 / 100, 12.3,
                             17.54 + (20.18 - 17.54) * 27 / 100};
  // The tolerance is tight enough to show the dropped fraction: interpolating at 600.5 itself
  // would differ by about 2.9E-9.
  for (int i = 1; i <= kNxny; ++i)
    EXPECT_NEAR(F[KDVO1 + i], expected[i - 1] * 1.0E-6, 2.0E-12) << "T* " << ta[i - 1];

  DVO1DT = TLPXN(1);
  BUOYD = 3.0E-3f;
  ASSERT_TRUE(refresh(THRME1));
  expect_cells(KDVO1, [](int) { return 3.0E-3; }, "BUOYD");
}

TEST_F(Thermal, ExpansionOptionsOfTheMaterials) {
  // Options 2 to 4 take their coefficients from the materials of the cells.
  lay_out({{1, "P1", store(1), true}, {14, "H1", store(9), true}, {kTem1, "TEM1", store(20), true},
           {kGen1, "GEN1", store(21), false}, {kC1, "PRPS", store(10), false}});
  // Must follow lay_out, which assigns the stores that the fields are written to.
  fill_fields();
  IPRPS = kC1;
  ONLYBL = false;
  // The fifth entry of each material selects its expansion option, and the list keyed 5 holds the
  // coefficients for it.
  materials_table({{1, {1, 1, 1, 1, TLPXN(2), 0}, {{5, {1.0E-5f, 2.0E-8f, 3.0E-11f}}}},
                   {2, {1, 1, 1, 1, TLPXN(3), 0}, {{5, {1.0E-5f, 1.0E-9f, 1.0E-15f}}}},
                   {3, {1, 1, 1, 1, TLPXN(4), 0}, {{5, {2.0E-5f, 4.0E-8f}}}}});
  fill(M0F[kC1], [](int i) { return static_cast<float>((i - 1) % 3 + 1); });
  // A plain value that no cell is expected to show, since each cell's material supplies its own
  // law.
  DVO1DT = 1.0E-4f;
  ASSERT_TRUE(refresh(THRME1)) << stop_text();
  expect_cells(KDVO1, [](int i) {
    const double t = tabs(i), h = enthalpy(i);
    switch ((i - 1) % 3 + 1) {
      case 1: return 1.0E-5 + 2.0E-8 * t + 3.0E-11 * t * t;
      // Option 3 is a polynomial in the enthalpy, the other two are in T*. Material 1 at T* = 300
      // would give 1.0E-5 + 6.0E-6 + 2.7E-6 = 1.87E-5.
      case 2: return 1.0E-5 + 1.0E-9 * h + 1.0E-15 * h * h;
      default: return 2.0E-5 + 4.0E-8 * t;
    }
  }, "materials", 1.0E-5);
}

TEST_F(Thermal, ExpansionOptionsWithoutMaterialsStop) {
  // The option is chosen without a materials table, which is its source of coefficients.
  DVO1DT = TLPXN(3);
  EXPECT_FALSE(refresh(THRME1));
  EXPECT_TRUE(has_line(stop_lines_, "DVODT=TLPX2,3,4 takes its coefficients"));
}

TEST_F(Thermal, ExpansionPointFunctionFailures) {
  SETL0P();
  ITLPX = 7;
  IPROP = THRME1;
  // The point function is called directly, not through refresh(), so the stop has to be caught
  // here and its message taken from printed().
  try {
    THERMEX(1);
    FAIL() << "no stop";
  } catch (const ProgramStop&) {
  }
  EXPECT_TRUE(has_line(printed(), "thermal expansion coefficient!"));
}

// A phase whose temperature is a plain setting has no temperature field: the point functions
// read that setting in every cell, never a temperature pointer that an earlier phase, option or
// run left behind (here the density slab), and never 0. The options that need a field to work
// on still stop.
TEST_F(Thermal, APlainTemperatureSettingIsThePhasesTemperature) {
  constexpr float kTmp1 = 27.0f, kTmp2 = 77.0f;
  KRHO2 = 9800;
  KCP2 = 9840;
  fill(KRHO2, [](int i) { return 2.0f * density(i); });
  struct Case {
    const char* name;
    int32_t property;
    int32_t store;
    std::function<void()> set;
    std::function<double(int)> expected;
  };
  // 300 for phase 1 and 350 for phase 2. The Prandtl number is then 0.5 + 0.3 = 0.8 and the
  // phase-2 specific heat 1000 + 0.2 · 350 = 1070; reading the other phase's setting would give
  // 1060.
  const double t1 = kTemp0 + kTmp1, t2 = kTemp0 + kTmp2;
  const Case cases[] = {
      {"phase-1 Sutherland viscosity", VISCLM, KMULM,
       [] { ENUL = TLPXN(6); ENULA = 1.458E-6f; ENULB = 110.4f; },
       [t1](int i) { return 1.458E-6 * std::pow(t1, 1.5) / (t1 + 110.4) / density(i); }},
      {"phase-1 two-level viscosity", VISCLM, KMULM,
       [] { ENUL = TLPXN(7); ENULA = 1.0f; ENULB = 2.0f; ENULC = 20.0f; },
       [](int) { return 2.0; }},
      {"phase-1 laminar Prandtl number", PRNLAM, KD1,
       [] { INDVAR = 14; PRNDTL[14] = TLPXN(2); PRLH1A = 0.5f; PRLH1B = 1.0E-3f; PRLH1C = 0.0f; },
       [t1](int) { return 0.5 + 1.0E-3 * t1; }},
      {"phase-2 specific heat", SPEHT2, KCP2,
       [] { CP2 = TLPXN(1); CP2A = 1000.0f; CP2B = 0.4f; },
       [t2](int) { return 1000.0 + 0.5 * 0.4 * t2; }},
  };
  ONEPHS = false;
  // Together with the renamed variable and the cleared KT1 this leaves no temperature field to
  // find.
  ITEM1 = ITEM2 = 0;
  NAME[kTem1] = "TX";
  KT1 = 0;  // a plain TMP1 has no store
  TMP1 = kTmp1;
  TMP2 = kTmp2;
  for (const Case& c : cases) {
    // What another run or phase left in the pointers.
    prp::LTEMP[1] = prp::LTEMP[2] = KRHO1;
    // The first two cases share KMULM, so clearing it keeps one case's result from standing in for
    // the next.
    fill(c.store, [](int) { return 0.0f; });
    c.set();
    ASSERT_TRUE(refresh(c.property)) << c.name << "\n" << stop_text();
    expect_cells(c.store, c.expected, c.name, 1.0E-5);
  }

  // The options that work on a temperature field stop without one.
  prp::LTEMP[1] = KRHO1;
  // The leftover pointer is set again just before, and the stop shows that it is not taken for a
  // temperature field.
  DRH1DP = TLPXN(1);
  EXPECT_FALSE(refresh(CMPRS1));
  EXPECT_TRUE(has_line(stop_lines_, "DRHDP option needs temperature storage"));
}

}  // namespace
}  // namespace braxo
