// The cell-centre gradients GRADX, GRADY, GRADZ on a 300 x 300 slab beside a plain loop doing the
// same arithmetic (face interpolation on both sides, difference, division by the size) without
// the cell and face tests; each should stay within 3 times the plain loop.
#include <benchmark/benchmark.h>

#include "assembly/cell_gradients.hpp"
#include "assembly/grid_directions.hpp"
#include "control/setup_switches.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"

namespace {

using namespace braxo;

constexpr int32_t kN = 300;

struct Slab {
  int32_t phi, out, dx, dy, flags;
  Slab() {
    NX = NXST = NY = NYST = kN;
    NZ = 3;
    NXNY = NXNYST = kN * kN;
    NXM1NY = (kN - 1) * kN;
    NFM = NXNY + 64;
    NOXDIR = NOYDIR = NOZDIR = false;
    TINY = 1.0e-30f;
    set_direction_tables(true);
    const int32_t base = 1000;
    phi = base + NFM;  // slab 2 of a three-slab store
    out = base + 4 * NFM;
    dx = out + NFM;
    dy = dx + NFM;
    KXYDX = dx;
    KXYDY = dy;
    KZDZ = dy + NFM;
    flags = KZDZ + 16;
    L0FACZ = flags;
    for (int32_t i = -NXNY; i <= 2 * NXNY; ++i) F[phi + i] = 0.001f * static_cast<float>(i % 977);
    for (int32_t i = 1; i <= NXNY; ++i) {
      F[dx + i] = 1.0f + 0.001f * static_cast<float>(i % 13);
      F[dy + i] = 0.5f + 0.001f * static_cast<float>(i % 7);
      set_word_int(flags + i, 0);
    }
    for (int32_t k = 1; k <= 3; ++k) F[KZDZ + k] = 1.0f + 0.25f * k;
  }
};

// The plain loop over the interior of the slab along one direction (step s between neighbours,
// sizes from `size`, or the constant slab sizes hz for z).
void plain(const Slab& s, int32_t step, const float* size, const float hz[3]) {
  const float* in = &F[s.phi];
  float* out = &F[s.out];
  for (int32_t i = kN + 1; i <= NXNY - kN; ++i) {
    const float hc = size ? 0.5f * size[i] : hz[1];
    const float hm = size ? 0.5f * size[i - step] : hz[0];
    const float hp = size ? 0.5f * size[i + step] : hz[2];
    const float wm = 1.0f / (hm + hc), wp = 1.0f / (hc + hp);
    const float pm = (hm * in[i] + hc * in[i - step]) * wm;
    const float pp = (hp * in[i] + hc * in[i + step]) * wp;
    out[i] = (pp - pm) / (TINY + 2.0f * hc);
  }
}

void GradX(benchmark::State& state) {
  const Slab s;
  for (auto _ : state) {
    GRADX(s.phi, s.out, 2, false);
    benchmark::ClobberMemory();
  }
}
void PlainX(benchmark::State& state) {
  const Slab s;
  for (auto _ : state) {
    plain(s, kN, &F[s.dx], nullptr);
    benchmark::ClobberMemory();
  }
}
void GradY(benchmark::State& state) {
  const Slab s;
  for (auto _ : state) {
    GRADY(s.phi, s.out, 2, false);
    benchmark::ClobberMemory();
  }
}
void PlainY(benchmark::State& state) {
  const Slab s;
  for (auto _ : state) {
    plain(s, 1, &F[s.dy], nullptr);
    benchmark::ClobberMemory();
  }
}
void GradZ(benchmark::State& state) {
  const Slab s;
  for (auto _ : state) {
    GRADZ(s.phi, s.out, 2, false);
    benchmark::ClobberMemory();
  }
}
void PlainZ(benchmark::State& state) {
  const Slab s;
  const float hz[3] = {0.5f * F[KZDZ + 1], 0.5f * F[KZDZ + 2], 0.5f * F[KZDZ + 3]};
  for (auto _ : state) {
    plain(s, NFM, nullptr, hz);
    benchmark::ClobberMemory();
  }
}

BENCHMARK(GradX);
BENCHMARK(PlainX);
BENCHMARK(GradY);
BENCHMARK(PlainY);
BENCHMARK(GradZ);
BENCHMARK(PlainZ);

}  // namespace
