// REFINE on small meshes whose interval weights are known: three components on five points
// give the weights 3, 1, 3, 1 (value test only: TOLER2 = 1 lets no slope test fail).
#include "models/chemistry/bipnts/mesh_refinement.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "window/console/recorded_unit.hpp"

namespace braxo {
namespace {

using testing_support::RecordedUnit;

// Component j of point k sits at k * COMPS + j in SOLN, UPPER, LOWER and XFER, and the
// expectations below index the arrays the same way.
constexpr int32_t COMPS = 3;
// Leaves room for seven points beyond the five that most fixtures start from. The arrays keep this
// size even where a case hands REFINE a smaller PMAX.
constexpr int32_t PMAX = 12;

// Owns the arrays that REFINE works on in place and plays the caller who answers its requests. The
// arguments hold raw pointers into the vectors, so a copy of the struct would still point at the
// original's storage, and resizing a vector after construction could leave a pointer dangling.
struct Refinement {
  // Takes at most five points, because the value tables below have five entries. Values depend on
  // the index and not on the coordinate, so any five-point mesh gets the same changes from point
  // to point.
  explicit Refinement(std::vector<double> points) {
    const int32_t n = static_cast<int32_t>(points.size());
    mesh = points;
    // The tail beyond the given points must exist, since new points are inserted into the same
    // array. The value -99 makes a read of an unset entry stand out.
    mesh.resize(PMAX, -99.0);
    // Used for components 0 and 1: the range is 2 and the steps are 1, 0, 1, 0. With TOLER1 = 0.2
    // the bound is 0.4, so intervals 1 and 3 exceed it for both components.
    const double a[] = {0, 1, 1, 2, 2};
    // Used for component 2: the range is 4, the bound 0.8 and each step 1, so all four intervals
    // exceed it. Added to the two components above, this gives the weights 3, 1, 3, 1.
    const double c[] = {0, 1, 2, 3, 4};
    soln.assign(COMPS * PMAX, -99.0);
    upper.assign(COMPS * PMAX, -99.0);
    lower.assign(COMPS * PMAX, -99.0);
    for (int32_t k = 0; k < n; ++k) {
      soln[k * COMPS + 0] = a[k];
      soln[k * COMPS + 1] = a[k];
      soln[k * COMPS + 2] = c[k];
      for (int32_t j = 0; j < COMPS; ++j) {
        // The bounds differ from point to point, and the lower ones fall twice as fast as the
        // upper ones rise. An inserted point's averaged bounds therefore differ from those of both
        // neighbours.
        upper[k * COMPS + j] = 10.0 + k;
        lower[k * COMPS + j] = -10.0 - 2 * k;
      }
    }
    xfer.assign(COMPS * PMAX, 0.0);
    active.assign(COMPS, Logical(true));
    newpt.assign(PMAX, Logical(true));
    vary1.assign(PMAX, 0.0);
    vary2.assign(PMAX, 0.0);
    need.assign(PMAX, 0);
    nvalue.assign(PMAX, 0);
    nslope.assign(PMAX, 0);
    r.UPPER = upper.data();
    r.ACTIVE = active.data();
    r.LOWER = lower.data();
    r.XFER = xfer.data();
    r.COMPS = COMPS;
    r.NEWPT = newpt.data();
    r.MESH = mesh.data();
    r.NEWLIM = 10;
    r.PMAX = PMAX;
    r.POINTS = n;
    r.VARY1 = vary1.data();
    r.VARY2 = vary2.data();
    r.TOLER0 = 0.0;
    r.TOLER1 = 0.2;
    // A change in slope can be at most the whole range of the slopes, a ratio of 1, so no ratio
    // exceeds this bound.
    r.TOLER2 = 1.0;
    r.NEED = need.data();
    r.NVALUE = nvalue.data();
    r.NSLOPE = nslope.data();
    r.SOLN = soln.data();
  }

