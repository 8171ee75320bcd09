// Rectangles, texts, polygons, lines, the picture's copy to the window and the drawing target.
#include "window/display/drawing.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "control/version.hpp"
#include "platform/gui/font.hpp"
#include "util/word_types.hpp"
#include "platform/gui/message_box.hpp"
#include "platform/gui/display.hpp"
#include "window/display/palette.hpp"
#include "window/display/screen_driver.hpp"
#include "window/display/window_state.hpp"
#include "window/monitor/monitor_picture.hpp"

namespace braxo {

namespace {

// Draws pictures through window.DrawDC, which BeginPicture points either at the window itself or
// at an off-screen bitmap. Each primitive asks drawing_surface for the pixels, gives up when there
// are none, records the colour in window and then calls the gui raster routine. What was drawn
// off-screen reaches the window through BlitToWindow, which ShowBitmapF and RepaintMonitor call.
// The PaintBusy flag keeps that copy from running while MONPNT draws.
constexpr int32_t WHITE = 1;

// The brush, pen and text colour are made anew only when the colour (and the brush's style)
// asked for differs from the one made last.
void select_brush(int32_t colour, bool hatched) {
  if (window.brush.colour != colour || window.brush.hatched != hatched)
    window.brush = {colour, hatched};
}
void select_pen(int32_t colour) {
  if (window.pen.colour != colour) window.pen = {colour, false};
}
void select_text_colour(int32_t colour) {
  if (window.text_colour.colour != colour) window.text_colour = {colour, false};
}

bool has_letters(std::string_view text, std::string_view letters) {
  return text.find(letters) != std::string_view::npos;
}

}  // namespace

// Looked up anew by each primitive because BeginPicture can switch DrawDC between window and
// bitmap. Null means no DrawDC or a DC without a surface, and callers have to test for it.
gui::Surface* drawing_surface() {
  return window.DrawDC != nullptr ? window.DrawDC->surface : nullptr;
}

// Puts the three records back to their default values, so the next selection is compared with the
// default instead of the colour used last. Pixels already drawn and the drawing target stay as
// they are.
void forget_drawing_objects() {
  window.brush = {};
  window.pen = {};
  window.text_colour = {};
}

void FillRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
  gui::Surface* s = drawing_surface();
  if (s == nullptr) return;
  select_brush(colour, false);
  gui::fill_rect(*s, x1, y1, x2, y2, palette_index(colour));
}

int FillRectF(const int32_t& X1, const int32_t& Y1, const int32_t& X2, const int32_t& Y2,
              const int32_t& COLOUR) {
  FillRectangle(X1, Y1, X2, Y2, COLOUR);
  return 0;
}

void DrawTextAt(std::string_view text, int32_t n, int32_t x, int32_t y, int32_t colour) {
  gui::Surface* s = drawing_surface();
  // n is tested before the cast below, since a negative n would become a huge size_t. The minimum
  // then keeps the count within the text: n = 80 with 12 characters draws 12.
  if (s == nullptr || n <= 0) return;
  select_text_colour(colour);
  const std::size_t count = std::min<std::size_t>(text.size(), static_cast<std::size_t>(n));
  gui::draw_text(*s, current_text_font(), text.substr(0, count), x, y, palette_index(colour));
}

int DrawTextF(std::string_view TEXT, const int32_t& N, const int32_t& X, const int32_t& Y,
              const int32_t& COLOUR) {
  DrawTextAt(TEXT, N, X, Y, COLOUR);
  return 0;
}

void DrawFilledPolygon(std::span<const gui::Point> points, int32_t fill, int32_t pen) {
  gui::Surface* s = drawing_surface();
  if (s == nullptr) return;
  // A negative pen is a style switch, not a colour: fill 5 with pen -1 hatches in 5 and outlines
  // in 5, so the -1 is not passed to palette_index.
  const bool hatched = pen < 0;
  const int32_t outline = hatched ? fill : pen;
  select_brush(fill, hatched);
  select_pen(outline);
  // The outline comes after the fill so that it stays visible where both cover the same edge
  // pixels.
  gui::fill_polygon(*s, points, palette_index(fill), hatched);
  gui::draw_polygon_outline(*s, points, palette_index(outline));
}

void DrawPolylineRop(std::span<const gui::Point> points, int32_t pen) {
  gui::Surface* s = drawing_surface();
  if (s == nullptr) return;
  select_pen(pen);
  gui::draw_polyline(*s, points, palette_index(pen), gui::Mix::Copy);
}

int DrawPolygonF(std::span<const int32_t> XS, std::span<const int32_t> YS, const int32_t& N,
                 const int32_t& FILL, const int32_t& PEN) {
  // Tested before N, so a bad count raises no message box while there is no drawing target.
  if (drawing_surface() == nullptr) return 0;
  // N < 1 must stand first: the casts after it would turn a negative N into a huge count.
  if (N < 1 || N > MAX_POLYGON_POINTS || static_cast<std::size_t>(N) > XS.size() ||
      static_cast<std::size_t>(N) > YS.size()) {
    gui::message_box("Polygon of " + std::to_string(N) + " points not drawn", "Error");
    return 0;
  }
  std::vector<gui::Point> points(static_cast<std::size_t>(N));
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = {XS[i], YS[i]};
  if (FILL >= 0) {
    DrawFilledPolygon(points, FILL, PEN);
  } else {
    DrawPolylineRop(points, PEN);
  }
  return 0;
}

