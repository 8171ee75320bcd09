// UNDIFC and its pieces, and the face exchange coefficients UNGMIJ, UNGMGD, UNGMFC, UNGMLK.
#include "multiblock/diffusion_correction.hpp"

#include <algorithm>
#include <cmath>

#include "multiblock/cell_geometry_kernel.hpp"
#include "multiblock/cell_walk.hpp"
#include "multiblock/link_lookup.hpp"
#include "multiblock/multiblock_data.hpp"
#include "multiblock/stage_services.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo {

namespace {

using Cell = MbCell;
Cell cell_at(int32_t ix, int32_t iy, int32_t iz) { return mb_cell(ix, iy, iz); }
bool neighbour(const Cell& c, int32_t f, Cell& n) { return mb_neighbour(c, f, n); }
bool blocked(int32_t n, int32_t l) { return mb_blocked(n, l); }
bool closed(int32_t n, const Cell& c, int32_t f, Cell& nb) { return mb_closed(n, c, f, nb); }
bool active(int32_t d) { return mb_active(d); }
float guarded(float a, float b) { return mb_guarded(a, b); }
template <class Visit>
void every_cell(Visit f) {
  mb_every_cell(f);
}

// The axis (1 X, 2 Y, 3 Z) of a face, the index of the non-orthogonality stores.
int32_t axis_of(int32_t d) { return d <= 2 ? 2 : d <= 4 ? 1 : 3; }

// A store offset of zero or less marks a store that is not held and reads as 0, so callers need no
// test of their own: a missing width reaches the harmonic means as 0. The index is summed in 64
// bits.
float word(int32_t store, int32_t l) { return store > 0 ? F[int64_t{store} + l] : 0.0f; }

// The width-weighted harmonic mean multiplied out, so that a zero gamma on either side gives 0.
// Widths 1 and 3 with gammas 2 and 6 give 4*12/(6 + 6) = 4, apart from TINY. With both widths zero
// the numerator is 0; there is no fall back to the mean as in harmonic_by_resistances.
float harmonic_by_products(float w1, float w2, float g1, float g2) {
  return (w1 + w2) * g1 * g2 / (w1 * g2 + w2 * g1 + TINY);
}
float harmonic_by_resistances(float w1, float w2, float g1, float g2) {
  const float r = w1 / (g1 + TINY) + w2 / (g2 + TINY);
  return r != 0.0f ? (w1 + w2) / r : 0.5f * (g1 + g2);  // no widths: the mean
}
float gamma_at(int32_t l) { return word(KGAMMA, l); }

// The grid width of direction d's axis at (ix, iy, iz).
float grid_width(int32_t d, int32_t ix, int32_t iy, int32_t iz) {
  // The X-Y stores run fastest in iy and are counted from 1: with NY = 10, cell ix = 3, iy = 4 is
  // word 24.
  if (d <= 2) return word(KXYDY, (ix - 1) * NY + iy);
  if (d <= 4) return word(KXYDX, (ix - 1) * NY + iy);
  return word(KZDZ, iz);
}

// Each cell's width is taken in its own direction, d1 or d2. Where neither width is stored,
// harmonic_by_resistances sees no resistance and returns the arithmetic mean even though harm is
// set.
float exchange_by_widths(bool harm, int32_t l1, int32_t d1, int32_t l2, int32_t d2) {
  const float g1 = gamma_at(l1), g2 = gamma_at(l2);
  if (!harm) return 0.5f * (g1 + g2);
  return harmonic_by_resistances(word(WIDTH[d1], l1), word(WIDTH[d2], l2), g1, g2);
}

// The difference store of the axis of face k.
int32_t difference_store(int32_t k, int32_t px, int32_t py, int32_t pz) {
  return k <= 2 ? py : k <= 4 ? px : pz;
}

// The transverse terms of the flux through plus face d: sum over the other active directions of
// the face difference (weights wl, wn of the two cells) times CNO(d, k) over the edge along k.
float transverse(int32_t d, const Cell& c, const Cell& n, float wl, float wn, int32_t px,
                 int32_t py, int32_t pz) {
  // UNEDGE measures edges from corner_record, so the corners of cell c must be the ones loaded
  // when this is called.
  float s = 0.0f;
  for (const int32_t k : {1, 3, 5}) {
    if (k == d || !active(k)) continue;
    const int32_t dk = difference_store(k, px, py, pz);
    const float face = wl * word(dk, c.l) + wn * word(dk, n.l);
    s += guarded(face * word(CNO[axis_of(d)][axis_of(k)], c.l), UNEDGE(d, k));
  }
  return s;
}


}  // namespace

