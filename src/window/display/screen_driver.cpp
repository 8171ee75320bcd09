// The screen driver's function table, its device-unit conversions and its trace lines.
#include "window/display/screen_driver.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "control/env/settings_ini.hpp"
#include "platform/gui/message_box.hpp"
#include "platform/recio/recio.hpp"
#include "platform/sys/sys.hpp"
#include "window/console/graphics_devices.hpp"
#include "window/console/graphics_state.hpp"
#include "util/misc/text_words.hpp"
#include "window/console/world_coordinates.hpp"
#include "window/console/world_drawing.hpp"
#include "window/display/application.hpp"
#include "window/display/argument_elements.hpp"
#include "window/display/drawing.hpp"
#include "window/display/image_bytes.hpp"
#include "window/display/screen_areas.hpp"
#include "window/display/text_font.hpp"
#include "window/display/window_images.hpp"
#include "window/display/window_state.hpp"
#include "window/graphics/plot_drivers.hpp"

namespace braxo {

namespace {

// Numbered graphics functions are carried out here for the screen. SelectDriver picks a driver
// from a table by device kind, and SCRDRV switches on the function number to the helpers.
// Arguments and results travel in the same arrays, addressed by element numbers starting at 1. The
// shared screen_driver state links the calls: function 2 sets the pixel size that coordinate
// conversions rely on, and function 16 sets the trace switches that later calls consult.
constexpr float DEVICE_X = 4095.0f;
constexpr float DEVICE_Y = 3120.0f;
constexpr float PIXEL_LIMIT = 1048576.0f;  // 2^20: far outside any window
constexpr int32_t SVGA_DEVICE = 2;
constexpr int32_t TEXT_COLOUR_FACTOR_32_BIT = 8;


// Clamping comes before rounding, so even extreme coordinates fit the integer and leave room for
// later sums. Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t nint(float v) {
  const float held = std::clamp(v, -PIXEL_LIMIT, PIXEL_LIMIT);
  return static_cast<int32_t>(std::lround(held));
}

// The range test must come first, since trace has 31 elements and is indexed by the function
// number.
bool traced(int32_t function) { return function >= 1 && function <= 30 && screen_driver.trace[function]; }
bool traces_entry_and_exit(int32_t f) {
  return (f >= 1 && f <= 11) || (f >= 13 && f <= 17) || (f >= 19 && f <= 21);
}

void trace_line(std::vector<recio::OutItem> items) {
  recio::write_list(screen_driver.trace_unit, std::span<const recio::OutItem>(items));
}

void select_device(std::span<Logical> LDATA) {
  ScreenDriverState& d = screen_driver;
  d.device_index = SVGA_DEVICE;
  float r = 0.0f;
  int32_t i = 0;
  std::string c;
  // The flag is false before the settings are read, so a read that leaves it alone yields false;
  // bits32 below is treated the same way.
  RCSRUN = false;
  INIRD(3, "[RCS]", "RCSrun", r, i, RCSRUN, c);
  d.text_colour_factor = 1;
  set_element_of(LDATA, 1, Logical(false));
  d.repaint_pending = true;
  bool bits32 = false;
  INIRD(3, "[FTN386]", "32bittext", r, i, bits32, c);
  // The caller learns through LDATA(1) whether 32-bit text is on, while the factor set next
  // multiplies each text colour in draw_text.
  set_element_of(LDATA, 1, Logical(bits32));
  d.text_colour_factor = bits32 ? TEXT_COLOUR_FACTOR_32_BIT : 1;
  // This flag makes capabilities measure the font instead of reusing the stored character size.
  d.font_size_flag = true;
}

void begin_drawing() {
  ScreenDriverState& d = screen_driver;
  int32_t w = 0;
  int32_t h = 0;
  GetClientSizeF(w, h);
  // XMAX and YMAX are the last pixel indices, not the sizes: a client width of 1024 gives 1023.
  d.XMAX = w - 1;
  d.YMAX = h - 1;
  GetFontMetricsF(d.FONTW, d.FONTH);
  // Converts the font width to device units: 8 pixels with XMAX 1023 give about 32. Without a
  // positive XMAX the old value stays.
  if (d.XMAX > 0) d.CHARW = static_cast<float>(d.FONTW) * 4096.0f / static_cast<float>(d.XMAX);
  // Empties the area stack; areas still on it are not drawn back.
  d.depth = 0;
}

void clear_picture() {
  const gui::Surface* s = drawing_surface();
  if (s == nullptr) return;
  FillRectF(0, 0, s->width(), s->height(), 0);
}

void draw_line(std::span<int32_t> IDATA, std::span<float> X, std::span<float> Y) {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  DeviceToPixel(element_of(X, 1), element_of(Y, 1), x1, y1);
  DeviceToPixel(element_of(X, 2), element_of(Y, 2), x2, y2);
  DrawLineF(x1, y1, x2, y2, element_of(IDATA, 2));
}

void draw_text(std::span<int32_t> IDATA, std::span<float> X, std::span<float> Y,
               std::span<char> CDATA) {
  int32_t px = 0, py = 0;
  DeviceToPixel(element_of(X, 1), element_of(Y, 1), px, py);
  // Pixel rows count downwards, so this moves the start point up by one font height and the given
  // point marks the lower edge of the text.
  py -= screen_driver.FONTH;
  const std::string_view text(CDATA.data(), CDATA.size());
  const int32_t n = LENTRM(text);
  DrawTextF(text, n, px, py, element_of(IDATA, 1) * screen_driver.text_colour_factor);
}

void draw_polygon(std::span<int32_t> IDATA, std::span<float> X, std::span<float> Y, int32_t& ISTAT) {
  const int32_t n = element_of(IDATA, 1);
  // The count comes from the caller, so it is held against both coordinate arrays before anything
  // is allocated or read.
  if (n < 1 || n > MAX_DRIVER_POLYGON_POINTS || static_cast<std::size_t>(n) > X.size() ||
      static_cast<std::size_t>(n) > Y.size()) {
    gui::message_box("Polygon of " + std::to_string(n) + " points not drawn", "Error");
    ISTAT = 1;
    return;
  }
  // The spare element is for the repeated first point of a closed outline; count tells how many
  // points are really used.
  std::vector<int32_t> xs(static_cast<std::size_t>(n) + 1);
  std::vector<int32_t> ys(static_cast<std::size_t>(n) + 1);
  for (int32_t i = 0; i < n; ++i)
    DeviceToPixel(X[static_cast<std::size_t>(i)], Y[static_cast<std::size_t>(i)],
                  xs[static_cast<std::size_t>(i)], ys[static_cast<std::size_t>(i)]);
  int32_t count = n;
  // IDATA(3) chooses the outline: 0 draws the edge in the fill colour, 1 closes the polygon and
  // takes the edge colour from IDATA(4), and other values use IDATA(4) without adding the closing
  // point.
  if (element_of(IDATA, 3) == 1) {
    xs[static_cast<std::size_t>(n)] = xs[0];
    ys[static_cast<std::size_t>(n)] = ys[0];
    count = n + 1;
  }
  const int32_t fill = element_of(IDATA, 2);
  if (element_of(IDATA, 3) == 0) {
    DrawPolygonF(xs, ys, count, fill, fill);
  } else {
    DrawPolygonF(xs, ys, count, fill, element_of(IDATA, 4));
  }
}

void device_table(std::span<int32_t> IDATA, std::span<char> CDATA, std::span<Logical> LDATA) {
  ScreenDriverState& d = screen_driver;
  // The trace unit is read before the same element is overwritten with a result below.
  d.trace_unit = element_of(IDATA, 1);
  driver_trace_switches(LDATA, d.trace);
  set_element_of(IDATA, 1, 2);
  set_element_of(IDATA, 2, 2);
  set_element_of(IDATA, 3, 2);
  const std::string_view names = "VGAMOUSESVGA-MSE";
  // Two names of eight characters each, copied without a terminator and cut to the room in CDATA.
  std::copy_n(names.begin(), std::min(names.size(), CDATA.size()), CDATA.begin());
}

void capabilities(std::span<int32_t> IDATA, std::span<float> X, std::span<float> Y) {
  ScreenDriverState& d = screen_driver;
  if (d.font_size_flag) {
    GetFontMetricsF(d.FONTW, d.FONTH);
    if (d.XMAX > 0 && d.YMAX > 0) {
      d.CHARW = static_cast<float>(d.FONTW) * 4096.0f / static_cast<float>(d.XMAX);
      d.CHARH = static_cast<float>(d.FONTH) * 3120.0f / static_cast<float>(d.YMAX);
    } else {
      // Fallback character size in device units for when no usable window size is known, which
      // also avoids dividing by zero.
      d.CHARW = 50.0f;
      d.CHARH = 90.0f;
    }
  }
  constexpr int32_t first[10] = {16, 1, 0, 2, 15, 1, 1, -1, -1, 0};
  // Elements 11 to 18 of IDATA are not written and keep the caller's values.
  for (int i = 1; i <= 10; ++i) set_element_of(IDATA, i, first[i - 1]);
  constexpr int32_t middle[7] = {1, 14, 2, 15, -1, -1, 1};
  for (int i = 19; i <= 25; ++i) set_element_of(IDATA, i, middle[i - 19]);
  for (int i = 26; i <= 33; ++i) set_element_of(IDATA, i, 0);
  set_element_of(IDATA, 34, 1);
  set_element_of(IDATA, 35, 1);
  set_element_of(X, 1, 0.75f);
  for (int i = 2; i <= 5; ++i) {
    set_element_of(X, i, d.CHARW);
    set_element_of(Y, i, d.CHARH);
  }
}

void wait_for_key(std::span<float> X, std::span<float> Y, std::span<char> CDATA, int32_t NC) {
  ScreenDriverState& d = screen_driver;
  // A negative NC counts as 0, and the blanks never run past the end of CDATA.
  const std::size_t in_use = std::min<std::size_t>(CDATA.size(), static_cast<std::size_t>(std::max(NC, 0)));
  std::fill_n(CDATA.begin(), in_use, ' ');
  int32_t key = 0, button = 0, px = 0, py = 0;
  // Button and move events carry key 0 and are passed over. The last kind goes back in as the
  // mode: 0 waits for an event, other values poll once. A poll that finds nothing returns 0, so
  // the next round waits instead of spinning.
  do {
    int32_t mode = d.last_event_kind;
    GetInputEventF(key, button, mode, px, py);
    d.last_event_kind = mode;
  } while (key == 0);
  float x = 0.0f, y = 0.0f;
  PixelToDevice(window.PointerX, window.PointerY, x, y);
  set_element_of(X, 1, x);
  set_element_of(Y, 1, y);
  // Only the low 8 bits fit the character, so special key 329 arrives as 73 here.
  set_element_of(CDATA, 1, static_cast<char>(key & 0xFF));
}

void poll_input(std::span<int32_t> IDATA, std::span<float> X, std::span<float> Y,
                std::span<char> CDATA) {
  ScreenDriverState& d = screen_driver;
  // The picture is shown before input is awaited, so that finished drawing is visible to whoever
  // must respond.
  if (d.repaint_pending) {
    ShowBitmapF();
    d.repaint_pending = false;
  }
  // IDATA(3) is the wait mode on entry and the event kind on return; 0 waits for an event.
  int32_t key = element_of(IDATA, 1), button = element_of(IDATA, 2), mode = element_of(IDATA, 3), px = 0, py = 0;
  GetInputEventF(key, button, mode, px, py);
  set_element_of(IDATA, 1, key);
  set_element_of(IDATA, 2, button);
  set_element_of(IDATA, 3, mode);
  // A key, a button change or a held button may lead to new drawing, so the next poll shows the
  // picture first.
  if (button != 0 || mode == 1 || mode == 2) d.repaint_pending = true;
  float x = 0.0f, y = 0.0f;
  PixelToDevice(px, py, x, y);
  set_element_of(X, 1, x);
  set_element_of(Y, 1, y);
  set_element_of(CDATA, 1, static_cast<char>(key & 0xFF));
}

// The request with which a display dumps the current picture (the population display's "D"):
// saved like request 0, so that the dump it names is written.
constexpr int32_t SHOW_DUMP = 6;

// Function 21: the image file named in CDATA, saved from the picture or drawn into it.
void image_file(std::span<int32_t> IDATA, std::span<float> X, std::span<float> Y,
                std::span<char> CDATA, int32_t NC, int32_t& ISTAT) {
  // SCRDRV does not reset ISTAT for this function, so each plain return here hands back the status
  // the caller passed in.
  if (NC <= 0) return;
  const std::string_view given(CDATA.data(), std::min<std::size_t>(CDATA.size(), static_cast<std::size_t>(NC)));
  const std::size_t last = trim_right(given).size();
  if (last == 0) return;
  // The name's stem ends before the full stop of its last path component, if it has one.
  std::size_t stem = last;
  // The search runs backwards and stops at a path separator, so a full stop in a directory name is
  // not taken for an ending: "a.b/plot" keeps its whole length as stem.
  for (std::size_t k = last; k-- > 0;) {
    if (given[k] == '/' || given[k] == '\\') break;
    if (given[k] == '.') {
      stem = k;
      break;
    }
  }
  const std::string_view ending = given.substr(stem, std::min<std::size_t>(4, given.size() - stem));
  // Only these two spellings select PCX. Other names, with or without an ending, get ".gif":
  // "plot.bmp" becomes "plot.gif".
  const bool pcx = ending == ".pcx" || ending == ".PCX";
  // Stem and four-character ending must fit the fixed name buffer; the check comes before the copy
  // that relies on it.
  if (stem + 4 > static_cast<std::size_t>(IMAGE_NAME_LENGTH)) {
    image_message("Image file name longer than 80 characters: %s\n", given.substr(0, last));
    ISTAT = 1;
    return;
  }
  FixedText<IMAGE_NAME_LENGTH>& stored = screen_driver.image_name;
  stored = given.substr(0, stem);
  std::copy_n(pcx ? ".pcx" : ".gif", 4, stored.c + stem);
  const std::string name(stored.view().substr(0, stem + 4));
  // The name is already stored in image_name at this point, but nothing is drawn or saved for it.
  if (name.find("pal016") != std::string::npos || name.find("pal256") != std::string::npos) return;

  const int32_t request = element_of(IDATA, 1);
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // Request 0 has no corners to convert.
  if (request > 0) {
    DeviceToPixel(element_of(X, 1), element_of(Y, 1), x1, y1);
    DeviceToPixel(element_of(X, 2), element_of(Y, 2), x2, y2);
  }
  const int32_t length = static_cast<int32_t>(name.size());
  if (request == 2) {
    if (!sys::file_exists(name)) return;
    // Device Y grows upwards and pixel rows downwards, so the row from Y(2) is passed first as the
    // top.
    DrawImageFileF(name, length, x1, y2, x2, y1);
  } else if (request == 0 || request == 1 || request == SHOW_DUMP) {
    std::string background(12, ' ');
    float r = 0.0f;
    int32_t i = 0;
    bool l = false;
    INIRD(4, "[FTN386]", "PCX_Background", r, i, l, background);
    // Only the exact word in capitals, apart from trailing blanks, swaps black and white.
    const bool white = trim_right(background) == "WHITE";
    if (!save_window_image(name, length, white)) {
      ISTAT = IMAGE_NOT_WRITTEN;
      return;
    }
  }
  // Reached after an image was drawn or saved, and also for request numbers that neither branch
  // handles.
  ISTAT = 1;
}

}  // namespace

