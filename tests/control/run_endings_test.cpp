// What a run says at its end about how its sweeps ended, in RESULT and on the screen unit: every
// residual ratio below 1, the precision of the field store, residuals that stopped changing (near
// that precision, or far above it: not converged), sweeps used up, or no variable solved; a
// transient run counts its time steps by their ending. A stop on residuals that no longer change,
// or a run that cannot converge, never reads as converged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "assembly/sweep_verdicts.hpp"
#include "support/application_cases.hpp"
#include "support/body_fitted_cases.hpp"
#include "support/builtin_cases.hpp"
#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"
#include "support/multiblock_cases.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

// The run's ending lines, in RESULT and (the same) on the screen unit.
struct Ending {
  SolverRun run;
  std::vector<std::string> printed;
  std::string result;  // the printed output
  int last_sweep = 0;  // "ENDED AT ISWEEP=" of the screen
};

Ending run_to_its_end(const BrxdatFile& file, const CaseFiles& files = {}) {
  CaseDirectory dir;
  write_case_files(dir, files);
  dir.write_brxdat(file);
  Ending e;
  e.run = run_solver(dir, 120);
  e.result = dir.read_file("result");
  e.printed = ending_lines(e.result);
  EXPECT_EQ(ending_lines(e.run.out), e.printed) << "the screen unit shows the same ending";
  if (const size_t at = e.run.out.find("ENDED AT ISWEEP="); at != std::string::npos)
    e.last_sweep = std::atoi(e.run.out.c_str() + at + 16);
  return e;
}

std::string first_ending(const CaseResult& r) {
  const std::vector<std::string> ending = ending_lines(r.print_out);
  return ending.empty() ? std::string() : ending[0];
}

std::string sweeps_text(int sweeps) {
  std::string n = std::to_string(sweeps);
  return std::string(7 - n.size(), ' ') + n + " sweeps";
}

// The ratio of "Largest residual ratio  1.600E+03 of P1".
double largest_ratio(const std::string& line) {
  return std::atof(line.c_str() + std::string("Largest residual ratio").size());
}

// The lid cavity on 8 x 8: converged with every ratio below 1. The thin plate (examples/
// thin_plate) settles with its heat flows exact, its H1 residual below the round-off floor of its
// terms (conductances times temperatures near 350), which SELREF's reference (1E-5 of the heat
// flow per cell) lies below: converged to the precision of the field store, its ratio over that
// floor below 1. Frozen by a false time step of 1E-20 s on U1 and V1 and a pressure correction
// without iterations (LITER 0), the cavity's lid moves nothing: the false step is no part of the
// equation judged, so U1's residual, the lid's force that nothing balances, stays some 6400 times
// its reference, and the run stops on the stalled ratio from the tenth part of LSWEEP on: it
// says that it did not converge, naming U1.
TEST(RunEndings, ASteadyRunSaysWhetherItConvergedOrItsResidualsStoppedChanging) {
  BrxdatFile frozen = lid_cavity(8);
  for (const char* v : {"U1", "V1"}) frozen.run(1).variable(v).set("DTFALS", 1.0e-20);
  frozen.run(1).variable("P1").set("LITER", 0);
  struct Case {
    const char* what;
    BrxdatFile file;
    CaseFiles files;
    const char* first;  // the first line after its sweeps
    const char* largest_of;  // the variable the second line names (none: one line)
  };
  Case cases[] = {
      {"the 8 x 8 cavity", lid_cavity(8), {}, "Converged in%s: every residual ratio below 1", ""},
      {"the thin plate", thin_plate(), thin_plate_files(),
       "Converged in%s to the precision of the field store", "H1"},
      {"the frozen 8 x 8 cavity", frozen, {},
       "Not converged in%s: the residuals stopped changing", "U1"}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Ending e = run_to_its_end(c.file, c.files);
    EXPECT_EQ(e.run.exit_status, 0) << e.run.out;
    ASSERT_GT(e.last_sweep, 1);
    const int lsweep = c.file.run(1).get_integer("LSWEEP");
    EXPECT_LT(e.last_sweep, lsweep) << "ends before LSWEEP";
    const std::string largest = c.largest_of;
    ASSERT_EQ(e.printed.size(), largest.empty() ? 1u : 2u) << e.run.out;
    char first[120];
    std::snprintf(first, sizeof first, c.first, sweeps_text(e.last_sweep).c_str());
    EXPECT_EQ(e.printed[0], first);
    if (largest.empty()) continue;
    EXPECT_TRUE(e.printed[1].ends_with(" of " + largest)) << e.printed[1];
    if (largest != "U1") {
      EXPECT_LT(largest_ratio(e.printed[1]), 1.0) << e.printed[1];
      continue;
    }
    // The frozen cavity's ratio is constant: the stall rule holds from the tenth part of LSWEEP on.
    EXPECT_LE(e.last_sweep, lsweep / 10 + 2);
    EXPECT_GT(largest_ratio(e.printed[1]), 1000.0) << e.printed[1];
  }
}

