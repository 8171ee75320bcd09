// The plotting drivers: HP-GL/PCL (device kind 2) and PostScript (kind 3), with the graphics
// interface's eleven arguments.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "util/word_types.hpp"

namespace braxo {

// What the plotting drivers were last asked to open (function 2): the driver kind and the file.
struct PlotFileOpened {
  int32_t driver = 0;
  std::string file;
};
inline PlotFileOpened plot_file_opened;

int HPGDRV(int32_t& IFUNC, std::span<int32_t> IDATA, int32_t& NI, std::span<float> RDATA1,
           std::span<float> RDATA2, int32_t& NR, std::span<char> CDATA, int32_t& NC,
           std::span<Logical> LDATA, int32_t& NL, int32_t& ISTAT);
int PSTDRV(int32_t& IFUNC, std::span<int32_t> IDATA, int32_t& NI, std::span<float> RDATA1,
           std::span<float> RDATA2, int32_t& NR, std::span<char> CDATA, int32_t& NC,
           std::span<Logical> LDATA, int32_t& NL, int32_t& ISTAT);

}  // namespace braxo
