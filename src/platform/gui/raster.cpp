// The raster rules of raster.hpp.
#include "platform/gui/raster.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace braxo::gui {

// Draws rectangles, lines, polygons and copied pictures into surfaces of palette indices. Filled
// shapes and copies clip their ranges first and then write through row pointers, while lines and
// single points go through put, which tests each pixel. Surface's own at, set and row check no
// bounds, so the clipping here is what keeps the memory accesses valid. The constructor turns
// negative sizes into 0, and pixels_ can be sized from width_ and height_ because it is declared
// after them.
Surface::Surface(int width, int height, uint8_t fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * height_, fill) {}

// Builds the new picture fully filled, then copies the old one over it; copy_area trims the old
// size to the smaller of the two in each direction.
void Surface::resize(int width, int height, uint8_t fill) {
  Surface bigger(width, height, fill);
  copy_area(bigger, 0, 0, *this, 0, 0, width_, height_);
  *this = std::move(bigger);
}

void fill_rect(Surface& s, int x1, int y1, int x2, int y2, uint8_t index) {
  const int left = std::max(x1, 0);
  const int right = std::min(x2, s.width());
  const int top = std::max(y1, 0);
  const int bottom = std::min(y2, s.height());
  // This return must come before n is computed: a negative difference cast to size_t would become
  // an enormous memset length.
  if (left >= right || top >= bottom) return;
  const std::size_t n = static_cast<std::size_t>(right - left);
  for (int y = top; y < bottom; ++y) std::memset(s.row(y) + left, index, n);
}

namespace {

// floor(a / b) for b > 0; wide enough for products of two pixel differences.
long long floor_div(__int128 a, __int128 b) {
  __int128 q = a / b;
  // Division truncates towards zero, so a negative quotient with a remainder is lowered by one: -4
  // / 8 gives 0, but its floor is -1.
  if ((a % b != 0) && (a < 0)) --q;
  return static_cast<long long>(q);
}

void put(Surface& s, int x, int y, uint8_t index, Mix mix) {
  if (!s.contains(x, y)) return;
  if (mix == Mix::Invert) {
    s.set(x, y, static_cast<uint8_t>(255 - s.at(x, y)));
  } else {
    s.set(x, y, index);
  }
}

}  // namespace

// Walks the major axis one pixel at a time and computes the minor offset afresh from i, so
// clipping the range of i never shifts the remaining pixels. From (0, 0) to (4, 2), n is 4 and the
// offsets are 0, 1, 1, 2; the end point (4, 2) is left out.
void draw_line(Surface& s, int x1, int y1, int x2, int y2, uint8_t index, Mix mix) {
  const long long dx = static_cast<long long>(x2) - x1;
  const long long dy = static_cast<long long>(y2) - y1;
  const long long n = std::max(std::llabs(dx), std::llabs(dy));
  if (n == 0) return;
  const bool x_major = std::llabs(dx) >= std::llabs(dy);
  const long long step = x_major ? (dx > 0 ? 1 : -1) : (dy > 0 ? 1 : -1);
  const long long d_minor = x_major ? dy : dx;
  // Only the steps whose major coordinate lies on the surface are walked.
  const long long start = x_major ? x1 : y1;
  const long long extent = x_major ? s.width() : s.height();
  // Solves 0 <= start + i * step < extent for i. With start -5, step 1 and extent 100, i runs from
  // 5 to 104 before it is limited to the line's own 0 to n - 1.
  long long i_first = step > 0 ? -start : start - extent + 1;
  long long i_last = step > 0 ? extent - 1 - start : start;
  i_first = std::max(i_first, 0LL);
  i_last = std::min(i_last, n - 1);
  for (long long i = i_first; i <= i_last; ++i) {
    // minor offset = floor(i * d_minor / n + 1/2) = floor((2 i d_minor + n) / 2n)
    const long long minor = floor_div(static_cast<__int128>(2) * i * d_minor + n, 2 * static_cast<__int128>(n));
    const long long x = x_major ? x1 + i * step : x1 + minor;
    const long long y = x_major ? y1 + minor : y1 + i * step;
    // Only the major coordinate was clipped above, so the minor one can still be off the surface;
    // testing in long long also keeps the casts to int below in range.
    if (x < 0 || y < 0 || x >= s.width() || y >= s.height()) continue;
    put(s, static_cast<int>(x), static_cast<int>(y), index, mix);
  }
}

void draw_polyline(Surface& s, std::span<const Point> points, uint8_t index, Mix mix) {
  for (std::size_t k = 1; k < points.size(); ++k)
    draw_line(s, points[k - 1].x, points[k - 1].y, points[k].x, points[k].y, index, mix);
}

// The closing line sets the last vertex, which the open polyline leaves out.
void draw_polygon_outline(Surface& s, std::span<const Point> points, uint8_t index) {
  if (points.empty()) return;
  draw_polyline(s, points, index, Mix::Copy);
  const Point& last = points.back();
  const Point& first = points.front();
  draw_line(s, last.x, last.y, first.x, first.y, index, Mix::Copy);
  // A polygon whose points all coincide still marks its one point.
  if (std::all_of(points.begin(), points.end(),
                  [&](const Point& p) { return p.x == first.x && p.y == first.y; }))
    put(s, first.x, first.y, index, Mix::Copy);
}

