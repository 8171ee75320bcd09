// The lid-driven cavity at Re 100 with an embedded grid against the uniform fine cavity, as
// whole cases: the solver program runs the 32 x 32 cavity whose top right 8 x 8 cells carry a
// ratio-4 embedded grid (the case kit's fgem_cavity, solved by the fine-grid embedding method)
// and the uniform 128 x 128 cavity (examples/lid_cavity's set-up with the kit's fastest
// solution settings, which the fgem case shares), each to convergence. It reports their wall and
// processor times, sweeps and the ratio of the times (target at most 0.5), and how far the
// embedded grid's cell-centre velocities lie from the uniform run's in the same cells.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/field_dump.hpp"
#include "support/fine_grid_cases.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"
#include "support/tecplot_zones.hpp"

namespace {

using braxo::testing_support::CaseDirectory;

constexpr int kCoarse = 32, kRatio = 4, kBox = 8;  // the embedded grid: top right 8 x 8 cells
constexpr int kUniform = kCoarse * kRatio;           // 128
constexpr double kTargetRatio = 0.5;

struct CaseFigures {
  int exit_status = -1;
  bool timed_out = false;
  double wall = 0.0;  // seconds
  double cpu = 0.0;   // user + system seconds of the solver process
  int sweeps = 0;     // ISWEEP of the "ENDED AT ISWEEP=" line
  bool converged = false;
};

double seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + 1.0e-6 * static_cast<double>(t.tv_usec);
}

// The solver is the only child this process waits for at a time, so the children's processor
// time of the run is its own.
CaseFigures run(const CaseDirectory& dir, int lsweep) {
  CaseFigures r;
  rusage before{};
  getrusage(RUSAGE_CHILDREN, &before);
  const auto start = std::chrono::steady_clock::now();
  const auto solver = braxo::testing_support::run_solver(dir, 900);
  r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage after{};
  getrusage(RUSAGE_CHILDREN, &after);
  r.cpu = seconds(after.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_utime) -
          seconds(before.ru_stime);
  r.exit_status = solver.exit_status;
  r.timed_out = solver.timed_out;
  if (const size_t at = solver.out.rfind("ENDED AT ISWEEP="); at != std::string::npos)
    r.sweeps = std::atoi(solver.out.c_str() + at + 16);
  r.converged = r.exit_status == 0 && r.sweeps > 0 && r.sweeps < lsweep;
  return r;
}

void print_case(const char* what, const CaseFigures& c) {
  std::printf("  %-34s exit %d%s, %s at sweep %d, wall %.2f s, processor %.2f s\n", what,
              c.exit_status, c.timed_out ? " (killed at the time limit)" : "",
              c.converged ? "converged" : "NOT converged", c.sweeps, c.wall, c.cpu);
}

}  // namespace

int main() {
  using namespace braxo::testing_support;
  CaseDirectory embedded(CaseDirectory::installation_settings);
  BrxdatFile fgem = fgem_cavity(kCoarse, kRatio);
  embedded.write_brxdat(fgem);
  for (const auto& [name, text] : fgem_cavity_files(kCoarse, kBox)) embedded.write_file(name, text);
  const CaseFigures e = run(embedded, fgem.run(1).get_integer("LSWEEP"));

  CaseDirectory uniform(CaseDirectory::installation_settings);
  BrxdatFile plain = lid_cavity(kUniform, 100.0, kFastestCavity);
  uniform.write_brxdat(plain);
  const CaseFigures u = run(uniform, plain.run(1).get_integer("LSWEEP"));

  std::printf("Lid-driven cavity, Re 100, to convergence (RESFAC 1E-2, the kit's fastest settings)\n");
  print_case("32 x 32, ratio-4 grid on 8 x 8 cells", e);
  print_case("uniform 128 x 128", u);
  const double ratio = e.wall / u.wall;
  std::printf("  time ratio (wall)  %.3f, processor %.3f (target at most %.1f)%s\n", ratio,
              e.cpu / u.cpu, kTargetRatio, ratio > kTargetRatio ? "  OVER TARGET" : "");

  // The embedded grid's cells against the uniform run's same cells: cell-centre means of the
  // staggered velocities (TECFGE.DAT writes them with three digits).
  if (e.exit_status != 0 || u.exit_status != 0 || !embedded.has_file("TECFGE.DAT")) return 0;
  const std::vector<TecplotZone> zones = read_tecplot_zones(embedded.read_file("TECFGE.DAT"), 6);
  if (zones.size() < 2) return 0;
  const DumpedFields dump = read_dumped_fields(uniform);
  const int offset = (kCoarse - kBox) * kRatio;  // uniform cells left of and below the fine grid
  for (const char* v : {"U1", "V1"}) {
    const bool along_x = v[0] == 'U';
    const std::vector<float>& f = dump.fields.at(v);
    auto at = [&](int ix, int iy) {
      return ix < 1 || iy < 1 ? 0.0 : double{f[static_cast<size_t>((ix - 1) * kUniform + iy - 1)]};
    };
    double largest = 0.0;
    const TecplotZone& fine = zones[1];
    for (int i = 1; i <= fine.i; ++i)
      for (int j = 1; j <= fine.j; ++j) {
        const int ix = offset + i, iy = offset + j;
        const double lo = along_x ? at(ix - 1, iy) : at(ix, iy - 1);
        const double ref = (along_x ? ix : iy) == kUniform ? lo : 0.5 * (at(ix, iy) + lo);
        largest = std::max(largest, std::fabs(fine.at(along_x ? 4 : 5, i, j) - ref));
      }
    std::printf("  %s of the embedded grid against the uniform run's: largest difference %.4f\n", v,
                largest);
  }
  return 0;
}
