// The tracker's view of the grid: the geometry of a cell, the type of each face of the particle's
// cell, the x-cyclic state, the cell that holds a new position, the interpolation pair, and the
// conversions between the Cartesian and the polar description of the particle.
//
// Corners A (w,s,h), B (e,s,h), C (e,n,h), D (w,n,h), E (w,n,l), F (e,n,l), G (e,s,l), H (w,s,l),
// w/e, s/n, l/h the low/high x, y, z faces. Faces 1 east (high x), 2 west, 3 north, 4 south,
// 5 high, 6 low; their corners 1 C,B,G,F; 2 A,D,E,H; 3 C,F,E,D; 4 B,A,H,G; 5 C,D,A,B; 6 G,H,E,F.
// A face's normal is the unit vector along the cross product of its diagonals and points out of
// the cell. Structured grids take the corners from the x, y and z grid lines (on polar grids
// angle, radius and axial position; the low face of the first cell at 0); body-fitted grids from
// the grid corners.
//
// Face types (NFACE): 0 open, 1 wall, 2 exit, 3 cyclic join, 4 symmetry plane or axis in a
// two-dimensional case, 5 axis, 6 symmetry patch. IBODRY is their sum, plus 100 when a diagonal
// neighbour is blocked: 0 means an unobstructed interior cell.
//
// Polar positions map to Cartesian ones with the axis at (YEXT, YEXT): x = r cos(angle) + YEXT,
// y = r sin(angle) + YEXT; the circumferential velocity is v cos(angle) - u sin(angle), the radial
// v sin(angle) + u cos(angle).
#pragma once

#include <cstdint>

#include "models/particles/tracker_common.hpp"

namespace braxo {

// Indices of the corners in TRKCOM.CORNER and CellGeometry::corner.
enum CornerIndex : int { CORNER_A, CORNER_B, CORNER_C, CORNER_D, CORNER_E, CORNER_F, CORNER_G,
                         CORNER_H };
// Face k (1..6) is row k-1 of the face tables; its corners in order.
inline constexpr int FACE_CORNERS[6][4] = {{CORNER_C, CORNER_B, CORNER_G, CORNER_F},
                                           {CORNER_A, CORNER_D, CORNER_E, CORNER_H},
                                           {CORNER_C, CORNER_F, CORNER_E, CORNER_D},
                                           {CORNER_B, CORNER_A, CORNER_H, CORNER_G},
                                           {CORNER_C, CORNER_D, CORNER_A, CORNER_B},
                                           {CORNER_G, CORNER_H, CORNER_E, CORNER_F}};
// Face types.
enum FaceType : int32_t { FACE_OPEN, FACE_WALL, FACE_EXIT, FACE_CYCLIC, FACE_SYMMETRY_2D,
                          FACE_AXIS, FACE_SYMMETRY_PATCH };

// An exit ("GX") or symmetry ("GS") patch: its cell range, its face (1..6) and its kind.
struct BoundaryPatch {
  int32_t ixf, ixl, iyf, iyl, izf, izl;
  int32_t face;
  bool exit;
};
// The exit and symmetry patches of the run in patch order, gathered at the start of every time
// step and of every tracking pass, so that a step reads no patch records.
void gather_boundary_patches();
int32_t boundary_patch_count();
const BoundaryPatch& boundary_patch(int32_t k);  // k = 0 .. count - 1

// The geometry of one cell, as FACECH loads it into TRKCOM.
struct CellGeometry {
  float corner[8][3];
  float normal[6][3];          // outward unit normals of faces 1..6
  float centre_of_face[6][3];  // means of the faces' corners
  float centre[3];             // mean of the six face centres
};

// The low and high face co-ordinates of cell i of direction d (0 x, 1 y, 2 z) of a structured
// grid (angle, radius, axial position on polar grids); a direction with a single cell spans the
// domain.
inline void structured_face_span(int d, int32_t i, float& lo, float& hi) {
  const int32_t n = d == 0 ? NX : (d == 1 ? NY : NZ);
  const int32_t faces = d == 0 ? KXXU : (d == 1 ? KYYV : KZZW);
  if (n <= 1 || faces <= 0) {
    lo = 0.0f;
    hi = d == 0 ? TRKCOM.XEXT : (d == 1 ? TRKCOM.YEXT : TRKCOM.ZEXT);
    return;
  }
  i = i < 1 ? 1 : (i > n ? n : i);
  lo = i > 1 ? F[int64_t{faces} + i - 1] : 0.0f;
  hi = F[int64_t{faces} + i];
}
// The current particle's new co-ordinate of direction d in the grid's terms.
double grid_coordinate(int d);

// The geometry of cell (ix, iy, iz), 1-based indices within the grid.
void load_cell_geometry(int32_t ix, int32_t iy, int32_t iz, CellGeometry& g);

// FACECH: the geometry of cell (IX, IY, IZ) into TRKCOM (CORNER, FACNRM, FACCEN, CELCEN and the
// cell's least width).
void FACECH(int32_t IX, int32_t IY, int32_t IZ);
// BNDCHK: NFACE and IBODRY of the cell (IXPARO, IYPARO, IZPARO).
void BNDCHK();
// CHKCYC: XCYCON, CYCRNG and SWIRL of the step.
void CHKCYC();
// LOCATE: from the old cell (IX, IY, IZ on entry) the cell that holds the new position (angle
// and radius on polar grids). ISTAT 0: the particle stayed; negative: it moved; 1000 or more:
// not found (the indices are then those of the last cell tried).
void LOCATE(int32_t& IX, int32_t& IY, int32_t& IZ, int32_t& ISTAT);
// IXINT, IYINT, IZINT: per direction the lower of the two cells whose centres bracket the
// particle (IXPARN, IYPARN, IZPARN and the new position).
void set_interpolation_pair();

// Conversions with the axis at (YEXT, YEXT), in the double precision of the particle's state.
void polar_to_cartesian(double angle, double radius, double& x, double& y);
void cartesian_to_polar(double x, double y, double& angle, double& radius);
void polar_velocity_to_cartesian(double angle, double circumferential, double radial, double& u,
                                 double& v);
void cartesian_velocity_to_polar(double angle, double u, double v, double& circumferential,
                                 double& radial);
// The current particle's new polar position and velocity from its Cartesian ones, and back
// (ZPPARN = ZCPARN, WPPARN = WCPARN).
void particle_polar_from_cartesian();
void particle_cartesian_from_polar();

// Body-fitted grids, for users' routines: the box and the centre of all grid corners, and one
// corner as a 3-vector.
void body_fitted_grid_box(float lowest[3], float highest[3], float centre[3]);
void body_fitted_corner(int32_t ix, int32_t iy, int32_t iz, float point[3]);

}  // namespace braxo
