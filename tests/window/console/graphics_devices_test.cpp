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
#include "util/messages/text_window.hpp"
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
  ASSERT_EQ(d.NGRDEV, 10);
  const std::vector<std::string> names{"HP7475A",  "HPGL-OFL", "HPAN2-OF", "PCL5-OFL",
                                       "PS.P-ONL", "PS.P-OFL", "PS.L-ONL", "PS.L-OFL",
                                       "VGAMOUSE", "SVGA-MSE"};
  const std::vector<int32_t> kinds{3, 4, 4, 4, 3, 4, 3, 4, 2, 2};
  for (int k = 1; k <= 10; ++k) {
    EXPECT_EQ(d.GRDNAM[k].trimmed(), names[k - 1]);
    EXPECT_EQ(d.GRDKND[k], kinds[k - 1]);
  }
  // The interface gives back the device's position in its driver's list.
  EXPECT_EQ(d.IGRDEV, 2);
  EXPECT_EQ(IGRFON, 1);
  EXPECT_EQ(graphics_interface.IDRIV, SCREEN_DEVICE_KIND);
  EXPECT_EQ(graphics_interface.DEVID, 2);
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
  start_with_console("HP7475A");  // a plotting device is not taken at start-up
  EXPECT_EQ(graphics_device.IGRDEV, 2);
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
  EXPECT_EQ(graphics_device.IGRDEV, 1);  // the first screen device of the list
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
  // Eight plotting devices are listed; 9 and x are not valid, 6 asks for the file, whose empty
  // answer is asked again.
  type("9\rx\r6\r\rplot\r");
  int32_t ires = 0;
  PLTDEV(1, ires);
  EXPECT_EQ(ires, 6);
  EXPECT_EQ(graphics_device.IGRDEV, 2);  // PS.P-OFL, the second of its driver
  EXPECT_EQ(graphics_interface.IDRIV, 3);
  EXPECT_EQ(graphics_interface.IMODE, 2);
  EXPECT_FALSE(gui::peek_message(*std::make_unique<gui::Message>()));
  EXPECT_EQ(unfed_waits_, 0);
  PLTEND();
  EXPECT_EQ(graphics_interface.IDRIV, SCREEN_DEVICE_KIND);
  EXPECT_EQ(graphics_interface.IMODE, 1);
  EXPECT_EQ(IGRFON, 1);
  // The driver wrote the plot file, with its own ending for a name without one.
  std::ifstream plot("plot.ps");
  std::string first;
  std::getline(plot, first);
  EXPECT_EQ(first, "%!");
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
  EXPECT_FALSE(recio::unit_is_open(PLOT_UNIT));
  EXPECT_EQ(graphics_interface.IDRIV, SCREEN_DEVICE_KIND);
  EXPECT_EQ(unfed_waits_, 0);

  // Nobody at the keyboard: the batch answer gives up at once.
  fail_unfed_waits_ = false;
  roomy_dialogue();  // the list of eight devices fits without a pause
  PLTDEV(1, ires);
  EXPECT_EQ(ires, 0);
  EXPECT_EQ(unfed_waits_, 1);
}

TEST_F(GraphicsDevices, PlottingDevicesByNameAndTheirList) {
  open_graphics();
  roomy_dialogue();
  PLTOPN("HP7475A", "");
  EXPECT_EQ(graphics_interface.IDRIV, 2);
  PLTEND();
  EXPECT_TRUE(std::filesystem::exists("DEV"));  // the on-line device's name
  PLTOPN("PS.L-OFL", "out.eps");
  EXPECT_EQ(graphics_interface.IDRIV, 3);
  EXPECT_EQ(graphics_device.IGRDEV, 4);  // the fourth of its driver
  PLTEND();
  EXPECT_EQ(graphics_device.IGRDEV, 2);  // the screen's number again
  EXPECT_TRUE(std::filesystem::exists("out.eps"));
  // A kind-4 device without a file name falls back to the question.
  type("1\r");
  PLTOPN("PS.L-OFL", "   ");
  EXPECT_EQ(graphics_interface.IDRIV, 2);
  PLTEND();
  EXPECT_EQ(unfed_waits_, 0);

  int32_t n = 0;
  FixedText<8> names[8];
  int32_t kinds[8] = {};
  PLTLST(n, names, kinds);
  EXPECT_EQ(n, 8);
  EXPECT_EQ(names[0], "HP7475A");
  EXPECT_EQ(names[7], "PS.L-OFL");
  EXPECT_EQ(kinds[0], 3);
  EXPECT_EQ(kinds[7], 4);
  PLTLST(n, std::span<FixedText<8>>(names, 1), std::span<int32_t>(kinds, 1));
  EXPECT_EQ(n, 8);  // counted, but only what fits is filled

  // One plotting device left in the table is taken without a question; none at all is said.
  for (int k = 2; k <= 8; ++k) graphics_device.GRDKND[k] = 2;
  PLTDEV(1, n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(graphics_interface.IDRIV, 2);
  PLTEND();
  graphics_device.GRDKND[1] = 1;
  PLTDEV(1, n);
  EXPECT_EQ(n, -1);
  EXPECT_EQ(unfed_waits_, 0);
}

}  // namespace
}  // namespace braxo
