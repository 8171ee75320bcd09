// The slab fields of the Reynolds-stress model on a 400 x 400 slab: UST194 under the QIM option
// (the normal stresses and KE kept, the productions P_ij and D_ij, the rapid pressure strain,
// the ratios to KE) beside one plain loop that reads the nine velocity gradients, the six
// stresses and KE and writes twelve stores. UST194 should stay within 3 times the plain loop.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "assembly/assembly_words.hpp"
#include "control/setup_switches.hpp"
#include "models/turbulence/reynolds_stress/reynolds_stress.hpp"
#include "models/turbulence/reynolds_stress/reynolds_stress_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"

namespace {

using namespace braxo;

// Times UST194 and a hand-written loop on the same fields of the work array F. The first benchmark
// to run builds the one Slab, which sets the global words, makes the model's set-up calls and then
// fills the stresses and gradients. Both benchmarks work on that state without rebuilding it, so
// the words the constructor leaves last are those UST194 runs under.
constexpr int32_t kN = 400;

struct Slab {
  int32_t next = 1000;
  std::vector<int32_t> plain_out;
  // Returns the offset just before the block, so its elements are F[l + 1] to F[l + n]. The 64
  // spare words keep neighbours apart: take(160000) at next = 1000 returns 1000 and moves next to
  // 161064.
  int32_t take(int32_t n) {
    const int32_t l = next;
    next += n + 64;
    return l;
  }
  Slab() {
    NX = NXST = NY = NYST = kN;
    NZ = 1;
    NXNY = NXNYST = kN * kN;
    // The same step as take(NXNY), so whole-slab stores taken one after another lie NFM apart.
    NFM = NXNY + 64;
    IZ = IZSTEP = 1;
    TINY = 1.0e-30f;
    CARTES = true;
    NPHI = 30, NPHI2 = 60, NPHI3 = 90, NPHI4 = 120;
    L0IST = take(MAX_NPHI + 1);
    L0ISL = take(MAX_NPHI + 1);
    L0ST = take(2 * MAX_NPHI + 2);
    L0SL = take(MAX_NPHI + 1);
    // The stresses must keep the numbers 16 to 21 in this order, since PlainLoop finds them as
    // M0F[16 + k].
    const struct {
      int32_t n;
      const char* name;
    } vars[] = {{stdvar::U1, "U1"}, {stdvar::V1, "V1"}, {stdvar::W1, "W1"}, {stdvar::KE, "KE"},
                {stdvar::EP, "EP"}, {16, "U2RS"},       {17, "V2RS"},       {18, "W2RS"},
                {19, "UVRS"},       {20, "UWRS"},       {21, "VWRS"}};
    NSTO = NSOL = 0;
    for (const auto& v : vars) {
      const int32_t k = ++NSTO;
      ++NSOL;
      const int32_t whole = take(NXNY);
      NAME[v.n] = v.name;
      F[L0IST + v.n] = static_cast<float>(k);
      F[L0ST + k] = static_cast<float>(v.n);
      set_word_int(L0ST + NSTO + k, whole);
      F[L0ISL + v.n] = static_cast<float>(k);
      F[L0SL + k] = static_cast<float>(v.n);
      M0F[v.n] = whole;
    }
    NFTOT = next;
    NFMAX = NFDIM - 1000;
    RSTM = true;
    IRSMHM = 2;
    IGR = 1;
    ISC = 3;
    UPRELM("RSTMGR OF 040398 VISITED", 40);
    // NFTOT is read again after the call, so that stores taken from here on start beyond any space
    // the call has added to it.
    next = NFTOT + 64;
    KXYVOL = take(NXNY);
    ISC = 2;
    UST12();
    DZ = 0.1f;
    ISWEEP = 2;
    FSWEEP = 1;
    IGR = 19;
    ISC = 3;
    UST193();
    // KE is half the sum of the normal stresses: at i = 1, x = 0.001 and y = 0.002 give 0.501 +
    // 0.302 + 0.4 = 1.203 and KE = 0.6015. It never falls below 0.6, so the divisions by KE are
    // well defined.
    for (int32_t i = 1; i <= NXNY; ++i) {
      const float x = 0.001f * static_cast<float>(i % 997), y = 0.002f * static_cast<float>(i % 389);
      F[M0F[16] + i] = 0.5f + x;
      F[M0F[17] + i] = 0.3f + y;
      F[M0F[18] + i] = 0.4f;
      F[M0F[19] + i] = -0.1f * x;
      F[M0F[20] + i] = 0.02f;
      F[M0F[21] + i] = 0.01f * y;
      F[M0F[stdvar::KE] + i] = 0.6f + 0.5f * (x + y);
      F[M0F[stdvar::EP] + i] = 0.2f + x;
      // Three gradients per velocity component, in x, y, z order: k = 5 is dV/dz = 0.5 - x.
      for (int k = 0; k < 9; ++k) rsm::at(static_cast<rsm::Field>(rsm::DUDX + k))[i] = 0.1f * k - x;
    }
    for (int k = 0; k < 12; ++k) plain_out.push_back(take(NXNY));
    // With IGR still 19, this is the group and section in force during the timed calls.
    ISC = 4;
  }
};

// Built on first use, ahead of the timed loop, whichever benchmark is run or filtered out.
Slab& slab() {
  static Slab s;
  return s;
}

void Ust194Qim(benchmark::State& state) {
  slab();
  for (auto _ : state) {
    UST194();
    benchmark::ClobberMemory();
  }
}

// The same reads and writes in one loop: P_ij and D_ij of the full tensor.
void PlainLoop(benchmark::State& state) {
  Slab& s = slab();
  const float* g[9];
  for (int k = 0; k < 9; ++k) g[k] = rsm::at(static_cast<rsm::Field>(rsm::DUDX + k));
  const float* r[6];
  for (int k = 0; k < 6; ++k) r[k] = F + M0F[16 + k];
  const float* ke = F + M0F[stdvar::KE];
  float* o[12];
  // Separate stores, so the loop leaves its inputs unchanged for the next iteration.
  for (int k = 0; k < 12; ++k) o[k] = F + s.plain_out[k];
  for (auto _ : state) {
    for (int32_t i = 1; i <= NXNY; ++i) {
      const float uu = r[0][i], vv = r[1][i], ww = r[2][i], uv = r[3][i], uw = r[4][i],
                  vw = r[5][i];
      const float ux = g[0][i], uy = g[1][i], uz = g[2][i], vx = g[3][i], vy = g[4][i],
                  vz = g[5][i], wx = g[6][i], wy = g[7][i], wz = g[8][i];
      const float k = ke[i];
      // P_ij sums over the gradients of one velocity; the normal components double because their
      // two sums coincide. At i = 1, o[0] = -2 (-0.000501 - 0.0000099 + 0.00398) = -0.00694.
      o[0][i] = -2.0f * (uu * ux + uv * uy + uw * uz);
      o[1][i] = -2.0f * (uv * vx + vv * vy + vw * vz);
      o[2][i] = -2.0f * (uw * wx + vw * wy + ww * wz);
      o[3][i] = -(uu * vx + uv * vy + uw * vz + uv * ux + vv * uy + vw * uz);
      o[4][i] = -(uu * wx + uv * wy + uw * wz + uw * ux + vw * uy + ww * uz);
      o[5][i] = -(uv * wx + vv * wy + vw * wz + uw * vx + vw * vy + ww * vz);
      // D_ij takes the transposed gradients, the derivatives of all three velocities in one
      // direction, and is stored as its ratio to KE.
      o[6][i] = -2.0f * (uu * ux + uv * vx + uw * wx) / k;
      o[7][i] = -2.0f * (uv * uy + vv * vy + vw * wy) / k;
      o[8][i] = -2.0f * (uw * uz + vw * vz + ww * wz) / k;
      o[9][i] = -(uu * uy + uv * vy + uw * wy + uv * ux + vv * vx + vw * wx) / k;
      o[10][i] = -(uu * uz + uv * vz + uw * wz + uw * ux + vw * vx + ww * wx) / k;
      o[11][i] = -(uv * uz + vv * vz + vw * wz + uw * uy + vw * vy + ww * wy) / k;
    }
    // Makes the stores count as used, so the compiler cannot drop the loop.
    benchmark::ClobberMemory();
  }
}

BENCHMARK(Ust194Qim)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
