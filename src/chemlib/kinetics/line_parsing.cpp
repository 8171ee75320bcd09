// Kinetics input-line parsing: character positions, name look-up, word splitters and number
// readers.
#include "chemlib/kinetics/line_parsing.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <type_traits>
#include <vector>

#include "platform/recio/recio.hpp"

namespace braxo {

namespace {

constexpr char BLANK = ' ';
constexpr char COMMENT = '!';
// Characters of a line that CKXNUM reads, and of its work line; values it holds.
constexpr int32_t NUMBER_LINE = 80;
// Words and word length of CKCRAY's split.
constexpr int32_t CRAY_WORDS = 80;
constexpr size_t CRAY_WORD_LENGTH = 80;
// Widest item the number readers convert (their blank-padded work field).
constexpr size_t WIDEST_ITEM = 80;

void write_listed(int32_t LOUT, std::string_view text) { recio::write_list(LOUT, {text}); }
void write_plain(int32_t LOUT, std::string_view text) { recio::write_line(LOUT, text); }

// Character at 1-based position `pos`.
char at(std::string_view text, int32_t pos) { return text[static_cast<size_t>(pos - 1)]; }

// The text without its leading and trailing blanks.
std::string_view stripped(std::string_view text) {
  const size_t first = text.find_first_not_of(BLANK);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(BLANK) - first + 1);
}

// Characters first..last (1-based) of a text.
std::string_view piece(std::string_view text, int32_t first, int32_t last) {
  return text.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
}

// A word for a message: up to its last non-blank character, at least one character.
std::string_view message_word(std::string_view word) {
  return word.substr(0, static_cast<size_t>(std::max(CKLNBL(word), 1)));
}

// Stores `text` blank-padded in `target`, whose size is its declared length.
void store_padded(std::string& target, std::string_view text) {
  const size_t length = target.size();
  target.assign(text.substr(0, length));
  target.resize(length, BLANK);
}

// CKRDRL and CKRDIN: items of STRING into values (at most `room` words written).
template <class Value>
void read_number_items(std::string_view STRING, int32_t ICARD, int32_t NEXP, Value* values,
                       int64_t room, int32_t& NFOUND, int32_t& IERR, int32_t LOUT) {
  constexpr bool integers = std::is_same_v<Value, int32_t>;
  IERR = 0;
  NFOUND = 0;
  const int64_t most = std::min<int64_t>(std::llabs(static_cast<int64_t>(NEXP)), room);
  const int32_t L = CKLNBL(STRING);
  bool after_comma = true;
  for (int32_t pos = 1; pos <= L;) {
    const char c = at(STRING, pos);
    if (c == ',') {
      // A comma after a comma (or at the start) stands for an empty item; the integer reader
      // also counts one for a comma that ends the string.
      if (after_comma || (integers && pos == L)) {
        ++NFOUND;
      } else {
        after_comma = true;
      }
      ++pos;
      continue;
    }
    if (c == BLANK) {
      ++pos;
      continue;
    }
    int32_t end = pos;
    while (end <= L && at(STRING, end) != BLANK && at(STRING, end) != ',') ++end;
    ++NFOUND;
    if (NFOUND > most) {
      IERR = 3;
      break;
    }
    const std::string_view item = piece(STRING, pos, end - 1);
    // Converted as written, as one field of the item's own width.
    Value value{};
    if (item.size() > WIDEST_ITEM || recio::read_field_as_written(item, value) != recio::IO_OK) {
      IERR = 1;
      break;
    }
    values[NFOUND - 1] = value;
    // The delimiter is scanned next: a blank is passed over, a comma marks the next item's start.
    after_comma = false;
    pos = end;
  }
  if (IERR == 0 && NEXP > 0 && NFOUND < NEXP) IERR = 2;
  if (IERR == 0 || ICARD < 0) return;
  if (ICARD > 0)
    recio::write_formatted(LOUT, "(A,I3)", {"!! ERROR IN DATA STATEMENT NUMBER", ICARD});
  if (IERR == 1) write_plain(LOUT, "SYNTAX ERROR, OR ILLEGAL VALUE");
  if (IERR == 2)
    recio::write_formatted(
        LOUT, "(A,I2,A,I2)",
        {" TOO FEW DATA ITEMS.  NUMBER FOUND = ", NFOUND, "  NUMBER EXPECTED = ", NEXP});
  if (IERR == 3)
    recio::write_formatted(LOUT, "(A,I2)", {" TOO MANY DATA ITEMS.  NUMBER EXPECTED = ", NEXP});
}

}  // namespace

