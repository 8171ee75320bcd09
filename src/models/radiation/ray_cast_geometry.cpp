// Faces of the planar case and ring elements of the axisymmetric case, from GXVIEW's corner
// tables.
#include <cmath>
#include <numbers>

#include "models/radiation/ray_cast_tables.hpp"

namespace braxo {
namespace {
const RayCastTables& T = ray_cast_tables;
}  // namespace

// Returns 0 for a face whose axis is neither in-plane axis; planar_face handles that 0 like 2.
int32_t plane_direction(int32_t t) {
  const int32_t a = face_axis(t);
  if (a == T.axis_u) return 1;
  if (a == T.axis_v) return 2;
  return 0;
}

std::array<int32_t, 2> in_plane(const std::array<int32_t, 3>& cell) {
  return {cell[static_cast<size_t>(T.axis_u)], cell[static_cast<size_t>(T.axis_v)]};
}

float PlanarFace::length() const { return std::hypot(eu - su, ev - sv); }

PlanarFace planar_face(int32_t t, int32_t i, int32_t j) {
  const int32_t d = plane_direction(t), high = face_high(t) == 2 ? 1 : 0;
  PlanarFace f{};
  if (d == 1) {
    f.i0 = f.i1 = i - 1 + high;
    f.j0 = j - 1;
    f.j1 = j;
  } else {
    f.j0 = f.j1 = j - 1 + high;
    f.i0 = i - 1;
    f.i1 = i;
  }
  f.su = corner_u(f.i0, f.j0), f.sv = corner_v(f.i0, f.j0);
  f.eu = corner_u(f.i1, f.j1), f.ev = corner_v(f.i1, f.j1);
  return f;
}

RingElement ring_element(int32_t t, int32_t j, int32_t k) {
  RingElement e{};
  if (ring_direction(t) == 1) {
    e.ia = e.ib = t == 4 ? j : j - 1;
    e.ja = k - 1;
    e.jb = k;
  } else {
    e.ja = e.jb = t == 6 ? k : k - 1;
    e.ia = j - 1;
    e.ib = j;
  }
  // Corner (radial i, axial k) of the tables: r in the first, z in the second.
  e.ra = corner_u(e.ia, e.ja), e.za = corner_v(e.ia, e.ja);
  e.rb = corner_u(e.ib, e.jb), e.zb = corner_v(e.ib, e.jb);
  // Lateral area of a cone frustum; it also covers a flat ring, where radii 1 and 2 at equal z
  // give 3 pi.
  e.area = static_cast<float>(std::numbers::pi * (e.ra + e.rb) *
                              std::hypot(e.rb - e.ra, e.zb - e.za));
  return e;
}

CastFace cast_face(const std::array<int32_t, 3>& c, int32_t t) {
  CastFace f;
  f.cell = c;
  f.t = t;
  std::array<int32_t, 3> icorn{};
  float a1 = 0.0f, a2 = 0.0f;
  CELFAC(c[0], c[1], c[2], t, f.idiag, icorn, f.ioff, a1, a2, f.un1, f.un2, f.p1, f.p2, f.p3,
         f.p4);
  f.area = a1 + a2;
  // The weights 0.1, 1.1 and 1 add up to 2.2, so this is a weighted mean of three corners,
  // slightly off the p1-p3 diagonal towards the corner idiag selects.
  f.aim = (1.0f / 2.2f) * (0.1f * (f.idiag == 1 ? f.p2 : f.p4) + 1.1f * f.p1 + f.p3);
  return f;
}

}  // namespace braxo
