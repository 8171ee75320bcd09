// TWIN, VLCLIP and the pressure gradient at the particle.
#include "models/particles/gas_state.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "control/run_state.hpp"
#include "models/particles/cell_geometry.hpp"
#include "models/particles/tracker_common.hpp"
#include "models/particles/tracker_messages.hpp"
#include "models/particles/tracker_properties.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

// Faces in the tracker's order: 0 east, 1 west, 2 north, 3 south, 4 high, 5 low.
enum { EAST, WEST, NORTH, SOUTH, HIGH, LOW };

float cell(const float* slab, int32_t ix, int32_t iy) { return slab[(ix - 1) * NY + iy]; }

// The value of stored variable n at cell (ix, iy, iz); `fallback` when it is not stored.
float value_at(int32_t n, int32_t ix, int32_t iy, int32_t iz, float fallback) {
  const float* slab = pass_field_slab(n, iz);
  return slab != nullptr ? cell(slab, ix, iy) : fallback;
}

std::string cell_text(const char* what) {
  const TrackerCommon& t = TRKCOM;
  return recio::format_text("(A,' at cell (',I4,',',I4,',',I4,')')",
                            {what, t.IXPARN, t.IYPARN, t.IZPARN});
}

// ---- Velocity ---------------------------------------------------------------------------------

// Step 1: the staggered velocities of the particle's slab; 0 where the face has none.
void stored_faces(float f[6]) {
  const TrackerCommon& t = TRKCOM;
  const int32_t ix = t.IXPARN, iy = t.IYPARN, iz = t.IZPARN;
  const int32_t nu = BFC ? t.JUCRT : stdvar::U1;
  const int32_t nv = BFC ? t.JVCRT : stdvar::V1;
  const int32_t nw = BFC ? t.JWCRT : stdvar::W1;
  std::fill(f, f + 6, 0.0f);
  if (NX > 1) {
    if (const float* u = pass_field_slab(nu, iz)) {
      if (ix > 1) f[WEST] = cell(u, ix - 1, iy);
      if (ix < NX) f[EAST] = cell(u, ix, iy);
    }
  }
  if (NY > 1) {
    if (const float* v = pass_field_slab(nv, iz)) {
      if (iy > 1) f[SOUTH] = cell(v, ix, iy - 1);
      if (iy < NY) f[NORTH] = cell(v, ix, iy);
    }
  }
  // The high face of the last slab is the domain's face: closed unless an exit copies it below.
  if (NZ > 1) {
    if (iz > 1) f[LOW] = value_at(nw, ix, iy, iz - 1, 0.0f);
    if (iz < NZ) f[HIGH] = value_at(nw, ix, iy, iz, 0.0f);
  }
}

// Step 2: the x-cyclic seam, or the single angular velocity of an axisymmetric grid.
void cyclic_faces(float f[6]) {
  const TrackerCommon& t = TRKCOM;
  if (!t.XCYCON && !t.AXISYM) return;
  const float* u = pass_field_slab(BFC ? t.JUCRT : stdvar::U1, t.IZPARN);
  if (u == nullptr) return;
  const float seam = cell(u, NX, t.IYPARN);
  if (t.XCYCON) {
    if (t.IXPARN == 1) f[WEST] = seam;
    if (t.IXPARN == NX) f[EAST] = seam;
  } else if (t.AXISYM) {
    f[WEST] = seam;
    f[EAST] = f[WEST];
  }
}

// Step 3: an exit patch on one plane of the particle's cell gives its face the opposite face's
// velocity (zero gradient).
void exit_faces(float f[6]) {
  const TrackerCommon& t = TRKCOM;
  for (int32_t k = 0; k < boundary_patch_count(); ++k) {
    const BoundaryPatch& p = boundary_patch(k);
    if (!p.exit) continue;
    const bool row = t.IYPARN >= p.iyf && t.IYPARN <= p.iyl;
    const bool column = t.IXPARN >= p.ixf && t.IXPARN <= p.ixl;
    const bool slab = t.IZPARN >= p.izf && t.IZPARN <= p.izl;
    const int32_t face = p.face - 1;
    const bool x_plane = p.ixf == p.ixl && p.ixf == t.IXPARN && row && slab;
    const bool y_plane = p.iyf == p.iyl && p.iyf == t.IYPARN && column && slab;
    const bool z_plane = p.izf == p.izl && p.izf == t.IZPARN && column && row;
    if ((face == EAST || face == WEST) && x_plane) f[face] = f[face ^ 1];
    if ((face == NORTH || face == SOUTH) && y_plane) f[face] = f[face ^ 1];
    if ((face == HIGH || face == LOW) && z_plane) f[face] = f[face ^ 1];
  }
}

