// Named data look-up and the run-time addition of entries.
#include "util/access/named_data.hpp"

#include <algorithm>
#include <bitset>
#include <filesystem>

#include "platform/recio/recio.hpp"
#include "rundata/file_references.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/read_failures.hpp"
#include "util/messages/stop.hpp"
#include "util/misc/system_routines.hpp"
#include "util/misc/text_words.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace {

using namespace spedat_columns;

// Forty characters cover the set name (10), the item name (15), the type letter (1) and the first
// 14 of the value. SPDPUT writes numbers 14 wide, so a number shows whole in the trace, while a
// longer text shows only its start.
constexpr std::size_t TRACE_LENGTH = 40;

// Per run: the entries something has read (entry 0 unused).
std::bitset<NSPM + 1> entries_read;
const PerRun per_run{entries_read};

template <std::size_t N>
FixedText<N> folded_key(std::string_view name) {
  FixedText<N> key(name);
  CASEUL(key, LENTRM(key.view()));
  return key;
}

// The first entry of (set, item); 0 when there is none.
int find_entry(std::string_view set, std::string_view item) {
  // The keys are built at the full width of their columns because the comparison below is between
  // whole blank-padded fields, so "AB" matches only an entry whose other eight set columns are
  // blank.
  const FixedText<SET_LENGTH> set_key = folded_key<SET_LENGTH>(set);
  const FixedText<ITEM_LENGTH> item_key = folded_key<ITEM_LENGTH>(item);
  // A zero or negative count gives no pass at all. The search runs upward, so of two entries with
  // the same names the lower one wins, and an entry that SPDPUT appends cannot replace one already
  // in the table.
  const int in_use = std::min(NSPDAT, NSPM);
  for (int n = 1; n <= in_use; ++n) {
    const std::string_view entry = SPEDAT[n].view();
    if (entry.substr(0, SET_LENGTH) == set_key.view() &&
        entry.substr(SET_LENGTH, ITEM_LENGTH) == item_key.view()) {
      // The mark is set before the value is looked at, so an entry whose number later fails to
      // read still counts as read.
      note_named_data_read(n);
      return n;
    }
  }
  return 0;
}

template <typename T>
bool read_value(std::string_view value, T& result) {
  const int width = LENTRM(value);
  return width > 0 &&
         recio::read_field_as_written(value.substr(0, static_cast<size_t>(width)), result) ==
             recio::IO_OK;
}

// A number of the file's entry n that does not read: its place, then the stop.
[[gnu::cold, noreturn]] void unreadable_number(int32_t n, int32_t mode) {
  const std::string_view value = trim_right(named_data_value(n));
  const std::string what = value.empty() ? std::string("no value")
                                         : "\"" + std::string(value) + "\" is no " +
                                               (mode == 2 ? "integer" : "real");
  line_to_print_and_screen(" Named-data value refused:");
  line_to_print_and_screen(named_data_value_place(n, what));
  error_stop(1);
}

}  // namespace

bool read_named_value(std::string_view value, float& result) { return read_value(value, result); }
bool read_named_value(std::string_view value, int32_t& result) { return read_value(value, result); }

void SPDGET(std::string_view set, std::string_view item, int32_t mode, float& r, int32_t& i,
            bool& l, std::span<char> c, int32_t& ierr) {
  ierr = 0;
  const int n = find_entry(set, item);
  if (n == 0) {
    ierr = 1;
    return;
  }
  const std::string_view value = named_data_value(n);
  // The type letter is not consulted: any entry reads in any mode.
  const bool from_file = !named_data_entry_place(n).empty();
  switch (mode) {
    case 1:
      if (!read_named_value(value, r)) {
        // This call does not return, so the line after it is reached only for an appended entry,
        // for instance one stored as text and asked for as a real.
        if (from_file) unreadable_number(n, mode);
        ierr = 1;
      }
      break;
    case 2:
      if (!read_named_value(value, i)) {
        if (from_file) unreadable_number(n, mode);
        ierr = 1;
      }
      break;
    case 3:
      // Only the first character counts: a leading blank or a small "t" gives false, still with
      // ierr = 0.
      l = value[0] == 'T';
      break;
    default: {
      // An 8-character c takes the first 8 of the 40 value characters; a 60-character c takes all
      // 40 and then 20 blanks.
      const std::size_t kept = std::min(c.size(), value.size());
      std::copy_n(value.data(), kept, c.data());
      std::fill(c.begin() + static_cast<std::ptrdiff_t>(kept), c.end(), ' ');
      break;
    }
  }
}

// Mode 1 writes only r, so the other arguments are fillers. The status is dropped here, as in the
// getters below: a caller that must tell a missing entry from a default calls SPDGET.
void SPDGTR(std::string_view set, std::string_view item, float& r) {
  int32_t i = 0, ierr = 0;
  bool l = false;
  SPDGET(set, item, 1, r, i, l, std::span<char>(), ierr);
}

void SPDGTI(std::string_view set, std::string_view item, int32_t& i) {
  float r = 0.0f;
  int32_t ierr = 0;
  bool l = false;
  SPDGET(set, item, 2, r, i, l, std::span<char>(), ierr);
}

void SPDGTL(std::string_view set, std::string_view item, bool& l) {
  float r = 0.0f;
  int32_t i = 0, ierr = 0;
  SPDGET(set, item, 3, r, i, l, std::span<char>(), ierr);
}

void SPDGTL(std::string_view set, std::string_view item, Logical& l) {
  bool value = l;
  float r = 0.0f;
  int32_t i = 0, ierr = 0;
  SPDGET(set, item, 3, r, i, value, std::span<char>(), ierr);
  // The value goes through a bool because SPDGET takes a bool reference. It is copied back only on
  // success, so a missing entry leaves the caller's Logical untouched.
  if (ierr == 0) l = value;
}

