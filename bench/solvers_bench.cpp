// Linear-solver kernels on a 128x128x1 slab and a 64x64x64 field, in nanoseconds per cell and
// sweep, beside a plain seven-point (five-point on the slab) Jacobi sweep over the same arrays:
//   one application of the incomplete factorisation (FWD + scale + BWD), a whole iteration of
//   the built-in solver, TRISLV over every line of the grid, and CONGRD's substitution pair.
// After the runs a table gives each kernel's time as a multiple of the Jacobi sweep's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "control/run_state.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "solvers/congrd.hpp"
#include "solvers/equation_sets.hpp"
#include "solvers/factorisation_kernels.hpp"
#include "solvers/line_solver.hpp"
#include "solvers/solver_driver.hpp"
#include "solvers/solver_state.hpp"

namespace {

using namespace braxo;

constexpr int32_t VAR = 16;

struct Grid {
  int32_t nx, ny, nz;
  bool whole() const { return nz > 1; }
  int32_t cells() const { return nx * ny * nz; }
};

int32_t block(int32_t& l0, int32_t words) {
  NXNY = words;
  ALLOC1(l0, true);
  return l0;
}

// Lays out the stores (as the storage layout places them) and fills a diffusion-convection
// equation set: the slab set for a slab grid, the whole-field set for a field.
void lay_out(const Grid& g) {
  NX = g.nx, NY = g.ny, NZ = g.nz;
  const int32_t nxy = g.nx * g.ny, n = g.cells();
  NXNYST = nxy, NXNYNZ = n, NYST = g.ny, NYM1 = g.ny - 1, NFM = nxy;
  NPHI = 20, NPHI4 = 80;
  TINY = 1.0e-10f, GREAT = 1.0e20f, TLPX = -1000.0f, FIXVAL = 1.0e10f;
  for (int k = 1; k <= 10; ++k) TLPXN(k) = TLPX - 10.0f * static_cast<float>(k);
  IZSTEP = ISWEEP = ISTEP = 1;
  LSWEEP = 100;
  ISLN[VAR] = g.whole() ? 10 : 2;
  ITERMS[VAR] = 5 * 11;
  VARMIN[VAR] = VARMAX[VAR] = 1.0e10f;
  NAME[VAR] = "C1";
  start_layout();
  for (int32_t* k : {&KAP, &KSU, &KAE, &KAW, &KAN, &KAS, &KAH, &KAL}) block(*k, nxy);
  for (int32_t* k : {&KD1, &KD2, &KD3, &KD4, &KD5, &KD6, &KD7, &KD8, &KD9, &KD10, &KD11, &KD12})
    block(*k, nxy);
  block(KDSTAG, 9 * nxy);
  solver_room_end_slab = KDSTAG + 9 * nxy;
  const int32_t nw = g.whole() ? n : 1;
  for (int32_t* k : {&K3PHI, &IPAP, &IPSU, &IPAE, &IPAW, &IPAN, &IPAS, &IPAH, &IPAL})
    block(*k, nw);
  for (int32_t* k : {&K3BB, &IPAWD, &IPAED, &IPASD, &IPAND, &IPALD, &IPAHD}) block(*k, nw);
  block(IPBIGD, 14 * nw);
  solver_room_end_whole = IPBIGD + 14 * nw;
  block(L0FACE, n);
  for (int32_t i = 1; i <= n; ++i) set_word_int(L0FACE + i, 0);
  L0FACZ = L0FACE;
  NXNY = nxy;

  const bool w = g.whole();
  float *ap = &F[w ? IPAP : KAP], *su = &F[w ? IPSU : KSU], *ae = &F[w ? IPAE : KAE],
        *aw = &F[w ? IPAW : KAW], *an = &F[w ? IPAN : KAN], *as = &F[w ? IPAS : KAS],
        *ah = &F[w ? IPAH : KAH], *al = &F[w ? IPAL : KAL];
  std::mt19937 gen(1);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  for (int32_t iz = 1; iz <= g.nz; ++iz) {
    for (int32_t ix = 1; ix <= g.nx; ++ix) {
      for (int32_t iy = 1; iy <= g.ny; ++iy) {
        const int32_t c = iy + (ix - 1) * g.ny + (iz - 1) * nxy;
        const float d = 0.5f + u(gen);
        ap[c] = 0.01f;
        su[c] = u(gen) - 0.5f;
        ae[c] = ix < g.nx ? d : 0.0f;
        aw[c] = ix > 1 ? d + 0.8f : 0.0f;
        an[c] = iy < g.ny ? d + 0.5f : 0.0f;
        as[c] = iy > 1 ? d : 0.0f;
        ah[c] = iz < g.nz ? d : 0.0f;
        al[c] = iz > 1 ? d + 0.6f : 0.0f;
      }
    }
  }
}

// The arrays of the grid's equation set and the solution being swept.
struct SetArrays {
  float *ap, *su, *ae, *aw, *an, *as, *ah, *al, *x, *xnew;
};
SetArrays arrays(const Grid& g) {
  const bool w = g.whole();
  return {&F[w ? IPAP : KAP], &F[w ? IPSU : KSU], &F[w ? IPAE : KAE], &F[w ? IPAW : KAW],
          &F[w ? IPAN : KAN], &F[w ? IPAS : KAS], &F[w ? IPAH : KAH], &F[w ? IPAL : KAL],
          &F[w ? K3PHI : KD7],  &F[w ? K3BB : KD8]};
}

// A plain Jacobi sweep: xnew = (SU + sum of a_nb*x_nb)/(AP + sum of a_nb); the neighbours beyond
// the grid stand for the cell itself (their links are zero).
void jacobi_sweep(const Grid& g, const SetArrays& a) {
  const int32_t ny = g.ny, ns = g.nx * g.ny;
  for (int32_t iz = 1; iz <= g.nz; ++iz) {
    for (int32_t ix = 1; ix <= g.nx; ++ix) {
      const int32_t b = (ix - 1) * ny + (iz - 1) * ns;
      const float* x = a.x + b;
      const float* xe = ix < g.nx ? x + ny : x;
      const float* xw = ix > 1 ? x - ny : x;
      const float* xh = iz < g.nz ? x + ns : x;
      const float* xl = iz > 1 ? x - ns : x;
      const float *ap = a.ap + b, *su = a.su + b, *ae = a.ae + b, *aw = a.aw + b, *an = a.an + b,
                  *as = a.as + b, *ah = a.ah + b, *al = a.al + b;
      float* out = a.xnew + b;
      auto cell = [&](int32_t i, float xn, float xs) {
        const float s = su[i] + an[i] * xn + as[i] * xs + ae[i] * xe[i] + aw[i] * xw[i] +
                        ah[i] * xh[i] + al[i] * xl[i];
        out[i] = s / (ap[i] + an[i] + as[i] + ae[i] + aw[i] + ah[i] + al[i]);
      };
      cell(1, x[2], x[1]);
      for (int32_t i = 2; i < ny; ++i) cell(i, x[i + 1], x[i - 1]);
      cell(ny, x[ny], x[ny - 1]);
    }
  }
}

void configure_solver(const Grid& g, int32_t liter) {
  LITER[VAR] = liter;
  RESREF[VAR] = 1.0e-30f;  // the residual tests run, the iterations do not end early
  ENDIT[VAR] = 0.0f;
  MIGL = false;
  CSG[3] = "";
  (void)g;
}

double seconds(const std::function<void()>& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void per_cell(benchmark::State& state, const Grid& g) {
  state.counters["ns/cell"] =
      benchmark::Counter(static_cast<double>(g.cells()) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

const Grid kGrids[] = {{128, 128, 1}, {64, 64, 64}};

void BM_Jacobi(benchmark::State& state) {
  const Grid g = kGrids[state.range(0)];
  lay_out(g);
  const SetArrays a = arrays(g);
  for (int32_t c = 1; c <= g.cells(); ++c) a.x[c] = 0.0f;
  for (auto _ : state) {
    jacobi_sweep(g, a);
    benchmark::DoNotOptimize(a.xnew[1]);
  }
  per_cell(state, g);
}

// One application of the factorisation: FWD, R := R*D, BWD, on the factors of a SOLVER call.
void BM_FactorisationSweep(benchmark::State& state) {
  const Grid g = kGrids[state.range(0)];
  lay_out(g);
  configure_solver(g, 0);
  SOLVER(VAR, g.nx, g.ny, g.whole() ? g.nz : 1);  // pointers and factors, no iteration
  const EquationSet& e = solver_set;
  float* r = &F[e.r];
  const SetArrays a = arrays(g);
  for (auto _ : state) {
    for (int32_t c = 1; c <= e.ncell; ++c) r[c] = a.su[c];
    apply_factorisation();
    benchmark::DoNotOptimize(r[1]);
  }
  per_cell(state, g);
}

// A whole iteration of the built-in solver: (time of SOLVER with 20 iterations - time with
// none) / 20, so that the set-up and the factorisation are left out.
void BM_BuiltinIteration(benchmark::State& state) {
  const Grid g = kGrids[state.range(0)];
  lay_out(g);
  constexpr int32_t K = 20;
  for (auto _ : state) {
    configure_solver(g, 0);
    const double t0 = seconds([&] { SOLVER(VAR, g.nx, g.ny, g.whole() ? g.nz : 1); });
    configure_solver(g, K);
    const double t1 = seconds([&] { SOLVER(VAR, g.nx, g.ny, g.whole() ? g.nz : 1); });
    state.SetIterationTime(std::max(t1 - t0, 0.0) / K);
  }
  per_cell(state, g);
}

// TRISLV along every y-line of the grid (contiguous lines), from fresh coefficients each time.
void BM_TrislvAllLines(benchmark::State& state) {
  const Grid g = kGrids[state.range(0)];
  lay_out(g);
  const SetArrays a = arrays(g);
  const int32_t n = g.cells();
  std::vector<float> ap(a.ap + 1, a.ap + 1 + n), su(a.su + 1, a.su + 1 + n);
  const bool w = g.whole();
  const int32_t l_ap = w ? IPAP : KAP, l_su = w ? IPSU : KSU, l_an = w ? IPAN : KAN,
                l_as = w ? IPAS : KAS, l_x = w ? K3PHI : KD7;
  for (auto _ : state) {
    std::copy(ap.begin(), ap.end(), a.ap + 1);
    std::copy(su.begin(), su.end(), a.su + 1);
    const double t = seconds([&] {
      for (int32_t line = 0; line < n / g.ny; ++line) {
        const int32_t o = line * g.ny;
        TRISLV(l_ap + o, l_an + o, l_as + o, l_su + o, l_x + o, g.ny);
      }
    });
    state.SetIterationTime(t);
  }
  per_cell(state, g);
}

// CONGRD's forward and backward substitution with the incomplete LU factors of a call.
void BM_CongrdSubstitution(benchmark::State& state) {
  const Grid g = kGrids[state.range(0)];
  lay_out(g);
  configure_solver(g, 0);
  ENDIT[VAR] = TLPXN(1);
  SOLVER(VAR, g.nx, g.ny, g.whole() ? g.nz : 1);  // CONGRD: factors, no iteration
  const CongrdWords& w = congrd_words;
  for (auto _ : state) {
    if (w.dim == 2) {
      CGFR2D(w.set.r);
      CGBK2D(w.work[CG_Z]);
    } else {
      CGFR3D(w.set.r);
      CGBK3D(w.work[CG_Z]);
    }
    benchmark::DoNotOptimize(F[w.work[CG_Z] + 1]);
  }
  per_cell(state, g);
}

BENCHMARK(BM_Jacobi)->Arg(0)->Arg(1);
BENCHMARK(BM_FactorisationSweep)->Arg(0)->Arg(1);
BENCHMARK(BM_BuiltinIteration)->Arg(0)->Arg(1)->UseManualTime();
BENCHMARK(BM_TrislvAllLines)->Arg(0)->Arg(1)->UseManualTime();
BENCHMARK(BM_CongrdSubstitution)->Arg(0)->Arg(1);

// Keeps each benchmark's time per iteration for the ratio table: the median when the runs are
// repeated.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      const std::string name = r.run_name.str();
      if (r.run_type == Run::RT_Aggregate) {
        if (r.aggregate_name == "median") medians[name] = r.GetAdjustedRealTime();
      } else {
        times[name] = r.GetAdjustedRealTime();
      }
    }
  }
  double time_of(const std::string& name) const {
    if (auto m = medians.find(name); m != medians.end()) return m->second;
    if (auto t = times.find(name); t != times.end()) return t->second;
    return 0.0;
  }
  std::map<std::string, double> times, medians;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const char* grids[] = {"128x128x1", "64x64x64"};
  const struct {
    const char* name;
    const char* label;
    double limit;
  } kernels[] = {{"BM_FactorisationSweep", "FWD + scale + BWD", 2.0},
                 {"BM_BuiltinIteration", "built-in iteration", 4.0},
                 {"BM_TrislvAllLines", "TRISLV over all lines", 7.0},
                 {"BM_CongrdSubstitution", "CONGRD substitution pair", 10.0}};
  std::printf("\nTime per sweep as a multiple of the Jacobi sweep on the same arrays:\n");
  for (int gi = 0; gi < 2; ++gi) {
    const std::string arg = "/" + std::to_string(gi);
    const double jacobi = reporter.time_of("BM_Jacobi" + arg);
    if (jacobi <= 0.0) continue;
    for (const auto& k : kernels) {
      double t = reporter.time_of(std::string(k.name) + arg);
      if (t <= 0.0) t = reporter.time_of(std::string(k.name) + arg + "/manual_time");
      if (t <= 0.0) continue;
      std::printf("  %-10s %-26s %6.2f x  (limit %4.1f x)\n", grids[gi], k.label, t / jacobi,
                  k.limit);
    }
  }
  return 0;
}
