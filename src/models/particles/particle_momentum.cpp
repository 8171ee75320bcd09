// TAO, PARVEL, ROTFOR, ROTVEL, the component integrator and TRAKDT.
#include "models/particles/particle_momentum.hpp"

#include <algorithm>
#include <cmath>

#include "control/env/trace.hpp"
#include "models/particles/cell_geometry.hpp"
#include "models/particles/heat_mass_transfer.hpp"
#include "models/particles/tracker_common.hpp"
#include "models/particles/tracker_hook.hpp"
#include "models/particles/tracker_messages.hpp"
#include "models/particles/tracker_properties.hpp"
#include "rundata/blocks.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

// The rotation axis: its first point and unit direction.
void rotation_axis(float p1[3], float e[3]) {
  const TrackerCommon& t = TRKCOM;
  float p2[3];
  if (BFC) {
    p1[0] = ROTAXA, p1[1] = ROTAYA, p1[2] = ROTAZA;
    p2[0] = ROTAXB, p2[1] = ROTAYB, p2[2] = ROTAZB;
  } else {
    // Outside body-fitted grids the axis is parallel to z, through x = y = YEXT on polar grids and
    // through the origin on the others.
    const float a = t.GPOLAR ? t.YEXT : 0.0f;
    p1[0] = p1[1] = p2[0] = p2[1] = a;
    p1[2] = 0.0f;
    p2[2] = 1.0f;
  }
  float length = 0.0f;
  for (int j = 0; j < 3; ++j) {
    e[j] = p2[j] - p1[j];
    length += e[j] * e[j];
  }
  length = std::sqrt(length);
  // Two coinciding axis points give a zero direction, hence a zero angular velocity and no frame
  // forces, instead of a division by zero.
  for (int j = 0; j < 3; ++j) e[j] = length > 0.0f ? e[j] / length : 0.0f;
}

// r is written while a and b are still being read, so it must not be the same array as either.
void cross(const float* a, const float* b, float* r) {
  r[0] = a[1] * b[2] - a[2] * b[1];
  r[1] = a[2] * b[0] - a[0] * b[2];
  r[2] = a[0] * b[1] - a[1] * b[0];
}

// The radial offset of point p from the rotation axis, and the angular-velocity vector.
void offset_and_omega(const float p[3], float d[3], float omega[3]) {
  float p1[3], e[3];
  rotation_axis(p1, e);
  float r[3];
  for (int j = 0; j < 3; ++j) r[j] = p[j] - p1[j];
  // Taking away the part along the axis leaves the perpendicular offset: for the z axis through
  // the origin, (3, 4, 7) becomes (3, 4, 0).
  const float along = r[0] * e[0] + r[1] * e[1] + r[2] * e[2];
  for (int j = 0; j < 3; ++j) {
    d[j] = r[j] - along * e[j];
    omega[j] = ANGVEL * e[j];
  }
}

// Sets the terms of du/dt = GVCSBB ug + c - GVCSAA u, which both modes of PARVEL use. The negated
// test on tau also catches NaN, and the return leaves the former coefficients in place.
void coefficients() {
  TrackerCommon& t = TRKCOM;
  const float tau = TAO();
  if (!(tau > 0.0f) || !std::isfinite(tau)) {
    GFAT11(tau, "Particle relaxation time (TAO)", "0< TAO");
    return;
  }
  t.GVCSAA = t.GVCSBB = 1.0f / tau;
  float a[3] = {0.0f, 0.0f, 0.0f};
  if (t.ROTCOO) ROTFOR(a);
  if (t.AXISYM && t.SWIRL && t.YPPARN > 0.0) {
    // Swirl acts as an outward radial acceleration, turned to Cartesian by the angle XPPARN:
    // UPPARN = 2 at YPPARN = 0.5 gives 8. The test on YPPARN keeps the axis out of the division.
    const double h = t.UPPARN * t.UPPARN / t.YPPARN;
    a[0] += h * std::cos(t.XPPARN);
    a[1] += h * std::sin(t.XPPARN);
  }
  float f[3] = {0.0f, 0.0f, 0.0f};
  if (t.PGFORC) {
    for (int j = 0; j < 3; ++j) f[j] = -t.GRADP[j] / t.ROPARN;
  }
  // Buoyancy scales gravity alone; a particle lighter than the gas gets a negative factor and
  // rises against gravity.
  const double b = t.GBUOYA ? (t.ROPARN - t.DENGAS) / t.ROPARN : 1.0;
  t.GVCSCX = b * t.GRAVX + a[0] + f[0];
  t.GVCSCY = b * t.GRAVY + a[1] + f[1];
  t.GVCSCZ = b * t.GRAVZ + a[2] + f[2];
}

