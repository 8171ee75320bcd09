// One sweep of the 128 x 128 Re 100 lid cavity on the body-fitted grid turned by 30 degrees
// (examples/bfc_cavity at 128 x 128, non-orthogonal terms on) and one sweep of the same cavity by
// the collocated method (examples/gbfs_lid_cavity at 128 x 128), each against one sweep of the
// Cartesian cavity on the same grid: all run by the solver program for the same fixed number of
// sweeps, the processor time of the solver process divided by the sweeps. Each should stay within
// 3 times the Cartesian sweep. The three runs are repeated in turn and each case keeps its least
// time: on a shared machine the least is the one least disturbed by other work.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "support/body_fitted_cases.hpp"
#include "support/case_directory.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"

namespace {

using namespace braxo::testing_support;

constexpr int kCells = 128;
constexpr int kSweeps = 200;  // fixed: both runs stop here, well before convergence
constexpr double kTargetRatio = 3.0;
constexpr int kRepeats = 3;

double seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + 1.0e-6 * static_cast<double>(t.tv_usec);
}

// Processor seconds of the solver run in `dir` (the only child this process waits for).
double solver_seconds(const CaseDirectory& dir, int& status) {
  rusage before{}, after{};
  getrusage(RUSAGE_CHILDREN, &before);
  status = run_solver(dir, 900).exit_status;
  getrusage(RUSAGE_CHILDREN, &after);
  return seconds(after.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_utime) -
         seconds(before.ru_stime);
}

}  // namespace

int main() {
  BrxdatFile cartesian = lid_cavity(kCells);
  BrxdatFile turned = bfc_cavity(kCells, 30.0);
  BrxdatFile collocated = gbfs_cavity(kCells);
  for (BrxdatFile* f : {&cartesian, &turned, &collocated}) f->run(1).set("LSWEEP", kSweeps);
  CaseDirectory a, b, c;
  a.write_brxdat(cartesian);
  b.write_brxdat(turned);
  c.write_brxdat(collocated);
  for (const auto& [name, text] : bfc_cavity_files(kCells, 30.0)) b.write_file(name, text);
  for (const auto& [name, text] : bfc_cavity_files(kCells, 0.0)) c.write_file(name, text);
  int status_a = -1, status_b = -1, status_c = -1;
  double ta = 1e30, tb = 1e30, tc = 1e30;
  for (int r = 0; r < kRepeats; ++r) {
    ta = std::min(ta, solver_seconds(a, status_a));
    tb = std::min(tb, solver_seconds(b, status_b));
    tc = std::min(tc, solver_seconds(c, status_c));
  }
  const double cells = double(kCells) * kCells;
  std::printf("grid %d x %d, %d sweeps each, least of %d runs (exit status %d, %d, %d)\n", kCells,
              kCells, kSweeps, kRepeats, status_a, status_b, status_c);
  std::printf("%-28s %12s %16s %8s\n", "case", "s per sweep", "us per sweep/cell", "ratio");
  bool met = true;
  for (const auto& [name, t] : {std::pair{"Cartesian cavity", ta},
                                std::pair{"body-fitted, turned 30 deg", tb},
                                std::pair{"collocated method", tc}}) {
    const double ratio = t / ta;
    std::printf("%-28s %12.5f %16.4f %8.2f\n", name, t / kSweeps, 1e6 * t / kSweeps / cells,
                ratio);
    met = met && ratio <= kTargetRatio;
  }
  std::printf("target: each at most %.1f times the Cartesian sweep: %s\n", kTargetRatio,
              met ? "met" : "NOT met");
  return status_a == 0 && status_b == 0 && status_c == 0 ? 0 : 1;
}
