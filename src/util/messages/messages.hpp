// Message writers: every printed message that is not a whole table is built here as one
// 80-character line and handed to the sink WRLINE, which sends it to the window's text pane while
// the printed output is the window, and otherwise to the printed-output unit LUPRT.
//
// NAME arguments are texts of any length shown right-justified in 8 columns (cut to their first
// 8 characters when longer); REAL values are shown through CVTX13, which writes the special
// values of the run data by their names.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/recio/recio.hpp"

namespace braxo {

// The sink: one message line (up to 80 characters).
void WRLINE(std::string_view line);

// One record of the printed output as it stands (table print-outs are wider than a message
// line): to the window's text pane while LUPRT is the screen unit, else a record of LUPRT.
void print_record(std::string_view line);
// The last records written to a printed-output unit other than the screen unit (at most 20,
// oldest first): what a stop reports elsewhere when that file could not be written.
std::vector<std::string> recent_printed_lines();
// One line to the printed output (LUPRT) and, when that is another unit, to the screen unit
// (LUSCRN): a warning the user must see wherever the run is watched.
void to_print_and_screen(std::string_view line);
// The records of a formatted write to the printed output, routed as print_record.
void print_formatted(std::string_view format, std::initializer_list<recio::OutItem> items);
void print_formatted(std::string_view format, std::span<const recio::OutItem> items);
// A list-directed line to the printed output: the window's text pane when the printed output is
// the screen unit, else a record of the print unit.
void list_line_to_print_unit(recio::OutList items);

// name = value lines
void WRNI1(std::string_view name, int32_t i);
void WRNI2(std::string_view name1, int32_t i1, std::string_view name2, int32_t i2);
void WRNI3(std::string_view name1, int32_t i1, std::string_view name2, int32_t i2,
           std::string_view name3, int32_t i3);
void WRNI4(std::string_view name1, int32_t i1, std::string_view name2, int32_t i2,
           std::string_view name3, int32_t i3, std::string_view name4, int32_t i4);
void WRNL1(std::string_view name, bool l);
void WRNL2(std::string_view name1, bool l1, std::string_view name2, bool l2);
void WRNL3(std::string_view name1, bool l1, std::string_view name2, bool l2,
           std::string_view name3, bool l3);
void WRNL4(std::string_view name1, bool l1, std::string_view name2, bool l2,
           std::string_view name3, bool l3, std::string_view name4, bool l4);
void WRNR1(std::string_view name, float r);
void WRNR2(std::string_view name1, float r1, std::string_view name2, float r2);
void WRNR3(std::string_view name1, float r1, std::string_view name2, float r2,
           std::string_view name3, float r3);
void WRNR4(std::string_view name1, float r1, std::string_view name2, float r2,
           std::string_view name3, float r3, std::string_view name4, float r4);
void WRNR8(std::string_view name, float r);
void WRNR28(std::string_view name1, float r1, std::string_view name2, float r2);
void WRNR37(std::string_view name1, float r1, std::string_view name2, float r2,
            std::string_view name3, float r3);
void WRNR4X(std::string_view name1, float r1, std::string_view name2, float r2,
            std::string_view name3, float r3, std::string_view name4, float r4);
void WRNTX4(std::string_view name, std::string_view text);
void WRNTXH(std::string_view name, std::string_view text);

// text lines
void WRTX4(std::string_view text);
void WRTX8(std::string_view text);
void WRTX40(std::string_view text);
void WRBLNK();
void WRSTAR();
void WRTX80(std::string_view text);
// A line longer than a message line (a long path, the reason a file failed): cut into lines of
// 80 columns, each after the first beginning with a blank, so that nothing of it is lost.
std::vector<std::string> message_lines(std::string_view line);
void WRTXU6(std::string_view text);          // to the screen unit, never to LUPRT
// A message line (a blank, then at most 79 characters) to the printed output, and to the screen
// unit as well when that is another unit: for what a user must see where the run is watched.
void line_to_print_and_screen(std::string_view line);
void WRUN40(int32_t unit, std::string_view text);  // straight to a unit, not through the sink
void WRUN80(int32_t unit, std::string_view text);

// ---- The message of an error stop --------------------------------------------------------------
// Once a run's data are read the printed output is RESULT, while an error stop is announced on
// the screen unit. The last records written to the printed output while that was not the screen
// unit (at most STOP_MESSAGE_LINES) are kept, by whatever routine they were written, so that the
// stop can show them where it is announced; a record that repeats the one before it at once (a
// message and its line of the result file) is kept once.
inline constexpr int STOP_MESSAGE_LINES = 8;
// The records written while one lives are a table of the printed output (a diagnostic print of
// a store, a field print-out), not a message: an error report that prints a store after its
// lines keeps its lines as the stop's message. The lines of the message writers above count as
// messages all the same (a stop inside a print-out keeps its own lines).
class TablePrintout {
 public:
  TablePrintout();
  ~TablePrintout();
  TablePrintout(const TablePrintout&) = delete;
  TablePrintout& operator=(const TablePrintout&) = delete;
};
// A failure whose stop comes later (the run-data reader marks the run, the stop follows after
// the layout) keeps the lines written so far: what the run writes in between does not replace
// them.
void hold_stop_message();
// The held message takes lines again: for a caller that adds its own line to a reader's held
// failure, then holds it anew.
void resume_stop_message();
// The kept lines, oldest first, without the blank lines that lead them; the store is empty and
// open again afterwards.
std::vector<std::string> take_stop_message();
// The lines written from now on are the message: nothing earlier is kept (at the start of a
// run, and before the lines of a failure).
void begin_stop_message();

// Text of a REAL value: the special values by name, others in 1PE13.6 (1PE10.3) form.
std::string CVTX13(float v);
std::string CVTX10(float v);
void GETIU3(float& a, float& b, float& c);

}  // namespace braxo
