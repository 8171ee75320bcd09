// The furnace module in a whole run (examples/furnace_tube_bank): furnace gas in plug flow gives
// its heat to a bank of tubes. Each cell of the bank takes C = 0.15913 W/K per m3 of its volume
// towards the wall enthalpy 0, so upwind convection leaves (H_i - Hw) = (H_i-1 - Hw)/(1 + C_i/m)
// from cell to cell: the outlet is the product of these factors, close to exp(-sum C_i/m) =
// exp(-0.5); the exit cell after the bank keeps the enthalpy it receives.
#include <gtest/gtest.h>

#include <cmath>

#include "support/application_cases.hpp"
#include "support/case_result.hpp"

namespace braxo {
namespace {

using namespace testing_support;

TEST(FurnaceTubeBankRun, OutletEnthalpyOfTheExchange) {
  const CaseResult r = run_case(furnace_tube_bank());
  ASSERT_EQ(r.exit_status, 0) << r.print_out;
  EXPECT_EQ(convergence_notices(r.print_out), 1u) << "settled before LSWEEP";
  const std::vector<float>& h = r.fields.at("H1");
  const std::vector<float>& v = r.fields.at("V1");
  ASSERT_EQ(h.size(), static_cast<size_t>(kTubeBankCells));
  // The coefficient of the tube bank: Re = 0.05 x 1 x 5/2E-5, Nu = 0.26 Re^0.6 0.7^0.333.
  const double re = 0.05 * 1.0 * 5.0 / 2.0e-5;
  const double nu = 0.26 * std::pow(re, 0.6) * std::pow(0.7, 0.333);
  const double coefficient = 4.0 * nu * 0.03 / (0.05 * 1000.0);
  EXPECT_NEAR(re, 12500.0, 1E-9);
  EXPECT_NEAR(nu, 66.30, 0.005);
  EXPECT_NEAR(coefficient, 0.15913, 5E-6);
  const double dy = kTubeBankLength / kTubeBankCells, flow = 1.0 * 5.0;  // per m2 of section
  const double ci = coefficient * dy;
  double product = 1.0;
  for (int i = 1; i <= kTubeBankCells; ++i) {
    if (i < kTubeBankCells) {
      EXPECT_NEAR(v[static_cast<size_t>(i - 1)], 5.0, 1E-4) << "plug flow, cell " << i;
      product /= 1.0 + ci / flow;
    }
    EXPECT_NEAR(h[static_cast<size_t>(i - 1)], product, 1E-4) << "cell " << i;
  }
  EXPECT_NEAR((kTubeBankCells - 1) * ci / flow, 0.5, 1E-5);
  EXPECT_NEAR(h.back(), std::exp(-0.5), 0.01 * std::exp(-0.5));
  // The heat the tubes take is the enthalpy the gas loses.
  const double taken = nett_source(r.print_out, "H1", "HTE");
  EXPECT_NEAR(-taken, flow * (1.0 - h.back()), 1E-4 * flow);
  EXPECT_LT(r.wall_seconds, 5.0);
}

}  // namespace
}  // namespace braxo
