// Drawing surfaces of 8-bit palette indices and the raster rules that every picture of the
// window obeys. Tests derive expected pixels from these rules, so they are stated once, here:
//
//   Rectangle  left x1, top y1, right x2, bottom y2 covers the pixels x1 <= x < x2, y1 <= y < y2:
//              the right and the bottom edge are not filled. x2 <= x1 or y2 <= y1 is empty.
//   Line       from (x1, y1) to (x2, y2), one pixel wide, without its last pixel. With
//              n = max(|x2 - x1|, |y2 - y1|), pixel i = 0 .. n-1 lies at step i along the major
//              axis (the axis of the larger difference; x when they are equal) and at
//              minor start + floor(i * d_minor / n + 1/2) across it. A line of length 0 sets
//              nothing. An inverting line replaces each pixel's index v by 255 - v.
//   Polyline   the lines between consecutive points, each without its last pixel; so the last
//              point itself is not set.
//   Polygon    the closed outline is the polyline through the points and back to the first
//              point (every vertex is set). The fill sets the pixels whose centre (x + 1/2,
//              y + 1/2) lies inside the polygon by the even-odd rule; a centre exactly on an
//              edge crossing counts as inside on the left side of a span and outside on its
//              right side (so a polygon traced along a rectangle fills exactly that rectangle
//              by the rectangle rule). A hatched fill sets only those inside pixels with
//              (x - y) mod 8 = 0: lines falling from left to right, 8 pixels apart; the pixels
//              between them are left untouched.
//   Stretch    a source rectangle of sw by sh copied onto a destination of dw by dh: destination
//              pixel (i, j) takes source pixel (floor((2i + 1) sw / 2dw), floor((2j + 1) sh / 2dh)),
//              the source pixel nearest to its centre. Equal sizes copy pixel for pixel.
//   Text       each character fills a cell of the font's width by its height, the cells side by
//              side from the given top-left corner; cell pixel (u, v) is set when the glyph
//              pixel nearest to it (the stretch rule from the glyph's 6 by 8 grid) is set. The
//              background is never painted.
//
// Everything is clipped to the surface: nothing outside it is read or written.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace braxo::gui {

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Point {
  int x = 0;
  int y = 0;
};

// A width by height picture of palette indices, row by row from the top.
class Surface {
 public:
  Surface() = default;
  Surface(int width, int height, uint8_t fill = 0);

  int width() const { return width_; }
  int height() const { return height_; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  uint8_t at(int x, int y) const { return pixels_[index(x, y)]; }
  void set(int x, int y, uint8_t v) { pixels_[index(x, y)] = v; }
  uint8_t* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  const uint8_t* row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  std::span<const uint8_t> pixels() const { return pixels_; }
  // New size; the pixels that both sizes share keep their values, new ones get `fill`.
  void resize(int width, int height, uint8_t fill = 0);

 private:
  std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
};

enum class Mix { Copy, Invert };

void fill_rect(Surface& s, int x1, int y1, int x2, int y2, uint8_t index);
void draw_line(Surface& s, int x1, int y1, int x2, int y2, uint8_t index, Mix mix);
void draw_polyline(Surface& s, std::span<const Point> points, uint8_t index, Mix mix);
// Outline of the closed polygon.
void draw_polygon_outline(Surface& s, std::span<const Point> points, uint8_t index);
void fill_polygon(Surface& s, std::span<const Point> points, uint8_t index, bool hatched);
// Copies w by h pixels from (sx, sy) of src to (dx, dy) of dst; src and dst may be one surface
// only when the rectangles do not overlap.
void copy_area(Surface& dst, int dx, int dy, const Surface& src, int sx, int sy, int w, int h);
void stretch_area(Surface& dst, int dx, int dy, int dw, int dh, const Surface& src, int sx, int sy,
                  int sw, int sh);

}  // namespace braxo::gui
