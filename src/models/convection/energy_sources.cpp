// The DPDT and ENTSOR energy sources of the CONV library: GXENTX, GXENTY, GXENTZ.
#include "models/convection/energy_sources.hpp"

#include <algorithm>
#include <string_view>

#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "control/time_step_words.hpp"
#include "models/convection/convection_library.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

namespace {

// One direction of the entrained-flux sources. Cells are slab cells k; `offset(k, d)` is the
// word offset of the cell d steps along the direction in the variables' stores (another slab
// for z), `valid(k, d)` whether that cell exists (wrapping round with XCYCLE).
struct EntrainmentAxis {
  int32_t count;           // cells along the direction
  int32_t stride;          // slab stride for x and y; 0 for z
  bool cyclic;
  int32_t plus_face, minus_face;  // face codes
  int32_t position(int32_t k) const {
    if (stride == 0) return IZSTEP;
    return stride == 1 ? (k - 1) % NY + 1 : (k - 1) / NY + 1;
  }
  // Word offset of the cell d steps along from k.
  int32_t offset(int32_t k, int32_t d) const {
    if (stride == 0) return d * NFM;
    int32_t p = position(k) + d;
    if (cyclic) p = (p - 1 + count) % count + 1;
    return (p - position(k)) * stride;
  }
};

// The neighbour density that a source divides by; 0 would give no finite source.
float neighbour_density(const float* rho, int32_t k, int32_t off) {
  const float d = rho[k + off];
  if (d == 0.0f) {
    const int32_t ix = (k - 1) / NY + 1, iy = (k - 1) % NY + 1;
    WRTX40("Energy source: zero neighbour density");
    WRNI3("ix", ix, "iy", iy, "iz", IZSTEP);
    error_stop(1);
  }
  return d;
}

// plus_area(k): area of the + face of cell k; minus_area(k): of its - face.
template <class PlusArea, class MinusArea>
void entrainment(const EntrainmentAxis& a, int32_t plus_ratio, int32_t minus_ratio, int32_t vel,
                 int32_t den, PlusArea plus_area, MinusArea minus_area) {
  const float* u = F + L0F(vel);
  const float* rho = F + L0F(den);
  const float* p = F + L0F(stdvar::P1);
  float* val = F + L0F(VAL);
  const int64_t slab = int64_t{IZSTEP - 1} * NXNY;
  const float* fp = F + plus_ratio + slab;
  const float* fm = F + minus_ratio + slab;
  const int32_t n = a.count;
  for (int32_t k = 1; k <= NXNY; ++k) {
    if (LZSLD(k)) continue;
    const int32_t pos = a.position(k);
    const int32_t e = a.offset(k, 1), w = a.offset(k, -1), ww = a.offset(k, -2);
    float gp = 0.0f;
    if (pos < n || a.cyclic) {
      gp = pos == n - 1 && !a.cyclic
               ? rho[k + e] * plus_area(k) * u[k]
               : 0.5f * fp[k] * rho[k + e] * plus_area(k) * (u[k] + u[k + e]);
    }
    float gm = 0.0f;
    if (pos > 1 || a.cyclic) {
      gm = pos == 2 && !a.cyclic
               ? rho[k + w] * minus_area(k) * u[k + w]
               : 0.5f * fm[k] * rho[k + w] * minus_area(k) * (u[k + w] + u[k + ww]);
    }
    if ((pos > 1 || a.cyclic) && !LZSHUT(k, a.minus_face)) {
      const float d = neighbour_density(rho, k, w);
      val[k] += (p[k] - p[k + w]) * std::max(gm, 0.0f) * HUNIT / d;
    }
    if ((pos < n || a.cyclic) && !LZSHUT(k, a.plus_face)) {
      const float d = neighbour_density(rho, k, e);
      val[k] += (p[k] - p[k + e]) * std::max(-gp, 0.0f) * HUNIT / d;
    }
  }
}

}  // namespace

void GXENTX(int32_t FE, int32_t FW, int32_t U, int32_t DEN) {
  const EntrainmentAxis a{NX, NY, static_cast<bool>(XCYCLE), 3, 4};
  const float* area = F + IAEX;
  entrainment(a, FE, FW, U, DEN, [&](int32_t k) { return area[k]; },
              [&](int32_t k) { return area[k + a.offset(k, -1)]; });
}

void GXENTY(int32_t FN, int32_t FS, int32_t V, int32_t DEN) {
  const EntrainmentAxis a{NY, 1, false, 1, 2};
  const float* area = F + IANY;
  entrainment(a, FN, FS, V, DEN, [&](int32_t k) { return area[k]; },
              [&](int32_t k) { return area[k + a.offset(k, -1)]; });
}

void GXENTZ(int32_t FH, int32_t FL, int32_t ALOW, int32_t W, int32_t DEN) {
  // The face ratios of z carry weight 1 here.
  const int64_t slab = int64_t{IZSTEP - 1} * NXNY;
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int32_t k = iy + (ix - 1) * NY;
      F[FH + slab + k] = 1.0f;
      F[FL + slab + k] = 1.0f;
    }
  }
  convection_low_area(ALOW);
  const EntrainmentAxis a{NZ, 0, false, 5, 6};
  const float* high = F + IAHZ;
  const float* low = F + ALOW;
  entrainment(a, FH, FL, W, DEN, [&](int32_t k) { return high[k]; },
              [&](int32_t k) { return low[k]; });
}

void convection_energy_sources() {
  const int32_t tem1 = IVARNM("TEM1");
  if (INDVAR != stdvar::H1 && !(tem1 > 0 && INDVAR == tem1)) return;
  const std::string_view name = CURPAT.view();
  const ConvectionLibrary& s = convection_library;
  if (name.substr(0, 4) == "DPDT") {
    FN1(VAL, 0.0f);
    if (STEADY) return;
    float* val = F + L0F(VAL);
    const float* p = F + L0F(stdvar::P1);
    const float* old = F + L0F(LOLDF(stdvar::P1));
    for (int32_t k = 1; k <= NXNY; ++k)
      if (!LZSLD(k)) val[k] = (p[k] - old[k]) * HUNIT / DT;
  } else if (name.substr(0, 6) == "ENTSOR") {
    FN1(VAL, 0.0f);
    if (!s.entrainment) return;
    if (NX > 1) GXENTX(s.FE, s.FW, s.velocity[0][0], DEN1);
    if (NY > 1) GXENTY(s.FN, s.FS, s.velocity[0][1], DEN1);
    if (NZ > 1) GXENTZ(s.FH, s.FL, s.ALOW, s.velocity[0][2], DEN1);
  }
}

}  // namespace braxo
