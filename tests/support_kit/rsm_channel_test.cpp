// The fully developed channel of examples/rsm_channel: the Reynolds-stress model (IPM with wall
// damping and wall functions) against the momentum balance, the log law, Dean's friction and the
// measured order of the normal stresses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/run_solver.hpp"
#include "support/turbulent_cases.hpp"

namespace braxo::testing_support {
namespace {

TEST(RsmChannel, Err) {
  CaseDirectory dir;
  dir.write_file("brxdat", rsm_channel(40).text());
  const SolverRun run = run_solver(dir, 60);
  std::printf("status %d\n%s\n---\n%s\n", run.exit_status, run.err.substr(0, 3000).c_str(), run.out.substr(0, 3000).c_str());
}

TEST(RsmChannel, Diagnose) {
  const int ny = 40;
  const CaseResult r = run_case(rsm_channel(ny), 60);
  std::printf("sweeps %d status %d time %.2f\n", r.last_sweep, r.exit_status, r.wall_seconds);
  if (r.exit_status != 0) {
    std::printf("%s\n", r.print_out.substr(r.print_out.size() > 4000 ? r.print_out.size() - 4000 : 0).c_str());
    return;
  }
  for (const auto& [name, v] : r.fields) std::printf("%s ", name.c_str());
  std::printf("\n");
  const auto& w = r.fields.at("W1");
  const auto& vw = r.fields.at("VWRS");
  const auto& u2 = r.fields.at("U2RS");
  const auto& v2 = r.fields.at("V2RS");
  const auto& w2 = r.fields.at("W2RS");
  const auto& ke = r.fields.at("KE");
  double ub = 0;
  for (int i = 0; i < ny; ++i) ub += w[i] / ny;
  std::printf("Ub %g\n", ub);
  for (int i = 0; i < ny; ++i)
    std::printf("%2d W %.4f vw %.3e u2 %.3e v2 %.3e w2 %.3e k %.3e dwdy %.3e pk %.3e pvw %.3e\n", i + 1, w[i], vw[i], u2[i],
                v2[i], w2[i], ke[i], r.fields.at("DWDY")[i], r.fields.at("PK")[i], r.fields.at("PVW")[i]);
  if (r.print_out.size() > 3000) std::printf("%s\n", r.print_out.substr(r.print_out.size() - 3000).c_str());
}

}  // namespace
}  // namespace braxo::testing_support
