// VRPBGMCC on faceted spheres of 512, 2 048 and 8 192 facets (radius 0.4, centre off the nodes)
// in a 64^3 unit box with SEGMAL on: cells of the object box per second, against a plain loop
// that computes the twelve edge crossings of the exact sphere for every cell of the same box,
// in one run. Reports its own table: the 2 048-facet build should stay within 20 times the plain
// loop, the 8 192-facet one within 4 times the 2 048-facet one.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "objects/cut_cell_geometry_case.hpp"

namespace braxo::testing_support {
namespace {

struct Bench : CutCellGeometry {
  using CutCellGeometry::build;
  using CutCellGeometry::ip;
  void TestBody() override {}
  void start() { SetUp(); }
  void finish() { TearDown(); }
  double seconds() const { return mask_seconds_; }
  int64_t box_cells() const {
    const int32_t p = ip();
    int64_t n = 1;
    for (int w = 3; w <= 7; w += 2) n *= patch_extent(p, w + 1) - patch_extent(p, w) + 1;
    return n;
  }
};

constexpr int kCells = 64;
constexpr double kRadius = 0.4;
const Point kCentre{0.5031, 0.4967, 0.5113};

// The twelve edge crossings of the exact sphere for every cell of the box: per edge the
// quadratic along it, its root inside the edge. Returns a checksum so the loop is not dropped.
double plain_crossings(const std::vector<double>& f, const int* box) {
  double sum = 0;
  const double r2 = kRadius * kRadius;
  for (int iz = box[4]; iz <= box[5]; ++iz)
    for (int ix = box[0]; ix <= box[1]; ++ix)
      for (int iy = box[2]; iy <= box[3]; ++iy) {
        const double lo[3] = {f[ix - 1], f[iy - 1], f[iz - 1]}, hi[3] = {f[ix], f[iy], f[iz]};
        for (int a = 0; a < 3; ++a)
          for (int e = 0; e < 4; ++e) {
            double p[3];
            const int u = (a + 1) % 3, v = (a + 2) % 3;
            p[u] = (e & 1) ? hi[u] : lo[u];
            p[v] = (e & 2) ? hi[v] : lo[v];
            const double du = p[u] - kCentre[u], dv = p[v] - kCentre[v];
            const double rest = r2 - du * du - dv * dv;
            if (rest <= 0) continue;
            const double s = std::sqrt(rest);
            for (const double x : {kCentre[a] - s, kCentre[a] + s})
              if (x > lo[a] && x < hi[a]) sum += (x - lo[a]) / (hi[a] - lo[a]);
          }
      }
  return sum;
}

template <class Work>
double best_of(int n, Work&& work) {
  double best = 1e30;
  for (int i = 0; i < n; ++i) best = std::min(best, work());
  return best;
}

}  // namespace
}  // namespace braxo::testing_support

int main() {
  using namespace braxo::testing_support;
  const std::vector<float> w = cell_widths(kCells, 1.0);
  std::vector<double> faces{0.0};
  for (float x : w) faces.push_back(faces.back() + x);
  std::printf("%8s %12s %10s %12s %14s %10s\n", "facets", "box cells", "cut cells", "build ms",
              "cells per s", "/ plain");
  double t2048 = 0;
  int box[6] = {};
  double plain = 0;
  for (const int lat : {16, 32, 64}) {
    const std::vector<Quad> facets = sphere_facets(kCentre, kRadius, lat, 2 * lat);
    int32_t cut = 0;
    int64_t cells = 0;
    const double t = best_of(3, [&] {
      Bench b;
      b.start();
      b.build(facets, w, w, w, {.margin = 0.5 / kCells});
      const int32_t p = b.ip();
      for (int k = 0; k < 6; ++k) box[k] = braxo::patch_extent(p, 3 + k);
      cut = braxo::NCUTC[1];
      cells = b.box_cells();
      const double s = b.seconds();
      b.finish();
      return s;
    });
    if (plain == 0) {
      double check = 0;
      plain = best_of(5, [&] {
        const auto start = std::chrono::steady_clock::now();
        check += plain_crossings(faces, box);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      });
      std::printf("plain loop over %lld cells: %.2f ms (checksum %.3f)\n",
                  static_cast<long long>(cells), 1e3 * plain, check);
    }
    if (lat == 32) t2048 = t;
    std::printf("%8zu %12lld %10d %12.2f %14.3g %10.1f\n", facets.size(),
                static_cast<long long>(cells), cut, 1e3 * t, static_cast<double>(cells) / t,
                t / plain);
    if (lat == 64) std::printf("8192 / 2048 facets: %.2f\n", t / t2048);
  }
  return 0;
}
