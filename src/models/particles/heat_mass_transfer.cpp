// PRMASS and PRHEAT: evaporation and temperature of the particle.
#include "models/particles/heat_mass_transfer.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "models/particles/particle_momentum.hpp"
#include "models/particles/tracker_common.hpp"
#include "models/particles/tracker_hook.hpp"
#include "models/particles/tracker_messages.hpp"
#include "models/particles/tracker_properties.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

constexpr int32_t VANISHED = 2;

float property(int32_t K, float X) { return GPROPS(K, X, TRKCOM.GPRSET[K]); }

// Mode 1 of PRMASS: the coefficients of the diameter-squared equation and the step limit.
void mass_coefficients() {
  TrackerCommon& t = TRKCOM;
  t.GMCSAA = t.GMCSBB = t.GMCSCC = 0.0f;
  t.REYNOL = guarded_ratio(t.DIPARO, t.RELVEC, t.GSENUL);
  const float sherwood = property(2, t.REYNOL);
  const float saturation = positive_property(14, t.TPARTN, "Saturation pressure (GPROPS 14)");
  if (!(t.WMGAS > 0.0f) || !(t.WMVAP > 0.0f)) {
    GFAT11(std::min(t.WMGAS, t.WMVAP), "Molecular weights (WMGAS, WMVAP)", "0< WMGAS, WMVAP");
    return;
  }
  const float y = t.GCONGS;
  const float m = t.WMGAS / t.WMVAP;
  const float x = (1.0f - y) / ((m - 1.0f) * y + 1.0f);
  t.GPRYVS = 1.0f / (1.0f + m * x * t.GASPRE / saturation);
  if (t.GPRYVS >= 1.0f) return;  // saturated: no evaporation in this step
  t.GBM = (t.GPRYVS - y) / (1.0f - t.GPRYVS);
  t.vapour_cp = positive_property(15, t.TPARTN, "Vapour specific heat (GPROPS 15)");
  const float conductivity = positive_property(4, t.TPARTN, "Vapour conductivity (GPROPS 4)");
  if (1.0f + t.GBM > 1.0e-7f) {
    t.GMCSCC = -4.0f * sherwood * conductivity * std::log(1.0f + t.GBM) /
               (t.vapour_cp * t.ROPARN);
  }
  TRKIUS(8, 3);
  if (t.DIPARO > 0.0f) {
    const float rate = std::fabs(t.GMCSAA) + std::fabs(t.GMCSCC) / (t.DIPARO * t.DIPARO);
    if (rate > 1.0e-7f) t.GDT = std::min(t.GDT, t.VSTFRC / rate);
  }
}

// The phase-change temperatures and the heat capacity of the step for the phase-change model;
// false when a change of phase is under way (the temperature is held, the solid fraction moves).
struct PhaseChange {
  bool isothermal = false;
  bool under_way = false;
};

PhaseChange phase_change(float& heat_capacity, float cp) {
  TrackerCommon& t = TRKCOM;
  PhaseChange pc;
  const float exponent = property(11, t.GASPRE);
  const float upper = property(18, t.GASPRE);
  const float lower = property(17, t.GASPRE);
  t.phase_change_exponent = exponent;
  t.phase_change_upper = upper;
  t.phase_change_lower = lower;
  const float latent = positive_property(5, t.TPARTN, "Latent heat of phase change (GPROPS 5)");
  pc.isothermal = std::fabs(upper - lower) < 0.1f;
  pc.under_way = pc.isothermal && std::fabs(upper - t.TPARTO) < 0.1 && t.SOLFRO > 0.0 &&
                 t.SOLFRO < 1.0;
  if (pc.under_way) {
    heat_capacity = latent * t.PMASSO;
    t.GHCSCC = (t.TPARTO - t.TEMGAS) * t.GHCSAA - t.GHCSCC;
    t.GHCSAA = 0.0f;
    return pc;
  }
  float s = 0.0f;
  if (!pc.isothermal) {
    t.SOLFRN = GPROPS(10, t.TPARTN, TLPX1);
    // The latent heat of the mushy range; a particle at or above the upper temperature (one
    // injected at its melting point) has none.
    if (lower < t.TPARTO && t.TPARTO < upper) {
      s = -t.SOLFRN * exponent / (upper - t.TPARTO);
    }
  }
  cp += (property(21, t.TPARTN) - cp) * t.SOLFRN;
  TRKIUS(8, 4);
  heat_capacity = (cp - latent * s) * t.PMASSO;
  return pc;
}

// Mode 2 of the phase-change model: the temperature held at the melting point while the solid
// fraction moves, the solid fraction of the mushy range, the density and the diameter.
void phase_change_step(const PhaseChange& pc) {
  TrackerCommon& t = TRKCOM;
  const float upper = t.phase_change_upper, lower = t.phase_change_lower;
  if (pc.isothermal) {
    if (pc.under_way) {
      t.SOLFRN = std::clamp(t.SOLFRO + t.GHCSCC * t.GDT, 0.0, 1.0);
    } else if ((t.TPARTO < upper && upper <= t.TPARTN) ||
               (upper < t.TPARTO && t.TPARTN <= upper)) {
      t.TPARTN = upper;
      if (t.SOLFRO > 0.99999) t.SOLFRN = 0.99999;
      if (t.SOLFRO < 1.0e-5) t.SOLFRN = 1.0e-5;
    }
  } else if (lower <= t.TPARTN && t.TPARTN <= upper) {
    t.SOLFRN = GPROPS(10, t.TPARTN, TLPX1);
  }
  t.liquid_density = GPROPS(12, t.TPARTN, t.liquid_density);
  t.solid_density = GPROPS(13, t.TPARTN, t.solid_density);
  if (!(t.liquid_density > 0.0f)) GFAT11(t.liquid_density, "Liquid density (GPROPS 12)", "0< density");
  if (!(t.solid_density > 0.0f)) GFAT11(t.solid_density, "Solid density (GPROPS 13)", "0< density");
  t.ROPARN = (1.0 - t.SOLFRN) * t.liquid_density + t.SOLFRN * t.solid_density;
  t.DIPARN *= std::cbrt(t.ROPARO / t.ROPARN);
}

}  // namespace

