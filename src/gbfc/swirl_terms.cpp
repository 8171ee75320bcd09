// GXBFSW: swirl terms of two-dimensional body-fitted runs (NX = 1, a wedge about the z axis).
#include "gbfc/swirl_terms.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "assembly/convection_fluxes.hpp"
#include "assembly/flux_state.hpp"
#include "bfc/cell_geometry.hpp"
#include "bfc/geometry_access.hpp"
#include "bfc/geometry_storage.hpp"
#include "control/storage_requests.hpp"
#include "gbfc/gbfs_stops.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/run_data_reader.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/stop.hpp"
#include "util/messages/trace.hpp"

namespace braxo {

namespace {

constexpr int32_t FACE_NORTH = 1, FACE_SOUTH = 2, FACE_HIGH = 5, FACE_LOW = 6;

// The radii sqrt(x^2 + y^2) of the cell centres of slab `slab`, 1-based.
void slab_radii(int32_t slab, std::vector<float>& r) {
  static std::vector<float> bx, by;
  const float* x = item_cells(XP, slab, bx);
  const float* y = item_cells(YP, slab, by);
  r.assign(static_cast<size_t>(NXNYST) + 1, 0.0f);
  for (int32_t i = 1; i <= NXNYST; ++i) {
    const float xi = x ? x[i] : 0.0f, yi = y ? y[i] : 0.0f;
    r[static_cast<size_t>(i)] = std::sqrt(xi * xi + yi * yi);
  }
}

// A radius of 0 has no swirl form: stop naming the cell (and the face, for a face centre).
void require_off_axis(float r, int32_t iy, int32_t iz, const char* what) {
  if (r > 0.0f) return;
  gbfs_stop({"GXBFSW: a " + std::string(what) + " lies on the axis (radius 0):",
             gbfs_cell_text(1, iy, iz), "the swirl terms need every centre off the axis."});
}

// Face average of the exchange coefficients a, b of variable n.
float face_average(int32_t n, float a, float b) {
  return LSHARM(n) ? 2.0f * a * b / (a + b + TINY) : 0.5f * (a + b);
}

float at(int32_t l0, int32_t i, float otherwise = 0.0f) { return l0 > 0 ? F[l0 + i] : otherwise; }
float at_ptr(const float* p, int32_t i) { return p ? p[i] : 0.0f; }

// The stores of the phase of variable n (U1, V1, W1: phase 1; U2, V2, W2: phase 2).
struct Phase {
  bool first;
  int32_t swirl, north_velocity, high_velocity, fraction;
  int32_t kgm, rva, rwa;
  int32_t rho, rho_high;
  float rho_constant;
  int32_t cart_x, cart_y;
};
Phase phase_of(bool first) {
  const SwirlStores& s = swirl_stores;
  Phase p{};
  p.first = first;
  p.swirl = first ? stdvar::U1 : stdvar::U2;
  p.north_velocity = first ? stdvar::V1 : stdvar::V2;
  p.high_velocity = first ? stdvar::W1 : stdvar::W2;
  p.fraction = first ? stdvar::R1 : stdvar::R2;
  p.kgm = first ? s.KGM1 : s.KGM2;
  p.rva = first ? s.RVA1 : s.RVA2;
  p.rwa = first ? s.RWA1 : s.RWA2;
  p.rho = first ? KRHO1 : KRHO2;
  p.rho_high = first ? KRHO1H : KRHO2H;
  p.rho_constant = first ? RHO1 : RHO2;
  p.cart_x = first ? NUCRT : NU2CR;
  p.cart_y = first ? NVCRT : NV2CR;
  return p;
}

// The mass flux through the north face of cell i of the current slab: the whole-field store kept
// at group 8 when NZ > 1, else the solver's own north-flux slab of the phase.
float north_flux(const Phase& p, int32_t i) {
  if (NZ > 1) return at(p.rva, (IZSTEP - 1) * NY + i);
  const int32_t slab = p.first ? (KCNA > 0 ? KCNA : I1N) : (KCNA2 > 0 ? KCNA2 : I2N);
  return at(slab, i);
}
// The mass flux through the high face of cell i of slab iz.
float high_flux(const Phase& p, int32_t i, int32_t iz) { return at(p.rwa, (iz - 1) * NY + i); }

// The terms take the grid for a wedge through the z axis: its two planes of corners across x
// meet at the axis, the x distance between them growing with the radius. Two planes a translation
// apart are a planar case in y-z, whose U1 is a flow across the plane, not a swirl: the terms would
// silently solve another problem. Such a grid stops the run before its first sweep.
void require_wedge() {
  float x0, y0, z0, x1, y1, z1;
  CORXYZ(1, 1, 1, x0, y0, z0);
  CORXYZ(2, 1, 1, x1, y1, z1);
  const float d[3] = {x1 - x0, y1 - y0, z1 - z0};
  float scale = 0.0f, width = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  bool planar = true;
  for (int32_t k = 1; k <= NZ + 1 && planar; ++k) {
    for (int32_t j = 1; j <= NY + 1 && planar; ++j) {
      CORXYZ(1, j, k, x0, y0, z0);
      CORXYZ(2, j, k, x1, y1, z1);
      scale = std::max({scale, std::fabs(x0), std::fabs(y0), std::fabs(z0)});
      const float e[3] = {x1 - x0 - d[0], y1 - y0 - d[1], z1 - z0 - d[2]};
      // The corners carry seven digits: a planar grid's differences agree to their rounding.
      planar = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]) <= 1.0e-3f * width + 1.0e-6f * scale;
    }
  }
  if (!planar) return;
  begin_stop_message();
  WRTX80(" U1 is solved on a body-fitted grid of one cell in x, which the swirl terms");
  WRTX80(" take for a wedge through the z axis (U1 the swirl of an axisymmetric flow);");
  WRTX80(" the two planes of corners across x of this grid lie a translation apart: a");
  WRTX80(" planar case in y-z. Solve V1 and W1 alone there, or give the grid a wedge's");
  WRTX80(" corners:");
  const std::string place = variable_setting_place("ISLN", stdvar::U1, std::to_string(ISLN[stdvar::U1]) + ", U1 solved");
  if (!place.empty()) WRTX80(place);
  error_stop(1);
}

