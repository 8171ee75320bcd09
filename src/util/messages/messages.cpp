// Message writers and the message sink.
//
// Each writer formats its items into its own 80-character line, so everything after the items
// is blank, and hands the line to WRLINE.
#include "util/messages/messages.hpp"

#include <algorithm>
#include <cmath>

#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/file_references.hpp"
#include "util/misc/comparisons.hpp"
#include "util/messages/text_window.hpp"
#include "util/misc/text_words.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace {

constexpr std::size_t LINE_WIDTH = 80;

std::string format_line(std::string_view format, recio::OutList items) {
  std::string line(LINE_WIDTH, ' ');
  recio::write_internal(line, format, items);
  return line;
}

void write_message(std::string_view format, recio::OutList items) {
  WRLINE(format_line(format, items));
}

// The last message lines that went to a printed output other than the screen unit, in a ring.
struct StopMessage {
  std::string lines[STOP_MESSAGE_LINES];
  int count = 0;  // lines written since the store was last emptied (the ring keeps the last)
  bool held = false;
  // Texts that the failing routine wrote to the screen unit itself: not shown a second time.
  std::string on_screen[STOP_MESSAGE_LINES];
  int on_screen_count = 0;
};
StopMessage stop_message;
const PerRun stop_message_per_run{stop_message};

// Per process: the table print-outs under way (TablePrintout), whose own records are no
// message; and whether the record being written comes from the message writers, which always
// write messages (also a stop's inside a table print-out).
int tables_under_way = 0;
bool writing_message = false;

// The message writers' records pass through here while they are written.
class MessageRecord {
 public:
  MessageRecord() : was_(writing_message) { writing_message = true; }
  ~MessageRecord() { writing_message = was_; }
  MessageRecord(const MessageRecord&) = delete;
  MessageRecord& operator=(const MessageRecord&) = delete;

 private:
  bool was_;
};

std::string_view trimmed_text(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : trim_right(line.substr(first));
}

// Told of every record written to a formatted sequential unit: a record of the printed output
// (while that is not the screen unit) is kept, whichever routine wrote it and however (the
// message writers, a list-directed line, a formatted write on the unit itself), so that every
// stop finds its message here. A record written twice in a row, as a message and as its line of
// the result file, is kept once.
void keep_for_stop(int unit, std::string_view record) {
  if (unit != LUPRT || LUPRT == screen_unit()) return;
  if (stop_message.held || (tables_under_way > 0 && !writing_message)) return;
  if (stop_message.count > 0) {
    const std::string& last = stop_message.lines[(stop_message.count - 1) % STOP_MESSAGE_LINES];
    if (LENTRM(record) > 0 && trimmed_text(last) == trimmed_text(record)) return;
  }
  stop_message.lines[stop_message.count % STOP_MESSAGE_LINES].assign(record);
  ++stop_message.count;
}

// Watching from the start of the program: nothing written to the printed output escapes.
const bool watching_printed_output = (recio::observe_written_records(keep_for_stop), true);

void note_on_screen(std::string_view text) {
  stop_message.on_screen[stop_message.on_screen_count % STOP_MESSAGE_LINES].assign(
      trimmed_text(text));
  ++stop_message.on_screen_count;
}

bool shown_on_screen(std::string_view line) {
  const int kept = std::min(stop_message.on_screen_count, STOP_MESSAGE_LINES);
  for (int k = 0; k < kept; ++k)
    if (stop_message.on_screen[k] == trimmed_text(line)) return true;
  return false;
}

const char* logical_text(bool l) { return l ? " T " : " F "; }

// The third name of WRNR3 and WRNR4: a name passed with a leading ";" (as the settings echo
// does) loses it and its blanks, and then stands left-justified in its field.
std::string third_name(std::string_view name) {
  if (name.empty() || name[0] != ';') return std::string(name);
  std::string packed;
  for (char c : name.substr(1)) {
    if (c != ' ') packed += c;
  }
  packed.resize(13, ' ');
  return packed;
}

// The text of a REAL value in a field of `width` characters: a value of the TLPX band or one of
// the special values by its name, others through `number_format`.
std::string value_text(float v, std::size_t width, std::string_view number_format) {
  std::string text(width, ' ');
  const float magnitude = std::fabs(v);
  if (ISTLPX(-magnitude)) {
    // TLPXn = TLPX - 10n, so the distance from TLPX gives n.
    const long n = std::lround((TLPX + 1.0f + magnitude) * 0.1f);
    text.replace(1, 4, "TLPX");
    if (v > 0.0f) text[0] = '-';
    if (n >= 1 && n <= 9) {
      text[5] = static_cast<char>('0' + n);
    } else if (n >= 10 && n <= 99) {
      text[5] = static_cast<char>('0' + n / 10);
      text[6] = static_cast<char>('0' + n % 10);
    }
    return text;
  }
  struct Special {
    const float& value;
    std::string_view name;
  };
  const Special specials[] = {{HEATBL, "HEATBL"}, {READFI, "READFI"}, {ZMOVE, "ZMOVE"},
                              {OPPVAL, "OPPVAL"}, {SAME, "SAME"},     {FIXFLU, "FIXFLU"},
                              {FIXVAL, "FIXVAL"}, {FILE, "FILE"},     {CONDFILE, "CONDFILE"}};
  for (const Special& s : specials) {
    if (v == s.value) {
      text.replace(1, s.name.size(), s.name);
      return text;
    }
  }
  // A float's decimal exponent lies within -45..38, so the two exponent digits always suffice.
  recio::write_internal(text, number_format, {v});
  return text;
}

}  // namespace