  // Runs the refinement; on REMESH the caller adds `shift` to the new points' values.
  void run(double shift = 0.0) {
    // RESUME false starts a new refinement. While REFINE returns it true, a request is waiting and
    // the next call goes on from there; false on return means the end, with or without an error.
    r.RESUME = false;
    for (int i = 0; i < 5; ++i) {
      REFINE(r);
      if (!r.RESUME) return;
      // A return with RESUME set carries exactly one of the two requests.
      EXPECT_NE(r.REMESH, r.SHOSOL);
      if (r.REMESH) {
        ++remeshes;
        // Copied before the shift is added, so a test can check the averages REFINE delivered
        // separately from what it makes of the caller's changes.
        remesh_xfer.assign(xfer.begin(), xfer.begin() + COMPS * r.POINTS);
        for (int32_t k = 0; k < r.POINTS; ++k) {
          // Old points stay as they are; their values must come through the refinement unshifted.
          if (!newpt[k]) continue;
          for (int32_t j = 0; j < COMPS; ++j) xfer[k * COMPS + j] += shift;
        }
      }
      if (r.SHOSOL) ++shows;
    }
    ADD_FAILURE() << "the refinement did not end";
  }

  std::vector<bool> new_points() const {
    std::vector<bool> out;
    for (int32_t k = 0; k < r.POINTS; ++k) out.push_back(newpt[k]);
    return out;
  }

