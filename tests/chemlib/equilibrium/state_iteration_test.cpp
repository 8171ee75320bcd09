// The state iteration of problem types 1 to 9 and the evaluation of a state: held pairs, the
// rules of the steps replayed from the trial lines, the interpolated end state, single-gas
// properties, the re-use of the last state, and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "chemlib/equilibrium/equilibrium_fixtures.hpp"
#include "chemlib/equilibrium/state_evaluation.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo::equilibrium_testing {
namespace {

using testing_support::RecordedUnit;

constexpr double ONE_ATM = 101325.0;
constexpr int32_t MONITOR = 43;

class StateIteration : public ::testing::Test {
 protected:
  void SetUp() override { equilibrium::reset_saved_values(); }

  static EquilibriumCase water() {
    return EquilibriumCase({"H", "O"}, {"H2O", "H2", "O2", "OH", "H", "O"});
  }
};

struct Properties {
  double T, P, V, U, H, S;
};

Properties properties_of(EquilibriumCase& q) {
  StateLayer s = q.state();
  return {s.T, s.P, s.V, s.U, s.H, s.S};
}

TEST_F(StateIteration, EveryTypeHoldsItsPair) {
  EquilibriumCase q = water();
  q.load({1.0, 0, 0, 0, 0, 0}, 3000.0, ONE_ATM, 0, QUIET_UNIT);
  ASSERT_EQ(q.solve(1), 0);
  const Properties ref = properties_of(q);
  // The held pair of each type, as (value in the state, target).
  auto held = [](int32_t type, const Properties& p) -> std::pair<double, double> {
    switch (type) {
      case 2: return {p.T, p.V};
      case 3: return {p.T, p.S};
      case 4: return {p.P, p.V};
      case 5: return {p.P, p.H};
      case 6: return {p.P, p.S};
      case 7: return {p.V, p.U};
      case 8: return {p.V, p.H};
      default: return {p.V, p.S};
    }
  };
  for (int32_t type = 2; type <= 9; ++type) {
    q.load({1.0, 0, 0, 0, 0, 0}, 3000.0, ONE_ATM, 0, QUIET_UNIT);
    StateLayer s = q.state();
    s.V = ref.V;
    s.U = ref.U;
    s.H = ref.H;
    s.S = ref.S;
    // The adjusted variables start away from the answer.
    if (type != 2 && type != 3) s.T = 2600.0;
    if (type == 2 || type == 3 || type >= 7) s.P = 0.7 * ONE_ATM;
    ASSERT_EQ(q.solve(type), 0) << type;
    const auto [first, second] = held(type, properties_of(q));
    const auto [first_ref, second_ref] = held(type, ref);
    EXPECT_NEAR(first, first_ref, 1.0E-5 * std::fabs(first_ref)) << type;
    EXPECT_NEAR(second, second_ref, 1.0E-5 * std::fabs(second_ref)) << type;
    EXPECT_GT(q.run().KPSUM, 0) << type;
  }
}

// ---- The trial lines replayed --------------------------------------------------------------

struct Trial {
  double T, P, V, U, H, S;
  double dT = 0.0, dP = 0.0;
  bool stepped = false;
};

// The trials of SJRUNX from its monitor lines (KMON 1).
std::vector<Trial> trials_of(const std::vector<std::string>& lines) {
  std::vector<Trial> trials;
  for (size_t i = 0; i < lines.size(); ++i) {
    int type = 0, number = 0;
    Trial t{};
    if (std::sscanf(lines[i].c_str(), " State iteration: mode%d  trial%d   T, P =%lf%lf", &type,
                    &number, &t.T, &t.P) == 4 &&
        i + 1 < lines.size() &&
        std::sscanf(lines[i + 1].c_str(), " V, U, H, S =%lf%lf%lf%lf", &t.V, &t.U, &t.H, &t.S) == 4) {
      EXPECT_EQ(number, static_cast<int>(trials.size()) + 1);
      trials.push_back(t);
    } else if (!trials.empty() &&
               std::sscanf(lines[i].c_str(), " Inner loop adjustments:  dT,dP =%lf%lf",
                           &trials.back().dT, &trials.back().dP) == 2) {
      trials.back().stepped = true;
    }
  }
  return trials;
}

// Which rule gave each step of a type-5 iteration (F = H, X = T), replayed from the trials with
// the rules of the state iteration; every step is checked against the one printed.
struct Replay {
  int first = 0, secant_times_count = 0, limited = 0, bisection = 0, bracket_secant = 0;
};

Replay replay_enthalpy_steps(const std::vector<Trial>& trials, double target) {
  const double huge = 1.0E33;
  double xhi = huge, fhi = huge, xlo = -huge, flo = -huge, slope = 1.0 / huge;
  int state = 0;
  double xprev = 0.0, fprev = 0.0;
  Replay replay;
  for (size_t n = 0; n < trials.size(); ++n) {
    const Trial& t = trials[n];
    const double F = t.H, X = t.T;
    if (F >= target && F <= fhi) {
      if (state >= 2) slope = xhi - X > 0 && F < fhi ? (fhi - F) / (xhi - X) : 1.0 / huge;
      xhi = X;
      fhi = F;
      state = state == 0 ? 2 : state == 1 ? 3 : state;
    } else if (F < target && F >= flo) {
      if (state == 1 || state == 3) slope = X - xlo > 0 && F > flo ? (F - flo) / (X - xlo) : 1.0 / huge;
      xlo = X;
      flo = F;
      state = state == 0 ? 1 : state == 2 ? 3 : state;
    }
    if (!t.stepped) break;
    const int count = static_cast<int>(n) + 1;
    double dx = 0.0;
    bool limit = true;
    const char* rule = "";
    if (count == 1) {
      dx = static_cast<double>(0.01f) * X;
      xprev = X;
      fprev = F;
      rule = "first";
      ++replay.first;
    } else if (state != 3) {
      const double d = (F - fprev) / (X - xprev);
      xprev = X;
      fprev = F;
      dx = (target - F) / d * count;
      rule = "secant";
    } else {
      const double d = (fhi - flo) / (xhi - xlo);
      limit = false;
      if (d > 2.0 * slope) {
        dx = (xlo + xhi) / 2.0 - X;
        ++replay.bisection;
        rule = "bisection";
      } else {
        dx = (target - F) / d;
        ++replay.bracket_secant;
        rule = "bracket secant";
      }
    }
    const double cut = static_cast<double>(0.2f) * X;
    if (limit && std::fabs(dx) > cut) {
      dx *= cut / std::fabs(dx);
      ++replay.limited;
      rule = "limited";
    } else if (std::string(rule) == "secant") {
      if (count >= 3) ++replay.secant_times_count;
    }
    // Steps of a few kelvin come from differences of printed values: only the large ones are
    // compared.
    if (std::fabs(t.dT) > 1.0E-3 * X) {
      EXPECT_NEAR(t.dT, dx, 1.0E-4 * std::fabs(dx)) << "trial " << count << ", " << rule;
    }
    EXPECT_EQ(t.dP, 0.0);
  }
  return replay;
}

// A flame whose adiabatic temperature is approached from far below: the steps of the first
// trials are cut to 20 %, the step that first crosses the target is (target - F)/d times the
// trial count, and inside the bracket the steps bisect or follow the bracket's secant.
TEST_F(StateIteration, StepsFollowTheRulesOfTheIteration) {
  EquilibriumCase q({"C", "H", "O", "N"},
                    {"CH4", "O2", "N2", "H2O", "CO2", "CO", "H2", "OH", "H", "O", "NO"});
  Replay total;
  for (double start : {600.0, 1500.0, 2600.0}) {
    equilibrium::reset_saved_values();
    q.load({1.0, 2.0, 7.52, 0, 0, 0, 0, 0, 0, 0, 0}, 298.15, ONE_ATM, 1, MONITOR);
    const double target = q.state().H;
    q.state().T = start;
    RecordedUnit unit(MONITOR);
    ASSERT_EQ(q.solve(5), 0);
    const std::vector<Trial> trials = trials_of(unit.records());
    ASSERT_GE(trials.size(), 3u);
    EXPECT_EQ(q.run().KADJ, static_cast<int32_t>(trials.size()) - 1);
    const Replay r = replay_enthalpy_steps(trials, target);
    total.limited += r.limited;
    total.secant_times_count += r.secant_times_count;
    total.bisection += r.bisection;
    total.bracket_secant += r.bracket_secant;
  }
  EXPECT_GT(total.limited, 0);
  EXPECT_GT(total.secant_times_count, 0);
  EXPECT_GT(total.bracket_secant, 0);
  EXPECT_GT(total.bisection, 0);
}

// A start that already meets the target still takes three trials: convergence is judged on the
// change that led to a trial (HUGE, then 1 % of the variable).
TEST_F(StateIteration, AStartOnTheTargetTakesThreeTrials) {
  EquilibriumCase q = water();
  q.load({1.0, 0, 0, 0, 0, 0}, 3000.0, ONE_ATM, 0, QUIET_UNIT);
  ASSERT_EQ(q.solve(1), 0);
  const double h = q.state().H;
  q.load({1.0, 0, 0, 0, 0, 0}, 3000.0, ONE_ATM, 1, MONITOR);
  q.state().H = h;
  RecordedUnit unit(MONITOR);
  ASSERT_EQ(q.solve(5), 0);
  const std::vector<Trial> trials = trials_of(unit.records());
  EXPECT_GE(trials.size(), 3u);
  ASSERT_FALSE(trials.empty());
  EXPECT_NEAR(trials[0].dT, static_cast<double>(0.01f) * 3000.0, 1.0E-6);
}

// With both ends of the bracket known at convergence, the composition is the interpolation of
// the ends' compositions at the target, and the properties are that composition's.
TEST_F(StateIteration, ConvergenceInsideTheBracketInterpolatesTheEnds) {
  EquilibriumCase q = water();
  q.load({1.0, 0, 0, 0, 0, 0}, 3200.0, ONE_ATM, 0, QUIET_UNIT);
  ASSERT_EQ(q.solve(1), 0);
  const double h = q.state().H;
  q.load({1.0, 0, 0, 0, 0, 0}, 2500.0, ONE_ATM, 0, QUIET_UNIT);
  q.state().H = h;
  ASSERT_EQ(q.solve(5), 0);
  Core c = q.core();
  RunLayer r = q.run();
  // Species mols of the ends on both sides of the answer, the answer between them.
  double total = 0.0;
  for (int32_t j = 1; j <= c.NS; ++j) total += c.SMOLS(j);
  bool between = true;
  for (int32_t j = 1; j <= c.NS; ++j) {
    const double lo = std::fmin(r.SMLWR(j), r.SMUPR(j)), hi = std::fmax(r.SMLWR(j), r.SMUPR(j));
    between = between && c.SMOLS(j) >= lo * (1 - 1e-12) && c.SMOLS(j) <= hi * (1 + 1e-12);
  }
  EXPECT_TRUE(between);
  EXPECT_NE(r.SMLWR(2), r.SMUPR(2));
  EXPECT_NEAR(q.state().H, h, 1.0E-5 * std::fabs(h));
  // The properties belong to the interpolated composition: evaluating it as given changes
  // nothing.
  const Properties before = properties_of(q);
  SJSTAT(q.NE, q.KK, q.NIW, q.NRW, q.NRPK, q.KNAMA, q.KNAMS, q.IWORK.data(), q.RWORK.data(),
         q.package_area(), 4);
  EXPECT_NEAR(q.state().H, before.H, 1.0E-9 * std::fabs(before.H));
  EXPECT_GT(total, 0.0);
}

TEST_F(StateIteration, UnknownTypesAreRefused) {
  EquilibriumCase q = water();
  for (int32_t type : {0, 11}) {
    q.load({1.0, 0, 0, 0, 0, 0}, 3000.0, ONE_ATM, 1, MONITOR);
    RecordedUnit unit(MONITOR);
    EXPECT_EQ(q.solve(type), 1);
    EXPECT_EQ(unit.records(),
              (std::vector<std::string>{"", "", " Start of run monitor output", " Program error in SJRUNX",
                                        "", "", " End of run monitor output", "", ""}));
  }
}

// ---- The evaluation of a state --------------------------------------------------------------

TEST_F(StateIteration, SingleGasProperties) {
  EquilibriumCase q({"N"}, {"N2"});
  for (double T : {300.0, 1800.0}) {
    q.load({1.0}, T, ONE_ATM, 0, QUIET_UNIT);
    ASSERT_EQ(q.solve(1), 0);
    StateLayer s = q.state();
    const double w = s.WSPEC(1), jcal = SOLVER_JCAL, rgas = SOLVER_RGAS;
    EXPECT_NEAR(s.S, s.SENT(1) * jcal * 1000.0 / w, 1.0E-12 * s.S);
    EXPECT_NEAR(s.V, rgas * jcal * T / ONE_ATM * 1000.0 / w, 1.0E-12 * s.V);
    EXPECT_NEAR(s.H, (s.HSENS(1) + s.HFORM(1)) * jcal * 1.0E6 / w, 1.0E-9 * std::fabs(s.H) + 1e-9);
    EXPECT_DOUBLE_EQ(s.U, s.H - s.P * s.V);
    EXPECT_DOUBLE_EQ(s.WMIX, w);
    EXPECT_EQ(s.YMASS(1), 1.0);
    // The species data of the package's fits: h above 298.15 K and s at 1 atm.
    const PackageUnits& u = package_units;
    const double tref = static_cast<double>(298.15f);
    const ThermoFit& f = q.gas(1).fit;
    EXPECT_NEAR(s.HSENS(1),
                u.energy_factor * u.RU * (T * h_over_rt(f, T) - tref * h_over_rt(f, tref)), 1.0E-9);
    EXPECT_NEAR(s.SENT(1), u.RUC * s_over_r(f, T), 1.0E-9);
  }
}

// Calculation mode 2 re-uses the last solution within 50 K and a relative pressure change of
// 0.5; the first evaluation of a run is always fresh.
TEST_F(StateIteration, ModeTwoReusesACloseState) {
  EquilibriumCase q = water();
  auto evaluate = [&](double T, double P) {
    q.state().T = T;
    q.state().P = P;
    SJSTAT(q.NE, q.KK, q.NIW, q.NRW, q.NRPK, q.KNAMA, q.KNAMS, q.IWORK.data(), q.RWORK.data(),
           q.package_area(), 2);
    EXPECT_EQ(q.core().KERR, 0);
  };
  q.load({1.0, 0, 0, 0, 0, 0}, 3000.0, ONE_ATM, 0, QUIET_UNIT);
  // Only a fresh start runs the initializer, whose linear program writes its costs CLIN: a
  // re-use leaves them as poisoned here.
  auto reused = [&](double T, double P) {
    q.core().CLIN(1) = -99.0;
    evaluate(T, P);
    return q.core().CLIN(1) == -99.0;
  };
  EXPECT_FALSE(reused(3000.0, ONE_ATM));
  EXPECT_TRUE(reused(3049.0, ONE_ATM / 0.6));  // 49 K, 40 % of the new pressure
  EXPECT_FALSE(reused(3100.0, ONE_ATM / 0.6));  // 51 K
  EXPECT_FALSE(reused(3100.0, ONE_ATM / 0.6 / 0.4));  // 60 % of the new pressure
}

TEST_F(StateIteration, FailedEvaluationsKeepThePreviousProperties) {
  EquilibriumCase q = water();
  q.load({1.0, 0, 0, 0, 0, 0}, 3000.0, ONE_ATM, 0, QUIET_UNIT);
  ASSERT_EQ(q.solve(1), 0);
  const Properties before = properties_of(q);
  const double y1 = q.state().YMASS(1);
  auto evaluate = [&](int32_t mode) {
    SJSTAT(q.NE, q.KK, q.NIW, q.NRW, q.NRPK, q.KNAMA, q.KNAMS, q.IWORK.data(), q.RWORK.data(),
           q.package_area(), mode);
    return q.core().KERR;
  };
  auto unchanged = [&] {
    const Properties p = properties_of(q);
    EXPECT_EQ(p.H, before.H);
    EXPECT_EQ(p.S, before.S);
    EXPECT_EQ(p.V, before.V);
    EXPECT_EQ(p.U, before.U);
    EXPECT_EQ(q.state().YMASS(1), y1);
  };
  // Species without mass: the total mass is not positive.
  StateLayer s = q.state();
  std::vector<double> weights;
  for (int32_t j = 1; j <= q.KK; ++j) {
    weights.push_back(s.WSPEC(j));
    s.WSPEC(j) = 0.0;
  }
  EXPECT_EQ(evaluate(1), 1);
  unchanged();
  for (int32_t j = 1; j <= q.KK; ++j) s.WSPEC(j) = weights[static_cast<size_t>(j - 1)];
  // No temperature, and species data that are not numbers.
  s.T = 0.0;
  EXPECT_EQ(evaluate(1), 1);
  unchanged();
  s.T = 3000.0;
  const SpeciesDataRoutine package = EQSPTH;
  EQSPTH = [](int32_t, int32_t, const double*, int32_t, double, double& H, double& S) {
    H = std::nan("");
    S = 40.0;
  };
  EXPECT_EQ(evaluate(3), 1);
  EQSPTH = package;
  unchanged();
  // Counts the set-up has no room for.
  q.core().NS = q.KK + 1;
  EXPECT_EQ(q.solve(1), 1);
  q.core().NS = q.KK;
  q.core().NSPPH(1) = q.KK - 1;
  EXPECT_EQ(q.solve(1), 1);
}

TEST_F(StateIteration, APopulationNoSpeciesCanFormIsRefused) {
  EquilibriumCase q({"H", "O", "N"}, {"H2O", "H2", "O2", "OH", "H", "O"});
  q.load({1.0, 0, 0, 0, 0, 0}, 3000.0, ONE_ATM, 0, QUIET_UNIT);
  q.core().POPATM(3) = 0.5;
  EXPECT_EQ(q.solve(1), 3);
}

}  // namespace
}  // namespace braxo::equilibrium_testing
