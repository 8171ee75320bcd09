// The PostScript/EPS plot driver: a prolog of procedures written once, then lines, texts and
// filled polygons drawn by calling them; portrait pages hold two pictures, landscape pages one.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "control/env/settings_ini.hpp"
#include "platform/recio/recio.hpp"
#include "window/display/argument_elements.hpp"
#include "window/display/palette.hpp"
#include "window/display/screen_driver.hpp"
#include "window/graphics/plot_drivers.hpp"

namespace braxo {

namespace {

// Turns numbered interface calls into PostScript text. PSTDRV picks the routine by function
// number, and what must last between calls (page layout, open polyline, last point, pending page
// set-up) sits in the shared postscript_driver state. Selecting a device fixes layout and colour,
// beginning a plot reads the settings, opens the file and writes the prolog, and the drawing
// routines then only write operands followed by the name of a prolog procedure. Selection
// therefore has to come before the beginning of a plot, and the operand order of each call must
// match the stack order its procedure expects.
constexpr int32_t ONLINE = 1, OFFLINE = 2;
constexpr int32_t DEVICES = 4;
constexpr int32_t RECORD = 80;
constexpr std::size_t FILE_NAME_LENGTH = 80;
constexpr int32_t MAX_SEGMENTS = 49;  // a polyline of more is split
constexpr int32_t LAST_LINE_TYPE = 5;
// What the fields hold with a blank in front, to part them from the field before: beyond these
// F5.0 writes asterisks, and F8.2 numbers run into each other, which no reader takes.
constexpr float FIELD_LOW = -999.0f, FIELD_HIGH = 9999.0f;
// The device window that the console draws in, device units.
constexpr float DEVICE_WIDTH = 4096.0f, DEVICE_HEIGHT = 3120.0f;
// Must equal the shift written as text in fun10a by write_prolog; the bounding box is computed
// from this value.
constexpr float LOWER_HALF_SHIFT = -2940.0f;  // "fun10a": the second picture of a portrait page

using Items = std::vector<recio::OutItem>;

PostScriptDriverState& state() { return postscript_driver; }

// ---- The colour table --------------------------------------------------------------------------
using ColourRow = std::array<char, 18>;

ColourRow row_of(float r, float g, float b) {
  // Three fields of five characters, each followed by a blank, make the 18 of a row: "1.000 1.000
  // 1.000 ". The row is blank-filled first, so a shorter text still leaves valid separators.
  const std::string text = recio::format_text("(3(F5.3,1X))", {r, g, b});
  ColourRow row;
  row.fill(' ');
  std::copy_n(text.begin(), std::min(text.size(), row.size()), row.begin());
  return row;
}

std::array<ColourRow, 256> make_colour_table() {
  std::array<ColourRow, 256> t;
  constexpr float contour[14][3] = {
      {0.000f, 0.000f, 0.988f}, {0.000f, 0.471f, 0.988f}, {0.000f, 0.627f, 0.941f},
      {0.000f, 0.784f, 0.863f}, {0.000f, 0.871f, 0.627f}, {0.000f, 0.910f, 0.282f},
      {0.000f, 0.988f, 0.000f}, {0.753f, 0.988f, 0.000f}, {0.988f, 0.988f, 0.188f},
      {0.988f, 0.878f, 0.000f}, {0.988f, 0.690f, 0.000f}, {0.988f, 0.502f, 0.000f},
      {0.988f, 0.376f, 0.000f}, {0.988f, 0.000f, 0.000f}};
  // Colour 0 is white (the paper) and colour 1 is black.
  t[0] = row_of(1.0f, 1.0f, 1.0f);
  t[1] = row_of(0.0f, 0.0f, 0.0f);
  for (int c = 2; c <= 15; ++c) t[c] = row_of(contour[c - 2][0], contour[c - 2][1], contour[c - 2][2]);
  for (int k = 0; k < 32; ++k) {
    // Entries 16 to 47 run from white (k = 0 gives 1.0) to black (k = 31 gives 0.0).
    const float v = 1.0f - static_cast<float>(k) / 31.0f;
    t[16 + k] = row_of(v, v, v);
  }
  // The ramps of tints are those of the screen's palette (224, 225 and 240..255 black).
  for (int c = 48; c < 256; ++c) {
    const gui::Rgb& p = APPLICATION_PALETTE[static_cast<std::size_t>(c)];
    t[c] = row_of(p.red / 255.0f, p.green / 255.0f, p.blue / 255.0f);
  }
  return t;
}

std::string_view colour_row(int32_t colour) {
  // The table is built at the first call and lives on, so the returned view stays valid. Colours
  // outside 0..255 take the nearest end of the table.
  static const std::array<ColourRow, 256> table = make_colour_table();
  const ColourRow& row = table[static_cast<std::size_t>(std::clamp(colour, 0, 255))];
  return std::string_view(row.data(), row.size());
}

// ---- The page set-ups --------------------------------------------------------------------------
// Page point of a device point: (x0 + sx * X, y0 + sy * Y) in portrait, (x0 + sy * Y,
// y0 - sx * X) in landscape (turned by -90 degrees).
struct PageSetup {
  // The two strings go into the prolog, the four numbers serve only the bounding box. Both
  // describe the same transformation and have to be changed together.
  const char* translate;
  const char* scale;
  float x0, y0, sx, sy;
};
constexpr PageSetup PORTRAIT_A4{"  50 400 translate", "  0.1182 0.1134 scale", 50, 400, 0.1182f, 0.1134f};
constexpr PageSetup PORTRAIT_OTHER{"  90 410 translate", "  0.11 0.11 scale", 90, 410, 0.11f, 0.11f};
// The translation acts after the -90 degree turn, which takes (x, y) to (y, -x). The device origin
// at (-775, 20) thus lands on the page at (20, 775), which is why x0 and y0 look swapped and the
// sign differs.
constexpr PageSetup LANDSCAPE_A4{"  -775 20 translate", "  0.1807 0.1734 scale", 20, 775, 0.1807f, 0.1734f};
constexpr PageSetup LANDSCAPE_OTHER{"  -710 90 translate", "  0.15 0.15 scale", 90, 710, 0.15f, 0.15f};

const PageSetup& page_setup() {
  const PostScriptDriverState& s = state();
  // Any page size other than A4 uses the OTHER set-up of the same orientation.
  const bool a4 = s.page_size == "A4";
  if (s.portrait) return a4 ? PORTRAIT_A4 : PORTRAIT_OTHER;
  return a4 ? LANDSCAPE_A4 : LANDSCAPE_OTHER;
}

// The box on the page of every picture the set-up can place (both halves of a portrait page),
// one point wider all round for the lines' width.
std::string bounding_box() {
  const PageSetup& p = page_setup();
  float llx = 0, lly = 0, urx = 0, ury = 0;
  if (state().portrait) {
    llx = p.x0;
    urx = p.x0 + p.sx * DEVICE_WIDTH;
    // For portrait A4 the lower edge is 400 - 0.1134 * 2940 = 66.6 and the upper one 400 + 0.1134
    // * 3120 = 753.8. With the rounding outwards and the extra point the whole box becomes "49 65
    // 536 755".
    lly = p.y0 + p.sy * LOWER_HALF_SHIFT;
    ury = p.y0 + p.sy * DEVICE_HEIGHT;
  } else {
    // After the turn device Y runs across the page and device X down it, so the width comes from
    // DEVICE_HEIGHT and the lower edge from DEVICE_WIDTH.
    llx = p.x0;
    urx = p.x0 + p.sy * DEVICE_HEIGHT;
    lly = p.y0 - p.sx * DEVICE_WIDTH;
    ury = p.y0;
  }
  auto low = [](float v) { return std::to_string(static_cast<int>(std::floor(v)) - 1); };
  auto high = [](float v) { return std::to_string(static_cast<int>(std::ceil(v)) + 1); };
  return "%%BoundingBox: " + low(llx) + " " + low(lly) + " " + high(urx) + " " + high(ury);
}

// ---- Output ------------------------------------------------------------------------------------
void trace(int32_t function, const Items& items) {
  // The range test comes first because the function number indexes the 31 switches.
  if (function < 1 || function > 30 || !state().trace[function]) return;
  recio::write_list(state().debug_unit, std::span<const recio::OutItem>(items));
}

// Without a flush the piece stays in the shared record, and the next put or line_of continues on
// the same line if it fits.
void put(std::string_view piece, bool flush) { plot_record_put(PLOT_UNIT, RECORD, piece, flush); }
void line_of(std::string_view text) { put(text, true); }

// NaN is handled apart because clamp would hand it back unchanged. Values beyond the limits are
// drawn at the limit.
float held(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, FIELD_LOW, FIELD_HIGH); }

std::string one_real(float v) { return recio::format_text("(F8.2)", {held(v)}); }
std::string two_reals(float x, float y) { return recio::format_text("(2F8.2)", {held(x), held(y)}); }
std::string digit(int32_t v) { return std::string(1, static_cast<char>('0' + std::clamp(v, 0, 9))); }
std::string line_width_line() {
  // The clamp keeps the width within the three digits of I3.
  return recio::format_text("(I3,A)", {std::clamp(state().line_width, 0, 999), " setlinewidth"});
}

void close_polyline() {
  PostScriptDriverState& s = state();
  // The closing procedure is defined by the prolog, so nothing is written before that exists; the
  // flag is cleared in either case.
  if (s.prolog_written && s.polyline_open) line_of(" clspol");
  s.polyline_open = false;
}

// A polyline started at (x1, y1) towards (x2, y2).
void open_polyline(float x2, float y2, float x1, float y1, int32_t type, int32_t colour) {
  // opnpol takes its operands from the top of the stack: colour, line type, then the start for
  // moveto and last the end for lineto. That is why the end point is written first and the colour
  // last.
  std::string text = two_reals(x2, y2) + two_reals(x1, y1) + " " + digit(type);
  if (state().colour) text += " " + std::string(colour_row(colour));
  line_of(text + " opnpol");
}

// ---- The functions -----------------------------------------------------------------------------
void select(std::span<int32_t> IDATA) {
  PostScriptDriverState& s = state();
  // Devices 1 to 4 are portrait on-line, portrait off-line, landscape on-line and landscape
  // off-line. Device 3 gives kind (3 - 1) % 2 + 1 = 1 and portrait false. Numbers outside the
  // range take the nearest device.
  const int32_t p = std::clamp(element_of(IDATA, 1), 1, DEVICES);
  trace(1, {"Post> f1 entry, IDEV=", element_of(IDATA, 1)});
  s.kind = (p - 1) % 2 + 1;
  s.portrait = p < 3;
  float r = 0.0f;
  int32_t i = 0;
  std::string c;
  bool grey = false;
  INIRD(3, "[PostScript]", "Greyscale", r, i, grey, c);
  s.colour = !grey;
  // Only a note: fun10 itself is written by the next function 7, once the prolog that defines it
  // is in the file.
  s.page_due = true;
  s.polyline_open = false;
  s.last_x = s.last_y = 0.0f;
  s.last_colour = 1;
  // -1 matches no line type, as line() brings every type into 0..5.
  s.last_line_type = -1;
  trace(1, {"Post> f1 exit"});
}

void write_prolog() {
  const PostScriptDriverState& s = state();
  // The EPSF header has to be the first line of the file. The bounding box depends on orientation
  // and page size, so both must be settled before the prolog is written.
  if (s.encapsulated) {
    line_of("%!PS-Adobe-3.0 EPSF-3.0");
    line_of(bounding_box());
    line_of("%%Title: Text string");
    line_of("%%Creator: VORTANEX");
  }
  line_of("%!");
  line_of("%===================================");
  line_of("% Created : VORTANEX");
  line_of("% Program : BRAXO, the VORTANEX solver");
  line_of("% Driver  : PostScript plot driver");
  line_of(s.portrait ? "% Layout  : portrait, two pictures a page"
                     : "% Layout  : landscape, one picture a page");
  line_of("%===================================");
  // Heights in device units, shrunk by the page scale: 80 at 0.1134 is about 9 points on a
  // portrait A4 page.
  constexpr int32_t font_sizes[4] = {80, 70, 60, 50};
  for (int n = 1; n <= 4; ++n) {
    line_of("/txtsiz" + std::to_string(n));
    line_of(" /Courier findfont");
    line_of(std::string(13, ' ') + std::to_string(font_sizes[n - 1]) + " scalefont");
    line_of(" def");
  }
  constexpr std::string_view dashes[6] = {
      "{ [] 0 setdash % SOLID",          "{ [4 10] 0 setdash % DOTTED",
      "{ [15 25] 0 setdash % DASHED",    "{ [4 10 15 25] 0 setdash % DASHDOT",
      "{ [30 25] 0 setdash % LONG DASH", "{ [30 25 4 25] 0 setdash % LONG DASH DOT"};
  for (int n = 0; n <= LAST_LINE_TYPE; ++n) {
    line_of("/linetyp" + std::to_string(n));
    line_of(dashes[n]);
    line_of("} def");
  }
  const PageSetup& p = page_setup();
  line_of("/fun10");
  line_of("{");
  // The width is set before the scale but still counts in device units, since PostScript applies
  // the transformation in force when it strokes.
  line_of(line_width_line());
  if (s.portrait) {
    line_of(p.translate);
    line_of(p.scale);
    line_of("} def");
    line_of("/fun10a");
    // The shift is in device units because fun10 has already set the scale. It is relative, so
    // running it twice on a page would move the picture twice.
    line_of("{ 0 -2940 translate");
    line_of("} def");
  } else {
    line_of("  -90 rotate");
    line_of(p.translate);
    line_of(p.scale);
    line_of("} def");
  }
  line_of("/fun13");
  // The size number is on top of the stack and each of the four comparisons uses up one copy,
  // hence three dups. Beneath it lie the position, the colour if there is one, and the string, in
  // the order moveto, setrgbcolor and show take them.
  line_of("{  dup dup dup");
  for (int n = 1; n <= 4; ++n)
    line_of("   " + std::to_string(n) + " eq {txtsiz" + std::to_string(n) + " setfont} if");
  line_of("   moveto");
  line_of(s.colour ? "   setrgbcolor show" : "   show");
  line_of("} def");
  // fun14 fills the polygon held in the arrays xpos and ypos, which polygon() has to define just
  // before the call. Its loop runs from index 1 to length - 1 and closepath adds the last side.
  for (std::string_view text :
       {"/fun14", "{", " /xlen xpos length 1 sub def", " newpath", " xpos 0 get ypos 0 get moveto",
        " 1 1 xlen { /indx exch def", " xpos indx get", " ypos indx get", " lineto } for",
        " closepath"})
    line_of(text);
  // Without colour the grey level is set back to black after the fill, so that later lines and
  // texts do not inherit it.
  line_of(s.colour ? " setrgbcolor fill" : " setgray fill  0 setgray");
  line_of("} def");
  line_of("/opnpol");
  line_of("{");
  // The colour is on top of the stack and must be taken off before the line type can be compared.
  if (s.colour) line_of("  setrgbcolor");
  // Five dups make six copies, one for each comparison with the types 0 to 5. A further line type
  // needs another dup here as well as its linetyp procedure.
  line_of("  dup dup dup dup dup");
  for (int n = 0; n <= LAST_LINE_TYPE; ++n)
    line_of("   " + std::to_string(n) + " eq {linetyp" + std::to_string(n) + "} if");
  for (std::string_view text : {"  newpath", "  moveto", "  lineto", "} def", "/clspol", "{",
                                "  stroke", "} def", " "})
    line_of(text);
}

void begin(std::span<char> CDATA, std::span<Logical> LDATA) {
  PostScriptDriverState& s = state();
  trace(2, {"Post> f2 entry"});
  float r = 0.0f;
  int32_t i = 0;
  std::string c;
  bool encapsulated = false;
  // The settings are read before the file is opened, because the file's extension and the contents
  // of the prolog depend on them.
  INIRD(3, "[PostScript]", "Encapsulated", r, i, encapsulated, c);
  s.encapsulated = encapsulated;
  // Reports the setting back to the caller in LDATA(1).
  set_element_of(LDATA, 1, Logical(encapsulated));
  bool unused = false;
  // Set anew for every plot, so that a width from an earlier one does not linger as the default.
  s.line_width = 1;
  INIRD(2, "[Postscript]", "Linewidth", r, s.line_width, unused, c);
  // The default is padded with blanks to 200 characters, the length of the page_size field.
  std::string size(200, ' ');
  size.replace(0, 2, "A4");
  INIRD(4, "[Postscript]", "Pagesize", r, i, unused, size);
  s.page_size = size;

  std::string name = "DEV";
  // On-line devices write to "DEV"; only off-line ones take the caller's name.
  if (s.kind == OFFLINE) {
    const std::span<char> given = first_elements(CDATA, static_cast<int>(FILE_NAME_LENGTH));
    name = std::string(trim_right(std::string_view(given.data(), given.size())));
    const bool printer = name.starts_with("LPT") || name.starts_with("lpt");
    // "plot1" becomes "plot1.ps", or "plot1.eps" when encapsulated; "plot1.txt" and "LPT1" stay as
    // they are. A blank name stays empty, and plot_file_open then turns it into "PRN".
    if (!name.empty() && name.find('.') == std::string::npos && !printer)
      name += s.encapsulated ? ".eps" : ".ps";
  }
  trace(2, {"Post> f2 filnam ", name});
  plot_file_open(PLOT_UNIT, name);
  write_prolog();
  // From here on close_polyline may write its closing call.
  s.prolog_written = true;
  s.half_page = true;
  trace(2, {"Post> f2 exit"});
}

void close_frame() {
  PostScriptDriverState& s = state();
  trace(6, {"Post> f6 entry"});
  if (s.portrait) {
    // In portrait the first close moves the origin to the lower half and clears half_page, so no
    // page is ejected. The second sets it again and reaches showpage. In landscape the flag keeps
    // the true that begin() gave it, so each close ejects a page.
    if (s.half_page) line_of("fun10a");
    s.half_page = !s.half_page;
  }
  if (s.half_page) {
    line_of("showpage");
    // showpage resets the transformation and line width, so fun10 has to run again before the next
    // picture.
    s.page_due = true;
  }
  trace(6, {"Post> f6 exit"});
}

void line(std::span<int32_t> IDATA, std::span<float> X, std::span<float> Y) {
  PostScriptDriverState& s = state();
  trace(11, {"Post> f11 entry"});
  int32_t type = element_of(IDATA, 1);
  // Unknown line types are drawn solid.
  if (type < 0 || type > LAST_LINE_TYPE) type = 0;
  const int32_t colour = std::clamp(element_of(IDATA, 2), 0, 255);
  const float x1 = element_of(X, 1), y1 = element_of(Y, 1);
  const float x2 = element_of(X, 2), y2 = element_of(Y, 2);
  // Colour and dash pattern apply to a whole path when it is stroked, so a change of either must
  // end the polyline first. Without colour output a new colour number makes no difference to the
  // path and does not break it.
  if (s.colour && s.polyline_open && colour != s.last_colour) {
    line_of(" clspol % new colour");
    s.polyline_open = false;
  }
  if (type != s.last_line_type) {
    if (s.polyline_open) line_of(" clspol % new lt ");
    s.polyline_open = false;
  }
  // The opening segment is not counted, so the split comes when 50 more have been added: a path
  // holds at most 51 segments.
  if (s.polyline_open && s.segments > MAX_SEGMENTS) {
    line_of(" clspol % split ");
    s.polyline_open = false;
  }
  // Comes after the three checks, because each of them may have just closed the polyline.
  if (!s.polyline_open) {
    open_polyline(x2, y2, x1, y1, type, colour);
    s.polyline_open = true;
    s.segments = 0;
  } else {
    // Points are compared in whole device units. After an end at x = 100.2 a start at 100.4
    // carries straight on, while one at 100.6 rounds to 101 and needs a moveto, which leaves a gap
    // inside the same path.
    if (std::lround(held(x1)) != std::lround(held(s.last_x)) ||
        std::lround(held(y1)) != std::lround(held(s.last_y)))
      line_of(two_reals(x1, y1) + " moveto");
    line_of(two_reals(x2, y2) + " lineto");
    ++s.segments;
  }
  // Kept for the next call, which decides from these whether it can continue the polyline.
  s.last_x = x2;
  s.last_y = y2;
  s.last_colour = colour;
  s.last_line_type = type;
  trace(11, {"Post> f11 exit"});
}

// A PostScript string of the text: backslashes doubled, parentheses escaped.
std::string escaped(std::string_view text) {
  // The text a(b) comes out as (a\(b\)). Without the backslashes an unpaired parenthesis would end
  // the string early or leave it open.
  std::string out = "(";
  for (char c : text) {
    if (c == '\\' || c == '(' || c == ')') out += '\\';
    out += c;
  }
  return out + ")";
}

void text(std::span<int32_t> IDATA, std::span<float> X, std::span<float> Y,
          std::span<char> CDATA, int32_t NC) {
  trace(13, {"Post> f13 entry"});
  const std::span<char> given = first_elements(CDATA, NC);
  const std::string_view label(given.data(), given.size());
  trace(13, {"     CH  >", label, "<"});
  trace(13, {"   CHLEN=", NC});
  if (NC > 0) {
    // The string is left in the record and the operands follow on the same line if they fit,
    // otherwise on the next. PostScript takes a line end between operands as a blank, so both read
    // the same.
    put(escaped(label), false);
    // IDATA(3) is the text size, held to the four fonts that fun13 knows; IDATA(1) is the colour.
    const std::string place = two_reals(element_of(X, 1), element_of(Y, 1)) + " " +
                              digit(std::clamp(element_of(IDATA, 3), 1, 4)) + " fun13";
    if (state().colour) {
      put(" " + std::string(colour_row(element_of(IDATA, 1))) + " " + place, true);
    } else {
      put(" " + place, true);
    }
  }
  trace(13, {"Post> f13 exit"});
}

void coordinates(std::string_view head, std::span<const float> values) {
  put(head, false);
  // F5.0 fills all five places for 9999 or -999, so the blank after it is what parts the numbers.
  // Each number is a piece of its own, so a long list breaks into records only between numbers.
  for (float v : values) put(recio::format_text("(F5.0)", {held(v)}) + " ", false);
  put("] def ", true);
}

void polygon(std::span<int32_t> IDATA, std::span<float> X, std::span<float> Y, int32_t NR,
             int32_t& ISTAT) {
  const PostScriptDriverState& s = state();
  trace(14, {"Post> f14 entry"});
  int32_t n = element_of(IDATA, 1);
  trace(14, {"Post> NPOINTS ", n});
  // The point count is checked against NR and both arrays, so the accesses below stay within them.
  // A count that fails leaves with status 1 and writes nothing to the plot.
  const int32_t available =
      static_cast<int32_t>(std::min({static_cast<std::size_t>(std::max(NR, 0)), X.size(), Y.size()}));
  if (n < 1 || n > available) {
    ISTAT = 1;
    return;
  }
  const std::size_t last = static_cast<std::size_t>(n - 1);
  // A last point that repeats the first is dropped, as fun14 closes the path itself: a triangle
  // given as four points goes on with n = 3. The test on n keeps a single point from being
  // compared with itself and removed.
  if (n > 1 && std::lround(held(X[last])) == std::lround(held(X[0])) &&
      std::lround(held(Y[last])) == std::lround(held(Y[0])))
    --n;
  const std::span<const float> xs = X.first(static_cast<std::size_t>(n));
  const std::span<const float> ys = Y.first(static_cast<std::size_t>(n));
  coordinates("/xpos [", xs);
  coordinates("/ypos [", ys);
  const int32_t fill = element_of(IDATA, 2);
  trace(14, {"Post> COLOUR ", fill});
  if (s.colour) {
    line_of("   " + std::string(colour_row(fill)) + " fun14");
  } else {
    // Fill 0 is white, the others are fifteenths of white: 3 gives 0.20 and 15 gives 1.00.
    const float grey = fill == 0 ? 1.0f : static_cast<float>(fill) / 15.0f;
    trace(14, {"PCOL VAL ", grey});
    line_of(one_real(grey) + " fun14");
  }
  const int32_t edge = element_of(IDATA, 4);
  // The outline is drawn only on request, when its colour differs from the fill and at least two
  // points are left.
  if (element_of(IDATA, 3) == 1 && edge != fill && n >= 2) {
    // Width 0 is the thinnest line the output device can draw. It holds until changed, so the
    // normal width is written again after the outline.
    if (!s.portrait) line_of("0 setlinewidth");
    open_polyline(xs[1], ys[1], xs[0], ys[0], 0, edge);
    for (int32_t k = 2; k <= n; ++k) {
      // The last step returns to point 0: with n = 3 the lines go to points 2 and 0, the opening
      // call having drawn 0 to 1.
      const std::size_t i = static_cast<std::size_t>(k == n ? 0 : k);
      line_of(two_reals(xs[i], ys[i]) + " lineto");
    }
    // Written directly, without touching polyline_open: PSTDRV has already ended any polyline of
    // the line function before coming here.
    line_of(" clspol");
    if (!s.portrait) line_of(line_width_line());
  }
  trace(14, {"Post> f14 exit"});
}

void device_list(std::span<int32_t> IDATA, std::span<char> CDATA, std::span<Logical> LDATA) {
  PostScriptDriverState& s = state();
  // The classes and the 8-character names below are in the order that select() decodes, on-line
  // before off-line and portrait before landscape.
  constexpr int32_t classes[DEVICES] = {3, 4, 3, 4};
  declare_plot_devices(IDATA, CDATA, LDATA, s.debug_unit, s.trace, classes,
                       "PS.P-ONLPS.P-OFLPS.L-ONLPS.L-OFL");
  // Traced only now, because the call above is what sets the switches and the debug unit.
  trace(16, {"Post> f16 entry, DBG,DBGALL=", static_cast<bool>(element_of(LDATA, 2)),
             static_cast<bool>(element_of(LDATA, 3))});
  trace(16, {"Post> f16 exit"});
}

void query(std::span<int32_t> IDATA, std::span<float> X) {
  trace(17, {"Post> f17 entry, idev=", element_of(IDATA, 1)});
  constexpr int32_t answer[33] = {16, 1,  0,  2,  15, 4,  0,  1,  1, 0, 51, 47, 43, 39, 65, 60, 55,
                                  50, 1,  0,  1,  14, 1,  1,  0,  0, 0, 0,  0,  0,  0,  0,  0};
  // The answer is fixed and overwrites IDATA from element 1 on, so the device number passed in has
  // to be traced first.
  for (int i = 1; i <= 33; ++i) set_element_of(IDATA, i, answer[i - 1]);
  set_element_of(X, 1, 0.8f);
  trace(17, {"Post> f17 exit"});
}

}  // namespace