  RefineArguments r;
  std::vector<double> mesh, soln, upper, lower, xfer, vary1, vary2, remesh_xfer;
  std::vector<Logical> active, newpt;
  std::vector<int32_t> need, nvalue, nslope;
  int remeshes = 0, shows = 0;
};

const std::vector<double> QUARTERS = {0.0, 0.25, 0.5, 0.75, 1.0};

// With two new points the weight-3 intervals 1 and 3 are halved, giving 0.125 and 0.625. A third
// point goes to one of the weight-1 intervals 2 and 4, and the tie falls to the lower index, hence
// 0.375.
TEST(Refine, HeaviestIntervalsFirstThenTiesInIndexOrder) {
  struct Case {
    int32_t newlim, pmax;
    std::vector<double> mesh;
  };
  const Case cases[] = {
      {2, PMAX, {0.0, 0.125, 0.25, 0.5, 0.625, 0.75, 1.0}},
      {10, 7, {0.0, 0.125, 0.25, 0.5, 0.625, 0.75, 1.0}},  // room from PMAX
      {3, PMAX, {0.0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 1.0}},
  };
  for (const Case& c : cases) {
    Refinement f(QUARTERS);
    f.r.NEWLIM = c.newlim;
    // Five points with PMAX = 7 leave room for two, which cuts the NEWLIM of 10 down to the same
    // mesh as the first case.
    f.r.PMAX = c.pmax;
    f.run();
    EXPECT_FALSE(f.r.ERROR);
    EXPECT_TRUE(f.r.NEWMSH);
    EXPECT_FALSE(f.r.RESOLV);
    // NEED still counts by the intervals of the old mesh after the new points are in.
    EXPECT_EQ(f.need[0], 3);
    EXPECT_EQ(f.need[1], 1);
    EXPECT_EQ(f.need[2], 3);
    EXPECT_EQ(f.need[3], 1);
    EXPECT_EQ(std::vector<double>(f.mesh.begin(), f.mesh.begin() + f.r.POINTS), c.mesh);
    EXPECT_EQ(f.remeshes, 1);
  }
}

TEST(Refine, NewPointsTakeTheAveragesAndTheCallersAdjustment) {
  Refinement f(QUARTERS);
  f.r.NEWLIM = 2;
  f.run(100.0);
  ASSERT_EQ(f.r.POINTS, 7);
  EXPECT_EQ(f.new_points(), (std::vector<bool>{false, true, false, false, true, false, false}));
  // Point 2 halves old interval 1, point 5 old interval 3.
  const std::vector<double> expected_remesh = {0, 0, 0,       0.5, 0.5, 0.5, 1, 1, 1, 1, 1, 2,
                                               1.5, 1.5, 2.5, 2, 2, 3,     2, 2, 4};
  // Point 5 lies between old points 3 and 4 with values (1, 1, 2) and (2, 2, 3), hence (1.5, 1.5,
  // 2.5), still without the shift of 100.
  EXPECT_EQ(f.remesh_xfer, expected_remesh);
  EXPECT_EQ(f.soln[1 * COMPS + 0], 100.5) << "XFER as the caller left it is the solution";
  EXPECT_EQ(f.soln[4 * COMPS + 2], 102.5);
  EXPECT_EQ(f.soln[6 * COMPS + 2], 4.0);
  // The bounds are averaged like the values: old points 1 and 2 have upper bounds 10 and 11 and
  // lower bounds -10 and -12. The shift does not touch them.
  EXPECT_EQ(f.upper[1 * COMPS], 10.5);
  EXPECT_EQ(f.lower[1 * COMPS], -11.0);
  EXPECT_EQ(f.upper[4 * COMPS + 1], 12.5);
  // The last old point moved from index 4 to index 6 and took its bound -10 - 2 * 4 with it.
  EXPECT_EQ(f.lower[6 * COMPS + 2], -18.0);
}

TEST(Refine, DecreasingMeshIsRefinedTheSameWay) {
  Refinement f({1.0, 0.75, 0.5, 0.25, 0.0});
  f.r.NEWLIM = 2;
  f.run();
  EXPECT_FALSE(f.r.ERROR);
  EXPECT_EQ(std::vector<double>(f.mesh.begin(), f.mesh.begin() + f.r.POINTS),
            (std::vector<double>{1.0, 0.875, 0.75, 0.5, 0.375, 0.25, 0.0}));
}

TEST(Refine, NothingToAdd) {
  struct Case {
    double toler0, toler1;
    bool significant;
  };
  // The first case raises TOLER1 to 1, above the largest ratio of 0.5. The second sets TOLER0 to
  // 10, above the ranges 2 and 4, so no component counts as significant. Both must end with the
  // mesh unchanged and RESOLV set.
  for (const Case& c : {Case{0.0, 1.0, true}, Case{10.0, 0.2, false}}) {
    RecordedUnit unit(91);
    Refinement f(QUARTERS);
    f.r.PRUNIT = 91;
    f.r.LEVELM = 1;
    f.r.TOLER0 = c.toler0;
    f.r.TOLER1 = c.toler1;
    f.run();
    EXPECT_FALSE(f.r.ERROR);
    EXPECT_FALSE(f.r.NEWMSH);
    EXPECT_TRUE(f.r.RESOLV);
    EXPECT_EQ(f.remeshes, 0);
    EXPECT_EQ(f.r.POINTS, 5);
    const std::vector<std::string> lines = unit.records();
    ASSERT_GE(lines.size(), 6u);
    if (c.significant) {
      EXPECT_EQ(lines[12], "                   0  POTENTIAL NUMBER OF NEW MESH POINTS");
      EXPECT_EQ(lines[15], " REFINE:  NO NEW POINTS ARE NEEDED.  THE MESH:");
    } else {
      EXPECT_EQ(lines[4], "                   3  INSIGNIFICANT, ACTIVE COMPONENTS");
      EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
                (std::vector<std::string>{" REFINE:  WARNING.  THERE ARE NO ACTIVE, SIGNIFICANT",
                                          "          COMPONENTS."}));
    }
  }
}

// The marker takes three columns with or without the star, so a line is 35 characters long either
// way and the ratio columns appended to it stay aligned.
std::string listing_point(int index, bool inserted, double x) {
  char text[64];
  std::snprintf(text, sizeof text, "          %6d%s%16.9E", index, inserted ? "*  " : "   ", x);
  return text;
}

TEST(Refine, ReportAndMeshListing) {
  RecordedUnit unit(92);
  Refinement f(QUARTERS);
  f.r.PRUNIT = 92;
  f.r.LEVELM = 1;
  f.r.LEVELD = 1;
  f.r.NEWLIM = 2;
  f.run();
  EXPECT_EQ(f.shows, 1) << "the new estimate is shown";
  const std::string interior_old = "        1.00           0";  // VARY2 and NSLOPE
  const std::string weight3 = "   0.50           3";             // VARY1 and NVALUE
  // An interval that was not halved has a line of its own. The 38 blanks are the 35 columns of a
  // point line plus the three that lead `weight3`, which puts 0.25 under 0.50. The ratio comes
  // from component 2, a step of 1 in a range of 4.
  const std::string interval1 = std::string(38, ' ') + "0.25           1";
  EXPECT_EQ(unit.records(),
            (std::vector<std::string>{
                "",
                " REFINE:  REFINE THE MESH, IF NECESSARY.",
                "",
                "                   0  INACTIVE COMPONENTS",
                "                   0  INSIGNIFICANT, ACTIVE COMPONENTS",
                "",
                "             0.50000  LARGEST CHANGE IN VALUE (LOCAL / GLOBAL)",
                "             0.20000  DESIRED BOUND",
                "",
                "             1.00000  LARGEST CHANGE IN DERIVATIVE (LOCAL / GLOBAL)",
                "             1.00000  DESIRED BOUND",
                "",
                "                   4  POTENTIAL NUMBER OF NEW MESH POINTS",
                "                   2  ACTUAL NUMBER",
                "",
                " REFINE:  THE MESH, \"*\" DENOTES A NEW POINT:",
                "",
                "                                        LARGEST   NUMBER OF",
                "                                      VARIATION   TOO LARGE",
                "           INDEX         MESH POINT       RATIO      RATIOS",
                "          ------   ----------------   ---------   ---------",
                "                                       1ST  2ND    1ST  2ND",
                listing_point(1, false, 0.0),
                listing_point(2, true, 0.125) + weight3,
                listing_point(3, false, 0.25) + interior_old,
                interval1,
                listing_point(4, false, 0.5) + interior_old,
                listing_point(5, true, 0.625) + weight3,
                listing_point(6, false, 0.75) + interior_old,
                interval1,
                listing_point(7, false, 1.0),
                "",
                " REFINE:  THE SOLUTION ESTIMATE ON THE NEW MESH:",
            }));
}

TEST(Refine, EntryAndMidpointChecks) {
  const std::string ten(10, ' ');
  struct Case {
    std::vector<double> mesh;
    int32_t newlim;
    bool active;
    double toler0, toler1, toler2;
    std::vector<std::string> text;
  };
  // Each entry spoils one thing and leaves the rest valid. The zero-length interval counts as
  // ordered right to left. In the last entry the three-ulp interval passes the entry check, but
  // its midpoint rounds to 0.5 + 2 ulps, so the halves are two ulps and one ulp long and one of
  // them is too small.
  const Case cases[] = {
      {QUARTERS, -1, true, 0, 0.2, 1,
       {"", " REFINE:  ERROR.  THE LIMIT ON THE NUMBER OF NEW POINTS MUST", "          BE POSITIVE.",
        "", ten + "        -1  LIMIT"}},
      {{0.0, 1.0}, 2, true, 0, 0.2, 1,
       {"", " REFINE:  ERROR.  THERE ARE TOO MANY OR TOO FEW POINTS.", "",
        ten + "         2  POINTS", ten + "         3  MINIMUM (SET BY THIS SUBROUTINE)",
        ten + "        12  MAXIMUM"}},
      {QUARTERS, 2, false, 0, 0.2, 1,
       {"", " REFINE:  ERROR.  THERE ARE NO ACTIVE COMPONENTS.", "",
        ten + "         0  ACTIVE COMPONENTS", ten + "         3  TOTAL COMPONENTS"}},
      {QUARTERS, 2, true, -1, 0.2, 1,
       {"", " REFINE:  ERROR.  THE SIGNIFICANCE LEVEL IS NEGATIVE.", "",
        ten + " -1.00E+00  TOLER0"}},
      {QUARTERS, 2, true, 0, 0.2, 1.5,
       {"", " REFINE:  ERROR.  THE BOUNDS UPON THE RELATIVE VARIATIONS",
        "          DO NOT LIE BETWEEN ZERO AND ONE, INCLUSIVE.", "", ten + "  2.00E-01  TOLER1",
        ten + "  1.50E+00  TOLER2"}},
      {{0.0, 0.25, 0.25, 0.5, 1.0}, 2, true, 0, 0.2, 1,  // an interval of zero length
       {"", " REFINE:  ERROR.  THE POINTS ARE NOT ORDERED.", "",
        ten + "         3  INTERVALS WITH ENDPOINTS ORDERED LEFT TO RIGHT",
        ten + "         1  INTERVALS WITH ENDPOINTS ORDERED RIGHT TO LEFT"}},
      {{0.0, 1.0e-17, 0.5, 0.75, 1.0}, 2, true, 0, 0.2, 1,
       {"", " REFINE:  ERROR.  SOME INTERVALS ARE SMALLER THAN MACHINE",
        "          EPSILON TIMES THE TOTAL LENGTH OF ALL INTERVALS.", "",
        ten + "  1.00E+00  TOTAL LENGTH", ten + "         1  SMALL INTERVALS"}},
      // Halving an interval of three ulps leaves a half below the resolution of the mesh.
      {{0.0, 0.25, 0.5, 0.5 + 3 * 1.1102230246251565e-16, 1.0}, 2, true, 0, 0.2, 1,
       {"", " REFINE:  ERROR.  EITHER (1) SOME NEW INTERVALS WOULD BE",
        "          SMALLER THAN MACHINE EPSILON TIMES THE TOTAL LENGTH OF",
        "          ALL INTERVALS, OR (2) ROUNDING ERRORS PLACE SOME NEW",
        "          POINTS OUTSIDE THE INTERVALS THEY SHOULD HALVE.", "",
        ten + "         1  NEW INTERVALS TOO SMALL", ten + "         0  NEW POINTS OUT OF ORDER"}},
  };
  for (const Case& c : cases) {
    RecordedUnit unit(93);
    Refinement f(c.mesh);
    f.r.PRUNIT = 93;
    f.r.NEWLIM = c.newlim;
    for (Logical& a : f.active) a = c.active;
    f.r.TOLER0 = c.toler0;
    f.r.TOLER1 = c.toler1;
    f.r.TOLER2 = c.toler2;
    f.run();
    EXPECT_TRUE(f.r.ERROR);
    // An error must also withdraw the pending request, or a caller looping on RESUME would go on.
    EXPECT_FALSE(f.r.RESUME);
    EXPECT_EQ(unit.records(), c.text);
  }
  // Going on where nothing is pending is refused, and nothing moves.
  RecordedUnit unit(93);
  Refinement f(QUARTERS);
  f.r.PRUNIT = 93;
  // REFINE is called directly here because run() would first reset RESUME to false.
  f.r.RESUME = true;
  REFINE(f.r);
  EXPECT_TRUE(f.r.ERROR);
  EXPECT_FALSE(f.r.RESUME);
  EXPECT_EQ(f.r.POINTS, 5);
  EXPECT_EQ(unit.records(), (std::vector<std::string>{
                                "", " REFINE:  ERROR.  NO REQUEST IS PENDING.  START A NEW",
                                "          REFINEMENT WITH RESUME FALSE."}));
}

}  // namespace
}  // namespace braxo
