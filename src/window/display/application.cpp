// The program's entry, the main window's creation and release, and the hand-over to the main
// program.
#include "window/display/application.hpp"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

#include "control/env/settings_ini.hpp"
#include "control/main_program.hpp"
#include "control/process_entry.hpp"
#include "util/messages/stop.hpp"
#include "platform/gui/display.hpp"
#include "platform/gui/message_box.hpp"
#include "platform/sys/sys.hpp"
#include "window/console/graphics_devices.hpp"
#include "window/console/graphics_state.hpp"
#include "util/messages/text_window.hpp"
#include "window/console/world_coordinates.hpp"
#include "window/display/drawing.hpp"
#include "window/display/palette.hpp"
#include "window/display/text_font.hpp"
#include "window/display/window_state.hpp"

namespace braxo {

namespace {

// Brings the program up and takes it down: WinMain connects the units, StartApplication registers
// the window class and calls InitDisplay, and the main program then runs inside run_process. All
// steps share the global window record, which CreateMainWindow, InitDisplay and ReleaseDisplay
// fill and clear. The order matters: the class name is set before registration, the window exists
// before its surface is fetched, and DrawDC is set before the first fill. The small functions at
// the end hand sizes, a message and the command line to callers.
constexpr int SHOW_PLAIN = 5;
constexpr int32_t MIN_CLIENT_SIZE = 30;
constexpr int32_t WHITE = 1;
constexpr int RANDOM_RANGE = 32768;    // draws 0..32767
constexpr long long PLACE_DIVISOR = 65534;

// The upper bound catches a uniform draw of exactly 1.0, which would scale to 32768; it becomes
// 32767.
int32_t random_draw() {
  return std::min(static_cast<int32_t>(sys::random_uniform() * RANDOM_RANGE), RANDOM_RANGE - 1);
}

void window_not_made() {
  gui::message_box("The VORTANEX window cannot be made: the program does not run", "Error");
}

}  // namespace

int WinMain() {
  // A failed connection of the units ends the process with status 1 before a window exists.
  if (OPNLUN() != 0) return 1;
  const int status = StartApplication();
  remove_empty_spares();
  return status;
}

int StartApplication() {
  window.class_name = PRODUCT_NAME;
  window.WindowTitle = PRODUCT_NAME;
  // The class must be registered first, since the window is created by its name; when that fails,
  // InitDisplay is not tried.
  if (!RegisterMainClass() || !InitDisplay(SHOW_PLAIN)) {
    window_not_made();
    return 1;
  }
  return run_process([] { RunProgram(); });
}

bool RegisterMainClass() {
  gui::WindowClass c;
  c.name = window.class_name;
  c.own_device_context = true;
  c.procedure = MainWndProc;
  c.icon_name = window.class_name;
  c.menu_name = window.class_name;
  return gui::register_class(c);
}

void ReadInitWindowSize(int32_t& WIDTH, int32_t& HEIGHT) {
  // INIRD has one output per value type; here the integer one is used, and r, l and c just fill
  // the other places.
  WIDTH = 0;
  HEIGHT = 0;
  float r = 0.0f;
  bool l = false;
  std::string c;
  INIRD(2, "[WINDOWS]", "InitWinSizeX", r, WIDTH, l, c);
  INIRD(2, "[WINDOWS]", "InitWinSizeY", r, HEIGHT, l, c);
}

gui::WindowHandle CreateMainWindow(int show_state) {
  const gui::DisplayMetrics& d = gui::display();
  // References into the window record, so the corrections below are also what the record keeps.
  int32_t& w = window.InitClientWidth;
  int32_t& h = window.InitClientHeight;
  ReadInitWindowSize(w, h);
  if (w < 0 || h < 0 || w > d.screen_width || h > d.screen_height) {
    gui::message_box("Window size " + std::to_string(w) + " by " + std::to_string(h) +
                         " of qelm.ini not used: the full-screen size is taken",
                     "Warning");
    w = 0;
    h = 0;
  }
  // One zero is enough to replace both sizes. With a full client height of 1050, h becomes 1050 *
  // 12 / 14 = 900 and w 900 * 4 / 3 = 1200.
  if (w == 0 || h == 0) {
    h = d.full_client_height * 12 / 14;
    w = h * 4 / 3;
  }
  const int c = d.caption_height;
  const int b = d.border_height;
  // The room left beside the framed window; it is negative when the client area is as wide as the
  // screen.
  const long long rx = d.screen_width - w - 2 * b;
  const long long ry = d.screen_height - h - c - b;
  sys::seed_random(static_cast<uint32_t>(std::time(nullptr)));
  // The largest draw, 32767, is half of the divisor, so the window starts within the first half of
  // the free room: with rx = 700, x lies in 0..350.
  const int x = static_cast<int>(rx * random_draw() / PLACE_DIVISOR);
  const int y = static_cast<int>(ry * random_draw() / PLACE_DIVISOR);
  const gui::WindowHandle handle =
      gui::create_window(window.class_name, window.WindowTitle, x, y, w + 2 * b, h + c + b);
  if (handle != 0) {
    window.MainWindow = handle;
    gui::show_window(handle, show_state);
  }
  return handle;
}

bool InitDisplay(int show_state) {
  // Set to true again as the last step, so a failed return leaves it false.
  window.DisplayReady = false;
  if (CreateMainWindow(show_state) == 0) return false;
  gui::Surface* screen = gui::window_surface(window.MainWindow);
  if (screen == nullptr) return false;
  window.WindowDC = {true, screen};
  int w = 0;
  int h = 0;
  gui::client_size(window.MainWindow, w, h);
  // A smaller client area, even an empty one, is recorded as 30 pixels.
  window.ClientWidth = std::max(w, MIN_CLIENT_SIZE);
  window.ClientHeight = std::max(h, MIN_CLIENT_SIZE);
  window.PictureDC = {true, nullptr};
  window.AreaDC = {true, nullptr};
  // Points into the window record itself; ReleaseDisplay therefore clears the pointer and frees
  // nothing through it.
  window.DrawDC = &window.WindowDC;
  CreateAppPalette();
  int32_t font_type = 0;
  int32_t family = 0;
  window.text_font = BuildFontList(window.MainWindow, font_type, family, 1);
  // Fills the extent of the whole screen, not just the client size measured above.
  FillRectangle(0, 0, gui::display().screen_width, gui::display().screen_height, WHITE);
  window.DisplayReady = true;
  return true;
}

void ReleaseDisplay(gui::WindowHandle /*w*/) {
  forget_drawing_objects();
  window.text_font.reset();
  window.palette_created = false;
  window.PictureBitmap.reset();
  window.PictureDC = {};
  window.WindowDC = {};
  window.AreaDC = {};
  window.DrawDC = nullptr;
  window.DisplayReady = false;
}

int RunProgram() {
  GRSTRT("SVGA-MSE", false, 0);
  SETXFM(0, 4096, 0, 3120, 0.0f, 1.0f, 0.0f, 1.0f);
  MAIN(0);
  WAYOUT(0);
  // Tested after WAYOUT, so the graphics are ended here just when they are still on.
  if (IGRFON > 0) GRENDS();
  return 0;
}

int GetClientSizeF(int32_t& W, int32_t& H) {
  W = window.ClientWidth;
  H = window.ClientHeight;
  return 0;
}

int ShowMessageNumberF(const int32_t& N) {
  gui::message_box("Message Number " + std::to_string(N), "Error");
  return 0;
}

int GetScreenSizeF(int32_t& W, int32_t& H) {
  W = gui::display().full_client_width;
  H = gui::display().full_client_height;
  return 0;
}

int GetCommandLineF(std::span<char> TEXT) {
  std::string line;
  for (const std::string& argument : sys::program_arguments()) {
    if (!line.empty()) line += ' ';
    line += argument;
  }
  // Blanks first, then as much of the line as fits: arguments a and bc in a TEXT of 6 give "a bc"
  // and two blanks.
  std::fill(TEXT.begin(), TEXT.end(), ' ');
  std::copy_n(line.begin(), std::min(line.size(), TEXT.size()), TEXT.begin());
  return 0;
}

}  // namespace braxo
