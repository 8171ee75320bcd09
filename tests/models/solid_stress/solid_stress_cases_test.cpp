// The solid-stress examples against linear thermoelasticity (the READMEs derive the answers):
// nu 0.3, alpha 1E-5 /K, heating 100 K, E the unit of the stresses.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/case_result.hpp"
#include "support/solid_stress_cases.hpp"

namespace braxo::testing_support {
namespace {

constexpr double kNu = kSolidNu, kAlphaDt = kSolidAlpha * kSolidHeating;

// A field of a 1-D run along x at cell ix (1-based).
float cell_value(const CaseResult& r, const char* name, int ix) {
  return r.fields.at(name).at(static_cast<size_t>(ix - 1));
}

TEST(SolidStressCases, ClampedBarHalfHeated) {
  const int n = 40;
  const CaseResult r = run_case(clamped_bar(n));
  ASSERT_EQ(r.exit_status, 0) << r.print_out;
  EXPECT_LT(r.last_sweep, 500) << "not converged";
  // The bar (cells 2..41, length 1 m): its mid-point is U1 of cell 21.
  const double mid = (1.0 + kNu) / (1.0 - kNu) * kAlphaDt / 4.0;
  EXPECT_NEAR(cell_value(r, "U1", 1 + n / 2), mid, 0.01 * mid);
  // Uniform stress sigma/E = -alpha dT / 2 / (1 - 2 nu).
  const double sigma = -kAlphaDt / 2.0 / (1.0 - 2.0 * kNu);
  for (int ix = 2; ix <= n + 1; ++ix)
    EXPECT_NEAR(cell_value(r, "STRX", ix), sigma, 0.01 * std::fabs(sigma)) << ix;
}

TEST(SolidStressCases, BarWithAFreeEndHeatedUniformly) {
  const int n = 40;
  const CaseResult r = run_case(free_bar(n, 4));
  ASSERT_EQ(r.exit_status, 0) << r.print_out;
  EXPECT_LT(r.last_sweep, 500) << "not converged";
  // Free expansion without lateral strain: (1 + nu)/(1 - nu) alpha dT L at the free end.
  const double end = (1.0 + kNu) / (1.0 - kNu) * kAlphaDt;
  EXPECT_NEAR(cell_value(r, "U1", n + 1), end, 0.01 * end);
  for (int ix = 2; ix <= n + 1; ++ix)
    EXPECT_NEAR(cell_value(r, "STRX", ix), 0.0, 0.01 * kAlphaDt) << ix;
}

}  // namespace
}  // namespace braxo::testing_support
