// Lines clipped by outcodes, polygons clipped edge by edge, texts, the cursor and image files.
#include "window/console/world_drawing.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "window/console/graphics_call.hpp"
#include "window/console/graphics_state.hpp"
#include "util/misc/text_words.hpp"
#include "window/console/world_coordinates.hpp"

namespace braxo {

namespace {

// World points are turned into device units through the shared mapping, cut to the clip window
// when asked, and sent on by call_graphics under a function number. Lines are clipped in their own
// arguments, while polygons pass through one shared pair of work arrays, so one polygon must be
// finished before the next begins. Texts take their character size from the device state, and an
// underline goes out as a separate line call. Image requests pass their rectangle on unmapped. The
// mapping has to be set first: with its initial zero scales every world point lands on device
// point (0, 0).
constexpr int32_t LINE_FUNCTION = 11;
constexpr int32_t TEXT_FUNCTION = 13;
constexpr int32_t POLYGON_FUNCTION = 14;
constexpr int32_t IMAGE_FUNCTION = 21;
constexpr int32_t CURSOR_FUNCTION = 27;

// One bit for each side, so that the codes of two ends can be combined: a common bit means both
// ends lie beyond the same side, and no bit at all means both are inside.
enum Outcode : unsigned { ABOVE = 1u, BELOW = 2u, RIGHT = 4u, LEFT = 8u };

unsigned outcode(float x, float y) {
  const GraphicsDeviceState& d = graphics_device;
  unsigned code = 0;
  // The comparisons are strict, so a point exactly on a window edge counts as inside. This lets an
  // end that clip_line has put on an edge pass the next test.
  if (y > static_cast<float>(d.IYCMAX)) code |= ABOVE;
  if (y < static_cast<float>(d.IYCMIN)) code |= BELOW;
  if (x > static_cast<float>(d.IXCMAX)) code |= RIGHT;
  if (x < static_cast<float>(d.IXCMIN)) code |= LEFT;
  return code;
}

// Cohen-Sutherland: false when the line lies wholly outside the clip window. Each pass puts one
// end on a window edge, so a few passes settle every line; the bound only guards against
// coordinates that are not numbers.
bool clip_line(float& x1, float& y1, float& x2, float& y2) {
  const GraphicsDeviceState& d = graphics_device;
  const float xmin = static_cast<float>(d.IXCMIN);
  const float xmax = static_cast<float>(d.IXCMAX);
  const float ymin = static_cast<float>(d.IYCMIN);
  const float ymax = static_cast<float>(d.IYCMAX);
  for (int pass = 0; pass < 16; ++pass) {
    unsigned c1 = outcode(x1, y1);
    unsigned c2 = outcode(x2, y2);
    if ((c1 | c2) == 0) return true;
    if ((c1 & c2) != 0) return false;
    // Only the first end is moved below, so an outside end is swapped into its place. The line may
    // therefore come back with its ends exchanged.
    if (c1 == 0) {
      std::swap(x1, x2);
      std::swap(y1, y2);
      std::swap(c1, c2);
    }
    // The divisor cannot be zero: the second end lacks this bit, so the two ends differ in that
    // coordinate. With xmax 100, the line (0,0) to (200,100) is swapped and its outer end becomes
    // y = 100 + (-100)(-100)/(-200) = 50 at x = 100.
    if ((c1 & ABOVE) != 0) {
      x1 = x1 + (x2 - x1) * (ymax - y1) / (y2 - y1);
      y1 = ymax;
    } else if ((c1 & BELOW) != 0) {
      x1 = x1 + (x2 - x1) * (ymin - y1) / (y2 - y1);
      y1 = ymin;
    } else if ((c1 & RIGHT) != 0) {
      y1 = y1 + (y2 - y1) * (xmax - x1) / (x2 - x1);
      x1 = xmax;
    } else {
      y1 = y1 + (y2 - y1) * (xmin - x1) / (x2 - x1);
      x1 = xmin;
    }
  }
  return false;
}

// Work arrays of the polygon: the mapped points and the output of each clipping edge.
struct PolygonWork {
  // The first index picks the array being read or written; clip_polygon alternates between the
  // two.
  std::array<float, MAX_CLIPPED_POLYGON_POINTS> x[2];
  std::array<float, MAX_CLIPPED_POLYGON_POINTS> y[2];
};
PolygonWork polygon_work;

struct Point2 {
  double x, y;
};

// Inside, or on, the edge from a to b: the window lies on the right of its edges as they are
// taken (left edge upwards, top, right edge downwards, bottom).
bool inside(double px, double py, Point2 a, Point2 b) {
  // The sign of a cross product tells the side. For the left edge, taken upwards, it reduces to
  // (px - xmin) times the window height, which is not negative when px >= xmin.
  return (px - a.x) * (b.y - a.y) - (b.x - a.x) * (py - a.y) >= 0.0;
}

// Where the side s-p crosses the line of the edge a-b: the 2-by-2 system
// t (p - s) - u (b - a) = a - s solved through the inverse of its matrix.
Point2 crossing(Point2 s, Point2 p, Point2 a, Point2 b) {
  const double dx = p.x - s.x, dy = p.y - s.y;
  const double ex = b.x - a.x, ey = b.y - a.y;
  // Called only when one of s and p is inside and the other is not, so the side is not parallel to
  // the edge and the determinant is not zero. From (-10,0) to (10,20) across x = 0, with an edge
  // 100 high, det is -2000 and t is 0.5, giving (0,10).
  const double det = ex * dy - dx * ey;
  const double t = (-ey * (a.x - s.x) + ex * (a.y - s.y)) / det;
  return {s.x + t * dx, s.y + t * dy};
}

// Sutherland-Hodgman against the clip window; the points are in work array 0 on entry and on
// return. Returns the number of points left.
int clip_polygon(int n) {
  const GraphicsDeviceState& d = graphics_device;
  // The corner order fixes the direction of the edges, and inside depends on it: reversing it
  // would keep the outside of the window instead.
  const Point2 corner[4] = {{double(d.IXCMIN), double(d.IYCMIN)},
                            {double(d.IXCMIN), double(d.IYCMAX)},
                            {double(d.IXCMAX), double(d.IYCMAX)},
                            {double(d.IXCMAX), double(d.IYCMIN)}};
  PolygonWork& w = polygon_work;
  int from = 0;
  for (int edge = 0; edge < 4 && n > 0; ++edge) {
    const Point2 a = corner[edge];
    const Point2 b = corner[(edge + 1) % 4];
    // Reading one array and writing the other keeps points from being overwritten before they are
    // used, since an edge can put out more points than it reads. Four passes end back in array 0.
    const int to = 1 - from;
    int m = 0;
    auto out = [&](double x, double y) {
      w.x[to][static_cast<std::size_t>(m)] = static_cast<float>(x);
      w.y[to][static_cast<std::size_t>(m)] = static_cast<float>(y);
      ++m;
    };
    for (int i = 0; i < n; ++i) {
      const std::size_t pi = static_cast<std::size_t>(i);
      // The first point is paired with the last, which closes the polygon without a repeated end
      // point.
      const std::size_t si = static_cast<std::size_t>(i == 0 ? n - 1 : i - 1);
      const Point2 p{w.x[from][pi], w.y[from][pi]};
      const Point2 s{w.x[from][si], w.y[from][si]};
      const bool p_in = inside(p.x, p.y, a, b);
      const bool s_in = inside(s.x, s.y, a, b);
      // Entering the window gives the crossing and then p, staying inside gives p, leaving gives
      // the crossing alone, and staying outside gives nothing. The crossing must come before p to
      // keep the points in order round the outline.
      if (p_in) {
        if (!s_in) {
          const Point2 c = crossing(s, p, a, b);
          out(c.x, c.y);
        }
        out(p.x, p.y);
      } else if (s_in) {
        const Point2 c = crossing(s, p, a, b);
        out(c.x, c.y);
      }
    }
    n = m;
    from = to;
  }
  if (from != 0) {
    std::copy_n(w.x[from].begin(), n, w.x[0].begin());
    std::copy_n(w.y[from].begin(), n, w.y[0].begin());
  }
  return n;
}

// The result indexes the character size tables, so it must stay within 1..TEXT_SIZE_CLASSES.
int size_class(int32_t isize) { return std::clamp<int32_t>(isize, 1, TEXT_SIZE_CLASSES); }

// A size in device units as the whole number the text call carries (towards zero).
int32_t whole_units(float v) {
  // The negated test also catches a value that is not a number, and the limit keeps the cast
  // within 32 bits. 12.9 gives 12.
  if (!(std::fabs(v) < 1.0e9f)) return 0;
  return static_cast<int32_t>(v);
}

}  // namespace

void device_line(float x1, float y1, float x2, float y2, int32_t style, int32_t colour,
                 bool clip) {
  // Clipping changes only the local copies of the ends.
  if (clip && !clip_line(x1, y1, x2, y2)) return;
  int32_t iarr[2] = {style, colour};
  float x[2] = {x1, x2};
  float y[2] = {y1, y2};
  GraphicsArguments a;
  a.iarr = iarr;
  a.x = x;
  a.y = y;
  a.nxy = 2;
  call_graphics(LINE_FUNCTION, a);
}

void DRWLIN(float X1, float Y1, float X2, float Y2, int32_t ISTYLE, int32_t ICOL, bool CLIP) {
  float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
  WTODEV(X1, Y1, x1, y1);
  WTODEV(X2, Y2, x2, y2);
  device_line(x1, y1, x2, y2, ISTYLE, ICOL, CLIP);
}

void DRWPLY(std::span<int32_t> IARR, int32_t NI, std::span<const float> X,
            std::span<const float> Y, int32_t N, int32_t& ISTAT, bool CLIP) {
  if (IARR.empty()) return;
  // N is checked before anything is copied, because the work arrays and both input spans are
  // indexed up to it.
  if (N > MAX_POLYGON_POINTS_IN || N < 0 || static_cast<std::size_t>(N) > X.size() ||
      static_cast<std::size_t>(N) > Y.size()) {
    ISTAT = 1;
    return;
  }
  PolygonWork& w = polygon_work;
  for (int32_t i = 0; i < N; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    WTODEV(X[k], Y[k], w.x[0][k], w.y[0][k]);
  }
  int32_t count = N;
  if (CLIP) {
    count = clip_polygon(N);
    // A polygon wholly outside the window leaves 0 here, so the next test ends the call with ISTAT
    // unchanged. Without CLIP the caller's own count is tested.
    IARR[0] = count;
  }
  if (IARR[0] <= 0) return;
  GraphicsArguments a;
  // A negative NI counts as 0 and one beyond the array is held to its size.
  a.iarr = IARR.first(std::clamp<std::size_t>(static_cast<std::size_t>(std::max(NI, 0)), 0,
                                              IARR.size()));
  a.x = std::span<float>(w.x[0].data(), static_cast<std::size_t>(count));
  a.y = std::span<float>(w.y[0].data(), static_cast<std::size_t>(count));
  a.nxy = count;
  a.status = ISTAT;
  call_graphics(POLYGON_FUNCTION, a);
  ISTAT = a.status;
}

void DRWTXT(std::string_view TEXT, float X, float Y, int32_t ISIZE, int32_t IDIR, int32_t ICOL,
            int32_t IUNDER) {
  GraphicsDeviceState& d = graphics_device;
  float xd = 0.0f, yd = 0.0f;
  WTODEV(X, Y, xd, yd);
  // The colour is current only for this text; the default is put back at the end, after the
  // underline.
  d.current_colour = ICOL;
  const int s = size_class(ISIZE);
  const float w = d.char_width[s];
  const float h = d.char_height[s];
  int32_t iarr[5] = {ICOL, IDIR, s, whole_units(h), whole_units(w)};
  const int32_t length = LENTRM(TEXT);
  std::string text(TEXT.substr(0, static_cast<std::size_t>(length)));
  float x[1] = {xd};
  float y[1] = {yd};
  GraphicsArguments a;
  a.iarr = iarr;
  a.x = x;
  a.y = y;
  a.nxy = 1;
  a.text = text;
  a.nc = length;
  call_graphics(TEXT_FUNCTION, a);
  if (IUNDER > 0) {
    // The underline starts a sixth of a character to the left and 0.4 of a height below the text
    // point. Five characters 60 wide and 100 high at (1000,500) are underlined from 990 to 1290 at
    // y = 460.
    const float left = xd - w / 6.0f;
    const float below = yd - 0.4f * h;
    device_line(left, below, left + static_cast<float>(length) * w, below, 0, ICOL, false);
  }
  d.current_colour = d.default_colour;
}

void TXTEXT(std::string_view TEXT, int32_t NCH, int32_t ISIZE, float& W, float& H) {
  const int s = ISIZE <= 0 ? 1 : ISIZE > TEXT_SIZE_CLASSES ? 2 : ISIZE;
  const int32_t n = NCH == 0 ? LENTRM(TEXT) : NCH;
  float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
  // The extent is the difference of two mapped points, so the mapping's offset cancels. Ten
  // characters of 64 units at a scale of 4096 measure 640/4096 = 0.15625.
  DEVTOW(0.0f, 0.0f, x0, y0);
  DEVTOW(static_cast<float>(n) * graphics_device.char_width[s], graphics_device.char_height[s],
         x1, y1);
  W = x1 - x0;
  H = y1 - y0;
}

void SETCUR(float X, float Y) {
  float x[1] = {0.0f};
  float y[1] = {0.0f};
  WTODEV(X, Y, x[0], y[0]);
  int32_t iarr[1] = {0};
  GraphicsArguments a;
  a.iarr = iarr;
  a.x = x;
  a.y = y;
  a.nxy = 1;
  call_graphics(CURSOR_FUNCTION, a);
}

int32_t image_file_call(std::string_view NAME, int32_t KIND, float X1, float X2, float Y1,
                        float Y2, bool LFLAG) {
  std::string name(NAME);
  int32_t iarr[1] = {KIND};
  // The corners travel as two points, (X1,Y1) and (X2,Y2), already in device units.
  float x[2] = {X1, X2};
  float y[2] = {Y1, Y2};
  Logical larr[1] = {Logical(LFLAG)};
  GraphicsArguments a;
  a.iarr = iarr;
  a.x = x;
  a.y = y;
  a.nxy = 2;
  a.text = name;
  a.nc = static_cast<int32_t>(name.size());
  a.larr = larr;
  return call_graphics(IMAGE_FUNCTION, a);
}

int32_t IMGFIL(std::string_view NAME, int32_t NC) {
  // A negative NC gives an empty name and one past the end takes the whole of NAME.
  const std::size_t n = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(NC, 0)), 0,
                                                NAME.size());
  return image_file_call(NAME.substr(0, n), 0, 0.0f, 0.0f, 0.0f, 0.0f, false);
}

void SHWIMG(std::string_view NAME, int32_t KIND) {
  const GraphicsDeviceState& d = graphics_device;
  image_file_call(trim_right(NAME), KIND, static_cast<float>(d.device_x0),
                  static_cast<float>(d.device_x1), static_cast<float>(d.device_y0),
                  static_cast<float>(d.device_y1), false);
}

}  // namespace braxo
