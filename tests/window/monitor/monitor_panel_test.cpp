// The control panel and its dialogs, the end-of-run menu and the plot dialog, with scripted
// keys and clicks; and every one of them left by the batch answer instead of asking again.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "control/env/file_references.hpp"
#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "window/console/graphics_devices.hpp"
#include "window/console/menus.hpp"
#include "window/display/pillow.hpp"
#include "window/monitor/monitor_fixture.hpp"
#include "support/test_readers.hpp"

namespace braxo {
namespace {

using testing_support::MonitorTest;

class MonitorPanel : public MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    start();
    sweeps(1, 2);
  }
  // The centre of a menu item at x, y with width w and height h.
  void press(float x, float y, float w, float h) {
    click(gui::Button::Left, x + w / 2, y + h / 2);
  }
  static bool item_shows(int32_t item, std::string_view text) {
    return MENTAB.items[item].text.view().find(text) != std::string_view::npos;
  }
};

TEST_F(MonitorPanel, FlippingASwitchTwiceShowsItAsBefore) {
  press(0.0f, 0.01f, 0.05f, 0.03f);  // Spinner on
  press(0.0f, 0.01f, 0.05f, 0.03f);  // and off
  press(0.28f, 0.01f, 0.08f, 0.03f);  // Zplanes on
  press(0.63f, 0.25f, 0.12f, 0.05f);  // Go
  monitor_panel();
  EXPECT_FALSE(monitor.spinner);
  EXPECT_TRUE(monitor.zplanes);
  EXPECT_TRUE(item_shows(8, "0>OFF"));
  EXPECT_TRUE(item_shows(10, "2> ON")) << MENTAB.items[10].text.view();
}

TEST_F(MonitorPanel, RelaxationsKeepTheirKind) {
  DTFALS[1] = -0.5f;  // P1: a linear relaxation
  DTFALS[3] = 1.0f;   // U1: a false time step
  press(0.25f, 0.35f, 0.12f, 0.05f);  // Reset
  type("L");
  type("0.3\r");   // LINRLX(P1) = 0.3
  type(".");       // U1
  type("F");
  type("-2\r");    // a minus sign does not switch the kind
  type("S");
  type("abc\r");   // no number: asked again
  type("-4\r");    // SARAH is never negative
  type("O");
  monitor_panel();
  EXPECT_EQ(DTFALS[1], -0.3f);
  EXPECT_EQ(DTFALS[3], 2.0f);
  EXPECT_EQ(SARAH, 0.0f);
}

TEST_F(MonitorPanel, LocationDialogClampsAndUndoKeepsTheMode) {
  NZ = 5;
  press(0.63f, 0.35f, 0.12f, 0.05f);  // Monitor
  press(0.62f, 0.35f, 0.18f, 0.05f);  // Z
  type("-7\r");
  press(0.2f, 0.35f, 0.18f, 0.05f);   // X
  type("99\r");
  press(0.73f, 0.25f, 0.07f, 0.05f);  // OK
  monitor_panel();
  EXPECT_EQ(IZMON, 5);
  EXPECT_EQ(IXMON, 4);
  EXPECT_TRUE(monitor.MONDOM);
  press(0.63f, 0.35f, 0.12f, 0.05f);  // Monitor again
  press(0.62f, 0.35f, 0.18f, 0.05f);
  type("3\r");
  press(0.6f, 0.25f, 0.1f, 0.05f);    // UNDO
  press(0.73f, 0.25f, 0.07f, 0.05f);
  monitor_panel();
  EXPECT_EQ(IZMON, 5);
  EXPECT_EQ(IXMON, 4);
  EXPECT_FALSE(monitor.MONDOM);  // "3" switched back to spot values; UNDO left the mode
}

TEST_F(MonitorPanel, DumpLettersTakeTheLastCharacterAndAnEmptyEntryKeepsThem) {
  press(0.44f, 0.35f, 0.12f, 0.05f);  // Dump
  press(0.17f, 0.35f, 0.15f, 0.05f);  // PHI
  type("ab\r");
  press(0.35f, 0.35f, 0.15f, 0.05f);  // XYZ
  type("\b\r");
  press(0.68f, 0.35f, 0.14f, 0.05f);  // CANCEL
  monitor_panel();
  EXPECT_EQ(monitor.dump_letters[0], 'b');
  EXPECT_EQ(monitor.dump_letters[1], 'x');
}

