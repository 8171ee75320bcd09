// Input fields. Numbers are parsed in place and converted with std::from_chars, so a real is
// the correctly rounded value of its decimal text, for REAL(4) and REAL(8) alike.
#include "platform/recio/edit_input.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace braxo::recio::detail {

namespace {

constexpr long MAX_EXPONENT = 9999;

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Inf, Infinity, NaN and NaN(...) after an optional sign, with blanks around them.
bool read_special(std::string_view rest, bool negative, const InTarget& target) {
  size_t end = rest.size();
  while (end > 0 && is_blank(rest[end - 1])) --end;
  std::string_view word = rest.substr(0, end);
  auto same = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
    }
    return true;
  };
  double value = 0.0;
  if (same(word, "INF") || same(word, "INFINITY")) {
    value = negative ? -std::numeric_limits<double>::infinity()
                     : std::numeric_limits<double>::infinity();
  } else if (same(word, "NAN") ||
             (word.size() > 4 && same(word.substr(0, 4), "NAN(") && word.back() == ')')) {
    value = std::numeric_limits<double>::quiet_NaN();
  } else {
    return false;
  }
  if (target.type == TargetType::Real32) {
    *static_cast<float*>(target.ptr) = static_cast<float>(value);
  } else {
    *static_cast<double*>(target.ptr) = value;
  }
  return true;
}

void store_real(const InTarget& target, double value) {
  if (target.type == TargetType::Real32) {
    *static_cast<float*>(target.ptr) = static_cast<float>(value);
  } else {
    *static_cast<double*>(target.ptr) = value;
  }
}

}  // namespace

int read_integer_field(std::string_view field, bool blank_zero, int32_t& value) {
  size_t i = 0;
  while (i < field.size() && is_blank(field[i])) ++i;
  if (i == field.size()) {
    value = 0;
    return IO_OK;
  }
  bool negative = false;
  if (field[i] == '+' || field[i] == '-') {
    negative = field[i] == '-';
    ++i;
  }
  uint64_t magnitude = 0;
  bool any_digit = false;
  bool too_big = false;
  for (; i < field.size(); ++i) {
    const char c = field[i];
    int digit = 0;
    if (is_digit(c)) {
      digit = c - '0';
    } else if (is_blank(c)) {
      if (!blank_zero) continue;
    } else {
      return IO_BAD_INPUT;
    }
    any_digit = true;
    magnitude = magnitude * 10 + static_cast<uint64_t>(digit);
    if (magnitude > (uint64_t{1} << 32)) {
      too_big = true;
      magnitude = uint64_t{1} << 32;
    }
  }
  if (!any_digit) return IO_BAD_INPUT;
  const uint64_t limit = negative ? uint64_t{2147483648} : uint64_t{2147483647};
  if (too_big || magnitude > limit) return IO_INPUT_OVERFLOW;
  value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude))
                   : static_cast<int32_t>(magnitude);
  return IO_OK;
}