// Every run of more than one sweep ends with one ending, naming only variables the sweep test
// judged. The 16 x 16 cavity given one sweep less than it takes to end by the test (the test
// holds at its last sweep L - 1, which is judged like every other) ends converged; two sweeps
// less, it has reached LSWEEP without its own stop: not converged, naming its largest ratio (at
// or above 1). The condenser solves no variable (its
// sweeps end at LSWEEP, 60). The channel of two blocks stopped at sweep 150 names one of the
// ratios its own equations measure, not the placeholder 1.1 of the derived grid velocities U1 and
// V1, which the test leaves out.
TEST(RunEndings, EveryRunEndsWithOneLineNamingOnlyJudgedVariables) {
  const Ending own = run_to_its_end(lid_cavity(16));
  ASSERT_GT(own.last_sweep, 10);
  ASSERT_EQ(own.printed.size(), 1u);
  auto cut_at = [](BrxdatFile file, int lsweep) {
    file.run(1).set("LSWEEP", lsweep);
    return file;
  };
  BrxdatFile blocks = multiblock_channel(2);
  blocks.run(1).set("LSWEEP", 150);
  struct Case {
    const char* what;
    BrxdatFile file;
    CaseFiles files;
    int sweeps;
    const char* line;  // the line after its sweeps, up to the largest ratio where it names one
    bool derived_velocities = false;  // U1 and V1 are formed from other variables
    bool table_below_one = false;     // every ratio of the last table lies below 1
  };
  const Case cases[] = {
      {"the cavity at its last sweep", cut_at(lid_cavity(16), own.last_sweep - 1), {},
       own.last_sweep - 1, ": every residual ratio below 1"},
      {"the cavity a sweep earlier", cut_at(lid_cavity(16), own.last_sweep - 2), {},
       own.last_sweep - 2, ": largest residual ratio"},
      {"the condenser", condenser_bundle(), {}, 60, ": no variable solved"},
      {"the channel of two blocks", blocks, multiblock_channel_files(2), 150,
       ": largest residual ratio", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Ending e = run_to_its_end(c.file, c.files);
    EXPECT_EQ(e.run.exit_status, 0) << e.run.out;
    EXPECT_EQ(e.last_sweep, c.sweeps);
    ASSERT_EQ(e.printed.size(), 1u) << e.run.out;
    const std::string& line = e.printed[0];
    const std::string text = c.line;
    const std::string head = text.starts_with(": every") ? "Converged in"
                             : text.starts_with(": no")  ? "Ended in"
                                                         : "Not converged in";
    EXPECT_TRUE(line.starts_with(head + sweeps_text(c.sweeps) + text)) << line;
    if (head != "Not converged in") continue;
    // "...: largest residual ratio  1.234E+00 of UC1"
    const double ratio = std::atof(line.c_str() + line.find(text) + text.size());
    if (c.table_below_one) {
      EXPECT_LT(ratio, 1.0) << line;
    } else {
      EXPECT_GE(ratio, 1.0) << line;
    }
    if (!c.derived_velocities) continue;
    EXPECT_NE(ratio, 1.1) << line;
    EXPECT_FALSE(line.ends_with(" of U1") || line.ends_with(" of V1")) << line;
  }
}

// The sweep test never judges a step's first sweep, whose residuals are those of the fields before
// its solution: a run of one sweep, or of one sweep a time step, can be neither converged nor out
// of sweeps by the test, and says so; an autopsy of saved fields solves nothing. Each ends with
// its one line, naming no variable.
TEST(RunEndings, ARunOfOneSweepSaysTheTestDidNotJudgeIt) {
  const UnjudgedRuns runs = unjudged_runs();
  struct Case {
    const char* what;
    BrxdatFile file;
    const char* line;
  };
  const Case cases[] = {
      {"the cavity in one sweep", runs.one_sweep,
       "Ended after one sweep, which the sweep test does not judge"},
      {"the slab in four steps of one sweep", runs.steps_of_one_sweep,
       "Time steps of one sweep, not judged by the sweep test:      4 of      4"},
      {"the cavity's autopsy", runs.autopsy,
       "Ended the autopsy of saved fields: no variable solved"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Ending e = run_to_its_end(c.file);
    EXPECT_EQ(e.run.exit_status, 0) << e.run.out;
    EXPECT_EQ(e.printed, std::vector<std::string>{c.line}) << e.run.out;
  }
}

// The largest difference of U1 and V1 between two runs of the same grid.
double largest_velocity_difference(const CaseResult& a, const CaseResult& b) {
  double d = 0.0;
  for (const char* v : {"U1", "V1"}) {
    const std::vector<float>& x = a.fields.at(v);
    const std::vector<float>& y = b.fields.at(v);
    EXPECT_EQ(x.size(), y.size());
    for (size_t k = 0; k < std::min(x.size(), y.size()); ++k)
      d = std::max(d, double(std::fabs(x[k] - y[k])));
  }
  return d;
}

// The cavity on 32 x 32 asked for RESFAC 1E-5: RESFAC/NXNYNZ of the flow total is 1E-8, a tenth
// of what single precision holds, and before the field store's precision was recognised the run
// went to its 3000 sweeps ("Not converged", U1 and V1 at ratios 8.6 and 10.4, its fields long
// settled). Now it ends by the test, at the precision of the field store: its references are
// raised to the round-off floors of the residuals, and the ratios over them, as the table prints
// them, lie below 1. Its fields are the limit of the same cavity converged with every ratio below
// 1 at ever smaller RESFAC: within 8E-5 of the lid speed of the run at 1E-2, 8E-6 of that at 1E-3
// (measured); the bounds allow 2.5 times that, and the closer run must be the tighter one.
TEST(RunEndings, AResidualAtTheFieldStoresPrecisionEndsTheRun) {
  constexpr int n = 32;
  auto cavity = [](double resfac) {
    BrxdatFile file = lid_cavity(n, 100.0, kFastestCavity);
    file.run(1).set("RESFAC", resfac);
    return run_case(file);
  };
  const CaseResult precise = cavity(1.0e-5);
  const std::vector<std::string> lines = ending_lines(precise.print_out);
  ASSERT_EQ(lines.size(), 2u) << precise.print_out;
  EXPECT_EQ(lines[0], "Converged in" + sweeps_text(precise.last_sweep) +
                          " to the precision of the field store");
  EXPECT_LT(largest_ratio(lines[1]), 1.0);
  EXPECT_NE(precise.print_out.find(" resref raised to the round-off floor of the field store for"),
            std::string::npos);
  EXPECT_LT(precise.last_sweep, 1000);
  double previous = 1.0;
  for (const double resfac : {1.0e-2, 1.0e-3}) {
    SCOPED_TRACE(resfac);
    const CaseResult converged = cavity(resfac);
    ASSERT_EQ(ending_lines(converged.print_out).size(), 1u);
    EXPECT_TRUE(ending_lines(converged.print_out)[0].ends_with("every residual ratio below 1"));
    const double d = largest_velocity_difference(precise, converged);
    EXPECT_LT(d, 2.0e-2 * resfac);
    EXPECT_LT(d, 0.25 * previous);
    previous = d;
  }
}

// The precision bound holds a run to what the field store can hold, no looser. The 64 x 64 cavity
// with the example's relaxation (a false time step of 0.02 s, 50 pressure iterations), whose ratios
// fall by less than 1 % a sweep and so count as settled long before round-off, asked for RESFAC
// 1E-5: it ends at the precision of the field store within 7.5E-6 of the lid speed of a long
// run's fields (the fastest relaxation swept until its residuals stopped changing: the same
// discrete equations), nearer
// than the same cavity converged at RESFAC 1E-2 (4.7E-5). With a bound 32 times looser it ended at
// sweep 769, 2.9E-4 away, farther than the run at 1E-2 (2.5E-4); on 32 x 32 or with the fastest
// relaxation the looser bound still passed, which is why the three runs (some 3 s) are these.
TEST(RunEndings, TheFieldStoresPrecisionBoundEndsNoEarlierThanTheFieldsAllow) {
  constexpr int n = 64;
  auto cavity = [](CavitySolution solution, double resfac, int lsweep) {
    BrxdatFile file = lid_cavity(n, 100.0, solution);
    file.run(1).set("RESFAC", resfac).set("LSWEEP", lsweep);
    return run_case(file);
  };
  // RESFAC 0 gives no reference to meet: the run sweeps on until its residuals have stopped
  // changing with its fields at their round-off, wandering or still.
  const CaseResult long_run = cavity(kFastestCavity, 0.0, 2000);
  const CaseResult precise = cavity({}, 1.0e-5, 3000);
  const CaseResult coarse = cavity({}, 1.0e-2, 3000);
  ASSERT_TRUE(first_ending(long_run).ends_with("the residuals stopped changing"))
      << first_ending(long_run);
  const std::vector<std::string> lines = ending_lines(precise.print_out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "Converged in" + sweeps_text(precise.last_sweep) +
                          " to the precision of the field store");
  EXPECT_EQ(ending_lines(coarse.print_out),
            std::vector<std::string>{"Converged in" + sweeps_text(coarse.last_sweep) +
                                     ": every residual ratio below 1"});
  EXPECT_LT(largest_velocity_difference(precise, long_run),
            largest_velocity_difference(coarse, long_run));
}

// The conduction slab heated from cold in time steps: with sweeps enough each step converges
// and the run counts them, and so it does with two sweeps a step, whose second is judged by the
// residual its solution leaves; with two sweeps a step that each take three tenths of their
// corrections, or are held back by a false step, none can, and the run says which step was first
// and its largest ratio.
TEST(RunEndings, ATransientRunCountsItsTimeStepsByTheirEnding) {
  const std::vector<double> ends = {0.01, 0.02, 0.04, 0.08};
  for (const int lsweep : {2000, 2}) {
    BrxdatFile enough = conduction_transient(false, ends);
    enough.run(1).set("LSWEEP", lsweep);
    const Ending converged = run_to_its_end(enough);
    EXPECT_EQ(converged.printed,
              std::vector<std::string>{
                  "Time steps converged, every residual ratio below 1:      4 of      4"})
        << lsweep;
  }
  // The residual judged is the unrelaxed equation's: a false step of 1E-6 s, which all but holds
  // the temperatures where they start, leaves them as far from their answer as they were.
  for (const double relaxation : {-0.3, 1.0e-6}) {
    BrxdatFile relaxed = conduction_transient(false, ends);
    relaxed.run(1).set("LSWEEP", 2).variable("H1").set("DTFALS", relaxation);
    const Ending cut = run_to_its_end(relaxed);
    ASSERT_EQ(cut.printed.size(), 2u) << cut.run.out;
    EXPECT_EQ(cut.printed[0], "Time steps not converged in LSWEEP sweeps:      4 of      4");
    EXPECT_TRUE(cut.printed[1].starts_with("first at time step      1: largest residual ratio"))
        << cut.printed[1];
    EXPECT_TRUE(cut.printed[1].ends_with(" of H1")) << cut.printed[1];
  }
}

// Runs that cannot converge end without a word of convergence: the Cartesian-velocity bend with
// its pressure correction added whole (it piles up and diverges within some twenty sweeps) stops
// on values that are not finite; the insulated slab heated throughout has no steady state, and
// its residual, the heat it cannot lose, stays what it is: 1 W, its cells' residuals all of one
// sign. Its temperatures climb sweep by sweep, and the round-off floor of their conductances with
// them, till the residual lies below the floor; but it is an imbalance, not round-off, and the
// temperatures still go somewhere: the run sweeps on to LSWEEP and says it did not converge. So
// it does with a fixed residual reference (SELREF off, 1E-3 W).
TEST(RunEndings, ARunThatCannotConvergeNeverReadsAsConverged) {
  BrxdatFile unrelaxed = ccv_bend();
  unrelaxed.run(1).variable("P1").set("DTFALS", 1.0e4);
  BrxdatFile insulated;
  conduction_run(insulated, false);
  insulated.run(1).remove_covals("COLDL", "H1").remove_covals("COLDH", "H1").set("LSWEEP", 3000);
  BrxdatFile insulated_fixed = insulated;
  insulated_fixed.run(1).set("SELREF", false).variable("H1").set("RESREF", 1.0e-3);
  struct Case {
    const char* what;
    BrxdatFile file;
    CaseFiles files;
    int exit_status;
  };
  const Case cases[] = {{"the unrelaxed bend", unrelaxed, ccv_bend_files(), 1},
                        {"the insulated heated slab", insulated, {}, 0},
                        {"the same with a fixed reference", insulated_fixed, {}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Ending e = run_to_its_end(c.file, c.files);
    EXPECT_EQ(e.run.exit_status, c.exit_status) << e.run.out;
    for (const std::string& line : e.printed) EXPECT_FALSE(line.starts_with("Converged")) << line;
    if (c.exit_status != 0) {
      EXPECT_NE(e.run.out.find("Values that are not finite: the solution has diverged."),
                std::string::npos) << e.run.out;
      EXPECT_TRUE(e.printed.empty());
      continue;
    }
    // Its temperatures climb sweep by sweep, always the same way: a field going somewhere, which
    // no stall ends. The sweeps run out, and the run says so.
    ASSERT_EQ(e.printed.size(), 1u) << e.run.out;
    EXPECT_TRUE(e.printed[0].starts_with("Not converged in" + sweeps_text(3000) +
                                         ": largest residual ratio"))
        << e.printed[0];
    EXPECT_TRUE(e.printed[0].ends_with(" of H1")) << e.printed[0];
    // The table prints as residual the heat the slab cannot lose: its source's 1 W, as the last
    // sweep's solution leaves it, within the rounding of temperatures that have climbed to some
    // 3E6 (the residual's round-off floor there is some 500 W).
    EXPECT_NEAR(last_residual_table(e.result).at("H1").sum, 1.0, 1.0e-2);
  }
}

}  // namespace
}  // namespace braxo::testing_support
