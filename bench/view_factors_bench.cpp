// The ray walks of the view-factor routines against plain loops of the same per-cell intersection
// arithmetic on precomputed corners: the planar walk (GXVIEW, 1600 rays across a 40 x 40 plane),
// RAYSTP (a ray through 40 rings and planes) and the three-dimensional walk (GXVIEW, 256 rays
// along a 40 x 4 x 4 box). Each walk should take no more than four times its plain loop per cell.
// Then the three-dimensional factors of a 20^3 box of six wall zones, one run. Rays and cells
// per second are reported as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "models/radiation/ring_ray_steps.hpp"
#include "models/radiation/view_factor_routines.hpp"
#include "platform/recio/recio.hpp"
#include "support/view_factor_case.hpp"

namespace {

using namespace braxo;
using testing_support::ViewFactorCase;

constexpr int32_t kQuietUnit = 21;
constexpr int32_t kPath = 40;

// A case whose printed output goes nowhere.
struct QuietCase : ViewFactorCase {
  QuietCase() {
    begin(kQuietUnit);
    recio::OpenOptions o;
    o.file = "/dev/null";
    recio::open_unit(kQuietUnit, o);
  }
  ~QuietCase() {
    recio::close_unit(kQuietUnit);
    end();
  }
};

void counters(benchmark::State& state, double rays, double cells) {
  state.counters["rays/s"] = benchmark::Counter(rays, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["cells/s"] =
      benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate);
}

// Cells a straight ray crosses from column 1 row j to column n row k of a uniform plane grid.
double plane_cells(int32_t n) {
  double cells = 0.0;
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t k = 1; k <= n; ++k) cells += n + std::abs(j - k);
  return cells;
}

// GXVIEW on the plane; mode 0 only sets up (zones, tables, rad.dat opened), the share of a full
// call that is not the walk.
void planar(benchmark::State& state, int32_t call_mode) {
  QuietCase c;
  c.grid(ViewFactorCase::uniform(kPath, 1.0f), ViewFactorCase::uniform(kPath, 1.0f), {1.0f});
  c.fields({});
  c.patches({{"@RI001", 3, 1, 1, 1, kPath, 1, 1}, {"@RI002", 2, kPath, kPath, 1, kPath, 1, 1}});
  ViewFactorCase::cvd("VFNORM", 'L', "F");
  for (auto _ : state) {
    int32_t mode = call_mode;
    GXVIEW(mode);
  }
  if (call_mode != 0) counters(state, kPath * kPath, plane_cells(kPath));
}
void PlanarWalk(benchmark::State& state) { planar(state, 1); }
void PlanarSetUp(benchmark::State& state) { planar(state, 0); }

// The plain loop: per cell the crossing parameter of the three edges ahead, on corner arrays.
void PlainPlanar(benchmark::State& state) {
  std::vector<float> u(kPath + 1), v(kPath + 1);
  for (int32_t i = 0; i <= kPath; ++i) u[i] = v[i] = static_cast<float>(i) / kPath;
  double sink = 0.0;
  for (auto _ : state) {
    for (int32_t j = 1; j <= kPath; ++j)
      for (int32_t k = 1; k <= kPath; ++k) {
        float pu = 0.0f, pv = (j - 0.5f) / kPath;
        const float tu = 1.0f, tv = (k - 0.5f) / kPath;
        int32_t i = 1, r = j;
        while (i <= kPath && r >= 1 && r <= kPath) {
          const float du = tu - pu, dv = tv - pv;
          // East edge (i, r-1)-(i, r), then north and south edges.
          const float edges[3][4] = {{u[i], v[r - 1], u[i], v[r]},
                                     {u[i - 1], v[r], u[i], v[r]},
                                     {u[i - 1], v[r - 1], u[i], v[r - 1]}};
          int e = 0;
          float s = 0.0f;
          for (; e < 3; ++e) {
            const float* a = edges[e];
            s = ((a[1] - pv) * du - (a[0] - pu) * dv) / ((a[1] - a[3]) * du - (a[0] - a[2]) * dv + 1.0E-30f);
            if (s >= 0.0f && s <= 1.0f) break;
          }
          if (e == 3) break;
          pu = edges[e][0] + s * (edges[e][2] - edges[e][0]);
          pv = edges[e][1] + s * (edges[e][3] - edges[e][1]);
          if (e == 0) ++i;
          if (e == 1) ++r;
          if (e == 2) --r;
        }
        sink += pu;
      }
  }
  benchmark::DoNotOptimize(sink);
  counters(state, kPath * kPath, plane_cells(kPath));
}

// ---- Rings ----------------------------------------------------------------------------------

