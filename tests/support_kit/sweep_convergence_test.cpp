// When a steady run stops on its own: after the first sweep, when every solved variable either
// has its residual ratio below 1 or, from the tenth part of the sweeps on, a smoothed residual
// that has stopped changing. Whole runs of the laminar cases, their residual ratios printed at
// every sweep (or every few) and read back from the window output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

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

// The thin plate of the example (examples/thin_plate), its ratios printed every 10 sweeps: H1's
// ratio settles near 11 (the plate's surface temperatures lag a pass) and never comes below 1.
// The fields stop changing: from some sweep on, every printed ratio stays the same to its last
// digit, and the run must stop within some ten prints of that (the smoothed residual closes on a
// constant by a tenth of the gap a sweep, and a relative change below 1E-5 no longer holds the
// run back: some 90 sweeps after a last step of a fifth), not run to LSWEEP; and say that it
// stopped so, naming H1's ratio, not that it converged.
TEST(SweepConvergence, StalledResidualsNoLongerHoldTheRunBack) {
  constexpr int kEvery = 10;
  BrxdatFile file = thin_plate();
  file.run(1).set("TSTSWP", kEvery);
  const int lsweep = file.run(1).get_integer("LSWEEP");
  const ConvergenceRun r = run_to_convergence(file, thin_plate_files());
  EXPECT_EQ(r.exit_status, 0);
  ASSERT_GE(r.prints.size(), 3u);
  EXPECT_LT(r.last_sweep, lsweep) << "the run went on to LSWEEP";
  EXPECT_GT(std::stof(r.prints.back().ratio.at("H1")), 1.0f) << "H1 stalls above 1";
  // The first print from which the ratios no longer change.
  size_t still = r.prints.size() - 1;
  while (still > 0 && r.prints[still - 1].ratio == r.prints.back().ratio) --still;
  EXPECT_LE(still + 2, r.prints.size()) << "the run stopped while its ratios still changed";
  EXPECT_LE(r.last_sweep - r.prints[still].sweep, 10 * kEvery)
      << "stationary from sweep " << r.prints[still].sweep << ", stopped at " << r.last_sweep;
  ASSERT_EQ(r.ending.size(), 2u);
  EXPECT_TRUE(r.ending[0].starts_with("Stopped in") &&
              r.ending[0].ends_with("because the residuals stopped changing"))
      << r.ending[0];
  EXPECT_EQ(r.ending[1], "Largest residual ratio  " + r.prints.back().ratio.at("H1") + " of H1");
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
