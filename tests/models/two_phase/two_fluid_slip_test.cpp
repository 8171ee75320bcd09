// The two-fluid column of examples/two_fluid_column with the drag laws and the heat exchange of
// particles that need the particles' Reynolds number: both take the relative speed of the phases,
// |V1 - V2|, so that the sand settles at the slip where its weight balances its drag, and a
// uniform slip gives the same heat exchange in every cell.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/case_result.hpp"
#include "support/two_phase_cases.hpp"

namespace braxo::testing_support {
namespace {

constexpr int kRows = 40;
constexpr double kHeight = 0.2, kNu = 1.0e-6, kWater = 1000.0, kSand = 2650.0, kG = 9.81;
constexpr double kFraction = 0.001;  // the sand's, as the example's
// The mixture's pressure gradient carries the sand: its weight less the mixture's per unit of its
// volume.
constexpr double kMixture = (1.0 - kFraction) * kWater + kFraction * kSand;

// The column of the example with sand of `diameter` m under drag law `law` (CFIPD), run for
// `steps` steps of `dt` s, the relative speed stored as VREL.
BrxdatFile column(double diameter, int law, int steps, double dt) {
  BrxdatFile file = two_fluid_column(kRows, kHeight, steps, dt);
  BrxdatRun& run = file.run(1);
  run.set("CFIPB", -diameter).set("CFIPD", law);
  // Stored fields of the models' own names are numbered from 16.
  run.set("NPHI", 16).variable(16, "VREL").set("ISLN", 2).set("IPRN", 1);
  return file;
}

// The slip at which the drag balances the sand's weight: v^2 Cd(v d / nu) = 4/3 g d (rho_s -
// rho_m) / rho_w (bisection).
double terminal_slip(double d, const std::function<double(double)>& cd) {
  const double weight = 4.0 / 3.0 * kG * d * (kSand - kMixture) / kWater;
  double lo = 1.0e-6, hi = 10.0;
  for (int k = 0; k < 200; ++k) {
    const double v = 0.5 * (lo + hi);
    (v * v * cd(v * d / kNu) > weight ? hi : lo) = v;
  }
  return 0.5 * (lo + hi);
}

double schiller_naumann(double re) { return 24.0 * (1.0 + 0.15 * std::pow(re, 0.687)) / re; }

// Each law at 100 and 300 um: after 1 s the sand below the front slips through the water at the
// terminal slip of its law (within 0.5 %), and VREL holds |V1 - V2|, the slip of its cell's faces.
TEST(TwoFluidSlip, DragLawsSettleAtTheirTerminalBalance) {
  const struct {
    int law;
    std::function<double(double)> cd;
  } kLaws[] = {
      {0, [](double re) { return schiller_naumann(re) + 0.42 / (1.0 + 42500.0 / std::pow(re, 1.16)); }},
      {2, [](double) { return 0.44; }},
      {3, [](double re) { return std::max(schiller_naumann(re), 0.44); }},
  };
  for (const auto& law : kLaws) {
    for (const double d : {100.0e-6, 300.0e-6}) {
      SCOPED_TRACE("CFIPD " + std::to_string(law.law) + ", " + std::to_string(d * 1e6) + " um");
      const double slip = terminal_slip(d, law.cd);
      const CaseResult r = run_case(column(d, law.law, 4, 0.25));
      const std::vector<float>& v1 = r.fields.at("V1");
      const std::vector<float>& v2 = r.fields.at("V2");
      const std::vector<float>& vrel = r.fields.at("VREL");
      ASSERT_EQ(vrel.size(), static_cast<size_t>(kRows));
      // The faces above rows 2 to 8, below the front (it falls at most 0.13 m of the 0.2).
      for (int i = 1; i < 8; ++i) {
        EXPECT_NEAR(v1[i] - v2[i], slip, 0.005 * slip) << "face above row " << i + 1;
        const double faces = std::sqrt(0.5 * (std::pow(v1[i] - v2[i], 2) +
                                              std::pow(v1[i - 1] - v2[i - 1], 2)));
        EXPECT_NEAR(vrel[i], faces, 1.0e-3 * faces) << "row " << i + 1;
      }
    }
  }
}

// Water and 300 um sand started at their Stokes slip (CFIPD 1: the drag does not depend on the
// speed, so they keep it) with enthalpies 0 and 1 exchange heat by the particle correlation
// 2 + 0.6 Re^0.5 Pr^(1/3) (CINT TLPX8, Pr 1), Re of the slip 24.3: Nu 4.95. Per unit volume the
// coefficient is 6 R2/d rho_w (nu/Pr) Nu/d, so H2 - H1 falls by 1 + dt k (1/(rho_w R1) +
// 1/(rho_s R2)) in each implicit step, alike in every cell of the suspension. Beside a friction
// that is no drag law (CFIPS the constant that gives Stokes drag) the exchange takes the diameter
// CINH2C and the Reynolds number of the slip itself (stored in REYD); each phase's coefficient
// then has its own density and its partner's fraction, so the rate differs, but it is one rate in
// every cell.
TEST(TwoFluidSlip, UniformSlipExchangesHeatAtOneRateInEveryCell) {
  constexpr double d = 300.0e-6, dt = 0.005;
  constexpr int steps = 4;
  const double slip = (kSand - kMixture) * kG * d * d / (18.0 * kNu * kWater);
  const double re = slip * d / kNu;
  const double nusselt = 2.0 + 0.6 * std::sqrt(re) * 1.0;
  EXPECT_NEAR(nusselt, 4.95, 0.01);
  const double k = 6.0 * kFraction / d * kWater * kNu * nusselt / d;
  const double rate = k * (1.0 / (kWater * (1.0 - kFraction)) + 1.0 / (kSand * kFraction));
  const double expected = std::pow(1.0 + dt * rate, -steps);
  for (const bool drag_law : {true, false}) {
    SCOPED_TRACE(drag_law ? "Stokes drag law" : "constant friction");
    BrxdatFile file = column(d, 1, steps, dt);
    BrxdatRun& run = file.run(1);
    // Option -1: the friction CFIPS m1 R2 per cell, 18 mu R2 VOL / d^2 as Stokes's.
    if (!drag_law) {
      run.set("CFIPS", 18.0 * kNu / ((1.0 - kFraction) * d * d)).set("CINH2C", d);
      run.set("NPHI", 17).variable(17, "REYD").set("ISLN", 2).set("IPRN", 1);
    }
    run.variable("V1").set("FIINIT", kFraction * slip);
    run.variable("V2").set("FIINIT", -(1.0 - kFraction) * slip);
    const float tlpx8 = run.get_real("TLPX8");
    run.set("CP1", 1.0).set("CP2", 1.0);
    run.variable(14, "H1").set("ISLN", 6).set("LITER", 10).set("ITERMS", 15015)
        .set("PRNDTL", 1.0).set("CINT", static_cast<double>(tlpx8)).set("FIINIT", 0.0)
        .set("IPRN", 14);
    run.variable(15, "H2").set("ISLN", 6).set("LITER", 10).set("ITERMS", 1365)
        .set("PRNDTL", 1.0).set("CINT", static_cast<double>(tlpx8)).set("FIINIT", 1.0)
        .set("IPRN", 14);
    const CaseResult r = run_case(file);
    const std::vector<float>& h1 = r.fields.at("H1");
    const std::vector<float>& h2 = r.fields.at("H2");
    ASSERT_EQ(h2.size(), static_cast<size_t>(kRows));
    // Every row of the suspension but four at each end: the sand gathers in the bottom row and
    // leaves the top one, and the phases carry those rows' enthalpies to their neighbours.
    const double left = drag_law ? expected : h2[kRows / 2] - h1[kRows / 2];
    EXPECT_GT(left, 0.0);
    EXPECT_LT(left, 0.5) << "the phases exchange heat";
    for (int i = 4; i < kRows - 4; ++i) {
      EXPECT_NEAR(h2[i] - h1[i], left, 1.0e-3 * left) << "row " << i + 1;
      if (!drag_law) {
        EXPECT_NEAR(r.fields.at("REYD")[i], re, 1.0e-3 * re) << "row " << i + 1;
      }
    }
  }
}

}  // namespace
}  // namespace braxo::testing_support
