// Shared set-up of the linear-solver benchmarks: a diffusion-convection equation set of one
// variable in the stores where the storage layout places them (the slab set for a slab grid, the
// whole-field set for a field), and the time of one iteration of the built-in solver on it.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <random>

#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "solvers/solver_driver.hpp"

namespace braxo::bench_setup {

constexpr int32_t kSolverVariable = 16;

struct Grid {
  int32_t nx, ny, nz;
  bool whole() const { return nz > 1; }
  int32_t cells() const { return nx * ny * nz; }
};

inline int32_t solver_block(int32_t& l0, int32_t words) {
  NXNY = words;
  ALLOC1(l0, true);
  return l0;
}

// Lays out the stores and fills the set: links of 0.5..2.3 with upwind-like asymmetry, AP (the
// difference-form centre coefficient, without the link sum) 0.01, sources of either sign.
inline void lay_out_equation_set(const Grid& g) {
  constexpr int32_t VAR = kSolverVariable;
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
  for (int32_t* k : {&KAP, &KSU, &KAE, &KAW, &KAN, &KAS, &KAH, &KAL}) solver_block(*k, nxy);
  for (int32_t* k : {&KD1, &KD2, &KD3, &KD4, &KD5, &KD6, &KD7, &KD8, &KD9, &KD10, &KD11, &KD12})
    solver_block(*k, nxy);
  solver_block(KDSTAG, 9 * nxy);
  solver_room_end_slab = KDSTAG + 9 * nxy;
  const int32_t nw = g.whole() ? n : 1;
  for (int32_t* k : {&K3PHI, &IPAP, &IPSU, &IPAE, &IPAW, &IPAN, &IPAS, &IPAH, &IPAL})
    solver_block(*k, nw);
  for (int32_t* k : {&K3BB, &IPAWD, &IPAED, &IPASD, &IPAND, &IPALD, &IPAHD}) solver_block(*k, nw);
  solver_block(IPBIGD, 14 * nw);
  solver_room_end_whole = IPBIGD + 14 * nw;
  solver_block(L0FACE, n);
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

// The arrays of the grid's equation set (1-based, as in F) and two solution arrays.
struct SetArrays {
  float *ap, *su, *ae, *aw, *an, *as, *ah, *al, *x, *xnew;
};
inline SetArrays set_arrays(const Grid& g) {
  const bool w = g.whole();
  return {&F[w ? IPAP : KAP], &F[w ? IPSU : KSU], &F[w ? IPAE : KAE], &F[w ? IPAW : KAW],
          &F[w ? IPAN : KAN], &F[w ? IPAS : KAS], &F[w ? IPAH : KAH], &F[w ? IPAL : KAL],
          &F[w ? K3PHI : KD7],  &F[w ? K3BB : KD8]};
}

// LITER iterations every call: the residual tests run, but with RESREF this small they never
// end the iterations early.
inline void configure_solver(int32_t liter) {
  LITER[kSolverVariable] = liter;
  RESREF[kSolverVariable] = 1.0e-30f;
  ENDIT[kSolverVariable] = 0.0f;
  MIGL = false;
  CSG[3] = "";
}

inline double seconds_of(const std::function<void()>& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// One iteration of the built-in solver on the laid-out set: (time of SOLVER with `iterations`
// iterations - time with none) / iterations, so that the set-up and the factorisation are left
// out.
inline double builtin_iteration_seconds(const Grid& g, int32_t iterations) {
  const int32_t nza = g.whole() ? g.nz : 1;
  configure_solver(0);
  const double t0 = seconds_of([&] { SOLVER(kSolverVariable, g.nx, g.ny, nza); });
  configure_solver(iterations);
  const double t1 = seconds_of([&] { SOLVER(kSolverVariable, g.nx, g.ny, nza); });
  return std::max(t1 - t0, 0.0) / iterations;
}

}  // namespace braxo::bench_setup
