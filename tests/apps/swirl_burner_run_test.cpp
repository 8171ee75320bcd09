// The swirl burner of the WOQA application run whole: an inlet object of type BURNER without
// facets (its patch is the whole of it) turns the inflow about its axis as the module's formula
// says, and the momentum it lets in is the mass inflow times that velocity.
#include <gtest/gtest.h>

#include <cmath>

#include "support/application_cases.hpp"
#include "support/case_result.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

// The burner's V1 at the centre of inlet cell IY j (x = 5 m, y = 2.5 (j - 0.5) m, z = 0.5 m):
// about x, -USWIRL (z - GZ0)/r with r^2 = (y - GY0)^2 + (z - GZ0)^2; about z, +USWIRL (x - GX0)/r
// with r^2 = (x - GX0)^2 + (y - GY0)^2.
double swirl_v(char axis, int j) {
  const double x = 0.5 * kAtmLength / kAtmCellsX, y = (j - 0.5) * kAtmHeight / kAtmCellsY;
  const double z = 0.5, dy = y - kSwirlCentreY, dz = z - kSwirlCentreZ;
  if (axis == 'X') return -kSwirlSpeed * dz / std::sqrt(dy * dy + dz * dz + 1.0e-10);
  return kSwirlSpeed * x / std::sqrt(x * x + dy * dy + 1.0e-10);
}

// The printed V1 source of the burner is the inflowing momentum, the sum over its cells of the
// mass inflow (rho U A = 1.2 x 5 x 2.5 kg/s per metre of depth) times the formula's velocity:
// -132.228 N about x, +69.385 N about z (the module's value used to reach no cell: no source
// at all).
TEST(SwirlBurner, InflowMomentumFollowsTheSwirlFormula) {
  for (const char axis : {'X', 'Z'}) {
    SCOPED_TRACE(axis);
    const CaseResult r = run_case(swirl_burner_inlet(axis));
    ASSERT_EQ(r.exit_status, 0) << r.print_out;
    EXPECT_LT(r.last_sweep, 500) << "not converged";
    const double cell_inflow = kAtmDensity * kSwirlAxial * kAtmHeight / kAtmCellsY;
    double momentum = 0.0;
    for (int j = 1; j <= kAtmCellsY; ++j) momentum += cell_inflow * swirl_v(axis, j);
    EXPECT_NEAR(nett_source(r.print_out, "V1", "ATM1"), momentum, 1.0e-5 * std::fabs(momentum));
    // The swirl turns the stream: V1 of the first column has the sign of the inflow's.
    const std::vector<float>& v = r.fields.at("V1");
    EXPECT_GT(v[kAtmCellsY / 2 - 1] * momentum, 0.0) << "V1 at the first column's centre";
  }
}

}  // namespace
}  // namespace braxo::testing_support
