// The plotting drivers: HP-GL/PCL (device kind 2) and PostScript (kind 3), with the graphics
// interface's eleven arguments.
#pragma once

#include <cstdint>
#include <span>

#include "util/word_types.hpp"

namespace braxo {

int HPGDRV(int32_t& IFUNC, std::span<int32_t> IDATA, int32_t& NI, std::span<float> RDATA1,
           std::span<float> RDATA2, int32_t& NR, std::span<char> CDATA, int32_t& NC,
           std::span<Logical> LDATA, int32_t& NL, int32_t& ISTAT);
int PSTDRV(int32_t& IFUNC, std::span<int32_t> IDATA, int32_t& NI, std::span<float> RDATA1,
           std::span<float> RDATA2, int32_t& NR, std::span<char> CDATA, int32_t& NC,
           std::span<Logical> LDATA, int32_t& NL, int32_t& ISTAT);

}  // namespace braxo
