// PICKUP: a later run of a multi-run file continues from the fields, the cell flags and the
// stores the run before it left in the work array; a run whose layout would not put them where
// they lie stops, and PICKUP with nothing to pick up starts from the initial values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

// The file's first run and a second run like it with PICKUP, changed by `later`.
BrxdatFile with_pickup_run(BrxdatFile file, const std::function<void(BrxdatRun&)>& later = {}) {
  BrxdatRun& second = file.add_run(file.run(1));
  second.set("PICKUP", true);
  if (later) later(second);
  return file;
}

// The largest difference between two runs' dumped field `name`.
float largest_difference(const CaseResult& a, const CaseResult& b, const std::string& name) {
  const std::vector<float>& x = a.fields.at(name);
  const std::vector<float>& y = b.fields.at(name);
  EXPECT_EQ(x.size(), y.size());
  float d = 0.0f;
  for (size_t i = 0; i < std::min(x.size(), y.size()); ++i) d = std::max(d, std::fabs(x[i] - y[i]));
  return d;
}

TEST(PickupRuns, LidCavityContinuesFromTheFieldOfTheRunBeforeIt) {
  const CaseResult single = run_case(lid_cavity(32));
  const int uninterrupted = sweeps_of(ending_lines(single.print_out).at(0));
  ASSERT_GT(uninterrupted, 300);
  // The first run converged: the second ends at its first test, the fields as they were. The
  // first run stopped at sweep 300: the second ends where the uninterrupted run ends.
  for (const int first_sweeps : {3000, 300}) {
    SCOPED_TRACE(first_sweeps);
    BrxdatFile file = lid_cavity(32);
    file.run(1).set("LSWEEP", first_sweeps);
    const CaseResult r =
        run_case(with_pickup_run(file, [](BrxdatRun& r2) { r2.set("LSWEEP", 3000); }));
    const std::vector<std::string> endings = ending_lines(r.print_out);
    ASSERT_EQ(endings.size(), 2u);
    ASSERT_TRUE(converged(endings[1])) << endings[1];
    if (first_sweeps > uninterrupted) {
      EXPECT_TRUE(converged(endings[0])) << endings[0];
      EXPECT_LE(sweeps_of(endings[1]), 3);
      for (const char* v : {"U1", "V1"}) EXPECT_LT(largest_difference(r, single, v), 1.0e-5f) << v;
    } else {
      EXPECT_EQ(sweeps_of(endings[0]), first_sweeps);
      EXPECT_NEAR(first_sweeps + sweeps_of(endings[1]), uninterrupted, 2);
      for (const char* v : {"U1", "V1"}) EXPECT_LT(largest_difference(r, single, v), 1.0e-6f) << v;
    }
  }
}

// A closed cavity's pressure is held at its level by nothing but the continuity's seed; the
// rounding of the cells' imbalances must not walk that level from sweep to sweep. Converged as
// far as the store resolves and picked up, the buoyant cavity holds still within a few sweeps at
// every reference below the floors (measured 3, 4, 4 on 16 x 16 and 3, 3, 3 on 24 x 24; P1's
// differences, re-rounded by about their round-off in the first sweeps, may take a sweep or two
// more than the third). A level that walked took 11 and 25, and 12.
TEST(PickupRuns, AClosedCavityPickedUpAtItsAnswerHoldsStill) {
  for (const int n : {16, 24}) {
    for (const double resfac : {1.0e-6, 1.0e-8, 1.0e-10}) {
      SCOPED_TRACE(testing::Message() << n << " x " << n << ", RESFAC " << resfac);
      BrxdatFile file = buoyant_cavity(n);
      file.run(1).set("RESFAC", resfac);
      const CaseResult r = run_case(with_pickup_run(file));
      std::vector<std::string> endings;
      for (const std::string& line : ending_lines(r.print_out))
        if (!line.starts_with("Largest")) endings.push_back(line);
      ASSERT_EQ(endings.size(), 2u) << r.print_out;
      for (const std::string& ending : endings)
        EXPECT_TRUE(ending.ends_with("sweeps to the precision of the field store")) << ending;
      EXPECT_LE(sweeps_of(endings[1]), 5) << endings[1];
    }
  }
}

