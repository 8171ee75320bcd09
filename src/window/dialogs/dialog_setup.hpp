// The dialogue library's shared state: the current dialogue box and its title bar, the colour
// words every box, button and field is painted with, the text size, and the switches of the
// list dialogues; and their set-up. Positions are world units of the graphics window (x to the
// right, y upwards); every box-relative position of the library is added to the box's corner.
#pragma once

#include <cstdint>

namespace braxo {

struct DialogColours {
  int32_t IBOXC = 27;   // fill of boxes, panels and buttons
  int32_t ITXTC = 0;    // text on boxes and buttons
  int32_t IOFFB = 21;   // fill of a control that is switched off
  int32_t IOFFT = 17;   // kept with the scheme for callers
  int32_t ILGHT = 16;   // light edge of a 3-D panel
  int32_t ISHDE = 40;   // shaded edge of a 3-D panel
  int32_t IUSEB = 30;   // fill of the item in use
  int32_t IWINTB = 2;   // fill of a box's title bar
  int32_t IWINTT = 1;   // text of a box's title bar
  int32_t INBOX = 1;    // fill of a sunken inner box
};

struct DialogState {
  float X = 0.0f, Y = 0.0f, W = 1.0f, H = 1.0f;          // the current box
  float TBX = 0.0f, TBY = 0.0f, TBW = 0.0f, TBH = 0.0f;  // its title bar, box-relative
  DialogColours colours;
  int32_t text_size = 1;
  bool ok_cancel = false;  // the list dialogue shows OK and Cancel
  bool c_text = false;     // list items are NUL-terminated texts
  int32_t refused_boxes = 0;  // boxes opened without a saved picture, closed without restoring
};
inline DialogState dialog;  // lives for the process

// The colour words of the scheme in use.
inline DialogColours& colours() { return dialog.colours; }

// Resets the current box to the whole window and the OK/Cancel switch, reads the PREFIX settings
// and chooses the colour scheme. Runs once before the library's other routines.
void DLGINI();
// The colour scheme of the device in use: a screen device named "SVGA..." takes the 256-colour
// scheme and the colour file named by COLDAT; any other the 16-colour scheme.
void DLGCOL();
// Colour settings from the open file on UNIT, "keyword value" a line, until its end.
void RDCOLR(int32_t UNIT);

}  // namespace braxo
