// The cell geometry kernel of the multi-block method over every face of a 64 x 64 x 64
// body-fitted grid: per cell the corners loaded once (XLCOR), then per face its unit normal and
// area (SNOR) and the vector across the cell (DIRCEL). It should stay within six times a plain
// loop that reads the same eight corners per face and forms one cross product. The counters give
// both times per face and their ratio; each pass is repeated within the one run and its best
// repetition counts, so that a machine shared with other work measures the code.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "bfc/geometry_storage.hpp"
#include "multiblock/cell_geometry_kernel.hpp"
#include "multiblock/multiblock_data.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo {
namespace {

constexpr int32_t kN = 64;
constexpr int32_t kFirst = 100000;
constexpr int kRepetitions = 5;
using Clock = std::chrono::steady_clock;

// Corners of a gently curved grid.
void lay_out() {
  NX = NY = NZ = kN;
  NXNY = NXNYST = kN * kN;
  NFM = NXNYST;
  TINY = 1.0e-30f;
  FLAG = false;
  const int32_t corners = (kN + 1) * (kN + 1) * (kN + 1);
  L0B[XCORNR] = kFirst;
  L0B[YCORNR] = kFirst + corners + 8;
  L0B[ZCORNR] = kFirst + 2 * (corners + 8);
  for (int32_t k = 1; k <= kN + 1; ++k) {
    for (int32_t i = 1; i <= kN + 1; ++i) {
      for (int32_t j = 1; j <= kN + 1; ++j) {
        const int64_t e = int64_t{k - 1} * (kN + 1) * (kN + 1) + int64_t{i - 1} * (kN + 1) + j;
        const float x = 0.01f * (i - 1), y = 0.01f * (j - 1), z = 0.02f * (k - 1);
        F[L0B[XCORNR] + e] = x + 0.2f * y * y;
        F[L0B[YCORNR] + e] = y + 0.1f * std::sin(3.0f * x);
        F[L0B[ZCORNR] + e] = z + 0.02f * x * y;
      }
    }
  }
}

double kernel_pass(double& sink) {
  const auto t0 = Clock::now();
  float s = 0.0f;
  for (int32_t iz = 1; iz <= kN; ++iz) {
    for (int32_t ix = 1; ix <= kN; ++ix) {
      for (int32_t iy = 1; iy <= kN; ++iy) {
        XLCOR(ix, iy, iz);
        for (int32_t f = 1; f <= 6; ++f) {
          float ux, uy, uz, area, dx, dy, dz;
          SNOR(ix, iy, iz, f, ux, uy, uz, area);
          DIRCEL(ix, iy, iz, f, dx, dy, dz, false);
          s += area + ux * dx + uy * dy + uz * dz;
        }
      }
    }
  }
  sink += s;
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The same eight corners per face, read as XLCOR reads them, and one cross product.
double plain_pass(double& sink) {
  const float* x = &F[L0B[XCORNR]];
  const float* y = &F[L0B[YCORNR]];
  const float* z = &F[L0B[ZCORNR]];
  const int64_t sj = 1, si = kN + 1, sk = int64_t{kN + 1} * (kN + 1);
  const auto t0 = Clock::now();
  float s = 0.0f;
  for (int32_t iz = 1; iz <= kN; ++iz) {
    for (int32_t ix = 1; ix <= kN; ++ix) {
      for (int32_t iy = 1; iy <= kN; ++iy) {
        const int64_t c = (iz - 1) * sk + (ix - 1) * si + iy;
        for (int32_t f = 1; f <= 6; ++f) {
          const int64_t at[8] = {c, c + sj, c + si + sj, c + si, c + sk, c + sk + sj, c + sk + si + sj, c + sk + si};
          float px[8], py[8], pz[8];
          for (int32_t m = 0; m < 8; ++m) px[m] = x[at[m]], py[m] = y[at[m]], pz[m] = z[at[m]];
          const int32_t a = (f + 1) % 8, b = (f + 3) % 8, o = (f + 5) % 8;
          const float ax = px[a] - px[o], ay = py[a] - py[o], az = pz[a] - pz[o];
          const float bx = px[b] - px[o], by = py[b] - py[o], bz = pz[b] - pz[o];
          s += (ay * bz - az * by) + (az * bx - ax * bz) + (ax * by - ay * bx);
        }
      }
    }
  }
  sink += s;
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void MultiBlockFaceGeometryAgainstPlainLoop(benchmark::State& state) {
  lay_out();
  double sink = 0.0, kernel = 1.0e30, plain = 1.0e30;
  for (auto _ : state) {
    for (int r = 0; r < kRepetitions; ++r) {
      kernel = std::min(kernel, kernel_pass(sink));
      plain = std::min(plain, plain_pass(sink));
    }
  }
  benchmark::DoNotOptimize(sink);
  const double faces = 6.0 * kN * kN * kN;
  state.counters["kernel_ns_per_face"] = kernel / faces * 1.0e9;
  state.counters["plain_ns_per_face"] = plain / faces * 1.0e9;
  state.counters["ratio"] = kernel / plain;
  state.counters["within_6"] = kernel / plain <= 6.0 ? 1.0 : 0.0;
}
BENCHMARK(MultiBlockFaceGeometryAgainstPlainLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace braxo
