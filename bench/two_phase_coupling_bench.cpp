// The partial elimination of a pair of phase equations (COMP2P with neither interface value set:
// the phases exchange directly, through the harmonic mean of their transfer coefficients) on a
// 400 x 400 slab, beside a plain loop doing the same work over the same stores (the partner
// copies, the coefficients from the friction slab, their harmonic mean and the elimination with
// the four neighbour links of each phase). The routine should stay within 4 times the loop. Both
// are timed in the same run, alternately; the counters give the fastest call of each in
// processor time and their ratio (routine / plain).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "assembly/assembly_words.hpp"
#include "models/two_phase/interphase_coupling.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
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
    bench_setup::square_slab_words(kN, 20);
    const int32_t base = 2000;
    testing_support::lay_out_variables(
        {{stdvar::H1, "H1", base, true}, {stdvar::H2, "H2", base + NFM, true}});
    int32_t next = base + 2 * NFM + 100;
    for (int32_t* w : {&KSU, &KAP, &KSU2, &KAP2, &KS12, &KD7, &KD8, &KD9, &KD11, &KAN, &KAS, &KAE,
                       &KAW, &KAN2, &KAS2, &KAE2, &KAW2, &L0FACE}) {
      *w = next;
      next += NXNY + 16;
    }
    L0FACZ = L0FACE;
    for (int32_t i = 1; i <= NXNY; ++i) {
      F[M0F[stdvar::H1] + i] = 1.0f + static_cast<float>(i % 89) / 89.0f;
      F[M0F[stdvar::H2] + i] = 2.0f - static_cast<float>(i % 97) / 97.0f;
      F[KS12 + i] = 0.5f + static_cast<float>(i % 13);
      for (int32_t l : {KSU, KSU2}) F[l + i] = 0.1f;
      for (int32_t l : {KAP, KAP2, KAN, KAS, KAE, KAW, KAN2, KAS2, KAE2, KAW2}) F[l + i] = 1.0f;
      set_word_int(L0FACE + i, 0);
    }
    NFTOT = next + 1000;
    ONEPHS = false;
    TWOPHS = true;
    KMDOT = 0;
    for (float& p : PHINT) p = PHINT_NOT_SET;
    CINT[stdvar::H1] = 2.0f;
    CINT[stdvar::H2] = 6.0f;
  }
};

// The same work as a plain loop over the same stores.
void plain_elimination() {
  const int32_t n = NXNY;
  const float* phi1 = F + M0F[stdvar::H1];
  const float* phi2 = F + M0F[stdvar::H2];
  const float* s12 = F + KS12;
  float *f1 = F + KD7, *f2 = F + KD8, *v1 = F + KD9, *v2 = F + KD11;
  float *su = F + KSU, *su2 = F + KSU2, *ap = F + KAP, *ap2 = F + KAP2;
  const float *an = F + KAN, *as = F + KAS, *ae = F + KAE, *aw = F + KAW;
  const float *an2 = F + KAN2, *as2 = F + KAS2, *ae2 = F + KAE2, *aw2 = F + KAW2;
  const float c1 = CINT[stdvar::H1], c2 = CINT[stdvar::H2];
  for (int32_t i = 1; i <= n; ++i) {
    v1[i] = phi2[i];
    v2[i] = phi1[i];
    const float a = s12[i] * c1, b = s12[i] * c2;
    f1[i] = f2[i] = 2.0f * a * b / (TINY + a + b);
  }
  for (int32_t i = 1; i <= n; ++i) {
    const float d = v1[i] - phi1[i];
    const float x = su[i] + f1[i] * d;
    const float y = su2[i] - f2[i] * d;
    const float p1 = ap[i] + ae[i] + aw[i] + an[i] + as[i];
    const float p2 = ap2[i] + ae2[i] + aw2[i] + an2[i] + as2[i];
    const float k1 = f1[i] / (f2[i] + p2), k2 = f2[i] / (f1[i] + p1);
    su[i] = x + k1 * y;
    su2[i] = y + k2 * x;
    ap[i] += k1 * p2;
    ap2[i] += k2 * p1;
  }
}

void BM_PairEliminationAgainstPlainLoop(benchmark::State& state) {
  static Slab slab;
  double t_routine = 1.0E30, t_plain = 1.0E30;
  for (auto _ : state) {
    t_routine = std::min(t_routine, bench::seconds([] { COMP2P(stdvar::H1, 2); }));
    benchmark::DoNotOptimize(F[KSU + 1]);
    t_plain = std::min(t_plain, bench::seconds(plain_elimination));
    benchmark::DoNotOptimize(F[KSU + 1]);
  }
  bench::report_against_plain_loop(state, t_routine, t_plain, NXNY);
}

BENCHMARK(BM_PairEliminationAgainstPlainLoop)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
