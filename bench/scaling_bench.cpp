// How the cost of a converged answer grows with the grid: the lid-driven square cavity at Re 100
// on 32², 64², 128² and 256² cells and the cubic cavity at Re 100 on 16³, 32³ and 64³ cells, run
// to convergence by the solver program, each composed by the kit.
//
// First order: as the examples (examples/lid_cavity, examples/lid_cavity_3d) with the grid
// changed and the fastest segregated settings that still meet the reference (the square cavity:
// kFastestCavity; the cube's example has them).
// Second order: U1, V1 (W1) convected by SMART with the settings examples/lid_cavity_fine
// documents for fine grids: momentum and continuity solved together by the coupled multigrid
// solver (coupled_smart_cavity, smart_cube); the cube also segregated with its velocities
// solved over the whole field, which takes a sixth of the coupled run's memory. These
// runs hold the sweep test's target per cell (RESFAC 1E-2 at 128², in proportion to the cells)
// and end at 500 sweeps at the latest: a run that needs more has lost the fast path.
//
// For each grid the table gives the sweeps, the processor time of the solver, the time per sweep
// per cell, the peak memory of the solver in bytes per cell and the largest deviation of the
// centre-line velocities from the reference: Ghia, Ghia and Shin's table for the square cavity;
// for the cube, the centre-line profiles of the mid-plane z = 0.5 extrapolated to zero cell size
// from the two finest grids (first-order upwinding: 2 u(64³) - u(32³); SMART, of second order:
// (4 u(64³) - u(32³))/3 of the segregated runs).
//
// Each solver run is the only child of a process of its own, so that the children's processor
// time and peak resident set are that run's alone. BRAXO_BINARY_DIR names another build tree,
// the folder of its bin/braxo (a build of the tree before a change, for the table before it).
//
//   scaling_bench [--no-cube] [--no-256] [--first-order | --second-order]
//                 [--squares=N,N,...] [--cubes=N,N,...]
//   (the largest grids take minutes; --squares and --cubes replace the grids of the second-order
//   coupled runs, for example --squares=256,512,1024 --cubes=32,64,96, and run those alone)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/cavity_tables.hpp"
#include "support/field_dump.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"

namespace {

using namespace braxo::testing_support;

constexpr double kTimeLimit = 3600.0;  // seconds a run may take

struct Figures {
  int exit_status = -1;
  double cpu = 0.0;    // user + system seconds of the solver process
  long peak_kb = 0;    // its peak resident set
  int sweeps = 0;      // the ENDED AT ISWEEP= of the last run
  bool converged = false;
};

double seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + 1.0e-6 * static_cast<double>(t.tv_usec);
}

// Runs the case in `dir` from a process of its own, which waits for the solver and passes on the
// solver's own processor time and peak memory.
Figures run_alone(const CaseDirectory& dir) {
  Figures f;
  int channel[2];
  if (pipe(channel) != 0) return f;
  const pid_t pid = fork();
  if (pid == 0) {
    close(channel[0]);
    const SolverRun run = run_solver(dir, kTimeLimit);
    rusage use{};
    getrusage(RUSAGE_CHILDREN, &use);
    Figures g;
    g.exit_status = run.exit_status;
    g.cpu = seconds(use.ru_utime) + seconds(use.ru_stime);
    g.peak_kb = use.ru_maxrss;
    if (const size_t at = run.out.rfind("ENDED AT ISWEEP="); at != std::string::npos)
      g.sweeps = std::atoi(run.out.c_str() + at + 16);
    [[maybe_unused]] const ssize_t n = write(channel[1], &g, sizeof g);
    _exit(0);
  }
  close(channel[1]);
  if (pid > 0) {
    if (read(channel[0], &f, sizeof f) != static_cast<ssize_t>(sizeof f)) f = Figures{};
    int status = 0;
    waitpid(pid, &status, 0);
  }
  close(channel[0]);
  f.converged = f.exit_status == 0 && dir.has_file("result") &&
                dir.read_file("result").find("sweeping terminated before lsweep") !=
                    std::string::npos;
  return f;
}

// The centre lines of the cube's mid-plane z = 0.5 (n even: the mean of slabs n/2 and n/2 + 1),
// U1 of the east faces of column n/2 by y and V1 of the north faces of row n/2 by x.
struct CubeLines {
  std::vector<double> pos, u, v;
};