void WRLINE(std::string_view line) {
  line = line.substr(0, std::min(line.size(), LINE_WIDTH));
  const int length = LENTRM(line);
  const std::string_view text = length > 0 ? line.substr(0, static_cast<std::size_t>(length)) : " ";
  const MessageRecord message;
  print_record(text);
}

namespace {

// Per process: the last records of the printed output, in a ring.
constexpr std::size_t RECENT_LINES = 20;
struct RecentLines {
  std::string lines[RECENT_LINES];
  std::size_t count = 0;  // records kept so far
};
RecentLines recent;

}  // namespace

void hold_stop_message() { stop_message.held = true; }

void resume_stop_message() { stop_message.held = false; }

std::vector<std::string> take_stop_message() {
  std::vector<std::string> lines;
  const int kept = std::min(stop_message.count, STOP_MESSAGE_LINES);
  for (int k = stop_message.count - kept; k < stop_message.count; ++k) {
    const std::string& line = stop_message.lines[k % STOP_MESSAGE_LINES];
    if (lines.empty() && LENTRM(line) == 0) continue;
    if (LENTRM(line) > 0 && shown_on_screen(line)) continue;
    lines.push_back(line);
  }
  stop_message = StopMessage{};
  return lines;
}

void begin_stop_message() { stop_message = StopMessage{}; }

TablePrintout::TablePrintout() { ++tables_under_way; }
TablePrintout::~TablePrintout() { --tables_under_way; }

void print_record(std::string_view line) {
  if (LUPRT == screen_unit()) {
    WINLIN(line, true);
    return;
  }
  if (line.empty()) line = " ";
  recent.lines[recent.count++ % RECENT_LINES].assign(line);
  recio::write_line(LUPRT, line);
}

namespace {

// The screen's copy of a line that went to the printed output: none when the screen unit is the
// printed output itself, which holds the line already.
void copy_to_screen(std::string_view line) {
  const int32_t screen = LUSCRN;
  if (screen == LUPRT) return;
  if (screen == screen_unit()) WINLIN(line, true);
  else if (screen > 0) recio::write_line(screen, line);
}

}  // namespace

void to_print_and_screen(std::string_view line) {
  print_record(line);
  copy_to_screen(line);
}

std::vector<std::string> recent_printed_lines() {
  std::vector<std::string> lines;
  const std::size_t first = recent.count > RECENT_LINES ? recent.count - RECENT_LINES : 0;
  for (std::size_t k = first; k < recent.count; ++k) lines.push_back(recent.lines[k % RECENT_LINES]);
  return lines;
}

void print_formatted(std::string_view format, std::initializer_list<recio::OutItem> items) {
  print_formatted(format, std::span<const recio::OutItem>(items.begin(), items.size()));
}

