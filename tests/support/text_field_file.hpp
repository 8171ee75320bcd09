// Case kit: the text field file (PHI) that a run dumps, read independently of the solver's
// reader.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace braxo::testing_support {

struct TextFieldFile {
  int nx = 0, ny = 0, nz = 0;
  // The dumped fields by name; index (IZ-1)*NXNY + (IX-1)*NY + IY-1.
  std::map<std::string, std::vector<float>> fields;
};

// The file's lines: title, flags, two lines of integers (NX NY NZ NPHI ...), a line of reals, the
// names, the face coordinates; then the dump flags and, slab by slab, one block of 6E13.6 lines
// per dumped variable. A file without names or dump flags fails the running test.
TextFieldFile read_text_field_file(const std::vector<std::string>& lines);

}  // namespace braxo::testing_support
