// The cut-cell cylinder's wake and forces where a test would take too long: the tests' own body
// (96 side faces, a flat face at its extremes) with its centre off the middle of its cell by 0,
// 0.15, 0.3 and 0.45 of a cell across the stream and along it, at D/h 24 and Re 20 and 40,
// against the published band of the recirculation length (Re 20: 0.91-0.94, Re 40: 2.13-2.35)
// and Dennis and Chang's drag (2.05, 1.52) within 5 %; then the centred body at D/h 16, 24, 32
// and 48, with the order at which L/D and Cd settle over the three coarser and the three finer
// grids and what is left against the value the finest two tend to. The solver program runs each
// case through the case kit; the table is the report. `cylinder_cutcell_bench [sweeps]` (default
// 3000 sweeps a run: at D/h 32, 2000 and 4000 sweeps give L/D and Cd within 0.03 %).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/cylinder_cutcell_case.hpp"
#include "support/field_dump.hpp"
#include "support/run_solver.hpp"

namespace {

using namespace braxo::testing_support;

struct Published {
  double re, length_low, length_high, length, cd;
};
// The band of the recirculation length over the published computations and measurements, and
// Dennis and Chang (1970).
constexpr Published kPublished[] = {{20.0, 0.91, 0.94, 0.94, 2.05}, {40.0, 2.13, 2.35, 2.35, 1.52}};

struct Run {
  CylinderWake wake;
  bool ok = false;
};

Run run(double re, int per_diameter, const CylinderBody& body, int sweeps) {
  const CylinderGrid grid{.per_diameter = per_diameter};
  CaseDirectory dir;
  write_case_files(dir, cylinder_cutcell_files(grid, body));
  dir.write_brxdat(cylinder_cutcell({re}, grid, sweeps));
  const SolverRun solver = run_solver(dir, 3600);
  Run out;
  if (solver.exit_status != 0 || solver.timed_out) return out;
  CaseResult r;
  r.exit_status = solver.exit_status;
  r.print_out = dir.read_file("result");
  const DumpedFields dumped = read_dumped_fields(dir);
  r.nx = dumped.nx, r.ny = dumped.ny, r.nz = dumped.nz;
  r.fields = dumped.fields;
  out.wake = cylinder_wake(r, grid, body, re);
  out.ok = true;
  return out;
}

// The order p with (a - b) / (b - c) = (ha^p - hb^p) / (hb^p - hc^p), by bisection; 0 when the
// differences do not fall monotonically.
double observed_order(double a, double b, double c, double ha, double hb, double hc) {
  const double ratio = (a - b) / (b - c);
  if (!(ratio > 0.0)) return 0.0;
  auto f = [&](double p) {
    return (std::pow(ha, p) - std::pow(hb, p)) / (std::pow(hb, p) - std::pow(hc, p)) - ratio;
  };
  double lo = 0.05, hi = 8.0;
  if (f(lo) * f(hi) > 0.0) return 0.0;
  for (int k = 0; k < 100; ++k) {
    const double mid = 0.5 * (lo + hi);
    (f(lo) * f(mid) <= 0.0 ? hi : lo) = mid;
  }
  return 0.5 * (lo + hi);
}

}  // namespace

int main(int argc, char** argv) {
  const int sweeps = argc > 1 ? std::atoi(argv[1]) : 3000;
  std::printf("Cut-cell cylinder, 96 faces, a flat face at the extremes; %d sweeps a run\n\n", sweeps);
  std::printf("D/h 24, the centre off the middle of its cell (cells):\n");
  std::printf("%5s %6s %6s %8s %8s %9s  %s\n", "Re", "dx", "dy", "L/D", "Cd", "Cl", "against");
  const double offsets[] = {0.0, 0.15, 0.3, 0.45};
  for (const Published& p : kPublished) {
    double shortest = 1e30, longest = 0.0, worst_cl = 0.0, worst_cd = 0.0;
    for (const bool across : {true, false})
      for (const double d : offsets) {
        if (!across && d == 0.0) continue;
        const CylinderBody body{.sides = 96, .phase = 0.5, .dx = across ? 0.0 : d, .dy = across ? d : 0.0};
        const Run r = run(p.re, 24, body, sweeps);
        if (!r.ok) {
          std::printf("%5.0f %6.2f %6.2f  run failed\n", p.re, body.dx, body.dy);
          continue;
        }
        const CylinderWake& w = r.wake;
        const bool in_band = w.length >= p.length_low && w.length <= p.length_high;
        const double cd_off = w.cd / p.cd - 1.0;
        std::printf("%5.0f %6.2f %6.2f %8.4f %8.4f %9.5f  L/D %s the band, Cd %+.1f %%\n", p.re,
                    body.dx, body.dy, w.length, w.cd, w.cl, in_band ? "in" : "OUT of",
                    100.0 * cd_off);
        shortest = std::min(shortest, w.length);
        longest = std::max(longest, w.length);
        worst_cl = std::max(worst_cl, std::fabs(w.cl));
        worst_cd = std::max(worst_cd, std::fabs(cd_off));
      }
    std::printf("Re %.0f: L/D %.4f to %.4f (%.2f %%), |Cl| at most %.5f, Cd within %.1f %%\n\n",
                p.re, shortest, longest, 100.0 * (longest / shortest - 1.0), worst_cl,
                100.0 * worst_cd);
  }
  std::printf("The centred body on finer cells:\n");
  std::printf("%5s %5s %8s %8s %9s\n", "Re", "D/h", "L/D", "Cd", "Cl");
  const int sizes[4] = {16, 24, 32, 48};
  for (const Published& p : kPublished) {
    double length[4] = {}, cd[4] = {}, h[4] = {};
    for (int k = 0; k < 4; ++k) {
      const Run r = run(p.re, sizes[k], CylinderBody{.sides = 96, .phase = 0.5}, sweeps);
      length[k] = r.wake.length;
      cd[k] = r.wake.cd;
      h[k] = 1.0 / sizes[k];
      std::printf("%5.0f %5d %8.4f %8.4f %9.5f\n", p.re, sizes[k], r.wake.length, r.wake.cd, r.wake.cl);
    }
    // The value the grids tend to, from the two finest at the order of the three finest.
    auto limit = [&](const double* v, double order) {
      if (order <= 0.0) return v[3];
      return v[3] + (v[3] - v[2]) / (std::pow(h[2] / h[3], order) - 1.0);
    };
    for (const auto& [name, v, published] :
         {std::tuple{"L/D", length, p.length}, std::tuple{"Cd", cd, p.cd}}) {
      const double coarse = observed_order(v[0], v[1], v[2], h[0], h[1], h[2]);
      const double fine = observed_order(v[1], v[2], v[3], h[1], h[2], h[3]);
      const double tends = limit(v, fine);
      std::printf("Re %.0f, %s: order %.2f over D/h 16-24-32, %.2f over 24-32-48 (0: the "
                  "differences do not fall), towards %.4f; off it by %.4f, %.4f, %.4f, %.4f "
                  "(Dennis and Chang %.2f)\n", p.re, name, coarse, fine, tends, v[0] - tends,
                  v[1] - tends, v[2] - tends, v[3] - tends, published);
    }
    std::printf("\n");
  }
  return 0;
}
