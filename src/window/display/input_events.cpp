// The window procedure, the poll for input events and the final message loop.
#include <algorithm>
#include <optional>

#include "platform/gui/window.hpp"
#include "window/display/application.hpp"
#include "window/display/drawing.hpp"
#include "window/display/screen_driver.hpp"
#include "window/display/text_font.hpp"
#include "window/display/window_state.hpp"

namespace braxo {

namespace {

// Window messages become one pending input event in the shared window state, which callers then
// take from there. MainWndProc records the kind, key, button and pointer position; GetInputEvent
// dispatches messages until an event is recorded, or handles at most one when polling, then copies
// it out and clears it. PumpMessages is the closing loop, which runs until the window is gone. A
// pending escape key decides whether a close request is reported as a key or really destroys the
// window.
constexpr int32_t ESCAPE = 27;
constexpr int32_t MIN_CLIENT_SIZE = 30;
constexpr int32_t RESCALE_ABOVE = 50;  // pictures smaller than this are not rescaled

enum EventKinds : int32_t { NO_EVENT = 0, KEY_EVENT = 1, BUTTON_EVENT = 2, MOVE_EVENT = 3 };

// Keys that give no character: 256 plus the key's PC keyboard scan code.
int32_t special_key_code(gui::Key key) {
  switch (key) {
    case gui::Key::PageUp: return 329;
    case gui::Key::PageDown: return 337;
    case gui::Key::End: return 335;
    case gui::Key::Home: return 327;
    case gui::Key::Left: return 331;
    case gui::Key::Up: return 328;
    case gui::Key::Right: return 333;
    case gui::Key::Down: return 336;
    case gui::Key::F1: return 315;
    case gui::Key::F2: return 316;
    case gui::Key::F3: return 317;
    case gui::Key::F4: return 318;
    case gui::Key::F5: return 319;
    case gui::Key::F6: return 320;
    case gui::Key::F7: return 321;
    case gui::Key::F8: return 322;
    case gui::Key::F9: return 323;
    case gui::Key::F10: return 324;
    // A result of 0 makes MainWndProc record no event for the key press.
    default: return 0;
  }
}

void measure_client() {
  int w = 0;
  int h = 0;
  gui::client_size(window.MainWindow, w, h);
  // With the floor of 30, resize_display sets XMAX and YMAX to at least 29, so conversions that
  // divide by them do not divide by zero.
  window.ClientWidth = std::max(w, MIN_CLIENT_SIZE);
  window.ClientHeight = std::max(h, MIN_CLIENT_SIZE);
}

// A new client size: the picture is rescaled to it when it is drawn off the window and both
// sizes are large enough, and the text font is made for the new width.
void resize_display() {
  // The old size is read before measure_client overwrites it, because it is the source rectangle
  // of the stretch below.
  const int32_t old_w = window.ClientWidth;
  const int32_t old_h = window.ClientHeight;
  measure_client();
  screen_driver.XMAX = window.ClientWidth - 1;
  screen_driver.YMAX = window.ClientHeight - 1;
  gui::Surface* picture = drawing_surface();
  gui::Surface* screen = window.WindowDC.surface;
  if (window.DrawDC != &window.WindowDC && picture != nullptr && screen != nullptr &&
      old_w > RESCALE_ABOVE && old_h > RESCALE_ABOVE && window.ClientWidth > RESCALE_ABOVE &&
      window.ClientHeight > RESCALE_ABOVE) {
    // The window's own surface serves as scratch space: the picture is stretched into it and then
    // copied back at the same size, so the stretch does not read and write the same surface.
    gui::stretch_area(*screen, 0, 0, window.ClientWidth, window.ClientHeight, *picture, 0, 0,
                      old_w, old_h);
    gui::copy_area(*picture, 0, 0, *screen, 0, 0, window.ClientWidth, window.ClientHeight);
  }
  int32_t font_type = 0;
  int32_t family = 0;
  // When no font is built, the previous one stays in use.
  if (std::optional<gui::Font> font = BuildFontList(window.MainWindow, font_type, family, 1))
    window.text_font = std::move(font);
  RepaintMonitor();
}

}  // namespace

int64_t MainWndProc(gui::WindowHandle w, gui::Msg message, int64_t first, int64_t second) {
  // The kind is cleared for each message, so an event not yet taken is lost when another message
  // is handled. Key, button and position keep their values unless a case below changes them.
  window.EventKind = NO_EVENT;
  switch (message) {
    case gui::Msg::Destroy:
      window.EventKey = ESCAPE;
      return 0;
    case gui::Msg::Size:
      if (window.DisplayReady) resize_display();
      return 0;
    case gui::Msg::ActivateApp:
      window.AppActive = static_cast<int32_t>(first);
      return 0;
    case gui::Msg::EraseBackground:
      if (window.DisplayReady) RepaintMonitor();
      return 0;
    case gui::Msg::Close:
      // The first close request only records an escape key. GetInputEvent resets the key to 0 when
      // it hands the event out, so the next request is again reported; only a request that finds
      // the escape still pending closes the window.
      if (window.EventKey != ESCAPE) {
        // For the computation a click on the close box is the escape key; the window stays.
        window.EventKind = KEY_EVENT;
        window.EventKey = ESCAPE;
      } else {
        // The display is released while the window handle still exists.
        ReleaseDisplay(w);
        gui::destroy_window(w);
        window.CloseLoopRunning = 0;
      }
      return 0;
    case gui::Msg::Command:
      return 0;
    case gui::Msg::KeyDown:
      if (const int32_t code = special_key_code(static_cast<gui::Key>(first)); code != 0) {
        window.EventKind = KEY_EVENT;
        window.EventKey = code;
      }
      return 0;
    case gui::Msg::Char:
      window.EventKind = KEY_EVENT;
      window.EventKey = static_cast<int32_t>(first);
      return 0;
    case gui::Msg::PointerMove:
      window.EventKind = MOVE_EVENT;
      // The position is packed as x in the low 16 bits and y in the next 16: 0x00640032 gives x 50
      // and y 100. Button events carry no position of their own here, so they report the last one
      // moved to.
      window.PointerX = static_cast<int32_t>(second & 0xFFFF);
      window.PointerY = static_cast<int32_t>((second >> 16) & 0xFFFF);
      return 0;
    case gui::Msg::LeftDown:
      window.EventKind = BUTTON_EVENT;
      window.EventKey = 0;
      window.EventButton = 1;
      return 0;
    case gui::Msg::RightDown:
    case gui::Msg::MiddleDown:
      window.EventKind = BUTTON_EVENT;
      window.EventKey = 0;
      window.EventButton = 2;
      return 0;
    case gui::Msg::LeftUp:
    case gui::Msg::RightUp:
    case gui::Msg::MiddleUp:
      window.EventKind = BUTTON_EVENT;
      window.EventKey = 0;
      window.EventButton = 0;
      return 0;
    default:
      return gui::default_procedure(w, message, first, second);
  }
}

void GetInputEvent(int32_t& KEY, int32_t& BUTTON, int32_t& MODE, int32_t& X, int32_t& Y) {
  gui::Message m;
  if (window.EventKind == NO_EVENT) {
    // MODE 0 waits for an event. Other values handle at most one queued message and may return
    // kind 0.
    if (MODE == 0) {
      while (window.EventKind == NO_EVENT) {
        // With the window gone no event can come: the close request it ended with stands.
        if (!gui::window_exists(window.MainWindow) || !gui::get_message(m)) {
          if (!gui::window_exists(window.MainWindow)) gui::count_batch_answer();
          window.EventKind = KEY_EVENT;
          window.EventKey = ESCAPE;
          break;
        }
        gui::translate_message(m);
        gui::dispatch_message(m);
      }
    } else if (gui::peek_message(m)) {
      gui::get_message(m);
      gui::translate_message(m);
      gui::dispatch_message(m);
    } else if (MODE == 1 && window.AppActive == 0) {
      // The message that ends this wait is left queued for a later call.
      gui::wait_message();
    }
  }
  // MODE goes in as the way to wait and comes back as the event kind. The button is not cleared
  // below, so a held button is reported until its release.
  KEY = window.EventKey;
  BUTTON = window.EventButton;
  MODE = window.EventKind;
  X = window.PointerX;
  Y = window.PointerY;
  window.EventKind = NO_EVENT;
  window.EventKey = 0;
}

int GetInputEventF(int32_t& KEY, int32_t& BUTTON, int32_t& MODE, int32_t& X, int32_t& Y) {
  GetInputEvent(KEY, BUTTON, MODE, X, Y);
  return 0;
}

void PumpMessages(gui::WindowHandle w) {
  if (!gui::window_exists(w)) return;
  gui::post_message(w, gui::Msg::Close);
  // The pending escape makes the posted close destroy the window instead of being reported as a
  // key.
  window.EventKey = ESCAPE;
  window.CloseLoopRunning = 1;
  gui::Message m;
  while (window.CloseLoopRunning != 0 && gui::window_exists(w)) {
    if (!gui::peek_message(m)) {
      // Nobody is left to close the window: the batch answer closes it.
      window.EventKey = ESCAPE;
      // The escape is set again first because button messages reset the key to 0. The posted
      // message also gives get_message something to return from an empty queue.
      gui::post_message(w, gui::Msg::Close);
    }
    if (!gui::get_message(m)) break;
    gui::translate_message(m);
    gui::dispatch_message(m);
  }
}

int RunMessageLoopF() {
  PumpMessages(window.MainWindow);
  return 0;
}

}  // namespace braxo
