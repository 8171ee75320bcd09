// Calls of the graphics interface with the lengths of the arrays passed.
#include "window/console/graphics_call.hpp"

#include <array>

#include "window/graphics/graphics_interface.hpp"

namespace braxo {

// Takes NI and NL from the spans and hands the call to GRIFNO, whose status comes back both in
// a.status and as the result.
int32_t call_graphics(int32_t function, GraphicsArguments& a) {
  int32_t ifunc = function;
  int32_t ni = static_cast<int32_t>(a.iarr.size());
  int32_t nl = static_cast<int32_t>(a.larr.size());
  GRIFNO(ifunc, a.iarr, ni, a.x, a.y, a.nxy, a.text, a.nc, a.larr, nl, a.status);
  return a.status;
}

// Words the interface writes back are lost with the local array; use the other overload to read
// them.
int32_t call_graphics(int32_t function, int32_t first, int32_t second, int32_t third,
                      int32_t fourth) {
  std::array<int32_t, 4> iarr{first, second, third, fourth};
  std::array<Logical, 1> larr{};
  GraphicsArguments a;
  a.iarr = iarr;
  a.larr = larr;
  return call_graphics(function, a);
}

}  // namespace braxo
