// FACECH, BNDCHK, CHKCYC, LOCATE, the interpolation pair and the polar conversions.
#include "models/particles/cell_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "bfc/cell_geometry.hpp"
#include "bfc/geometry_access.hpp"
#include "models/particles/tracker_common.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {
namespace {

constexpr float NOT_STORED = 1.0e19f;  // a porosity that is not stored never blocks
// Given as the search status of a direction or cell that could not be found; 0 means the old cell
// still holds the point and negative values mean the index moved.
constexpr int32_t NOT_FOUND = 1000;

using Vec = float[3];

void subtract(const float* a, const float* b, float* r) {
  for (int c = 0; c < 3; ++c) r[c] = a[c] - b[c];
}
// The result must not share storage with a or b: r[0] is written before a[0] and b[0] are read for
// r[1].
void cross(const float* a, const float* b, float* r) {
  r[0] = a[1] * b[2] - a[2] * b[1];
  r[1] = a[2] * b[0] - a[0] * b[2];
  r[2] = a[0] * b[1] - a[1] * b[0];
}
float dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
float norm(const float* a) { return std::sqrt(dot(a, a)); }
// The particle's position relative to a point of the grid, taken in double before it is rounded:
// the offset is small beside the position.
void offset(const double* point, const float* origin, float* r) {
  for (int c = 0; c < 3; ++c) r[c] = static_cast<float>(point[c] - origin[c]);
}

// Needs only the eight corners of g to be filled; face centres, normals and the cell centre all
// follow from them.
void derive_faces(CellGeometry& g) {
  for (int k = 0; k < 6; ++k) {
    const int* c = FACE_CORNERS[k];
    for (int j = 0; j < 3; ++j) {
      g.centre_of_face[k][j] =
          0.25f * (g.corner[c[0]][j] + g.corner[c[1]][j] + g.corner[c[2]][j] + g.corner[c[3]][j]);
    }
    // The cross product of the two diagonals uses all four corners, so it also gives a mean normal
    // for a warped face. Its sense depends on the corner order in FACE_CORNERS.
    Vec d1, d2, n;
    subtract(g.corner[c[2]], g.corner[c[0]], d1);
    subtract(g.corner[c[3]], g.corner[c[1]], d2);
    cross(d1, d2, n);
    const float length = norm(n);
    // A face collapsed to a line or a point has no direction and gets a zero normal instead of a
    // division by 0.
    for (int j = 0; j < 3; ++j) g.normal[k][j] = length > 0.0f ? n[j] / length : 0.0f;
  }
  for (int j = 0; j < 3; ++j) {
    float s = 0.0f;
    for (int k = 0; k < 6; ++k) s += g.centre_of_face[k][j];
    g.centre[j] = s / 6.0f;
  }
}

// The least distance between opposite face centres over the directions with more than one cell
// (all directions when none has), the angular one as an arc length on polar grids.
float least_width(const CellGeometry& g) {
  const TrackerCommon& t = TRKCOM;
  const int32_t counts[3] = {NX, NY, NZ};
  const bool any = NX > 1 || NY > 1 || NZ > 1;
  float least = 1.0e30f;
  for (int d = 0; d < 3; ++d) {
    if (any && counts[d] <= 1) continue;
    Vec between;
    // Faces are numbered in pairs: 2*d is the high face of direction d and 2*d + 1 the low face.
    // The rest of the file relies on this order.
    subtract(g.centre_of_face[2 * d], g.centre_of_face[2 * d + 1], between);
    float width = norm(between);
    // Direction 0 holds an angle on polar grids: a cell 0.1 rad wide with its centre at radius 2
    // counts as 0.2 wide.
    if (t.GPOLAR && d == 0) width *= std::max(g.centre[1], 0.0f);
    least = std::min(least, width);
  }
  return least;
}

// ---- Face types -------------------------------------------------------------------------------

float cell_value(int32_t n, int32_t ix, int32_t iy, int32_t iz) {
  // Slab values count from 1 with iy running fastest: with NY = 10, cell ix = 3, iy = 4 is entry
  // 24.
  const float* slab = pass_field_slab(n, iz);
  return slab != nullptr ? slab[(ix - 1) * NY + iy] : NOT_STORED;
}

// The face is blocked: the face porosity of its direction (the high-face value of the lower of the
// two cells) or the porosity of the neighbour is at most GPOROS; a neighbour whose material marker
// exceeds PRPSLD - 0.01 counts as solid.
bool blocked_face(int k, int32_t ix, int32_t iy, int32_t iz) {
  // Must not be asked about a face on the domain boundary, since the neighbour's indices would
  // then lie outside the grid; BNDCHK tests for that first.
  const TrackerCommon& t = TRKCOM;
  const int d = k / 2;
  const int32_t step = k % 2 == 0 ? 1 : -1;
  int32_t nb[3] = {ix, iy, iz};
  nb[d] += step;
  const int32_t face_porosity[3] = {EPOR, NPOR, HPOR};
  // A face porosity belongs to the cell on its low side: the high face of ix = 5 reads cell 5, its
  // low face reads cell 4.
  int32_t low[3] = {ix, iy, iz};
  if (step < 0) low[d] -= 1;
  const float face = cell_value(face_porosity[d], low[0], low[1], low[2]);
  float neighbour = cell_value(VPOR, nb[0], nb[1], nb[2]);
  // The test against NOT_STORED must come first: that value is far larger than a material marker,
  // so a run without markers would otherwise see each neighbour as solid.
  if (cell_value(t.NPRPS, nb[0], nb[1], nb[2]) != NOT_STORED &&
      cell_value(t.NPRPS, nb[0], nb[1], nb[2]) > static_cast<float>(t.PRPSLD) - 0.01f) {
    neighbour = 0.0f;
  }
  return face <= t.GPOROS || neighbour <= t.GPOROS;
}

bool on_domain_boundary(int k, int32_t ix, int32_t iy, int32_t iz) {
  const int32_t index[3] = {ix, iy, iz};
  const int32_t counts[3] = {NX, NY, NZ};
  const int d = k / 2;
  return k % 2 == 0 ? index[d] >= counts[d] : index[d] <= 1;
}

// A diagonal neighbour (indices clipped to the grid) that is porous below GPOROS or solid.
bool blocked_diagonal(int32_t ix, int32_t iy, int32_t iz) {
  // Clipping maps an index beyond the grid back to the cell's own index, so beside a boundary, or
  // in a direction with one cell, the test also looks at face or edge neighbours, or at the cell
  // itself.
  const TrackerCommon& t = TRKCOM;
  for (int32_t sx : {-1, 1}) {
    for (int32_t sy : {-1, 1}) {
      for (int32_t sz : {-1, 1}) {
        const int32_t jx = std::clamp(ix + sx, 1, NX);
        const int32_t jy = std::clamp(iy + sy, 1, NY);
        const int32_t jz = std::clamp(iz + sz, 1, NZ);
        const float porosity = cell_value(VPOR, jx, jy, jz);
        const float marker = cell_value(t.NPRPS, jx, jy, jz);
        if (porosity <= t.GPOROS || (marker != NOT_STORED && marker > 99.99f)) return true;
      }
    }
  }
  return false;
}

// Filled by gather_boundary_patches and read by patch_faces, so the patches must be gathered
// before BNDCHK is used.
BoundaryPatch patches[MAX_NPNAM];
int32_t patch_count = 0;

// Exit or symmetry patches whose range holds the cell give their face its type.
void patch_faces(bool exits, int32_t type, int32_t ix, int32_t iy, int32_t iz) {
  // The scan does not stop at the first match, because different patches may cover different faces
  // of one cell. For two patches of the same kind on one face the type is the same either way.
  TrackerCommon& t = TRKCOM;
  for (int32_t k = 0; k < patch_count; ++k) {
    const BoundaryPatch& p = patches[k];
    if (p.exit != exits || ix < p.ixf || ix > p.ixl || iy < p.iyf || iy > p.iyl || iz < p.izf ||
        iz > p.izl) {
      continue;
    }
    // Patch faces count from 1 to 6 and NFACE from 0 to 5; gather_boundary_patches lets no other
    // face number through.
    t.NFACE[p.face - 1] = type;
  }
}

// Faces on an axis found by the set-up: type 5, or 4 when another direction has a single cell.
void axis_faces(int32_t ix, int32_t iy, int32_t iz) {
  // Only the low faces (entries 1, 3 and 5) can lie on an axis here, each when the cell index
  // equals the axis index kept for that direction.
  TrackerCommon& t = TRKCOM;
  const bool flat_x = NX < 2, flat_y = NY < 2, flat_z = NZ < 2;
  if (ix == t.IAXIS[0] && (t.AXYW || t.AXZW)) {
    t.NFACE[1] = flat_y || flat_z ? FACE_SYMMETRY_2D : FACE_AXIS;
  }
  if (iy == t.IAXIS[1] && (t.AXXS || t.AXZS)) {
    t.NFACE[3] = flat_x || flat_z ? FACE_SYMMETRY_2D : FACE_AXIS;
  }
  if (iz == t.IAXIS[2] && (t.AXXL || t.AXYL)) {
    t.NFACE[5] = flat_x || flat_y ? FACE_SYMMETRY_2D : FACE_AXIS;
  }
}

// ---- Cell search on body-fitted grids ----------------------------------------------------------

// Which side of face k of cell g the point lies on: +1 the high-index side, -1 the low-index side,
// 0 undecided.
int32_t face_side(const CellGeometry& g, int k, const double* point) {
  const int* c = FACE_CORNERS[k];
  // Each corner gets its own normal from the two edges that meet there, so a warped face is tested
  // as four planes through the face centre.
  Vec edge[4], n[4];
  for (int i = 0; i < 4; ++i) subtract(g.corner[c[(i + 1) % 4]], g.corner[c[i]], edge[i]);
  float length2 = 0.0f;
  Vec mean = {0.0f, 0.0f, 0.0f};
  for (int i = 0; i < 4; ++i) {
    cross(edge[i], edge[(i + 1) % 4], n[i]);
    length2 += dot(n[i], n[i]);
    for (int j = 0; j < 3; ++j) mean[j] += 0.25f * n[i][j];
  }
  const bool high_face = k % 2 == 0;
  bool beyond = false;
  // An almost collapsed face, such as one shrunk onto an axis, gives no usable normal; beyond
  // stays false and the point counts as being on the cell's side.
  if (length2 >= 1.0e-8f) {
    Vec r;
    offset(point, g.centre_of_face[k], r);
    int positive = 0, negative = 0;
    float s = 0.0f;
    for (int i = 0; i < 4; ++i) {
      const float d = dot(r, n[i]);
      positive += d > 0.0f;
      negative += d < 0.0f;
      s += d;
    }
    // The four planes disagree, so the point is too near a warped face to be placed by this face
    // alone.
    if (positive > 0 && negative > 0) return 0;
    Vec inward;
    subtract(g.centre_of_face[k ^ 1], g.centre_of_face[k], inward);
    // The vector to the opposite face tells which way the mean normal points, so the result does
    // not depend on the corner order. A point exactly on the face belongs to the cell.
    const float q = dot(inward, mean);
    const bool cell_side = (q < 0.0f && s <= 0.0f) || (q > 0.0f && s >= 0.0f);
    beyond = !cell_side;
  }
  if (high_face) return beyond ? 1 : -1;
  return beyond ? -1 : 1;
}

// The step from cell g towards the point in each direction: +1 beyond the high face, -1 beyond
// the low face, 0 within the cell.
void search_step(const CellGeometry& g, const double* point, int32_t step[3]) {
  const int32_t counts[3] = {NX, NY, NZ};
  for (int d = 0; d < 3; ++d) {
    step[d] = 0;
    if (counts[d] <= 1) continue;
    // Inside the cell the high face gives -1 and the low face +1, sum 0. Beyond the high face both
    // give +1, so the step is 1. One undecided face leaves a sum of 1 or -1, which integer
    // division cuts to 0, so the search stays in the cell.
    step[d] = (face_side(g, 2 * d, point) + face_side(g, 2 * d + 1, point)) / 2;
  }
}

// Walks from the starting cell towards the point, moving in all three directions at once. The
// starting indices must lie in the grid, as that cell's corners are loaded first.
void locate_body_fitted(int32_t index[3], int32_t& status) {
  const TrackerCommon& t = TRKCOM;
  const double point[3] = {t.XCPARN, t.YCPARN, t.ZCPARN};
  const int32_t counts[3] = {NX, NY, NZ};
  CellGeometry g;
  load_cell_geometry(index[0], index[1], index[2], g);
  int32_t step[3];
  search_step(g, point, step);
  int32_t moves = 0;
  status = 0;
  while (step[0] != 0 || step[1] != 0 || step[2] != 0) {
    bool outside = false;
    for (int d = 0; d < 3; ++d) {
      const int32_t next = index[d] + step[d];
      outside = outside || next < 1 || next > counts[d];
    }
    // Two moves are allowed: from ix = 5 the walk can reach 7, and a further step wanted there
    // ends the search. It also ends at the grid edge, with no wrap for cyclic grids. The indices
    // stay at the last cell reached.
    if (outside || ++moves > 2) {
      status = NOT_FOUND;
      if (t.PDEBUG) WRNI3("DIRX", step[0], "DIRY", step[1], "DIRZ", step[2]);
      return;
    }
    for (int d = 0; d < 3; ++d) index[d] += step[d];
    status = -1;
    load_cell_geometry(index[0], index[1], index[2], g);
    search_step(g, point, step);
  }
}

// Treats each direction on its own and looks only at the old cell and its two neighbours. When
// each direction is found, the status is minus the number of indices that changed: a move in x and
// z gives -2.
void locate_structured(int32_t index[3], int32_t& status) {
  const TrackerCommon& t = TRKCOM;
  int32_t statuses[3] = {0, 0, 0};
  status = 0;
  const int32_t counts[3] = {NX, NY, NZ};
  for (int d = 0; d < 3; ++d) {
    if (counts[d] <= 1) continue;
    const double c = grid_coordinate(d);
    const int32_t old = index[d];
    statuses[d] = NOT_FOUND;
    // The lower neighbour is tried first, so with the tolerance below it wins at a shared face.
    // For cells 0..1 and 1..2, a point at 1.0005 has the fraction 1.0005 in the first cell and is
    // placed there, even when it came from the second.
    for (int32_t i = std::max(old - 1, 1); i <= std::min(old + 1, counts[d]); ++i) {
      float lo, hi;
      structured_face_span(d, i, lo, hi);
      const double f = std::fabs(hi - lo) > 1.0e-5f ? (c - lo) / (hi - lo) : 0.0;
      if (f > -0.001 && f < 1.001) {
        // A direction without a match does not reach this point and keeps its old index.
        statuses[d] = i == old ? 0 : -1;
        index[d] = i;
        break;
      }
    }
    status += statuses[d];
  }
  if (t.PDEBUG && status >= NOT_FOUND) {
    WRNI3("ISTATX", statuses[0], "ISTATY", statuses[1], "ISTATZ", statuses[2]);
  }
}

// The particle lies in the low half of its cell in direction d of a body-fitted grid: on the low
// side of the plane through the mid-points of the cell's four edges of that direction.
bool low_half_body_fitted(const CellGeometry& g, int d, const double* point) {
  // Edges (from, to) along each direction, in order round the cell.
  static constexpr int EDGES[3][4][2] = {
      {{CORNER_A, CORNER_B}, {CORNER_D, CORNER_C}, {CORNER_E, CORNER_F}, {CORNER_H, CORNER_G}},
      {{CORNER_A, CORNER_D}, {CORNER_B, CORNER_C}, {CORNER_G, CORNER_F}, {CORNER_H, CORNER_E}},
      {{CORNER_H, CORNER_A}, {CORNER_G, CORNER_B}, {CORNER_F, CORNER_C}, {CORNER_E, CORNER_D}}};
  // The four mid-points span the surface that halves the cell in direction d, and their mean is
  // the point the particle is measured from.
  Vec mid[4], centre = {0.0f, 0.0f, 0.0f};
  for (int e = 0; e < 4; ++e) {
    for (int j = 0; j < 3; ++j) {
      mid[e][j] = 0.5f * (g.corner[EDGES[d][e][0]][j] + g.corner[EDGES[d][e][1]][j]);
      centre[j] += 0.25f * mid[e][j];
    }
  }
  Vec d1, d2, n, high, r;
  subtract(mid[2], mid[0], d1);
  subtract(mid[3], mid[1], d2);
  cross(d1, d2, n);
  subtract(g.centre_of_face[2 * d], g.centre_of_face[2 * d + 1], high);
  // The edge order does not give the same sense for each direction, so the normal is turned
  // towards the high face. Without this, low and high halves could be exchanged.
  if (dot(n, high) < 0.0f) {
    for (float& v : n) v = -v;
  }
  offset(point, centre, r);
  // A point exactly on the plane counts as low, as it does for structured cells in
  // set_interpolation_pair.
  return dot(r, n) <= 0.0f;
}

// Returns an angle from 0 up to 2*PI. For dx = -1, dy = 1 the atan gives PI/4 and the result is
// 3*PI/4; for dx = 1, dy = -1 it is 7*PI/4.
double angle_of(double dx, double dy) {
  const double pi = TRKCOM.PI;
  // Avoids dividing by a dx near 0. The axis itself, with dx and dy both 0, gets PI/2.
  if (std::fabs(dx) <= 1.0e-8) return dy >= 0.0 ? 0.5 * pi : 1.5 * pi;
  const double a = std::atan(std::fabs(dy / dx));
  if (dx > 0.0) return dy >= 0.0 ? a : 2.0 * pi - a;
  return dy >= 0.0 ? pi - a : pi + a;
}

}  // namespace

