// GXVIEW: settings, limits, zones with their properties and markers, optics, and the dispatch to
// the tracing of the grid's geometry and to the exchange matrix.
#include <algorithm>
#include <cmath>
#include <string>

#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "models/radiation/gebhart_exchange.hpp"
#include "models/radiation/optical_files.hpp"
#include "models/radiation/patch_optics.hpp"
#include "models/radiation/ray_cast_tables.hpp"
#include "models/radiation/surface_zones.hpp"
#include "models/radiation/view_factor_routines.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/field_file_errors.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/patch/patch_access.hpp"
#include "util/messages/text_window.hpp"
#include "bfc/body_fitted_slab.hpp"
#include "util/per_run.hpp"

namespace braxo {
namespace {

RayCastTables& T = ray_cast_tables;
ViewFactorTables& V() { return view_factor_tables(); }

// A direction of N cells has N + 1 corners, and the tables hold JCOR = 251 of them, so 250 cells
// is the most that fits.
constexpr int32_t MAX_GRID = JCOR - 1;
constexpr int32_t MIN_TEMPERATURE = 300;

// The zones' cells after the set-up's move across their faces.
std::array<ZoneCells, JPTHMX + 1> setup_zone;
const PerRun per_run{with_fields, setup_zone};

std::string zone_text(int32_t k) {
  return "radiation zone " + std::to_string(k) + " (patch " +
         std::string(NAMPAT[T.zone_patch[static_cast<size_t>(k)]].trimmed()) + ")";
}

// The bool result exists only so that a checking function can end with return zone_stop(...).
[[gnu::cold]] bool zone_stop(int32_t k, const std::string& what) {
  WRTX80("GXVIEW: " + zone_text(k) + ":");
  WRTX80(what);
  error_stop(1);
}

[[gnu::cold, noreturn]] void limit_stop(const char* text, int32_t value) {
  WRSTAR();
  WRBLNK();
  list_line_to_print_unit({text, value});
  error_stop(1, StopScope::program);
}

// ---- Entry -------------------------------------------------------------------------------------

void read_settings() {
  RayCastSettings& s = T.settings;
  // The defaults go in before the lookups, so no setting of an earlier call of GXVIEW is carried
  // over.
  s = RayCastSettings{};
  SPDGTL("CVD", "XMIR", s.XMIR);
  SPDGTL("CVD", "YMIR", s.YMIR);
  SPDGTL("CVD", "ZMIR", s.ZMIR);
  SPDGTL("CVD", "AXIBFC", s.AXIBFC);
  SPDGTL("CVD", "NOSPCT", s.NOSPCT);
  SPDGTL("CVD", "FINE3D", s.FINE3D);
  SPDGTL("CVD", "VFNORM", s.VFNORM);
  SPDGTI("CVD", "NUMRAY", s.NUMRAY);
  SPDGTL("CVD", "RECIP", s.RECIP);
  // NUMRAY outside 1..NSUB_MAX is taken at the nearer limit: 0 gives 1 and 9 gives 5.
  T.NSUB = std::clamp(s.NUMRAY, 1, NSUB_MAX);
  T.JSPECF = !s.NOSPCT;
  V().vfnorm = s.VFNORM;
}

// The zeros have meaning later: a zero in matslt is a material without a slot, a zero in RELPAT is
// a face without a zone, and a zero PPROP(k, 1) is a thickness not yet set. GVIEW is not cleared
// here; clear_pair_range does that for each source zone.
void clear_tables() {
  V().ibst.fill(0);
  V().iball.fill(0);
  V().ems.fill(0.0f);
  V().rfl.fill(0.0f);
  V().wgt.fill(0.0f);
  V().zarea.fill(0.0f);
  T.matslt.fill(0);
  T.relpat.fill(0);
  T.pprop.fill(0.0f);
  T.optab.fill(0.0f);
  T.nmat = 0;
}

bool open_report() {
  recio::OpenOptions o;
  o.file = "rad.dat";
  o.status = recio::FileStatus::Unknown;
  const int status = recio::open_unit(RAD_DAT_UNIT, o);
  if (status != recio::IO_OK) {
    field_file_open_failed("rad.dat", status);
  }
  return true;
}

// LNEGZ gives the location with its sign reversed. The test n > 0 comes first so that LSTORD is
// not asked about a name that has no variable number. The result 0 is what later code tests as
// "not stored".
int64_t field_of(int32_t n) { return n > 0 && LSTORD(n) ? -int64_t{LNEGZ(n, 1)} : 0; }

void find_fields() {
  CellFields& f = T.fields;
  f.n_prps = IVARNM("PRPS");
  f.n_emis = IVARNM("EMIS");
  f.n_epor = IVARNM("EPOR");
  f.n_npor = IVARNM("NPOR");
  f.n_hpor = IVARNM("HPOR");
  f.n_vpor = IVARNM("VPOR");
  f.n_tem1 = IVARNM("TEM1");
  f.prps = field_of(f.n_prps);
  f.emis = field_of(f.n_emis);
  f.epor = field_of(f.n_epor);
  f.npor = field_of(f.n_npor);
  f.hpor = field_of(f.n_hpor);
  f.vpor = field_of(f.n_vpor);
  f.tem1 = field_of(f.n_tem1);
  list_line_to_print_unit({"STPRPS=", f.prps != 0});
  list_line_to_print_unit({"STEMIS=", f.emis != 0});
  list_line_to_print_unit({"STEPOR=", f.epor != 0});
  list_line_to_print_unit({"STNPOR=", f.npor != 0});
  list_line_to_print_unit({"STHPOR=", f.hpor != 0});
  list_line_to_print_unit({"STVPOR=", f.vpor != 0});
  list_line_to_print_unit({"GBHMTX=", T.GBHMTX});
  list_line_to_print_unit({"JSPECF=", T.JSPECF});
}

// Zones are numbered in patch order. The count goes on past JPTHMX although only the first JPTHMX
// patch numbers are kept, so the stop can name the size really needed: 353 matching patches with
// room for 350 print 353.
bool number_zones() {
  int32_t k = 0;
  for (int32_t ip = 1; ip <= std::clamp<int32_t>(NUMPAT, 0, MAX_NPNAM); ++ip) {
    if (!name_begins(NAMPAT[ip], "@RI")) continue;
    ++k;
    if (k <= JPTHMX) T.zone_patch[static_cast<size_t>(k)] = ip;
  }
  if (k > JPTHMX) {
    limit_stop(" Increase JPTHMX globally in GXVIEW to =", k);
  }
  T.nzone = k;
  return true;
}

// ---- Geometry -----------------------------------------------------------------------------------

// Face positions of a direction: position(0) = 0, position(i) the high face of cell i.
float face_position(int32_t kptr, int32_t i) { return i == 0 ? 0.0f : F[int64_t{kptr} + i]; }

// Corner i is the high face of cell i - 1, so corner 1 lies at 0 and corner NX + 1 at the far end.
// The spans start at the unused element 0, which lets corner numbers index them directly and makes
// them NX + 2 long.
void regular_corners() {
  for (int32_t i = 1; i <= NX + 1; ++i) T.grid_x[static_cast<size_t>(i)] = face_position(KXXU, i - 1);
  for (int32_t j = 1; j <= NY + 1; ++j) T.grid_y[static_cast<size_t>(j)] = face_position(KYYV, j - 1);
  for (int32_t k = 1; k <= NZ + 1; ++k) T.grid_z[static_cast<size_t>(k)] = face_position(KZZW, k - 1);
  grid_corners = CornerGrid{};
  grid_corners.ni = NX + 1, grid_corners.nj = NY + 1, grid_corners.nk = NZ + 1;
  grid_corners.body_fitted = BFC;
  grid_corners.x = std::span<const float>(T.grid_x.data(), static_cast<size_t>(NX + 2));
  grid_corners.y = std::span<const float>(T.grid_y.data(), static_cast<size_t>(NY + 2));
  grid_corners.z = std::span<const float>(T.grid_z.data(), static_cast<size_t>(NZ + 2));
}

// The plane is the one normal to a direction of one cell, with z tried first, then y. A grid of 20
// by 1 by 10 cells gives u = x, v = z, n1 = 20 and n2 = 10. The tables count corners from 0 and
// the grid from 1, hence the + 1; the third index stays at 1, the low side of the slab.
void planar_tables() {
  const int32_t sizes[3] = {NX, NY, NZ};
  if (NZ == 1) T.axis_u = 0, T.axis_v = 1;
  else if (NY == 1) T.axis_u = 0, T.axis_v = 2;
  else T.axis_u = 1, T.axis_v = 2;
  T.n1 = sizes[T.axis_u];
  T.n2 = sizes[T.axis_v];
  const std::array<float, JCOR + 1>* grid[3] = {&T.grid_x, &T.grid_y, &T.grid_z};
  for (int32_t i = 0; i <= T.n1; ++i)
    for (int32_t j = 0; j <= T.n2; ++j) {
      std::array<int32_t, 3> c = {1, 1, 1};
      c[static_cast<size_t>(T.axis_u)] = i + 1;
      c[static_cast<size_t>(T.axis_v)] = j + 1;
      if (BFC) {
        const Vec3 p = grid_corners.corner(c[0], c[1], c[2]);
        corner_u(i, j) = p[T.axis_u];
        corner_v(i, j) = p[T.axis_v];
      } else {
        corner_u(i, j) = (*grid[T.axis_u])[static_cast<size_t>(i + 1)];
        corner_v(i, j) = (*grid[T.axis_v])[static_cast<size_t>(j + 1)];
      }
    }
  // A strip one cell wide is unbounded across.
  if (!BFC && T.n1 == 1)
    for (int32_t j = 0; j <= T.n2; ++j) corner_u(1, j) = 1.0E5f;
  // As for u: corner 0 keeps its place and corner 1 goes to 1.0E5. A section of one cell by one
  // gets both changes, and a body-fitted grid gets neither.
  if (!BFC && T.n2 == 1)
    for (int32_t i = 0; i <= T.n1; ++i) corner_v(i, 1) = 1.0E5f;
}

void ring_tables() {
  T.axis_u = 1;
  T.axis_v = 2;
  T.n1 = NY;
  T.n2 = NZ;
  for (int32_t j = 0; j <= NY; ++j)
    for (int32_t k = 0; k <= NZ; ++k) {
      if (BFC) {
        corner_u(j, k) = CORNY(1, j + 1, k + 1);
        corner_v(j, k) = CORNZ(1, j + 1, k + 1);
      } else {
        // The radii of the faces: the inner radius plus the face positions measured from it.
        corner_u(j, k) = RINNER + face_position(KYYV, j);
        corner_v(j, k) = face_position(KZZW, k);
      }
    }
  // grid_corners views these same arrays, so from here on it too gives radii that include RINNER.
  // regular_corners must therefore run first; run afterwards, it would put the bare face positions
  // back.
  for (int32_t j = 0; j <= NY; ++j) T.grid_y[static_cast<size_t>(j + 1)] = corner_u(j, 0);
  for (int32_t k = 0; k <= NZ; ++k) T.grid_z[static_cast<size_t>(k + 1)] = corner_v(0, k);
}

// One direction with a single cell is enough to make the case two-dimensional. Only then do CARTES
// and AXIBFC matter; a grid with two or more cells each way is three_d whatever they say. The
// corners are set first because planar_tables reads them.
void choose_geometry() {
  T.THREED = NX >= 2 && NY >= 2 && NZ >= 2;
  regular_corners();
  if (!T.THREED && (!CARTES || T.settings.AXIBFC)) {
    T.geometry = CastGeometry::axisymmetric;
    ring_tables();
  } else if (!T.THREED) {
    T.geometry = CastGeometry::planar;
    planar_tables();
  } else {
    T.geometry = CastGeometry::three_d;
  }
}

// ---- Zones ----------------------------------------------------------------------------------------

void register_material(int32_t m) {
  // Slots are given in order of first appearance: materials 210, 120, 210 get slots 1 and 2, and
  // the repeat keeps 1. The index is m - 1 with no check here, so m must already have passed the
  // range test in registered.
  auto& slot = T.matslt[static_cast<size_t>(m - 1)];
  if (slot != 0) return;
  int32_t next = 0;
  for (int32_t s : T.matslt) next = std::max(next, s);
  slot = next + 1;
}

// The face type and cell range of zone k as its patch gives them, checked.
bool zone_patch_cells(int32_t k, ZoneCells& z) {
  const int32_t ip = T.zone_patch[static_cast<size_t>(k)];
  const float type = patch_word(ip, 2);
  const bool rings = T.geometry == CastGeometry::axisymmetric;
  // The remainder by 15 folds types 17 to 22 onto the face types 2 to 7. A value no int can hold
  // comes back from number_of as -1 and fails the range test below.
  z.t = (rings ? number_of(type) : number_of(type - 0.1f)) % 15;
  z.patch = ip;
  // True here means the face cannot be used: it is normal to the plane of a planar case, or it is
  // EAST or WEST of a ring.
  const bool in_geometry = (T.geometry == CastGeometry::planar && plane_direction(z.t) == 0) ||
                           (rings && ring_direction(z.t) == 0);
  if (z.t < 2 || z.t > 7 || in_geometry) {
    WRTX80("Wrong radiation patch type in Q1");
    error_stop(1);
  }
  const ZoneRange r = patch_range(ip);
  z.lo = {r.ixf, r.iyf, r.izf};
  z.hi = {r.ixl, r.iyl, r.izl};
  const int32_t n[3] = {NX, NY, NZ};
  // Later code indexes the grid and the fields with these limits, so an empty or overhanging range
  // has to stop here.
  for (size_t a = 0; a < 3; ++a)
    if (z.lo[a] < 1 || z.lo[a] > z.hi[a] || z.hi[a] > n[a])
      return zone_stop(k, "its cells are not a range of cells of the grid.");
  return true;
}

// Visits the cells with z running fastest. After the move in zone_properties the range can lie one
// layer outside the grid, so a visitor that reads cell values must test for that itself.
template <class Cell>
void each_cell(const ZoneCells& z, Cell cell) {
  for (int32_t ix = z.lo[0]; ix <= z.hi[0]; ++ix)
    for (int32_t iy = z.lo[1]; iy <= z.hi[1]; ++iy)
      for (int32_t iz = z.lo[2]; iz <= z.hi[2]; ++iz) cell(std::array<int32_t, 3>{ix, iy, iz});
}

// The material number of a cell for the zone set-up: 0 outside the grid or without PRPS.
int32_t cell_material(const std::array<int32_t, 3>& c) {
  // The 0 falls below 100, so a place outside the grid is treated like a gas by the tests in
  // zone_properties.
  if (T.fields.prps == 0 || outside_grid(c)) return 0;
  return number_of(cell_value(T.fields.prps, c));
}

// Guards the index into matslt: a number goes to register_material only when it lies in
// 1..NMATNO_OPTICAL; any other stops the run with the zone named.
bool registered(int32_t k, int32_t m, const char* what) {
  if (m >= 1 && m <= NMATNO_OPTICAL) {
    register_material(m);
    return true;
  }
  return zone_stop(k, std::string(what) + " " + std::to_string(m) +
                          " is not a material number from 1 to 500.");
}

// Steps 2 to 7 of a zone with EMIS stored: properties, the move across the face, class and
// thickness, markers.
bool zone_properties(int32_t k, ZoneCells& z, bool& first_temperature) {
  const std::string_view name = NAMPAT[z.patch].view();
  float c = 0.0f, v = 0.0f;
  // The EMIS entry carries two things: the size of its coefficient is the surface's material
  // number, and the sign of its value selects what the value means.
  GETCVN(name, T.fields.n_emis, c, v);
  c = std::fabs(c);
  if (c < 100.0f) {
    WRSTAR();
    WRBLNK();
    list_line_to_print_unit({"SURFACE OF ZONE", k, " IS MATERIAL", c});
    list_line_to_print_unit({"CHECK VALUE OF EMIS FOR ZONE"});
    error_stop(1, StopScope::program);
  }
  if (!registered(k, number_of(c), "its EMIS coefficient")) return false;
  // A negative value is a layer thickness, any other a temperature. With v = -0.004 the thickness
  // is 0.004 and the temperature takes the floor of 300; with v = 450 the temperature is 450 and
  // no thickness is given.
  const bool given = v < 0.0f;
  T.given_thickness_last = given;
  if (given) PPROP(k, 3) = std::fabs(v);
  // Columns 2 and 4 start equal. Column 4 is replaced below by the PRPS material of the first cell
  // where that is looked up, and set_up measures a thickness only if both are 200 or more.
  PPROP(k, 2) = PPROP(k, 4) = c;
  PPROP(k, 5) = std::max(v, static_cast<float>(MIN_TEMPERATURE));
  // The first zone assigns instead of comparing, because tmin and tmax still hold the values of an
  // earlier call or their initial zeros.
  T.tmin = first_temperature ? PPROP(k, 5) : std::min(T.tmin, PPROP(k, 5));
  T.tmax = first_temperature ? PPROP(k, 5) : std::max(T.tmax, PPROP(k, 5));
  first_temperature = false;
  float ct = 0.0f, vt = 0.0f;
  GETCVN(name, T.fields.n_tem1, ct, vt);
  if (T.fields.prps != 0 && ISTLPN(1, vt) && cell_value(T.fields.prps, z.lo) < 100.0f) {
    WINLIN("ERROR STOP: see RESULT file", true);
    list_line_to_print_unit({"Patch ", name, " should be inside conducting solid"});
    error_stop(1);
  }
  // Without one of these TEM1 entries the zone is handed to the cells on the other side of the
  // same face: EAST of the cells at ix = 4 becomes WEST of those at ix = 5. The change is made in
  // setup_zone itself, so zone_area sees it as well. On a boundary face the new cells lie outside
  // the grid.
  if (!(ISTLPN(1, vt) || ISTLPN(3, ct) || ISTLPN(4, ct))) {
    z.lo = across(z.lo, z.t);
    z.hi = across(z.hi, z.t);
    z.t = opposite_face(z.t);
  }
  const int32_t first = cell_material(z.lo);
  const int32_t zone_material = number_of(PPROP(k, 2));
  // Three cases. An opaque surface without a thickness is opaque outright. A given thickness with
  // a gas, or nothing, in the first cell is used as it stands: material 210 with 0.004 gives
  // PPROP(k, 1) = 0.004. Everything else depends on the PRPS material of the cell.
  if (!given && zone_material < 200) {
    PPROP(k, 1) = OPAQUE_LAYER;
  } else if (given && first < 100) {
    // Face types run from 2 to 7, so column 1 of RELPAT is free to hold this flag. The marker step
    // below reads it and then leaves the opposite face unsuppressed.
    RELPAT(k, 1) = 1;
    PPROP(k, 1) = zone_material < 200 ? OPAQUE_LAYER : PPROP(k, 3);
  } else {
    if (given) {
      RELPAT(k, 1) = 0;
      if (T.fields.tem1 != 0 && !outside_grid(z.lo))
        PPROP(k, 5) = std::max(cell_value(T.fields.tem1, z.lo), static_cast<float>(MIN_TEMPERATURE));
    }
    if (T.fields.prps != 0) {
      PPROP(k, 4) = static_cast<float>(first);
      if (first >= 1 && !registered(k, first, "the PRPS material of its first cell")) return false;
      // When the cell and the surface are the same semitransparent material, PPROP(k, 1) stays 0
      // here and layer_thickness fills it later. When they differ, an opaque or gas cell makes the
      // zone opaque, and a semitransparent one needs a given thickness.
      if (first != zone_material) {
        if (first < 200) {
          PPROP(k, 1) = OPAQUE_LAYER;
        } else if (!given) {
          WRTX80(T.geometry == CastGeometry::axisymmetric ? "THICKNESS OF LAYER NOT GIVEN !!"
                                                          : "THICKNESS OF LAYER NOT GIVEN");
          error_stop(1);
        }
      }
    }
  }
  // Markers: the first zone on a cell writes its number; the face table names who lies where.
  bool ok = true;
  // An outside cell has no word in the EMIS field, so only the zone's own row of RELPAT records
  // it.
  each_cell(z, [&](const std::array<int32_t, 3>& cell) {
    if (!ok) return;
    if (outside_grid(cell)) {
      RELPAT(k, z.t) = k;
      return;
    }
    int32_t m = cell_marker(cell);
    if (m == 0) {
      RELPAT(k, z.t) = k;
      // Within a slab y runs fastest, then x, and the location is that of the word before the
      // first cell. With NY = 10, cell (3, 4, 1) is at emis + 24.
      F[T.fields.emis + int64_t{cell[2] - 1} * NFM + int64_t{cell[0] - 1} * NY + cell[1]] =
          static_cast<float>(k);
      m = k;
      if (RELPAT(k, 1) != 1) RELPAT(k, opposite_face(z.t)) = -1;
    } else {
      // The cell keeps the number of the earlier zone, and that zone's row points to this one. If
      // zone 2 lies on the EAST face of a cell marked 1, both RELPAT(1, 2) and RELPAT(2, 2) become
      // 2.
      RELPAT(m, z.t) = k;
      RELPAT(k, z.t) = k;
    }
    PPROP(RELPAT(m, z.t), 1) = PPROP(k, 1);
  });
  return ok;
}

float face_area(int32_t t, const std::array<int32_t, 3>& c) {
  if (T.geometry == CastGeometry::planar) {
    const auto ij = in_plane(c);
    return planar_face(t, ij[0], ij[1]).length();
  }
  if (T.geometry == CastGeometry::axisymmetric) return ring_element(t, c[1], c[2]).area;
  return cast_face(c, t).area;
}

bool zone_area(int32_t k, const ZoneCells& z) {
  float area = 0.0f;
  if (T.geometry == CastGeometry::axisymmetric && !BFC) {
    // The zone's two end corners: a surface of revolution between them.
    const RingElement first = ring_element(z.t, z.lo[1], z.lo[2]);
    const RingElement last = ring_element(z.t, z.hi[1], z.hi[2]);
    // Pi times the sum of the end radii times the slant length. A cylinder of radius 0.5 and
    // length 2 gives pi * 1.0 * 2 = 6.283.
    area = static_cast<float>(3.1415927 * (first.ra + last.rb) *
                              std::hypot(last.rb - first.ra, last.zb - first.za));
  } else {
    each_cell(z, [&](const std::array<int32_t, 3>& c) { area += face_area(z.t, c); });
  }
  ZAREA(k) = area;
  // The area is a divisor in reciprocal_fill. Written as a negated comparison, the test also
  // catches a NaN.
  if (!(area > 0.0f) || !std::isfinite(area))
    return zone_stop(k, "its surface has no area (a face on the axis?).");
  return true;
}

// ---- Layer thickness --------------------------------------------------------------------------

float layer_distance(int32_t t, const std::array<int32_t, 3>& start,
                     const std::array<int32_t, 3>& stop) {
  // The distance runs between faces of the same type on two cells. If stop is the first cell
  // beyond a layer, that face is the layer's far side: from EAST of cell 5 to EAST of cell 2 spans
  // cells 3, 4 and 5. Rings use the midpoints of the elements.
  if (T.geometry == CastGeometry::axisymmetric) {
    const RingElement a = ring_element(t, start[1], start[2]), b = ring_element(t, stop[1], stop[2]);
    return std::hypot(0.5f * (a.ra + a.rb - b.ra - b.rb), 0.5f * (a.za + a.zb - b.za - b.zb));
  }
  if (T.geometry == CastGeometry::planar) {
    const auto s = in_plane(start), e = in_plane(stop);
    const PlanarFace a = planar_face(t, s[0], s[1]), b = planar_face(t, e[0], e[1]);
    // Planar faces are compared at their start corners, not at their midpoints.
    return std::hypot(a.su - b.su, a.sv - b.sv);
  }
  const Vec3 d = cast_face(start, t).aim - cast_face(stop, t).aim;
  return std::sqrt(dot(d, d));
}

// Walks from the zone's middle cell, away from its face, until the material or the layer ends. It
// takes the cells from the patch again, not the moved ones in setup_zone. It reads other zones'
// markers and RELPAT rows, so it may run only after every zone has been through zone_properties.
void layer_thickness(int32_t k) {
  ZoneCells z;
  if (!zone_patch_cells(k, z)) return;
  std::array<int32_t, 3> cell{};
  // Integer division rounds towards the low cell: a range of 3 to 6 starts at 4.
  for (size_t a = 0; a < 3; ++a) cell[a] = z.lo[a] + (z.hi[a] - z.lo[a]) / 2;
  const std::array<int32_t, 3> start = cell;
  const int32_t material = T.fields.prps != 0 ? number_of(cell_value(T.fields.prps, start)) : 0;
  const auto a = static_cast<size_t>(face_axis(z.t));
  const int32_t step = -face_side(z.t);
  int32_t mp = cell_marker(start);
  while (true) {
    cell[a] += step;
    if (outside_grid(cell)) break;
    if (T.fields.prps != 0) {
      const float v = cell_value(T.fields.prps, cell);
      // The size test comes before the conversion because converting a NaN or a value too large
      // for an int is undefined.
      if (!(std::fabs(v) < 2.0E9f) || static_cast<int32_t>(v) != material) break;
    }
    const int32_t m = cell_marker(cell);
    // Two layers of the same material can touch, and PRPS does not show the joint. It is
    // recognised by two different markers in a row, with a zone on this face type of the new cell
    // and one on the opposite face of the cell before.
    if (m != 0 && mp != 0 && m != mp && RELPAT(m, z.t) >= 1 && RELPAT(mp, opposite_face(z.t)) >= 1)
      break;
    mp = m;
  }
  PPROP(k, 1) = layer_distance(z.t, start, cell);
}

// ---- Optics -------------------------------------------------------------------------------------

void black_zones() {
  // One band takes the whole weight. Emissivity 1 and reflectivity 0 leave 1 - EMS - RFL = 0, so
  // nothing is transmitted.
  V().nbst = V().nball = 1;
  IBST(1) = IBALL(1) = 1;
  for (int32_t k = 1; k <= T.nzone; ++k) {
    EMS(k, 1) = 1.0f;
    RFL(k, 1) = 0.0f;
    WGT(k, 1) = 1.0f;
  }
}

void optics() {
  if (T.fields.emis == 0) {
    black_zones();
    return;
  }
  const std::string name(T.geometry == CastGeometry::axisymmetric ? "OPTICDAT" : "opticdat");
  // The eight-letter name is filled with 72 blanks to match the length of 80 passed to RDOPTC.
  const std::string file = name + std::string(80 - name.size(), ' ');
  ViewFactorTables& v = V();
  // This needs the material slots and the temperature range gathered over all zones. It goes
  // before PATOPC, which is handed the same bands and optical table.
  RDOPTC(file, 80, v.nbst, v.nball, v.iball, v.ibst, T.matslt, T.JSPECF, T.nmat, T.tmin, T.tmax,
         T.optab, JLMX, NSPINT, MAXMAT_OPTICAL, NMATNO_OPTICAL);
  PATOPC(T.nzone, v.nbst, v.nball, v.iball, v.ibst, T.matslt, COHERENCE_LENGTH, T.JSPECF,
         T.relpat, T.pprop, v.rfl, v.ems, v.wgt, T.optab, JPTHMX, NSPINT, MAXMAT_OPTICAL,
         NMATNO_OPTICAL);
}

// The order matters: the geometry decides which face types a zone may have, the zones must be
// taken in number order because the first on a cell marks it, and the optics need the finished
// PPROP and RELPAT.
bool set_up() {
  read_settings();
  clear_tables();
  if (NZ > MAX_GRID || NX > MAX_GRID || NY > MAX_GRID) {
    // The number printed counts corners, not cells: 300 cells in the longest direction ask for
    // JCOR = 301.
    limit_stop(" Increase JCOR in GXVIEW to =", std::max({NX, NY, NZ}) + 1);
  }
  if (!open_report()) return false;
  IZ = 1;
  find_fields();
  if (!number_zones()) return false;
  choose_geometry();
  bool first_temperature = true;
  for (int32_t k = 1; k <= T.nzone; ++k) {
    ZoneCells& z = setup_zone[static_cast<size_t>(k)];
    if (!zone_patch_cells(k, z)) return false;
    if (T.fields.emis != 0 && !zone_properties(k, z, first_temperature)) return false;
    if (!zone_area(k, z)) return false;
  }
  if (T.fields.emis != 0 || T.fields.prps != 0)
    for (int32_t k = 1; k <= T.nzone; ++k)
      if (number_of(PPROP(k, 2)) >= 200 && number_of(PPROP(k, 4)) >= 200) layer_thickness(k);
  optics();
  return true;
}

}  // namespace

// Mode 0 ends after the set-up. Mode 2 skips the tracing and goes straight to the exchange matrix
// with the view factors already in the tables. Any other mode traces first. The set-up runs in
// every mode.
void GXVIEW(int32_t& mode) {
  NAMSUB = "GXVIEW";
  if (!set_up()) return;
  if (mode == 0) return;
  if (mode != 2) {
    T.MIRX = T.settings.XMIR ? -1 : 1;
    T.MIRY = T.settings.YMIR ? -1 : 1;
    T.MIRZ = T.settings.ZMIR ? -1 : 1;
    if (T.geometry == CastGeometry::three_d) cast_three_d();
    else if (T.geometry == CastGeometry::planar) cast_planar();
    else cast_rings();
    // Closes the view-factor test once every source zone's column has been handed to it, and
    // before the exchange matrix uses the factors.
    view_factor_test_end();
  }
  exchange_matrix_from_view_factors();
}

// ---- Pair ranges shared by the tracing ---------------------------------------------------------

int32_t first_target(int32_t itz) { return T.settings.RECIP ? itz : 1; }

// With RECIP the transposed entry is cleared too, since no later source traces that pair. Without
// it, that entry belongs to another source's column, perhaps one already finished, and must be
// left alone.
void clear_pair_range(int32_t itz) {
  for (int32_t jtz = first_target(itz); jtz <= T.nzone; ++jtz)
    for (int32_t b = 1; b <= JLMX; ++b) {
      GVIEW(jtz, itz, b) = 0.0f;
      if (T.settings.RECIP && itz < jtz) GVIEW(itz, jtz, b) = 0.0f;
    }
}

// Area times view factor is the same in both directions. With areas 2 for itz and 4 for jtz, a
// traced GVIEW(jtz, itz, b) of 0.4 gives 0.4 * 2 / 4 = 0.2. The pair of a zone with itself needs
// no fill.
void reciprocal_fill(int32_t itz, int32_t jtz) {
  if (!T.settings.RECIP || itz >= jtz) return;
  for (int32_t b = 1; b <= JLMX; ++b)
    GVIEW(itz, jtz, b) = GVIEW(jtz, itz, b) * ZAREA(itz) / ZAREA(jtz);
}

}  // namespace braxo
