// The one text font of the window: a face chosen from the installed families by the qelm.ini
// keys Font and Font_weight of section [WINDOWS], sized so that about 80 characters fill the
// client area's width. Its character width and height are kept for the screen driver.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/gui/font.hpp"
#include "platform/gui/window.hpp"
#include "util/word_types.hpp"

namespace braxo {

inline constexpr std::string_view DEFAULT_FONT_NAME = "COURIERNEW";

struct TextFontState {
  FixedText<32> font_name{DEFAULT_FONT_NAME};
  int32_t font_weight = 0;   // 0 (the default weight) or 100..900
  int32_t char_width = 0;    // kept by each successful BuildFontList
  int32_t char_height = 0;
};
inline TextFontState text_font_state;

// Makes the font for the window's present width; none (with a message) when no face can be had
// or the size comes out as 0. FONTTYPE and FAMILY (1-based) tell which face was chosen. Every
// caller passes mode 1.
std::optional<gui::Font> BuildFontList(gui::WindowHandle w, int32_t& FONTTYPE, int32_t& FAMILY,
                                       int32_t mode);
// The font name from [WINDOWS] Font (upper case, default COURIERNEW), then the weight.
void ReadFontName(FixedText<32>& NAME);
// The weight from [WINDOWS] Font_weight: THIN 100 .. HEAVY 900, anything else 0.
void ReadFontWeight(int32_t& WEIGHT);
int GetFontMetricsF(int32_t& W, int32_t& H);

}  // namespace braxo
