// Boxes of the window layer's screens: a rectangle with fill and frame, boxes with lines of
// text, the entry field in which the user types a text, the clearing of the picture, the
// picture's world rectangle and aspect, and the picture saved to an image file. Positions and
// sizes are world coordinates: X, Y the lower-left corner, W, H the width and height. A negative
// fill colour leaves the box unfilled, a negative frame colour unframed and a negative text
// colour without text. Placement: 1 left, 2 centred, any other value right.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace braxo {

void DRWBOX(float X, float Y, float W, float H, int32_t IFILL, int32_t IFRAME);
// Up to 10 lines separated by "|", in bands of equal height, the first at the top.
void TXTBOX(float X, float Y, float W, float H, int32_t IFILL, int32_t IFRAME,
            std::string_view TEXT, int32_t ISIZE, int32_t ITEXT, int32_t IALIGN);
// Exactly one line, cut to what fits the box (the rows of the text window).
void TXTLIN(float X, float Y, float W, float H, int32_t IFILL, int32_t IFRAME,
            std::string_view TEXT, int32_t ISIZE, int32_t ITEXT, int32_t IALIGN);
// The first N characters of TEXT at (X, Y); on a device with few colours in the colour that
// contrasts with the fill.
void BOXTXT(std::string_view TEXT, int32_t N, float X, float Y, int32_t ISIZE, int32_t ITEXT,
            int32_t IFILL);
// Shows TEXT in a box; with MODE >= 0 the user then types a new text into it (RETURN ends, the
// first key clears an old text, backspace takes back a character); |MODE| is the placement.
// Only characters within TEXT are ever changed.
void FLDBOX(float X, float Y, float W, float H, int32_t IFILL, int32_t IFRAME,
            std::span<char> TEXT, int32_t ISIZE, int32_t ITEXT, int32_t MODE);
// Fills the whole clip window with IFILL.
void CLRPIC(int32_t IFILL);
// The clip window's corners in world units and the picture's aspect factor.
void PICGEO(float& X0, float& X1, float& Y0, float& Y1, float& ASPECT);
// The aspect factor of PICGEO, or 1 while no device has told it.
float picture_aspect();
// The picture saved to the image file FILE (a GIF or PCX file by the name's ending).
void SAVIMG(std::string_view FILE, bool LFLAG);

// A 3-D panel: the rectangle filled with FILL, its left and top edges in LIGHT, its bottom edge
// in SHADE and its right edge in SHADE2, then TEXT in it as TXTBOX places it (no fill, no frame).
void PANEL3(float X, float Y, float W, float H, int32_t FILL, int32_t LIGHT, int32_t SHADE,
            int32_t SHADE2, std::string_view TEXT, int32_t SIZE, int32_t TCOL, int32_t ALIGN);

// The dialogues' names of these routines: a text at a point on the fill BACK, the size of one
// character, and the picture's world extent with its aspect factor.
inline void TXTDRW(std::string_view TEXT, float X, float Y, int32_t SIZE, int32_t TCOL,
                   int32_t BACK) {
  BOXTXT(TEXT, static_cast<int32_t>(TEXT.size()), X, Y, SIZE, TCOL, BACK);
}
void TXTMSR(std::string_view TEXT, int32_t SIZE, float& CW, float& CH);
inline void WINEXT(float& X1, float& X2, float& Y1, float& Y2, float& ASPECT) {
  PICGEO(X1, X2, Y1, Y2, ASPECT);
}

// Width and height of one character of size class isize, world units.
void character_size(int32_t isize, float& w, float& h);
// A count computed from world sizes: truncated towards zero and held to lo..hi.
int32_t held_count(float v, int32_t lo, int32_t hi);

}  // namespace braxo
