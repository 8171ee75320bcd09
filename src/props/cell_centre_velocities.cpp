// Cell-centre velocity and gradient functions.
#include "props/cell_centre_velocities.hpp"

#include <algorithm>
#include <cmath>

#include "assembly/assembly_words.hpp"
#include "assembly/grid_directions.hpp"
#include "props/property_block.hpp"
#include "props/velocity_stores.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/storage_layout.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/fieldfn/field_function_frame.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {

namespace {

constexpr int32_t NORTH = 1, EAST = 3, WEST = 4, HIGH = 5;
constexpr float LARGEST_WALL_VALUE = 1.0e10f;

// Direction d (1 x, 2 y, 3 z) is present in the grid.
bool LDIRON(int32_t d) { return d == 1 ? XEXIST : d == 2 ? YEXIST : ZEXIST; }
// The direction of the component held at face K = 1 (V), 3 (U), 5 (W).
int32_t component_direction(int32_t k) { return k == NORTH ? 2 : k == EAST ? 1 : 3; }

// The neighbour offsets of one cell: IOFFNB with the x-cyclic closure of the cell's column (the
// east one only for the x-derivatives).
struct Neighbours {
  int64_t offset[7];
  Neighbours(int32_t i, bool lcyc, bool east_closure) {
    for (int k = 0; k <= 6; ++k) offset[k] = IOFFNB[k];
    if (lcyc && i <= NYST) offset[WEST] = NXM1NY;
    if (lcyc && east_closure && i > NXM1NY) offset[EAST] = -int64_t{NXM1NY};
  }
};

// A cell outside the current slab, or a store the function needs that the run does not have,
// cannot give a value.
void require_cell(const char* function, int32_t i) {
  if (i < 1 || i > NXNYST) fieldfn::stop_call(function, "cell number outside the slab");
  if (L0FACZ <= 0) fieldfn::stop_call(function, "no cell flag words (L0FACZ)");
}
void require_store(const char* function, int32_t l0, const char* what) {
  if (l0 <= 0) fieldfn::stop_call(function, what);
}

float sq(float v) { return v * v; }

// The squared cell-centre value of one component from its face values, the way VSQCEL and
// VSQCE2 combine them.
template <class Open>
float face_square(int32_t i, int32_t k, float a, float b, bool high_closed_anyway,
                  Open both_open) {
  if (!LDIRON(component_direction(k))) return sq(a);
  const bool c = high_closed_anyway || LZSHUT(i, k);
  const bool o = LZSHUT(i, k + 1);
  if (c && o) return 0.0f;
  if (c) return sq(b);
  if (o) return sq(a);
  return both_open(a, b);
}

template <class Open>
float velocity_square(const char* function, int32_t i, bool lcyc, bool last_slab_rule,
                      Open both_open) {
  require_cell(function, i);
  const Neighbours nb(i, lcyc, false);
  float s = 0.0f;
  for (int32_t k = NORTH; k <= HIGH; k += 2) {
    const int64_t lv = LVEL1[k];
    if (lv == 0) continue;
    const float a = F[lv + i];
    const float b = F[lv + i + nb.offset[k + 1]];
    s = s + face_square(i, k, a, b, last_slab_rule && k == HIGH && LZLAST, both_open);
  }
  return s;
}

// The width of cell i across its faces of direction K: the volume over the face area.
float cell_width(int32_t i, int32_t k) {
  const int32_t area = k == NORTH ? IANY : k == EAST ? IAEX : IAHZ;
  if (IVOL <= 0 || area <= 0) return 0.0f;
  const float a = F[int64_t{area} + i];
  return a > 0.0f ? F[int64_t{IVOL} + i] / a : 0.0f;
}

// The phase-1 component of face K at the centre of cell j: the mean of its open faces (a closed
// face holds the wall's zero).
float centre_value(int32_t j, int32_t k, const Neighbours& nb) {
  const int64_t lv = LVEL1[k];
  const float a = LZSHUT(j, k) ? 0.0f : F[lv + j];
  const float b = LZSHUT(j, k + 1) ? 0.0f : F[lv + j + nb.offset[k + 1]];
  return 0.5f * (a + b);
}

// The derivative across cell i along the direction of face D of the centre values of component
// K, from the neighbours behind its open faces (one-sided beside a closed face, 0 between two).
float cross_derivative(int32_t i, int32_t k, int32_t d, bool lcyc) {
  const Neighbours nb(i, lcyc, true);
  const bool high_open = !LZSHUT(i, d), low_open = !LZSHUT(i, d + 1);
  const float w = cell_width(i, d);
  if (w <= 0.0f || (!high_open && !low_open)) return 0.0f;
  const int32_t hi = high_open ? static_cast<int32_t>(i + nb.offset[d]) : i;
  const int32_t lo = low_open ? static_cast<int32_t>(i + nb.offset[d + 1]) : i;
  // The distance of the two centres.
  const float span = 0.5f * (cell_width(hi, d) + cell_width(lo, d)) + (hi != i && lo != i ? w : 0.0f);
  if (span <= 0.0f) return 0.0f;
  return (centre_value(hi, k, Neighbours(hi, lcyc, false)) -
          centre_value(lo, k, Neighbours(lo, lcyc, false))) / span;
}

}  // namespace

