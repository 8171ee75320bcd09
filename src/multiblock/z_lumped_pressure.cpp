// UNZLMP, UNZSPR and UNZFLX.
#include "multiblock/z_lumped_pressure.hpp"

#include <algorithm>

#include "multiblock/cell_sweep.hpp"
#include "multiblock/multiblock_data.hpp"
#include "multiblock/sliding_block.hpp"
#include "multiblock/stage_services.hpp"
#include "multiblock/unstructured_stores.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/flag_bits.hpp"

namespace braxo {

void UNZLMP() {
  mb_lumped = {NDIMS, IDIR2D, DOMBOX_MB[1][6], true};
  NDIMS = 2;
  IDIR2D = 1;
  DOMBOX_MB[1][6] = 1;
  // AH and AL couple cells of one column only: they are not summed.
  for (int32_t k3 : {K3AE, K3AW, K3AN, K3AS, K3SU, K3AP}) {
    if (k3 <= 0) continue;
    float* a = &F[k3];
    for (int32_t i = 1; i <= NXNYST; ++i) {
      float sum = a[i];
      for (int32_t iz = 2; iz <= NZ; ++iz) sum += a[i + (iz - 1) * NXNYST];
      a[i] = sum;
    }
  }
}

void UNZSPR(int32_t lsol) {
  // The switches go back to what the lumping found: a grid of one cell along x or y keeps its
  // two-dimensional factorisation, a domain 1 short of NZ its own last slab.
  if (mb_lumped.held) {
    NDIMS = mb_lumped.ndims;
    IDIR2D = mb_lumped.idir2d;
    DOMBOX_MB[1][6] = mb_lumped.last_iz;
    mb_lumped.held = false;
  }
  float* x = &F[lsol];
  for (int32_t iz = 2; iz <= NZ; ++iz) {
    std::copy(x + 1, x + NXNYST + 1, x + (iz - 1) * NXNYST + 1);
  }
}

namespace {

// The face geometry of UNZFLX: the area of the plus face of a direction (1 x, 2 y, 3 z) of cell
// (ix, iy, iz), and its normal components with LSG(4).
float plus_area(int32_t dir, int32_t ix, int32_t iy, int32_t iz) {
  const int32_t face[4] = {0, 3, 1, 5};
  const int32_t l = cell_index(ix, iy, iz);
  if (BFC && AREA[face[dir]] > 0) return F[int64_t{AREA[face[dir]]} + l];
  const int32_t i = (ix - 1) * NY + iy;
  const float dx = KXYDX > 0 ? F[int64_t{KXYDX} + i] : 1.0f;
  const float dy = KXYDY > 0 ? F[int64_t{KXYDY} + i] : 1.0f;
  const float dz = KZDZ > 0 ? F[int64_t{KZDZ} + iz] : 1.0f;
  return dir == 1 ? dy * dz : dir == 2 ? dx * dz : dx * dy;
}

float cno(int32_t dir, int32_t comp, int32_t l) { return CNO[dir][comp] > 0 ? F[int64_t{CNO[dir][comp]} + l] : 0.0f; }

float component_value(int32_t v, int64_t s) {
  const int32_t p = v > 0 ? whole_field_store(v) : 0;
  return p > 0 ? F[p + s] : 0.0f;
}

// The normal velocity through the plus face of direction dir of the lower cell a (storage index
// sa, linear index la) towards the upper cell b (sb): the face velocity u, with LSG(4) combined
// with the means of the two cells' other Cartesian components.
float normal_velocity(int32_t dir, float u, int32_t la, int64_t sa, int64_t sb) {
  if (!mb_lsg[4]) return u;
  const int32_t comp[4] = {0, NUC1, NVC1, NWC1};
  float v = u * cno(dir, dir, la);
  for (int32_t c = 1; c <= 3; ++c) {
    if (c == dir) continue;
    v += 0.5f * (component_value(comp[c], sa) + component_value(comp[c], sb)) * cno(dir, c, la);
  }
  return v;
}

}  // namespace

void UNZFLX() {
  const int32_t u1 = mb_vel[3], v1 = mb_vel[5], w1 = mb_vel[7];
  const int32_t wc1 = NWC1 > 0 ? whole_field_store(NWC1) : 0;
  if (w1 <= 0) return;
  auto velocity = [](int32_t p, int64_t s) { return p > 0 ? F[p + s] : 0.0f; };
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    const bool cyclic = BFC && slab_x_cyclic(iz);
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t l = cell_index(ix, iy, iz);
        const int64_t s = storage_index(ix, iy, iz);
        if (LWSLD(l)) {
          F[w1 + s] = 0.0f;
          if (wc1 > 0) F[wc1 + s] = 0.0f;
          continue;
        }
        const float rho = cell_phase_density(1, l, s);
        // The flux of the plus face of direction dir of the lower cell (lx, ly, lz) into the
        // upper one: the density of the cell the flow comes from.
        auto flux_up = [&](int32_t dir, int32_t p, int32_t lx, int32_t ly, int32_t lz, int32_t ux, int32_t uy, int32_t uz) {
          const int32_t la = cell_index(lx, ly, lz);
          const int64_t sa = storage_index(lx, ly, lz), sb = storage_index(ux, uy, uz);
          const float un = normal_velocity(dir, velocity(p, sa), la, sa, sb);
          const int32_t from = un >= 0.0f ? la : cell_index(ux, uy, uz);
          const float r = cell_phase_density(1, from, un >= 0.0f ? sa : sb);
          return r * un * plus_area(dir, lx, ly, lz);
        };
        float in = 0.0f;
        if (NX > 1) {
          if (ix > 1) in += flux_up(1, u1, ix - 1, iy, iz, ix, iy, iz);
          else if (cyclic) in += flux_up(1, u1, NX, iy, iz, ix, iy, iz);
          if (ix < NX) in -= flux_up(1, u1, ix, iy, iz, ix + 1, iy, iz);
          else if (cyclic) in -= flux_up(1, u1, ix, iy, iz, 1, iy, iz);
        }
        if (NY > 1) {
          if (iy > 1) in += flux_up(2, v1, ix, iy - 1, iz, ix, iy, iz);
          if (iy < NY) in -= flux_up(2, v1, ix, iy, iz, ix, iy + 1, iz);
        }
        if (iz > 1) in += flux_up(3, w1, ix, iy, iz - 1, ix, iy, iz);
        if (KIMBC > 0) in += F[int64_t{KIMBC} + l];
        float w = 0.0f;
        if (iz < NZ) {
          const int64_t above = storage_index(ix, iy, iz + 1);
          const float r = in >= 0.0f ? rho : cell_phase_density(1, cell_index(ix, iy, iz + 1), above);
          const float a = plus_area(3, ix, iy, iz);
          w = a != 0.0f ? in / r / a : 0.0f;
          if (mb_lsg[4]) {
            const float c3 = cno(3, 3, l);
            const float um = 0.5f * (component_value(NUC1, s) + component_value(NUC1, above));
            const float vm = 0.5f * (component_value(NVC1, s) + component_value(NVC1, above));
            w = c3 != 0.0f ? (w - um * cno(3, 1, l) - vm * cno(3, 2, l)) / c3 : 0.0f;
          }
        }
        F[w1 + s] = w;
        if (wc1 > 0) F[wc1 + s] = w;
      }
    }
  }
  if (BFC) CARGRD(true);
}

}  // namespace braxo