int read_real_field(std::string_view field, int d, int scale, bool blank_zero,
                    const InTarget& target, ScratchText& scratch) {
  size_t i = 0;
  while (i < field.size() && is_blank(field[i])) ++i;
  if (i == field.size()) {
    store_real(target, 0.0);
    return IO_OK;
  }
  bool negative = false;
  if (field[i] == '+' || field[i] == '-') {
    negative = field[i] == '-';
    ++i;
  }
  while (i < field.size() && is_blank(field[i]) && !blank_zero) ++i;
  // A sign with nothing after it reads as plain zero.
  if (i == field.size()) negative = false;
  if (i < field.size() && std::isalpha(static_cast<unsigned char>(field[i])) &&
      std::toupper(static_cast<unsigned char>(field[i])) != 'E' &&
      std::toupper(static_cast<unsigned char>(field[i])) != 'D' &&
      std::toupper(static_cast<unsigned char>(field[i])) != 'Q') {
    return read_special(field.substr(i), negative, target) ? IO_OK : IO_BAD_INPUT;
  }

  // The significant digits go to `digits`; `point_at` counts the digits before the point.
  char* digits = scratch.get(2 * field.size() + 48);
  size_t nd = 0;
  long point_at = -1;
  long leading_zeros_after_point = 0;
  for (; i < field.size(); ++i) {
    const char c = field[i];
    char digit = 0;
    if (is_digit(c)) {
      digit = c;
    } else if (is_blank(c)) {
      if (!blank_zero) continue;
      digit = '0';
    } else if (c == '.') {
      if (point_at >= 0) return IO_BAD_INPUT;
      point_at = static_cast<long>(nd);
      continue;
    } else {
      break;
    }
    if (nd == 0 && digit == '0') {
      // Leading zeros carry no digits; after the point they still shift the value.
      if (point_at >= 0) ++leading_zeros_after_point;
      continue;
    }
    digits[nd++] = digit;
  }
  // Digits after the point: explicit, or the last d of the field when there is no point.
  long decimals = 0;
  if (point_at >= 0) {
    decimals = static_cast<long>(nd) - point_at + leading_zeros_after_point;
  } else {
    decimals = d;
  }

  // The exponent: a letter and an optionally signed number, or a sign and a number.
  bool has_exponent = false;
  long exponent = 0;
  if (i < field.size()) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(field[i])));
    if (c == 'E' || c == 'D' || c == 'Q') {
      ++i;
      while (i < field.size() && is_blank(field[i]) && !blank_zero) ++i;
      c = i < field.size() ? field[i] : ' ';
    }
    bool exponent_negative = false;
    if (c == '+' || c == '-') {
      exponent_negative = c == '-';
      ++i;
    } else if (!is_digit(c) && !(is_blank(c) && blank_zero && i < field.size())) {
      return IO_BAD_INPUT;
    }
    bool any_digit = false;
    for (; i < field.size(); ++i) {
      const char e = field[i];
      int digit = 0;
      if (is_digit(e)) {
        digit = e - '0';
      } else if (is_blank(e)) {
        if (!blank_zero) continue;
      } else {
        return IO_BAD_INPUT;
      }
      any_digit = true;
      if (exponent <= MAX_EXPONENT) exponent = exponent * 10 + digit;
    }
    // No real kind has exponents this long: a typing error, as gfortran takes it too.
    if (!any_digit || exponent > MAX_EXPONENT) return IO_BAD_INPUT;
    has_exponent = true;
    if (exponent_negative) exponent = -exponent;
  }

  if (nd == 0) {
    store_real(target, negative ? -0.0 : 0.0);
    return IO_OK;
  }
  long power = exponent - decimals - (has_exponent ? 0 : scale);
  // "-ddd...e<power>" for from_chars.
  char* text = digits + nd + 8;
  size_t len = 0;
  if (negative) text[len++] = '-';
  std::memcpy(text + len, digits, nd);
  len += nd;
  text[len++] = 'e';
  const auto r = std::to_chars(text + len, text + len + 16, power);
  len = static_cast<size_t>(r.ptr - text);
  std::from_chars_result parsed;
  if (target.type == TargetType::Real32) {
    float v = 0.0f;
    parsed = std::from_chars(text, text + len, v);
    if (parsed.ec == std::errc()) *static_cast<float*>(target.ptr) = v;
  } else {
    double v = 0.0;
    parsed = std::from_chars(text, text + len, v);
    if (parsed.ec == std::errc()) *static_cast<double*>(target.ptr) = v;
  }
  if (parsed.ec == std::errc::result_out_of_range) {
    // Out of range above overflows; below, the value is as near to zero as makes no difference.
    if (static_cast<long>(nd) + power > 0) return IO_INPUT_OVERFLOW;
    store_real(target, negative ? -0.0 : 0.0);
    return IO_OK;
  }
  return parsed.ec == std::errc() ? IO_OK : IO_BAD_INPUT;
}

int read_logical_field(std::string_view field, bool& value) {
  size_t i = 0;
  while (i < field.size() && is_blank(field[i])) ++i;
  if (i < field.size() && field[i] == '.') ++i;
  if (i >= field.size()) return IO_BAD_INPUT;
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(field[i])));
  if (c == 'T') {
    value = true;
  } else if (c == 'F') {
    value = false;
  } else {
    return IO_BAD_INPUT;
  }
  return IO_OK;
}

void read_text_field(std::string_view field, size_t width, std::string& variable) {
  // A record that ends inside the field gives a narrower field (what gfortran does), so a
  // short name in a long field is not lost to the padding.
  const size_t w = field.size() < width ? field.size() : width;
  const size_t len = variable.size();
  if (len == 0) {
    variable.assign(field.substr(0, w));
    return;
  }
  if (w >= len) {
    variable.assign(field.substr(w - len, len));
    return;
  }
  for (size_t j = 0; j < len; ++j) variable[j] = j < w ? field[j] : ' ';
}

}  // namespace braxo::recio::detail
