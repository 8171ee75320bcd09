// Line-printer graphs: PRFPLT and PRFTAB.
#include "window/printout/line_printer_graphs.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/recio/recio.hpp"
#include "rundata/field_print.hpp"
#include "rundata/file_references.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/messages.hpp"
#include "util/scoped_word.hpp"
#include "window/console/graphics_state.hpp"
#include "util/messages/text_window.hpp"

namespace braxo {

namespace {

// Draws character graphs into the printed output. PRFPLT writes one self-contained row. PRFTAB
// passes one ProfileCall through a chain of stages: gaps in F are filled and the point count
// settled, the values are tabulated, then the curves are scaled, listed in a legend and marked
// into a frame printed from its top row down. Callers set L0PR, NAMEPR, curve_ymin and curve_ymax
// first; the scale used and the averages go back through the curve arrays. Filling must come
// first, because it sets the count n that the later stages loop over.
constexpr float MISSING = 1.0E18f;

// INT of a value held to -1000..1000 first; NaN goes to the top end, never to an integer.
int32_t clipped_int(float v) {
  if (std::isnan(v)) return 1000;
  return static_cast<int32_t>(std::clamp(v, -1000.0f, 1000.0f));
}

std::string fmt(std::string_view format, recio::OutList items) {
  return recio::format_text(format, items);
}

}  // namespace

void graph_line(int32_t unit, std::string_view line, bool show) {
  if (unit == screen_unit() && IGRFON > 0) {
    WINLIN(line.substr(0, std::min<std::size_t>(line.size(), 80)), show);
  } else {
    recio::write_line(unit, line);
  }
}

void PRFPLT(int32_t index, float value, float prfmin, float& prfmax, int32_t ncol,
            std::string_view mark, int32_t unit) {
  const TablePrintout table;
  if (prfmax - prfmin <= 0.0f) {
    WRNR2("PRFMAX", prfmax, "PRFMIN", prfmin);
    WRTX40("PRFMAX LESS THAN PRFMIN. RE-SET TO");
    WRTX40("PRFMIN + 1.0");
    // prfmax is the caller's word, so the rows that follow with the same word use the new range
    // and the message is not repeated.
    prfmax = prfmin + 1.0f;
  }
  const int32_t width = std::clamp<int32_t>(ncol, 3, 101);
  float d = std::max(value - prfmin, 0.0f);
  // std::max hands a NaN through, so it is replaced here; over a range below 1000 the mark then
  // lands beyond the scale's end.
  if (std::isnan(value)) d = 1000.0f;
  d = d * static_cast<float>(width - 2) / (TINY + prfmax - prfmin);
  // Column 1 is the left colon, so prfmin falls in column 2, as does anything below it. With 52
  // columns and a range of 0 to 10, the value 5.1 gives 5.1 * 50 / 10 = 25.5, cut to 25, hence
  // column 27. A value at prfmax may replace the right colon.
  const int32_t position = std::clamp(clipped_int(d) + 2, 1, 101);
  std::string row(static_cast<std::size_t>(width), ' ');
  row.front() = ':';
  row.back() = ':';
  // A position past the row's width leaves the row without a mark.
  if (position <= width) row[static_cast<std::size_t>(position - 1)] = mark.empty() ? ' ' : mark[0];
  graph_line(unit, fmt("(1X,I4,1X,E10.3,1X,A)", {index, value, row}), true);
}

namespace {

// One PRFTAB call: its arguments and what the stages work out from them. STEP is the caller's
// word: the tabulation caps it, and the graph then reads the capped step.
struct ProfileCall {
  // STRIDE stays as the caller gave it, since only an exact 1 allows the last point to be dropped;
  // `at` steps by `stride`, which is held to 1 or more.
  int32_t STRIDE, ABSC;
  float& STEP;
  float ABSIZ, ORSIZ;
  int32_t MODE, UNIT;
  int32_t nvar = 0;
  int32_t stride = 1;
  int32_t n = 0;
  bool logarithmic = false;
  bool integer_abscissa = false;
  std::string xname{};
  // Curves per block of the table and legend; at least 1, or the loops over blocks would not
  // advance.
  int32_t page = 1;

  // Point i of curve k in F.
  float& at(int32_t k, int32_t i) const {
    // The sign of L0PR is only the logarithm flag, hence the abs. With L0PR 500 and stride 10,
    // point 3 is F[521].
    return F[static_cast<int64_t>(std::abs(L0PR[k])) + 1 + static_cast<int64_t>(i - 1) * stride];
  }
  float abscissa(int32_t i) const {
    return ABSC > 0 ? F[static_cast<int64_t>(ABSC) + i]
                    : static_cast<float>(std::abs(ABSC)) + std::fabs(STEP) * static_cast<float>(i);
  }
};

// The graph as drawn: the ordinates (logarithmic when asked), the plot size and its rows.
struct ProfileGraph {
  float xmin = 0.0f, xmax = 0.0f;
  float W = 0.0f, H = 0.0f;
  // Curve after curve, n ordinates each; yv takes 1-based k and i.
  std::vector<float> y;
  int32_t tx = 1, w = 3, ty = 1, h = 2;
  // Row 1 is the bottom of the graph; element 0 is unused.
  std::vector<std::string> rows;

