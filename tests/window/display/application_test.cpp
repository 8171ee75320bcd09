// The main window: its size and place, the input events, closing, resizing and the start of the
// program through the window.
#include "window/display/application.hpp"

#include <gtest/gtest.h>

#include <string>

#include "control/env/file_references.hpp"
#include "support/brxdat_writer.hpp"
#include "window/console/graphics_devices.hpp"
#include "window/console/graphics_state.hpp"
#include "window/console/recorded_unit.hpp"
#include "util/messages/text_window.hpp"
#include "window/display/window_fixture.hpp"

namespace braxo {
namespace {

using testing_support::WindowTest;

struct Event {
  int32_t key = 0, button = 0, kind = 0, x = 0, y = 0;
};
Event poll(int32_t mode) {
  Event e;
  e.kind = mode;
  GetInputEvent(e.key, e.button, e.kind, e.x, e.y);
  return e;
}

using Window = WindowTest;

TEST_F(Window, ClientSizeFromQelmOrTheFullScreenRule) {
  open_window(800, 600);
  int w = 0, h = 0;
  gui::client_size(window.MainWindow, w, h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  EXPECT_EQ(window.ClientWidth, 800);
  EXPECT_EQ(window.ClientHeight, 600);
  // The window starts in the upper-left half of the free room.
  const gui::Rect r = gui::window_rect(window.MainWindow);
  const gui::DisplayMetrics& d = gui::display();
  EXPECT_GE(r.left, 0);
  EXPECT_GE(r.top, 0);
  EXPECT_LE(r.left, (d.screen_width - 800 - 2 * d.border_height) / 2);
  EXPECT_LE(r.top, (d.screen_height - 600 - d.caption_height - d.border_height) / 2);
  EXPECT_EQ(r.right - r.left, 800 + 2 * d.border_height);
  EXPECT_EQ(gui::window_text(window.MainWindow), "VORTANEX");
}

TEST_F(Window, OneKeyAloneTakesTheFullScreenRule) {
  gui::display().screen_width = 1400;
  gui::display().screen_height = 1100;
  gui::display().full_client_height = 1000;
  dir_.set_qelm("[WINDOWS]", "InitWinSizeX", "800");
  dir_.set_qelm("[WINDOWS]", "InitWinSizeY", "0");
  window.class_name = PRODUCT_NAME;
  ASSERT_TRUE(RegisterMainClass());
  ASSERT_TRUE(InitDisplay(5));
  EXPECT_EQ(window.InitClientHeight, 857);
  EXPECT_EQ(window.InitClientWidth, 1142);
  EXPECT_EQ(window.ClientHeight, 857);
}

TEST_F(Window, ANegativeOrOversizedWindowSizeIsRefusedWithAMessage) {
  for (const char* size : {"-5", "5000"}) {
    testing_support::reset_window_layer();
    gui::set_unfed_wait_handler([] { ADD_FAILURE(); });
    dir_.set_qelm("[WINDOWS]", "InitWinSizeX", size);
    dir_.set_qelm("[WINDOWS]", "InitWinSizeY", "600");
    window.class_name = PRODUCT_NAME;
    ASSERT_TRUE(RegisterMainClass());
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(InitDisplay(5));
    const std::string err = ::testing::internal::GetCapturedStderr();
    // A setting that is not used is a warning: the program goes on.
    EXPECT_NE(err.find("Warning: Window size " + std::string(size) + " by 600 of qelm.ini not used"),
              std::string::npos)
        << err;
    EXPECT_EQ(window.InitClientHeight, gui::display().full_client_height * 12 / 14) << size;
  }
}

TEST_F(Window, KeysPointerAndButtonsBecomeEvents) {
  open_window(100, 80);
  // A letter: the key-down gives nothing, its character one key event.
  gui::press_key(gui::Key::Character, 'a');
  Event e = poll(0);
  EXPECT_EQ(e.kind, 1);
  EXPECT_EQ(e.key, 97);
  EXPECT_EQ(poll(2).kind, 0);

  gui::press_key(gui::Key::PageUp);
  e = poll(0);
  EXPECT_EQ(e.key, 329);
  gui::press_key(gui::Key::F10);
  EXPECT_EQ(poll(0).key, 324);

  // F11 gives no event at all.
  gui::press_key(gui::Key::F11);
  EXPECT_EQ(poll(2).kind, 0);
  EXPECT_EQ(poll(2).kind, 0);

  // A click reports where the pointer last moved.
  gui::move_pointer(10, 20);
  gui::press_button(gui::Button::Right);
  e = poll(0);
  EXPECT_EQ(e.kind, 3);
  EXPECT_EQ(e.x, 10);
  EXPECT_EQ(e.y, 20);
  e = poll(0);
  EXPECT_EQ(e.kind, 2);
  EXPECT_EQ(e.button, 2);
  EXPECT_EQ(e.x, 10);
  EXPECT_EQ(e.y, 20);
  gui::release_button(gui::Button::Right);
  e = poll(0);
  EXPECT_EQ(e.kind, 2);
  EXPECT_EQ(e.button, 0);
}

TEST_F(Window, APendingEventIsReturnedAtOnceAndModesTwoAndOneDoNotBlock) {
  open_window(100, 80);
  gui::send_message(window.MainWindow, gui::Msg::Char, 'x');  // handled while the system works
  gui::press_key(gui::Key::Character, 'y');
  Event e = poll(0);
  EXPECT_EQ(e.key, 'x');
  EXPECT_EQ(poll(0).key, 'y');  // still queued

  // Mode 2: an empty queue gives kind 0 at once, active or not.
  for (bool active : {false, true}) {
    window.AppActive = active ? 1 : 0;
    EXPECT_EQ(poll(2).kind, 0);
  }
  EXPECT_EQ(unfed_waits_, 0);
  // Mode 1 waits for the next message only while the program is not the active application.
  fail_unfed_waits_ = false;
  window.AppActive = 1;
  EXPECT_EQ(poll(1).kind, 0);
  EXPECT_EQ(unfed_waits_, 0);
  window.AppActive = 0;
  EXPECT_EQ(poll(1).kind, 0);
  EXPECT_EQ(unfed_waits_, 1);
  gui::activate_application(true);
  poll(2);
  EXPECT_EQ(window.AppActive, 1);
}

TEST_F(Window, AWaitThatNobodyFeedsGetsTheBatchAnswer) {
  open_window(100, 80);
  fail_unfed_waits_ = false;
  const Event e = poll(0);
  EXPECT_EQ(e.kind, 1);
  EXPECT_EQ(e.key, 47);  // "/"
  EXPECT_EQ(unfed_waits_, 1);
}

TEST_F(Window, CloseIsEscapeOnceAndASecondCloseDestroysTheWindow) {
  open_window(100, 80);
  gui::request_close();
  Event e = poll(0);
  EXPECT_EQ(e.kind, 1);
  EXPECT_EQ(e.key, 27);
  EXPECT_TRUE(gui::window_exists(window.MainWindow));

  // Requests read one by one are one escape each.
  gui::request_close();
  gui::request_close();
  EXPECT_EQ(poll(2).key, 27);
  EXPECT_EQ(poll(2).key, 27);
  EXPECT_TRUE(gui::window_exists(window.MainWindow));

  // A second request that arrives before the first has been read destroys the window.
  gui::send_message(window.MainWindow, gui::Msg::Close);
  gui::send_message(window.MainWindow, gui::Msg::Close);
  EXPECT_FALSE(gui::window_exists(window.MainWindow));
  EXPECT_EQ(drawing_surface(), nullptr);
  FillRectF(0, 0, 10, 10, 3);  // nothing left to draw on
  // Nothing can come from a window that is gone: a wait gives the escape key at once.
  e = poll(0);
  EXPECT_EQ(e.kind, 1);
  EXPECT_EQ(e.key, 27);
  EXPECT_EQ(unfed_waits_, 0);
  RunMessageLoopF();  // returns at once
}

TEST_F(Window, TheFinalMessageLoopClosesTheWindow) {
  open_window(100, 80);
  gui::press_key(gui::Key::Character, 'q');  // a key still queued takes the first close's place
  RunMessageLoopF();
  EXPECT_FALSE(gui::window_exists(window.MainWindow));
  EXPECT_FALSE(window.DisplayReady);
  EXPECT_EQ(window.CloseLoopRunning, 0);
  EXPECT_EQ(unfed_waits_, 0);
}

TEST_F(Window, ResizingRescalesThePictureOnlyAboveFiftyPixels) {
  open_window(100, 60);
  draw_into_picture();
  FillRectF(0, 0, 50, 60, 5);
  FillRectF(50, 0, 100, 60, 9);
  gui::resize_client(200, 120);
  poll(2);
  EXPECT_EQ(window.ClientWidth, 200);
  EXPECT_EQ(screen_driver.XMAX, 199);
  EXPECT_EQ(screen_driver.YMAX, 119);
  // Destination pixel i takes source pixel floor((2i+1)*100/400).
  for (int x : {0, 99, 100, 199}) EXPECT_EQ(picture().at(x, 119), x < 100 ? 5 : 9) << x;
  EXPECT_EQ(screen().at(150, 60), 9);
  EXPECT_EQ(window.text_font->metrics.average_width, 200 / 80);

  // To 40 pixels high: the picture stays as it is.
  FillRectF(0, 0, 200, 120, 7);
  FillRectF(0, 0, 10, 10, 3);
  gui::resize_client(200, 40);
  poll(2);
  EXPECT_EQ(window.ClientHeight, 40);
  EXPECT_EQ(picture().at(9, 9), 3);
  EXPECT_EQ(picture().at(10, 10), 7);
  EXPECT_EQ(picture().at(199, 119), 7);
  EXPECT_EQ(screen_driver.YMAX, 39);
  // Smaller than 30: the measured size stays 30.
  gui::resize_client(20, 20);
  poll(2);
  EXPECT_EQ(window.ClientWidth, 30);
}

TEST_F(Window, TheStoredLinesAreShownInAnErrorBoxAndTheStoreEmptied) {
  SETTXW(0.05f, 0.1f, 0.9f, 0.8f, 24, 0, 1, 1);
  for (int n = 1; n <= 102; ++n) WINLIN("line " + std::to_string(n) + "   ", false);
  ::testing::internal::CaptureStderr();
  ShowTextLinesBox();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.substr(0, 15), "Error: \nline 3\n");
  EXPECT_NE(err.find("\nline 102\n"), std::string::npos);
  EXPECT_EQ(err.find("line 2\n"), std::string::npos);
  EXPECT_EQ(text_window.NWLINE, 0);
  ::testing::internal::CaptureStderr();
  ShowTextLinesBox();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: \n");
}

TEST_F(Window, AWindowThatCannotBeMadeIsSaidAndTheProgramEndsWithOne) {
  gui::display().present = false;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(StartApplication(), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Error: The VORTANEX window cannot be made: the program does not run\n");

  testing_support::reset_window_layer();
  gui::refuse_device_contexts(true);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(StartApplication(), 1);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("cannot be made"), std::string::npos);
}

TEST_F(Window, TheProgramRunsInTheWindowWhichClosesAtItsEnd) {
  testing_support::BrxdatFile file;
  file.add_run();
  dir_.write_brxdat(file);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(StartApplication(), 0);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("RUN NO.   1  ENDED AT ISWEEP="), std::string::npos) << out;
  EXPECT_EQ(IGRFON, 1);                   // the screen device stayed open all run
  EXPECT_EQ(screen_driver.device_index, 2);
  EXPECT_FALSE(gui::window_exists(window.MainWindow));
  EXPECT_EQ(unfed_waits_, 0);
}

}  // namespace
}  // namespace braxo

namespace braxo {
namespace {

TEST_F(Window, LinesReachTheScreenUnitWhileTheScreenDeviceIsOpen) {
  open_window(100, 80);
  testing_support::RecordedUnit screen_unit(46);
  FREFTB[6].LU = 46;
  GRSTRT("SVGA-MSE", false, 0);  // as the program does at its start: graphics open from here on
  EXPECT_EQ(IGRFON, 1);
  WINLIN(" a message of the run", true);
  GRCLZZ();
  EXPECT_EQ(IGRFON, 1);  // the window stays after the end of the last run
  WINLIN(" and one after it", true);
  EXPECT_EQ(screen_unit.records(),
            (std::vector<std::string>{"  a message of the run", "  and one after it"}));
  EXPECT_TRUE(gui::window_exists(window.MainWindow));
}

}  // namespace
}  // namespace braxo
