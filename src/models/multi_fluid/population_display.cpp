// MFMGRF: the run-window display of the fluid population at the monitor cell (a bar chart or a
// grid of scaled squares, the mixture as coloured dots, the constants and statistics), its picture
// dumps "FPDnnn" and the dialog that changes a few settings during the run; with MFMDOT (a
// 20-vertex circle) and MFMVPT (the panels' viewports).
#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "models/multi_fluid/multi_fluid.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/trace.hpp"
#include "util/misc/system_routines.hpp"
#include "window/console/boxes.hpp"
#include "window/console/graphics_state.hpp"
#include "util/misc/text_words.hpp"
#include "window/console/world_coordinates.hpp"
#include "window/console/world_drawing.hpp"
#include "window/graphics/graphics_interface.hpp"
#include "window/monitor/monitor_menu_lines.hpp"

namespace braxo {

namespace mfm {
namespace {

constexpr int32_t MAX_DOTS = 1000;
// The trials, not MAX_DOTS, end the placing: circles of radius 0.03 about the accepted points
// don't overlap and lie within the unit square, so by area at most 1 / 0.002827, or 353, can fit.
constexpr int32_t DOT_TRIALS = 10000;

using recio::format_text;

// The random dot positions of the right panel, drawn anew at every pass.
struct Dots {
  int32_t count = 0;
  std::array<float, MAX_DOTS> x{}, y{};
};
Dots dots;

void place_dots() {
  RANSED();
  dots.count = 0;
  for (int32_t trial = 0; trial < DOT_TRIALS && dots.count < MAX_DOTS; ++trial) {
    const float x = RANUNI();
    const float y = RANUNI();
    // The margin of 0.03 is half the least distance between dots.
    if (x < 0.03f || x > 0.97f || y < 0.03f || y > 0.97f) continue;
    bool apart = true;
    for (int32_t k = 0; k < dots.count && apart; ++k) {
      const float dx = x - dots.x[k], dy = y - dots.y[k];
      // Compares squares to spare the root: 0.0036 is 0.06 squared, so centres closer than 0.06
      // are refused.
      apart = dx * dx + dy * dy >= 0.0036f;
    }
    if (!apart) continue;
    dots.x[dots.count] = x;
    dots.y[dots.count] = y;
    ++dots.count;
  }
}

// The value of every solved fluid at the monitor cell, in drawing order.
struct Population {
  // Holds solved fluids without gaps, so index k - 1 is the k-th solved fluid and equals j - 1
  // only while no fluid before it is skipped.
  std::vector<float> v;
  // In the one-dimensional case largest leaves out the first and last fluid, whose values stand in
  // left and right; otherwise it covers them all and left and right stay 0.
  float largest = 0.0f, left = 0.0f, right = 0.0f;
};

int32_t monitor_offset() {
  // Monitor indices beyond the grid (as read or typed) would read outside the field.
  const int32_t ix = std::clamp(IXMON, 1, std::max(NX, 1));
  const int32_t iy = std::clamp(IYMON, 1, std::max(NY, 1));
  const int32_t iz = std::clamp(IZMON, 1, std::max(NZ, 1));
  // iy runs fastest and counts from 1, to be added to a pointer that stands one before the first
  // word. With NY = 5, ix = 3 and iy = 2 the offset is 2 + 2 * 5 = 12.
  int32_t offset = iy + (ix - 1) * NY;
  // The pointers belong to the current slab IZ, so the monitor slab is reached by whole slabs of
  // NFM words, backwards when iz < IZ. A parabolic run stays on the current slab.
  if (!PARAB) offset += (iz - IZ) * NFM;
  return offset;
}

Population gather(int32_t lfrcs, bool onedim) {
  Population p;
  const int32_t offset = monitor_offset();
  for (int32_t j = 1; j <= NFLUIDS; ++j) {
    const int32_t var = LBFLU[j];
    if (!LSOLVD(var)) continue;
    const float v = F[L0F(var) + offset];
    p.v.push_back(v);
    // The size is taken after the push, so the first value goes to lfrcs + 1 and the store is
    // packed in the same order as p.v.
    if (lfrcs > 0) F[lfrcs + static_cast<int32_t>(p.v.size())] = v;
  }
  const int32_t n = static_cast<int32_t>(p.v.size());
  if (n == 0) return p;
  if (onedim) {
    p.left = p.v.front();
    p.right = p.v.back();
    // The end fluids can tower over the rest, so they are kept out of the scale. With one or two
    // fluids the loop does not run and largest stays 0.
    for (int32_t k = 1; k + 1 < n; ++k) p.largest = std::max(p.largest, p.v[k]);
  } else {
    for (float v : p.v) p.largest = std::max(p.largest, v);
  }
  return p;
}

// Colour of the k-th fluid drawn of n: steps of 1 from 15 for eight or more, else of 2.
int32_t square_colour(float m, int32_t own) {
  constexpr std::pair<float, int32_t> bands[] = {{0.9f, 13}, {0.8f, 11}, {0.7f, 9}, {0.6f, 7},
                                                 {0.5f, 5},  {0.4f, 3},  {0.3f, 2}, {0.2f, 1}};
  // The limits fall and the tests are strict, so the first one exceeded decides: m = 0.45 gives
  // colour 3, m = 0.9 gives 11, and m = 0.2 or less keeps the fluid's own colour.
  for (auto [limit, colour] : bands)
    if (m > limit) return colour;
  return own;
}

void graph(const Population& p, bool onedim) {
  const int32_t n = static_cast<int32_t>(p.v.size());
  const float widen = SOLCVA ? 1.15f : 1.0f;
  if (NFLR < 2 || NFLF < 2) {
    const float w = widen / static_cast<float>(std::max(n, 1));
    for (int32_t k = 1; k <= n; ++k) {
      const float x = static_cast<float>(k - 1) * w;
      // Heights are relative to the largest interior value. An end spike may exceed it many times
      // over and is cut at 1.1, and the small addend avoids a division by zero when largest is 0.
      const float l = std::min(p.v[k - 1] / (p.largest + 1.0E-10f), 1.1f);
      const int32_t colour = SOLCVA ? 9 : fluid_colour(k, n);
      if (!SOLCVA) {
        DRWBOX(x, 0.0f, w, l, colour, -1);
      } else if (l >= 1.1f) {
        DRWBOX(x, 1.0f, w, 0.1f, colour, -1);
      } else {
        // With attributes solved, just the top twentieth of the bar is drawn: l = 0.8 gives a
        // strip from 0.76 to 0.80. A cut bar is shown instead as a block from 1.0 to 1.1.
        DRWBOX(x, 0.95f * l, w, 0.05f * l, colour, -1);
      }
    }
    return;
  }
  (void)onedim;
  const float w = widen / static_cast<float>(NFLF), h = 1.0f / static_cast<float>(NFLR);
  int32_t k = 0;
  for (int32_t jf = 1; jf <= NFLF; ++jf)
    for (int32_t jr = 1; jr <= NFLR; ++jr) {
      // The index is the fluid number j, with the reaction-progress index fastest. An unsolved
      // fluid is passed over without advancing k, since gather left it out of p.v too.
      if (!LSOLVD(LBFLU[(jf - 1) * NFLR + jr])) continue;
      const float x = static_cast<float>(jf - 1) * w, y = static_cast<float>(jr - 1) * h;
      DRWBOX(x, y, w, h, -1, 1);
      const float share = p.v[k] / (TINY + p.largest);
      // Must come before the test below, or a fluid too small to draw would shift the values of
      // all later ones. From here k is the 1-based number that fluid_colour expects.
      ++k;
      // Also keeps negative values away from the square root.
      if (share < 1.0E-5f) continue;
      // The root makes the area, not the side, proportional to the share: a share of 0.25 gives m
      // = 0.45, a square covering 0.2025 of its cell, against 0.81 for a full share.
      const float m = 0.9f * std::sqrt(share);
      DRWBOX(x + 0.5f * (w - m * w), y + 0.5f * (h - m * h), m * w, m * h,
             square_colour(m, fluid_colour(k, n)), -1);
    }
}

void mixture(const Population& p) {
  DRWBOX(0.0f, 0.0f, 1.0f, 1.0f, 0, 1);
  float s = 0.0f;
  for (float v : p.v) s += v;
  const int32_t n = static_cast<int32_t>(p.v.size());
  if (n == 0) return;
  for (int32_t d = 0; d < dots.count; ++d) {
    const float u = RANUNI();
    // The last fluid is the fallback when rounding and the small addend leave the cumulative sum
    // just below u.
    int32_t t = n;
    float cumulative = 0.0f;
    for (int32_t k = 1; k <= n; ++k) {
      cumulative += p.v[k - 1] / (s + 1.0E-10f);
      // Picks a fluid with a probability equal to its mass share. For shares 0.2, 0.5 and 0.3 and
      // u = 0.6 the sums run 0.2, 0.7, so fluid 2 is taken.
      if (cumulative >= u) {
        t = k;
        break;
      }
    }
    // A draw between 0 and 1 gives radii from 0.018 to 0.072, so neighbouring dots may overlap
    // although their centres are 0.06 apart.
    MFMDOT(dots.x[d], dots.y[d], (1.5f * RANUNI() + 0.5f) * 0.036f, fluid_colour(t, n), 0);
  }
}

void text_line(float x, float y, const std::string& text) {
  std::string line = text;
  // Brings the text to exactly 80 characters, padding a short one and cutting a long one.
  line.resize(80, ' ');
  TXTBOX(x, y, 0.45f, 0.05f, -1, -1, line, 2, 1, 1);
}

void statistics_lines() {
  const int32_t offset = monitor_offset();
  struct Line {
    const char* label;
    float value;
    bool stored;
  };
  // The table below evaluates each value while it is built, before the loop tests stored, so both
  // lambdas must themselves guard against an absent variable.
  auto at = [&](int32_t var) { return var > 0 ? F[L0F(var) + offset] : 0.0f; };
  auto slab_at = [&](int32_t var, int32_t l) { return var > 0 ? F[l + offset] : 0.0f; };
  const Fields& v = fields;
  const Line lines[] = {
      {"RMS deviation MNSQ      = ", at(v.MNSQ), v.MNSQ > 0},
      {"Average abscissa      = ", at(v.AVEF), v.AVEF > 0},
      {"Average ordinate      = ", at(v.AVER), v.AVER > 0},
      {"RMS devtn of abscissa = ", at(v.RMSA), v.RMSA > 0},
      {"RMS devtn of ordinate = ", at(v.RMSO), v.RMSO > 0},
      {"RMS of orddev*absdev  = ", at(v.RMOA), v.RMOA > 0},
      {"upward nett flow      = ", slab_at(v.FLSM, slab.FLSM), v.FLSM > 0},
      {"pressure gradient     = ", slab_at(v.PGRD, slab.PGRD), v.PGRD > 0},
      {"nett mass convection in=", slab_at(v.NETM, slab.NETM), v.NETM > 0},
      {"sum  fluid mass frctns =", slab_at(v.FRSM, slab.FRSM), v.FRSM > 0}};
  // y moves down just for lines that are shown, so the list closes up. With all ten shown the last
  // is at 0.45, clear of the attribute texts from 0.35 down.
  float y = 0.90f;
  for (const Line& l : lines) {
    if (!l.stored) continue;
    text_line(0.53f, y, format_text("(A,1PE11.4)", {l.label, l.value}));
    y -= 0.05f;
  }
}

void texts(const Population& p, bool onedim) {
  text_line(0.03f, 0.19f, format_text("(2(A,1PE11.4))", {"CONMIX=", CONMIX, "  CONREA=", CONREA}));
  text_line(0.03f, 0.24f, onedim && NFLR >= 2 ? "0. burned-fuel fraction increases -->1."
                                              : " abscissa variable increases -->  ");
  if (onedim) {
    float y = 0.14f;
    text_line(0.03f, y, format_text("(A,1PE11.4)", {"   Maximum ordinate=", p.largest}));
    // A spike is reported when it rises above the interior maximum. The left one takes the next
    // free line, 0.09 or 0.04.
    if (p.right > p.largest) {
      y -= 0.05f;
      text_line(0.03f, y, format_text("(A,1PE11.4)", {"           Right spike=", p.right}));
    }
    if (p.left > p.largest) {
      y -= 0.05f;
      text_line(0.03f, y, format_text("(A,1PE11.4)", {"Left spike= ", p.left}));
    }
  } else {
    text_line(0.03f, 0.14f, format_text("(A,1PE11.4)", {"Max mass fraction=", p.largest}));
  }
  statistics_lines();
  if (SOLCVA) {
    text_line(0.53f, 0.35f, "CVA = Continuously varying attribute");
    text_line(0.53f, 0.30f, format_text("(A,1PE11.4)", {"Mean CVA=", CVA_MEAN}));
    text_line(0.53f, 0.25f,
              format_text("(A,1PE11.4)", {"RMS CVA=", std::sqrt(std::max(CVA_VARIANCE, 0.0f))}));
    if (CVA_MEAN > 0.0f)
      text_line(0.53f, 0.20f, format_text("(A,1PE11.4)", {"RMS/Mean=",
                                                   std::sqrt(std::max(CVA_VARIANCE, 0.0f)) /
                                                       CVA_MEAN}));
  }
  text_line(0.53f, 0.09f, format_text("(3(A,I6))", {"IXMON=", IXMON, "  IYMON=", IYMON, "  IZMON=",
                                             PARAB ? IZ : IZMON}));
  std::string title;
  for (int32_t k = 1; k <= 10; ++k) title += NHDAT[k].str();
  text_line(0.03f, 0.95f, title.substr(0, 40));
}

void draw(int32_t lfrcs, bool onedim) {
  if (!SOLCVA) place_dots();
  MFMVPT(1);
  CLRPIC(0);
  MFMVPT(2);
  const float widen = SOLCVA ? 1.15f : 1.0f;
  // A box slightly larger than the graph in colour 1, then the graph area in colour 0 on top,
  // leaves a thin frame.
  DRWBOX(-0.01f, -0.013f, 1.02f * widen, 1.026f, 1, -1);
  DRWBOX(0.0f, 0.0f, widen, 1.0f, 0, -1);
  // Read afresh at each pass, so a monitor cell changed in the dialog shows at the next redraw.
  const Population p = gather(lfrcs, onedim);
  graph(p, onedim);
  MFMVPT(4);
  if (onedim && !SOLCVA) mixture(p);
  // The text positions are fractions of the whole window. The prompt and the dump label are placed
  // later and rely on this viewport still being set.
  MFMVPT(1);
  texts(p, onedim);
}

void dump() {
  ++dump_counter;
  const std::string name = format_text("(A,I3.3)", {"FPD", dump_counter});
  char field[8];
  std::fill(std::begin(field), std::end(field), ' ');
  // The field is blank-padded to eight characters without a terminator, so its length has to be
  // passed along with it.
  std::copy_n(name.data(), std::min<std::size_t>(name.size(), 8), field);
  FLDBOX(0.80f, 0.02f, 0.15f, 0.05f, 0, 1, field, 2, 1, -1);
  SHWIMG(std::string_view(field, 8), 6);
}

enum class After { menu, redraw, finish };

// The working copies of the dialog; the run's words change only by the items that act at once
// and by OK.
struct Copies {
  float conmix, power, factor, gradfac, enut;
  int32_t ixmon, iymon, izmon;
};

void build_menu(const Copies& c, float conrep) {
  auto real_line = [](const char* label, float v) { return format_text("(A,1PE11.4)", {label, v}); };
  auto int_line = [](const char* label, int32_t v) { return format_text("(A,I6)", {label, v}); };
  // The order of these lines fixes the item numbers dialog tests: this heading is 1, OK 2, cancel
  // 3, then CONMIX 4 to ENUT 12. A line inserted or moved must be matched there.
  monitor_menu_line("FR-Data which may be changed", ".25 .10 .50 .90  0 6 022");
  monitor_menu_line("BT-OK", ".35 .20 .12 .05  3 11222");
  monitor_menu_line("BT-X. CANCEL", ".50 .20 .14 .05  3 11222");
  monitor_menu_line(real_line("BT-A>A. CONMIX= ", c.conmix), ".30 .90 .40 .05  3 11222");
  monitor_menu_line(real_line("BT-B>B. CONREA= ", conrep), ".30 .85 .40 .05  3 11222");
  monitor_menu_line(int_line("BT-C>C. IXMON=  ", c.ixmon), ".30 .80 .40 .05  3 11222");
  monitor_menu_line(int_line("BT-D>D. IYMON=  ", c.iymon), ".30 .75 .40 .05  3 11222");
  monitor_menu_line(int_line("BT-E>E. IZMON=  ", c.izmon), ".30 .70 .40 .05  3 11222");
  monitor_menu_line(real_line("BT-F>F. POWER=  ", c.power), ".30 .65 .40 .05  3 11222");
  monitor_menu_line(real_line("BT-G>G. factor= ", c.factor), ".30 .60 .40 .05  3 11222");
  monitor_menu_line(real_line("BT-H>H. gradfac=", c.gradfac), ".30 .55 .40 .05  3 11222");
  monitor_menu_line(real_line("BT-I>I. ENUT   =", c.enut), ".30 .50 .40 .05  3 11222");
}

// The user's text of item `item`, read as written over its length; false for a text that does
// not read (the value is kept).
template <class Value>
bool typed_value(int32_t item, Value& value) {
  char text[20];
  std::fill(std::begin(text), std::end(text), ' ');
  MENTXT(item, text);
  const std::string_view typed(text, sizeof text);
  const int length = LENTRM(typed);
  return length >= 1 && recio::read_field_as_written(typed.substr(0, static_cast<std::size_t>(length)),
                                                     value) == recio::IO_OK;
}

// A typed monitor index held within the grid: below 1 would read before the field as well.
int32_t within(int32_t v, int32_t n) { return std::clamp(v, 1, std::max(n, 1)); }

After dialog(float& conrep) {
  Copies c{CONMIX, POWER, FACTOR, GRADFAC, ENUT, IXMON, IYMON, IZMON};
  conrep = CONREA;
  for (;;) {
    build_menu(c, conrep);
    const int32_t item = monitor_menu_choice(1);
    // Leaving this way drops the copies, but a CONREA that has already acted through item 5 stays
    // changed.
    if (item == 0 || item == 3 || item > 12 || item < 0) return After::finish;
    if (item == 1) continue;
    if (item == 2) {
      CONMIX = c.conmix;
      CONREA = conrep;
      POWER = c.power;
      FACTOR = c.factor;
      GRADFAC = c.gradfac;
      ENUT = c.enut;
      IXMON = within(c.ixmon, NX);
      IYMON = within(c.iymon, NY);
      IZMON = within(c.izmon, NZ);
      return After::finish;
    }
    if (item >= 6 && item <= 8) {
      int32_t* copy = item == 6 ? &c.ixmon : item == 7 ? &c.iymon : &c.izmon;
      if (!typed_value(item, *copy)) continue;
      if (item == 6) IXMON = within(*copy, NX);
      if (item == 7) IYMON = within(*copy, NY);
      if (item == 8) IZMON = within(*copy, NZ);
      // The new index acts at once and the picture is redrawn. Other values typed but not
      // confirmed are lost, because the next dialog starts again from the run's words.
      return After::redraw;
    }
    float* copy = item == 4    ? &c.conmix
                  : item == 5  ? &conrep
                  : item == 9  ? &c.power
                  : item == 10 ? &c.factor
                  : item == 11 ? &c.gradfac
                               : &c.enut;
    if (!typed_value(item, *copy)) continue;
    // A change below 1.0E-4 does not touch the rates; it stays in conrep until OK stores it.
    if (item == 5 && std::fabs(conrep - CONREA) >= 1.0E-4f) {
      if (MFMMOD == "4X5COMB ") {
        // The fixed table exists only with its 4 x 5 population.
        if (stores.CHMR <= 0 || NFLUIDS < 19) continue;
        float* chmr = F + stores.CHMR;
        // chmr points one before the first rate, so the subscripts are fluid numbers and 19 is the
        // highest touched, hence the test on NFLUIDS. CONREA itself waits for OK here.
        chmr[10] = chmr[15] = chmr[19] = conrep;
      } else {
        // REARAT takes no argument, so the new constant goes into the shared word before the call.
        CONREA = conrep;
        REARAT();
      }
    }
  }
}

}  // namespace

int32_t fluid_colour(int32_t k, int32_t n) {
  const int32_t h = n >= 8 ? -1 : -2;
  // The second remainder is needed because % keeps the sign of a negative number. With n = 20, k =
  // 1 gives 15, k = 14 gives 2, and k = 15 gives -1, wrapped to 13, so 15 again.
  const int32_t m = ((13 + (k - 1) * h) % 14 + 14) % 14;
  return m + 2;
}

}  // namespace mfm

void MFMVPT(int32_t K) {
  // Static, so a K other than 1, 2 or 4 sets the previous viewport again.
  static int32_t x0 = 0, x1 = 4096, y0 = 0, y1 = 3120;
  const float s = graphics_device.aspect_word > 0.0f ? graphics_device.aspect_word : 1.0f;
  auto panel = [s](float shift) {
    return std::pair{static_cast<int32_t>(std::lround(s * 942.08f + shift)),
                     static_cast<int32_t>(std::lround(s * 3153.92f + shift))};
  };
  if (K == 1) {
    x0 = 0;
    x1 = 4096;
    y0 = 0;
    y1 = 3120;
  } else if (K == 2 || K == 4) {
    // Both edges get the same shift, so the panels are equally wide. With s = 0.75 the left one
    // runs from 207 to 1865 and the right one from 2207 to 3865.
    const auto [a, b] = panel(K == 2 ? -500.0f : 1500.0f);
    x0 = a;
    x1 = b;
    y0 = 917;
    y1 = 2602;
  }
  SETXFM(x0, x1, y0, y1, 0.0f, 1.0f, 0.0f, 1.0f);
}

void MFMDOT(float X, float Y, float R, int32_t COLOUR, int32_t FILL) {
  constexpr int32_t VERTICES = 20;
  std::array<float, VERTICES> x{}, y{};
  for (int32_t k = 1; k <= VERTICES; ++k) {
    // Steps of 18 degrees, ending at 360, so the start point is not given twice.
    const float a = 2.0f * 3.14159265f * static_cast<float>(k) / static_cast<float>(VERTICES);
    x[k - 1] = X + R * std::cos(a);
    y[k - 1] = Y + R * std::sin(a);
  }
  // Filled: the polygon in COLOUR; open: the outline alone.
  std::array<int32_t, 4> iarr{VERTICES, FILL >= 0 ? COLOUR : -1, 1, COLOUR};
  int32_t status = 0;
  DRWPLY(iarr, 4, x, y, VERTICES, status, false);
}

void MFMGRF(std::string_view MODEL, int32_t LEN, int32_t LFRCS, float& CONREP_, float A5,
            bool ONEDIM_) {
  (void)MODEL;
  (void)LEN;
  (void)A5;
  if (FLAG) BANNER(1, "mfmgrf", 0);
  // A dump or a changed monitor index goes round again and redraws everything; OK, cancel or
  // another key ends the display.
  for (;;) {
    mfm::draw(LFRCS, ONEDIM_);
    std::string prompt = "Press D to dump|C to change data|Any other key to quit";
    TXTBOX(0.03f, 0.01f, 0.40f, 0.12f, -1, 6, prompt, 2, 6, 1);
    int32_t key = 0;
    float x = 0.0f, y = 0.0f;
    while (key < 1) WTCLCK(key, x, y);
    if (key == 'D' || key == 'd') {
      mfm::dump();
      continue;
    }
    if (key == 'C' || key == 'c') {
      if (mfm::dialog(CONREP_) == mfm::After::redraw) continue;
    }
    break;
  }
  if (FLAG) BANNER(2, "mfmgrf", 0);
}

}  // namespace braxo
