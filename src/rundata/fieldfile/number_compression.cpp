// Number compression of the field file: the template table, the packer and unpacker, and the
// array writer, reader and skipper of PHI.
#include "rundata/fieldfile/number_compression.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/fieldfile/field_file_errors.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/read_failures.hpp"

namespace braxo {

namespace {

// Packs lines of formatted numbers into short printable text and unpacks them again, so that the
// text field file takes less room. A table of templates gives each common piece of a number a
// range of codes, and a code is written as two characters in base 86. CMPENC and CMPDEC translate
// one line; CMPWRT, RSTRD1 and RSTRD2 write, read and pass over whole arrays, using the packed
// form only when CMPPHI is on. The table is built on first use, and writer and reader must build
// the same one, so the order and text of the templates are part of the file format.
constexpr std::string_view PLAIN_FORMAT = "(1P6E13.6)";
constexpr int32_t VALUES_PER_LINE = 6;
constexpr int32_t FIELD_WIDTH = 13;
constexpr int32_t WORK_TEXT = 80;
constexpr int32_t STRIPC_LIMIT = 500;

// The templates in entry order; the code bases follow from this order.
constexpr std::array<std::string_view, MAX_TEMPLATES> TEMPLATES = {
    " X.YZ",         "-X.YZ",         "XE+YZ",         "XE-YZ",         "XYZ",
    " X.Y0000",      "-X.Y0000",      "XY00E+00",      "0000E+XY",      "0000E-XY",
    " X.000000E+0Y", " X.000000E-0Y", "-X.000000E+0Y", "-X.000000E-0Y", " X.Y00000E+00",
    "-X.Y00000E+00", " X.000000E+00 Y.000000E+00",     "-X.000000E+00-Y.000000E+00",
    " 1.000000E+19", " 1.000000E-10"};

// Number of codes an entry takes: one for each value its digit places can show. The templates
// above need 5 * 1000 + 13 * 100 + 2 = 6302 codes, which fit in the 86 * 86 = 7396 pairs.
int32_t power_of_ten(int32_t kind) { return kind == 3 ? 1000 : kind == 2 ? 100 : 1; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int32_t alphabet_position(char c) {
  const size_t at = CMP_ALPHABET.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int32_t>(at);
}

// Number of lines of an array of n values (an empty array still has its line). Counted in 64
// bits: a length read from a file may lie near the top of the INTEGER range.
int64_t lines_for(int64_t n) { return std::max<int64_t>(1, (n + VALUES_PER_LINE - 1) / VALUES_PER_LINE); }

void ensure_table() {
  if (!compression_table.built) INICMP();
}

// The entry owning code c, in search order; nullptr when none does.
const CompressionTemplate* entry_of_code(int32_t c) {
  // The search order does not affect the result: each base starts where the previous entry's codes
  // end, so the ranges never overlap.
  for (int32_t k = 0; k < compression_table.count; ++k) {
    const CompressionTemplate& e = compression_table.entry[k];
    if (c >= e.base && c < e.base + power_of_ten(e.kind)) return &e;
  }
  return nullptr;
}

// Matches entry e against in[p..]; on a match returns its code.
bool match_entry(const CompressionTemplate& e, std::string_view in, size_t p, int32_t& code) {
  // The digits found in the input are put into a copy of the template, which must then equal the
  // input. " X.YZ" against " 1.23" gives the value 123 and the code base + 123. The caller makes
  // sure that e.length characters are left from p on, since they are read without a check.
  char copy[MAX_TEMPLATE_LENGTH];
  std::copy(e.text, e.text + e.length, copy);
  int32_t value = 0;
  for (const int32_t j : {e.ix, e.iy, e.iz}) {
    if (j == 0) continue;
    const char c = in[p + static_cast<size_t>(j) - 1];
    if (!is_digit(c)) return false;
    copy[j - 1] = c;
    value = 10 * value + (c - '0');
  }
  if (std::string_view(copy, static_cast<size_t>(e.length)) != in.substr(p, static_cast<size_t>(e.length)))
    return false;
  code = e.base + value;
  return true;
}

// The text of a read failure of the restart file and the line saying where (`place`), then the
// program stops with the error stop's status, as the other failures of the restart reader do.
[[noreturn]] void restart_read_failed(const std::string& place) {
  WRTX40("Error in reading RESTRT file; right one?");
  if (!place.empty()) WRTX80(place);
  error_stop(1, StopScope::program);
}
// A read of the file failed.
void restart_read_failed() { restart_read_failed(latest_read_failure_line()); }

}  // namespace

void CMPTPL(std::string_view text, int32_t length) {
  CompressionTable& t = compression_table;
  if (t.count >= MAX_TEMPLATES) {
    t.full = true;
    return;
  }
  // The length is cut to the text given and to the room in the entry, and a negative one becomes
  // zero.
  length = std::clamp<int32_t>(length, 0, std::min<int32_t>(MAX_TEMPLATE_LENGTH, static_cast<int32_t>(text.size())));
  CompressionTemplate& e = t.entry[t.count++];
  e = CompressionTemplate{};
  std::copy(text.begin(), text.begin() + length, e.text);
  e.length = length;
  const std::string_view body = e.view();
  auto position = [&](char letter) {
    // Positions count from 1 so that 0 can mean the letter is absent. Only the first occurrence is
    // found, so a template may use each of X, Y and Z once.
    const size_t at = body.find(letter);
    return at == std::string_view::npos ? 0 : static_cast<int32_t>(at) + 1;
  };
  e.ix = position('X');
  e.iy = position('Y');
  e.iz = position('Z');
  // "XE+YZ" has places 1, 4 and 5 and is of kind 3; " X.Y0000" has 2 and 4 and is of kind 2. A
  // text without letters is of kind 0 and stands for itself with a single code.
  e.kind = e.ix > 0 && e.iy > 0 && e.iz > 0 ? 3 : e.ix > 0 && e.iy > 0 ? 2 : 0;
  e.base = t.next_base;
  t.next_base += power_of_ten(e.kind);
}

void INICMP() {
  compression_table = CompressionTable{};
  for (const std::string_view text : TEMPLATES) CMPTPL(text, static_cast<int32_t>(text.size()));
  if (compression_table.next_base > CODE_LIMIT) {
    WRTXU6("INICMP: IBASE is too small!");
    error_stop(1, StopScope::program);
  }
  // Longest first; entries of equal length keep their order, so the search prefers the
  // template that matches the most characters.
  CompressionTemplate* e = compression_table.entry;
  // Sorting comes after the bases are given out, and each entry carries its base along, so the
  // search order can change without changing a code. The strict comparison below is what keeps
  // equal lengths in order.
  const int32_t n = compression_table.count;
  for (int32_t i = 0; i < n - 1; ++i)
    for (int32_t j = 0; j < n - 1 - i; ++j)
      if (e[j].length < e[j + 1].length) std::swap(e[j], e[j + 1]);
  compression_table.built = true;
}

void CMPENC(std::string_view in, int32_t n, std::string& out, int32_t& m) {
  ensure_table();
  const size_t count = std::min(in.size(), static_cast<size_t>(std::max(n, 0)));
  in = in.substr(0, count);
  out.assign(count * 2 + 2, ' ');  // room for the worst case: every character behind "^"
  size_t p = 0, q = 0;
  // At each position the first entry that matches is taken. " 1.234560E+02" becomes the codes for
  // " 1.23", "456" and "0E+02", six characters for 13; two zeros side by side fit one 26-character
  // template and take only two.
  while (p < count) {
    bool matched = false;
    for (int32_t k = 0; k < compression_table.count && !matched; ++k) {
      const CompressionTemplate& e = compression_table.entry[k];
      if (p + static_cast<size_t>(e.length) > count) continue;
      int32_t code = 0;
      if (!match_entry(e, in, p, code)) continue;
      // CMPDEC looks at this character first, so it must not be '_', '^' or a blank, which have
      // their own meaning there.
      out[q] = CMP_ALPHABET[static_cast<size_t>(code / 86)];
      out[q + 1] = CMP_ALPHABET[static_cast<size_t>(code % 86)];
      p += static_cast<size_t>(e.length);
      q += 2;
      matched = true;
    }
    if (matched) continue;
    // Text that no template matches is copied behind a mark: '_' takes two characters. With two or
    // fewer left each goes behind its own '^'.
    if (p + 2 < count) {
      out[q] = '_';
      out[q + 1] = in[p];
      out[q + 2] = in[p + 1];
      p += 2;
      q += 3;
    } else {
      out[q] = '^';
      out[q + 1] = in[p];
      p += 1;
      q += 2;
    }
  }
  out.resize(q);
  m = static_cast<int32_t>(q);
}

void CMPDEC(std::string_view in, std::string& out, int32_t& m) {
  ensure_table();
  out.clear();
  size_t p = 0;
  // Beyond the end of the line blanks are supplied, so an escaped blank is restored even if the
  // line has lost its trailing blanks.
  auto at = [&](size_t i) { return i < in.size() ? in[i] : ' '; };
  while (p < in.size()) {
    const char c = in[p];
    if (c == '_') {
      out += at(p + 1);
      out += at(p + 2);
      p += 3;
    } else if (c == '^') {
      out += at(p + 1);
      p += 2;
    } else if (c == ' ') {
      // A blank where a code or mark should begin ends the packed text; blanks that belong to the
      // numbers stand behind a mark or inside a template.
      break;
    } else {
      const int32_t first = alphabet_position(c);
      const int32_t second = alphabet_position(at(p + 1));
      // A character outside the alphabet ends the unpacking without a message, as does a code that
      // no entry owns; out then holds what came before it.
      if (first < 0 || second < 0) break;
      const CompressionTemplate* e = entry_of_code(86 * first + second);
      if (e == nullptr) break;
      const int32_t value = 86 * first + second - e->base;
      const char digits[3] = {static_cast<char>('0' + value / 100),
                              static_cast<char>('0' + value / 10 % 10),
                              static_cast<char>('0' + value % 10)};
      std::string text(e->view());
      if (e->kind == 3) {
        text[static_cast<size_t>(e->ix - 1)] = digits[0];
        text[static_cast<size_t>(e->iy - 1)] = digits[1];
        text[static_cast<size_t>(e->iz - 1)] = digits[2];
      } else if (e->kind == 2) {
        // The value is below 100 for this kind, so digits[0] is '0' and the two places take the
        // other digits: 10 puts 1 at X and 0 at Y.
        text[static_cast<size_t>(e->ix - 1)] = digits[1];
        text[static_cast<size_t>(e->iy - 1)] = digits[2];
      }
      out += text;
      p += 2;
    }
  }
  m = static_cast<int32_t>(out.size());
}

void CMPWRT(int32_t unit, int32_t l0, int32_t n) {
  n = std::max(n, 0);
  // Checked before the address in F is formed, so the span below lies within the work array.
  if (!block_in_f(l0, n)) return;
  const std::span<const float> values(&F[l0 + 1], static_cast<size_t>(n));
  if (!CMPPHI) {
    const int status = recio::write_formatted(unit, PLAIN_FORMAT, {values});
    if (status != recio::IO_OK) field_file_write_failed(unit, status);
    return;
  }
  ensure_table();
  std::string plain(WORK_TEXT, ' ');
  std::string packed;
  // Eight values make two lines, of six and of two. An empty array still writes one empty line,
  // which RSTRD1 and RSTRD2 count on.
  for (int32_t line = 0; line < lines_for(n); ++line) {
    const int32_t first = line * VALUES_PER_LINE;
    const int32_t count = std::min(VALUES_PER_LINE, n - first);
    int status = recio::write_internal(plain, PLAIN_FORMAT,
                                       {values.subspan(static_cast<size_t>(first), static_cast<size_t>(count))});
    int32_t m = 0;
    if (status == recio::IO_OK) {
      // Only the columns filled by numbers are packed, 13 for each value: 78 on a full line and 26
      // for two values. The blanks up to 80 would otherwise be written as escapes.
      CMPENC(plain, FIELD_WIDTH * count, packed, m);
      status = recio::write_line(unit, packed);
    }
    if (status != recio::IO_OK) {
      field_file_write_failed(unit, status);
    }
  }
}

void RSTRD1(int32_t unit, int32_t l0, int32_t n) {
  n = std::max(n, 0);
  if (!block_in_f(l0, n)) return;
  const std::span<float> values(&F[l0 + 1], static_cast<size_t>(n));
  // A value put into the file by hand reads as the number it shows.
  if (!CMPPHI) {
    // With compression off the array is read in one transfer, by the same format CMPWRT writes it
    // with.
    if (recio::read_formatted_as_written(unit, PLAIN_FORMAT, {values}) != recio::IO_OK)
      restart_read_failed();
    return;
  }
  ensure_table();
  std::string packed, plain;
  for (int32_t line = 0; line < lines_for(n); ++line) {
    const int32_t first = line * VALUES_PER_LINE;
    const int32_t count = std::min(VALUES_PER_LINE, n - first);
    int32_t m = 0;
    if (recio::read_line(unit, packed) != recio::IO_OK) return restart_read_failed();
    CMPDEC(packed, plain, m);
    // The numbers are read from the unpacked text and not from the unit, so the place of a failure
    // is built from the unit's line instead of the latest read failure.
    if (recio::read_internal_as_written(plain, PLAIN_FORMAT,
                                        {values.subspan(static_cast<size_t>(first), static_cast<size_t>(std::max(count, 0)))}) !=
        recio::IO_OK)
      return restart_read_failed(text_line_place(unit, "its packed values do not unpack"));
  }
}

void RSTRD2(int32_t unit, int32_t n) {
  std::string line;
  std::array<float, VALUES_PER_LINE> passed{};
  for (int64_t k = 0; k < lines_for(n); ++k) {
    // A packed line is passed unread, since its length does not tell its values; a plain one is
    // read into a scratch array and dropped. The count must match what CMPWRT wrote, or the next
    // array would start on the wrong line.
    const int status = CMPPHI ? recio::read_line(unit, line)
                              : recio::read_formatted(unit, PLAIN_FORMAT, {passed});
    if (status != recio::IO_OK) return restart_read_failed();
  }
}

void STRIPC(std::string& text, int32_t& n) {
  // Only the first n characters are closed up, at most 500 and no more than the text has; what
  // lies behind them stays. "A B C" with n = 5 becomes "ABC" and two blanks, and n becomes 3.
  const size_t limit = std::min({text.size(), static_cast<size_t>(std::max(n, 0)),
                                 static_cast<size_t>(STRIPC_LIMIT)});
  size_t kept = 0;
  for (size_t i = 0; i < limit; ++i)
    if (text[i] != ' ') text[kept++] = text[i];
  std::fill(text.begin() + static_cast<std::ptrdiff_t>(kept), text.begin() + static_cast<std::ptrdiff_t>(limit), ' ');
  n = static_cast<int32_t>(kept);
}

}  // namespace braxo