void debug_velocities(const char* tag) {
  const TrackerCommon& t = TRKCOM;
  WRTX40(tag);
  WRNL4("GBUOYA", t.GBUOYA, "PGFORC", t.PGFORC, "ROTCOO", t.ROTCOO, "SWIRL", t.SWIRL);
  WRNR3("UCPARO", t.UCPARO, "VCPARO", t.VCPARO, "WCPARO", t.WCPARO);
  WRNR3("UCPARN", t.UCPARN, "VCPARN", t.VCPARN, "WCPARN", t.WCPARN);
  WRNR2("GVCSAA", t.GVCSAA, "GVCSBB", t.GVCSBB);
  WRNR3("GVCSCX", t.GVCSCX, "GVCSCY", t.GVCSCY, "GVCSCZ", t.GVCSCZ);
}

}  // namespace

// Exact solution over dt for constant coefficients, with e = exp(-a dt) supplied by the caller.
// From rest with ug = 10, a = b = 2, c = 0 and dt = 0.5 it gives 10 (1 - 0.368) = 6.32. For a near
// 0 the quotient would break down, so a linear step is taken and e is not used.
double integrate_decayed(double u0, double ug, double a, double b, double c, double dt,
                         double e) {
  if (a > 1.0e-8) return (b * ug + c) / a * (1.0 - e) + e * u0;
  return u0 + (b * ug + c) * dt;
}

double integrate_component(double u0, double ug, double a, double b, double c, double dt,
                           int32_t mode) {
  // Mode 2 is the implicit Euler step, which stays bounded for large a dt; ug = 10, a = b = 2, dt
  // = 0.5 from rest gives 10 / 2 = 5.
  if (mode == 2) return (u0 + (b * ug + c) * dt) / (1.0 + a * dt);
  return integrate_decayed(u0, ug, a, b, c, dt, a > 1.0e-8 ? std::exp(-a * dt) : 1.0);
}

float component_time_scale(float ug, float u0, float a, float b, float c, float width) {
  const float r = std::fabs(a * ug - b * u0 + c);
  // Almost no acceleration means no limit on the step from this component, and keeps r out of the
  // divisions below.
  if (r <= 1.0e-5f) return 10000.0f;
  const float s = std::fabs(ug) + std::fabs(u0);
  if (s / TRKCOM.VELMAX > 0.001f) return s / r;
  // Particle and gas nearly at rest: the time to fall across the cell from rest.
  return std::sqrt(2.0f * width / r);
}

// Also leaves REYNOL, CDRG and, with VSOLVE, the transfer number in TRKCOM. REYNOL is set before
// the return for sizeless particles, so it is renewed for them too.
float TAO() {
  TrackerCommon& t = TRKCOM;
  if (t.VSOLVE) {
    const float latent = positive_property(9, t.TPARTN, "Latent heat of evaporation (GPROPS 9)");
    t.drag_transfer_number = std::fabs(t.TEMGAS - t.TPARTN) * t.vapour_cp / latent;
  }
  t.REYNOL = guarded_ratio(t.DIPARO, t.RELVEC, t.GSENUL);
  // A particle without size (a lazy or stubborn one) relaxes at once.
  if (!(t.DIPARO > 0.0f)) return 0.0f;
  const float f = positive_property(1, t.REYNOL, "Drag coefficient (GPROPS 1)");
  t.CDRG = f / (1.0f + t.drag_transfer_number);
  // When CDRG * REYNOL is 24 this reduces to the Stokes time, ROPARN d^2 / (18 GSENUL DENGAS).
  const float tau =
      4.0f * t.ROPARN * t.DIPARO * t.DIPARO / (3.0f * t.GSENUL * t.DENGAS * t.CDRG * t.REYNOL);
  if (t.PDEBUG) {
    WRTX40("TAO:....");
    WRNR4("TAO", tau, "RELVEC", t.RELVEC, "REYNOL", t.REYNOL, "CDRG", t.CDRG);
    WRNR4("GSENUL", t.GSENUL, "ROPARN", t.ROPARN, "DIPARN", t.DIPARN, "DENGAS", t.DENGAS);
  }
  return tau;
}

void ROTVEL(float X, float Y, float Z, float OMEGA[3], float VFRAME[3]) {
  const float p[3] = {X, Y, Z};
  float d[3];
  offset_and_omega(p, d, OMEGA);
  cross(OMEGA, d, VFRAME);
  if (TRKCOM.PDEBUG) {
    WRTX40("ROTVEL..");
    WRNR3("OMEGAX", OMEGA[0], "OMEGAY", OMEGA[1], "OMEGAZ", OMEGA[2]);
    WRNR3("VFRAMX", VFRAME[0], "VFRAMY", VFRAME[1], "VFRAMZ", VFRAME[2]);
  }
}

