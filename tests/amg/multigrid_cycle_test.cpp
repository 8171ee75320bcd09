// The cycle's schedule and the order of its transfers and smoothings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "amg/library_driver.hpp"
#include "amg/model_equations.hpp"
#include "amg/multigrid_cycle.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo {
namespace {

using testing_support::RecordedUnit;

std::vector<int> schedule(int icycle, int nlev) {
  std::vector<int> levels = {1};
  int l = MGNEXT(1, icycle, nlev);
  levels.push_back(l);
  while (l != 1) levels.push_back(l = MGNEXT(l, icycle, nlev));
  return levels;
}

TEST(MultigridCycle, Schedules) {
  EXPECT_EQ(MGNEXT(1, 0, 1), 1);
  EXPECT_EQ(MGNEXT(1, 1, 1), 1);
  EXPECT_EQ(schedule(0, 2), (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(schedule(1, 2), (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(schedule(0, 3), (std::vector<int>{1, 2, 3, 2, 1}));
  EXPECT_EQ(schedule(0, 4), (std::vector<int>{1, 2, 3, 4, 3, 2, 1}));
  EXPECT_EQ(schedule(0, 5), (std::vector<int>{1, 2, 3, 4, 5, 4, 3, 2, 1}));
  EXPECT_EQ(schedule(1, 3), (std::vector<int>{1, 2, 3, 2, 3, 2, 1}));
  EXPECT_EQ(schedule(1, 4), (std::vector<int>{1, 2, 3, 4, 3, 4, 3, 2, 3, 4, 3, 4, 3, 2, 1}));
  EXPECT_EQ(schedule(1, 5), (std::vector<int>{1, 2, 3, 4, 5, 4, 5, 4, 3, 4, 5, 4, 3, 2, 3, 4, 5,
                                               4, 3, 4, 5, 4, 5, 4, 3, 2, 1}));
}

// One cycle of a line of 9 cells (levels of 9, 5 and 3) with the debug code 1961: every
// smoothing writes its "[ L]  -> sweeps" line, and every level reached on the way down its
// "GRID=" heading and its operator print (the centre plane "AP" of a scalar operator).
std::vector<std::string> cycle_trace(int icycle, int ni) {
  RecordedUnit unit(77);
  const amg_model::Grid g{ni, 1, 1};
  std::vector<float> a(3 * ni, 0.0f), x = amg_model::random_start(g, 3), s(ni, 0.0f), r(ni);
  for (int i = 0; i < ni; ++i) {
    a[3 * i + 0] = i < ni - 1 ? -1.0f : 0.0f;
    a[3 * i + 1] = i > 0 ? -1.0f : 0.0f;
    a[3 * i + 2] = 2.0f;
  }
  std::vector<float> ctrl = {float(ni), 1, 1, 1, 3, float(unit.unit()), float(icycle), 0, 1, 2, 1,
                             0, 1, 0, 0, 0, 0.95f, 0, 1, 1961, 0, 0};
  int32_t nc, nwf, nwc, nlev, lw;
  MGCHCK(ni, 1, 1, 3, 1, 0, -1, 0, 0, 0, 0, 6, nc, nwf, nwc, nlev, lw);
  std::vector<float> w(lw + 1);
  MGSOLV(w.data(), a.data(), x.data(), s.data(), r.data(), ctrl.data(), lw);
  std::vector<std::string> steps;
  for (const std::string& line : unit.records()) {
    if (line.rfind("  [", 0) == 0) steps.push_back(line.substr(2, 5) + line.substr(9, 6));
    if (line.rfind(" GRID=", 0) == 0) steps.push_back("GRID " + line.substr(line.size() - 1));
    if (line == " AP") steps.push_back("AP");
  }
  return steps;
}

TEST(MultigridCycle, OrderOfTransfersAndSmoothings) {
  EXPECT_EQ(cycle_trace(0, 9),
            (std::vector<std::string>{"GRID 2", "AP", "[ -2]->   1", "GRID 3", "AP",
                                      "[ -3]->   1", "[  2]->   2", "[  1]->   2"}));
  EXPECT_EQ(cycle_trace(1, 9),
            (std::vector<std::string>{"GRID 2", "AP", "[ -2]->   1", "GRID 3", "AP",
                                      "[ -3]->   1", "[  2]->   2", "GRID 3", "AP", "[ -3]->   1",
                                      "[  2]->   2", "[  1]->   2"}));
  // One level: a cycle is the finest level's smoothing alone.
  EXPECT_EQ(cycle_trace(0, 3), (std::vector<std::string>{"[  1]->   2"}));
}

}  // namespace
}  // namespace braxo
