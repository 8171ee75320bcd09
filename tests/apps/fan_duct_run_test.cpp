// The electronics-cooling module in a whole run: the system characteristic of a duct, recorded
// by stepping the inlet fan's flow, lies on the duct's line of 0.3 Pa per m3/h; the file SYSDAT
// is read back by Python.
#include <gtest/gtest.h>

#include <cmath>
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

}  // namespace
}  // namespace braxo
