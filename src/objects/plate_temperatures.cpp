// Thin-plate temperatures: PLTTIN, PLTTMP, PLTTMH.
#include "objects/plate_temperatures.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "models/radiation/luxomere_walls.hpp"
#include "objects/object_attributes.hpp"
#include "objects/object_setup.hpp"
#include "rundata/blocks.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/named_data.hpp"
#include "util/access/patchwise_access.hpp"

namespace braxo {
namespace {

// Keeps thin-plate temperatures in patch-wise stores and finds a plate's two surface values from
// its exchange with the cells, conduction and radiation. PLTSRC fills a PlateBalance, calls PLTTMH
// for enthalpy or PLTTMP otherwise, and writes the mean back into the current store. PLTTIN has to
// run before that in a new step, or the previous step's value is overwritten before it is saved.
// The iterative cases share one Newton solver working in absolute temperature; PLTTMP without
// radiation is linear and solved directly.
bool plate_name(const Text8& n) { return name_begins(n, "PLT*") || name_begins(n, "PLT_"); }

// The surface balance: g_i(Ts_i) the heat surface i gives to its side, a_i its derivative.
// Newton on g1 + g2 = 0 and R g2 + Ts2 - Ts1 = 0 (the second times R, so that R = 0 joins the
// surfaces).
template <class Side>
void solve_surfaces(float r, float start, int32_t limit, Side&& side, float& ts1, float& ts2) {
  double s1 = start, s2 = start;
  ITER = 0;
  for (int32_t it = 1; it <= limit; ++it) {
    ITER = it;
    double g1, a1, g2, a2;
    side(1, s1, g1, a1);
    side(2, s2, g2, a2);
    const double f1 = g1 + g2, f2 = r * g2 + s2 - s1;
    const double det = a1 * (r * a2 + 1.0) + a2;
    // Written as a negation so that a NaN determinant stops the loop as well as a zero one; the
    // last iterate is then returned.
    if (!(std::fabs(det) > 0.0)) break;
    const double d1 = (-f1 * (r * a2 + 1.0) + a2 * f2) / det;
    const double d2 = (-a1 * f2 - f1) / det;
    s1 += d1;
    s2 += d2;
    // Both surfaces must settle to 1e-4 of their absolute value, about 0.03 at 300. Reaching the
    // limit returns the last iterate without a message.
    if (std::fabs(d1) < 1.0e-4 * std::fabs(s1) && std::fabs(d2) < 1.0e-4 * std::fabs(s2)) break;
  }
  ts1 = static_cast<float>(s1);
  ts2 = static_cast<float>(s2);
}

double fourth(double t) { return (t * t) * (t * t); }

}  // namespace

void PLTTIN(int32_t istep) {
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    const Text8& name = NAMPAT[ip];
    if (patch_type(ip) % 2 == 0 || !plate_name(name)) continue;
    const int32_t cells = PARAB ? patch_slab_cells(ip) : patch_block_cells(ip);
    const int32_t first = patch_extent(ip, 7);
    const int32_t now = L0PVAR(PV_TEMP, ip, first), old = L0PVAR(PV_TEMO, ip, first);
    if (now <= 0 || old <= 0 || cells < 1) continue;
    if (istep == FSTEP) {
      // Stays at TEMP0 unless the attribute is found, so the stores then hold 0; a value of 350
      // with TEMP0 at 273 is stored as 77.
      float initial = TEMP0;
      object_attribute(ip, LPBIT1(ip) ? attribute_name('^', ip) : name.str(), "INITIAL_TEMP",
                       initial);
      std::fill(F + now + 1, F + now + 1 + cells, initial - TEMP0);
      std::fill(F + old + 1, F + old + 1 + cells, initial - TEMP0);
    } else {
      std::copy(F + now + 1, F + now + 1 + cells, F + old + 1);
    }
  }
}

