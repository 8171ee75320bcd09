// The atmospheric inlet of the XUMI application run whole (examples/atmospheric_inlet): the mass
// the ATM object lets in and the velocities of its first cells follow the logarithmic law.
#include <gtest/gtest.h>

#include <cmath>

#include "support/application_cases.hpp"
#include "support/case_result.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

// U(y) = U_ref ln(y/z0) / ln(REFH/z0) at the cell centres of the inlet column: the inflow is
// the sum of rho U(y_c) A_c (measured 340.8234 kg/s against 340.8234 per metre of depth), and
// U1 of the first column (the face after the inlet cell; the flow stays parallel, the ground and
// top being free of friction) is U(y_c) within 1E-4 of each cell's law value (measured 1.2E-5).
TEST(AtmosphericInlet, MassAndFirstCellsFollowTheLogLaw) {
  const CaseResult r = run_case(atmospheric_inlet());
  EXPECT_LT(r.last_sweep, 500) << "not converged";
  const std::vector<float>& u = r.fields.at("U1");
  ASSERT_EQ(u.size(), static_cast<size_t>(kAtmCellsX * kAtmCellsY));
  const double dy = kAtmHeight / kAtmCellsY;
  double inflow = 0.0;
  for (int j = 1; j <= kAtmCellsY; ++j) {
    const double y = (j - 0.5) * dy;
    const double law = kAtmSpeed * std::log(y / kAtmRoughness) /
                       std::log(kAtmReferenceHeight / kAtmRoughness);
    inflow += kAtmDensity * law * dy;
    EXPECT_NEAR(u[static_cast<size_t>(j - 1)], law, 1.0e-4) << "U1 of the first cell, IY " << j;
  }
  EXPECT_NEAR(nett_source(r.print_out, "R1", "ATM1"), inflow, 1.0e-5 * inflow);
  EXPECT_NEAR(nett_source(r.print_out, "R1", "OUTLET"), -inflow, 1.0e-4 * inflow);
}

}  // namespace
}  // namespace braxo::testing_support
