// The SYMBFC form of BCURVE's neighbour values. A cross-direction neighbour is the neighbour's
// Cartesian velocity at its own staggered location (a distance-weighted blend of the two cells of
// that face) projected on the solved direction of this cell; an own-direction neighbour is the
// neighbour's resolute corrected by the turn of the grid direction between the two cells (the
// pair items Q and G of the symmetric geometry pass).
#include <algorithm>
#include <cmath>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "bfc/body_fitted_slab.hpp"
#include "bfc/geometry_storage.hpp"
#include "bfc/neighbour_resolutes.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/storage_access.hpp"
#include "util/per_run.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {

namespace {

struct Vec3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

// The Cartesian velocity of the phase in one slab (0-based cells); a component whose variable is
// not stored reads 0 and is left out of every projection.
struct CartesianSlab {
  const float* c[3] = {nullptr, nullptr, nullptr};
  Vec3 at(int32_t i) const {
    return {c[0] ? c[0][i] : 0.0f, c[1] ? c[1][i] : 0.0f, c[2] ? c[2][i] : 0.0f};
  }
};

// dz: the slab relative to IZSTEP (-1 low, 0 current, +1 high).
CartesianSlab cartesian_slab(int32_t phase, int32_t dz) {
  const int32_t numbers[3] = {phase == 1 ? NUCRT : NU2CR, phase == 1 ? NVCRT : NV2CR,
                              phase == 1 ? NWCRT : NW2CR};
  CartesianSlab s;
  for (int32_t c = 0; c < 3; ++c)
    if (numbers[c] > 0) s.c[c] = F + L0F(numbers[c]) + static_cast<int64_t>(dz) * NFM + 1;
  return s;
}

// Slab records of geometry items, each in its own buffer (an item in F is read in place).
struct ItemSlabs {
  std::vector<float> buffer[10];
  int32_t used = 0;
  // nullptr when the item is not stored.
  const float* optional(int32_t item, int32_t rec) {
    std::vector<float>& b = buffer[used++ % 10];
    b.resize(static_cast<size_t>(NXNYST));
    return item_slab(item, rec, b.data());
  }
  // An item the term cannot do without: not stored stops the run naming it.
  const float* needed(int32_t item, int32_t rec) {
    const float* p = optional(item, rec);
    if (p == nullptr) body_fitted_item_missing(item, "BCURVE");
    return p;
  }
};
ItemSlabs items;
const PerRun per_run{items};

// A unit-vector or pair triple of one slab; a component not stored reads 0.
struct Triple {
  const float* t[3] = {nullptr, nullptr, nullptr};
  float dot(int32_t i, Vec3 v) const {
    return (t[0] ? t[0][i] * v.x : 0.0f) + (t[1] ? t[1][i] * v.y : 0.0f) +
           (t[2] ? t[2][i] * v.z : 0.0f);
  }
  Vec3 at(int32_t i) const {
    return {t[0] ? t[0][i] : 0.0f, t[1] ? t[1][i] : 0.0f, t[2] ? t[2][i] : 0.0f};
  }
};

// A cross-direction neighbour's velocity at its staggered location: the face blend `blend` of
// the cells' Cartesian velocities, its part along the neighbour's own direction e(j) made the
// neighbour's own resolute. The blend alone averages the resolutes along the neighbour's line
// (into the cell centres, then to the face), in which a resolute alternating along the line
// cancels: in cells much longer along the line than across it, the large coefficients across
// would pull on a value that does not follow them, and the sweeps would grow the alternation.
Vec3 with_own_resolute(Vec3 blend, const Triple& e, int32_t j, float resolute) {
  const float d = resolute - e.dot(j, blend);
  const Vec3 u = e.at(j);
  return {blend.x + d * u.x, blend.y + d * u.y, blend.z + d * u.z};
}
// The triple of `item` for slab iz: a component is needed when the velocity has it.
Triple triple(int32_t item, int32_t iz, const CartesianSlab& c, bool required) {
  Triple r;
  for (int32_t d = 0; d < 3; ++d) {
    if (c.c[d] == nullptr) continue;
    r.t[d] = required ? items.needed(item + d, iz) : items.optional(item + d, iz);
  }
  return r;
}

// The turn across the x-cyclic boundary by the angle of row iy (first-column words of UDIVYE).
struct Turn {
  float c = 1.0f, s1 = 0.0f, s2 = 0.0f;
};
Turn row_turn(const float* angle, int32_t iy) {
  const float theta = angle[iy - 1];
  return {std::cos(theta), std::cos(1.5708f - theta), std::cos(theta + 1.5708f)};
}
// A first-column velocity seen from the last column, and a last-column one seen from the first;
// an x-z grid (NY = 1) turns (u, w).
Vec3 first_to_last(Vec3 v, Turn t) {
  if (NY == 1) return {t.c * v.x + t.s1 * v.z, v.y, t.s2 * v.x + t.c * v.z};
  return {t.c * v.x + t.s1 * v.y, t.s2 * v.x + t.c * v.y, v.z};
}
Vec3 last_to_first(Vec3 v, Turn t) {
  if (NY == 1) return {t.c * v.x + t.s2 * v.z, v.y, t.s1 * v.x + t.c * v.z};
  return {t.c * v.x + t.s2 * v.y, t.s1 * v.x + t.c * v.y, v.z};
}

// The value at a face of cell `own`: wp (the owner's face distance) weighs the partner, wq the
// owner. Blends across the cyclic boundary divide by the plain sum.
Vec3 blend(Vec3 own, Vec3 partner, float wp, float wq, bool plain) {
  const float d = plain ? wp + wq : TINY + wp + wq;
  return {(wp * partner.x + wq * own.x) / d, (wp * partner.y + wq * own.y) / d,
          (wp * partner.z + wq * own.z) / d};
}

// The face blend of direction `face` (3 east, 1 north, 5 high) of one slab's cells.
struct FaceBlend {
  CartesianSlab own, high;  // high: the slab above (high faces only)
  const float* wp = nullptr;
  const float* wq = nullptr;
  int32_t face = 3;
  Vec3 at(int32_t k, bool plain = false) const {
    const Vec3 partner = face == 3 ? own.at(k + NY) : face == 1 ? own.at(k + 1) : high.at(k);
    return blend(own.at(k), partner, wp[k], wq[k], plain);
  }
  // The blend of cell k with an explicit partner value (across the cyclic boundary).
  Vec3 with(int32_t k, Vec3 partner) const { return blend(own.at(k), partner, wp[k], wq[k], true); }
};
constexpr int32_t WEIGHT_P[6] = {0, UDIVZH, 0, UDIVZE, 0, VDIVZN};  // by face code
constexpr int32_t WEIGHT_Q[6] = {0, VDIVZE, 0, UDIVZN, 0, VDIVZH};
FaceBlend face_blend(int32_t phase, int32_t face, int32_t dz) {
  FaceBlend b;
  b.face = face;
  b.own = cartesian_slab(phase, dz);
  if (face == 5) b.high = cartesian_slab(phase, dz + 1);
  b.wp = items.needed(WEIGHT_P[face], IZSTEP + dz);
  b.wq = items.needed(WEIGHT_Q[face], IZSTEP + dz);
  return b;
}

int32_t cell(int32_t ix, int32_t iy) { return iy - 1 + (ix - 1) * NY; }
float* slab(int32_t l) { return F + l + 1; }

bool any_solid() { return SOLIDM || SOLIDL || SOLIDN; }

// ---- Own-direction neighbours of the upwind convection -------------------------------------------
// The momentum a face carries is the upwind node's velocity turned with the grid line to the
// face, half the pair's turn; a cell resolves what comes in and what goes out along its own
// direction. Taken unturned (the upwind node's Cartesian velocity) a circular flow loses, on
// every face, the part 1 - cos of the grid angle of its momentum: a sink of first order in the
// angle (the streamwise false diffusion acting on the turning of the velocity). The upwind
// coefficients take only the inflowing neighbour, so its value also carries the outflow's
// share: on a line of equal fluxes the two faces then balance exactly for a uniform flow and for
// a rigid turn alike. With the items of the pair of cell k: chord Q = 2 sin(angle/2),
// c = cos(angle/2), and `turn` = C . (e(k) - e(its lower neighbour)) of the velocity named.
struct OwnDirectionUpwind {
  const float* q;
  float half_cosine(int32_t k) const { return std::sqrt(std::max(0.0f, 1.0f - 0.25f * q[k] * q[k])); }
  // The lower neighbour's velocity on the face's direction (the bisector of the pair's two).
  float inflow_from_lower(float resolute, float turn, int32_t k) const {
    return (resolute + 0.5f * turn) / half_cosine(k);
  }
  // The upper neighbour's velocity on the face's direction.
  float inflow_from_upper(float resolute, float turn, int32_t k) const {
    return (resolute - 0.5f * turn) / half_cosine(k);
  }
  // The cell's own resolute less its velocity turned to the upper face and back onto its own
  // direction (0 without a turn).
  float outflow_to_upper(float resolute, float turn, int32_t k) const {
    const float c = half_cosine(k);
    return resolute * (1.0f - 2.0f * c + 1.0f / c) + 0.5f * turn / c;
  }
  // The same through the lower face (`turn` of the cell's own pair against its own velocity).
  float outflow_to_lower(float resolute, float turn, int32_t k) const {
    const float c = half_cosine(k);
    return resolute * (1.0f - 2.0f * c + 1.0f / c) - 0.5f * turn / c;
  }
};

// ---- U: the east-face neighbours ---------------------------------------------------------------
// The east-face blend of cell (ix, iy) of `b`, across the cyclic boundary with the turn of `row`.
Vec3 east_blend(const FaceBlend& b, const float* angle, int32_t ix, int32_t iy, int32_t row) {
  const int32_t k = cell(ix, iy);
  if (ix < NX) return b.at(k);
  return b.with(k, first_to_last(b.own.at(cell(1, iy)), row_turn(angle, row)));
}

void u_symmetric(int32_t ndirec, int32_t phase, const ResoluteSlabs& r) {
  const int32_t iz = IZSTEP;
  float* kd7 = slab(KD7);
  float* kd8 = slab(KD8);
  const float* angle = XCYCLE ? items.needed(UDIVYE, iz) : nullptr;
  if (XCYCLE && angle == nullptr) return;
  if (ndirec == 3 || ndirec == 4) {
    // Own direction: the neighbour's resolute turned onto this cell's direction.
    const CartesianSlab c = cartesian_slab(phase, 0);
    const float* q = items.needed(VDIVXE, iz);
    const Triple g = triple(UCRVYE, iz, c, false);
    if (q == nullptr) return;
    const FaceBlend b = face_blend(phase, 3, 0);
    if (b.wp == nullptr || b.wq == nullptr) return;
    const float* u = slab(r.um);
    // The turn of the pair (items of cell `pair`) applied to the Cartesian velocity at the U
    // location of cell `from` (its east face): C . (e(pair) - e(its lower neighbour)).
    auto gq = [&](int32_t pair, int32_t from) {
      const int32_t ix = from / NY + 1, iy = from % NY + 1;
      const Vec3 v = ix < NX || XCYCLE ? east_blend(b, angle, ix, iy, iy) : b.own.at(from);
      return g.dot(pair, v) * q[pair];
    };
    const OwnDirectionUpwind along{q};
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t i = cell(ix, iy);
        const int32_t w = ix > 1 ? i - NY : cell(NX, iy);
        const int32_t e = ix < NX ? i + NY : cell(1, iy);
        // Where the line ends beyond the cell, the inflow is turned whole onto its direction.
        const bool upper = ix < NX || XCYCLE, lower = ix > 1 || XCYCLE;
        if (lower)
          kd7[i] = upper ? along.inflow_from_lower(u[w], gq(i, w), i) +
                               along.outflow_to_upper(u[i], gq(e, i), e)
                         : u[w] + gq(i, w);
        else
          kd7[i] = 0.0f;
        if (upper)
          kd8[i] = lower ? along.inflow_from_upper(u[e], gq(e, e), e) +
                               along.outflow_to_lower(u[i], gq(i, i), i)
                         : u[e] - gq(e, e);
        else
          kd8[i] = 0.0f;
      }
    if (any_solid()) {
      BZRSLD(KD7, -NY, NY, iz, true);
      BZRSLD(KD8, NY, NY, iz, true);
    }
    return;
  }
  const int32_t dz = ndirec == 5 ? 1 : ndirec == 6 ? -1 : 0;
  const FaceBlend b = face_blend(phase, 3, dz);
  const Triple e = triple(UNIVEE, iz, b.own, true);
  if (b.wp == nullptr || b.wq == nullptr) return;
  // The neighbour's own direction and resolute: of this slab's cells, or of the high or low slab.
  const Triple en = dz == 0 ? e : triple(UNIVEE, iz + dz, b.own, true);
  const float* u = slab(dz == 0 ? r.um : dz > 0 ? r.uh : r.ul);
  for (int32_t ix = 1; ix <= NX; ++ix)
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = cell(ix, iy);
      const bool open = ix < NX || XCYCLE;
      auto across = [&](int32_t row) {
        const int32_t j = cell(ix, row);
        return e.dot(i, with_own_resolute(east_blend(b, angle, ix, row, iy), en, j, u[j]));
      };
      if (dz != 0) {
        kd7[i] = open ? across(iy) : 0.0f;
        continue;
      }
      kd7[i] = open && iy > 1 ? across(iy - 1) : 0.0f;
      kd8[i] = open && iy < NY ? across(iy + 1) : 0.0f;
    }
  if (!any_solid()) return;
  if (dz != 0) {
    BZRSLD(KD7, dz * NXNYST, NY, iz, true);
  } else {
    BZRSLD(KD7, -1, NY, iz, true);
    BZRSLD(KD8, 1, NY, iz, true);
  }
}

