// The pressure drop across a plate in a plane channel (examples/plate_drop): the quadratic and
// the power law.
#include <gtest/gtest.h>

#include <cmath>

#include "support/case_result.hpp"
#include "support/builtin_cases.hpp"

namespace braxo::testing_support {
namespace {

TEST(PlateDrop, PressureDropOfTheLaws) {
  struct Case {
    PlateLaw law;
    double speed, drop;
  };
  // The expected drops are 1.2 and 4.8 for the quadratic law, four times as much at twice the
  // speed, and 3*2^1.5, about 8.49, for the power law.
  const Case cases[] = {{PlateLaw::quadratic, 1.0, 0.5 * 2.0 * 1.2 * 1.0},
                        {PlateLaw::quadratic, 2.0, 0.5 * 2.0 * 1.2 * 4.0},
                        {PlateLaw::power, 2.0, 3.0 * std::pow(2.0, 1.5)}};
  for (const Case& c : cases) {
    const CaseResult r = run_case(plate_drop(c.law, c.speed));
    const std::vector<float>& p = r.fields.at("P1");
    const std::vector<float>& u = r.fields.at("U1");
    // Rows run fastest, four to a column, and the indices count from 1: cell (10, 1) is element
    // 36.
    auto at = [](const std::vector<float>& f, int ix, int iy) {
      return static_cast<double>(f[static_cast<size_t>((ix - 1) * 4 + iy - 1)]);
    };
    for (int iy = 1; iy <= 4; ++iy) {
      EXPECT_NEAR(at(u, 10, iy), c.speed, 1e-3 * c.speed);
      // The plate lies between columns 10 and 11, so the difference of these neighbours is
      // compared with the whole drop.
      EXPECT_NEAR(at(p, 10, iy) - at(p, 11, iy), c.drop, 0.005 * c.drop)
          << "speed " << c.speed << " row " << iy;
      EXPECT_NEAR(at(p, 5, iy) - at(p, 9, iy), 0.0, 1e-3 * c.drop) << "no drop upstream";
    }
    EXPECT_LT(r.last_sweep, 400) << "not converged";
  }
}

}  // namespace
}  // namespace braxo::testing_support
