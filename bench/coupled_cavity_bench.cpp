// The lid-driven cavity solved to the same sweep test (SELREF, RESFAC 1E-2) twice: segregated
// (examples/lid_cavity: SIMPLE-type pressure correction, velocities relaxed by a false time step)
// and with momentum and continuity coupled in the multigrid solver (examples/lid_cavity_amg).
// For Re 100 on 64 x 64 and Re 1000 on 128 x 128 it reports the sweeps and the wall time of each
// run, the largest deviation from the centreline tables of Ghia et al., and the largest
// difference of the two solutions in any cell.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "support/brxdat_writer.hpp"
#include "support/case_result.hpp"
#include "support/cavity_tables.hpp"
#include "support/laminar_cases.hpp"

namespace {

using namespace braxo::testing_support;

struct Case {
  int cells;
  double re;
  int segregated_lsweep;  // the ceiling of the segregated run (the test is the same)
};

void report(const char* solver, const Case& c, const CaseResult& r) {
  const CentreLines lines(r.fields, c.cells);
  std::printf("  %-11s %7d %9.2f %10.1f %10.4f   exit %d\n", solver, r.last_sweep, r.wall_seconds,
              r.last_sweep > 0 ? 1.0e3 * r.wall_seconds / r.last_sweep : 0.0,
              lines.deviation(ghia_table(static_cast<int>(c.re))), r.exit_status);
}

}  // namespace

int main() {
  const Case cases[] = {{64, 100.0, 3000}, {128, 1000.0, 20000}};
  for (const Case& c : cases) {
    BrxdatFile segregated_file = lid_cavity(c.cells, c.re);
    segregated_file.run(1).set("LSWEEP", c.segregated_lsweep);
    const CaseResult segregated = run_case(segregated_file, 1800);
    const CaseResult coupled = run_case(lid_cavity_amg(c.cells, c.re), 1800);
    std::printf("Lid-driven cavity, Re %.0f, %d x %d cells, sweep test SELREF RESFAC 1E-2\n", c.re,
                c.cells, c.cells);
    std::printf("  %-11s %7s %9s %10s %10s\n", "solver", "sweeps", "wall s", "ms/sweep",
                "Ghia dev");
    report("segregated", c, segregated);
    report("coupled", c, coupled);
    double largest = 0.0;
    for (const char* name : {"U1", "V1"}) {
      const auto& a = coupled.fields.at(name);
      const auto& b = segregated.fields.at(name);
      for (size_t k = 0; k < std::min(a.size(), b.size()); ++k)
        largest = std::max(largest, std::fabs(static_cast<double>(a[k]) - b[k]));
    }
    std::printf("  largest |coupled - segregated| of U1, V1: %.2e of the lid speed\n\n", largest);
  }
  return 0;
}
