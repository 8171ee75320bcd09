// The coupled multigrid library on scalar model equations (five- and seven-point, walls, zero
// right-hand side, a random start of unit size), every solution to a 1E-6 reduction of the rms
// residual, through MGSOLV:
// Times are processor seconds, the best of several runs where they are compared.
//   1. Solver quality: cycles, mean factor per cycle and time per cell on 64^2, 128^2, 256^2, 32^3
//      and 64^3 for ICYCLE 0/1 x ITYPE 0/1, plain cycles and GMRES(10) with one cycle per step
//      (RELAX 0.95, NBRELAX 3, NBPRER 1), with the checks the library is held to.
//   2. Harder equations: x links scaled by 0.01, upwind convection at cell Peclet 10 and 100,
//      GMRES cycles per refinement.
//   3. The same Poisson equations to the same reduction with SOLVER's built-in iteration (block
//      corrections off and on, the faster counts) and with CONGRD (ILU conjugate residual).
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "amg/model_equations.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "solver_bench_setup.hpp"
#include "solvers/solver_driver.hpp"
#include "solvers/solver_state.hpp"

namespace {

using namespace braxo;
using namespace braxo::amg_model;

const Grid kGrids[] = {{64, 64, 1}, {128, 128, 1}, {256, 256, 1}, {32, 32, 32}, {64, 64, 64}};
constexpr uint32_t kSeed = 7;

std::string name_of(const Grid& g) {
  return g.nk > 1 ? std::to_string(g.ni) + "^3" : std::to_string(g.ni) + "^2";
}

// Times are processor seconds (the machine is shared); where times are compared, the runs of
// the compared solutions are taken in turn and the best of each counts (on a loaded machine the
// best run is the one least disturbed): kRepeats against the other solvers, and for the growth
// of the time per cell with the grid as many as about two million cells' worth (5 to 40 runs),
// so that the short runs of small grids are as well sampled as the long ones.
constexpr int kRepeats = 5;
int growth_repeats(const Grid& g) { return std::clamp(2000000 / g.cells(), kRepeats, 40); }

Solution multigrid(const Grid& g, const Links& k, Method m) {
  m.nbcycle = 2000;
  return solve(g, k, m, random_start(g, kSeed));
}

int failures = 0;
void check(bool ok, const std::string& what) {
  std::printf("  %-4s %s\n", ok ? "ok" : "FAIL", what.c_str());
  if (!ok) ++failures;
}

// ---- 1. Solver quality --------------------------------------------------------------------
void quality_table() {
  std::printf("\n1. Poisson with walls through MGSOLV, to 1E-6 of the initial rms residual\n");
  std::printf("   %-6s %-6s %-5s %-9s %7s %8s %12s\n", "grid", "ICYCLE", "ITYPE", "method",
              "cycles", "factor", "us per cell");
  std::vector<Solution> best(5), plain11(5);
  for (int gi = 0; gi < 5; ++gi) {
    const Grid& g = kGrids[gi];
    for (int icycle : {0, 1}) {
      for (int itype : {0, 1}) {
        for (int igmres : {0, 10}) {
          Method m;
          m.icycle = icycle, m.itype = itype, m.igmres = igmres;
          const Solution s = multigrid(g, model_links(1.0f, 0.0f), m);
          std::printf("   %-6s %-6d %-5d %-9s %7d %8.3f %12.3f\n", name_of(g).c_str(), icycle, itype,
                      igmres ? "GMRES(10)" : "plain", s.cycles, s.factor(),
                      1.0e6 * s.seconds / g.cells());
          if (icycle == 1 && itype == 1) (igmres ? best : plain11)[gi] = s;
        }
      }
    }
  }
  std::printf("\n   Checks (ICYCLE 1, ITYPE 1):\n");
  for (int gi = 0; gi < 5; ++gi)
    check(best[gi].cycles <= 15, "GMRES cycles on " + name_of(kGrids[gi]) + " = " +
                                     std::to_string(best[gi].cycles) + " <= 15");
  auto spread = [&](int from, int to) {
    int lo = 1 << 30, hi = 0;
    for (int gi = from; gi <= to; ++gi) lo = std::min(lo, best[gi].cycles), hi = std::max(hi, best[gi].cycles);
    return hi - lo;
  };
  check(spread(0, 2) <= 3, "GMRES cycles vary by " + std::to_string(spread(0, 2)) + " <= 3 across 2-D");
  check(spread(3, 4) <= 3, "GMRES cycles vary by " + std::to_string(spread(3, 4)) + " <= 3 across 3-D");
  for (int gi = 0; gi < 5; ++gi) {
    const double limit = kGrids[gi].nk > 1 ? 0.65 : 0.8;
    char text[120];
    std::snprintf(text, sizeof text, "plain factor on %s = %.3f <= %.2f", name_of(kGrids[gi]).c_str(),
                  plain11[gi].factor(), limit);
    check(plain11[gi].factor() <= limit, text);
  }
  // The best times of the five grids, their runs taken in turn so that a change of the machine's
  // load falls on all of them.
  double fastest[5] = {1e30, 1e30, 1e30, 1e30, 1e30};
  Method m;
  m.igmres = 10;
  for (int r = 0; r < growth_repeats(kGrids[0]); ++r) {
    for (int gi = 0; gi < 5; ++gi) {
      if (r >= growth_repeats(kGrids[gi])) continue;
      fastest[gi] = std::min(fastest[gi], multigrid(kGrids[gi], model_links(1.0f, 0.0f), m).seconds);
    }
  }
  std::printf("   Work array of GMRES(10), MB:");
  for (const Grid& g : kGrids)
    std::printf(" %s %.1f", name_of(g).c_str(), 4.0e-6 * work_length(g, m));
  std::printf("   (the operator and the vectors of the finest level are the caller's)\n");
  std::printf("   GMRES(10), best of 5 to 40 runs, us per cell:");
  for (int gi = 0; gi < 5; ++gi)
    std::printf(" %s %.3f", name_of(kGrids[gi]).c_str(), 1.0e6 * fastest[gi] / kGrids[gi].cells());
  std::printf("\n");
  auto growth = [&](int from, int to) {
    return (fastest[to] / kGrids[to].cells()) / (fastest[from] / kGrids[from].cells());
  };
  char text[120];
  std::snprintf(text, sizeof text, "GMRES time per cell 64^2 -> 256^2 grows %.2fx < 1.5x", growth(0, 2));
  check(growth(0, 2) < 1.5, text);
  std::snprintf(text, sizeof text, "GMRES time per cell 32^3 -> 64^3 grows %.2fx < 1.5x", growth(3, 4));
  check(growth(3, 4) < 1.5, text);
}

// ---- 2. Harder equations --------------------------------------------------------------------
void harder_equations() {
  std::printf("\n2. GMRES(10) cycles to 1E-6 (ICYCLE 1, ITYPE 1) on harder equations\n");
  const struct {
    const char* name;
    float x_scale, peclet;
  } kinds[] = {{"x links x 0.01", 0.01f, 0.0f}, {"Peclet 10", 1.0f, 10.0f}, {"Peclet 100", 1.0f, 100.0f}};
  for (const auto& k : kinds) {
    int cycles[5];
    std::printf("   %-15s", k.name);
    for (int gi = 0; gi < 5; ++gi) {
      Method m;
      m.igmres = 10;
      cycles[gi] = multigrid(kGrids[gi], model_links(k.x_scale, k.peclet), m).cycles;
      std::printf("  %s %2d", name_of(kGrids[gi]).c_str(), cycles[gi]);
    }
    std::printf("\n");
    for (int gi : {1, 2, 4})
      check(cycles[gi] - cycles[gi - 1] <= 3,
            std::string(k.name) + ": " + name_of(kGrids[gi - 1]) + " -> " + name_of(kGrids[gi]) +
                " grows by " + std::to_string(cycles[gi] - cycles[gi - 1]) + " <= 3");
  }
}

// ---- 3. Against the solvers of subsystem 5 --------------------------------------------------
// The same equations in the solvers' correction form: links 1 inside, AP the wall links (the
// centre's share that no neighbour takes), SU the residual -A x0 of the multigrid's start, so
// that the correction from zero has the residual history of the multigrid's x from x0.
struct Subsystem5 {
  const Grid g;
  std::vector<float> su;  // in the solvers' cell order (IY fastest)
  explicit Subsystem5(const Grid& grid) : g(grid) {
    bench_setup::lay_out_equation_set({g.ni, g.nj, g.nk});
    // The one-dimensional block-correction systems of the three directions.
    const struct {
      int32_t words;
      std::initializer_list<int32_t*> stores;
    } systems[] = {{g.ni, {&KX1D, &KX2D, &KXD, &KXAPF, &KXAEF, &KXAWF, &KXSUF, &KXPP}},
                   {g.nj, {&KY1D, &KY2D, &KYD, &KYAPF, &KYANF, &KYASF, &KYSUF, &KYPP}},
                   {g.nk, {&KZ1D, &KZ2D, &KZD, &KZALF, &KZAPF, &KZAHF, &KZSUF, &KZPP}}};
    for (const auto& system : systems)
      for (int32_t* store : system.stores) bench_setup::solver_block(*store, system.words + 2);
    NXNY = g.ni * g.nj;
    const std::vector<float> x0 = random_start(g, kSeed);
    const std::vector<float> a = model_operator(g, model_links(1.0f, 0.0f));
    su.resize(g.cells());
    const int np = g.npts();
    for (int k = 0; k < g.nk; ++k)
      for (int j = 0; j < g.nj; ++j)
        for (int i = 0; i < g.ni; ++i) {
          const int n = i + g.ni * (j + g.nj * k);
          auto x = [&](int ii, int jj, int kk) { return x0[ii + g.ni * (jj + g.nj * kk)]; };
          double ax = a[np * n + 2] * x(i, j, k);
          if (j < g.nj - 1) ax += a[np * n + 0] * x(i, j + 1, k);
          if (i > 0) ax += a[np * n + 1] * x(i - 1, j, k);
          if (i < g.ni - 1) ax += a[np * n + 3] * x(i + 1, j, k);
          if (j > 0) ax += a[np * n + 4] * x(i, j - 1, k);
          if (np == 7 && k < g.nk - 1) ax += a[np * n + 5] * x(i, j, k + 1);
          if (np == 7 && k > 0) ax += a[np * n + 6] * x(i, j, k - 1);
          su[cell(i, j, k)] = static_cast<float>(-ax);
        }
  }
  int cell(int i, int j, int k) const { return 1 + j + g.nj * i + g.ni * g.nj * k; }
  void fill() const {
    const bench_setup::SetArrays s = bench_setup::set_arrays({g.ni, g.nj, g.nk});
    for (int k = 0; k < g.nk; ++k)
      for (int j = 0; j < g.nj; ++j)
        for (int i = 0; i < g.ni; ++i) {
          const int c = cell(i, j, k);
          s.ae[c] = i < g.ni - 1, s.aw[c] = i > 0, s.an[c] = j < g.nj - 1, s.as[c] = j > 0;
          s.ah[c] = g.nk > 1 && k < g.nk - 1, s.al[c] = g.nk > 1 && k > 0;
          const float links = s.ae[c] + s.aw[c] + s.an[c] + s.as[c] + s.ah[c] + s.al[c];
          s.ap[c] = 2.0f * g.dims() - links;
          s.su[c] = su[c - 1];
        }
  }
  // rms of SU - A x for the correction x the solver left, over the rms of SU.
  double reduction() const {
    const bench_setup::SetArrays s = bench_setup::set_arrays({g.ni, g.nj, g.nk});
    double r2 = 0.0, b2 = 0.0;
    const int sj = 1, si = g.nj, sk = g.ni * g.nj;
    for (int k = 0; k < g.nk; ++k)
      for (int j = 0; j < g.nj; ++j)
        for (int i = 0; i < g.ni; ++i) {
          const int c = cell(i, j, k);
          const float* x = s.x;
          double ax = 2.0 * g.dims() * x[c];
          if (i > 0) ax -= x[c - si];
          if (i < g.ni - 1) ax -= x[c + si];
          if (j > 0) ax -= x[c - sj];
          if (j < g.nj - 1) ax -= x[c + sj];
          if (g.nk > 1 && k > 0) ax -= x[c - sk];
          if (g.nk > 1 && k < g.nk - 1) ax -= x[c + sk];
          const double r = su[c - 1] - ax;
          r2 += r * r;
          b2 += static_cast<double>(su[c - 1]) * su[c - 1];
        }
    return std::sqrt(r2 / b2);
  }
  double l1_of_su() const {
    double s = 0.0;
    for (float v : su) s += std::fabs(v);
    return s;
  }
  struct Run {
    double seconds = 0.0, reduction = 1.0;
    int iterations = 0;
  };
  // One solution with the residual reference RESREF; ENDIT picks the method.
  Run run(float endit, int32_t isol, float resref) const {
    fill();
    bench_setup::configure_solver(20000);
    RESREF[bench_setup::kSolverVariable] = resref;
    ENDIT[bench_setup::kSolverVariable] = endit;
    ISOLX = ISOLY = isol;
    ISOLZ = g.nk > 1 ? isol : 0;
    Run r;
    const double t0 = processor_seconds();
    SOLVER(bench_setup::kSolverVariable, g.ni, g.nj, g.nk > 1 ? g.nk : 1);
    r.seconds = processor_seconds() - t0;
    r.reduction = reduction();
    r.iterations = endit == 0.0f ? ITRN : ITER;
    return r;
  }
  // RESREF from 1E-6 of SU's sum of magnitudes, tightened until the rms reduction reaches 1E-6
  // (at most four runs).
  float resref_for(float endit, int32_t isol) const {
    float resref = static_cast<float>(1.0e-6 * l1_of_su());
    for (int attempt = 0; attempt < 3; ++attempt) {
      const Run r = run(endit, isol, resref);
      if (r.reduction <= 1.0e-6) break;
      resref *= static_cast<float>(0.9e-6 / r.reduction);
    }
    return resref;
  }
};

void against_subsystem5() {
  std::printf("\n3. Processor seconds to a 1E-6 rms reduction of the same Poisson equations\n");
  std::printf("   %-6s %12s %12s %12s %12s %8s\n", "grid", "multigrid", "built-in", "built-in+bc",
              "CONGRD", "speed-up");
  for (const Grid& g : kGrids) {
    Method m;
    m.igmres = 10;
    Solution mg = multigrid(g, model_links(1.0f, 0.0f), m);
    const double mg_reduction = mg.last_rms / mg.first_rms;
    const Subsystem5 s(g);
    // The residual references that reach the target, then the runs of the four solutions in turn.
    const float resref_plain = s.resref_for(0.0f, 0), resref_blocks = s.resref_for(0.0f, 1),
                resref_congrd = s.resref_for(TLPXN(1), 0);
    Subsystem5::Run plain, blocks, congrd;
    plain.seconds = blocks.seconds = congrd.seconds = 1e30;
    auto keep = [](Subsystem5::Run& best, const Subsystem5::Run& r) {
      if (r.seconds < best.seconds) best = r;
    };
    for (int r = 0; r < kRepeats; ++r) {
      mg.seconds = std::min(mg.seconds, multigrid(g, model_links(1.0f, 0.0f), m).seconds);
      keep(plain, s.run(0.0f, 0, resref_plain));
      keep(blocks, s.run(0.0f, 1, resref_blocks));
      keep(congrd, s.run(TLPXN(1), 0, resref_congrd));
    }
    auto shown = [](const Subsystem5::Run& r) {
      char t[64];
      std::snprintf(t, sizeof t, "%.3f%s", r.seconds, r.reduction <= 1.0e-6 ? "" : "*");
      return std::string(t);
    };
    const double fastest = std::min({plain.seconds, blocks.seconds, congrd.seconds});
    std::printf("   %-6s %12.3f %12s %12s %12s %7.1fx\n", name_of(g).c_str(), mg.seconds,
                shown(plain).c_str(), shown(blocks).c_str(), shown(congrd).c_str(),
                fastest / mg.seconds);
    std::printf("   %-6s %12d %12d %12d %12d   (cycles / iterations; reductions %.1e %.1e %.1e %.1e)\n", "",
                mg.cycles, plain.iterations, blocks.iterations, congrd.iterations, mg_reduction,
                plain.reduction, blocks.reduction, congrd.reduction);
    if (g.ni == 256 || g.nk == 64) {
      char text[120];
      std::snprintf(text, sizeof text, "multigrid on %s %.1fx faster than the fastest of them (>= 2x)",
                    name_of(g).c_str(), fastest / mg.seconds);
      check(fastest >= 2.0 * mg.seconds, text);
    }
  }
  std::printf("   (* : the 1E-6 reduction was not reached)\n");
}

}  // namespace

int main() {
  bench_setup::lay_out_equation_set({8, 8, 1});
  quality_table();
  harder_equations();
  against_subsystem5();
  std::printf("\n%s: %d check(s) failed\n", failures ? "FAIL" : "ok", failures);
  return 0;
}
