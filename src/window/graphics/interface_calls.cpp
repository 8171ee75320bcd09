// Small routines of the console layer that each package one interface call: the click waits,
// the window title, the refresh pair and the pointer-state pair.
#include <array>
#include <cmath>
#include <string>

#include "platform/gui/window.hpp"
#include "window/console/graphics_call.hpp"
#include "window/console/graphics_devices.hpp"
#include "window/console/graphics_state.hpp"
#include "window/console/keys.hpp"
#include "util/misc/text_words.hpp"
#include "window/graphics/graphics_interface.hpp"

namespace braxo {

namespace {

constexpr int32_t POINTER_FUNCTION = 24;
constexpr int32_t REFRESH_FUNCTION = 25;
constexpr int32_t TITLE_FUNCTION = 26;
constexpr int32_t NO_EVENT = 0, BUTTON_EVENT = 2, MOVE_EVENT = 3;
constexpr int32_t ESCAPE = 27;
constexpr float MOVE_STEP = 0.005f;
constexpr float MIDDLE = 0.5f;
constexpr int32_t REDRAW_AND_QUERY = 2;
constexpr int32_t REDRAW_ONLY = 1;

// The first call of either click wait starts with the pointer in the middle of the world square.
void start(int32_t& KEY, float& X, float& Y) {
  ClickWaitState& w = click_wait;
  if (!w.started) {
    w.started = true;
    KEY = RELEASED;
    X = Y = MIDDLE;
    w.reference_x = X;
    w.reference_y = Y;
  } else {
    KEY = 0;
  }
}

enum class Event { Batch, Nothing, SmallMove, Result };

// One input call: the event mapped to KEY. Nobody to answer (RCSrun, an empty queue, a device
// that reads no input) is the batch answer.
Event one_event(int32_t& KEY, float& X, float& Y) {
  int32_t code = KEY, button = 0, kind = NO_EVENT;
  bool batch = RCSRUN;
  if (!batch) {
    const int64_t before = gui::batch_answers();
    batch = GETEVT(code, button, X, Y, kind) != 0 || gui::batch_answers() != before;
  }
  key_batch_answered = batch;
  if (batch) return Event::Batch;
  ClickWaitState& w = click_wait;
  switch (kind) {
    case NO_EVENT: return Event::Nothing;
    case BUTTON_EVENT: KEY = -1 - button; return Event::Result;
    case MOVE_EVENT:
      if (std::fabs(X - w.reference_x) <= MOVE_STEP && std::fabs(Y - w.reference_y) <= MOVE_STEP)
        return Event::SmallMove;
      w.reference_x = X;
      w.reference_y = Y;
      KEY = 0;
      return Event::Result;
    default: KEY = code; return Event::Result;
  }
}

}  // namespace

void WTCLCK(int32_t& KEY, float& X, float& Y) {
  start(KEY, X, Y);
  for (;;) {
    switch (one_event(KEY, X, Y)) {
      case Event::Result: return;
      case Event::SmallMove: continue;
      // A wait that answers with nothing has nobody behind it either.
      case Event::Nothing:
      case Event::Batch: KEY = ESCAPE; key_batch_answered = true; return;
    }
  }
}

void PTRPOL(int32_t& KEY, float& X, float& Y) {
  start(KEY, X, Y);
  const Event e = one_event(KEY, X, Y);
  if (e == Event::Batch || e == Event::Nothing) {
    KEY = RELEASED;
    key_batch_answered = true;
  } else if (e == Event::SmallMove) {
    KEY = 0;
  }
}

void SETTTL(std::string_view TEXT) {
  if (IGRFON <= 0) return;
  std::string title(TEXT);
  std::array<int32_t, 1> iarr{};
  GraphicsArguments a;
  a.iarr = iarr;
  a.text = title;
  a.nc = LENTRM(title);
  call_graphics(TITLE_FUNCTION, a);
}

void GRREFR() {
  call_graphics(REFRESH_FUNCTION, REDRAW_AND_QUERY);
  GRSTAT();
}

void show_picture() { call_graphics(REFRESH_FUNCTION, REDRAW_ONLY); }

namespace {

void pointer_state(bool shown) {
  if (graphics_interface.pointer_shown == shown) return;
  // The call carries the word as it stands; the word then says the new state.
  call_graphics(POINTER_FUNCTION, graphics_interface.pointer_shown ? 1 : 0);
  graphics_interface.pointer_shown = shown;
}

}  // namespace

void GRPTON() { pointer_state(true); }
void GRPTOF() { pointer_state(false); }

}  // namespace braxo
