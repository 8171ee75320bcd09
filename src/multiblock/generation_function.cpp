// UNGENB, UNDRV3, UNDRV1, UNCYCV, UNSLDV.
#include "multiblock/generation_function.hpp"

#include <cmath>
#include <cstdlib>

#include "assembly/cell_gradients.hpp"
#include "bfc/cell_geometry.hpp"
#include "multiblock/cell_geometry_kernel.hpp"
#include "multiblock/cell_walk.hpp"
#include "multiblock/link_lookup.hpp"
#include "multiblock/stage_services.hpp"
#include "rundata/layout/layout_state.hpp"
#include "util/messages/trace.hpp"

namespace braxo {

namespace {

constexpr int32_t PLUS_FACE[4] = {0, 3, 1, 5};  // X, Y, Z

struct Vec {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

// The whole-field stores of the phase's Cartesian components (0 for an absent one).
struct Components {
  int32_t p[3] = {0, 0, 0};
  bool velocity = true;  // turned into the frame of the cell across seams and sliding faces
  explicit Components(int32_t phase) {
    for (int32_t c = 0; c < 3; ++c) p[c] = whole_field_store(ccm_velocity_variables[phase == 0 ? 0 : 1][c]);
  }
  explicit Components(const int32_t stores[3]) : velocity(false) {
    for (int32_t c = 0; c < 3; ++c) p[c] = stores[c];
  }
  Vec at(int64_t s) const {
    auto v = [&](int32_t c) { return p[c] > 0 ? F[p[c] + s] : 0.0f; };
    return {v(0), v(1), v(2)};
  }
};

float det3(const Vec& a, const Vec& b, const Vec& c) {
  return a.x * (b.y * c.z - b.z * c.y) - b.x * (a.y * c.z - a.z * c.y) + c.x * (a.y * b.z - a.z * b.y);
}
// Components k of v along the columns a, b, c (v = k0 a + k1 b + k2 c) by Cramer's rule; false
// for a singular system.
bool cramer(const Vec& a, const Vec& b, const Vec& c, const Vec& v, float k[3]) {
  const float d = det3(a, b, c);
  if (d == 0.0f || !std::isfinite(d)) return false;
  k[0] = det3(v, b, c) / d;
  k[1] = det3(a, v, c) / d;
  k[2] = det3(a, b, v) / d;
  return std::isfinite(k[0]) && std::isfinite(k[1]) && std::isfinite(k[2]);
}
Vec combine(const Vec e[3], const float k[3]) {
  return {k[0] * e[0].x + k[1] * e[1].x + k[2] * e[2].x, k[0] * e[0].y + k[1] * e[1].y + k[2] * e[2].y,
          k[0] * e[0].z + k[1] * e[1].z + k[2] * e[2].z};
}

// The covariant base vectors of a cell (the ghost cells of an x-cyclic slab included); on a grid
// that is not body-fitted the widths of the cell at row ixw along the axes.
void base_vectors(int32_t ix, int32_t iy, int32_t iz, int32_t ixw, Vec e[3]) {
  if (BFC) {
    for (int32_t k = 0; k < 3; ++k) GEOCOE(ix, iy, iz, k + 1, e[k].x, e[k].y, e[k].z, k == 0);
    return;
  }
  const int32_t i = (ixw - 1) * NY + iy;
  e[0] = {KXYDX > 0 ? F[int64_t{KXYDX} + i] : 1.0f, 0.0f, 0.0f};
  e[1] = {0.0f, KXYDY > 0 ? F[int64_t{KXYDY} + i] : 1.0f, 0.0f};
  e[2] = {0.0f, 0.0f, KZDZ > 0 ? F[int64_t{KZDZ} + iz] : 1.0f};
}

// Unit vectors of the cell's three grid directions, from the vectors across it.
void unit_directions(int32_t ix, int32_t iy, int32_t iz, Vec e[3]) {
  for (int32_t k = 1; k <= 3; ++k) {
    Vec d;
    DIRCEL(ix, iy, iz, PLUS_FACE[k], d.x, d.y, d.z, k == 1);
    UNIT3(d.x, d.y, d.z, e[k - 1].x, e[k - 1].y, e[k - 1].z);
  }
}

float grid_width(const MbCell& c, int32_t f) {
  if (BFC) return WIDTH[f] > 0 ? F[int64_t{WIDTH[f]} + c.l] : 0.0f;
  const int32_t i = (c.ix - 1) * NY + c.iy;
  if (f <= 2) return KXYDY > 0 ? F[int64_t{KXYDY} + i] : 0.0f;
  if (f <= 4) return KXYDX > 0 ? F[int64_t{KXYDX} + i] : 0.0f;
  return KZDZ > 0 ? F[int64_t{KZDZ} + c.iz] : 0.0f;
}

// One side of a cell along a grid direction: the neighbour's velocity and width, or shut.
struct Side {
  Vec v;
  float w = 0.0f;
  bool shut = true;
};

Side side_of(int32_t phase, const Components& comp, const MbCell& c, int32_t f) {
  Side s;
  if (CSTATP(f, c.l)) {
    int32_t a = 0, b = 0;
    LNKAB(f, c.l, a, b);
    const int32_t g = LNKFAC(f, c.l, a, b);
    if (comp.velocity && CSTP41(c.l) && SLIDE) {
      UNSLDV(phase, f, c.l, s.v.x, s.v.y, s.v.z);
    } else {
      s.v = {comp.p[0] > 0 ? NBRVAL(f, c.l, -comp.p[0]) : 0.0f,
             comp.p[1] > 0 ? NBRVAL(f, c.l, -comp.p[1]) : 0.0f,
             comp.p[2] > 0 ? NBRVAL(f, c.l, -comp.p[2]) : 0.0f};
    }
    float sum = 0.0f;
    int32_t n = 0;
    for_far_cells(a, b, [&](int32_t x, int32_t y, int32_t z, int32_t l) {
      if (LWSVP(l, true)) return;
      sum += grid_width(mb_cell(x, y, z), g);
      ++n;
    });
    s.w = n > 0 ? sum / static_cast<float>(n) : grid_width(c, f);
    s.shut = false;
    return s;
  }
  const bool cyclic_seam = (f == 3 && c.ix == NX) || (f == 4 && c.ix == 1);
  MbCell nb;
  if (mb_closed(0, c, f, nb)) return s;
  if (comp.velocity && cyclic_seam && NX > 1) {
    UNCYCV(phase, f == 4 ? 0 : NX + 1, c.iy, c.iz, s.v.x, s.v.y, s.v.z);
  } else {
    s.v = comp.at(nb.s);
  }
  s.w = grid_width(nb, f);
  s.shut = false;
  return s;
}

// The inverse metric dxi_k/dx_c of the cell: the body-fitted metric stores, or the reciprocal
// widths of a grid that has none.
void inverse_metric(const MbCell& c, float m[3][3]) {
  const auto& store = L0MTRC[IDMN];
  const int64_t at = int64_t{c.iz - 1} * NXNYST + (c.ix - 1) * NY + c.iy;
  for (int32_t xc = 0; xc < 3; ++xc) {
    for (int32_t k = 0; k < 3; ++k) {
      const int32_t p = store[xc + 1][k + 1];
      if (p > 0) {
        m[xc][k] = F[p + at];
      } else {
        m[xc][k] = xc == k ? mb_guarded(1.0f, grid_width(c, PLUS_FACE[k + 1])) : 0.0f;
      }
    }
  }
}

// d[component][grid direction]: the differences across cell c of the three stores along the
// directions that `use` allows (1 X, 2 Y, 3 Z) and that have more than one cell.
void differences(int32_t phase, const Components& comp, const MbCell& c, const bool use[4],
                 float d[3][3]) {
  const Vec own = comp.at(c.s);
  for (int32_t k = 1; k <= 3; ++k) {
    const int32_t plus = PLUS_FACE[k];
    if (!use[k] || !mb_active(plus)) continue;
    const Side w = side_of(phase, comp, c, plus + 1), e = side_of(phase, comp, c, plus);
    const float wp = grid_width(c, plus);
    const float rw = mb_guarded(w.w, wp), re = mb_guarded(e.w, wp);
    UNDRV3(w.v.x, own.x, e.v.x, w.v.y, own.y, e.v.y, w.v.z, own.z, e.v.z, rw, re, w.shut, e.shut,
           d[0][k - 1], d[1][k - 1], d[2][k - 1]);
  }
}

// g[component][Cartesian direction] of the three stores at cell c.
void cartesian_derivatives(int32_t phase, const Components& comp, const MbCell& c, const bool use[4],
                           float g[3][3]) {
  float d[3][3] = {};
  differences(phase, comp, c, use, d);
  float m[3][3];
  inverse_metric(c, m);
  for (int32_t comp_i = 0; comp_i < 3; ++comp_i) {
    for (int32_t xc = 0; xc < 3; ++xc) {
      g[comp_i][xc] = 0.0f;
      for (int32_t k = 0; k < 3; ++k) g[comp_i][xc] += d[comp_i][k] * m[xc][k];
    }
  }
}

float generation_of(int32_t phase, const Components& comp, const MbCell& c) {
  const Vec own = comp.at(c.s);
  static constexpr bool every[4] = {false, true, true, true};
  float g[3][3];
  cartesian_derivatives(phase, comp, c, every, g);
  if (!BFC && !CARTES && NX > 1) {
    // Cylindrical-polar: the curvature terms of the circumferential derivative.
    const float r = KYR > 0 ? F[int64_t{KYR} + c.iy] : 0.0f;
    g[0][0] += own.y / (r + TINY);
    g[1][0] -= own.x / (r + TINY);
  }
  const float a = g[0][1] + g[1][0], b = g[0][2] + g[2][0], s = g[1][2] + g[2][1];
  const float result = 2.0f * (g[0][0] * g[0][0] + g[1][1] * g[1][1] + g[2][2] * g[2][2]) + a * a +
                       b * b + s * s;
  return std::isfinite(result) ? result : 0.0f;
}

bool in_moving_region(int32_t ix, int32_t iy, int32_t iz) {
  return ix >= RGNBOX[1] && ix <= RGNBOX[2] && iy >= RGNBOX[3] && iy <= RGNBOX[4] && iz >= RGNBOX[5] &&
         iz <= RGNBOX[6];
}

}  // namespace

void cell_gradient(int32_t store, int32_t ix, int32_t iy, int32_t iz, const bool use[4], float grad[3]) {
  const int32_t stores[3] = {store, 0, 0};
  float g[3][3];
  cartesian_derivatives(0, Components(stores), mb_cell(ix, iy, iz), use, g);
  for (int32_t c = 0; c < 3; ++c) grad[c] = std::isfinite(g[0][c]) ? g[0][c] : 0.0f;
}

float UNDRV1(float phiW, float phiP, float phiE, float rW, float rE, bool shutW, bool shutE) {
  if (shutW && shutE) return 0.0f;
  if (shutW) return 2.0f * (phiE - phiP) / (rE + 1.0f);
  if (shutE) return 2.0f * (phiP - phiW) / (rW + 1.0f);
  return (phiE - phiP) / (1.0f + rE) + (phiP - phiW) / (1.0f + rW);
}

void UNDRV3(float uW, float uP, float uE, float vW, float vP, float vE, float wW, float wP,
            float wE, float rW, float rE, bool shutW, bool shutE, float& dU, float& dV, float& dW) {
  dU = UNDRV1(uW, uP, uE, rW, rE, shutW, shutE);
  dV = UNDRV1(vW, vP, vE, rW, rE, shutW, shutE);
  dW = UNDRV1(wW, wP, wE, rW, rE, shutW, shutE);
}

void UNCYCV(int32_t PHASE, int32_t IXG, int32_t IY, int32_t IZ, float& U, float& V, float& W) {
  const int32_t partner = IXG == 0 ? NX : 1;
  const Vec v = Components(PHASE).at(storage_index(partner, IY, IZ));
  U = v.x, V = v.y, W = v.z;
  if (!BFC) return;  // the rows of a straight grid share their directions
  Vec ep[3], eg[3];
  base_vectors(partner, IY, IZ, partner, ep);
  base_vectors(IXG, IY, IZ, partner, eg);
  float k[3];
  if (!cramer(ep[0], ep[1], ep[2], v, k)) return;
  const Vec g = combine(eg, k);
  U = g.x, V = g.y, W = g.z;
}

void UNSLDV(int32_t PHASE, int32_t D, int32_t L, float& U, float& V, float& W) {
  const Components comp(PHASE);
  int32_t a = 0, b = 0;
  LNKAB(D, L, a, b);
  int32_t nx, ny, nz;
  IJKCEL(L, nx, ny, nz);
  const bool near_moving = in_moving_region(nx, ny, nz);
  Vec near_dir[3];
  if (BFC) unit_directions(nx, ny, nz, near_dir);
  Vec sum;
  float weight = 0.0f;
  for_far_cells(a, b, [&](int32_t x, int32_t y, int32_t z, int32_t l) {
    if (LWSLD(l)) return;
    Vec v = comp.at(storage_index(x, y, z));
    // The moving block's velocity is held relative to it: seen from the other block, its motion
    // is added, and removed the other way round.
    const float side = static_cast<float>(in_moving_region(x, y, z)) - static_cast<float>(near_moving);
    if (side != 0.0f) {
      float motion = SLDSPD;
      if (ROTON && BFC) {
        const float cx = CELCRN(x, y, z, 1) - ROTAXA, cy = CELCRN(x, y, z, 2) - ROTAYA;
        motion = std::sqrt(cx * cx + cy * cy) * std::fabs(ANGVEL) * (SLDDIR == 3 ? 1.0f : -1.0f);
      }
      v.x += side * motion;
    }
    if (BFC) {
      Vec far_dir[3];
      unit_directions(x, y, z, far_dir);
      float k[3];
      if (cramer(far_dir[0], far_dir[1], far_dir[2], v, k)) v = combine(near_dir, k);
    }
    const float vol = CELVOL(x, y, z, l);
    sum.x += vol * v.x, sum.y += vol * v.y, sum.z += vol * v.z;
    weight += vol;
  });
  U = sum.x / (TINY + weight);
  V = sum.y / (TINY + weight);
  W = sum.z / (TINY + weight);
}

void UNGENB(int32_t PHASE, int32_t P) {
  const TraceScope trace("UNGENB", FLAG);
  const Components comp(PHASE);
  const int32_t iz = IZSTEP;
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const MbCell c = mb_cell(ix, iy, iz);
      const float g = LWSLD(c.l) ? 0.0f : generation_of(PHASE, comp, c);
      if (P > 0) F[int64_t{P} + (ix - 1) * NY + iy] = g;
    }
  }
}

}  // namespace braxo