// Centrifugal and Coriolis accelerations, from the position at the start of the step and the
// velocity in the N fields. With omega = 2 about z, an offset of 3 along x and no velocity, the
// result is +12 along x, outward.
void ROTFOR(float ACC[3]) {
  const TrackerCommon& t = TRKCOM;
  // The frame's forces at single precision: they are not summed along the track.
  const float p[3] = {static_cast<float>(t.XCPARO), static_cast<float>(t.YCPARO),
                      static_cast<float>(t.ZCPARO)};
  const float v[3] = {static_cast<float>(t.UCPARN), static_cast<float>(t.VCPARN),
                      static_cast<float>(t.WCPARN)};
  float d[3], omega[3], od[3], centripetal[3], coriolis[3];
  offset_and_omega(p, d, omega);
  cross(omega, d, od);
  cross(omega, od, centripetal);
  cross(omega, v, coriolis);
  for (int j = 0; j < 3; ++j) ACC[j] = -(centripetal[j] + 2.0f * coriolis[j]);
  if (t.PDEBUG) {
    WRTX40("ROTFOR..");
    WRNR3("ACCX", ACC[0], "ACCY", ACC[1], "ACCZ", ACC[2]);
  }
}

// Mode 1 sets the coefficients and can only shorten GDT, which must already hold a step; any other
// mode integrates over GDT with the coefficients then in TRKCOM, so mode 1 has to come first.
void PARVEL(int32_t MODE) {
  TrackerCommon& t = TRKCOM;
  const double old[3] = {t.UCPARO, t.VCPARO, t.WCPARO};
  const float gas[3] = {t.UCGASN, t.VCGASN, t.WCGASN};
  if (MODE == 1) {
    coefficients();
    TRKIUS(8, 1);
    // Read only after the hook, so that values it puts into GVCSCX to GVCSCZ count in the time
    // scale.
    const float c[3] = {t.GVCSCX, t.GVCSCY, t.GVCSCZ};
    for (int j = 0; j < 3; ++j) {
      const float scale =
          component_time_scale(gas[j], old[j], t.GVCSAA, t.GVCSBB, c[j], t.cell_width);
      t.GDT = std::min(t.GDT, t.VSTFRC * scale);
    }
  } else {
    const float c[3] = {t.GVCSCX, t.GVCSCY, t.GVCSCZ};
    // The decay over the step is the same for every component and for the drag alone.
    const double a = t.GVCSAA;
    const double decay = a > 1.0e-8 ? std::exp(-a * t.GDT) : 1.0;
    double now[3];
    for (int j = 0; j < 3; ++j) {
      now[j] = integrate_decayed(old[j], gas[j], t.GVCSAA, t.GVCSBB, c[j], t.GDT, decay);
      // The same step with c = 0: SOURCE takes the drag exchange from this velocity, so gravity
      // and frame forces stay out of the gas momentum.
      t.DRAGVL[j] = integrate_decayed(old[j], gas[j], t.GVCSAA, t.GVCSBB, 0.0, t.GDT, decay);
    }
    t.UCPARN = now[0];
    t.VCPARN = now[1];
    t.WCPARN = now[2];
    if (t.GPOLAR) {
      cartesian_velocity_to_polar(t.XPPARN, t.UCPARN, t.VCPARN, t.UPPARN, t.VPPARN);
      t.WPPARN = t.WCPARN;
    }
    // Tells SOURCE that DRAGVL belongs to this step.
    t.velocity_advanced = true;
  }
  if (t.PDEBUG) debug_velocities("PARVEL..");
}

float TRAKDT(float DT, float TPSTEP) {
  TrackerCommon& t = TRKCOM;
  const bool trace = t.PDEBUG;
  if (trace) BANNER(1, "trakdt", 0);
  // The starting step, which the calls below may change; a NSTPCL below 1 counts as 1.
  t.GDT = t.CELMIN / static_cast<float>(std::max(t.NSTPCL, 1));
  if (t.GPTYPE != 10) {
    int32_t state = 0;
    if (t.GPTYPE >= 30) PARVEL(1);
    if (t.VSOLVE) PRMASS(state, 1, t.MVSTAT);
    if (t.TSOLVE) PRHEAT(state, 1);
    if (!STEADY) {
      // A whole number of at least two particle steps in the Eulerian step.
      const double n = std::max(2.0, std::min(std::round(static_cast<double>(DT) / t.GDT), 1.0e9));
      t.GDT = static_cast<float>(DT / n);
    }
  }
  // The order sets the priority: GDTMIN overrides the time left in the Eulerian step, and GDTMAX
  // overrides both, but only in the returned value.
  t.GDT = std::max(std::min(DT - TPSTEP, t.GDT), t.GDTMIN);
  const float result = std::min(t.GDT, t.GDTMAX);
  if (trace) {
    WRNR3("REYNOL", t.REYNOL, "GDT", result, "GDTMAX", t.GDTMAX);
    BANNER(2, "trakdt", 0);
  }
  return result;
}

}  // namespace braxo
