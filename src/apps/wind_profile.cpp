// PROFIL: the surface layer of the wind and the boundary values it gives on a body-fitted grid.
#include "apps/wind_profile.hpp"

#include <algorithm>
#include <cmath>

#include "bfc/cell_geometry.hpp"
#include "bfc/geometry_access.hpp"
#include "bfc/library_entry.hpp"
#include "control/stop.hpp"
#include "control/storage_requests.hpp"
#include "models/patches/patch_support.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/fieldfn/neighbour_functions.hpp"
#include "util/fieldfn/patchwise_fields.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/vectors.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {

namespace {

constexpr float ROUGHNESS = 0.1f;
constexpr float LOG_REFERENCE = 4.60517f;  // ln(10 / 0.1)
constexpr float INVERSE_KARMAN = 2.5f;
constexpr float LENGTH_SCALE = 0.00011489f;
constexpr int32_t EAST = 2, WEST = 3, NORTH = 4, SOUTH = 5, HIGH = 6, LOW = 7;

float stability(float zeta) {
  return 5.75f * zeta - 1.875f * zeta * zeta - 1.333f * zeta * zeta * zeta +
         0.25f * zeta * zeta * zeta * zeta;
}

// The module's boundary patches: BFC... become BFT..., IBFC... become IBFT....
void rename_patches() {
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    Text8& n = NAMPAT[ip];
    if (n.view().substr(0, 3) == "BFC") n.c[2] = 'T';
    else if (n.view().substr(0, 4) == "IBFC") n.c[3] = 'T';
  }
}

float coval_value(int32_t n) {
  if (n == 0) return 0.0f;
  float coefficient = 0.0f, value = 0.0f;
  GETCOV(IREG, n, coefficient, value);
  return value;
}

// The velocity's three Cartesian resolutes: 1-3 for U1, 4-6 for V1, 7-9 for W1.
void resolved_velocity(WindProfileWords& w) {
  const int32_t base = 3 * ((INDVAR - stdvar::U1) / 2);
  BFCVFX(base + 1, base + 2, base + 3, w.u, w.v, w.w, IZSTEP, VAL, -w.DUMM);
}

// The corners of the face of cell (ix, iy, iz) on the side a patch type names, in the order that
// makes the face's normal point against the grid direction: with the sign of the side, the value
// is then the mass flux into the domain (a wind along the grid direction enters by the low side
// and leaves by the high side).
void face_corners(int32_t type, int32_t ix, int32_t iy, int32_t iz, float p[4][3]) {
  constexpr int32_t across[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (int k = 0; k < 4; ++k) {
    const int32_t a = across[k][0], b = across[k][1];
    int32_t x = ix, y = iy, z = iz;
    if (type == EAST || type == WEST) {
      x += type == EAST ? 1 : 0, y += a, z += b;
    } else if (type == NORTH || type == SOUTH) {
      y += type == NORTH ? 1 : 0, z += a, x += b;
    } else {
      z += type == HIGH ? 1 : 0, x += a, y += b;
    }
    CORXYZ(x, y, z, p[k][0], p[k][1], p[k][2]);
  }
}

int32_t patch_type() { return static_cast<int32_t>(std::lround(std::abs(PATWD2(IREG)))); }

// The mass flux goes through a face of the cells: the patch must name one.
void check_face_patch() {
  const int32_t type = patch_type();
  if (type >= EAST && type <= LOW) return;
  WRTX40("PROFIL: CALL DISALLOWED.");
  WRTX40("ONLY PATCHES OF TYPES; \"EAST\",...,\"LOW\"");
  WRTX40("ARE PERMITTED.");
  BRXOUT(2);
}

void mass_flux(const WindProfileWords& w) {
  const int32_t type = patch_type();
  const float s = type == EAST || type == NORTH || type == HIGH ? 1.0f : -1.0f;
  const int32_t val = L0F(VAL);
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      float p[4][3], n[3];
      face_corners(type, ix, iy, IZSTEP, p);
      QUADN4(p[0], p[1], p[2], p[3], n);
      F[val + patch_models::cell(ix, iy)] = s * BFCA * (n[0] * w.u + n[1] * w.v + n[2] * w.w);
    }
  }
}

