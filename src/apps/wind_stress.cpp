// GXKIRN: the drag of a wind of speed RG(1) and direction RG(2) degrees on a free surface, as the
// momentum coefficient and value of the patches named WIND.
#include <cmath>
#include <string_view>

#include "apps/application_support.hpp"
#include "apps/zivo_routines.hpp"
#include "models/patches/patch_support.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/patch/patch_access.hpp"
#include "window/console/graphics_state.hpp"

namespace braxo {

namespace {

// The two velocities in the plane of the patch: none (0) where the patch is thick every way.
struct PlaneComponents {
  int32_t first = 0, second = 0;
};
PlaneComponents plane_components() {
  using namespace stdvar;
  int32_t ixf = 0, ixl = 0, iyf = 0, iyl = 0, izf = 0, izl = 0;
  PATRNX(IREG, ixf, ixl);
  PATRNY(IREG, iyf, iyl);
  PATRNZ(IREG, izf, izl);
  if (NX > 1 && ixf == ixl) return {V1, W1};
  if (NY > 1 && iyf == iyl) return {U1, W1};
  if (NZ > 1 && izf == izl) return {U1, V1};
  return {};
}

bool velocity(int32_t v) { return v == stdvar::U1 || v == stdvar::V1 || v == stdvar::W1; }

void wind_coefficient(const WindStressWords& w) {
  const float a = w.pi * RG[2] / 180.0f;
  const float ua = RG[1] * std::cos(a), ub = RG[1] * std::sin(a);
  const PlaneComponents c = plane_components();
  auto cell_value = [](int32_t v) { return v != 0 && LSTORD(v) ? F + L0F(v) : nullptr; };
  const float* u1 = cell_value(c.first);
  const float* u2 = cell_value(c.second);
  const float drag = RG[10] * RG[11];
  const int32_t co = L0F(CO);
  patch_models::over_range([&](int64_t i) {
    const float d1 = (u1 ? u1[i] : 0.0f) - ua, d2 = (u2 ? u2[i] : 0.0f) - ub;
    F[co + i] = drag * std::sqrt(d1 * d1 + d2 * d2);
  });
}

// The wind's components: the first in-plane velocity takes W cos a, the second W sin a, so that
// the value pairs with the coefficient's reference; without a plane U1 takes the cosine.
void wind_value(const WindStressWords& w) {
  const float a = w.pi * RG[2] / 180.0f;
  const PlaneComponents c = plane_components();
  const bool cosine = c.first != 0 ? INDVAR == c.first : INDVAR == stdvar::U1;
  const float v = RG[1] * (cosine ? std::cos(a) : std::sin(a));
  const int32_t val = L0F(VAL);
  patch_models::over_range([&](int64_t i) { F[val + i] = v; });
}

}  // namespace

bool wind_patch(int32_t ip) { return NAMPAT[ip].trimmed() == "WIND"; }

void GXKIRN() {
  if (IXL < 0) IXL = -IXL;
  NAMSUB = "GXKIRN";
  WindStressWords& w = wind_stress_words;
  if (IGR == GROUP_START && ISC != START_AFTER_ECHO && ISC != START_SECOND_STORAGE) {
    if (ISC == START_STORAGE) {
      FixedText<14> name;
      SPDGTC("ZIVO", "SPPNAM", name);
      w.selected = name.view().substr(0, 6) == "KIRNOD";
    }
    if (!NULLPR && IGRFON == 0) write_file_stamp("GXKIRN", "270397");
    w.pi = 3.141593f;
  } else if (IGR == GROUP_SOURCES && wind_patch(IREG) && velocity(INDVAR)) {
    if (ISC == source_coefficient_section(7) && w.selected) wind_coefficient(w);
    else if (ISC == source_value_section(7)) wind_value(w);
  }
  NAMSUB = "gxkirn";
}

}  // namespace braxo
