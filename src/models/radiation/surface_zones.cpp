// Zone patches, the geometry beside a zone face, and the steps both zone routines share.
#include "models/radiation/surface_zones.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bfc/geometry_access.hpp"
#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/storage_access.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {
namespace {

int32_t patch_count() { return std::clamp<int32_t>(NUMPAT, 0, MAX_NPNAM); }

int32_t rounded_bound(int32_t ip, int32_t k) {
  return static_cast<int32_t>(std::fabs(patch_word(ip, k)) + 0.1f);
}

[[gnu::cold, noreturn]] void zone_name_message(int32_t ip) {
  WRSTAR();
  WRBLNK();
  list_line_to_print_unit({" THERMAL ZONE PATCH NAME ", NAMPAT[ip].view()});
  list_line_to_print_unit({" IS NOT OF THE REQUIRED FORM. "});
  list_line_to_print_unit({" IT SHOULD START WITH @RI FOLLOWED BYTHREE DIGITS."});
  list_line_to_print_unit({" EXAMPLES OF ACCEPTED FORMS ARE: "});
  list_line_to_print_unit({" @RI001 or @RI100."});
  WRSTAR();
  WRBLNK();
  error_stop(1);
}

bool in_grid(const ZoneRange& r) {
  return r.ixf >= 1 && r.ixf <= r.ixl && r.ixl <= NX && r.iyf >= 1 && r.iyf <= r.iyl &&
         r.iyl <= NY && r.izf >= 1 && r.izf <= r.izl && r.izl <= NZ;
}

// ---- Body-fitted grids: the geometry items at the cell's place in the whole field --------------

// Item `item` at cell i of slab iz: in place when the item is in F, otherwise slab iz read from
// the geometry file into a buffer kept for the next call; 0.0 (has false) when not stored.
struct ItemValue {
  bool has = false;
  float value = 0.0f;
};
ItemValue body_fitted_item(int32_t item, int32_t iz, int64_t i) {
  if (const int32_t l0 = geometry_location(item); l0 > 0)
    return {true, F[int64_t{l0} + int64_t{iz - 1} * NXNYST + i]};
  if (!item_stored(item)) return {};
  static std::vector<float> buffer;
  const float* cells = item_cells(item, iz, buffer);
  return cells ? ItemValue{true, cells[i]} : ItemValue{};
}

// The area of the face of type t of the cell: the face's own area along its mean normal, or,
// where those are not kept, the area projected on the direction of the cell's neighbour.
float body_fitted_face_area(int32_t t, int32_t iz, int64_t i) {
  const int32_t surface = ASURFE + (t - ZONE_EAST);  // ASURFE ASURFW ASURFN ASURFS ASURFH ASURFL
  if (const ItemValue a = body_fitted_item(surface, iz, i); a.has) return a.value;
  const int32_t projected = t <= ZONE_WEST ? APROJE : t <= ZONE_SOUTH ? APROJN : APROJH;
  if (const ItemValue a = body_fitted_item(projected, iz, i); a.has) return a.value;
  // Neither is kept for a face across a direction of one cell without face areas (CARTES, NX 1).
  WRTX40("GXS2SR: no BFC face area of the zone");
  WRTX40("faces: " + std::string(BFCITM[surface]) + " and " + std::string(BFCITM[projected]) +
         " not stored");
  error_stop(1);
}

// The width of the cell across a face of type t: twice the distance from its centre to the
// plane of its east, north or high face; in a direction of one cell, where those are not kept,
// the volume over the face area.
float body_fitted_width(int32_t t, int32_t iz, int64_t i) {
  const int32_t width = t <= ZONE_WEST ? DHXPE : t <= ZONE_SOUTH ? DHYPN : DHZPH;
  if (const ItemValue w = body_fitted_item(width, iz, i); w.has) return w.value;
  return body_fitted_item(VOLUME, iz, i).value / (TINY + body_fitted_face_area(t, iz, i));
}

}  // namespace

void area_type_message(int32_t ip, std::string_view surface) {
  WRSTAR();
  WRBLNK();
  list_line_to_print_unit({" Group ", IGR, "Section ", ISC});
  list_line_to_print_unit({" Incorrect PATCH TYPE for the", surface});
  list_line_to_print_unit({"VORTANEX PATCH NUMBER =", ip});
  list_line_to_print_unit({"PATCH has to be of an area type"});
  error_stop(1);
}

ZoneRange patch_range(int32_t ip) {
  ZoneRange r;
  r.type = patch_type(ip);
  r.ixf = rounded_bound(ip, 3), r.ixl = rounded_bound(ip, 4);
  r.iyf = rounded_bound(ip, 5), r.iyl = rounded_bound(ip, 6);
  r.izf = rounded_bound(ip, 7), r.izl = rounded_bound(ip, 8);
  if (r.ixf == 0 && r.ixl == 0 && r.iyf == 0 && r.iyl == 0 && r.izf == 0 && r.izl == 0) {
    r.ixf = r.iyf = r.izf = 1;
    r.ixl = NX, r.iyl = NY, r.izl = NZ;
  }
  return r;
}

int32_t count_zone_patches() {
  int32_t n = 0;
  for (int32_t ip = 1; ip <= patch_count(); ++ip)
    if (name_begins(NAMPAT[ip], "@RI")) ++n;
  return n;
}

int32_t number_zone_patches(bool with_zono) {
  int32_t k = 0;
  for (int32_t ip = 1; ip <= patch_count(); ++ip) {
    if (with_zono) ZONO(ip) = 0.0f;
    if (!name_begins(NAMPAT[ip], "@RI")) continue;
    ++k;
    // The table holds NZONE entries; a file that gives fewer zones is caught by the count check.
    if (k <= NZONE) RPNO(k) = static_cast<float>(ip);
    if (with_zono) ZONO(ip) = static_cast<float>(k);
  }
  return k;
}

