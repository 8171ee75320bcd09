// Boxes, text boxes, the entry field, the picture's clearing, geometry and image file.
#include "window/console/boxes.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "window/console/graphics_call.hpp"
#include "window/console/graphics_state.hpp"
#include "window/console/keys.hpp"
#include "util/misc/text_words.hpp"
#include "window/console/world_coordinates.hpp"
#include "window/console/world_drawing.hpp"

namespace braxo {

namespace {

// Draws rectangles and text in world coordinates, runs the entry field and converts the device's
// clip window to world units. The box routines draw the rectangle through DRWBOX first and the
// text through BOXTXT afterwards, since a later fill would cover the text. On a device with few
// colours both derive their colours from the fill, so the text call needs the fill of the box
// beneath it. The graphics device state is only read here.
constexpr int MAX_BOX_LINES = 10;
constexpr int32_t MAX_LINE_CHARACTERS = 80;
constexpr char RETURN_KEY = 13;
constexpr char BACKSPACE_KEY = 8;

// x of a line LW wide in a box from x to x + w with margin g, by placement.
float placed(int32_t align, float x, float w, float lw, float g) {
  if (align == 1) return x + g;
  // A centred line wider than the box falls back to the left margin. With x 0, w 10, lw 4 and g 1,
  // the line starts at 1, 3 or 5 for left, centred and right.
  if (align == 2) return w > lw ? x + (w - lw) / 2.0f : x + g;
  return x + w - lw - g;
}

}  // namespace

int32_t held_count(float v, int32_t lo, int32_t hi) {
  // The negated comparisons send NaN to lo, and an infinite quotient ends at one of the bounds.
  // The cast is reached only by values in range, as converting a float that does not fit is
  // undefined. In 0..80, 7.9 gives 7.
  if (!(v >= static_cast<float>(lo))) return lo;
  if (!(v <= static_cast<float>(hi))) return hi;
  return static_cast<int32_t>(v);
}

void character_size(int32_t isize, float& w, float& h) { TXTEXT(" ", 1, isize, w, h); }

void TXTMSR(std::string_view TEXT, int32_t SIZE, float& CW, float& CH) {
  TXTEXT(TEXT, 1, SIZE, CW, CH);
}

void DRWBOX(float X, float Y, float W, float H, int32_t IFILL, int32_t IFRAME) {
  if (few_colours()) {
    IFILL = std::min(IFILL, 1);
    // Frame and fill must differ when only colours 0 and 1 are used: fill 5 becomes 1 with frame
    // 0, and fill 0 gets frame 1. An unfilled box keeps its frame colour.
    if (IFRAME >= 0 && (IFILL == 0 || IFILL == 1)) IFRAME = 1 - IFILL;
  }
  if (IFILL >= 0) {
    const float xs[4] = {X, X + W, X + W, X};
    const float ys[4] = {Y, Y, Y + H, Y + H};
    int32_t iarr[4] = {4, IFILL, IFRAME >= 0 ? 1 : 0, IFRAME};
    int32_t status = 0;
    DRWPLY(iarr, 4, xs, ys, 4, status, false);
  } else if (IFRAME >= 0) {
    DRWLIN(X, Y, X + W, Y, 0, IFRAME, false);
    DRWLIN(X + W, Y, X + W, Y + H, 0, IFRAME, false);
    DRWLIN(X + W, Y + H, X, Y + H, 0, IFRAME, false);
    DRWLIN(X, Y + H, X, Y, 0, IFRAME, false);
  }
}

void BOXTXT(std::string_view TEXT, int32_t N, float X, float Y, int32_t ISIZE, int32_t ITEXT,
            int32_t IFILL) {
  int32_t colour = ITEXT;
  if (few_colours()) colour = 1 - std::min(IFILL, 1);
  // A negative N counts as 0; cast directly to an unsigned size it would become huge and let the
  // whole text through.
  const std::size_t n = std::min(TEXT.size(), static_cast<std::size_t>(std::max(N, 0)));
  DRWTXT(TEXT.substr(0, n), X, Y, ISIZE, 0, colour, 0);
}

void TXTBOX(float X, float Y, float W, float H, int32_t IFILL, int32_t IFRAME,
            std::string_view TEXT, int32_t ISIZE, int32_t ITEXT, int32_t IALIGN) {
  DRWBOX(X, Y, W, H, IFILL, IFRAME);
  const int32_t length = LENTRM(TEXT);
  if (length == 0) return;
  // The first nine "|" split; a later one stays in the last line.
  std::string_view rest = TEXT.substr(0, static_cast<std::size_t>(length));
  std::string_view lines[MAX_BOX_LINES];
  int nl = 0;
  // Empty parts count as lines and keep their band: "A||B" gives three lines with the middle one
  // blank.
  while (nl < MAX_BOX_LINES - 1) {
    const std::size_t bar = rest.find('|');
    if (bar == std::string_view::npos) break;
    lines[nl++] = rest.substr(0, bar);
    rest = rest.substr(bar + 1);
  }
  lines[nl++] = rest;

  float w = 0.0f, h = 0.0f;
  character_size(ISIZE, w, h);
  const float dy = H / static_cast<float>(nl);
  for (int k = 1; k <= nl; ++k) {
    std::string_view line = lines[k - 1];
    line = line.substr(0, std::min<std::size_t>(line.size(), MAX_LINE_CHARACTERS));
    // Bands are counted from the bottom because Y grows upwards. With H 0.3 and three lines, the
    // first band starts at Y + 0.2 and the last at Y.
    const float band = Y + static_cast<float>(nl - k) * dy;
    // Half the height left over in the band centres the line vertically, and the same amount
    // serves as the side margin.
    const float g = (dy - h) / 2.0f;
    const float lw = static_cast<float>(LENTRM(line)) * w;
    const float x = placed(IALIGN, X, W, lw, g);
    if (ITEXT >= 0) {
      const int32_t nmax = held_count((W - g) / w, 0, MAX_LINE_CHARACTERS);
      BOXTXT(line, nmax, x, band + g, ISIZE, ITEXT, IFILL);
    }
  }
}

void TXTLIN(float X, float Y, float W, float H, int32_t IFILL, int32_t IFRAME,
            std::string_view TEXT, int32_t ISIZE, int32_t ITEXT, int32_t IALIGN) {
  DRWBOX(X, Y, W, H, IFILL, IFRAME);
  if (LENTRM(TEXT) == 0 || ITEXT < 0) return;
  float w = 0.0f, h = 0.0f;
  character_size(ISIZE, w, h);
  const float g = (H - h) / 2.0f;
  // A box narrower than a character holds none.
  const int32_t nmax = held_count((W - w - 2.0f * g) / w, 0, MAX_LINE_CHARACTERS);
  const std::string_view line = TEXT.substr(0, std::min(TEXT.size(), static_cast<std::size_t>(nmax)));
  // The line is measured after the cut, so centred and right placement go by the text that is
  // really shown.
  const float lw = static_cast<float>(LENTRM(line)) * w;
  float x = X + W - lw - g - w / 2.0f;
  if (IALIGN == 1) x = X + g + w / 2.0f;
  if (IALIGN == 2) x = X + (W - lw) / 2.0f;
  BOXTXT(line, nmax, x, Y + g, ISIZE, ITEXT, IFILL);
}

void FLDBOX(float X, float Y, float W, float H, int32_t IFILL, int32_t IFRAME,
            std::span<char> TEXT, int32_t ISIZE, int32_t ITEXT, int32_t MODE) {
  DRWBOX(X, Y, W, H, IFILL, IFRAME);
  float w = 0.0f, h = 0.0f;
  character_size(ISIZE, w, h);
  // Typed characters are drawn one by one at this spacing, and backspace erases one such step, so
  // cursor moves and erasing must use the same value.
  const float step = 1.25f * w;
  const float x0 = X + 0.007f;
  const float y0 = Y + 0.004f;
  const float g = (H - h) / 2.0f;
  const float text_y = y0 + g;
  // This is a view of the caller's characters, not a copy, so the later length test sees their
  // current contents.
  const std::string_view text(TEXT.data(), TEXT.size());
  if (const int32_t length = LENTRM(text); length > 0) {
    const float lw = static_cast<float>(length) * step;
    const int32_t align = std::abs(MODE);
    float x = x0 + W - g - lw;
    if (align == 1) x = x0 + g;
    if (align == 2) x = x0 + (W - lw) / 2.0f;
    BOXTXT(text, length, x, text_y, ISIZE, ITEXT, IFILL);
  }
  float px = 0.0f, py = 0.0f;
  char key = ' ';
  int32_t unused = 0, status = 0;
  // A negative MODE only shows the text: one event is read, its key is dropped and TEXT stays
  // unchanged.
  if (MODE < 0) {
    GETEVK(px, py, key, unused, status);
    return;
  }
  float cursor = x0 + g;
  std::size_t p = 0;
  bool first = true;
  for (;;) {
    GETEVK(px, py, key, unused, status);
    // Nobody is there to type: the field keeps its text.
    if (key_batch_answered || key == RETURN_KEY) return;
    // RETURN was tested before this, so pressing it at once keeps the old text. Any other first
    // key clears it and is then handled as usual: "abc" followed by x leaves "x" and blanks.
    if (first) {
      first = false;
      if (LENTRM(text) > 0) {
        DRWBOX(X, Y, W, H, IFILL, -1);
        std::fill(TEXT.begin(), TEXT.end(), ' ');
      }
    }
    if (key == BACKSPACE_KEY) {
      if (p > 0) {
        // The cursor stands after the last character, so it must step back before the cell is
        // painted over.
        cursor -= step;
        DRWBOX(cursor, y0 + 0.001f, step, H - 0.002f, IFILL, -1);
        TEXT[p - 1] = ' ';
        --p;
      }
      continue;
    }
    if (p >= TEXT.size()) continue;  // the text is full: further keys are not taken
    TEXT[p++] = key;
    BOXTXT(std::string_view(&key, 1), 1, cursor, text_y, ISIZE, ITEXT, IFILL);
    cursor += step;
  }
}

void CLRPIC(int32_t IFILL) {
  const GraphicsDeviceState& d = graphics_device;
  float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
  // The clip window is kept in device units, while DRWBOX takes world coordinates, so both corners
  // are converted first.
  DEVTOW(static_cast<float>(d.IXCMIN), static_cast<float>(d.IYCMIN), x0, y0);
  DEVTOW(static_cast<float>(d.IXCMAX), static_cast<float>(d.IYCMAX), x1, y1);
  DRWBOX(x0, y0, x1 - x0, y1 - y0, IFILL, -1);
}

void PICGEO(float& X0, float& X1, float& Y0, float& Y1, float& ASPECT) {
  const GraphicsDeviceState& d = graphics_device;
  DEVTOW(static_cast<float>(d.IXCMIN), static_cast<float>(d.IYCMIN), X0, Y0);
  DEVTOW(static_cast<float>(d.IXCMAX), static_cast<float>(d.IYCMAX), X1, Y1);
  const float clip_ratio =
      static_cast<float>(d.IYCMAX - d.IYCMIN) / static_cast<float>(d.IXCMAX - d.IXCMIN);
  const float device_ratio = static_cast<float>(d.device_x1 - d.device_x0) /
                             static_cast<float>(d.device_y1 - d.device_y0);
  // For a clip window 400 by 200 on a device 800 by 400, with aspect_word 1 and a square world
  // extent, this is 0.5 * 1 * 2 * 1 = 1.
  ASPECT = clip_ratio * d.aspect_word * device_ratio * ((X1 - X0) / (Y1 - Y0));
}

float picture_aspect() {
  float x0 = 0.0f, x1 = 0.0f, y0 = 0.0f, y1 = 0.0f, aspect = 0.0f;
  PICGEO(x0, x1, y0, y1, aspect);
  // Zero extents can make the factor NaN or infinite. NaN fails the first test and infinity the
  // second, so the result is always finite and positive.
  return aspect > 0.0f && std::isfinite(aspect) ? aspect : 1.0f;
}

void SAVIMG(std::string_view FILE, bool LFLAG) {
  const GraphicsDeviceState& d = graphics_device;
  image_file_call(trim_right(FILE), 1, static_cast<float>(d.IXCMIN), static_cast<float>(d.IXCMAX),
                  static_cast<float>(d.IYCMIN), static_cast<float>(d.IYCMAX), LFLAG);
}

void PANEL3(float X, float Y, float W, float H, int32_t FILL, int32_t LIGHT, int32_t SHADE,
            int32_t SHADE2, std::string_view TEXT, int32_t SIZE, int32_t TCOL, int32_t ALIGN) {
  // The fill comes first so that the edges stay visible on it, and TXTBOX gets -1 for fill and
  // frame so that it does not paint over them.
  DRWBOX(X, Y, W, H, FILL, -1);
  DRWLIN(X, Y, X, Y + H, 0, LIGHT, false);
  DRWLIN(X, Y + H, X + W, Y + H, 0, LIGHT, false);
  DRWLIN(X, Y, X + W, Y, 0, SHADE, false);
  DRWLIN(X + W, Y, X + W, Y + H, 0, SHADE2, false);
  TXTBOX(X, Y, W, H, -1, -1, TEXT, SIZE, TCOL, ALIGN);
}

}  // namespace braxo
