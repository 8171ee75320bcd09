// The full diagonal of a range: AP plus the links towards the neighbours that exist.
#include "solvers/stencil_sums.hpp"

namespace braxo {

void stencil_diagonal(const StencilRange& g, const float* ap, float* d) {
  const int32_t nx = g.nx, ny = g.ny, nslab = g.nslab;
  const bool wrap = g.cyclic && nx > 1;
  for (int32_t iz = 1; iz <= g.nz; ++iz) {
    for (int32_t ix = 1; ix <= nx; ++ix) {
      const bool west = ix > 1 || wrap;
      const bool east = ix < nx || wrap;
      for (int32_t iy = 1; iy <= ny; ++iy) {
        const int32_t c = iy + (ix - 1) * ny + (iz - 1) * nslab;
        float s = ap[c];
        if (west) s += g.aw[c];
        if (east) s += g.ae[c];
        if (iy > 1) s += g.as[c];
        if (iy < ny) s += g.an[c];
        if (g.z_links && iz > 1) s += g.al[c];
        if (g.z_links && iz < g.nz) s += g.ah[c];
        d[c] = s;
      }
    }
  }
}

}  // namespace braxo
