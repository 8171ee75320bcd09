// Case kit: the fields of a run's text field file (PHI), read independently of the solver's own
// restart reader, and a run that does nothing but write a large one.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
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

// One sweep without solution over 100 x 100 x nz cells with eight stored fields (P1, P2, U1, U2,
// V1, V2, W1, W2) of the value `value`, but the velocities on the closing faces (east, north,
// high), which are 0: the run reaches its end at once, and writing its field file (80 000 values
// of 13 characters a slab, 1.04 MB) takes long enough to be caught in the middle.
BrxdatFile stored_fields_dump(int nz, double value);

}  // namespace braxo::testing_support
