// NOFUGR: the cooling-tower module's set-up, properties, zone coefficients and sources.
#include "apps/cooling_tower.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "apps/application_support.hpp"
#include "apps/wind_profile.hpp"
#include "bfc/cell_geometry.hpp"
#include "bfc/geometry_access.hpp"
#include "control/run_state.hpp"
#include "models/turbulence/model_stops.hpp"
#include "platform/recio/recio.hpp"
#include "props/property_block.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/vectors.hpp"
#include "util/messages/text_window.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace {

using namespace moist_air;
using patch_models::cell;
using patch_models::over_range;

CoolingTowerWords tower;
std::vector<float> area_buffer;  // the z-face areas of one slab of a body-fitted grid
const PerRun per_run{tower, area_buffer};

constexpr float STILL_VISCOSITY = 1.0E-5f;

// ---- Group 1 -------------------------------------------------------------------------------------

std::string setting(std::string_view name, int32_t value) {
  return std::string(name) + " = " + std::to_string(value);
}

// The water zone's extent and rings index the slabs and rows: they must lie in the grid.
void check_settings() {
  if (IG[1] < 0 || IG[1] > NZ)
    model_stop("NOFUGR: " + setting("IG(1)", IG[1]) + ", the slabs of the water zone, is outside 0.." +
                   std::to_string(NZ) + " (NZ)",
               "set IG(1) to at most NZ");
  if (IG[2] < 0 || IG[2] > NY)
    model_stop("NOFUGR: " + setting("IG(2)", IG[2]) + ", the rows of the water zone, is outside 0.." +
                   std::to_string(NY) + " (NY)",
               "set IG(2) to at most NY");
  if (LG[3] && !LG[4] && (IG[5] < 0 || IG[5] > IG[2]))
    model_stop("NOFUGR: " + setting("IG(5)", IG[5]) + ", the rows of the outer ring, is outside 0.." +
                   std::to_string(IG[2]) + " (IG(2))",
               "set IG(5) to at most IG(2)");
  if (LG[3] && (LG[7] || LG[8]) && !(RG[27] > 0.0f))
    model_stop("NOFUGR: the water-zone radius TOPFR (RG(27)) is not positive",
               "set RG(27) for the non-uniform water distribution");
}

void find_variables() {
  TowerVariables& v = tower.var;
  const std::pair<const char*, int32_t*> names[] = {
      {"TAIR", &v.TAIR}, {"TWTR", &v.TWTR}, {"WFLR", &v.WFLR}, {"AIRF", &v.AIRF},
      {"GCST", &v.GCST}, {"GHST", &v.GHST}, {"ACST", &v.ACST}, {"ALFA", &v.ALFA},
      {"GHFS", &v.GHFS}, {"BETA", &v.BETA}, {"HTCF", &v.HTCF}, {"MTCF", &v.MTCF},
      {"GQ", &v.GQ},     {"WEVP", &v.WEVP}, {"C1", &v.C1}};
  for (auto [name, word] : names) {
    *word = IVARNM(name);
    if (*word == 0 || !LSTORD(*word))
      model_stop(std::string("NOFUGR: the cooling tower's variable ") + name + " is not stored",
                 std::string("store ") + name);
  }
}

void window_line(std::string_view name, float value) {
  WINLIN(recio::format_text("(A,1PE10.3)", {name, value}), true);
}

void ambient() {
  check_settings();
  find_variables();
  tower.ambient = ambient_state(RG[2], RG[3], RG[4]);
  tower.totals = TowerTotals{};
  const AmbientState& a = tower.ambient;
  window_line("CAMB= ", a.CAMB);
  window_line("HAMB= ", a.HAMB);
  window_line("DAMB= ", a.DAMB);
  BUOYD = a.DAMB;
  BFCA = a.DAMB;
}

// ---- Group 9 -------------------------------------------------------------------------------------

void density() {
  const float* c1 = F + L0F(tower.var.C1);
  const float* h1 = F + L0F(stdvar::H1);
  float* tair = F + L0F(tower.var.TAIR);
  float* rho = F + KPROP;
  const AmbientState& a = tower.ambient;
  for (int32_t i = 1; i <= NXNY; ++i) {
    const float t = limit_water(temperature(c1[i], a.HAMB + h1[i]));
    tair[i] = t;
    rho[i] = std::min(moist_air::density(c1[i], t, RG[2]), a.DAMB);
  }
}

// The height of the centre of cell (1, NY) of the current slab.
float slab_height() {
  if (BFC) return CELCRN(1, NY, IZSTEP, 3);
  return F[KZZG + IZSTEP];
}

