// PROFIL: the wind profile on body-fitted boundary patches.
#include "apps/wind_profile.hpp"

#include <cmath>
#include <string_view>

#include "bfc/cell_geometry.hpp"
#include "bfc/library_entry.hpp"
#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/fieldfn/neighbour_functions.hpp"
#include "util/fieldfn/patchwise_fields.hpp"
#include "util/messages/messages.hpp"
#include "util/patch/patch_access.hpp"
#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

namespace {

WindProfileWords words;
const PerRun per_run{words};

constexpr float REFERENCE_HEIGHT = 10.0f;
constexpr float ROUGHNESS = 0.1f;
constexpr float LOG_REFERENCE = 4.60517f;  // ln(10/0.1)
constexpr float INVERSE_KARMAN = 2.5f;
constexpr float LAYER_GROWTH = 0.00011489f;  // u*/(6L)
constexpr int32_t LAYER_PASSES = 5;
constexpr int32_t EAST = 2, LOW = 7;

// The stability function of the layer.
float psi(float zeta) {
  return 5.75f * zeta - 1.875f * zeta * zeta - 1.333f * zeta * zeta * zeta +
         0.25f * zeta * zeta * zeta * zeta;
}

bool velocity(int32_t v) { return v >= stdvar::U1 && v <= stdvar::W2; }

// The COVAL value of variable n at the current patch; 0 without an entry or a variable.
float coval_value(int32_t n) {
  if (n <= 0) return 0.0f;
  float coef = -999.0f, val = 0.0f;
  GETCVN(CURPAT.view(), n, coef, val);
  return val;
}

// Patches "BFC..." become "BFT..." and "IBFC..." "IBFT...": the library's own body-fitted inlets
// (GXBFC) leave them to this routine.
void rename_patches() {
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    Text8& name = NAMPAT[ip];
    if (name_begins(name, "BFC")) name[2] = 'T';
    else if (name_begins(name, "IBFC")) name[3] = 'T';
  }
}

void start_of_run(int32_t nx, int32_t ny, int32_t nz) {
  GXMAKE(words.dumm, nx * ny, "DUMM");
  rename_patches();
  words.ucrt = nx > 1 ? IVARNM("UCRT") : 0;
  words.vcrt = ny > 1 ? IVARNM("VCRT") : 0;
  words.wcrt = nz > 1 ? IVARNM("WCRT") : 0;
}

// Steps 1 to 5: the Cartesian wind of the current patch at the current slab.
void patch_wind(int32_t nz) {
  WindProfileWords& w = words;
  w.u = coval_value(w.ucrt);
  w.v = coval_value(w.vcrt);
  if (IZSTEP < 2) w.layer = surface_layer(RG[5]);
  RG[40] = w.layer.L;
  RG[36] = 0.35f * w.layer.ustar * w.layer.L;
  const float z = CELCRN(1, NY, IZSTEP, 3);
  w.v = -wind_speed(w.layer, z);
  w.w = nz > 1 ? coval_value(w.wcrt) : 0.0f;
}

// The resolutes of the velocity being solved along its grid direction.
void velocity_values() {
  const WindProfileWords& w = words;
  const int32_t base = 3 * ((INDVAR - stdvar::U1) / 2);
  BFCVFX(base + 1, base + 2, base + 3, w.u, w.v, w.w, IZSTEP, VAL, -w.dumm);
}

[[noreturn]] void call_disallowed() {
  WRTX40(FixedText<40>("PROFIL: CALL DISALLOWED.").view());
  WRTX40(FixedText<40>("ONLY PATCHES OF TYPES; \"EAST\",...,\"LOW\"").view());
  WRTX40(FixedText<40>("ARE PERMITTED.").view());
  error_stop(2);
}

// Group 13, the value TLPX1: the first sweep forms the values and keeps them patch-wise; later
// sweeps take them back, so the profile of the first sweep stays in force.
void boundary_values() {
  // Only the flux and the velocities have values here, and a patch-wise store to keep them in.
  if (INDVAR < stdvar::P1 || INDVAR > stdvar::W2) return;
  const int32_t store = (INDVAR - 1) / 2 + PV_VMAS;
  if (ISWEEP > FSWEEP) {
    FNPAXY(VAL, store);
    return;
  }
  const WindProfileWords& w = words;
  if (INDVAR == stdvar::P1) {
    if (ITYPE < EAST || ITYPE > LOW) {
      call_disallowed();
    }
    bfc_face_mass_flux(ITYPE, w.u, w.v, w.w, BFCA, L0F(VAL));
  } else if (velocity(INDVAR)) {
    velocity_values();
  } else {
    return;
  }
  FNXYPA(store, VAL);
}

}  // namespace

WindProfileWords& wind_profile_words() { return words; }

SurfaceLayer surface_layer(float wamb) {
  SurfaceLayer s;
  if (!(wamb > 0.0f)) return s;
  float p = 0.0f;
  for (int32_t pass = 0; pass < LAYER_PASSES; ++pass) {
    s.ustar = wamb / ((p + LOG_REFERENCE) * INVERSE_KARMAN);
    s.L = (s.ustar / 6.0f) / LAYER_GROWTH;
    p = psi(REFERENCE_HEIGHT / s.L);
  }
  return s;
}

float wind_speed(const SurfaceLayer& s, float z) {
  if (!(s.L > 0.0f) || !(z > ROUGHNESS)) return 0.0f;
  const float v = INVERSE_KARMAN * s.ustar * (std::log(z / ROUGHNESS) + psi(z / s.L));
  const float cap =
      INVERSE_KARMAN * s.ustar * (std::log(s.ustar / LAYER_GROWTH / ROUGHNESS) + 1.0f);
  return z <= s.L && v < cap ? v : cap;
}

void PROFIL(int32_t nx, int32_t ny, int32_t nz) {
  NAMSUB = "PROFIL";
  if (IGR == GROUP_START && ISC == START_STORAGE) {
    start_of_run(nx, ny, nz);
  } else if (IGR == GROUP_INITIAL_VALUES || IGR == GROUP_SOURCES) {
    patch_wind(nz);
    if (IGR == GROUP_INITIAL_VALUES && ISC == initial_value_section(1) && velocity(INDVAR))
      velocity_values();
    if (IGR == GROUP_SOURCES && ISC == source_value_section(1)) boundary_values();
  }
  NAMSUB = "profil";
}

}  // namespace braxo
