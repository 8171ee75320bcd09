// The limiter of the higher-order schemes against the published forms of each scheme, written
// here in their symmetric |r| forms, and its behaviour where the gradients give no ratio.
#include "models/convection/higher_order_limiters.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace braxo {
namespace {

double published_psi(int scheme, double r) {
  const double a = std::fabs(r);
  switch (scheme) {
    case 6: return std::max(0.0, std::min({2 * r, 0.75 * r + 0.25, 4.0}));
    case 7: return std::max(0.0, std::min({2 * r, (1 + 2 * r) / 3, 2.0}));
    case 8: return std::max(0.0, std::min({2 * r, (1 + r) / 2, 2.0}));
    case 9: return 2 * (r + a) / (r + 3);
    case 10: return 1.5 * (r * r + r) / (r * r + r + 1);
    case 11: return (r + a) / (1 + a);
    case 12: return (r * r + r) / (r * r + 1);
    case 13: return std::max(0.0, std::min(r, 1.0));
    case 14: return std::max({0.0, std::min(2 * r, 1.0), std::min(r, 2.0)});
    case 15: return std::max(0.0, std::min({2 * r, 0.25 + 0.75 * r, 0.75 + 0.25 * r, 2.0}));
    case 16: return 1.5 * (r + a) / (r + 2);
    case 17: return r > 0 ? r * (3 * r + 1) / ((r + 1) * (r + 1)) : 0.0;
    default: return 0.0;  // the kappa schemes and unknown numbers have no limiter
  }
}

TEST(HigherOrderLimiter, EverySchemeAtTheTableRatios) {
  for (int scheme = -1; scheme <= 19; ++scheme) {
    for (float r : {-1.0f, 0.0f, 0.5f, 1.0f, 2.0f, 10.0f}) {
      // GU = 1: r is GF up to the 1.0E-10 offsets, which single precision does not see.
      const float psi = GXHOLM(r, 1.0f, scheme);
      // Koren's constants are 0.66666 and 0.33333; the floors of 1.0E-20 are below the tolerance.
      EXPECT_NEAR(psi, published_psi(scheme, r), 2.0E-5) << "scheme " << scheme << " r " << r;
    }
  }
}

TEST(HigherOrderLimiter, PublishedValues) {
  struct Case {
    int scheme;
    float r;
    double psi;
  };
  const Case cases[] = {{6, 0.5f, 0.625},  {7, 0.5f, 0.66666}, {8, 0.5f, 0.75},
                        {11, 0.5f, 0.666667}, {13, 0.5f, 0.5}, {14, 0.5f, 1.0},
                        {17, 0.5f, 0.555556}, {6, 2.0f, 1.75},  {15, 2.0f, 1.25},
                        {14, 2.0f, 2.0},     {13, 10.0f, 1.0}, {13, -1.0f, 0.0}};
  for (const Case& c : cases) EXPECT_NEAR(GXHOLM(c.r, 1.0f, c.scheme), c.psi, 1.0E-6) << c.scheme;
  EXPECT_EQ(GXHOLM(-1.0f, 1.0f, 7), 1.0E-20f) << "the floor of Koren's scheme";
  EXPECT_EQ(GXHOLM(-1.0f, 1.0f, 6), 0.0f);
}

TEST(HigherOrderLimiter, NoRatioGivesAFinitePsi) {
  for (int scheme = 6; scheme <= 17; ++scheme) {
    for (auto [gf, gu] : {std::pair{1.0E6f, 0.0f}, std::pair{1.0E6f, -1.0E-10f},
                          std::pair{-1.0E6f, -1.0E-10f}, std::pair{-1.0E-10f, -1.0E-10f},
                          std::pair{0.0f, 0.0f}}) {
      const float psi = GXHOLM(gf, gu, scheme);
      EXPECT_TRUE(std::isfinite(psi)) << "scheme " << scheme << " GF " << gf << " GU " << gu;
    }
  }
  // Equal gradients, however small, are a ratio of 1.
  EXPECT_EQ(GXHOLM(-1.0E-10f, -1.0E-10f, 13), 1.0f);
}

}  // namespace
}  // namespace braxo
