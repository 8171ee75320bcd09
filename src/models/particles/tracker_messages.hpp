// The tracker's messages: its three units, the catalogue of warnings and fatal errors, and its
// stop.
//
// Every warning and fatal error is a block of 80-character lines: a heading (" TRAKON Warning
// 006: ---..." or " TRAKON Fatal Error 301: ---..."), the lines of the message and a closing
// rule of dashes. Warning 005 goes to the progress unit LUTRK1, fatal errors to LUTRK3 and are
// followed by the stop (a fatal error stands in the printed output as well, and the stop shows
// it on the screen), every other warning goes to LUTRK2. A block for unit 6 goes to the
// window's text pane, for any other unit as records of that unit.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace braxo {

// Lines to a tracker unit (the window for unit 6).
void tracker_lines(int32_t unit, std::span<const std::string> lines);
void tracker_line(int32_t unit, std::string_view line);
// One line to LUTRK1: the window's text pane when LUTRK1 is the window unit 6, else one
// formatted record (A) of LUTRK1.
void progress_line(std::string_view line);

// A closing rule of dashes, and the heading of a block: kind "Warning", "Fatal Error" or
// "Internal Error", with or without the leading blank.
std::string message_rule();
std::string message_heading(std::string_view kind, int32_t code, bool leading_blank = true);

// Warning `code` with its lines, to its unit (005: LUTRK1, others LUTRK2).
void tracker_warning(int32_t code, std::initializer_list<std::string> lines);
// Fatal error `code` with its lines to the printed output and LUTRK3, then the tracker's stop.
void tracker_fatal(int32_t code, std::initializer_list<std::string> lines);
// A fatal block of lines as it stands (heading to closing rule): to the printed output and
// LUTRK3, then the tracker's stop.
[[noreturn]] void tracker_fatal_block(std::span<const std::string> lines);
// The tracker's stop: the whole program ends (WAYOUT 2), also in a multi-run.
[[noreturn]] void tracker_stop();

// Warning 009 (GWARN9): a setting out of range and the value it was reset to. Real values are
// shown in 1PE9.2, integers in I7; name, range and reset text in 68-character fields.
void GWARN9(float value, std::string_view name, std::string_view range, std::string_view reset);
void GWARN9(int32_t value, std::string_view name, std::string_view range, std::string_view reset);
// Fatal Error 311 (GFAT11): a value out of its valid range; the program stops.
void GFAT11(float value, std::string_view name, std::string_view range);
void GFAT11(int32_t value, std::string_view name, std::string_view range);

// Warning 005: a start that cannot be located; the particle is skipped.
void warning_005(int32_t label);
// Internal Error 001: a fate code WRFATE does not know; the particle is skipped.
void internal_error_001(int32_t ifate);
// Fatal Error 305: a word of the user integration section was not set.
void fatal_305(std::string_view name);

// Texts equal, case and trailing blanks aside.
bool same_text_ignoring_case(std::string_view a, std::string_view b);

// The thirteen lines of the welcome screen, to the screen unit.
void welcome_screen();

}  // namespace braxo