// The west (kd7) and east (kd8) values of cell (ix, iy): the face blends of the west and east
// cells, each with its own resolute (`resolute`, 0-based cells) along its own direction, projected
// on e; across the cyclic boundary the other end's blend, turned, with that column's weights; 0 at
// a closed end.
void west_east(const FaceBlend& b, const Triple& e, const float* resolute, const float* angle,
               int32_t ix, int32_t iy, float* kd7, float* kd8) {
  const int32_t i = cell(ix, iy);
  auto neighbour = [&](int32_t j, bool plain) {
    return with_own_resolute(b.at(j, plain), e, j, resolute[j]);
  };
  if (ix > 1) {
    kd7[i] = e.dot(i, neighbour(i - NY, false));
  } else {
    kd7[i] = XCYCLE ? e.dot(i, last_to_first(neighbour(cell(NX, iy), true), row_turn(angle, iy)))
                    : 0.0f;
  }
  if (ix < NX) {
    kd8[i] = e.dot(i, neighbour(i + NY, false));
  } else {
    kd8[i] = XCYCLE ? e.dot(i, first_to_last(neighbour(cell(1, iy), true), row_turn(angle, iy)))
                    : 0.0f;
  }
}

// ---- V: the north-face neighbours --------------------------------------------------------------
void v_symmetric(int32_t ndirec, int32_t phase, const ResoluteSlabs& r) {
  const int32_t iz = IZSTEP;
  float* kd7 = slab(KD7);
  float* kd8 = slab(KD8);
  if (ndirec == 1 || ndirec == 2) {
    const CartesianSlab c = cartesian_slab(phase, 0);
    const float* q = items.needed(VDIVXN, iz);
    const Triple g = triple(VCRVXE, iz, c, false);
    if (q == nullptr) return;
    const FaceBlend b = face_blend(phase, 1, 0);
    if (b.wp == nullptr || b.wq == nullptr) return;
    const float* v = slab(r.vm);
    // As for U, with the velocity at the V location (the north face; the last row's is its own).
    auto gq = [&](int32_t pair, int32_t from) {
      const Vec3 at = from % NY + 1 < NY ? b.at(from) : b.own.at(from);
      return g.dot(pair, at) * q[pair];
    };
    const OwnDirectionUpwind along{q};
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t i = cell(ix, iy);
        // The last row's V is the boundary's: the line of V ends at row NY-1.
        const bool upper = iy < NY - 1, lower = iy > 1;
        if (lower)
          kd7[i] = upper ? along.inflow_from_lower(v[i - 1], gq(i, i - 1), i) +
                               along.outflow_to_upper(v[i], gq(i + 1, i), i + 1)
                         : v[i - 1] + gq(i, i - 1);
        else
          kd7[i] = 0.0f;
        kd8[i] = upper ? (lower ? along.inflow_from_upper(v[i + 1], gq(i + 1, i + 1), i + 1) +
                                      along.outflow_to_lower(v[i], gq(i, i), i)
                                : v[i + 1] - gq(i + 1, i + 1))
                       : 0.0f;
      }
    if (any_solid()) {
      BZRSLD(KD7, -1, 1, iz, true);
      BZRSLD(KD8, 1, 1, iz, true);
    }
    return;
  }
  const float* angle = XCYCLE ? items.needed(UDIVYE, iz) : nullptr;
  if (XCYCLE && angle == nullptr) return;
  const int32_t dz = ndirec == 5 ? 1 : ndirec == 6 ? -1 : 0;
  const FaceBlend b = face_blend(phase, 1, dz);
  const Triple e = triple(UNIVNE, iz, b.own, true);
  if (b.wp == nullptr || b.wq == nullptr) return;
  // The neighbour's own direction and resolute: of this slab's cells, or of the high or low slab.
  const Triple en = dz == 0 ? e : triple(UNIVNE, iz + dz, b.own, true);
  const float* v = slab(dz == 0 ? r.vm : dz > 0 ? r.vh : r.vl);
  for (int32_t ix = 1; ix <= NX; ++ix)
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = cell(ix, iy);
      if (iy == NY) {
        kd7[i] = 0.0f;
        if (dz == 0) kd8[i] = 0.0f;
        continue;
      }
      if (dz != 0) {
        kd7[i] = e.dot(i, with_own_resolute(b.at(i), en, i, v[i]));
        continue;
      }
      west_east(b, e, v, angle, ix, iy, kd7, kd8);
    }
  if (!any_solid()) return;
  if (dz != 0) {
    BZRSLD(KD7, dz * NXNYST, 1, iz, true);
  } else {
    BZRSLD(KD7, -NY, 1, iz, true);
    BZRSLD(KD8, NY, 1, iz, true);
  }
}

