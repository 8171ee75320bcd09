// run_case: a composed file run in a fresh case directory, its dumped fields read back.
#include "support/case_result.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {

CaseResult run_case(const BrxdatFile& file, double time_limit_seconds) {
  CaseDirectory dir;
  dir.write_brxdat(file);
  const auto start = std::chrono::steady_clock::now();
  const SolverRun run = run_solver(dir, time_limit_seconds);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  CaseResult r;
  r.exit_status = run.exit_status;
  r.wall_seconds = wall;
  r.print_out = dir.read_file("result");
  // The last "SWEEP NO=" of the print-out is the sweep that ended the run.
  for (size_t at = r.print_out.find("SWEEP NO="); at != std::string::npos;
       at = r.print_out.find("SWEEP NO=", at + 1))
    r.last_sweep = std::atoi(r.print_out.c_str() + at + 9);
  // The text field file, read independently of the solver's reader: title, flags, two lines of
  // integers (NX NY NZ NPHI ...), a line of reals, the names, the face coordinates; then the
  // dump flags and, slab by slab, one block of 6E13.6 lines per dumped variable.
  const std::vector<std::string> lines = dir.read_lines(dir.settings().dump_file());
  if (lines.size() < 6) {
    ADD_FAILURE() << "no field file";
    return r;
  }
  std::istringstream counts(lines[2]);
  int nphi = 0;
  counts >> r.nx >> r.ny >> r.nz >> nphi;
  std::vector<std::string> names;
  for (int n = 0; n < nphi; ++n) names.push_back(lines[5].substr(static_cast<size_t>(4 * n), 4));
  for (auto& name : names) name.erase(name.find_last_not_of(' ') + 1);
  const int per_block = (r.nx * r.ny + 5) / 6;
  size_t at = 6 + static_cast<size_t>((r.nx + 5) / 6 + (r.ny + 5) / 6 + (r.nz + 5) / 6);
  auto is_flags = [](const std::string& l) {
    return !l.empty() && l.find_first_not_of("TF") == std::string::npos;
  };
  while (at < lines.size() && !is_flags(lines[at])) ++at;
  if (at >= lines.size()) {
    ADD_FAILURE() << "no dump flags in the field file";
    return r;
  }
  const std::string flags = lines[at++];
  for (int iz = 1; iz <= r.nz; ++iz) {
    for (int n = 0; n < nphi && n < static_cast<int>(flags.size()); ++n) {
      if (flags[static_cast<size_t>(n)] != 'T') continue;
      std::vector<float>& f = r.fields[names[static_cast<size_t>(n)]];
      for (int k = 0; k < per_block && at < lines.size(); ++k, ++at)
        for (size_t c = 0; c + 13 <= lines[at].size(); c += 13)
          f.push_back(std::stof(lines[at].substr(c, 13)));
    }
  }
  return r;
}

}  // namespace braxo::testing_support
