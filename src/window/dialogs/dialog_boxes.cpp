// Dialogue boxes: opening, closing, dragging, and drawing relative to the current box.
#include "window/dialogs/dialog_boxes.hpp"

#include <algorithm>

#include "window/console/boxes.hpp"
#include "window/console/keys.hpp"
#include "window/console/picture_areas.hpp"
#include "window/console/world_drawing.hpp"
#include "window/dialogs/dialog_setup.hpp"
#include "window/graphics/graphics_interface.hpp"

namespace braxo {

namespace {

// One shared dialog state holds the rectangle and title bar of the current box, and the drawing
// and hit-test routines add its corner to their box-relative positions. Opening places the box,
// saves the picture beneath and paints over it; closing restores that picture and makes the
// returned rectangle current. Each opening must be matched by one closing, even when the box was
// refused, because refusals are counted and used up by later closings.
constexpr float LOW_BOUND = 0.002f;
constexpr float TOP_BOUND = 0.998f;
constexpr float RIGHT_BOUND = 1.2f;  // the window is wider than high
constexpr float INNER_X = 0.005f, INNER_Y = 0.007f;
constexpr float TITLE_X = 0.008f, TITLE_TOP = 0.01f;
constexpr int32_t INVERTING = 256;
constexpr int32_t CENTRED = 2;

void title_bar(float W, float H, float TH) {
  dialog.TBX = TITLE_X;
  dialog.TBW = W - 2.0f * TITLE_X;
  dialog.TBH = TH;
  // The bar hangs from the top edge, as y runs upwards: H 0.5 and TH 0.03 give TBY 0.46.
  dialog.TBY = H - TH - TITLE_TOP;
}

// DLGMOV relies on a second drawing at the same place taking the first away, so the position must
// not change between the two.
void outline() { DRWBOX(dialog.X, dialog.Y, dialog.W, dialog.H, -1, INVERTING); }

}  // namespace

void raised_panel(float X, float Y, float W, float H, int32_t FILL, std::string_view TEXT,
                  int32_t SIZE, int32_t TCOL, int32_t ALIGN) {
  const DialogColours& c = colours();
  DLGPNL(X, Y, W, H, FILL, c.ILGHT, c.ISHDE, c.ISHDE, TEXT, SIZE, TCOL, ALIGN);
}

void sunken_panel(float X, float Y, float W, float H, int32_t FILL, std::string_view TEXT,
                  int32_t SIZE, int32_t TCOL, int32_t ALIGN) {
  // Light and shade change places compared with raised_panel, which makes the panel look pressed
  // in.
  const DialogColours& c = colours();
  DLGPNL(X, Y, W, H, FILL, c.ISHDE, c.ILGHT, c.ILGHT, TEXT, SIZE, TCOL, ALIGN);
}

void DLGOPN(float& X, float& Y, float W, float H, float TH, std::string_view TITLE) {
  // The low bound is applied last and so wins for a box too wide to fit. With W 0.5, an X of 1.0
  // becomes 0.7.
  X = std::max(std::min(X, RIGHT_BOUND - W), LOW_BOUND);
  Y = std::max(std::min(Y, TOP_BOUND - H), LOW_BOUND);
  dialog.X = X;
  dialog.Y = Y;
  dialog.W = W;
  dialog.H = H;
  // Without its picture saved the box could not be closed: it is not opened.
  if (!SAVARA(X, Y, W, H)) {
    ++dialog.refused_boxes;
    return;
  }
  // Painting starts only after the picture is saved, or the box itself would be in the saved
  // picture.
  const DialogColours& c = colours();
  const int32_t size = dialog.text_size;
  raised_panel(0.0f, 0.0f, W, H, c.IBOXC, " ", size, c.ITXTC, CENTRED);
  raised_panel(INNER_X, INNER_Y, W - 2.0f * INNER_X, H - 2.0f * INNER_Y, c.IBOXC, " ", size,
               c.ITXTC, CENTRED);
  title_bar(W, H, TH);
  DLGPNL(dialog.TBX, dialog.TBY, dialog.TBW, dialog.TBH, c.IWINTB, c.ISHDE, c.ILGHT, c.ILGHT,
         TITLE, size, c.IWINTT, CENTRED);
}

void DLGCLS(float& X, float& Y, float& W, float& H) {
  if (dialog.refused_boxes > 0) {
    --dialog.refused_boxes;
  } else if (RSTARA(X, Y, W, H)) {
    dialog.X = X;
    dialog.Y = Y;
    dialog.W = W;
    dialog.H = H;
    title_bar(W, H, dialog.TBH);
    return;
  }
  X = dialog.X;
  Y = dialog.Y;
  W = dialog.W;
  H = dialog.H;
}

void DLGMOV(float& XP, float& YP) {
  outline();
  for (;;) {
    // The box moves by the pointer's step since the last event, so it keeps its place under the
    // pointer.
    const float x0 = XP, y0 = YP;
    int32_t key = 0;
    WTCLCK(key, XP, YP);
    // Nobody at the pointer: the drag ends where it is.
    if (key == RELEASED || key_batch_answered) break;
    if (key != POINTER_MOVED) continue;
    outline();
    dialog.X = std::clamp(dialog.X + (XP - x0), LOW_BOUND, TOP_BOUND);
    // The limits hold the top edge, where the title bar is, within 0.002..0.998, while the rest
    // may hang below the picture. With H 0.4, Y runs from -0.398 to 0.598.
    dialog.Y = std::clamp(dialog.Y + (YP - y0), LOW_BOUND - dialog.H, TOP_BOUND - dialog.H);
    outline();
  }
  // The last outline is removed before the box itself is moved; during the drag only the outline
  // follows the pointer.
  outline();
  MOVARA(dialog.X, dialog.Y);
}

void DLGPNL(float X, float Y, float W, float H, int32_t FILL, int32_t LIGHT, int32_t SHADE,
            int32_t SHADE2, std::string_view TEXT, int32_t SIZE, int32_t TCOL, int32_t ALIGN) {
  PANEL3(dialog.X + X, dialog.Y + Y, W, H, FILL, LIGHT, SHADE, SHADE2, TEXT, SIZE, TCOL, ALIGN);
}

void DLGLAB(float X, float Y, float W, float H, int32_t FILL, int32_t FRAME, std::string_view TEXT,
            int32_t SIZE, int32_t TCOL, int32_t ALIGN) {
  TXTLIN(dialog.X + X, dialog.Y + Y, W, H, FILL, FRAME, TEXT, SIZE, TCOL, ALIGN);
}

void DLGTXT(std::string_view TEXT, float X, float Y, int32_t SIZE, int32_t MODE, int32_t TCOL,
            int32_t UNDER) {
  TXTPNT(TEXT, dialog.X + X, dialog.Y + Y, SIZE, MODE, TCOL, UNDER);
}

bool DLGHIT(float XP, float YP, float X, float Y, float W, float H) {
  const float x0 = dialog.X + X;
  const float y0 = dialog.Y + Y;
  return x0 < XP && XP <= x0 + W && y0 <= YP && YP <= y0 + H;
}

}  // namespace braxo
