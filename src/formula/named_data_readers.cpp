// FNDQ1L, FRMPAT, READQ1 and ISPRFO.
#include "formula/named_data_readers.hpp"

#include <algorithm>

#include "formula/statement_words.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "util/access/named_data.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

using spedat_columns::ITEM_START;
using spedat_columns::SET_LENGTH;
constexpr std::size_t TEXT_LENGTH = STATEMENT_TEXT_LENGTH;

// The smaller of the two words bounds every table scan and range check below.
int32_t entries_in_use() { return std::min(NSPDAT, NSPM); }

std::string_view entry_of(int32_t i) { return SPEDAT[i].view(); }
std::string_view value_of(int32_t i) { return trim_right(named_data_value(i)); }

// Trailing blanks are ignored, so a "$" followed only by fill still counts; an all-blank text
// gives false.
bool ends_with_dollar(std::string_view text) {
  const std::string_view t = trim_right(text);
  return !t.empty() && t.back() == '$';
}

// Appends to text, cut at the text's limit; true when all of `more` was written.
bool append_cut(std::string& text, std::string_view more) {
  // A text already at its limit leaves no room, so nothing more is written and true comes back
  // only for an empty `more`.
  const std::size_t room = TEXT_LENGTH - std::min(text.size(), TEXT_LENGTH);
  text.append(more.substr(0, std::min(room, more.size())));
  return more.size() <= room;
}

}  // namespace

// The index is both input and output: a caller that scans the table adds one to the returned i and
// so lands behind the continuation entries. An i outside the entries in use gives a blank text and
// stays as it was.
void FNDQ1L(std::string_view set, std::string_view item, int32_t& i, std::string& text) {
  text.assign(TEXT_LENGTH, ' ');
  const int32_t count = entries_in_use();
  if (i < 1 || i > count) return;

  const std::string_view entry = entry_of(i);
  if (set != "*") {
    const std::string_view wanted = trim_right(set);
    // This is a prefix test on the trimmed set name; a name longer than SET_LENGTH can never
    // match.
    if (entry.substr(0, std::min(wanted.size(), SET_LENGTH)) != wanted) return;
  }
  const std::string_view item_name = named_data_item(i);
  const std::size_t bang = item_name.find('!');
  if (item != "*" && !text_equal(item, item_name.substr(0, bang))) {
    while (ends_with_dollar(entry_of(i)) && i < count) ++i;
    return;
  }
  // Taken before i moves on, so the patch name comes from the statement's first entry and not from
  // a continuation.
  const std::string_view patch =
      bang == std::string_view::npos ? std::string_view() : trim_right(item_name.substr(bang + 1));

  // A value continues in the next entry when it ends with "$"; the continuation entries belong to
  // the statement also beyond the text's limit, so that none of them is read as a statement.
  std::string assembled;
  bool whole = append_cut(assembled, value_of(i));
  while (ends_with_dollar(value_of(i))) {
    if (++i > count) {
      text.replace(0, assembled.size(), assembled);
      return;
    }
    // Values "AB$" and "CD" give "ABCD". After a cut the "$" was never written, so removing a
    // character then would lose part of the text.
    if (whole) assembled.pop_back();  // the value of the next entry takes the place of the "$"
    whole = append_cut(assembled, value_of(i));
  }
  if (bang != std::string_view::npos) {
    append_cut(assembled, "!PATCH=");
    append_cut(assembled, patch);
  }
  // Overwriting the leading blanks keeps the text at TEXT_LENGTH characters, since the assembled
  // part is never longer.
  text.replace(0, assembled.size(), assembled);
}

