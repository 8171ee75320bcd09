// What the sweep test's bookkeeping costs a sweep: the floors measured from the slabs and the
// fields watched from sweep to sweep. The 128 x 128 lid cavity with momentum and continuity
// coupled in the multigrid solver (examples/lid_cavity_amg) makes a fixed count of sweeps (no
// reference of its own reached), once as it stands and once with BRAXO_VERDICT_BOOKKEEPING=0;
// each is run three times and the fastest kept. Reports the time a sweep of each and their ratio.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "support/brxdat_writer.hpp"
#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"

namespace {

using namespace braxo::testing_support;

constexpr int kSweeps = 200;

// The fastest time a sweep of three runs, in ms.
double ms_per_sweep(const BrxdatFile& file) {
  double best = 1.0e30;
  for (int k = 0; k < 3; ++k) {
    const CaseResult r = run_case(file, 1800);
    if (r.exit_status != 0 || r.last_sweep <= 0) return 0.0;
    best = std::min(best, 1.0e3 * r.wall_seconds / r.last_sweep);
  }
  return best;
}

}  // namespace

int main() {
  BrxdatFile file = lid_cavity_amg(128, 100.0);
  // A reference far below anything the residuals reach: every run makes its kSweeps sweeps.
  file.run(1).set("LSWEEP", kSweeps).set("RESFAC", 1.0e-12);
  setenv("BRAXO_VERDICT_BOOKKEEPING", "1", 1);
  const double with = ms_per_sweep(file);
  setenv("BRAXO_VERDICT_BOOKKEEPING", "0", 1);
  const double without = ms_per_sweep(file);
  unsetenv("BRAXO_VERDICT_BOOKKEEPING");
  std::printf("Coupled lid cavity, 128 x 128, %d sweeps\n", kSweeps);
  std::printf("  with the verdict's bookkeeping     %8.3f ms/sweep\n", with);
  std::printf("  without it                         %8.3f ms/sweep\n", without);
  std::printf("  ratio                              %8.3f\n", without > 0.0 ? with / without : 0.0);
  return 0;
}
