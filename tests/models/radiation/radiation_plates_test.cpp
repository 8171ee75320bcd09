// The LUXOMERE model between two parallel plates, run through the case kit
// (examples/radiation_plates; its README derives the expected values): the net radiative flux
// across a transparent grey gap, across an optically thick black gap, and with a conducting gas
// coupled to T3 cell by cell.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/field_dump.hpp"
#include "support/radiation_cases.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

const double kHot4 = std::pow(kPlateHot, 4), kCold4 = std::pow(kPlateCold, 4);
const double kBlackFlux = kLuxomereSigma * (kHot4 - kCold4);  // 53 153 W/m2

struct PlatesResult {
  DumpedFields dumped;
  int last_sweep = 0;
  std::string result;
  const std::vector<float>& field(const char* name) const { return dumped.fields.at(name); }
};

PlatesResult run_plates(PlatesCase which) {
  BrxdatFile file;
  radiation_plates_run(file, which);
  CaseDirectory dir;
  dir.write_brxdat(file);
  const SolverRun run = run_solver(dir, 60);
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  PlatesResult r;
  r.result = dir.read_file("result");
  for (size_t at = r.result.find("SWEEP NO="); at != std::string::npos;
       at = r.result.find("SWEEP NO=", at + 1))
    r.last_sweep = std::atoi(r.result.c_str() + at + 9);
  r.dumped = read_dumped_fields(dir);
  EXPECT_GT(r.last_sweep, 0);
  EXPECT_LT(r.last_sweep, 1000) << "not converged";
  return r;
}

TEST(RadiationPlates, TheExampleIsTheKitsComposition) {
  const std::string path = std::string(BRAXO_SOURCE_TREE) + "/examples/radiation_plates/brxdat";
  const std::string text = radiation_plates().text();
  if (std::getenv("BRAXO_UPDATE_EXAMPLES") != nullptr)
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  EXPECT_EQ(read_text_file(path), text)
      << path << " differs from the kit's composition (BRAXO_UPDATE_EXAMPLES=1 rewrites it)";
}

// (a) Grey walls, transparent gap: sigma (T1^4 - T2^4) / (1/e1 + 1/e2 - 1), the flux of two
// infinite grey plates, at every interior face (QRX, east faces 1..19).
TEST(RadiationPlates, TransparentGapBetweenGreyWalls) {
  const double expected = kBlackFlux / (1.0 / 0.8 + 1.0 / 0.8 - 1.0);
  EXPECT_NEAR(expected, 35436.0, 1.0);
  const PlatesResult r = run_plates(PlatesCase::Transparent);
  const std::vector<float>& q = r.field("QRX");
  ASSERT_EQ(q.size(), static_cast<size_t>(kPlateCells));
  for (int i = 1; i < kPlateCells; ++i)
    EXPECT_NEAR(q[static_cast<size_t>(i - 1)], expected, 0.01 * expected) << "face " << i;
}

// (b) Black walls, a = 100 per metre (optical thickness 100): 53 153 / (0.75 tau + 1) = 699.4
// (the diffusion limit of Rosseland, 4/(3 tau) of the black flux, is 708.7), with T3^4 linear
// between the cell centres.
TEST(RadiationPlates, OpticallyThickGapBetweenBlackWalls) {
  const double tau = 100.0;
  const double expected = kBlackFlux / (0.75 * tau + 1.0);
  EXPECT_NEAR(expected, 699.4, 0.05);
  const PlatesResult r = run_plates(PlatesCase::Absorbing);
  const std::vector<float>& q = r.field("QRX");
  const std::vector<float>& t3 = r.field("T3");
  ASSERT_EQ(q.size(), static_cast<size_t>(kPlateCells));
  for (int i = 1; i < kPlateCells; ++i)
    EXPECT_NEAR(q[static_cast<size_t>(i - 1)], expected, 0.01 * expected) << "face " << i;
  // T3^4 of the cells on the straight line through the first and the last.
  const double first = std::pow(t3.front(), 4), last = std::pow(t3.back(), 4);
  for (int i = 1; i <= kPlateCells; ++i) {
    const double line = first + (last - first) * (i - 1) / (kPlateCells - 1);
    EXPECT_NEAR(std::pow(t3[static_cast<size_t>(i - 1)], 4), line, 0.01 * (first - last))
        << "cell " << i;
  }
}

// (c) (b) with a gas of k = 1 W/mK solved with T3 as "T3&TEM1": the strong exchange keeps the gas
// at T3, and the total flux, radiative (QRX) plus conductive (k dT/dx between the cell centres),
// is 699.4 + k (T1 - T2)/L = 1199.4 at every face.
TEST(RadiationPlates, ConductingGasCoupledToT3) {
  const double expected = kBlackFlux / 76.0 + 1.0 * (kPlateHot - kPlateCold) / kPlateGap;
  EXPECT_NEAR(expected, 1199.4, 0.05);
  const PlatesResult r = run_plates(PlatesCase::Conducting);
  const std::vector<float>& q = r.field("QRX");
  const std::vector<float>& t = r.field("TEM1");
  const std::vector<float>& t3 = r.field("T3");
  ASSERT_EQ(t.size(), static_cast<size_t>(kPlateCells));
  const double dx = kPlateGap / kPlateCells;
  for (int i = 1; i < kPlateCells; ++i) {
    const size_t c = static_cast<size_t>(i - 1);
    const double total = q[c] + 1.0 * (t[c] - t[c + 1]) / dx;
    EXPECT_NEAR(total, expected, 0.02 * expected) << "face " << i;
    EXPECT_NEAR(t3[c], t[c], 0.5) << "cell " << i;
  }
}

}  // namespace
}  // namespace braxo::testing_support
