// The electrolytic-cell module's current densities of one slab (the face conductivities and
// currents of the east, north and high faces, group 19 section 4) and its Lorentz forces on the
// three velocities (patch LORENTZ), on a 35 x 35 slab (the module's largest) of a column of three
// slabs, beside a plain loop of the same formulas over the same stores. The module should stay
// within 3 times the loop. Both are timed in the same run, alternately; the counters give the
// fastest call of each in processor time and their ratio (module / plain).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "apps/electrolytic_cell.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_passes.hpp"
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

constexpr int32_t kN = 35, kNz = 3;
// The module's fields on variables 16..27.
constexpr int32_t kEpot = 16, kPrps = 17, kHi = 18, kJx = 19, kJy = 20, kJz = 21, kBx = 22,
                  kBy = 23, kBz = 24, kFx = 25, kFy = 26, kFz = 27;

// The constructor sets global words, so building one of these replaces the run state that
// module_work and plain_work both read and write; the object itself holds nothing.
struct Column {
  Column() {
    testing_support::reset_global_state();
    bench_setup::special_values();
    bench_setup::square_slab_words(kN, 30);
    NZ = kNz;
    // The middle slab is the current one, so the reads one slab up (materials, potential, heights)
    // and one slab down (the low-face current) stay inside the three stored slabs.
    IZ = IZSTEP = 2;
    int32_t next = 2000;
    std::vector<testing_support::SlabVariable> vars;
    for (int32_t v : {kEpot, kPrps, kHi, kJx, kJy, kJz, kBx, kBy, kBz, kFx, kFy, kFz}) {
      vars.push_back({v, "nul", next, false});
      next += kNz * NFM + 64;
    }
    testing_support::lay_out_variables(vars);
    // Stores are handed out one after another from the running offset next, three slabs of NXNY
    // words and a gap of 64 each.
    for (int32_t* w : {&KXYDX, &KXYDXG, &KXYDY, &KXYDYG, &KXYDZ, &KXYDZG, &L0FACE, &KZZW}) {
      *w = next;
      next += kNz * NXNY + 64;
    }
    L0FACZ = L0FACE + (IZ - 1) * NXNY;
    ElectrolyticCell& e = electrolytic_cell();
    e.epot = kEpot, e.hi = kHi, e.jx = kJx, e.jy = kJy, e.jz = kJz, e.bx = kBx, e.by = kBy;
    e.bz = kBz, e.fx = kFx, e.fy = kFy, e.fz = kFz;
    IPRPS = kPrps;
    for (int32_t* w : {&e.cond, &e.cndh, &e.conde, &e.condn, &e.condh, &KD10}) {
      *w = next;
      next += kNz * NXNY + 64;
    }
    VAL = NPHI4 + layout::kword(KD10);
    // Set only after the last store is placed, so it lies 1000 words past the end of them.
    NFTOT = next + 1000;
    // In plain_work, RG(4) to RG(6) are the conductivities of material 51, material 52 and the
    // rest, and RG(15) is the relaxation factor of the forces.
    RG[4] = 3.3e6f, RG[5] = 250.0f, RG[6] = 2.0e4f, RG[15] = 0.7f;
    for (int32_t s : {KXYDX, KXYDXG, KXYDY, KXYDYG, KXYDZ, KXYDZG})
      for (int32_t i = 1; i <= NXNY; ++i) F[s + i] = 0.02f + 0.001f * static_cast<float>(i % 7);
    for (int32_t iz = 1; iz <= kNz; ++iz) {
      // M0F is taken to point at the current slab, so the offsets are -NFM, 0 and +NFM for slabs
      // 1, 2 and 3.
      const int64_t o = int64_t{iz - IZ} * NFM;
      for (int32_t i = 1; i <= NXNY; ++i) {
        const float x = static_cast<float>(i);
        // A different material in each slab makes the high face of slab 2 a conductivity jump,
        // from 250 to 2.0E4.
        F[M0F[kPrps] + o + i] = iz == 1 ? 51.0f : iz == 2 ? 52.0f : 100.0f;
        F[M0F[kEpot] + o + i] = 0.1f * iz + 1.0E-4f * static_cast<float>(i % 13);
        F[M0F[kHi] + o + i] = 0.1f * iz;
        F[M0F[kJx] + o + i] = 10.0f + std::sin(x);
        F[M0F[kJy] + o + i] = 5.0f + std::cos(x);
        F[M0F[kJz] + o + i] = -8000.0f + x;
        F[M0F[kBx] + o + i] = 0.01f * std::sin(0.1f * x);
        F[M0F[kBy] + o + i] = 0.01f;
        F[M0F[kBz] + o + i] = 0.002f * std::cos(0.1f * x);
        for (int32_t v : {kFx, kFy, kFz}) F[M0F[v] + o + i] = 0.0f;
        set_word_int(L0FACE + (iz - 1) * NXNY + i, 0);
      }
    }
    for (auto& row : e.jzc)
      for (float& v : row) v = -8000.0f;
    ONEPHS = true;
    IXF = 1, IXL = kN, IYF = 1, IYL = kN;
    CURPAT = "LORENTZ";
  }
};

