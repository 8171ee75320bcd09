// Contour maps of a plane: CONPLN cuts the plane out, CONPRT tabulates, sums and draws it.
#include "window/printout/contour_print.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "control/startup_words.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/direct_records.hpp"
#include "rundata/fieldfile/slab_movers.hpp"
#include "rundata/file_references.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "window/printout/line_printer_graphs.hpp"

namespace braxo {

namespace {

// The angle constants of the polar map, single precision as the map has always used them.
constexpr float TWO_PI = 6.283185f;
constexpr float PI = 3.1415925f;
constexpr float HALF_PI = 1.5707963f;
constexpr float THREE_HALF_PI = 4.712389f;

// A, XH and YV are offsets one word before their first value, so index 1 lies at F(offset + 1).
// The table runs fastest along the vertical index: with NV = 10, a(2, 3) is F(A + 13). NH and NV
// give the table's size, IHF..IHL and IVF..IVL the window that is drawn.
struct Map {
  int32_t A, NV, XH, YV, IHF, IHL, IVF, IVL, NH;
  float lo, scale;
  int32_t top_level;  // NINT - 1: the band that holds the plane's largest value
  char set[10];
  // Indices are held to the table because bilinear asks for i + 1 and j + 1 even at the last
  // point, where their weight is zero but the read still takes place.
  float a(int32_t ih, int32_t iv) const {
    ih = std::clamp(ih, 1, NH);
    iv = std::clamp(iv, 1, NV);
    return F[static_cast<int64_t>(A) + static_cast<int64_t>(ih - 1) * NV + iv];
  }
  float x(int32_t i) const { return F[static_cast<int64_t>(XH) + i]; }
  float y(int32_t j) const { return F[static_cast<int64_t>(YV) + j]; }
  // Bands from ten upwards reuse the ten characters: with 20 intervals, band 13 prints the
  // character of band 3.
  char level(float v) const {
    // A value off the field's range (or no number) is held to the range's ends. The bands are
    // closed at the top: the largest value lies in the top band, not in a band of its own.
    float t = (v - lo) * scale;
    // std::clamp passes a NaN through, and converting it to an integer is undefined, so it is
    // replaced first.
    if (std::isnan(t)) t = 0.0f;
    t = std::clamp(t, 0.0f, 1.0e6f);
    return set[std::min(static_cast<int32_t>(t), top_level) % 10];
  }
  // fx and fy are the shares of the way to i + 1 and j + 1, and the four weights add up to one: fx
  // = 0.25, fy = 0.5 gives 0.375, 0.125, 0.375 and 0.125.
  float bilinear(int32_t i, int32_t j, float fx, float fy) const {
    return (1.0f - fx) * (1.0f - fy) * a(i, j) + fx * (1.0f - fy) * a(i + 1, j) +
           (1.0f - fx) * fy * a(i, j + 1) + fx * fy * a(i + 1, j + 1);
  }
};

// TINY keeps a zero step from dividing by zero. Negative and very small shares become 0, so
// rounding just before a grid point gives that point's value. There is no upper limit here;
// polar_point clamps the result itself.
float fraction(float d, float step) {
  const float f = d / (step + TINY);
  return f < 1.0E-5f ? 0.0f : f;
}

}  // namespace

namespace {

// One CONPRT call: the plane, its index ranges and the map's frame characters and size.
struct ContourCall {
  // Filled in stages: frame_characters sets the characters, plane_sums the smallest value, and
  // CONPRT then the scale and top band. level needs all of these.
  Map m;
  int32_t W, NCOL, NROW, IUNIT, MODE, ICHR;
  float RIN, ANG;
  bool AVE;
  bool screen = false;
  float hi = 0.0f;  // the plane's largest value; its smallest is m.lo
  char top = ' ', bottom = ' ', left = ' ', right = ' ';
  std::size_t width = 0;