struct RingPath {
  std::array<float, kPath + 2> r{}, x{};
  RingPath() {
    for (int32_t k = 0; k <= kPath + 1; ++k) r[k] = x[k] = static_cast<float>(k);
  }
};

void Raystp(benchmark::State& state) {
  const RingPath g;
  int64_t steps = 0;
  for (auto _ : state) {
    int32_t kdir = 0, kface = 0, i = 1, j = 1, iold = 0, jold = 0, ierr = 0;
    float rad = 0.5f, xa = 0.5f, y = 0.4f, z = 0.3f;
    while (i <= kPath && j <= kPath) {
      RAYSTP(kdir, kface, i, j, iold, jold, rad, xa, y, z, 0.7f, 0.9f, 0.5f, ierr, g.r.data(),
             g.x.data(), kPath + 2);
      ++steps;
    }
    benchmark::DoNotOptimize(rad);
  }
  counters(state, 1.0, static_cast<double>(steps) / static_cast<double>(state.iterations()));
}

// The plain loop: the distances to the outer cylinder, the plane ahead and the inner cylinder.
void PlainRings(benchmark::State& state) {
  const RingPath g;
  int64_t steps = 0;
  const float dx = 0.7f, dy = 0.9f, dz = 0.5f;
  for (auto _ : state) {
    int32_t i = 1, j = 1;
    float xa = 0.5f, y = 0.4f, z = 0.3f;
    while (i <= kPath && j <= kPath) {
      const float a = dy * dy + dz * dz, b = y * dy + z * dz, rr = y * y + z * z;
      const float ro = g.r[i], ri = g.r[i - 1];
      const float to = (std::sqrt(b * b + a * (ro * ro - rr)) - b) / a;
      const float tx = (g.x[j] - xa) / dx;
      const float disc = b * b - (rr - ri * ri) * a;
      const float ti = b > 0.0f || ri == 0.0f || disc <= 0.0f ? 1.0E20f : -(std::sqrt(disc) + b) / a;
      const float t = std::min({to, tx, ti});
      if (t == to) ++i;
      else if (t == tx) ++j;
      else --i;
      xa += t * dx, y += t * dy, z += t * dz;
      ++steps;
    }
    benchmark::DoNotOptimize(y);
  }
  counters(state, 1.0, static_cast<double>(steps) / static_cast<double>(state.iterations()));
}

// ---- Three dimensions ---------------------------------------------------------------------------

constexpr int32_t kSide = 4;

// Cells a ray crosses from the west face of column 1 to the east face of column 40.
double box_cells() {
  double cells = 0.0;
  for (int32_t a = 1; a <= kSide * kSide; ++a)
    for (int32_t b = 1; b <= kSide * kSide; ++b)
      cells += kPath + std::abs((a - 1) % kSide - (b - 1) % kSide) +
               std::abs((a - 1) / kSide - (b - 1) / kSide);
  return cells;
}

void ThreeDWalk(benchmark::State& state) {
  QuietCase c;
  c.grid(ViewFactorCase::uniform(kPath, 10.0f), ViewFactorCase::uniform(kSide, 1.0f),
         ViewFactorCase::uniform(kSide, 1.0f));
  c.fields({});
  c.patches({{"@RI001", 3, 1, 1, 1, kSide, 1, kSide},
             {"@RI002", 2, kPath, kPath, 1, kSide, 1, kSide}});
  ViewFactorCase::cvd("VFNORM", 'L', "F");
  for (auto _ : state) {
    int32_t mode = 1;
    GXVIEW(mode);
  }
  counters(state, kSide * kSide * kSide * kSide, box_cells());
}

double det3(const float* m) {
  return m[0] * (m[4] * m[8] - m[7] * m[5]) - m[3] * (m[1] * m[8] - m[7] * m[2]) +
         m[6] * (m[1] * m[5] - m[4] * m[2]);
}