// Maps device units, with Y upwards, to pixels, with Y downwards. With XMAX 1023, X 4095 gives
// 1023 and X 2048 gives 512 (511.6 rounded); Y 0 gives YMAX and Y 3120 gives 0. Points outside the
// device range are not clipped to the window.
void DeviceToPixel(float X, float Y, int32_t& PX, int32_t& PY) {
  const float xmax = static_cast<float>(screen_driver.XMAX);
  const float ymax = static_cast<float>(screen_driver.YMAX);
  PX = nint(xmax * X / DEVICE_X);
  PY = nint(ymax * (1.0f - Y / DEVICE_Y));
}

// XMAX and YMAX must not be zero. Rounding in DeviceToPixel means a round trip is not exact: with
// XMAX 1023, pixel 512 returns about 2049.5, not 2048.
void PixelToDevice(int32_t PX, int32_t PY, float& X, float& Y) {
  const float xmax = static_cast<float>(screen_driver.XMAX);
  const float ymax = static_cast<float>(screen_driver.YMAX);
  X = static_cast<float>(PX) * DEVICE_X / xmax;
  Y = (ymax - static_cast<float>(PY)) * DEVICE_Y / ymax;
}

GraphicsDriverTable program_graphics_drivers() {
  // Kinds not assigned below stay null, which is how graphics_driver_exists recognises them.
  GraphicsDriverTable t{};
  t[2] = HPGDRV;
  t[3] = PSTDRV;
  t[SCREEN_DEVICE_KIND] = SCRDRV;
  return t;
}

