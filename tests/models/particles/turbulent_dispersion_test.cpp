// Stochastic dispersion: the deviates, the eddies, and tracks that repeat from pass to pass.
#include "models/particles/turbulent_dispersion.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "models/particles/tracker_case.hpp"
#include "models/particles/tracking_loop.hpp"
#include "props/turbulence_constants.hpp"

namespace braxo {
namespace {

using Dispersion = testing_support::TrackerCase;

TEST_F(Dispersion, DeviatesHaveTheirDistributionsAndRestartEachPass) {
  TRKCOM.FVISIT = true;
  const int n = 40000;
  std::vector<float> first;
  double sum = 0.0, sum2 = 0.0;
  for (int i = 0; i < n; ++i) {
    const float g = gaussian_deviate(1.0f, 2.0f);
    if (i < 10) first.push_back(g);
    sum += g;
    sum2 += static_cast<double>(g) * g;
  }
  const double mean = sum / n;
  EXPECT_NEAR(mean, 1.0, 0.03);
  EXPECT_NEAR(std::sqrt(sum2 / n - mean * mean), 2.0, 0.03);
  int32_t seed = -1;
  double uniform_sum = 0.0;
  for (int i = 0; i < n; ++i) {
    const float u = uniform_deviate(seed);
    ASSERT_GT(u, 0.0f);
    ASSERT_LT(u, 1.0f);
    uniform_sum += u;
  }
  EXPECT_EQ(seed, 1);
  EXPECT_NEAR(uniform_sum / n, 0.5, 0.005);
  // A new pass starts the same sequence again.
  TRKCOM.FVISIT = true;
  for (float f : first) EXPECT_EQ(gaussian_deviate(1.0f, 2.0f), f);
}

// Drops in a uniform stream with turbulence (k 0.06, eps 0.5): two passes give the same tracks,
// and the fluctuations move them off the straight line.
TEST_F(Dispersion, TwoPassesGiveTheSameTracks) {
  settings(30);
  LG[19] = true;
  grid(10, 3, 2, 10.0f, 1.0f, 1.0f);
  variables({var(3, "U1"), var(12, "KE"), var(13, "EP")});
  fill_field(3, 1.0f);
  fill_field(12, 0.06f);
  fill_field(13, 0.5f);
  CMUCD = 0.09f;
  RG[83] = 2.0f;
  start_run();
  ASSERT_TRUE(TRKCOM.GTURBM);
  add_records(3, 1.5f, 0.5f, 0.5f, 1.0f);
  std::vector<std::vector<float>> passes;
  for (int pass_number = 0; pass_number < 2; ++pass_number) {
    struct Keep {
      static std::vector<float>& points() {
        static std::vector<float> p;
        return p;
      }
      static void hook(int32_t ipoint, int32_t isub) {
        if (ipoint == 5) {
          points().push_back(TRKCOM.YCPARN);
          points().push_back(TRKCOM.ZCPARN);
        }
        TRKIUS_DEFAULT(ipoint, isub);
      }
    };
    Keep::points().clear();
    trkius_entry = Keep::hook;
    pass(false);
    passes.push_back(Keep::points());
  }
  ASSERT_GT(passes[0].size(), 20u);
  EXPECT_EQ(passes[0], passes[1]);
  float spread = 0.0f;
  for (std::size_t i = 0; i < passes[0].size(); i += 2) {
    spread = std::max(spread, std::fabs(passes[0][i] - 0.5f));
  }
  EXPECT_GT(spread, 1.0e-3f);
}

TEST_F(Dispersion, Eddies) {
  settings(30);
  start_run();
  TrackerCommon& t = TRKCOM;
  t.DIPARO = 1.0e-5f;
  t.ROPARN = 1000.0f;
  t.DENGAS = 1.2f;
  t.GSENUL = 1.5e-5f;
  t.RELVEC = 1.0f;
  CMUCD = 0.09f;
  // No turbulence energy, or a negative one of an unfinished field: no fluctuation, and the eddy
  // length from the floors.
  for (float k : {0.0f, -0.5f}) {
    SCOPED_TRACE(k);
    t.SUBEDY = false;
    t.GKINET = k;
    t.EPSILO = 0.0f;
    TDISPR();
    EXPECT_EQ(t.UCDASH, 0.0f);
    EXPECT_EQ(t.VCDASH, 0.0f);
    EXPECT_EQ(t.WCDASH, 0.0f);
    EXPECT_NEAR(t.EDLEN, std::sqrt(0.09f * 1.0e-8f) * 1.0e-8f / 1.0e-8f, 1.0e-12f);
    EXPECT_TRUE(t.SUBEDY);
  }
  // A drop that relaxes faster than it crosses the eddy stays for the eddy's lifetime.
  t.SUBEDY = false;
  t.GKINET = 1.0f;
  t.EPSILO = 1.0f;
  TDISPR();
  EXPECT_EQ(t.GEDTIM, 1.0e5f);
  EXPECT_NEAR(t.EDLEN, 0.3f, 1.0e-6f);
  // The fluctuation of the eddy's last step is still added; then a new eddy is due.
  grid(4, 3, 1);
  t.GTIMED = 0.0f;
  t.GEDLIF = 0.5f;
  t.GDT = 0.6f;
  t.UCGASN = t.VCGASN = t.WCGASN = 0.0f;
  ADDASH();
  EXPECT_EQ(t.UCGASN, t.UCDASH);
  EXPECT_EQ(t.VCGASN, t.VCDASH);
  EXPECT_EQ(t.WCGASN, 0.0f);  // NZ = 1
  EXPECT_FALSE(t.SUBEDY);
  EXPECT_EQ(t.GTIMED, 0.0f);
}

}  // namespace
}  // namespace braxo