int32_t CKFNBL(std::string_view LINE) {
  const size_t first = LINE.find_first_not_of(BLANK);
  return first == std::string_view::npos ? 0 : static_cast<int32_t>(first + 1);
}

int32_t CKLNBL(std::string_view LINE) {
  const size_t last = LINE.find_last_not_of(BLANK);
  return last == std::string_view::npos ? 0 : static_cast<int32_t>(last + 1);
}

int32_t CKSIGL(std::string_view LINE) {
  const int32_t first = CKFNBL(LINE);
  if (first == 0 || at(LINE, first) == COMMENT) return 0;
  return CKLNBL(LINE.substr(0, LINE.find(COMMENT)));
}

void CKFIND(std::string_view STR, std::span<const std::string> LIST, int32_t NLIST,
            int32_t& INDEX) {
  INDEX = 0;
  const std::string_view name = stripped(STR);
  if (name.empty()) return;
  const int64_t entries = std::min<int64_t>(NLIST, static_cast<int64_t>(LIST.size()));
  for (int64_t n = entries; n >= 1; --n)
    if (stripped(LIST[static_cast<size_t>(n - 1)]) == name) INDEX = static_cast<int32_t>(n);
}

void CKSUBS(std::string_view LINE, int32_t LOUT, int32_t NDIM, std::span<std::string> SUB,
            int32_t& NFOUND, bool& KERR) {
  NFOUND = 0;
  KERR = false;
  const int64_t word_length = SUB.empty() ? 0 : static_cast<int64_t>(SUB.front().size());
  const int64_t room = std::min<int64_t>(std::max(NDIM, 0), static_cast<int64_t>(SUB.size()));
  const auto declared = static_cast<int32_t>(LINE.size());
  const int32_t L = CKSIGL(LINE);
  for (int32_t pos = 1; pos <= L;) {
    int32_t start = pos;
    while (start <= L && at(LINE, start) == BLANK) ++start;
    if (start > L) return;
    // The word runs to the first blank after it in the whole line, that blank included.
    int32_t end = start;
    while (end <= declared && at(LINE, end) != BLANK) ++end;
    if (end > declared) end = L;
    if (end - start + 1 > word_length) {
      write_listed(LOUT, " Error in CKSUBS...substring too long");
      KERR = true;
    } else if (NFOUND >= room) {
      write_listed(LOUT, " Error in CKSUBS...NDIM too small");
      KERR = true;
    } else {
      store_padded(SUB[static_cast<size_t>(NFOUND)], piece(LINE, start, end));
      ++NFOUND;
    }
    pos = end + 1;
  }
}

void CKCRAY(std::string_view LINE, int32_t NN, std::span<const std::string> KRAY, int32_t LOUT,
            int32_t NDIM, int32_t* NRAY, int32_t& NF, bool& KERR) {
  NF = 0;
  KERR = false;
  std::vector<std::string> words(CRAY_WORDS, std::string(CRAY_WORD_LENGTH, BLANK));
  int32_t found = 0;
  bool split_error = false;
  CKSUBS(LINE, LOUT, CRAY_WORDS, words, found, split_error);
  if (split_error) {
    write_listed(LOUT, " Error in CKCRAY...");
    KERR = true;
    return;
  }
  for (int32_t n = 0; n < found; ++n) {
    int32_t index = 0;
    CKFIND(words[static_cast<size_t>(n)], KRAY, NN, index);
    if (index == 0) {
      write_plain(LOUT, " Error in CKCRAY..." +
                            std::string(message_word(words[static_cast<size_t>(n)])) +
                            " not found...");
      KERR = true;
    } else if (NF >= NDIM) {
      write_plain(LOUT, " Error in CKCRAY...dimension of NRAY too small...");
      KERR = true;
    } else {
      NRAY[NF] = index;
      ++NF;
    }
  }
}

void CKNPAR(std::string_view LINE, int32_t NPAR, int32_t LOUT, std::string& IPAR, int32_t& ISTART,
            bool& KERR) {
  KERR = false;
  const int32_t L = CKSIGL(LINE);
  int32_t words = 0;
  bool in_word = false;
  for (int32_t pos = L; pos >= 1; --pos) {
    if (at(LINE, pos) != BLANK) {
      in_word = true;
      continue;
    }
    if (!in_word) continue;
    in_word = false;
    if (++words < NPAR) continue;
    ISTART = pos + 1;
    if (L - pos > static_cast<int64_t>(IPAR.size())) {
      write_listed(LOUT, " Error in CKNPAR...character length too small...");
      KERR = true;
    } else {
      store_padded(IPAR, piece(LINE, pos + 1, L));
    }
    return;
  }
  recio::write_list(LOUT, {" Error in CKNPAR...", NPAR, " values not found..."});
  KERR = true;
}