float positive_property(int32_t K, float X, const char* name) {
  const float value = property(K, X);
  if (!(value > 0.0f) || !std::isfinite(value)) GFAT11(value, name, "0< value");
  return value;
}

void PRMASS(int32_t& STATE, int32_t MODE, int32_t MVSTAT) {
  TrackerCommon& t = TRKCOM;
  STATE = 0;
  const bool removed = MODE == 2 && MVSTAT == 8;  // a wall of condition 4 takes the particle
  if (removed) {
    t.DIPARN = 0.0;
  } else {
    if (MODE == 1) mass_coefficients();
    const double dt = t.GDT;
    const double d2 = std::max((t.DIPARO * t.DIPARO + t.GMCSCC * dt) / (1.0 + t.GMCSAA * dt), 0.0);
    if (MODE == 2) t.DIPARN = std::sqrt(d2);
  }
  // The mass follows the diameter step by step, so its roundings add up: a parcel whose last
  // step leaves a diameter of a few ulps may find its mass below zero. It has evaporated within
  // the step and vanishes, handing the gas all the mass it still held.
  const double mass = t.DIPARN <= t.DIAMIN
                          ? 0.0
                          : t.PMASSO + t.ROPARN * t.PI * t.PARNUM *
                                           (t.DIPARN * t.DIPARN * t.DIPARN -
                                            t.DIPARO * t.DIPARO * t.DIPARO) /
                                           6.0;
  if (!(mass > 0.0)) {
    if (MODE == 2) t.DIPARN = 0.0;
    t.PMASSN = 0.0;
    STATE = VANISHED;
  } else {
    t.PMASSN = mass;
  }
  if (t.PDEBUG) {
    WRTX40("PRMASS..");
    WRNR3("GMCSAA", t.GMCSAA, "GMCSBB", t.GMCSBB, "GMCSCC", t.GMCSCC);
    WRNR3("GPRYVS", t.GPRYVS, "GBM", t.GBM, "DIPARN", t.DIPARN);
  }
}

void PRHEAT(int32_t& STATE, int32_t MODE) {
  TrackerCommon& t = TRKCOM;
  STATE = 0;
  t.GHCSAA = t.GHCSBB = t.GHCSCC = 0.0f;
  TRKIUS(8, 2);
  PhaseChange pc;
  const bool user = t.GHCSAA != 0.0f || t.GHCSBB != 0.0f || t.GHCSCC != 0.0f;
  if (!user) {
    const float dm = t.PMASSN - t.PMASSO;
    t.REYNOL = guarded_ratio(t.DIPARO, t.RELVEC, t.GSENUL);
    const float nusselt = property(2, t.REYNOL);
    const float kg = property(3, t.TEMGAS);
    const float kv = property(4, t.TPARTN);
    float cp = positive_property(8, t.TPARTN, "Particle specific heat (GPROPS 8)");
    const float k = kg + (kv - kg) * t.GCONGS;
    // A conductivity of no heat flow, or one against the temperature difference, is bad data.
    if (!(k > 0.0f) || !std::isfinite(k)) GFAT11(k, "Gas conductivity (GPROPS 3, 4)", "0< value");
    t.GHCSAA = t.PI * 0.5f * (t.DIPARN + t.DIPARO) * k * nusselt * t.PARNUM;
    if (t.VSOLVE) {
      t.GHCSCC = dm * positive_property(9, t.TPARTN, "Latent heat of evaporation (GPROPS 9)") /
                 t.GDT;
    }
    float heat_capacity = t.PMASSO * cp;
    if (t.GPHASE) pc = phase_change(heat_capacity, cp);
    if (!(heat_capacity > 0.0f) || !std::isfinite(heat_capacity)) {
      GFAT11(heat_capacity, "Heat capacity of the particle parcel", "0< value");
      return;
    }
    t.GHCSAA /= heat_capacity;
    t.GHCSBB = t.GHCSAA;
    t.GHCSCC /= heat_capacity;
  }
  if (MODE == 1) {
    const double rate = std::fabs((t.TEMGAS - t.TPARTO) * t.GHCSBB + t.GHCSCC);
    if (rate > 0.0) {
      t.GDT = std::fabs(std::min(t.GDT, static_cast<float>(t.TPARTO * t.VSTFRC / rate)));
    }
  } else {
    if (!pc.under_way) {
      t.TPARTN = integrate_component(t.TPARTO, t.TEMGAS, t.GHCSAA, t.GHCSBB, t.GHCSCC, t.GDT, 1);
    }
    if (!t.GPHASE && t.TPARTN < 0.0) STATE = VANISHED;
    if (t.GPHASE) phase_change_step(pc);
  }
  if (t.PDEBUG) {
    WRTX40("PRHEAT..");
    WRNR3("GHCSAA", t.GHCSAA, "GHCSBB", t.GHCSBB, "GHCSCC", t.GHCSCC);
    WRNR2("TPARTN", t.TPARTN, "SOLFRN", t.SOLFRN);
  }
}

}  // namespace braxo
