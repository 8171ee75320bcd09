// Parabolic marches (PARAB) run to their end: the plane channel marched step by step along z to
// its developed flow, with its walls over every step, and a flat plate's boundary layer against
// Blasius; settings that cannot be marched stop at the start, naming the setting and its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/field_dump.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

struct MarchEnd {
  std::vector<float> w1, v1;
  float p1 = 0.0f;  // the step's mean pressure
};

// The last step of a march (the field file holds that slab).
MarchEnd march(const BrxdatFile& file) {
  CaseDirectory dir;
  dir.write_brxdat(file);
  const SolverRun run = run_solver(dir, 60);
  EXPECT_EQ(run.exit_status, 0) << run.err << dir.read_file("result");
  const DumpedFields d = read_dumped_fields(dir);
  MarchEnd e{d.fields.at("W1"), d.fields.at("V1")};
  const std::vector<float>& p = d.fields.at("P1");
  e.p1 = std::accumulate(p.begin(), p.end(), 0.0f) / static_cast<float>(p.size());
  return e;
}

// The developed plane channel on 20 cells across, solved elliptically by the same finite-volume
// equations (examples/plane_channel): u_max/u_mean 1.49245, dp/dx -0.011942 Pa/m. Marched 2 m
// (200 steps of 0.01 m, development takes about 0.5 m) it reaches both, whether each step is
// iterated 10 or 50 times; dp/dz from the mean pressures of the steps at 1.9 and 2 m. Each
// step carries the flow of the step before through its low face, so that its iterations
// converge on that step's flow: still developing at 0.2 m, the profile is the same for 10 and
// 50 iterations a step (iterations that forget the step before develop the flow further with
// every one, and fully by 0.2 m at 50).
TEST(ParabolicMarch, ChannelReachesTheDevelopedFlowOfTheEllipticRun) {
  const std::vector<float> developing[2] = {march(parabolic_channel(20, 10)).w1,
                                            march(parabolic_channel(20, 50)).w1};
  ASSERT_EQ(developing[0].size(), 20u);
  for (size_t k = 0; k < 20; ++k) EXPECT_NEAR(developing[0][k], developing[1][k], 1.0e-5f) << k;
  const float centre = developing[1][9] / 0.1f;
  EXPECT_GT(centre, 1.3f) << "developing at 0.2 m";
  EXPECT_LT(centre, 1.45f) << "developing at 0.2 m";
  for (const int lithyd : {10, 50}) {
    const MarchEnd near = march(parabolic_channel(190, lithyd));
    const MarchEnd end = march(parabolic_channel(200, lithyd));
    ASSERT_EQ(end.w1.size(), 20u);
    const float mean = std::accumulate(end.w1.begin(), end.w1.end(), 0.0f) / 20.0f;
    const float umax = *std::max_element(end.w1.begin(), end.w1.end());
    EXPECT_NEAR(mean, 0.1f, 1.0e-5f) << "LITHYD " << lithyd << ": the inflow's mass";
    EXPECT_NEAR(umax / mean, 1.49245f, 0.01f * 1.49245f) << "LITHYD " << lithyd;
    const float dpdz = (end.p1 - near.p1) / 0.1f;
    std::printf("LITHYD %d: u_max/u_mean %.5f, dp/dz %.6f Pa/m\n", lithyd, umax / mean, dpdz);
    EXPECT_NEAR(dpdz, -0.011942f, 0.02f * 0.011942f) << "LITHYD " << lithyd;
    for (size_t k = 0; k < 10; ++k)
      EXPECT_NEAR(end.w1[k], end.w1[19 - k], 1.0e-5f) << "LITHYD " << lithyd << ": symmetric";
    for (const float v : end.v1) EXPECT_LT(std::abs(v), 1.0e-5f) << "LITHYD " << lithyd;
  }
}

// The channel heated as examples/plane_channel (H1 enters at 1, the walls hold 0, Pr 0.7): H1
// is carried from step to step, and by 1 m its profile has developed; the Nusselt number on the
// hydraulic diameter 0.2 m from the wall cell's heat flux and the bulk temperature is that of
// developed flow at constant wall temperature, 7.541 (the elliptic run: 7.5415, with the axial
// conduction that a march leaves out).
TEST(ParabolicMarch, HeatedChannelReachesTheDevelopedNusseltNumber) {
  CaseDirectory dir;
  dir.write_brxdat(parabolic_channel(100, 10, 0, 20, true));
  const SolverRun run = run_solver(dir, 60);
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const DumpedFields d = read_dumped_fields(dir);
  const std::vector<float>& w = d.fields.at("W1");
  const std::vector<float>& h = d.fields.at("H1");
  ASSERT_EQ(h.size(), 20u);
  double flow = 0.0, heat = 0.0;
  for (size_t k = 0; k < 20; ++k) flow += w[k], heat += w[k] * h[k];
  const double bulk = heat / flow;
  EXPECT_GT(bulk, 0.1) << "heat left to carry";
  const double nusselt = (h[0] / 0.0025) * 0.2 / bulk;  // conductivity cancels
  std::printf("Nu %.4f at 1 m, bulk H1 %.4f\n", nusselt, bulk);
  EXPECT_NEAR(nusselt, 7.541, 0.002 * 7.541);
}

