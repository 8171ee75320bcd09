// The wall distance of a run: a plane channel that solves LTLS, its fields read back from the
// plain field file the run saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/run_solver.hpp"

namespace braxo {
namespace {

using testing_support::BrxdatFile;
using testing_support::BrxdatRun;
using testing_support::CaseDirectory;
using testing_support::SolverRun;

constexpr int kNx = 3, kNy = 10, kNphi = 18, kLtls = 16, kWdis = 17, kWgap = 18;
constexpr double kH = 1.0, kDy = kH / kNy;

// The saved fields of the one slab, by variable number: after the line of dump flags (one T or
// F per variable), each dumped variable's NX*NY values, six 13-character fields a line.
std::vector<std::vector<double>> saved_fields(const std::vector<std::string>& lines) {
  const std::string flags_of_ours = std::string(kLtls - 1, 'F') + "TTT";
  const auto flags = std::find(lines.begin(), lines.end(), flags_of_ours);
  std::vector<std::vector<double>> fields(kNphi + 1);
  if (flags == lines.end()) {
    ADD_FAILURE() << "no line of dump flags " << flags_of_ours;
    return fields;
  }
  std::vector<double> values;
  for (auto line = flags + 1; line != lines.end() && values.size() < 3u * kNx * kNy; ++line)
    for (size_t at = 0; at + 13 <= line->size(); at += 13)
      values.push_back(std::stod(line->substr(at, 13)));
  if (values.size() < 3u * kNx * kNy) {
    ADD_FAILURE() << "the field file ends before its fields";
    return fields;
  }
  for (int n : {kLtls, kWdis, kWgap}) {
    const auto first = values.begin() + (n - kLtls) * kNx * kNy;
    fields[n].assign(first, first + kNx * kNy);
  }
  return fields;
}

// Between walls at y = 0 and y = h the length-scale equation is div(grad L) + 1 = 0 with L = 0 on
// the walls: the assembly takes the cell volume as the source, exchange coefficient 1 and a link
// 2A/dy from a wall cell to its wall (half a cell away). On NY uniform cells of height dy,
//   L_j = y_j (h - y_j)/2 + c,   y_j = (j - 1/2) dy,
// solves the discrete equations: the quadratic satisfies the three-point interior rows exactly
// for any constant c, and the wall row (A/dy)(L_2 - L_1) - (2A/dy) L_1 + A dy = 0 reads
// (dy h/2 - dy^2) - (dy h/2 - dy^2/4 + 2c) + dy^2 = 0, so c = dy^2/8: the half-cell wall links
// add dy^2/8 to the continuous solution.
//
// The wall distance from that L: the central difference of a quadratic is exact, so
// G = |h/2 - y| in inner rows; in a wall row the one-sided low part L_1/(dy/2) equals
// (h - dy/2)/2 + dy/4, and with the high part (h - 2dy)/2 the mean is again h/2 - y_1.
// S = sqrt(G^2 + 2L) = sqrt(h^2/4 + 2c) everywhere, so
//   WDIS = min(y, h - y) + e,  WGAP = h + 2e,  e = sqrt(h^2/4 + dy^2/4) - h/2 (about dy^2/(4h)),
// in every row, the wall rows included.
TEST(WallDistanceRun, ChannelLengthScaleMatchesItsDiscreteSolution) {
  CaseDirectory dir;
  dir.set_prefix("PHIDA", "F");  // the plain field file, read back as text
  BrxdatFile file;
  BrxdatRun& run = file.add_run().title("LTLS in a plane channel").set("SAVE", true);
  run.set("NX", kNx).set("NY", kNy).set("NZ", 1);
  run.set("XULAST", 0.3).set("YVLAST", kH).set("ZWLAST", 1.0).set("LSWEEP", 3);
  run.set("NPHI", kNphi);
  run.variable(kLtls, "LTLS").set("ISLN", 6).set("LITER", 100).set("ENDIT", 1.0e-7);
  run.variable(kWdis, "WDIS").set("ISLN", 2);
  run.variable(kWgap, "WGAP").set("ISLN", 2);
  run.patch("LOWER", "SWALL", {.ixl = kNx});
  run.patch("UPPER", "NWALL", {.ixl = kNx, .iyf = kNy, .iyl = kNy});
  dir.write_brxdat(file);

  const SolverRun r = testing_support::run_solver(dir, 30);
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  const std::string dump = dir.settings().dump_file();
  ASSERT_TRUE(dir.has_file(dump)) << r.out;
  const std::vector<std::vector<double>> f = saved_fields(dir.read_lines(dump));
  if (f[kLtls].empty()) return;

  const double c = kDy * kDy / 8.0;
  const double e = std::sqrt(kH * kH / 4.0 + kDy * kDy / 4.0) - kH / 2.0;
  for (int ix = 1; ix <= kNx; ++ix)
    for (int iy = 1; iy <= kNy; ++iy) {
      SCOPED_TRACE(testing::Message() << "IX " << ix << " IY " << iy);
      const size_t i = static_cast<size_t>(iy - 1 + (ix - 1) * kNy);
      const double y = (iy - 0.5) * kDy;
      // Single-precision solution of the equations: a few units of the seventh digit.
      EXPECT_NEAR(f[kLtls][i], y * (kH - y) / 2.0 + c, 2.0e-6);
      // The offset e (0.0025 here) is what the discrete L implies; the field agrees with it to
      // single precision, far inside the offset itself.
      EXPECT_NEAR(f[kWdis][i], std::min(y, kH - y) + e, 2.0e-6);
      EXPECT_NEAR(f[kWdis][i] - std::min(y, kH - y), e, e / 100.0);
      EXPECT_NEAR(f[kWgap][i], kH + 2.0 * e, 4.0e-6);
    }
}

}  // namespace
}  // namespace braxo
