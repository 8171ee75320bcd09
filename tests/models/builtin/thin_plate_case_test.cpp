// Conduction across a run-data thin plate in a row of still fluid (examples/thin_plate): the
// plate's resistance in series with the fluid on either side, solid and porous.
#include <gtest/gtest.h>

#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/builtin_cases.hpp"

namespace braxo::testing_support {
namespace {

TEST(ThinPlateCase, FluxThroughTheSeriesResistances) {
  struct Case {
    bool porous;
    double resistance;  // 0.1/kf + t/k + 0.1/kf, k = kp or, through the porous plate, kf
  };
  for (const Case c : {Case{false, 0.1 + 0.01 / 0.05 + 0.1}, Case{true, 0.1 + 0.01 + 0.1}}) {
    CaseDirectory dir;
    write_case_files(dir, thin_plate_files());
    const CaseResult r = run_case(dir, thin_plate(c.porous));
    const double flux = 100.0 / c.resistance;
    EXPECT_NEAR(nett_source(r.print_out, "H1", "HOT"), flux, 1e-3 * flux) << c.porous;
    EXPECT_NEAR(nett_source(r.print_out, "H1", "COLD"), -flux, 1e-3 * flux) << c.porous;
    const std::vector<float>& h = r.fields.at("H1");
    ASSERT_EQ(h.size(), 20u);
    // The fluid's linear profiles: T(x) = 400 - flux*x/kf up to the plate, then on from the jump.
    for (int i = 1; i <= 20; ++i) {
      const double x = (i - 0.5) * 0.01;
      const double exact = i <= 10 ? 400.0 - flux * x : 300.0 + flux * (0.2 - x);
      EXPECT_NEAR(h[static_cast<size_t>(i - 1)], exact, 0.01) << "cell " << i << " " << c.porous;
    }
    EXPECT_LT(r.last_sweep, 1000) << "not converged";
  }
}

}  // namespace
}  // namespace braxo::testing_support
