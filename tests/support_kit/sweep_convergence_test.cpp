// When a steady run stops on its own: after the first sweep, when every solved variable either
// has its residual ratio below 1 or, from the tenth part of the sweeps on, a residual that has
// stopped changing. Whole runs of the laminar cases, their residual ratios printed at
// every sweep (or every few) and read back from the window output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "assembly/residual_record.hpp"
#include "assembly/sweep_verdicts.hpp"
#include "support/brxdat_writer.hpp"
#include "support/builtin_cases.hpp"
#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

// The residual ratios of one monitor print: "TIME STEP =    1     SWEEP =  100" and then a line
// "P1   residual ratio   1.750E+00" per variable. The texts are kept as printed, by name.
struct RatioPrint {
  int sweep = 0;
  std::map<std::string, std::string> ratio;
};

struct ConvergenceRun {
  int exit_status = -1;
  int last_sweep = 0;  // from "RUN NO.   1  ENDED AT ISWEEP=  1111"
  std::vector<RatioPrint> prints;
  std::vector<std::string> ending;  // the run's closing lines on how its sweeps ended
};

ConvergenceRun run_to_convergence(const BrxdatFile& file, const CaseFiles& files = {}) {
  CaseDirectory dir;
  write_case_files(dir, files);
  dir.write_brxdat(file);
  const SolverRun run = run_solver(dir, 120);
  ConvergenceRun r;
  r.exit_status = run.exit_status;
  r.ending = ending_lines(run.out);
  // A monitor line: the variable's name and its ratio, nothing else (the run's closing lines
  // name a residual ratio too).
  static const std::regex monitor_line(R"(\s*(\S{1,4})\s+residual ratio\s+(\S+)\s*)");
  size_t at = 0;
  while (at < run.out.size()) {
    size_t end = run.out.find('\n', at);
    if (end == std::string::npos) end = run.out.size();
    const std::string line = run.out.substr(at, end - at);
    at = end + 1;
    if (const size_t s = line.find("SWEEP ="); line.find("TIME STEP =") != std::string::npos &&
                                              s != std::string::npos) {
      r.prints.push_back({std::atoi(line.c_str() + s + 7), {}});
    } else if (std::smatch m; !r.prints.empty() && std::regex_match(line, m, monitor_line)) {
      r.prints.back().ratio[m[1]] = m[2];
    } else if (const size_t e = line.find("ENDED AT ISWEEP="); e != std::string::npos) {
      r.last_sweep = std::atoi(line.c_str() + e + 16);
    }
  }
  return r;
}

// The plane channel of the example with the residual references that SELREF forms, RESFAC 1E-4:
// the references of all four variables lie below the round-off floors of their summed residuals
// and are raised to them (with RESFAC 1E-3 U1's residual falls below its own reference, and V1
// alone is judged at its floor). The residuals settle below their floors, jittering, and hold
// there. The run must end once they have settled and its fields have stopped drifting, within
// the sweeps the test takes to see a residual steady (STEADY_SWEEPS) and a field's drift over a
// few spans of its own of the print after which every ratio stays below 1, not run on towards
// LSWEEP; and say that it converged to the precision of the field store, naming the
// largest ratio of its last print, below 1.
TEST(SweepConvergence, ResidualsSettledAtTheirFloorEndTheRun) {
  constexpr int kLsweep = 3000, kEvery = 10;
  BrxdatFile file = plane_channel();
  file.run(1).set("SELREF", true).set("RESFAC", 1.0e-4).set("LSWEEP", kLsweep);
  file.run(1).set("TSTSWP", kEvery);
  const ConvergenceRun r = run_to_convergence(file);
  EXPECT_EQ(r.exit_status, 0);
  ASSERT_GE(r.prints.size(), 4u);
  EXPECT_LT(r.last_sweep, kLsweep / 2) << "the run went on towards LSWEEP";
  int settled = 0;  // the print after which every ratio stays below 1
  for (const RatioPrint& p : r.prints) {
    for (const auto& [name, text] : p.ratio)
      if (std::stof(text) >= 1.0f) settled = p.sweep;
  }
  EXPECT_LE(r.last_sweep, 2 * settled + 4 * MIN_WINDOW) << "settled at " << settled;
  const RatioPrint& last = r.prints.back();
  for (const char* name : {"P1", "U1", "V1", "H1"}) {
    // Below 1 and held there over its last three prints (thirty sweeps).
    const float ratio = std::stof(last.ratio.at(name));
    EXPECT_LT(ratio, 1.0f) << name;
    for (size_t k = r.prints.size() - 3; k < r.prints.size(); ++k)
      EXPECT_NEAR(std::stof(r.prints[k].ratio.at(name)), ratio, 0.3f * ratio) << name << " at " << r.prints[k].sweep;
  }
  ASSERT_EQ(r.ending.size(), 2u);
  EXPECT_TRUE(r.ending[0].starts_with("Converged in") &&
              r.ending[0].ends_with("to the precision of the field store"))
      << r.ending[0];
  EXPECT_TRUE(r.ending[1].starts_with("Largest residual ratio")) << r.ending[1];
  EXPECT_LT(std::stof(r.ending[1].substr(22, 11)), 1.0f) << r.ending[1];
}

// The lid cavity on 32 x 32: its residuals fall to the references (RESFAC 1E-2), steadily but
// slowly past the tenth part of LSWEEP. The smoothed residual keeps changing, so nothing stops
// the run before every ratio has come below 1: it ends with the sweep after the first (not the
// first sweep of the run) at which they all are.
TEST(SweepConvergence, FallingResidualsAreNotStoppedEarly) {
  BrxdatFile file = lid_cavity(32);
  file.run(1).set("TSTSWP", 1);
  const ConvergenceRun r = run_to_convergence(file);
  EXPECT_EQ(r.exit_status, 0);
  int converged = 0;
  for (const RatioPrint& p : r.prints) {
    bool all_below = p.sweep > 1 && !p.ratio.empty();
    for (const auto& [name, text] : p.ratio) all_below = all_below && std::stof(text) < 1.0f;
    if (all_below) {
      converged = p.sweep;
      break;
    }
  }
  ASSERT_GT(converged, 300) << "the ratios should fall below 1 only late in the run";
  EXPECT_EQ(r.last_sweep, converged + 1);
}

}  // namespace
}  // namespace braxo::testing_support