void gas_velocity() {
  TrackerCommon& t = TRKCOM;
  float f[6];
  stored_faces(f);
  cyclic_faces(f);
  exit_faces(f);
  float g[3];
  if (BFC) {
    for (int d = 0; d < 3; ++d) {
      float high = f[2 * d], low = f[2 * d + 1];
      if (t.NFACE[2 * d] == FACE_WALL) high = low;
      if (t.NFACE[2 * d + 1] == FACE_WALL) low = high;
      g[d] = 0.5f * (high + low);
    }
  } else {
    const int32_t cell_index[3] = {t.IXPARN, t.IYPARN, t.IZPARN};
    for (int d = 0; d < 3; ++d) {
      float lo, hi;
      structured_face_span(d, cell_index[d], lo, hi);
      g[d] = interpolate_linear(f[2 * d + 1], lo, f[2 * d], hi, grid_coordinate(d));
    }
  }
  if (t.GPOLAR) {
    t.UPGASN = g[0];
    t.VPGASN = g[1];
    t.WPGASN = g[2];
    double u, v;
    polar_velocity_to_cartesian(t.XPPARN, g[0], g[1], u, v);
    t.UCGASN = static_cast<float>(u);
    t.VCGASN = static_cast<float>(v);
    t.WCGASN = g[2];
  } else {
    t.UCGASN = g[0];
    t.VCGASN = g[1];
    t.WCGASN = g[2];
    if (BFC) VLCLIP();
  }
}

// ---- Density, viscosity, temperature ---------------------------------------------------------

// A gas property that formulas divide by: the cell value of the stored field `n` (it must be
// positive there), else the run's setting when positive, else the run ends with `missing`.
float positive_gas_property(int32_t n, float setting, const char* name, const char* range,
                            const char* missing) {
  const TrackerCommon& t = TRKCOM;
  if (n > 0 && pass_field_slab(n, t.IZPARN) != nullptr) {
    const float v = value_at(n, t.IXPARN, t.IYPARN, t.IZPARN, 0.0f);
    if (!(v > 0.0f) || !std::isfinite(v)) GFAT11(v, cell_text(name), range);
    return v;
  }
  if (setting > 0.0f) return setting;
  const std::string line[] = {missing};
  tracker_fatal_block(line);
}

void density_and_viscosity() {
  TrackerCommon& t = TRKCOM;
  t.DENGAS = positive_gas_property(DEN1, RHO1, "Gas density (DEN1)", "0< DENGAS",
                                   "RHO of the cont. phase is not available");
  // A viscosity of 0 is refused with the missing one: the particle's Reynolds number and
  // relaxation time divide by it.
  t.GSENUL = positive_gas_property(VISL, ENUL, "Gas viscosity (VISL)", "0< GSENUL",
                                   "ENUL of the cont. phase is not available");
}

// The temperature from the enthalpy with the mixture's specific heat, iterated from the
// particle's temperature.
void temperature_from_enthalpy(float h) {
  TrackerCommon& t = TRKCOM;
  float temperature = t.TPARTN;
  for (int round = 1; round <= 100; ++round) {
    t.GASCPM = (1.0f - t.GCONGS) * GPROPS(16, temperature, t.GPRSET[16]) +
               t.GCONGS * GPROPS(15, temperature, t.GPRSET[15]);
    if (!(t.GASCPM > 0.0f) || !std::isfinite(t.GASCPM)) {
      GFAT11(t.GASCPM, cell_text("Gas specific heat (GPROPS 16, 15)"), "0< GASCPM");
      return;
    }
    t.TEMGAS = GPROPS(6, h, TLPX1);
    if (std::fabs(temperature - t.TEMGAS) < 0.01f * std::fabs(t.TEMGAS)) return;
    temperature = 0.5f * (temperature + t.TEMGAS);
  }
  progress_line("WARNING: No converged solution for gas temperature");
}

void gas_temperature() {
  TrackerCommon& t = TRKCOM;
  const int32_t ix = t.IXPARN, iy = t.IYPARN, iz = t.IZPARN;
  if (const float* temperature = pass_field_slab(t.NTEMP, iz)) {
    t.TEMGAS = cell(temperature, ix, iy);
  } else if (const float* enthalpy = pass_field_slab(stdvar::H1, iz)) {
    temperature_from_enthalpy(cell(enthalpy, ix, iy));
  }
}

// ---- Pressure gradient ------------------------------------------------------------------------