void zone_count_mismatch(int32_t given, int32_t found) {
  WRSTAR();
  WRBLNK();
  list_line_to_print_unit({" user set number of radiative zone = ", given});
  list_line_to_print_unit({"Number of PATCHES found in Q1 for radiative", " zone"});
  list_line_to_print_unit({"is insufficient. Number of PATCHES found = ", found});
  list_line_to_print_unit({"Specify remaining PATCHES "});
  error_stop(1);
}

bool check_zone_types() {
  for (int32_t k = 1; k <= NZONE; ++k) {
    const int32_t ip = zone_patch(k);
    // A zone's cells are indexed in whole-field blocks: a range outside the grid is refused
    // with the type message too.
    const bool bad =
        ip < 1 || ip > patch_count() || !is_area_type(patch_type(ip)) || !in_grid(patch_range(ip));
    if (bad) {
      area_type_message(ip, " radiating surface");
    }
  }
  return true;
}

ZoneEntry zone_entry(int32_t ip, int32_t tem1) {
  ZoneEntry e;
  e.q = coval_entry(ip, tem1);
  if (e.q != 0) {
    e.c = F[e.q + 2];
    e.v = F[e.q + 3];
  }
  return e;
}

bool far_cell_exists(int32_t t, int32_t ix, int32_t iy, int32_t iz) {
  switch (t) {
    case ZONE_EAST:
      return ix < NX;
    case ZONE_WEST:
      return ix > 1;
    case ZONE_NORTH:
      return iy < NY;
    case ZONE_SOUTH:
      return iy > 1;
    case ZONE_HIGH:
      return iz < NZ;
    case ZONE_LOW:
      return iz > 1;
    default:
      return false;
  }
}

int64_t far_cell_offset(int32_t t) {
  switch (t) {
    case ZONE_EAST:
      return NY;
    case ZONE_WEST:
      return -int64_t{NY};
    case ZONE_NORTH:
      return 1;
    case ZONE_SOUTH:
      return -1;
    default:
      return 0;
  }
}

int32_t far_slab_step(int32_t t) { return t == ZONE_HIGH ? 1 : t == ZONE_LOW ? -1 : 0; }

float zone_cell_width(int32_t t, int32_t iz, int64_t i) {
  if (BFC) return body_fitted_width(t, iz, i);
  switch (t) {
    case ZONE_EAST:
    case ZONE_WEST:
      return F[KXYDX + i];
    case ZONE_NORTH:
    case ZONE_SOUTH:
      return F[KXYDY + i];
    default:
      return F[KZDZ + iz];
  }
}

float zone_face_area(int32_t t, int32_t iz, int64_t i) {
  if (BFC) return body_fitted_face_area(t, iz, i);
  int32_t l0 = zone_blocks.AH;
  if (t == ZONE_EAST || t == ZONE_WEST) l0 = zone_blocks.AE;
  if (t == ZONE_NORTH) l0 = zone_blocks.AN;
  if (t == ZONE_SOUTH) l0 = zone_blocks.AS;
  return zone_word(l0, whole_field_cell(iz, i));
}

float zone_cell_volume(int32_t iz, int64_t i) {
  if (BFC) return body_fitted_item(VOLUME, iz, i).value;
  return F[IVOL + i];
}

void zone_radiation_terms(float offset) {
  const int32_t n = NZONE;
  if (n <= 0) return;
  const bool gebhart = RFAC(1, 1) < 0.0f;
  for (int32_t i = 1; i <= n; ++i) {
    const float ta = AVTS(i) + offset;
    const float ti4 = (ta * ta) * (ta * ta);
    float flux = 0.0f, sum = 0.0f;
    for (int32_t j = 1; j <= n; ++j) {
      const float r = RFAC(i, j);
      const float tj = AVTS(j) + offset;
      const float tj4 = (tj * tj) * (tj * tj);
      if (gebhart) {
        flux += r * tj4;
        if (j != i) sum += r;
      } else {
        flux += r * (tj4 - ti4);
        sum += r;
      }
    }
    AVRF(i) = flux;
    RC(i) = -4.0f * (ta * ta * ta) * sum;
  }
}

void fluid_temperature_zones(int32_t tem1) {
  for (int32_t k = 1; k <= NZONE; ++k) {
    const int32_t ip = zone_patch(k);
    const ZoneEntry e = zone_entry(ip, tem1);
    if (!(e.c == 0.0f && ISTLPN(1, e.v))) continue;
    float tv = 0.0f, vol = 0.0f;
    int64_t t = 0;
    zone_cells(
        patch_range(ip), [&](int32_t iz) { t = -int64_t{LNEGZ(tem1, iz)}; },
        [&](int32_t iz, int32_t, int32_t, int64_t i, int64_t) {
          const float v = zone_cell_volume(iz, i);
          tv += F[t + i] * v;
          vol += v;
        });
    AVTS(k) = tv / (TINY + vol);
  }
}

int32_t zone_number_from_name(int32_t ip) {
  int32_t n = 0;
  const int status = recio::read_internal(NAMPAT[ip].view().substr(0, 6), "(3X,I3)", {n});
  // The number indexes the zone blocks: it has to name this patch's zone.
  if (status != recio::IO_OK || n < 1 || n > NZONE || zone_patch(n) != ip) {
    zone_name_message(ip);
  }
  return n;
}

}  // namespace braxo
