// Named data (SPEDAT): free-form entries that models and user routines find by a set name and an
// item name.
//
// An entry is 80 characters: set name in positions 1-10, item name in 11-25, a type letter
// (R, I, L or C) in 26, the value text in 27-66; 67-80 are not part of the value. The run-data
// reader fills entries 1..NSPDAT at the start of each run; SPDPUT appends during the run.
//
// The look-up folds its keys to upper case and compares byte for byte, so an entry whose names
// hold lower-case letters is never found. The typed getters leave the caller's variable as it
// was when the entry is missing or its value does not read, so a caller sets its default first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "rundata/blocks.hpp"
#include "util/first_use_table.hpp"
#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

inline constexpr int SPEDAT_ENTRY_LENGTH = 80;

// The columns of an entry, as 0-based offsets and lengths.
namespace spedat_columns {
inline constexpr std::size_t SET_LENGTH = 10;     // positions 1-10
inline constexpr std::size_t ITEM_START = 10;     // positions 11-25
inline constexpr std::size_t ITEM_LENGTH = 15;
inline constexpr std::size_t TYPE_POSITION = 25;  // position 26
inline constexpr std::size_t VALUE_START = 26;    // positions 27-66
inline constexpr std::size_t VALUE_LENGTH = 40;
}  // namespace spedat_columns

// Entries 1..NSPDAT are in use (entry 0 unused). Lives for the process; each run's read
// overwrites the entries its file carries. Entries are made blank at their first use, so the
// table takes memory only for the entries a run reaches.
inline FirstUseTable<FixedText<SPEDAT_ENTRY_LENGTH>, NSPM + 1> SPEDAT;

// The set name, item name and value text of entry n, as written (blank-padded).
inline std::string_view named_data_set(int32_t n) {
  return SPEDAT[n].view().substr(0, spedat_columns::SET_LENGTH);
}
inline std::string_view named_data_item(int32_t n) {
  return SPEDAT[n].view().substr(spedat_columns::ITEM_START, spedat_columns::ITEM_LENGTH);
}
inline std::string_view named_data_value(int32_t n) {
  return SPEDAT[n].view().substr(spedat_columns::VALUE_START, spedat_columns::VALUE_LENGTH);
}

// Reads a number from a value text as written, over its length without trailing blanks. A blank
// value has no field to read and counts as unreadable. True when the value read.
bool read_named_value(std::string_view value, float& result);
bool read_named_value(std::string_view value, int32_t& result);

// Where the entries of the run came from: entry n (1 <= n <= count) is line first_line + n - 1
// of `file` (record 21 holds one entry a line). The run-data reader sets it for each run; the
// entries that SPDPUT appends later have no line.
struct NamedDataSource {
  std::string file;
  int64_t first_line = 0;
  int32_t count = 0;
};
inline NamedDataSource named_data_source;
inline const PerRun named_data_per_run{named_data_source};
// "brxdat line 57" for entry n (the file's last component), empty for an entry not read from it.
std::string named_data_entry_place(int32_t n);
// The line that places entry n's value field (columns 27-66) with `what` said of it:
//   " File brxdat, line 60, columns 27-66 (STRAIN EXCOLI): "1,0E-5" is no real."
// Empty for an entry not read from the file.
std::string named_data_value_place(int32_t n, std::string_view what);
// The same for the `length` characters of entry n's value that begin `offset` characters into it
// (columns 27 + offset onward), such as an operator inside a formula's text.
std::string named_data_text_place(int32_t n, std::size_t offset, std::size_t length,
                                  std::string_view what);
// The first entry of (set, item), marked as read; 0 when there is none.
int32_t named_data_entry(std::string_view set, std::string_view item);

// Which entries the run has read: a look-up that finds an entry marks it, and a routine that
// walks the table itself marks the entries it takes (note_named_data_read). The run-data reader
// clears the marks as it fills the table for a run. An entry that nothing marks by the end of
// the run is one that a slip of its names or columns hid from its reader: the run names it
// (report_unread_named_data).
void note_named_data_read(int32_t n);
void note_named_data_read(int32_t first, int32_t last);  // entries first..last
bool named_data_read(int32_t n);
void forget_named_data_reads();
// Names, on the printed output and on the screen, every entry of the run-data file that nothing
// in the run has read, with its line, set and item.
void report_unread_named_data();

// Finds the first entry of (set, item) and converts its value by mode: 1 into r, 2 into i,
// 3 into l (true when the value text starts with "T"), any other mode into the text c (cut or
// padded with blanks to c's length). ierr = 0 when done; 1 when the entry is missing or (for an
// entry that SPDPUT added) its number does not read, and then no output is changed. An entry of
// the run-data file whose number does not read stops the run naming its line and columns: read
// as "missing", the setting would be dropped without a word.
void SPDGET(std::string_view set, std::string_view item, int32_t mode, float& r, int32_t& i,
            bool& l, std::span<char> c, int32_t& ierr);
inline void SPDGET(std::string_view set, std::string_view item, int32_t mode, float& r,
                   int32_t& i, bool& l, std::string& c, int32_t& ierr) {
  SPDGET(set, item, mode, r, i, l, std::span<char>(c), ierr);
}

void SPDGTR(std::string_view set, std::string_view item, float& r);
void SPDGTI(std::string_view set, std::string_view item, int32_t& i);
void SPDGTL(std::string_view set, std::string_view item, bool& l);
void SPDGTL(std::string_view set, std::string_view item, Logical& l);
void SPDGTC(std::string_view set, std::string_view item, std::span<char> c);
inline void SPDGTC(std::string_view set, std::string_view item, std::string& c) {
  SPDGTC(set, item, std::span<char>(c));
}
template <std::size_t N>
void SPDGTC(std::string_view set, std::string_view item, FixedText<N>& c) {
  SPDGTC(set, item, std::span<char>(c.c, N));
}

// Appends an entry with the value selected by mode (1 r, 2 i, 3 l, other c); the names are
// stored as given, without case folding. Writes the entry's first 40 characters to the result
// file as a list-directed trace line. ierr = 1 (and nothing added or written) when the table
// is full.
void SPDPUT(std::string_view set, std::string_view item, int32_t mode, float r, int32_t i,
            bool l, std::string_view c, int32_t& ierr);

}  // namespace braxo
