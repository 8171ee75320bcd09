// The error stop of the turbulence models.
#include "models/turbulence/model_stops.hpp"

#include <vector>

#include "util/messages/stop.hpp"
#include "rundata/run_state.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

namespace {

// The text in lines of at most `width` characters, broken at blanks where it can be.
std::vector<std::string> wrapped(std::string_view text, size_t width) {
  std::vector<std::string> lines;
  while (text.size() > width) {
    // The search includes position width itself, so a line that exactly fills the width before a
    // blank stays whole: at width 39 a blank at index 39 gives a 39-character line.
    size_t cut = text.rfind(' ', width);
    // A word longer than the line is split at width. A cut of 0, from a leading blank, would add
    // an empty line.
    if (cut == std::string_view::npos || cut == 0) cut = width;
    lines.emplace_back(text.substr(0, cut));
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  if (!text.empty()) lines.emplace_back(text);
  return lines;
}

void both(std::string_view text) {
  for (const std::string& l : wrapped(text, 78)) WRTX80(l);
  for (const std::string& l : wrapped(text, 39)) WRTXU6(l);
}

std::string without_trailing_blanks(std::string_view v) {
  // An all-blank name gives the empty string.
  const size_t end = v.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : v.substr(0, end + 1));
}

}  // namespace

std::string trimmed_patch_name() { return without_trailing_blanks(CURPAT.view()); }

std::string trimmed_name(std::string_view name) { return without_trailing_blanks(name); }

void model_stop(std::string_view problem, std::string_view remedy) {
  WRSTAR();
  both(problem);
  if (!remedy.empty()) both(remedy);
  WRTX40("run terminated");
  // model_stop is declared [[noreturn]], so error_stop must not come back here.
  error_stop(1);
}

}  // namespace braxo
