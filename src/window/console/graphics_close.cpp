// Stand-ins for the device choice, opening and closing until the graphics devices are built:
// the device table, the plotting devices and the capability query come with that code. Until
// then start-up selects and opens the screen device (graphics functions 1 and 2), closing ends
// the picture, and the end of the graphics is graphics function 4, which lets the window close.
#include "window/console/graphics_close.hpp"

#include <array>

#include "window/console/graphics_state.hpp"
#include "window/graphics/graphics_interface.hpp"

namespace braxo {

namespace {

constexpr int32_t SCREEN_DEVICE = 2;  // "SVGA-MSE" of the screen driver
constexpr int32_t SCREEN_MODE = 1;

void graphics_function(int32_t function, int32_t first = 0, int32_t second = 0,
                       bool logical = false) {
  std::array<int32_t, 40> iarr{};
  iarr[0] = first;
  iarr[1] = second;
  std::array<float, 5> x{};
  std::array<float, 5> y{};
  std::array<char, 80> text{};
  text.fill(' ');
  std::array<Logical, 33> larr{};
  larr[0] = logical;
  int32_t ni = 2;
  int32_t nxy = 0;
  int32_t nc = 0;
  int32_t nl = 1;
  int32_t status = 0;
  GRIFNO(function, iarr, ni, x, y, nxy, text, nc, larr, nl, status);
}

}  // namespace

void GRSTRT(std::string_view /*NAME*/, bool LFLAG, int32_t /*IDBG*/) {
  graphics_function(1, SCREEN_DEVICE, SCREEN_MODE, !LFLAG);
  graphics_function(2, SCREEN_DEVICE, SCREEN_MODE);
  IGRFON = 1;
}

void GRCLZZ() {
  IGRFON = 0;
  graphics_function(3);
  GRENDS();
}

void GRENDS() { graphics_function(4); }

}  // namespace braxo
