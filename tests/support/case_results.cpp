// What a run of a composed case leaves, read back independently of the solver.
#include "support/case_results.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace braxo::testing_support {

CaseResult run_case(const CaseDirectory& dir, const BrxdatFile& file, double time_limit) {
  dir.write_brxdat(file);
  CaseResult r;
  r.run = run_solver(dir, time_limit);
  EXPECT_FALSE(r.run.timed_out);
  EXPECT_EQ(r.run.exit_status, 0) << r.run.err;
  r.print_out = dir.read_file("result");
  // The last "SWEEP NO=" of the print-out is the sweep that ended the run.
  for (size_t at = r.print_out.find("SWEEP NO="); at != std::string::npos;
       at = r.print_out.find("SWEEP NO=", at + 1))
    r.last_sweep = std::atoi(r.print_out.c_str() + at + 9);
  // The text field file: title, flags, two lines of integers (NX NY NZ NPHI ...), a line of
  // reals, the names (19 to a line), the face coordinates; then the dump flags and, slab by
  // slab, one block of 6E13.6 lines per dumped variable.
  const std::vector<std::string> lines = dir.read_lines(dir.settings().dump_file());
  if (lines.size() < 6) {
    ADD_FAILURE() << "no field file";
    return r;
  }
  std::istringstream counts(lines[2]);
  int nphi = 0;
  counts >> r.nx >> r.ny >> r.nz >> nphi;
  // The names, 19 to a line.
  std::vector<std::string> names;
  size_t at = 5;
  for (; at < lines.size() && static_cast<int>(names.size()) < nphi; ++at)
    for (size_t c = 0; c + 4 <= lines[at].size() && static_cast<int>(names.size()) < nphi; c += 4)
      names.push_back(lines[at].substr(c, 4));
  for (auto& name : names) name.erase(name.find_last_not_of(' ') + 1);
  const int per_block = (r.nx * r.ny + 5) / 6;
  at += static_cast<size_t>((r.nx + 5) / 6 + (r.ny + 5) / 6 + (r.nz + 5) / 6);
  auto is_flags = [](const std::string& l) {
    return !l.empty() && l.find_first_not_of("TF") == std::string::npos;
  };
  while (at < lines.size() && !is_flags(lines[at])) ++at;
  if (at >= lines.size()) {
    ADD_FAILURE() << "no dump flags in the field file";
    return r;
  }
  std::string flags;
  while (at < lines.size() && is_flags(lines[at]) && static_cast<int>(flags.size()) < nphi)
    flags += lines[at++];
  for (int iz = 1; iz <= r.nz; ++iz) {
    for (int n = 0; n < nphi && n < static_cast<int>(flags.size()); ++n) {
      if (flags[static_cast<size_t>(n)] != 'T') continue;
      std::vector<float>& f = r.fields[names[static_cast<size_t>(n)]];
      for (int k = 0; k < per_block && at < lines.size(); ++k, ++at)
        for (size_t c = 0; c + 13 <= lines[at].size(); c += 13)
          f.push_back(std::strtof(lines[at].substr(c, 13).c_str(), nullptr));  // subnormals too
    }
  }
  return r;
}

CaseResult run_case(const BrxdatFile& file, double time_limit) {
  CaseDirectory dir;
  return run_case(dir, file, time_limit);
}

double nett_source(const std::string& print_out, const std::string& variable,
                   const std::string& patch) {
  std::string v = variable, p = patch;
  v.resize(4, ' ');
  const std::string key = "Nett source of " + v + " at patch named: " + p;
  const size_t found = print_out.rfind(key);
  EXPECT_NE(found, std::string::npos) << variable << " " << patch;
  return found == std::string::npos
             ? 0.0
             : std::atof(print_out.c_str() + print_out.find('=', found) + 1);
}

}  // namespace braxo::testing_support
