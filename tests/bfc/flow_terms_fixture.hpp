// Fixture of the body-fitted flow-term tests: a grid through both geometry passes (a box turned
// about an axis, or the sheared box of the grid generator), the velocities and the Cartesian
// velocities in whole-field stores that walk with the slab as a run's do, and the cell flags of
// the whole field (no solids unless a test marks them).
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "bfc/body_fitted_fixture.hpp"
#include "bfc/grid_generation.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/standard_variables.hpp"
#include "support/named_entries.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo::testing_support {

using Mat = std::array<std::array<double, 3>, 3>;

inline Mat turn(double ax, double ay, double az, double degrees) {
  const double n = std::sqrt(ax * ax + ay * ay + az * az);
  ax /= n, ay /= n, az /= n;
  const double t = degrees * 3.14159265358979 / 180.0, c = std::cos(t), s = std::sin(t),
               k = 1.0 - c;
  return {{{c + ax * ax * k, ax * ay * k - az * s, ax * az * k + ay * s},
           {ay * ax * k + az * s, c + ay * ay * k, ay * az * k - ax * s},
           {az * ax * k - ay * s, az * ay * k + ax * s, c + az * az * k}}};
}

class FlowTerms : public BodyFitted {
 protected:
  static constexpr int32_t kWhole = 1200000;  // whole-field stores from here
  static constexpr int32_t kFlags = 1900000;  // cell flag words of the whole field
  static constexpr int32_t kSlabs = 1800000;  // the assembly's slab stores

  static constexpr int32_t kUcrt = 9, kVcrt = 10, kWcrt = 11;

  static void variables() {
    lay_out_variables({{"P1", true, true}, {"P2", false, false}, {"U1", true, true},
                       {"U2", false, false}, {"V1", true, true}, {"V2", false, false},
                       {"W1", true, true}, {"W2", false, false}, {"UCRT", true, false},
                       {"VCRT", true, false}, {"WCRT", true, false}});
  }
  // Whole-field stores of the stored variables and the flag words; then slab 1 is current.
  static void whole_field_stores() {
    int32_t k = 0;
    for (int32_t v : {int32_t{stdvar::P1}, int32_t{stdvar::U1}, int32_t{stdvar::V1},
                      int32_t{stdvar::W1}, kUcrt, kVcrt, kWcrt}) {
      set_word_int(int64_t{L0ST} + NSTO + ISTOF(v), kWhole + (k++) * (NZ + 2) * NFM + NFM);
    }
    L0FACE = kFlags;
    int32_t next = kSlabs;
    for (int32_t* w : {&IAEX, &IANY, &IAHZ, &KARL, &KXYVOL, &IVOL, &KXYAE, &KXYAW, &KXYAN, &KXYAS,
                       &KXYAH, &KXYAL, &KXYDXG, &KXYDX, &KXYDYG, &KXYDY, &KXYDZG, &KXYDZ, &KXYDZL,
                       &KD7, &KD8, &KD9, &KD12, &KDSTAG, &KDRE, &KDRN, &KDRH}) {
      *w = next;
      next += NXNYST + 8;
    }
    to_slab(1);
  }
  static void to_slab(int32_t iz) {
    IZ = IZSTEP = iz;
    for (int32_t v = 1; v <= NPHI; ++v) {
      if (!LSTORD(v)) continue;
      const int32_t m = L0WF(v) + (iz - 1) * NFM;
      M0F[v] = m;
      M0F[NPHI + v] = m - NFM;
      M0F[2 * NPHI + v] = m + NFM;
    }
    L0FACZ = L0FACE + (iz - 1) * NXNYST;
  }
  // Word of cell (ix, iy) of slab iz of a whole-field variable.
  static float& cell(int32_t v, int32_t iz, int32_t ix, int32_t iy) {
    return F[L0WF(v) + (iz - 1) * NFM + iy + (ix - 1) * NY];
  }

