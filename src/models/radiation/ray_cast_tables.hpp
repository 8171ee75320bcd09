// The tables of the deposition module's view-factor routine GXVIEW beyond those its exchange
// stage reads (view_factor_tables.hpp): its settings, the zones' surface and layer properties
// PPROP, the face table RELPAT, the material slots, the optical table, the grid's corner tables,
// the cell fields the rays read, and the rules the three ray walks (three-dimensional, planar,
// axisymmetric) share to find what a ray meets in a cell.
//
// Zones. Zone k is the k-th "@RI" patch (patch number RPNO(k)); its face type t (2 EAST, 3 WEST,
// 4 NORTH, 5 SOUTH, 6 HIGH, 7 LOW) says on which face of its cells it lies; the opposite type of t
// is t+1 for even t, t-1 for odd. Material numbers are INT(x + 0.1): below 100 a gas, 100..199
// opaque, 200 and above semitransparent. The EMIS field doubles as marker field: a cell on which
// a zone lies holds the number of the first such zone; RELPAT(M, t) names the zone whose face of
// type t lies on a cell marked M (-1: the opposite face of a zone, suppressed; 0: none).
//
// Every table lives for the process and is rebuilt by every call of GXVIEW; indices are 1-based
// as the accessors take them. Markers and material numbers are read through checks: a marker
// that is not a zone number stops the run naming the cell, and nothing indexes a table with a
// number it cannot hold.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "models/radiation/hexahedral_cells.hpp"
#include "models/radiation/optical_files.hpp"
#include "models/radiation/view_factor_tables.hpp"
#include "util/per_run.hpp"