// ---- Exit and symmetry patches -----------------------------------------------------------------

void gather_boundary_patches() {
  patch_count = 0;
  // At most MAX_NPNAM patches are looked at and each adds at most one entry, so the array cannot
  // overflow; patches with higher numbers are ignored.
  const int32_t count = std::min<int32_t>(NUMPAT, MAX_NPNAM);
  for (int32_t ip = 1; ip <= count; ++ip) {
    const std::string_view prefix = NAMPAT[ip].view().substr(0, 2);
    if (prefix != "GX" && prefix != "GS") continue;
    // The conversion cuts off the fraction: a PATWD2 of 2 gives 1.5 and so face 1, and 7 gives
    // face 6. Values that lead outside 1 to 6 are passed over.
    const int32_t face = static_cast<int32_t>(PATWD2(ip) - 0.5f);
    if (face < 1 || face > 6) continue;
    // The absolute values drop a sign carried by the stored limits, so that patch_faces can
    // compare them directly with cell indices.
    patches[patch_count++] = {std::abs(PATIXF(ip)), std::abs(PATIXL(ip)), std::abs(PATIYF(ip)),
                              std::abs(PATIYL(ip)), std::abs(PATIZF(ip)), std::abs(PATIZL(ip)),
                              face, prefix == "GX"};
  }
}