void CKXNUM(std::string_view LINE, int32_t NEXP, int32_t LOUT, int32_t& NVAL, double* RVAL,
            bool& KERR) {
  NVAL = 0;
  KERR = false;
  const int32_t L = CKSIGL(LINE);
  if (L == 0) return;
  if (L > NUMBER_LINE) {
    write_listed(LOUT, " Error in CKXNUM...line length > 80 ");
    write_plain(LOUT, LINE);
    KERR = true;
    return;
  }
  std::string work(LINE.substr(0, static_cast<size_t>(L)));
  work.resize(NUMBER_LINE, BLANK);
  // The values start as the caller's, so that an empty item leaves the caller's word as it was.
  const int64_t expected = std::llabs(static_cast<int64_t>(NEXP));
  const int64_t held = std::min<int64_t>(expected, NUMBER_LINE);
  std::array<double, NUMBER_LINE> values{};
  std::copy(RVAL, RVAL + held, values.begin());
  int32_t status = 0;
  if (NEXP < 0) {
    // Up to -NEXP values: a reader that stopped at one item too many still read them.
    read_number_items(std::string_view(work), -1, NEXP, values.data(), NUMBER_LINE, NVAL, status,
                      LOUT);
    NVAL = static_cast<int32_t>(std::min<int64_t>(NVAL, expected));
  } else {
    read_number_items(std::string_view(work), -1, -NEXP, values.data(), NUMBER_LINE, NVAL, status,
                      LOUT);
    if (status == 1) {
      write_listed(LOUT, " Syntax errors in CKXNUM...");
      write_plain(LOUT, LINE);
      KERR = true;
    } else if (NVAL != NEXP) {
      write_listed(LOUT, " Error in CKXNUM...");
      write_plain(LOUT, LINE);
      recio::write_list(LOUT, {NEXP, " values expected, ", NVAL, " values found."});
      KERR = true;
    }
  }
  if (NVAL >= 1 && NVAL <= held) std::copy(values.begin(), values.begin() + NVAL, RVAL);
}

void CKSNUM(std::string_view LINE, int32_t NEXP, int32_t LOUT, std::span<const std::string> KRAY,
            int32_t NN, int32_t& KNUM, int32_t& NVAL, double* RVAL, bool& KERR) {
  NVAL = 0;
  KERR = false;
  const int32_t L = std::min(CKSIGL(LINE), CKLNBL(LINE));
  if (L == 0) return;
  const int32_t start = CKFNBL(LINE);
  int32_t delimiter = start;
  while (delimiter <= L && at(LINE, delimiter) != BLANK) ++delimiter;
  const std::string_view name = piece(LINE, start, delimiter - 1);
  CKFIND(name, KRAY, NN, KNUM);
  if (KNUM == 0) {
    write_plain(LOUT, " Error in CKSNUM..." + std::string(message_word(name)) + " not found...");
    KERR = true;
  }
  if (NEXP == 0) return;
  std::string_view rest;
  if (delimiter < L) rest = piece(LINE, delimiter + 1, L).substr(0, NUMBER_LINE);
  bool number_error = false;
  CKXNUM(rest, NEXP, LOUT, NVAL, RVAL, number_error);
  if (number_error) KERR = true;
}

void CKRDRL(std::string_view STRING, int32_t ICARD, int32_t NEXP, double* RVAL, int32_t& NFOUND,
            int32_t& IERR, int32_t LOUT) {
  read_number_items(STRING, ICARD, NEXP, RVAL, std::llabs(static_cast<int64_t>(NEXP)), NFOUND, IERR,
                    LOUT);
}

void CKRDIN(std::string_view STRING, int32_t ICARD, int32_t NEXP, int32_t* IVAL, int32_t& NFOUND,
            int32_t& IERR, int32_t LOUT) {
  read_number_items(STRING, ICARD, NEXP, IVAL, std::llabs(static_cast<int64_t>(NEXP)), NFOUND, IERR,
                    LOUT);
}

}  // namespace braxo
