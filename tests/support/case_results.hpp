// Case kit: what a steady run of a composed case leaves, read back independently of the solver's
// own readers: the fields of the text field file dumped at its end, at their stored positions,
// the sweep number of its last print and the printed output.
//
//   const CaseResult r = run_case(file);           // in a fresh case directory
//   const std::vector<float>& u = r.fields.at("U1");  // (IZ-1)*NXNY + (IX-1)*NY + IY-1
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {

struct CaseResult {
  int nx = 0, ny = 0, nz = 0;
  std::map<std::string, std::vector<float>> fields;  // by name; index (IZ-1)*NXNY + (IX-1)*NY + IY-1
  int last_sweep = 0;
  std::string print_out;
  SolverRun run;
};

// Runs the composed file in `dir` (the test writes its other files first) and reads the field
// file and the printed output; a run that does not end normally fails the test.
CaseResult run_case(const CaseDirectory& dir, const BrxdatFile& file, double time_limit = 60);
// The same in a fresh case directory.
CaseResult run_case(const BrxdatFile& file, double time_limit = 60);

// The value of the last printed "Nett source of <variable> at patch named: <patch>" line; fails
// the test when there is none.
double nett_source(const std::string& print_out, const std::string& variable,
                   const std::string& patch);

}  // namespace braxo::testing_support
