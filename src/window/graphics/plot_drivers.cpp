// Stand-ins for the HP-GL/PCL and PostScript drivers until they are built: each declares one
// plotting device in the device table (HP-GL a device of kind 3, which plots to the file "DEV",
// PostScript one of kind 4, which plots to a file the user names); the opening of a plot file
// is recorded, and every function but the table answers "not available on this device"
// (status 1).
#include "window/graphics/plot_drivers.hpp"

#include <algorithm>
#include <string_view>

namespace braxo {

namespace {

constexpr int32_t BEGIN_FUNCTION = 2;
constexpr int32_t DEVICE_TABLE_FUNCTION = 16;

int plot_driver(int32_t IFUNC, std::span<int32_t> IDATA, std::span<char> CDATA, int32_t NC,
                int32_t driver, std::string_view name, int32_t kind, int32_t& ISTAT) {
  if (IFUNC == BEGIN_FUNCTION) {
    const std::size_t n = std::min(CDATA.size(), static_cast<std::size_t>(std::max(NC, 0)));
    plot_file_opened = {driver, std::string(CDATA.data(), n)};
  }
  if (IFUNC != DEVICE_TABLE_FUNCTION) {
    ISTAT = 1;
    return 0;
  }
  if (IDATA.size() >= 2) {
    IDATA[0] = 1;
    IDATA[1] = kind;
  }
  std::copy_n(name.begin(), std::min(name.size(), CDATA.size()), CDATA.begin());
  ISTAT = 0;
  return 0;
}

}  // namespace

int HPGDRV(int32_t& IFUNC, std::span<int32_t> IDATA, int32_t&, std::span<float>,
           std::span<float>, int32_t&, std::span<char> CDATA, int32_t& NC, std::span<Logical>,
           int32_t&, int32_t& ISTAT) {
  return plot_driver(IFUNC, IDATA, CDATA, NC, 2, "HP-GL   ", 3, ISTAT);
}

int PSTDRV(int32_t& IFUNC, std::span<int32_t> IDATA, int32_t&, std::span<float>,
           std::span<float>, int32_t&, std::span<char> CDATA, int32_t& NC, std::span<Logical>,
           int32_t&, int32_t& ISTAT) {
  return plot_driver(IFUNC, IDATA, CDATA, NC, 3, "POSTSCR ", 4, ISTAT);
}

}  // namespace braxo
