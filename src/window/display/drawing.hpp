// The pixel-level primitives that every picture reaches the window through: rectangles, texts,
// polygons, polylines and lines in colours of the application palette, saved and restored
// screen areas, the copy of the picture to the window and the choice of the drawing target.
// Coordinates are client pixels, x to the right, y downwards; the raster rules are those of
// platform/gui/raster.hpp. Each primitive has a callable form (name ending in F) for the screen
// driver; every one returns 0, and draws nothing while there is no drawing target.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/gui/raster.hpp"

namespace braxo {

inline constexpr int32_t INVERTING_COLOUR = 256;  // a line of this colour inverts the pixels
inline constexpr int32_t MAX_POLYGON_POINTS = 1000;
inline constexpr int TITLE_BUFFER = 200;

void FillRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);
int FillRectF(const int32_t& X1, const int32_t& Y1, const int32_t& X2, const int32_t& Y2,
              const int32_t& COLOUR);

// The first n characters of text, top-left corner of the text cell at (x, y), transparent.
void DrawTextAt(std::string_view text, int32_t n, int32_t x, int32_t y, int32_t colour);
int DrawTextF(std::string_view TEXT, const int32_t& N, const int32_t& X, const int32_t& Y,
              const int32_t& COLOUR);

// A closed polygon filled with `fill` and outlined with `pen`; pen < 0: hatched in fill's colour
// and outlined in fill.
void DrawFilledPolygon(std::span<const gui::Point> points, int32_t fill, int32_t pen);
// An open polyline in `pen`.
void DrawPolylineRop(std::span<const gui::Point> points, int32_t pen);
// fill >= 0: DrawFilledPolygon; fill < 0: DrawPolylineRop. N outside 1..1000, or more points than
// XS or YS hold, is refused with a message and nothing is drawn.
int DrawPolygonF(std::span<const int32_t> XS, std::span<const int32_t> YS, const int32_t& N,
                 const int32_t& FILL, const int32_t& PEN);

// A line one pixel wide; colour 256 inverts the pixels under it.
void DrawLineRop(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);
int DrawLineF(const int32_t& X1, const int32_t& Y1, const int32_t& X2, const int32_t& Y2,
              const int32_t& COLOUR);

// Copies the rectangle x1..x2 by y1..y2 (both ends included) of the picture into a new slot;
// handle 0 when it cannot be saved (57th area, empty or oversized rectangle: a message says so).
int32_t SaveAreaBitmap(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
int SaveAreaF(const int32_t& X1, const int32_t& Y1, const int32_t& X2, const int32_t& Y2,
              int32_t& HANDLE);
// Copies a saved area back with its top-left corner at (x, y) and deletes it. Only the top slot
// and the one below it can be restored, and only when the slot holds that handle.
void RestoreAreaBitmap(int32_t x, int32_t y, int32_t handle);
int RestoreAreaF(const int32_t& X, const int32_t& Y, const int32_t& HANDLE);

// The picture to the window (when drawing goes to the picture and no monitor repaint runs).
void BlitToWindow();
// BlitToWindow, then the driver's pixel extents := client size - 1.
int ShowBitmapF();
// BlitToWindow, then the run-time monitor repaints (once it has drawn a picture).
void RepaintMonitor();

// Title and drawing target: kinds 2 and 5 draw straight to the window, the others into the
// picture bitmap.
void BeginPicture(int32_t kind, std::string_view text);
int SetWindowTitleF(std::string_view TEXT);
// The picture kind of a title text.
int32_t picture_kind(std::string_view text);

// The window's client area as palette indices, top row first: VALUES(r*COLS + c + 1) in Fortran
// terms, VALUES[r*COLS + c] here. Too small an array gets nothing and ROWS = COLS = 0.
int GetScreenPixelsF(std::span<int32_t> VALUES, int32_t& ROWS, int32_t& COLS);

// The drawing target's pixels, none while there is no target.
gui::Surface* drawing_surface();

// Forgets the cached brush, pen and text colour.
void forget_drawing_objects();

}  // namespace braxo
