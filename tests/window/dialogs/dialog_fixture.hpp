// Fixture of the dialogue tests: the screen device open as at start-up, the dialogue library set
// up with a colour file of the test's choosing, the texts drawn on the screen recorded, and a
// dialogue box to work in.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "control/env/file_references.hpp"
#include "control/env/settings_files.hpp"
#include "control/env/tool_locations.hpp"
#include "window/console/graphics_fixture.hpp"
#include "window/dialogs/dialog_boxes.hpp"
#include "window/dialogs/dialog_setup.hpp"
#include "window/display/screen_driver.hpp"

namespace braxo::testing_support {

// The texts the screen driver was asked to draw (function 13), in order.
inline std::vector<std::string> drawn_texts;

inline int recording_screen_driver(int32_t& f, std::span<int32_t> i, int32_t& ni,
                                   std::span<float> x, std::span<float> y, int32_t& nr,
                                   std::span<char> ch, int32_t& nc, std::span<Logical> l,
                                   int32_t& nl, int32_t& status) {
  if (f == 13) drawn_texts.emplace_back(ch.data(), std::min<std::size_t>(ch.size(), std::max(nc, 0)));
  return SCRDRV(f, i, ni, x, y, nr, ch, nc, l, nl, status);
}

class DialogTest : public GraphicsTest {
 protected:
  static constexpr int32_t COLOUR_UNIT = 41;

  void SetUp() override {
    GraphicsTest::SetUp();
    saved_ = graphics_drivers();
    graphics_drivers()[SCREEN_DEVICE_KIND] = recording_screen_driver;
    drawn_texts.clear();
  }
  void TearDown() override {
    graphics_drivers() = saved_;
    GraphicsTest::TearDown();
  }

  // The colour file, then the library's set-up on the screen device.
  void open_dialogs(const std::string& colour_lines = "* the scheme's own colours\n") {
    open_graphics();
    roomy_dialogue();
    std::ofstream("colours.dat") << colour_lines;
    std::ofstream("config") << "FILSEP=/\n";  // the tool locations of the set-up
    prefix_settings.CONFIG = "config";
    prefix_settings.COLDAT = "colours.dat";
    FREFTB[1] = FileReference{};
    FREFTB[1].LU = COLOUR_UNIT;
    FREFTB[1].IOPEN = 1;
    FREFTB[1].ICLOSE = 1;
    DLGINI();
  }

  // A box to work in: (0.1, 0.1) 0.8 by 0.6 with a title bar 0.05 high.
  static void open_box() {
    float x = 0.1f, y = 0.1f;
    DLGOPN(x, y, 0.8f, 0.6f, 0.05f, "Test");
  }
  static void close_box() {
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    DLGCLS(x, y, w, h);
  }
  // A click at a box-relative point.
  static void click_in_box(gui::Button b, float x, float y) {
    click(b, dialog.X + x, dialog.Y + y);
  }

  GraphicsDriverTable saved_{};
};

}  // namespace braxo::testing_support