// Entries count from 0, so k in boundary_patch must stay below this number.
int32_t boundary_patch_count() { return patch_count; }
const BoundaryPatch& boundary_patch(int32_t k) { return patches[k]; }

// ---- Cell geometry ----------------------------------------------------------------------------

double grid_coordinate(int d) {
  // Gives the coordinate that structured_face_span can be compared with: angle, radius and axial
  // position on polar grids, Cartesian otherwise. The axial value comes from ZCPARN in both cases.
  const TrackerCommon& t = TRKCOM;
  if (t.GPOLAR) return d == 0 ? t.XPPARN : (d == 1 ? t.YPPARN : t.ZCPARN);
  return d == 0 ? t.XCPARN : (d == 1 ? t.YCPARN : t.ZCPARN);
}

// Changes only g and leaves TRKCOM alone, so the searches can look at other cells without
// disturbing the current cell that FACECH keeps there.
void load_cell_geometry(int32_t ix, int32_t iy, int32_t iz, CellGeometry& g) {
  if (BFC) {
    // Corner k here must be the same corner as row k of HIGH_SIDE below, because FACE_CORNERS and
    // the CORNER_ indices serve both kinds of grid.
    const int32_t at[8][3] = {{ix, iy, iz + 1},     {ix + 1, iy, iz + 1}, {ix + 1, iy + 1, iz + 1},
                              {ix, iy + 1, iz + 1}, {ix, iy + 1, iz},     {ix + 1, iy + 1, iz},
                              {ix + 1, iy, iz},     {ix, iy, iz}};
    for (int k = 0; k < 8; ++k) {
      CORXYZ(at[k][0], at[k][1], at[k][2], g.corner[k][0], g.corner[k][1], g.corner[k][2]);
    }
  } else {
    float lo[3], hi[3];
    const int32_t index[3] = {ix, iy, iz};
    for (int d = 0; d < 3; ++d) structured_face_span(d, index[d], lo[d], hi[d]);
    // Which of low/high each corner takes in x, y, z.
    static constexpr bool HIGH_SIDE[8][3] = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1},
                                             {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}};
    for (int k = 0; k < 8; ++k) {
      for (int d = 0; d < 3; ++d) g.corner[k][d] = HIGH_SIDE[k][d] ? hi[d] : lo[d];
    }
    // A box of the grid lines: its faces are planes of the axes.
    for (int k = 0; k < 6; ++k) {
      const int d = k / 2;
      for (int j = 0; j < 3; ++j) {
        g.centre_of_face[k][j] = j == d ? (k % 2 == 0 ? hi[j] : lo[j]) : 0.5f * (lo[j] + hi[j]);
        g.normal[k][j] = j == d ? (k % 2 == 0 ? 1.0f : -1.0f) : 0.0f;
      }
    }
    for (int j = 0; j < 3; ++j) g.centre[j] = 0.5f * (lo[j] + hi[j]);
    // The box already has its face centres, normals and centre, so derive_faces is left to
    // body-fitted cells.
    return;
  }
  derive_faces(g);
}

