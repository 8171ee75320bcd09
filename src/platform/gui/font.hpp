// Fonts of the virtual display. The display has one installed family, a fixed-pitch bitmap
// font of our own making whose glyphs sit in a grid of 6 by 8 pixels (5 by 7 for the glyph, one
// column and one row of spacing); a font of any cell size draws these glyphs stretched to its
// cell (raster.hpp, Text). Tests may install a fabricated catalogue of families to exercise the
// choice of a face; whatever face is chosen, the glyphs are these.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/raster.hpp"

namespace braxo::gui {

inline constexpr int GLYPH_COLUMNS = 6;
inline constexpr int GLYPH_ROWS = 8;

// A face's logical description: cell height and average character width in pixels (0: the
// face's own), weight 0 or 100..900, italic, face name.
struct FontDescription {
  int height = 0;
  int width = 0;
  int weight = 0;
  bool italic = false;
  std::string face_name;
};

struct TextMetrics {
  int average_width = 0;
  int height = 0;
};

struct FontFace {
  FontDescription description;
  TextMetrics metrics;
  int font_type = 0;
};

// One family: its faces in enumeration order.
struct FontFamily {
  std::vector<FontFace> faces;
};

// The installed families in the display's enumeration order.
const std::vector<FontFamily>& font_catalogue();
void set_font_catalogue(std::vector<FontFamily> families);  // a fabricated catalogue
void reset_font_catalogue();                                // the built-in family alone

// Name of the built-in family and the size of its one face.
inline constexpr std::string_view BUILT_IN_FACE = "Braxo Fixed";
inline constexpr int BUILT_IN_WIDTH = 8;
inline constexpr int BUILT_IN_HEIGHT = 16;

// A font made from a description: the character cell is width by height pixels; a width or a
// height of 0 takes the face's own proportion (cell 8 by 16 when both are 0).
struct Font {
  FontDescription description;
  TextMetrics metrics;
};
Font create_font(const FontDescription& description);
// The font a device context has before any font is selected into it.
const Font& system_font();

// Whether glyph pixel (column, row) of character c is set; characters without a glyph are blank.
bool glyph_pixel(unsigned char c, int column, int row);

// Draws the text in the font's cells from the top-left corner (x, y) in colour `index`.
void draw_text(Surface& s, const Font& font, std::string_view text, int x, int y, uint8_t index);

}  // namespace braxo::gui
