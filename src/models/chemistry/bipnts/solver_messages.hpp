// The printed lines of the two-point solver: messages with their routine tag, indented lines and
// labelled values. Every writer does nothing when the print unit is zero or negative, so the
// routines call them without testing the unit themselves.
//
// A message is an empty line, then one blank, the nine-character tag and the first text line;
// further lines are indented by 10 columns, under the text.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace braxo::bipnts {

inline constexpr std::string_view BIPNTS_TAG = "BIPNTS:  ";
inline constexpr std::string_view NEWTON_TAG = "NEWTON:  ";
inline constexpr std::string_view TIMSTP_TAG = "TIMSTP:  ";
inline constexpr std::string_view REFINE_TAG = "REFINE:  ";
inline constexpr std::string_view GRAB_TAG = "  GRAB:  ";

// One record on the unit, as it stands.
void put_line(int32_t unit, std::string_view text);
// An empty line, then the tagged message.
void put_message(int32_t unit, std::string_view tag, std::initializer_list<std::string_view> lines);
// An empty line, then the lines indented by 10 columns.
void put_indented(int32_t unit, std::initializer_list<std::string_view> lines);

// A value printed under a message: an integer in 10 columns, or a real in scientific form with
// two decimals in 10 columns, followed by its label.
struct LabelledValue {
  bool is_integer = true;
  int64_t whole = 0;
  double real = 0.0;
  std::string_view label;
};
inline LabelledValue integer(int64_t value, std::string_view label) {
  return {true, value, 0.0, label};
}
inline LabelledValue scientific(double value, std::string_view label) {
  return {false, 0, value, label};
}
// An empty line, then one line per value: `indent` blanks, the value, the label.
void put_values(int32_t unit, int indent, std::initializer_list<LabelledValue> values);

// The text of one value in its 10 columns.
std::string value_field(const LabelledValue& value);
// A field from LOGFMT with "(F10.2)", or blanks when there is no value to show.
std::string log_field10(double value);

}  // namespace braxo::bipnts
