// A collocated run whose scalar is driven by held cells alone: no source, the held columns
// brought to their values only step by step by linear relaxation.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/body_fitted_cases.hpp"
#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"

namespace braxo::testing_support {
namespace {

constexpr int kN = 8;

// The cavity's flow (lid at 1 m/s) carries H1 between a column held at 1 (IX = 1) and one held
// at 0 (IX = kN); relaxed linearly by `dtfals` (< 0: that share of the way per sweep).
CaseResult held_columns(double dtfals) {
  BrxdatFile file = gbfs_cavity(kN);
  BrxdatRun& run = file.run(1);
  temperature(run, 0.1, 3 * 5 * 11);  // convection and diffusion only
  run.variable("H1").set("DTFALS", dtfals);
  hold_h1_columns(run, kN);
  return run_case(file, bfc_cavity_files(kN, 0.0));
}

// Relaxed by a hundredth per sweep, the held columns pull on their free neighbours through the
// whole run. When the start ratio summed only the free cells' sources, they reported convergence
// at sweep 553 with the hot column at 0.9961; they now run to the field of a half-way relaxation
// (sweep 1167, the hot column at 0.99999).
TEST(GbfsHeldCells, FieldDrivenByHeldColumnsAloneRunsToItsValues) {
  const CaseResult reference = held_columns(-0.5);
  const CaseResult slow = held_columns(-0.01);
  EXPECT_LT(slow.last_sweep, 3000) << "not converged";
  const std::vector<float>& h = slow.fields.at("H1");
  const std::vector<float>& ref = reference.fields.at("H1");
  ASSERT_EQ(h.size(), static_cast<size_t>(kN * kN));
  ASSERT_EQ(ref.size(), h.size());
  for (int ix = 1; ix <= kN; ++ix)
    for (int iy = 1; iy <= kN; ++iy) {
      const size_t k = static_cast<size_t>((ix - 1) * kN + iy - 1);
      if (ix == 1 || ix == kN) {
        EXPECT_NEAR(h[k], ix == 1 ? 1.0 : 0.0, 1.0e-4) << "IY " << iy;
      }
      EXPECT_NEAR(h[k], ref[k], 1.0e-4) << "IX " << ix << " IY " << iy;
    }
}

}  // namespace
}  // namespace braxo::testing_support