// The plain loop: per cell the 12 boundary triangles, each by Cramer's rule (four 3 x 3
// determinants), on a precomputed corner table; the nearest exit ahead wins.
void PlainThreeD(benchmark::State& state) {
  const int32_t ni = kPath + 1, nj = kSide + 1;
  std::vector<std::array<float, 3>> corners(static_cast<size_t>(ni * nj * nj));
  for (int32_t k = 0; k < nj; ++k)
    for (int32_t j = 0; j < nj; ++j)
      for (int32_t i = 0; i < ni; ++i)
        corners[static_cast<size_t>(i + ni * (j + nj * k))] = {0.25f * i, 0.25f * j, 0.25f * k};
  static constexpr int tri[12][3][3] = {
      {{1, 0, 0}, {1, 0, 1}, {1, 1, 1}}, {{1, 0, 0}, {1, 1, 1}, {1, 1, 0}},
      {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}}, {{0, 0, 0}, {0, 1, 1}, {0, 0, 1}},
      {{0, 1, 0}, {1, 1, 0}, {1, 1, 1}}, {{0, 1, 0}, {1, 1, 1}, {0, 1, 1}},
      {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}}, {{0, 0, 0}, {1, 0, 1}, {1, 0, 0}},
      {{0, 0, 1}, {0, 1, 1}, {1, 1, 1}}, {{0, 0, 1}, {1, 1, 1}, {1, 0, 1}},
      {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{0, 0, 0}, {1, 1, 0}, {0, 1, 0}}};
  double sink = 0.0;
  for (auto _ : state) {
    for (int32_t a = 0; a < kSide * kSide; ++a)
      for (int32_t b = 0; b < kSide * kSide; ++b) {
        std::array<float, 3> p = {0.0f, 0.25f * (a % kSide + 0.5f), 0.25f * (a / kSide + 0.5f)};
        const std::array<float, 3> t = {0.25f * kPath, 0.25f * (b % kSide + 0.5f),
                                        0.25f * (b / kSide + 0.5f)};
        std::array<int32_t, 3> cell = {0, a % kSide, a / kSide};
        while (cell[0] < kPath && cell[1] >= 0 && cell[1] < kSide && cell[2] >= 0 && cell[2] < kSide) {
          const float d[3] = {t[0] - p[0], t[1] - p[1], t[2] - p[2]};
          float best = 1.0E30f, bv = 0, bw = 0;
          int bt = -1;
          for (int q = 0; q < 12; ++q) {
            std::array<float, 3> c[3];
            for (int v = 0; v < 3; ++v)
              c[v] = corners[static_cast<size_t>((cell[0] + tri[q][v][0]) +
                                                 ni * ((cell[1] + tri[q][v][1]) +
                                                       nj * (cell[2] + tri[q][v][2])))];
            const float m[9] = {c[1][0] - c[0][0], c[1][1] - c[0][1], c[1][2] - c[0][2],
                                c[2][0] - c[0][0], c[2][1] - c[0][1], c[2][2] - c[0][2],
                                -d[0],             -d[1],             -d[2]};
            const float r[3] = {p[0] - c[0][0], p[1] - c[0][1], p[2] - c[0][2]};
            const double det = det3(m);
            if (det == 0.0) continue;
            float x[3];
            for (int col = 0; col < 3; ++col) {
              float mc[9];
              std::copy(m, m + 9, mc);
              for (int row = 0; row < 3; ++row) mc[3 * col + row] = r[row];
              x[col] = static_cast<float>(det3(mc) / det);
            }
            if (x[0] >= 0 && x[1] >= 0 && x[0] + x[1] <= 1 && x[2] > 1.0E-6f && x[2] < best)
              best = x[2], bv = x[0], bw = x[1], bt = q;
          }
          if (bt < 0) break;
          for (int k = 0; k < 3; ++k) p[k] += best * d[k];
          sink += bv + bw;
          const int face = bt / 2;
          cell[face / 2] += face % 2 == 0 ? 1 : -1;
        }
      }
  }
  benchmark::DoNotOptimize(sink);
  counters(state, kSide * kSide * kSide * kSide, box_cells());
}

// The six walls of a box of 20^3 cells, every pair of wall faces.
void Box20(benchmark::State& state) {
  const int32_t n = 20;
  QuietCase c;
  c.grid(ViewFactorCase::uniform(n, 1.0f), ViewFactorCase::uniform(n, 1.0f),
         ViewFactorCase::uniform(n, 1.0f));
  c.fields({});
  c.patches({{"@RI001", 7, 1, n, 1, n, 1, 1},
             {"@RI002", 6, 1, n, 1, n, n, n},
             {"@RI003", 3, 1, 1, 1, n, 1, n},
             {"@RI004", 2, n, n, 1, n, 1, n},
             {"@RI005", 5, 1, n, 1, 1, 1, n},
             {"@RI006", 4, 1, n, n, n, 1, n}});
  for (auto _ : state) {
    int32_t mode = 1;
    GXVIEW(mode);
  }
}

BENCHMARK(PlanarWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(PlanarSetUp)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainPlanar)->Unit(benchmark::kMillisecond);
BENCHMARK(Raystp)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainRings)->Unit(benchmark::kMicrosecond);
BENCHMARK(ThreeDWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainThreeD)->Unit(benchmark::kMillisecond);
BENCHMARK(Box20)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
