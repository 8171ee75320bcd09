// The HP-GL/PCL plot driver: the on-line plotter, an HP-GL plot file, an HP-GL/2 file with 16
// pens and a palette, and a PCL 5 file with an HP-GL/2 body.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/recio/recio.hpp"
#include "window/display/argument_elements.hpp"
#include "window/display/screen_driver.hpp"
#include "window/graphics/plot_drivers.hpp"

namespace braxo {

namespace {

// Turns the numbered graphics functions into HP-GL text for four devices and writes it in records
// to a plot unit. HPGDRV dispatches each call, and the drawing functions build short instructions
// that go out through put or put_formatted. Selecting and beginning come first, and the window
// must be set before a frame is opened, because the frame's set-up writes the limits stored then.
// The shared driver state remembers the pen, the line type and the last point, so that a setting
// or a move already in force need not be sent again.
constexpr int32_t PLOTTER = 1, HPGL_FILE = 2, PALETTE_FILE = 3, PCL5_FILE = 4;
constexpr int32_t DEVICES = 4;
constexpr int32_t ONLINE_RECORD = 80;
constexpr int32_t FILE_RECORD = 78;
constexpr std::size_t FILE_NAME_LENGTH = 80;
constexpr std::size_t LABEL_FIELD = 80;
constexpr char ESC = 27;
constexpr char ETX = 3;
constexpr float LABEL_SHIFT = 0.012f;   // of the window's width: labels start left of the point
constexpr float COORDINATE_LIMIT = 1.0e9f;
const std::string HANDSHAKE = std::string{ESC} + ".@;2:" + ESC + ".I;;17:" + ESC + ".N;19:";

// Each entry gives a pen number and its red, green and blue parts; pens 1 to 15 run from black
// through blue, green and yellow to red. They are sent when a frame is opened on the palette
// device.
constexpr std::string_view PALETTE[15] = {
    "PC 1 0 0 0;",     "PC 2 0 0 194;",    "PC 3 0 66 220;",   "PC 4 0 153 220;",
    "PC 5 0 194 153;", "PC 6 0 219 66;",   "PC 7 102 230 0;",  "PC 8 153 237 0;",
    "PC 9 204 237 0;", "PC 10 255 255 0;", "PC 11 255 220 0;", "PC 12 255 168 0;",
    "PC 13 255 135 0;", "PC 14 230 76 0;", "PC 15 193 0 0;"};

struct CharacterSize {
  float width, height;
};
// Indexed by size code minus 1, from the largest (code 1) to the smallest (code 4).
constexpr CharacterSize CHARACTER_SIZES[4] = {{1.00f, 2.00f}, {0.80f, 1.60f}, {0.55f, 1.10f},
                                              {0.45f, 0.70f}};

using Items = std::vector<recio::OutItem>;

HpglDriverState& state() { return hpgl_driver; }

// The limit at which select_pen wraps colours, also reported by query.
int32_t pens() { return state().device == PALETTE_FILE ? 16 : 6; }

void trace(int32_t function, const Items& items) {
  if (function < 1 || function > 30 || !state().trace[function]) return;
  recio::write_list(state().debug_unit, std::span<const recio::OutItem>(items));
}

void put(std::string_view piece, bool flush = false) {
  plot_record_put(state().unit, state().reclen, piece, flush);
}
// A formatted piece: squeezed, and not written when one character or less is left.
void put_formatted(std::string_view piece, bool flush = false) {
  const std::string squeezed = squeeze_blanks(piece);
  if (squeezed.size() > 1) put(squeezed, flush);
}

int32_t nearest(float v) {
  // Written as a negated comparison so that a NaN is caught too: it fails both sign tests and
  // gives 0. Values of 1e9 and beyond are held at plus or minus 1000000000, which fits int32_t.
  // Halves round away from zero, so 2.5 gives 3.
  if (!(std::fabs(v) < COORDINATE_LIMIT)) return v > 0.0f ? 1000000000 : v < 0.0f ? -1000000000 : 0;
  return static_cast<int32_t>(std::lround(v));
}

std::string pair(int32_t x, int32_t y) { return std::to_string(x) + " " + std::to_string(y); }

void select_pen(int32_t colour) {
  HpglDriverState& s = state();
  // The sign is ignored, and the clamp keeps abs clear of the lowest int32_t, whose absolute value
  // does not fit. Numbers above the pen count wrap into 1 to pens(): with six pens, 8 becomes 2
  // and 12 becomes 6.
  int32_t pen = std::abs(std::clamp(colour, -1000000, 1000000));
  if (pen > pens()) {
    pen %= pens();
    if (pen == 0) pen = pens();
  }
  if (pen == s.pen) return;
  s.pen = pen;
  const std::string digits = std::to_string(pen);
  // Goes through put and not put_formatted, so the blank that pads a one-digit pen to two places
  // is kept.
  put("SP " + std::string(digits.size() < 2 ? 1 : 0, ' ') + digits + ";");
}

void select(std::span<int32_t> IDATA) {
  HpglDriverState& s = state();
  trace(1, {"hpg> f1 entry"});
  // The interface hands over the device's position in this list.
  if (const int32_t p = element_of(IDATA, 1); p >= 1 && p <= DEVICES) s.device = p;
  s.pen = 1;
  // These values make the driver forget the previous plot: line type -1 and the point -99, -99
  // stand for nothing drawn yet, and page_due makes the next open_frame write its full set-up.
  s.last_line_type = -1;
  s.page_due = true;
  s.file_written = false;
  s.last_x = s.last_y = -99;
  s.unit = PLOT_UNIT;
  trace(1, {"hpg> f1 exit"});
}

void begin(std::span<int32_t> IDATA, std::span<char> CDATA) {
  HpglDriverState& s = state();
  const std::span<char> given = first_elements(CDATA, static_cast<int>(FILE_NAME_LENGTH));
  const std::string_view name = trim_right(std::string_view(given.data(), given.size()));
  trace(2, {"hpg> f2 entry, idev,imode=", element_of(IDATA, 1), element_of(IDATA, 2)});
  trace(2, {"hpg> f2 entry, ch=", name});
  if (s.device == PLOTTER) {
    s.filopn = false;
    s.reclen = ONLINE_RECORD;
    // The plotter is opened under the fixed name DEV, so the name in CDATA counts only for the
    // file devices.
    plot_file_open(s.unit, "DEV");
  } else {
    s.filopn = true;
    s.reclen = FILE_RECORD;
    s.file_written = true;
    plot_file_open(s.unit, name);
  }
  trace(2, {"hpg> f2 exit "});
}

void end_picture() {
  HpglDriverState& s = state();
  trace(3, {"hpg> f3 entry, idev,filopn=", s.device, s.filopn});
  // The palette device parks its pen and ends the page; the others move the pen to the corner.
  if (s.device == PALETTE_FILE) {
    put_formatted("SP0;PU;PG;");
  } else {
    put_formatted("SP 0;PU;PA" + pair(s.maxx, s.maxy) + ";PU;");
  }
  // Leaves HP-GL/2 mode and returns to PCL, the counterpart of the %0B sent by open_frame.
  if (s.device == PCL5_FILE) put(std::string{ESC} + "%0A", true);
  if (s.device == PLOTTER || s.file_written) {
    // The lone blank exists to carry the flush. It has to use put, since put_formatted drops a
    // piece of one character.
    put(" ", true);
    plot_file_close(s.unit);
  }
  trace(3, {"hpg> f3 exit"});
}

void close_frame() {
  HpglDriverState& s = state();
  trace(6, {"hpg> f6 entry"});
  if (s.device == PLOTTER) {
    put(" ", true);
  } else {
    if (s.file_written && s.page_due) {
      put(" ", true);
      plot_file_close(s.unit);
      s.file_written = false;
    }
    if (s.device == PCL5_FILE) {
      // ESC E resets the printer and so discards the settings of the page; page_due is set so that
      // the next open_frame sends them all again.
      put(std::string{ESC} + "E", true);
      s.page_due = true;
    }
  }
  trace(6, {"hpg> f6 exit"});
}

void open_frame() {
  HpglDriverState& s = state();
  trace(7, {"hpg> f7 entry, idev=", s.device});
  if (!s.page_due) {
    s.page_due = true;
  } else {
    if (s.device == PCL5_FILE) {
      // The page orientation is a PCL command, so it must go out before %0B switches the printer
      // to HP-GL/2.
      put(std::string{ESC} + "&l1O", true);
      put(std::string{ESC} + "%0B", true);
    }
    put(";IN;");
    put(HANDSHAKE, true);
    if (s.device == PLOTTER) {
      // The set-up so far has been flushed to the unit, which is now closed and opened afresh; the
      // initialisation is therefore sent again below.
      recio::close_unit(s.unit, recio::CloseDisposal::Delete);
      plot_file_open(s.unit, "DEV");
    }
    put(";IN;");
    put(HANDSHAKE);
    put_formatted(";SP 1;PU;");
    // IP fixes the corner points onto which the following SC maps the window's limits, so it has
    // to come first.
    if (s.device == PALETTE_FILE) put_formatted("IP1500,500,11300,7410;");
    put_formatted("SC " + std::to_string(s.minx) + " " + std::to_string(s.maxx) + " " +
                  std::to_string(s.miny) + " " + std::to_string(s.maxy) + ";");
    if (s.device == PALETTE_FILE) {
      // NP sets the palette size before the PC entries fill it; the current pen is selected again
      // once its colour is defined.
      put_formatted("NP 16 ;CR ;");
      for (std::string_view pen : PALETTE) put_formatted(pen);
      put_formatted("SP " + std::to_string(s.pen) + ";");
    }
    s.page_due = false;
  }
  trace(7, {"hpg> f7 exit"});
}

void window(std::span<int32_t> IDATA) {
  HpglDriverState& s = state();
  trace(10, {"hpg> f10 entry"});
  s.minx = element_of(IDATA, 1);
  s.maxx = element_of(IDATA, 2);
  s.miny = element_of(IDATA, 3);
  s.maxy = element_of(IDATA, 4);
  // The palette device's picture sits in its input window (IP) with a margin.
  if (s.device == PALETTE_FILE) {
    // A window of 100 to 10000 in x becomes 200 to 11000, while y is left alone. The clamp keeps
    // the products within int32_t: 100000000 * 11 is 1100000000.
    s.minx = std::clamp(s.minx, -100000000, 100000000) * 2;
    s.maxx = std::clamp(s.maxx, -100000000, 100000000) * 11 / 10;
  }
  trace(10, {"hpg> f10 minx,maxx,miny,maxy=", s.minx, s.maxx, s.miny, s.maxy});
  trace(10, {"hpg> f10 exit"});
}

void line(std::span<int32_t> IDATA, std::span<float> X, std::span<float> Y) {
  HpglDriverState& s = state();
  const int32_t type = element_of(IDATA, 1);
  trace(11, {"hpg> f11 entry, ndsh,ncol=", type, element_of(IDATA, 2)});
  trace(11, {"hpg> f11 XI,Y1,X2,Y2=", element_of(X, 1), element_of(Y, 1), element_of(X, 2),
             element_of(Y, 2)});
  select_pen(element_of(IDATA, 2));
  if (type != s.last_line_type) {
    // A bare LT means a solid line and serves every type outside 1 to 6.
    put_formatted(type < 1 || type > 6 ? "LT;" : "LT " + std::to_string(type) + ";");
    s.last_line_type = type;
  }
  const int32_t x1 = nearest(element_of(X, 1)), y1 = nearest(element_of(Y, 1));
  const int32_t x2 = nearest(element_of(X, 2)), y2 = nearest(element_of(Y, 2));
  // Compared after rounding, in plotter units. A line that starts where the last one ended needs
  // no pen-up move: 0,0 to 10,5 and then 10,5 to 20,5 give "PU0 0;PD10 5" and "PD20 5".
  if (x1 == s.last_x && y1 == s.last_y) {
    put_formatted("PD" + pair(x2, y2));
  } else {
    put_formatted("PU" + pair(x1, y1) + ";PD" + pair(x2, y2));
  }
  s.last_x = x2;
  s.last_y = y2;
  trace(11, {"hpg> f11 exit"});
}

void text(std::span<int32_t> IDATA, std::span<float> X, std::span<float> Y,
          std::span<char> CDATA, int32_t ILEN) {
  HpglDriverState& s = state();
  const std::span<int32_t> shown = first_elements(IDATA, ILEN);
  trace(13, {"hpg> f13 entry, iarr=", std::span<const int32_t>(shown)});
  const std::string_view label = trim_right(std::string_view(CDATA.data(), CDATA.size()));
  trace(13, {"hpg> f13 ch=", label});
  // A size code outside 1 to 4 keeps the size of the label before; SR is sent with each label
  // either way.
  if (const int32_t size = element_of(IDATA, 3); size >= 1 && size <= 4) {
    s.char_width = CHARACTER_SIZES[size - 1].width;
    s.char_height = CHARACTER_SIZES[size - 1].height;
  }
  put_formatted(recio::format_text("(A,F4.2,1X,F4.2,A)", {"SR", s.char_width, s.char_height, ";"}));
  select_pen(element_of(IDATA, 1));
  // With a window 10000 units wide the label starts 120 units left of the given point.
  const int32_t x = nearest(element_of(X, 1) - LABEL_SHIFT * static_cast<float>(s.maxx - s.minx));
  const int32_t y = nearest(element_of(Y, 1));
  // The label right-aligned in its field: squeezing leaves one blank before a shorter one.
  const std::string_view kept = label.substr(0, std::min(label.size(), LABEL_FIELD));
  const std::string field = std::string(LABEL_FIELD - kept.size(), ' ') + std::string(kept);
  // ETX ends the label text in HP-GL; without it the plotter would draw the instructions that
  // follow as characters.
  put_formatted("PU;PA" + pair(x, y) + ";LB" + field + ETX + ";");
  trace(13, {"hpg> f13 exit"});
}

void polygon(std::span<int32_t> IDATA, std::span<float> X, std::span<float> Y, int32_t NR,
             int32_t& ISTAT) {
  HpglDriverState& s = state();
  const std::span<int32_t> head = first_elements(IDATA, 4);
  trace(14, {"hpg> f14 entry, IARR=", std::span<const int32_t>(head)});
  const int32_t n = element_of(IDATA, 1);
  // The corner count is checked against NR and both arrays, so corner() cannot index past their
  // ends. A count that does not fit gives status 1 before anything is written.
  const int32_t available =
      static_cast<int32_t>(std::min({static_cast<std::size_t>(std::max(NR, 0)), X.size(), Y.size()}));
  if (n < 1 || n > available) {
    ISTAT = 1;
    return;
  }
  select_pen(element_of(IDATA, 2));
  auto corner = [&](int32_t k) {
    return std::pair{nearest(X[static_cast<std::size_t>(k)]), nearest(Y[static_cast<std::size_t>(k)])};
  };
  const auto [x0, y0] = corner(0);
  // The pen must stand on the first corner before PM 0, because polygon mode takes the current
  // position as the polygon's start.
  if (x0 != s.last_x || y0 != s.last_y) {
    put_formatted("PU" + pair(x0, y0) + ";");
    s.last_x = x0;
    s.last_y = y0;
  }
  // The outline is drawn solid, and forgetting the line type makes the next line send its own LT
  // again.
  s.last_line_type = -1;
  put_formatted("LT;");
  if (s.device == PALETTE_FILE) put_formatted("PM 0;");
  for (int32_t k = 1; k <= n; ++k) {
    // The last step goes back to corner 0 and closes the outline: three corners are visited as 1,
    // 2, 0. Corners that round to the point just reached are skipped, so a single corner draws
    // nothing.
    const auto [x, y] = corner(k == n ? 0 : k);
    if (x == s.last_x && y == s.last_y) continue;
    put_formatted("PD" + pair(x, y) + ";");
    s.last_x = x;
    s.last_y = y;
  }
  // Ends the polygon and fills it; the other devices get the outline only.
  if (s.device == PALETTE_FILE) put_formatted("PM 2;FP;");
  trace(14, {"hpg> f14 exit"});
}

void device_list(std::span<int32_t> IDATA, std::span<char> CDATA, std::span<Logical> LDATA) {
  HpglDriverState& s = state();
  constexpr int32_t classes[DEVICES] = {3, 4, 4, 4};
  // Four names of eight characters in the order of the device constants. The order matters,
  // because a name's position here is the number that select and query later receive as the
  // device.
  declare_plot_devices(IDATA, CDATA, LDATA, s.debug_unit, s.trace, classes,
                       "HP7475A HPGL-OFLHPAN2-OFPCL5-OFL");
  trace(16, {"hpg> f16 entry, DBG,DBGALL=", static_cast<bool>(element_of(LDATA, 2)),
             static_cast<bool>(element_of(LDATA, 3))});
}

void query(std::span<int32_t> IDATA, std::span<float> X) {
  HpglDriverState& s = state();
  trace(17, {"hpg> f17 entry, idev=", element_of(IDATA, 1)});
  // Must be read before the answers overwrite IDATA(1), and before pens() is asked, since the pen
  // count depends on the device.
  if (const int32_t p = element_of(IDATA, 1); p >= 1 && p <= DEVICES) s.device = p;
  const bool palette = s.device == PALETTE_FILE;
  const int32_t head[10] = {pens(), 1, -1, 2, palette ? 15 : 6, 6, -1, 1, 1, 1};
  const int32_t metrics[8] = {50, 39, 31, 25, 80, 59, 48, 40};
  const int32_t six_pens[6] = {1, 5, -1, -1, 1, 5};
  const int32_t sixteen_pens[6] = {1, 16, 2, 15, 2, 15};
  // Fills IDATA(1) to IDATA(35) in consecutive blocks; only some pen entries differ between the
  // palette device and the others.
  for (int i = 1; i <= 10; ++i) set_element_of(IDATA, i, head[i - 1]);
  for (int i = 11; i <= 18; ++i) set_element_of(IDATA, i, metrics[i - 11]);
  for (int i = 19; i <= 24; ++i) set_element_of(IDATA, i, (palette ? sixteen_pens : six_pens)[i - 19]);
  for (int i = 25; i <= 35; ++i) set_element_of(IDATA, i, 0);
  set_element_of(X, 1, 0.75f);
  trace(17, {"hpg> f17 exit"});
}

void read_line(std::span<char> CDATA) {
  trace(19, {"hpg> f19 entry"});
  // Blanked first, so a failed read hands back an empty line and not the caller's old text.
  std::fill(CDATA.begin(), CDATA.end(), ' ');
  std::string line(FILE_NAME_LENGTH, ' ');
  if (recio::read_formatted(5, "(A80)", {line}) == recio::IO_OK)
    std::copy_n(line.begin(), std::min(line.size(), CDATA.size()), CDATA.begin());
  trace(19, {"hpg> f19 exit"});
}

void write_line(std::span<int32_t> IDATA, std::span<char> CDATA) {
  // IDATA(1) is the text's length, cut to PLOT_RECORD_ROOM and to what CDATA holds.
  const std::span<char> shown = first_elements(CDATA, std::min(element_of(IDATA, 1), PLOT_RECORD_ROOM));
  const std::string_view text(shown.data(), shown.size());
  trace(20, {"hpg> f20 entry, ch=", text});
  recio::write_line(6, text);
  trace(20, {"hpg> f20 exit"});
}

}  // namespace

int HPGDRV(int32_t& IFUNC, std::span<int32_t> IDATA, int32_t& NI, std::span<float> RDATA1,
           std::span<float> RDATA2, int32_t& NR, std::span<char> CDATA, int32_t& NC,
           std::span<Logical> LDATA, int32_t& NL, int32_t& ISTAT) {
  (void)NC;
  (void)NL;
  if (!driver_function(IFUNC, ISTAT)) return 0;
  const int32_t f = IFUNC;
  // Status 0 is set before the dispatch, so a function needs to touch ISTAT only to refuse, as
  // polygon does.
  ISTAT = 0;
  switch (f) {
    case 1: select(IDATA); break;
    case 2: begin(IDATA, CDATA); break;
    case 3: end_picture(); break;
    case 6: close_frame(); break;
    case 7: open_frame(); break;
    case 10: window(IDATA); break;
    case 11: line(IDATA, RDATA1, RDATA2); break;
    case 13: text(IDATA, RDATA1, RDATA2, CDATA, NI); break;
    case 14: polygon(IDATA, RDATA1, RDATA2, NR, ISTAT); break;
    case 16: device_list(IDATA, CDATA, LDATA); break;
    case 17: query(IDATA, RDATA1); break;
    case 19: read_line(CDATA); break;
    case 20: write_line(IDATA, CDATA); break;
    // Accepted with status 0 although nothing is done, unlike the group below, which is traced and
    // answered with status 1.
    case 21: trace(21, {"hpg> f21 entry, no action"}); break;
    case 4: case 5: case 8: case 9: case 12: case 15: case 18:
      trace(f, {"hpg> f" + std::to_string(f) + " entry, no action"});
      ISTAT = 1;
      break;
    default: ISTAT = 1; break;
  }
  return 0;
}

}  // namespace braxo