void print_formatted(std::string_view format, std::span<const recio::OutItem> items) {
  const std::string text = recio::format_text(format, items);
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    print_record(std::string_view(text).substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

void list_line_to_print_unit(recio::OutList items) {
  if (LUPRT == screen_unit()) {
    WINLIN(recio::list_text(items), true);
  } else {
    const MessageRecord message;
    recio::write_list(LUPRT, items);
  }
}

void WRNI1(std::string_view name, int32_t i) { write_message("(1X,A8,'=',I8)", {name, i}); }

void WRNI2(std::string_view name1, int32_t i1, std::string_view name2, int32_t i2) {
  write_message("(2(1X,A8,'=',I8))", {name1, i1, name2, i2});
}

void WRNI3(std::string_view name1, int32_t i1, std::string_view name2, int32_t i2,
           std::string_view name3, int32_t i3) {
  write_message("(3(1X,A8,'=',I8))", {name1, i1, name2, i2, name3, i3});
}

void WRNI4(std::string_view name1, int32_t i1, std::string_view name2, int32_t i2,
           std::string_view name3, int32_t i3, std::string_view name4, int32_t i4) {
  write_message("(4(1X,A8,'=',I6))", {name1, i1, name2, i2, name3, i3, name4, i4});
}

void WRNL1(std::string_view name, bool l) {
  write_message("(1X,A8,'=',3X,A3)", {name, logical_text(l)});
}

void WRNL2(std::string_view name1, bool l1, std::string_view name2, bool l2) {
  write_message("(2(1X,A8,'=',3X,A3))", {name1, logical_text(l1), name2, logical_text(l2)});
}

void WRNL3(std::string_view name1, bool l1, std::string_view name2, bool l2,
           std::string_view name3, bool l3) {
  write_message("(3(1X,A8,'=',3X,A3))", {name1, logical_text(l1), name2, logical_text(l2),
                                         name3, logical_text(l3)});
}

void WRNL4(std::string_view name1, bool l1, std::string_view name2, bool l2,
           std::string_view name3, bool l3, std::string_view name4, bool l4) {
  write_message("(4(1X,A8,'=',3X,A3))", {name1, logical_text(l1), name2, logical_text(l2),
                                         name3, logical_text(l3), name4, logical_text(l4)});
}

void WRNR1(std::string_view name, float r) { write_message("(1X,A8,'=',A13)", {name, CVTX13(r)}); }

void WRNR2(std::string_view name1, float r1, std::string_view name2, float r2) {
  write_message("(2(1X,A8,'=',A13))", {name1, CVTX13(r1), name2, CVTX13(r2)});
}

void WRNR3(std::string_view name1, float r1, std::string_view name2, float r2,
           std::string_view name3, float r3) {
  write_message("(2(1X,A8,'=',A13))", {name1, CVTX13(r1), name2, CVTX13(r2)});
  write_message("(1X,A8,'=',A13)", {third_name(name3), CVTX13(r3)});
}

void WRNR4(std::string_view name1, float r1, std::string_view name2, float r2,
           std::string_view name3, float r3, std::string_view name4, float r4) {
  write_message("(2(1X,A8,'=',A13))", {name1, CVTX13(r1), name2, CVTX13(r2)});
  write_message("(2(1X,A8,'=',A13))", {third_name(name3), CVTX13(r3), name4, CVTX13(r4)});
}

void WRNR8(std::string_view name, float r) { write_message("(1X,A8,'=',A8)", {name, CVTX13(r)}); }

void WRNR28(std::string_view name1, float r1, std::string_view name2, float r2) {
  write_message("(2(1X,A8,'=',A8))", {name1, CVTX13(r1), name2, CVTX13(r2)});
}

void WRNR37(std::string_view name1, float r1, std::string_view name2, float r2,
            std::string_view name3, float r3) {
  write_message("(3(1X,A7,'=',A7))",
                {name1, CVTX13(r1), name2, CVTX13(r2), name3, CVTX13(r3)});
}

void WRNR4X(std::string_view name1, float r1, std::string_view name2, float r2,
            std::string_view name3, float r3, std::string_view name4, float r4) {
  write_message("(4(1X,A8,'=',A10))",
                {name1, CVTX10(r1), name2, CVTX10(r2), name3, CVTX10(r3), name4, CVTX10(r4)});
}

void WRNTX4(std::string_view name, std::string_view text) {
  write_message("(1X,A8,'=',A4)", {name, text});
}

void WRNTXH(std::string_view name, std::string_view text) {
  write_message("(1X,A8,'=4H',A4)", {name, text});
}

void WRTX4(std::string_view text) { write_message("(1X,A4)", {text}); }

void WRTX8(std::string_view text) { write_message("(1X,A8)", {text}); }

void WRTX40(std::string_view text) { write_message("(1X,A40)", {text}); }

void WRBLNK() { write_message("(1X,' ')", {}); }

void WRSTAR() { write_message("(1X,60('*'))", {}); }

void WRTX80(std::string_view text) { WRLINE(FixedText<LINE_WIDTH>(text).view()); }

std::vector<std::string> message_lines(std::string_view line) {
  std::vector<std::string> lines = {std::string(line.substr(0, std::min(line.size(), LINE_WIDTH)))};
  for (std::size_t at = LINE_WIDTH; at < line.size(); at += LINE_WIDTH - 1)
    lines.push_back(" " + std::string(line.substr(at, LINE_WIDTH - 1)));
  return lines;
}

void WRTXU6(std::string_view text) {
  note_on_screen(text);
  const int32_t unit = LUSCRN;
  if (unit == screen_unit()) {
    WINLIN(format_line("(1X,A40)", {text}), true);
  } else {
    recio::write_formatted(unit, "(1X,A40)", {text});
  }
}

void line_to_print_and_screen(std::string_view line) {
  WRTX80(line);
  copy_to_screen(line);
}

void WRUN40(int32_t unit, std::string_view text) {
  recio::write_formatted(unit, "(1X,A40)", {text});
}

void WRUN80(int32_t unit, std::string_view text) {
  recio::write_formatted(unit, "(1X,A80)", {text});
}

std::string CVTX13(float v) { return value_text(v, 13, "(1PE13.6)"); }

std::string CVTX10(float v) { return value_text(v, 10, "(1PE10.3)"); }

void GETIU3(float& a, float& b, float& c) {
  a = 1.0E19f;
  b = 1.0E-20f;
  c = 1.0E20f;
}

}  // namespace braxo
