// Patch data access: the patch number of a name and the record of a patch.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// The first patch 1..NUMPAT whose name equals NAME (blank-padded); an unknown name is reported
// and ends the program.
int32_t IRPAT(std::string_view name);

// The record of patch IPAT: word 1 and the extents IXF..ITL as the nearest whole numbers of
// their magnitudes, the type word as stored; all 0 when IPAT exceeds NUMPAT.
void GETPAT(int32_t ipat, int32_t& w1, float& type, int32_t& ixf, int32_t& ixl, int32_t& iyf,
            int32_t& iyl, int32_t& izf, int32_t& izl, int32_t& itf, int32_t& itl);

}  // namespace braxo
