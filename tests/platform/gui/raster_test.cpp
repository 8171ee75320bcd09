// The raster rules of the drawing surfaces, checked against pixels derived from the stated
// rules by hand or by an independent test of each pixel.
#include "platform/gui/raster.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <utility>
#include <vector>

#include "platform/gui/font.hpp"

namespace braxo::gui {
namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels set_pixels(const Surface& s, uint8_t v) {
  Pixels p;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      if (s.at(x, y) == v) p.insert({x, y});
  return p;
}

TEST(Raster, LinesLeaveTheirLastPixel) {
  struct Case {
    int x1, y1, x2, y2;
    Pixels pixels;
  };
  const std::vector<Case> cases = {
      {2, 3, 6, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},
      {4, 5, 4, 2, {{4, 5}, {4, 4}, {4, 3}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
      {0, 20, 6, 23, {{0, 20}, {1, 21}, {2, 21}, {3, 22}, {4, 22}, {5, 23}}},
      {6, 23, 0, 20, {{6, 23}, {5, 23}, {4, 22}, {3, 22}, {2, 21}, {1, 21}}},
      {1, 0, 2, 5, {{1, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},  // floor(i/5 + 1/2)
      {7, 7, 7, 7, {}},
  };
  for (const Case& c : cases) {
    Surface s(32, 32, 0);
    draw_line(s, c.x1, c.y1, c.x2, c.y2, 9, Mix::Copy);
    EXPECT_EQ(set_pixels(s, 9), c.pixels) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
  }
}

TEST(Raster, EverythingIsClippedToTheSurface) {
  Surface s(16, 8, 0);
  draw_line(s, -1000000, 5, 1000000, 5, 3, Mix::Copy);
  EXPECT_EQ(set_pixels(s, 3).size(), 16u);
  draw_line(s, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 4, Mix::Copy);
  draw_line(s, INT_MAX, 0, INT_MIN, 7, 4, Mix::Invert);
  fill_rect(s, INT_MIN, INT_MIN, INT_MAX, 2, 6);
  EXPECT_EQ(set_pixels(s, 6).size(), 32u);
  const std::vector<Point> far{{-100000, -100000}, {100000, -50}, {30, 100000}};
  fill_polygon(s, far, 7, false);
  Surface small(4, 4, 1);
  copy_area(s, -2, -3, small, -1, 0, 100, 100);
  stretch_area(s, -5, -5, 40, 40, small, 0, 0, 4, 4);
  draw_text(s, system_font(), "clipped text", -20, -3, 2);
  SUCCEED();  // and nothing was touched outside the surfaces (the sanitizer build checks)
}

// Even-odd test of a point against the polygon, by counting the edges a ray to the right crosses.
bool inside(const std::vector<Point>& poly, double px, double py) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Point& a = poly[i];
    const Point& b = poly[j];
    if ((a.y > py) != (b.y > py)) {
      const double x = a.x + (py - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
      if (px < x) in = !in;
    }
  }
  return in;
}

TEST(Raster, PolygonsFillThePixelsWhoseCentresAreInsideByTheEvenOddRule) {
  const std::vector<std::vector<Point>> shapes = {
      {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
      {{16, 2}, {20, 30}, {11, 10}, {29, 12}, {3, 27}},  // a star crossing itself
      {{0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 0}, {8, 8}, {8, 22}, {22, 22}, {22, 8}, {8, 8}},
      {{3, 1}, {28, 6}, {5, 29}},
  };
  for (std::size_t k = 0; k < shapes.size(); ++k) {
    for (bool hatched : {false, true}) {
      Surface s(32, 32, 0);
      fill_polygon(s, shapes[k], 5, hatched);
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
          const bool in = inside(shapes[k], x + 0.5, y + 0.5);
          const bool marked = in && (!hatched || ((x - y) % 8 + 8) % 8 == 0);
          EXPECT_EQ(s.at(x, y), marked ? 5 : 0) << "shape " << k << " at " << x << "," << y;
        }
    }
  }
  // The outline of a polygon sets every vertex.
  Surface s(32, 32, 0);
  draw_polygon_outline(s, shapes[3], 2);
  for (const Point& p : shapes[3]) EXPECT_EQ(s.at(p.x, p.y), 2);
}

TEST(Raster, StretchingTakesTheNearestSourcePixel) {
  Surface src(3, 1, 0);
  for (int x = 0; x < 3; ++x) src.set(x, 0, static_cast<uint8_t>(10 + x));
  Surface wide(7, 1, 0);
  stretch_area(wide, 0, 0, 7, 1, src, 0, 0, 3, 1);
  const std::vector<int> expect_wide{10, 10, 11, 11, 11, 12, 12};  // floor((2i+1)*3/14)
  for (int x = 0; x < 7; ++x) EXPECT_EQ(wide.at(x, 0), expect_wide[static_cast<std::size_t>(x)]) << x;
  Surface narrow(3, 1, 0);
  stretch_area(narrow, 0, 0, 3, 1, wide, 0, 0, 7, 1);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(narrow.at(x, 0), src.at(x, 0));  // floor((2i+1)*7/6)
}

TEST(Raster, TextCellsShowTheGlyphsNearestPixels) {
  Surface s(20, 12, 0);
  Font f = create_font({12, 10, 400, false, "any"});
  EXPECT_EQ(f.metrics.average_width, 10);
  draw_text(s, f, "L", 3, 0, 4);
  for (int v = 0; v < 12; ++v)
    for (int u = 0; u < 10; ++u) {
      const bool set = glyph_pixel('L', (2 * u + 1) * GLYPH_COLUMNS / 20, (2 * v + 1) * GLYPH_ROWS / 24);
      EXPECT_EQ(s.at(3 + u, v), set ? 4 : 0) << u << "," << v;
    }
  EXPECT_TRUE(glyph_pixel('L', 0, 6));
  EXPECT_FALSE(glyph_pixel('L', 5, 6));  // the spacing column
  EXPECT_FALSE(glyph_pixel(200, 0, 0));
}

}  // namespace
}  // namespace braxo::gui