// The laminar viscosity: RG(35) in the water zone's rows; above them still air, or in the
// atmospheric layer of the wind profile its eddy viscosity RG(36); from slab IG(6) on every
// cell as dense as the ambient air is taken as atmosphere.
void viscosity() {
  float* nu = F + KPROP;
  const float zone = RG[35];
  if (NX == 1) {
    for (int32_t iy = 1; iy <= NY; ++iy) nu[iy] = iy > IG[2] ? STILL_VISCOSITY : zone;
    return;
  }
  const float f = slab_height() <= RG[40] ? RG[36] : STILL_VISCOSITY;
  if (IZSTEP < IG[6]) {
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) nu[cell(ix, iy)] = iy > IG[2] ? f : zone;
    return;
  }
  const float* rho = F + L0F(DEN1);
  const float damb = tower.ambient.DAMB;
  for (int32_t i = 1; i <= NXNY; ++i) nu[i] = rho[i] >= damb ? f : zone;
}

// ---- Group 13 ------------------------------------------------------------------------------------

bool patch_is(std::string_view lead) { return CURPAT.view().substr(0, lead.size()) == lead; }

// The zone's height settings divide the drag: a zone patch needs its height.
void require_height(int32_t k, std::string_view name) {
  if (RG[k] != 0.0f) return;
  model_stop("NOFUGR: patch " + trimmed_patch_name() + ": the zone height " + std::string(name) +
                 " (RG(" + std::to_string(k) + ")) is zero",
             "set RG(" + std::to_string(k) + ")");
}

struct ZoneCells {
  const float* wflr;
  const float* airf;
  const float* c1;
  const float* gcst;
  const float* rho;
  const float* u;  // the velocity being solved; nullptr for another variable
  float* beta;
  float* htcf;
  float* mtcf;
  float* co;
  float* val;
  // The water-air ratio of the correlations, with still air taken at STILL_AIR_FLUX.
  float ratio(int64_t c) const { return wflr[c] / std::max(airf[c], STILL_AIR_FLUX); }
  float velocity(int64_t c) const { return u != nullptr ? u[c] : 0.0f; }
};

ZoneCells zone_cells() {
  const TowerVariables& v = tower.var;
  const bool solving_velocity = INDVAR == stdvar::U1 || INDVAR == stdvar::V1 || INDVAR == stdvar::W1;
  // A coefficient call hands over the coefficient store only, a value call the value store.
  const bool coefficient = ISC < SOURCE_VALUE;
  return {F + L0F(v.WFLR),  F + L0F(v.AIRF), F + L0F(v.C1),   F + L0F(v.GCST),
          F + L0F(DEN1),    solving_velocity ? F + L0F(INDVAR) : nullptr,
          F + L0F(v.BETA),  F + L0F(v.HTCF), F + L0F(v.MTCF),
          coefficient ? F + L0F(CO) : nullptr, coefficient ? nullptr : F + L0F(VAL)};
}

// CO = 0.5 |u| (lda r + n) rho / height, the drag of a zone.
void zone_drag(const ZoneCells& z, float lda, float n, float height, const float* u) {
  over_range([&](int64_t c) {
    const float s = u != nullptr ? std::fabs(u[c]) : 0.0f;
    z.co[c] = 0.5f * s * (lda * z.ratio(c) + n) * z.rho[c] / height;
  });
}

// BETA from the zone's law, and CO = HTCF, the coefficient of the enthalpy source.
void heat_transfer(const ZoneCells& z, float lda, float n) {
  const float le = RG[30];
  over_range([&](int64_t c) {
    z.beta[c] = zone_transfer(lda, z.wflr[c], z.ratio(c), n);
    const float g = z.gcst[c], c1 = z.c1[c];
    z.co[c] = z.htcf[c] = z.beta[c] * ((g - c1) / (1.0f - g) + le) / (1.0f - c1);
  });
}

// CO = MTCF, the coefficient of the vapour source.
void mass_transfer(const ZoneCells& z) {
  over_range([&](int64_t c) { z.co[c] = z.mtcf[c] = z.beta[c] / (1.0f - z.gcst[c]); });
}

// The loss of the air inlet: only the horizontal velocities of the inlet carry it. Where it
// does not apply the coefficient is 0: the store holds the marker it was handed and words of an
// earlier patch, which are no coefficient.
void inlet_loss(const ZoneCells& z) {
  const bool u1_solved = LSOLVD(stdvar::U1);
  const bool applies = u1_solved ? INDVAR == stdvar::U1 || INDVAR == stdvar::V1
                                 : patch_is("INLET") && INDVAR == stdvar::V1;
  over_range([&](int64_t c) {
    z.co[c] = applies ? std::fabs(0.5f * RG[20] * z.rho[c] * z.velocity(c)) : 0.0f;
  });
}