TEST_F(MonitorPanel, EveryScreenTakesTheBatchAnswerAsItsWayOn) {
  fail_unfed_waits_ = false;
  monitor_panel();  // Go
  press(0.25f, 0.35f, 0.12f, 0.05f);
  monitor_panel();  // the relaxation dialog: as O
  press(0.44f, 0.35f, 0.12f, 0.05f);
  monitor_panel();  // the dump dialog: as CANCEL
  press(0.63f, 0.35f, 0.12f, 0.05f);
  monitor_panel();  // the location dialog: as OK
  press(0.44f, 0.25f, 0.12f, 0.05f);
  monitor_panel();  // the abort confirmation: continues
  int32_t code = 7;
  MONPLT(code);
  EXPECT_EQ(code, 0);
  monitor.pause = true;
  finish();  // the end menu: as END
  EXPECT_TRUE(monitor.finished);
  EXPECT_GT(unfed_waits_, 0);
}

TEST_F(MonitorPanel, AbortInAMultiRunEndsOnlyThisRun) {
  IMAIN = 1;
  NRUN = 2;
  press(0.44f, 0.25f, 0.12f, 0.05f);  // Abort
  press(0.35f, 0.35f, 0.12f, 0.05f);  // ABORT
  EXPECT_THROW(monitor_panel(), RunStop);
  reset_process_exit_status();
}

TEST_F(MonitorPanel, SpecialPrintOutWithoutTheMultiFluidModel) {
  press(0.85f, 0.15f, 0.12f, 0.05f);  // Special
  press(0.43f, 0.40f, 0.14f, 0.04f);  // OK
  monitor_panel();
  EXPECT_TRUE(item_shows(2, "No special print out provided"));
}

// The end menu with Pause: PLOT to a plot file writes the picture to that file, REPLAY records
// it in a graphics save file on reference 51, END closes the picture.
TEST_F(MonitorPanel, EndMenuPlotFileReplayAndEnd) {
  BRAXO_NEEDS_PILLOW();
  FREFTB[51].LU = 51;
  FREFTB[51].IOPEN = 3;
  FREFTB[51].ICLOSE = 1;
  int32_t nd = 0;
  std::array<FixedText<8>, 17> names{};
  std::array<int32_t, 17> kinds{};
  PLTLST(nd, names, kinds);
  ASSERT_GE(nd, 1);
  auto button_y = [&](int32_t j) { return 0.06f * static_cast<float>(nd + 2 - j) + 0.02f; };
  monitor.pause = true;
  press(0.60f, 0.025f, 0.09f, 0.045f);    // PLOT
  press(0.72f, button_y(nd + 1), 0.13f, 0.05f);  // PLOT FILE
  press(0.31f, 0.02f, 0.15f, 0.06f);      // the file name
  type("plot.gif\r");
  press(0.53f, 0.02f, 0.09f, 0.06f);      // OK
  press(0.60f, 0.025f, 0.09f, 0.045f);    // PLOT again
  press(0.72f, button_y(0), 0.13f, 0.05f);  // REPLAY
  press(0.31f, 0.02f, 0.15f, 0.06f);
  type("\bmonitor.rpl\r");
  press(0.53f, 0.02f, 0.09f, 0.06f);      // OK
  press(0.70f, 0.025f, 0.09f, 0.045f);    // END
  finish();
  EXPECT_TRUE(monitor.finished);
  const testing_support::PillowImage plot = testing_support::decode_with_pillow("plot.gif");
  ASSERT_TRUE(plot.ok);
  EXPECT_EQ(plot.format, "GIF");
  EXPECT_EQ(FREFTB[51].name, "monitor.rpl");
  ASSERT_TRUE(std::filesystem::exists("monitor.rpl"));
  recio::close_unit(51);
  EXPECT_GT(std::filesystem::file_size("monitor.rpl"), 0u);
}

// An off-line plotting device gets the whole path of its file, not its first eight characters.
TEST_F(MonitorPanel, PlotDeviceWritesTheWholeFileName) {
  int32_t nd = 0;
  std::array<FixedText<8>, 17> names{};
  std::array<int32_t, 17> kinds{};
  PLTLST(nd, names, kinds);
  int32_t device = 0;
  for (int32_t j = 1; j <= nd && device == 0; ++j)
    if (kinds[static_cast<std::size_t>(j - 1)] == 4) device = j;
  ASSERT_NE(device, 0) << "no off-line plotting device";
  monitor.pause = true;
  press(0.60f, 0.025f, 0.09f, 0.045f);  // PLOT
  press(0.72f, 0.06f * static_cast<float>(nd + 2 - device) + 0.02f, 0.13f, 0.05f);
  press(0.31f, 0.02f, 0.15f, 0.06f);
  type("monitorplot.out\r");
  press(0.53f, 0.02f, 0.09f, 0.06f);  // OK
  press(0.70f, 0.025f, 0.09f, 0.045f);  // END
  finish();
  EXPECT_TRUE(std::filesystem::exists("monitorplot.out"));
  EXPECT_FALSE(std::filesystem::exists("monitorp"));
}

}  // namespace
}  // namespace braxo
