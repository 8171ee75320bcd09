// PARTIN: inlet lines into start records.
#include "models/particles/inlet_data.hpp"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "util/files/file_opening.hpp"
#include "control/env/file_references.hpp"
#include "control/env/trace.hpp"
#include "control/time_step_words.hpp"
#include "models/particles/cell_geometry.hpp"
#include "models/particles/start_records.hpp"
#include "models/particles/tracker_common.hpp"
#include "models/particles/tracker_hook.hpp"
#include "models/particles/tracker_messages.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/q1_readers.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/read_failures.hpp"
#include "util/misc/text_words.hpp"

namespace braxo {
namespace {

constexpr float UNREAD = -1.0e30f;          // the hook's preset: no value
constexpr float UNREAD_LIMIT = -1.0e20f;    // below it an item has no value
constexpr float NOT_GIVEN = 1.0e19f;        // a value no line has given
constexpr std::string_view START_MARK = "<TRAKON-INLET-DATA>";
constexpr std::string_view END_MARK = "<END-TRAKON-INLET>";
constexpr int32_t MESSAGE_WIDTH = 80;

// The items of one line: words 1..20 of 20 characters and the length each had in the line.
struct InletLine {
  std::string text;                                 // upper case, as shown in warnings
  FixedText<INLET_ITEM_LENGTH> item[INLET_MAX_ITEMS + 1];
  int32_t length[INLET_MAX_ITEMS + 1] = {};
  int32_t count = 0;                                // items kept (at most 20)
  int32_t total = 0;                                // items in the line
  std::string_view word(int32_t k) const { return item[k].trimmed(); }
};

// Per call of PARTIN: the values of the last lines read (items absent from a line keep them).
struct InletState {
  std::array<float, INLET_MAX_ITEMS + 1> value{};
  int32_t nread = 0;
  int32_t pass = 0;
  std::string file;  // the inlet file, for the messages
};

// ---- Reading items -------------------------------------------------------------------------

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A real number as Fortran's (F20.0) reads it, checked whole before it is converted: optional
// sign, digits with at most one point (at least one digit), and an exponent E[sign]digits or
// sign digits. Anything else ("1.2.3", "1E", "+", "--5", "NAN") does not read.
bool read_real(std::string_view s, float& value) {
  if (s.empty() || s.find_first_not_of("-+0123456789.Ee") != std::string_view::npos) return false;
  std::size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  std::size_t digits = 0;
  while (i < s.size() && is_digit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  std::string text(s.substr(0, i));
  if (i < s.size()) {
    std::size_t e = i;
    if (s[e] == 'E' || s[e] == 'e') ++e;
    else if (s[e] != '+' && s[e] != '-') return false;
    std::size_t j = e;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    const std::size_t exponent_digits_start = j;
    while (j < s.size() && is_digit(s[j])) ++j;
    if (j == exponent_digits_start || j != s.size()) return false;
    text += 'E';
    text += s.substr(e, j - e);
  }
  const double v = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) return false;
  value = static_cast<float>(v);
  return true;
}

// The keyword an item asks for, 0 for none.
int32_t keyword_of(std::string_view item) {
  if (item.empty()) return 0;
  constexpr std::string_view LEADING = "XYZUVW";
  if (const std::size_t k = LEADING.find(item.front()); k != std::string_view::npos) {
    return static_cast<int32_t>(k) + 1;
  }
  if (item.substr(0, 3) == "DIA") return 7;
  if (item == "LDEN") return 8;
  if (item == "MDOT") return 9;
  if (item.substr(0, 3) == "NUM") return 10;
  if (item.substr(0, 3) == "TEM") return 11;
  if (item == "SDEN") return 12;
  return 0;
}

void split(InletLine& line) {
  int32_t count = 0;
  SPLTLN(line.text, line.item, count, std::span<int32_t>(line.length),
         static_cast<int32_t>(line.text.size()));
  line.count = count;
  WordPlace places[INLET_LINE_LENGTH];
  line.total = find_words(line.text, static_cast<int32_t>(line.text.size()), places);
}

std::string shown(const std::string& text) {
  return text.substr(0, std::min<std::size_t>(text.size(), MESSAGE_WIDTH));
}

void unreadable_line(const std::string& text) {
  tracker_warning(7, {" Error reading inlet data in line:", shown(text), " Line discarded"});
}

void wrong_item_count(const InletLine& line, int32_t read) {
  const TrackerCommon& t = TRKCOM;
  const bool numb_allowed = t.GPTYPE == 10 || t.GPTYPE >= 30;
  const std::string count =
      recio::format_text("(2(A,I3))", {" Read: ", read, " Needed: ", t.NITEMS - 1});
  const std::string with_numb =
      recio::format_text("(A,I3)", {" or (if NUMB supplied): ", t.NITEMS});
  if (numb_allowed) {
    tracker_warning(6, {" Error reading inlet data in line:", shown(line.text),
                        " Not enough or too many data items for", " this particle:", count,
                        with_numb, " The data line has been ignored."});
  } else {
    tracker_warning(6, {" Error reading inlet data in line:", shown(line.text),
                        " Not enough or too many data items for", " this particle:", count,
                        " The data line has been ignored."});
  }
}

// ---- One start ------------------------------------------------------------------------------

// A coordinate on a cell face is moved off it into the cell above (faces at 0 and at the far end
// of the domain stay inside).
float off_faces(float c, float extent, int32_t faces_location, int32_t n, float step) {
  if (c == 0.0f) return 1.0e-6f;
  if (c == extent) return extent - 2.0e-6f;
  for (int32_t i = 1; i < n; ++i)
    if (faces_location > 0 && c == F[int64_t{faces_location} + i]) return c + step;
  return c;
}

// The range holds the value with margins of one per cent.
void widen(ValueRange& r, float v) {
  widen_range(r, 0.99f * v);
  widen_range(r, 1.01f * v);
}

void default_if_empty(ValueRange& r, float lo, float hi) {
  if (std::fabs(r.lo + r.hi) < 1.0e-5f && std::fabs(r.lo) + std::fabs(r.hi) < 1.0e-5f) {
    r.lo = lo;
    r.hi = hi;
  }
  if (r.lo > r.hi) {
    r.lo = lo;
    r.hi = hi;
  }
}

// The Cartesian position of a polar start, as the record holds it.
void record_position(float angle, float radius, float& x, float& y) {
  double cx, cy;
  polar_to_cartesian(angle, radius, cx, cy);
  x = static_cast<float>(cx);
  y = static_cast<float>(cy);
}

// Polar starts: angle and radius within the domain. False when the start lies beyond the outer
// radius (Warning 005 written).
bool place_polar_start(float* r) {
  const TrackerCommon& t = TRKCOM;
  float angle = r[IXYZP + 1];
  float radius = std::max(r[IXYZP + 2], 1.0e-5f);
  if (radius > t.YEXT) {
    warning_005(t.LSTLAB);
    return false;
  }
  if (angle == 0.0f) angle = 1.0e-6f;
  if (angle == t.XEXT) angle = t.XEXT - 1.0e-6f;
  float x = 0.0f;
  float y = 0.0f;
  record_position(angle, radius, x, y);
  // Straight above the axis on the outer radius the start would lie on the domain's corner:
  // it is kept just inside the outer radius.
  if (y - t.YEXT == t.YEXT) record_position(angle, t.YEXT - 1.0e-5f, x, y);
  r[IXYZP + 1] = x;
  r[IXYZP + 2] = y;
  return true;
}

void snap_to_cells(float* r) {
  const TrackerCommon& t = TRKCOM;
  if (t.CARGRD) {
    r[IXYZP + 1] = off_faces(r[IXYZP + 1], t.XEXT, KXXU, NX, 1.0e-6f);
    r[IXYZP + 2] = off_faces(r[IXYZP + 2], t.YEXT, KYYV, NY, 2.0e-6f);
  }
  if (!BFC) r[IXYZP + 3] = off_faces(r[IXYZP + 3], t.ZEXT, KZZW, NZ, 1.0e-6f);
}

// Record words of one start from the values; false when the start is not kept.
bool make_record(const InletState& s, int32_t numb, float* r) {
  TrackerCommon& t = TRKCOM;
  int32_t v = 0;
  auto next = [&]() { return ++v <= INLET_MAX_ITEMS ? s.value[v] : NOT_GIVEN; };
  r[REC_LABEL] = new_start_label(t.LSTLAB);
  r[IXYZP + 1] = NX != 1 ? next() : t.XEXT / 2.0f;
  r[IXYZP + 2] = NY != 1 ? next() : t.YEXT / 2.0f;
  r[IXYZP + 3] = NZ != 1 ? next() : t.ZEXT / 2.0f;
  if (t.GPTYPE == 10) {
    for (int32_t w = INLVEL + 1; w <= t.NWREC; ++w) r[w] = 0.0f;
  } else {
    r[INLVEL + 1] = NX > 1 || (t.AXISYM && LSTORD(stdvar::U1)) ? next() : 0.0f;
    r[INLVEL + 2] = NY > 1 ? next() : 0.0f;
    r[INLVEL + 3] = NZ > 1 ? next() : 0.0f;
    for (int32_t w = INLDIA; w <= t.NWREC; ++w) r[w] = next();
  }
  if (t.GPOLAR && !place_polar_start(r)) return false;
  snap_to_cells(r);
  if (t.NWREC >= INLSOF) {
    r[INLSOF] = t.GPHASE && r[INLTEM] < t.phase_change_upper ? 1.0f : 0.0f;
  }
  if (t.GPTYPE == 10 || t.GPTYPE == 20) {
    r[INLNUM] = 0.0f;
  } else {
    const float d = r[INLDIA];
    float flow = r[INLNUM] / (t.PI * d * d * d * r[INLIQD] / 6.0f);
    if (!STEADY) flow *= DT;
    if (!t.GTURBM) flow *= static_cast<float>(numb);
    r[INLNUM] = flow;
  }
  widen(t.RNGDIA, r[INLDIA]);
  widen(t.RNGTPA, r[INLTEM]);
  widen(t.RNGVEL, std::sqrt(r[INLVEL + 1] * r[INLVEL + 1] + r[INLVEL + 2] * r[INLVEL + 2] +
                            r[INLVEL + 3] * r[INLVEL + 3]));
  return true;
}

// ---- One line --------------------------------------------------------------------------------

// The items of the time window at the end of a line; false (and the line skipped) when the line
// is not for this time or the window does not read.
bool within_time_window(const InletLine& line, int32_t& n) {
  const TrackerCommon& t = TRKCOM;
  if (n <= t.NITEMS) return true;
  float earliest = 0.0f;
  float latest = 0.0f;
  const bool whole = line.length[n - 1] <= INLET_ITEM_LENGTH && line.length[n] <= INLET_ITEM_LENGTH;
  if (!whole || !read_real(line.word(n - 1), earliest) || !read_real(line.word(n), latest)) {
    if (t.GSHOW) unreadable_line(line.text);
    return false;
  }
  n -= 2;
  const float time = TIM - DT;
  return earliest <= time && time <= latest;
}

bool count_fits(int32_t n) {
  const TrackerCommon& t = TRKCOM;
  if (t.GPTYPE >= 20 && t.GPTYPE <= 29) return n == t.NITEMS - 1;
  return n == t.NITEMS - 1 || n == t.NITEMS;
}

// The number of starts, or of particles per start, a line asks for; 0 when it does not read as a
// whole number from 1 up.
int32_t numb_of(float v) {
  if (!(v >= 0.5f && v < 2147483647.0f)) return 0;
  return static_cast<int32_t>(std::lround(v));
}

// The diameter and liquid density of a line with particle data are positive.
bool particle_data_valid(const InletState& s) {
  const TrackerCommon& t = TRKCOM;
  if (t.GPTYPE == 10 || t.GPTYPE == 20) return true;
  int32_t before = (NX != 1) + (NY != 1) + (NZ != 1);
  before += (NX > 1 || (t.AXISYM && LSTORD(stdvar::U1))) + (NY > 1) + (NZ > 1);
  const int32_t dia = before + 1;
  const int32_t liq = before + 2;
  if (liq > INLET_MAX_ITEMS) return false;
  return s.value[dia] > 0.0f && s.value[liq] > 0.0f;
}

void take_line(InletState& s, InletLine& line) {
  TrackerCommon& t = TRKCOM;
  if (line.total > INLET_MAX_ITEMS) {
    wrong_item_count(line, line.total);
    return;
  }
  int32_t n = line.count;
  if (!within_time_window(line, n)) return;
  for (int32_t k = 1; k <= n; ++k) {
    const float v = line.length[k] > INLET_ITEM_LENGTH ? UNREAD : inlet_item_value(line.word(k));
    if (v < UNREAD_LIMIT) {
      unreadable_line(line.text);
      return;
    }
    s.value[k] = v;
  }
  if (!count_fits(n)) {
    wrong_item_count(line, n);
    return;
  }
  int32_t numb = 1;
  if (s.pass == 2 && n == t.NITEMS && !(t.GPTYPE >= 11 && t.GPTYPE <= 29)) {
    numb = numb_of(s.value[n]);
    if (numb == 0) {
      unreadable_line(line.text);
      return;
    }
  }
  if (!particle_data_valid(s)) {
    unreadable_line(line.text);
    return;
  }
  const int32_t copies = t.GTURBM ? numb : 1;
  for (int32_t c = 1; c <= copies; ++c) {
    t.LSTLAB += 1;
    s.nread += 1;
    require_record_room(t.NWREC);
    if (!make_record(s, numb, F + t.LASTF)) {
      s.nread -= 1;
      return;
    }
    t.LASTF += t.NWREC;
  }
}

// A line that cannot be read, or that holds a byte that is no character (a device or a binary
// file in the place of the inlet file, which would be searched for ever), ends the tracking,
// naming the file and the line.
void unreadable_inlet_file(const std::string& place) {
  tracker_fatal(308, {" Inlet data cannot be read:", place});
}

// The next line of the inlet file; false at its end.
bool next_inlet_line(int32_t unit, std::string& raw) {
  const int status = recio::read_line(unit, raw);
  if (status == recio::IO_END_OF_FILE) return false;
  if (status != recio::IO_OK) unreadable_inlet_file(latest_read_failure_line());
  if (const size_t column = recio::non_text_column(raw); column > 0) {
    unreadable_inlet_file(text_line_place(
        unit, "a byte that is no character, in column " + std::to_string(column)));
  }
  return true;
}

// Lines of the open unit up to the end mark or the end of the file; true when the end mark ended
// them.
bool read_lines(InletState& s, int32_t unit, bool mark_search) {
  std::string raw;
  InletLine line;
  while (next_inlet_line(unit, raw)) {
    const bool indented = raw.size() < 2 ? raw.find_first_not_of(' ') == std::string::npos
                                         : raw[0] == ' ' && raw[1] == ' ';
    if (mark_search && !indented) continue;
    if (raw.find_first_not_of(' ') == std::string::npos) continue;
    if (raw.find('*') != std::string::npos) continue;
    line.text = std::string(trim_right(raw));
    line.text.erase(0, line.text.find_first_not_of(' '));
    UPCASE(line.text, static_cast<int32_t>(line.text.size()));
    split(line);
    if (line.word(1).substr(0, END_MARK.size()) == END_MARK) return true;
    if (line.text.size() > static_cast<std::size_t>(INLET_LINE_LENGTH)) {
      unreadable_line(line.text);
      continue;
    }
    take_line(s, line);
  }
  return false;
}

// Q1 up to the start mark; false at its end.
bool find_start_mark(int32_t unit) {
  std::string raw;
  InletLine line;
  while (next_inlet_line(unit, raw)) {
    line.text = raw;
    UPCASE(line.text, static_cast<int32_t>(line.text.size()));
    split(line);
    if (line.count > 0 && line.word(1) == START_MARK) return true;
  }
  return false;
}

void read_continuation_file(InletState& s) {
  TrackerCommon& t = TRKCOM;
  if (t.GCONFN == "NONE" || ISWEEP != 1 || ISTEP != 1 || STEADY) return;
  if (!t.GCONFN.is_blank()) FREFTB[CONTINUATION_REFERENCE].name = t.GCONFN.view();
  int32_t status = -1;
  OPENF(CONTINUATION_REFERENCE, status);
  if (status != 0) return;
  s.pass = 1;
  read_lines(s, reference_unit(CONTINUATION_REFERENCE), false);
  CLOSEF(CONTINUATION_REFERENCE);
}

void read_inlet_data(InletState& s) {
  TrackerCommon& t = TRKCOM;
  const std::string_view source = t.GINLFN.view();
  const bool q1 = source.substr(0, 2) == "Q1";
  const bool mark_search = q1 || source.substr(0, 2) == "q1";
  FREFTB[INLET_REFERENCE].name = q1 ? FREFTB[Q1_REFERENCE].name.view() : source;
  int32_t status = 0;
  OPENF(INLET_REFERENCE, status);
  const int32_t unit = reference_unit(INLET_REFERENCE);
  s.file = recio::unit_file(unit);
  s.pass = 2;
  if (mark_search && !find_start_mark(unit)) {
    CLOSEF(INLET_REFERENCE);
    tracker_fatal(306, {" No <TRAKON-INLET-DATA> mark in Q1 !"});
    return;
  }
  const bool ended = read_lines(s, unit, mark_search);
  if (mark_search && !ended) {
    tracker_warning(8, {" Inlet data from Q1 but no", " <END-TRAKON-INLET> mark. Mark assumed"});
  }
  CLOSEF(INLET_REFERENCE);
}

void finish_ranges() {
  TrackerCommon& t = TRKCOM;
  t.RNGTGA = t.RNGTPA;
  t.RNGVAP = ValueRange{0.0f, 0.001f};
  default_if_empty(t.RNGDIA, 0.0f, 0.1f);
  default_if_empty(t.RNGTPA, 0.0f, 0.1f);
  default_if_empty(t.RNGTGA, 0.0f, 0.1f);
  default_if_empty(t.RNGVEL, -0.1f, 0.1f);
}

void debug_print() {
  const TrackerCommon& t = TRKCOM;
  WRNI2("lstlab", t.LSTLAB, "lastf", t.LASTF);
  WRNI3("ixyzp", IXYZP, "inliqd", INLIQD, "inldia", INLDIA);
  WRNI3("inlnum", INLNUM, "inltem", INLTEM, "inlsof", INLSOF);
}

}  // namespace

int32_t inlet_items() {
  const TrackerCommon& t = TRKCOM;
  int32_t n = 0;
  switch (t.GPTYPE) {
    case 10: n = 4; break;
    case 20: n = 7; break;
    case 21: case 22: case 40: case 60: n = 11; break;
    case 30: n = 10; break;
    case 50: n = 12; break;
    default: return 0;
  }
  const int32_t d = t.GPTYPE == 10 ? 1 : 2;
  if (NX <= 1) {
    n -= d;
    // The circumferential velocity of an axisymmetric grid is read.
    if (t.GPTYPE != 10 && t.AXISYM && LSTORD(stdvar::U1)) n += 1;
  }
  if (NY <= 1) n -= d;
  if (NZ <= 1) n -= d;
  return n;
}

float inlet_item_value(std::string_view item) {
  if (const int32_t k = keyword_of(item); k > 0) {
    TRKCOM.TRKVAL = UNREAD;
    TRKIUS(9, k);
    return TRKCOM.TRKVAL;
  }
  float v = 0.0f;
  return read_real(item, v) ? v : UNREAD;
}

void PARTIN() {
  TrackerCommon& t = TRKCOM;
  const bool trace = FLAG || t.DBGON;
  if (trace) BANNER(1, "partin", 0);
  InletState s;
  s.value.fill(NOT_GIVEN);
  t.NITEMS = inlet_items();
  t.NWREC = t.GPHASE ? 13 : 12;
  read_continuation_file(s);
  read_inlet_data(s);
  finish_ranges();
  if (STEADY && s.nread == 0) {
    if (s.file.empty()) tracker_fatal(308, {" No inlet data found !"});
    tracker_fatal(308, {" No inlet data found !", " in file " + s.file});
  }
  if (t.GSHOW && !LG[11]) {
    progress_line(
        recio::format_text("(A,I4)", {"TRAKON: Tracks read from inlet file: ", s.nread}));
  }
  t.NTRACK += s.nread;
  if (STEADY) t.ITRKL = std::min(t.ITRKL, t.NTRACK);
  if (t.DBGON) debug_print();
  if (trace) BANNER(2, "partin", 0);
}

}  // namespace braxo
