// The 128 x 128 lid-driven cavity at Re 100 as a whole case: the solver program runs the
// repository's cavity example (examples/lid_cavity, composed by the kit at 128 x 128) to
// convergence, and the benchmark reports its wall-clock and processor time, the sweeps it took, the time per
// sweep per cell and the peak memory of the solver process. In the same process it times a plain
// five-point Gauss-Seidel pass over a 128 x 128 grid and one iteration of the built-in solver on
// a 128 x 128 slab, the solver's iteration as a multiple of the pass.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "solver_bench_setup.hpp"
#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"

namespace {

using braxo::testing_support::CaseDirectory;

constexpr int kCells = 128;
constexpr int kLsweep = 3000;  // LSWEEP of the cavity example
constexpr int kSolverIterations = 50;  // LITER of P1 in the cavity
constexpr double kTargetRatio = 5.0;

struct CaseFigures {
  int exit_status = -1;
  bool timed_out = false;
  double wall = 0.0;   // seconds
  double cpu = 0.0;    // user + system seconds of the solver process
  long peak_kb = 0;    // ru_maxrss of the solver process
  int last_sweep = 0;  // the last "SWEEP NO=" of the print-out (result)
  int ended_at = 0;    // ISWEEP of the "ENDED AT ISWEEP=" line (standard output)
};

double seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + 1.0e-6 * static_cast<double>(t.tv_usec);
}

// The solver is the only child this process waits for, so the children's ru_maxrss is its own
// peak resident set, and the children's processor time its own.
CaseFigures run_cavity() {
  CaseFigures r;
  CaseDirectory dir(CaseDirectory::installation_settings);
  dir.write_brxdat(braxo::testing_support::lid_cavity(kCells));
  rusage before{};
  getrusage(RUSAGE_CHILDREN, &before);
  const auto start = std::chrono::steady_clock::now();
  const auto run = braxo::testing_support::run_solver(dir, 900);
  r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage after{};
  getrusage(RUSAGE_CHILDREN, &after);
  r.cpu = seconds(after.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_utime) -
          seconds(before.ru_stime);
  r.peak_kb = after.ru_maxrss;
  r.exit_status = run.exit_status;
  r.timed_out = run.timed_out;
  // The end line goes to the screen unit, standard output with the installation's settings.
  if (const size_t at = run.out.rfind("ENDED AT ISWEEP="); at != std::string::npos)
    r.ended_at = std::atoi(run.out.c_str() + at + 16);
  if (!dir.has_file("result")) return r;
  const std::string result = dir.read_file("result");
  for (size_t at = result.find("SWEEP NO="); at != std::string::npos;
       at = result.find("SWEEP NO=", at + 1))
    r.last_sweep = std::atoi(result.c_str() + at + 9);
  return r;
}

// A plain five-point equation set on its own arrays, the full diagonal in AP, the solution with
// a ring of zero halo cells so that the loop needs no tests at the boundary.
struct PlainSet {
  int nx = 0, ny = 0;
  std::vector<float> ap, ae, aw, an, as, su, x;
};

// The coefficients of the solver's slab set, with the link sum added to AP (the solver keeps AP
// in difference form).
PlainSet plain_set(const braxo::bench_setup::SetArrays& a, int nx, int ny) {
  PlainSet s;
  s.nx = nx, s.ny = ny;
  const size_t n = static_cast<size_t>(nx) * static_cast<size_t>(ny);
  for (auto* v : {&s.ap, &s.ae, &s.aw, &s.an, &s.as, &s.su}) v->resize(n);
  s.x.assign(static_cast<size_t>(nx + 2) * static_cast<size_t>(ny + 2), 0.0f);
  for (size_t c = 0; c < n; ++c) {
    s.ae[c] = a.ae[c + 1], s.aw[c] = a.aw[c + 1], s.an[c] = a.an[c + 1], s.as[c] = a.as[c + 1];
    s.ap[c] = a.ap[c + 1] + s.ae[c] + s.aw[c] + s.an[c] + s.as[c];
    s.su[c] = a.su[c + 1];
  }
  return s;
}

