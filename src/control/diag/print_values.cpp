// Helpers shared by the table print-outs.
#include "control/diag/print_values.hpp"

#include "util/messages/messages.hpp"

namespace braxo::print_values {

void print_with_dots(const std::string& text, std::size_t first_label, std::size_t width,
                     std::size_t per_line, const std::vector<bool>& blocked,
                     std::string_view dots) {
  std::size_t start = 0;
  for (std::size_t line_no = 0;; ++line_no) {
    const std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? end : end - start);
    // With ten values a line, the second line starts at blocked[10] and its fields begin at column
    // 0, since format reversion repeats no label.
    mark_blocked(line, line_no == 0 ? first_label : 0, width, blocked, dots, line_no * per_line,
                 per_line);
    print_record(trimmed(line));
    // The test follows the print so that a last line without a newline is still written.
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

}  // namespace braxo::print_values