namespace braxo {

// ---- Settings: named-data set "CVD", read at every entry ---------------------------------------
struct RayCastSettings {
  bool XMIR = false;    // the low-x boundary is a mirror plane (3-D)
  bool YMIR = false;    // the low-y boundary is a mirror plane (3-D)
  bool ZMIR = false;    // the low-z boundary is a mirror plane (3-D)
  bool AXIBFC = false;  // a two-dimensional grid is axisymmetric even when Cartesian
  bool NOSPCT = false;  // no spectral dependence
  bool FINE3D = false;  // 3-D: every face pair by the contour integral
  bool VFNORM = true;   // divide the view factors by their test sums
  int32_t NUMRAY = 1;   // sub-segments (planar) or sub-elements (axisymmetric) per face
  bool RECIP = true;    // trace JTZ >= ITZ only, fill the rest by reciprocity
};

inline constexpr int32_t JCOR = 251;            // grid corners per direction
inline constexpr int32_t NSUB_MAX = 5;
inline constexpr int32_t PPROP_COLUMNS = 7;
inline constexpr int32_t RELPAT_COLUMNS = 7;
inline constexpr float OPAQUE_LAYER = 1.0E6f;   // PPROP(i,1) of a zone treated as opaque
inline constexpr float COHERENCE_LENGTH = 0.001f;

enum class CastGeometry { three_d, planar, axisymmetric };

// A zone's cells and face type: the limits in x, y, z (first, last).
struct ZoneCells {
  int32_t t = 0;
  std::array<int32_t, 3> lo{}, hi{};
  int32_t patch = 0;
};

// The cell fields the rays read: the location of slab 1 of each (0: not stored); slab iz of a
// field lies NFM words after slab iz-1.
struct CellFields {
  int32_t n_prps = 0, n_emis = 0, n_epor = 0, n_npor = 0, n_hpor = 0, n_vpor = 0, n_tem1 = 0;
  int64_t prps = 0, emis = 0, epor = 0, npor = 0, hpor = 0, vpor = 0, tem1 = 0;
  // Whether a ray's material codes read any cell value at all.
  bool read_by_rays() const { return (prps | emis | epor | npor | hpor | vpor) != 0; }
};

struct RayCastTables {
  RayCastSettings settings;
  bool GBHMTX = true;
  bool JSPECF = true;
  int32_t NSUB = 1;
  int32_t MIRX = 1, MIRY = 1, MIRZ = 1;
  bool THREED = false;
  CastGeometry geometry = CastGeometry::three_d;
  int32_t nzone = 0;
  CellFields fields;
  // PPROP(i, c), i = 1..350, c = 1..7; RELPAT(i, c) likewise (column-major, leading dimension
  // JPTHMX, as the optics routines take them).
  std::array<float, JPTHMX * PPROP_COLUMNS> pprop{};
  std::array<int32_t, JPTHMX * RELPAT_COLUMNS> relpat{};
  std::array<int32_t, NMATNO_OPTICAL> matslt{};
  std::array<float, MAXMAT_OPTICAL * NSPECTRAL * OPTAB_COLUMNS> optab{};
  int32_t nmat = 0;
  float tmin = 0.0f, tmax = 0.0f;
  bool given_thickness_last = false;  // the last zone's coating flag, for the optics
  // Planar corner tables (in-plane coordinates u, v of corner (i, j), i, j = 0..250) and the
  // in-plane sizes; the axisymmetric radii r(0..NY) and axial positions z(0..NZ) of a regular grid
  // or the body-fitted corners (r, z of corner (j, k)) in the same two tables.
  std::array<float, JCOR * JCOR> cu{}, cv{};
  int32_t n1 = 0, n2 = 0;
  int32_t axis_u = 0, axis_v = 1;  // global axes (0 x, 1 y, 2 z) of the in-plane directions
  std::array<float, JCOR + 1> grid_x{}, grid_y{}, grid_z{};  // corner positions 1..N+1
  std::array<int32_t, JPTHMX + 1> zone_patch{};  // patch number of zone k
};
inline RayCastTables ray_cast_tables;
inline const PerRun ray_cast_tables_per_run{with_fields, ray_cast_tables};

inline float& PPROP(int32_t i, int32_t c) {
  return ray_cast_tables.pprop[static_cast<size_t>((i - 1) + (c - 1) * JPTHMX)];
}
inline int32_t& RELPAT(int32_t i, int32_t c) {
  return ray_cast_tables.relpat[static_cast<size_t>((i - 1) + (c - 1) * JPTHMX)];
}
// Corner (i, j) (0-based) of the planar or axisymmetric tables; indices outside the tables are
// taken at their nearest edge.
inline size_t corner_word(int32_t i, int32_t j) {
  const auto in = [](int32_t k) { return static_cast<size_t>(k < 0 ? 0 : (k >= JCOR ? JCOR - 1 : k)); };
  return in(i) + in(j) * JCOR;
}
inline float& corner_u(int32_t i, int32_t j) { return ray_cast_tables.cu[corner_word(i, j)]; }
inline float& corner_v(int32_t i, int32_t j) { return ray_cast_tables.cv[corner_word(i, j)]; }

inline int32_t opposite_face(int32_t t) { return t % 2 == 0 ? t + 1 : t - 1; }
// Axis (0 x, 1 y, 2 z) of a face type, and +1 for the high faces (EAST, NORTH, HIGH).
inline int32_t face_axis(int32_t t) { return (t - 2) / 2; }
inline int32_t face_side(int32_t t) { return t % 2 == 0 ? 1 : -1; }

// A real as a number of the system: INT(v + 0.1), with values no int can hold taken as -1.
int32_t number_of(float v);

// ---- The zones as the tracing takes them ---------------------------------------------------------
// Zone k's patch limits and face type, moved to the cells across its face (type reversed) when its
// TEM1 entry is (TLPX1 or TLPX2, TLPX1) or has the coefficient TLPX4.
ZoneCells traced_zone(int32_t k);
// The cell one step across face type t.
std::array<int32_t, 3> across(const std::array<int32_t, 3>& cell, int32_t t);
bool outside_grid(const std::array<int32_t, 3>& cell);

// ---- Faces in the plane and elements of rings ------------------------------------------------------
// Planar case: the in-plane direction (1 along u, 2 along v, 0 normal to the plane) and side
// (1 low, 2 high) of a face type; the in-plane indices of a cell.
int32_t plane_direction(int32_t t);
inline int32_t face_high(int32_t t) { return t % 2 == 0 ? 2 : 1; }
std::array<int32_t, 2> in_plane(const std::array<int32_t, 3>& cell);
// The segment of face type t of in-plane cell (i, j): start and end corners (indices and
// coordinates), start the corner nearer the low corner of the cell.
struct PlanarFace {
  int32_t i0, j0, i1, j1;
  float su, sv, eu, ev;
  float length() const;
};
PlanarFace planar_face(int32_t t, int32_t i, int32_t j);
// Axisymmetric case: the direction index (1 NORTH/SOUTH, 2 HIGH/LOW, 0 others) and the element
// of face type t of ring cell (j, k) (radial j, axial k): its first corner a and second corner b
// (radius r, axial z) with their corner indices, and its area pi (ra + rb) |b - a|.
inline int32_t ring_direction(int32_t t) { return t == 4 || t == 5 ? 1 : (t == 6 || t == 7 ? 2 : 0); }
struct RingElement {
  float ra, za, rb, zb;
  int32_t ia, ja, ib, jb;  // corner indices (radial, axial) of a and b
  float area;
};
RingElement ring_element(int32_t t, int32_t j, int32_t k);

// Three-dimensional case: one cell face with what the tracing needs of it (CELFAC): its area,
// corners, the normals of its triangles, the larger triangle (idiag), where a ray from it starts
// (ioff), and its aim point (0.1 P2 + 1.1 P1 + P3) / 2.2, or P4 for P2 with idiag 2: just inside
// the larger triangle, near the middle of the diagonal P1-P3.
struct CastFace {
  std::array<int32_t, 3> cell{};
  int32_t t = 0;
  float area = 0.0f;
  int32_t idiag = 1;
  Vec3 aim;
  Vec3 p1, p2, p3, p4;
  Vec3 un1, un2;
  TetraOffsets ioff{};
  // The normal of the larger triangle, in which the aim point lies.
  Vec3 normal() const { return idiag == 1 ? un1 : un2; }
};
CastFace cast_face(const std::array<int32_t, 3>& cell, int32_t t);

// ---- Cell values ---------------------------------------------------------------------------------
float cell_value(int64_t field, const std::array<int32_t, 3>& cell);
// The marker of a cell inside the grid (0 without EMIS); a marker that is not 0..NZONE stops the
// run naming the cell.
int32_t cell_marker(const std::array<int32_t, 3>& cell);

// ---- What a ray meets ------------------------------------------------------------------------
enum class CastWalk { three_d, planar, rings };

// The state of one ray's materials: the code of the current cell and the one remembered from the
// cell before, the markers, and a crossing of a semitransparent surface waiting to be applied.
struct RayMaterials {
  int32_t itz = 0;
  int32_t code = 0, remembered = 0;
  int32_t m = 0, mp = 0;
  bool first = true;
  bool pending = false, arrival_mark = false;
  int32_t pending_zone = 0;
};
// The start of a ray from zone itz with face type t: the material behind the source surface,
// 0 when no zone lies behind it.
RayMaterials start_materials(int32_t itz, int32_t t);
// The code of the current cell (inside the grid), entered through face `entered` from `prev` (the
// cell before, none on the first iteration); moving[a] the sign of the ray's motion along axis a.
// Stops with "Must use EMIS for semitransparent media" for a semitransparent PRPS without EMIS.
int32_t cell_code(RayMaterials& r, CastWalk walk, const std::array<int32_t, 3>& cell,
                  const std::array<int32_t, 3>& prev, int32_t entered,
                  const std::array<int32_t, 3>& moving);
// A semitransparent cell (code 200 and above): sets a crossing pending when the ray crosses a
// surface here. leaving_target: the ray has just left the target through its face (the crossing
// carries the arrival mark and attenuates nothing).
void consider_crossing(RayMaterials& r, bool leaving_target, int32_t entered);
// Applies a pending crossing without the arrival mark to the transmissions trans(b), b =
// 1..NBST: each semitransparent band once, through its first spectral band, times max(0, 1 - EMS
// - RFL) of the crossed surface's zone; a crossing without such a zone attenuates nothing. True
// when the crossing carried the arrival mark (the ray has arrived).
bool apply_crossing(RayMaterials& r, std::span<float> trans);

// ---- The tracing of each geometry (MODE other than 0 and 2) -------------------------------------
// Each fills GVIEW for every pair of zones and hands every source zone's completed column to the
// view-factor test (gebhart_exchange.hpp).
void cast_three_d();
void cast_planar();
void cast_rings();
// The first and last target zone of source zone itz (from itz with RECIP), their columns cleared
// for every band; after a pair, the reciprocal fill.
int32_t first_target(int32_t itz);
void clear_pair_range(int32_t itz);
void reciprocal_fill(int32_t itz, int32_t jtz);

}  // namespace braxo
