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

// A field at cell k (1-based) of a run one cell wide in all directions but one.
float at(const CaseResult& r, const char* name, int k) {
  return r.fields.at(name).at(static_cast<size_t>(k - 1));
}

void converged(const CaseResult& r) {
  ASSERT_EQ(r.exit_status, 0) << r.print_out;
  EXPECT_GT(r.last_sweep, 1);
  EXPECT_LT(r.last_sweep, 2000) << "not converged";
}

TEST(SolidStressCases, ClampedBarHalfHeated) {
  const int n = 40;
  const CaseResult r = run_case(clamped_bar(n));
  converged(r);
  // The bar is cells 2..41 (1 m); its mid-point is U1 of cell 21.
  const double mid = (1.0 + kNu) / (1.0 - kNu) * kAlphaDt / 4.0;
  EXPECT_NEAR(mid, 4.64e-4, 1e-6);
  EXPECT_NEAR(at(r, "U1", 1 + n / 2), mid, 0.01 * mid);
  // One stress all along: sigma/E = -alpha dT / 2 / (1 - 2 nu).
  const double sigma = -kAlphaDt / 2.0 / (1.0 - 2.0 * kNu);
  for (int ix = 2; ix <= n + 1; ++ix)
    EXPECT_NEAR(at(r, "STRX", ix), sigma, 0.01 * std::fabs(sigma)) << ix;
}

TEST(SolidStressCases, BarWithAFreeEndHeatedUniformly) {
  const int n = 40;
  const CaseResult r = run_case(free_bar(n, 4));
  converged(r);
  // Free expansion without lateral strain: (1 + nu)/(1 - nu) alpha dT L at the free end.
  const double end = (1.0 + kNu) / (1.0 - kNu) * kAlphaDt;
  EXPECT_NEAR(end, 1.857e-3, 1e-6);
  EXPECT_NEAR(at(r, "U1", n + 1), end, 0.01 * end);
  // No stress: within 1% of the clamped bar's alpha dT/(1 - 2 nu).
  for (int ix = 2; ix <= n + 1; ++ix)
    EXPECT_NEAR(at(r, "STRX", ix), 0.0, 0.01 * kAlphaDt / (1.0 - 2.0 * kNu)) << ix;
}

TEST(SolidStressCases, ThickCylinderExpandsFreelyWhateverTheBorePressure) {
  const int n = 40, m = 4;
  const double p = 1.0e-3, a = 0.1, dr = 0.1 / n;
  const CaseResult r = run_case(thick_cylinder(p, kSolidHeating, n, m));
  converged(r);
  // Plane strain, free surfaces: u = (1 + nu) alpha dT r. V1 of row k lies at r = a + (k - m) dr.
  for (int k = m + 1; k <= m + n - 1; ++k) {
    const double u = (1.0 + kNu) * kAlphaDt * (a + (k - m) * dr);
    EXPECT_NEAR(at(r, "V1", k), u, 0.02 * u) << k;
  }
  // The bore pressure does not reach the solid (its boundary faces take their traction from the
  // solid's own P1): the hoop stress at the bore stays near 0, not Lame's 5/3 p.
  EXPECT_NEAR(at(r, "STRX", m + 1), 0.0, 0.02 * 5.0 / 3.0 * p);
  for (int k = m + 1; k <= m + n; ++k)
    EXPECT_NEAR(at(r, "STRY", k), 0.0, 0.01 * kAlphaDt / (1.0 - 2.0 * kNu)) << k;
}

}  // namespace
}  // namespace braxo::testing_support
