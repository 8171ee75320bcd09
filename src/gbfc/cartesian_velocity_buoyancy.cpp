// BUOYGR: the buoyancy value of the Cartesian velocity components on BUOY.. patches.
#include "gbfc/cartesian_velocity_buoyancy.hpp"

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "bfc/geometry_access.hpp"
#include "bfc/geometry_storage.hpp"
#include "gbfc/cartesian_velocity_words.hpp"
#include "props/property_block.hpp"
#include "props/property_routing.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/trace.hpp"
#include "util/misc/comparisons.hpp"
#include "util/scoped_word.hpp"

namespace braxo {

namespace {

enum Direction { EAST = 0, NORTH = 1, HIGH = 2 };

constexpr int32_t kBuoyancyProperty = 16;  // the property that multiplies (RSG(1) - T)

// The body-fitted geometry items whose dot product with the gravity vector gives the gravity
// component along each grid direction.
constexpr std::array<std::array<int32_t, 3>, 3> kGravityItems = {
    {{MFAEEN, MFAEES, MFAEEH}, {MFAEEL, MFANNE, MFANNW}, {MFANNH, MFANNL, MFAHHE}}};

// Direction of the current variable when it is a Cartesian component of either phase.
bool component_direction(int32_t n, Direction& d) {
  static constexpr std::array<std::string_view, 6> kNames = {"UC1", "VC1", "WC1",
                                                             "UC2", "VC2", "WC2"};
  if (n <= 0) return false;
  for (size_t k = 0; k < kNames.size(); ++k) {
    if (IVARNM(kNames[k]) == n) {
      d = static_cast<Direction>(k % 3);
      return true;
    }
  }
  return false;
}

// fn(c) for every cell c of the current patch range of the slab.
template <class Fn>
void over_range(int32_t ny, Fn fn) {
  for (int32_t ix = IXF; ix <= IXL; ++ix)
    for (int32_t iy = IYF; iy <= IYL; ++iy) fn((ix - 1) * ny + iy);
}

}  // namespace

void BUOYGR(bool BFC, bool CARTES, int32_t /*NX*/, int32_t NY) {
  NAMSUB = "BUOYGR";
  if (FLAG) BANNER(1, "BUOYGR", 0);
  Direction dir = EAST;
  const int32_t n = INDVAR;
  if (!component_direction(n, dir)) {
    NAMSUB = "buoygr";
    return;
  }
  float* val = F + L0F(VAL);
  if (ISC == source_value_section(4)) {
    const float* f1 = F + L0F(ISG[3]);
    const float* f2 = F + L0F(ISG[4]);
    const float a = RSG[1], b = RSG[2], c3 = RSG[3];
    over_range(NY, [&](int32_t c) { val[c] = a + b * f1[c] + c3 * f2[c]; });
    NAMSUB = "buoygr";
    return;
  }

  const float gx = RSG[8], gy = RSG[9], gz = RSG[10];
  if (BFC) {
    // Items of an inactive direction are not stored: their share of the dot product is 0.
    static std::vector<float> b1, b2, b3;
    const auto& items = kGravityItems[dir];
    const float* i1 = item_cells(items[0], IZSTEP, b1);
    const float* i2 = item_cells(items[1], IZSTEP, b2);
    const float* i3 = item_cells(items[2], IZSTEP, b3);
    over_range(NY, [&](int32_t c) {
      val[c] = (i1 ? i1[c] * gx : 0.0f) + (i2 ? i2[c] * gy : 0.0f) + (i3 ? i3[c] * gz : 0.0f);
    });
  } else if (CARTES || dir == HIGH) {
    const float g = dir == EAST ? gx : dir == NORTH ? gy : gz;
    over_range(NY, [&](int32_t c) { val[c] = g; });
  } else {
    // Polar grid, x angular: the gravity RSG(8) resolved at each cell's angle, sin(XG) along
    // the angle and sin(XG + 3pi/2) = -cos(XG) along the radius (formed as -cos, which a
    // single-precision 3pi/2 would miss by a few parts in a million).
    const float* xg = F + KXYXG;
    if (dir == EAST) over_range(NY, [&](int32_t c) { val[c] = gx * std::sin(xg[c]); });
    else over_range(NY, [&](int32_t c) { val[c] = -gx * std::cos(xg[c]); });
  }

  if (ISC == source_value_section(2)) {
    const float* rho = F + KD9;
    const float ref = RSG[1], tiny = TINY;
    over_range(NY, [&](int32_t c) { val[c] *= 1.0f - ref / (rho[c] + tiny); });
  } else if (ISC == source_value_section(3)) {
    const int32_t tem1 = IVARNM("TEM1");
    const int32_t t = tem1 > 0 && LSOLVD(tem1) ? tem1 : LTPHS1(n) ? stdvar::H1 : stdvar::H2;
    const float* temp = F + L0F(t);
    const float a = RSG[1], b = RSG[2];
    if (ISTLPN(10, b)) {
      // (RSG(1) - T) times the slab's property 16 (an expansion coefficient), in the option's
      // work slabs; SLBPRP stops the run when the slab store is missing.
      const int32_t w1 = ccv.store.buoyancy_work[0], w2 = ccv.store.buoyancy_work[1];
      {
        const ScopedWord<int32_t> keep_prop(IPROP), keep_slab(KPROP);
        IPROP = kBuoyancyProperty;
        KPROP = w2;
        SLBPRP(-1, true, false);  // option words -1, -1: no print-out
      }
      float* first = F + w1;
      const float* second = F + w2;
      over_range(NY, [&](int32_t c) {
        first[c] = (a - temp[c]) * second[c];
        val[c] *= first[c];
      });
    } else {
      over_range(NY, [&](int32_t c) { val[c] *= a + b * temp[c]; });
    }
  }
  NAMSUB = "buoygr";
  if (FLAG) BANNER(2, "buoygr", 0);
}

}  // namespace braxo
