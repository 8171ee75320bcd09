// The velocity-pressure cycles as the grid is refined, on the linear system of the first sweep of
// a lid-driven cavity (Stokes flow, no convection yet) laid out as the interface lays out IAR 1:
// unit side, viscosity 0.01, the continuity rows' pressure links h^2/(4 nu). From some 384 x 384
// cells on, plain cycles lose their grip on it: some error grows from cycle to cycle while the
// rest falls, and the residual rises after the first cycles. GMRES over the cycles, which the
// interface takes once a sweep's cycles raise the residual, keeps reducing it there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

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

// The rms residual before the first cycle and after each cycle (GMRES: after each step), read
// from the library's print lines.
std::vector<double> rms_per_cycle(Cavity cav, int32_t cycles, int32_t igmres) {
  constexpr int32_t unit = 93;
  const int32_t n = cav.n;
  const float ctrl[22] = {float(n), float(n), 1, NV, NPTS, unit, 1, 0, float(cycles), 3, 1,
                          float(igmres), 1, 1, 0, 1.0e-6f, 0.95f, 1, 1, 0, 0, 0};
  const int32_t lw = MGSIZE(n, n, 1, NPTS, NV, 1, 0, 0, igmres, 0, 6);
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
    if (v.size() == 4 || v.size() == 2) rms.push_back(v.back());
  }
  return rms;
}

double mean_factor(const std::vector<double>& rms) {
  return std::pow(rms.back() / rms.front(), 1.0 / static_cast<double>(rms.size() - 1));
}

bool rises_somewhere(const std::vector<double>& rms) {
  for (size_t k = 1; k < rms.size(); ++k) {
    if (rms[k] > rms[k - 1]) return true;
  }
  return false;
}

TEST(CoupledCycles, PlainCyclesHoldOnAModerateGrid) {
  const std::vector<double> rms = rms_per_cycle(stokes_cavity(128), 8, 0);
  ASSERT_EQ(rms.size(), 9u);
  EXPECT_FALSE(rises_somewhere(rms));
  EXPECT_LT(mean_factor(rms), 0.4);
}

TEST(CoupledCycles, OnAFineGridGmresKeepsReducingWherePlainCyclesRaiseTheResidual) {
  // 384 x 384 is the smallest of these grids where the cycles lose their grip (512 x 512 as
  // well); it keeps the test short.
  const Cavity cavity = stokes_cavity(384);
  const std::vector<double> plain = rms_per_cycle(cavity, 10, 0);
  ASSERT_EQ(plain.size(), 11u);
  // 128 x 128 gains a factor of 2.5 or more a cycle; here the cycles rise at times and gain
  // less than 1.4 on the mean.
  EXPECT_TRUE(rises_somewhere(plain));
  EXPECT_GT(mean_factor(plain), 0.7);

  // Two passes of ten steps, one cycle each: no step raises the residual estimate, and the
  // second pass takes it down by orders of magnitude.
  const std::vector<double> accelerated = rms_per_cycle(cavity, 20, 10);
  ASSERT_GE(accelerated.size(), 20u);
  EXPECT_FALSE(rises_somewhere(accelerated));
  EXPECT_LT(accelerated.back(), 0.01 * accelerated.front());
  EXPECT_LT(accelerated.back(), 0.1 * plain.back());
}

}  // namespace
}  // namespace braxo
