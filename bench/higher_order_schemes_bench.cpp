// The deferred correction of a limited scheme (GXHOCS with MC, x- and y-faces) on a 400 x 400
// slab beside a plain loop forming the kappa correction (QUICK) over the same faces without the
// stencil tests; the library's sweep should stay within 10 times the plain loop.
#include <benchmark/benchmark.h>

#include "control/constant_tables.hpp"
#include "control/run_state.hpp"
#include "models/convection/higher_order_schemes.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "run_words_setup.hpp"
#include "support/global_state.hpp"
#include "support/slab_run.hpp"

namespace {

using namespace braxo;

// Times GXHOCS and a plain loop on one shared slab, built at first use in the global run words and
// the work array F. Both report faces per second over the x- and y-directions.
constexpr int32_t kN = 400;
constexpr int32_t kH1 = 14;

struct Slab {
  int32_t phi = 0;
  Slab() {
    testing_support::reset_global_state();
    bench_setup::square_slab_words(kN, 20);
    const int32_t base = 2000;
    testing_support::lay_out_variables({{kH1, "H1", base, true}});
    ITERMS[kH1] = 11;
    ONEPHS = true;
    phi = M0F[kH1];
    int32_t next = base + NFM + 100;
    // Stores are 1-based: cell i is at F[w + i], and 16 spare words separate neighbouring stores.
    auto block = [&next](int32_t& w) {
      w = next;
      next += NXNY + 16;
    };
    for (int32_t* w : {&KCEA, &KCNA, &KRHO1, &KXYDXG, &KXYDX, &IAEX, &KXYDYG, &KXYDY, &IANY,
                       &KD10, &L0FACE})
      block(*w);
    I1E = I1N = I1H = 0;
    L0FACZ = L0FACE;
    DEN1 = -1;
    // VAL gives the KD10 store by its place in the pointer table, NPHI4 plus its offset from KPTR,
    // not by its address in F.
    VAL = NPHI4 + static_cast<int32_t>(&KD10 - KPTR);
    for (int32_t i = 1; i <= NXNY; ++i) {
      const int32_t ix = (i - 1) / kN + 1, iy = (i - 1) % kN + 1;
      F[phi + i] = 0.5f + 0.4f * static_cast<float>((ix * 7 + iy * 13) % 101) / 101.0f;
      // Every third east flux and every fifth north flux is negative, so both upwind directions
      // occur.
      F[KCEA + i] = (i % 3 == 0) ? -1.0f : 2.0f;
      F[KCNA + i] = (i % 5 == 0) ? -0.5f : 1.5f;
      F[KRHO1 + i] = 1.0f;
      for (int32_t w : {KXYDXG, KXYDX, KXYDYG, KXYDY, IAEX, IANY})
        F[w + i] = 1.0f + 0.001f * static_cast<float>(i % 11);
      set_word_int(L0FACE + i, 0);
    }
    I0PAT = next;
    NFTOT = next + 1000;
    NFMAX = NFDIM;
    NUMPAT = 0;
    testing_support::append_patch_record("HOCS1", 1, {1, kN, 1, kN, 1, 1, 1, 1});
    higher_order_schemes.NSCHEM[kH1] = 8;
    INDVAR = kH1;
    IZ = IZSTEP = 1;
    IXF = IYF = 1;
    IXL = IYL = kN;
  }
};

Slab& slab() {
  static Slab s;
  return s;
}

void BM_GXHOCS_limited(benchmark::State& state) {
  slab();
  for (auto _ : state) {
    IGR = 13;
    ISC = 12;
    CURPAT = "HOCS1";
    GXHOCS();
    benchmark::DoNotOptimize(F[KD10 + 1]);
  }
  state.SetItemsProcessed(state.iterations() * 2 * (kN - 3) * (kN - 3));
}
BENCHMARK(BM_GXHOCS_limited)->Unit(benchmark::kMillisecond);

// The same faces, the kappa correction only: no stencil tests, no limiter.
void plain_direction(const float* phi, const float* flux, const float* dg, const float* dw,
                     float* val, int32_t d, int32_t e_count, int32_t e_stride) {
  // These limits keep i - d and i + 2 * d inside the slab; the upwind gradient reads one or the
  // other, depending on the flow direction.
  for (int32_t a = 2; a <= kN - 2; ++a) {
    for (int32_t b = 1; b <= e_count; ++b) {
      // For x-faces d = 400 and e_stride = 1, so a = 2, b = 1 gives i = 401; for y-faces the
      // strides swap, giving i = 2.
      const int32_t i = (a - 1) * d + 1 + (b - 1) * e_stride;
      const float flx = flux[i];
      const bool pos = flx >= 0.0f;
      const float dup = pos ? dg[i - d] : dg[i + d];
      const float half = pos ? 0.5f * dw[i] : -0.5f * dw[i + d];
      const float gf = (phi[i + d] - phi[i]) / (dg[i] + 1.0e-30f);
      const float gu = pos ? (phi[i] - phi[i - d]) / (dup + 1.0e-30f)
                           : (phi[i + 2 * d] - phi[i + d]) / (dup + 1.0e-30f);
      // With unit distances and flux and phi = 1, 2, 4 at i - d, i, i + d, gf = 2 and gu = 1, so c
      // = 0.5 * 1.75 = 0.875, lifting the upwind value 2 to QUICK's 2.875.
      const float c = flx * half * (0.75f * gf + 0.25f * gu);
      // What one cell loses its neighbour gains, so the corrections cancel over the slab.
      val[i] -= c;
      val[i + d] += c;
    }
  }
}

void BM_plain_kappa_loop(benchmark::State& state) {
  Slab& s = slab();
  for (auto _ : state) {
    float* val = F + KD10;
    // plain_direction only accumulates, so the store is cleared before each pair of sweeps, within
    // the timed loop.
    for (int32_t i = 1; i <= NXNY; ++i) val[i] = 0.0f;
    plain_direction(F + s.phi, F + KCEA, F + KXYDXG, F + KXYDX, val, kN, kN, 1);
    plain_direction(F + s.phi, F + KCNA, F + KXYDYG, F + KXYDY, val, 1, kN, kN);
    benchmark::DoNotOptimize(F[KD10 + 1]);
  }
  state.SetItemsProcessed(state.iterations() * 2 * (kN - 3) * kN);
}
BENCHMARK(BM_plain_kappa_loop)->Unit(benchmark::kMillisecond);

}  // namespace
