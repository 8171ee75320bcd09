// Edit descriptors on output. Every real goes through exact decimal rounding (half to even on
// the binary value, as the C library's printf does it), which is what gfortran prints.
#include "platform/recio/edit_output.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace braxo::recio::detail {

namespace {

constexpr size_t NONE = static_cast<size_t>(-1);

// The text of a number before it is placed in its field.
struct NumberText {
  const char* text = nullptr;  // sign and digits of the whole value
  size_t len = 0;
  size_t zero_at = NONE;       // an optional "0" before the point, left out when room is short
  size_t trailing = 0;         // blanks after the text that belong to the field (G in F form)
};

void put_asterisks(OutputRecord& record, int width) {
  std::memset(record.claim(static_cast<size_t>(width)), '*', static_cast<size_t>(width));
}

// Right-justifies the number in `width` characters (width 0: as few as it needs).
void put_number(OutputRecord& record, int width, const NumberText& t) {
  size_t len = t.len;
  bool drop_zero = false;
  if (t.zero_at != NONE && (width == 0 || len + t.trailing > static_cast<size_t>(width))) {
    drop_zero = true;
    --len;
  }
  const size_t total = len + t.trailing;
  if (width > 0 && total > static_cast<size_t>(width)) {
    put_asterisks(record, width);
    return;
  }
  const size_t field = width > 0 ? static_cast<size_t>(width) : total;
  char* out = record.claim(field);
  const size_t lead = field - total;
  std::memset(out, ' ', lead);
  out += lead;
  if (drop_zero) {
    std::memcpy(out, t.text, t.zero_at);
    std::memcpy(out + t.zero_at, t.text + t.zero_at + 1, t.len - t.zero_at - 1);
  } else {
    std::memcpy(out, t.text, t.len);
  }
  std::memset(out + len, ' ', t.trailing);
}

void put_right(OutputRecord& record, int width, std::string_view text) {
  NumberText t;
  t.text = text.data();
  t.len = text.size();
  put_number(record, width, t);
}

char sign_char(bool negative, const EditModes& modes) {
  if (negative) return '-';
  return modes.sign == SignMode::Plus ? '+' : '\0';
}

// Rounds ax (finite, > 0) to `count` >= 1 significant digits. The digits go to
// digits[0..count) (which needs room for count + 16 characters); the result q places them
// as 0.d1d2... x 10^q.
int significant_digits(double ax, int count, char* digits) {
  const auto r = std::to_chars(digits, digits + count + 16, ax, std::chars_format::scientific,
                               count - 1);
  // "d.ddde+XX", or "de+XX" for one digit.
  const char* e = digits + count + (count > 1 ? 1 : 0);
  int exponent = 0;
  for (const char* p = e + 2; p < r.ptr; ++p) exponent = exponent * 10 + (*p - '0');
  if (e[1] == '-') exponent = -exponent;
  if (count > 1) std::memmove(digits + 1, digits + 2, static_cast<size_t>(count - 1));
  return exponent + 1;
}

// round(ax / 10^m), m >= 1, half to even, as decimal digits in buf; returns their count.
size_t round_to_power_of_ten(double ax, long m, char* buf, size_t cap) {
  const double whole = std::floor(ax);
  const bool has_fraction = ax != whole;
  const auto r = std::to_chars(buf, buf + cap, whole, std::chars_format::fixed, 0);
  size_t n = static_cast<size_t>(r.ptr - buf);
  if (n == 1 && buf[0] == '0') n = 0;
  if (static_cast<long>(n) < m) {
    buf[0] = '0';
    return 1;
  }
  const size_t keep = n - static_cast<size_t>(m);
  bool rest_zero = !has_fraction;
  for (size_t i = keep + 1; i < n && rest_zero; ++i) rest_zero = buf[i] == '0';
  const char first = buf[keep];
  const bool last_odd = keep > 0 && ((buf[keep - 1] - '0') % 2) == 1;
  const bool up = first > '5' || (first == '5' && (!rest_zero || last_odd));
  if (keep == 0) {
    buf[0] = up ? '1' : '0';
    return 1;
  }
  if (!up) return keep;
  size_t i = keep;
  while (i > 0) {
    --i;
    if (buf[i] != '9') {
      ++buf[i];
      return keep;
    }
    buf[i] = '0';
  }
  std::memmove(buf + 1, buf, keep);
  buf[0] = '1';
  return keep + 1;
}

void edit_special(OutputRecord& record, double value, int width, const EditModes& modes) {
  if (std::isnan(value)) {
    if (width > 0 && width < 3) {
      put_asterisks(record, width);
    } else {
      put_right(record, width, "NaN");
    }
    return;
  }
  const char sign = sign_char(std::signbit(value), modes);
  const int sign_len = sign != '\0' ? 1 : 0;
  char text[10];
  text[0] = sign;
  const char* word = nullptr;
  if (width == 0 || width >= 8 + sign_len) {
    word = "Infinity";
  } else if (width >= 3 + sign_len) {
    word = "Inf";
  } else {
    put_asterisks(record, width);
    return;
  }
  const size_t word_len = std::strlen(word);
  std::memcpy(text + sign_len, word, word_len);
  put_right(record, width, std::string_view(text, word_len + static_cast<size_t>(sign_len)));
}

// Fw.d: the value times 10^k, rounded to d places.
void edit_fixed(OutputRecord& record, ScratchText& scratch, double value, int width, int d,
                const EditModes& modes) {
  const bool negative = std::signbit(value);
  const double ax = std::fabs(value);
  const int k = modes.scale;
  // Far too many digits before the point: no need to produce them to know they do not fit.
  if (width > 0 && ax != 0.0 && std::log10(ax) + k > width + 1) {
    put_asterisks(record, width);
    return;
  }
  const long places = static_cast<long>(d) + k;
  const size_t half = static_cast<size_t>(d) + static_cast<size_t>(std::abs(k)) + 400;
  char* digits = scratch.get(2 * half);
  // The printed value is the integer `digits` x 10^-d.
  size_t n = 0;
  if (ax == 0.0) {
    digits[n++] = '0';
  } else if (places >= 0) {
    const auto r = std::to_chars(digits, digits + half, ax, std::chars_format::fixed,
                                 static_cast<int>(places));
    n = static_cast<size_t>(r.ptr - digits);
    if (places > 0) {
      char* point = r.ptr - places - 1;
      std::memmove(point, point + 1, static_cast<size_t>(places));
      --n;
    }
  } else {
    n = round_to_power_of_ten(ax, -places, digits, half);
  }
  const size_t decimals = static_cast<size_t>(d);
  const size_t int_len = n > decimals ? n - decimals : 0;
  size_t first = 0;
  while (first < int_len && digits[first] == '0') ++first;

  char* out = digits + half;
  size_t len = 0;
  NumberText t;
  const char sign = sign_char(negative, modes);
  if (sign != '\0') out[len++] = sign;
  if (first == int_len) {
    if (decimals > 0) t.zero_at = len;
    out[len++] = '0';
  } else {
    std::memcpy(out + len, digits + first, int_len - first);
    len += int_len - first;
  }
  out[len++] = '.';
  if (n < decimals) {
    std::memset(out + len, '0', decimals - n);
    len += decimals - n;
    std::memcpy(out + len, digits, n);
    len += n;
  } else {
    std::memcpy(out + len, digits + int_len, decimals);
    len += decimals;
  }
  t.text = out;
  t.len = len;
  put_number(record, width, t);
}

// Appends the exponent part; false when it does not fit its digits.
bool append_exponent(char* out, size_t& len, int exponent, int e_digits, char letter) {
  const int magnitude = std::abs(exponent);
  char digits[12];
  int nd = 0;
  for (int v = magnitude; v > 0 || nd == 0; v /= 10) digits[nd++] = static_cast<char>('0' + v % 10);
  int width = 0;
  if (e_digits == 0) {
    if (magnitude <= 99) {
      width = 2;
      out[len++] = letter;
    } else if (magnitude <= 999) {
      width = 3;  // the letter gives way to the third digit
    } else {
      return false;
    }
  } else {
    if (nd > e_digits) return false;
    width = e_digits;
    out[len++] = letter;
  }
  out[len++] = exponent < 0 ? '-' : '+';
  for (int i = width; i > nd; --i) out[len++] = '0';
  while (nd > 0) out[len++] = digits[--nd];
  return true;
}

// Ew.d[Ee] and Dw.d with scale k (0.ddd form for k = 0, d.ddd for k = 1), and ESw.d[Ee].
void edit_exponent_form(OutputRecord& record, ScratchText& scratch, double value, int width,
                        int d, int e_digits, int k, char letter, bool scientific,
                        const EditModes& modes) {
  int count = 0;
  if (scientific) {
    count = d + 1;
  } else {
    if (k <= -d || k >= d + 2) {
      put_asterisks(record, width);
      return;
    }
    count = k <= 0 ? d + k : d + 1;
  }
  const bool negative = std::signbit(value);
  const double ax = std::fabs(value);
  const size_t half = static_cast<size_t>(count) + static_cast<size_t>(std::abs(k)) +
                      static_cast<size_t>(e_digits) + 64;
  char* digits = scratch.get(2 * half);
  int exponent = 0;
  if (ax == 0.0) {
    std::memset(digits, '0', static_cast<size_t>(count));
  } else {
    const int q = significant_digits(ax, count, digits);
    exponent = scientific ? q - 1 : q - k;
  }
  char* out = digits + half;
  size_t len = 0;
  NumberText t;
  const char sign = sign_char(negative, modes);
  if (sign != '\0') out[len++] = sign;
  const size_t nd = static_cast<size_t>(count);
  if (scientific) {
    out[len++] = digits[0];
    out[len++] = '.';
    std::memcpy(out + len, digits + 1, nd - 1);
    len += nd - 1;
  } else if (k <= 0) {
    t.zero_at = len;
    out[len++] = '0';
    out[len++] = '.';
    std::memset(out + len, '0', static_cast<size_t>(-k));
    len += static_cast<size_t>(-k);
    std::memcpy(out + len, digits, nd);
    len += nd;
  } else {
    const size_t before = static_cast<size_t>(k);
    std::memcpy(out + len, digits, before);
    len += before;
    out[len++] = '.';
    std::memcpy(out + len, digits + before, nd - before);
    len += nd - before;
  }
  if (!append_exponent(out, len, exponent, e_digits, letter)) {
    put_asterisks(record, width);
    return;
  }
  t.text = out;
  t.len = len;
  put_number(record, width, t);
}

// Appends the F form of a value whose nd significant digits are `digits` and whose decimal
// exponent (the count of digits before the point) is q, 0 <= q <= nd: "0.ddd" when q is 0.
// Returns the position of the leading zero, or NONE.
size_t append_fixed_digits(char* out, size_t& len, const char* digits, size_t nd, int q) {
  if (q == 0) {
    const size_t zero_at = len;
    out[len++] = '0';
    out[len++] = '.';
    std::memcpy(out + len, digits, nd);
    len += nd;
    return zero_at;
  }
  const size_t before = static_cast<size_t>(q);
  std::memcpy(out + len, digits, before);
  len += before;
  out[len++] = '.';
  std::memcpy(out + len, digits + before, nd - before);
  len += nd - before;
  return NONE;
}

// Gw.d[Ee]: the F form with d significant digits and the exponent's room left blank when the
// rounded value lies in [0.1, 10^d), else the E form with the scale factor.
void edit_general(OutputRecord& record, ScratchText& scratch, double value, const FormatOp& op,
                  const EditModes& modes) {
  const int d = op.d;
  if (d == 0) {
    edit_exponent_form(record, scratch, value, op.w, d, op.e, modes.scale, 'E', false, modes);
    return;
  }
  const size_t blanks = op.e > 0 ? static_cast<size_t>(op.e) + 2 : 4;
  const bool negative = std::signbit(value);
  const double ax = std::fabs(value);
  const size_t half = static_cast<size_t>(d) + 64;
  char* digits = scratch.get(2 * half);
  char* out = digits + half;
  size_t len = 0;
  NumberText t;
  const char sign = sign_char(negative, modes);
  if (sign != '\0') out[len++] = sign;
  const size_t nd = static_cast<size_t>(d);
  if (ax == 0.0) {
    if (nd > 1) t.zero_at = len;
    out[len++] = '0';
    out[len++] = '.';
    std::memset(out + len, '0', nd - 1);
    len += nd - 1;
  } else {
    const int q = significant_digits(ax, d, digits);
    if (q < 0 || q > d) {
      edit_exponent_form(record, scratch, value, op.w, d, op.e, modes.scale, 'E', false, modes);
      return;
    }
    t.zero_at = append_fixed_digits(out, len, digits, nd, q);
  }
  t.text = out;
  t.len = len;
  t.trailing = blanks;
  put_number(record, op.w, t);
}

size_t unsigned_digits(uint64_t v, char* out) {
  char tmp[24];
  size_t n = 0;
  do {
    tmp[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v > 0);
  for (size_t i = 0; i < n; ++i) out[i] = tmp[n - 1 - i];
  return n;
}

}  // namespace

void edit_integer(OutputRecord& record, ScratchText& scratch, int64_t value, const FormatOp& op,
                  const EditModes& modes) {
  if (op.has_min_digits && op.m == 0 && value == 0) {
    const size_t width = op.w > 0 ? static_cast<size_t>(op.w) : 1;
    std::memset(record.claim(width), ' ', width);
    return;
  }
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value)
                                       : static_cast<uint64_t>(value);
  char digits[24];
  const size_t nd = unsigned_digits(magnitude, digits);
  const size_t min_digits = op.has_min_digits ? static_cast<size_t>(op.m) : 1;
  char* out = scratch.get(min_digits + 32);
  size_t len = 0;
  const char sign = sign_char(value < 0, modes);
  if (sign != '\0') out[len++] = sign;
  if (min_digits > nd) {
    std::memset(out + len, '0', min_digits - nd);
    len += min_digits - nd;
  }
  std::memcpy(out + len, digits, nd);
  len += nd;
  put_right(record, op.w, std::string_view(out, len));
}