CubeLines cube_lines(const DumpedFields& d, int n) {
  CubeLines c;
  const std::vector<float>& fu = d.fields.at("U1");
  const std::vector<float>& fv = d.fields.at("V1");
  auto at = [n](const std::vector<float>& f, int ix, int iy, int iz) {
    return static_cast<double>(f[static_cast<size_t>((iz - 1) * n * n + (ix - 1) * n + iy - 1)]);
  };
  for (int j = 1; j <= n; ++j) {
    c.pos.push_back((j - 0.5) / n);
    c.u.push_back(0.5 * (at(fu, n / 2, j, n / 2) + at(fu, n / 2, j, n / 2 + 1)));
    c.v.push_back(0.5 * (at(fv, j, n / 2, n / 2) + at(fv, j, n / 2, n / 2 + 1)));
  }
  return c;
}

// A centre line's value at position p, the walls added as end points (the lid moving at 1 for U1).
double sample(const CubeLines& c, const std::vector<double>& values, double wall_at_1, double p) {
  std::vector<double> at{0.0}, v{0.0};
  at.insert(at.end(), c.pos.begin(), c.pos.end());
  v.insert(v.end(), values.begin(), values.end());
  at.push_back(1.0);
  v.push_back(wall_at_1);
  return CentreLines::interpolate(at, v, p);
}

// The zero-cell-size estimate of results of order p at the fine grid's positions:
// (2^p u(fine) - u(coarse)) / (2^p - 1), each read at those positions.
CubeLines extrapolated(const CubeLines& fine, const CubeLines& coarse, int order) {
  const double f = std::ldexp(1.0, order);
  CubeLines r = fine;
  for (size_t k = 0; k < fine.pos.size(); ++k) {
    r.u[k] = (f * fine.u[k] - sample(coarse, coarse.u, 1.0, fine.pos[k])) / (f - 1.0);
    r.v[k] = (f * fine.v[k] - sample(coarse, coarse.v, 0.0, fine.pos[k])) / (f - 1.0);
  }
  return r;
}

// The largest deviation of a grid's centre lines from the reference, at the reference's
// positions.
double deviation(const CubeLines& c, const CubeLines& ref) {
  double d = 0.0;
  for (size_t k = 0; k < ref.pos.size(); ++k) {
    d = std::max(d, std::fabs(sample(c, c.u, 1.0, ref.pos[k]) - ref.u[k]));
    d = std::max(d, std::fabs(sample(c, c.v, 0.0, ref.pos[k]) - ref.v[k]));
  }
  return d;
}

// The examples' LSWEEP of 3000 is a ceiling for their own grids; the largest grids here need more
// (256 x 256 about 3200 sweeps), so the table counts them to the end.
BrxdatFile with_sweeps(BrxdatFile file, int lsweep) {
  file.run(1).set("LSWEEP", lsweep);
  return file;
}

struct Row {
  std::string grid;
  double cells = 0;
  Figures f;
  double deviation = -1.0;  // below 0: none
};

void print_row(const Row& r) {
  const double per = r.f.sweeps > 0 ? 1.0e9 * r.f.cpu / (r.f.sweeps * r.cells) : 0.0;
  char deviation[32] = "-";
  if (r.deviation >= 0.0) std::snprintf(deviation, sizeof deviation, "%.4f", r.deviation);
  if (r.f.exit_status != 0) {
    std::printf("  %-12s %9.0f   stopped with exit status %d (peak %.0f bytes/cell)\n",
                r.grid.c_str(), r.cells, r.f.exit_status,
                1024.0 * static_cast<double>(r.f.peak_kb) / r.cells);
    return;
  }
  std::printf("  %-12s %9.0f %7d%s %10.2f %10.0f %10.0f %10s\n", r.grid.c_str(), r.cells,
              r.f.sweeps, r.f.converged ? " " : "*", r.f.cpu, per,
              1024.0 * static_cast<double>(r.f.peak_kb) / r.cells, deviation);
}

void print_heading() {
  std::printf("  %-12s %9s %8s %10s %10s %10s %10s\n", "grid", "cells", "sweeps", "cpu s",
              "ns/sw/cell", "bytes/cell", "deviation");
}