namespace {

// FACECH of a structured cell, written straight into TRKCOM: the cell is a box of the grid
// lines (angle, radius, axial position on polar grids).
void structured_facech(int32_t ix, int32_t iy, int32_t iz) {
  // Must agree with the structured branch of load_cell_geometry in corner order, face order and
  // outward normals, and with least_width in the rule for cell_width; a change in one needs the
  // same change in the others.
  TrackerCommon& t = TRKCOM;
  float lo[3], hi[3];
  structured_face_span(0, ix, lo[0], hi[0]);
  structured_face_span(1, iy, lo[1], hi[1]);
  structured_face_span(2, iz, lo[2], hi[2]);
  static constexpr bool HIGH_SIDE[8][3] = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1},
                                           {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}};
  for (int k = 0; k < 8; ++k) {
    for (int d = 0; d < 3; ++d) t.CORNER[k][d] = HIGH_SIDE[k][d] ? hi[d] : lo[d];
  }
  const float mid[3] = {0.5f * (lo[0] + hi[0]), 0.5f * (lo[1] + hi[1]), 0.5f * (lo[2] + hi[2])};
  for (int k = 0; k < 6; ++k) {
    const int d = k / 2;
    const bool high = k % 2 == 0;
    for (int j = 0; j < 3; ++j) {
      t.FACCEN[k][j] = mid[j];
      t.FACNRM[k][j] = 0.0f;
    }
    t.FACCEN[k][d] = high ? hi[d] : lo[d];
    t.FACNRM[k][d] = high ? 1.0f : -1.0f;
  }
  for (int j = 0; j < 3; ++j) t.CELCEN[j] = mid[j];
  const int32_t counts[3] = {NX, NY, NZ};
  const bool any = NX > 1 || NY > 1 || NZ > 1;
  float least = 1.0e30f;
  for (int d = 0; d < 3; ++d) {
    // Directions with a single cell do not limit the width, unless the grid has only one cell in
    // all.
    if (any && counts[d] <= 1) continue;
    float width = std::fabs(hi[d] - lo[d]);
    if (t.GPOLAR && d == 0) width *= std::max(mid[1], 0.0f);
    least = std::min(least, width);
  }
  t.cell_width = least;
}

}  // namespace