void PLTTMP(bool labs, PlateBalance& b) {
  // Half-cell resistances d/(2g), in series with the plate's own r.
  const double r1 = 0.5 * b.d1 / (b.g1 + TINY), r2 = 0.5 * b.d2 / (b.g2 + TINY), r = b.r;
  if (!labs) {
    const double sum = r1 + r2 + r;
    // The temperature drop divides in proportion to resistance: t1 = 0, t2 = 100, r1 = r2 = 1 and
    // r = 2 give ts1 = 25, ts2 = 75 and tm = 50.
    b.ts1 = static_cast<float>((b.t2 * r1 + (r + r2) * b.t1) / sum);
    b.ts2 = static_cast<float>(((r + r1) * b.t2 + r2 * b.t1) / sum);
    b.tm = 0.5f * (b.ts1 + b.ts2);
    return;
  }
  const double t0 = TEMP0;
  const double t[3] = {0.0, b.t1 + t0, b.t2 + t0}, tr[3] = {0.0, b.tr1 + t0, b.tr2 + t0};
  const double w[3] = {0.0, b.w1, b.w2}, h[3] = {0.0, 1.0 / (2.0 * r1), 1.0 / (2.0 * r2)};
  float s1 = 0.0f, s2 = 0.0f;
  solve_surfaces(b.r, b.start + static_cast<float>(t0), 10,
                 [&](int i, double s, double& g, double& a) {
                   g = w[i] * (fourth(s) - fourth(tr[i])) + 2.0 * h[i] * (s - t[i]);
                   a = 4.0 * w[i] * s * s * s + 2.0 * h[i];
                 },
                 s1, s2);
  b.ts1 = s1 - static_cast<float>(t0);
  b.ts2 = s2 - static_cast<float>(t0);
  b.tm = 0.5f * (b.ts1 + b.ts2);
}

void PLTTMH(int32_t isel, bool labs, PlateBalance& b) {
  const double t0 = TEMP0;
  const int32_t sel[3] = {0, isel, b.sel2};
  const int32_t cell[3] = {0, b.cell1, b.cell2};
  const double hcell[3] = {0.0, b.t1, b.t2}, tr[3] = {0.0, b.tr1 + t0, b.tr2 + t0};
  // Zero weights drop the fourth-power terms, so one balance serves with and without radiation.
  const double w[3] = {0.0, labs ? b.w1 : 0.0, labs ? b.w2 : 0.0};
  const double h[3] = {0.0, b.g1 / (0.5 * b.d1 + TINY), b.g2 / (0.5 * b.d2 + TINY)};
  // The surface enthalpy at the absolute temperature s, and its slope by a 1 % step.
  auto enthalpy = [&](int i, double s) {
    return static_cast<double>(GASENT(sel[i], cell[i], static_cast<float>(s - t0)));
  };
  float s1 = 0.0f, s2 = 0.0f;
  solve_surfaces(b.r, b.start + static_cast<float>(t0), labs ? 20 : 10,
                 [&](int i, double s, double& g, double& a) {
                   const double e = enthalpy(i, s);
                   // At 300 the step is 3; at zero it becomes 0.01, which avoids dividing by 0.
                   const double step = 0.01 * (std::fabs(s) > 0.0 ? s : 1.0);
                   const double slope = (enthalpy(i, s + step) - e) / step;
                   g = w[i] * (fourth(s) - fourth(tr[i])) + h[i] * (e - hcell[i]);
                   a = 4.0 * w[i] * s * s * s + h[i] * slope;
                 },
                 s1, s2);
  // The mean is taken while s1 and s2 are still temperatures, since PLTSRC stores it as one; the
  // surface values become enthalpies to match the solved variable.
  b.tm = 0.5f * (s1 + s2) - static_cast<float>(t0);
  b.ts1 = static_cast<float>(enthalpy(1, s1));
  b.ts2 = static_cast<float>(enthalpy(2, s2));
}

}  // namespace braxo
