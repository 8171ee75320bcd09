// Whole runs of the limited schemes' relaxed correction: a steady segregated run relaxes the
// correction of its staggered velocities from sweep to sweep, so that they settle instead of
// cycling; converged, it must hold the correction whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"

namespace braxo::testing_support {
namespace {

// The SMART cavity of 16 x 16 at Re 100, segregated (the correction relaxed), ends within 1E-5 of
// the lid speed of the same cavity solved coupled (momentum and continuity together, the
// correction taken whole), both at RESFAC 1E-5: the same discrete equations (measured 6.9E-7). A
// kept correction that stopped following the new one (held at the first sweep's) ended 0.067 away.
TEST(RelaxedCorrectionRun, ConvergesToTheFieldOfTheWholeCorrection) {
  constexpr int n = 16;
  constexpr double kResfac = 1.0e-5;
  const CaseResult whole = run_case(coupled_smart_cavity(n, kResfac));
  BrxdatFile file = lid_cavity(n, 100.0, kFastestCavity);
  file.run(1).set("RESFAC", kResfac);
  limited_scheme_velocities(file.run(1), n, n, 1, 6);
  const CaseResult relaxed = run_case(file);
  ASSERT_LT(whole.last_sweep, 3000) << "not converged";
  ASSERT_LT(relaxed.last_sweep, 3000) << "not converged";
  for (const char* name : {"U1", "V1"}) {
    const std::vector<float>& a = whole.fields.at(name);
    const std::vector<float>& b = relaxed.fields.at(name);
    ASSERT_EQ(a.size(), b.size());
    double worst = 0.0;
    for (size_t k = 0; k < a.size(); ++k) worst = std::max(worst, double(std::fabs(a[k] - b[k])));
    EXPECT_LT(worst, 1.0e-5) << name;
  }
}

}  // namespace
}  // namespace braxo::testing_support