  void out(const std::string& line) const { graph_line(IUNIT, line, false); }
  void labelled(int32_t label, const std::string& chars) const {
    out(recio::format_text("(1X,I2,1X,A)", {label, chars}));
  }
};

// The level characters (every other one blank when asked) and the frame letters of the plane.
void frame_characters(ContourCall& c) {
  if (c.MODE == 0) return;
  for (int d = 0; d < 10; ++d) {
    // ICHR 1 blanks the even digits and 2 the odd ones, so that neighbouring bands show as
    // stripes; other values keep the ten digits.
    const bool blank = (c.ICHR == 1 && d % 2 == 0) || (c.ICHR == 2 && d % 2 == 1);
    c.m.set[d] = blank ? ' ' : static_cast<char>('0' + d);
  }
  static constexpr char letters[4][5] = {"HLSN", "EWLH", "NSWE", "TBLR"};
  // Each word holds the letters in the order top, bottom, left, right; the sign of MODE does not
  // matter here. A Z-plane (3 or -3) gets N above, S below, W left and E right.
  const int32_t kind = std::clamp(std::abs(c.MODE), 1, 4) - 1;
  c.top = letters[kind][0];
  c.bottom = letters[kind][1];
  c.left = letters[kind][2];
  c.right = letters[kind][3];
}

void tabulate_plane(const ContourCall& c) {
  const Map& m = c.m;
  WRBLNK();
  WRTX40("  Tabulation of values used in contours ");
  WRTX40("Ixyzf = ix for xy, iy for yz, iz for xz");
  WRTX40("Other index increases from left to right");
  for (int32_t ih = m.IHF; ih <= m.IHL; ++ih) {
    WRNI1("Ixyzf", ih);
    // Five values to a line: a range of 1 to 12 gives lines of five, five and two.
    for (int32_t iv = m.IVF; iv <= m.IVL; iv += 5) {
      std::string line = " ";
      for (int32_t q = iv; q <= std::min(m.IVL, iv + 4); ++q)
        line += recio::format_text("(E10.3)", {m.a(ih, q)});
      c.out(line);
    }
  }
}

// Total, cell and mass averages, range; false when nothing is left to draw.
bool plane_sums(ContourCall& c) {
  const Map& m = c.m;
  float lo = 0.0f, hi = 0.0f;
  // Double precision keeps small values from being lost when they are added to a large running
  // sum.
  double sum = 0.0, weighted = 0.0, weights = 0.0;
  int64_t count = 0;
  // In the mass case "Total" is the sum of value times weight, otherwise the plain sum of the
  // values.
  const bool mass = c.AVE || c.MODE == 3;
  for (int32_t ih = m.IHF; ih <= m.IHL; ++ih) {
    for (int32_t iv = m.IVF; iv <= m.IVL; ++iv) {
      const float v = m.a(ih, iv);
      // The first value starts the range, not the initial zero; otherwise a plane of positive
      // values would report a minimum of 0.
      if (count == 0 || v < lo) lo = count == 0 ? v : std::min(lo, v);
      if (count == 0 || v > hi) hi = count == 0 ? v : std::max(hi, v);
      ++count;
      sum += v;
      const int64_t wi = static_cast<int64_t>(c.W) + static_cast<int64_t>(ih - 1) * m.NV + iv;
      // Without a weight table, or past the end of F, a cell adds nothing to the weighted sums; if
      // no cell has a weight, the total and mass average print as 0.
      if (mass && c.W > 0 && wi <= NFDIM) {
        const float w = F[wi];
        weighted += static_cast<double>(v) * w;
        weights += w;
      }
    }
  }
  const float average = count > 0 ? static_cast<float>(sum / static_cast<double>(count)) : 0.0f;
  if (mass) {
    WRNR3("Total", static_cast<float>(weighted), "Cell ave", average, "Mass ave",
          static_cast<float>(weighted / std::max(weights, static_cast<double>(TINY))));
  } else {
    WRNR2("Total", static_cast<float>(sum), "Cell ave", average);
  }
  // Written as a negated comparison so that a NaN range is refused as well as a zero one. The
  // map's scale divides by hi - lo. An empty index range leaves both at 0 and ends here too.
  if (!c.AVE && !(hi - lo > 0.0f)) {
    WRTX40("Values uniform, so no plot possible");
    WRBLNK();
    return false;
  }
  WRNR2("Min valu", lo, "Max valu", hi);
  c.m.lo = lo;
  c.hi = hi;
  return true;
}

// Resamples the plane on NCOL by NROW evenly spaced points. The interval and share of each column
// are the same in every row, so they are found once and kept in ci and cf.
void rectangular_map(const ContourCall& c) {
  const Map& m = c.m;
  const int32_t NCOL = c.NCOL, NROW = c.NROW;
  if (!c.screen) {
    WRTX40("N,S,E,W... denote: North, South, East ..");
    WRBLNK();
  }
  c.labelled(0, std::string(c.width, c.top));
  // NCOL - 1 steps put the first and last columns on the window's end coordinates: 11 columns from
  // 0 to 5 are 0.5 apart.
  const float x0 = m.x(m.IHF), dx = (m.x(m.IHL) - x0) / static_cast<float>(NCOL - 1);
  std::vector<int32_t> ci(static_cast<std::size_t>(NCOL));
  std::vector<float> cf(static_cast<std::size_t>(NCOL));
  for (int32_t col = 1; col <= NCOL; ++col) {
    const float x = x0 + static_cast<float>(col - 1) * dx;
    int32_t i = m.IHF;
    while (i < m.IHL && m.x(i + 1) < x) ++i;
    ci[static_cast<std::size_t>(col - 1)] = i;
    cf[static_cast<std::size_t>(col - 1)] =
        i < m.IHL ? fraction(x - m.x(i), m.x(i + 1) - m.x(i)) : 0.0f;
  }
  // Rows are printed from the top down, so y starts at the highest coordinate and falls.
  const float ytop = m.y(m.IVL), dy = (m.y(m.IVL) - m.y(m.IVF)) / static_cast<float>(NROW - 1);
  for (int32_t r = 1; r <= NROW; ++r) {
    const float y = ytop - static_cast<float>(r - 1) * dy;
    int32_t j = m.IVF;
    while (j < m.IVL && m.y(j + 1) <= y) ++j;
    const float fy = j < m.IVL ? fraction(y - m.y(j), m.y(j + 1) - m.y(j)) : 0.0f;
    std::string line(c.width, ' ');
    line.front() = c.left;
    line.back() = c.right;
    for (int32_t col = 1; col <= NCOL; ++col) {
      const std::size_t q = static_cast<std::size_t>(col - 1);
      // Position 0 of the line belongs to the left frame character, hence the shift by one.
      line[q + 1] = m.level(m.bilinear(ci[q], j, cf[q], fy));
    }
    c.labelled(r, line);
  }
  std::string last(c.width, c.bottom);
  last.front() = ' ';
  last.back() = ' ';
  c.labelled(NROW, last);
  WRBLNK();
}

// The level character at angle theta and radius rho2 (squared, of the unit map) of the polar map.
char polar_point(const ContourCall& c, float theta, float rho2, float amin, float amax,
                 float outer) {
  // i and j are the first points at or beyond the wanted angle and radius, il and jl the ones
  // before. Before the first point both coincide and the share is 0; beyond the last the share is
  // clamped to 1. Either way the edge value is held, not extrapolated.
  const Map& m = c.m;
  if (theta < amin || theta > amax) return ':';
  // Turns the unit-map radius back into the stored coordinate, which starts at RIN: with RIN = 1
  // and outer = 4, rho2 = 0.25 gives 0.5 * 4 - 1 = 1.
  const float radius = std::sqrt(rho2) * outer - c.RIN;
  int32_t i = m.IHF;
  while (i < m.IHL && m.x(i) < theta) ++i;
  const int32_t il = std::max(i - 1, m.IHF);
  int32_t j = m.IVF;
  while (j < m.IVL && m.y(j) < radius) ++j;
  const int32_t jl = std::max(j - 1, m.IVF);
  const float fx =
      std::clamp(il < i ? fraction(theta - m.x(il), m.x(i) - m.x(il)) : 0.0f, 0.0f, 1.0f);
  const float fy =
      std::clamp(jl < j ? fraction(radius - m.y(jl), m.y(j) - m.y(jl)) : 0.0f, 0.0f, 1.0f);
  const float v = (1.0f - fx) * (1.0f - fy) * m.a(il, jl) + fx * (1.0f - fy) * m.a(i, jl) +
                  (1.0f - fx) * fy * m.a(il, j) + fx * fy * m.a(i, j);
  return m.level(v);
}

void polar_map(const ContourCall& c) {
  const Map& m = c.m;
  const int32_t NCOL = c.NCOL, NROW = c.NROW;
  WRTX40("VORTANEX polar plot: Angle X,radius Y   ");
  WRTX40("Zero angle is at 3 o-clock");
  WRBLNK();
  // These shared range words keep the map's window after the return; later code that relies on
  // them must set its own.
  IXF = m.IHF;
  IXL = m.IHL;
  IYF = m.IVF;
  IYL = m.IVL;
  // ANG widens the drawn sector beyond the first and last stored angles. With ANG = 0 it ends
  // exactly on them; with a full turn it closes the gap between them.
  const float amax = std::max(m.x(m.IHL), c.ANG);
  const float amin = std::max(m.x(m.IHF) - c.ANG, 0.0f);
  // A sector within the first quarter uses only the right half of the unit circle, spread over the
  // full map width.
  const bool wide = amax > HALF_PI;
  const float x0 = wide ? -1.0f : 0.0f;
  const float dx = (wide ? 2.0f : 1.0f) / static_cast<float>(NCOL - 1);
  const float y0 = amax > PI ? -1.0f : 0.0f;
  // lower and upper cut off rows the sector cannot reach. For amax = 1, upper is sin(1) = 0.841;
  // with 21 rows, y falls from 2 in steps of 0.1 and the first printed row is 13, at y = 0.8. The
  // 1.0001 keeps the row at y = 1 despite rounding.
  const float lower = (amax > PI && amax < THREE_HALF_PI) ? std::sin(amax) : -1.0f;
  const float upper = amax < HALF_PI ? std::sin(amax) : 1.0001f;
  const float outer = m.y(m.IVL) + c.RIN;
  const float inner = (c.RIN + m.y(m.IVF)) / outer;
  c.labelled(0, std::string(c.width, '-'));
  for (int32_t r = 1; r <= NROW; ++r) {
    const float y = static_cast<float>(NROW - r) * 2.0f / static_cast<float>(NROW - 1) + y0;
    if (y < lower || y > upper) continue;
    std::string line(c.width, ' ');
    line.front() = 'I';
    line.back() = 'I';
    for (int32_t col = 1; col <= NCOL; ++col) {
      const float x = x0 + static_cast<float>(col - 1) * dx;
      const float rho2 = x * x + y * y;
      char ch = '.';
      // Points beyond the rim or in the central hole keep the dot; 1.001 lets rim points survive
      // rounding.
      if (rho2 <= 1.001f && rho2 >= inner * inner) {
        float theta = std::atan2(y, x + 1.0E-30f);
        // atan2 returns angles from -pi to pi, whereas the test against amin and amax needs 0 to 2
        // pi: -1 becomes 5.283.
        if (theta < 0.0f) theta += TWO_PI;
        ch = polar_point(c, theta, rho2, amin, amax, outer);
      }
      line[static_cast<std::size_t>(col)] = ch;
    }
    c.labelled(r, line);
  }
  c.labelled(NROW, std::string(c.width, '-'));
}

}  // namespace

void CONPRT(int32_t A, int32_t NH, int32_t NV, int32_t XH, int32_t YV, int32_t NINT, int32_t IHF,
            int32_t IHL, int32_t IVF, int32_t IVL, int32_t W, int32_t NCOL, int32_t NROW,
            int32_t IUNIT, bool& DBG, float RIN, int32_t MODE, int32_t ICHR, float ANG, bool AVE) {
  const TablePrintout table;
  DBG = false;
  // Two columns and two rows at least: the map's steps divide by NCOL - 1 and NROW - 1.
  NCOL = std::clamp(NCOL, 2, 130);
  NROW = std::max(NROW, 2);
  // One point in a direction leaves no interval to interpolate in; sums and averages still work,
  // so AVE goes on.
  if (!AVE && (IHF == IHL || IVF == IVL)) {
    WRTX40("Contour plot impossible for 1D patch");
    return;
  }
  // Positional initialisation: the values must follow the declaration order of Map and
  // ContourCall, and a member inserted among those of the same type would shift them without an
  // error.
  ContourCall c{Map{A, std::max(NV, 1), XH, YV, IHF, IHL, IVF, IVL, std::max(NH, 1), 0.0f, 0.0f, 0, {}},
                W, NCOL, NROW, IUNIT, MODE, ICHR, RIN, ANG, AVE};
  c.screen = IUNIT == screen_unit();
  frame_characters(c);
  if ((MODE == 4 || MODE < 1) && !AVE && !c.screen) tabulate_plane(c);
  if (!plane_sums(c)) return;
  if (MODE == 0) return;
  // Must follow plane_sums, which supplies both ends of the range. With 2 to 10 in 4 intervals the
  // scale is 0.5, so 5 falls in band 1, and 10 gives 4, which top_level holds to band 3.
  c.m.scale = static_cast<float>(NINT) / (c.hi - c.m.lo);
  c.m.top_level = std::max(NINT - 1, 0);
  c.width = static_cast<std::size_t>(NCOL) + 2;
  // -1 is a marker and is passed exactly, so the direct comparison is reliable.
  bool polar = ANG != -1.0f;
  if (polar && c.m.x(IHL) >= TWO_PI) {
    WRTX40("Angle.gt.2.*pi; Rectangular plot used   ");
    polar = false;
  }
  if (polar) {
    polar_map(c);
  } else {
    rectangular_map(c);
  }
  if (!c.screen) {
    std::string ruler(c.width, ' ');
    // Column k carries the character of its last digit, so with ICHR 1 or 2 every other position
    // of the ruler is blank.
    for (int32_t k = 1; k <= NCOL; ++k) ruler[static_cast<std::size_t>(k)] = c.m.set[k % 10];
    c.labelled(NROW, ruler);
  }
}

void CONPLN(int32_t MPHI, int32_t ICONTR, int32_t IXYZF, int32_t IPOL, int32_t NINT, int32_t IHF,
            int32_t IHL, int32_t IVF, int32_t IVL, std::string_view OPT) {
  const TablePrintout table;
  const int32_t n = std::abs(MPHI);
  const int32_t ncol = std::clamp(NCOLCO, 2, 130);
  const int32_t nrow = std::clamp(NROWCO, 2, 1000);
  // Only the first three characters count, so longer words beginning with AVE, TAB or TBO work as
  // well.
  const std::string opt(OPT.substr(0, std::min<std::size_t>(OPT.size(), 3)));
  const bool ave = opt == "AVE";
  if (PARAB && ICONTR < 3) {
    WRTX40("Z-wise contour setting not allowed");
    return;
  }
  if (!ave && NINT < 1) {
    WRTX40("Number of intervals not set, so no plot");
    return;
  }
  const bool screen = LUPRT == screen_unit();
  if (!ave && !screen) print_formatted("(1X,'Contour plot of ',A4)", {NAME[n].view()});
  if (DBCONT) {
    WRNI4("mphi", MPHI, "icontr", ICONTR, "ixyzf", IXYZF, "nint", NINT);
    WRNI4("ihf", IHF, "ihl", IHL, "ivf", IVF, "ivl", IVL);
    WRNI3("ncol", ncol, "nrow", nrow, "ipol", IPOL);
  }
  // Multiplied by the plane's number to form MODE: TAB on a Y-plane gives -2, which tabulates and
  // draws with the Y-plane's letters; 0 draws no map.
  const int32_t m = opt == "TAB" ? -1 : (ave || opt == "TBO") ? 0 : 1;
  // Slab k of the variable: in F when every slab is held there, else read into KDSTAG.
  auto slab = [&](int32_t k) -> int64_t {
    if (ALLSLB) return L0WFZ(n, k);
    const int32_t stored = ISTOF(n);
    // Records are ordered by slab, then by stored variable: slab 3 of stored variable 4 with NM =
    // 10 starts after 23 fields. Each read overwrites KDSTAG, so a slab must be copied out before
    // the next is fetched.
    REDFIX(IDAT[DEPENDENT_SCRATCH_UNIT_WORD], ((k - 1) * NM + stored - 1) * record_blocks(NXNY),
           KDSTAG, NXNY);
    return KDSTAG;
  };
  auto title = [&](std::string_view text) {
    if (!screen && !ave) WRTX40(text);
  };
  // A plane outside the grid or the work table is not drawn.
  auto inside = [](int32_t f, int32_t l, int32_t lim) { return f >= 1 && f <= l && l <= lim; };
  int32_t a = KPLOT, nh = 0, nv = 0, xh = 0, yv = 0, mode = 0;
  float ang = -1.0f;
  bool average = ave;
  float rin = RINNER;
  int32_t w = LTPHS1(n) ? KM1 : KM2;
  switch (ICONTR) {
    case 1: {
      if (KPLOT <= 0 || !inside(IHF, IHL, NY) || !inside(IVF, IVL, NZ) || IXYZF < 1 || IXYZF > NX)
        return;
      nh = NY;
      nv = NZ;
      // Slabs form the outer loop so that each is fetched once, although the table then fills
      // across its columns.
      for (int32_t iz = IVF; iz <= IVL; ++iz) {
        const int64_t l = slab(iz);
        // A slab runs fastest along y: with NY = 10 and IXYZF = 3, iy = 4 is read from l + 24.
        for (int32_t iy = IHF; iy <= IHL; ++iy)
          F[KPLOT + static_cast<int64_t>(iy - 1) * nv + iz] =
              F[l + iy + static_cast<int64_t>(IXYZF - 1) * NY];
      }
      xh = KYYG;
      yv = KZZG;
      title("  X-plane; Y horizontal, Z vertical");
      mode = m;
      break;
    }
    case 2: {
      if (KPLOT <= 0 || !inside(IHF, IHL, NZ) || !inside(IVF, IVL, NX) || IXYZF < 1 || IXYZF > NY)
        return;
      nh = NZ;
      nv = NX;
      for (int32_t iz = IHF; iz <= IHL; ++iz) {
        const int64_t l = slab(iz);
        for (int32_t ix = IVF; ix <= IVL; ++ix)
          F[KPLOT + static_cast<int64_t>(iz - 1) * nv + ix] =
              F[l + IXYZF + static_cast<int64_t>(ix - 1) * NY];
        if (DBCONT) PRFIDX(static_cast<int32_t>(KPLOT + static_cast<int64_t>(iz - 1) * nv), nv);
      }
      xh = KZZG;
      yv = KXXG;
      title("  Y-plane; Z horizontal, X vertical");
      mode = 2 * m;
      break;
    }
    case 3: {
      if (!inside(IHF, IHL, NX) || !inside(IVF, IVL, NY) || IXYZF < 1 || IXYZF > NZ) return;
      // A slab already has the layout CONPRT expects, with y fastest, so it is mapped in place
      // without a copy. Under PARAB the field is taken from L0F(n) whatever IXYZF says.
      a = static_cast<int32_t>(PARAB ? L0F(n) : slab(IXYZF));
      nh = NX;
      nv = NY;
      xh = KXXG;
      yv = KYYG;
      if (!CARTES && IPOL > 0) ang = 0.0f;
      // A map over the whole cyclic range passes the full angle, so the gap between the last and
      // first stored angles is drawn too.
      if (ang == 0.0f && XCYCLE && IHF == 1 && IHL == NX) ang = XULAST;
      if (ang == -1.0f) title("  Z-plane; X horizontal, Y vertical");
      mode = 3 * m;
      break;
    }
    case 4: {
      const int64_t values = static_cast<int64_t>(IHL) * IVL;
      const int64_t first = L0WFZ(n, std::max(IXYZF, 1)) + 1;
      // The values and both coordinate rows share the work table: IHL = 4 and IVL = 3 need 12 + 4
      // + 3 = 19 words after KPLOT. The last strided read must also stay within F.
      if (IHL < 1 || IVL < 1 || KPLOT <= 0 || KPLOT + values + IHL + IVL > NFTOT ||
          first + (values - 1) * NXNYNZ > NFDIM) {
        WRTX40("Contour table reads past the F-array    ");
        return;
      }
      for (int64_t q = 1; q <= values; ++q) F[KPLOT + q] = F[first + (q - 1) * NXNYNZ];
      // A general table has no grid coordinates, so its index numbers serve, placed directly
      // behind the values.
      for (int32_t i = 1; i <= IHL; ++i) F[KPLOT + values + i] = static_cast<float>(i);
      KV = static_cast<int32_t>(KPLOT + values + IHL);
      for (int32_t j = 1; j <= IVL; ++j) F[static_cast<int64_t>(KV) + j] = static_cast<float>(j);
      nh = IHL;
      nv = IVL;
      xh = static_cast<int32_t>(KPLOT + values);
      yv = KV;
      IHF = 1;
      IVF = 1;
      // Fixed at 4, so OPT does not choose between table and map here; averaging and weights are
      // switched off with it.
      mode = 4;
      average = false;
      w = 0;
      rin = 0.0f;
      break;
    }
    default: return;
  }
  bool dbg = DBCONT;
  CONPRT(a, nh, nv, xh, yv, NINT, IHF, IHL, IVF, IVL, w, ncol, nrow, LUPRT, dbg, rin, mode, ICHR,
         ang, average);
  // CONPRT clears the flag it is given, so the debug prints stop after the first plane that
  // reaches it; the early returns above leave DBCONT as it was.
  DBCONT = dbg;
}

}  // namespace braxo