void SPDGTC(std::string_view set, std::string_view item, std::span<char> c) {
  float r = 0.0f;
  int32_t i = 0, ierr = 0;
  bool l = false;
  SPDGET(set, item, 4, r, i, l, c, ierr);
}

void SPDPUT(std::string_view set, std::string_view item, int32_t mode, float r, int32_t i,
            bool l, std::string_view c, int32_t& ierr) {
  if (NSPDAT >= NSPM) {
    ierr = 1;
    return;
  }
  ierr = 0;
  // A negative count is treated as empty, so the first entry added goes to 1, never to the unused
  // entry 0.
  NSPDAT = std::max(NSPDAT, 0) + 1;

  std::string entry(SPEDAT_ENTRY_LENGTH, ' ');
  // Each name replaces exactly its own columns with a padded text of the same width; a shorter
  // replacement would pull the later columns to the left.
  entry.replace(0, SET_LENGTH, FixedText<SET_LENGTH>(set).view());
  entry.replace(SET_LENGTH, ITEM_LENGTH, FixedText<ITEM_LENGTH>(item).view());
  std::string number(14, ' ');
  switch (mode) {
    case 1:
      entry[TYPE_POSITION] = 'R';
      // Six significant digits are kept: 1.2345678 is stored as "1.23457E+00" after three blanks,
      // so a real read back can differ slightly from r.
      recio::write_internal(number, "(1PE14.5)", {r});
      entry.replace(VALUE_START, number.size(), number);
      break;
    case 2:
      entry[TYPE_POSITION] = 'I';
      recio::write_internal(number, "(I14)", {i});
      entry.replace(VALUE_START, number.size(), number);
      break;
    case 3:
      entry[TYPE_POSITION] = 'L';
      entry[VALUE_START] = l ? 'T' : 'F';
      break;
    default:
      entry[TYPE_POSITION] = 'C';
      entry.replace(VALUE_START, VALUE_LENGTH, FixedText<VALUE_LENGTH>(c).view());
      break;
  }
  SPEDAT[NSPDAT] = entry;

  // The entry is already stored here, so without a positive result unit only the trace is lost.
  const int32_t result_unit = FREFTB[RESULT_REF].LU;
  if (result_unit > 0) {
    recio::write_list(result_unit, {std::string_view(entry).substr(0, TRACE_LENGTH)});
  }
}

std::string named_data_entry_place(int32_t n) {
  const NamedDataSource& s = named_data_source;
  if (n < 1 || n > s.count || s.first_line <= 0) return {};
  return std::filesystem::path(s.file).filename().string() + " line " +
         std::to_string(s.first_line + n - 1);
}

std::string named_data_value_place(int32_t n, std::string_view what) {
  return named_data_text_place(n, 0, VALUE_LENGTH, what);
}

std::string named_data_text_place(int32_t n, std::size_t offset, std::size_t length,
                                  std::string_view what) {
  const NamedDataSource& s = named_data_source;
  if (n < 1 || n > s.count || s.first_line <= 0) return {};
  // The offset is limited first, to 39, so that 40 - offset is at least 1 and the bounds for the
  // length stay in order. Offset 38 with length 5 gives length 2, that is columns 65-66.
  offset = std::min<std::size_t>(offset, VALUE_LENGTH - 1);
  length = std::clamp<std::size_t>(length, 1, VALUE_LENGTH - offset);
  const std::string_view entry = SPEDAT[n].view();
  const std::string name = std::string(trim_right(entry.substr(0, SET_LENGTH))) + " " +
                           std::string(trim_right(entry.substr(SET_LENGTH, ITEM_LENGTH)));
  const int first = static_cast<int>(VALUE_START + offset) + 1;
  return field_place(s.file, s.first_line + n - 1, first, first + static_cast<int>(length) - 1,
                     name, what);
}

int32_t named_data_entry(std::string_view set, std::string_view item) {
  return find_entry(set, item);
}

void note_named_data_read(int32_t n) {
  // Numbers outside the table are ignored, since the bitset throws on a position it does not have.
  if (n >= 1 && n <= NSPM) entries_read.set(static_cast<std::size_t>(n));
}

void note_named_data_read(int32_t first, int32_t last) {
  // The range is cut to the table before the loop: -3..5 marks entries 1 to 5.
  for (int32_t n = std::max(first, 1); n <= std::min(last, NSPM); ++n) note_named_data_read(n);
}

bool named_data_read(int32_t n) {
  return n >= 1 && n <= NSPM && entries_read.test(static_cast<std::size_t>(n));
}

void forget_named_data_reads() { entries_read.reset(); }

void report_unread_named_data() {
  // Stopping at the file's own count leaves out the entries SPDPUT appended, which have no line to
  // name.
  const int32_t count = std::min({named_data_source.count, NSPDAT, NSPM});
  bool first = true;
  for (int32_t n = 1; n <= count; ++n) {
    if (named_data_read(n)) continue;
    // The heading waits for the first unread entry, so a run that read them all prints nothing.
    if (first) line_to_print_and_screen(" Named-data entries that nothing in this run read:");
    first = false;
    // Quoted, so that a name shifted by a column shows its leading blank.
    const std::string_view entry = SPEDAT[n].view();
    line_to_print_and_screen(" " + named_data_entry_place(n) + ": set \"" +
                             std::string(trim_right(entry.substr(0, SET_LENGTH))) + "\", item \"" +
                             std::string(trim_right(entry.substr(SET_LENGTH, ITEM_LENGTH))) + "\".");
  }
}

}  // namespace braxo
