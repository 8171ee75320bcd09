// Opening files by reference number.
//
// Stand-in for the opening routines of the file-reference table until they are built: OPENF
// opens every kind of the table's open kinds (1..20) with the reference's name, unit and record
// length, and gives -999 for an unconfigured kind; it writes no traces, stops on no kind and
// knows no alternative names. FNDFIL expands a leading "*" with the program prefix only. OPENRQ
// stops the run when the open fails; FILREP writes its line to the screen unit.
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

// Opens the reference with OPENF; a failure writes "Unable to open the called-for file" and
// "Does it exist?" and ends the program with code 1.
int OPENRQ(int32_t ref);

// The reference's expanded file name fitted into `width` characters ("..." and its end when
// longer).
std::string REFSHO(int32_t ref, int32_t width);

// Unless the printed output is off: one line of a blank, the 40-character text, a blank and the
// reference's file name in 24 characters, to the screen unit.
int FILREP(std::string_view text, int32_t ref);
// The same with a 24-character text.
int FILRPS(std::string_view text, int32_t ref);

}  // namespace braxo