// The patch-wise store that keeps the first sweep's values of variable INDVAR at the patch; 0
// when there is none, and the values are then found again every sweep.
int32_t kept_store() {
  const int32_t n = (INDVAR - 1) / 2 + PV_SP1;
  if (n > NPVMX || L0PWV[n] == 0) return 0;
  return L0PVAR(n, IREG, 0) != 0 ? n : 0;
}

bool velocity_variable(int32_t v) { return v >= stdvar::U1 && v <= stdvar::W2; }

void boundary_values(WindProfileWords& w) {
  w.u = NX > 1 ? coval_value(w.ucrt) : 0.0f;
  w.v = NY > 1 ? coval_value(w.vcrt) : 0.0f;
  if (IZSTEP < 2) {
    w.layer = surface_layer(RG[5]);
    RG[40] = w.layer.length;
    RG[36] = 0.35f * w.layer.ustar * w.layer.length;
  }
  const bool first_values = IGR == 13 && ISC == 13 && ISWEEP <= FSWEEP;
  if (first_values && INDVAR == stdvar::P1) check_face_patch();
  w.v = -layer_wind(w.layer, CELCRN(1, NY, IZSTEP, 3));
  if (NZ > 1) w.w = coval_value(w.wcrt);
  if (IGR == 11 && ISC == 2 && velocity_variable(INDVAR)) {
    resolved_velocity(w);
    return;
  }
  if (IGR != 13 || ISC != 13) return;
  const int32_t kept = kept_store();
  if (ISWEEP > FSWEEP && kept != 0) {
    FNPAXY(VAL, kept);
    return;
  }
  if (INDVAR == stdvar::P1) mass_flux(w);
  else if (velocity_variable(INDVAR)) resolved_velocity(w);
  else return;
  if (kept != 0) FNXYPA(kept, VAL);
}

}  // namespace

SurfaceLayer surface_layer(float reference_wind) {
  SurfaceLayer s;
  // Without wind there is no layer: the formulas would divide by its length.
  if (!(reference_wind > 0.0f)) return s;
  float psi = 0.0f;
  for (int pass = 0; pass < 5; ++pass) {
    s.ustar = reference_wind / ((psi + LOG_REFERENCE) * INVERSE_KARMAN);
    s.length = (s.ustar / 6.0f) / LENGTH_SCALE;
    psi = stability(10.0f / s.length);
  }
  return s;
}

float layer_wind(const SurfaceLayer& s, float z) {
  if (!(s.length > 0.0f) || !(z > ROUGHNESS)) return 0.0f;
  const float v = INVERSE_KARMAN * s.ustar * (std::log(z / ROUGHNESS) + stability(z / s.length));
  const float cap = INVERSE_KARMAN * s.ustar * (std::log(s.ustar / LENGTH_SCALE / ROUGHNESS) + 1.0f);
  return z <= s.length && v < cap ? v : cap;
}

void PROFIL(int32_t& nx, int32_t& ny, int32_t& nz) {
  NAMSUB = "PROFIL";
  WindProfileWords& w = wind_profile_words;
  if (IGR == 1 && ISC == 1) {
    GXMAKE(w.DUMM, nx * ny, "DUMM");
    rename_patches();
    w.ucrt = nx > 1 ? IVARNM("UCRT") : 0;
    w.vcrt = ny > 1 ? IVARNM("VCRT") : 0;
    w.wcrt = nz > 1 ? IVARNM("WCRT") : 0;
  } else if (IGR == 11 || IGR == 13) {
    boundary_values(w);
  }
  NAMSUB = "profil";
}

}  // namespace braxo
