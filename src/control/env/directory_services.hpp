// Directory and file services of the family layer: the working directory, listings, copies and
// the placing of a family program's file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace braxo {

// The current working directory, blank-padded to the text's size (its whole length when the
// text is empty on entry).
void CURDIR(std::string& TEXT, int32_t& LENGTH);
// The names of the entries of a directory matching a wildcard pattern.
void DIRLST(std::string_view DIRECTORY, std::string_view PATTERN, std::vector<std::string>& TABLE);
// Copies file FROM to TO. Result 0 on success.
int FCOPY(std::string_view FROM, std::string_view TO, int32_t MODE);
// Places a family program's source file into the working directory.
void DIRNMS(std::string& NAME);

}  // namespace braxo
