// The interphase friction coefficient of a particle drag law (SLBFRC with option 7, drag
// selector 0, the standard curve with its high-Reynolds ranges) on a 400 x 400 slab, beside a
// plain loop of the same correlation over the same stores writing the same side fields; the slab
// routine should stay within 2 times the loop. Both are timed in the same run, alternately; the
// counters give the fastest call of each in processor time and their ratio (routine / plain).
// The cell's strain rate is not built yet: both take its stand-in, whose record is cleared
// between calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "control/not_built.hpp"
#include "props/cell_centre_velocities.hpp"
#include "props/property_block.hpp"
#include "props/two_phase_properties.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "run_words_setup.hpp"
#include "support/global_state.hpp"
#include "support/slab_run.hpp"
#include "thread_time.hpp"

namespace {

using namespace braxo;

constexpr int32_t kN = 400;

struct Slab {
  Slab() {
    testing_support::reset_global_state();
    testing_support::set_special_values();
    testing_support::set_property_selector_codes();
    bench_setup::square_slab_words(kN, 20);
    const int32_t base = 2000;
    testing_support::lay_out_variables({{9, "R1", base, false}, {10, "R2", base + NFM, true}});
    int32_t next = base + 2 * NFM + 100;
    for (int32_t* w : {&KRHO1, &KRHO2, &IVOL, &KMULM, &KS12, &KM1, &KM2, &L0FACE}) {
      *w = next;
      next += NXNY + 16;
    }
    L0FACZ = L0FACE;
    for (int32_t i = 1; i <= NXNY; ++i) {
      const float r2 = 0.01f + 0.3f * static_cast<float>(i % 97) / 97.0f;
      F[M0F[9] + i] = 1.0f - r2;
      F[M0F[10] + i] = r2;
      F[KRHO1 + i] = 1000.0f;
      F[KRHO2 + i] = 2500.0f;
      F[IVOL + i] = 1.0E-6f;
      // Particle Reynolds numbers from 1 to beyond 10^6: every range of the curve.
      F[KMULM + i] = 1.0E-3f / (1.0f + static_cast<float>(i % 1013) * 3000.0f);
      set_word_int(L0FACE + i, 0);
    }
    NFTOT = next + 1000;
    NFMAX = NFDIM;
    ONEPHS = false;
    CFIPS = TLPXN(7);
    CFIPA = 1.0f;
    CFIPB = 1.0E-3f;
    CFIPC = 0.07f;
    CFIPD = 0.0f;
    RLOLIM = 1.0E-3f;
    not_built_record_only = true;
    INIFRC();
    IPROP = INTFCO;
    IPHASE = 2;
    KPROP = KS12;
  }
};

// The drag law of selector 0 as a plain loop over the same stores and side fields.
void plain_drag_loop() {
  const float* rc = F + M0F[9];
  const float* rd = F + M0F[10];
  const float* rho = F + KRHO1;
  const float* vol = F + IVOL;
  const float* enul = F + KMULM;
  float* k = F + KS12;
  const SideFieldScratch& s = side_field_scratch;
  float* vslp = F + s.vslp;
  float* diam = F + s.diam;
  float* reyd = F + s.reyd;
  float* cd = F + s.cd;
  float* aprj = F + s.aprj;
  const float d = std::fabs(CFIPB);
  for (int32_t i = 1; i <= NXNY; ++i) {
    const float sp = std::max(CFIPA, STRMAG(i));
    const float re = sp * d / (TINY + enul[i]) + TINY;
    const float area = 1.5f * std::max(RLOLIM, rd[i]) * vol[i] / d;
    float c;
    if (re <= 338000.0f) {
      c = 24.0f * (1.0f + 0.15f * std::pow(re, 0.687f)) / re +
          0.42f / (1.0f + 42500.0f / std::pow(re, 1.16f));
    } else if (re <= 400000.0f) {
      c = 29.78f - 5.3f * std::log10(re);
    } else if (re <= 1.0E6f) {
      c = 0.1f * std::log10(re) - 0.49f;
    } else {
      c = 0.19f - 80000.0f / re;
    }
    k[i] = c * 0.5f * area * rho[i] * sp * std::max(RLOLIM, rc[i]);
    vslp[i] = sp;
    diam[i] = d;
    reyd[i] = re;
    cd[i] = c;
    aprj[i] = area;
  }
}

void BM_DragLawSlabAgainstPlainLoop(benchmark::State& state) {
  static Slab slab;
  double t_routine = 1.0E30, t_plain = 1.0E30;
  for (auto _ : state) {
    t_routine = std::min(t_routine, bench::seconds([] { SLBFRC(7, false); }));
    not_built_calls.clear();
    benchmark::DoNotOptimize(F[KS12 + 1]);
    t_plain = std::min(t_plain, bench::seconds(plain_drag_loop));
    not_built_calls.clear();
    benchmark::DoNotOptimize(F[KS12 + 1]);
  }
  bench::report_against_plain_loop(state, t_routine, t_plain, NXNY);
}

BENCHMARK(BM_DragLawSlabAgainstPlainLoop)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
