// Velocity differences, seam velocities, backward differences and the z gradient across a slab.
#include "assembly/velocity_differences.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "assembly/cell_gradients.hpp"
#include "assembly/grid_directions.hpp"
#include "bfc/cell_geometry.hpp"
#include "bfc/geometry_access.hpp"
#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

namespace {

constexpr int32_t NORTH = 1, SOUTH = 2, EAST = 3, WEST = 4, HIGH = 5, LOW = 6;
enum Seam { UCW, UCE, VCW, VCE, WCW, WCE };

[[noreturn]] void stop_with(std::string_view routine, std::string_view what) {
  WRTX40(std::string(routine) + ": " + std::string(what));
  WRTX40("Run stopped.");
  error_stop(1);
}

bool slab_in_grid(std::string_view routine, int32_t iz) {
  if (iz >= 1 && iz <= NZ && NXNY > 0 && L0FACZ > 0) return true;
  stop_with(routine, "slab outside the grid");
}

// The cell (ix, iy, iz) lies at the grid's end in direction k (no neighbour across face k,
// the x-cyclic seam aside).
bool at_grid_end(int32_t k, int32_t ix, int32_t iy, int32_t iz, bool cyclic) {
  switch (k) {
    case NORTH: return iy == NY;
    case SOUTH: return iy == 1;
    case EAST: return ix == NX && !cyclic;
    case WEST: return ix == 1 && !cyclic;
    case HIGH: return iz == NZ;
    default: return iz == 1;
  }
}

// ---- Vector helpers of the seam frames ---------------------------------------------------------
struct Vec {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator*(float s, Vec a) { return {s * a.x, s * a.y, s * a.z}; }
float dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(Vec a, Vec b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// The small addend keeps a zero vector at zero instead of dividing by zero.
Vec unit(Vec a) { return (1.0f / (std::sqrt(dot(a, a)) + 1.0e-20f)) * a; }
Vec corner(int32_t k) { return {CELCOR[k], CELCOR[8 + k], CELCOR[16 + k]}; }

// The frame (n, a, t) of a seam face from its corners: a along the face's first edge, n normal
// to it and to its second edge, t completing them.
struct Frame {
  Vec n, a, t;
};
// B only helps to fix the plane of the face: N comes from A x B and T from N x A, so the three
// axes are perpendicular even when the two edges are not.
Frame seam_frame(int32_t origin, int32_t along, int32_t up) {
  const Vec a = unit(corner(along) - corner(origin));
  const Vec b = unit(corner(up) - corner(origin));
  const Vec n = unit(cross(a, b));
  return {n, a, unit(cross(n, a))};
}
// Reads the components of V on one frame's axes and rebuilds the vector with the same components
// on the other's. A velocity of 2 along from.n and 1 along from.a becomes 2 to.n + 1 to.a, so its
// length is kept.
Vec turn(Vec v, const Frame& from, const Frame& to) {
  return dot(v, from.n) * to.n + dot(v, from.a) * to.a + dot(v, from.t) * to.t;
}

float value_or_zero(int32_t l, int32_t i) { return l != 0 ? F[int64_t{l} + i] : 0.0f; }

}  // namespace

// MODE 1 has to run first: it makes the stores and looks up the variables, and the other modes
// stop the run while a seam location is still 0.
void FACVEL(int32_t mode, int32_t iz, int32_t lu, int32_t lv, int32_t lw) {
  if (mode == 1) {
    static constexpr std::string_view names[6] = {"UCW", "UCE", "VCW", "VCE", "WCW", "WCE"};
    for (int32_t s = 0; s < 6; ++s) {
      GXMAKE(L0SEAM[s], NY, names[s]);
      if (L0SEAM[s] > 0) {
        for (int32_t iy = 1; iy <= NY; ++iy) F[int64_t{L0SEAM[s]} + iy] = 0.0f;
      }
    }
    static constexpr std::string_view seam_names[3] = {"U0X", "U0Y", "U0Z"};
    for (int32_t c = 0; c < 3; ++c) {
      seam_velocity_variable[c] = 0;
      for (int32_t k = 1; k <= NSTO; ++k) {
        const int32_t v = NSTVAR(k);
        // Only the first three characters are compared and the first stored match wins, so a
        // longer name beginning with U0X is taken too.
        if (v >= 1 && v <= NPHI && NAME[v].view().substr(0, 3) == seam_names[c]) {
          seam_velocity_variable[c] = v;
          break;
        }
      }
    }
    return;
  }
  for (const int32_t l : L0SEAM) {
    if (l <= 0) return stop_with("FACVEL", "seam stores not made");
  }
  if (!slab_in_grid("FACVEL", iz)) return;
  int32_t seam_slab[3] = {};
  for (int32_t c = 0; c < 3; ++c) {
    const int32_t v = seam_velocity_variable[c];
    seam_slab[c] = v > 0 && LSTORD(v) ? L0F(v) : 0;
  }
  // Writes one turned velocity to the seam stores at row IY, where +2 and +4 step from the U store
  // to V and W, and to U0X, U0Y, U0Z at the given column. The V and W seam stores keep their
  // former values when that component has no slab store.
  auto put = [&](int32_t iy, Vec v, Seam us, int32_t column) {
    const int32_t i = iy + (column - 1) * NY;
    F[int64_t{L0SEAM[us]} + iy] = v.x;
    if (lv != 0) F[int64_t{L0SEAM[us + 2]} + iy] = v.y;
    if (lw != 0) F[int64_t{L0SEAM[us + 4]} + iy] = v.z;
    const float parts[3] = {v.x, v.y, v.z};
    for (int32_t c = 0; c < 3; ++c) {
      if (seam_slab[c] > 0) F[int64_t{seam_slab[c]} + i] = parts[c];
    }
  };
  for (int32_t iy = 1; iy <= NY; ++iy) {
    CELVEC(1, iy, iz);
    // Corners 1, 2, 5 of the first column and 4, 3, 8 of the last are taken in matching order, so
    // the axes of the two frames correspond and TURN can pair them.
    const Frame west = seam_frame(1, 2, 5);
    CELVEC(NX, iy, iz);
    const Frame east = seam_frame(4, 3, 8);
    // An absent component counts as 0.0.
    const int32_t i1 = iy, inx = iy + NXM1NY;
    const Vec v1{value_or_zero(lu, i1), value_or_zero(lv, i1), value_or_zero(lw, i1)};
    const Vec vnx{value_or_zero(lu, inx), value_or_zero(lv, inx), value_or_zero(lw, inx)};
    // What the last column sees beyond its east face is the first column's velocity, hence the
    // turn from west to east goes into UCE at column NX; the next line does the reverse for column
    // 1.
    put(iy, turn(v1, west, east), UCE, NX);
    put(iy, turn(vnx, east, west), UCW, 1);
  }
}

// Finds each component on the two opposite faces of a cell and stores the plus face value less the
// minus face value, not divided by a distance. A direction with both faces closed gives 0.0.
void GRDGEO(int32_t idx, int32_t iz) {
  if (idx < 1 || idx > 2) return stop_with("GRDGEO", "phase not 1 or 2");
  if (!slab_in_grid("GRDGEO", iz)) return;
  int32_t lvel[3];
  bool present[3];
  for (int32_t c = 0; c < 3; ++c) {
    const int32_t l = derivative_velocity[idx][c + 1];
    present[c] = l != 0;
    lvel[c] = present[c] ? l + NFM * (iz - 1) : 0;
  }
  for (int32_t k = 1; k <= 9; ++k) {
    const int32_t l = derivative_difference[k];
    // Cleared over the whole slab because the cell loop skips solid cells, which therefore report
    // 0.0.
    if (l > 0) {
      for (int32_t i = 1; i <= NXNY; ++i) F[int64_t{l} + i] = 0.0f;
    }
  }
  const FaceDistances fd = face_distances(iz);
  const int64_t slab = int64_t{iz - 1} * NXNYST;
  const bool cyclic = x_cyclic_slab(iz);
  // Has to come before the cell loop, which reads the seam stores at columns 1 and NX.
  if (cyclic) FACVEL(0, iz, lvel[0], lvel[1], lvel[2]);
  const int32_t plus[4] = {0, EAST, NORTH, HIGH}, minus[4] = {0, WEST, SOUTH, LOW};
  const int32_t centre_item[4] = {0, geometry_location(DXGPE), geometry_location(DYGPN), geometry_location(DZGPH)};
  SeamColumn seam;
  for (int32_t ix = 1; ix <= NX; ++ix) {
    seam.enter(ix, cyclic);
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy + (ix - 1) * NY;
      if (LZSLD(i)) continue;
      float diff[10] = {};
      for (int32_t g = 1; g <= 3; ++g) {
        const int32_t p = plus[g], m = minus[g];
        if (!direction_active(p)) continue;
        const bool cm = at_grid_end(m, ix, iy, iz, cyclic) || LZSHUT(i, m);
        const bool cp = at_grid_end(p, ix, iy, iz, cyclic) || LZSHUT(i, p);
        if (cm && cp) continue;
        const float dm = fd.own(m, i), dp = fd.own(p, i);
        const float nm = cm ? 0.0f : fd.across(m, i), np = cp ? 0.0f : fd.across(p, i);
        // The distance between two centres is stored with the cell on the minus side. GC is thus
        // the gap to the plus neighbour, while GM, needed only when the plus face is closed, is
        // read from the minus neighbour.
        const float gc = centre_item[g] > 0 ? F[centre_item[g] + slab + i] : 0.0f;
        const float gm =
            centre_item[g] > 0 && cp ? F[centre_item[g] + slab + i + IOFFWF[m]] : 0.0f;
        for (int32_t c = 0; c < 3; ++c) {
          if (!present[c]) continue;
          const float* v = &F[lvel[c]];
          const float pc = v[i];
          float vm = cm ? 0.0f : v[i + IOFFNB[m]];
          float vp = cp ? 0.0f : v[i + IOFFNB[p]];
          float phim, phip;
          if (cm) {
            // With the minus face closed, the line through this centre and the plus neighbour is
            // extended back to the face. PC 10, VP 14, GC 2 and DM 1 give PHIM = 10 - 4 * 1 / 2 =
            // 8; with DP and NP both 1, PHIP is 12 and the difference 4.
            phim = pc - (vp - pc) * dm / (TINY + gc);
            phip = (dp * vp + np * pc) / (dp + np + TINY);
          } else if (cp) {
            phip = pc - (vm - pc) * dp / (TINY + gm);
            phim = (nm * pc + dm * vm) / (nm + dm + TINY);
          } else {
            // Across the seam U and V are the neighbours' turned into this side's frame.
            if (cyclic && g == 1 && c < 2) {
              if (ix == 1) vm = F[int64_t{L0SEAM[c == 0 ? UCW : VCW]} + iy];
              if (ix == NX) vp = F[int64_t{L0SEAM[c == 0 ? UCE : VCE]} + iy];
            }
            // Each value is weighted with the other side's distance, so the nearer centre counts
            // more: PC 10 at distance 1 and VM 4 at distance 2 give (2 * 10 + 1 * 4) / 3 = 8.
            phim = (nm * pc + dm * vm) / (nm + dm + TINY);
            phip = (dp * vp + np * pc) / (dp + np + TINY);
          }
          const float d = phip - phim;
          // Slots run dU, dV, dW by direction, so dV along direction 2 is 3 * 1 + 2 = 5. A NaN or
          // infinite difference is stored as 0.0.
          diff[3 * c + g] = std::isfinite(d) ? d : 0.0f;
        }
      }
      for (int32_t k = 1; k <= 9; ++k) {
        const int32_t l = derivative_difference[k];
        if (l > 0) F[int64_t{l} + i] = diff[k];
      }
    }
  }
}

// CELL has three routes: two open faces give the plain backward difference, one closed face
// borrows the difference of the neighbour on the open side, and two closed faces or a solid cell
// give 0.0. OPEN_RUN does the first case in bulk, and CELL then overwrites the cells that need
// care.
void GRDNBR(int32_t p, int32_t m, int32_t lin, int32_t lout, int32_t iz) {
  if ((p != NORTH && p != EAST && p != HIGH) || m != p + 1) {
    return stop_with("GRDNBR", "directions not 1-2, 3-4 or 5-6");
  }
  if (!slab_in_grid("GRDNBR", iz)) return;
  const int32_t size = p == EAST ? KXYDX : p == NORTH ? KXYDY : KXYDZ;
  if (size <= 0) {
    return stop_with("GRDNBR", p == EAST ? "KXYDX not stored" : p == NORTH ? "KXYDY not stored"
                                                                           : "KXYDZ not stored");
  }
  if (p == HIGH && KZDZ <= 0) return stop_with("GRDNBR", "KZDZ not stored");
  const bool cyclic = p == EAST && x_cyclic_slab(iz);
  const float* in = &F[lin];
  float* out = &F[lout];
  const int64_t slab = int64_t{iz - 1} * NXNYST;
  // The size of the neighbour `steps` cells away in direction p (negative: towards m).
  auto neighbour_size = [&](int32_t i, int32_t offset, int32_t steps) {
    if (p == HIGH) return F[int64_t{KZDZ} + iz + steps];
    return F[int64_t{size} + i + offset];
  };
  auto cell = [&](int32_t ix, int32_t iy) {
    const int32_t i = iy + (ix - 1) * NY;
    const bool cm = at_grid_end(m, ix, iy, iz, cyclic) || LZSHUT(i, m);
    const bool cp = at_grid_end(p, ix, iy, iz, cyclic) || LZSHUT(i, p);
    if (LZSLD(i) || (cm && cp)) {
      out[i] = 0.0f;
      return;
    }
    const int32_t at = p == EAST ? ix : p == NORTH ? iy : iz;
    const int32_t last = p == EAST ? NX : p == NORTH ? NY : NZ;
    float r;
    if (!cm && !cp) {
      r = safe_ratio(in[i] - in[i + IOFFNB[m]], F[int64_t{size} + i]);
    } else if (cm) {
      // The plus neighbour's own backward difference, unless its plus face is closed too.
      const bool far_closed = (at + 1 >= last && !cyclic) ||
                              LWSHUT(static_cast<int32_t>(slab + i + IOFFWF[p]), p);
      // With values 2 and 5 in the first two cells and a second cell of size 1.5, the first cell
      // gets (5 - 2) / 1.5 = 2.
      r = far_closed ? 0.0f
                     : safe_ratio(in[i + IOFFNB[p]] - in[i], neighbour_size(i, IOFFNB[p], 1));
    } else {
      // The minus neighbour's backward difference needs the second neighbour towards m, which
      // a slab store does not hold beyond IZ-1 and the grid does not hold beyond its end.
      const bool far_closed = (at - 1 <= 1 && !cyclic) || p == HIGH ||
                              LWSHUT(static_cast<int32_t>(slab + i + IOFFWF[m]), m);
      int32_t mm = i + 2 * IOFFNB[m];
      if (cyclic) {
        // Steps two columns back through the seam: with NX = 10, IX = 1 gives (-2 + 20) % 10 + 1 =
        // 9 and IX = 2 gives 10.
        const int32_t col = (ix - 3 + 2 * NX) % NX + 1;
        mm = iy + (col - 1) * NY;
      }
      r = far_closed ? 0.0f
                     : safe_ratio(in[i + IOFFNB[m]] - in[mm], neighbour_size(i, IOFFNB[m], -1));
    }
    out[i] = r;
  };
  // The cells inside the grid in direction p with both faces open take the backward difference
  // in one plain loop; the cells at the grid's ends in p, and those whose flag word marks them
  // solid or shuts one of the two faces, are then done cell by cell.
  const uint32_t careful = SOLID_BITS | face_shut_bits(m) | face_shut_bits(p);
  const float* dx = &F[size];
  const int32_t tm = IOFFNB[m];
  auto open_run = [&](int32_t first, int32_t last) {
    for (int32_t i = first; i <= last; ++i) {
      const float q = (in[i] - in[i + tm]) / dx[i];
      // The comparison is false for NaN as well as for infinity, so both become 0.0.
      out[i] = std::fabs(q) <= std::numeric_limits<float>::max() ? q : 0.0f;
    }
  };
  if (p != HIGH) return lateral_two_pass(p == EAST, cyclic, lin == lout, careful, open_run, cell);
  // The plain loop needs LIN and LOUT to differ, because it overwrites every cell while CELL
  // afterwards still reads the original values. The end slabs go cell by cell, as each of their
  // cells has a closed face.
  if (iz > 1 && iz < NZ && lin != lout) {
    open_run(1, NXNY);
    if (flag_union(L0FACZ, 1, NXNY, careful) == 0) return;
    for (int32_t i = 1; i <= NXNY; ++i)
      if (static_cast<uint32_t>(word_int(int64_t{L0FACZ} + i)) & careful)
        cell((i - 1) / NY + 1, (i - 1) % NY + 1);
    return;
  }
  for (int32_t ix = 1; ix <= NX; ++ix)
    for (int32_t iy = 1; iy <= NY; ++iy) cell(ix, iy);
}

// Interpolates the field to the low and high faces of each cell and divides their difference by
// the cell's height. At one closed face the line from the open side is extended instead, which
// makes the result the one-sided gradient.
void GRDROT(int32_t llow, int32_t lcur, int32_t lhigh, int32_t lout, int32_t iz) {
  if (!slab_in_grid("GRDROT", iz)) return;
  if (KZDZ <= 0) return stop_with("GRDROT", "KZDZ not stored");
  const float dz = F[int64_t{KZDZ} + iz];
  const float hc = 0.5f * dz;
  // The slabs beyond the grid are never read: their faces count as closed.
  const bool low_end = iz == 1, high_end = iz == NZ;
  // HC only keeps the weight finite at a grid end; the closed-face branches do not use the weight
  // of the missing side.
  const float hl = low_end ? hc : 0.5f * F[int64_t{KZDZ} + iz - 1];
  const float hh = high_end ? hc : 0.5f * F[int64_t{KZDZ} + iz + 1];
  const float wl = 1.0f / (hc + hl + TINY), wh = 1.0f / (hh + hc + TINY);
  const float r = 1.0f / (TINY + dz);
  for (int32_t i = 1; i <= NXNYST; ++i) {
    const bool cl = low_end || LZSHUT(i, LOW);
    const bool ch = high_end || LZSHUT(i, HIGH);
    if (LZSLD(i) || (cl && ch)) {
      F[int64_t{lout} + i] = 0.0f;
      continue;
    }
    const float pc = F[int64_t{lcur} + i];
    const float pl = cl ? 0.0f : F[int64_t{llow} + i];
    const float ph = ch ? 0.0f : F[int64_t{lhigh} + i];
    // With all heights 2 and values 4, 10, 14 the faces get 7 and 12, so the gradient is 5 / 2 =
    // 2.5; with the low face closed they get 8 and 12, and it is 2.
    const float phil = cl ? pc - (ph - pc) * hc * wh : (hl * pc + hc * pl) * wl;
    const float phih = ch ? pc - (pl - pc) * hc * wl : (hc * ph + hh * pc) * wh;
    const float v = (phih - phil) * r;
    F[int64_t{lout} + i] = std::isfinite(v) ? v : 0.0f;
  }
}

}  // namespace braxo