  float& yv(int32_t k, int32_t i, int32_t n) {
    return y[static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(n) +
             static_cast<std::size_t>(i - 1)];
  }
};

// Missing values take their neighbour's; a missing last point of a stride-1 curve is not drawn
// at all.
void fill_missing_points(ProfileCall& c, int32_t& NPTS) {
  bool shorten = false;
  for (int32_t k = 1; k <= c.nvar; ++k) {
    // Tested before the loop below overwrites the gap. One curve without its last point shortens
    // all of them, as they share one count.
    if (c.STRIDE == 1 && c.at(k, NPTS) > MISSING) shorten = true;
    for (int32_t i = 1; i <= NPTS; ++i) {
      // A NaN is not above MISSING, so it stays as it is.
      if (!(c.at(k, i) > MISSING)) continue;
      if (i == 1) {
        if (NPTS > 1) c.at(k, 1) = c.at(k, 2);
      } else {
        // Going upwards carries the last good value through a run of gaps: 3, missing, missing, 5
        // becomes 3, 3, 3, 5.
        c.at(k, i) = c.at(k, i - 1);
      }
    }
  }
  if (shorten) NPTS = std::max(NPTS - 1, 0);
  c.n = NPTS;
}

void tabulate_profiles(ProfileCall& c) {
  WRTX40("Tabulation of abscissa and ordinates... ");
  c.STEP = std::min(c.STEP, 1.0f);
  // With 12 curves and a page of 5 the blocks hold curves 1-5, 6-10 and 11-12, each with its own
  // abscissa column.
  for (int32_t first = 1; first <= c.nvar; first += c.page) {
    const int32_t last = std::min(c.nvar, first + c.page - 1);
    // The blanks and the four-character name fill the abscissa column: 6 characters for an
    // integer, 12 for a real.
    std::string head = c.integer_abscissa ? "  " : "        ";
    head += fmt("(A4)", {c.xname});
    for (int32_t k = first; k <= last; ++k) head += "       " + std::string(NAMEPR[k].view());
    graph_line(c.UNIT, head, false);
    for (int32_t i = 1; i <= c.n; ++i) {
      const float x = c.abscissa(i);
      std::string row = " ";
      if (c.integer_abscissa) {
        // The integer abscissa counts from FSWEEP: with FSWEEP 11 and x = 3 it prints 13. The 0.1
        // keeps a value just under a whole number from being cut to the one below, and the clamp
        // keeps the cast in range.
        const double whole = std::clamp(static_cast<double>(FSWEEP) + x + 0.1 - 1.0, -1.0e9, 1.0e9);
        row += fmt("(I5)", {std::isnan(x) ? 0 : static_cast<int32_t>(whole)});
      } else {
        row += fmt("(E11.3)", {x});
      }
      for (int32_t k = first; k <= last; ++k) row += fmt("(E11.3)", {c.at(k, i)});
      graph_line(c.UNIT, row, false);
    }
  }
}

// The ordinates as drawn and each curve's range: a curve without a range of its own takes its
// data's; curves that share a group number (their CURVE_YMIN) share one range.
void scale_curves(const ProfileCall& c, ProfileGraph& g) {
  const int32_t nvar = c.nvar, n = c.n;
  g.y.assign(static_cast<std::size_t>(nvar) * static_cast<std::size_t>(n), 0.0f);
  std::vector<bool> from_data(static_cast<std::size_t>(nvar) + 1);
  std::vector<float> group(static_cast<std::size_t>(nvar) + 1);
  for (int32_t k = 1; k <= nvar; ++k) {
    double sum = 0.0;
    for (int32_t i = 1; i <= n; ++i) {
      const float v = c.at(k, i);
      sum += v;
      // The floor at TINY gives zero and negative values a logarithm. Limits fixed by the caller
      // are compared with these ordinates, so for a logarithmic plot they must be logarithms too.
      g.yv(k, i, n) = c.logarithmic ? std::log(std::max(v, TINY)) : v;
    }
    // The average is of the values themselves, also in a logarithmic plot, where the legend leaves
    // it out.
    curve_average[k] = static_cast<float>(sum / n);
    from_data[static_cast<std::size_t>(k)] = !(curve_ymin[k] < curve_ymax[k]);
    // Saved now because curve_ymin is overwritten below with the data's minimum, which would lose
    // the group number.
    group[static_cast<std::size_t>(k)] = curve_ymin[k];
    if (!from_data[static_cast<std::size_t>(k)]) continue;
    float lo = GREAT, hi = -GREAT;
    for (int32_t i = 1; i <= n; ++i) {
      // An infinite or NaN ordinate must not stretch the range.
      if (!std::isfinite(g.yv(k, i, n))) continue;
      lo = std::min(lo, g.yv(k, i, n));
      hi = std::max(hi, g.yv(k, i, n));
    }
    curve_ymin[k] = lo;
    curve_ymax[k] = hi;
  }
  // A second pass, since a group's range needs the data range of every member. Storing the result
  // at once is harmless: it already spans the group, so later members arrive at the same range.
  // Group number 0 means the curve stands alone.
  for (int32_t k = 1; k <= nvar; ++k) {
    const float gk = group[static_cast<std::size_t>(k)];
    if (!from_data[static_cast<std::size_t>(k)] || gk == 0.0f) continue;
    float lo = curve_ymin[k], hi = curve_ymax[k];
    for (int32_t j = 1; j <= nvar; ++j) {
      if (!from_data[static_cast<std::size_t>(j)] || group[static_cast<std::size_t>(j)] != gk)
        continue;
      lo = std::min(lo, curve_ymin[j]);
      hi = std::max(hi, curve_ymax[j]);
    }
    curve_ymin[k] = lo;
    curve_ymax[k] = hi;
  }
}

void print_legend(const ProfileCall& c) {
  if (c.logarithmic) WRTX40("in next plot, ordinates are logarithmic ");
  for (int32_t first = 1; first <= c.nvar; first += c.page) {
    const int32_t last = std::min(c.nvar, first + c.page - 1);
    std::string legend = "   Variable ";
    std::string mins = "     Minval=", maxs = "     Maxval=", aves = "     Cellav=";
    for (int32_t k = first; k <= last; ++k) {
      legend += fmt("(2X,I2,' = ',A4)", {k, NAMEPR[k].view()});
      mins += fmt("(E11.3)", {curve_ymin[k]});
      maxs += fmt("(E11.3)", {curve_ymax[k]});
      aves += fmt("(E11.3)", {curve_average[k]});
    }
    graph_line(c.UNIT, legend, false);
    graph_line(c.UNIT, mins, false);
    graph_line(c.UNIT, maxs, false);
    if (!c.logarithmic) graph_line(c.UNIT, aves, false);
  }
}

// The frame: dotted edges with a '+' at every tick.
void frame_rows(const ProfileCall& c, ProfileGraph& g) {
  // Ticks stand a tenth of the scale apart: ABSIZ 0.5 gives W = 50, 51 columns and a tick every 5.
  g.tx = std::max(clipped_int(10.0f * c.ABSIZ + 0.5f), 1);
  g.w = std::clamp(clipped_int(g.W + 0.5f) + 1, 3, 101);
  g.ty = std::max(clipped_int(5.0f * c.ORSIZ + 0.5f), 1);
  g.h = std::clamp(clipped_int(g.H + 0.5f) + 1, 2, 100);
  g.rows.assign(static_cast<std::size_t>(g.h) + 1, std::string());
  for (int32_t r = 1; r <= g.h; ++r) {
    std::string& s = g.rows[static_cast<std::size_t>(r)];
    if (r == 1 || r == g.h) {
      s.assign(static_cast<std::size_t>(g.w), '.');
      for (int32_t p = 1; p <= g.w; p += g.tx) s[static_cast<std::size_t>(p - 1)] = '+';
    } else {
      s.assign(static_cast<std::size_t>(g.w), ' ');
      const char edge = (r - 1) % g.ty == 0 ? '+' : '.';
      s.front() = edge;
      s.back() = edge;
    }
  }
}

void mark_curves(const ProfileCall& c, ProfileGraph& g) {
  static constexpr char marks[] = "01234567890";
  for (int32_t k = 1; k <= c.nvar; ++k) {
    // Curves 1 to 9 are marked with their number, curve 10 and those after it with '0'. Where
    // curves meet, the later one shows.
    const char mark = marks[std::min(k, 10)];
    // The floor avoids a division by zero for a constant curve, which is then drawn along the
    // bottom row.
    const float span = std::max(curve_ymax[k] - curve_ymin[k], TINY);
    for (int32_t i = 1; i <= c.n; ++i) {
      // The 1.5 is a half for rounding and one for the 1-based row: 5 on a scale of 0 to 10 with H
      // = 50 gives row 26 of 51. A NaN becomes 1000, above any g.h, and is left out.
      const int32_t r = clipped_int((g.yv(k, i, c.n) - curve_ymin[k]) * g.H / span + 1.5f);
      const int32_t col =
          std::min(clipped_int((c.abscissa(i) - g.xmin) * g.W / (g.xmax - g.xmin) + 1.5f), g.w);
      // Off the scale: not drawn.
      if (r < 1 || r > g.h || col < 1) continue;
      g.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(col - 1)] = mark;
    }
  }
}

void print_graph(const ProfileCall& c, const ProfileGraph& g) {
  for (int32_t r = g.h; r >= 1; --r) {
    const std::string& s = g.rows[static_cast<std::size_t>(r)];
    float label = -1.0f;
    if (r == g.h) {
      label = 1.0f;
    } else if (r == 1) {
      label = 0.0f;
    } else if ((r - 1) % g.ty == 0) {
      // Labels are fractions of each curve's own range, to be read with Minval and Maxval in the
      // legend.
      label = static_cast<float>(r - 1) / g.H;
    }
    graph_line(c.UNIT, label >= 0.0f ? fmt("(1X,F4.2,1X,A)", {label, s}) : "      " + s, false);
  }
  std::string axis(static_cast<std::size_t>(g.w), ' ');
  axis[0] = '0';
  for (int32_t j = 1; j * g.tx < g.w; ++j) {
    // The digit stands under the tick and the point before it: with ticks every 10 columns, ".3"
    // ends in column 31.
    axis[static_cast<std::size_t>(j * g.tx - 1)] = '.';
    axis[static_cast<std::size_t>(j * g.tx)] = "0123456789"[j % 10];
  }
  // Completes "1.0" at the right end: at 101 columns the loop has already put the '0' in the last
  // one.
  axis[static_cast<std::size_t>(g.w - 3)] = '1';
  axis[static_cast<std::size_t>(g.w - 2)] = '.';
  graph_line(c.UNIT, "      " + axis, false);
  graph_line(c.UNIT,
             fmt("(1X,'the abscissa is  ',A8,'.  min=',E9.2,' max=',E9.2)",
                 {std::string(8 - c.xname.size(), ' ') + c.xname, g.xmin, g.xmax}),
             true);
}

void plot_profiles(const ProfileCall& c) {
  ProfileGraph g;
  g.xmin = c.abscissa(1);
  g.xmax = c.abscissa(c.n);
  // The negated test also refuses a NaN, and it ensures the positive divisor that mark_curves
  // needs.
  if (!(g.xmax - g.xmin > TINY)) {
    WRTX40("no plot; only one abscissa value");
    WRBLNK();
    return;
  }
  if (!(c.ABSIZ > 0.0f) || !(c.ORSIZ > 0.0f)) {
    // A graph of no size has nothing to show.
    WRNR2("ABSIZ", c.ABSIZ, "ORSIZ", c.ORSIZ);
    WRTX40(!(c.ABSIZ > 0.0f) ? "ABSIZ is not positive, so no graph      "
                              : "ORSIZ is not positive, so no graph      ");
    return;
  }
  g.W = 100.0f * c.ABSIZ;
  g.H = 50.0f * c.ORSIZ;
  scale_curves(c, g);
  print_legend(c);
  frame_rows(c, g);
  mark_curves(c, g);
  print_graph(c, g);
}

}  // namespace

