// Key and click waits, their translation to characters, their echo and the key poll.
#include "window/console/keys.hpp"

#include <array>
#include <cstdint>
#include <string>

#include "platform/gui/window.hpp"
#include "platform/recio/recio.hpp"
#include "window/console/graphics_call.hpp"
#include "window/console/world_coordinates.hpp"
#include "window/display/screen_driver.hpp"
#include "window/graphics/graphics_interface.hpp"

namespace braxo {

namespace {

// Waits for keys and mouse clicks through the graphics interface and turns each into one
// character. The waiting routines share wait_for_key, which loops on GETEVT until it has a key or
// a finished click, and differ in what they do next: make a click RETURN, change to upper case,
// echo, or remember the pointer. GETPNT only polls. key_batch_answered tells callers that the key
// came from no user.
constexpr int32_t INPUT_FUNCTION = 22;
constexpr int32_t WAIT_FOR_EVENT = 0;
constexpr int32_t KEY_WAITING = 2;
constexpr int32_t NO_EVENT = 0, KEY_EVENT = 1, BUTTON_EVENT = 2;
constexpr int32_t BATCH_KEY = '/';

int32_t translated(int32_t code) {
  switch (code) {
    case SCAN_UP: return KEY_UP;
    case SCAN_DOWN: return KEY_DOWN;
    case SCAN_LEFT: return KEY_LEFT;
    case SCAN_RIGHT: return KEY_RIGHT;
    case SCAN_PAGE_UP: return KEY_PAGE_UP;
    case SCAN_PAGE_DOWN: return KEY_PAGE_DOWN;
    default: return code;
  }
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// One echo record: the pointer in device units and the key.
void echo_key(float x, float y, char key) {
  if (!LECHO || echo_unit == 0) return;
  float xd = 0.0f, yd = 0.0f;
  WTODEV(x, y, xd, yd);
  std::string tail;
  // Only GETKYB gets as far as LB for a click; for GETKYP, GETEVK has already turned it into 13,
  // which is written as CR.
  switch (key) {
    case 13: tail = " CR"; break;
    case 8: tail = " BS"; break;
    case KEY_LEFT_CLICK: tail = " LB"; break;
    default: tail = std::string("  ") + key; break;
  }
  recio::write_formatted(echo_unit, "(2E12.5,A)", {xd, yd, tail});
}

// The key (or click) as its code, waiting for it.
int32_t wait_for_key(float& X, float& Y) {
  // A click counts on release. Pressing button 1 is remembered, and the next button event with
  // button 0 returns KEY_LEFT_CLICK; a release with nothing remembered goes on waiting.
  int32_t remembered_button = 0;
  for (;;) {
    int32_t code = 0, button = 0, kind = NO_EVENT;
    if (RCSRUN) {
      code = BATCH_KEY;
      kind = KEY_EVENT;
      key_batch_answered = true;
    } else {
      // A count that moved during the call means this event was a batch answer. The flag is
      // written afresh for each event, so it describes the last one.
      const int64_t before = gui::batch_answers();
      if (GETEVT(code, button, X, Y, kind) != 0) {
        // No device in use reads input (a plotting device, or the save file is recording).
        code = BATCH_KEY;
        kind = KEY_EVENT;
        key_batch_answered = true;
      } else {
        key_batch_answered = gui::batch_answers() != before;
      }
    }
    if (kind == KEY_EVENT) return translated(code);
    if (kind != BUTTON_EVENT) continue;
    if (button != 0) {
      remembered_button = button;
      continue;
    }
    if (remembered_button == 1) return KEY_LEFT_CLICK;
    if (remembered_button == 2) return '?';
  }
}

}  // namespace

int32_t GETEVT(int32_t& KEYCODE, int32_t& BUTTON, float& X, float& Y, int32_t& KIND) {
  std::array<int32_t, 3> iarr{KEYCODE, BUTTON, WAIT_FOR_EVENT};
  std::array<float, 1> x{}, y{};
  // X and Y are world coordinates while the interface works in device units, so they are converted
  // before the call and back after it.
  WTODEV(X, Y, x[0], y[0]);
  std::array<char, 1> text{' '};
  GraphicsArguments a;
  a.iarr = iarr;
  a.x = x;
  a.y = y;
  a.nxy = 1;
  a.text = text;
  a.nc = 1;
  a.status = 1;  // stays so when no device answers
  GRPTON();
  call_graphics(INPUT_FUNCTION, a);
  GRPTOF();
  KEYCODE = iarr[0];
  BUTTON = iarr[1];
  KIND = iarr[2];
  DEVTOW(x[0], y[0], X, Y);
  return a.status;
}

void WAITEV(float& X, float& Y, char& KEY, int32_t& ISTAT) {
  X = 0.0f;
  Y = 0.0f;
  const int32_t code = wait_for_key(X, Y);
  KEY = static_cast<char>(code & 0xFF);
  ISTAT = 0;
}

void GETEVK(float& X, float& Y, char& KEY, int32_t& IDUM, int32_t& ISTAT) {
  (void)IDUM;
  WAITEV(X, Y, KEY, ISTAT);
  if (KEY == KEY_LEFT_CLICK) KEY = 13;
}

void GETKEY(float& X, float& Y, char& KEY, int32_t& IDUM, int32_t& ISTAT) {
  GETEVK(X, Y, KEY, IDUM, ISTAT);
  KEY = upper(KEY);
}

void GETKYP(float& X, float& Y, char& KEY, int32_t& IDUM, int32_t& ISTAT) {
  GETEVK(X, Y, KEY, IDUM, ISTAT);
  // Echoed before the change to upper case, so the record shows the key as typed.
  echo_key(X, Y, KEY);
  last_key_x = X;
  last_key_y = Y;
  KEY = upper(KEY);
}

void GETKYB(float& X, float& Y, char& KEY, int32_t& IDUM, int32_t& ISTAT) {
  (void)IDUM;
  WAITEV(X, Y, KEY, ISTAT);
  echo_key(X, Y, KEY);
  echo_key(X, Y, upper(KEY));
  last_key_x = X;
  last_key_y = Y;
  KEY = upper(KEY);
}

void GETPNT(int32_t& IGOT, char& KEY) {
  std::array<int32_t, 3> iarr{0, 0, KEY_WAITING};
  std::array<float, 1> x{}, y{};
  std::array<char, 1> text{' '};
  GraphicsArguments a;
  a.iarr = iarr;
  a.x = x;
  a.y = y;
  a.nxy = 1;
  a.text = text;
  a.nc = 1;
  call_graphics(INPUT_FUNCTION, a);
  IGOT = 0;
  // With no key waiting KEY keeps its value, so callers must test IGOT first. The code does not go
  // through translated, and a letter keeps its case.
  if (iarr[2] == KEY_EVENT && iarr[0] > 0) {
    IGOT = 1;
    KEY = static_cast<char>(iarr[0] & 0xFF);
  }
  GRREFR();
}

}  // namespace braxo
