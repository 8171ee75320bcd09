// A scalar carried by conduction alone on the collocated body-fitted grid: the method moves each
// face's diffusive flux between the cells' sources, and its self-set residual reference counts
// those flows, so the run ends by the scalar's residual ratio rather than at LSWEEP.
#include <gtest/gtest.h>

#include <vector>

#include "support/body_fitted_cases.hpp"
#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"

namespace braxo::testing_support {
namespace {

constexpr int kN = 8;
constexpr int kLsweep = 400;

// The cavity's square grid turned by 30 degrees, nothing solved but H1 (diffusion only), held at
// 1 in the first column and 0 in the last: the exact answer falls linearly across the columns.
CaseResult conduction_between_held_columns() {
  BrxdatFile file = gbfs_cavity(kN, 30.0);
  BrxdatRun& run = file.run(1);
  for (const char* v : {"P1", "U1", "V1", "UC1", "VC1"}) run.variable(v).set("ISLN", 2);
  temperature(run, 1.0, 5 * 11);
  run.set("LSWEEP", kLsweep);
  hold_h1_columns(run, kN);
  return run_case(file, bfc_cavity_files(kN, 30.0));
}

// Before the flows were counted the reference was 0 and the run went on to LSWEEP.
TEST(GbfsConduction, ConductionAloneConvergesByItsResidualRatio) {
  const CaseResult r = conduction_between_held_columns();
  EXPECT_EQ(convergence_notices(r.print_out), 1u);
  EXPECT_LT(r.last_sweep, 50);
  const std::vector<float>& h = r.fields.at("H1");
  ASSERT_EQ(h.size(), static_cast<size_t>(kN * kN));
  for (int ix = 1; ix <= kN; ++ix)
    for (int iy = 1; iy <= kN; ++iy)
      EXPECT_NEAR(h[static_cast<size_t>((ix - 1) * kN + iy - 1)],
                  double(kN - ix) / double(kN - 1), 1.0e-4)
          << "IX " << ix << " IY " << iy;
}

}  // namespace
}  // namespace braxo::testing_support
