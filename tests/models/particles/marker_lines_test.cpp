// Marker lines: the refinement and loop cutting of ORGNSR and GUNLOP, the volume fraction GMKVOF
// against areas worked out by hand, the marker-line case's fields, and the runs it refuses.
#include "models/particles/marker_lines.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "control/constant_tables.hpp"
#include "models/particles/start_records.hpp"
#include "models/particles/tracker_case.hpp"
#include "rundata/layout/layout_passes.hpp"

namespace braxo {
namespace {

using Marker = testing_support::TrackerCase;
using Point = std::pair<float, float>;

// A 10 x 10 grid on the unit square, lazy particles, C1 stored.
void square(Marker& c) {
  c.grid(10, 10, 1);
  c.settings(10);
  LG[30] = true;
  RG[68] = 1.0f;
  c.variables({Marker::var(1, "P1"), Marker::var(16, "C1"), Marker::var(27, "DEN1")});
  DEN1 = 27;
  c.start_run();
}

// The line as start records, labelled 1, 2, ...
void line(const std::vector<Point>& points) {
  TrackerCommon& t = TRKCOM;
  t.NWREC = 12;
  t.NTRACK = 0;
  t.LASTF = t.FRSTF;
  for (const Point& p : points) {
    float* r = F + t.LASTF;
    for (int w = 1; w <= 12; ++w) r[w] = 0.0f;
    r[1] = -(static_cast<float>(t.NTRACK + 1) + 0.1f);
    r[2] = p.first;
    r[3] = p.second;
    r[8] = static_cast<float>(t.NTRACK + 1);  // a word that shows which record was copied
    t.LASTF += 12;
    t.NTRACK += 1;
  }
  t.LSTLAB = t.NTRACK;
}

std::vector<Point> vertices() {
  std::vector<Point> v;
  for (int32_t k = 1; k <= TRKCOM.NTRACK; ++k)
    v.emplace_back(F[record_location(k) + 2], F[record_location(k) + 3]);
  return v;
}

TEST_F(Marker, RefinementRemovesCrowdedAndInsertsIntoLongSegments) {
  square(*this);
  line({{0.05f, 0.05f}, {0.0505f, 0.05f}, {0.37f, 0.05f}, {0.45f, 0.05f}});
  ORGNSR();
  const std::vector<Point> v = vertices();
  ASSERT_EQ(v.size(), 5u);
  const float expected[] = {0.05f, 0.05f + 0.32f / 3.0f, 0.05f + 0.64f / 3.0f, 0.37f, 0.45f};
  for (std::size_t k = 0; k < 5; ++k) {
    EXPECT_NEAR(v[k].first, expected[k], 1.0e-6f) << k;
    EXPECT_FLOAT_EQ(v[k].second, 0.05f);
  }
  // New vertices are new starts, copies of the vertex they lead to; labels go on from LSTLAB.
  EXPECT_FLOAT_EQ(F[record_location(2) + 1], -5.1f);
  EXPECT_FLOAT_EQ(F[record_location(3) + 1], -6.1f);
  EXPECT_FLOAT_EQ(F[record_location(2) + 8], 3.0f);
  EXPECT_FLOAT_EQ(F[record_location(4) + 1], -3.1f);
  EXPECT_EQ(TRKCOM.LSTLAB, 6);
}

TEST_F(Marker, LoopCuttingMovesTheVertexToTheCrossing) {
  square(*this);
  line({{0.0f, 0.5f}, {0.4f, 0.5f}, {0.3f, 0.6f}, {0.3f, 0.4f}, {0.6f, 0.4f}});
  GUNLOP();
  const std::vector<Point> expected{{0.0f, 0.5f}, {0.3f, 0.5f}, {0.3f, 0.4f}, {0.6f, 0.4f}};
  const std::vector<Point> cut = vertices();
  ASSERT_EQ(cut.size(), expected.size());
  for (std::size_t k = 0; k < cut.size(); ++k) {
    EXPECT_NEAR(cut[k].first, expected[k].first, 1.0e-6f) << k;
    EXPECT_NEAR(cut[k].second, expected[k].second, 1.0e-6f) << k;
  }
  // A crossing beyond the segment is no loop.
  line({{0.0f, 0.5f}, {0.2f, 0.5f}, {0.3f, 0.6f}, {0.3f, 0.4f}});
  GUNLOP();
  EXPECT_EQ(TRKCOM.NTRACK, 4);
}

// Sum of C1 times the cell area after GMKVOF, the cells away from the line keeping `side`.
double volume_right_of(const std::vector<Point>& points,
                       const std::function<int(double, double, double, double)>& side) {
  line(points);
  float* c1 = Marker::slab(16);
  for (int32_t ix = 1; ix <= 10; ++ix) {
    for (int32_t iy = 1; iy <= 10; ++iy) {
      const int s = side(0.1 * (ix - 1), 0.1 * ix, 0.1 * (iy - 1), 0.1 * iy);
      c1[(ix - 1) * 10 + iy] = s > 0 ? 0.999999f : (s < 0 ? 1.0e-6f : 0.5f);
    }
  }
  ISTEP = 2;
  int32_t entry = ENTRY_WEST;
  GMKVOF(16, LB[layout::kword(KXYXU)], LB[layout::kword(KXYYV)], entry);
  double sum = 0.0;
  for (int32_t i = 1; i <= 100; ++i) sum += 0.01 * c1[i];
  return sum;
}

TEST_F(Marker, VolumeFractionIsTheAreaRightOfTheLine) {
  square(*this);
  // y = 0.35 eastwards: the part below it, 0.35.
  std::vector<Point> straight{{0.0f, 0.35f}};
  for (int k = 0; k < 10; ++k) straight.emplace_back(0.05f + 0.1f * static_cast<float>(k), 0.35f);
  straight.emplace_back(1.0f, 0.35f);
  const double below = volume_right_of(straight, [](double, double, double ys, double yn) {
    return yn <= 0.35 ? 1 : (ys >= 0.35 ? -1 : 0);
  });
  EXPECT_NEAR(below, 0.35, 1.0e-4);
  // The crossed cells hold half their area.
  EXPECT_NEAR(slab(16)[4], 0.5f, 1.0e-4f);

  // y = x + 0.05 north-eastwards: the part below it, 1 - 0.95^2/2.
  std::vector<Point> diagonal{{0.0f, 0.05f}};
  for (int k = 0; k < 10; ++k) {
    const float x = 0.03f + 0.1f * static_cast<float>(k);
    diagonal.emplace_back(x, x + 0.05f);
  }
  diagonal.emplace_back(0.95f, 1.0f);
  const double under = volume_right_of(diagonal, [](double xw, double xe, double ys, double yn) {
    if (yn <= xw + 0.05) return 1;
    if (ys >= xe + 0.05) return -1;
    return 0;
  });
  EXPECT_NEAR(under, 1.0 - 0.95 * 0.95 / 2.0, 1.0e-4);
}

TEST_F(Marker, TheCaseSetsItsFields) {
  square(*this);
  RHO1 = TLPX;
  RHO2 = 1000.0f;
  RG[1] = 1.2f;
  RG[6] = 0.5f;
  // Group 11: RHO2 below the straight interface x + 1.63177 y < 0.5.
  INDVAR = NPHI;
  VAL = -8000;
  IXF = IYF = 1;
  IXL = IYL = 10;
  call(11, 1);
  for (int32_t ix = 1; ix <= 10; ++ix) {
    for (int32_t iy = 1; iy <= 10; ++iy) {
      const double x = 0.1 * ix - 0.05, y = 0.1 * iy - 0.05;
      EXPECT_EQ(F[8000 + (ix - 1) * 10 + iy], x + 1.63177 * y < 0.5 ? 1000.0f : 1.2f);
    }
  }
  // Group 9 from the second step: the density blended from C1.
  slab(16)[7] = 0.25f;
  ISTEP = 2;
  call(9, 1);
  EXPECT_FLOAT_EQ(slab(27)[7], 1.2f + (1000.0f - 1.2f) * 0.25f);
  // The first step's volume fraction: 1 where the density is RHO2, and in cell (1, 1).
  std::fill(slab(27) + 1, slab(27) + 101, 1.2f);
  slab(27)[55] = 1000.0f;
  line({{0.0f, 0.95f}, {0.05f, 0.95f}, {1.0f, 0.95f}});
  ISTEP = 1;
  IG[30] = ENTRY_WEST;
  call(19, 8);
  EXPECT_FLOAT_EQ(slab(16)[1], 0.999999f);
  EXPECT_FLOAT_EQ(slab(16)[55], 0.999999f);
  EXPECT_FLOAT_EQ(slab(16)[54], 1.0e-6f);
  EXPECT_NEAR(slab(16)[10], 0.5f, 1.0e-4f);  // the top row is crossed
  EXPECT_EQ(IG[30], ENTRY_WEST);              // the entry face of the last cell
  // The ends of the line slide along the boundaries.
  TRKCOM.UCGASN = 2.0f;
  TRKCOM.IP = 1;
  TRKIUS(3, 0);
  EXPECT_FLOAT_EQ(TRKCOM.UCPARN, 0.0f);
  EXPECT_FLOAT_EQ(TRKCOM.VCPARN, 1.46f);
  TRKCOM.IP = TRKCOM.NTRACK;
  TRKIUS(3, 0);
  EXPECT_FLOAT_EQ(TRKCOM.UCPARN, 2.0f);
  EXPECT_FLOAT_EQ(TRKCOM.VCPARN, 0.0f);
}

TEST_F(Marker, RunsBeyondTheTablesAreRefused) {
  struct Case {
    const char* what;
    std::function<void(Marker&)> set;
    const char* reason;
  };
  const Case cases[] = {
      {"a larger grid", [](Marker& c) { c.grid(46, 10, 1); }, "the grid exceeds 45 x 35 cells"},
      {"more vertices",
       [](Marker&) {
         std::vector<Point> many;
         for (int k = 0; k < 1001; ++k) many.emplace_back(0.0005f * static_cast<float>(k), 0.5f);
         line(many);
       },
       "the line has more than 1000 vertices"},
      {"a crowded cell",
       [](Marker&) {
         std::vector<Point> crowded{{0.0f, 0.55f}};
         for (int k = 0; k < 101; ++k) crowded.emplace_back(0.0005f * static_cast<float>(k), 0.55f);
         crowded.emplace_back(1.0f, 0.55f);
         line(crowded);
       },
       "more than 100 vertices in one cell"},
      {"a line leaving the grid",
       [](Marker&) { line({{0.05f, 0.05f}, {0.05f, 1.5f}, {0.5f, 0.5f}}); },
       "the line leaves the grid"},
      {"a first vertex outside", [](Marker&) { line({{1.5f, 0.5f}, {0.5f, 0.5f}}); },
       "its first vertex lies outside the grid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    square(*this);
    c.set(*this);
    ISTEP = 2;
    int32_t entry = ENTRY_WEST;
    EXPECT_THROW(GMKVOF(16, LB[layout::kword(KXYXU)], LB[layout::kword(KXYYV)], entry),
                 ProgramStop);
    EXPECT_TRUE(messages_have(std::string(" Marker-line case refused: ") + c.reason));
  }
  // At set-up: the grid, and the volume fraction that the case needs.
  SetUp();
  grid(46, 10, 1);
  settings(10);
  LG[30] = true;
  EXPECT_THROW(call(1, 1), ProgramStop);
  EXPECT_TRUE(messages_have(" Marker-line case refused: the grid exceeds 45 x 35 cells"));
  SetUp();
  grid(10, 10, 1);
  settings(10);
  LG[30] = true;
  EXPECT_THROW(call(1, 1), ProgramStop);
  EXPECT_TRUE(messages_have(" Marker-line case refused: the volume fraction C1 is not stored"));
}

}  // namespace
}  // namespace braxo