// A closed face takes the cell's own value and F is not read. With v = 4, an upper neighbour of 6
// and the lower face closed, UNDFAV gets 5 - 4 = 1; with a lower neighbour of 2 it gets 5 - 3 = 2.
float UNFVAV(float v, int32_t /*f*/, int64_t idx, bool closed_face) {
  return closed_face ? v : 0.5f * (v + F[idx]);
}

// Writes the plus-face value less the minus-face value, each face value being the plain mean of
// the two cells. The result is indexed by c.l but the field by c.s; the two must not be
// interchanged.
void UNDFAV(int32_t P, int32_t d, int32_t N) {
  const int32_t phi = whole_field_store(N);
  every_cell([&](const Cell& c) {
    if (blocked(N, c.l)) {
      F[int64_t{P} + c.l] = 0.0f;
      return;
    }
    const float v = F[phi + c.s];
    Cell up{}, down{};
    const bool up_closed = closed(N, c, d, up), down_closed = closed(N, c, d + 1, down);
    const float plus = UNFVAV(v, d, phi + (up_closed ? c.s : up.s), up_closed);
    const float minus = UNFVAV(v, d + 1, phi + (down_closed ? c.s : down.s), down_closed);
    F[int64_t{P} + c.l] = plus - minus;
  });
}

