// The two-point solver driver's own reports: the timing tables with their bookkeeping, the
// one-line-per-activity log and the three tables printed at the end of a solution.
//
// Columns of the tables, in order: 1 the grid's total, 2 TIMSTP, 3 NEWTON, 4 REFINE (the
// activities), 5 FUNCTN, 6 JACOBN, 7 SOLVE, 8 OTHER (the events: requests served by the caller;
// OTHER is SAVSOL, SHOSOL, STOSOL and REMESH). Times are kept per grid for the first 100 grids
// of a solution; the totals go on over all grids.
#pragma once

#include <cstdint>
#include <string>

namespace braxo::bipnts {

inline constexpr int GRID_TOTAL = 1;
inline constexpr int TIMSTP_COLUMN = 2;
inline constexpr int NEWTON_COLUMN = 3;
inline constexpr int REFINE_COLUMN = 4;
inline constexpr int FUNCTN_COLUMN = 5;
inline constexpr int JACOBN_COLUMN = 6;
inline constexpr int SOLVE_COLUMN = 7;
inline constexpr int OTHER_COLUMN = 8;
inline constexpr int TIMED_GRIDS = 100;

// The timing tables (1-based: grid g = 1..100, column k = 1..8) and their start marks.
struct TimingTables {
  double TIME[TIMED_GRIDS + 1][9] = {};  // seconds in column k on grid g
  int32_t COUNT[TIMED_GRIDS + 1][9] = {};  // events of column k on grid g (k = 5..8)
  int32_t PTS[TIMED_GRIDS + 1] = {};     // mesh points of grid g
  double TOTAL[9] = {};                  // seconds in column k over all grids
  double mark[9] = {};                   // start mark of each column
  double total_mark = 0.0;               // start of the solution
  double grid_mark = 0.0;                // start of the present grid
};

// Clears the tables for a new solution. The rows of the grids are cleared as the grids open, so
// that a solution of one grid (as one cell's chemistry is) clears one row, not a hundred.
void clear_timing(TimingTables& t);
// Starts the mark of a column.
void start_column(TimingTables& t, int column);
// Ends an activity (columns 2..4) or an event (5..8, counted) on grid `grid`.
void book_column(TimingTables& t, int column, int32_t grid);
// Closes grid `grid`: its time since its mark goes into column 1.
void close_grid(TimingTables& t, int32_t grid);
// Opens grid `grid` with `points` points: its row starts empty (grids beyond 100 are not timed
// on their own).
void open_grid(TimingTables& t, int32_t grid, int32_t points);

// The three tables after a solution of `grids` grids that took `total` seconds.
void put_timing_tables(int32_t unit, const TimingTables& t, int32_t grids, double total);

// The activity log: heading, and one line per activity with its optional columns.
void put_activity_heading(int32_t unit);
struct ActivityLine {
  const char* activity = "";  // "    START", "   NEWTON", "   TIMSTP" or "   REFINE"
  bool has_residual = false;
  double residual = 0.0;       // maximum norm of the steady residual
  double condition = 0.0;      // largest condition estimate; shown when not zero
  bool has_points = false;
  int32_t points = 0;
  bool has_counts = false;
  int32_t steps = 0;
  int32_t jacobians = 0;
  std::string remark;
};
void put_activity_line(int32_t unit, const ActivityLine& line);
// The remark of a NEWTON or TIMSTP line for its outcome code.
const char* outcome_remark(int32_t code);

}  // namespace braxo::bipnts
