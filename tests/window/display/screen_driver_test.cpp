// The screen driver: device units and pixels, its function table, traces and screen areas.
#include "window/display/screen_driver.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "window/console/graphics_state.hpp"
#include "window/console/recorded_unit.hpp"
#include "window/display/window_fixture.hpp"

namespace braxo {
namespace {

// Exercises the screen driver by its function numbers and compares the pixels, window state, files
// and trace lines it leaves behind. A test opens a window of a chosen size, fills the argument
// record `c`, makes a call and reads the answers from the same record. The record outlives the
// call, so input slots that a call has overwritten, and status values used as markers, have to be
// set again before the next one. Colours are read back from the picture bitmap, to which drawing
// is directed once the window and the device exist. The driver's state is global; the base fixture
// resets it around the test.
class ScreenDriver : public testing_support::WindowTest {
 protected:
  void open(int w, int h) {
    open_window(w, h);
    begin_screen_device();
    draw_into_picture();
  }
  DriverCall c;
};

// Device units run from 0 to 4095 across and from 0 to 3120 upwards, while pixel rows count
// downwards, so y is flipped. The test sets XMAX and YMAX itself and needs no window.
TEST_F(ScreenDriver, DeviceUnitsToPixelsAndBack) {
  screen_driver.XMAX = 799;
  screen_driver.YMAX = 599;
  struct Case {
    float x, y;
    int32_t px, py;
  };
  // The middle of the range shows the rounding: 2047.5 * 799 / 4095 = 399.5 gives pixel 400, and
  // 599 - 299.5 = 299.5 gives 300. Huge values are held at 1048576 instead of overflowing the
  // integer; -1e30 in y ends at the positive limit because of the flip.
  for (const Case& k : {Case{4095, 3120, 799, 0}, Case{0, 0, 0, 599}, Case{2047.5f, 1560, 400, 300},
                        Case{1e30f, -1e30f, 1048576, 1048576}}) {
    int32_t px = 0, py = 0;
    DeviceToPixel(k.x, k.y, px, py);
    EXPECT_EQ(px, k.px) << k.x;
    EXPECT_EQ(py, k.py) << k.y;
  }
  float x = 0, y = 0;
  PixelToDevice(799, 0, x, y);
  EXPECT_FLOAT_EQ(x, 4095.0f);
  EXPECT_FLOAT_EQ(y, 3120.0f);
}

TEST_F(ScreenDriver, StartUpSelectsAndBeginsTheDevice) {
  // Both keys are written before the window opens, because the start-up calls inside `open` are
  // what the checks below look at.
  dir_.set_qelm("[RCS]", "RCSrun", "ON");
  dir_.set_qelm("[FTN386]", "32bittext", "on");
  open(800, 600);
  EXPECT_EQ(screen_driver.device_index, 2);
  EXPECT_TRUE(RCSRUN);
  EXPECT_EQ(screen_driver.text_colour_factor, 8);
  EXPECT_EQ(screen_driver.XMAX, 799);
  EXPECT_EQ(screen_driver.YMAX, 599);
  EXPECT_EQ(screen_driver.FONTW, 10);  // 800 / 80
  EXPECT_EQ(screen_driver.FONTH, 18);  // 16 * 10 / 8 + 1 = 21, at most 18 on this display
  EXPECT_FLOAT_EQ(screen_driver.CHARW, 10.0f * 4096.0f / 799.0f);

  c.call(1);
  EXPECT_TRUE(static_cast<bool>(c.ldata[0]));
  EXPECT_EQ(c.status, 0);
  // Numbers just outside 1 to 30 answer 3, which keeps them apart from the valid but unavailable
  // functions below, which answer 1.
  for (int f : {0, 31}) {
    c.call(f);
    EXPECT_EQ(c.status, 3) << f;
  }
  for (int f : {5, 6, 8, 9, 12, 18, 30}) {
    // Cleared before the call, so that the 1 must come from this function and not from the
    // previous one.
    c.status = 0;
    c.call(f);
    EXPECT_EQ(c.status, 1) << f;
  }
}

TEST_F(ScreenDriver, CapabilityRecord) {
  open(800, 600);
  // The filler -7 does not occur in the expected answers, so a slot still holding it was left
  // alone by the driver.
  c.idata.assign(40, -7);
  c.call(17);
  const std::vector<int32_t> first{16, 1, 0, 2, 15, 1, 1, -1, -1, 0};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(c.idata[i], first[i]) << i + 1;
  for (int i = 10; i < 18; ++i) EXPECT_EQ(c.idata[i], -7) << i + 1;  // not written
  const std::vector<int32_t> middle{1, 14, 2, 15, -1, -1, 1};
  for (int i = 18; i < 25; ++i) EXPECT_EQ(c.idata[i], middle[i - 18]) << i + 1;
  for (int i = 25; i < 33; ++i) EXPECT_EQ(c.idata[i], 0) << i + 1;
  EXPECT_EQ(c.idata[33], 1);
  EXPECT_EQ(c.idata[34], 1);
  EXPECT_FLOAT_EQ(c.x[0], 0.75f);
  // The character size in device units: 10 pixels across give 10 * 4096 / 799, about 51.3, and 18
  // pixels down give 18 * 3120 / 599, about 93.8.
  EXPECT_FLOAT_EQ(c.x[4], 10.0f * 4096.0f / 799.0f);
  EXPECT_FLOAT_EQ(c.y[1], 18.0f * 3120.0f / 599.0f);
  // A record array too short for the answer is written as far as it goes.
  std::vector<int32_t> idata(3, 0);
  std::vector<float> x(1), y(1);
  // The counts tell the driver how much room there is: three integers and one real in x and y.
  // Writing the full record here would run past the ends of these vectors.
  int32_t f = 17, ni = 3, nr = 1, nc = 0, nl = 0, status = 0;
  std::string text(8, ' ');
  std::vector<Logical> ldata;
  SCRDRV(f, idata, ni, x, y, nr, text, nc, ldata, nl, status);
  EXPECT_EQ(idata[2], 0);
}

TEST_F(ScreenDriver, DeviceTableAndTraceSwitchesWithTheirLines) {
  open(800, 600);
  testing_support::RecordedUnit trace(44);
  c.idata[0] = 44;
  c.ldata[1] = true;   // LDATA(2): debug
  c.ldata[2] = false;  // LDATA(3): not all
  // The switch of function k sits at index 2 + k, so the thirty switches fill indices 3 to 32.
  for (int k = 1; k <= 30; ++k) c.ldata[2 + k] = (k == 1 || k == 16 || k == 17 || k == 28);
  c.call(16);
  EXPECT_EQ(c.idata[0], 2);
  EXPECT_EQ(c.idata[1], 2);
  EXPECT_EQ(c.idata[2], 2);
  // Two device names of eight characters each, without a separator.
  EXPECT_EQ(c.text.substr(0, 16), "VGAMOUSESVGA-MSE");
  for (int k = 1; k <= 30; ++k)
    EXPECT_EQ(screen_driver.trace[k], k == 1 || k == 16 || k == 17 || k == 28) << k;

  c.idata.assign(40, 0);
  c.idata[0] = 2;
  c.idata[1] = 1;
  // Called directly with a count of 2 because the entry line lists as many integers as the count
  // says; `c.call` would pass 40.
  int32_t f = 1, ni = 2, nr = 8, nl = 40;
  SCRDRV(f, c.idata, ni, c.x, c.y, nr, c.text, c.nc, c.ldata, nl, c.status);
  c.call(17);
  c.call(28);
  c.call(2);  // not traced
  // The unit number has to be put back: the capability query above wrote its own answer over the
  // start of the integer array.
  c.idata[0] = 44;
  c.ldata[1] = true;
  c.ldata[2] = true;
  c.call(16);
  // The first call's entry came before its switch was on.
  EXPECT_EQ(trace.records(), (std::vector<std::string>{
                                 " dum> f          16  exit",
                                 " dum> f           1  entry, iarr=           2           1",
                                 " dum> f           1  exit",
                                 " dum> f          17  entry, idev=           2",
                                 " dum> f          17  exit",
                                 " 386> f28 entry",
                                 " 386> f28 exit",
                                 " dum> f          16  entry, DBG,DBGALL= T T",
                                 " dum> f          16  exit",
                             }));
  // The "all" switch turns on the functions that the first set-up had left off.
  for (int k = 1; k <= 30; ++k) EXPECT_TRUE(screen_driver.trace[k]);
}

TEST_F(ScreenDriver, ImageFileNamesEndInPcxOrGif) {
  open(32, 32);
  std::filesystem::create_directory("plots");
  std::filesystem::create_directory("a.b");
  struct Case {
    const char* given;
    const char* written;
  };
  // The cases cover an upper-case ending, a dot in a directory name that must not count as an
  // ending, an unknown ending replaced by .gif, and trailing blanks.
  for (const Case& k : {Case{"plots/dump.PCX", "plots/dump.pcx"}, Case{"a.b/frame", "a.b/frame.gif"},
                        Case{"frame.bmp", "frame.gif"}, Case{"a.gif/../p.pcx", "a.gif/../p.pcx"},
                        Case{"shot.gif   ", "shot.gif"}}) {
    c.name(k.given);
    c.idata[0] = 0;
    c.status = 0;
    // The directory must exist before the call, or the path through "a.gif/.." could not be
    // resolved when the file is written.
    if (std::string(k.given).find("a.gif/") != std::string::npos) std::filesystem::create_directory("a.gif");
    c.call(21);
    EXPECT_EQ(c.status, 1) << k.given;
    EXPECT_TRUE(std::filesystem::exists(k.written)) << k.given;
  }
  // The kind follows the name's ending, not a ".gif" somewhere in the path.
  std::ifstream p("a.gif/../p.pcx", std::ios::binary);
  // A PCX file begins with the byte 10, whereas a GIF file begins with the letter G.
  EXPECT_EQ(p.get(), 10);

  c.name("pal256.gif");
  // A marker value: this name makes the call return without writing a file and without touching
  // the status.
  c.status = 7;
  c.call(21);
  EXPECT_EQ(c.status, 7);
  EXPECT_FALSE(std::filesystem::exists("pal256.gif"));

  // A name whose file name would pass 80 characters is refused.
  const std::string long_name(78, 'n');
  // 78 letters and the four characters of ".pcx" make 82. The refusal returns status 1, just as a
  // successful save does, so the message and the absent file are what tell them apart.
  c.name(long_name + ".pcx");
  ::testing::internal::CaptureStderr();
  c.call(21);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("longer than 80 characters"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(long_name + ".pcx"));
  EXPECT_EQ(c.status, 1);

  // Drawing a file that does not exist passes silently.
  c.name("missing.gif");
  c.idata[0] = 2;
  c.status = 5;
  ::testing::internal::CaptureStderr();
  c.call(21);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(c.status, 5);
}

TEST_F(ScreenDriver, ScreenAreasSaveMoveAndRestore) {
  open(800, 600);
  FillRectF(0, 0, 800, 600, 1);
  // The fill's right and bottom bounds, 99 and 581, lie one past the area's last column and row,
  // 98 and 580.
  FillRectF(20, 522, 99, 581, 9);
  c.idata[0] = 1;
  c.x[0] = 100;
  c.x[1] = 500;
  c.y[0] = 100;
  c.y[1] = 400;
  // Mode 1 saves the area. Its corners become pixels: 100 * 799 / 4095 = 19.5 gives 20 and 500
  // gives 98; in y, 400 gives row 522 and 100 gives row 580. Both edges belong to the area, so the
  // saved bitmap is 98 - 20 + 1 = 79 wide and 580 - 522 + 1 = 59 high.
  c.call(23);
  // A reference, so the later checks through `a` see the rectangle as it changes.
  const ScreenArea& a = screen_driver.area;
  EXPECT_EQ(a.left, 20);
  EXPECT_EQ(a.top, 522);
  EXPECT_EQ(a.right, 98);
  EXPECT_EQ(a.bottom, 580);
  ASSERT_EQ(window.slots_in_use, 1);
  EXPECT_EQ(window.slots[0].width, 79);
  EXPECT_EQ(window.slots[0].height, 59);
  EXPECT_EQ(screen_driver.depth, 1);

  // Move: the picture under the area follows its lower-left corner; the old place is cleared.
  FillRectF(20, 522, 99, 581, 4);  // what the area shows now
  c.idata[0] = 2;
  c.x[0] = 2047.5f;  // pixel 400
  c.y[0] = 1560;     // pixel 300
  c.call(23);
  // The given point is the new lower-left corner, (400, 300), and the size is kept: right is 400 +
  // 78 = 478 and top is 300 - 58 = 242.
  EXPECT_EQ(a.left, 400);
  EXPECT_EQ(a.top, 242);
  EXPECT_EQ(a.right, 478);
  EXPECT_EQ(a.bottom, 300);
  EXPECT_EQ(picture().at(400, 242), 4);
  EXPECT_EQ(picture().at(478, 300), 4);
  EXPECT_EQ(picture().at(20, 522), 9);  // the background saved first is back
  // Still one slot: the background of the new place takes over from the one just put back.
  EXPECT_EQ(window.slots_in_use, 1);

  // Restore: the background of the new place comes back; the stack is empty again.
  c.idata[0] = 3;
  c.call(23);
  EXPECT_EQ(picture().at(400, 242), 1);
  EXPECT_EQ(window.slots_in_use, 0);
  EXPECT_EQ(a.left, -10);
  EXPECT_EQ(a.bottom, -10);
  // Two pops after one push leave the rectangle at -10.
  AreaStack(1);
  AreaStack(0);
  AreaStack(0);
  EXPECT_EQ(a.left, -10);
  EXPECT_EQ(a.top, -10);
  EXPECT_EQ(a.right, -10);
  EXPECT_EQ(a.bottom, -10);
  // The surplus pop does not take the depth below zero.
  EXPECT_EQ(screen_driver.depth, 0);
}

TEST_F(ScreenDriver, KeysFromTheWaitAndThePoll) {
  open(100, 100);
  gui::move_pointer(3, 4);
  gui::press_key(gui::Key::PageUp);
  // Four characters are asked for. The text is filled with x first, to show that the answer is
  // padded with blanks over the full length.
  c.nc = 4;
  c.text.replace(0, 4, "xxxx");
  c.call(19);
  EXPECT_EQ(c.text.substr(0, 4), "I   ");
  float x = 0, y = 0;
  PixelToDevice(3, 4, x, y);
  EXPECT_FLOAT_EQ(c.x[0], x);
  gui::press_key(gui::Key::F1);
  c.call(19);
  EXPECT_EQ(c.text[0], ';');

  // Poll: mode 2 reports at once; a key event asks for a repaint at the next poll.
  screen_driver.repaint_pending = false;
  // The third integer is both the mode on entry and the result on return, 0 for nothing and 1 for
  // a key, so it is set to 2 again before each poll.
  c.idata[0] = 0;
  c.idata[1] = 0;
  c.idata[2] = 2;
  c.call(22);
  EXPECT_EQ(c.idata[2], 0);
  EXPECT_FALSE(screen_driver.repaint_pending);
  // One key press queues two events, the key-down and then the character, which is why two polls
  // follow.
  gui::press_key(gui::Key::Character, 'k');
  c.idata[2] = 2;
  c.call(22);  // the key-down
  c.idata[2] = 2;
  c.call(22);  // its character
  EXPECT_EQ(c.idata[0], 'k');
  EXPECT_EQ(c.idata[2], 1);
  EXPECT_EQ(c.text[0], 'k');
  EXPECT_TRUE(screen_driver.repaint_pending);
}

TEST_F(ScreenDriver, ClearLinesTextsAndPolygons) {
  gui::display().full_client_width = 1400;  // a picture 2100 pixels wide
  open(300, 200);
  FillRectF(0, 0, 2100, 1000, 9);
  c.call(7);
  EXPECT_EQ(picture().at(2050, 10), 0);  // the whole picture, past 2000 pixels too
  EXPECT_EQ(picture().at(0, 0), 0);

  // Fixed by hand so that device x 4095 falls on column 299 and device y 3120 on row 0.
  screen_driver.XMAX = 299;
  screen_driver.YMAX = 199;
  c.idata[1] = 14;
  c.x[0] = 0;
  c.y[0] = 3120;
  c.x[1] = 4095;
  c.y[1] = 3120;
  c.call(11);
  EXPECT_EQ(picture().at(0, 0), 14);
  EXPECT_EQ(picture().at(298, 0), 14);
  EXPECT_EQ(picture().at(299, 0), 0);  // a line ends before its last pixel

  // Text: the point is the lower-left corner of the text.
  c.idata[0] = 3;
  c.x[0] = 0;
  c.y[0] = 3120.0f * (1.0f - 20.0f / 199.0f);  // pixel row 20
  c.name("I");
  c.call(13);
  // The shape of the letter is left open: it is enough that some pixel of the character cell, rows
  // 20 - FONTH to 19, has the text colour.
  bool drawn_above = false;
  for (int y = 20 - screen_driver.FONTH; y < 20; ++y)
    for (int x = 0; x < screen_driver.FONTW; ++x) drawn_above |= picture().at(x, y) == 3;
  EXPECT_TRUE(drawn_above);
  for (int x = 0; x < 20; ++x) EXPECT_NE(picture().at(x, 20), 3);

  // A closed polygon: the first point is appended, outlined in IDATA(4).
  c.call(7);
  // The first integer is the number of points and the second the fill colour. The points become
  // pixels (0, 0), (299, 0) and (0, 199), so (10, 10) lies inside.
  c.idata[0] = 3;
  c.idata[1] = 5;
  c.idata[2] = 1;
  c.idata[3] = 6;
  float px[3] = {0, 4095, 0};
  float py[3] = {3120, 3120, 0};
  for (int i = 0; i < 3; ++i) {
    c.x[i] = px[i];
    c.y[i] = py[i];
  }
  c.call(14);
  EXPECT_EQ(picture().at(0, 0), 6);
  EXPECT_EQ(picture().at(10, 10), 5);
  EXPECT_EQ(picture().at(0, 199), 6);
  // The coordinate arrays hold eight values, so the count has to be refused before any points are
  // read.
  c.idata[0] = 1000;
  ::testing::internal::CaptureStderr();
  c.call(14);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: Polygon of 1000 points not drawn\n");
  EXPECT_EQ(c.status, 1);
}

TEST_F(ScreenDriver, EndOfSessionClosesTheWindowOnlyWhenGraphicsAreOpen) {
  open(100, 100);
  // With the flag at 0 the first call leaves the window open and sets the flag to 1; the second
  // call then closes the window.
  IGRFON = 0;
  c.call(4);
  EXPECT_TRUE(gui::window_exists(window.MainWindow));
  EXPECT_EQ(IGRFON, 1);
  c.call(4);
  EXPECT_FALSE(gui::window_exists(window.MainWindow));
  EXPECT_EQ(IGRFON, 1);
  // Closing must not stop to wait for a key or a click.
  EXPECT_EQ(unfed_waits_, 0);
}

TEST_F(ScreenDriver, TitleAndRefresh) {
  open(100, 100);
  c.name("BRAXO run");
  c.call(26);
  EXPECT_EQ(gui::window_text(window.MainWindow), "VORTANEX3.5.0 - BRAXO run");
  // This title does not begin with a blank, so drawing goes to the window itself again, away from
  // the picture chosen in `open`.
  EXPECT_EQ(window.DrawDC, &window.WindowDC);
  screen_driver.repaint_pending = false;
  c.call(25);
  EXPECT_TRUE(screen_driver.repaint_pending);
}

TEST_F(ScreenDriver, SelectDriverPassesCallsByKind) {
  open(100, 100);
  // Function 5 is one that the screen driver itself answers with 1, so kind 4 can be checked in
  // the same loop as the plotter kinds.
  int32_t f = 5, ni = 40, nr = 8, nl = 40;
  for (int32_t kind : {2, 3, 4}) {
    c.status = 0;
    SelectDriver(kind, f, c.idata, ni, c.x, c.y, nr, c.text, c.nc, c.ldata, nl, c.status);
    EXPECT_EQ(c.status, 1) << kind;  // not available: plotters are not built, the screen has none
  }
  for (int32_t kind : {0, 1, 5}) {
    // A marker: these kinds hand the call to nothing that sets a status, so the 9 must survive.
    c.status = 9;
    SelectDriver(kind, f, c.idata, ni, c.x, c.y, nr, c.text, c.nc, c.ldata, nl, c.status);
    EXPECT_EQ(c.status, 9) << kind;
  }
}

}  // namespace
}  // namespace braxo
