// The tracker's message units, its catalogue of warnings and fatal errors, and its stop.
#include "models/particles/tracker_messages.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "util/messages/stop.hpp"
#include "models/particles/tracker_common.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/text_window.hpp"

namespace braxo {
namespace {

// Puts the tracker's messages together as blocks of a heading, the message lines and a closing
// rule, and sends them to the units held in TRKCOM. Warnings return to the caller, which must do
// the resetting or skipping they announce. Fatal errors all pass through tracker_fatal_block,
// which records the lines for the stop and the printed output, copies them to LUTRK3 where that is
// a separate unit, and ends the program.
constexpr std::size_t HEADING_WIDTH = 39;  // " TRAKON Warning 006: " and dashes
constexpr std::size_t FIELD_WIDTH = 68;    // names, ranges and reset texts of 009 and 311
constexpr int32_t WINDOW_UNIT = 6;

// Cuts longer texts and pads shorter ones with blanks; a text of 24 characters gets 44 blanks.
std::string field68(std::string_view text) {
  std::string s(text.substr(0, std::min(text.size(), FIELD_WIDTH)));
  s.resize(FIELD_WIDTH, ' ');
  return s;
}

std::string real_value_line(float value) {
  return recio::format_text("(A,1P,E9.2)", {" Value: ", value});
}
std::string integer_value_line(int32_t value) {
  return recio::format_text("(A,I7)", {" Value: ", value});
}

// The whole block goes out in one tracker_lines call instead of line by line; the two extra places
// reserved are for the heading and the rule.
void block(int32_t unit, std::string heading, std::initializer_list<std::string> lines) {
  std::vector<std::string> all;
  all.reserve(lines.size() + 2);
  all.push_back(std::move(heading));
  all.insert(all.end(), lines.begin(), lines.end());
  all.push_back(message_rule());
  tracker_lines(unit, all);
}

void range_warning(const std::string& value_line, std::string_view name, std::string_view range,
                   std::string_view reset) {
  tracker_warning(9, {" Variable out of range.", " Variable: " + field68(name), value_line,
                      " Valid range: " + field68(range), " Variable reset to: " + field68(reset)});
}

void range_error(const std::string& value_line, std::string_view name, std::string_view range) {
  tracker_fatal(311, {" Variable out of range.", " Variable: " + field68(name), value_line,
                      " Valid range: " + field68(range)});
}

}  // namespace

void tracker_lines(int32_t unit, std::span<const std::string> lines) {
  WRLINS(lines, static_cast<int32_t>(lines.size()), unit);
}

void tracker_line(int32_t unit, std::string_view line) {
  // The span passed on only refers to its lines, so the copy has to live in a named array until
  // the call is over.
  const std::string one[1] = {std::string(line)};
  tracker_lines(unit, one);
}

void progress_line(std::string_view line) {
  if (TRKCOM.LUTRK1 == WINDOW_UNIT) {
    WINLIN(line, true);
  } else {
    recio::write_formatted(TRKCOM.LUTRK1, "(A)", {line});
  }
}

// One blank and 38 dashes, the same 39 columns as a heading.
std::string message_rule() { return " " + std::string(HEADING_WIDTH - 1, '-'); }

std::string message_heading(std::string_view kind, int32_t code, bool leading_blank) {
  // The code takes three digits with leading zeros, then dashes fill the rest: " TRAKON Warning
  // 006: " has 21 characters and gets 18 dashes, the Fatal Error form has 25 and gets 14. A
  // heading already longer than the width is not cut.
  std::string h = recio::format_text("(A,A,1X,I3.3,A)",
                                     {leading_blank ? " TRAKON " : "TRAKON ", kind, code, ": "});
  if (h.size() < HEADING_WIDTH) h.resize(HEADING_WIDTH, '-');
  return h;
}

void tracker_warning(int32_t code, std::initializer_list<std::string> lines) {
  // Warning 005 is a progress message: it has its own unit and no leading blank.
  if (code == 5) {
    block(TRKCOM.LUTRK1, message_heading("Warning", code, false), lines);
  } else {
    block(TRKCOM.LUTRK2, message_heading("Warning", code), lines);
  }
}

void tracker_fatal(int32_t code, std::initializer_list<std::string> lines) {
  // The block is assembled here and not through block(), because that writes to a single unit and
  // returns, while a fatal block has several destinations and must end in the stop.
  std::vector<std::string> all;
  all.reserve(lines.size() + 2);
  all.push_back(message_heading("Fatal Error", code));
  all.insert(all.end(), lines.begin(), lines.end());
  all.push_back(message_rule());
  tracker_fatal_block(all);
}

void tracker_fatal_block(std::span<const std::string> lines) {
  // The run's ending is read in the printed output: the error that ends it stands there too, as
  // the whole of the stop's message. The stop shows that message on the screen, so a unit that is
  // the screen gets no copy.
  begin_stop_message();
  for (const std::string& line : lines) print_record(line);
  const int32_t unit = TRKCOM.LUTRK3;
  // The printed output has already received the lines in the loop above, so a LUTRK3 equal to
  // LUPRT would show them twice.
  if (unit != WINDOW_UNIT && unit != LUPRT) tracker_lines(unit, lines);
  tracker_stop();
}

void tracker_stop() { error_stop(2, StopScope::program); }

// Only reports: the value arrives as a copy, so the caller has to assign the reset value itself.
// The argument's type picks the overload and with it the real or the integer layout.
void GWARN9(float value, std::string_view name, std::string_view range, std::string_view reset) {
  range_warning(real_value_line(value), name, range, reset);
}
void GWARN9(int32_t value, std::string_view name, std::string_view range,
            std::string_view reset) {
  range_warning(integer_value_line(value), name, range, reset);
}
// Does not return, although its declaration does not say so; callers therefore keep a return
// statement after it.
void GFAT11(float value, std::string_view name, std::string_view range) {
  range_error(real_value_line(value), name, range);
}
void GFAT11(int32_t value, std::string_view name, std::string_view range) {
  range_error(integer_value_line(value), name, range);
}

void warning_005(int32_t label) {
  tracker_warning(5, {recio::format_text("(A,I5,A)", {"Particle ", label,
                                                      " initially in wrong position"}),
                      "Tracking for the particle skipped "});
}

// Calls block() directly, since tracker_warning would give it the heading of a warning.
void internal_error_001(int32_t ifate) {
  block(TRKCOM.LUTRK2, message_heading("Internal Error", 1, false),
        {recio::format_text("(A,I3)", {"WRFATE does not consider IFATE = ", ifate}),
         "Tracking for the particle skipped "});
}

void fatal_305(std::string_view name) {
  tracker_fatal(305, {" A variable of the integration section", " has not been set: " +
                                                                      field68(name)});
}

// Only trailing blanks are dropped, so "NONE  " equals "none" but " NONE" does not. Comparing the
// lengths first keeps std::equal from reading beyond the shorter text.
bool same_text_ignoring_case(std::string_view a, std::string_view b) {
  a = trim_right(a);
  b = trim_right(b);
  if (a.size() != b.size()) return false;
  return std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
    // toupper is undefined for negative arguments, which a plain char above 127 can be; hence the
    // cast to unsigned char.
    return std::toupper(static_cast<unsigned char>(x)) ==
           std::toupper(static_cast<unsigned char>(y));
  });
}

void welcome_screen() {
  const std::string rule(" " + std::string(72, '-'));
  const std::array<std::string, 13> lines = {
      rule,
      "",
      "   Welcome to",
      "",
      "   ttttt  rrrr    aaa   k   k   ooo   n   n",
      "     t    r   r  a   a  k  k   o   o  nn  n",
      "     t    rrrr   aaaaa  kkk    o   o  n n n",
      "     t    r  r   a   a  k  k   o   o  n  nn     Particle-tracking software",
      "     t    r   r  a   a  k   k   ooo   n   n     Version 3.4",
      "",
      "   Lagrangian particles in the gas flow: sources of mass, momentum and heat",
      "",
      rule};
  // Written to LUSCRN directly and not to a tracker unit.
  tracker_lines(LUSCRN, lines);
}

}  // namespace braxo
