// Device-independent bitmaps (DIBs): one block holding a 40-byte information header (size 40,
// width, height, planes 1, bits per pixel, compression 0, image size, two resolutions, colours
// used, colours important), a colour table of 4-byte entries (blue, green, red, 0) and the
// pixel rows, bottom row first, each padded to a multiple of 4 bytes. Pictures travel between
// the window and the image files as DIBs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gui/raster.hpp"
#include "platform/gui/window.hpp"
#include "window/display/palette.hpp"

namespace braxo {

inline constexpr int DIB_HEADER_SIZE = 40;
inline constexpr int32_t MAX_DIB_SIDE = 65535;

struct Dib {
  std::vector<uint8_t> block;
};

// The small DIB routines.
int32_t DibWidth(const Dib& d);
int32_t DibHeight(const Dib& d);
int DibBitCount(const Dib& d);
// The colours-used field when it is not 0, else 2, 16 or 256 for 1, 4 or 8 bits, else 0.
int DibNumColours(const Dib& d);
std::size_t DibPaletteSize(const Dib& d);   // bytes of the colour table
std::size_t DibRowStride(const Dib& d);     // bytes of one padded row
uint8_t* DibBits(Dib& d);                   // start of the pixel rows
const uint8_t* DibBits(const Dib& d);
gui::Rgb DibColour(const Dib& d, int i);
void SetDibColour(Dib& d, int i, gui::Rgb c);
// A DIB of width by height pixels, the bit count rounded up to 1, 4, 8 or 24, colour table and
// pixels zero. None for sizes outside 1..65535 or when the memory cannot be had.
std::optional<Dib> CreateDib(int32_t width, int32_t height, int bit_count);
// The colour index (1, 4, 8 bits) of pixel (x, y), y counted from the top row.
int dib_index(const Dib& d, int32_t x, int32_t y);
// The colour of pixel (x, y), y from the top.
gui::Rgb dib_colour_at(const Dib& d, int32_t x, int32_t y);

// A device bitmap of the DIB, each colour drawn with the nearest palette entry.
gui::Surface BitmapFromDib(const Dib& d, const PaletteTable& palette);
// A DIB of a device bitmap: 8 bits with the palette as colour table on a display of up to 8 bits
// per pixel, else 24 bits of the palette's colours.
std::optional<Dib> DibFromBitmap(const gui::Surface& bitmap, const PaletteTable& palette);
// The palette of a DIB's colour table (entries past its colours black).
PaletteTable PaletteFromDib(const Dib& d);
// The palette realised on the display.
const PaletteTable& SystemPalette();

struct PixelRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t width() const { return right - left; }
  int32_t height() const { return bottom - top; }
};
// Draws the source rectangle of the DIB onto the destination rectangle of the target: pixel for
// pixel when both have the same size, stretched otherwise.
void DrawDib(gui::Surface& target, const PixelRect& destination, const Dib& d,
             const PixelRect& source, const PaletteTable& palette);
// The screen contents of the window (mode 1) or of its client area (mode 2), clipped to the
// display; none for an empty rectangle.
std::optional<Dib> CaptureClientDib(gui::WindowHandle w, int mode);
// Exchanges black and white in the DIB's colour table.
void ExchangeBlackWhite(Dib& d);

}  // namespace braxo