void DrawLineRop(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
  gui::Surface* s = drawing_surface();
  if (s == nullptr) return;
  select_pen(colour);
  // The comparison uses the raw colour number, before palette_index is applied, because 256 asks
  // for a way of mixing and not for a colour.
  const gui::Mix mix = colour == INVERTING_COLOUR ? gui::Mix::Invert : gui::Mix::Copy;
  gui::draw_line(*s, x1, y1, x2, y2, palette_index(colour), mix);
}

int DrawLineF(const int32_t& X1, const int32_t& Y1, const int32_t& X2, const int32_t& Y2,
              const int32_t& COLOUR) {
  DrawLineRop(X1, Y1, X2, Y2, COLOUR);
  return 0;
}

void BlitToWindow() {
  // With DrawDC on the window the pixels are already there, and during a monitor repaint the copy
  // would put the stored picture over what is being drawn.
  if (window.DrawDC == nullptr || window.DrawDC == &window.WindowDC || window.PaintBusy) return;
  gui::Surface* from = window.DrawDC->surface;
  gui::Surface* to = window.WindowDC.surface;
  if (from == nullptr || to == nullptr) return;
  gui::copy_area(*to, 0, 0, *from, 0, 0, window.ClientWidth, window.ClientHeight);
}

int ShowBitmapF() {
  BlitToWindow();
  // A client area without width or height keeps the earlier extents, which would otherwise become
  // -1. A width of 800 gives XMAX 799. The extents are updated even when the copy above was
  // skipped.
  if (window.ClientWidth != 0 && window.ClientHeight != 0) {
    screen_driver.XMAX = window.ClientWidth - 1;
    screen_driver.YMAX = window.ClientHeight - 1;
  }
  return 0;
}

void RepaintMonitor() {
  // A call arriving while MONPNT runs returns here, so repaints do not nest. The copy has to
  // precede setting PaintBusy, because BlitToWindow does nothing while the flag is set.
  if (window.PaintBusy) return;
  BlitToWindow();
  if (window.MonitorPaint) {
    window.PaintBusy = true;
    MONPNT();
    window.PaintBusy = false;
  }
}

// The tests run in order and the first hit wins, with case mattering: a title holding both "Velq"
// and "BFC" is kind 3, not 1. A leading blank gives 0, while an empty text falls through to 5.
int32_t picture_kind(std::string_view text) {
  if (has_letters(text, "Morv")) return 1;
  if (has_letters(text, "BRAXO")) return 2;
  if (has_letters(text, "Velq")) return 3;
  if (has_letters(text, "QUINTA")) return 4;
  if (has_letters(text, "BFC")) return 1;
  if (!text.empty() && text[0] == ' ') return 0;
  return 5;
}

void BeginPicture(int32_t kind, std::string_view text) {
  if (!window.WindowDC.exists) return;  // the display is gone: nothing to draw on
  if (kind == 2 || kind == 5) {
    window.DrawDC = &window.WindowDC;
  } else {
    window.DrawDC = &window.PictureDC;
    // The bitmap is made for the first off-screen picture and then reused, so a later BeginPicture
    // does not clear it. A full client area of 1000 by 800 gives 1500 by 1200. PictureDC.surface
    // points into the optional, so the bitmap must not be reset while that pointer is in use.
    if (!window.PictureBitmap) {
      const int fw = gui::display().full_client_width;
      const int fh = gui::display().full_client_height;
      window.PictureBitmap.emplace(fw + fw / 2, fh + fh / 2);
      window.PictureDC.surface = &*window.PictureBitmap;
      gui::fill_rect(*window.PictureBitmap, 0, 0, fw, fh, WHITE);
    }
  }
  window.MonitorPaint = true;

  std::string title;
  if (text.empty() || text[0] == ' ') {
    title = PRODUCT_NAME;
  } else {
    VERBAN(1);
    title = PRODUCT_NAME;
    title += version_texts.version.trimmed();
    title += " - ";
    title += text;
  }
  window.WindowTitle = title;
  gui::set_window_text(window.MainWindow, title);
}

int SetWindowTitleF(std::string_view TEXT) {
  const std::string_view held = TEXT.substr(0, std::min<std::size_t>(TEXT.size(), TITLE_BUFFER));
  // At least one character is kept, so an all-blank title arrives in BeginPicture as " " and
  // yields the bare product name. The second minimum covers an empty TEXT, where there is no
  // character to keep.
  const std::size_t n = std::max<std::size_t>(trim_right(held).size(), 1);
  const std::string_view text = held.substr(0, std::min(n, held.size()));
  BeginPicture(picture_kind(held), text);
  return 0;
}

int GetScreenPixelsF(std::span<int32_t> VALUES, int32_t& ROWS, int32_t& COLS) {
  ROWS = 0;
  COLS = 0;
  // Reads the window's own surface and not the drawing target, so an off-screen picture is missing
  // from the result until it has been copied.
  const gui::Surface* screen = gui::window_surface(window.MainWindow);
  if (screen == nullptr) return 0;
  const int w = screen->width();
  const int h = screen->height();
  if (VALUES.size() < static_cast<std::size_t>(w) * h) return 0;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) VALUES[static_cast<std::size_t>(r) * w + c] = screen->at(c, r);
  ROWS = h;
  COLS = w;
  return 0;
}

}  // namespace braxo
