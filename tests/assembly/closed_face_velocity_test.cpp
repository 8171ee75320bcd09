// A face whose porosity is 0 carries no flow, and its velocity in the fields is 0, not the
// initial value its fixed equation would keep: the velocities across a section then add up to
// the flow through it.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"

namespace braxo::testing_support {
namespace {

// The plane channel on 20 x 10 cells at Re 10 (0.1 m/s, ENUL 1E-3), U1 starting at 0.3 m/s, with
// a baffle: the east faces of column 10 in the lower half (rows 1-5) closed by EPOR 0 (the
// stored variable 16, 1 elsewhere); mirrored, the flow runs towards -x past the same baffle.
constexpr int kNx = 20, kNy = 10, kBaffleColumn = 10, kBaffleRows = 5;
BrxdatFile baffled_channel(bool mirrored) {
  BrxdatFile f;
  BrxdatRun& r = channel_flow(f, "A channel with a baffle", kNx, kNy, 0.1f, 0.1f, 1, mirrored);
  r.set("RHO1", 1.0).set("ENUL", 1.0e-3).set("NPHI", 16).set("EPOR", 16);
  r.variable(3, "U1").set("FIINIT", mirrored ? -0.3 : 0.3);
  r.variable(16, "EPOR").set("ISLN", 2).set("FIINIT", 1.0).set("IPRN", 14);
  r.patch("BAFFLE", "INIVAL", {.ixf = kBaffleColumn, .ixl = kBaffleColumn, .iyl = kBaffleRows});
  r.coval("BAFFLE", "EPOR", 0.0f, 0.0f);
  return f;
}

TEST(ClosedFaceVelocity, IsZeroAndTheSectionCarriesTheFlow) {
  for (const bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "mirrored" : "as drawn");
    const CaseResult r = run_case(baffled_channel(mirrored));
    ASSERT_EQ(r.exit_status, 0);
    const std::vector<float>& u = r.fields.at("U1");
    double flow = 0.0;
    for (int iy = 1; iy <= kNy; ++iy) {
      const float face = u[static_cast<size_t>((kBaffleColumn - 1) * kNy + iy - 1)];
      if (iy <= kBaffleRows) EXPECT_EQ(face, 0.0f) << "row " << iy;
      flow += face * (0.1 / kNy);
    }
    // 0.1 m/s through the channel's 0.1 m: 0.01 m3/s per metre of depth.
    EXPECT_NEAR(flow, mirrored ? -0.01 : 0.01, 1.0e-5);
  }
}

}  // namespace
}  // namespace braxo::testing_support
