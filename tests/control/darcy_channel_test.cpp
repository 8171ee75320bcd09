// DARCY (the pressure taken up from the first iteration, the whole-slab corrections from the
// first sweep) keeps the scalars carried by the flow: examples/plane_channel with DARCY T carries
// its heat out through OUTLET, and its fields are those of the run without it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/brxdat_writer.hpp"
#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"

namespace braxo::testing_support {
namespace {

TEST(DarcyChannel, HeatLeavesByTheOutletAndBalances) {
  BrxdatFile file = plane_channel();
  file.run(1).set("DARCY", true);
  const CaseResult darcy = run_case(file);
  const CaseResult plain = run_case(plane_channel());
  const std::vector<std::string> ending = ending_lines(darcy.print_out);
  ASSERT_FALSE(ending.empty());
  EXPECT_TRUE(ending[0].starts_with("Converged in")) << ending[0];
  const double in = nett_source(darcy.print_out, "H1", "INLET");
  const double out = nett_source(darcy.print_out, "H1", "OUTLET");
  const double walls =
      nett_source(darcy.print_out, "H1", "LOWER") + nett_source(darcy.print_out, "H1", "UPPER");
  EXPECT_NEAR(in, 0.01, 1.0e-6);
  EXPECT_NEAR(out, nett_source(plain.print_out, "H1", "OUTLET"), 1.0e-6) << "carried out by the flow";
  EXPECT_LT(out, -0.05 * in);
  EXPECT_LT(std::fabs(in + out + walls), 1.0e-6) << "H1's RESREF, 1E-4 of the inflow";
  for (const char* v : {"U1", "P1", "H1"}) {
    const std::vector<float>& a = darcy.fields.at(v);
    const std::vector<float>& b = plain.fields.at(v);
    ASSERT_EQ(a.size(), b.size()) << v;
    float scale = 0.0f, worst = 0.0f;
    for (size_t k = 0; k < a.size(); ++k) {
      scale = std::max(scale, std::fabs(b[k]));
      worst = std::max(worst, std::fabs(a[k] - b[k]));
    }
    EXPECT_LT(worst, 1.0e-3f * scale) << v;
  }
}

}  // namespace
}  // namespace braxo::testing_support