// The slab along z, marched slab by slab, needs hundreds of sweeps from its initial 0: from the
// first run's field the second run has nothing left to do. (Its reset work array, 1E19 in every
// store, made the second run of the x-wise slab take 9 sweeps against 4.)
TEST(PickupRuns, ConductionPairsSecondRunStartsFromTheFirstsField) {
  BrxdatFile file;
  conduction_run(file, true);
  const CaseResult single = run_case(file);
  const CaseResult r = run_case(with_pickup_run(file));
  const std::vector<std::string> endings = ending_lines(r.print_out);
  ASSERT_EQ(endings.size(), 2u);
  EXPECT_TRUE(converged(endings[0])) << endings[0];
  EXPECT_GT(sweeps_of(endings[0]), 100);
  EXPECT_TRUE(converged(endings[1])) << endings[1];
  EXPECT_LE(sweeps_of(endings[1]), 3);
  EXPECT_LT(largest_difference(r, single, "H1"), 1.0e-6f);
}

TEST(PickupRuns, NothingToPickUpStartsFromTheInitialValues) {
  BrxdatFile plain;
  conduction_run(plain, false);
  const CaseResult reference = run_case(plain);
  const std::vector<std::string> reference_endings = ending_lines(reference.print_out);
  ASSERT_FALSE(reference_endings.empty());

  // PICKUP in the first run of a file: nothing to pick up, and nothing said.
  BrxdatFile first = plain;
  first.run(1).set("PICKUP", true);
  const CaseResult r = run_case(first);
  EXPECT_EQ(ending_lines(r.print_out), reference_endings);
  EXPECT_EQ(largest_difference(r, reference, "H1"), 0.0f);
  EXPECT_EQ(r.print_out.find("PICKUP"), std::string::npos);

  // The run before left no fields (it had no usable data), also when a good run came before
  // that one: the later run says so and starts afresh. The skipped run still ends the program
  // with an error status.
  for (const bool good_run_first : {false, true}) {
    SCOPED_TRACE(good_run_first);
    BrxdatFile after_skipped;
    if (good_run_first) after_skipped.add_run(plain.run(1));
    after_skipped.add_run().set("LSWEEP", -999);
    after_skipped.add_run(plain.run(1)).set("PICKUP", true);
    CaseDirectory dir;
    dir.write_brxdat(after_skipped);
    const SolverRun run = run_solver(dir);
    EXPECT_EQ(run.exit_status, 1) << run.out;
    const std::string lines[] = {
        " PICKUP: no earlier run left fields;",
        " run " + std::to_string(good_run_first ? 3 : 2) + " starts from its initial values."};
    for (const std::string& line : lines) {
      EXPECT_NE(dir.read_file("result").find(line), std::string::npos) << line;
      EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
    }
    std::vector<std::string> expected_endings = reference_endings;
    if (good_run_first) {
      expected_endings.insert(expected_endings.end(), reference_endings.begin(),
                              reference_endings.end());
    }
    EXPECT_EQ(ending_lines(dir.read_file("result")), expected_endings);
  }
}

TEST(PickupRuns, ALaterRunWhoseStoresLieElsewhereStops) {
  BrxdatFile slab;
  conduction_run(slab, false);
  const std::string patches = std::to_string(slab.run(1).written().patches.size());
  struct Case {
    const char* what;
    BrxdatFile file;
    std::string why;
  } cases[] = {
      // The example's two runs: the slab along x, then along z.
      {"another grid", conduction(), " the grid is 1 x 1 x 20 cells, that of run 1 20 x 1 x 1."},
      {"another stored variable",
       with_pickup_run(slab, [](BrxdatRun& r2) { r2.variable(1, "P1").set("ISLN", 2); }),
       " variable 1 (P1) is stored, in run 1 it was not."},
      // The counts that place the stores are named.
      {"another patch",
       with_pickup_run(slab, [](BrxdatRun& r2) { r2.patch("EXTRA", "CELL", {}); }),
       " NUMPAT (patches) is " + std::to_string(std::stoi(patches) + 1) + ", in run 1 it was " +
           patches + ": its stores lie elsewhere in F."},
      {"another count of time steps",
       with_pickup_run(conduction_transient(false, {0.01, 0.02}),
                       [](BrxdatRun& r2) { r2.time_step_ends({0.01, 0.02, 0.03}); }),
       " NTFR1 (time fractions) is 3, in run 1 it was 2: its stores lie elsewhere in F."},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.file.run(2).set("PICKUP", true);
    CaseDirectory dir;
    dir.write_brxdat(c.file);
    const SolverRun run = run_solver(dir);
    expect_error_stop_saying(
        dir, run, {" PICKUP: run 2 cannot continue from the fields of run 1:", c.why.c_str()});
    // The first run's field was saved, the stopped run's was not.
    EXPECT_EQ(ending_lines(dir.read_file("result")).size(), 1u);
  }
}

}  // namespace
}  // namespace braxo::testing_support
