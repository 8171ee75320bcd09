// Inlet-shape coverage fractions: CIRCLE and SHPFRC with the chord, polygon-area and clipped-line
// routines they share.
#include "models/patches/inlet_shapes.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "util/messages/text_window.hpp"

namespace braxo {

namespace {

// Element (iy, ix) of an (n1, n2) array.
inline std::size_t at(int32_t iy, int32_t ix, int32_t n1) {
  return static_cast<std::size_t>(ix - 1) * static_cast<std::size_t>(n1) +
         static_cast<std::size_t>(iy - 1);
}

// Doubled signed area of triangle (a, b, c).
float doubled_area(float xa, float ya, float xb, float yb, float xc, float yc, int32_t g) {
  if (g == 2) return (xb - xa) * (yc - ya) - (xc - xa) * (yb - ya);
  return ya * yb * std::sin(xb - xa) + yb * yc * std::sin(xc - xb) + yc * ya * std::sin(xa - xc);
}

// The interval of one coordinate along a line of the plane that lies inside the circle.
struct Interval {
  float lo = 1.0f, hi = 0.0f;  // empty when lo > hi
  bool empty() const { return lo > hi; }
};
constexpr float kWhole = std::numeric_limits<float>::max();

// Inside the circle along y = t (x varies).
Interval along_row(float t) {
  const CircleBlock& c = circle_block;
  bool ok = false;
  const float h = circle_chord(t, 1, ok);
  if (ok) return {c.XC - h, c.XC + h};
  if (c.G == 1 && h < -1.0f) return {-kWhole, kWhole};  // the whole ring lies inside
  return {};
}

// Inside the circle along x = t (y varies).
Interval along_column(float t) {
  const CircleBlock& c = circle_block;
  bool ok = false;
  const float h = circle_chord(c.G == 1 ? c.XC - t : t, 2, ok);
  if (!ok) return {};
  const float centre = c.G == 1 ? c.YC * std::cos(c.XC - t) : c.YC;
  return {centre - h, centre + h};
}

bool inside(float x, float y) {
  const CircleBlock& c = circle_block;
  if (c.G == 2) return (x - c.XC) * (x - c.XC) + (y - c.YC) * (y - c.YC) <= c.R * c.R;
  return y * y + c.YC * c.YC - 2.0f * y * c.YC * std::cos(x - c.XC) <= c.R * c.R;
}

float covered_length(Interval in, float a, float b) {
  return std::max(0.0f, std::min(in.hi, b) - std::max(in.lo, a));
}

// A polygon of the covered part of a sub-cell: its inside corners and the points where the
// circle crosses its edges, in order round the boundary (the arcs taken as straight chords).
struct Polygon {
  float x[8] = {}, y[8] = {};
  int32_t n = 0;
  void add(float px, float py) {
    if (n < 8) {
      x[n] = px;
      y[n] = py;
      ++n;
    }
  }
};

float polygon_covered_area(const Polygon& p, int32_t g) {
  if (p.n < 3) return 0.0f;
  if (p.n <= 5) {
    float x[5], y[5];
    for (int32_t i = 0; i < 5; ++i) {
      x[i] = p.x[std::min(i, p.n - 1)];
      y[i] = p.y[std::min(i, p.n - 1)];
    }
    float area = 0.0f;
    polygon_area(x, y, area, g);
    return area;
  }
  float twice = 0.0f;
  for (int32_t i = 1; i + 1 < p.n; ++i)
    twice += std::fabs(doubled_area(p.x[0], p.y[0], p.x[i], p.y[i], p.x[i + 1], p.y[i + 1], g));
  return 0.5f * twice;
}

struct SubCell {
  float area = 0.0f;   // covered area
  float top = 0.0f;    // covered length of the upper y edge (x units)
  float right = 0.0f;  // covered length of the upper x edge (y units)
};

SubCell cover_sub_cell(float x1, float x2, float y1, float y2) {
  const Interval bottom = along_row(y1), top = along_row(y2);
  const Interval left = along_column(x1), right = along_column(x2);
  SubCell s;
  s.top = covered_length(top, x1, x2);
  s.right = covered_length(right, y1, y2);
  const bool in[4] = {inside(x1, y1), inside(x2, y1), inside(x2, y2), inside(x1, y2)};
  const int32_t g = circle_block.G;
  if (in[0] && in[1] && in[2] && in[3]) {
    s.area = g == 2 ? (x2 - x1) * (y2 - y1) : 0.5f * (x2 - x1) * (y2 * y2 - y1 * y1);
    return s;
  }
  // Walk the edges: bottom (x rising), right (y rising), top (x falling), left (y falling).
  Polygon p;
  auto crossings = [&](Interval in_edge, float from, float to, bool along_x, float fixed) {
    if (in_edge.empty()) return;
    float c[2] = {in_edge.lo, in_edge.hi};
    if (from > to) std::swap(c[0], c[1]);
    const float lo = std::min(from, to), hi = std::max(from, to);
    for (float v : c)
      if (lo < v && v < hi) along_x ? p.add(v, fixed) : p.add(fixed, v);
  };
  if (in[0]) p.add(x1, y1);
  crossings(bottom, x1, x2, true, y1);
  if (in[1]) p.add(x2, y1);
  crossings(right, y1, y2, false, x2);
  if (in[2]) p.add(x2, y2);
  crossings(top, x2, x1, true, y2);
  if (in[3]) p.add(x1, y2);
  crossings(left, y2, y1, false, x1);
  s.area = polygon_covered_area(p, g);
  return s;
}

// The sub-row bounds of a cell: equal steps in a Cartesian plane, equal areas in a polar one.
void sub_rows(float y_lo, float y_hi, int32_t nsy, int32_t g, float* bounds) {
  bounds[0] = y_lo;
  const float step = g == 2 ? (y_hi - y_lo) / static_cast<float>(nsy)
                            : (y_hi - y_lo) / static_cast<float>(nsy) * (y_lo + y_hi);
  for (int32_t k = 1; k <= nsy; ++k)
    bounds[k] = g == 2 ? bounds[k - 1] + step : std::sqrt(bounds[k - 1] * bounds[k - 1] + step);
  bounds[nsy] = y_hi;
}

[[noreturn]] void window_stop(std::string_view text) {
  WINLIN(text, true);
  immediate_stop_closing_units();
}

}  // namespace

float circle_chord(float t, int32_t k, bool& ok) {
  const CircleBlock& c = circle_block;
  if (c.G == 2) {
    const float centre = k == 1 ? c.YC : c.XC;
    const float h = c.R * c.R - (t - centre) * (t - centre);
    ok = h >= 0.0f;
    return ok ? std::sqrt(h) : 0.0f;
  }
  if (k == 1) {
    const float q = (c.YC * c.YC + t * t - c.R * c.R) / (2.0f * c.YC * t);
    ok = std::fabs(q) <= 1.0f;
    if (ok) return std::acos(q);
    return q > -1.0f ? -1.0f : q;
  }
  const float s = c.YC * std::cos(t);
  const float h = c.R * c.R + s * s - c.YC * c.YC;
  ok = h >= 0.0f;
  return ok ? std::sqrt(h) : 0.0f;
}

void polygon_area(const float (&x)[5], const float (&y)[5], float& area, int32_t g) {
  if (g != 1 && g != 2) window_stop("(AREA) OPTION UNDEFINED");
  const float t1 = doubled_area(x[0], y[0], x[1], y[1], x[2], y[2], g);
  const float t2 = doubled_area(x[0], y[0], x[2], y[2], x[3], y[3], g);
  const float t3 = doubled_area(x[0], y[0], x[3], y[3], x[4], y[4], g);
  area = 0.5f * (std::fabs(t1) + std::fabs(t2) + std::fabs(t3));
}

void polygon_area_cartesian(const float (&x)[5], const float (&y)[5], float& area) {
  polygon_area(x, y, area, 2);
}

float clipped_line_measure(float x1, float x2, float y1, float y2, float x0, float y0,
                           float slope) {
  float xa = x1, xb = x2;
  if (slope != 0.0f) {
    // The x at which the line meets y1 and y2.
    float xl = x0 + (y1 - y0) / slope, xh = x0 + (y2 - y0) / slope;
    if (xl > xh) std::swap(xl, xh);
    xa = std::max(xa, xl);
    xb = std::min(xb, xh);
  } else if (y0 < y1 || y0 > y2) {
    return 0.0f;
  }
  if (xa >= xb) return 0.0f;
  const float ya = y0 + (xa - x0) * slope, yb = y0 + (xb - x0) * slope;
  const float length = std::sqrt((xb - xa) * (xb - xa) + (yb - ya) * (yb - ya));
  return length * (ya + yb) / 2.0f;
}

void CIRCLE(std::span<float> a, std::span<float> b, std::span<float> c, std::span<const float> xf,
            std::span<const float> yf, float xc, float yc, float d, int32_t g, int32_t n1,
            int32_t n2, int32_t m, float& total) {
  const float r = d / 2.0f;
  yc += 1.0E-10f;  // keeps the polar forms away from a zero centre radius
  total = 0.0f;
  circle_block = {g, xc, yc, r};
  if (d <= 1.0E-10f) window_stop(" Zero or negative diameter in call to circle");
  const std::size_t cells = static_cast<std::size_t>(n1) * static_cast<std::size_t>(n2);
  std::fill_n(a.begin(), cells, 0.0f);
  std::fill_n(b.begin(), cells, 0.0f);
  std::fill_n(c.begin(), cells, 0.0f);
  const float x_end = xf[static_cast<std::size_t>(n2 - 1)];
  const float y_end = yf[static_cast<std::size_t>(n1 - 1)];
  const float mm = static_cast<float>(std::max(m, 1));
  const int32_t nsy = std::max(1, static_cast<int32_t>(10.0f * mm * y_end / (static_cast<float>(n1) * d)));
  const int32_t nsx = std::max(1, static_cast<int32_t>(10.0f * mm * x_end / (static_cast<float>(n2) * d)));
  // Only cells that overlap the circle's box are visited.
  float w = r;
  if (g == 1) {
    bool ok = false;
    const float half_angle = circle_chord(yc, 1, ok);
    w = ok ? half_angle : x_end;
  }
  const float bx1 = std::max(xc - w, 0.0f), bx2 = std::min(xc + w, x_end);
  const float by1 = std::max(yc - r, 0.0f), by2 = std::min(yc + r, y_end);
  const float weight = 1.0f / static_cast<float>(nsx * nsy);
  std::vector<float> rows(static_cast<std::size_t>(nsy) + 1);
  for (int32_t ix = 1; ix <= n2; ++ix) {
    const float x_lo = ix == 1 ? 0.0f : xf[static_cast<std::size_t>(ix - 2)];
    const float x_hi = xf[static_cast<std::size_t>(ix - 1)];
    if (x_hi < bx1 || x_lo > bx2) continue;
    for (int32_t iy = 1; iy <= n1; ++iy) {
      const float y_lo = iy == 1 ? 1.0E-10f : yf[static_cast<std::size_t>(iy - 2)];
      const float y_hi = yf[static_cast<std::size_t>(iy - 1)];
      if (y_hi < by1 || y_lo > by2) continue;
      sub_rows(y_lo, y_hi, nsy, g, rows.data());
      const float dx = (x_hi - x_lo) / static_cast<float>(nsx);
      const std::size_t e = at(iy, ix, n1);
      for (int32_t sx = 0; sx < nsx; ++sx) {
        const float x1 = x_lo + static_cast<float>(sx) * dx;
        const float x2 = sx == nsx - 1 ? x_hi : x1 + dx;
        // A sub-column the circle crosses at neither line is skipped.
        if (along_column(x1).empty() && along_column(x2).empty()) continue;
        for (int32_t sy = 0; sy < nsy; ++sy) {
          const float y1 = rows[static_cast<std::size_t>(sy)];
          const float y2 = rows[static_cast<std::size_t>(sy) + 1];
          const SubCell s = cover_sub_cell(x1, x2, y1, y2);
          const float sub_area = g == 2 ? (x2 - x1) * (y2 - y1) : 0.5f * (x2 - x1) * (y2 * y2 - y1 * y1);
          if (sub_area > 0.0f) c[e] += s.area / sub_area * weight;
          total += s.area;
          if (sy == nsy - 1) b[e] += s.top;
          if (sx == nsx - 1) a[e] += s.right;
        }
      }
      b[e] /= x_hi - x_lo;
      a[e] /= y_hi - y_lo;
    }
  }
}

void SHPFRC(std::span<float> p, std::span<float> q, std::span<float> s, std::span<const float> f1,
            std::span<const float> f2, int32_t kind, float angle, bool /*polar_form*/, float p1,
            float p2, int32_t i1f, int32_t i1l, int32_t i2f, int32_t i2l, int32_t n1, int32_t n2,
            int32_t /*unused*/) {
  if (kind < 1 || kind > 4) {
    WINLIN(recio::format_text("(I3)", {kind}), true);
    return;
  }
  if (!(angle > 0.0f && angle < 90.0f)) {
    WINLIN(recio::format_text("(E10.3)", {angle}), true);
    return;
  }
  float slope = std::tan(angle / 57.29578f);
  if (kind >= 3) slope = -slope;
  const float start = kind == 1 || kind == 4 ? 1.0f : 0.0f;
  i1f = std::max(i1f, 1);
  i2f = std::max(i2f, 1);
  i1l = std::min(i1l, n1);
  i2l = std::min(i2l, n2);
  for (int32_t i2 = i2f; i2 <= i2l; ++i2)
    for (int32_t i1 = i1f; i1 <= i1l; ++i1) p[at(i1, i2, n1)] = q[at(i1, i2, n1)] = s[at(i1, i2, n1)] = start;
  // The line y = p1 + (x - p2)*slope, y along the first index and x along the second.
  auto line = [&](float x) { return p1 + (x - p2) * slope; };
  for (int32_t i2 = i2f; i2 <= i2l; ++i2) {
    const float x1 = i2 == 1 ? 0.0f : f2[static_cast<std::size_t>(i2 - 2)];
    const float x2 = f2[static_cast<std::size_t>(i2 - 1)];
    for (int32_t i1 = i1f; i1 <= i1l; ++i1) {
      const float y1 = i1 == 1 ? 0.0f : f1[static_cast<std::size_t>(i1 - 2)];
      const float y2 = f1[static_cast<std::size_t>(i1 - 1)];
      // The part of the cell below the line: its corners below and the line's crossings of the
      // cell's edges, round the boundary.
      const float cx[4] = {x1, x2, x2, x1}, cy[4] = {y1, y1, y2, y2};
      float px[5], py[5];
      int32_t n = 0;
      for (int32_t k = 0; k < 4 && n < 5; ++k) {
        const int32_t l = (k + 1) % 4;
        const float da = cy[k] - line(cx[k]), db = cy[l] - line(cx[l]);
        if (da <= 0.0f) {
          px[n] = cx[k];
          py[n] = cy[k];
          ++n;
        }
        if (n < 5 && ((da < 0.0f && db > 0.0f) || (da > 0.0f && db < 0.0f))) {
          const float t = da / (da - db);
          px[n] = cx[k] + t * (cx[l] - cx[k]);
          py[n] = cy[k] + t * (cy[l] - cy[k]);
          ++n;
        }
      }
      float area = 0.0f;
      if (n >= 3) {
        for (int32_t k = n; k < 5; ++k) {
          px[k] = px[n - 1];
          py[k] = py[n - 1];
        }
        polygon_area_cartesian(px, py, area);
      }
      const float fraction = area / ((x2 - x1) * (y2 - y1));
      // The face measure: the part of the cell's upper x face below the line.
      const float face = std::clamp((line(x2) - y1) / (y2 - y1), 0.0f, 1.0f);
      const bool complement = kind == 1 || kind == 3;
      const std::size_t e = at(i1, i2, n1);
      p[e] = complement ? 1.0f - fraction : fraction;
      q[e] = s[e] = complement ? 1.0f - face : face;
    }
  }
}

}  // namespace braxo
