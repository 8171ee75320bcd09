// Fixture of the console's graphics tests: the window as at start-up with the screen device
// open, drawing into the picture, world coordinates mapped onto the device, and helpers that
// feed the window's queue as a user would.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "platform/gui/window.hpp"
#include "window/console/command_input.hpp"
#include "window/console/graphics_call.hpp"
#include "window/console/graphics_devices.hpp"
#include "window/console/graphics_state.hpp"
#include "window/console/world_coordinates.hpp"
#include "window/display/screen_driver.hpp"
#include "window/display/window_fixture.hpp"

namespace braxo::testing_support {

class GraphicsTest : public WindowTest {
 protected:
  // An 800 by 600 window: 10 by 18 pixel characters, 4096/799 device units a pixel across.
  void open_graphics(int width = 800, int height = 600) {
    open_window(width, height);
    draw_into_picture();
    GRSTRT("SVGA-MSE", false, 0);
    SETXFM(0, 4096, 0, 3120, 0.0f, 1.0f, 0.0f, 1.0f);
  }

  // The dialogue area from the top of the picture down, so that the dialogues of a test do not
  // pause for " ---- More ----".
  static void roomy_dialogue() {
    dialogue_area.DLGTOP = static_cast<float>(DEVICE_WINDOW_Y);
    dialogue_area.DLGY = dialogue_area.DLGTOP;
  }

  // The pixel of a world point, by the mapping and the screen driver's rounding.
  static void pixel_of(float x, float y, int& px, int& py) {
    float xd = 0.0f, yd = 0.0f;
    WTODEV(x, y, xd, yd);
    DeviceToPixel(xd, yd, px, py);
  }
  static int pixel_at(float x, float y) {
    int px = 0, py = 0;
    pixel_of(x, y, px, py);
    return picture().at(px, py);
  }
  // The pixel of a world point, for pointer events.
  static void point_at(float x, float y) {
    int px = 0, py = 0;
    pixel_of(x, y, px, py);
    gui::move_pointer(px, py);
  }

  // A filled polygon of N corners (device units) through the interface, outlined in EDGE when
  // that is not negative; the status.
  static int32_t polygon(int32_t n, std::span<float> x, std::span<float> y, int32_t fill,
                         int32_t edge) {
    int32_t iarr[4] = {n, fill, edge >= 0 ? 1 : 0, edge};
    GraphicsArguments a;
    a.iarr = iarr;
    a.x = x;
    a.y = y;
    a.nxy = static_cast<int32_t>(x.size());
    return call_graphics(14, a);
  }

  static void type(std::string_view keys) {
    for (char c : keys) {
      const gui::Key key = c == 13 ? gui::Key::Enter
                           : c == 8 ? gui::Key::Backspace
                           : c == 27 ? gui::Key::Escape
                                     : gui::Key::Character;
      gui::press_key(key, static_cast<unsigned char>(c));
    }
  }
  static void press(gui::Key key) { gui::press_key(key); }
  static void click(gui::Button b, float x, float y) {
    point_at(x, y);
    gui::press_button(b);
    gui::release_button(b);
  }
};

}  // namespace braxo::testing_support