float STRMAG(int32_t i) {
  require_cell("STRMAG", i);
  const bool lcyc = prp::cyclic_slab;
  const Neighbours nb(i, lcyc, false);
  // The normal strains from the two faces of each solved component; a closed face holds 0.
  float s = 0.0f;
  for (int32_t k = NORTH; k <= HIGH; k += 2) {
    if (LVEL1[k] == 0 || !LDIRON(component_direction(k))) continue;
    const float w = cell_width(i, k);
    if (w <= 0.0f) continue;
    const float a = LZSHUT(i, k) ? 0.0f : F[LVEL1[k] + i];
    const float b = LZSHUT(i, k + 1) ? 0.0f : F[LVEL1[k] + i + nb.offset[k + 1]];
    s = s + 2.0f * sq((a - b) / w);
  }
  // The shear of the slab's plane from the neighbours' centre values; the slabs above and below
  // are not at hand in a cell-by-cell property call.
  if (LVEL1[EAST] != 0 && LVEL1[NORTH] != 0 && XEXIST && YEXIST)
    s = s + sq(cross_derivative(i, EAST, NORTH, lcyc) + cross_derivative(i, NORTH, EAST, lcyc));
  return std::sqrt(s);
}

float VSQCEL(int32_t i, bool lcyc, int32_t /*unused*/) {
  return velocity_square("VSQCEL", i, lcyc, false,
                         [](float a, float b) { return 0.25f * sq(a + b); });
}

float VSQCE2(int32_t i, bool lcyc, int32_t /*unused*/) {
  // The upstream face for the flow direction.
  return velocity_square("VSQCE2", i, lcyc, true,
                         [](float a, float b) { return a < 0.0f ? sq(a) : sq(b); });
}

float SLPMAG(int32_t i, bool lcyc, bool lxone) {
  require_cell("SLPMAG", i);
  for (int32_t k = NORTH; k <= HIGH; k += 2) {
    require_store("SLPMAG", LVEL1[k], "a phase-1 velocity component is not solved");
    require_store("SLPMAG", LVEL2[k], "a phase-2 velocity component is not solved");
  }
  const Neighbours nb(i, lcyc, false);
  float s = 0.0f;
  for (int32_t k = NORTH; k <= HIGH; k += 2) {
    const int64_t l1 = LVEL1[k];
    const int64_t l2 = LVEL2[k];
    const int64_t j = i + nb.offset[k + 1];
    const float da = F[l1 + i] - F[l2 + i];
    const float db = F[l1 + j] - F[l2 + j];
    float term;
    if (k == EAST && lxone) {
      term = 2.0f * sq(da);
    } else {
      const bool c = LZSHUT(i, k);
      const bool o = LZSHUT(i, k + 1);
      if (c && o) {
        term = 0.0f;
      } else if (c) {
        term = 2.0f * sq(db);
      } else if (o) {
        term = 2.0f * sq(da);
      } else {
        term = sq(da) + sq(db);
      }
    }
    s = s + term;
  }
  return std::sqrt(0.5f * s);
}

