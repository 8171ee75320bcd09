// The monitor's picture: frame, counters, clock, curves and table.
#include "window/monitor/monitor_picture.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/run_state.hpp"
#include "util/misc/clocks.hpp"
#include "window/console/boxes.hpp"
#include "window/console/world_drawing.hpp"
#include "window/graphics/graphics_interface.hpp"
#include "window/monitor/monitor_state.hpp"

namespace braxo {

namespace {

// Draws the monitor's picture in layers: MONFRM clears it and sets the frame, MONCNT fills in the
// counters and passes the fraction done to MONTIM for clock and progress bar, and MONDRW adds
// curves and table. MONPNT repeats these in that order, which matters because the frame starts
// afresh. MONDRW works on the histories MONVAL and MONRES: points from 1 up are values, -1 and 0
// the running extremes, -3 and -2 the rounded axis limits. MONDOM turns the right plot from
// logarithmic residual ratios to a linear scale.
std::string fmt(std::string_view format, recio::OutList items) {
  return recio::format_text(format, items);
}

// A label box of the frame's bottom row: no fill frame, text size 3, colour 1, left.
void label_box(float x, float y, float w, float h, const std::string& text) {
  TXTBOX(x, y, w, h, 0, -1, text, 3, 1, 1);
}

// A history value as it is plotted: NaN at the top edge; infinities are cut by the range.
float plotted(float v, float hi) { return std::isnan(v) ? hi : v; }

// Positions and sizes are fractions of the picture, with y growing upwards and x0, y0 at a plot's
// lower left corner.
struct Layout {
  float x0[2], y0, w, h;      // left and right plot
  float tx, ty, tw, th;       // table
  float top;                  // the fixed top of the table
};

// With figures the table lies across the picture under both plots; without them it shrinks to a
// narrow key between two taller plots.
Layout layout(bool figures, int32_t nvar) {
  Layout l{};
  if (figures) {
    l.x0[0] = 0.02f; l.x0[1] = 0.52f; l.y0 = 0.5f; l.w = 0.46f; l.h = 0.4f;
    l.tx = 0.02f; l.ty = 0.08f; l.tw = 0.96f; l.th = 0.37f;
  } else {
    l.x0[0] = 0.02f; l.x0[1] = 0.56f; l.y0 = 0.1f; l.w = 0.42f; l.h = 0.8f;
    l.tx = 0.44f; l.ty = 0.1f; l.tw = 0.075f; l.th = 0.8f;
  }
  float cw = 0.0f, ch = 0.0f;
  TXTEXT("A", 1, 3, cw, ch);
  const float pre_height = l.th;
  // A row is one and a half letters high, but the table may not outgrow its space, so many
  // variables get lower rows.
  l.th = std::min(l.th, 1.5f * ch * static_cast<float>(std::max(nvar, 1)));
  // Moves the foot up by what the height lost, so the top stays put: with figures, a table cut
  // from 0.37 to 0.10 starts at 0.35 and still ends at 0.45.
  l.ty = pre_height + l.ty - l.th;
  l.top = l.ty + l.th;
  return l;
}

// Horizontal position of point j on a scale of P positions.
float point_x(const Layout& l, int side, int32_t j, int32_t positions) {
  // Point 1 lies on the left edge and the last position on the right edge. At least two positions
  // are needed, which MONDRW sees to, or this divides by zero.
  return l.x0[side] + static_cast<float>(j - 1) * l.w / static_cast<float>(positions - 1);
}

float linear_y(const Layout& l, float v, float lo, float hi) {
  // An empty range is widened by 1 so that a constant value still has a scale; values outside the
  // range are drawn on its edge.
  if (hi <= lo) hi = lo + 1.0f;
  v = std::min(std::max(plotted(v, hi), lo), hi);
  return l.y0 + (v - lo) * l.h / (hi - lo + TINY);
}

// The residual plot's log axis starts at the ratio at which a variable has converged (log 0).
constexpr float CONVERGED_RATIO = 1.0f;

// Height of a residual ratio on the log axis from 0 to hi.
float log_y(const Layout& l, float v, float hi) {
  // A NaN is put at the top of the axis, where it shows; a ratio of 1 or less lies on the foot.
  // With hi = 4 a ratio of 1000 stands at three quarters of the height.
  if (std::isnan(v)) v = std::pow(10.0f, hi);
  const float lv = std::min(std::log10(std::max(v, CONVERGED_RATIO)), hi);
  return l.y0 + lv * l.h / (hi + TINY);
}

}  // namespace

// ---- Frame -------------------------------------------------------------------------------------

void MONFRM(int32_t KSAMP, bool SWEEP, bool ZPLANES, bool TIME) {
  CLRPIC(0);
  DRWLGO(0.95f, 0.055f, 0.12f);
  TXTBOX(0.59f, 0.015f, 0.31f, 0.065f, 2, 1, "Press a character key|to interrupt.", 3, 1, 2);
  const bool whole = monitor.MONDOM;
  const std::string left =
      whole ? "whole-domain maximum values"
            : fmt("('Spot Values at (',I3,',',I3,',',I3,')')", {IXMON, IYMON, IZMON});
  TXTBOX(0.0f, 0.91f, 0.5f, 0.035f, 0, -1, left, 3, 1, 2);
  // The right curves are residual ratios, with or without SELREF: converged below 1.
  const std::string right = whole ? "whole-domain minimum values" : "Log ( Residual / Resref )";
  TXTBOX(0.5f, 0.91f, 0.5f, 0.035f, 0, -1, right, 3, 1, 2);
  std::string title;
  for (int k = 1; k <= 10; ++k) title += NHDAT[k].view();
  TXTBOX(0.0f, 0.95f, 1.0f, 0.05f, 2, 1, title, 1, 1, 2);
  label_box(0.96f, 0.96f, 0.03f, 0.03f, fmt("(I2)", {KSAMP}));
  TXTBOX(0.01f, 0.01f, 0.2f, 0.07f, 0, -1,
         fmt("('  NX  NY  NZ|',3I4)", {NX, NY, NZSTEP}), 3, 1, 2);
  // Characters 0 to 12 are the two counter names and those from 14 the two states. The names are
  // padded to equal length so that the cuts and the replacements at 14 and 18 fit all three cases.
  std::string counters = !STEADY ? "ISTEP |ISWEEP OFF|OFF"
                         : PARAB ? "IZSTEP|ITHYD  OFF|OFF"
                                 : "ISWEEP|IZSTEP OFF|OFF";
  if (SWEEP) counters.replace(14, 3, "ON ");
  if (ZPLANES) counters.replace(18, 3, "ON ");
  label_box(0.19f, 0.01f, 0.08f, 0.07f, counters.substr(0, 13));
  label_box(0.27f, 0.01f, 0.07f, 0.07f, counters.substr(14));
  std::string time = "TIME|OFF";
  if (TIME) time = monitor.ended ? "TIME|Ended" : "TIME|Working";
  label_box(0.36f, 0.01f, 0.12f, 0.07f, time);
}

// ---- Counters and spinner ----------------------------------------------------------------------

void MONCNT(int32_t MODE, bool SWEEP, bool ZPLANES, bool TIME) {
  CounterState& c = monitor_counters;
  // Mode 3 turns the spinner one step and touches nothing else; the index runs 1, 2, 3, 4 and back
  // to 1.
  if (MODE == 3) {
    static constexpr char turn[4] = {'|', '/', '-', '\\'};
    c.spinner = c.spinner % 4 + 1;
    DRWBOX(0.0f, 0.01f, 0.03f, 0.05f, 0, -1);
    DRWTXT(std::string(1, turn[c.spinner - 1]), 0.0f, 0.015f, 3, 0, 1, 0);
    return;
  }
  // Real quotients throughout: a fraction of the run, never an integer division.
  auto ratio = [](double a, double b) { return b > 0.0 ? static_cast<float>(a / b) : 0.0f; };
  // The pair of counters depends on the run: steps and sweeps when transient, planes and ITHYD
  // when parabolic, otherwise sweeps and planes.
  if (!STEADY) {
    c.outer = ISTEP;
    c.inner = ISWEEP;
    // The inner loop adds its part of one step: with steps 1 to 10 and 20 sweeps, sweep 10 of step
    // 3 gives (2 + 0.5) / 10 = 0.25.
    c.fraction = ratio(ISTEP - FSTEP + ratio(ISWEEP, LSWEEP), LSTEP - FSTEP + 1);
  } else if (PARAB) {
    c.outer = IZSTEP;
    c.inner = ITHYD;
    c.fraction = ratio(IZSTEP - 1 + ratio(ITHYD, LITHYD), NZSTEP);
  } else {
    c.outer = ISWEEP;
    c.inner = IZSTEP;
    c.fraction = ratio(ISWEEP - FSWEEP + ratio(IZSTEP, NZ), LSWEEP - FSWEEP + 1);
  }
  // The outer counter changes only when the inner one starts again, so it is drawn then, or in
  // mode 2 when the whole picture is painted.
  if (SWEEP && (MODE == 2 || c.inner == 1))
    label_box(0.27f, 0.045f, 0.07f, 0.035f, fmt("(I5)", {c.outer}));
  // In a transient run the inner counter is the sweep, which stays the same from plane to plane,
  // so drawing it at the first plane is enough.
  if (IZSTEP == 1 || STEADY || MODE == 2) {
    if (ZPLANES) label_box(0.27f, 0.01f, 0.07f, 0.035f, fmt("(I5)", {c.inner}));
    if (TIME) MONTIM(4, c.fraction);
  }
}

// ---- Clock -------------------------------------------------------------------------------------

void time_estimate_texts(float T, float E, std::string& label, std::string& values) {
  // Clamping comes before the conversion because a float beyond the range of int32_t has no
  // defined result, and a tiny fraction done can make the estimate huge.
  auto whole = [](float v) { return static_cast<int32_t>(std::clamp(v, -1.0e9f, 1.0e9f)); };
  if (E <= 60.0f) {
    label = "Time  now|(sec) est ";
    values = fmt("(I6,'|',I6)", {whole(std::round(T)), whole(std::round(E))});
    return;
  }
  // The estimate chooses the unit for both times, so they agree with the one label.
  const float unit = E <= 3600.0f ? 60.0f : 3600.0f;
  label = E <= 3600.0f ? "Time  now|(m:s) est " : "Time  now|(h:m) est ";
  auto pair = [&](float v) {
    const int32_t big = whole(v / unit);
    // With minutes as the unit, 125 s splits into 2 and 5, formatted as "  2: 5"; the blank after
    // the colon then becomes 0, giving "  2:05".
    const int32_t small = whole((v - static_cast<float>(big) * unit) / (unit / 60.0f));
    std::string s = fmt("(I3,':',I2)", {big, small});
    if (s[4] == ' ') s[4] = '0';
    return s;
  };
  values = pair(T) + "|" + pair(E);
}

// Mode 1 starts the clock, 2 notes the start of a pause, 3 ends the pause and 4 draws time and
// progress; FRAC matters only in mode 4. Mode 3 relies on an earlier mode 2.
void MONTIM(int32_t MODE, float FRAC) {
  ClockState& c = monitor_clock;
  const float now = CLKSEC();
  // Keeps a reading left from before the start from looking like a passage of midnight.
  if (MODE == 1) c.last_reading = -100.0f;
  // The 1 s margin ignores small backward steps. A start at 86000 and a reading of 100 after
  // midnight give a start of -400 and so 500 s elapsed.
  if (c.last_reading - 1.0f > now) {
    // Midnight has passed: the clock of this day starts 86400 s later.
    c.start -= 86400.0f;
    c.pause_start -= 86400.0f;
  }
  c.last_reading = now;
  switch (MODE) {
    case 1:
      c.start = now;
      c.last_elapsed = -100.0f;
      c.last_fraction = -100.0f;
      return;
    case 2:
      c.pause_start = now;
      return;
    case 3:
      c.last_elapsed = -100.0f;
      c.last_fraction = -100.0f;
      // Moves the start by the length of the pause: started at 100 and paused from 150 to 180, the
      // clock starts at 130 and still shows 50 s.
      c.start += now - c.pause_start;
      return;
    case 4: break;
    default: return;
  }
  // No estimate before any part of the run is done.
  if (!(FRAC > 0.0f)) return;
  const float elapsed = now - c.start;
  // Limits redrawing: one more percent and 0.9 s must have gone by, or 10 s alone; near the end
  // each call draws. The -100 set in modes 1 and 3 makes the next drawing due at once.
  const bool due = (FRAC > c.last_fraction + 0.01f && elapsed > c.last_elapsed + 0.9f) ||
                   elapsed > c.last_elapsed + 10.0f || FRAC > 0.999f;
  if (!due) return;
  c.last_fraction = FRAC;
  const float f = std::min(FRAC, 1.0f);
  DRWBOX(f, 0.0f, 1.0f - f, 0.005f, 4, -1);
  DRWBOX(0.0f, 0.0f, f, 0.005f, 15, -1);
  // The time shown never runs backwards, even if the reading drops slightly.
  const float T = std::max({c.last_elapsed, 0.0f, elapsed});
  c.last_elapsed = T;
  std::string label, values;
  // The estimate assumes a steady pace: 30 s for a quarter of the run gives 120 s in all.
  time_estimate_texts(T, T / FRAC, label, values);
  label_box(0.36f, 0.01f, 0.12f, 0.07f, label);
  label_box(0.48f, 0.01f, 0.08f, 0.07f, values);
}

// ---- Range rounding ----------------------------------------------------------------------------

void MONRNG(int32_t MODE, float A, float B, float& LO, float& HI) {
  // Widens A to B outwards to multiples of a power of ten. Infinities become plus or minus GREAT,
  // a NaN in A becomes 0 and one in B becomes A, so the logarithm below gets a finite number.
  if (!std::isfinite(A)) A = std::isnan(A) ? 0.0f : std::copysign(GREAT, A);
  if (!std::isfinite(B)) B = std::isnan(B) ? A : std::copysign(GREAT, B);
  double hi = B;
  // Equal or reversed limits still need a span: the top is set above A by a tenth of its size, but
  // by at least 1.
  if (B <= A) hi = A + std::max(0.1 * std::fabs(A), 1.0);
  const double m = std::max(std::max(std::fabs(hi), static_cast<double>(std::fabs(A))) + TINY, 1.0e-30);
  // For 120 to 370 the larger size gives e = 2 and u = 100, and the limits become 100 and 400.
  int e = static_cast<int>(std::log10(m));
  // The cast cuts towards zero, which for sizes below 1 is one power too high: 0.037 gives -1 and
  // needs -2. Mode 2 goes one power finer, so a top of 2.35 rounds to 2.4 and not 3.
  if (m < 1.0) {
    e -= 1;
  } else if (MODE == 2) {
    e -= 1;
  }
  const double u = std::pow(10.0, e);
  // Rounds up, while the 0.0001 keeps an exact multiple: 4.0 units stay 4 and 3.7 become 4.
  // Negative tops need one less because the cast cuts towards zero, so -3.7 becomes -3.
  int ih = static_cast<int>(hi / u - 0.0001 + 1.0);
  if (hi < 0.0) ih -= 1;
  // Rounds down in the same way: 1.2 units become 1 and -1.2 become -2.
  int il = static_cast<int>(A / u + 0.0001);
  if (A < 0.0f) il -= 1;
  hi = ih * u;
  LO = static_cast<float>(il * u);
  // A top between -1 and 0 units comes out as -1, below the value itself: -0.5 gives 0 and then
  // -1. It is lifted to 0 here.
  if (ih == -1 && B > 0.99 * hi) hi = 0.0;
  // The log axis spans at least one decade, even when the ratios stay close to 1.
  if (MODE == 2) hi = std::max(hi, 1.0);
  HI = static_cast<float>(hi);
}

// ---- Curves and table --------------------------------------------------------------------------

std::string residual_axis_top(float hi) {
  // Turns an exponent into a label by overwriting characters: 2.4 gives "1.00E+ 2.4", loses the
  // fraction and becomes "1.00E+02"; 12.0 becomes "1.00E+12".
  std::string s = "1.00E+" + fmt("(F4.1)", {hi});
  s.resize(10, ' ');
  s[8] = ' ';
  s[9] = ' ';
  if (s[6] == ' ') {
    s[6] = '0';
  } else if (s[6] == '-') {
    if (s[7] == '0') {
      s[6] = '0';
    } else {
      s[5] = '-';
      s[6] = '0';
    }
  }
  return s;
}

// Updates the ranges of all variables first, then draws curves and table. When no scale has
// changed only the newest segment and the changing numbers are painted; otherwise the plots are
// boxed anew and drawn from the first point.
void MONDRW(int32_t NTOT, int32_t NPT, int32_t NVAR, bool REDRAW, bool FIGURES) {
  if (NVAR < 1 || NPT < 1) return;
  const int32_t nvar = std::min(NVAR, MONITOR_MAX_VARIABLES);
  const Layout l = layout(FIGURES, nvar);
  const float colw = l.tw / 8.0f;
  const float rowh = l.th / static_cast<float>(nvar);
  const bool whole = monitor.MONDOM;
  auto cell = [&](float c, float y, float w, const std::string& text, int32_t colour, int align) {
    TXTBOX(l.tx + c * colw, y, w, rowh, 0, -1, text, 3, colour, align);
  };
  if (REDRAW) {
    const float head = l.top;
    auto header = [&](float c, const char* text, float w) { cell(c, head, w, text, 1, 2); };
    if (!FIGURES) {
      TXTBOX(l.tx + 0.02f, l.top - rowh, colw, rowh, 0, -1, "Key", 3, 1, 2);
    } else if (!whole) {
      header(0, "Min", colw);
      header(1, "Max", colw);
      header(2, "Spot Value", colw + 0.03f);
      header(3.1f, "Change", colw);
      header(4, "Variable", colw);
      header(5, "Max(min=1)", colw);
      header(6.2f, "Residual", colw);
      header(7.2f, "Change", 0.8f * colw);
    } else {
      header(0, "Min", colw);
      header(1, "Max", colw);
      header(2, "Dom. Max.", colw + 0.03f);
      header(3.1f, "Change", colw);
      header(4, "Variable", colw);
      header(5, "Dom. Min.", colw);
      header(6, "Change", colw);
    }
  }
  auto at = [&](const float* h, int32_t p, int32_t k) { return h[monitor_word(p, k)]; };
  auto put = [&](float* h, int32_t p, int32_t k, float v) { h[monitor_word(p, k)] = v; };

  // Ranges first: a change in either plot makes the whole drawing full.
  bool full = REDRAW || NPT == 1 || NPT == 11 || NPT == 101;
  auto linear_range = [&](float* h, int32_t k) {
    const float v = at(h, NPT, k);
    // NaN and infinity stay out of the running extremes, since one such value would spoil the
    // scale for the rest of the run.
    if (std::isfinite(v)) {
      put(h, -1, k, std::min(at(h, -1, k), v));
      put(h, 0, k, std::max(at(h, 0, k), v));
    }
    float lo = 0.0f, hi = 0.0f;
    MONRNG(1, at(h, -1, k), at(h, 0, k), lo, hi);
    if (lo == hi) hi = lo + 1.0f;
    // Comparing rounded limits means that small changes of the extremes leave the scale alone; a
    // new limit moves old points too, so it forces a full drawing.
    if (lo != at(h, -3, k) || hi != at(h, -2, k)) {
      put(h, -3, k, lo);
      put(h, -2, k, hi);
      full = true;
    }
  };
  for (int32_t k = 1; k <= nvar; ++k) {
    linear_range(MONVAL, k);
    // For the whole domain the right plot holds values, not residual ratios, so it gets the same
    // linear scale as the left one.
    if (whole) {
      linear_range(MONRES, k);
      continue;
    }
    const float v = at(MONRES, NPT, k);
    // Keeps the largest ratio so far, never below 1, so the logarithm taken next is never
    // negative.
    if (std::isfinite(v)) put(MONRES, 0, k, std::max({at(MONRES, 0, k), v, CONVERGED_RATIO}));
    const float lo = 0.0f;  // the log axis' foot; the largest ratio raises its top
    const float h = std::log10(std::max(at(MONRES, 0, k), CONVERGED_RATIO));
    float dummy = 0.0f, hi = 0.0f;
    MONRNG(2, lo, h, dummy, hi);
    if (hi == lo) hi = lo + 1.0f;
    if (hi != at(MONRES, -2, k)) {
      put(MONRES, -2, k, hi);
      full = true;
    }
  }

  int32_t positions = 10;
  // The axis is stretched in stages: with 500 points in all it has 10 positions, 100 from point 11
  // and 500 from point 101. Those two points force a full drawing because old points move.
  if (NPT >= 11) positions = NTOT > 100 && NPT < 101 ? 100 : NTOT;
  positions = std::max(positions, 2);
  // A segment joins point j - 1 to j, so a full drawing begins at 2 and an update needs only the
  // newest point.
  const int32_t first = full ? 2 : NPT;
  const int32_t last = std::min(NPT, positions);
  if (full) {
    // The boxes reach 0.005 beyond the plot above and below, so curves lying on an edge stay
    // inside them.
    for (int side = 0; side < 2; ++side)
      DRWBOX(l.x0[side], l.y0 - 0.005f, l.w, l.h + 0.01f, 0, 1);
  }
  for (int32_t k = 1; k <= nvar; ++k) {
    const int32_t colour = curve_colour(k);
    const float lo = at(MONVAL, -3, k), hi = at(MONVAL, -2, k);
    const float rlo = at(MONRES, -3, k), rhi = at(MONRES, -2, k);
    for (int32_t j = std::max(first, 2); j <= last; ++j) {
      DRWLIN(point_x(l, 0, j - 1, positions), linear_y(l, at(MONVAL, j - 1, k), lo, hi),
             point_x(l, 0, j, positions), linear_y(l, at(MONVAL, j, k), lo, hi), 1, colour,
             false);
      float y1 = 0.0f, y2 = 0.0f;
      if (whole) {
        y1 = linear_y(l, at(MONRES, j - 1, k), rlo, rhi);
        y2 = linear_y(l, at(MONRES, j, k), rlo, rhi);
      } else {
        y1 = log_y(l, at(MONRES, j - 1, k), rhi);
        y2 = log_y(l, at(MONRES, j, k), rhi);
      }
      DRWLIN(point_x(l, 1, j - 1, positions), y1, point_x(l, 1, j, positions), y2, 1, colour,
             false);
    }
  }

  // The table.
  auto number = [](float v) { return fmt("(1PE9.2)", {v}); };
  auto change = [&](const float* h, int32_t k) {
    // The first point has no predecessor, so its change is 0 and no word before the history is
    // read.
    return NPT == 1 ? 0.0f : at(h, NPT, k) - at(h, NPT - 1, k);
  };
  for (int32_t k = 1; k <= nvar; ++k) {
    const int32_t colour = curve_colour(k);
    // Variable 1 gets the top row and the last one the foot of the table.
    const float y = l.ty + static_cast<float>(nvar - k) * rowh;
    const std::string name(MONNAM[k].view());
    // Without figures the table is only a key of coloured names, which changes on no ordinary
    // update.
    if (!FIGURES) {
      if (full)
        TXTBOX(l.tx + 0.02f, l.top - static_cast<float>(k + 1) * rowh, colw, rowh, 0, -1, name,
               3, colour, 2);
      continue;
    }
    const float wide = colw + 0.03f;
    // Limits and names are written on a full drawing only; any new limit has already set full.
    if (full) {
      cell(0, y, wide, number(at(MONVAL, -3, k)), colour, 1);
      cell(1, y, wide, number(at(MONVAL, -2, k)), colour, 1);
    }
    cell(2, y, wide, number(at(MONVAL, NPT, k)), colour, 1);
    cell(3, y, wide, number(change(MONVAL, k)), colour, 1);
    if (!whole) {
      if (full) {
        cell(4, y, wide, name, colour, 1);
        cell(5, y, wide, residual_axis_top(at(MONRES, -2, k)), colour, 1);
      }
      cell(6, y, wide, number(at(MONRES, NPT, k)), colour, 1);
      cell(7, y, wide, number(change(MONRES, k)), colour, 1);
    } else {
      if (full) cell(4.2f, y, wide, name, colour, 1);
      cell(5, y, wide, number(at(MONRES, NPT, k)), colour, 1);
      cell(6, y, wide, number(change(MONRES, k)), colour, 1);
    }
  }
}

// ---- Repaint -----------------------------------------------------------------------------------

void MONPNT() {
  GRREFR();
  MonitorState& m = monitor;
  // The picture is rebuilt from the stored state only under this condition; otherwise CLRPIC(1) is
  // all that happens.
  if (USEGRX && (TSTSWP < 0 || TSTSWP > 10000)) {
    DRWBOX(0.0f, -1.0f, 2.0f, 2.0f, 0, -1);
    MONFRM(m.KSAMP, m.sweep, m.zplanes, m.time);
    MONCNT(2, m.sweep, m.zplanes, m.time);
    // A curve needs two points, so before the second one the repaint stops at frame and counters.
    if (m.current_point > 1) {
      m.redraw = true;
      MONDRW(m.total_points, m.current_point, m.NTAB, m.redraw, m.figures);
    }
  } else {
    CLRPIC(1);
  }
}

}  // namespace braxo
