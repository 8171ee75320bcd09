// The console's one-call routines on the screen device: the click waits and their mapping of
// events, the window title; and the drivers' traces switched on by the debug set-up.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/recio/recio.hpp"
#include "window/console/graphics_fixture.hpp"
#include "window/console/keys.hpp"
#include "window/console/recorded_unit.hpp"
#include "window/graphics/graphics_interface.hpp"

namespace braxo {
namespace {

class InterfaceCalls : public testing_support::GraphicsTest {};

TEST_F(InterfaceCalls, ClickWaitsMapTheEvents) {
  open_graphics();
  int32_t key = 99;
  float x = 0.0f, y = 0.0f;
  // The first wait starts in the middle; a move of less than 0.005 is no event.
  point_at(0.502f, 0.5f);
  type("a");
  WTCLCK(key, x, y);
  EXPECT_EQ(key, 'a');
  point_at(0.7f, 0.6f);
  gui::press_button(gui::Button::Left);
  gui::release_button(gui::Button::Left);
  gui::press_button(gui::Button::Right);
  press(gui::Key::Down);
  const std::vector<int32_t> keys = {POINTER_MOVED, LEFT_PRESS, RELEASED, OTHER_PRESS, SCAN_DOWN};
  for (int32_t want : keys) {
    WTCLCK(key, x, y);
    EXPECT_EQ(key, want);
    EXPECT_FALSE(key_batch_answered);
  }
  EXPECT_NEAR(x, 0.7f, 0.002f);
  EXPECT_NEAR(y, 0.6f, 0.002f);
  EXPECT_EQ(unfed_waits_, 0);
  // Nobody there: ESC for the wait, the release for the poll while a button is held.
  fail_unfed_waits_ = false;
  WTCLCK(key, x, y);
  EXPECT_EQ(key, 27);
  EXPECT_TRUE(key_batch_answered);
  PTRPOL(key, x, y);
  EXPECT_EQ(key, RELEASED);
  EXPECT_EQ(unfed_waits_, 2);
}

TEST_F(InterfaceCalls, TheTitleWhileTheGraphicsAreOpen) {
  open_graphics();
  SETTTL("A run title     ");
  const std::string title = gui::window_text(window.MainWindow);
  EXPECT_TRUE(title.ends_with(" - A run title")) << title;
  IGRFON = 0;
  SETTTL("Not shown");
  EXPECT_EQ(gui::window_text(window.MainWindow), title);
}

TEST_F(InterfaceCalls, TheDriversTracesFromTheDebugSetUp) {
  // Interface no, drivers yes, all functions; the traces to the console's write unit.
  std::ofstream("answers") << "n\ny\ny\n6\n";
  recio::OpenOptions o;
  o.file = "answers";
  o.status = recio::FileStatus::Old;
  ASSERT_EQ(recio::open_unit(5, o), recio::IO_OK);
  testing_support::RecordedUnit out(6);
  open_window(800, 600);
  draw_into_picture();
  GRSTRT("SVGA-MSE", false, 1);
  SETXFM(0, 4096, 0, 3120, 0.0f, 1.0f, 0.0f, 1.0f);
  roomy_dialogue();
  PLTOPN("HPGL-OFL", "traced.hgl");
  PLTEND();
  PLTOPN("PS.L-OFL", "traced.ps");
  PLTEND();
  recio::close_unit(5);
  const std::vector<std::string> r = out.records();
  for (const std::string_view line :
       {" hpg> f16 entry, DBG,DBGALL= T T", " hpg> f1 entry", " hpg> f2 entry, ch=traced.hgl",
        " hpg> f10 minx,maxx,miny,maxy=           0        4096           0        3120",
        " hpg> f4 entry, no action", " Post> f1 entry, IDEV=           4",
        " Post> f2 filnam traced.ps", " Post> f7 exit", " Post> f4 exit"})
    EXPECT_NE(std::find(r.begin(), r.end(), line), r.end()) << line;
  // The interface's own traces stay off.
  for (const std::string& line : r) EXPECT_EQ(line.find("vgi>"), std::string::npos) << line;
}

}  // namespace
}  // namespace braxo
