// Fans and injectors of "FAN" object patches: SWRFAN, with the angle factors GXCOSA and GXSINA
// of a cell's position about the fan axis.
#include <cmath>
#include <string>

#include "models/patches/patch_models.hpp"
#include "models/patches/patch_support.hpp"
#include "objects/object_classes.hpp"
#include "objects/object_masks.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {

using patch_models::over_range;

namespace {

// The fan words of the last fan read; static, as an absent item keeps its word.
struct FanWords {
  float xvel1 = 0.0f, yvel1 = 0.0f, zvel1 = 0.0f, fvel1 = 0.0f, diam1 = 0.0f, diam2 = 0.0f;
  float swirl = 0.0f;  // S
};
FanWords w;

// The angle factor of the cells of the patch range inside the object's mask: the x (cosine) or
// y (sine) offset from the centre over the distance. An object without a shape of its own (no
// facets: geometry code 1, its mask left empty) is its patch: every cell of the range counts.
void angle_factor(bool sine, int32_t out, int32_t x, int32_t y, float xc, float yc, int32_t nys) {
  NAMSUB = sine ? "GXSINA" : "GXCOSA";
  const bool whole_patch = shapeless_object(IREG);
  int32_t k = 0;
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      ++k;
      const int64_t i = int64_t{ix - 1} * nys + iy;
      if (!whole_patch && !MSKB1(k)) {
        F[out + i] = 0.0f;
        continue;
      }
      const float dx = F[x + i] - xc, dy = F[y + i] - yc;
      F[out + i] = (sine ? dy : dx) / std::sqrt(dx * dx + dy * dy + 1.0E-10f);
    }
  }
}

bool is_fan_patch() {
  return LPBIT1(IREG) && COBJTP(IREG).view().substr(0, 3) == "FAN";
}

void read_fan() {
  std::string set = "^" + CURPAT.str().substr(0, 7);
  FanBlock& b = fan_block;
  SPDGTI(set, "ICFAN", b.ICFAN);
  SPDGTR(set, "XVEL1", w.xvel1);
  SPDGTR(set, "YVEL1", w.yvel1);
  SPDGTR(set, "ZVEL1", w.zvel1);
  SPDGTR(set, "FVEL1", w.fvel1);
  SPDGTR(set, "DIAM1", w.diam1);
  SPDGTR(set, "DIAM2", w.diam2);
  SPDGTR(set, "GX0", b.GX0);
  SPDGTR(set, "GY0", b.GY0);
  SPDGTR(set, "GZ0", b.GZ0);
  SPDGTR(set, "SWIRLN", b.SWIRLN);
  std::span<char> dir(&b.INJDIR, 1);
  SPDGTC(set, "INJDIR", dir);
  b.R1 = w.diam1 * 0.5f;
  b.R2 = w.diam2 * 0.5f;
  w.swirl = std::fabs(w.fvel1) * b.SWIRLN;
  // A fan of the electronics-cooling list takes its swirl from the list's velocity.
  std::string name = CURPAT.str();
  name.resize(16, ' ');
  for (int32_t i = 0; i < fan_list.count && i < FanList::kMax; ++i) {
    if (std::string_view(fan_list.name[i], 16) != name) continue;
    w.swirl = b.SWIRLN * fan_list.velocity[i];
    fan_list.icfan[i] = b.ICFAN;
  }
}

// VAL over the patch range: the value inside the annulus R1 <= r <= R2, 0.0 outside.
// inside(c) gives the value of cell c of the annulus.
template <class Inside>
void annulus(char axis, Inside&& inside) {
  const FanBlock& b = fan_block;
  float* val = F + L0F(VAL);
  const float* x = F + KXYXG;
  const float* y = F + KXYYG;
  const float z = F[KZZG + IZSTEP];
  over_range([&](int64_t c) {
    const float a = axis == 'X' ? y[c] - b.GY0 : x[c] - b.GX0;
    const float e = axis == 'Z' ? y[c] - b.GY0 : z - b.GZ0;
    const float r = std::sqrt(a * a + e * e);
    val[c] = b.R1 <= r && r <= b.R2 ? inside(c) : 0.0f;
  });
}

// The swirl component: sign*S times the sine or cosine about the axis.
void swirl(char axis, bool sine, float sign) {
  const FanBlock& b = fan_block;
  const int32_t val = L0F(VAL);
  if (axis == 'Z') {
    angle_factor(sine, val, KXYXG, KXYYG, b.GX0, b.GY0, NY);
  } else {
    // The slab centre's z is the second coordinate: it goes through VAL.
    const float z = F[KZZG + IZSTEP];
    over_range([&](int64_t c) { F[val + c] = z; });
    if (axis == 'X') angle_factor(sine, val, KXYYG, val, b.GY0, b.GZ0, NY);
    else angle_factor(sine, val, KXYXG, val, b.GX0, b.GZ0, NY);
  }
  NAMSUB = "SWRFAN";
  const float s = sign * w.swirl;
  annulus(axis, [&](int64_t c) { return s * F[val + c]; });
}

}  // namespace

void GXCOSA(int32_t out, int32_t x, int32_t y, float xc, float yc, int32_t nys) {
  angle_factor(false, out, x, y, xc, yc, nys);
}

void GXSINA(int32_t out, int32_t x, int32_t y, float xc, float yc, int32_t nys) {
  angle_factor(true, out, x, y, xc, yc, nys);
}

void SWRFAN() {
  NAMSUB = "SWRFAN";
  if (IXL < 0) IXL = -IXL;
  if (IGR != GROUP_SOURCES) return;
  const bool reading = ISC == SOURCE_VALUE || ISC == source_value_section(5);
  const bool fan = reading && is_fan_patch();
  if (fan) read_fan();
  if (fan_block.ICFAN != 2 || ISC != SOURCE_VALUE || !fan) return;
  const char axis = fan_block.INJDIR;
  if (axis != 'X' && axis != 'Y' && axis != 'Z') return;
  const int32_t v = INDVAR;
  if (v == stdvar::P1) {
    const float* rho = F + L0F(DEN1);
    annulus(axis, [&](int64_t c) { return w.fvel1 * rho[c]; });
    return;
  }
  const int32_t along = axis == 'X' ? stdvar::U1 : axis == 'Y' ? stdvar::V1 : stdvar::W1;
  if (v == along) {
    const float u = axis == 'X' ? w.xvel1 : axis == 'Y' ? w.yvel1 : w.zvel1;
    annulus(axis, [u](int64_t) { return u; });
    return;
  }
  // The swirl turns the flow in the right-handed sense about the positive axis.
  if (axis == 'X') {
    if (v == stdvar::V1) swirl(axis, true, -1.0f);
    else if (v == stdvar::W1) swirl(axis, false, 1.0f);
  } else if (axis == 'Y') {
    if (v == stdvar::U1) swirl(axis, true, 1.0f);
    else if (v == stdvar::W1) swirl(axis, false, -1.0f);
  } else {
    if (v == stdvar::U1) swirl(axis, true, -1.0f);
    else if (v == stdvar::V1) swirl(axis, false, 1.0f);
  }
}

}  // namespace braxo
