// Case kit: the text field file read back.
#include "support/field_dump.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace braxo::testing_support {

BrxdatFile stored_fields_dump(int nz, double value) {
  BrxdatFile file;
  BrxdatRun& run = file.add_run().title("stored fields").set("SAVE", true).set("TSTSWP", 1);
  run.set("NX", 100).set("NY", 100).set("NZ", nz).set("XULAST", 1.0).set("YVLAST", 1.0);
  run.set("ZWLAST", 1.0).set("NPHI", 8);
  const char* names[] = {"P1", "P2", "U1", "U2", "V1", "V2", "W1", "W2"};
  for (int v = 1; v <= 8; ++v) run.variable(v, names[v - 1]).set("ISLN", 2).set("FIINIT", value);
  return file;
}

DumpedFields read_dumped_fields(const CaseDirectory& dir) {
  return read_dumped_fields(dir.read_lines(dir.settings().dump_file()));
}

DumpedFields read_dumped_fields(const std::vector<std::string>& lines) {
  DumpedFields r;
  // Title, flags, two lines of integers (NX NY NZ NPHI ...), a line of reals, the names, the
  // face coordinates; then the dump flags and, slab by slab, one block of 6E13.6 lines per
  // dumped variable.
  if (lines.size() < 6) {
    ADD_FAILURE() << "no field file";
    return r;
  }
  std::istringstream counts(lines[2]);
  int nphi = 0;
  counts >> r.nx >> r.ny >> r.nz >> nphi;
  // The names, 19 to a line.
  constexpr int kNamesPerLine = 19;
  const int name_lines = (nphi + kNamesPerLine - 1) / kNamesPerLine;
  std::vector<std::string> names;
  for (int n = 0; n < nphi; ++n) {
    const size_t line = 5 + static_cast<size_t>(n / kNamesPerLine);
    const size_t column = static_cast<size_t>(4 * (n % kNamesPerLine));
    if (line >= lines.size() || column >= lines[line].size()) {
      ADD_FAILURE() << "the field file's names are cut";
      return r;
    }
    names.push_back(lines[line].substr(column, 4));
  }
  for (auto& name : names) name.erase(name.find_last_not_of(' ') + 1);
  const int per_block = (r.nx * r.ny + 5) / 6;
  size_t at = 5 + static_cast<size_t>(name_lines + (r.nx + 5) / 6 + (r.ny + 5) / 6 +
                                      (r.nz + 5) / 6);
  auto is_flags = [](const std::string& l) {
    return !l.empty() && l.find_first_not_of("TF") == std::string::npos;
  };
  while (at < lines.size() && !is_flags(lines[at])) ++at;
  if (at >= lines.size()) {
    ADD_FAILURE() << "no dump flags in the field file";
    return r;
  }
  // The flags, 78 to a line.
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

}  // namespace braxo::testing_support
