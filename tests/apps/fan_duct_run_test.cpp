// The electronics-cooling module in a whole run: the system characteristic of a duct, recorded
// by stepping the inlet fan's flow, lies on the duct's line of 0.3 Pa per m3/h (the file SYSDAT
// read back by Python); the fan matched to that duct settles on the operating point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <sstream>

#include "support/application_cases.hpp"
#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/run_solver.hpp"
#include "support/test_readers.hpp"

namespace braxo {
namespace {

using namespace testing_support;

TEST(FanDuctRun, SystemCharacteristicOnTheDuctLine) {
  BRAXO_NEEDS_PYTHON();
  CaseDirectory dir;
  write_case_files(dir, fan_duct_files());
  const CaseResult r = run_case(dir, fan_duct());
  ASSERT_EQ(r.exit_status, 0) << r.print_out;
  EXPECT_NE(r.print_out.find("System characteristic option activated"), std::string::npos);
  EXPECT_NE(r.print_out.find("System characteristic points during the"), std::string::npos);
  const char* reader = R"PY(
import sys
lines = open(sys.argv[1] + '/SYSDAT').read().split('\n')
assert lines[-1] == '' and lines[0].split() == ['SVOL', 'SDP'], lines[:2]
for l in lines[1:-1]:
    assert len(l) == 25, l
    print(float(l[1:13]), float(l[13:25]))
)PY";
  const SolverRun py = run_program("/usr/bin/python3", {"-c", reader, dir.path()}, ".", 30);
  ASSERT_EQ(py.exit_status, 0) << py.err;
  std::istringstream points(py.out);
  int n = 0;
  for (double q = 0, dp = 0; points >> q >> dp; ++n) {
    EXPECT_NEAR(q, 100.0 * (n + 1), 1E-3) << "the flows are stepped by 100 m3/h";
    EXPECT_NEAR(dp, 0.3 * q, 0.02 * 0.3 * q) << "point " << n + 1;
  }
  EXPECT_EQ(n, 4) << py.out;
}

// The fan matched to the duct (examples/fan_duct): P = 200 (1 - Q/1000) Pa meets the duct's
// 0.3 Pa per m3/h at Q = 400 m3/h and 120 Pa. The run settles there before LSWEEP: the flow
// through the 1 m2 section, the pressure jump across the fan and the drop across the duct's
// plate, and the operating-point report with its texts as the module prints them.
TEST(FanDuctRun, MatchingSettlesOnTheOperatingPoint) {
  CaseDirectory dir;
  write_case_files(dir, fan_duct_files());
  const CaseResult r = run_case(dir, fan_duct_matching());
  ASSERT_EQ(r.exit_status, 0) << r.print_out;
  EXPECT_EQ(convergence_notices(r.print_out), 1u) << "settled before LSWEEP";
  const std::vector<float>& u = r.fields.at("U1");
  const std::vector<float>& p = r.fields.at("P1");
  ASSERT_EQ(u.size(), 20u);
  for (int ix = 1; ix <= 19; ++ix)
    EXPECT_NEAR(u[ix - 1] * 3600.0, 400.0, 4.0) << "m3/h through the east faces of column " << ix;
  EXPECT_NEAR(p[5] - p[4], 120.0, 1.2) << "the jump across the fan (columns 5 to 6)";
  EXPECT_NEAR(p[14] - p[15], 120.0, 1.2) << "the drop across the plate (columns 15 to 16)";
  // The report: its texts and layout, the operating point within 1 %.
  std::vector<std::string> lines;
  std::istringstream text(r.print_out);
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  // The window writes its text lines centred; a blank line is one blank.
  const auto at = std::find(lines.begin(), lines.end(), "       Final result: Operating point data");
  ASSERT_NE(at, lines.end()) << r.print_out;
  EXPECT_EQ(std::count(lines.begin(), lines.end(), *at), 1) << "one report, at the last sweep";
  ASSERT_GE(lines.end() - at, 10);
  const std::regex flow(R"( System mass flow rate: (  [0-9]\.[0-9]{4}E[+-][0-9]{2}) kg/h)");
  std::smatch m;
  EXPECT_EQ(at[1], " ");
  ASSERT_TRUE(std::regex_match(at[2], m, flow)) << at[2];
  EXPECT_NEAR(std::stod(m[1]), 1.189 * 400.0, 4.8) << "kg/h of air";
  EXPECT_EQ(at[3], " ");
  EXPECT_EQ(at[4], " Fan Name: DUCT FAN         Fan Type: FAN-A           ");
  const struct {
    const char* what;
    double value, tolerance;
  } rows[] = {{" mass flow rate:   ", 1.189 * 400.0, 4.8},  // summed in the run's last sweep
              {" volume flow rate: ", 400.0, 4.0},
              {" velocity:         ", 400.0 / 3600.0, 400.0 / 3600.0 / 100.0},
              {" pressure drop:    ", 120.0, 1.2}};
  const char* units[] = {" kg/h", " m^3/h", " m/s", " Pa"};
  for (int k = 0; k < 4; ++k) {
    const std::string& line = at[5 + k];
    const std::string head = std::string(" DUCT FAN        ") + rows[k].what;
    ASSERT_EQ(line.size(), head.size() + 12 + std::strlen(units[k])) << line;
    EXPECT_EQ(line.substr(0, head.size()), head);
    EXPECT_EQ(line.substr(head.size() + 12), units[k]);
    EXPECT_NEAR(std::stod(line.substr(head.size(), 12)), rows[k].value, rows[k].tolerance)
        << line;
  }
  EXPECT_EQ(at[9], " ");
  EXPECT_LT(r.wall_seconds, 5.0);
}

}  // namespace
}  // namespace braxo