// The module's work: the currents of the slab, then the force of each velocity.
void module_work() {
  electrolytic_cell().alternation = NZ;  // the call that computes
  IGR = 19;
  ISC = 4;
  ISWEEP = 3;
  TRMOGR();
  // The forces come after the currents, as in plain_work, with one call per velocity chosen by
  // INDVAR.
  IGR = 13;
  ISC = 12;
  for (int32_t v : {stdvar::U1, stdvar::V1, stdvar::W1}) {
    INDVAR = v;
    TRMOGR();
  }
}

// The same formulas as plain loops: harmonic face conductivities and currents, then the forces
// with the face interpolation of the currents and the field.
void plain_work() {
  const ElectrolyticCell& e = electrolytic_cell();
  const int32_t n = NX, nxny = NXNY;
  const float* m = F + M0F[kPrps];
  const float* m_up = m + NFM;
  // These two hold just the current slab and the one above, without a slab offset, whereas the
  // face conductivities below are stored at offset o for slab IZ.
  float* cond = F + e.cond;
  float* cndh = F + e.cndh;
  auto sigma = [](float mat) {
    return mat == 51.0f ? RG[4] : mat == 52.0f ? RG[5] : RG[6];
  };
  for (int32_t i = 1; i <= nxny; ++i) {
    cond[i] = sigma(m[i]);
    cndh[i] = sigma(m_up[i]);
  }
  const float* dxu = F + KXYDX;
  const float* dxg = F + KXYDXG;
  const float* dyv = F + KXYDY;
  const float* dyg = F + KXYDYG;
  const float* dz = F + KXYDZ;
  const float* dzg = F + KXYDZG;
  const float* phi = F + M0F[kEpot];
  const float* hi = F + M0F[kHi];
  float* jx = F + M0F[kJx];
  float* jy = F + M0F[kJy];
  float* jz = F + M0F[kJz];
  const int64_t o = int64_t{IZ - 1} * nxny;
  for (int32_t ix = 1; ix <= n; ++ix) {
    for (int32_t iy = 1; iy <= n; ++iy) {
      const int32_t i = (ix - 1) * n + iy;
      // The last column has no east neighbour, and i + n would leave the slab, so its jx keeps the
      // value it had.
      if (ix < n) {
        // Two half cells in series. With both widths and the spacing 0.02 and 250 on each side, s
        // = 0.04 / (0.00008 + 0.00008) = 250.
        const float s = 2.0f * dxg[i] / (dxu[i] / cond[i] + dxu[i + n] / cond[i + n]);
        F[e.conde + o + i] = s;
        jx[i] = -(phi[i + n] - phi[i]) * s / dxg[i];
      }
      if (iy < n) {
        const float s = 2.0f * dyg[i] / (dyv[i] / cond[i] + dyv[i + 1] / cond[i + 1]);
        F[e.condn + o + i] = s;
        jy[i] = -(phi[i + 1] - phi[i]) * s / dyg[i];
      }
      // The thickness of the slab above comes from the difference of heights, here 0.3 - 0.2 =
      // 0.1; the floor keeps it positive if the heights coincide.
      const float d = std::max(hi[i + NFM] - hi[i], 1.0E-10f);
      // The poorer conductor dominates: for dz = dzg = 0.02 the sum is 0.1 / 2.0E4 + 0.02 / 250 =
      // 8.5E-5, so s is about 471.
      const float s = 2.0f * dzg[i] / (d / cndh[i] + dz[i] / cond[i]);
      F[e.condh + o + i] = s;
      jz[i] = -(phi[i + NFM] - phi[i]) * s / dzg[i];
    }
  }
  const float* bx = F + M0F[kBx];
  const float* by = F + M0F[kBy];
  const float* bz = F + M0F[kBz];
  // Current through the low face, from the slab below, which the loop above does not write.
  const float* jz_low = jz - NFM;
  float* val = F + KD10;
  const float r = RG[15];
  // Sum of a cell's two opposite face currents, the missing one at the slab's edge counting as
  // zero; the callers apply the half that makes it a mean.
  auto sum_x = [&](const float* f, int32_t i, int32_t ix) { return f[i] + (ix > 1 ? f[i - n] : 0.0f); };
  auto sum_y = [&](const float* f, int32_t i, int32_t iy) { return f[i] + (iy > 1 ? f[i - 1] : 0.0f); };
  for (int32_t v = 0; v < 3; ++v) {
    // Relies on the three force variables having consecutive numbers.
    float* old = F + M0F[kFx + v];
    for (int32_t ix = 1; ix <= n; ++ix) {
      for (int32_t iy = 1; iy <= n; ++iy) {
        const int32_t i = (ix - 1) * n + iy;
        float f = 0.0f;
        if (v == 0 && ix < n) {
          const int32_t q = i + n;
          const float g = 0.5f * (dxu[i] + dxu[q]), wp = dxu[q] * 0.5f / g, wq = dxu[i] * 0.5f / g;
          const float jyf = 0.5f * (wp * sum_y(jy, i, iy) + wq * sum_y(jy, q, iy));
          const float jzf = 0.5f * (wp * (jz[i] + jz_low[i]) + wq * (jz[q] + jz_low[q]));
          // The x component of J x B at the east face, Jy Bz - Jz By; the other branches permute
          // the axes.
          f = jyf * (wp * bz[i] + wq * bz[q]) - jzf * (wp * by[i] + wq * by[q]);
        } else if (v == 1 && iy < n) {
          const int32_t q = i + 1;
          // Each cell is weighted by its neighbour's width, so the face value leans to the thinner
          // cell: widths 0.020 and 0.021 give wp = 0.512 and wq = 0.488.
          const float g = 0.5f * (dyv[i] + dyv[q]), wp = dyv[q] * 0.5f / g, wq = dyv[i] * 0.5f / g;
          const float jzf = 0.5f * (wp * (jz[i] + jz_low[i]) + wq * (jz[q] + jz_low[q]));
          const float jxf = 0.5f * (wp * sum_x(jx, i, ix) + wq * sum_x(jx, q, ix));
          f = jzf * (wp * bx[i] + wq * bx[q]) - jxf * (wp * bz[i] + wq * bz[q]);
        } else if (v == 2) {
          const float h = hi[i + NFM] - hi[i];
          const float g = 0.5f * (dz[i] + h), wp = h * 0.5f / g, wq = dz[i] * 0.5f / g;
          const float jxf = 0.5f * (wp * sum_x(jx, i, ix) + wq * sum_x(jx + NFM, i, ix));
          const float jyf = 0.5f * (wp * sum_y(jy, i, iy) + wq * sum_y(jy + NFM, i, iy));
          f = jxf * (wp * by[i] + wq * by[i + NFM]) - jyf * (wp * bx[i] + wq * bx[i + NFM]);
        }
        // Under-relaxation against the stored force: with r = 0.7, an old value of 0 and f = 10 it
        // gives 7, then 9.1 on the next call. Faces skipped above have f = 0, so their old value
        // only shrinks.
        val[i] = r * f + (1.0f - r) * old[i];
        old[i] = val[i];
      }
    }
  }
}

void BM_CurrentsAndLorentzAgainstPlainLoop(benchmark::State& state) {
  // Static, so the column is laid out once, outside the timed calls, and later calls carry on from
  // the fields left by earlier ones.
  static Column column;
  double t_module = 1.0E30, t_plain = 1.0E30;
  for (auto _ : state) {
    t_module = std::min(t_module, bench::seconds(module_work));
    benchmark::DoNotOptimize(F[KD10 + 1]);
    t_plain = std::min(t_plain, bench::seconds(plain_work));
    benchmark::DoNotOptimize(F[KD10 + 1]);
  }
  bench::report_against_plain_loop(state, t_module, t_plain, NXNY);
}

BENCHMARK(BM_CurrentsAndLorentzAgainstPlainLoop)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace
