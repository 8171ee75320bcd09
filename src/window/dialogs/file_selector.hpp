// The file selector: a dialogue box with a pane of directories, a pane of the current
// directory's files and OK and Cancel; the user walks the directory tree (the working directory
// of the PREFIX settings) and picks a file.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "util/word_types.hpp"

namespace braxo {

// A listing routine: makes the box-relative pane (X, Y, W, H) with NL lines the text window
// region, writes the directories (DIRS) or files of the current directory into it, highlights
// cursor line c and returns its text.
using ListingRoutine = void (*)(float X, float Y, float W, float H, int32_t NL, bool DIRS,
                                int32_t c, std::span<char> TEXT);

// The two listing routines: DIRTXT lists ".." (below a root) and "." before the directories and
// keeps 100 entries; DIRTX2 lists only ".." before the directories, keeps 1000 entries, and
// shortens file names by the listing pattern's length less one. Both show at most 98 entries.
void DIRTXT(float X, float Y, float W, float H, int32_t NL, bool DIRS, int32_t c,
            std::span<char> TEXT);
void DIRTX2(float X, float Y, float W, float H, int32_t NL, bool DIRS, int32_t c,
            std::span<char> TEXT);

struct FileSelectorPane {
  float X = 0.0f, Y = 0.0f, W = 0.0f, H = 0.0f;  // box-relative
  int32_t lines = 0;
  int32_t cursor = 1;
  FixedText<80> selected;
};

struct FileSelectorState {
  FileSelectorPane panes[3];  // 1 directories, 2 files
  int32_t active = 1;
  int32_t last_pick_pane = 0, last_pick_line = 0;
  float bar_width = 0.0f, arrow_height = 0.0f;
  float ok_x = 0.0f, cancel_x = 0.0f, button_y = 0.0f, button_w = 0.0f, button_h = 0.0f;
  ListingRoutine listing = DIRTXT;
};
inline FileSelectorState file_selector;

// The file selector in the box (X, Y, W, H) (X, Y return its final corner); NLS the lines of the
// two panes, LABELS their labels, LISTFN the listing routine. RESULT the chosen file's full path,
// blank when none was chosen.
void FILSEL(float& X, float& Y, float W, float H, std::span<const int32_t> NLS,
            std::span<char> RESULT, std::span<const std::string> LABELS, ListingRoutine LISTFN);

}  // namespace braxo
