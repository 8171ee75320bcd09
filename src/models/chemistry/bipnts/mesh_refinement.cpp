// REFINE: mesh refinement as a resumable machine with at most two requests, REMESH and then
// SHOSOL.
#include "models/chemistry/bipnts/mesh_refinement.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "models/chemistry/bipnts/resume_point.hpp"
#include "models/chemistry/bipnts/solver_messages.hpp"
#include "models/chemistry/bipnts/work_space.hpp"
#include "platform/recio/recio.hpp"

namespace braxo {

namespace {

using bipnts::REFINE_TAG;

// The fewest points a mesh must have for slopes to change across a point.
constexpr int32_t MIN_POINTS = 3;

// Which request the refinement is waiting on: REMESHED once REMESH has been raised, SHOWN once
// SHOSOL has. The next call uses it to pick up at the right place, and NONE leads to no further
// work.
enum class Resume { NONE, REMESHED, SHOWN };

// The statistics of the old mesh, kept for the report after the insertion.
struct RefineState {
  // These fields must outlive the return to the caller, because the report and the final flags are
  // worked out only after the requests have been served.
  bipnts::ResumePoint<Resume> resume;
  int32_t active = 0;       // active components
  int32_t significant = 0;  // active components with a significant range
  int32_t wanted = 0;       // intervals that need points
  int32_t room = 0;         // points that may be added
  int32_t added = 0;        // points added
  int32_t old_points = 0;   // points before the insertion
};
// The suspended refinement; lives for the process.
RefineState state;

// The value of component c at point k (both 0-based).
inline double& at(double* u, int32_t comps, int32_t k, int32_t c) {
  // The product is formed in 64 bits so that a large mesh cannot overflow it. No scalar offset is
  // added, so the vectors passed here must begin with the first component of the first point.
  return u[static_cast<int64_t>(k) * comps + c];
}

// Later steps rely on what is established here: at least three points, no interval of negligible
// width, one direction throughout. It also sets state.active and, once the order test has passed,
// length, which midpoints_fit needs.
bool entry_checks(RefineArguments& a, double& length) {
  const int32_t u = a.PRUNIT;
  // Zero is accepted. It makes state.room 0, so the mesh is judged and reported but not changed.
  if (a.NEWLIM < 0) {
    bipnts::put_message(u, REFINE_TAG,
                        {"ERROR.  THE LIMIT ON THE NUMBER OF NEW POINTS MUST", "BE POSITIVE."});
    bipnts::put_values(u, 10, {bipnts::integer(a.NEWLIM, "  LIMIT")});
    return false;
  }
  if (a.POINTS < MIN_POINTS || a.POINTS > a.PMAX) {
    bipnts::put_message(u, REFINE_TAG, {"ERROR.  THERE ARE TOO MANY OR TOO FEW POINTS."});
    bipnts::put_values(u, 10,
                       {bipnts::integer(a.POINTS, "  POINTS"),
                        bipnts::integer(MIN_POINTS, "  MINIMUM (SET BY THIS SUBROUTINE)"),
                        bipnts::integer(a.PMAX, "  MAXIMUM")});
    return false;
  }
  state.active = 0;
  for (int32_t c = 0; c < a.COMPS; ++c) state.active += a.ACTIVE[c] ? 1 : 0;
  if (state.active == 0) {
    bipnts::put_message(u, REFINE_TAG, {"ERROR.  THERE ARE NO ACTIVE COMPONENTS."});
    bipnts::put_values(u, 10,
                       {bipnts::integer(state.active, "  ACTIVE COMPONENTS"),
                        bipnts::integer(a.COMPS, "  TOTAL COMPONENTS")});
    return false;
  }
  // The test is written as a negated comparison so that a NaN is refused as well; TOLER0 < 0.0
  // would let it through.
  if (!(a.TOLER0 >= 0.0)) {
    bipnts::put_message(u, REFINE_TAG, {"ERROR.  THE SIGNIFICANCE LEVEL IS NEGATIVE."});
    bipnts::put_values(u, 10, {bipnts::scientific(a.TOLER0, "  TOLER0")});
    return false;
  }
  // Both ends of the range are allowed. A bound of 1 switches its test off, since no single change
  // can exceed the full range; a bound of 0 counts every nonzero change of a significant
  // component.
  if (!(a.TOLER1 >= 0.0 && a.TOLER1 <= 1.0 && a.TOLER2 >= 0.0 && a.TOLER2 <= 1.0)) {
    bipnts::put_message(u, REFINE_TAG,
                        {"ERROR.  THE BOUNDS UPON THE RELATIVE VARIATIONS",
                         "DO NOT LIE BETWEEN ZERO AND ONE, INCLUSIVE."});
    bipnts::put_values(u, 10,
                       {bipnts::scientific(a.TOLER1, "  TOLER1"),
                        bipnts::scientific(a.TOLER2, "  TOLER2")});
    return false;
  }
  const int32_t intervals = a.POINTS - 1;
  int32_t rising = 0;
  for (int32_t k = 0; k < intervals; ++k) rising += a.MESH[k] < a.MESH[k + 1] ? 1 : 0;
  // The mesh may run in either direction but not both. Points 0, 1, 1, 2 give 2 rising intervals
  // out of 3 and are refused. A repeated point in a falling mesh gives rising == 0 and passes
  // here; the width test below catches it.
  if (rising != intervals && rising != 0) {
    bipnts::put_message(u, REFINE_TAG, {"ERROR.  THE POINTS ARE NOT ORDERED."});
    bipnts::put_values(u, 10,
                       {bipnts::integer(rising, "  INTERVALS WITH ENDPOINTS ORDERED LEFT TO RIGHT"),
                        bipnts::integer(intervals - rising,
                                        "  INTERVALS WITH ENDPOINTS ORDERED RIGHT TO LEFT")});
    return false;
  }
  length = std::fabs(a.MESH[a.POINTS - 1] - a.MESH[0]);
  int32_t small = 0;
  for (int32_t k = 0; k < intervals; ++k) {
    // The sum equals length exactly when the width is lost in rounding, so no explicit machine
    // epsilon is needed. A width of zero counts too, which keeps the divisions in slope away from
    // zero.
    small += std::fabs(a.MESH[k + 1] - a.MESH[k]) + length == length ? 1 : 0;
  }
  if (small > 0) {
    bipnts::put_message(u, REFINE_TAG,
                        {"ERROR.  SOME INTERVALS ARE SMALLER THAN MACHINE",
                         "EPSILON TIMES THE TOTAL LENGTH OF ALL INTERVALS."});
    bipnts::put_values(u, 10,
                       {bipnts::scientific(length, "  TOTAL LENGTH"),
                        bipnts::integer(small, "  SMALL INTERVALS")});
    return false;
  }
  return true;
}

// Slope of component c over interval k, so k + 1 must be a valid point. On a falling mesh all
// slopes change sign together, which leaves the differences used by the tests unaffected.
inline double slope(const RefineArguments& a, int32_t c, int32_t k) {
  return (at(a.SOLN, a.COMPS, k + 1, c) - at(a.SOLN, a.COMPS, k, c)) / (a.MESH[k + 1] - a.MESH[k]);
}

// The value and slope tests of every active, significant component on the present mesh.
void judge_components(RefineArguments& a) {
  const int32_t points = a.POINTS;
  // VARY1 and NVALUE are indexed by interval, VARY2 and NSLOPE by interior point. NEWPT must be
  // cleared because select_intervals only sets marks.
  for (int32_t k = 0; k < points; ++k) {
    a.NEWPT[k] = false;
    a.VARY1[k] = a.VARY2[k] = 0.0;
    a.NVALUE[k] = a.NSLOPE[k] = 0;
  }
  state.significant = 0;
  for (int32_t c = 0; c < a.COMPS; ++c) {
    if (!a.ACTIVE[c]) continue;
    double vmin = at(a.SOLN, a.COMPS, 0, c);
    double vmax = vmin;
    double vabs = 0.0;
    for (int32_t k = 0; k < points; ++k) {
      const double v = at(a.SOLN, a.COMPS, k, c);
      vmin = std::min(vmin, v);
      vmax = std::max(vmax, v);
      vabs = std::max(vabs, std::fabs(v));
    }
    // The threshold is relative for large values and absolute for small ones. With TOLER0 = 0.01,
    // values from 300 to 302 have range 2 against 3.02 and are skipped, while values from 0 to
    // 0.02 have range 0.02 against 0.01 and count.
    const double range = vmax - vmin;
    // A component that hardly varies neither adds nor blocks points.
    if (!(std::fabs(range) > a.TOLER0 * std::max(1.0, vabs))) continue;
    ++state.significant;
    for (int32_t k = 0; k + 1 < points; ++k) {
      const double d = std::fabs(at(a.SOLN, a.COMPS, k + 1, c) - at(a.SOLN, a.COMPS, k, c));
      if (range != 0.0) a.VARY1[k] = std::max(a.VARY1[k], d / range);
      // NVALUE counts the components that fail on this interval, not the size of the failure. With
      // TOLER1 = 0.2 and a range of 10, a jump of 3 exceeds 2 and adds one.
      if (d > a.TOLER1 * range) ++a.NVALUE[k];
    }
    double smin = slope(a, c, 0);
    double smax = smin;
    for (int32_t k = 1; k + 1 < points; ++k) {
      smin = std::min(smin, slope(a, c, k));
      smax = std::max(smax, slope(a, c, k));
    }
    const double srange = smax - smin;
    for (int32_t k = 1; k + 1 < points; ++k) {
      const double d = std::fabs(slope(a, c, k - 1) - slope(a, c, k));
      // A component with the same slope everywhere has srange 0; the guard avoids 0/0, and the
      // strict test below then counts nothing.
      if (srange != 0.0) a.VARY2[k] = std::max(a.VARY2[k], d / srange);
      if (d > a.TOLER2 * srange) ++a.NSLOPE[k];
    }
  }
}

// Weights of the intervals, and the marks (in NEWPT, by interval) of those to halve: the
// heaviest first, ties of the lightest weight taken in index order as far as there is room.
void select_intervals(RefineArguments& a) {
  const int32_t intervals = a.POINTS - 1;
  state.wanted = 0;
  for (int32_t k = 0; k < intervals; ++k) {
    // A slope failure at a point weighs on both intervals that meet there; the two conditions
    // leave out the mesh ends, which have no slope test. With NVALUE 1, 0, 0 and NSLOPE 2 at point
    // 1 (0-based), the three weights are 3, 2, 0.
    a.NEED[k] = a.NVALUE[k] + (k >= 1 ? a.NSLOPE[k] : 0) + (k + 1 <= intervals - 1 ? a.NSLOPE[k + 1] : 0);
    state.wanted += a.NEED[k] > 0 ? 1 : 0;
  }
  state.room = std::max(0, std::min(a.PMAX - a.POINTS, a.NEWLIM));
  int32_t threshold = 0;
  int32_t equal = 0;
  int32_t greater = 0;
  // Raises the threshold through the weights that occur until those strictly above it fit the
  // room. Weights 3, 1, 2, 2, 0 with room 2 move it from 0 to 1 to 2, where greater is 1 and equal
  // is 2. It must end, because nothing lies above the largest weight and room is never negative.
  for (;;) {
    equal = greater = 0;
    int32_t next = INT_MAX;
    for (int32_t k = 0; k < intervals; ++k) {
      if (a.NEED[k] == threshold) ++equal;
      if (a.NEED[k] > threshold) {
        ++greater;
        next = std::min(next, a.NEED[k]);
      }
    }
    if (greater <= state.room) break;
    threshold = next;
  }
  // In that example one place is left, so the first interval of weight 2 is taken and the second
  // is not. At threshold 0 the ties are intervals that need no point, so none is taken.
  int32_t ties = threshold > 0 ? std::min(equal, state.room - greater) : 0;
  state.added = greater + ties;
  for (int32_t k = 0; k < intervals; ++k) {
    if (a.NEED[k] > threshold) {
      a.NEWPT[k] = true;
    } else if (a.NEED[k] == threshold && ties > 0) {
      a.NEWPT[k] = true;
      --ties;
    }
  }
}

// The midpoints of the marked intervals must split them into two intervals that count.
bool midpoints_fit(RefineArguments& a, double length) {
  int32_t too_small = 0;
  int32_t out_of_order = 0;
  for (int32_t k = 0; k + 1 < a.POINTS; ++k) {
    if (!a.NEWPT[k]) continue;
    const double left = a.MESH[k];
    const double right = a.MESH[k + 1];
    const double m = (left + right) * 0.5;
    too_small += std::fabs(right - m) + length == length ? 1 : 0;
    too_small += std::fabs(m - left) + length == length ? 1 : 0;
    // The comparison is strict and independent of mesh direction, so a midpoint that rounds onto
    // an endpoint is counted. The check precedes insert_points, so a failure leaves mesh and
    // solution untouched.
    out_of_order += std::min(left, right) < m && m < std::max(left, right) ? 0 : 1;
  }
  if (too_small == 0 && out_of_order == 0) return true;
  bipnts::put_message(a.PRUNIT, REFINE_TAG,
                      {"ERROR.  EITHER (1) SOME NEW INTERVALS WOULD BE",
                       "SMALLER THAN MACHINE EPSILON TIMES THE TOTAL LENGTH OF",
                       "ALL INTERVALS, OR (2) ROUNDING ERRORS PLACE SOME NEW",
                       "POINTS OUTSIDE THE INTERVALS THEY SHOULD HALVE."});
  bipnts::put_values(a.PRUNIT, 10,
                     {bipnts::integer(too_small, "  NEW INTERVALS TOO SMALL"),
                      bipnts::integer(out_of_order, "  NEW POINTS OUT OF ORDER")});
  return false;
}

// Inserts the midpoints, working from the last point backwards in place; NEWPT becomes the
// new-point flags. A new point's values and bounds are the averages of its neighbours'.
void insert_points(RefineArguments& a) {
  const int32_t comps = a.COMPS;
  // j is the place to write and k the old point to read; j - k is the number of marked intervals
  // still to the left of k. For mesh 0, 1, 3 with the second interval marked, j starts at 3: point
  // 3 moves to [3], midpoint 2 goes to [2], and points 1 and 0 stay put.
  int32_t j = a.POINTS + state.added - 1;
  for (int32_t k = a.POINTS - 1; k >= 0; --k) {
    // The mark of the interval that ends at k is read before anything is written below j.
    const bool halve = k >= 1 && a.NEWPT[k - 1];
    a.MESH[j] = a.MESH[k];
    for (int32_t c = 0; c < comps; ++c) {
      at(a.SOLN, comps, j, c) = at(a.SOLN, comps, k, c);
      at(a.UPPER, comps, j, c) = at(a.UPPER, comps, k, c);
      at(a.LOWER, comps, j, c) = at(a.LOWER, comps, k, c);
    }
    a.NEWPT[j] = false;
    if (halve) {
      const int32_t n = j - 1;  // n > k - 1: the left neighbour is still in place
      // The right neighbour is read at j, not k, because n may be k itself and a loop over
      // components would then read values already overwritten.
      a.MESH[n] = (a.MESH[k - 1] + a.MESH[j]) * 0.5;
      for (int32_t c = 0; c < comps; ++c) {
        at(a.SOLN, comps, n, c) = (at(a.SOLN, comps, k - 1, c) + at(a.SOLN, comps, j, c)) * 0.5;
        at(a.UPPER, comps, n, c) = (at(a.UPPER, comps, k - 1, c) + at(a.UPPER, comps, j, c)) * 0.5;
        at(a.LOWER, comps, n, c) = (at(a.LOWER, comps, k - 1, c) + at(a.LOWER, comps, j, c)) * 0.5;
      }
      a.NEWPT[n] = true;
      --j;
    }
    --j;
  }
  // Only the count changes here; VARY1, VARY2, NVALUE and NSLOPE keep the old numbering, which is
  // why the listing needs two indices.
  a.POINTS += state.added;
}

// Walks the new mesh with j and the old one with old, one old interval per pass. It also serves an
// unchanged mesh, where NEWPT holds no marks.
void put_mesh_listing(const RefineArguments& a) {
  const int32_t u = a.PRUNIT;
  bipnts::put_indented(u, {"                              LARGEST   NUMBER OF",
                           "                            VARIATION   TOO LARGE",
                           " INDEX         MESH POINT       RATIO      RATIOS",
                           "------   ----------------   ---------   ---------",
                           "                             1ST  2ND    1ST  2ND"});
  const int32_t last_old = state.old_points - 1;
  int32_t old = 0;
  bipnts::put_line(u, recio::format_text("(10X,I6,3X,1PE16.9)", {1, a.MESH[0]}));
  for (int32_t j = 1; j < a.POINTS; ++j) {
    if (a.NEWPT[j]) {
      // The statistics of a halved interval go on the line of its new point. The 0P cancels the 1P
      // scale factor, which would otherwise print the ratio ten times too large.
      bipnts::put_line(u, recio::format_text("(10X,I6,'*',2X,1PE16.9,3X,0PF4.2,8X,I4)",
                                             {j + 1, a.MESH[j], a.VARY1[old], a.NVALUE[old]}));
      // Moves on to the interval's right end. This is always an old point, since an interval
      // receives at most one new point.
      ++j;
    } else {
      bipnts::put_line(u, recio::format_text("(38X,F4.2,8X,I4)", {a.VARY1[old], a.NVALUE[old]}));
    }
    ++old;
    // From here old stands for the right endpoint as an old point. The last one has no slope
    // statistics, so it is listed without them.
    if (old < last_old) {
      bipnts::put_line(u, recio::format_text("(10X,I6,3X,1PE16.9,8X,0PF4.2,8X,I4)",
                                             {j + 1, a.MESH[j], a.VARY2[old], a.NSLOPE[old]}));
    } else {
      bipnts::put_line(u, recio::format_text("(10X,I6,3X,1PE16.9)", {j + 1, a.MESH[j]}));
    }
  }
}

// The report on the old mesh's statistics and the mesh listing.
void report(const RefineArguments& a) {
  const int32_t u = a.PRUNIT;
  if (a.LEVELM <= 0 || u <= 0) return;
  bipnts::put_values(u, 10,
                     {bipnts::integer(a.COMPS - state.active, "  INACTIVE COMPONENTS"),
                      bipnts::integer(state.active - state.significant,
                                      "  INSIGNIFICANT, ACTIVE COMPONENTS")});
  if (state.significant == 0) {
    bipnts::put_message(u, REFINE_TAG,
                        {"WARNING.  THERE ARE NO ACTIVE, SIGNIFICANT", "COMPONENTS."});
    return;
  }
  double vary1 = 0.0;
  for (int32_t k = 0; k + 1 < state.old_points; ++k) vary1 = std::max(vary1, a.VARY1[k]);
  double vary2 = 0.0;
  for (int32_t k = 1; k + 1 < state.old_points; ++k) vary2 = std::max(vary2, a.VARY2[k]);
  const std::string indent(10, ' ');
  auto ratio = [&](double v, const char* label) {
    bipnts::put_line(u, indent + recio::format_text("(F10.5)", {v}) + label);
  };
  bipnts::put_line(u, "");
  ratio(vary1, "  LARGEST CHANGE IN VALUE (LOCAL / GLOBAL)");
  ratio(a.TOLER1, "  DESIRED BOUND");
  bipnts::put_line(u, "");
  ratio(vary2, "  LARGEST CHANGE IN DERIVATIVE (LOCAL / GLOBAL)");
  ratio(a.TOLER2, "  DESIRED BOUND");
  bipnts::put_values(u, 10,
                     {bipnts::integer(state.wanted, "  POTENTIAL NUMBER OF NEW MESH POINTS"),
                      bipnts::integer(state.added, "  ACTUAL NUMBER")});
  // Given only when nothing at all could be added; a partial shortfall shows as the difference
  // between the two counts above.
  if (state.wanted > 0 && state.room == 0) {
    bipnts::put_indented(u, {"WARNING.  MORE POINTS WOULD BE ADDED TO THE MESH WERE",
                             "IT NOT FOR THE LIMIT ON NEW POINTS OR THE LIMIT ON",
                             "TOTAL POINTS."});
  }
  bipnts::put_message(u, REFINE_TAG,
                      {state.wanted == 0 ? "NO NEW POINTS ARE NEEDED.  THE MESH:"
                                         : "THE MESH, \"*\" DENOTES A NEW POINT:"});
  put_mesh_listing(a);
}

// If points were wanted but there was no room, both flags stay false, which tells the caller that
// the mesh is neither changed nor adequate.
void finish(RefineArguments& a) {
  a.NEWMSH = state.added > 0;
  a.RESOLV = state.wanted == 0;
}

// After the insertion (or without one): report, show the new estimate, end.
void conclude(RefineArguments& a) {
  report(a);
  if (state.added > 0 && a.PRUNIT > 0 && a.LEVELD >= 1 && a.LEVELM >= a.LEVELD) {
    bipnts::put_message(a.PRUNIT, REFINE_TAG, {"THE SOLUTION ESTIMATE ON THE NEW MESH:"});
    VCOPY(a.COMPS * a.POINTS, a.SOLN, a.XFER);
    // finish is left to the next call. Unlike after REMESH, what the caller leaves in XFER is not
    // copied back.
    state.resume.suspend(a, &RefineArguments::SHOSOL, Resume::SHOWN);
    return;
  }
  finish(a);
}

void start(RefineArguments& a) {
  // Discards any suspended refinement, so a call with RESUME false can begin again at any moment.
  state = RefineState{};
  if (a.LEVELM > 0) bipnts::put_message(a.PRUNIT, REFINE_TAG, {"REFINE THE MESH, IF NECESSARY."});
  double length = 0.0;
  if (!entry_checks(a, length)) {
    a.ERROR = true;
    return;
  }
  // Must be saved before insert_points raises POINTS, because the report reads the statistics by
  // old index.
  state.old_points = a.POINTS;
  judge_components(a);
  select_intervals(a);
  if (state.added == 0) {
    conclude(a);
    return;
  }
  if (!midpoints_fit(a, length)) {
    a.ERROR = true;
    return;
  }
  insert_points(a);
  // Offers the interpolated estimate to the caller, who may change the values before they are
  // taken back as the solution.
  VCOPY(a.COMPS * a.POINTS, a.SOLN, a.XFER);
  state.resume.suspend(a, &RefineArguments::REMESH, Resume::REMESHED);
}

}  // namespace

void REFINE(RefineArguments& a) {
  // Outputs are cleared on every entry, resumed ones included, so NEWMSH and RESOLV are meaningful
  // only on the return that ends the refinement.
  a.SHOSOL = a.REMESH = a.ERROR = a.NEWMSH = a.RESOLV = false;
  if (!a.RESUME) {
    start(a);
    return;
  }
  switch (state.resume.resume_or_refuse(a, REFINE_TAG, "REFINEMENT")) {
    case Resume::REMESHED:
      // What the caller left in XFER is the solution on the new mesh.
      VCOPY(a.COMPS * a.POINTS, a.XFER, a.SOLN);
      // POINTS already includes the new points at this stage, so the report and a possible SHOSOL
      // request cover the whole new mesh.
      conclude(a);
      return;
    case Resume::SHOWN:
      finish(a);
      return;
    case Resume::NONE:
      return;
  }
}

}  // namespace braxo
