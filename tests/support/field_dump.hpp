// Case kit: the fields of a run's text field file (PHI), read independently of the solver's own
// restart reader.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/case_directory.hpp"

namespace braxo::testing_support {

struct DumpedFields {
  int nx = 0, ny = 0, nz = 0;
  // By variable name; cell (IX, IY, IZ) at (IZ-1)*NX*NY + (IX-1)*NY + IY-1.
  std::map<std::string, std::vector<float>> fields;
};

// The dumped fields of the run in `dir` (its dump file, as the settings name it). A file that is
// missing or cut fails the running test and gives what could be read.
DumpedFields read_dumped_fields(const CaseDirectory& dir);
// The same from the file's lines.
DumpedFields read_dumped_fields(const std::vector<std::string>& lines);

}  // namespace braxo::testing_support