// Makes the given cell the current one in TRKCOM: corners, face centres, normals, cell centre and
// least width are replaced together.
void FACECH(int32_t IX, int32_t IY, int32_t IZ) {
  TrackerCommon& t = TRKCOM;
  if (BFC) {
    CellGeometry g;
    load_cell_geometry(IX, IY, IZ, g);
    // Whole arrays are copied by size, so the members of CellGeometry and TRKCOM must keep the
    // same element type and index order.
    std::memcpy(t.CORNER, g.corner, sizeof g.corner);
    std::memcpy(t.FACNRM, g.normal, sizeof g.normal);
    std::memcpy(t.FACCEN, g.centre_of_face, sizeof g.centre_of_face);
    std::memcpy(t.CELCEN, g.centre, sizeof g.centre);
    t.cell_width = least_width(g);
  } else {
    structured_facech(IX, IY, IZ);
  }
  if (t.PDEBUG) {
    WRTX40("FACECH..");
    WRNI3("IX", IX, "IY", IY, "IZ", IZ);
  }
}

namespace {

// Whether the run stores a porosity or a material marker at all (once per pass).
bool blocking_fields() {
  TrackerCommon& t = TRKCOM;
  // A negative value means not yet determined; after the first call the answer 0 or 1 is reused.
  // Slab 1 stands for the whole field when asking whether it is stored.
  if (t.blocking_fields < 0) {
    t.blocking_fields = 0;
    for (int32_t n : {EPOR, NPOR, HPOR, VPOR, t.NPRPS}) {
      if (pass_field_slab(n, 1) != nullptr) t.blocking_fields = 1;
    }
  }
  return t.blocking_fields > 0;
}

}  // namespace

