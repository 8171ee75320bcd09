// Stand-ins for the HP-GL/PCL and PostScript drivers until they are built: every function
// answers "not available on this device" (status 1).
#include "window/graphics/plot_drivers.hpp"

namespace braxo {

int HPGDRV(int32_t&, std::span<int32_t>, int32_t&, std::span<float>, std::span<float>, int32_t&,
           std::span<char>, int32_t&, std::span<Logical>, int32_t&, int32_t& ISTAT) {
  ISTAT = 1;
  return 0;
}

int PSTDRV(int32_t&, std::span<int32_t>, int32_t&, std::span<float>, std::span<float>, int32_t&,
           std::span<char>, int32_t&, std::span<Logical>, int32_t&, int32_t& ISTAT) {
  ISTAT = 1;
  return 0;
}

}  // namespace braxo
