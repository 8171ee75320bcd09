// Fixture of the window tests: a fresh window state, the test working in a case directory whose
// qelm.ini it chooses, and a failure for every wait that the test's script does not feed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "control/env/configuration_texts.hpp"
#include "control/env/tool_locations.hpp"
#include "platform/gui/associations.hpp"
#include "platform/gui/display.hpp"
#include "platform/gui/font.hpp"
#include "platform/gui/raster.hpp"
#include "platform/gui/window.hpp"
#include "support/case_directory.hpp"
#include "support/global_state.hpp"
#include "window/display/application.hpp"
#include "window/display/drawing.hpp"
#include "window/display/screen_driver.hpp"
#include "window/display/text_font.hpp"
#include "window/display/window_state.hpp"

namespace braxo::testing_support {

// Every window-layer word as in a fresh process.
inline void reset_window_layer() {
  reset_global_state();
  gui::reset_windows();
  gui::reset_display();
  gui::reset_font_catalogue();
  gui::clear_associations();
  window = WindowState{};
  screen_driver = ScreenDriverState{};
  text_font_state = TextFontState{};
  RCSRUN = false;
  configuration_texts = ConfigurationTexts{};
  tool_locations = ToolLocations{};
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_window_layer();
    start_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    gui::set_unfed_wait_handler([this] {
      ++unfed_waits_;
      if (fail_unfed_waits_) ADD_FAILURE() << "a wait for input that the test did not feed";
    });
  }
  void TearDown() override {
    std::filesystem::current_path(start_);
    reset_window_layer();
  }

  // The window made as at start-up, with a client area of width by height (qelm.ini).
  void open_window(int width, int height) {
    dir_.set_qelm("[WINDOWS]", "InitWinSizeX", std::to_string(width));
    dir_.set_qelm("[WINDOWS]", "InitWinSizeY", std::to_string(height));
    window.class_name = PRODUCT_NAME;
    ASSERT_TRUE(RegisterMainClass());
    ASSERT_TRUE(InitDisplay(5));
  }
  // Drawing goes to the picture bitmap from now on (a title beginning with a blank).
  static void draw_into_picture() { SetWindowTitleF(" picture"); }
  static gui::Surface& picture() { return *drawing_surface(); }
  static const gui::Surface& screen() { return *gui::window_surface(window.MainWindow); }

  // The screen driver's eleven arguments, with room to spare.
  struct DriverCall {
    std::vector<int32_t> idata = std::vector<int32_t>(40, 0);
    std::vector<float> x = std::vector<float>(8, 0.0f);
    std::vector<float> y = std::vector<float>(8, 0.0f);
    std::string text = std::string(132, ' ');
    std::vector<Logical> ldata = std::vector<Logical>(40);
    int32_t nc = 0;
    int32_t status = 0;
    int call(int32_t function) {
      int32_t ni = static_cast<int32_t>(idata.size());
      int32_t nr = static_cast<int32_t>(x.size());
      int32_t nl = static_cast<int32_t>(ldata.size());
      return SCRDRV(function, idata, ni, x, y, nr, text, nc, ldata, nl, status);
    }
    void name(std::string_view n) {
      text.assign(132, ' ');
      text.replace(0, n.size(), n);
      nc = static_cast<int32_t>(n.size());
    }
  };
  // Functions 1 and 2: the screen device selected and begun, as at start-up.
  static void begin_screen_device() {
    DriverCall c;
    c.idata[0] = 2;
    c.idata[1] = 1;
    c.call(1);
    c.call(2);
  }

  CaseDirectory dir_;
  std::filesystem::path start_;
  int unfed_waits_ = 0;
  bool fail_unfed_waits_ = true;
};

}  // namespace braxo::testing_support
