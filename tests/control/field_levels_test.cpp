// A run's ending tells the truth at any level of its fields. Small cases of our own: a cavity
// given a pressure level far above its differences claims convergence only with its fields within
// 1E-3 of their range of the same case run on; right answers (a channel with its enthalpy raised
// by 1E4, a slab marched over 40 slabs) end converged; claims of convergence close their balances
// (a channel with its pressure at 1E5, a thick plate near 350 K); a RESREF of 0 or far below TINY
// keeps its meaning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/builtin_cases.hpp"
#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"
#include "support/timing.hpp"

namespace braxo::testing_support {
namespace {

std::string first_ending(const CaseResult& r) {
  const std::vector<std::string> ending = ending_lines(r.print_out);
  return ending.empty() ? std::string() : ending[0];
}

bool claims_converged(const CaseResult& r) { return first_ending(r).starts_with("Converged in"); }

int ending_sweeps(const std::string& line) {
  const size_t in = line.find(" in ");
  return in == std::string::npos ? 0 : std::atoi(line.c_str() + in + 4);
}

// The largest difference of field `name` between two runs, over its range in `b`; `shift` is
// taken off a's values (the level a carries that b does not).
double off_by(const CaseResult& a, const CaseResult& b, const std::string& name, double shift) {
  const std::vector<float>& x = a.fields.at(name);
  const std::vector<float>& y = b.fields.at(name);
  EXPECT_EQ(x.size(), y.size()) << name;
  const auto [low, high] = std::minmax_element(y.begin(), y.end());
  double most = 0.0;
  for (size_t i = 0; i < std::min(x.size(), y.size()); ++i)
    most = std::max(most, std::fabs(x[i] - shift - y[i]));
  return most / std::max(1.0e-30, static_cast<double>(*high - *low));
}

// The same case run on: no reference of its own, so that only residuals that stopped changing or
// its sweep limit end it.
BrxdatFile run_on(BrxdatFile f, std::initializer_list<const char*> solved, int lsweep) {
  BrxdatRun& r = f.run(1);
  r.set("SELREF", false).set("LSWEEP", lsweep);
  for (const char* v : solved) r.variable(v).set("RESREF", 0.0);
  return f;
}

BrxdatFile cavity_at(double level) {
  BrxdatFile f = lid_cavity(16);
  f.run(1).variable("P1").set("FIINIT", level);
  return f;
}

// A claim of convergence on the cavity holds at every level of P1: its velocities lie within 1E-3
// of their range of the cavity run on without a level. At 1E5 the store keeps a few bits of P1's
// differences, and the velocities follow its rounding some 2E-3 of their range off their answer:
// the run says so once, naming PRESS0, and stops without claiming convergence.
TEST(FieldLevels, ACavityClaimsConvergenceOnlyWithItsFieldsSettledAtAnyLevel) {
  const CaseResult on = run_case(run_on(cavity_at(0.0), {"P1", "U1", "V1"}, 4000));
  std::vector<double> levels = {0.0, 1.0e3, 1.0e5};
  if (kSanitizedBuild) levels = {1.0e5};
  for (const double level : levels) {
    SCOPED_TRACE(level);
    const CaseResult r = run_case(cavity_at(level));
    ASSERT_EQ(r.exit_status, 0);
    const bool warned = r.print_out.find("give the level as PRESS0") != std::string::npos;
    EXPECT_EQ(warned, level >= 1.0e5) << level;
    if (level >= 1.0e5) {
      EXPECT_TRUE(first_ending(r).starts_with("Stopped in")) << first_ending(r);
      continue;
    }
    ASSERT_TRUE(claims_converged(r)) << first_ending(r);
    EXPECT_LT(off_by(r, on, "U1", 0.0), 1.0e-3);
    EXPECT_LT(off_by(r, on, "V1", 0.0), 1.0e-3);
  }
}

// Right answers end converged: the channel with H1 raised by 1E4 (its fields those of the base
// run; its balance holds the accepted mass residual times the level), and the slab marched over
// 40 slabs.
TEST(FieldLevels, RightAnswersEndConvergedWhateverTheirLevel) {
  BrxdatFile channel = plane_channel(50, 10);
  BrxdatRun& c = channel.run(1);
  c.remove_covals("INLET", "H1").coval("INLET", "H1", 0.0f, 1.0001e4f);
  c.remove_covals("OUTLET", "H1").coval("OUTLET", "H1", 0.0f, 1.0e4f);
  for (const char* wall : {"LOWER", "UPPER"}) c.remove_covals(wall, "H1").coval(wall, "H1", 1.0f, 1.0e4f);
  c.variable("H1").set("FIINIT", 1.0e4);
  const CaseResult raised = run_case(channel);
  EXPECT_TRUE(claims_converged(raised)) << first_ending(raised);

  const CaseResult slab = run_case(conduction_along_z(40));
  EXPECT_TRUE(claims_converged(slab)) << first_ending(slab);
}

// A steady run claims convergence only with its balances closed to 1E-3 of the flows through its
// boundary, however far its floors lie above them: the channel with its pressure at 1E5 (the store
// resolves its differences of 2E-2 Pa to a few spacings, and no mass need leave at the outlet for
// the residuals to settle) and a plate 100 m thick between walls at 400 and 300 (its heat flow of
// 0.05 W/m2 against wall conductances of 200 W/m2K and temperatures near 350).
TEST(FieldLevels, ClaimsOfConvergenceCloseTheirBalances) {
  BrxdatFile channel = plane_channel();
  BrxdatRun& c = channel.run(1);
  c.variable("P1").set("FIINIT", 1.0e5);
  const float fixflu = c.get_real("FIXFLU");
  // The outlet's pressure: its R1 COVAL, whose coefficient makes the flow follow the pressure.
  for (CovalEntry& e : c.covals())
    if (e.variable == 9 && e.coefficient != fixflu) e.value = static_cast<float>(e.value + 1.0e5);
  const CaseResult levelled = run_case(channel);
  ASSERT_EQ(levelled.exit_status, 0);
  if (claims_converged(levelled)) {
    const double in = nett_source(levelled.print_out, "R1", "INLET");
    const double out = nett_source(levelled.print_out, "R1", "OUTLET");
    EXPECT_LT(std::fabs(in + out), 1.0e-3 * std::fabs(in)) << first_ending(levelled);
  }

  BrxdatFile plate = thin_plate();
  for (CovalEntry& e : plate.run(1).covals())
    if (e.coefficient == 50.0f && e.value == 0.01f) e.value = 100.0f;
  const CaseResult thick = run_case(plate, thin_plate_files());
  ASSERT_EQ(thick.exit_status, 0);
  const double hot = nett_source(thick.print_out, "H1", "HOT");
  const double cold = nett_source(thick.print_out, "H1", "COLD");
  EXPECT_NEAR(hot, 100.0 / 2000.2, 0.5 * 100.0 / 2000.2);
  if (claims_converged(thick)) {
    EXPECT_LT(std::fabs(hot + cold), 1.0e-3 * (std::fabs(hot) + std::fabs(cold)))
        << first_ending(thick);
  }
}

// The slab marched along z, as it stands and with its walls and initial value raised to 1E4: a
// run that claims convergence has its field within 1E-3 of its range of the slab run on without
// a level (or within the store's spacing at the level, finer than which no field is held) and
// its walls take the heat to 1E-3 of it. At 1E4 the store holds the wall cells to a spacing,
// 4E-2 W of each wall's 0.5 W, and the march's corrections round away before that: the run must
// not claim it.
TEST(FieldLevels, ASteadySlabAtALevelClaimsConvergenceOnlyWithItsFieldAndBalanceRight) {
  const CaseResult on = run_case(run_on(conduction_along_z(20), {"H1"}, 16000));
  for (const double level : {0.0, 1.0e4}) {
    SCOPED_TRACE(level);
    BrxdatFile f = conduction_along_z(20);
    BrxdatRun& run = f.run(1);
    for (const char* wall : {"COLDL", "COLDH"})
      run.remove_covals(wall, "H1").coval(wall, "H1", 1.0f, static_cast<float>(level));
    run.variable("H1").set("FIINIT", level);
    const CaseResult r = run_case(f);
    ASSERT_EQ(r.exit_status, 0);
    if (!claims_converged(r)) continue;
    const std::vector<float>& h = on.fields.at("H1");
    const auto [low, high] = std::minmax_element(h.begin(), h.end());
    const double range = *high - *low;
    const double spacing = level > 0.0 ? std::ldexp(1.0, std::ilogb(level) - 23) : 0.0;
    EXPECT_LT(off_by(r, on, "H1", level) * range, std::max(1.0e-3 * range, spacing))
        << first_ending(r);
    const double heat = nett_source(r.print_out, "H1", "HEAT");
    const double walls =
        nett_source(r.print_out, "H1", "COLDL") + nett_source(r.print_out, "H1", "COLDH");
    EXPECT_LT(std::fabs(heat + walls), 1.0e-3 * std::fabs(heat)) << first_ending(r);
  }
}

// The time steps a run's ending lines count as converged.
int steps_converged(const std::vector<std::string>& endings) {
  int steps = 0;
  for (const std::string& e : endings)
    if (e.starts_with("Time steps converged")) steps += std::atoi(e.c_str() + e.find(':') + 1);
  return steps;
}

// The slab heated in ten steps to 0.1 s from `start`, its walls at `low` and `high`.
BrxdatFile heated_slab(float start, float low, float high) {
  std::vector<double> ends;
  for (int k = 1; k <= 10; ++k) ends.push_back(0.01 * k);
  BrxdatFile f = conduction_transient(true, ends);
  BrxdatRun& run = f.run(1);
  run.remove_covals("COLDL", "H1").coval("COLDL", "H1", 1.0f, low);
  run.remove_covals("COLDH", "H1").coval("COLDH", "H1", 1.0f, high);
  run.variable("H1").set("FIINIT", start);
  return f;
}

// The same slab in time steps, at level 0 and with its walls and initial value at 1E4: the steps
// claim convergence only with the field within 1E-3 of its range of the slab run on at level 0 (or
// within the store's spacing at the level). At 1E4 the store holds a step's rise of 7.5E-3 to a
// spacing of 9.8E-4 and the march's corrections round away short of it; the step's stored heat
// then misses its sources by a quarter, and no step may claim it. Mirrored (the walls' values
// swapped) the slab ends alike at either level.
TEST(FieldLevels, ATransientSlabAtALevelClaimsConvergenceOnlyWithItsFieldRight) {
  const CaseResult on = run_case(run_on(heated_slab(0.0f, 0.0f, 0.05f), {"H1"}, 4000));
  const std::vector<float>& truth = on.fields.at("H1");
  const auto [low, high] = std::minmax_element(truth.begin(), truth.end());
  const double range = *high - *low;
  for (const float level : {0.0f, 1.0e4f}) {
    SCOPED_TRACE(level);
    const CaseResult r = run_case(heated_slab(level, level, level + 0.05f));
    const CaseResult mirrored = run_case(heated_slab(level, level + 0.05f, level));
    ASSERT_EQ(r.exit_status, 0);
    ASSERT_EQ(mirrored.exit_status, 0);
    const std::vector<std::string> endings = ending_lines(r.print_out);
    const int claimed = steps_converged(endings);
    EXPECT_EQ(steps_converged(ending_lines(mirrored.print_out)), claimed)
        << testing::PrintToString(ending_lines(mirrored.print_out));
    if (level == 0.0f) {
      EXPECT_EQ(claimed, 10) << testing::PrintToString(endings);
    }
    if (!claimed) continue;
    const double spacing = level > 0.0f ? std::ldexp(1.0, std::ilogb(level) - 23) : 0.0;
    const double within = std::max(1.0e-3 * range, spacing);
    EXPECT_LT(off_by(r, on, "H1", level) * range, within) << testing::PrintToString(endings);
    const std::vector<float>& h = r.fields.at("H1");
    const std::vector<float>& m = mirrored.fields.at("H1");
    ASSERT_EQ(h.size(), m.size());
    for (size_t i = 0; i < h.size(); ++i) EXPECT_NEAR(h[i], m[h.size() - 1 - i], within) << i;
  }
}

// A RESREF of 0 never passes and is not stopped by its placeholder ratio at the tenth part of the
// sweeps; references of 1E-12 (below TINY, the ratio's divisor) and 1E-7, both below the floor,
// end within a tenth of one sweep count. (The reference steers the solvers' inner iterations, so
// that each takes its own path: references from 1E-12 to 1E-7 ended this cavity between 1082 and
// 1154 sweeps, and between 1118 and 1226 before its pressure's level was held.)
TEST(FieldLevels, ZeroAndTinyReferencesKeepTheirMeaning) {
  const CaseResult zero = run_case(run_on(lid_cavity(16), {"P1", "U1", "V1"}, 1000));
  const std::string ending = first_ending(zero);
  EXPECT_FALSE(ending.starts_with("Converged")) << ending;
  EXPECT_NE(ending_sweeps(ending), 100) << ending;

  int sweeps[2] = {0, 0};
  int k = 0;
  for (const double resref : {1.0e-12, 1.0e-7}) {
    BrxdatFile f = lid_cavity(16);
    f.run(1).set("SELREF", false);
    for (const char* v : {"P1", "U1", "V1"}) f.run(1).variable(v).set("RESREF", resref);
    const CaseResult r = run_case(f);
    EXPECT_TRUE(claims_converged(r)) << resref << ": " << first_ending(r);
    sweeps[k++] = ending_sweeps(first_ending(r));
  }
  EXPECT_NEAR(sweeps[0], sweeps[1], 0.1 * sweeps[1]);
}

}  // namespace
}  // namespace braxo::testing_support