void print_growth(const std::vector<Row>& rows) {
  for (size_t k = 1; k < rows.size(); ++k) {
    const Row& a = rows[k - 1];
    const Row& b = rows[k];
    if (a.f.exit_status == 0 && b.f.exit_status == 0 && a.f.sweeps > 0 && b.f.sweeps > 0)
      std::printf("  sweeps %s -> %s: x %.2f\n", a.grid.c_str(), b.grid.c_str(),
                  static_cast<double>(b.f.sweeps) / a.f.sweeps);
  }
}

// The square cavity composed by `compose` on each grid, against Ghia's table.
void square_block(const char* title, BrxdatFile (*compose)(int), const std::vector<int>& sizes) {
  std::printf("%s\n", title);
  print_heading();
  std::vector<Row> rows;
  for (const int n : sizes) {
    CaseDirectory dir(CaseDirectory::installation_settings);
    dir.write_brxdat(compose(n));
    Row r{std::to_string(n) + " x " + std::to_string(n), static_cast<double>(n) * n,
          run_alone(dir)};
    if (r.f.exit_status == 0)
      r.deviation = CentreLines(read_dumped_fields(dir).fields, n).deviation(ghia_table(100));
    print_row(r);
    std::fflush(stdout);
    rows.push_back(r);
  }
  print_growth(rows);
}

// The cube composed by `compose` on each grid; its centre lines are kept for the deviations.
struct CubeBlock {
  std::vector<Row> rows;
  std::map<int, CubeLines> lines;
};

CubeBlock cube_block(BrxdatFile (*compose)(int), const std::vector<int>& sizes = {16, 32, 64}) {
  CubeBlock b;
  for (const int n : sizes) {
    CaseDirectory dir(CaseDirectory::installation_settings);
    dir.write_brxdat(compose(n));
    Row r{std::to_string(n) + "^3", static_cast<double>(n) * n * n, run_alone(dir)};
    if (r.f.exit_status == 0) b.lines.emplace(n, cube_lines(read_dumped_fields(dir), n));
    b.rows.push_back(r);
    std::printf("  %s done\n", r.grid.c_str());
    std::fflush(stdout);
  }
  return b;
}

// The extrapolated centre lines of a block's two finest grids, of the given order.
bool reference_of(const CubeBlock& b, int order, CubeLines& ref) {
  if (b.lines.count(32) == 0 || b.lines.count(64) == 0) return false;
  ref = extrapolated(b.lines.at(64), b.lines.at(32), order);
  return true;
}

void print_cube_block(const char* title, CubeBlock& b, const CubeLines* ref) {
  std::printf("%s\n", title);
  for (Row& r : b.rows) {
    const int n = static_cast<int>(std::lround(std::cbrt(r.cells)));
    if (ref != nullptr && b.lines.count(n) != 0) r.deviation = deviation(b.lines.at(n), *ref);
  }
  print_heading();
  for (const Row& r : b.rows) print_row(r);
  print_growth(b.rows);
}

constexpr int kSecondOrderSweeps = 500;

BrxdatFile first_order_square(int n) {
  return with_sweeps(lid_cavity(n, 100.0, kFastestCavity), 20000);
}
BrxdatFile first_order_cube(int n) { return with_sweeps(lid_cavity_3d(n), 20000); }
// The second-order runs hold the sweep test's target per cell as the grid is refined, as
// examples/lid_cavity_fine documents: RESFAC/NXNYNZ = 1E-2/128², so RESFAC grows with the cells.
// A fixed RESFAC asks each cell's residual to fall fourfold (square) or eightfold (cube) with
// each halving of the cells, below the rounding of single-precision fields from 256 x 256 on.
double per_cell_resfac(double cells) { return 1.0e-2 * cells / (128.0 * 128.0); }

BrxdatFile smart_square(int n) {
  return with_sweeps(coupled_smart_cavity(n, per_cell_resfac(1.0 * n * n)), kSecondOrderSweeps);
}
BrxdatFile smart_cube_held(int n, bool coupled) {
  BrxdatFile file = smart_cube(n, coupled);
  file.run(1).set("RESFAC", per_cell_resfac(1.0 * n * n * n));
  return with_sweeps(std::move(file), kSecondOrderSweeps);
}
BrxdatFile smart_cube_coupled(int n) { return smart_cube_held(n, true); }
BrxdatFile smart_cube_segregated(int n) { return smart_cube_held(n, false); }

