// The application palette: 256 fixed colours that every picture of the window is drawn in.
// 0 black, 1 white, 2..15 the 14-step contour scale from blue to red, 16..47 32 greys from white
// to black, 176..191 a 16-step scale from red back to blue, the rest ramps of tints.
#pragma once

#include <array>
#include <cstdint>

#include "platform/gui/raster.hpp"

namespace braxo {

using PaletteTable = std::array<gui::Rgb, 256>;

// Entry i: red = first, green = second, blue = third component.
extern const PaletteTable APPLICATION_PALETTE;

// Makes the application palette at display set-up.
void CreateAppPalette();

// Squared distance of an entry (first, second, third component) from the colour (c1, c2, c3).
inline int squared_distance(const gui::Rgb& e, int c1, int c2, int c3) {
  const int d1 = e.red - c1;
  const int d2 = e.green - c2;
  const int d3 = e.blue - c3;
  return d1 * d1 + d2 * d2 + d3 * d3;
}

// The entry of `table` nearest to the colour given as three components (c1, c2, c3), compared
// with each entry's first, second and third component: the first entry of smallest squared
// distance, except that the search stops at the first entry closer than 10.
int32_t nearest_table_entry(const PaletteTable& table, int c1, int c2, int c3);
// The same on the application palette.
int32_t NearestPaletteEntry(int c1, int c2, int c3);
// Callable form: INDEX := the application palette entry nearest to (R, G, B). Result 0.
int FindPaletteIndex(int32_t& R, int32_t& G, int32_t& B, int32_t& INDEX);

// The palette index that colour number c draws with: its low 16 bits; an index past the last
// entry draws entry 0.
uint8_t palette_index(int32_t c);

}  // namespace braxo