// One lexicographic Gauss-Seidel pass, y fastest as the slabs are stored.
void gauss_seidel_pass(PlainSet& s) {
  const int ny = s.ny, stride = ny + 2;
  const float *ap = s.ap.data(), *ae = s.ae.data(), *aw = s.aw.data(), *an = s.an.data(),
              *as = s.as.data(), *su = s.su.data();
  float* x = s.x.data();
  for (int ix = 0; ix < s.nx; ++ix) {
    for (int iy = 0; iy < ny; ++iy) {
      const int c = ix * ny + iy;
      const int p = (ix + 1) * stride + iy + 1;
      x[p] = (su[c] + ae[c] * x[p + stride] + aw[c] * x[p - stride] + an[c] * x[p + 1] +
              as[c] * x[p - 1]) /
             ap[c];
    }
  }
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Seconds per pass: the median of batches of about 20 ms each.
double gauss_seidel_seconds(PlainSet& s) {
  int passes = 1;
  while (braxo::bench_setup::seconds_of([&] {
           for (int k = 0; k < passes; ++k) gauss_seidel_pass(s);
         }) < 0.02)
    passes *= 2;
  std::vector<double> per_pass;
  for (int batch = 0; batch < 25; ++batch) {
    const double t = braxo::bench_setup::seconds_of([&] {
      for (int k = 0; k < passes; ++k) {
        gauss_seidel_pass(s);
        benchmark::ClobberMemory();
      }
    });
    per_pass.push_back(t / passes);
  }
  return median(per_pass);
}

// Seconds per iteration of the built-in solver on the laid-out slab: the median of repeats.
double solver_iteration_seconds(const braxo::bench_setup::Grid& g) {
  std::vector<double> per_iteration;
  for (int repeat = 0; repeat < 40; ++repeat)
    per_iteration.push_back(braxo::bench_setup::builtin_iteration_seconds(g, kSolverIterations));
  return median(per_iteration);
}

}  // namespace

int main() {
  constexpr double kCellCount = static_cast<double>(kCells) * kCells;
  const CaseFigures c = run_cavity();

  const braxo::bench_setup::Grid g{kCells, kCells, 1};
  braxo::bench_setup::lay_out_equation_set(g);
  PlainSet plain = plain_set(braxo::bench_setup::set_arrays(g), kCells, kCells);
  const double gs = gauss_seidel_seconds(plain);
  const double it = solver_iteration_seconds(g);

  const int sweeps = c.ended_at > 0 ? c.ended_at : c.last_sweep;
  const bool converged = c.exit_status == 0 && sweeps > 0 && sweeps < kLsweep;
  std::printf("Lid-driven cavity, Re 100, %d x %d x 1 (%d cells), LSWEEP %d, RESFAC 1E-2\n",
              kCells, kCells, kCells * kCells, kLsweep);
  std::printf("  exit status               %d%s\n", c.exit_status,
              c.timed_out ? " (killed at the time limit)" : "");
  std::printf("  sweeps                    %d (last SWEEP NO= %d, ENDED AT ISWEEP= %d)\n", sweeps,
              c.last_sweep, c.ended_at);
  if (converged)
    std::printf("  converged                 yes, at sweep %d of %d\n", sweeps, kLsweep);
  else
    std::printf("  converged                 NO: not within LSWEEP %d\n", kLsweep);
  std::printf("  wall time                 %.2f s\n", c.wall);
  std::printf("  processor time (solver)   %.2f s (user + system)\n", c.cpu);
  if (sweeps > 0) {
    const double per = 1.0e9 / (sweeps * kCellCount);
    std::printf("  per sweep per cell        %.0f ns wall, %.0f ns processor\n", c.wall * per,
                c.cpu * per);
  }
  std::printf("  peak memory (solver)      %.1f MB (ru_maxrss of the child, from wait)\n",
              static_cast<double>(c.peak_kb) / 1024.0);
  std::printf("\nKernels on %d x %d cells, in this process:\n", kCells, kCells);
  std::printf("  %-44s %10s %12s\n", "", "us/pass", "ns/cell");
  std::printf("  %-44s %10.1f %12.2f\n", "plain five-point Gauss-Seidel pass", gs * 1.0e6,
              gs * 1.0e9 / kCellCount);
  std::printf("  %-44s %10.1f %12.2f\n", "built-in solver iteration (slab, LITER 50)",
              it * 1.0e6, it * 1.0e9 / kCellCount);
  const double ratio = it / gs;
  std::printf("  solver iteration / Gauss-Seidel pass        %.2f x (target within %.0f x)%s\n",
              ratio, kTargetRatio, ratio > kTargetRatio ? "  OVER TARGET" : "");
  return 0;
}
