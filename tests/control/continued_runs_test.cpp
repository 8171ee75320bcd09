// Runs that continue where another left off: a later run of the file that picks up the fields
// (PICKUP), a run that reads them from the field file (READFI), and a run whose first step is a
// later one (FSTEP). What a model takes once at its start (column inventories, grids, masks,
// blockage words, frames) is taken again or carried over, so the continued run goes on from the
// state the first left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "support/body_fitted_cases.hpp"
#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/fine_grid_cases.hpp"
#include "support/laminar_cases.hpp"
#include "support/multiblock_cases.hpp"
#include "support/solid_stress_cases.hpp"
#include "support/two_phase_cases.hpp"

namespace braxo::testing_support {
namespace {

// Each run's line saying how its sweeps ended ("Converged in N sweeps...", "Not converged in ...").
std::vector<std::string> sweep_endings(const std::string& print_out) {
  std::vector<std::string> lines;
  for (const std::string& line : ending_lines(print_out))
    if (line.find(" sweeps") != std::string::npos && line.find(" in ") != std::string::npos)
      lines.push_back(line);
  return lines;
}

float largest_difference(const CaseResult& a, const CaseResult& b, const std::string& name) {
  const std::vector<float>& x = a.fields.at(name);
  const std::vector<float>& y = b.fields.at(name);
  EXPECT_EQ(x.size(), y.size()) << name;
  float d = 0.0f;
  for (size_t i = 0; i < std::min(x.size(), y.size()); ++i) d = std::max(d, std::fabs(x[i] - y[i]));
  return d;
}

// The file's last run again as a later run that picks up its fields.
BrxdatFile with_pickup_run(BrxdatFile file) {
  const BrxdatRun last = file.run(file.run_count());
  file.add_run(last).set("PICKUP", true);
  return file;
}

// The run again as a run of its own that reads each of `names` from the field file.
BrxdatFile restarted(const BrxdatRun& run, std::initializer_list<const char*> names) {
  BrxdatFile file;
  BrxdatRun& r = file.add_run(run);
  const double readfi = r.get_real("READFI");
  for (const char* name : names) r.variable(name).set("FIINIT", readfi);
  return file;
}

double sum_of(const std::vector<float>& v) { return std::accumulate(v.begin(), v.end(), 0.0); }

// The tank levelling out in 50 steps, split after step 25: the second half picks up the first's
// fields, or reads them from the field file, and the water the columns hold is carried on (it was
// lost: the inventory was taken at step 1 only, so a run from step 26 refilled every cell
// from nothing). Both end as the whole run does, to the round-off of the steps.
TEST(ContinuedRuns, LiquidHeightsKeepTheirLiquidFromALaterFirstStep) {
  const CaseFiles files = liquid_height_tank_files();
  const BrxdatFile whole_file = liquid_height_tank();
  const CaseResult whole = run_case(whole_file, files);
  const std::vector<float> times = const_cast<BrxdatFile&>(whole_file).run(1).written().fractions[3];
  auto half = [&](int first, int last) {
    BrxdatRun r = const_cast<BrxdatFile&>(whole_file).run(1);
    r.set("FSTEP", first).set("LSTEP", last).fractions('T', times);
    return r;
  };
  const double water = sum_of(whole.fields.at("VFOL"));
  ASSERT_GT(water, 10.0);

  BrxdatFile picked_up;
  picked_up.add_run(half(1, 25));
  picked_up.add_run(half(26, 50)).set("PICKUP", true);
  CaseDirectory restart_dir;
  write_case_files(restart_dir, files);
  run_case(restart_dir, [&] { BrxdatFile f; f.add_run(half(1, 25)); return f; }());
  // PRPS follows VFOL in this model: the restart takes the fields the model solves for.
  const CaseResult results[] = {
      run_case(picked_up, files),
      run_case(restart_dir, restarted(half(26, 50), {"P1", "U1", "V1", "VFOL"}))};
  for (const CaseResult& r : results) {
    const std::vector<std::string> endings = ending_lines(r.print_out);
    ASSERT_FALSE(endings.empty());
    const std::string all_converged = "Time steps converged, every residual ratio below 1";
    EXPECT_TRUE(endings.back().starts_with(all_converged)) << endings.back();
    EXPECT_TRUE(ending_lines(whole.print_out).back().starts_with(all_converged));
    EXPECT_NEAR(sum_of(r.fields.at("VFOL")), water, 1.0e-4 * water) << "the water is kept";
    for (const char* v : {"VFOL", "U1", "V1"}) EXPECT_LT(largest_difference(r, whole, v), 1.0e-4f) << v;
  }
}

// The time and time step of each step's field prints, once a step.
std::vector<std::string> time_lines(const std::string& print_out) {
  std::vector<std::string> lines;
  std::istringstream in(print_out);
  for (std::string line; std::getline(in, line);)
    if (line.find("TIME=") != std::string::npos && line.find("DT=") != std::string::npos &&
        (lines.empty() || lines.back() != line))
      lines.push_back(line);
  return lines;
}

// A run whose first step is a later one starts at the end time of the step before it, its steps
// sized by the time fractions as in the whole run (it started at TFIRST, so that a time-dependent
// setting saw the first steps' times again); taken up by PICKUP or from the field file alike.
TEST(ContinuedRuns, ALaterFirstStepStartsAtTheEndOfTheStepBefore) {
  const BrxdatFile whole_file = conduction_transient(false, {0.01, 0.02, 0.04, 0.08});
  const CaseResult whole = run_case(whole_file);
  const std::vector<std::string> whole_times = time_lines(whole.print_out);
  ASSERT_EQ(whole_times.size(), 4u) << whole.print_out;
  BrxdatRun first = const_cast<BrxdatFile&>(whole_file).run(1);
  const std::vector<float> times = first.written().fractions[3];
  first.set("LSTEP", 2).fractions('T', times);
  BrxdatRun second = const_cast<BrxdatFile&>(whole_file).run(1);
  second.set("FSTEP", 3).fractions('T', times);

  BrxdatFile picked_up;
  picked_up.add_run(first);
  picked_up.add_run(second).set("PICKUP", true);
  CaseDirectory dir;
  run_case(dir, [&] { BrxdatFile f; f.add_run(first); return f; }());
  BrxdatFile restart;
  restart.add_run(second).variable("H1").set("FIINIT", second.get_real("READFI"));
  // The field file keeps seven digits: the restart's field is the whole run's to their rounding.
  const std::pair<CaseResult, float> results[] = {{run_case(picked_up), 0.0f},
                                                  {run_case(dir, restart), 1.0e-6f}};
  for (const auto& [r, tolerance] : results) {
    const std::vector<std::string> t = time_lines(r.print_out);
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(t.end() - 2, t.end()),
              std::vector<std::string>(whole_times.end() - 2, whole_times.end()));
    EXPECT_LE(largest_difference(r, whole, "H1"), tolerance);
  }
}

// Each run of a two-run file of a body-fitted case reads the grid file: the second run (with or
// without PICKUP) finds the one grid the file holds again, where it stopped at the file's end.
TEST(ContinuedRuns, ASecondRunReadsTheGridFileAgain) {
  const CaseFiles files = bfc_couette_files();
  const CaseResult single = run_case(bfc_couette(), files);
  const std::string ending = sweep_endings(single.print_out).at(0);
  for (const bool pickup : {false, true}) {
    SCOPED_TRACE(pickup);
    BrxdatFile file = bfc_couette();
    file.add_run(file.run(1)).set("PICKUP", pickup);
    const CaseResult r = run_case(file, files);
    const std::vector<std::string> endings = sweep_endings(r.print_out);
    ASSERT_EQ(endings.size(), 2u);
    EXPECT_TRUE(converged(endings[1])) << endings[1];
    if (pickup) {
      EXPECT_LE(sweeps_of(endings[1]), 5) << endings[1];
    } else {
      EXPECT_EQ(endings[1], ending);
    }
    for (const char* v : {"U1", "V1"}) EXPECT_LT(largest_difference(r, single, v), 1.0e-5f) << v;
  }
}

// A run that picks up a converged run's fields keeps what the first run's start-up made beside
// them: the blockage words of the solid cells (a solid-stress run lost its solid cells and drove
// the displacement to 0), the object masks of a fine-grid run (the NULL objects' held columns
// were dropped), the CELL patches that hold a value by a large coefficient. It ends converged
// within a few sweeps, its fields those of the first run.
TEST(ContinuedRuns, APickedUpRunKeepsWhatTheFirstRunsStartUpMade) {
  BrxdatFile held;
  conduction_run(held, false);
  {
    // The faces' wall patches give way to CELL patches holding the end cells at 0.
    BrxdatRun& r = held.run(1);
    r.remove_covals("COLDL", "H1").remove_covals("COLDH", "H1");
    r.patch("HELDL", "CELL", {.ixf = 1, .ixl = 1});
    r.patch("HELDH", "CELL", {.ixf = 20, .ixl = 20});
    r.coval("HELDL", "H1", 1.0e10f, 0.0f);
    r.coval("HELDH", "H1", 1.0e10f, 0.0f);
  }
  struct Case {
    const char* what;
    BrxdatFile file;
    CaseFiles files;
    const char* field;
    int sweeps;  // the most the picked-up run may take
  } cases[] = {
      {"solid stress", clamped_bar(), {}, "U1", 5},
      {"fine grid with NULL objects", fgem_conduction(), fgem_conduction_files(), "H1", 30},
      {"CELL patches of large coefficient", held, {}, "H1", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CaseResult single = run_case(c.file, c.files);
    const CaseResult r = run_case(with_pickup_run(c.file), c.files);
    const std::vector<std::string> endings = sweep_endings(r.print_out);
    ASSERT_GE(endings.size(), 2u);
    EXPECT_EQ(endings.front().substr(0, 9), endings.back().substr(0, 9)) << endings.back();
    EXPECT_TRUE(endings.back().rfind("Converged in", 0) == 0) << endings.back();
    EXPECT_LE(sweeps_of(endings.back()), c.sweeps) << endings.back();
    const std::vector<float>& f = single.fields.at(c.field);
    const float peak = *std::max_element(f.begin(), f.end(), [](float a, float b) {
      return std::fabs(a) < std::fabs(b);
    });
    EXPECT_LT(largest_difference(r, single, c.field), 1.0e-3f * std::fabs(peak)) << c.field;
  }
}

// The field file keeps the sliding block's velocity in the absolute frame: a run that reads it
// takes it into the block's frame, as it does its initial values. One sweep from the stored
// fields leaves them where they were (they were shifted by the sliding speed: the upper block's
// UC1 came out at 1.26-1.58 for 0.5625-0.9375).
TEST(ContinuedRuns, ASlidingBlockRestartsInItsOwnFrame) {
  const CaseFiles files = sliding_couette_files();
  CaseDirectory dir;
  write_case_files(dir, files);
  const CaseResult first = run_case(dir, sliding_couette());
  BrxdatFile again = restarted(sliding_couette().run(1), {"P1", "U1", "V1", "UC1", "VC1", "UCRT", "VCRT"});
  again.run(1).set("LSWEEP", 1);
  const CaseResult r = run_case(dir, again);
  EXPECT_LT(largest_difference(r, first, "UC1"), 0.01f);
}

// A multi-block run restarted from its field file with every stored variable, the materials'
// field among them: the property tables after the fields are found after the file's one domain
// (the block count was taken for a count of domains, and the reader stopped on the first
// field line), and the run ends converged on the stored fields.
TEST(ContinuedRuns, AMultiBlockRunRestartsWithItsMaterialsField) {
  const CaseFiles files = multiblock_channel_files(2);
  CaseDirectory dir;
  write_case_files(dir, files);
  const BrxdatFile file = multiblock_channel(2);
  const CaseResult first = run_case(dir, file);
  BrxdatFile again;
  BrxdatRun& r2 = again.add_run(const_cast<BrxdatFile&>(file).run(1));
  const double readfi = r2.get_real("READFI");
  for (const VariableData& v : r2.written().variables)
    if (v.ISLN > 0 && v.ISLN % 2 == 0) r2.variable(v.number, std::string(v.NAME.trimmed())).set("FIINIT", readfi);
  const CaseResult r = run_case(dir, again);
  const std::vector<std::string> endings = ending_lines(r.print_out);
  ASSERT_FALSE(endings.empty());
  EXPECT_TRUE(converged(endings.back())) << endings.back();
  EXPECT_LT(sweeps_of(endings.back()), sweeps_of(ending_lines(first.print_out).back()));
  for (const char* v : {"U1", "P1"}) EXPECT_LT(largest_difference(r, first, v), 1.0e-4f) << v;
}

}  // namespace
}  // namespace braxo::testing_support
