// GXSWBR: swirl burners and the fuel and oxidant burners of the ZIVO applications.
#include "apps/swirl_burners.hpp"

#include <span>
#include <string>
#include <string_view>

#include "apps/application_support.hpp"
#include "control/geometry_requests.hpp"
#include "control/storage_requests.hpp"
#include "models/patches/patch_models.hpp"
#include "models/patches/patch_support.hpp"
#include "objects/object_classes.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "window/console/graphics_state.hpp"

namespace braxo {

namespace {

bool stream_suffix(std::string_view two) { return two == "_F" || two == "_O"; }
bool burner_type(std::string_view type) { return type.starts_with("BURNER"); }
bool inlet_stream_type(std::string_view type) {
  return type.starts_with("INLET") && stream_suffix(type.substr(5, 2));
}

void read_burner(SwirlBurnerWords& w) {
  const std::string set = "^" + CURPAT.str().substr(0, 7);
  SPDGTR(set, "GX0", w.GX0);
  SPDGTR(set, "GY0", w.GY0);
  SPDGTR(set, "GZ0", w.GZ0);
  SPDGTR(set, "USWIRL", w.USWIRL);
  SPDGTC(set, "INJDIR", std::span<char>(&w.INJDIR, 1));
}

// One swirl component: sign*USWIRL times the cosine (sign +) or sine (sign -) of the cell's
// position about the axis. The pair of coordinates across the axis is (x, y) for Z, (y, z) for
// X and (x, z) for Y; the slab's z goes through VAL, which the angle routines read before they
// write it.
void swirl_component(const SwirlBurnerWords& w, float sign) {
  const int32_t val = L0F(VAL);
  int32_t first = KXYXG, second = KXYYG;
  float first_centre = w.GX0, second_centre = w.GY0;
  if (w.INJDIR != 'Z') {
    const float z = F[KZZG + IZ];
    patch_models::over_range([&](int64_t c) { F[val + c] = z; });
    second = val;
    second_centre = w.GZ0;
    if (w.INJDIR == 'X') {
      first = KXYYG;
      first_centre = w.GY0;
    }
  }
  if (sign > 0.0f) GXCOSA(val, first, second, first_centre, second_centre, NY);
  else GXSINA(val, first, second, first_centre, second_centre, NY);
  FN25(VAL, sign * w.USWIRL);
}

// The sign of the swirl component of variable v about axis a, 0 for a variable along the axis
// or another axis: the flow turns in the right-handed sense about the positive axis.
float swirl_sign(char a, int32_t v) {
  using namespace stdvar;
  if (a == 'X') return v == V1 ? -1.0f : v == W1 ? 1.0f : 0.0f;
  if (a == 'Y') return v == U1 ? -1.0f : v == W1 ? 1.0f : 0.0f;
  if (a == 'Z') return v == U1 ? -1.0f : v == V1 ? 1.0f : 0.0f;
  return 0.0f;
}

void object_patch_values(SwirlBurnerWords& w) {
  w.object_type = COBJTP(IREG);
  const std::string_view type = w.object_type.view();
  if (!burner_type(type)) {
    if (inlet_stream_type(type)) burner_chemistry();
    return;
  }
  if ((INDVAR == stdvar::P1 || INDVAR == stdvar::H1) && stream_suffix(type.substr(6, 2))) {
    burner_chemistry();
    return;
  }
  read_burner(w);
  const float sign = swirl_sign(w.INJDIR, INDVAR);
  if (sign != 0.0f) swirl_component(w, sign);
}

}  // namespace

bool burner_object(int32_t ip) { return LPBIT1(ip) && burner_type(COBJTP(ip).view()); }

bool burner_or_inlet_object(int32_t ip) {
  if (!LPBIT1(ip)) return false;
  const FixedText<14> type = COBJTP(ip);
  return burner_type(type.view()) || inlet_stream_type(type.view());
}

void GXSWBR() {
  NAMSUB = "GXSWBR";
  if (IXL < 0) IXL = -IXL;
  if (IGR == GROUP_START && ISC == START_STORAGE) {
    if (!NULLPR && IGRFON == 0) write_file_stamp("GXSWBR", "050500");
    MAKE(XG);
    MAKE(YG);
  } else if (IGR == GROUP_SOURCES &&
             (ISC == SOURCE_VALUE || ISC == source_value_section(1) ||
              ISC == source_value_section(3)) &&
             LPBIT1(IREG)) {
    object_patch_values(swirl_burner_words);
  }
  NAMSUB = "gxswbr";
}

}  // namespace braxo