// The flat plate's laminar boundary layer marched 1 m at Re_L 1E5 with the march's pressure
// imposed (IPARAB 1, AZPH 0: no pressure gradient along the plate) and the free stream's
// pressure held at the top: the skin friction of the last step, from the wall cell's shear,
// against Blasius' Cf sqrt(Re_x) = 0.664; the flow displaced through the top against
// U delta* = 1.7208 sqrt(nu x U). The steps' iterations have converged: 50 and 100 a step agree.
TEST(ParabolicMarch, BoundaryLayerFollowsBlasius) {
  constexpr int kSteps = 100, kCells = 40;
  constexpr double kNu = 1.0e-5, kLength = 1.0, kHeight = 0.05;
  double cf[2] = {0.0, 0.0};
  for (const int lithyd : {50, 100}) {
    CaseDirectory dir;
    dir.write_brxdat(parabolic_boundary_layer(kSteps, kCells, 1, lithyd));
    const SolverRun run = run_solver(dir, 60);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const std::vector<float> w1 = read_dumped_fields(dir).fields.at("W1");
    ASSERT_EQ(w1.size(), static_cast<size_t>(kCells));
    const double tau = kNu * w1[0] / (0.5 * kHeight / kCells);
    cf[lithyd == 100] = 2.0 * tau * std::sqrt(kLength / kNu);
    EXPECT_NEAR(w1.back(), 1.0f, 1.0e-4f) << "the free stream";
    const double displaced = -nett_source(dir.read_file("result"), "R1", "TOP");
    std::printf("LITHYD %d: Cf sqrt(Re_x) %.4f, displaced %.3e m3/s\n", lithyd, cf[lithyd == 100], displaced);
    EXPECT_NEAR(displaced, 1.7208 * std::sqrt(kNu * kLength), 0.06 * 1.7208 * std::sqrt(kNu * kLength));
  }
  EXPECT_NEAR(cf[0], 0.664, 0.02 * 0.664);
  EXPECT_NEAR(cf[0], cf[1], 1.0e-4);
}

// Settings the march cannot take stop at the start with the setting named and its place in the
// run-data file.
TEST(ParabolicMarch, SettingsThatCannotBeMarchedStopNamingTheirLine) {
  struct Case {
    const char* label;
    void (*edit)(BrxdatRun&);
    std::vector<std::string> says;
  };
  const Case cases[] = {
      {"IPARAB 7", [](BrxdatRun& r) { r.set("IPARAB", 7); },
       {"IPARAB is no option of the parabolic march", "line 8, columns 31-40 (IDAT(39) IPARAB)"}},
      {"IPARAB -1", [](BrxdatRun& r) { r.set("IPARAB", -1); },
       {"IPARAB is no option of the parabolic march", "(IDAT(39) IPARAB): IPARAB -1"}},
      {"a pressure outlet on the HIGH face",
       [](BrxdatRun& r) {
         r.patch("EXIT", "HIGH", {.iyl = 20, .izf = 10, .izl = 10});
         r.coval("EXIT", "R1", 1000.0f, 0.0f);
       },
       {"An outlet where a march has none", "PATCH EXIT of type HIGH",
        "(type of PATCH EXIT): a pressure outlet"}},
      {"a pressure outlet on a side of a confined march",
       [](BrxdatRun& r) {
         r.patch("SIDE", "NORTH", {.iyf = 20, .iyl = 20, .izf = 5, .izl = 5});
         r.coval("SIDE", "R1", 1000.0f, 0.0f);
       },
       {"An outlet where a march has none", "PATCH SIDE of type NORTH", "IPARAB 1.",
        "(IDAT(39) IPARAB): IPARAB 0", "(type of PATCH SIDE): a pressure outlet"}},
  };
  for (const Case& c : cases) {
    BrxdatFile file = parabolic_channel(10, 10);
    c.edit(file.run(1));
    CaseDirectory dir;
    dir.write_brxdat(file);
    const SolverRun run = run_solver(dir, 30);
    EXPECT_EQ(run.exit_status, 1) << c.label;
    const std::string result = dir.read_file("result");
    for (const std::string& s : c.says) EXPECT_NE(result.find(s), std::string::npos) << c.label << ": " << s << "\n" << result;
  }
}

}  // namespace
}  // namespace braxo::testing_support
