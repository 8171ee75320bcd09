// The plane tables of a three-dimensional run (YZPR: y-z planes, one per IX; XZPR: x-z planes,
// one per IY) read back from the printed output: every printed value is the dumped field's.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"

namespace braxo::testing_support {
namespace {

constexpr int kCells = 5;

// The cube cavity on 5 x 5 x 5 cells for 20 sweeps, every cell printed, the plane print `which`
// chosen.
BrxdatFile printed_cube(const char* which) {
  BrxdatFile file = lid_cavity_3d(kCells, 100.0);
  BrxdatRun& run = file.run(1);
  run.set("LSWEEP", 20).set(which, true);
  run.set("NXPRIN", 1).set("NYPRIN", 1).set("NZPRIN", 1);
  return file;
}

// A printed plane value: the variable, the plane's fixed index, the row index and IZ.
struct PlaneValue {
  std::string variable;
  int fixed, row, iz;
  double value;
};

// The values of the plane tables whose title is `title` ("YZPR" or "XZPR"): after the title line
// (its fixed index), a "Field Values of" heading per variable, then blocks of rows ("IY=" or
// "IX=" with the row index and the values) each closed by its "IZ=" line of the block's indices.
// The residual table that follows ends them.
std::vector<PlaneValue> plane_values(const std::string& print_out, const std::string& title) {
  std::vector<PlaneValue> values;
  std::istringstream in(print_out);
  std::string line, variable;
  int fixed = 0;
  std::vector<std::pair<int, std::vector<double>>> rows;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (line.find("residuals before solution") != std::string::npos) {
      fixed = 0;
    } else if (first == title) {
      std::string equals;
      words >> equals >> fixed;
    } else if (fixed == 0) {
      continue;
    } else if (line.rfind(" Field Values of ", 0) == 0) {
      variable = line.substr(17, 4);
      while (!variable.empty() && variable.back() == ' ') variable.pop_back();
      rows.clear();
    } else if (first == "IY=" || first == "IX=") {
      int row = 0;
      words >> row;
      std::vector<double> v;
      for (double x = 0.0; words >> x;) v.push_back(x);
      rows.emplace_back(row, v);
    } else if (first == "IZ=") {
      std::vector<int> iz;
      for (int k = 0; words >> k;) iz.push_back(k);
      for (const auto& [row, v] : rows)
        for (size_t k = 0; k < v.size() && k < iz.size(); ++k)
          values.push_back({variable, fixed, row, iz[k], v[k]});
      rows.clear();
    }
  }
  return values;
}

TEST(PlanePrint, YzAndXzPlanesHoldTheFields) {
  for (const char* which : {"YZPR", "XZPR"}) {
    SCOPED_TRACE(which);
    const CaseResult r = run_case(printed_cube(which));
    ASSERT_EQ(r.exit_status, 0);
    const bool yz = std::string(which) == "YZPR";
    const std::vector<PlaneValue> printed = plane_values(r.print_out, which);
    // Every cell of every field once: 4 fields of 5^3 cells.
    std::map<std::string, int> per_variable;
    for (const PlaneValue& p : printed) ++per_variable[p.variable];
    for (const char* v : {"P1", "U1", "V1", "W1"})
      EXPECT_EQ(per_variable[v], kCells * kCells * kCells) << v;
    for (const PlaneValue& p : printed) {
      const int ix = yz ? p.fixed : p.row, iy = yz ? p.row : p.fixed;
      const std::vector<float>& f = r.fields.at(p.variable);
      const double want = f[static_cast<size_t>((p.iz - 1) * kCells * kCells + (ix - 1) * kCells + iy - 1)];
      // Four significant digits as printed (1PE11.3); below the print threshold, 0.
      const double tolerance = std::fabs(want) < 1.0e-10 ? 1.0e-10 : 5.0e-4 * std::fabs(want);
      EXPECT_NEAR(p.value, want, tolerance)
          << p.variable << " at " << ix << "," << iy << "," << p.iz;
    }
  }
}

}  // namespace
}  // namespace braxo::testing_support
