// Stand-in for the graphics interface until it is built: the device table, the plotting devices
// and the save-file recorder come with the interface's own code. Until then every call goes to
// the screen device.
#include "window/graphics/graphics_interface.hpp"

#include "window/display/screen_driver.hpp"

namespace braxo {

int GRIFNO(int32_t& IFUNC, std::span<int32_t> IARR, int32_t& NI, std::span<float> X,
           std::span<float> Y, int32_t& NXY, std::span<char> TEXT, int32_t& NC,
           std::span<Logical> LARR, int32_t& NL, int32_t& ISTAT) {
  return SelectDriver(SCREEN_DEVICE_KIND, IFUNC, IARR, NI, X, Y, NXY, TEXT, NC, LARR, NL, ISTAT);
}

}  // namespace braxo