// Types the six faces of the cell IXPARO, IYPARO, IZPARO. Later steps overwrite earlier ones:
// blocked faces, exits, symmetry patches, axes, domain walls, cyclic faces, and last the
// directions with one cell.
void BNDCHK() {
  TrackerCommon& t = TRKCOM;
  const int32_t ix = t.IXPARO, iy = t.IYPARO, iz = t.IZPARO;
  std::fill(std::begin(t.NFACE), std::end(t.NFACE), FACE_OPEN);
  t.IBODRY = 0;
  if (blocking_fields()) {
    for (int k = 0; k < 6; ++k) {
      if (!on_domain_boundary(k, ix, iy, iz) && blocked_face(k, ix, iy, iz)) {
        t.NFACE[k] = FACE_WALL;
      }
    }
    // A blocked diagonal cell changes no face type; it shows only as 100 added to IBODRY.
    if (blocked_diagonal(ix, iy, iz)) t.IBODRY = 100;
  }
  patch_faces(true, FACE_EXIT, ix, iy, iz);
  patch_faces(false, FACE_SYMMETRY_PATCH, ix, iy, iz);
  axis_faces(ix, iy, iz);
  for (int k = 0; k < 6; ++k) {
    // Only a boundary face that is still open becomes a wall, so exits, symmetry patches and axes
    // keep their type.
    if (t.NFACE[k] == FACE_OPEN && on_domain_boundary(k, ix, iy, iz)) t.NFACE[k] = FACE_WALL;
  }
  // Replaces whatever type the x faces had, including one set by a patch.
  if (t.XCYCON || t.AXISYM) {
    if (ix == NX) t.NFACE[0] = FACE_CYCLIC;
    if (ix == 1) t.NFACE[1] = FACE_CYCLIC;
  }
  // These lines must come after the wall rule: in a direction with one cell both faces lie on the
  // domain boundary and would remain walls. In x the faces stay cyclic when XCYCON is set.
  if (!t.XCYCON && NX == 1) t.NFACE[0] = t.NFACE[1] = FACE_OPEN;
  if (NY < 2) t.NFACE[2] = t.NFACE[3] = FACE_OPEN;
  if (NZ < 2) t.NFACE[4] = t.NFACE[5] = FACE_OPEN;
  // IBODRY ends as the sum of the six face types, plus the 100 for a blocked diagonal.
  for (int32_t type : t.NFACE) t.IBODRY += type;
  if (t.PDEBUG) {
    WRTX40("BNDCHK..");
    WRNI1("IBODRY", t.IBODRY);
    WRNI3("NFACE1", t.NFACE[0], "NFACE2", t.NFACE[1], "NFACE3", t.NFACE[2]);
    WRNI3("NFACE4", t.NFACE[3], "NFACE5", t.NFACE[4], "NFACE6", t.NFACE[5]);
  }
}

