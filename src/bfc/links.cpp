// BNLINK, BSLINK, BELINK, BWLINK, BHLINK, BLLINK.
#include "bfc/links.hpp"

#include <algorithm>
#include <cmath>

#include "bfc/geometry_access.hpp"
#include "bfc/geometry_storage.hpp"
#include "bfc/pass_state.hpp"
#include "bfc/volumes.hpp"
#include "control/env/trace.hpp"
#include "rundata/blocks.hpp"

namespace braxo {

namespace {

enum class Side { North, South, East, West, High, Low };

// The link direction of each side: 1 x for east/west, 2 y for north/south, 3 z for high/low.
int32_t link_direction(Side s) {
  switch (s) {
    case Side::East: case Side::West: return 0;
    case Side::North: case Side::South: return 1;
    default: return 2;
  }
}
bool lower(Side s) { return s == Side::South || s == Side::West || s == Side::Low; }

bool direction_present(int32_t k) { return k == 0 ? NX > 1 : k == 1 ? NY > 1 : NZ > 1; }

// The neighbour cell of 0-based cell i across side s (within the slab; high and low: the same).
int32_t neighbour(Side s, int32_t i) {
  const int32_t iy = i % NY, ix = i / NY;
  switch (s) {
    case Side::North: return iy + 1 < NY ? i + 1 : i;
    case Side::South: return iy > 0 ? i - 1 : i;
    case Side::East: return ix + 1 < NX ? i + NY : iy;                   // last column: column 1
    case Side::West: return ix > 0 ? i - NY : iy + (NX - 1) * NY;       // first column: column NX
    default: return i;
  }
}

// The basis of Q's slab: the slab itself, or the slab below for the low link.
VecSlab basis(Side s, int32_t k) {
  return pass_work.vec((s == Side::Low ? work::PR1 : work::R1) + 3 * k);
}
VecSlab unit_vectors(Side s, int32_t k) {
  return pass_work.vec((s == Side::Low ? work::PE1 : work::E1) + 3 * k);
}

float dot(ConstVecSlab u, int32_t i, ConstVecSlab v, int32_t j) {
  const DimensionFlags d = bfc_dimensions;
  float s = 0.0f;
  if (d.three_d || d.xy || d.xz) s += u.x[i] * v.x[j];
  if (d.three_d || d.xy || d.yz) s += u.y[i] * v.y[j];
  if (d.three_d || d.xz || d.yz) s += u.z[i] * v.z[j];
  return s;
}

// The mixed triple of a lower link in the difference mode: the neighbour's vector along the
// link direction, the cell's own two others; its reciprocal basis into M1..M3.
void mixed_basis(Side s, ConstVecSlab west_east) {
  const int32_t n = NXNYST, m = link_direction(s);
  VecSlab t[3];
  for (int32_t k = 0; k < 3; ++k) t[k] = k == m ? pass_work.vec(work::T1) : pass_work.vec(work::E1 + 3 * k);
  const VecSlab own = pass_work.vec(work::E1 + 3 * m);
  for (int32_t i = 0; i < n; ++i) {
    int32_t q = neighbour(s, i);
    ConstVecSlab from = s == Side::Low ? ConstVecSlab(pass_work.vec(work::PE3)) : ConstVecSlab(own);
    if (s == Side::West && i < NY && west_east.x != nullptr) {
      from = west_east;
      q = i;
    }
    t[m].x[i] = from.x[q], t[m].y[i] = from.y[q], t[m].z[i] = from.z[q];
  }
  reciprocal_basis(t[0], t[1], t[2], pass_work.vec(work::M1), pass_work.vec(work::M2),
                   pass_work.vec(work::M3), n);
}

void link(Side s, ConstVecSlab a, int32_t iz, int32_t item, int32_t mode) {
  if (bfc_pass_debug) BANNER(1, "blink", iz);
  const int32_t n = NXNYST, m = link_direction(s);
  bool present[3];
  for (int32_t k = 0; k < 3; ++k) present[k] = item_stored(item + k) && direction_present(k);
  float* out[3] = {pass_work.slab(work::LINK), pass_work.slab(work::LINK + 1),
                   pass_work.slab(work::LINK + 2)};
  const bool cyclic = XCYCLE;
  // On an x-cyclic slab the west neighbour's east vector of the first column comes from the
  // cyclic unit-vector items.
  VecSlab west_east{nullptr, nullptr, nullptr};
  if (s == Side::West && cyclic && mode != 1) {
    west_east = pass_work.vec(work::T2);
    if (!(read_item(CYCUXE, iz, west_east.x, n) && read_item(CYCUXN, iz, west_east.y, n) &&
          read_item(CYCUXH, iz, west_east.z, n))) {
      west_east = {nullptr, nullptr, nullptr};
    }
  }
  if (mode != 1 && lower(s)) mixed_basis(s, west_east);
  const VecSlab b = unit_vectors(s, m);
  if (mode == 1) {
    for (int32_t i = 0; i < n; ++i) {
      const int32_t q = neighbour(s, i);
      for (int32_t k = 0; k < 3; ++k) {
        if (present[k]) out[k][i] = dot(a, i, basis(s, k), q);
      }
    }
  } else {
    // The neighbour's vector b along the link direction, cell by cell; s*V = a - b with s the
    // chord from a . b (negated: V is the direction of b - a).
    const VecSlab bq = pass_work.vec(work::BVEC);
    for (int32_t i = 0; i < n; ++i) {
      const bool seam = west_east.x != nullptr && i < NY;
      const int32_t q = neighbour(s, i);
      bq.x[i] = seam ? west_east.x[i] : b.x[q];
      bq.y[i] = seam ? west_east.y[i] : b.y[q];
      bq.z[i] = seam ? west_east.z[i] : b.z[q];
    }
    const ChordAndDirection cd = chord_and_direction(a, bq, n);
    const float* chords = cd.s;
    const VecSlab v = cd.v;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t q = neighbour(s, i);
      for (int32_t k = 0; k < 3; ++k) {
        if (!present[k]) continue;
        // The lower links use the mixed triple's basis at the cell, the upper ones Q's own.
        const VecSlab r = lower(s) ? pass_work.vec(work::M1 + 3 * k) : basis(s, k);
        out[k][i] = chords[i] * dot(v, i, r, lower(s) ? i : q) + (k == m ? 1.0f : 0.0f);
      }
    }
  }
  // Boundary rules.
  if (s == Side::North || s == Side::South) {
    for (int32_t ix = 0; ix < NX; ++ix) {
      const int32_t i = s == Side::North ? ix * NY + NY - 1 : ix * NY;
      for (float* o : out) o[i] = 0.0f;
    }
    if (!present[2]) std::fill(out[2], out[2] + n, 0.0f);
  } else if (s == Side::East && NX > 1) {
    for (int32_t iy = 0; iy < NY; ++iy) out[0][iy + (NX - 1) * NY] = out[0][iy + (NX - 2) * NY];
  } else if (s == Side::West && cyclic && mode == 1) {
    for (int32_t iy = 0; iy < NY; ++iy) {
      out[0][iy] = out[0][iy + (NX - 1) * NY];
      out[1][iy] = out[1][iy + (NX - 1) * NY];
    }
  }
  const int32_t j = lower(s) ? 2 * iz - 1 : 2 * iz;
  for (int32_t k = 0; k < 3; ++k) {
    if (present[k]) write_item(item + k, j, out[k]);
  }
  if (bfc_pass_debug) BANNER(2, "blink", iz);
}

}  // namespace

