// The two-point solver's message writers.
#include "models/chemistry/bipnts/solver_messages.hpp"

#include "models/chemistry/bipnts/report_texts.hpp"
#include "models/chemistry/bipnts/resume_point.hpp"
#include "platform/recio/recio.hpp"

namespace braxo::bipnts {

namespace {
// One leading blank plus a nine-character tag makes 10 columns, so continuation lines fall under
// the first line's text; a tag of another length would break that alignment.
constexpr int INDENT = 10;
}  // namespace

void put_line(int32_t unit, std::string_view text) {
  // A print unit that cannot take the line has no one to report to: the solution goes on.
  if (unit > 0) recio::write_line(unit, text);
}

void put_message(int32_t unit, std::string_view tag, std::initializer_list<std::string_view> lines) {
  if (unit <= 0) return;
  put_line(unit, "");
  bool first = true;
  for (std::string_view text : lines) {
    std::string line = first ? " " + std::string(tag) : std::string(INDENT, ' ');
    line += text;
    put_line(unit, line);
    first = false;
  }
}

void put_indented(int32_t unit, std::initializer_list<std::string_view> lines) {
  if (unit <= 0) return;
  put_line(unit, "");
  for (std::string_view text : lines) put_line(unit, std::string(INDENT, ' ') + std::string(text));
}

// Only the member chosen by is_integer is read, and the label is left for the caller to append.
std::string value_field(const LabelledValue& value) {
  if (value.is_integer) return recio::format_text("(I10)", {static_cast<long long>(value.whole)});
  return recio::format_text("(1PE10.2)", {value.real});
}

void put_values(int32_t unit, int indent, std::initializer_list<LabelledValue> values) {
  if (unit <= 0) return;
  put_line(unit, "");
  for (const LabelledValue& value : values) {
    // The indent must not be negative, since the cast would turn it into an enormous blank count.
    put_line(unit, std::string(static_cast<size_t>(indent), ' ') + value_field(value) +
                       std::string(value.label));
  }
}

std::string log_field10(double value) {
  // LOGFMT takes the string's size as the field length, so the ten blanks must exist beforehand;
  // 1000.0 then gives 3.00 right-aligned.
  std::string field(10, ' ');
  LOGFMT("(F10.2)", 10, field, value);
  return field;
}

// With a unit of zero or below nothing is printed, yet resume_or_refuse still sets ERROR.
void refuse_stale_resume(int32_t unit, std::string_view tag, std::string_view what) {
  const std::string second = std::string(what) + " WITH RESUME FALSE.";
  put_message(unit, tag, {"ERROR.  NO REQUEST IS PENDING.  START A NEW", second});
}

}  // namespace braxo::bipnts