void fill_polygon(Surface& s, std::span<const Point> points, uint8_t index, bool hatched) {
  if (points.size() < 3) return;
  int ymin = points[0].y;
  int ymax = points[0].y;
  for (const Point& p : points) {
    ymin = std::min(ymin, p.y);
    ymax = std::max(ymax, p.y);
  }
  // A row y is filled by its centre y + 1/2, so the rows are ymin to ymax - 1 and ymax can serve
  // as an exclusive bound.
  ymin = std::max(ymin, 0);
  ymax = std::min(ymax, s.height());
  std::vector<double> crossings;
  crossings.reserve(points.size());
  for (int y = ymin; y < ymax; ++y) {
    const double yc = y + 0.5;
    crossings.clear();
    for (std::size_t k = 0; k < points.size(); ++k) {
      const Point& a = points[k];
      const Point& b = points[(k + 1) % points.size()];
      // A horizontal edge never meets a row centre, and its zero height would be a division by
      // zero below.
      if (a.y == b.y) continue;
      const double lo = std::min(a.y, b.y);
      const double hi = std::max(a.y, b.y);
      // Vertices have whole y and yc ends in one half, so a row never passes through a vertex.
      // Each row therefore crosses the closed outline an even number of times, and the sorted
      // crossings pair up into spans.
      if (yc < lo || yc >= hi) continue;
      crossings.push_back(a.x + (yc - a.y) * (static_cast<double>(b.x) - a.x) / (b.y - a.y));
    }
    std::sort(crossings.begin(), crossings.end());
    uint8_t* row = s.row(y);
    for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
      // pixels with xa <= x + 1/2 < xb
      const double first = std::ceil(crossings[k] - 0.5);
      const double end = std::ceil(crossings[k + 1] - 0.5);
      // Crossings at 2 and 5 give ceil(1.5) = 2 and ceil(4.5) = 5, so pixels 2, 3 and 4 are set.
      // Clamping while still in double keeps the conversion to int in range for far-off points.
      const int x0 = static_cast<int>(std::clamp(first, 0.0, static_cast<double>(s.width())));
      const int x1 = static_cast<int>(std::clamp(end, 0.0, static_cast<double>(s.width())));
      for (int x = x0; x < x1; ++x)
        if (!hatched || ((x - y) % 8 + 8) % 8 == 0) row[x] = index;
    }
  }
}

void copy_area(Surface& dst, int dx, int dy, const Surface& src, int sx, int sy, int w, int h) {
  // Clip against the source, then against the destination, moving both corners together.
  if (sx < 0) { dx -= sx; w += sx; sx = 0; }
  if (sy < 0) { dy -= sy; h += sy; sy = 0; }
  // The source step can only raise dx and this one can only raise sx, so neither undoes the other.
  // A start of sx = -3 with dx = 0 and w = 10 has become sx = 0, dx = 3, w = 7 by now.
  if (dx < 0) { sx -= dx; w += dx; dx = 0; }
  if (dy < 0) { sy -= dy; h += dy; dy = 0; }
  w = std::min({w, src.width() - sx, dst.width() - dx});
  h = std::min({h, src.height() - sy, dst.height() - dy});
  if (w <= 0 || h <= 0) return;
  for (int j = 0; j < h; ++j)
    std::memmove(dst.row(dy + j) + dx, src.row(sy + j) + sx, static_cast<std::size_t>(w));
}

void stretch_area(Surface& dst, int dx, int dy, int dw, int dh, const Surface& src, int sx, int sy,
                  int sw, int sh) {
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  if (dw == sw && dh == sh) {
    copy_area(dst, dx, dy, src, sx, sy, sw, sh);
    return;
  }
  // Limits i and j to destination pixels on the surface, so the loops need to test only the source
  // position.
  const int i0 = std::max(0, -dx);
  const int i1 = std::min(dw, dst.width() - dx);
  const int j0 = std::max(0, -dy);
  const int j1 = std::min(dh, dst.height() - dy);
  for (int j = j0; j < j1; ++j) {
    const long long v = sy + (2LL * j + 1) * sh / (2LL * dh);
    if (v < 0 || v >= src.height()) continue;
    const uint8_t* from = src.row(static_cast<int>(v));
    uint8_t* to = dst.row(dy + j);
    for (int i = i0; i < i1; ++i) {
      // Widening 2 source pixels to 4 gives u offsets 0, 0, 1, 1. Where u or v falls outside the
      // source, the destination pixel keeps its value.
      const long long u = sx + (2LL * i + 1) * sw / (2LL * dw);
      if (u < 0 || u >= src.width()) continue;
      to[dx + i] = from[u];
    }
  }
}

}  // namespace braxo::gui