float DUCEN1(int32_t i, bool lcyc) {
  require_cell("DUCEN1", i);
  require_store("DUCEN1", LVEL1[EAST], "the phase-1 x-velocity is not solved");
  require_store("DUCEN1", KXYDX, "no cell widths (KXYDX)");
  const Neighbours nb(i, lcyc, true);
  const int64_t e = nb.offset[EAST];
  const int64_t w = nb.offset[WEST];
  const int64_t u = LVEL1[EAST];
  const int64_t dx = KXYDX;
  float dudx = 0.0f;
  if (LZSHUT(i, EAST)) {
    if (!LZSHUT(i, WEST) && !LZSHUT(static_cast<int32_t>(i + w), WEST))
      dudx = (F[u + i + w] - F[u + i + 2 * w]) / F[dx + i + w];
  } else if (LZSHUT(i, WEST)) {
    // The difference across the east neighbour, over its width: the mirror of the case above.
    if (!LZSHUT(static_cast<int32_t>(i + e), EAST))
      dudx = (F[u + i + e] - F[u + i]) / F[dx + i + e];
  } else {
    dudx = (F[u + i] - F[u + i + w]) / F[dx + i];
  }

  // The hoop term of a polar grid.
  if (!CARTES && NYST > 1 && LVEL1[NORTH] != 0) {
    require_store("DUCEN1", KXYR, "no cell radii (KXYR)");
    const int64_t v = LVEL1[NORTH];
    const float r = TINY + F[int64_t{KXYR} + i];
    const bool north = LZSHUT(i, NORTH);
    const bool south = LZSHUT(i, NORTH + 1);
    if (north && !south) {
      dudx = dudx + F[v + i - 1] / r;
    } else if (south && !north) {
      dudx = dudx + F[v + i] / r;
    } else if (!north && !south) {
      dudx = dudx + 0.5f * (F[v + i] + F[v + i - 1]) / r;
    }
  }
  return dudx;
}

float DUCEN2(int32_t l0x, int32_t i, bool lcyc) {
  require_cell("DUCEN2", i);
  require_store("DUCEN2", KXYDXG, "no centre distances (KXYDXG)");
  const Neighbours nb(i, lcyc, true);
  const int64_t e = nb.offset[EAST];
  const int64_t w = nb.offset[WEST];
  const int64_t p = l0x;
  const int64_t dg = KXYDXG;
  const bool east = LZSHUT(i, EAST);
  const bool west = LZSHUT(i, WEST);
  if (east && west) return 0.0f;
  if (east) return (F[p + i] - F[p + i + w]) / F[dg + i + w];
  if (west) return (F[p + i + e] - F[p + i]) / F[dg + i];
  return 0.5f * ((F[p + i] - F[p + i + w]) / F[dg + i + w] + (F[p + i + e] - F[p + i]) / F[dg + i]);
}

void PATSQM(int32_t iz) {
  require_store("PATSQM", L0WALS, "no store for the wall treatment (L0WALS)");
  for (int32_t k = 1; k <= NMWALL; ++k) {
    const int32_t ip = CHKIND(k);
    int32_t izf = 0, izl = 0, ixf = 0, ixl = 0, iyf = 0, iyl = 0;
    PATRNZ(ip, izf, izl);
    if (iz < izf || iz > izl) continue;
    PATRNX(ip, ixf, ixl);
    PATRNY(ip, iyf, iyl);
    const int64_t skin = L0PVAR(PV_SKIN, ip, iz);
    const int64_t rlvl = L0PVAR(PV_RLVL, ip, iz);
    int64_t h = 0;
    for (int32_t ix = ixf; ix <= ixl; ++ix) {
      for (int32_t iy = iyf; iy <= iyl; ++iy) {
        ++h;
        const float v = std::sqrt(F[skin + h]) * F[rlvl + h];
        F[int64_t{L0WALS} + iy + int64_t{ix - 1} * NY] = std::min(v, LARGEST_WALL_VALUE);
      }
    }
  }
}

}  // namespace braxo