// ---- W: the high-face neighbours ---------------------------------------------------------------
void w_symmetric(int32_t ndirec, int32_t phase, const ResoluteSlabs& r) {
  const int32_t iz = IZSTEP;
  float* kd7 = slab(KD7);
  float* kd8 = slab(KD8);
  if (ndirec == 5 || ndirec == 6) {
    // The high pair belongs to the high cell (its G and Q), the low one to this cell; the turn
    // acts on the neighbour's velocity (of the high or the low slab).
    const bool high = ndirec == 5;
    const int32_t rec = high ? iz + 1 : iz;
    const CartesianSlab c = cartesian_slab(phase, high ? 1 : -1);
    const float* q = items.needed(VDIVXH, rec);
    const Triple g = triple(WCRVYE, rec, c, false);
    if (q == nullptr) return;
    const float* w = slab(high ? r.wh : r.wl);
    const float sign = high ? -1.0f : 1.0f;
    for (int32_t i = 0; i < NXNYST; ++i) kd7[i] = w[i] + sign * g.dot(i, c.at(i)) * q[i];
    if (high ? bool(SOLIDN) : any_solid()) BZRSLD(KD7, high ? NXNYST : -NXNYST, NXNYST, iz, true);
    return;
  }
  // The last slab has no high slab to blend with: W is not solved there, and nothing past slab NZ
  // is read.
  if (iz >= NZ) {
    ZERNXY(KD7);
    ZERNXY(KD8);
    return;
  }
  const float* angle = XCYCLE ? items.needed(UDIVYE, iz) : nullptr;
  if (XCYCLE && angle == nullptr) return;
  const FaceBlend b = face_blend(phase, 5, 0);
  const Triple e = triple(UNIVHE, iz, b.own, true);
  if (b.wp == nullptr || b.wq == nullptr) return;
  const bool pair_y = ndirec == 1 || ndirec == 2;
  const float* w = slab(r.wm);
  auto across = [&](int32_t j) { return with_own_resolute(b.at(j), e, j, w[j]); };
  for (int32_t ix = 1; ix <= NX; ++ix)
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = cell(ix, iy);
      if (pair_y) {
        kd7[i] = iy > 1 ? e.dot(i, across(i - 1)) : 0.0f;
        kd8[i] = iy < NY ? e.dot(i, across(i + 1)) : 0.0f;
        continue;
      }
      west_east(b, e, w, angle, ix, iy, kd7, kd8);
    }
  if (!any_solid()) return;
  BZRSLD(KD7, pair_y ? -1 : -NY, NXNYST, iz, true);
  BZRSLD(KD8, pair_y ? 1 : NY, NXNYST, iz, true);
}

}  // namespace

void symmetric_neighbour_resolutes(int32_t NDIREC, int32_t phase, const ResoluteSlabs& r) {
  items.used = 0;
  if (UVLCTY) {
    u_symmetric(NDIREC, phase, r);
  } else if (VVLCTY) {
    v_symmetric(NDIREC, phase, r);
  } else if (WVLCTY) {
    w_symmetric(NDIREC, phase, r);
  }
}

}  // namespace braxo
