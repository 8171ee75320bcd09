// The condenser in a whole run (examples/condenser_bundle): one column of staggered tubes along
// z, the coolant marching from slab to slab through nearly pure steam saturated at 40 degrees.
// At the last sweep every tube cell obeys the NTU balance of a condensing coolant with the run's
// own ALOV and TEMV, the coolant takes up what condenses, and the report's heat duty is the
// coolant's rise; the report's blocks are written character for character.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "apps/condenser_physics.hpp"
#include "support/application_cases.hpp"
#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/run_solver.hpp"

namespace braxo {
namespace {

using namespace testing_support;
using namespace condenser;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The value after the "=" of a report line that starts with `head`.
double report_value(const std::vector<std::string>& lines, const std::string& head) {
  for (const std::string& l : lines)
    if (l.rfind(head, 0) == 0) return std::stod(l.substr(head.size()));
  ADD_FAILURE() << "no line " << head;
  return 0.0;
}

TEST(CondenserRun, BundleSettlesOnTheNtuBalance) {
  CaseDirectory dir;
  const CaseResult r = run_case(dir, condenser_bundle());
  ASSERT_EQ(r.exit_status, 0) << r.print_out;
  // The bundle: D 19 mm, pitches 25 mm, staggered; cells 0.2 x 0.2 x 1 m; 64 tubes of 6 m.
  const double d = 0.019, di = 0.017, pj = 0.025, pk = 0.025, vol = 0.2 * 0.2 * 1.0;
  const double aw = 3.141593 * d / (pj * pk - 3.141593 * d * d / 4.0);
  const double tubes = 3.14159 * d * d / (4.0 * pj * pk) * 0.2 * 0.2 / (3.141593 * d * d / 4.0);
  float t20 = 20.0f;
  const double m = tubes * 3.141593 / 4.0 * di * di * water_density(t20) * 2.0;
  const std::vector<float>& ts = r.fields.at("TEMV");
  const std::vector<float>& cool = r.fields.at("COOL");
  const std::vector<float>& alov = r.fields.at("ALOV");
  const std::vector<float>& cond = r.fields.at("COND");
  ASSERT_EQ(cool.size(), 6u);
  double before = 20.0, condensed_total = 0.0;
  for (int iz = 0; iz < 6; ++iz) {
    float out = cool[iz];
    const double cp = water_specific_heat(out);
    const double ntu = alov[iz] * aw * vol / (m * cp);
    EXPECT_NEAR(ts[iz] - cool[iz], (ts[iz] - before) * std::exp(-ntu),
                5.0E-3 * (ts[iz] - cool[iz]))
        << "slab " << iz + 1;
    float tsat = ts[iz];
    const double condensed = latent_heat(tsat) * std::abs(cond[iz]) * aw * vol;
    EXPECT_NEAR(m * cp * (cool[iz] - before), condensed, 5.0E-3 * condensed) << iz + 1;
    condensed_total += condensed;
    before = cool[iz];
  }
  EXPECT_GT(before - 20.0, 5.0) << "the coolant warms along the bundle";
  const std::vector<std::string> lines = lines_of(r.print_out);
  float out = cool[5];
  const double duty = m * water_specific_heat(out) * (cool[5] - 20.0);
  EXPECT_NEAR(report_value(lines, "         G. TOTAL HEAT TRANSFERRED TO COOLANT          ="),
              duty, 0.01 * duty);
  EXPECT_NEAR(report_value(lines, "         G. TOTAL HEAT TRANSFERRED TO COOLANT          ="),
              condensed_total, 0.005 * condensed_total);
  EXPECT_NEAR(report_value(lines, "         TOTAL MASS FLOW RATE THROUGH TUBES      ="), m,
              1.0E-4 * m);
  // The report's blocks as the module writes them.
  const std::vector<std::string> block_a = {
      "    A.   SHELL-SIDE PROPERTIES",
      "         ---------------------",
      " ",
      "         COOLING-TUBE OUTER DIAMETER             = 1.90000E-02",
      "         COOLING-TUBE THICKNESS                  = 1.00000E-03",
      "         COOLING-TUBE LENGTH                     = 6.00000E+00",
      "         COOLING-TUBE WALL THERMAL CONDUCTIVITY  = 1.60000E+01",
      "         COOLING-TUBE FOULING RESISTANCE         = 1.00000E-04",
      " ",
      " "};
  EXPECT_NE(std::search(lines.begin(), lines.end(), block_a.begin(), block_a.end()), lines.end());
  const std::vector<std::string> block_e = {" ", " ", "              E.   GLOBAL VALUES",
                                            "                   -------------", " "};
  EXPECT_NE(std::search(lines.begin(), lines.end(), block_e.begin(), block_e.end()), lines.end());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "         INPUT DATA TO CONDENSER MODEL"), 1);
  EXPECT_NE(r.print_out.find("         M. PERCENT CARRIER GAS CONTIUITY ERROR        ="),
            std::string::npos);
  // The progress lines every 20 sweeps, and the copy of the tube counts before the last sweep.
  EXPECT_NE(r.print_out.find(" Isweep =           60"), std::string::npos);
  EXPECT_NEAR(r.fields.at("TUBN")[0], tubes, 1.0E-3);
  EXPECT_LT(r.wall_seconds, 5.0);
}

// The bundle's patch is an object under the objects' switch (LSG 60), an object without facets:
// the whole patch is the bundle, and the condenser computes every one of its cells as without
// the switch.
TEST(CondenserRun, UnderTheObjectsSwitchTheBundleIsItsWholePatch) {
  CaseDirectory plain_dir, objects_dir;
  const CaseResult plain = run_case(plain_dir, condenser_bundle());
  BrxdatFile objects = condenser_bundle();
  objects.run(1).set_word("LSG", 60, true);
  const CaseResult r = run_case(objects_dir, objects);
  ASSERT_EQ(r.exit_status, 0) << r.print_out;
  for (const char* name : {"COOL", "COND", "TEMW", "ALOV", "LMTD", "TUBN"}) {
    SCOPED_TRACE(name);
    const std::vector<float>& a = plain.fields.at(name);
    const std::vector<float>& b = r.fields.at(name);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << "slab " << i + 1;
  }
}

}  // namespace
}  // namespace braxo