// Sets XCYCON, CYCRNG and SWIRL. BNDCHK and set_interpolation_pair read XCYCON, so this has to run
// before them.
void CHKCYC() {
  TrackerCommon& t = TRKCOM;
  t.XCYCON = false;
  t.CYCRNG = false;
  if (KZXCY > 0) {
    const int32_t iz = std::clamp(t.IZPARN, 1, NZ);
    // Without body-fitted coordinates a positive KZXCY is enough; with them the entry of the
    // particle's slab decides. The slab index is clipped first so that the read stays within
    // entries 1 to NZ.
    t.XCYCON = !BFC || F[int64_t{KZXCY} + iz] != 0.0f;
  }
  // Set before the early return, because swirl does not depend on the cyclic condition.
  t.SWIRL = NX == 1 && t.GPOLAR && LSTORD(stdvar::U1);
  if (!t.XCYCON) return;
  if (t.GPOLAR) {
    t.CYCRNG = t.XEXT >= 2.0f * t.PI - 1.0e-5f;
  } else {
    // The west face of the first column and the east face of the last coincide.
    CellGeometry first, last;
    // Only the cells at iy = NY, iz = NZ are compared; they stand for the whole pair of end faces.
    load_cell_geometry(1, NY, NZ, first);
    load_cell_geometry(NX, NY, NZ, last);
    static constexpr int PAIRS[4][2] = {
        {CORNER_A, CORNER_B}, {CORNER_D, CORNER_C}, {CORNER_E, CORNER_F}, {CORNER_H, CORNER_G}};
    float sum = 0.0f;
    for (const auto& p : PAIRS) {
      Vec d;
      subtract(first.corner[p[0]], last.corner[p[1]], d);
      sum += dot(d, d);
    }
    Vec west_edge, east_edge;
    subtract(first.corner[CORNER_D], first.corner[CORNER_A], west_edge);
    subtract(last.corner[CORNER_C], last.corner[CORNER_B], east_edge);
    // The gap is judged against the size of the end cells: with both edges 0.1 long, the root of
    // the summed squared distances must be below 0.01.
    t.CYCRNG = std::sqrt(sum) < 0.05f * (norm(west_edge) + norm(east_edge));
  }
  // A body-fitted grid whose ends do not meet is not treated as cyclic at all, whereas a
  // structured one keeps XCYCON with CYCRNG false.
  if (BFC && !t.CYCRNG) t.XCYCON = false;
}

// IX, IY and IZ give the cell to start from and return the cell reached. They are written back
// after a failed search too, so callers must look at ISTAT before using them.
void LOCATE(int32_t& IX, int32_t& IY, int32_t& IZ, int32_t& ISTAT) {
  int32_t index[3] = {IX, IY, IZ};
  if (BFC) {
    locate_body_fitted(index, ISTAT);
  } else {
    locate_structured(index, ISTAT);
  }
  if (TRKCOM.PDEBUG && ISTAT >= NOT_FOUND) {
    WRTX40("LOCATE..");
    WRNI4("ISTAT", ISTAT, "IX", index[0], "IY", index[1], "IZ", index[2]);
    for (int k = 0; k < 8; ++k) {
      // These are the corners that FACECH last put in TRKCOM, not those of a cell visited by the
      // search.
      WRNR3("CORNX", TRKCOM.CORNER[k][0], "CORNY", TRKCOM.CORNER[k][1], "CORNZ",
            TRKCOM.CORNER[k][2]);
    }
  }
  IX = index[0];
  IY = index[1];
  IZ = index[2];
}

// Finds, in each direction, the lower of the two cells whose centres enclose the particle. In cell
// 5 the low half gives 4, for the pair 4 and 5, and the high half gives 5, for 5 and 6.
void set_interpolation_pair() {
  TrackerCommon& t = TRKCOM;
  const int32_t cell[3] = {t.IXPARN, t.IYPARN, t.IZPARN};
  bool low[3];
  if (BFC) {
    CellGeometry g;
    load_cell_geometry(cell[0], cell[1], cell[2], g);
    const double point[3] = {t.XCPARN, t.YCPARN, t.ZCPARN};
    for (int d = 0; d < 3; ++d) low[d] = low_half_body_fitted(g, d, point);
  } else {
    for (int d = 0; d < 3; ++d) {
      float lo, hi;
      structured_face_span(d, cell[d], lo, hi);
      low[d] = 0.5f * (lo + hi) >= grid_coordinate(d);
    }
  }
  int32_t pair[3];
  for (int d = 0; d < 3; ++d) pair[d] = low[d] ? cell[d] - 1 : cell[d];
  // Below the first column a cyclic grid continues at column NX; otherwise the index is held at 1,
  // as it is in y and z.
  if (pair[0] < 1) pair[0] = t.XCYCON ? NX : 1;
  t.IXINT = pair[0];
  t.IYINT = std::max(pair[1], 1);
  t.IZINT = std::max(pair[2], 1);
}

