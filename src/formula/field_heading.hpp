// The heading of a printed field that a formula statement (LONGNAME, formula-defined patch)
// gives a variable.
#pragma once

#include <cstdint>

namespace braxo {

// Before the field of variable n is printed (whole-field plane print when whole_field).
void FLDPRT(int32_t& n, bool whole_field);

}  // namespace braxo