void coefficients(const ZoneCells& z) {
  const float* w1 = LSTORD(stdvar::W1) ? F + L0F(stdvar::W1) : nullptr;
  const float* u = z.u;
  switch (ISC) {
    case SOURCE_COEFFICIENT:
      if (patch_is("SPRAY")) zone_drag(z, RG[9], RG[8], 1.0f, u);
      break;
    case source_coefficient_section(1):
      if (patch_is("RAIN")) heat_transfer(z, RG[14], RG[15]);
      break;
    case source_coefficient_section(2):
    case source_coefficient_section(8):
    case source_coefficient_section(9):
      if ((ISC == source_coefficient_section(2) && patch_is("RAIN")) ||
          (ISC == source_coefficient_section(8) && patch_is("FILL")) ||
          (ISC == source_coefficient_section(9) && patch_is("SPRAY")))
        mass_transfer(z);
      break;
    case source_coefficient_section(3):
      if (patch_is("FILL")) {
        require_height(21, "FILLH");
        zone_drag(z, RG[12], RG[13], RG[21], w1);
      }
      break;
    case source_coefficient_section(4):
      if (patch_is("FILL")) heat_transfer(z, RG[10], RG[11]);
      break;
    case source_coefficient_section(5):
      if (patch_is("RAIN")) {
        require_height(22, "RAINH");
        zone_drag(z, RG[16], RG[17], RG[22], u);
      }
      break;
    case source_coefficient_section(6):
      inlet_loss(z);
      break;
    case source_coefficient_section(7):
      if (patch_is("ELIM"))
        over_range([&](int64_t c) {
          z.co[c] = std::fabs(0.5f * RG[19] * z.rho[c] * (w1 != nullptr ? w1[c] : 0.0f));
        });
      break;
    case source_coefficient_section(10):
      if (patch_is("SPRAY")) heat_transfer(z, RG[6], RG[7]);
      break;
    default:
      break;
  }
}

void values(const ZoneCells& z) {
  const TowerVariables& v = tower.var;
  const float* ghfs = F + L0F(v.GHFS);
  switch (ISC) {
    case source_value_section(3):
      if (INDVAR == v.C1) over_range([&](int64_t c) { z.val[c] = tower.ambient.CAMB; });
      break;
    case source_value_section(4):
      if (patch_is("MASRC"))
        over_range([&](int64_t c) {
          z.val[c] = (z.gcst[c] - z.c1[c]) * z.mtcf[c] / (1.0f - z.c1[c]);
        });
      break;
    case source_value_section(6):
      if (INDVAR == stdvar::H1) over_range([&](int64_t c) { z.val[c] = ghfs[c]; });
      break;
    case source_value_section(7):
      if (INDVAR == v.C1) over_range([&](int64_t c) { z.val[c] = z.gcst[c]; });
      break;
    default:
      break;
  }
}

void group13() {
  if (patch_is("BFT")) PROFIL(NX, NY, NZ);
  NAMSUB = "NOFUGR";
  const bool handled = (ISC >= SOURCE_COEFFICIENT && ISC < SOURCE_VALUE) ||
                       ISC == source_value_section(3) || ISC == source_value_section(4) ||
                       ISC == source_value_section(6) || ISC == source_value_section(7);
  if (!handled) return;
  const ZoneCells z = zone_cells();
  if (ISC < SOURCE_VALUE) coefficients(z);
  else values(z);
}

}  // namespace

CoolingTowerWords& cooling_tower_words() { return tower; }

float limit_water(float t) { return std::min(std::max(t, RG[3]), RG[18]); }

float zone_transfer(float lda, float wflr, float r, float n) {
  const float base = std::fabs(lda * wflr * r);
  return base > 0.0f ? std::pow(base, n) : 0.0f;
}

const float* tower_slab_areas(int32_t iz) {
  if (!BFC) return F + KXYAH;  // a Cartesian cell's horizontal area is the same in every slab
  area_buffer.resize(static_cast<std::size_t>(NXNY) + 1);
  float* a = area_buffer.data();
  if (read_item(ASURFH, iz, a + 1, NXNY)) return a;
  // Without the surface items (one column, Cartesian corners), the high faces from the corners.
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      float p[4][3], n[3];
      const int32_t di[4] = {0, 0, 1, 1}, dj[4] = {0, 1, 1, 0};
      for (int32_t k = 0; k < 4; ++k) CORXYZ(ix + di[k], iy + dj[k], iz + 1, p[k][0], p[k][1], p[k][2]);
      QUADNV(p[0], p[1], p[2], p[3], a[cell(ix, iy)], n);
    }
  }
  return a;
}

void NOFUGR() {
  if (IXL < 0) IXL = -IXL;
  NAMSUB = "NOFUGR";
  if (IGR == GROUP_START) {
    if (ISC == START_AFTER_ECHO) {
      ambient();
    } else {
      if (!NULLPR) write_file_stamp("NOFUGR", "010794");
      if (BFC) PROFIL(NX, NY, NZ);
    }
  } else if (IGR == GROUP_PROPERTIES) {
    if (ISC == DENST1) density();
    else if (ISC == VISCLM) viscosity();
  } else if (IGR == GROUP_INITIAL_VALUES) {
    if (CURPAT.view().substr(0, 4) == "IBFT") PROFIL(NX, NY, NZ);
  } else if (IGR == GROUP_SOURCES) {
    group13();
  } else if (IGR == GROUP_STAGES) {
    if (ISC == STAGE_SLAB_START) tower_start_of_slab();
    else if (ISC == STAGE_SLAB_END) tower_end_of_slab();
    else if (ISC == STAGE_SWEEP_END) tower_end_of_sweep();
  }
  NAMSUB = "nofugr";
}

}  // namespace braxo