void make_stores() {
  if (LSOLVD(stdvar::U1)) require_wedge();
  swirl_stores = SwirlStores{};
  SwirlStores& s = swirl_stores;
  auto make = [](int32_t& l0, int32_t n, const char* name) {
    GXMAKE(l0, n, name);
    if (l0 > 0) std::fill(&F[l0 + 1], &F[l0 + 1] + n, 0.0f);
  };
  if (NZ > 1) make(s.KGM1, NY, "KGM1");
  if (NZ > 1 && NY > 1) make(s.RVA1, NXNYNZ, "RVA1");
  if (NZ > 1) make(s.RWA1, NXNYNZ, "RWA1");
  if (!ONEPHS) {
    make(s.KGM2, NY, "KGM2");
    if (NZ > 1 && NY > 1) make(s.RVA2, NXNYNZ, "RVA2");
    if (NZ > 1) make(s.RWA2, NXNYNZ, "RWA2");
  }
}

// Group 8 section 8 of variables 9 and 10: the face mass fluxes just formed, into RVA (north) or
// RWA (other directions) of the phase at slab IZSTEP.
void keep_mass_fluxes() {
  if (NZ <= 1 || (INDVAR != stdvar::R1 && INDVAR != stdvar::R2)) return;
  const Phase p = phase_of(INDVAR == stdvar::R1);
  const int32_t to = user_hook_direction == FACE_NORTH ? p.rva : p.rwa;
  if (to <= 0) return;
  const float* flux = F + user_flux_store();
  float* slab = F + to + (IZSTEP - 1) * NY;
  for (int32_t i = 1; i <= NY; ++i) slab[i] = flux[i];
}

