// The debug set-up dialogue of the graphics layer, on the console units.
#include <string>

#include "platform/recio/recio.hpp"
#include "window/display/argument_elements.hpp"
#include "window/graphics/graphics_interface.hpp"

namespace braxo {

namespace {

constexpr std::size_t FILE_NAME_LENGTH = 48;

// One answer line; false at the end of the input.
bool answer(int32_t in, std::string& line) {
  line.clear();
  return recio::read_line(in, line) == recio::IO_OK;
}

// A yes (an answer beginning with Y or y); the end of the input answers no.
bool yes(int32_t in, int32_t out, std::string_view question) {
  recio::write_line(out, question);
  std::string line;
  return answer(in, line) && !line.empty() && (line[0] == 'Y' || line[0] == 'y');
}

// An integer answer: false at the end of the input; a line that holds none reads again.
bool integer_answer(int32_t in, int32_t& value) {
  for (std::string line; answer(in, line);) {
    int32_t v = 0;
    if (trim_right(line).empty() || recio::read_list_internal(line, {v}) != recio::IO_OK) continue;
    value = v;
    return true;
  }
  return false;
}

}  // namespace

void GRIDBG(std::span<Logical> LARR, int32_t LLEN, int32_t& IDBG, int32_t IN, int32_t OUT) {
  const bool asked = element_of(LARR, 1);
  const std::span<Logical> switches = first_elements(LARR, LLEN);
  std::fill(switches.begin(), switches.end(), Logical(false));
  IDBG = OUT;
  if (!asked) return;
  recio::write_line(OUT, "");
  recio::write_line(OUT, " VORTANEX Graphics Interface Debug Setup");
  recio::write_line(OUT, "");
  set_element_of(switches, 1, Logical(yes(IN, OUT, " debug> debug interface (y/n) ?")));
  set_element_of(switches, 2, Logical(yes(IN, OUT, " debug> debug driver (y/n) ?")));
  if (!element_of(switches, 1) && !element_of(switches, 2)) {
    recio::write_line(OUT, " debug> no debug set");
    return;
  }
  set_element_of(switches, 3, Logical(yes(IN, OUT, " debug> debug all functions (y/n) ?")));
  if (!element_of(switches, 3)) {
    recio::write_line(OUT, " debug> list functions to debug,");
    recio::write_line(OUT, " debug>   one per line, finish with 0");
    for (int32_t n = 0; integer_answer(IN, n) && n != 0;) {
      if (n < 1 || n > LLEN - 3) {
        recio::write_formatted(OUT, "(A,I12)", {" debug> function out of range -", n});
      } else {
        set_element_of(switches, n + 3, Logical(true));
      }
    }
  }
  for (;;) {
    recio::write_line(OUT, " debug> stream for debug output ?");
    IDBG = OUT;
    int32_t unit = 0;
    if (!integer_answer(IN, unit) || unit == OUT) return;
    recio::write_line(OUT, " debug> filename for debug output ?");
    std::string name;
    if (!answer(IN, name)) return;
    name = std::string(trim_right(name.substr(0, std::min(name.size(), FILE_NAME_LENGTH))));
    // A unit that is in use (the console's own, a result file's) is not taken over.
    if (!recio::unit_is_open(unit)) {
      recio::OpenOptions o;
      o.file = name;
      o.status = recio::FileStatus::Unknown;
      if (!name.empty() && recio::open_unit(unit, o) == recio::IO_OK) {
        IDBG = unit;
        return;
      }
    }
    recio::write_line(OUT, " debug> error opening debug output file");
  }
}

}  // namespace braxo
