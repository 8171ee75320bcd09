// List boxes and list-selection dialogues. A list is shown in the console's text window region
// (its store of 100 lines holds a page of 98 items and the paging lines ". . . back" and
// "more . . ."), with a cursor line, a two-button scroll bar and, on request, OK and Cancel.
// Items are texts of one length (the list's element length).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace braxo {

inline constexpr int32_t LIST_PAGE = 98;

// The list dialogue's layout (box-relative, world units) and paging.
struct ListDialogState {
  float LX = 0.015f, LY = 0.021f, LW = 0.0f, LH = 0.0f;
  float SBW = 0.02f, ARH = 0.025f;
  float button_width = 0.0f, button_height = 0.04f;
  int32_t NL = 0;                     // visible lines
  int32_t N = 0, NPG = 1, CP = 1, FIRST = 1, LAST = 0;
  bool more_than_fits = false;        // more items than lines: the scroll arrows are live
  int32_t last_pick = 0;              // line of the previous pick, 0 for none
};
inline ListDialogState list_dialog;

// The list dialogue: a box whose top-left corner is (X, Y) (both returned after any dragging),
// the list W wide with NL lines, TITLE in its title bar. ISEL the item chosen (unchanged when
// the dialogue is left; 0 after Cancel in the not-found box); SRCH the chosen item's text. A
// list of one item is chosen at once; an empty list gives ISEL 0 and a blank SRCH.
void LSTDLG(float& X, float& Y, float W, int32_t NL, std::span<char> SRCH, std::string_view TITLE,
            std::span<const std::string> ITEMS, int32_t N, int32_t& ISEL);
// The same without the search text.
void LSTDL2(float& X, float& Y, float W, int32_t NL, std::string_view TITLE,
            std::span<const std::string> ITEMS, int32_t N, int32_t& ISEL);
// The list dialogue with OK and Cancel, at (0.25, 0.75) as wide as the items and up to 10 lines:
// ISEL takes the choice only when one was made. CTEXT: the items are NUL-terminated texts.
void LSTCHO(std::string_view TITLE, std::span<const std::string> ITEMS, int32_t N,
            std::span<char> SRCH, int32_t& ISEL, bool CTEXT);
// Shows one page (PAGE its items) in the box-relative list area with NL lines; c the cursor's
// item on the page, returned as its line (one more after ". . . back").
void LSTSHW(float LX, float LY, float LW, float LH, int32_t NL, std::span<const std::string> PAGE,
            int32_t& c);
// The list region's origin moved to the box-relative point (after the box was dragged).
void LSTORG(float LX, float LY);
// The cursor keys on the list region: MOVED 1 when the cursor line changed (SRCH its text),
// DONE 1 for ESC.
void LSTKEY(int32_t KEY, std::span<char> SRCH, int32_t& c, int32_t& MOVED, int32_t& DONE);
// The scroll bar at box-relative x XS, width SBW, from LY over LH, its top button at YT, the
// buttons ARH high.
void LSTBAR(float XS, float SBW, float LY, float LH, float YT, float ARH);
// A filled triangle at box-relative corners.
void LSTARW(const float (&XS)[3], const float (&YS)[3], int32_t COLOUR, int32_t EDGE);
// Line c of the region drawn highlighted (FILL, FRAME) or normal, when it is shown.
void LSTHLT(int32_t c, int32_t FILL, int32_t FRAME);
void LSTNRM(int32_t c);
// The shown line under the pointer becomes the cursor line (HIT).
void LSTPIK(float XP, float YP, int32_t& c, bool& HIT);
// A click on an arrow button scrolls by one line.
void LSTSCR(float XP, float YP, float XS, float SBW, float LY, float YT, float ARH, int32_t c);
// A click in the list dialogue (KEY the press, at XP, YP): ACC 3 scrolled, 2 a line picked,
// 6 OK, 0 Cancel; DONE 1 for OK, Cancel and a second pick of the same line. TEXT follows the
// cursor line.
void LSTCLK(int32_t KEY, float XP, float YP, std::span<char> TEXT, int32_t& c, int32_t& ACC,
            int32_t& DONE);

// Writes TEXT into a blank-padded field.
void put_field(std::span<char> FIELD, std::string_view TEXT);

}  // namespace braxo