// Group 13 section 12 of the swirl velocity U1 (U2): the angular-momentum form less the plain
// form of its diffusion and convection across the south, north, low and high faces.
void swirl_source(const Phase& p) {
  const int32_t iz = IZSTEP, n = INDVAR;
  float* val = F + L0F(VAL);
  const float* u = F + L0F(p.swirl);
  const float* gam = F + KGAM;
  static std::vector<float> r, r_low, r_high, b1, b2, b3, b4;
  slab_radii(iz, r);
  const bool z_faces = NZ > 1;
  if (z_faces && iz > 1) slab_radii(iz - 1, r_low);
  if (z_faces && iz < NZ) slab_radii(iz + 1, r_high);
  const float* an = item_cells(APROJN, iz, b1);
  const float* dn = item_cells(DYGPN, iz, b2);
  const float* ah_low = z_faces && iz > 1 ? item_cells(APROJH, iz - 1, b3) : nullptr;
  const float* dh_low = z_faces && iz > 1 ? item_cells(DZGPH, iz - 1, b4) : nullptr;
  static std::vector<float> b5, b6;
  const float* ah = z_faces && iz < NZ ? item_cells(APROJH, iz, b5) : nullptr;
  const float* dh = z_faces && iz < NZ ? item_cells(DZGPH, iz, b6) : nullptr;
  const bool v_stored = LSTORD(p.north_velocity), w_stored = LSTORD(p.high_velocity);
  const float* u_low = z_faces && iz > 1 ? F - LNEGL(p.swirl) : nullptr;
  const float* u_high = z_faces && iz < NZ ? F - LNEGH(p.swirl) : nullptr;
  const float* gam_high = KGAMH > 0 ? F + KGAMH : nullptr;
  const int32_t j0 = (iz - 1) * NY;

  for (int32_t i = 1; i <= NY; ++i) {
    const int32_t j = j0 + i;
    val[i] = 0.0f;
    if (LWSLD(j)) continue;
    const float up = u[i], rp = r[static_cast<size_t>(i)];
    require_off_axis(rp, i, iz, "cell centre");
    float s = 0.0f;
    // The diffusion of the plain form carries U_nb - U_P; that of angular momentum
    // U_nb - (r_nb / r_P) U_P: the difference is the first term of each face.
    auto diffusion = [&](float area, float dist, float g, float r_nb) {
      if (dist != 0.0f) s += g * area / dist * (1.0f - r_nb / rp) * up;
    };
    if (i > 1 && !LWSHUT(j, FACE_SOUTH)) {
      const float rs = r[static_cast<size_t>(i - 1)];
      diffusion(at_ptr(an, i - 1), at_ptr(dn, i - 1), face_average(n, gam[i - 1], gam[i]), rs);
      const float f = v_stored ? north_flux(p, i - 1) : 0.0f;
      if (f > 0.0f) s += f * u[i - 1] * (rs / rp - 1.0f);
    }
    if (i < NY && !LWSHUT(j, FACE_NORTH)) {
      const float rn = r[static_cast<size_t>(i + 1)];
      diffusion(at_ptr(an, i), at_ptr(dn, i), face_average(n, gam[i], gam[i + 1]), rn);
      const float f = v_stored ? north_flux(p, i) : 0.0f;
      if (f < 0.0f) s -= f * u[i + 1] * (rn / rp - 1.0f);
    }
    if (u_low != nullptr && !LWSHUT(j, FACE_LOW)) {
      const float rl = r_low[static_cast<size_t>(i)];
      const float g_low = p.kgm > 0 ? F[p.kgm + i] : gam[i];
      diffusion(at_ptr(ah_low, i), at_ptr(dh_low, i), face_average(n, gam[i], g_low), rl);
      const float f = w_stored ? high_flux(p, i, iz - 1) : 0.0f;
      if (f > 0.0f) s += f * u_low[i] * (rl / rp - 1.0f);
    }
    if (u_high != nullptr && !LWSHUT(j, FACE_HIGH)) {
      const float rh = r_high[static_cast<size_t>(i)];
      const float g_high = gam_high ? gam_high[i] : gam[i];
      diffusion(at_ptr(ah, i), at_ptr(dh, i), face_average(n, gam[i], g_high), rh);
      const float f = w_stored ? high_flux(p, i, iz) : 0.0f;
      if (f < 0.0f) s -= f * u_high[i] * (rh / rp - 1.0f);
    }
    val[i] = s;
  }
  // The low faces of the next slab take this slab's exchange coefficient; KGM1 exists only when
  // there is a next slab.
  if (p.kgm > 0) std::copy(gam + 1, gam + 1 + NY, &F[p.kgm + 1]);
}