FixedText<8> FRMPAT(std::string_view text) {
  const std::size_t p = text.find("!PATCH=");
  if (p == std::string_view::npos) return FixedText<8>();
  const std::size_t next = text.find('!', p + 1);
  // Last character of the name (0-based), and the name itself (at most 8 characters).
  const std::size_t last = next != std::string_view::npos ? next - 1 : trim_right(text).size() - 1;
  // Seven characters make up "!PATCH=". In "X!PATCH=INLET!Y" p is 1, first is 8 and last is 12,
  // which gives "INLET"; the bound p + 14 stops a longer name after eight characters.
  const std::size_t first = p + 7;
  // An empty name, as in "!PATCH=!", puts last just before first and gives a blank result.
  if (last < first || last == std::string_view::npos) return FixedText<8>();
  return FixedText<8>(text.substr(first, std::min(last, p + 14) - first + 1));
}

bool READQ1_LIST(std::string_view item, int32_t kind) {
  const std::string_view set = kind == 1 ? "REALREAD" : kind == 2 ? "INTREAD " : "LOGREAD ";
  std::string text;
  bool found = false;
  for (int32_t i = 1; i <= entries_in_use(); ++i) {
    const int32_t first = i;
    FNDQ1L(set, item, i, text);
    // Blank here means either no match or a value that starts with a blank; both let the scan go
    // on.
    if (text[0] != ' ') {
      note_named_data_read(first, i);
      found = true;
      break;
    }
  }
  if (!found) return false;

  const std::string_view list = trim_right(text);
  std::size_t start = 0;
  for (int32_t n = 1;; ++n) {
    const std::size_t amp = list.find('&', start);
    const std::string_view field =
        list.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
    // Checked before the field is stored, because the arrays end at element NARSIZ. Elements
    // stored before a failure keep their new values.
    if (n > NARSIZ) {
      WRTX40(kind == 1   ? "READQ1:Too many reals into REALREAD line"
             : kind == 2 ? "READQ1:Too many ints into INTREAD line. "
                         : "READQ1:Too many logs into LOGREAD line. ");
      WRTX40("       Minimum size is:");
      WRNI1(" NARSIZ=", NARSIZ);
      return false;
    }
    if (kind == 1) {
      float value = 0.0f;
      if (recio::read_list_internal(field, {value}) != recio::IO_OK) {
        WRTX40("Wrong format of reals.");
        return false;
      }
      Q1RVAL[n] = value;
    } else if (kind == 2) {
      int32_t value = 0;
      if (recio::read_list_internal(field, {value}) != recio::IO_OK) {
        WRTX40("Wrong format of integers.");
        return false;
      }
      Q1IVAL[n] = value;
    } else {
      // Only the first character decides, so "TRUE" reads as true, while a leading blank, a
      // lower-case letter or an empty field is an error.
      const char first = field.empty() ? ' ' : field.front();
      if (first != 'T' && first != 'F') {
        WRTX40("Wrong format of logicals.");
        return false;
      }
      Q1LVAL[n] = first == 'T';
    }
    // The field after the last "&" is read too, so a list with k separators has k + 1 values.
    if (amp == std::string_view::npos) return true;
    start = amp + 1;
  }
}

bool RDQ1RL(std::string_view item) { return READQ1_LIST(item, 1); }
bool RDQ1IN(std::string_view item) { return READQ1_LIST(item, 2); }
bool RDQ1LG(std::string_view item) { return READQ1_LIST(item, 3); }

bool ISPRFO(std::string_view name, int32_t length) {
  // Must come before the conversion to an unsigned size, where a negative length would turn into a
  // huge one.
  if (length <= 0) return false;
  const std::string_view wanted = name.substr(0, std::min<std::size_t>(length, name.size()));
  for (int32_t k = 1; k <= entries_in_use(); ++k) {
    const std::string_view entry = entry_of(k);
    if (entry.find("PROPERTY") == std::string_view::npos) continue;
    // The first occurrence has to stand exactly at ITEM_START; a longer item name that begins with
    // the wanted characters also counts.
    if (entry.find(wanted) != ITEM_START) continue;
    if (!NULLPR) WRTX40("Formula used for setting " + FixedText<8>(wanted).str());
    return true;
  }
  return false;
}

}  // namespace braxo
