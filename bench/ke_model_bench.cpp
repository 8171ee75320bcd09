// The k-e model kernels on a 400 x 400 slab beside plain loops forming the same results from the
// same stores: GXKESO with KELIN 0 (the coefficient and the value call of KE) against one loop
// forming CO and VAL, and GXGENF of a two-dimensional staggered flow against one loop forming
// GEN from the face velocities. Each should stay within 6 times its plain loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "assembly/grid_directions.hpp"
#include "control/dispatcher.hpp"
#include "control/setup_switches.hpp"
#include "models/turbulence/ke_sources.hpp"
#include "models/turbulence/velocity_derivatives.hpp"
#include "props/turbulence_constants.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"

namespace {

using namespace braxo;

constexpr int32_t kN = 400;

// A slab of kN x kN cells (three slabs of each stored variable, NFM apart) with U1, V1, KE, EP
// and GEN1 stored, every store handed out from `next`.
struct Slab {
  int32_t next = 1000;
  int32_t u, v, ke, ep, gen, vist, len, visl, co, val, flags, out;
  int32_t take(int32_t n) {
    const int32_t l = next;
    next += n + 64;
    return l;
  }
  int32_t field() { return take(3 * NFM) + NFM; }  // slab 2 current
  void variable(int32_t n, const char* name, int32_t whole, int32_t k) {
    NAME[n] = name;
    F[L0IST + n] = static_cast<float>(k);
    F[L0ST + k] = static_cast<float>(n);
    set_word_int(L0ST + NSTO + k, whole);
    M0F[n] = whole + NFM;
  }
  Slab() {
    NX = NXST = NY = NYST = kN;
    NZ = 1;
    NXNY = NXNYST = kN * kN;
    NXM1NY = (kN - 1) * kN;
    NFM = NXNY + 64;
    NOXDIR = NOYDIR = false;
    NOZDIR = true;
    IZ = IZSTEP = 1;
    TINY = 1.0e-30f;
    CARTES = true;
    set_direction_tables(true);
    NPHI = 30;
    NPHI2 = 60;
    NPHI3 = 90;
    NPHI4 = 120;
    L0IST = take(MAX_NPHI + 1);
    L0ISL = take(MAX_NPHI + 1);
    L0ST = take(2 * MAX_NPHI + 2);
    L0SL = take(MAX_NPHI + 1);
    NSTO = 5;
    const int32_t w[5] = {field() - NFM, field() - NFM, field() - NFM, field() - NFM,
                          field() - NFM};
    variable(stdvar::U1, "U1", w[0], 1);
    variable(stdvar::V1, "V1", w[1], 2);
    variable(stdvar::KE, "KE", w[2], 3);
    variable(stdvar::EP, "EP", w[3], 4);
    variable(16, "GEN1", w[4], 5);
    // NZ = 1: every slab pointer at slab 1.
    for (int32_t n : {stdvar::U1, stdvar::V1, stdvar::KE, stdvar::EP, 16}) M0F[n] -= NFM;
    u = M0F[stdvar::U1], v = M0F[stdvar::V1], ke = M0F[stdvar::KE], ep = M0F[stdvar::EP];
    gen = M0F[16];
    GEN1 = 16;
    vist = take(NXNY), len = take(NXNY), visl = take(NXNY), co = take(NXNY), val = take(NXNY);
    out = take(NXNY);
    flags = take(NXNY);
    L0FACE = L0FACZ = flags;
    KXYDX = take(NXNY), KXYDY = take(NXNY), KXYDXG = take(NXNY), KXYDYG = take(NXNY);
    KZDZ = take(4);
    F[KZDZ + 1] = 1.0f;
    for (int32_t* k : {&KXYEA5, &KXYEA6, &KXYEA8, &KXYEA9, &KXYEA7, &KD1, &KD2, &KD3, &KD4, &KD5,
                       &KD6, &KSU, &KM1})
      *k = take(NXNY);
    for (int32_t i = 1; i <= NXNY; ++i) {
      const float x = 0.001f * static_cast<float>(i % 997), y = 0.002f * static_cast<float>(i % 389);
      F[u + i] = x * y;
      F[v + i] = x - y;
      F[ke + i] = 0.1f + x;
      F[ep + i] = 0.05f + y;
      F[gen + i] = 1.0f + x;
      F[vist + i] = 0.01f + 0.1f * y;
      F[len + i] = 0.02f + 0.1f * x;
      F[visl + i] = 1.5e-5f;
      F[KXYDX + i] = F[KXYDY + i] = F[KXYDXG + i] = F[KXYDYG + i] = 0.01f;
      set_word_int(flags + i, 0);
    }
    CMU = 0.5478f, CD = 0.1643f, CMUCD = CMU * CD, C1E = 1.44f, C2E = 1.92f;
    IGR = 13;
    IXF = 1, IXL = kN, IYF = 1, IYL = kN;
    CO = -co;
    VAL = -val;
  }
};

Slab& slab() {
  static Slab s;
  return s;
}

void Keso(benchmark::State& state) {
  Slab& s = slab();
  KELIN = 0;
  IENUTA = 0;
  INDVAR = stdvar::KE;
  for (auto _ : state) {
    ISC = 5;
    GXKESO(-s.vist, -s.len, -s.visl, 1.0e10f);
    ISC = 16;
    GXKESO(-s.vist, -s.len, -s.visl, 1.0e10f);
    benchmark::ClobberMemory();
  }
}
void PlainKeso(benchmark::State& state) {
  Slab& s = slab();
  const float a = CD / CMU, b = CMU / CD;
  for (auto _ : state) {
    const float* nut = &F[s.vist];
    const float* l = &F[s.len];
    const float* g = &F[s.gen];
    float* co = &F[s.co];
    float* val = &F[s.val];
    for (int32_t i = 1; i <= NXNY; ++i) co[i] = a * nut[i] / (l[i] * l[i] + TINY);
    for (int32_t i = 1; i <= NXNY; ++i) val[i] = b * g[i] * l[i] * l[i];
    benchmark::ClobberMemory();
  }
}

void Genf(benchmark::State& state) {
  Slab& s = slab();
  GENK = true;
  IGR = 1;
  ISC = 2;
  GXGENF(1, 0);
  IGR = 19;
  ISC = 4;
  INDVAR = 0;
  for (auto _ : state) {
    GXGENF(1, 16);
    benchmark::ClobberMemory();
  }
  IGR = 13;
  (void)s;
}
// GEN of the interior from the face velocities: face differences for the diagonal terms,
// centred differences of the cell-centred components for the cross terms.
void PlainGenf(benchmark::State& state) {
  Slab& s = slab();
  const float h = 0.01f;
  std::vector<float> uc(NXNY + 1), vc(NXNY + 1);
  for (auto _ : state) {
    const float* u = &F[s.u];
    const float* v = &F[s.v];
    float* g = &F[s.gen];
    for (int32_t i = kN + 2; i <= NXNY; ++i) {
      uc[i] = 0.5f * (u[i] + u[i - kN]);
      vc[i] = 0.5f * (v[i] + v[i - 1]);
    }
    for (int32_t i = 2 * kN + 2; i <= NXNY - kN - 1; ++i) {
      const float dudx = (u[i] - u[i - kN]) / h, dvdy = (v[i] - v[i - 1]) / h;
      const float dudy = (uc[i + 1] - uc[i - 1]) / (2.0f * h);
      const float dvdx = (vc[i + kN] - vc[i - kN]) / (2.0f * h);
      const float cross = dudy + dvdx;
      g[i] = 2.0f * (dudx * dudx + dvdy * dvdy) + cross * cross;
    }
    benchmark::ClobberMemory();
  }
}

BENCHMARK(Keso)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainKeso)->Unit(benchmark::kMicrosecond);
BENCHMARK(Genf)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainGenf)->Unit(benchmark::kMicrosecond);

}  // namespace