// Distance from the cell centre, the mean of its eight corners, to the centre of face f, the mean
// of four. Without reload it measures whichever cell was loaded last, so false is right only
// straight after a call for the same cell.
float UNFCDS(int32_t IX, int32_t IY, int32_t IZ, int32_t f, bool reload) {
  if (reload) XLCOR(IX, IY, IZ);
  static constexpr int32_t face_corners[7][4] = {{0, 0, 0, 0}, {2, 3, 6, 7}, {1, 4, 5, 8},
                                                 {3, 4, 7, 8}, {1, 2, 5, 6}, {5, 6, 7, 8},
                                                 {1, 2, 3, 4}};
  const CornerRecord& r = corner_record;
  float cx = 0, cy = 0, cz = 0, fx = 0, fy = 0, fz = 0;
  for (int32_t k = 1; k <= 8; ++k) cx += r.x[k], cy += r.y[k], cz += r.z[k];
  for (const int32_t k : face_corners[f < 1 || f > 6 ? 0 : f]) {
    if (k > 0) fx += r.x[k], fy += r.y[k], fz += r.z[k];
  }
  const float dx = fx / 4 - cx / 8, dy = fy / 4 - cy / 8, dz = fz / 4 - cz / 8;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The counterpart of UNDFAV for uneven cells: face values are interpolated by centre-to-face
// distances, the nearer cell weighing more. With dp = 1, de = 3, vp = 10 and ve = 20 the plus face
// gets (3*10 + 1*20)/4 = 12.5.
void UNDFDW(int32_t P, int32_t d, int32_t N) {
  const int32_t phi = whole_field_store(N);
  every_cell([&](const Cell& c) {
    float& out = F[int64_t{P} + c.l];
    if (blocked(N, c.l)) {
      out = 0.0f;
      return;
    }
    Cell e{}, w{};
    const bool plus_closed = closed(N, c, d, e), minus_closed = closed(N, c, d + 1, w);
    // With no open neighbour on either side there is no slope to extrapolate, so the difference is
    // 0. Past this point at least one side is open, which the closed-face formulas below rely on.
    if (plus_closed && minus_closed) {
      out = 0.0f;
      return;
    }
    // The first call loads this cell's corners and the second reuses them; both must come before
    // the neighbours' distances, which overwrite corner_record.
    const float dm = UNFCDS(c.ix, c.iy, c.iz, d + 1, true), dp = UNFCDS(c.ix, c.iy, c.iz, d, false);
    const float vp = F[phi + c.s];
    // The zeros standing in at a closed side are not read by the formulas chosen below.
    const float de = plus_closed ? 0.0f : UNFCDS(e.ix, e.iy, e.iz, d + 1, true);
    const float dw = minus_closed ? 0.0f : UNFCDS(w.ix, w.iy, w.iz, d, true);
    const float ve = plus_closed ? 0.0f : F[phi + e.s], vw = minus_closed ? 0.0f : F[phi + w.s];
    // A closed face is extrapolated along the slope from the opposite neighbour: vp = 10, vw = 8
    // and dp = dm = dw = 1 give 10 + 2/2 = 11.
    const float plus = plus_closed ? vp - guarded(dp * (vw - vp), dw + dm)
                                   : guarded(de * vp + dp * ve, dp + de);
    const float minus = minus_closed ? vp - guarded(dm * (ve - vp), dp + de)
                                     : guarded(dw * vp + dm * vw, dm + dw);
    out = plus - minus;
  });
}

// Length of the mean of the two edge vectors, not the mean of their lengths; both pairs are
// ordered the same way, so parallel edges add up. Edges (2,0,0) and (4,0,0) give 3. It reads the
// cell last loaded by XLCOR, and pairs outside the table give 0.
float UNEDGE(int32_t d, int32_t k) {
  // The corner pairs (head, tail) of the two edges of plus face d along k.
  int32_t e[4] = {0, 0, 0, 0};
  if (d == 1 && k == 3) e[0] = 3, e[1] = 2, e[2] = 7, e[3] = 6;
  else if (d == 1 && k == 5) e[0] = 6, e[1] = 2, e[2] = 7, e[3] = 3;
  else if (d == 3 && k == 1) e[0] = 3, e[1] = 4, e[2] = 7, e[3] = 8;
  else if (d == 3 && k == 5) e[0] = 7, e[1] = 3, e[2] = 8, e[3] = 4;
  else if (d == 5 && k == 1) e[0] = 6, e[1] = 5, e[2] = 7, e[3] = 8;
  else if (d == 5 && k == 3) e[0] = 7, e[1] = 6, e[2] = 8, e[3] = 5;
  else return 0.0f;
  const CornerRecord& r = corner_record;
  const float x = r.x[e[0]] - r.x[e[1]] + r.x[e[2]] - r.x[e[3]];
  const float y = r.y[e[0]] - r.y[e[1]] + r.y[e[2]] - r.y[e[3]];
  const float z = r.z[e[0]] - r.z[e[1]] + r.z[e[2]] - r.z[e[3]];
  return 0.5f * std::sqrt(x * x + y * y + z * z);
}

// Adds to the source only what the two-point gradient g0 misses of the full face gradient s. Each
// face is handled once, from its minus-side cell, and the same flux enters the two cells with
// opposite signs, so the total source is unchanged.
void UNNOC1(int32_t d, int32_t N, int32_t PX, int32_t PY, int32_t PZ) {
  const int32_t phi = whole_field_store(N);
  const bool harm = LSHARM(N);
  every_cell([&](const Cell& c) {
    Cell n{};
    if (blocked(N, c.l) || closed(N, c, d, n)) return;
    const float dphi = F[phi + n.s] - F[phi + c.s];
    const float g0 = guarded(2.0f * dphi, word(WIDTH[d], c.l) + word(WIDTH[d], n.l));
    // Loads the corners that transverse needs through UNEDGE.
    XLCOR(c.ix, c.iy, c.iz);
    const float s = guarded(dphi * word(CNO[axis_of(d)][axis_of(d)], c.l), word(DIST[d], c.l)) +
                    transverse(d, c, n, 0.5f, 0.5f, PX, PY, PZ);
    const float flux = (s - g0) * exchange_by_widths(harm, c.l, d, n.l, d) * word(AREA[d], c.l);
    F[int64_t{K3SU} + c.l] += flux;
    F[int64_t{K3SU} + n.l] -= flux;
  });
}

// The distance-weighted form of UNNOC1, which also raises the two coefficients that link the cells
// across the face.
void UNNOC2(int32_t d, int32_t N, int32_t PX, int32_t PY, int32_t PZ) {
  const int32_t phi = whole_field_store(N);
  const bool harm = LSHARM(N);
  const int32_t k3[7] = {0, K3AN, K3AS, K3AE, K3AW, K3AH, K3AL};
  every_cell([&](const Cell& c) {
    Cell n{};
    if (blocked(N, c.l) || closed(N, c, d, n)) return;
    // The neighbour is measured first so that corner_record ends on cell c, as transverse
    // requires. Swapping these two lines would give the edge lengths of the wrong cell.
    const float dn = UNFCDS(n.ix, n.iy, n.iz, d + 1, true);
    const float dp = UNFCDS(c.ix, c.iy, c.iz, d, true);  // leaves the cell's corners loaded
    const float dphi = F[phi + n.s] - F[phi + c.s];
    const float cd = guarded(word(CNO[axis_of(d)][axis_of(d)], c.l), word(DIST[d], c.l));
    const float wsum = dn + dp;
    // The weights are crossed: dn = 3 and dp = 1 give c a weight of 0.75 and n 0.25, the nearer
    // cell counting more.
    const float s = dphi * cd + transverse(d, c, n, guarded(dn, wsum), guarded(dp, wsum), PX, PY, PZ);
    const float D = exchange_by_widths(harm, c.l, d, n.l, d) * word(AREA[d], c.l);
    float& a_plus = F[int64_t{k3[d]} + c.l];
    // The increase is cut by DIFCUT times the coefficient already there and never goes below 0. If
    // cd*D = 5, DIFCUT = 0.5 and a_plus = 4, then a = 3 and the coefficient becomes 7. It must be
    // worked out before a_plus changes, and both cells receive the same a.
    const float a = std::max(0.0f, cd * D - DIFCUT * std::fabs(a_plus));
    a_plus += a;
    F[int64_t{k3[d + 1]} + n.l] += a;
    F[int64_t{K3SU} + c.l] += s * D;
    F[int64_t{K3SU} + n.l] -= s * D;
  });
}

void UNDIFC(int32_t N) {
  const int32_t store[7] = {0, DIFY, 0, DIFX, 0, DIFZ, 0};
  const bool weighted = mb_lsg[13];
  // All differences are formed before any flux, because the flux through a face of one axis reads
  // the difference stores of the other active axes.
  for (const int32_t d : {1, 3, 5}) {
    if (!active(d)) continue;
    if (weighted) UNDFDW(store[d], d, N);
    else UNDFAV(store[d], d, N);
  }
  for (const int32_t d : {1, 3, 5}) {
    if (!active(d)) continue;
    if (weighted) UNNOC2(d, N, DIFX, DIFY, DIFZ);
    else UNNOC1(d, N, DIFX, DIFY, DIFZ);
  }
}

// With BFC the widths come from the per-cell stores, in directions d1 and d2. Otherwise they are
// grid widths along d1 at (IX, IY, IZ) and at its neighbour, and d2 plays no part.
float UNGMIJ(int32_t N, int32_t IX, int32_t IY, int32_t IZ, int32_t L1, int32_t d1, int32_t L2,
             int32_t d2) {
  const float g1 = gamma_at(L1), g2 = gamma_at(L2);
  if (!LSHARM(N)) return 0.5f * (g1 + g2);
  float w1, w2;
  if (BFC) {
    w1 = word(WIDTH[d1], L1), w2 = word(WIDTH[d2], L2);
  } else {
    Cell c = cell_at(IX, IY, IZ), n = c;
    neighbour(c, d1, n);
    w1 = grid_width(d1, IX, IY, IZ), w2 = grid_width(d1, n.ix, n.iy, n.iz);
  }
  return harmonic_by_products(w1, w2, g1, g2);
}

// Gamma is read at L but the neighbour is found from (IX, IY, IZ), so both must name the same
// cell.
float UNGMGD(bool harm, int32_t IX, int32_t IY, int32_t IZ, int32_t L, int32_t d) {
  Cell c = cell_at(IX, IY, IZ), n = c;
  neighbour(c, d, n);
  const float g1 = gamma_at(L), g2 = gamma_at(n.l);
  if (!harm) return 0.5f * (g1 + g2);
  return harmonic_by_products(grid_width(d, IX, IY, IZ), grid_width(d, n.ix, n.iy, n.iz), g1, g2);
}

// Finds the indices from L alone and uses the per-cell widths, where UNGMGD uses the grid widths.
float UNGMFC(bool harm, int32_t L, int32_t d) {
  int32_t ix, iy, iz;
  IJKCEL(L, ix, iy, iz);
  Cell c = cell_at(ix, iy, iz), n = c;
  neighbour(c, d, n);
  return exchange_by_widths(harm, L, d, n.l, d);
}

// Takes both cells and a direction for each, so the two need not share an axis or be neighbours by
// index.
float UNGMLK(bool harm, int32_t L1, int32_t d1, int32_t L2, int32_t d2) {
  return exchange_by_widths(harm, L1, d1, L2, d2);
}

}  // namespace braxo
