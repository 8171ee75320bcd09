// Dialogue boxes: opened as a raised 3-D panel with a title bar over a saved picture, dragged by
// the pointer, and closed by restoring the picture; the box-relative drawing primitives and the
// hit test. Boxes nest and close in the reverse order of opening.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// Opens a box of size W by H at (X, Y), placed within x 0.002..1.2 and y 0.002..0.998 (X, Y
// updated), with a title bar TH high holding TITLE.
void DLGOPN(float& X, float& Y, float W, float H, float TH, std::string_view TITLE);
// Closes the latest box: its picture restored, its rectangle returned and made current. With no
// box open nothing is restored and the current box is returned.
void DLGCLS(float& X, float& Y, float& W, float& H);
// Drags the current box with the pointer from (XP, YP) until the button is released; XP, YP
// return where it was released.
void DLGMOV(float& XP, float& YP);
// A 3-D panel (PANEL3) at a box-relative position.
void DLGPNL(float X, float Y, float W, float H, int32_t FILL, int32_t LIGHT, int32_t SHADE,
            int32_t SHADE2, std::string_view TEXT, int32_t SIZE, int32_t TCOL, int32_t ALIGN);
// A boxed one-line text (TXTLIN) at a box-relative position.
void DLGLAB(float X, float Y, float W, float H, int32_t FILL, int32_t FRAME, std::string_view TEXT,
            int32_t SIZE, int32_t TCOL, int32_t ALIGN);
// A text at a box-relative point (TXTPNT).
void DLGTXT(std::string_view TEXT, float X, float Y, int32_t SIZE, int32_t MODE, int32_t TCOL,
            int32_t UNDER);
// The world point (XP, YP) lies in the box-relative rectangle: its left edge outside, its other
// edges inside.
bool DLGHIT(float XP, float YP, float X, float Y, float W, float H);

// Raised and sunken panels of the colour scheme at a box-relative position.
void raised_panel(float X, float Y, float W, float H, int32_t FILL, std::string_view TEXT,
                  int32_t SIZE, int32_t TCOL, int32_t ALIGN);
void sunken_panel(float X, float Y, float W, float H, int32_t FILL, std::string_view TEXT,
                  int32_t SIZE, int32_t TCOL, int32_t ALIGN);

}  // namespace braxo
