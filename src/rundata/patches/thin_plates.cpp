// Thin plates: PPLATE and PPLOBJ.
#include "rundata/patches/thin_plates.hpp"

#include <cmath>
#include <string>

#include "rundata/blocks.hpp"
#include "rundata/layout/layout_hooks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_table_edits.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/patches/roughness.hpp"
#include "rundata/run_state.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/named_data.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/stop.hpp"

namespace braxo {
namespace {

// Velocity variables of phase 1 and 2 along x, y, z.
constexpr int32_t VELOCITY[2][3] = {{3, 5, 7}, {4, 6, 8}};
// Indexed by direction: 0 x, 1 y, 2 z. All three types act through the high face, which is why
// make_partner puts the pressure-drop patch on the lower of the plate's two cells.
constexpr int32_t PRESSURE_DROP_TYPE[3] = {TYPE_EAST, TYPE_NORTH, TYPE_HIGH};

// Follows record words 3..8 in order, so direction d has its first cell in e[2*d] and its last in
// e[2*d+1]; make_partner indexes it that way.
struct Extent {
  int32_t e[6];  // IXF IXL IYF IYL IZF IZL
  int32_t itf, itl;
};

Extent extent_of(int32_t ip) {
  Extent x{};
  for (int k = 0; k < 6; ++k) x.e[k] = patch_extent(ip, 3 + k);
  x.itf = patch_extent(ip, 9);
  x.itl = patch_extent(ip, 10);
  return x;
}

void add_patch(std::string_view name, int32_t type, const Extent& x) {
  ADDPAT(name, type, x.e[0], x.e[1], x.e[2], x.e[3], x.e[4], x.e[5], x.itf, x.itl);
}

// Wall types EWALL, NWALL, HWALL face the high side of their direction.
bool faces_high_side(int32_t t) { return is_wall_type(t) && t % 2 == 1; }

// flags describes one plate, while LPLTX, LPLTY and LPLTZ gather over the plates and are turned on
// here, not off.
void set_direction(PlateFlags& flags, int32_t dir) {
  flags[dir] = true;
  Logical* const switches[3] = {&LPLTX, &LPLTY, &LPLTZ};
  *switches[dir] = true;
}

// The POROSITY (lpdrop false) or PDROP_LAW (lpdrop true) attribute of plate patch ip.
float object_porosity(bool lpdrop, int32_t ip) {
  return layout::take(layout_hooks.object_porosity, "OBJPOR", lpdrop, ip, false);
}

float porosity(int32_t ip) { return std::fabs(object_porosity(false, ip)); }

void note_porous_plate(int32_t ip) {
  if (!LPLTVL) LPLTVL = porosity(ip) > 0.0f;
}

[[gnu::cold, noreturn]] void stop_reserved_name() {
  WRLINE(" Patch name PLT* is a reserved name, so it must be");
  WRLINE(" used accordingly (see PLT*_patch entry to VOENC).");
  WRLINE(" RUN terminated from PPLATE !");
  error_stop(1);
}

// True when the wall faces out of the grid and leaves no cell for a partner: an EWALL whose last x
// cell is NX would need NX+1, a WWALL at 1 would need cell 0.
bool on_domain_boundary(int32_t t, const Extent& x) {
  switch (t) {
    case TYPE_WWALL: return x.e[0] == 1;
    case TYPE_EWALL: return x.e[1] == NX;
    case TYPE_SWALL: return x.e[2] == 1;
    case TYPE_NWALL: return x.e[3] == NY;
    case TYPE_LWALL: return x.e[4] == 1;
    case TYPE_HWALL: return x.e[5] == NZ;
    default: return false;
  }
}

// A named-data entry; a full table ends the run rather than losing the entry.
void put_text(std::string_view set, std::string_view item, std::string_view text) {
  int32_t ierr = 0;
  SPDPUT(set, item, 4, 0.0f, 0, false, text, ierr);
  if (ierr != 0) {
    WRTX40("No room in the named-data table for");
    list_line_to_print_unit({"set ", set, ", item ", item});
    error_stop(1);
  }
}

void put_roughness(std::string_view item, float r) {
  int32_t ierr = 0;
  SPDPUT("ROUGHNESS", item, 1, r, 0, false, "", ierr);
  if (ierr != 0) {
    WRTX40("No room in the named-data table for");
    list_line_to_print_unit({"set ROUGHNESS, item ", item});
    error_stop(1);
  }
}

void put_object_entries(std::string_view patch_name, std::string_view object_name) {
  put_text("OBJNAM", patch_name, object_name);
  put_text("IGESTYPE", patch_name, "THINPLT");
}

// Roughness of the plate and its partner: from the named data, else from the plate's material.
void give_roughness(int32_t ip, const Text8& partner) {
  const Text8& name = NAMPAT[ip];
  const int32_t own = roughness_entry(name);
  if (own == 0) {
    // Without an IPRPS variable, or an entry of it on this patch, there is no material to take a
    // roughness from, and the run ends.
    const int64_t q = IPRPS > 0 ? first_entry_as_read(ip, IPRPS) : 0;
    if (q == 0) {
      stop_reserved_name();
    }
    // The plate's material gives its roughness as the entry of column 2.
    MaterialEntries entries{};
    MaterialCoefficients coefficients{};
    layout::take(layout_hooks.material, "GETMAT", word_nint(q + 2), entries, coefficients);
    if (entries[2] > 0.0f) {
      put_roughness(name.view(), entries[2]);
      put_roughness(partner.view(), entries[2]);
    }
  } else if (roughness_entry(partner) == 0) {
    // An entry that the partner has of its own is kept. Otherwise the value is copied as text, as
    // it was written, instead of through a float.
    constexpr std::size_t value_start = 26, value_length = 40;
    put_text("ROUGHNESS", partner.view(), SPEDAT[own].view().substr(value_start, value_length));
  }
}

// Mode 1: direction, partner, roughness and pressure-drop patch of "PLT*" patch ip.
void make_partner(int32_t ip, PlateFlags& flags) {
  note_porous_plate(ip);
  const int32_t t = patch_type(ip);
  if (!is_wall_type(t)) {
    stop_reserved_name();
  }
  flags = {false, false, false};
  const Extent plate = extent_of(ip);
  const Text8 name = NAMPAT[ip];
  if (on_domain_boundary(t, plate)) {
    WRLINE(" Patch PLT* can not be set at the domain boundary!");
    WRLINE(" Patch name: " + name.str());
    WRLINE(" RUN terminated from PPLATE !");
    error_stop(1);
  }
  // Types 17..22 run in pairs, so 17 and 18 give 0 (x), 19 and 20 give 1 (y), 21 and 22 give 2
  // (z).
  const int32_t dir = (t - TYPE_EWALL) / 2;
  set_direction(flags, dir);
  const bool high = faces_high_side(t);
  const int32_t first = plate.e[2 * dir];

  Extent partner = plate;
  // The partner is one cell thick on the other side of the plate and faces back: an EWALL at x
  // cell 5 gets a WWALL at 6, a WWALL at 5 gets an EWALL at 4.
  partner.e[2 * dir] = partner.e[2 * dir + 1] = high ? first + 1 : first - 1;
  const Text8 partner_name(std::string(name.view().substr(0, 3)) + "_" +
                           std::string(name.view().substr(4, 4)));
  add_patch(partner_name.view(), high ? t + 1 : t - 1, partner);
  // The patch just added is number NUMPAT, so the number has to be taken before another patch is
  // added.
  plate_partner = NUMPAT;
  // Cleared for each plate, because add_plate_covals would take a number left from the plate
  // before as this plate's own.
  plate_pressure_drop = 0;

  give_roughness(ip, partner_name);

  if (porosity(ip) > 0.0f) {
    Extent drop = plate;
    // The lower of the two cells in either case: 5 for an EWALL at 5 with its partner at 6, 4 for
    // a WWALL at 5.
    drop.e[2 * dir] = drop.e[2 * dir + 1] = high ? first : first - 1;
    add_patch("PPD" + std::string(name.view().substr(3, 5)), PRESSURE_DROP_TYPE[dir], drop);
    plate_pressure_drop = NUMPAT;
    plate_normal_coefficient = object_porosity(true, ip);
  } else {
    plate_normal_coefficient = FIXVAL;
  }
}

void add_pair(int32_t ip, int32_t v, float coef, float val) {
  ADDCOV(ip, v, coef, val);
  ADDCOV(plate_partner, v, coef, val);
}

void add_plate_covals(int32_t ip, const PlateFlags& flags) {
  const float wc = WALLCO;
  const int phases = ONEPHS ? 1 : 2;
  for (int phase = 0; phase < phases; ++phase) {
    for (int c = 0; c < 3; ++c) {
      const int32_t v = VELOCITY[phase][c];
      if (!LSTORD(v)) continue;
      if (!flags[c]) {
        add_pair(ip, v, wc, 0.0f);
      } else {
        // The normal velocity gets one COVAL, not a pair: on the pressure-drop patch if there is
        // one, else on whichever half faces the high side.
        const int32_t target = plate_pressure_drop != 0         ? plate_pressure_drop
                               : faces_high_side(patch_type(ip)) ? ip
                                                                 : plate_partner;
        ADDCOV(target, v, plate_normal_coefficient, 0.0f);
      }
    }
  }
  if (LBT3 != 0) add_pair(ip, LBT3, TLPX4, TLPX5);
  // With ENUT zero or TLPX8 the switch is passed over; otherwise IENUTA picks which further
  // variables are set, alike on both halves.
  if (ENUT != 0.0f && ENUT != TLPX8) {
    switch (IENUTA) {
      case 8:
      case 3:
      case 4:
        add_pair(ip, 12, 1.0f, 0.0f);
        break;
      case 7:
        add_pair(ip, IVARNM("KP"), wc, wc);
        add_pair(ip, 13, wc, wc);
        add_pair(ip, IVARNM("ET"), wc, wc);
        if (wc == TLPX2) add_pair(ip, IVARNM("KT"), wc, wc);
        break;
      default:
        add_pair(ip, 12, wc, wc);
        add_pair(ip, 13, wc, wc);
        break;
    }
  }
  // Must follow the last ADDCOV, so that the word count of the patch area includes the entries
  // just added.
  NPATCV = NFTOT - I0PAT;
}

}  // namespace

// Mode 1 builds the partner and sets flags. Any other mode expects flags, plate_partner,
// plate_pressure_drop and plate_normal_coefficient to be set already, as PPLOBJ does.
void PPLATE(int32_t mode, int32_t ip, PlateFlags& flags) {
  if (mode == 1) make_partner(ip, flags);
  add_plate_covals(ip, flags);
}

// Unlike make_partner, this leaves the types to the caller: t1 for the partner, t2 for the
// pressure-drop patch. Both take the object's own extent, except that record word 4 (IXL) is
// overwritten with x4.
void PPLOBJ(int32_t ip, int32_t t1, int32_t t2, float x4) {
  const Text8 name = NAMPAT[ip];
  FixedText<14> object_name("NOTSET");
  SPDGTC("OBJNAM", name.view(), object_name);
  const Extent object = extent_of(ip);

  // The character at index 4 is replaced: ^PLT*ABC gives ^PLT_ABC, and the pressure-drop patch
  // below becomes ^PPD*ABC.
  const Text8 plate_name(std::string(name.view().substr(0, 4)) + "_" +
                         std::string(name.view().substr(5, 3)));
  put_object_entries(plate_name.view(), object_name.view());
  add_patch(plate_name.view(), t1, object);
  patch_word(NUMPAT, 4) = x4;
  plate_partner = NUMPAT;
  plate_pressure_drop = 0;

  note_porous_plate(ip);
  if (porosity(ip) > 0.0f) {
    const std::string drop_name = "^PPD" + std::string(name.view().substr(4, 4));
    add_patch(drop_name, t2, object);
    patch_word(NUMPAT, 4) = x4;
    put_object_entries(drop_name, object_name.view());
    plate_pressure_drop = NUMPAT;
    plate_normal_coefficient = object_porosity(true, ip);
  } else {
    plate_normal_coefficient = FIXVAL;
  }

  PlateFlags flags{false, false, false};
  set_direction(flags, t1 < TYPE_NWALL ? 0 : t1 <= TYPE_SWALL ? 1 : 2);
  PPLATE(2, ip, flags);
}

}  // namespace braxo