void BNLINK(ConstVecSlab a, int32_t IZ, int32_t ITEM, int32_t MODE) { link(Side::North, a, IZ, ITEM, MODE); }
void BSLINK(ConstVecSlab a, int32_t IZ, int32_t ITEM, int32_t MODE) { link(Side::South, a, IZ, ITEM, MODE); }
void BELINK(ConstVecSlab a, int32_t IZ, int32_t ITEM, int32_t MODE) { link(Side::East, a, IZ, ITEM, MODE); }
void BWLINK(ConstVecSlab a, int32_t IZ, int32_t ITEM, int32_t MODE) { link(Side::West, a, IZ, ITEM, MODE); }
void BHLINK(ConstVecSlab a, int32_t IZ, int32_t ITEM, int32_t MODE) { link(Side::High, a, IZ, ITEM, MODE); }
void BLLINK(ConstVecSlab a, int32_t IZ, int32_t ITEM, int32_t MODE) { link(Side::Low, a, IZ, ITEM, MODE); }

ChordAndDirection chord_and_direction(ConstVecSlab a, ConstVecSlab b, int32_t n) {
  float* s = pass_work.slab(work::CHORD);
  vdot(s, a, b, n);
  chord(s, -1.0f, n);
  const VecSlab v = pass_work.vec(work::VDIR);
  vbisect(v, a, b, n);
  return {s, v};
}

void write_link_slabs(int32_t item, int32_t j, bool zero) {
  for (int32_t k = 0; k < 3; ++k) {
    float* o = pass_work.slab(work::LINK + k);
    if (zero) std::fill(o, o + NXNYST, 0.0f);
    if (item_stored(item + k) && direction_present(k)) write_item(item + k, j, o);
  }
}

}  // namespace braxo