// The grid sizes of "--squares=256,512,1024"; empty for no such option.
std::vector<int> size_list(const char* arg, const char* option) {
  std::vector<int> sizes;
  const size_t n = std::strlen(option);
  if (std::strncmp(arg, option, n) != 0) return sizes;
  for (const char* p = arg + n; *p != '\0';) {
    char* end = nullptr;
    const long v = std::strtol(p, &end, 10);
    if (end == p || v < 4 || v > 4096) {
      std::fprintf(stderr, "scaling_bench: %s needs sizes from 4 to 4096\n", option);
      std::exit(2);
    }
    sizes.push_back(static_cast<int>(v));
    p = *end == ',' ? end + 1 : end;
  }
  return sizes;
}

// Only the coupled second-order runs on the grids named, each with its growth of the sweeps.
int coupled_sizes(const std::vector<int>& squares, const std::vector<int>& cubes) {
  if (!squares.empty())
    square_block("Second order: the square cavity with SMART, momentum and continuity coupled\n"
                 "(examples/lid_cavity_fine on n x n cells, RESFAC 1E-2 n^2/128^2)",
                 smart_square, squares);
  if (!cubes.empty()) {
    CubeBlock coupled = cube_block(smart_cube_coupled, cubes);
    print_cube_block("\nSecond order: the cubic cavity with SMART, momentum and continuity coupled\n"
                     "(smart_cube, RESFAC 1E-2 n^3/128^2)",
                     coupled, nullptr);
  }
  std::printf("\n  * not converged within LSWEEP\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool cube = true, largest_square = true, first = true, second = true;
  std::vector<int> chosen_squares, chosen_cubes;
  for (int a = 1; a < argc; ++a) {
    if (auto s = size_list(argv[a], "--squares="); !s.empty()) chosen_squares = s;
    if (auto c = size_list(argv[a], "--cubes="); !c.empty()) chosen_cubes = c;
    if (std::strcmp(argv[a], "--no-cube") == 0) cube = false;
    if (std::strcmp(argv[a], "--no-256") == 0) largest_square = false;
    if (std::strcmp(argv[a], "--first-order") == 0) second = false;
    if (std::strcmp(argv[a], "--second-order") == 0) first = false;
  }
  if (!chosen_squares.empty() || !chosen_cubes.empty())
    return coupled_sizes(chosen_squares, chosen_cubes);
  std::vector<int> squares{32, 64, 128};
  if (largest_square) squares.push_back(256);

  if (first) {
    square_block("Lid-driven square cavity, Re 100 (examples/lid_cavity on n x n cells with\n"
                 "kFastestCavity); deviation: the largest from the centre-line table of Ghia,\n"
                 "Ghia and Shin (1982)",
                 first_order_square, squares);
  }
  if (second) {
    square_block("\nSecond order: the square cavity with SMART, momentum and continuity coupled\n"
                 "(examples/lid_cavity_fine on n x n cells, RESFAC 1E-2 n^2/128^2); deviation as above",
                 smart_square, squares);
  }
  if (!cube) {
    std::printf("\n  * not converged within LSWEEP\n");
    return 0;
  }
  if (first) {
    CubeBlock b = cube_block(first_order_cube);
    CubeLines ref;
    const bool have = reference_of(b, 1, ref);
    print_cube_block("\nLid-driven cubic cavity, Re 100 (examples/lid_cavity_3d on n x n x n\n"
                     "cells); deviation: the largest from the mid-plane centre lines extrapolated\n"
                     "to zero cell size from the 32^3 and 64^3 runs",
                     b, have ? &ref : nullptr);
  }
  if (second) {
    CubeBlock segregated = cube_block(smart_cube_segregated);
    CubeBlock coupled = cube_block(smart_cube_coupled);
    CubeLines ref;
    const bool have = reference_of(segregated, 2, ref);
    print_cube_block("\nSecond order: the cubic cavity with SMART, segregated, U1, V1, W1 over the\n"
                     "whole field (smart_cube); deviation: from the mid-plane centre lines\n"
                     "extrapolated to zero cell size, (4 u(64^3) - u(32^3))/3 of these runs",
                     segregated, have ? &ref : nullptr);
    print_cube_block("\nSecond order: the cubic cavity with SMART, momentum and continuity coupled\n"
                     "(smart_cube); deviation as above",
                     coupled, have ? &ref : nullptr);
  }
  std::printf("\n  * not converged within LSWEEP\n");
  return 0;
}
