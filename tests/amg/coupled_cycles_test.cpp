// The velocity-pressure cycles as the grid is refined, on the linear system of the first sweep of
// a lid-driven cavity (Stokes flow, no convection yet) laid out as the interface lays out IAR 1:
// unit side, viscosity 0.01, the continuity rows' pressure links h^2/(4 nu). The coarse levels
// must keep the balance of the equations' terms that the coarse grid gives them (the momentum
// links halve against the pressure gradient at each coarsening, the pressure links double
// against the divergence); where they did not, the plain cycles lost their grip from some
// 384 x 384 cells on and raised the residual cycle after cycle.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "amg/grid_levels.hpp"
#include "amg/library_driver.hpp"
#include "amg/model_equations.hpp"

namespace braxo {
namespace {

// Entry numbers of the five-point stencil (from 0) and the slots of the IAR 1 kinds.
enum Entry { NORTH, WEST, CENTRE, EAST, SOUTH };
enum Slot { XU, YV, CP, XP, YP, CU, CV };
constexpr int32_t NC = 7, NPTS = 5, NV = 5;

struct Cavity {
  int32_t n;
  std::vector<float> a, s;
};

// The coefficients as the assembly leaves them (neighbours positive, centres negative): U1 on
// the east faces and V1 on the north faces of the cells, the faces on the east and north walls
// held at zero by a unit row; a wall beside a velocity adds 2 nu to its centre; the lid drives
// the U1 row of the top cells.
Cavity stokes_cavity(int32_t n) {
  const float h = 1.0f / static_cast<float>(n), nu = 0.01f, c = h * h / (4.0f * nu);
  Cavity cav{n, std::vector<float>(static_cast<size_t>(NC) * NPTS * n * n, 0.0f),
             std::vector<float>(static_cast<size_t>(NV) * n * n, 0.0f)};
  for (int32_t j = 1; j <= n; ++j) {
    for (int32_t i = 1; i <= n; ++i) {
      const size_t cell = static_cast<size_t>(i - 1) + static_cast<size_t>(n) * (j - 1);
      auto kind = [&](Entry e, Slot k) -> float& { return cav.a[NC * (NPTS * cell + e) + k]; };
      // One momentum row: `across` the velocity's own direction (its faces), `along` the other.
      auto momentum = [&](Slot k, bool on_wall, bool first, bool last_face, Entry back,
                          Entry ahead, bool side_low, bool side_high, Entry low, Entry high) {
        if (on_wall) {
          kind(CENTRE, k) = 1.0f;
          return;
        }
        float centre = 0.0f;
        auto link = [&](Entry e, bool wall, bool absent) {
          if (wall) {
            centre += 2.0f * nu;
          } else if (!absent) {
            kind(e, k) = nu;
            centre += nu;
          }
        };
        link(back, false, first);
        link(ahead, false, last_face);
        if (first) centre += nu;
        link(low, side_low, false);
        link(high, side_high, false);
        kind(CENTRE, k) = -centre;
      };
      momentum(XU, i == n, i == 1, i + 1 == n, WEST, EAST, j == 1, j == n, SOUTH, NORTH);
      momentum(YV, j == n, j == 1, j + 1 == n, SOUTH, NORTH, i == 1, i == n, WEST, EAST);
      if (i < n) kind(CENTRE, XP) = h, kind(EAST, XP) = -h, kind(CENTRE, CU) = -h;
      if (j < n) kind(CENTRE, YP) = h, kind(NORTH, YP) = -h, kind(CENTRE, CV) = -h;
      if (i > 1) kind(WEST, CU) = h;
      if (j > 1) kind(SOUTH, CV) = h;
      float links = 0.0f;
      for (const auto& [e, present] : {std::pair{WEST, i > 1}, std::pair{EAST, i < n},
                                       std::pair{SOUTH, j > 1}, std::pair{NORTH, j < n}}) {
        if (present) kind(e, CP) = c, links += c;
      }
      kind(CENTRE, CP) = -links;
      // The lid at unit speed, through the wall link of the top row's U1.
      if (j == n && i < n) cav.s[NV * cell + 2] = -2.0f * nu;
    }
  }
  return cav;
}

// The rms residual before the first cycle and after each plain cycle, read from the library's
// print lines.
std::vector<double> rms_per_cycle(Cavity cav, int32_t cycles) {
  constexpr int32_t unit = 93;
  const int32_t n = cav.n;
  const float ctrl[22] = {float(n), float(n), 1, NV, NPTS, unit, 1, 0, float(cycles), 3, 1,
                          0, 1, 1, 0, 1.0e-9f, 0.95f, 1, 1, 0, 0, 0};
  const int32_t lw = MGSIZE(n, n, 1, NPTS, NV, 1, 0, 0, 0, 0, 6);
  std::vector<float> w(static_cast<size_t>(lw) + 1), x(cav.s.size()), r(cav.s.size());
  const std::string printed = amg_model::library_print(unit, [&] {
    MGSOLV(w.data(), cav.a.data(), x.data(), cav.s.data(), r.data(), ctrl, lw);
  });
  std::vector<double> rms;
  std::istringstream in(printed);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<double> v;
    for (double d; words >> d;) v.push_back(d);
    if (v.size() == 4) rms.push_back(v.back());
  }
  return rms;
}

// From 128 x 128 to 512 x 512 cells every plain cycle cuts the residual, by a factor of 2.5 or
// more on the mean (measured: 4.0 on 128 x 128, 3.3 on 512 x 512, 3.0 on 1024 x 1024; before
// the coarse levels were balanced 2.6, then 1.3 on 512 x 512 with the residual rising after the
// second cycle).
TEST(CoupledCycles, PlainCyclesContractAtEveryGrid) {
  for (const int32_t n : {128, 512}) {
    const std::vector<double> rms = rms_per_cycle(stokes_cavity(n), 6);
    ASSERT_EQ(rms.size(), 7u) << n;
    for (size_t k = 1; k < rms.size(); ++k) EXPECT_LT(rms[k], 0.6 * rms[k - 1]) << n << " " << k;
    EXPECT_LT(std::pow(rms.back() / rms.front(), 1.0 / 6.0), 0.4) << n;
  }
}

// The coarse levels' balance, cell by cell inside the cavity: the sum of a U1 row's momentum links
// over its pressure gradient link halves at each coarsening (4 nu / h on the grid of spacing h),
// and the sum of a continuity row's pressure links over its divergence link doubles (h / nu), as
// the equations discretised on the coarse grid have them.
TEST(CoupledCycles, CoarseLevelsKeepTheBalanceOfTheCoarseGrid) {
  constexpr int32_t n = 64;
  Cavity cav = stokes_cavity(n);
  const float ctrl[22] = {float(n), float(n), 1, NV, NPTS, -93, 1, 0, 0, 3, 1,
                          0, 1, 1, 0, 1.0e-6f, 0.95f, 1, 1, 0, 0, 0};
  const int32_t lw = MGSIZE(n, n, 1, NPTS, NV, 1, 0, 0, 0, 0, 6);
  std::vector<float> w(static_cast<size_t>(lw) + 1), x(cav.s.size()), r(cav.s.size());
  MGSOLV(w.data(), cav.a.data(), x.data(), cav.s.data(), r.data(), ctrl, lw);
  int32_t nc, nwfine, nwcrs, nlev, lwmin;
  MGCHCK(n, n, 1, NPTS, NV, 1, -1, 0, 0, 0, 0, 6, nc, nwfine, nwcrs, nlev, lwmin);
  ASSERT_EQ(nlev, 6);
  const double h = 1.0 / n, nu = 0.01;
  // Levels 2..4 (33, 17 and 9 cells a side) have cells away from every wall.
  for (int32_t L = 2; L <= 4; ++L) {
    const LevelSize s = level_size(n, n, 1, L);
    const float* a = level_items(w.data(), n, n, 1, NV, NC, NPTS, nwfine, nwcrs, L).a;
    const double coarsening = std::ldexp(1.0, L - 1);
    for (int32_t j = 2; j < s.nj - 2; ++j) {
      for (int32_t i = 2; i < s.ni - 2; ++i) {
        const float* c = a + NC * NPTS * (i + s.ni * j);
        auto k = [&](Entry e, Slot slot) { return std::fabs(static_cast<double>(c[NC * e + slot])); };
        const double momentum =
            (k(NORTH, XU) + k(SOUTH, XU) + k(EAST, XU) + k(WEST, XU)) / k(EAST, XP);
        const double continuity =
            (k(NORTH, CP) + k(SOUTH, CP) + k(EAST, CP) + k(WEST, CP)) / k(WEST, CU);
        EXPECT_NEAR(momentum, 4.0 * nu / h / coarsening, 1.0e-4 * momentum) << L << " " << i << " " << j;
        EXPECT_NEAR(continuity, h / nu * coarsening, 1.0e-4 * continuity) << L << " " << i << " " << j;
      }
    }
  }
}

}  // namespace
}  // namespace braxo
