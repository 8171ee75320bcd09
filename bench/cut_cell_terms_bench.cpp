// The cut cells' part temperatures PBCTEMP (20 passes) and their links PBCLINK on the cut cells
// of a 2 048-facet sphere (radius 0.4) in a 64^3 unit box, against 20 plain 7-point Gauss-Seidel
// sweeps over as many cells as there are cut cells, in one run. Reports its own table: PBCTEMP
// with PBCLINK should stay within 10 times the sweeps.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "objects/cut_cell_coefficients.hpp"
#include "objects/cut_cell_geometry_case.hpp"
#include "objects/cut_cell_links.hpp"
#include "objects/cut_cell_temperatures.hpp"
#include "objects/cut_cell_terms_case.hpp"

namespace braxo::testing_support {
namespace {

struct Bench : CutCellGeometry {
  using CutCellGeometry::build;
  void TestBody() override {}
  void start() { SetUp(); }
  void finish() { TearDown(); }
};

constexpr int kCells = 64;
constexpr double kRadius = 0.4;
const Point kCentre{0.5031, 0.4967, 0.5113};

template <class Work>
double seconds_of(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
template <class Work>
double best_of(int n, Work&& work) {
  double best = 1e30;
  for (int i = 0; i < n; ++i) best = std::min(best, seconds_of(work));
  return best;
}

// 20 sweeps of the 7-point equation over an m^3 block (coefficients in separate arrays).
double plain_sweeps(int m) {
  const int n = m * m * m, sy = 1, sx = m, sz = m * m;
  std::vector<float> ap(n, 6.1f), su(n, 1.0f), x(n, 0.0f);
  std::vector<float> an(n, 1.0f), as(n, 1.0f), ae(n, 1.0f), aw(n, 1.0f), ah(n, 1.0f), al(n, 1.0f);
  for (int sweep = 0; sweep < 20; ++sweep)
    for (int k = 0; k < m; ++k)
      for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) {
          const int c = j + i * sx + k * sz;
          float s = su[c];
          if (j + 1 < m) s += an[c] * x[c + sy];
          if (j > 0) s += as[c] * x[c - sy];
          if (i + 1 < m) s += ae[c] * x[c + sx];
          if (i > 0) s += aw[c] * x[c - sx];
          if (k + 1 < m) s += ah[c] * x[c + sz];
          if (k > 0) s += al[c] * x[c - sz];
          x[c] = s / ap[c];
        }
  return x[n / 2];
}

}  // namespace
}  // namespace braxo::testing_support

int main() {
  using namespace braxo;
  using namespace braxo::testing_support;
  const std::vector<float> w = cell_widths(kCells, 1.0);
  Bench b;
  b.start();
  b.build(sphere_facets(kCentre, kRadius, 32, 64), w, w, w, {.margin = 0.5 / kCells});
  Tem1Layout t;
  t.lay_out();
  // Conductivity 1 outside, 10 inside the sphere; TEM1 rising along x.
  for (int iz = 1; iz <= NZ; ++iz)
    for (int ix = 1; ix <= NX; ++ix)
      for (int iy = 1; iy <= NY; ++iy) {
        const double p[3] = {(ix - 0.5) / kCells, (iy - 0.5) / kCells, (iz - 0.5) / kCells};
        double r2 = 0;
        for (int a = 0; a < 3; ++a) r2 += (p[a] - kCentre[a]) * (p[a] - kCentre[a]);
        const bool inside = r2 < kRadius * kRadius;
        const int32_t ij = (ix - 1) * NY + iy;
        F[t.gamma + (iz - 1) * t.nxny + ij] = inside ? 10.0f : 1.0f;
        F[L0WFZ(Tem1Layout::kPrps, iz) + ij] = inside ? 150.0f : 1.0f;
        F[L0WFZ(Tem1Layout::kTem1, iz) + ij] = static_cast<float>(p[0]);
      }
  const int32_t ncut = NCUTC[1];
  for (int32_t n = 1; n <= ncut; ++n) {
    const int32_t l = PBIDX(1, n);
    F[l + 46] = Tem1Layout::kSolidConductivity;
    F[l + 50] = F[l + 54] = 1.0f;
  }
  ISWEEP = 2;
  FSWEEP = ISTEP = FSTEP = 1;
  const double coef = seconds_of([&] {
    for (int iz = 1; iz <= NZ; ++iz) {
      t.at_slab(iz);
      PBCCOEF(iz);
    }
  });
  const double temp = best_of(7, [] { PBCTEMP(); });
  const double link = best_of(7, [] { PBCLINK(); });
  const int m = static_cast<int>(std::ceil(std::cbrt(static_cast<double>(ncut))));
  double check = 0;
  const double sweeps = best_of(7, [&] { check += plain_sweeps(m); });
  std::printf("cut cells %d; PBCCOEF over all slabs %.2f ms\n", ncut, 1e3 * coef);
  std::printf("%12s %12s %16s %10s\n", "PBCTEMP ms", "PBCLINK ms", "20 sweeps ms", "ratio");
  std::printf("%12.2f %12.2f %16.2f %10.2f   (sweeps over %d^3 cells, checksum %.3g)\n",
              1e3 * temp, 1e3 * link, 1e3 * sweeps, (temp + link) / sweeps, m, check);
  b.finish();
  return 0;
}
