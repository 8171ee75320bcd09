// The operator dump saveop of the coupled-solver interface: one coupled system, unformatted,
// four records (each framed by the record I/O's length words):
//   1: seven 32-bit integers NI, NJ, NK, NPTS, NC, NV, IAR;
//   2: A, NI NJ NK NPTS NC reals in the library's layout;
//   3: S, NI NJ NK NV reals;
//   4: X, NI NJ NK NV reals.
// The file is written whole under a temporary name and then takes NAME, so that a later dump
// replaces an earlier one and a failed write leaves no half-written file behind.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// Writes the dump on IUNIT; returns 0, or the record I/O status of the open, write, close or
// rename that failed (the temporary file is then removed and NAME left as it was).
int WRSVOP(const float* A, const float* S, const float* X, int32_t NI, int32_t NJ, int32_t NK,
           int32_t NPTS, int32_t NC, int32_t NV, int32_t IAR, int32_t IUNIT, std::string_view NAME);

}  // namespace braxo
