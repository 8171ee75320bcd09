// File and directory housekeeping of the run-control layer: copies, dates, deletion, listings,
// creating and changing directories, the current directory, and reading a line of a unit.
//
// Names are blank-padded texts, taken without their trailing blanks; a "\" in them is a path
// separator like "/". In a pattern, "*" stands for any run of characters and "?" for one, and the
// whole-directory pattern "*.*" for every name, dotted or not. Success is reported only through a
// result or status; nothing is written to the print-out.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "util/word_types.hpp"

namespace braxo {

inline constexpr int32_t MAX_LISTED = 1000;  // entries one listing searches at most

// Copies src to dst (each at most 256 characters), replacing dst. mode 1: only when src exists;
// 2: only when dst does not; any other mode: always (a missing src then fails quietly).
// Result 0 when the copy was made.
int FCOPY(std::string_view src, std::string_view dst, int32_t mode);
// File a was changed later than file b; a missing a counts as time -2, a missing b as -1.
bool FILNEW(std::string_view a, std::string_view b);
// Copies a text file line by line through units 11 and 12, each line without its trailing
// blanks (lines are read as 256 characters). status 1 when either file does not open, else 0.
void TXTCPY(std::string_view src, std::string_view dst, int32_t& status);
// Deletes the file(s) matching name; fail when none was deleted.
void FILDEL(std::string_view name, bool& fail);
// Removes the (empty) directory; fail when it could not be removed.
void DIRDEL(std::string_view name, bool& fail);
// Create a directory, or make it the current one; on success directory_status becomes 0, on
// failure it is left as it was.
void DIRMAK(std::string_view name);
void DIRCHG(std::string_view name);
inline int32_t directory_status = 0;
// The current directory, blank-padded.
void CURDIR(FixedText<256>& text);
// mode 2: deletes every file of directory dir (the first 1000 found) and then the directory;
// a blank dir deletes nothing. Any other mode: deletes the file(s) named dir. Result: true when
// something could not be done.
bool DIRLST(std::string_view dir, int32_t mode);
// The entries of pattern whose directory attribute equals want_directory, at most
// min(nmax, 1000) entries searched (in name order) and no more than names holds; entries whose
// name ends in "." are dropped. nmax returns the number kept.
void DIRENT(std::string_view pattern, bool want_directory, std::span<FixedText<48>> names,
            int32_t& nmax);
// name is an existing directory: the root and any name beginning with a separator count as
// existing without a search.
bool DIREXS(std::string_view name);

// One entry of a directory search: its full name (the pattern's directory part and the entry's
// name), attribute word (16 directory, 32 file), a zero word, modification time and size.
struct FoundEntry {
  FixedText<255> name;
  int32_t attribute = 0;
  int32_t zero = 0;
  int64_t time = 0;
  int64_t size = 0;
};
// Appends the entries of pattern to found[count..] while count < max (and found has room);
// the others are passed over. A search that cannot be made sets errtxt to "Invalid file or path
// name"; one that finds nothing leaves it.
void FILSRC(std::string_view pattern, int32_t& count, int32_t max, std::span<FoundEntry> found,
            FixedText<80>& errtxt);
// n = 0: blank; otherwise the system's text of the last failure of these routines.
void ERRTXT(int32_t n, FixedText<80>& text);
// One line of 68 characters from unit (in console mode, the console buffer's text up to its
// first blank). At the end of the file the unit is rewound, line blanked and end_of_file 1;
// another read failure also gives 1.
void LINRD(int32_t unit, FixedText<68>& line, int32_t& end_of_file);

}  // namespace braxo
