// Prompts, typed lines, input lines and commands in the dialogue area.
#include "window/console/command_input.hpp"

#include <algorithm>
#include <string>

#include "platform/recio/recio.hpp"
#include "util/word_types.hpp"
#include "window/console/boxes.hpp"
#include "window/console/graphics_state.hpp"
#include "window/console/keys.hpp"
#include "util/misc/text_words.hpp"
#include "window/console/world_coordinates.hpp"
#include "window/console/world_drawing.hpp"

namespace braxo {

namespace {

// Runs a small text dialogue in the lower strip of the picture and turns what is typed there into
// command words. dialogue_area holds the cursor, which PROMPT leaves after its text and LINENT
// then moves as characters are typed. GETCMD gets a line from RDLINE, which gets it from LINENT,
// and hands it out one command at a time through LCMDCT and ICMDSC. set_dialogue_area has to run
// first, since the cell sizes are zero until then.
constexpr int32_t DIALOGUE_SIZE = 2;
constexpr int32_t DIALOGUE_COLOUR = 1;
constexpr int32_t LINE_LENGTH = 80;
constexpr int32_t COMMAND_COLUMNS = 72;
constexpr float CELL_HEIGHT = 0.7f;  // of a line height: the cell a backspace clears

// Text at a point of the dialogue area (device units).
void dialogue_text(std::string_view text, float xd, float yd) {
  float x = 0.0f, y = 0.0f;
  DEVTOW(xd, yd, x, y);
  DRWTXT(text, x, y, DIALOGUE_SIZE, 0, DIALOGUE_COLOUR, 0);
}

// A rectangle of the dialogue area (device units) filled with colour 0.
void clear_area(float x0, float y0, float x1, float y1) {
  float wx0 = 0.0f, wy0 = 0.0f, wx1 = 0.0f, wy1 = 0.0f;
  DEVTOW(x0, y0, wx0, wy0);
  DEVTOW(x1, y1, wx1, wy1);
  DRWBOX(wx0, wy0, wx1 - wx0, wy1 - wy0, 0, -1);
}

void set_cursor(float xd, float yd) {
  float x = 0.0f, y = 0.0f;
  DEVTOW(xd, yd, x, y);
  SETCUR(x, y);
}

void echo_line(std::string_view text) {
  if (echo_unit != 0) recio::write_line(echo_unit, trim_right(text));
}

}  // namespace

void set_dialogue_area() {
  const GraphicsDeviceState& d = graphics_device;
  DialogueArea& g = dialogue_area;
  g.DLGCW = d.char_width[DIALOGUE_SIZE];
  g.DLGLH = d.char_height[DIALOGUE_SIZE];
  // Device y grows upwards: the top is 0.2 * 3120 = 624, and PROMPT lowers DLGY from there.
  g.DLGTOP = DIALOGUE_STRIP * static_cast<float>(DEVICE_WINDOW_Y);
  g.DLGX = static_cast<float>(d.device_x0) + 2.0f * g.DLGCW;
  g.DLGY = g.DLGTOP;
}

void PROMPT(std::string_view TEXT) {
  const GraphicsDeviceState& d = graphics_device;
  DialogueArea& g = dialogue_area;
  g.DLGX = static_cast<float>(d.device_x0) + 2.0f * g.DLGCW;
  // Pauses unless two line heights fit between IYCMIN and DLGY. With a line height of 100 and
  // IYCMIN 0, prompts land at 524, 424, 324, 224 and 124; the sixth finds 200 > 124 and waits for
  // a key.
  if (static_cast<float>(d.IYCMIN) + 2.0f * g.DLGLH > g.DLGY) {
    dialogue_text("                ", g.DLGX, g.DLGY - g.DLGLH);
    dialogue_text(" ---- More ----", g.DLGX, g.DLGY - 2.0f * g.DLGLH);
    float x = 0.0f, y = 0.0f;
    char key = ' ';
    int32_t unused = 0, status = 0;
    GETKEY(x, y, key, unused, status);
    clear_area(static_cast<float>(d.IXCMIN), static_cast<float>(d.IYCMIN) - g.DLGLH,
               static_cast<float>(d.IXCMAX), static_cast<float>(d.IYCMAX));
    g.DLGY = g.DLGTOP;
  }
  g.DLGY -= g.DLGLH;
  dialogue_text(TEXT, g.DLGX, g.DLGY);
  // One blank cell separates the prompt from the typed text: a LENTRM of 5 moves the cursor six
  // widths.
  g.DLGX += static_cast<float>(LENTRM(TEXT) + 1) * g.DLGCW;
  set_cursor(g.DLGX, g.DLGY);
}

void LINENT(std::span<char> TEXT) {
  DialogueArea& g = dialogue_area;
  std::fill(TEXT.begin(), TEXT.end(), ' ');
  std::size_t p = 1;
  const float start = g.DLGX;
  dialogue_text("_", g.DLGX, g.DLGY);
  for (;;) {
    float x = 0.0f, y = 0.0f;
    char key = ' ';
    int32_t unused = 0, status = 0;
    GETEVK(x, y, key, unused, status);
    if (key_batch_answered) {
      // Nobody is there to type: the line is the batch answer itself.
      std::fill(TEXT.begin(), TEXT.end(), ' ');
      if (!TEXT.empty()) TEXT[0] = '/';
      return;
    }
    const int code = static_cast<unsigned char>(key);
    // A left click ends the line as well, because GETEVK delivers it as 13.
    if (code == 13) return;
    if (code == 27) {
      std::fill(TEXT.begin(), TEXT.end(), ' ');
      return;
    }
    if (code == 8) {
      // Stops at the column where typing began, so the prompt is not erased. After "AB" p is 3; a
      // backspace blanks TEXT[1] and makes p 2.
      if (g.DLGX > start) {
        g.DLGX -= g.DLGCW;
        if (p >= 2 && p - 1 <= TEXT.size()) TEXT[p - 2] = ' ';
        p = std::max<std::size_t>(p - 1, 1);
        clear_area(g.DLGX, g.DLGY, g.DLGX + g.DLGCW, g.DLGY + CELL_HEIGHT * g.DLGLH);
      }
      continue;
    }
    if (code < 32 || code > 126) continue;
    if (p > TEXT.size()) continue;  // the line is full: further characters are not taken
    TEXT[p - 1] = key;
    // Stored but not drawn; on a full line the test above has already dropped it.
    if (key == '@') return;
    dialogue_text(std::string_view(&key, 1), g.DLGX, g.DLGY);
    ++p;
    g.DLGX += g.DLGCW;
  }
}

void CONTXT(std::span<char> TEXT) {
  FixedText<LINE_LENGTH> line;
  LINENT(line.c);
  // LINENT has put "/" into the local line; leaving here keeps it out of TEXT.
  if (key_batch_answered) return;
  std::fill(TEXT.begin(), TEXT.end(), ' ');
  std::copy_n(line.c, std::min(TEXT.size(), static_cast<std::size_t>(LINE_LENGTH)), TEXT.begin());
}

void RDLINE(std::span<char> LINE, int32_t& IEND) {
  std::fill(LINE.begin(), LINE.end(), ' ');
  IEND = 0;
  LINENT(LINE);
  const std::string_view line(LINE.data(), LINE.size());
  std::string head(line.substr(0, std::min<std::size_t>(line.size(), 3)));
  UPCASE(head, static_cast<int32_t>(head.size()));
  const bool quiet = head == "LOG" || ABBREQ(line, "END", 1) || ABBREQ(line, "STOP", 4) ||
                     ABBREQ(line, "QUIT", 2);
  if (LECHO && !quiet) echo_line(line);
  const std::string_view kept = trim_right(line);
  // Only these two spellings match, so "EndUse" is an ordinary line. LECHO is set after the echo
  // above, so it takes effect from the next line.
  if (kept == "ENDUSE" || kept == "enduse") {
    IEND = 1;
    LECHO = true;
  }
}

void GETCMD() {
  WordTable& w = WRDTAB;
  if (LCMDCT) {
    // ICMDSC is a 1-based column, and so also the 0-based index just after the ";". For "A;B" it
    // is 2 and the rest is "B". The rest is copied out first because CMDLIN is then overwritten.
    const std::string rest(w.CMDLIN.view().substr(
        static_cast<std::size_t>(std::clamp(ICMDSC, 0, LINE_LENGTH)),
        static_cast<std::size_t>(LINE_LENGTH - std::clamp(ICMDSC, 0, LINE_LENGTH))));
    w.CMDLIN = rest;
  } else {
    FixedText<LINE_LENGTH> line;
    int32_t iend = 0;
    RDLINE(line.c, iend);
    w.CMDLIN = line.view();
    if (iend == 1) {
      w.NCMDWD = 0;
      LCMDCT = false;
      w.CMDWRD[1] = "";
      return;
    }
  }
  const std::size_t semicolon = w.CMDLIN.view().find(';');
  const int32_t q = semicolon == std::string_view::npos ? 0 : static_cast<int32_t>(semicolon) + 1;
  ICMDSC = q;
  LCMDCT = q > 0;
  // A ";" beyond column 72 still counts: at column 78 the split limit becomes 78. A rest starts
  // again at column 1, so its 72 columns are counted anew.
  SPLTLN(w.CMDLIN.view(), w.CMDWRD, w.NCMDWD, w.LCMDWD, q > 0 ? q : COMMAND_COLUMNS);
}

}  // namespace braxo
