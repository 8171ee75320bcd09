// Initial fields given cell by cell in a VF-DATA file: a table of at most 32 values and, for
// every cell of every slab, the number of the table entry the cell takes. A variable m whose
// initial value FIINIT(m) is 2*READFI is filled from its file "vf" + its name in lower case, slab
// by slab, as the solution start sets the initial fields.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace braxo {

inline constexpr int32_t MAX_VF_VALUES = 32;

// Fills slab IZ of variable n (at F(MVAR+1..MVAR+NXNY)) from its VF-DATA file, opened through
// file reference `ref`, whose name is "vf" + NAME(n) in lower case for the call. Any failure
// writes its lines, sets `fail` and ends the run with an error stop; a call with `fail` already
// set only ends the run.
void VFDATA(int32_t n, int32_t ref, bool& fail);

// n > 0: the letters A..Z among the first n characters become lower case; n < 0: the letters
// a..z among the first |n| become upper case; n = 0: nothing. Every other character stays.
void CASETB(std::span<char> text, int32_t n);
inline void CASETB(std::string& text, int32_t n) { CASETB(std::span<char>(text), n); }

}  // namespace braxo