void edit_real(OutputRecord& record, ScratchText& scratch, double value, const FormatOp& op,
               const EditModes& modes) {
  if (!std::isfinite(value)) {
    edit_special(record, value, op.w, modes);
    return;
  }
  switch (op.edit) {
    case EditKind::F: edit_fixed(record, scratch, value, op.w, op.d, modes); break;
    case EditKind::E:
      edit_exponent_form(record, scratch, value, op.w, op.d, op.e, modes.scale, 'E', false,
                         modes);
      break;
    case EditKind::D:
      edit_exponent_form(record, scratch, value, op.w, op.d, 0, modes.scale, 'D', false, modes);
      break;
    case EditKind::ES:
      edit_exponent_form(record, scratch, value, op.w, op.d, op.e, 0, 'E', true, modes);
      break;
    default: edit_general(record, scratch, value, op, modes); break;
  }
}

void edit_logical(OutputRecord& record, bool value, int width) {
  char* out = record.claim(static_cast<size_t>(width));
  std::memset(out, ' ', static_cast<size_t>(width - 1));
  out[width - 1] = value ? 'T' : 'F';
}

void edit_text(OutputRecord& record, std::string_view text, const FormatOp& op) {
  if (!op.has_width) {
    record.put(text);
    return;
  }
  const size_t width = static_cast<size_t>(op.w);
  if (text.size() >= width) {
    record.put(text.substr(0, width));
    return;
  }
  char* out = record.claim(width);
  const size_t lead = width - text.size();
  std::memset(out, ' ', lead);
  std::memcpy(out + lead, text.data(), text.size());
}

