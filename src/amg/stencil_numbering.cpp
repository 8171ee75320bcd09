// NB2LIN: the stencil neighbour numbering every routine of the multigrid library walks its
// stencil by, and the stop for a stencil that does not suit the grid.
#include <string>

#include "amg/grid_topology.hpp"
#include "amg/library_messages.hpp"
#include "amg/stencil_numbering.hpp"

namespace braxo {

void NB2LIN(int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS, int32_t* NB) {
  bool shape[8];
  TOPOIN(NI, NJ, NK, shape[1], shape[2], shape[3], shape[4], shape[5], shape[6], shape[7]);
  for (int32_t p = 0; p < 27; ++p) NB[p] = 0;
  const bool line = shape[1] || shape[2] || shape[3];
  const bool plane = shape[4] || shape[5] || shape[6];
  const bool solid = shape[7];
  const bool fits = ((NPTS == 3 && line) || ((NPTS == 5 || NPTS == 9) && plane) ||
                     ((NPTS == 7 || NPTS == 27) && solid));
  if (NPTS != 3 && NPTS != 5 && NPTS != 7 && NPTS != 9 && NPTS != 27) return;
  if (!fits) {
    const std::string stencil = "NPTS=" + std::to_string(NPTS);
    multigrid_refuse(multigrid_unit, {"ERROR", stencil, "IN", "NB2L"});
  }
  // Unit offsets of the first (a) and second (b) extended directions in the order x, y, z.
  const StencilOffset x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  StencilOffset a = x, b = y;
  if (shape[2]) a = y;
  if (shape[3]) a = z;
  if (shape[5]) b = z;
  if (shape[6]) a = y, b = z;
  auto put = [&](const StencilOffset& u, int32_t su, const StencilOffset& v, int32_t sv,
                 int32_t number) {
    NB[position_of_offset(su * u.di + sv * v.di, su * u.dj + sv * v.dj, su * u.dk + sv * v.dk)] =
        number;
  };
  if (NPTS == 3) {
    put(a, 1, a, 0, 1);
    put(a, -1, a, 0, 2);
    put(a, 0, a, 0, 3);
    return;
  }
  if (plane) {
    put(b, 1, a, 0, 1);
    put(a, -1, b, 0, 2);
    put(a, 0, b, 0, 3);
    put(a, 1, b, 0, 4);
    put(b, -1, a, 0, 5);
    if (NPTS == 9) {
      put(a, -1, b, 1, 6);
      put(a, 1, b, 1, 7);
      put(a, -1, b, -1, 8);
      put(a, 1, b, -1, 9);
    }
    return;
  }
  put(y, 1, x, 0, 1);
  put(x, -1, y, 0, 2);
  put(x, 0, y, 0, 3);
  put(x, 1, y, 0, 4);
  put(y, -1, x, 0, 5);
  put(z, 1, x, 0, 6);
  put(z, -1, x, 0, 7);
  if (NPTS == 27) {
    int32_t number = 8;
    for (int32_t di = -1; di <= 1; ++di) {
      for (int32_t dj = 1; dj >= -1; --dj) {
        for (int32_t dk = 1; dk >= -1; --dk) {
          int32_t& word = NB[position_of_offset(di, dj, dk)];
          if (word == 0) word = number++;
        }
      }
    }
  }
}

}  // namespace braxo