void PRFTAB(int32_t& NPTS, int32_t STRIDE, int32_t NVAR, int32_t ABSC, float& STEP,
            std::string_view XNAME, float ABSIZ, float ORSIZ, int32_t MODE, int32_t UNIT) {
  const TablePrintout table;
  if (NPTS > 9999 || MODE == 0) return;
  if (NPTS < 1) {
    WRTX40("profile plot impossible for 0d patch     ");
    WRBLNK();
    return;
  }
  ProfileCall c{STRIDE, ABSC, STEP, ABSIZ, ORSIZ, MODE, UNIT};
  c.nvar = std::clamp(NVAR, 0, MAX_NPHI);
  {
    // The message writers print to LUPRT, so it is set to UNIT to keep their lines with those of
    // graph_line. The block ends before the test of LUPRT below.
    ScopedWord<int32_t> unit(LUPRT, UNIT);
    // The sign of the first curve alone decides for the whole plot.
    c.logarithmic = c.nvar >= 1 && L0PR[1] < 0;
    c.stride = std::max(STRIDE, 1);
    fill_missing_points(c, NPTS);
    if (c.n < 1) return;
    c.integer_abscissa = !XNAME.empty() && XNAME[0] == 'I';
    c.xname = std::string(XNAME.substr(0, std::min<std::size_t>(XNAME.size(), 4)));
    c.page = std::max(NUMCLS, 1);
    // The table comes first because it caps STEP; with MODE 1 the graph uses the step as given.
    if (MODE != 1) tabulate_profiles(c);
    if (MODE != 2) plot_profiles(c);
  }
  if (LUPRT != screen_unit()) {
    WRBLNK();
    WRSTAR();
  }
}

}  // namespace braxo