  // A box of nx*ny*nz cells of size 0.5 x 0.25 x 0.4, turned by r.
  void turned_box(int32_t nx, int32_t ny, int32_t nz, const Mat& r) {
    corner_box(nx, ny, nz, [&](int32_t i, int32_t j, int32_t k, float* p) {
      const double q[3] = {0.5 * (i - 1), 0.25 * (j - 1), 0.4 * (k - 1)};
      for (int c = 0; c < 3; ++c)
        p[c] = static_cast<float>(r[c][0] * q[0] + r[c][1] * q[1] + r[c][2] * q[2]);
    });
  }
  // An nx*ny*nz grid with the variables, its geometry from corner(i, j, k, p); slab 1 current.
  template <class Corner>
  void corner_box(int32_t nx, int32_t ny, int32_t nz, Corner corner) {
    variables();
    grid(nx, ny, nz);
    NONORT = true;
    lay_out();
    whole_field_stores();
    set_corners_and_geometry(corner);
    to_slab(1);
  }
  // A sector of a ring: x along the radius (r from 1 in steps of 0.3), y along the angle (steps
  // of 0.25 rad), z along the axis (steps of 0.4); the y lines turn from cell to cell. With
  // `around_x` x runs clockwise along the angle and y along the radius: the x lines turn.
  void bent_box(int32_t nx, int32_t ny, int32_t nz, bool around_x = false) {
    corner_box(nx, ny, nz, [&](int32_t i, int32_t j, int32_t k, float* p) {
      const double r = around_x ? 1.0 + 0.3 * (j - 1) : 1.0 + 0.3 * (i - 1);
      const double t = around_x ? -0.25 * (i - 1) : 0.25 * (j - 1);
      p[0] = static_cast<float>(r * std::cos(t));
      p[1] = static_cast<float>(r * std::sin(t));
      p[2] = static_cast<float>(0.4 * (k - 1));
    });
  }
  // The generator's box sheared by s = 0.5 (north lines at y = 0.5 x + ...), 4 x 3 x nz cells.
  void sheared_box(int32_t nz = 2) {
    variables();
    grid(4, 3, nz);
    NONORT = true;
    lay_out();
    whole_field_stores();
    add_named("GRIDS", "CASEGRIDS", 'C', "BOX");
    add_named("GRIDS", "XCMAX", 'R', "2.0");
    add_named("GRIDS", "YCMAX", 'R', "1.5");
    add_named("GRIDS", "DYCDXC", 'R', "0.5");
    IGR = 1;
    ISC = 2;
    GXBFGR();
    to_slab(1);
  }

  // The resolutes of the uniform Cartesian velocity v: each velocity V.e of its own grid
  // direction, from the unit-vector items.
  static void uniform_flow(const std::array<double, 3>& v) {
    for (int32_t iz = 1; iz <= NZ; ++iz)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) {
          double u[3] = {0, 0, 0};
          // A component of an absent direction is not stored (a flat grid has no z parts).
          for (int c = 0; c < 3; ++c) {
            const int32_t triple[3] = {UNIVEE, UNIVNE, UNIVHE};
            for (int d = 0; d < 3; ++d)
              if (item_stored(triple[d] + c)) u[d] += v[c] * at(triple[d] + c, iz, ix, iy);
          }
          cell(stdvar::U1, iz, ix, iy) = static_cast<float>(u[0]);
          cell(stdvar::V1, iz, ix, iy) = static_cast<float>(u[1]);
          cell(stdvar::W1, iz, ix, iy) = static_cast<float>(u[2]);
        }
  }

  // The Cartesian-velocity stores := the uniform v in every slab.
  static void uniform_cartesian(const std::array<double, 3>& v) {
    for (int32_t iz = 1; iz <= NZ; ++iz)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy)
          for (int c = 0; c < 3; ++c) cell(kUcrt + c, iz, ix, iy) = static_cast<float>(v[c]);
  }

  // The vector area of face `face` (3 east, 1 north, 5 high) of cell (ix, iy, iz) from its
  // corners: half the cross product of the diagonals, pointing to the higher index.
  static std::array<double, 3> face_area(int32_t face, int32_t ix, int32_t iy, int32_t iz) {
    auto p = [](int32_t i, int32_t j, int32_t k) {
      return std::array<double, 3>{CORNX(i, j, k), CORNY(i, j, k), CORNZ(i, j, k)};
    };
    std::array<double, 3> a, b, c, d;
    if (face == 3) {
      a = p(ix + 1, iy + 1, iz + 1), b = p(ix + 1, iy, iz), c = p(ix + 1, iy, iz + 1),
      d = p(ix + 1, iy + 1, iz);
    } else if (face == 1) {
      a = p(ix + 1, iy + 1, iz + 1), b = p(ix, iy + 1, iz), c = p(ix + 1, iy + 1, iz),
      d = p(ix, iy + 1, iz + 1);
    } else {
      a = p(ix + 1, iy + 1, iz + 1), b = p(ix, iy, iz + 1), c = p(ix, iy + 1, iz + 1),
      d = p(ix + 1, iy, iz + 1);
    }
    const double d1[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    const double d2[3] = {c[0] - d[0], c[1] - d[1], c[2] - d[2]};
    return {0.5 * (d1[1] * d2[2] - d1[2] * d2[1]), 0.5 * (d1[2] * d2[0] - d1[0] * d2[2]),
            0.5 * (d1[0] * d2[1] - d1[1] * d2[0])};
  }

  // Value of cell (ix, iy) of a slab store.
  static float slab_at(int32_t l, int32_t ix, int32_t iy) { return F[l + iy + (ix - 1) * NY]; }
};

}  // namespace braxo::testing_support