// The centre of cell (ix, iy, iz) as the mean of its corners, the angular co-ordinate as an arc
// on polar grids; `shift` moves it by that many domain widths in x (a neighbour across a cyclic
// seam lies next to the cell, not a domain away).
void gradient_centre(int32_t ix, int32_t iy, int32_t iz, float shift, float c[3]) {
  CellGeometry g;
  load_cell_geometry(ix, iy, iz, g);
  for (int j = 0; j < 3; ++j) {
    float s = 0.0f;
    for (const auto& p : g.corner) s += p[j];
    c[j] = 0.125f * s;
  }
  if (!BFC) c[0] += shift * TRKCOM.XEXT;
  if (TRKCOM.GPOLAR) c[0] *= c[1];
}

bool passable(int32_t type) { return type == FACE_OPEN || type == FACE_CYCLIC; }

// Solves rows . g = rhs; false when the rows are (nearly) dependent.
bool solve3(const float rows[3][3], const float rhs[3], float g[3]) {
  const double a = rows[0][0], b = rows[0][1], c = rows[0][2];
  const double d = rows[1][0], e = rows[1][1], f = rows[1][2];
  const double p = rows[2][0], q = rows[2][1], r = rows[2][2];
  const double det = a * (e * r - f * q) - b * (d * r - f * p) + c * (d * q - e * p);
  double scale = 1.0;
  for (int i = 0; i < 3; ++i) {
    scale *= std::sqrt(static_cast<double>(rows[i][0]) * rows[i][0] +
                       static_cast<double>(rows[i][1]) * rows[i][1] +
                       static_cast<double>(rows[i][2]) * rows[i][2]);
  }
  if (!(std::fabs(det) > 1.0e-9 * scale)) return false;
  const double inv[3][3] = {{e * r - f * q, c * q - b * r, b * f - c * e},
                            {f * p - d * r, a * r - c * p, c * d - a * f},
                            {d * q - e * p, b * p - a * q, a * e - b * d}};
  for (int i = 0; i < 3; ++i) {
    g[i] = static_cast<float>(
        (inv[i][0] * rhs[0] + inv[i][1] * rhs[1] + inv[i][2] * rhs[2]) / det);
  }
  return true;
}

void pressure_gradient() {
  TrackerCommon& t = TRKCOM;
  const int32_t cell_index[3] = {t.IXPARN, t.IYPARN, t.IZPARN};
  const int32_t pair[3] = {t.IXINT, t.IYINT, t.IZINT};
  const int32_t counts[3] = {NX, NY, NZ};
  float c0[3];
  gradient_centre(cell_index[0], cell_index[1], cell_index[2], 0.0f, c0);
  const float p0 = value_at(stdvar::P1, cell_index[0], cell_index[1], cell_index[2], 0.0f);
  float rows[3][3] = {};
  float rhs[3] = {};
  for (int d = 0; d < 3; ++d) {
    int32_t nb[3] = {cell_index[0], cell_index[1], cell_index[2]};
    float shift = 0.0f;
    bool found = false;
    if (counts[d] > 1) {
      const bool upper = pair[d] == cell_index[d];
      if (upper && passable(t.NFACE[2 * d])) {
        nb[d] += 1;
        found = true;
      } else if (passable(t.NFACE[2 * d + 1])) {
        nb[d] -= 1;
        found = true;
      }
      // Across an x-cyclic seam.
      if (found && d == 0 && nb[0] > NX) nb[0] = 1, shift = 1.0f;
      if (found && d == 0 && nb[0] < 1) nb[0] = NX, shift = -1.0f;
      found = found && nb[d] >= 1 && nb[d] <= counts[d];
    }
    if (found) {
      float c[3];
      gradient_centre(nb[0], nb[1], nb[2], shift, c);
      for (int j = 0; j < 3; ++j) rows[d][j] = c[j] - c0[j];
      rhs[d] = value_at(stdvar::P1, nb[0], nb[1], nb[2], 0.0f) - p0;
    } else {
      rows[d][d] = 1.0f;
    }
  }
  float g[3];
  if (!solve3(rows, rhs, g)) g[0] = g[1] = g[2] = 0.0f;
  if (t.GPOLAR) {
    double gx, gy;
    polar_velocity_to_cartesian(t.XPPARN, g[0], g[1], gx, gy);
    t.GRADP[0] = static_cast<float>(gx);
    t.GRADP[1] = static_cast<float>(gy);
    t.GRADP[2] = g[2];
  } else {
    for (int j = 0; j < 3; ++j) t.GRADP[j] = g[j];
  }
}

void other_scalars() {
  TrackerCommon& t = TRKCOM;
  const int32_t ix = t.IXPARN, iy = t.IYPARN, iz = t.IZPARN;
  t.GCONGS = value_at(t.NVAPO, ix, iy, iz, 0.0f);
  if (const float* k = pass_field_slab(stdvar::KE, iz)) t.GKINET = cell(k, ix, iy);
  if (const float* e = pass_field_slab(stdvar::EP, iz)) t.EPSILO = cell(e, ix, iy);
  if (const float* p = pass_field_slab(stdvar::P1, iz)) {
    t.GASPRE = cell(p, ix, iy) + PRESS0;
    if (t.PGFORC) pressure_gradient();
  }
}

float dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

float interpolate_linear(float a, float xa, float b, float xb, double x) {
  if (xb == xa) return a;
  return static_cast<float>(a + (b - a) * (x - xa) / (xb - xa));
}

void VLCLIP() {
  TrackerCommon& t = TRKCOM;
  float gas[3] = {t.UCGASN, t.VCGASN, t.WCGASN};
  int32_t near = 0;
  int remembered = -1;
  for (int k = 0; k < 6; ++k) {
    if (t.NFACE[k] != FACE_WALL && t.NFACE[k] != FACE_SYMMETRY_PATCH) continue;
    const float* n = t.FACNRM[k];
    const float* c = t.FACCEN[k];
    const float to_centre[3] = {c[0] - t.CELCEN[0], c[1] - t.CELCEN[1], c[2] - t.CELCEN[2]};
    const float to_particle[3] = {static_cast<float>(c[0] - t.XCPARN),
                                  static_cast<float>(c[1] - t.YCPARN),
                                  static_cast<float>(c[2] - t.ZCPARN)};
    const float celdis = std::fabs(dot3(to_centre, n));
    const float ptcdis = std::fabs(dot3(to_particle, n));
    if (!(ptcdis < celdis)) continue;
    const float ratio = ptcdis / celdis;
    // The rule of the gas velocity, also applied to a particle sliding along the face.
    auto correct = [&](float v[3]) {
      if (near < 2) {
        const float vn = dot3(v, n);
        for (int j = 0; j < 3; ++j) v[j] -= (1.0f - ratio) * vn * n[j];
      } else {
        const float* m = t.FACNRM[remembered];
        float e[3] = {m[1] * n[2] - m[2] * n[1], m[2] * n[0] - m[0] * n[2],
                      m[0] * n[1] - m[1] * n[0]};
        const float length = std::sqrt(dot3(e, e));
        if (!(length > 0.0f)) return;
        for (float& x : e) x /= length;
        const float along = dot3(v, e);
        for (int j = 0; j < 3; ++j) v[j] = along * e[j];
      }
    };
    if (ratio < 0.1f) {
      ++near;
      if (t.NFACE[k] == FACE_WALL) t.NEARWL = true;
      // A particle set to slide along the face: its velocity is taken afresh.
      float particle[3] = {static_cast<float>(t.UCPARN), static_cast<float>(t.VCPARN),
                           static_cast<float>(t.WCPARN)};
      const float speed = std::sqrt(dot3(particle, particle));
      if (std::fabs(dot3(particle, n)) / std::max(speed, 1.0e-7f) < 0.01f) {
        correct(particle);
        t.UCPARN = particle[0];
        t.VCPARN = particle[1];
        t.WCPARN = particle[2];
        t.XCPARN -= 0.1f * celdis * n[0];
        t.YCPARN -= 0.1f * celdis * n[1];
        t.ZCPARN -= 0.1f * celdis * n[2];
        t.XCPARO = t.XCPARN;
        t.YCPARO = t.YCPARN;
        t.ZCPARO = t.ZCPARN;
      }
    }
    correct(gas);
    if (near < 2) remembered = k;
    if (t.PDEBUG) {
      WRTX40("VLCLIP..");
      WRNI1("FACE", k + 1);
      WRNR2("CELDIS", celdis, "PTCDIS", ptcdis);
      WRNR3("UCGASN", gas[0], "VCGASN", gas[1], "WCGASN", gas[2]);
    }
  }
  t.UCGASN = gas[0];
  t.VCGASN = gas[1];
  t.WCGASN = gas[2];
}

void TWIN() {
  TrackerCommon& t = TRKCOM;
  gas_velocity();
  density_and_viscosity();
  gas_temperature();
  other_scalars();
  if (t.PDEBUG) {
    WRTX40("TWIN..");
    WRNI3("NU", BFC ? t.JUCRT : stdvar::U1, "NV", BFC ? t.JVCRT : stdvar::V1, "NW",
          BFC ? t.JWCRT : stdvar::W1);
    WRNR3("UCGASN", t.UCGASN, "VCGASN", t.VCGASN, "WCGASN", t.WCGASN);
    WRNR3("DENGAS", t.DENGAS, "GSENUL", t.GSENUL, "TEMGAS", t.TEMGAS);
    WRNR4("GCONGS", t.GCONGS, "GKINET", t.GKINET, "EPSILO", t.EPSILO, "GASPRE", t.GASPRE);
  }
}

}  // namespace braxo