void list_integer(OutputRecord& record, int64_t value, bool is_64bit) {
  char text[24];
  size_t len = 0;
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value)
                                       : static_cast<uint64_t>(value);
  if (value < 0) text[len++] = '-';
  len += unsigned_digits(magnitude, text + len);
  put_right(record, is_64bit ? 20 : 11, std::string_view(text, len));
}

// REAL(4) as 1PG16.9E2 and REAL(8) as 1PG25.17E3, the way gfortran writes them: the F form
// when the value rounded to the digits lies in [0.1, 10^d), with the exponent's room blank.
void list_real(OutputRecord& record, ScratchText& scratch, double value, bool is_double) {
  const int width = is_double ? 25 : 16;
  const int d = is_double ? 17 : 9;
  const int e_digits = is_double ? 3 : 2;
  if (!std::isfinite(value)) {
    if (std::isnan(value)) {
      put_right(record, width, "NaN");
    } else {
      put_right(record, width, std::signbit(value) ? "-Infinity" : "Infinity");
    }
    return;
  }
  char digits[40];
  char* out = scratch.get(64);
  size_t len = 0;
  if (std::signbit(value)) out[len++] = '-';
  const double ax = std::fabs(value);
  const size_t nd = static_cast<size_t>(d);
  NumberText t;
  t.trailing = static_cast<size_t>(e_digits) + 2;
  if (ax == 0.0) {
    out[len++] = '0';
    out[len++] = '.';
    std::memset(out + len, '0', nd - 1);
    len += nd - 1;
  } else {
    const int q = significant_digits(ax, d, digits);
    if (q >= 0 && q <= d) {
      append_fixed_digits(out, len, digits, nd, q);
    } else {
      out[len++] = digits[0];
      out[len++] = '.';
      std::memcpy(out + len, digits + 1, nd - 1);
      len += nd - 1;
      append_exponent(out, len, q - 1, e_digits, 'E');
      t.trailing = 0;
    }
  }
  t.text = out;
  t.len = len;
  put_number(record, width, t);
}

}  // namespace braxo::recio::detail
