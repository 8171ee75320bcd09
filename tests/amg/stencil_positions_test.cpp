// The stencil neighbour numbering NB2LIN and the coupling positions NCOEFF, with their stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "amg/coupling_positions.hpp"
#include "amg/library_messages.hpp"
#include "amg/stencil_numbering.hpp"
#include "util/messages/stop.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo {
namespace {

using testing_support::RecordedUnit;

// Entries (from 1) of the table that are not 0, with their numbers.
std::map<int, int> filled(int ni, int nj, int nk, int npts) {
  // The table has one entry for each offset of -1, 0 or +1 along I, J and K. Counted from 1,
  // offset (di, dj, dk) sits at 1 + (di + 1) + 3 (dj + 1) + 9 (dk + 1), so the centre is entry 14.
  int32_t nb[27];
  // Starting from -1 exposes an entry that NB2LIN leaves unwritten, since the check for >= 0 then
  // fails; a start from 0 would pass it off as an absent neighbour.
  std::fill(nb, nb + 27, -1);
  NB2LIN(ni, nj, nk, npts, nb);
  std::map<int, int> out;
  for (int p = 0; p < 27; ++p) {
    EXPECT_GE(nb[p], 0);
    if (nb[p] != 0) out[p + 1] = nb[p];
  }
  return out;
}

TEST(StencilNumbering, TablesOfTheGridShapes) {
  // On a line the +1 neighbour is number 1, the -1 neighbour 2 and the centre 3, whichever axis
  // the line follows.
  EXPECT_EQ(filled(4, 1, 1, 3), (std::map<int, int>{{15, 1}, {13, 2}, {14, 3}}));
  EXPECT_EQ(filled(1, 4, 1, 3), (std::map<int, int>{{17, 1}, {11, 2}, {14, 3}}));
  EXPECT_EQ(filled(1, 1, 4, 3), (std::map<int, int>{{23, 1}, {5, 2}, {14, 3}}));
  // In a plane the second axis takes the outer numbers (+1 is 1, -1 is 5) and the first axis 2 for
  // -1 and 4 for +1, around the centre's 3.
  EXPECT_EQ(filled(10, 10, 1, 5), (std::map<int, int>{{17, 1}, {13, 2}, {14, 3}, {15, 4}, {11, 5}}));
  EXPECT_EQ(filled(5, 1, 3, 5), (std::map<int, int>{{23, 1}, {13, 2}, {14, 3}, {15, 4}, {5, 5}}));
  EXPECT_EQ(filled(1, 4, 4, 5), (std::map<int, int>{{23, 1}, {11, 2}, {14, 3}, {17, 4}, {5, 5}}));
  EXPECT_EQ(filled(3, 3, 3, 7), (std::map<int, int>{{17, 1}, {13, 2}, {14, 3}, {15, 4}, {11, 5},
                                                    {23, 6}, {5, 7}}));
  const std::map<int, int> nine = filled(10, 10, 1, 9);
  EXPECT_EQ(nine.size(), 9u);
  EXPECT_EQ(nine.at(16), 6);  // west and north
  EXPECT_EQ(nine.at(18), 7);
  // Entry 18 = 1 + 2 + 6 + 9 is east and north; 10 and 12 are the two southern corners.
  EXPECT_EQ(nine.at(10), 8);
  EXPECT_EQ(nine.at(12), 9);
  // 27 points: every entry numbered once; 8 is (-1, +1, +1), 27 is (+1, -1, -1).
  const std::map<int, int> all = filled(3, 3, 3, 27);
  std::vector<int> numbers;
  for (const auto& [p, n] : all) numbers.push_back(n);
  // Once sorted, the numbers must read 1 to 27, which rules out both a repeat and a gap.
  std::sort(numbers.begin(), numbers.end());
  for (int k = 0; k < 27; ++k) EXPECT_EQ(numbers[static_cast<size_t>(k)], k + 1);
  EXPECT_EQ(all.at(1 + 0 + 6 + 18), 8);
  EXPECT_EQ(all.at(1 + 2 + 0 + 0), 27);
  // A stencil size the library does not know: an empty table and no message.
  EXPECT_TRUE(filled(10, 10, 1, 4).empty());
}

// Each size here is valid for some other grid shape, and that mismatch stops the run, unlike the
// unknown size 4 above, which returns quietly.
TEST(StencilNumbering, StencilThatDoesNotSuitTheGridStops) {
  struct Case {
    int ni, nj, nk, npts;
    std::vector<std::string> lines;
  } cases[] = {{10, 10, 1, 7, {"", " ERROR NPTS=7 IN NB2L", ""}},
               {10, 10, 10, 5, {"", " ERROR NPTS=5 IN NB2L", ""}},
               {10, 10, 1, 3, {"", " ERROR NPTS=3 IN NB2L", ""}},
               {10, 1, 1, 9, {"", " ERROR NPTS=9 IN NB2L", ""}},
               {10, 10, 1, 27, {"", " ERROR NPTS=27 IN NB2L", ""}},
               {1, 1, 1, 3, {" ERROR IN TOPOIN : (NI,NJ,NK)=    1    1    1"}}};
  for (const Case& c : cases) {
    RecordedUnit unit(81);
    // Set before the call, so that the text written ahead of the stop lands in the recorder.
    multigrid_unit = unit.unit();
    int32_t nb[27];
    EXPECT_THROW(NB2LIN(c.ni, c.nj, c.nk, c.npts, nb), ProgramStop);
    EXPECT_EQ(unit.records(), c.lines);
  }
}

TEST(CouplingPositions, CodesOfEachArrangement) {
  struct Case {
    int ni, nj, nk, iar;
    const char* code;
    // Positions count from 1. Dense blocks (IAR 0) are stored column by column: "CW" in three
    // dimensions is row 4, column 3 of a 4 x 4 block, (3 - 1) * 4 + 4 = 12. A grid shape that IAR
    // 1 or 2 does not cover gives 0 without a stop.
    int position;
  } cases[] = {
      {5, 5, 5, 4, "ZV", 16}, {5, 5, 5, 4, "CS", 7},  {5, 5, 5, 4, "U", 4},   {1, 1, 1, 4, "XW", 12},
      {5, 5, 5, 3, "CW", 10}, {5, 5, 5, 3, "ZP", 7},  {5, 5, 5, 3, "XS", 4},  {5, 5, 5, 3, "P", 7},
      {10, 1, 10, 1, "ZW", 2}, {10, 1, 10, 1, "CW", 7}, {10, 1, 10, 1, "W", 4}, {10, 1, 10, 1, "ZS", 4},
      {10, 10, 1, 1, "XU", 1}, {10, 10, 1, 1, "YP", 5}, {10, 10, 1, 1, "CV", 7}, {10, 10, 1, 1, "P", 5},
      {10, 10, 1, 2, "XV", 8}, {10, 10, 1, 2, "YU", 9}, {1, 10, 10, 2, "ZV", 9}, {1, 10, 10, 2, "V", 3},
      {10, 10, 10, 2, "XU", 0}, {10, 10, 10, 1, "P", 0},
      {1, 10, 1, 5, "YV", 1},  {1, 10, 1, 5, "CV", 2},  {1, 10, 1, 5, "YP", 3},  {1, 10, 1, 5, "CP", 4},
      {1, 10, 1, 5, "V", 2},   {1, 10, 1, 5, "P", 3},   {1, 10, 1, 5, "YS", 2},  {1, 10, 1, 5, "CS", 3},
      {10, 10, 10, 0, "W", 3}, {10, 10, 10, 0, "P", 4}, {10, 10, 10, 0, "XV", 5}, {10, 10, 10, 0, "CW", 12},
      {10, 10, 1, 0, "CV", 6}, {10, 10, 1, 0, "YP", 8}, {10, 10, 1, 0, "CS", 3},
      {1, 1, 1, 0, "XU", 1},   {1, 1, 1, 0, "CP", 4},   {6, 1, 1, 0, "P", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NCOEFF(c.ni, c.nj, c.nk, c.iar, c.code), c.position)
        << c.ni << "x" << c.nj << "x" << c.nk << " IAR " << c.iar << " " << c.code;
  }
}

// A code can be defined for one shape only: "W" is 3 on a dense three-dimensional grid but stops
// on a 5 x 5 x 1 plane. The message pads it to two characters, and an IAR of two digits prints as
// "*".
TEST(CouplingPositions, UndefinedCodesAndArrangementsStop) {
  struct Case {
    int ni, nj, nk, iar;
    const char* code;
    std::vector<std::string> lines;
  } cases[] = {
      {10, 1, 10, 1, "YV", {"", " NCOEFF : UNDEFINED STRING : YV", "          FOR IAR = 1", ""}},
      {1, 10, 1, 5, "XU", {"", " NCOEFF : UNDEFINED STRING : XU", "          FOR IAR = 5", ""}},
      {5, 5, 5, 3, "XV", {"", " NCOEFF : UNDEFINED STRING : XV", "          FOR IAR = 3", ""}},
      {5, 5, 1, 0, "W", {"", " NCOEFF : UNDEFINED STRING : W ", "          FOR IAR = 0", ""}},
      {5, 5, 5, 7, "XU", {"", " NCOEFF : UNDEFINED IAR VALUE :7", ""}},
      {5, 5, 5, 12, "XU", {"", " NCOEFF : UNDEFINED IAR VALUE :*", ""}},
  };
  for (const Case& c : cases) {
    RecordedUnit unit(82);
    multigrid_unit = unit.unit();
    EXPECT_THROW(NCOEFF(c.ni, c.nj, c.nk, c.iar, c.code), ProgramStop) << c.code;
    EXPECT_EQ(unit.records(), c.lines);
  }
}

}  // namespace
}  // namespace braxo