GraphicsDriverTable& graphics_drivers() {
  // Built on the first call and returned by reference, so a change made by a caller stays in
  // effect for later lookups.
  static GraphicsDriverTable table = program_graphics_drivers();
  return table;
}

bool graphics_driver_exists(int32_t KIND) {
  return KIND >= 1 && KIND <= 30 && graphics_drivers()[static_cast<std::size_t>(KIND)] != nullptr;
}

void driver_trace_switches(std::span<Logical> LDATA, bool (&trace)[31]) {
  const bool debug = element_of(LDATA, 2);
  const bool all = element_of(LDATA, 3);
  trace[0] = false;
  // LDATA(2) is the master switch and LDATA(3) turns on every function. Otherwise function k has
  // its own switch at LDATA(3 + k), so function 1 uses LDATA(4) and function 30 uses LDATA(33).
  for (int k = 1; k <= 30; ++k) trace[k] = debug && (all || static_cast<bool>(element_of(LDATA, 3 + k)));
}

int SelectDriver(const int32_t& KIND, int32_t& IFUNC, std::span<int32_t> IDATA, int32_t& NI,
                 std::span<float> RDATA1, std::span<float> RDATA2, int32_t& NR,
                 std::span<char> CDATA, int32_t& NC, std::span<Logical> LDATA, int32_t& NL,
                 int32_t& ISTAT) {
  // For a kind without a driver nothing is called and ISTAT stays unchanged; the result is 0
  // either way.
  if (graphics_driver_exists(KIND))
    graphics_drivers()[static_cast<std::size_t>(KIND)](IFUNC, IDATA, NI, RDATA1, RDATA2, NR, CDATA,
                                                       NC, LDATA, NL, ISTAT);
  return 0;
}

