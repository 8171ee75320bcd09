// The dialogue library's set-up and its colour schemes.
#include "window/dialogs/dialog_setup.hpp"

#include <string>

#include "util/files/file_opening.hpp"
#include "control/env/settings_files.hpp"
#include "control/env/tool_locations.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/file_references.hpp"
#include "window/console/graphics_state.hpp"
#include "util/misc/text_words.hpp"
#include "window/console/world_drawing.hpp"

namespace braxo {

namespace {

constexpr int32_t COLOUR_FILE_REF = 1;
constexpr int32_t SCREEN_KIND = 2;
constexpr std::size_t KEYWORD_WIDTH = 12;
constexpr std::size_t LINE_WIDTH = 120;

// The values follow the order of the members of DialogColours, so a member added or moved there
// shifts both schemes.
constexpr DialogColours COLOURS_256{27, 0, 21, 17, 16, 40, 30, 2, 1, 1};
constexpr DialogColours COLOURS_16{7, 0, 15, 7, 15, 0, 8, 2, 1, 1};

// The colour word of a keyword (its first 12 characters), none for another word.
int32_t* colour_word(std::string_view word) {
  // The table points into the live colours, so writing through the returned pointer changes the
  // scheme at once.
  DialogColours& c = colours();
  const std::pair<const char*, int32_t*> words[] = {
      {"IBOXC", &c.IBOXC}, {"ITXTC", &c.ITXTC},   {"IOFFB", &c.IOFFB},   {"IOFFT", &c.IOFFT},
      {"ILGHT", &c.ILGHT}, {"ISHDE", &c.ISHDE},   {"IUSEB", &c.IUSEB},   {"IWINTB", &c.IWINTB},
      {"IWINTT", &c.IWINTT}, {"INBOX", &c.INBOX}};
  const FixedText<KEYWORD_WIDTH> key(word.substr(0, std::min(word.size(), KEYWORD_WIDTH)));
  for (const auto& [name, value] : words)
    if (key == name) return value;
  return nullptr;
}

}  // namespace

void DLGINI() {
  dialog.X = dialog.Y = 0.0f;
  dialog.W = dialog.H = 1.0f;
  dialog.ok_cancel = false;
  // The settings have to be read before DLGCOL, which takes the colour file's name from them.
  RDPREF();
  DLGCOL();
}

void DLGCOL() {
  const GraphicsDeviceState& d = graphics_device;
  int32_t k = MAX_GRAPHICS_DEVICES;
  for (int32_t i = 1; i <= MAX_GRAPHICS_DEVICES; ++i) {
    if (d.GRDKND[i] == SCREEN_KIND) {
      k = i;
      break;
    }
  }
  // IGRDEV counts from the first screen device: with that at entry 3, IGRDEV = 2 gives entry 4. A
  // result out of range falls back to entry 1.
  int32_t position = d.IGRDEV + k - 1;
  if (position >= MAX_GRAPHICS_DEVICES || position < 1) position = 1;
  if (d.GRDNAM[position].view().substr(0, 4) == "SVGA") {
    // The scheme is set before the file is read, so a colour the file leaves out keeps its
    // built-in value.
    colours() = COLOURS_256;
    emblem_colours[0] = 1;
    emblem_colours[1] = 2;
    emblem_colours[2] = 8;
    FREFTB[COLOUR_FILE_REF].name = prefix_settings.COLDAT.view();
    OPENRQ(COLOUR_FILE_REF);
    RDCOLR(FREFTB[COLOUR_FILE_REF].LU);
    CLOSIF(COLOUR_FILE_REF);
  } else {
    colours() = COLOURS_16;
    emblem_colours[0] = 15;
    emblem_colours[1] = 12;
    emblem_colours[2] = 10;
  }
  dialog.text_size = 1;
}

void RDCOLR(int32_t UNIT) {
  for (;;) {
    std::string line(LINE_WIDTH, ' ');
    // Any status but IO_OK ends the reading, an error as well as the end of the file; colours set
    // so far stay.
    if (recio::read_formatted(UNIT, "(A120)", {line}) != recio::IO_OK) return;
    if (line[0] == '*') continue;
    SPLT20(line, static_cast<int32_t>(LINE_WIDTH));
    if (WRDTAB.NCMDWD < 1) continue;
    // An unknown keyword is passed over, and a later line for the same keyword wins. "IBOXC 30"
    // sets IBOXC to 30.
    if (int32_t* word = colour_word(WRDTAB.CMDWRD[1].view())) *word = WRDINT(2);
  }
}

}  // namespace braxo
