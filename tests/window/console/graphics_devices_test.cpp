// The device table, the start-up choice and its console prompt, the open state through the
// device's life, and the plotting devices with their dialogues.
#include "window/console/graphics_devices.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "control/env/file_references.hpp"
#include "platform/recio/recio.hpp"
#include "window/console/command_input.hpp"
#include "window/console/graphics_fixture.hpp"
#include "window/console/recorded_unit.hpp"
#include "window/console/text_window.hpp"
#include "window/graphics/graphics_interface.hpp"
#include "window/graphics/plot_drivers.hpp"

namespace braxo {
namespace {

using testing_support::RecordedUnit;

class GraphicsDevices : public testing_support::GraphicsTest {
 protected:
  // The console prompt's units: input from a file of the given lines, output recorded.
  void console_input(const std::vector<std::string>& lines) {
    {
      std::ofstream f("answers");
      for (const std::string& l : lines) f << l << '\n';
    }
    recio::OpenOptions o;
    o.file = "answers";
    o.status = recio::FileStatus::Old;
    ASSERT_EQ(recio::open_unit(INPUT_UNIT, o), recio::IO_OK);
  }
  void start_with_console(std::string_view name) {
    open_window(800, 600);
    // The prompt runs on the console units that GRSTRT's reset sets: 5 and 6.
    GRSTRT(name, false, 0);
  }
  static constexpr int INPUT_UNIT = 5;
  static constexpr int OUTPUT_UNIT = 6;
};

TEST_F(GraphicsDevices, TheTableComesFromTheDriversAndTheScreenDeviceOpensByName) {
  open_graphics();
  const GraphicsDeviceState& d = graphics_device;
  ASSERT_EQ(d.NGRDEV, 4);
  const std::vector<std::string> names{"HP-GL", "POSTSCR", "VGAMOUSE", "SVGA-MSE"};
  const std::vector<int32_t> kinds{3, 4, 2, 2};
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(d.GRDNAM[k].trimmed(), names[k - 1]);
    EXPECT_EQ(d.GRDKND[k], kinds[k - 1]);
  }
  EXPECT_EQ(d.IGRDEV, 4);
  EXPECT_EQ(IGRFON, 1);
  EXPECT_EQ(graphics_interface.driver_in_use, SCREEN_DEVICE_KIND);
  EXPECT_EQ(screen_driver.device_index, 2);
  EXPECT_EQ(d.IXCMAX, 4096);
  EXPECT_EQ(d.IYCMAX, 3120);
  EXPECT_EQ(d.device_x1, 4096);
  // From the capability record: colours, aspect and the text sizes as reals.
  EXPECT_EQ(d.default_colour, 1);
  EXPECT_EQ(d.current_colour, 1);
  EXPECT_EQ(d.lowest_colour, 0);
  EXPECT_EQ(d.highest_colour, 15);
  EXPECT_FALSE(few_colours());
  EXPECT_FLOAT_EQ(d.aspect_word, 0.75f);
  for (int s = 1; s <= 4; ++s) {
    EXPECT_FLOAT_EQ(d.char_width[s], screen_driver.CHARW);
    EXPECT_FLOAT_EQ(d.char_height[s], screen_driver.CHARH);
  }
  // The dialogue area: class-2 characters, its top at the top of the lowest fifth.
  EXPECT_FLOAT_EQ(dialogue_area.DLGCW, screen_driver.CHARW);
  EXPECT_FLOAT_EQ(dialogue_area.DLGLH, screen_driver.CHARH);
  EXPECT_FLOAT_EQ(dialogue_area.DLGTOP, 624.0f);
  EXPECT_EQ(unfed_waits_, 0);
}

TEST_F(GraphicsDevices, ConsolePromptReadsTheNumberFromTheInput) {
  console_input({"HP", "7", "", "2"});
  RecordedUnit out(OUTPUT_UNIT);
  start_with_console("HP-GL");  // a plotting device is not taken at start-up
  EXPECT_EQ(graphics_device.IGRDEV, 4);
  EXPECT_EQ(IGRFON, 1);
  recio::close_unit(INPUT_UNIT);
  EXPECT_EQ(out.records(),
            (std::vector<std::string>{"", " The following plotting devices are available :-", "",
                                      "   1 VGAMOUSE", "   2 SVGA-MSE",
                                      "Enter number of desired device :", "Not a valid answer !",
                                      "Enter number of desired device :", "Not a valid answer !",
                                      "Enter number of desired device :", "Not a valid answer !",
                                      "Enter number of desired device :"}));
}

TEST_F(GraphicsDevices, ConsolePromptAtTheEndOfInputTakesTheFirstDevice) {
  console_input({"0"});
  RecordedUnit out(OUTPUT_UNIT);
  start_with_console("        ");
  EXPECT_EQ(graphics_device.IGRDEV, 3);  // the first screen device of the list
  recio::close_unit(INPUT_UNIT);
  const std::vector<std::string> r = out.records();
  ASSERT_GE(r.size(), 3u);
  EXPECT_EQ(r[r.size() - 3], "Not a valid answer !");
  EXPECT_EQ(r[r.size() - 2], "Enter number of desired device :");
  EXPECT_EQ(r.back(), "End of input: device  1 VGAMOUSE taken.");
}

TEST_F(GraphicsDevices, TheOpenStateThroughPageCloseAndEnd) {
  open_graphics();
  testing_support::RecordedUnit screen(46);
  FREFTB[6].LU = 46;
  GRPAGE();
  EXPECT_EQ(IGRFON, 0);
  WINLIN(" while closed", true);  // to the screen unit, nothing drawn
  GRCLZZ();
  EXPECT_EQ(IGRFON, 1);  // the screen device's end of session opens it again
  EXPECT_TRUE(gui::window_exists(window.MainWindow));
  int32_t ires = 0;
  PLTDEV(2, ires);
  EXPECT_EQ(IGRFON, 1);
  EXPECT_TRUE(gui::window_exists(window.MainWindow));
  GRENDS();  // the last end: the window's final message loop closes it
  EXPECT_FALSE(gui::window_exists(window.MainWindow));
  EXPECT_EQ(IGRFON, 1);
  EXPECT_EQ(screen.records(), (std::vector<std::string>{"  while closed"}));
  EXPECT_EQ(unfed_waits_, 0);
}

TEST_F(GraphicsDevices, PlottingDeviceChosenByNumberWithAFileName) {
  open_graphics();
  roomy_dialogue();
  // Two plotting devices are listed; 5 and x are not valid, 2 asks for the file, whose empty
  // answer is asked again.
  type("5\rx\r2\r\rplot.ps\r");
  int32_t ires = 0;
  PLTDEV(1, ires);
  EXPECT_EQ(ires, 2);
  EXPECT_EQ(graphics_device.IGRDEV, 2);
  EXPECT_EQ(graphics_interface.driver_in_use, 3);  // the PostScript driver
  EXPECT_EQ(plot_file_opened.driver, 3);
  EXPECT_EQ(plot_file_opened.file, "plot.ps" + std::string(73, ' '));
  EXPECT_FALSE(gui::peek_message(*std::make_unique<gui::Message>()));
  EXPECT_EQ(unfed_waits_, 0);
  PLTEND();
  EXPECT_EQ(graphics_interface.driver_in_use, SCREEN_DEVICE_KIND);
  EXPECT_EQ(IGRFON, 1);
}

TEST_F(GraphicsDevices, PlottingDialoguesGivenUp) {
  open_graphics();
  roomy_dialogue();
  int32_t ires = 7;
  type("/\r");
  PLTDEV(1, ires);
  EXPECT_EQ(ires, 0);
  type("2\r/\r");  // a number, then "/" for the file name: nothing is opened
  PLTDEV(1, ires);
  EXPECT_EQ(ires, 0);
  EXPECT_EQ(plot_file_opened.driver, 0);
  EXPECT_EQ(graphics_interface.driver_in_use, SCREEN_DEVICE_KIND);
  EXPECT_EQ(unfed_waits_, 0);

  // Nobody at the keyboard: the batch answer gives up at once.
  fail_unfed_waits_ = false;
  PLTDEV(1, ires);
  EXPECT_EQ(ires, 0);
  EXPECT_EQ(unfed_waits_, 1);
}

TEST_F(GraphicsDevices, PlottingDevicesByNameAndTheirList) {
  open_graphics();
  roomy_dialogue();
  PLTOPN("HP-GL", "");
  EXPECT_EQ(plot_file_opened.driver, 2);
  EXPECT_EQ(plot_file_opened.file, "DEV" + std::string(77, ' '));
  PLTEND();
  PLTOPN("POSTSCR", "out.eps");
  EXPECT_EQ(plot_file_opened.driver, 3);
  EXPECT_EQ(plot_file_opened.file.substr(0, 8), "out.eps ");
  PLTEND();
  // A kind-4 device without a file name falls back to the question.
  type("1\r");
  PLTOPN("POSTSCR", "   ");
  EXPECT_EQ(plot_file_opened.driver, 2);
  PLTEND();
  EXPECT_EQ(unfed_waits_, 0);

  int32_t n = 0;
  FixedText<8> names[4];
  int32_t kinds[4] = {};
  PLTLST(n, names, kinds);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(names[0], "HP-GL");
  EXPECT_EQ(names[1], "POSTSCR");
  EXPECT_EQ(kinds[0], 3);
  EXPECT_EQ(kinds[1], 4);
  PLTLST(n, std::span<FixedText<8>>(names, 1), std::span<int32_t>(kinds, 1));
  EXPECT_EQ(n, 2);  // counted, but only what fits is filled

  // One plotting device left in the table is taken without a question; none at all is said.
  graphics_device.GRDKND[2] = 2;
  PLTDEV(1, n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(plot_file_opened.driver, 2);
  PLTEND();
  graphics_device.GRDKND[1] = 1;
  PLTDEV(1, n);
  EXPECT_EQ(n, -1);
  EXPECT_EQ(unfed_waits_, 0);
}

}  // namespace
}  // namespace braxo