// ---- Polar conversions ------------------------------------------------------------------------

void polar_to_cartesian(double angle, double radius, double& x, double& y) {
  // The axis of the polar grid lies at x = y = YEXT, so points within radius YEXT have no negative
  // coordinates. The small lower limit keeps the direction of a point on the axis from being lost.
  const double r = std::max(radius, 1.0e-8);
  x = r * std::cos(angle) + TRKCOM.YEXT;
  y = r * std::sin(angle) + TRKCOM.YEXT;
}

void cartesian_to_polar(double x, double y, double& angle, double& radius) {
  const TrackerCommon& t = TRKCOM;
  const double dx = x - t.YEXT;
  const double dy = y - t.YEXT;
  // The radius is held between 1.0e-7 and just under YEXT, which must not be 0. With YEXT = 2 the
  // point (3, 2) gives radius 1 and angle 0, while a radius of 2.5 is cut back to just under 2.
  // The angle still comes from the uncut position.
  radius = std::max(std::sqrt(dx * dx + dy * dy), 1.0e-7);
  if (radius / t.YEXT > 1.0) radius = t.YEXT - 1.0e-8;
  angle = angle_of(dx, dy);
}

void polar_velocity_to_cartesian(double angle, double circumferential, double radial, double& u,
                                 double& v) {
  // Rotates by the particle's angle; a positive circumferential velocity points towards growing
  // angle. At PI/2 a radial velocity of 1 becomes v = 1 and a circumferential one of 1 becomes u =
  // -1.
  const double c = std::cos(angle), s = std::sin(angle);
  u = radial * c - circumferential * s;
  v = radial * s + circumferential * c;
}

void cartesian_velocity_to_polar(double angle, double u, double v, double& circumferential,
                                 double& radial) {
  // The inverse rotation of polar_velocity_to_cartesian; both must be given the same angle for a
  // velocity to survive the round trip.
  const double c = std::cos(angle), s = std::sin(angle);
  circumferential = v * c - u * s;
  radial = v * s + u * c;
}

void particle_polar_from_cartesian() {
  TrackerCommon& t = TRKCOM;
  // The position goes first because the velocity is then resolved along the new angle in XPPARN.
  cartesian_to_polar(t.XCPARN, t.YCPARN, t.XPPARN, t.YPPARN);
  cartesian_velocity_to_polar(t.XPPARN, t.UCPARN, t.VCPARN, t.UPPARN, t.VPPARN);
  t.ZPPARN = t.ZCPARN;
  t.WPPARN = t.WCPARN;
}

void particle_cartesian_from_polar() {
  TrackerCommon& t = TRKCOM;
  // The polar values are only read here, so the angle used for the velocity is the one used for
  // the position.
  polar_to_cartesian(t.XPPARN, t.YPPARN, t.XCPARN, t.YCPARN);
  polar_velocity_to_cartesian(t.XPPARN, t.UPPARN, t.VPPARN, t.UCPARN, t.VCPARN);
  t.ZCPARN = t.ZPPARN;
  t.WCPARN = t.WPPARN;
}

// ---- Body-fitted corners ----------------------------------------------------------------------

void body_fitted_grid_box(float lowest[3], float highest[3], float centre[3]) {
  // Summed in double, since adding many corners in single precision would lose digits on a large
  // grid. The centre is the mean of the corner points, so it leans towards finely divided regions
  // and need not be the middle of the box.
  double sum[3] = {0.0, 0.0, 0.0};
  for (int j = 0; j < 3; ++j) {
    lowest[j] = 1.0e30f;
    highest[j] = -1.0e30f;
  }
  int64_t count = 0;
  // Corners outnumber cells by one in each direction, hence the upper limits NZ + 1, NX + 1 and NY
  // + 1.
  for (int32_t iz = 1; iz <= NZ + 1; ++iz) {
    for (int32_t ix = 1; ix <= NX + 1; ++ix) {
      for (int32_t iy = 1; iy <= NY + 1; ++iy) {
        float p[3];
        CORXYZ(ix, iy, iz, p[0], p[1], p[2]);
        for (int j = 0; j < 3; ++j) {
          lowest[j] = std::min(lowest[j], p[j]);
          highest[j] = std::max(highest[j], p[j]);
          sum[j] += p[j];
        }
        ++count;
      }
    }
  }
  for (int j = 0; j < 3; ++j) {
    centre[j] = count > 0 ? static_cast<float>(sum[j] / static_cast<double>(count)) : 0.0f;
  }
}

void body_fitted_corner(int32_t ix, int32_t iy, int32_t iz, float point[3]) {
  CORXYZ(ix, iy, iz, point[0], point[1], point[2]);
}

}  // namespace braxo
