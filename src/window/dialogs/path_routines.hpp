// Path routines of the file selector, with the file separator of the tool locations.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace braxo {

inline constexpr std::size_t PATH_LENGTH = 80;

// DIR, the separator unless DIR ends with it, then NAME, blank-padded to 80 characters; blank
// when NAME is blank or when the path would not fit in 80 characters (it would name another
// file).
std::string PTHCAT(std::string_view DIR, std::string_view NAME);
// PATH is a root: the separator or "/" alone, a drive letter and ":", or those and a separator.
bool ISROOT(std::string_view PATH);
// Every separator of PATH (up to its last non-blank character) becomes the file separator: "/",
// and "\" too, which the directory services take as a separator like "/".
void SLSHBK(std::span<char> PATH);
inline void SLSHBK(std::string& PATH) { SLSHBK(std::span<char>(PATH)); }

}  // namespace braxo
