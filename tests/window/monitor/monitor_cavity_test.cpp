// The lid-driven cavity on a small grid with the monitor on: a kept snapshot steers the run, the
// final picture's residual curves lie where the printed residual plot puts them, and the plot
// patches and monitor plots appear in the printed output at the field print.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"
#include "window/display/pillow.hpp"
#include "support/test_readers.hpp"

namespace braxo {
namespace {

using testing_support::BrxdatFile;
using testing_support::BrxdatRun;
using testing_support::CaseDirectory;
using testing_support::SolverRun;

constexpr int kCells = 12;
constexpr int kSweeps = 30;

// The repository's cavity (Re 100, walls, moving lid) on 12 x 12 cells for 30 sweeps, P1, U1
// and V1 monitored (IPRN 11 * 13: spot values and residuals, in the window and in the printed
// plots), the monitor on (TSTSWP 10001), a contour patch of U1 over the whole plane and a
// line-printer profile of U1 up the vertical centre line.
BrxdatFile small_cavity() {
  BrxdatFile file =
      testing_support::monitored_cavity(kCells, kSweeps, "Lid-driven square cavity, monitored",
                                        10001, 143);
  BrxdatRun& run = file.run(1);
  run.set("IPLTF", 1).set("IPLTL", kSweeps).set("NPLT", 1).set("ITABL", 2);
  run.patch("MAPU", "CONTUR", {.ixl = kCells, .iyl = kCells});
  run.coval("MAPU", "U1", 0.0f, 10.0f);
  run.patch("CENTRE", "PROFIL", {.ixf = kCells / 2, .ixl = kCells / 2, .iyl = kCells});
  run.coval("CENTRE", "U1", -1.0f, 1.0f);
  return file;
}

// The rows of a tabulation in the printed output that follows the title line: the abscissa
// and the ordinates of each row, up to the blank line that ends it.
std::vector<std::vector<double>> tabulation(const std::vector<std::string>& lines,
                                            const std::string& title) {
  std::vector<std::vector<double>> rows;
  auto at = std::find_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.find(title) != std::string::npos; });
  while (at != lines.end() && at->find("Tabulation of abscissa") == std::string::npos) ++at;
  if (at == lines.end() || ++at == lines.end()) return rows;  // the heading line follows
  for (++at; at != lines.end() && at->find_first_not_of(' ') != std::string::npos; ++at) {
    std::istringstream in(*at);
    std::vector<double> row;
    for (double v = 0.0; in >> v;) row.push_back(v);
    rows.push_back(row);
  }
  return rows;
}

int count_lines_with(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.find(text) != std::string::npos;
  }));
}

// The value after "=" of the monicurr line that begins with the key.
double monicurr_value(const std::vector<std::string>& lines, const std::string& key) {
  for (const std::string& l : lines)
    if (l.rfind(key, 0) == 0) return std::stod(l.substr(l.find('=') + 1));
  ADD_FAILURE() << "no line " << key << " in monicurr";
  return 0.0;
}

// The top of a residual axis (log of the largest residual h over the cut-off's log lo), rounded
// up to two significant figures: to tenths below 10, to units from 10 to 100; at least 1.
double residual_axis_top(double lo, double h) {
  const double m = std::max(std::fabs(h), std::fabs(lo));
  const double unit = std::pow(10.0, std::floor(std::log10(m)) - 1.0);
  return std::max(std::floor(h / unit - 0.0001 + 1.0) * unit, 1.0);
}

// The same monitored case run twice, once with a kept snapshot, for all tests of the suite.
class MonitorCavity : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    on_ = new CaseDirectory(CaseDirectory::installation_settings);
    steered_ = new CaseDirectory(CaseDirectory::installation_settings);
    on_->write_brxdat(small_cavity());
    steered_->write_brxdat(small_cavity());
    steered_->set_reference({.iref = 26, .name = "stopjob", .comment = "stop file", .lu = 26,
                             .iopen = 2, .iclose = 1});
    steered_->write_file("snapshot", "IX = 3\nU1 = 0.05\n");
    for (CaseDirectory* dir : {on_, steered_}) {
      const SolverRun r = testing_support::run_solver(*dir, 60);
      ran_ = ran_ && r.exit_status == 0 && !r.timed_out;
      if (!ran_) std::cerr << dir->path() << "\n" << r.out << r.err;
    }
  }
  static void TearDownTestSuite() {
    delete on_;
    delete steered_;
  }
  void SetUp() override { ASSERT_TRUE(ran_) << "a monitored cavity run failed"; }
  static inline CaseDirectory* on_ = nullptr;
  static inline CaseDirectory* steered_ = nullptr;
  static inline bool ran_ = true;
};

