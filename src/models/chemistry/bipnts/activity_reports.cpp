// The activity log and the timing tables of the two-point solver.
#include "models/chemistry/bipnts/activity_reports.hpp"

#include <cmath>

#include "models/chemistry/bipnts/newton.hpp"
#include "models/chemistry/bipnts/report_texts.hpp"
#include "models/chemistry/bipnts/solver_clock.hpp"
#include "models/chemistry/bipnts/solver_messages.hpp"
#include "platform/recio/recio.hpp"

namespace braxo::bipnts {

namespace {

// The same ten blanks as the 10X that opens the row formats of the percent table, so headings and
// rows share one left edge; change both together.
const std::string INDENT(10, ' ');

// The field is sized to 9 before the call to match F9.2 and the nine blanks that put_activity_line
// uses for an absent value.
std::string log9(double value) {
  std::string field(9, ' ');
  LOGFMT("(F9.2)", 9, field, value);
  return field;
}

// An average of a column: blank when the grid had no event of its kind, so that the table
// never shows the text of an infinity or a NaN.
std::string average(double time, int32_t count, const char* format) {
  // Seven blanks are as wide as F7.2 and F7.3, so the columns to the right keep their place.
  if (count == 0) return std::string(7, ' ');
  const double mean = time / count;
  if (!std::isfinite(mean)) return std::string(7, ' ');
  return recio::format_text(format, {mean});
}

}  // namespace

// TIME, COUNT and PTS keep their old contents here. A grid must therefore pass through open_grid
// before book_column adds to its row.
void clear_timing(TimingTables& t) {
  for (int k = 0; k <= 8; ++k) t.TOTAL[k] = t.mark[k] = 0.0;
  t.total_mark = t.grid_mark = 0.0;
}

// Each column has its own mark, so a FUNCTN request can be timed while the NEWTON activity around
// it is still running. Starting the same column again before booking it loses the first mark.
void start_column(TimingTables& t, int column) { TIMDAY(t.mark[column]); }

void book_column(TimingTables& t, int column, int32_t grid) {
  // LAPSE takes the start mark and replaces it with the elapsed time, so it is given a copy.
  double elapsed = t.mark[column];
  LAPSE(elapsed);
  t.TOTAL[column] += elapsed;
  // The arrays end at row 100. Later grids add to TOTAL alone, which is why the totals can exceed
  // the sums of the listed rows.
  if (grid <= TIMED_GRIDS) {
    t.TIME[grid][column] += elapsed;
    if (column >= FUNCTN_COLUMN) ++t.COUNT[grid][column];
  }
}

// Reads the mark that open_grid overwrites, so the old grid must be closed before the next one is
// opened, as refine_end does.
void close_grid(TimingTables& t, int32_t grid) {
  if (grid > TIMED_GRIDS) return;
  double elapsed = t.grid_mark;
  LAPSE(elapsed);
  t.TIME[grid][GRID_TOTAL] += elapsed;
  t.TOTAL[GRID_TOTAL] += elapsed;
}

void open_grid(TimingTables& t, int32_t grid, int32_t points) {
  if (grid > TIMED_GRIDS) return;
  for (int k = 0; k <= 8; ++k) {
    t.TIME[grid][k] = 0.0;
    t.COUNT[grid][k] = 0;
  }
  TIMDAY(t.grid_mark);
  t.PTS[grid] = points;
}

void put_timing_tables(int32_t unit, const TimingTables& t, int32_t grids, double total) {
  if (unit <= 0) return;
  const int32_t listed = grids < TIMED_GRIDS ? grids : TIMED_GRIDS;

  std::string clock;
  HMSFMT(total, clock);
  // The limits are tried from the largest down: 4000 s fails the ten-hour test, passes the
  // one-hour test and is captioned in hours with a fraction.
  const char* units = total >= 36000.0  ? "HOURS : MINUTES : SECONDS"
                      : total >= 3600.0 ? "HOURS : MINUTES : SECONDS . FRACTION"
                      : total >= 60.0   ? "MINUTES : SECONDS . FRACTION"
                                        : "SECONDS . FRACTION";
  put_message(unit, BIPNTS_TAG, {"TOTAL CPU TIME."});
  put_line(unit, "");
  put_line(unit, INDENT + clock.substr(0, 9) + "  " + units);

  put_message(unit, BIPNTS_TAG, {"PERCENT OF TOTAL CPU TIME."});
  put_line(unit, "");
  put_line(unit, INDENT + "                " + "ACTIVITY              " + "EVENT                      ");
  put_line(unit, INDENT + "  GRID    GRID  " + "--------------------  " + "---------------------------");
  put_line(unit, INDENT + "POINTS   TOTAL  " + "TIMSTP NEWTON REFINE  " + "FUNCTN JACOBN  SOLVE  OTHER");
  put_line(unit, "");
  // Divides by total, so the caller must pass a positive one; close_solution checks this first.
  // With a total of 12 s, 3 s gives 25.0.
  auto percent = [&](double seconds) { return 100.0 * seconds / total; };
  for (int32_t g = 1; g <= listed; ++g) {
    const double* time = t.TIME[g];
    put_line(unit, recio::format_text("(10X,I6,2X,F6.1,3(1X,F6.1),1X,4(1X,F6.1))",
                                      {t.PTS[g], percent(time[1]), percent(time[2]),
                                       percent(time[3]), percent(time[4]), percent(time[5]),
                                       percent(time[6]), percent(time[7]), percent(time[8])}));
  }
  // With a single grid this row would only repeat the one above. It starts at column 2, leaving
  // the grid-total column blank.
  if (grids > 1) {
    put_line(unit, "");
    put_line(unit, recio::format_text("(10X,' TOTAL',9X,3(1X,F6.1),1X,4(1X,F6.1))",
                                      {percent(t.TOTAL[2]), percent(t.TOTAL[3]),
                                       percent(t.TOTAL[4]), percent(t.TOTAL[5]),
                                       percent(t.TOTAL[6]), percent(t.TOTAL[7]),
                                       percent(t.TOTAL[8])}));
  }
  if (grids > TIMED_GRIDS) {
    put_indented(unit, {"SPACE LIMITATIONS PREVENT RETAINING TIMING DATA FOR",
                        "EVERY GRID.  NEVERTHELESS, THE TOTALS REFER TO ALL",
                        "GRIDS; THEY ARE NOT COLUMN SUMS."});
  }

  put_message(unit, BIPNTS_TAG, {"AVERAGE CPU TIME."});
  put_line(unit, "");
  put_line(unit, INDENT + "         " + "AVERAGE SECONDS             " + "NUMBER OF EVENTS         ");
  put_line(unit, INDENT + "  GRID   " + "-------------------------   " + "-------------------------");
  put_line(unit, INDENT + "POINTS   " + " FUNCTN   JACOBN    SOLVE   " + " FUNCTN   JACOBN    SOLVE");
  put_line(unit, "");
  for (int32_t g = 1; g <= listed; ++g) {
    const double* time = t.TIME[g];
    const int32_t* count = t.COUNT[g];
    // Averages are seconds per event: 0.5 s over 4 FUNCTN requests prints 0.125. OTHER events are
    // counted too but not listed here.
    put_line(unit, INDENT + recio::format_text("(I6)", {t.PTS[g]}) + "   " +
                       average(time[5], count[5], "(F7.3)") + "  " +
                       average(time[6], count[6], "(F7.2)") + "  " +
                       average(time[7], count[7], "(F7.3)") + " " +
                       recio::format_text("(3(2X,I7))", {count[5], count[6], count[7]}));
  }
  if (grids > TIMED_GRIDS) {
    put_indented(unit, {"SPACE LIMITATIONS PREVENT RETAINING TIMING DATA FOR", "EVERY GRID."});
  }
}

void put_activity_heading(int32_t unit) {
  if (unit <= 0) return;
  put_message(unit, BIPNTS_TAG, {"LOG OF THE BOUNDARY VALUE PROBLEM SOLVER."});
  put_line(unit, "");
  put_line(unit, INDENT + "                LOG10   LOG10 MAX   " + "POINTS                    ");
  put_line(unit, INDENT + "             MAX NORM   CONDITION   " + "    STEPS                 ");
  put_line(unit, INDENT + " ACTIVITY    RESIDUAL      NUMBER   " + "     JACOBIANS   REMARK   ");
}

// Every optional field that is absent is replaced by blanks of its own width, so the remark starts
// in the same place on each line.
void put_activity_line(int32_t unit, const ActivityLine& line) {
  if (unit <= 0) return;
  const std::string blank9(9, ' ');
  const std::string blank4(4, ' ');
  std::string text = INDENT + line.activity + "   ";
  text += (line.has_residual ? log9(line.residual) : blank9) + "   ";
  // Zero means no estimate: the driver resets the condition when a search begins and raises it
  // only after a Jacobian request has been served.
  text += (line.condition != 0.0 ? log9(line.condition) : blank9) + "   ";
  text += (line.has_points ? recio::format_text("(I4)", {line.points}) : blank4) + " ";
  text += (line.has_counts ? recio::format_text("(I4)", {line.steps}) : blank4) + " ";
  text += (line.has_counts ? recio::format_text("(I4)", {line.jacobians}) : blank4) + "   ";
  // An empty remark becomes one blank, so LSTCHR is given at least one character; its result is
  // the length kept.
  const std::string remark = line.remark.empty() ? std::string(" ") : line.remark;
  text += remark.substr(0, static_cast<size_t>(LSTCHR(remark)));
  put_line(unit, text);
}

// Ordinary endings give an empty remark, and an unlisted code shows as "?" instead of passing
// unnoticed. The results are string literals, so the caller need not copy or free them.
const char* outcome_remark(int32_t code) {
  switch (code) {
    case search_code::NONE:
    case search_code::CONVERGED: return "";
    case search_code::DIVERGING: return "DIVERGING";
    case search_code::AT_BOUNDS: return "AT BOUNDS";
    case search_code::STEADY_STATE: return "STEADY STATE";
    case search_code::STEP_LIMIT: return "STEP LIMIT";
    default: return "?";
  }
}

}  // namespace braxo::bipnts
