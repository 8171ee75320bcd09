// The README's `make run`: with no CASE it runs the default example, the buoyant cavity, and ends
// with the sweep the run converged at, the mean Nusselt number against its reference and where
// the result files are. The test runs it on the solver of this build tree (NOBUILD: nothing is
// installed or built) in a scratch folder of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

TEST(MakeRun, DefaultCaseConvergesAndSaysItsResultAndWhereItIs) {
  if (!std::filesystem::exists("/usr/bin/make")) GTEST_SKIP() << "make is missing: install the Debian package make";
  std::string scratch = (std::filesystem::temp_directory_path() / "braxo-make-run-XXXXXX").string();
  ASSERT_NE(::mkdtemp(scratch.data()), nullptr);
  const SolverRun run = run_program(
      "/usr/bin/make",
      {"-s", "-C", BRAXO_SOURCE_TREE, "run", "NOBUILD=1", std::string("BUILD=") + BRAXO_BUILD_TREE,
       "RUNDIR=" + scratch},
      ".", 300);
  EXPECT_EQ(run.exit_status, 0) << run.out << run.err;

  // The sweep the solver printed at the end of the run.
  const std::string ended = "ENDED AT ISWEEP=";
  const size_t at = run.out.find(ended);
  ASSERT_NE(at, std::string::npos) << run.out;
  const int sweep = std::atoi(run.out.c_str() + at + ended.size());
  EXPECT_GT(sweep, 1);
  EXPECT_LT(sweep, 3000) << "LSWEEP of the buoyant cavity";

  const std::vector<std::string> lines = lines_of(run.out);
  ASSERT_GE(lines.size(), 3u);
  const std::string dir = scratch + "/buoyant_cavity";
  EXPECT_EQ(lines[lines.size() - 3], "The run converged at sweep " + std::to_string(sweep) + ".");
  const std::string& key = lines[lines.size() - 2];
  const std::string nusselt = "Mean Nusselt number ";
  ASSERT_TRUE(key.starts_with(nusselt)) << key;
  EXPECT_NEAR(std::atof(key.c_str() + nusselt.size()), 2.243, 0.06) << key;
  EXPECT_NE(key.find("reference 2.243 (de Vahl Davis 1983)"), std::string::npos) << key;
  EXPECT_EQ(lines.back(), "The results are in " + dir +
                              ": result (the printed output), phi (the fields), patout (the patch "
                              "outlines), gxmoni.gif (the monitor's picture).");
  for (const char* file : {"result", "phi", "patout", "gxmoni.gif"})
    EXPECT_TRUE(std::filesystem::exists(dir + "/" + file)) << file;
  std::filesystem::remove_all(scratch);
}

}  // namespace
}  // namespace braxo::testing_support