TEST_F(MonitorCavity, PlotsAtTheFieldPrintAndTheSnapshotSteersTheRun) {
  // The monitor plots and the contour patch come once, with the field print of the last sweep,
  // and hold every sweep of the plot range.
  const std::vector<std::string> result = on_->read_lines("result");
  EXPECT_EQ(count_lines_with(result, "spot values vs sweep or iteration number"), 1);
  EXPECT_EQ(count_lines_with(result, "residuals vs sweep or iteration number"), 1);
  EXPECT_EQ(count_lines_with(result, " PATCH(MAPU    ,CONTUR,   1,  12,   1,  12,   1,   1,   1,   1)"), 1);
  EXPECT_EQ(count_lines_with(result, "Contour plot of U1"), 1);
  // The centre-line profile: one row per cell up the line, U1 rising to the lid's direction.
  auto profile = std::find(result.begin(), result.end(),
                           " PROFILE PLOT OF U1   MIN=-0.100E+01 MAX= 0.100E+01");
  ASSERT_NE(profile, result.end());
  ASSERT_GT(result.end() - profile, 3 + kCells);
  std::vector<double> u;
  for (int iy = 1; iy <= kCells; ++iy) {
    std::istringstream row(profile[2 + iy]);
    int index = 0;
    double value = 0.0;
    row >> index >> value;
    EXPECT_EQ(index, iy);
    u.push_back(value);
  }
  EXPECT_LT(*std::min_element(u.begin(), u.end()), 0.0);  // the return flow below the centre
  EXPECT_EQ(std::max_element(u.begin(), u.end()) - u.begin(), kCells - 1);
  const auto residuals = tabulation(result, "residuals vs sweep or iteration number");
  ASSERT_EQ(residuals.size(), static_cast<std::size_t>(kSweeps));
  for (int s = 1; s <= kSweeps; ++s) EXPECT_EQ(residuals[s - 1].at(0), s);

  // The kept snapshot's location and relaxation are taken: the solution changes with them.
  const std::string dump = on_->settings().dump_file();
  EXPECT_NE(steered_->read_file(dump), on_->read_file(dump));
  EXPECT_TRUE(steered_->has_file("snapshot"));
  const std::vector<std::string> current = steered_->read_lines("monicurr");
  EXPECT_EQ(monicurr_value(current, "IX ="), 3.0);
  EXPECT_EQ(monicurr_value(current, "IY ="), 6.0);
  EXPECT_NEAR(monicurr_value(current, "U1   ="), 0.05, 1e-7);
  EXPECT_NEAR(monicurr_value(on_->read_lines("monicurr"), "U1   ="), 0.02, 1e-7);
  EXPECT_EQ(count_lines_with(steered_->read_lines("result"), "    IXMON=     3    IYMON=     6"), 1);
  EXPECT_EQ(count_lines_with(on_->read_lines("result"), "    IXMON=     6    IYMON=     6"), 1);
}

// The end picture's residual curves (the table-of-figures layout: the right plot from x 0.52,
// 0.46 wide, y 0.5 to 0.9; world 0..1 across the 4096 x 3120 device of the whole image) lie
// within 2 pixels of where the printed residual plot's figures put them. The curves of P1, U1
// and V1 are drawn in that order in palette colours 15, 13 and 11; a point under a later curve
// drawn within 2 pixels of it may be covered.
TEST_F(MonitorCavity, EndPictureShowsTheResidualsTheRunPrinted) {
  BRAXO_NEEDS_PILLOW();
  const auto residuals = tabulation(on_->read_lines("result"), "residuals vs sweep or iteration number");
  ASSERT_EQ(residuals.size(), static_cast<std::size_t>(kSweeps));
  const testing_support::PillowImage image = testing_support::decode_with_pillow(on_->path("gxmoni.gif"));
  ASSERT_TRUE(image.ok);
  ASSERT_EQ(image.mode, "P");
  // The curves are the residual ratios themselves (the run chooses its references, SELREF, and
  // the monitor shows their ratios all the same): ratio 1, log 0, is the plot's lower edge.
  const double cut = 1.0;
  const double lo = std::log10(cut);
  constexpr int kCurves = 3;
  std::vector<std::vector<std::pair<int, int>>> pixels(kCurves);
  for (int k = 0; k < kCurves; ++k) {
    double h = lo;
    for (const auto& row : residuals) h = std::max(h, std::log10(std::max(row.at(k + 1) * cut, cut)));
    const double hi = residual_axis_top(lo, h);
    for (int j = 1; j <= kSweeps; ++j) {
      const double v = std::log10(std::max(residuals[j - 1].at(k + 1) * cut, cut));
      const double x = 0.52 + (j - 1) * 0.46 / (kSweeps - 1);
      const double y = 0.5 + (v - lo) * 0.4 / (hi - lo);
      pixels[k].emplace_back(static_cast<int>(std::lround((image.width - 1) * x * 4096.0 / 4095.0)),
                             static_cast<int>(std::lround((image.height - 1) * (1.0 - y))));
    }
  }
  auto colour_near = [&](std::pair<int, int> p, int colour) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const int x = p.first + dx, y = p.second + dy;
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
        if (image.indices[static_cast<std::size_t>(y * image.width + x)] == colour) return true;
      }
    return false;
  };
  for (int k = 0; k < kCurves; ++k) {
    for (int j = 0; j < kSweeps; ++j) {
      const auto p = pixels[k][j];
      bool covered = false;
      for (int later = k + 1; later < kCurves; ++later) {
        const auto q = pixels[later][j];
        covered = covered || (std::abs(q.first - p.first) <= 2 && std::abs(q.second - p.second) <= 2);
      }
      EXPECT_TRUE(colour_near(p, 15 - 2 * k) || covered)
          << "curve " << k + 1 << " sweep " << j + 1 << " at pixel " << p.first << "," << p.second;
    }
  }
}

}  // namespace
}  // namespace braxo
