// Cell properties from the materials table: PRPSLB, PRPMIX and FNPRPS.
#include "props/material_properties.hpp"

#include <algorithm>
#include <cmath>

#include "util/messages/stop.hpp"
#include "props/materials_lookup.hpp"
#include "props/property_block.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/fieldfn/field_function_frame.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

namespace {

constexpr float FRACTION_TOLERANCE = 1.0e-5f;

// The material whose option the property routines were set up for last, and its value: cells of
// one material in a row take the table look-up and the set-up once.
struct LastMaterial {
  int32_t m = -999;
  float value = 0.0f;
  bool special = false;
};

// The value of material m in column IFILEP at cell `cell`.
float material_value(int32_t cell, int32_t m, LastMaterial& last) {
  if (m != last.m) {
    const int32_t l0 = L0MAT(m, 0);
    last.m = m;
    last.value = F[int64_t{l0} + IFILEP];
    last.special = is_special_property(last.value);
    if (last.special) {
      ITLPX = special_property_option(last.value);
      const int32_t lc = L0MAT(m, IFILEP);
      const int32_t n = lc > 0 ? std::clamp(word_nint(lc + 1), 0, PROPERTY_CONSTANTS) : 0;
      for (int32_t j = 1; j <= n; ++j) property_constants[j] = F[int64_t{lc} + 1 + j];
      PRPINI();
    }
  }
  return last.special ? PRPVAL(cell) : last.value;
}

float mixture_value(int32_t cell, float c, LastMaterial& last) {
  const int32_t m1 = static_cast<int32_t>(c / 100.0f);
  const float p1 = material_value(cell, m1, last);
  const float c2 = c - 100.0f * static_cast<float>(m1);
  const int32_t m2 = static_cast<int32_t>(c2);
  float f = c2 - static_cast<float>(m2);
  const float p2 = material_value(cell, m2, last);

  if (IFILEP == 3) {
    // Specific heat mixes by mass: the mixing variable is weighted by the two densities.
    const float d1 = F[int64_t{L0MAT(IPRPSA, 0)} + 1];
    const float d2 = F[int64_t{L0MAT(IPRPSB, 0)} + 1];
    const float weight = (1.0f - f) * d2 + f * d1;
    if (weight != 0.0f) f = f * d1 / weight;
  }
  const float span = RUPLIM - RLOLIM;
  // Limits that coincide leave a step from P1 to P2 at the limit.
  const float p = span != 0.0f ? (p1 * RUPLIM - RLOLIM * p2 - (p1 - p2) * f) / span
                               : (f <= RLOLIM ? p1 : p2);
  return std::clamp(p, std::min(p1, p2), std::max(p1, p2));
}

// The code -(100 m1 + m2) - v of a fill v below 1. Near 1 the sum rounds to the next integer (an
// ulp of 268 is 3E-5), which would read back as another pair of materials: the largest fraction
// the code can hold stands for it.
float mixture_code(float code, float v) {
  const float c = code - v;
  return c > code - 1.0f ? c : std::nextafter(code - 1.0f, 0.0f);
}

}  // namespace

void PRPSLB(int32_t out, int32_t code, int32_t column) {
  if (column < 1 || column > MATERIAL_PROPERTIES) {
    WRNI1("column", column);
    WRTX40("PRPSLB: no such materials column");
    error_stop(1);
  }
  IPROP = code;
  IFILEP = column;
  const int32_t lm = L0F(IPRPS);
  LastMaterial last;
  for (int32_t i = 1; i <= NXNYST; ++i) {
    float& cell = F[int64_t{out} + i];
    if (LZVAC(i) || LZPOR(i)) {
      cell = TINY;
      continue;
    }
    const float p = F[int64_t{lm} + i];
    if (p < -1.0f) {
      cell = mixture_value(i, -p, last);
      continue;
    }
    const int32_t m = static_cast<int32_t>(std::lround(p));
    cell = m < 0 ? PRPVAL(i) : material_value(i, m, last);
  }
}

float PRPMIX(int32_t cell, float c) {
  LastMaterial last;
  return mixture_value(cell, c, last);
}

void FNPRPS(int32_t prps, int32_t x, float lo, float hi, float m1, float m2) {
  if (IXL < 0) return;
  int32_t l = 0;
  int32_t loff2 = 0;
  int32_t lskip = 0;
  LPSET2(prps, x, l, loff2, lskip, "FNPRPS");
  const float code = -(100.0f * m1 + m2);
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    l += lskip;
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      ++l;
      if (F[l] >= 100.0f) continue;
      const float v = F[int64_t{l} + loff2];
      F[l] = v < lo + FRACTION_TOLERANCE ? m1 : v > hi - FRACTION_TOLERANCE ? m2 : mixture_code(code, v);
    }
  }
}

}  // namespace braxo