int PSTDRV(int32_t& IFUNC, std::span<int32_t> IDATA, int32_t& NI, std::span<float> RDATA1,
           std::span<float> RDATA2, int32_t& NR, std::span<char> CDATA, int32_t& NC,
           std::span<Logical> LDATA, int32_t& NL, int32_t& ISTAT) {
  (void)NI;
  (void)NL;
  // A number that driver_function turns down ends the call with no output and with ISTAT as that
  // function left it.
  if (!driver_function(IFUNC, ISTAT)) return 0;
  const int32_t f = IFUNC;
  // Successive calls of function 11 share one path; any other function ends it first. This also
  // means the path is stroked before function 4 closes the file and before function 6 moves or
  // ejects the page.
  if (f != 11) close_polyline();
  ISTAT = 0;
  PostScriptDriverState& s = state();
  switch (f) {
    case 1: select(IDATA); break;
    case 2: begin(CDATA, LDATA); break;
    case 3:
      trace(3, {"Post> f3 entry"});
      line_of("showpage");
      trace(3, {"Post> f3 exit"});
      break;
    case 4:
      trace(4, {"Post> f4 entry"});
      // Stops close_polyline from writing to the closed unit until a new plot has its prolog.
      s.prolog_written = false;
      plot_file_close(PLOT_UNIT);
      trace(4, {"Post> f4 exit"});
      break;
    case 6:
      close_frame();
      ISTAT = 1;
      break;
    case 7:
      trace(7, {"Post> f7 entry"});
      // fun10 may run only once a page: its translate and scale add to what is in force, so a
      // second run for the lower portrait picture would shrink and shift it again.
      if (s.page_due) {
        line_of("fun10");
        s.page_due = false;
      }
      trace(7, {"Post> f7 exit"});
      break;
    case 10:
      trace(10, {"Post> f10 entry"});
      trace(10, {"Post> f10 exit"});
      break;
    case 11: line(IDATA, RDATA1, RDATA2); break;
    case 13: text(IDATA, RDATA1, RDATA2, CDATA, NC); break;
    case 14: polygon(IDATA, RDATA1, RDATA2, NR, ISTAT); break;
    case 16: device_list(IDATA, CDATA, LDATA); break;
    case 17: query(IDATA, RDATA1); break;
    // These functions draw nothing and answer status 1.
    case 5: case 8: case 9:
      trace(f, {"Post> f" + std::to_string(f) + " entry"});
      if (f != 5) trace(f, {"Post> f" + std::to_string(f) + " exit"});
      ISTAT = 1;
      break;
    case 15:
      trace(15, {"Post> f15 not implemented."});
      ISTAT = 1;
      break;
    case 19: case 20:
      trace(f, {"Post> f" + std::to_string(f) + " not implemented"});
      ISTAT = 1;
      break;
    default: ISTAT = 1; break;
  }
  return 0;
}

}  // namespace braxo