int SCRDRV(int32_t& IFUNC, std::span<int32_t> IDATA, int32_t& NI, std::span<float> RDATA1,
           std::span<float> RDATA2, int32_t& NR, std::span<char> CDATA, int32_t& NC,
           std::span<Logical> LDATA, int32_t& NL, int32_t& ISTAT) {
  (void)NR;
  (void)NL;
  // A number refused here returns before the status reset, the trace lines and the dispatch.
  if (!driver_function(IFUNC, ISTAT)) return 0;
  const int32_t f = IFUNC;
  // Function 21 leaves the status as it was where it does nothing.
  if (f != 21) ISTAT = 0;
  ScreenDriverState& d = screen_driver;

  if (traced(f) && traces_entry_and_exit(f)) {
    std::vector<recio::OutItem> entry{"dum> f", f, " entry"};
    // Declared outside the branches because entry holds only a span of these numbers, which must
    // live until trace_line has written them.
    std::vector<int32_t> shown;
    if (f == 1) {
      // NI is clamped to the array's length, so a negative or too large count cannot read outside
      // it.
      shown.assign(IDATA.begin(), IDATA.begin() + std::clamp<std::ptrdiff_t>(NI, 0, static_cast<std::ptrdiff_t>(IDATA.size())));
      entry.emplace_back(", iarr=");
      entry.emplace_back(std::span<const int32_t>(shown));
    } else if (f == 2) {
      entry.insert(entry.end(), {", device,mode=", element_of(IDATA, 1), element_of(IDATA, 2)});
    } else if (f == 16) {
      entry.insert(entry.end(), {", DBG,DBGALL=", static_cast<bool>(element_of(LDATA, 2)),
                                 static_cast<bool>(element_of(LDATA, 3))});
    } else if (f == 17) {
      entry.insert(entry.end(), {", idev=", d.device_index});
    }
    trace_line(entry);
  } else if (traced(f) && (f == 28 || f == 29)) {
    trace_line({f == 28 ? "386> f28 entry" : "386> f29 entry"});
  }

  switch (f) {
    case 1: select_device(LDATA); break;
    case 2: begin_drawing(); break;
    case 3: break;
    case 4:
      // While IGRFON is 0, this call only sets it; later calls run the closing message loop, which
      // returns once the window is gone or no more messages come.
      if (IGRFON != 0) RunMessageLoopF();
      IGRFON = 1;
      break;
    // These functions do no work on the screen and report it through status 1.
    case 5: case 6: case 8: case 9: case 12: case 18: case 30: ISTAT = 1; break;
    case 7: clear_picture(); break;
    case 10: case 15: case 24: case 27: break;
    case 11: draw_line(IDATA, RDATA1, RDATA2); break;
    case 13: draw_text(IDATA, RDATA1, RDATA2, CDATA); break;
    case 14: draw_polygon(IDATA, RDATA1, RDATA2, ISTAT); break;
    case 16: device_table(IDATA, CDATA, LDATA); break;
    case 17: capabilities(IDATA, RDATA1, RDATA2); break;
    case 19: wait_for_key(RDATA1, RDATA2, CDATA, NC); break;
    case 20: break;
    case 21: image_file(IDATA, RDATA1, RDATA2, CDATA, NC, ISTAT); break;
    case 22: poll_input(IDATA, RDATA1, RDATA2, CDATA); break;
    case 23: screen_areas(IDATA, RDATA1, RDATA2); break;
    case 25:
      ShowBitmapF();
      // Left set on purpose after showing, so the next poll_input shows the picture once more.
      d.repaint_pending = true;
      break;
    case 26: SetWindowTitleF(std::string_view(CDATA.data(), CDATA.size())); break;
    case 28: case 29: break;
    default: break;
  }

  // The switches are looked up again after the dispatch. Function 16 changes them, so its entry
  // line follows the old setting and its exit line the new one.
  if (traced(f) && traces_entry_and_exit(f)) {
    trace_line({"dum> f", f, " exit"});
  } else if (traced(f) && (f == 28 || f == 29)) {
    trace_line({f == 28 ? "386> f28 exit" : "386> f29 exit"});
  }
  return 0;
}

int SetDeviceSVGAF() {
  // The name is the second of the two that device_table reports.
  GRSTRT("SVGA-MSE", false, 0);
  SETXFM(0, 4096, 0, 3120, 0.0f, 1.0f, 0.0f, 1.0f);
  return 0;
}

}  // namespace braxo