// Group 13 section 12 of an in-plane velocity: the centrifugal force rho U^2 / r and the viscous
// hoop term -Gamma v_r / r^2 along the line to the neighbour across the velocity's face.
void hoop_source(const Phase& p, bool north) {
  const int32_t iz = IZSTEP, n = INDVAR;
  const int32_t face = north ? FACE_NORTH : FACE_HIGH;
  float* val = F + L0F(VAL);
  const float* u = F + L0F(p.swirl);
  const float* gam = F + KGAM;
  const bool has_next = north ? true : iz < NZ;
  // The neighbour's stores: the next cell of this slab, or the same cell of the high slab.
  const int32_t step = north ? 1 : 0;
  const float* u_nb = north ? u : (has_next ? F - LNEGH(p.swirl) : nullptr);
  const float* gam_nb = north ? gam : (KGAMH > 0 ? F + KGAMH : gam);
  auto field = [&](int32_t var, bool high) -> const float* {
    if (var <= 0 || !LSTORD(var)) return nullptr;
    return high ? F - LNEGH(var) : F + L0F(var);
  };
  const float* ax = field(p.cart_x, false);
  const float* ay = field(p.cart_y, false);
  const float* ax_nb = north ? ax : (has_next ? field(p.cart_x, true) : nullptr);
  const float* ay_nb = north ? ay : (has_next ? field(p.cart_y, true) : nullptr);
  const bool two_phase = !ONEPHS && LSTORD(p.fraction);
  const float* vf = two_phase ? F + L0F(p.fraction) : nullptr;
  const float* vf_nb = two_phase ? (north ? vf : (has_next ? F - LNEGH(p.fraction) : nullptr))
                                 : nullptr;
  const int32_t rho = p.rho, rho_nb = north ? p.rho : p.rho_high;
  static std::vector<float> bx, by, bz, hx, hy, hz;
  const float* xp = item_cells(XP, iz, bx);
  const float* yp = item_cells(YP, iz, by);
  const float* zp = item_cells(ZP, iz, bz);
  const float* xn = north ? xp : (has_next ? item_cells(XP, iz + 1, hx) : nullptr);
  const float* yn = north ? yp : (has_next ? item_cells(YP, iz + 1, hy) : nullptr);
  const float* zn = north ? zp : (has_next ? item_cells(ZP, iz + 1, hz) : nullptr);

  for (int32_t i = 1; i <= NY; ++i) {
    const int32_t j = (iz - 1) * NY + i;
    const int32_t k = i + step;  // the neighbour's slab cell
    // The last cell has no neighbour across its face: treated as shut.
    if ((north ? i >= NY : !has_next) || LWSHUT(j, face)) {
      val[i] = 0.0f;
      continue;
    }
    const float xf = FACCNT(1, i, iz, 1, face), yf = FACCNT(1, i, iz, 2, face);
    const float rf = std::sqrt(xf * xf + yf * yf);
    require_off_axis(rf, i, iz, north ? "north face centre" : "high face centre");
    const float uf = 0.5f * (u[i] + u_nb[k]);
    const float a_x = ax ? 0.5f * (ax[i] + ax_nb[k]) : 0.0f;
    const float a_y = ay ? 0.5f * (ay[i] + ay_nb[k]) : 0.0f;
    const float t = (a_x * xf + a_y * yf) / rf;
    const float flux = north ? north_flux(p, i) : high_flux(p, i, iz);
    float rho_f = flux > 0.0f ? at(rho, i, p.rho_constant) : at(rho_nb, k, p.rho_constant);
    if (two_phase) rho_f *= 0.5f * (vf[i] + vf_nb[k]);
    const float gf = face_average(n, gam[i], gam_nb[k]);
    // The y component of the unit vector between the two centres: the radial direction of a
    // grid in a plane through the z axis, on which the velocity's grid line is projected.
    float c = 0.0f;
    if (xp && yp && zp && xn && yn && zn) {
      const float dx = xn[k] - xp[i], dy = yn[k] - yp[i], dz = zn[k] - zp[i];
      const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
      c = len > 0.0f ? dy / len : 0.0f;
    }
    val[i] = c * (rho_f * uf * uf / rf - gf * t / (rf * rf));
  }
}

}  // namespace

void GXBFSW() {
  NAMSUB = "GXBFSW";
  if (FLAG) BANNER(1, "GXBFSW", 0);
  if (IGR == GROUP_START && ISC == START_AFTER_ECHO) {
    make_stores();
  } else if (IGR == GROUP_TERMS && ISC == TERMS_CONVECTION) {
    keep_mass_fluxes();
  } else if (IGR == GROUP_SOURCES && ISC == SOURCE_VALUE) {
    switch (INDVAR) {
      case stdvar::U1: swirl_source(phase_of(true)); break;
      case stdvar::U2: swirl_source(phase_of(false)); break;
      case stdvar::V1: hoop_source(phase_of(true), true); break;
      case stdvar::V2: hoop_source(phase_of(false), true); break;
      case stdvar::W1: hoop_source(phase_of(true), false); break;
      case stdvar::W2: hoop_source(phase_of(false), false); break;
      default: break;
    }
  }
  NAMSUB = "gxbfsw";
  if (FLAG) BANNER(2, "gxbfsw", 0);
}

}  // namespace braxo
