// One sweep of the 180-degree bend of examples/ccv_annulus_bend (48 x 24 body-fitted cells, Re 10)
// with the Cartesian-velocity option (UC1, VC1 solved, U1, V1 rebuilt from them) against one sweep
// of the same case by the staggered body-fitted method (U1, V1 alone) on the same grid. Each is
// run by the solver program twice, for a few sweeps and for many; the difference of the processor
// times of the two runs, divided by the difference of their sweeps, is the time of one sweep
// without the start-up (grid file, layout, geometry). The option should stay within 3 times the
// staggered sweep.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/body_fitted_cases.hpp"
#include "support/case_directory.hpp"
#include "support/run_solver.hpp"

namespace {

using namespace braxo::testing_support;

constexpr int kNx = 48, kNy = 24;
constexpr int kShort = 20, kLong = 420;  // sweeps; the long runs stop before convergence
constexpr int kRepeats = 5;              // the fastest of the repeats counts
constexpr double kTargetRatio = 3.0;

double seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + 1.0e-6 * static_cast<double>(t.tv_usec);
}

struct Timed {
  double seconds = 0.0;
  int sweeps = 0;
  int status = -1;
};

// Processor seconds and sweeps of the case run for `sweeps` sweeps (the only child this process
// waits for).
Timed run_for(bool cartesian, int sweeps) {
  BrxdatFile file = ccv_bend(kNx, kNy, cartesian);
  file.run(1).set("LSWEEP", sweeps);
  CaseDirectory dir;
  dir.write_brxdat(file);
  for (const auto& [name, text] : ccv_bend_files(kNx, kNy)) dir.write_file(name, text);
  rusage before{}, after{};
  getrusage(RUSAGE_CHILDREN, &before);
  const SolverRun run = run_solver(dir, 600);
  getrusage(RUSAGE_CHILDREN, &after);
  Timed t;
  t.status = run.exit_status;
  t.seconds = seconds(after.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_utime) -
              seconds(before.ru_stime);
  const char* key = "ENDED AT ISWEEP=";
  const size_t at = run.out.find(key);
  t.sweeps = at == std::string::npos ? 0 : std::atoi(run.out.c_str() + at + std::strlen(key));
  return t;
}

// The fastest short and long runs of one method, over the repeats.
struct Fastest {
  Timed short_run{1e30, 0, 0}, long_run{1e30, 0, 0};
  int status = 0;
  void take(const Timed& t, Timed& best) {
    if (t.status != 0) status = t.status;
    if (t.seconds < best.seconds) best = t;
  }
  // Seconds of one sweep without the start-up.
  double sweep() const {
    const int sweeps = long_run.sweeps - short_run.sweeps;
    return sweeps > 0 ? (long_run.seconds - short_run.seconds) / sweeps : 0.0;
  }
};

}  // namespace

int main() {
  // The two methods take turns, so that a change of the machine's load falls on both.
  Fastest option, staggered;
  for (int k = 0; k < kRepeats; ++k)
    for (const bool cartesian : {true, false}) {
      Fastest& f = cartesian ? option : staggered;
      f.take(run_for(cartesian, kShort), f.short_run);
      f.take(run_for(cartesian, kLong), f.long_run);
    }
  const double t_option = option.sweep(), t_staggered = staggered.sweep();
  const double cells = double(kNx) * kNy;
  std::printf("grid %d x %d, sweeps %d and %d (the long runs ended at %d and %d; exit status %d, "
              "%d), the fastest of %d runs each\n",
              kNx, kNy, kShort, kLong, option.long_run.sweeps, staggered.long_run.sweeps,
              option.status, staggered.status, kRepeats);
  std::printf("%-32s %14s %18s %8s\n", "case", "ms per sweep", "us per sweep/cell", "ratio");
  std::printf("%-32s %14.4f %18.4f %8.2f\n", "staggered body-fitted (U1, V1)", 1e3 * t_staggered,
              1e6 * t_staggered / cells, 1.0);
  const double ratio = t_option / t_staggered;
  std::printf("%-32s %14.4f %18.4f %8.2f\n", "Cartesian-velocity option", 1e3 * t_option,
              1e6 * t_option / cells, ratio);
  std::printf("target: the option at most %.1f times the staggered sweep: %s\n", kTargetRatio,
              ratio <= kTargetRatio ? "met" : "NOT met");
  return option.status == 0 && staggered.status == 0 ? 0 : 1;
}
