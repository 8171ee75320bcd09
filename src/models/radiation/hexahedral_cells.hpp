// Geometry of hexahedral cells for the three-dimensional ray casting: the corners of the grid
// (face positions of a regular grid, or the body-fitted corners), the corners, triangles, areas
// and normals of a cell face (CELFAC), the exit of a ray from its cell (RAYTET), reflections at
// the mirror planes x = 0, y = 0, z = 0 (MIRRAY, MIRPTS) and the 3 by 3 helpers DET3 and SOLV3.
//
// Face codes: 2 east, 3 west, 4 north, 5 south, 6 high, 7 low. Each face is split into two
// triangles along the diagonal from its corner nearest the cell's low corner to the one nearest
// its high corner, so that two cells sharing a face split it alike and a ray leaving one cell
// enters the next through the same triangle. Triangle normals point into the cell.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "util/per_run.hpp"

namespace braxo {

struct Vec3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float& operator[](int k) { return k == 0 ? x : (k == 1 ? y : z); }
  float operator[](int k) const { return k == 0 ? x : (k == 1 ? y : z); }
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(float s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The corners of the grid, (i, j, k) = 1..N+1 in each direction. A regular grid gives corner
// (i, j, k) the face positions x(i), y(j), z(k) (x(1) = 0.0, x(i) the high face of cell i-1); a
// body-fitted run takes CORNX, CORNY, CORNZ; a corner table (ni x nj x nk corners, i fastest)
// serves small grids of any shape. Indices outside 1..N+1 are taken at the nearest grid corner.
struct CornerGrid {
  std::span<const float> x, y, z;  // regular grid: x[i] for i = 1..NX+1 (word 0 unused)
  bool body_fitted = false;
  std::span<const Vec3> table;     // a corner table, when not empty
  int32_t ni = 0, nj = 0, nk = 0;  // corners per direction (NX+1, NY+1, NZ+1)
  Vec3 corner(int32_t i, int32_t j, int32_t k) const;
};
// The grid of the ray casting now running.
inline CornerGrid grid_corners;
inline const PerRun hexahedral_cells_per_run{with_fields, grid_corners};

// The six corner offsets (x, y, z) of face code f (2..7): entries 0-3 the face's corners in
// cyclic order, 4-5 two corners of the opposite face.
const std::array<std::array<int32_t, 3>, 6>& face_corner_offsets(int32_t f);

// Corner offsets of a tetrahedron of a cell (rows: corners; columns: x, y, z offsets 0 or 1).
using TetraOffsets = std::array<std::array<int32_t, 3>, 4>;

// Face iface of cell (ix, iy, iz): p1..p4 its corners, area1 and un1 the area and unit normal of
// triangle p1 p2 p3, area2 and un2 of p1 p3 p4 (Heron's formula; normals into the cell). idiag
// (out) 2 when area1 < area2, else 1; ioff the tetrahedron of the larger triangle and a corner of
// the opposite face (entries 1, 2, 3, 5 for idiag 1; 1, 3, 4, 6 for 2), where a ray from the face
// starts; icorn the cell indices.
void CELFAC(int32_t ix, int32_t iy, int32_t iz, int32_t iface, int32_t& idiag,
            std::array<int32_t, 3>& icorn, TetraOffsets& ioff, float& area1, float& area2,
            Vec3& un1, Vec3& un2, Vec3& p1, Vec3& p2, Vec3& p3, Vec3& p4);

// Moves p along direction d to where the ray leaves cell icell and steps icell into the cell
// entered (istep: -1, 0, +1 per direction). ioff (in) rows 0-2 are the triangle the ray stands on
// (offsets within icell), which cannot be its exit; on return they are the exit triangle within
// the new cell and row 3 a corner of the cell's far side. The exit point is held inside its
// triangle (barycentric v in [0.001, 0.999], w in [0.001, max(1 - v - 0.001, 0.001)]), so no ray
// runs along an edge. A ray that cannot leave its cell (no face ahead of it, or no direction) is
// cancelled: istep = (0, 0, 0), icell and p unchanged.
void RAYTET(std::array<int32_t, 3>& icell, std::array<int32_t, 3>& istep, TetraOffsets& ioff,
            Vec3& p, Vec3 d);

// For each direction whose flag is -1: negate that component of v1, v2, v3 and swap kface
// between the two faces normal to it (2-3 for x, 4-5 for y, 6-7 for z).
void MIRRAY(int32_t mx, int32_t my, int32_t mz, int32_t& kface, Vec3& v1, Vec3& v2, Vec3& v3);
// Negate the flagged components of six vectors.
void MIRPTS(int32_t mx, int32_t my, int32_t mz, Vec3& v1, Vec3& v2, Vec3& v3, Vec3& v4, Vec3& v5,
            Vec3& v6);

// The determinant of a 3 by 3 matrix stored by columns.
float DET3(const std::array<float, 9>& m);
// Solves m x = b by Cramer's rule; x replaces b; 1.0E20 in all three for a determinant of
// exactly 0.
void SOLV3(const std::array<float, 9>& m, std::array<float, 3>& b);

}  // namespace braxo
