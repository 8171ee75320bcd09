// The fully developed duct through the whole solver: a plane channel and a pipe sector, each as one
// slab along its axis. The library's correction holds the mass flow at its target, the
// constant-heat-flux source takes out the axial gradient times the flow, and the wall values bound
// the scalars; the example examples/developed_duct meets the laminar pressure gradients and Nusselt
// numbers.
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
  EXPECT_NEAR(last_printed(print, "flo want"), target, 1.0E-6 * target);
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

// The example as it stands: for each run (the channel, then the pipe) dp/dz against the laminar
// gradient, and the Nusselt numbers on the hydraulic diameter of H1 (constant wall heat flux,
// FDFCHF) and C1 (constant wall value, FDFCWT) against the laminar values. The heat flow along the
// duct, rho U A dphi_b/dz, leaves through the wall (perimeter P) as q = rho U A dphi_b/dz / P, so
// Nu = q Dh / (k (phi_w - phi_b)) with the wall value 0 and k = rho nu / Pr (cp 1, Pr 1).
TEST(DuctFlow, TheExampleMeetsTheLaminarGradientsAndNusseltNumbers) {
  using D = DuctCase;
  CaseDirectory dir;
  dir.write_file("brxdat",
                 read_text_file(std::string(BRAXO_SOURCE_TREE) + "/examples/developed_duct/brxdat"));
  const SolverRun solved = run_solver(dir, 60);
  ASSERT_EQ(solved.exit_status, 0) << solved.out << solved.err;
  const std::string print = dir.read_file("result");
  const size_t split = print.find("QNTREL RUN NUMBER =   1");
  ASSERT_NE(split, std::string::npos);
  const double mu = D::kDensity * D::kViscosity, k = mu;
  struct Duct {
    const char* name;
    std::string print;
    double dpdz, area, perimeter, diameter, nu_flux, nu_wall;
  };
  const double h = D::kHeight, r = D::kRadius;
  const Duct ducts[] = {
      {"channel", print.substr(0, split), 12.0 * mu * D::kMean / (h * h), h, 2.0, 2.0 * h, 8.235,
       7.541},
      {"pipe", print.substr(split), 8.0 * mu * D::kMean / (r * r), D::kSector * r * r / 2.0,
       D::kSector * r, 2.0 * r, 4.364, 3.657}};
  for (const Duct& d : ducts) {
    EXPECT_NE(d.print.find("sweeping terminated before lsweep"), std::string::npos) << d.name;
    EXPECT_NEAR(last_printed(d.print, "dp/dz"), d.dpdz, 0.01 * d.dpdz) << d.name;
    const double q = D::kDensity * D::kMean * d.area * D::kGradient / d.perimeter;
    // The bulk values in patch order: H1 of FDFCHF, then C1 of FDFCWT.
    std::vector<double> bulk;
    const std::regex line(R"(phi,bulk=\s*([-+0-9.Ee]+))");
    for (auto it = std::sregex_iterator(d.print.begin(), d.print.end(), line);
         it != std::sregex_iterator(); ++it)
      bulk.push_back(std::stod((*it)[1]));
    ASSERT_EQ(bulk.size(), 2u) << d.name;
    EXPECT_NEAR(q * d.diameter / (k * -bulk[0]), d.nu_flux, 0.02 * d.nu_flux) << d.name << " FDFCHF";
    EXPECT_NEAR(q * d.diameter / (k * -bulk[1]), d.nu_wall, 0.02 * d.nu_wall) << d.name << " FDFCWT";
  }
}

}  // namespace
}  // namespace braxo::testing_support
