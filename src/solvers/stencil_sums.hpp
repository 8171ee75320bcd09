// Sweeps over a range that form, for every cell, the sum of its links times a field's values
// at the neighbours that exist: the operator of the conjugate-residual, conjugate-gradient and
// Jacobi solvers. A neighbour exists inside the range; with the cyclic wrap the west neighbour
// of the first x-column is the last column of the same row and slab, and the east neighbour of
// the last column the first.
#pragma once

#include <cstdint>

#include "rundata/layout/work_array.hpp"
#include "solvers/equation_sets.hpp"
#include "solvers/solver_state.hpp"

namespace braxo {

struct StencilRange {
  int32_t nx = 1, ny = 1, nz = 1, nslab = 1;
  bool cyclic = false;   // x links wrap round
  bool z_links = false;  // the range has high and low links
  // Link arrays as at(l0) pointers (link of cell c at [c]); unused for absent directions.
  const float *ae = nullptr, *aw = nullptr, *an = nullptr, *as = nullptr, *ah = nullptr,
              *al = nullptr;
};

namespace stencil_detail {

template <bool W, bool E, bool L, bool H, typename Combine>
inline void column(const StencilRange& g, int32_t b, const float* v, const float* vw,
                   const float* ve, const float* vl, const float* vh, Combine& combine) {
  const int32_t ny = g.ny;
  const float *aw = g.aw + b, *ae = g.ae + b, *as = g.as + b, *an = g.an + b, *al = g.al + b,
              *ah = g.ah + b;
  const float* vc = v + b;
  auto cell = [&](int32_t i, bool south, bool north) {
    float s = 0.0f;
    if constexpr (W) s += aw[i] * vw[i];
    if constexpr (E) s += ae[i] * ve[i];
    if (south) s += as[i] * vc[i - 1];
    if (north) s += an[i] * vc[i + 1];
    if constexpr (L) s += al[i] * vl[i];
    if constexpr (H) s += ah[i] * vh[i];
    combine(b + i, s);
  };
  if (ny == 1) {
    cell(1, false, false);
    return;
  }
  cell(1, false, true);
  for (int32_t i = 2; i < ny; ++i) cell(i, true, true);
  cell(ny, true, false);
}

template <bool W, bool E, typename Combine>
inline void column_z(const StencilRange& g, bool low, bool high, int32_t b, const float* v,
                     const float* vw, const float* ve, const float* vl, const float* vh,
                     Combine& combine) {
  if (low && high) {
    column<W, E, true, true>(g, b, v, vw, ve, vl, vh, combine);
  } else if (low) {
    column<W, E, true, false>(g, b, v, vw, ve, vl, vh, combine);
  } else if (high) {
    column<W, E, false, true>(g, b, v, vw, ve, vl, vh, combine);
  } else {
    column<W, E, false, false>(g, b, v, vw, ve, vl, vh, combine);
  }
}

}  // namespace stencil_detail

// For every cell c of the range in storage order (IZ, IX outer, IY inner): combine(c, s) with
// s the sum of a_nb(c)*v(nb) over the neighbours that exist; v is an at(l0) pointer.
template <typename Combine>
inline void for_each_neighbour_sum(const StencilRange& g, const float* v, Combine&& combine) {
  using namespace stencil_detail;
  const int32_t nx = g.nx, ny = g.ny, nslab = g.nslab;
  for (int32_t iz = 1; iz <= g.nz; ++iz) {
    const bool low = g.z_links && iz > 1;
    const bool high = g.z_links && iz < g.nz;
    for (int32_t ix = 1; ix <= nx; ++ix) {
      const int32_t b = (ix - 1) * ny + (iz - 1) * nslab;
      const int32_t slab0 = (iz - 1) * nslab;
      const bool west = ix > 1 || (g.cyclic && nx > 1);
      const bool east = ix < nx || (g.cyclic && nx > 1);
      const float* vw = v + (ix > 1 ? b - ny : slab0 + (nx - 1) * ny);
      const float* ve = v + (ix < nx ? b + ny : slab0);
      const float* vl = low ? v + b - nslab : v;
      const float* vh = high ? v + b + nslab : v;
      if (west && east) {
        column_z<true, true>(g, low, high, b, v, vw, ve, vl, vh, combine);
      } else if (west) {
        column_z<true, false>(g, low, high, b, v, vw, ve, vl, vh, combine);
      } else if (east) {
        column_z<false, true>(g, low, high, b, v, vw, ve, vl, vh, combine);
      } else {
        column_z<false, false>(g, low, high, b, v, vw, ve, vl, vh, combine);
      }
    }
  }
}

// The range and links of an equation set; an absent direction's links are never read.
inline StencilRange stencil_range(const EquationSet& e, bool cyclic) {
  StencilRange g;
  g.nx = e.nxa;
  g.ny = e.nya;
  g.nz = e.nza;
  g.nslab = e.nslab;
  g.cyclic = cyclic && e.nxa > 1;
  g.z_links = has_z_links(e);
  g.ae = &F[e.ae];
  g.aw = &F[e.aw];
  g.an = &F[e.an];
  g.as = &F[e.as];
  g.ah = &F[e.ah];
  g.al = &F[e.al];
  return g;
}

// d(c) := AP(c) plus the sum of the links of c towards the neighbours that exist.
void stencil_diagonal(const StencilRange& g, const float* ap, float* d);

}  // namespace braxo
