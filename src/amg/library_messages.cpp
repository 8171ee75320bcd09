// Messages of the coupled multigrid library and its fatal stop.
#include "amg/library_messages.hpp"

#include <cstdio>
#include <string>

#include "util/messages/stop.hpp"

namespace braxo {

namespace {

// Writes records to a unit through recio and repeats the text on standard error when the result is
// not IO_OK. The fatal path is layered on this: multigrid_refuse joins words into a line,
// multigrid_fail frames it with empty records, and multigrid_stop ends the program.
void to_standard_error(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

}  // namespace

void multigrid_line(int32_t unit, std::string_view format, recio::OutList items) {
  if (recio::write_formatted(unit, format, items) != recio::IO_OK)
    to_standard_error(recio::format_text(format, items));
}

void multigrid_list(int32_t unit, recio::OutList items) {
  if (recio::write_list(unit, items) != recio::IO_OK) to_standard_error(recio::list_text(items));
}

void multigrid_stop() { immediate_stop(); }

void multigrid_fail(int32_t unit, std::string_view format, recio::OutList items) {
  multigrid_list(unit, {});
  multigrid_line(unit, format, items);
  multigrid_list(unit, {});
  multigrid_stop();
}

void multigrid_refuse(int32_t unit, std::initializer_list<std::string_view> words) {
  std::string line;
  // {"RARUR", "EXPECTS", "NI>0"} becomes " RARUR EXPECTS NI>0".
  for (std::string_view w : words) (line += ' ') += w;
  multigrid_fail(unit, "(A)", {line});
}

}  // namespace braxo
