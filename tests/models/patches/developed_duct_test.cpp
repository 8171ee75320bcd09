// The fully developed duct through the whole solver: a plane channel as one slab along its axis.
// The library's correction holds the mass flow at its target, the constant-heat-flux source
// takes out the axial gradient times the flow, and the wall values bound the scalars.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "support/case_directory.hpp"
#include "support/duct_cases.hpp"
#include "support/field_dump.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

// The last value the run printed after `label =`.
double last_printed(const std::string& print, const std::string& label) {
  const std::regex line(label + R"(\s*=\s*([-+0-9.Ee]+))");
  double last = std::nan("");
  for (auto it = std::sregex_iterator(print.begin(), print.end(), line); it != std::sregex_iterator(); ++it)
    last = std::stod((*it)[1]);
  return last;
}

TEST(DuctFlow, ChannelFlowHeldAtItsTargetAndTheHeatBalance) {
  using D = DuctCase;
  BrxdatFile file;
  developed_duct_run(file, false, 20);
  CaseDirectory dir;
  dir.write_brxdat(file);
  const SolverRun solved = run_solver(dir, 60);
  ASSERT_EQ(solved.exit_status, 0) << solved.out << solved.err;
  const std::string print = dir.read_file("result");
  const double target = D::kDensity * D::kMean * D::kHeight;
  EXPECT_NEAR(last_printed(print, "flo spec"), target, 1.0E-6 * target);
  EXPECT_NEAR(last_printed(print, "flo rate"), target, 1.0E-5 * target);
  // The pressure gradient drives the flow: positive, and balanced by the two walls' shear.
  const double dpdz = last_printed(print, "dp/dz");
  EXPECT_GT(dpdz, 0.0);
  const double driving = last_printed(print, "at patch named: FDFW1DP");
  EXPECT_NEAR(driving, dpdz * D::kHeight, 1.0E-4 * driving) << "dp/dz over the cross-section";
  // The constant heat flux takes out dphi_b/dz times the mass flow; the walls put it back.
  EXPECT_NEAR(last_printed(print, "at patch named: FDFCHF"), -D::kGradient * target, 1.0E-4 * target);
  const DumpedFields f = read_dumped_fields(dir);
  for (const char* v : {"W1", "H1", "C1"})
    for (float x : f.fields.at(v)) ASSERT_TRUE(std::isfinite(x)) << v;
  for (float h : f.fields.at("H1")) EXPECT_LT(h, 0.0f) << "below the wall value 0";
}

}  // namespace
}  // namespace braxo::testing_support
