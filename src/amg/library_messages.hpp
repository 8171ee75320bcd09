// The coupled multigrid library's message unit and its fatal stop.
//
// The library reports on one unit of its own (the absolute value of word 6 of the control
// record; the interface routine points it at the printed output). Its fatal errors write their
// lines there and stop the program at once: the library returns no error codes, and nothing
// after the stop runs.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "platform/recio/recio.hpp"

namespace braxo {

// The library's message unit. Lives for the process; the driver sets it on every call.
inline int32_t multigrid_unit = 6;

// One formatted record to `unit`; a unit that refuses it (not connected, say) sends the text to
// standard error instead, so that no library line is lost.
void multigrid_line(int32_t unit, std::string_view format, recio::OutList items);
// One list-directed record to `unit`, with the same fall-back.
void multigrid_list(int32_t unit, recio::OutList items);

// The immediate stop of the program after a library message.
[[noreturn]] void multigrid_stop();
// A fatal message of the checks: an empty line, the formatted message line and another empty
// line on `unit`, then the immediate stop.
[[noreturn]] void multigrid_fail(int32_t unit, std::string_view format, recio::OutList items);
// The same for a message line made of words, each preceded by one blank.
[[noreturn]] void multigrid_refuse(int32_t unit, std::initializer_list<std::string_view> words);

}  // namespace braxo
