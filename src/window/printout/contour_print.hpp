// Character contour maps of one plane of a stored field in the printed output, with the
// plane's totals and averages.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// Cuts a plane of variable |MPHI| into the contour work table (KPLOT) and maps it: ICONTR 1 the
// X-plane at IX = IXYZF, 2 the Y-plane at IY = IXYZF, 3 the Z-plane IZ = IXYZF (a polar map
// when IPOL > 0 on a polar grid), 4 a general table of IHL by IVL values taken from slab IXYZF at
// strides of NXNYNZ. NINT contour intervals over IHF..IHL by IVF..IVL. OPT "AVE" totals and
// averages only, "TAB" tabulation and map, "TBO" tabulation and averages.
void CONPLN(int32_t MPHI, int32_t ICONTR, int32_t IXYZF, int32_t IPOL, int32_t NINT, int32_t IHF,
            int32_t IHL, int32_t IVF, int32_t IVL, std::string_view OPT);

// Tabulates, sums and maps the table A (A(ih, iv) at F(A + (ih-1)*NV + iv)) with the coordinates
// F(XH + ih), F(YV + iv) and the weights W laid out like A. MODE selects the border letters by
// |MODE| (1 X-plane, 2 Y-plane, 3 Z-plane, 4 table); MODE < 1 or 4 also tabulates, 0 draws no
// map. ANG -1 draws a rectangular map, otherwise the polar map's angle offset. DBG is cleared.
void CONPRT(int32_t A, int32_t NH, int32_t NV, int32_t XH, int32_t YV, int32_t NINT, int32_t IHF,
            int32_t IHL, int32_t IVF, int32_t IVL, int32_t W, int32_t NCOL, int32_t NROW,
            int32_t IUNIT, bool& DBG, float RIN, int32_t MODE, int32_t ICHR, float ANG, bool AVE);

}  // namespace braxo
