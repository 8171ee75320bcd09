// Case kit: reading the text field file.
#include "support/text_field_file.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace braxo::testing_support {

// Walks the lines with one cursor, `at`: past the names, over the coordinates to the flags, then
// through the blocks, appending each slab's values to its variable's vector. Fewer than six lines,
// or no flags line, records a test failure and returns a result without fields.
TextFieldFile read_text_field_file(const std::vector<std::string>& lines) {
  TextFieldFile r;
  if (lines.size() < 6) {
    ADD_FAILURE() << "no field file";
    return r;
  }
  std::istringstream counts(lines[2]);
  int nphi = 0;
  counts >> r.nx >> r.ny >> r.nz >> nphi;
  // The names, 19 of 4 characters to a line (19A4).
  constexpr int kNamesPerLine = 19;
  std::vector<std::string> names;
  size_t at = 5;
  for (int n = 0; n < nphi && at < lines.size(); ++n) {
    std::string line = lines[at];
    // Padding to 76 characters keeps substr within the line when trailing blanks are absent.
    line.resize(4 * kNamesPerLine, ' ');
    std::string name = line.substr(static_cast<size_t>(4 * (n % kNamesPerLine)), 4);
    name.erase(name.find_last_not_of(' ') + 1);
    names.push_back(name);
    if (n % kNamesPerLine == kNamesPerLine - 1 || n == nphi - 1) ++at;
  }
  // Six values to a line, rounded up: 10 x 5 cells give 55 / 6 = 9 lines.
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
  const std::string flags = lines[at++];
  for (int iz = 1; iz <= r.nz; ++iz) {
    for (int n = 0; n < nphi && n < static_cast<int>(flags.size()); ++n) {
      // A variable not dumped has no block in the file, so the cursor must stay put.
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
