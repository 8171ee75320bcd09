// VIEW2D: two-dimensional view factors of the general zone routine, by crossed strings of
// half-faces with rays walked cell by cell through the plane.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "bfc/body_fitted_slab.hpp"
#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "models/radiation/gauss_jordan.hpp"
#include "models/radiation/gebhart_exchange.hpp"
#include "models/radiation/optical_files.hpp"
#include "models/radiation/patch_optics.hpp"
#include "models/radiation/ray_cast_tables.hpp"
#include "models/radiation/surface_zones.hpp"
#include "models/radiation/view_factor_routines.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/field_file_errors.hpp"
#include "rundata/layout/layout_passes.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/patch/patch_access.hpp"
#include "util/per_run.hpp"

namespace braxo {
namespace {

constexpr int32_t NZMAX = NPAT_VIEW2D;  // zones
constexpr int32_t NCMAX = 99;           // cells in each direction of the plane
constexpr int32_t NCOR = 100;           // corner table: indices 0..99
constexpr int32_t NBMAX = JLMX_VIEW2D;  // semitransparent bands
constexpr float SIGMA = 5.67E-8f;
// Layer thickness stored in PP(k, 1) for zones treated as opaque, so that zones with and without a
// real layer share one column for the optics.
constexpr float OPAQUE = 1.0E6f;

// The tables of one call.
struct View2DTables {
  int32_t nzone = 0, n1 = 0, n2 = 0;
  // Grid directions of the plane's two axes, 0 for x, 1 for y, 2 for z. plane_and_corners sets
  // them, and the cell, face and corner helpers go through them, so nothing that uses those
  // helpers may run earlier.
  int32_t axis_u = 0, axis_v = 1;
  int32_t prps = 0, emms = 0, epor = 0, npor = 0, hpor = 0;  // variable numbers (0: not stored)
  std::array<float, NCOR * NCOR> xc{}, yc{};
  // Columns as zone_setup fills them: 1 layer thickness, 2 material number, 3 coating thickness, 4
  // material behind the zone, 5 temperature of at least 300.
  std::array<float, NZMAX * 7> pprop{};   // PPROP(k, c), c = 1..5 (7 columns for the optics)
  std::array<float, NZMAX * 7> relpat{};  // COATF in column 1, for PATOPT
  // Serial number of a material, in the order the zones first name it; 0 marks a material that is
  // not in use.
  std::array<int32_t, NMATNO_OPTICAL> matslt{};
  // Zone lying on face f of the cells that carry marker z, 0 for none. Row 0 exists because marker
  // 0, an unmarked cell, is a valid index. The walk uses the table to turn an entry face and a
  // marker into a layer.
  std::array<int32_t, 8 * (NZMAX + 1)> zmap{};  // ZMAP(f, z), f = 2..7
  int32_t nbst = 1, nball = 1, nmat = 0;
  std::array<int32_t, NSPECTRAL> iball{}, ibst{};
  std::array<float, NZMAX * NSPECTRAL> ems{}, rfl{}, wgt{};
  std::array<float, MAXMAT_OPTICAL * NSPECTRAL * OPTAB_COLUMNS> optab{};
  float tmin = 0.0f, tmax = 0.0f;
  // Each zone overwrites this flag, so PATOPT receives the value left by the last zone set up.
  bool coating_last = false;
  std::array<float, NZMAX> area{};
  std::array<float, NZMAX * NZMAX * NBMAX> gview{};
  // For one spectral band a and b hold the matrix and the right-hand side, and b is replaced by
  // the solution; r sums the bands' exchange terms.
  std::array<float, NZMAX * NZMAX> a{}, b{}, r{};
};
// Shared by the helpers below instead of being passed around. VIEW2D resets it on entry, so
// nothing here carries over from one call to the next.
View2DTables X;
const PerRun per_run{with_fields, X};

float& PP(int32_t k, int32_t c) { return X.pprop[static_cast<size_t>((k - 1) + (c - 1) * NZMAX)]; }
float& COATF(int32_t k) { return X.relpat[static_cast<size_t>(k - 1)]; }
int32_t& ZMAP(int32_t f, int32_t z) { return X.zmap[static_cast<size_t>(f + 8 * z)]; }
float& XC(int32_t i, int32_t j) { return X.xc[static_cast<size_t>(i + NCOR * j)]; }
float& YC(int32_t i, int32_t j) { return X.yc[static_cast<size_t>(i + NCOR * j)]; }
float& EM(int32_t k, int32_t m) { return X.ems[static_cast<size_t>((k - 1) + (m - 1) * NZMAX)]; }
float& RF(int32_t k, int32_t m) { return X.rfl[static_cast<size_t>((k - 1) + (m - 1) * NZMAX)]; }
float& WG(int32_t k, int32_t m) { return X.wgt[static_cast<size_t>((k - 1) + (m - 1) * NZMAX)]; }
float& GV(int32_t i, int32_t j, int32_t b) {
  return X.gview[static_cast<size_t>((i - 1) + NZMAX * ((j - 1) + NZMAX * (b - 1)))];
}
float& MA(int32_t c, int32_t a) { return X.a[static_cast<size_t>((c - 1) + (a - 1) * NZMAX)]; }
float& MB(int32_t c, int32_t a) { return X.b[static_cast<size_t>((c - 1) + (a - 1) * NZMAX)]; }
float& MR(int32_t c, int32_t a) { return X.r[static_cast<size_t>((c - 1) + (a - 1) * NZMAX)]; }

// ---- The plane ----------------------------------------------------------------------------------

// Cell (i, j) of the plane as whole-grid indices.
std::array<int32_t, 3> grid_cell(int32_t i, int32_t j) {
  std::array<int32_t, 3> c = {1, 1, 1};
  c[static_cast<size_t>(X.axis_u)] = i;
  c[static_cast<size_t>(X.axis_v)] = j;
  return c;
}
bool in_plane_cell(int32_t i, int32_t j) { return i >= 1 && i <= X.n1 && j >= 1 && j <= X.n2; }
// LNEGZ gives the negated start of the variable's slab, hence the sign change; within the slab IY
// runs fastest, counted from 1. The indices are not checked, so callers have to pass a cell of the
// plane.
float value_at(int32_t n, int32_t i, int32_t j) {
  const auto c = grid_cell(i, j);
  return F[-int64_t{LNEGZ(n, c[2])} + int64_t{c[0] - 1} * NY + c[1]];
}
void set_value(int32_t n, int32_t i, int32_t j, float v) {
  const auto c = grid_cell(i, j);
  F[-int64_t{LNEGZ(n, c[2])} + int64_t{c[0] - 1} * NY + c[1]] = v;
}
int32_t material_at(int32_t i, int32_t j) {
  if (X.prps == 0 || !in_plane_cell(i, j)) return 0;
  const float v = value_at(X.prps, i, j);
  // The size test comes before the conversion because a float beyond the int32_t range, or a NaN,
  // has no defined integer value. Such values become -1; others lose their fraction, so 198.7
  // gives 198.
  return std::fabs(v) < 2.0E9f ? static_cast<int32_t>(v) : -1;
}
// The zone marker of a cell; a value that is not a zone number stops the run naming the cell.
int32_t marker_at(int32_t i, int32_t j) {
  if (X.emms == 0 || !in_plane_cell(i, j)) return 0;
  const float v = value_at(X.emms, i, j);
  const int32_t m = std::fabs(v) < 2.0E9f ? static_cast<int32_t>(v) : -1;
  if (m < 0 || m > X.nzone) {
    WRTX80("VIEW2D: cell (" + std::to_string(i) + "," + std::to_string(j) +
           ") of the plane holds the zone marker " + CVTX13(v) + " in EMMS:");
    WRTX80("a marker must be a zone number from 0 to " + std::to_string(X.nzone) + ".");
    error_stop(1);
  }
  return m;
}

// In-plane direction (1 or 2) and side (1 low, 2 high) of a face code; 0 for a face normal to
// the plane.
int32_t direction_of(int32_t f) {
  const int32_t a = face_axis(f);
  return a == X.axis_u ? 1 : (a == X.axis_v ? 2 : 0);
}
// Even codes (EAST, NORTH, HIGH) are the high side of their direction, odd codes the low side.
int32_t side_of(int32_t f) { return f % 2 == 0 ? 2 : 1; }
// The face code of in-plane direction d, side p.
int32_t face_code(int32_t d, int32_t p) {
  const int32_t a = d == 1 ? X.axis_u : X.axis_v;
  // In an x-z plane, direction 2 is axis 2, so its low side gives 2 + 4 + 1 = 7, LOW, and its high
  // side gives 6, HIGH.
  return 2 + 2 * a + (p == 2 ? 0 : 1);
}

struct Segment {
  float pu, pv, qu, qv;
};
// Face f of cell (i, j): west (i-1,j-1)-(i-1,j), east (i,j-1)-(i,j), south (i-1,j-1)-(i,j-1),
// north (i-1,j)-(i,j).
Segment face_segment(int32_t f, int32_t i, int32_t j) {
  const int32_t d = direction_of(f), high = side_of(f) == 2 ? 1 : 0;
  const auto at = [](int32_t a, int32_t b) {
    // Cells 1..99 use corners 0..99; the clamp keeps the lookup inside the tables if a cell beyond
    // the plane is passed.
    a = std::clamp(a, 0, NCOR - 1);
    b = std::clamp(b, 0, NCOR - 1);
    return std::array<float, 2>{XC(a, b), YC(a, b)};
  };
  std::array<float, 2> p{}, q{};
  if (d == 1) {
    p = at(i - 1 + high, j - 1);
    q = at(i - 1 + high, j);
  } else {
    p = at(i - 1, j - 1 + high);
    q = at(i, j - 1 + high);
  }
  return {p[0], p[1], q[0], q[1]};
}
float length(const Segment& s) { return std::hypot(s.qu - s.pu, s.qv - s.pv); }

// ---- Set-up ------------------------------------------------------------------------------------

[[gnu::cold, noreturn]] void zone_stop(int32_t k, const std::string& what) {
  // The patch name is found through RPNO, so number_zones must have run before this message can be
  // given.
  WRTX80("VIEW2D: radiation zone " + std::to_string(k) + " (patch " +
         std::string(NAMPAT[zone_patch(k)].trimmed()) + "):");
  WRTX80(what);
  error_stop(1);
}

bool open_report() {
  recio::OpenOptions o;
  o.file = "rad.dat";
  o.status = recio::FileStatus::Unknown;
  const int status = recio::open_unit(RAD_DAT_UNIT, o);
  if (status == recio::IO_OK) return true;
  field_file_open_failed("rad.dat", status);
}

void find_stores() {
  // A variable that exists but has no storage counts as absent: later code tests the number
  // against 0 and then reads F directly.
  const auto stored = [](const char* name) {
    const int32_t n = IVARNM(name);
    return n > 0 && LSTORD(n) ? n : 0;
  };
  X.prps = stored("PRPS");
  X.emms = stored("EMMS");
  X.epor = stored("EPOR");
  X.npor = stored("NPOR");
  X.hpor = stored("HPOR");
  if (NULLPR) return;
  list_line_to_print_unit({"Print-out from sub-routine VIEW2D"});
  WRSTAR();
  list_line_to_print_unit({"Store PRPS=", X.prps != 0});
  list_line_to_print_unit({"Store EMMS=", X.emms != 0});
  list_line_to_print_unit({"Store EPOR=", X.epor != 0});
  list_line_to_print_unit({"Store NPOR=", X.npor != 0});
  list_line_to_print_unit({"Store HPOR=", X.hpor != 0});
  list_line_to_print_unit({"GBHMTX=", 0});
  list_line_to_print_unit({"JSPECF=", 0});
}

bool number_zones() {
  int32_t k = 0;
  for (int32_t ip = 1; ip <= std::clamp<int32_t>(NUMPAT, 0, MAX_NPNAM); ++ip) {
    if (!name_begins(NAMPAT[ip], "@RI")) continue;
    ++k;
    // Counting goes on past both limits, so that the message below can give the size needed, while
    // RPNO is written only inside its NZONE entries.
    if (k <= NZMAX && k <= NZONE) RPNO(k) = static_cast<float>(ip);
  }
  if (k > NZMAX) {
    WRSTAR();
    WRBLNK();
    list_line_to_print_unit({" Increase the zone limit of VIEW2D (50) to =", k});
    error_stop(1, StopScope::program);
  }
  // With 7 patches and NZONE 5 the first 5 patches are treated as zones.
  X.nzone = std::min(k, NZONE);
  return true;
}

bool plane_and_corners() {
  if (!CARTES) {
    WRTX80("Cylindrical not coded yet");
    error_stop(1);
  }
  // The first direction of one cell is dropped, tested in the order z, y, x. A grid with both NZ
  // and NY equal to 1 therefore gives an x-y plane with a single row of cells.
  if (NZ == 1) X.axis_u = 0, X.axis_v = 1;
  else if (NY == 1) X.axis_u = 0, X.axis_v = 2;
  else if (NX == 1) X.axis_u = 1, X.axis_v = 2;
  else {
    WRTX80("3D  not coded yet");
    error_stop(1);
  }
  const int32_t sizes[3] = {NX, NY, NZ};
  X.n1 = sizes[X.axis_u];
  X.n2 = sizes[X.axis_v];
  if (X.n1 > NCMAX || X.n2 > NCMAX) {
    WRSTAR();
    WRBLNK();
    list_line_to_print_unit({" Increase the corner tables of VIEW2D (99 cells) to =",
                             std::max(X.n1, X.n2)});
    error_stop(1, StopScope::program);
  }
  const int32_t kptr[3] = {KXXU, KYYV, KZZW};
  const auto position = [&](int32_t axis, int32_t i) {
    // The coordinate stores are indexed from 1 and give the far side of cell i, so corner 0 is the
    // origin and has no entry.
    return i == 0 ? 0.0f : F[int64_t{kptr[axis]} + i];
  };
  for (int32_t i = 0; i <= X.n1; ++i)
    for (int32_t j = 0; j <= X.n2; ++j) {
      if (BFC) {
        // Corner (i+1, j+1) of the plane, taken along the plane's own directions.
        std::array<int32_t, 3> c = {1, 1, 1};
        c[static_cast<size_t>(X.axis_u)] = i + 1;
        c[static_cast<size_t>(X.axis_v)] = j + 1;
        const float p[3] = {CORNX(c[0], c[1], c[2]), CORNY(c[0], c[1], c[2]),
                            CORNZ(c[0], c[1], c[2])};
        XC(i, j) = p[X.axis_u];
        YC(i, j) = p[X.axis_v];
      } else {
        XC(i, j) = position(X.axis_u, i);
        YC(i, j) = position(X.axis_v, j);
      }
    }
  // A direction of one cell is stretched to stand for walls of practically endless length, so that
  // almost nothing escapes at the ends. Two facing walls 1 apart then have a view factor of about
  // (100000 - 1) / 100000 = 0.99999 instead of one that depends on the cell's real width.
  if (!BFC && X.n1 == 1)
    for (int32_t j = 0; j <= X.n2; ++j) XC(1, j) = 100000.0f;
  if (!BFC && X.n2 == 1)
    for (int32_t i = 0; i <= X.n1; ++i) YC(i, 1) = 100000.0f;
  return true;
}

// A zone's face code and its cells in the plane.
struct Zone2D {
  int32_t f = 0;
  int32_t i0 = 1, i1 = 1, j0 = 1, j1 = 1;
  void move(int32_t by_i, int32_t by_j) { i0 += by_i, i1 += by_i, j0 += by_j, j1 += by_j; }
  // One cell across the face (east +1 in I, west -1, north +1 in J, south -1), the code reversed.
  void across_face() {
    const int32_t step = side_of(f) == 2 ? 1 : -1;
    if (direction_of(f) == 1) move(step, 0);
    else move(0, step);
    // Shifting the cells and reversing the code together keep the zone on the same physical face:
    // the EAST face of cell 4 is the WEST face of cell 5. A second call therefore undoes the
    // first, which zone_setup relies on for coatings.
    f = opposite_face(f);
  }
};

bool read_zone(int32_t k, Zone2D& z) {
  const int32_t ip = zone_patch(k);
  z.f = number_of(patch_word(ip, 2) - 0.1f) % 15;
  // A face normal to the plane has direction 0 and cannot be drawn as a segment, so it is refused
  // along with codes outside 2..7.
  if (z.f < 2 || z.f > 7 || direction_of(z.f) == 0) {
    zone_stop(k, "its patch type is not a face of the plane.");
  }
  const ZoneRange r = patch_range(ip);
  const int32_t lo[3] = {r.ixf, r.iyf, r.izf}, hi[3] = {r.ixl, r.iyl, r.izl};
  // The patch's range in the dropped direction is left out, as that direction has a single cell.
  z.i0 = lo[X.axis_u], z.i1 = hi[X.axis_u], z.j0 = lo[X.axis_v], z.j1 = hi[X.axis_v];
  if (z.i0 < 1 || z.i0 > z.i1 || z.i1 > X.n1 || z.j0 < 1 || z.j0 > z.j1 || z.j1 > X.n2) {
    zone_stop(k, "its cells are not a range of cells of the plane.");
  }
  return true;
}

void register_material(int32_t m) {
  int32_t& slot = X.matslt[static_cast<size_t>(m - 1)];
  if (slot != 0) return;
  // Materials 198, 402, 198 in turn give 198 slot 1 and 402 slot 2; the third call returns above
  // without a change. The caller must have checked that m is in 1..NMATNO_OPTICAL.
  slot = 1 + *std::max_element(X.matslt.begin(), X.matslt.end());
}

// The layer of material m from the middle cell of the zone's range, away from its face: the
// distance from the face-side corner of the first cell to the far corner of the last.
float layer_thickness(const Zone2D& z, int32_t m) {
  int32_t i = (z.i0 + z.i1) / 2, j = (z.j0 + z.j1) / 2;
  // The walk goes into the cell and away from the zone's face, so a high-side face steps down. For
  // a WEST face at cell 6 with the material in cells 6, 7 and 8, it ends at li = 8 and measures
  // from corner 5 to corner 8: 0.3 for cells 0.1 wide.
  const int32_t d = direction_of(z.f), step = side_of(z.f) == 2 ? -1 : 1;
  const Segment start = face_segment(z.f, i, j);
  int32_t li = i, lj = j;
  while (in_plane_cell(i, j) && material_at(i, j) == m) {
    // The last matching cell is kept because i, j end one cell too far. If the first cell does not
    // match, the result is the width of that one cell.
    li = i, lj = j;
    if (d == 1) i += step;
    else j += step;
  }
  const Segment far = face_segment(opposite_face(z.f), li, lj);
  return std::hypot(far.pu - start.pu, far.pv - start.pv);
}

bool zone_setup(int32_t k, bool& first_temperature) {
  Zone2D z;
  if (!read_zone(k, z)) return false;
  float c = 0.0f, v = 0.0f;
  // The zone's EMMS entry carries two things: the coefficient is its material number, and the
  // value is its temperature when positive or its coating thickness when negative.
  GETCVN(NAMPAT[zone_patch(k)].view(), X.emms, c, v);
  if (c < 100.0f) layout::list_line_to_screen_unit({"SURFACE", k, " CANNOT BE A GAS!"});
  const int32_t m = number_of(c - 0.1f);
  if (m < 1 || m > NMATNO_OPTICAL) {
    zone_stop(k, "its EMMS coefficient " + CVTX13(c) + " is not a material number from 1 to 500.");
  }
  register_material(m);
  PP(k, 2) = c;
  const bool coating = v < 0.0f;
  X.coating_last = coating;
  if (coating) PP(k, 3) = std::fabs(v);
  // A coated zone has a negative value and so gets 300 here: -0.002 gives thickness 0.002 and
  // temperature 300, while 850 gives temperature 850 and no coating.
  PP(k, 5) = std::max(v, 300.0f);
  X.tmin = first_temperature ? PP(k, 5) : std::min(X.tmin, PP(k, 5));
  X.tmax = first_temperature ? PP(k, 5) : std::max(X.tmax, PP(k, 5));
  // The first zone sets both ends of the temperature range; starting from the 0.0 of the fresh
  // tables would hold tmin at 0.
  first_temperature = false;
  if (X.prps != 0) {
    z.across_face();
    // The first cell of the shifted range stands for the whole zone. It may lie outside the plane
    // for a zone on the boundary, where material_at returns 0.
    const int32_t behind = material_at(z.i0, z.j0);
    if (coating && behind < 100) {
      COATF(k) = 1.0f;
      // With nothing solid behind it, the coating belongs to the cell beside the patch, so the
      // zone goes back to where it was and the markers below are written there.
      z.across_face();
      PP(k, 1) = m >= 400 ? std::fabs(v) : OPAQUE;
    } else if (m < 400) {
      PP(k, 1) = OPAQUE;
    } else {
      // Here the zone's material is semitransparent (400 or above), so what lies behind it
      // matters: it is recorded and registered because the optics need its data too.
      PP(k, 4) = static_cast<float>(behind);
      if (behind >= 1 && behind <= NMATNO_OPTICAL) register_material(behind);
      // A different material below 400 behind the zone makes it opaque. A different
      // semitransparent one needs a given coating thickness. The same material is measured through
      // the cells.
      if (behind != m && behind < 400) {
        PP(k, 1) = OPAQUE;
      } else if (behind != m && !coating) {
        WRTX80("THICKNESS OF LAYER NOT GIVEN ");
        error_stop(1);
      } else {
        PP(k, 1) = layer_thickness(z, m);
      }
    }
  }
  // Zone markers of the cells in the plane, and which zone lies on which face of a marked cell.
  for (int32_t i = z.i0; i <= z.i1; ++i)
    for (int32_t j = z.j0; j <= z.j1; ++j) {
      if (!in_plane_cell(i, j)) continue;
      const int32_t mk = marker_at(i, j);
      if (mk != 0) {
        // The cell was marked earlier, so its marker stays and zone k is entered as the zone on
        // this face of it. One marked block can thus have different zones on its different faces.
        ZMAP(z.f, mk) = k;
        ZMAP(z.f, k) = k;
      } else {
        ZMAP(z.f, k) = k;
        // The marker goes into the EMMS field itself, where later zones and the rays read it. The
        // first zone to reach an unmarked cell therefore owns it, and the order of the patches
        // matters.
        set_value(X.emms, i, j, static_cast<float>(k));
        // A layer without coating can also be entered from its far side, so that face leads to the
        // same zone.
        if (!coating) ZMAP(opposite_face(z.f), k) = k;
      }
      const int32_t owner = ZMAP(z.f, marker_at(i, j));
      if (owner >= 1) PP(owner, 1) = PP(k, 1);
    }
  return true;
}

bool zones_and_optics() {
  if (X.emms == 0) {
    X.nbst = X.nball = 1;
    X.iball[0] = X.ibst[0] = 1;
    // Without EMMS the zones are black: emissivity 1, reflectivity 0 and the full black-body
    // fraction in a single band.
    for (int32_t k = 1; k <= X.nzone; ++k) EM(k, 1) = 1.0f, RF(k, 1) = 0.0f, WG(k, 1) = 1.0f;
    return true;
  }
  bool first_temperature = true;
  for (int32_t k = 1; k <= X.nzone; ++k)
    if (!zone_setup(k, first_temperature)) return false;
  if (!NULLPR) {
    list_line_to_print_unit({"EMMS"});
    std::vector<float> column(static_cast<size_t>(X.n2));
    for (int32_t i = 1; i <= X.n1; ++i) {
      for (int32_t j = 1; j <= X.n2; ++j) column[static_cast<size_t>(j - 1)] = value_at(X.emms, i, j);
      list_line_to_print_unit({std::span<const float>(column)});
    }
  }
  // The reader needs the registered materials and the temperature range, so it must follow the
  // whole loop over zones; PATOPT in turn needs the bands it returns.
  RDOPTL(X.nbst, X.nball, X.iball, X.ibst, X.matslt, false, X.nmat, X.tmin, X.tmax, X.optab);
  PATOPT(X.nzone, X.nbst, X.nball, X.iball, X.ibst, X.matslt, COHERENCE_LENGTH, false,
         X.coating_last, X.relpat, X.pprop, X.rfl, X.ems, X.wgt, X.optab);
  // The band number indexes gview and sizes the ray buffers, both of which hold NBMAX bands.
  X.nbst = std::clamp(X.nbst, 1, NBMAX);
  return true;
}

// ---- The walk -------------------------------------------------------------------------------

// The zone of a view-factor pair: its face, cells on the gas side, inward normal.
struct TracedZone2D {
  Zone2D z;
  float nu = 0.0f, nv = 0.0f;
};

bool traced(int32_t k, TracedZone2D& t) {
  if (!read_zone(k, t.z)) return false;
  // Rays have to start and end in the gas, so a patch laid in a solid cell is moved to the cell on
  // the other side of its face.
  if (X.prps != 0 && value_at(X.prps, t.z.i0, t.z.j0) > 99.0f) t.z.across_face();
  const int32_t d = direction_of(t.z.f), p = side_of(t.z.f);
  // The normal points from the face into its cell. An EAST face has d = 1 and p = 2, an odd sum,
  // so s = -1 and the normal is (-1, 0); a face on the low side of direction 2 also has s = -1,
  // but its nv is (1 - 2) * -1 = +1.
  const float s = (d + p) % 2 == 0 ? 1.0f : -1.0f;
  t.nu = static_cast<float>(2 - d) * s;
  t.nv = static_cast<float>(1 - d) * s;
  return true;
}

struct RayCase {
  int32_t itz, jtz, i1, j1, i2, j2, fi, fj;  // zones, source and target cells and faces
};

[[gnu::cold]] void ray_record(const RayCase& c, int32_t i, int32_t j) {
  layout::list_line_to_screen_unit({c.itz, c.i1, c.j1, ".", c.jtz, c.i2, c.j2, ".", i, j});
}

// The porosity that blocks the crossing into (i, j) through face fe from (pi, pj): the east
// (north, high) fraction of the cell on the low side of the crossing.
bool crossing_closed(int32_t fe, int32_t i, int32_t j, int32_t pi, int32_t pj) {
  // When markers exist, walls are recognised through them and the porosities are not consulted.
  if (X.emms != 0) return false;
  const int32_t axis = face_axis(fe);
  const int32_t n = axis == 0 ? X.epor : (axis == 1 ? X.npor : X.hpor);
  if (n == 0) return false;
  // A ray going from cell 3 to cell 4 enters through the WEST face, so the porosity of cell 3 is
  // read; going back it enters cell 3 through EAST and reads cell 3 again. Both cells must be in
  // the plane.
  const bool current_low = side_of(fe) == 2;
  return current_low ? value_at(n, i, j) == 0.0f : value_at(n, pi, pj) == 0.0f;
}

// One ray from point (pu, pv) in cell (i1, j1) to (tu, tv); tr(b) the transmissions.
void walk(const RayCase& c, float pu, float pv, float tu, float tv, std::span<float> tr) {
  // The ray starts as if it had entered the cell through the source face, so that face is not
  // among the exits tried in the first step.
  int32_t i = c.i1, j = c.j1, pi = 0, pj = 0, fe = c.fi;
  bool has_prev = false;
  int32_t previous = 0;
  // Taking the start cell's own marker as already seen keeps the source zone's layer from
  // weakening its own rays.
  int32_t previous_marker = marker_at(i, j);
  // A straight line crosses fewer than n1 + n2 cells of a Cartesian plane. For 10 by 20 cells the
  // limit is 64; a ray that passes it counts as blocked.
  const int32_t limit = 2 * (X.n1 + X.n2) + 4;
  for (int32_t steps = 0; steps <= limit; ++steps) {
    const bool from_target = has_prev && pi == c.i2 && pj == c.j2;
    if (!in_plane_cell(i, j)) {
      if (from_target) return;
      // A ray that leaves the plane before its target is blocked.
      if (!BFC) {
        layout::list_line_to_screen_unit({"ERROR! RAY HAS MISSED TARGET"});
        ray_record(c, i, j);
      }
      break;
    }
    // Out of the target's cell through the target's face, the ray has arrived, whatever lies
    // beyond (a face between two gas cells too).
    if (from_target && fe == opposite_face(c.fj)) return;
    if (has_prev && crossing_closed(fe, i, j, pi, pj)) break;
    int32_t material = 0, marker = 0, layer_zone = 0;
    if (X.emms != 0) {
      marker = marker_at(i, j);
      // The same marker as before means the ray is still inside the same block, so the material
      // carries over and the layer is not counted twice.
      if (marker == previous_marker) {
        material = previous;
      } else if (marker != 0) {
        // The layer depends on the face through which the block is entered. If no zone lies on
        // that face, the ray goes on with the material it had.
        layer_zone = ZMAP(fe, marker);
        material = layer_zone >= 1 ? number_of(PP(layer_zone, 2) - 0.1f) : previous;
      }
    } else {
      material = material_at(i, j);
    }
    // Materials 100 to 399 are opaque and end the ray: it has arrived if it has just left the
    // target's cell, and is blocked otherwise. Lower numbers let it pass unchanged.
    if (material >= 100 && material < 400) {
      if (from_target) return;
      break;
    }
    if (material >= 400) {
      if (from_target) return;
      if (material != previous && layer_zone >= 1) {
        // A new layer: each semitransparent band once, through its first band of all materials.
        int32_t taken = 0;
        for (int32_t m = 1; m <= std::min(X.nball, NSPECTRAL); ++m) {
          const int32_t b = X.ibst[static_cast<size_t>(m - 1)];
          // With ibst = 1, 1, 2 the first and third spectral bands are used and the second is
          // skipped. This relies on the band numbers not decreasing.
          if (b <= taken || b > static_cast<int32_t>(tr.size())) continue;
          taken = b;
          // The transmitted part is what is neither absorbed nor reflected: emissivity 0.3 and
          // reflectivity 0.1 leave 0.6, and two such layers 0.36. The floor at 0 keeps rounding in
          // the optics from giving a negative factor.
          tr[static_cast<size_t>(b - 1)] *=
              std::max(0.0f, 1.0f - EM(layer_zone, m) - RF(layer_zone, m));
        }
        // A coating has no depth in cells, so the ray counts as being in gas again and a layer
        // right behind it is treated as new.
        if (COATF(layer_zone) == 1.0f) material = 0;
      }
    }
    previous = material;
    previous_marker = marker;
    // Out through one of the other three faces: the opposite one first, then the side ahead.
    const float du = tu - pu, dv = tv - pv;
    const int32_t d = direction_of(fe);
    const float along = d == 1 ? dv : du;
    const int32_t ahead = face_code(3 - d, along >= 0.0f ? 2 : 1);
    const int32_t order[3] = {opposite_face(fe), ahead, opposite_face(ahead)};
    int32_t exit = 0;
    for (int32_t e : order) {
      const Segment s = face_segment(e, i, j);
      // Here t is the place on the face, from 0 to 1, where the ray's line cuts it; TINY avoids a
      // zero division when they are parallel. From (0, 0.25) along (1, 0.5), the face (1, 0)-(1,
      // 1) gives t = 0.75. Nothing tests whether the cut lies ahead of the point, so the order of
      // the faces decides, and the entry face must stay out of it.
      const float t = ((s.pv - pv) * du - (s.pu - pu) * dv) /
                      ((s.pv - s.qv) * du - (s.pu - s.qu) * dv + TINY);
      if (t >= 0.0f && t <= 1.0f) {
        pu = s.pu + t * (s.qu - s.pu);
        pv = s.pv + t * (s.qv - s.pv);
        exit = e;
        break;
      }
    }
    if (exit == 0) {
      ray_record(c, i, j);
      WRTX80("ERROR! RAY HAS MISSED CELL");
      error_stop(1);
    }
    pi = i, pj = j;
    has_prev = true;
    if (direction_of(exit) == 1) i += side_of(exit) == 2 ? 1 : -1;
    else j += side_of(exit) == 2 ? 1 : -1;
    // Leaving through EAST means entering the next cell through WEST.
    fe = opposite_face(exit);
  }
  // Reached from a break or after the step limit: a blocked ray carries nothing in any band,
  // whatever the layers had let through so far.
  std::fill(tr.begin(), tr.end(), 0.0f);
}

float distance(float au, float av, float bu, float bv) { return std::hypot(bu - au, bv - av); }

// Every face pair of zones i and j, four half-face rays each.
void zone_pair(int32_t itz, const TracedZone2D& zi, int32_t jtz, const TracedZone2D& zj) {
  std::array<float, 2 * 2 * NBMAX> tr{};
  const auto trans = [&](int32_t k1, int32_t k2) {
    // One block of NBMAX values for each pair of half-faces, of which the first nbst are used.
    return std::span<float>(&tr[static_cast<size_t>(NBMAX * ((k1 - 1) + 2 * (k2 - 1)))],
                            static_cast<size_t>(X.nbst));
  };
  for (int32_t i1 = zi.z.i0; i1 <= zi.z.i1; ++i1)
    for (int32_t j1 = zi.z.j0; j1 <= zi.z.j1; ++j1) {
      const Segment p = face_segment(zi.z.f, i1, j1);
      for (int32_t i2 = zj.z.i0; i2 <= zj.z.i1; ++i2)
        for (int32_t j2 = zj.z.j0; j2 <= zj.z.j1; ++j2) {
          const Segment q = face_segment(zj.z.f, i2, j2);
          const float du = 0.5f * (q.pu + q.qu - p.pu - p.qu), dv = 0.5f * (q.pv + q.qv - p.pv - p.qv);
          const float l = std::hypot(du, dv) + TINY;
          if (BFC) {
            // On a body-fitted grid the pair is dropped when both faces lie on one grid-aligned
            // line, since they cannot see each other.
            if ((p.pu == p.qu && p.pu == q.pu && p.pu == q.qu) ||
                (p.pv == p.qv && p.pv == q.pv && p.pv == q.qv))
              continue;
          } else if ((du * zi.nu + dv * zi.nv) / l < 1.0E-4f ||
                     -(du * zj.nu + dv * zj.nv) / l < 1.0E-4f) {
            continue;
          }
          const RayCase c{itz, jtz, i1, j1, i2, j2, zi.z.f, zj.z.f};
          for (int32_t k1 = 1; k1 <= 2; ++k1)
            for (int32_t k2 = 1; k2 <= 2; ++k2) {
              const std::span<float> t = trans(k1, k2);
              // The walk multiplies into these values, so they have to start at 1.
              std::fill(t.begin(), t.end(), 1.0f);
              // The ray points lie at the middle of each half-face, 0.25 and 0.75, shifted by one
              // part in 100000 so that rays on a regular grid tend not to run exactly through cell
              // corners, where the choice of exit face is unclear.
              const float a = (static_cast<float>(k1) - 0.5f) / 2.0f * 1.00001f;
              const float b = (static_cast<float>(k2) - 0.5f) / 2.0f * 1.00001f;
              walk(c, p.pu + a * (p.qu - p.pu), p.pv + a * (p.qv - p.pv), q.pu + b * (q.qu - q.pu),
                   q.pv + b * (q.qv - q.pv), t);
            }
          for (int32_t k1 = 1; k1 <= 2; ++k1)
            for (int32_t k2 = 1; k2 <= 2; ++k2) {
              // Half-face k runs from fraction (k-1)/2 to k/2 of its face.
              const float a0 = 0.5f * static_cast<float>(k1 - 1), a1 = 0.5f * static_cast<float>(k1);
              const float b0 = 0.5f * static_cast<float>(k2 - 1), b1 = 0.5f * static_cast<float>(k2);
              const float p1u = p.pu + a0 * (p.qu - p.pu), p1v = p.pv + a0 * (p.qv - p.pv);
              const float p2u = p.pu + a1 * (p.qu - p.pu), p2v = p.pv + a1 * (p.qv - p.pv);
              const float q1u = q.pu + b0 * (q.qu - q.pu), q1v = q.pv + b0 * (q.qv - q.pv);
              const float q2u = q.pu + b1 * (q.qu - q.pu), q2v = q.pv + b1 * (q.qv - q.pv);
              // Crossed strings: the difference between the two pairs of end-to-end distances. Its
              // sign depends on which way the two faces run, hence fabs below. Two facing pieces
              // of length 1 at distance 1 give 1 + 1 - 2 * 1.414 = -0.828, so 0.414 is added for a
              // clear ray.
              const float s = distance(p1u, p1v, q1u, q1v) + distance(p2u, p2v, q2u, q2v) -
                              distance(p1u, p1v, q2u, q2v) - distance(p2u, p2v, q1u, q1v);
              const std::span<float> t = trans(k1, k2);
              for (int32_t b = 1; b <= X.nbst; ++b)
                GV(itz, jtz, b) += 0.5f * t[static_cast<size_t>(b - 1)] * std::fabs(s);
            }
        }
    }
}

bool view_factors() {
  for (int32_t itz = 1; itz <= X.nzone; ++itz) {
    TracedZone2D zi;
    if (!traced(itz, zi)) return false;
    float area = 0.0f;
    for (int32_t i = zi.z.i0; i <= zi.z.i1; ++i)
      for (int32_t j = zi.z.j0; j <= zi.z.j1; ++j) area += length(face_segment(zi.z.f, i, j));
    // Written as a negation so that a NaN length is refused too; the area is a divisor in
    // exchange.
    if (!(area > 0.0f)) {
      zone_stop(itz, "its faces have no length.");
    }
    X.area[static_cast<size_t>(itz - 1)] = area;
    for (int32_t jtz = 1; jtz <= X.nzone; ++jtz) {
      for (int32_t b = 1; b <= NBMAX; ++b) GV(itz, jtz, b) = 0.0f;
      // A zone has no view of itself, so the diagonal of gview stays 0.
      if (jtz == itz) continue;
      TracedZone2D zj;
      if (!traced(jtz, zj)) return false;
      zone_pair(itz, zi, jtz, zj);
    }
    if (NULLPR) continue;
    std::vector<float> gtest(static_cast<size_t>(X.nbst), 0.0f);
    for (int32_t b = 1; b <= X.nbst; ++b)
      for (int32_t j = 1; j <= X.nzone; ++j)
        gtest[static_cast<size_t>(b - 1)] += (EM(j, b) + RF(j, b)) * GV(itz, j, b);
    // A check on the geometry: for black zones that enclose the plane completely, the sum should
    // come close to the zone area printed beside it.
    list_line_to_print_unit({"GTEST(", itz, ")=", std::span<const float>(gtest), ", zone area=", area});
  }
  return true;
}

// ---- Exchange ---------------------------------------------------------------------------------

void print_rows(const std::function<float(int32_t, int32_t)>& value) {
  std::vector<float> row(static_cast<size_t>(X.nzone));
  for (int32_t i = 1; i <= X.nzone; ++i) {
    for (int32_t j = 1; j <= X.nzone; ++j) row[static_cast<size_t>(j - 1)] = value(i, j);
    print_formatted("(5(1PE13.6))", {std::span<const float>(row)});
  }
}

float area(int32_t k) { return X.area[static_cast<size_t>(k - 1)]; }

void exchange() {
  const int32_t n = X.nzone;
  if (!NULLPR) {
    list_line_to_print_unit({"GVIEW(ITZ,JTZ)"});
    list_line_to_print_unit({n});
    print_rows([](int32_t i, int32_t j) { return SIGMA * GV(i, j, 1) / area(i); });
  }
  // The bands below are added into this matrix.
  X.r.fill(0.0f);
  for (int32_t m = 1; m <= std::min(X.nball, NSPECTRAL); ++m) {
    const int32_t b = X.ibst[static_cast<size_t>(m - 1)];
    if (b < 1 || b > X.nbst) continue;  // a band outside the temperature window
    for (int32_t a = 1; a <= n; ++a)
      for (int32_t c = 1; c <= n; ++c) {
        // gview holds view factor times face length, so the division by the zone's own length
        // gives the fraction of what leaves a that reaches c.
        const float f = GV(a, c, b) / area(a);
        MA(c, a) = (a == c ? 1.0f : 0.0f) - RF(a, m) * f;
        MB(c, a) = f;
      }
    // Afterwards MB(c, a) is the part of the radiation leaving a that falls on c, directly or
    // after reflections. For two plates seeing only each other with reflectivity 0.2, MB(2, 1) = 1
    // / 0.96 = 1.042 and MB(1, 1) = 0.208.
    GAUSSJ(X.a.data(), n, GAUSSJ_DIM, X.b.data(), n, GAUSSJ_DIM);
    if (!NULLPR) {
      list_line_to_print_unit({"Test of gebhard matrix in spectral band ", m});
      for (int32_t a = 1; a <= n; ++a) {
        float sum = 0.0f;
        // In a closed enclosure everything emitted is absorbed somewhere, so the sum should be 1:
        // for the two plates, 0.8 * (1.042 + 0.208) = 1.
        for (int32_t c = 1; c <= n; ++c) sum += EM(c, m) * MB(c, a);
        list_line_to_print_unit({"GEBTST(", a, ")=", sum});
      }
    }
    for (int32_t a = 1; a <= n; ++a)
      for (int32_t c = 1; c <= n; ++c)
        MR(c, a) += SIGMA * EM(a, m) * WG(a, m) * (EM(c, m) * MB(c, a) - (a == c ? 1.0f : 0.0f));
  }
  if (!NULLPR) {
    list_line_to_print_unit({"radiation exchange R(itz,jtz):"});
    print_rows([](int32_t a, int32_t c) { return MR(c, a); });
  }
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = 1; j <= n; ++j) RFAC(i, j) = SIGMA * GV(i, j, 1) / area(i);
}

}  // namespace

void VIEW2D() {
  NAMSUB = "VIEW2D";
  IZ = 1;
  X = View2DTables{};
  if (!open_report()) return;
  // The variable numbers come first because the later steps test them to decide whether materials,
  // markers and porosities can be read.
  find_stores();
  // Without zones there is nothing to compute and RFAC stays as it is.
  if (number_zones() && X.nzone > 0 && plane_and_corners() && zones_and_optics() &&
      view_factors())
    exchange();
  recio::close_unit(RAD_DAT_UNIT);
}

}  // namespace braxo
