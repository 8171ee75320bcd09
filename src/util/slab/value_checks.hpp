// Value checks and extreme values of slab stores.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// Ends the run when some F(l+i), i = 1..n, exceeds GREAT in size.
void CHKBIG(int32_t l, int32_t n, int32_t tag, int32_t variable, int32_t iz, int32_t sweep);
// Ends the run when one of the NXNY words after l is negative (other than the blocked-cell
// marker).
void CHKNEG(int32_t l);
// Extreme values of the NXNY words after l with their cells.
void HILOSL(int32_t l, float& vmax, float& vmin, int32_t& imax, int32_t& imin, bool lprt);

}  // namespace braxo
