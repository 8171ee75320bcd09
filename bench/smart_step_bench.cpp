// The k-e backward-facing step (expansion 1.125, Re_h 37500) on a uniform grid of eighth step
// heights in x and sixteenths in y over 20 step heights, with SMART on U1 and V1 and a false time
// step of one column passage: the sweeps and wall time to the run's own test (or to LSWEEP 8000),
// the largest residual ratio at the end, and the reattachment length against Driver and
// Seegmiller's 6.26 h (5.0 to 6.6 h accepted of k-e with wall functions).
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_result.hpp"
#include "support/turbulent_cases.hpp"

int main() {
  using namespace braxo::testing_support;
  constexpr int kPerH = 8, kRowsPerH = 16, kLength = 20, kLsweep = 8000;
  BrxdatFile file = backward_step_uniform(kPerH, kRowsPerH, kLength, 6);
  file.run(1).set("LSWEEP", kLsweep);
  const CaseResult r = run_case(file, 1800);
  std::vector<double> face_x(kLength * kPerH + 1);
  for (std::size_t ix = 0; ix < face_x.size(); ++ix) face_x[ix] = static_cast<double>(ix) / kPerH;
  double largest = 0.0;
  std::string of;
  for (const auto& [name, ratio] : last_residual_ratios(r.print_out)) {
    if (ratio > largest) largest = ratio, of = name;
  }
  std::printf("k-e step, SMART on U1 and V1, %d x %d cells (h/%d x h/%d), one column passage\n",
              kLength * kPerH, 9 * kRowsPerH, kPerH, kRowsPerH);
  std::printf("  sweeps %d of %d, wall %.1f s, largest residual ratio %.3g (%s): %s\n",
              r.last_sweep, kLsweep, r.wall_seconds, largest, of.c_str(),
              r.last_sweep < kLsweep && largest < 1.0 ? "converged" : "not converged");
  std::printf("  reattachment %.3f h (Driver and Seegmiller 6.26 h; 5.0-6.6 h accepted)\n",
              reattachment(r.fields.at("U1"), r.ny, face_x));
  return r.exit_status;
}
