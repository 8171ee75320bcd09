// Opening files by reference number.
//
// Stand-in for the opening routines of the file-reference table until they are built: OPENF
// opens the sequential formatted kinds (old: 1, 2, 10, 11; unknown: 3, 4; name only: 8) and the
// unformatted direct-access scratch files (kind 13) and gives -999 for every other kind, as for
// an unconfigured one; it writes no traces and knows no alternative names. FNDFIL expands a
// leading "*" with the program prefix only. OPENRQ is OPENF with the report and stop of a
// failure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace braxo {

// Stand-in for the program prefix of the CONFIG file: replaces a leading "*" of file names.
inline std::string program_prefix;

// The path of a configured file name: a leading "*" becomes the program prefix.
std::string FNDFIL(std::string_view name);

// Opens the file of reference `ref` with the attributes of its table entry, closing what the
// reference had open first. status: negative on entry asks for a quiet open; on return 0 when
// opened, the record layer's status of a failed open, or -999 for a kind that opens nothing.
int OPENF(int32_t ref, int32_t& status);

// Opens the file of reference `ref`; when that fails, writes "Unable to open the called-for file"
// and "Does it exist?" and ends the program (WAYOUT, code 1).
int OPENRQ(int32_t ref);

}  // namespace braxo
