// Directory and file services of the family layer: the working directory, listings, copies and
// the placing of a family program's file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/word_types.hpp"

namespace braxo {

// The current working directory, blank-padded to the text's size (its whole length when the
// text is empty on entry).
void CURDIR(std::string& TEXT, int32_t& LENGTH);
// The names of the entries of a directory matching a wildcard pattern.
void DIRLST(std::string_view DIRECTORY, std::string_view PATTERN, std::vector<std::string>& TABLE);
// The entries of PATTERN (a directory part and a name pattern, "*.*" for every name) whose
// directory attribute equals WANT_DIRECTORY, in name order: at most min(NMAX, 1000) entries are
// searched and no more than NAMES holds are kept; names ending in "." are passed over. NMAX
// returns the number kept.
void DIRENT(std::string_view PATTERN, bool WANT_DIRECTORY, std::span<FixedText<48>> NAMES,
            int32_t& NMAX);
// Copies file FROM to TO. Result 0 on success.
int FCOPY(std::string_view FROM, std::string_view TO, int32_t MODE);
// Places a family program's source file into the working directory.
void DIRNMS(std::string& NAME);

}  // namespace braxo
