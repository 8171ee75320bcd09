// NOFUGR: the cooling-tower module's ambient state, moist-air properties, zone coefficients,
// transfer fields, water march and print-outs.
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
#include "bfc/geometry_storage.hpp"
#include "models/patches/patch_support.hpp"
#include "models/turbulence/model_stops.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "window/console/text_window.hpp"

namespace braxo {

namespace moist_air {

float saturation_pressure(float t) {
  const float tk = t + 273.0f;
  return 610.0f *
         std::exp((56742388.0f * (0.003663004f - 1.0f / tk) - 42743.44f * std::log(tk / 273.0f)) /
                  R_UNIVERSAL);
}

float saturation_fraction(float t, float p) {
  const float ps = saturation_pressure(t);
  return M_VAPOUR * ps / ((p - ps) * M_AIR + M_VAPOUR * ps);
}

float enthalpy(float c, float t) { return c * LATENT_0 + ((1.0f - c) * CP_AIR + c * CP_VAPOUR) * t; }

float density(float c, float t, float p) {
  const float m = 1.0f / ((1.0f - c) / M_AIR + c / M_VAPOUR);
  return p * m / ((t + 273.0f) * R_UNIVERSAL);
}

}  // namespace moist_air

using namespace moist_air;

AmbientState ambient_state(float pamb, float tamb, float twamb) {
  AmbientState a;
  const float cs = saturation_fraction(twamb, pamb);
  const float xs = cs / (1.0f - cs);
  a.x = xs - (tamb - twamb) * 950.0f / (3148856.0f - 2372.0f * (twamb + 273.0f));
  a.camb = a.x / (a.x + 1.0f);
  a.hamb = enthalpy(a.camb, tamb);
  a.damb = density(a.camb, tamb, pamb);
  return a;
}

namespace {

// The settings by their print names.
float WFLR_IN() { return RG[1]; }
float PAMB() { return RG[2]; }
float TAMB() { return RG[3]; }
float TWAMB() { return RG[4]; }
float TINI() { return RG[18]; }
float LEWIS() { return RG[30]; }
int32_t zone_slabs() { return IG[1]; }
int32_t zone_rows() { return IG[2]; }

using patch_models::cell;

float* slab(int32_t n) { return F + L0F(n); }
float limited(float t) { return std::min(std::max(t, TAMB()), TINI()); }
bool in_zone_slab() { return IZSTEP <= zone_slabs(); }

// Visits every cell of the water zone's rows of the current slab.
template <class Visit>
void zone_cells(Visit&& visit) {
  const int32_t rows = std::min(zone_rows(), NY);
  for (int32_t ix = 1; ix <= NX; ++ix)
    for (int32_t iy = 1; iy <= rows; ++iy) visit(cell(ix, iy));
}

// The horizontal (z-face) areas of slab iz: the body-fitted geometry's on a body-fitted grid,
// the high-face areas AHIGH (the same in every slab) on a Cartesian one.
std::vector<float> area_buffer;
const float* horizontal_areas(int32_t iz) {
  if (!BFC) return F + IAHZ;
  area_buffer.resize(static_cast<size_t>(NXNYST) + 1);
  const float* a = item_slab(ASURFH, iz, area_buffer.data() + 1);
  return a ? a - 1 : F + IAHZ;
}

// ---- Group 1 ------------------------------------------------------------------------------------

int32_t stored_variable(const char* name) {
  const int32_t n = IVARNM(name);
  if (n == 0 || !LSTORD(n))
    model_stop(std::string("NOFUGR: the variable ") + name + " is not stored",
               std::string("STORE(") + name + ") in Q1");
  return n;
}

void find_variables(TowerVariables& v) {
  const std::pair<const char*, int32_t*> names[] = {
      {"TAIR", &v.TAIR}, {"TWTR", &v.TWTR}, {"WFLR", &v.WFLR}, {"AIRF", &v.AIRF},
      {"GCST", &v.GCST}, {"GHST", &v.GHST}, {"ACST", &v.ACST}, {"ALFA", &v.ALFA},
      {"GHFS", &v.GHFS}, {"BETA", &v.BETA}, {"HTCF", &v.HTCF}, {"MTCF", &v.MTCF},
      {"GQ", &v.GQ},     {"WEVP", &v.WEVP}, {"C1", &v.C1}};
  for (auto [name, word] : names) *word = stored_variable(name);
}

// The water zone must lie in the grid, its outer ring in its rows.
void check_zone() {
  auto stop = [](const std::string& what, const std::string& remedy) {
    model_stop("NOFUGR: " + what, remedy);
  };
  if (IG[1] < 0 || IG[1] > NZ)
    stop("IG(1) = " + std::to_string(IG[1]) + " slabs of water zone in NZ = " + std::to_string(NZ),
         "set IG(1) to 0..NZ");
  if (IG[2] < 0 || IG[2] > NY)
    stop("IG(2) = " + std::to_string(IG[2]) + " rows of water zone in NY = " + std::to_string(NY),
         "set IG(2) to 0..NY");
  if (IG[5] < 0 || IG[5] > IG[2])
    stop("IG(5) = " + std::to_string(IG[5]) + " outer rows exceed the IG(2) = " +
             std::to_string(IG[2]) + " rows of the water zone",
         "set IG(5) to 0..IG(2)");
}

void window_line(std::string_view name, float v) {
  WINLIN(recio::format_text("(A,1PE10.3)", {name, v}), true);
}

void group_1(CoolingTowerWords& w) {
  if (ISC == 2) {
    w.ambient = ambient_state(PAMB(), TAMB(), TWAMB());
    window_line("CAMB= ", w.ambient.camb);
    window_line("HAMB= ", w.ambient.hamb);
    window_line("DAMB= ", w.ambient.damb);
    BUOYD = w.ambient.damb;
    BFCA = w.ambient.damb;
    return;
  }
  find_variables(w.var);
  check_zone();
  if (!NULLPR) write_file_stamp("NOFUGR", "010794");
  if (BFC) PROFIL(NX, NY, NZ);
}

// ---- Group 9 ------------------------------------------------------------------------------------

void air_density(const CoolingTowerWords& w) {
  const float* c1 = slab(w.var.C1);
  const float* h1 = slab(stdvar::H1);
  float* tair = slab(w.var.TAIR);
  float* den = slab(DEN1);
  const float hamb = w.ambient.hamb, damb = w.ambient.damb;
  for (int32_t i = 1; i <= NX * NY; ++i) {
    const float c = c1[i];
    tair[i] = limited((hamb + h1[i] - c * LATENT_0) / ((1.0f - c) * CP_AIR + c * CP_VAPOUR));
    den[i] = std::min(density(c, tair[i], PAMB()), damb);
  }
}

// The height of the centre of cell (1, NY) of the current slab.
float top_row_height() { return BFC ? CELCRN(1, NY, IZSTEP, 3) : F[KZZG + IZSTEP]; }

void air_viscosity(const CoolingTowerWords& w) {
  float* visl = slab(VISL);
  const float* den = slab(DEN1);
  const float water = RG[35];
  const float layer = NX == 1 ? 1.0E-5f : top_row_height() <= RG[40] ? RG[36] : 1.0E-5f;
  const bool above_slab_6 = NX > 1 && IZSTEP >= IG[6];
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int64_t i = cell(ix, iy);
      if (above_slab_6) visl[i] = den[i] >= w.ambient.damb ? layer : water;
      else visl[i] = iy > zone_rows() ? layer : water;
    }
  }
}

// ---- Group 13 -----------------------------------------------------------------------------------

bool named(std::string_view lead) { return CURPAT.view().substr(0, lead.size()) == lead; }

// The loading ratio of water to dry air; still air carries no water load.
float loading(float wflr, float airf) { return airf > 0.0f ? wflr / airf : 0.0f; }

// A zone's mass-transfer law |a WFLR r|^n.
struct ZoneLaw {
  float coefficient, exponent;
};
// A zone's drag law 0.5 |u| (a r + b) rho.
struct DragLaw {
  float per_load, constant;
};

// Sections 2, 5, 11: the mass-transfer coefficient BETA and the heat-transfer coefficient.
void heat_transfer(const CoolingTowerWords& w, ZoneLaw law) {
  const TowerVariables& v = w.var;
  float *beta = slab(v.BETA), *htcf = slab(v.HTCF);
  const float *wflr = slab(v.WFLR), *airf = slab(v.AIRF), *gcst = slab(v.GCST), *c1 = slab(v.C1);
  const int32_t co = L0F(CO);
  patch_models::over_range([&](int64_t i) {
    beta[i] = std::pow(std::abs(law.coefficient * wflr[i] * loading(wflr[i], airf[i])),
                       law.exponent);
    htcf[i] = beta[i] * ((gcst[i] - c1[i]) / (1.0f - gcst[i]) + LEWIS()) / (1.0f - c1[i]);
    F[co + i] = htcf[i];
  });
}

// Sections 3, 9, 10: the mass-transfer coefficient of the C1 source.
void mass_transfer(const CoolingTowerWords& w) {
  const TowerVariables& v = w.var;
  float* mtcf = slab(v.MTCF);
  const float *beta = slab(v.BETA), *gcst = slab(v.GCST);
  const int32_t co = L0F(CO);
  patch_models::over_range([&](int64_t i) { F[co + i] = mtcf[i] = beta[i] / (1.0f - gcst[i]); });
}

// Sections 1, 4, 6: the drag of a zone, 0.5 |u| (a r + b) rho / height.
void drag(const CoolingTowerWords& w, const float* u, DragLaw law, float height) {
  const float *wflr = slab(w.var.WFLR), *airf = slab(w.var.AIRF), *rho = slab(DEN1);
  const int32_t co = L0F(CO);
  patch_models::over_range([&](int64_t i) {
    F[co + i] = 0.5f * std::abs(u[i]) * (law.per_load * loading(wflr[i], airf[i]) + law.constant) *
                rho[i] / height;
  });
}

bool velocity(int32_t v) { return v == stdvar::U1 || v == stdvar::V1 || v == stdvar::W1; }

// Section 7: the loss of the air inlet. Where no rule applies the coefficient is 0, not what the
// store held.
void inlet_loss() {
  using namespace stdvar;
  const bool u_solved = LSOLVD(U1);
  const bool applies = u_solved ? (INDVAR == U1 || INDVAR == V1)
                                : (named("INLET") && INDVAR == V1);
  const int32_t co = L0F(CO);
  const float* rho = slab(DEN1);
  const float* u = applies ? slab(INDVAR) : nullptr;
  patch_models::over_range([&](int64_t i) {
    F[co + i] = u ? std::abs(0.5f * RG[20] * rho[i] * u[i]) : 0.0f;
  });
}

void patch_value(const float* from) {
  const int32_t val = L0F(VAL);
  patch_models::over_range([&](int64_t i) { F[val + i] = from[i]; });
}

void group_13(const CoolingTowerWords& w) {
  using namespace stdvar;
  if (named("BFT")) PROFIL(NX, NY, NZ);
  const TowerVariables& v = w.var;
  const float* u = velocity(INDVAR) ? slab(INDVAR) : nullptr;
  switch (ISC) {
    case 1: if (named("SPRAY") && u) drag(w, u, {RG[9], RG[8]}, 1.0f); break;
    case 2: if (named("RAIN")) heat_transfer(w, {RG[14], RG[15]}); break;
    case 3: if (named("RAIN")) mass_transfer(w); break;
    case 4: if (named("FILL") && LSTORD(W1)) drag(w, slab(W1), {RG[12], RG[13]}, RG[21]); break;
    case 5: if (named("FILL")) heat_transfer(w, {RG[10], RG[11]}); break;
    case 6: if (named("RAIN") && u) drag(w, u, {RG[16], RG[17]}, RG[22]); break;
    case 7: inlet_loss(); break;
    case 8:
      if (named("ELIM") && LSTORD(W1)) {
        const float *rho = slab(DEN1), *wz = slab(W1);
        const int32_t co = L0F(CO);
        patch_models::over_range(
            [&](int64_t i) { F[co + i] = std::abs(0.5f * RG[19] * rho[i] * wz[i]); });
      }
      break;
    case 9: if (named("FILL")) mass_transfer(w); break;
    case 10: if (named("SPRAY")) mass_transfer(w); break;
    case 11: if (named("SPRAY")) heat_transfer(w, {RG[6], RG[7]}); break;
    case 15:
      if (INDVAR == v.C1) {
        const int32_t val = L0F(VAL);
        patch_models::over_range([&](int64_t i) { F[val + i] = w.ambient.camb; });
      }
      break;
    case 16:
      if (named("MASRC")) {
        const float *gcst = slab(v.GCST), *c1 = slab(v.C1), *mtcf = slab(v.MTCF);
        const int32_t val = L0F(VAL);
        patch_models::over_range([&](int64_t i) {
          F[val + i] = (gcst[i] - c1[i]) * mtcf[i] / (1.0f - c1[i]);
        });
      }
      break;
    case 18: if (INDVAR == H1) patch_value(slab(v.GHFS)); break;
    case 19: if (INDVAR == v.C1) patch_value(slab(v.GCST)); break;
    default: break;
  }
}

// ---- Group 19 -----------------------------------------------------------------------------------

void first_sweep_fields(const CoolingTowerWords& w) {
  const TowerVariables& v = w.var;
  const int32_t n = NX * NY;
  const float water = in_zone_slab() ? TINI() : TAMB();
  const std::pair<int32_t, float> fields[] = {
      {DEN1, w.ambient.damb}, {v.C1, w.ambient.camb}, {v.TAIR, TAMB()}, {v.ACST, 0.0f},
      {v.MTCF, 0.001f},       {v.BETA, 0.001f},       {v.TWTR, water}};
  for (auto [f, value] : fields) std::fill(slab(f) + 1, slab(f) + 1 + n, value);
}

void transfer_fields(const CoolingTowerWords& w) {
  using namespace stdvar;
  const TowerVariables& v = w.var;
  float *twtr = slab(v.TWTR), *gcst = slab(v.GCST), *ghst = slab(v.GHST), *acst = slab(v.ACST);
  float *c1 = slab(v.C1), *alfa = slab(v.ALFA), *ghfs = slab(v.GHFS), *airf = slab(v.AIRF);
  const float *tair = slab(v.TAIR), *beta = slab(v.BETA), *den = slab(DEN1);
  const bool u_solved = LSOLVD(U1);
  const float* u = u_solved ? slab(U1) : nullptr;
  const float* vv = LSTORD(V1) ? slab(V1) : nullptr;
  const float* wz = LSTORD(W1) ? slab(W1) : nullptr;
  const float le = LEWIS(), p = PAMB(), hamb = w.ambient.hamb;
  zone_cells([&](int64_t i) {
    const float tw = limited(twtr[i]);
    gcst[i] = saturation_fraction(tw, p);
    ghst[i] = enthalpy(gcst[i], tw) - hamb;
    acst[i] = saturation_fraction(tair[i], p);
    const float c_old = c1[i];
    c1[i] = std::min(c1[i], gcst[i]);
    alfa[i] = ((1.0f - c_old) * CP_AIR + c_old * CP_VAPOUR) * beta[i] * le / (1.0f - c1[i]);
    const float d = (gcst[i] - c1[i]) / (1.0f - gcst[i]);
    ghfs[i] = (le * (1.0f - c1[i]) * ghst[i] / (1.0f - gcst[i]) -
               (le - 1.0f) * d * (CP_VAPOUR * tw + LATENT_0)) /
              (d + le);
    const float su = u ? u[i] : 0.0f, sv = vv ? vv[i] : 0.0f, sw = wz ? wz[i] : 0.0f;
    airf[i] = (1.0f - c1[i]) * den[i] * std::sqrt(su * su + sv * sv + sw * sw);
  });
}

// The water entering the zone: uniform, or by the radius of each row.
void water_distribution(const CoolingTowerWords& w) {
  float* wflr = slab(w.var.WFLR);
  const float q = WFLR_IN();
  if (!LG[3]) {
    zone_cells([&](int64_t i) { wflr[i] = q; });
    return;
  }
  if (!LG[7] && !LG[8]) return;
  const float topfr = RG[27], btmfr = RG[26];
  const int32_t rows = zone_rows(), outer = IG[5], inner = rows - outer;
  for (int32_t iy = 1; iy <= std::min(rows, NY); ++iy) {
    float r = 0.0f;
    if (LG[4]) {
      r = (static_cast<float>(iy) - 0.5f) * topfr / static_cast<float>(rows);
    } else if (iy <= inner) {
      r = (static_cast<float>(iy) - 0.5f) * btmfr / static_cast<float>(inner);
    } else {
      r = btmfr + (static_cast<float>(iy - inner) - 0.5f) * (topfr - btmfr) / static_cast<float>(outer);
    }
    float value = 0.0f;
    if (LG[7]) value = 0.6f * q * (1.0f + r / topfr);
    if (LG[8]) value = 0.35252f * q * (1.0f + std::pow(r, 1.3f) / topfr);
    for (int32_t ix = 1; ix <= NX; ++ix) wflr[cell(ix, iy)] = value;
  }
}

void start_of_slab(const CoolingTowerWords& w) {
  if (ISWEEP == 1 && FIINIT[stdvar::P1] != READFI) first_sweep_fields(w);
  if (!in_zone_slab()) return;
  transfer_fields(w);
  if (ISWEEP == 1) water_distribution(w);
}

float ratio(float a, float b) { return b != 0.0f ? a / b : 0.0f; }

void end_of_slab(CoolingTowerWords& w) {
  using namespace stdvar;
  if (!in_zone_slab()) return;
  const TowerVariables& v = w.var;
  const float *ghfs = slab(v.GHFS), *h1 = slab(H1), *htcf = slab(v.HTCF);
  float* gq = slab(v.GQ);
  zone_cells([&](int64_t i) { gq[i] = (ghfs[i] - h1[i]) * htcf[i]; });
  if (ISWEEP <= 1) return;
  TowerTotals& t = w.totals;
  const float factor = LSOLVD(U1) ? 2.0f : 4.0f * 3.14f;
  const float* a = horizontal_areas(IZSTEP);
  if (IZSTEP == 1) {
    const float *twtr = slab(v.TWTR), *wflr = slab(v.WFLR);
    float area = 0.0f, heat = 0.0f, water = 0.0f;
    zone_cells([&](int64_t i) {
      area += a[i];
      heat += twtr[i] * a[i];
      water += wflr[i] * a[i];
    });
    t.area = area;
    t.toutlet = ratio(heat, area);
    t.water_out = water * factor;
  }
  if (IZSTEP == zone_slabs() && IZSTEP != 1) {
    const float *rho = slab(DEN1), *wz = LSTORD(W1) ? slab(W1) : nullptr, *c1 = slab(v.C1);
    float air = 0.0f, warm = 0.0f, vapour = 0.0f, dry = 0.0f;
    zone_cells([&](int64_t i) {
      const float m = rho[i] * (wz ? wz[i] : 0.0f) * a[i];
      air += m;
      warm += m * h1[i];
      vapour += m * c1[i];
      dry += (1.0f - c1[i]) * m;
    });
    t.airmsflx = air * factor;
    t.airwrmup = warm * factor;
    t.dryairmf = dry * factor;
    t.conloss = vapour * factor - w.ambient.camb * t.airmsflx;
    t.area *= factor;
    t.watcool = WFLR_IN() * CP_WATER * t.area * (TINI() - t.toutlet);
  }
  t.watevapr = 100.0f * ratio(t.conloss, t.water_out);
}

// The water falls from the top of the zone: each slab takes the slab above's water less what it
// evaporates, and cools by what it gives to the air.
void water_march(const CoolingTowerWords& w) {
  const TowerVariables& v = w.var;
  const int32_t top = zone_slabs();
  if (top < 1) return;
  const int32_t rows = std::min(zone_rows(), NY);
  auto at = [&](int32_t n, int32_t iz) { return F + slab_of(n, iz); };
  for (int32_t iz = top; iz >= 1; --iz) {
    float *twtr = at(v.TWTR, iz), *wflr = at(v.WFLR, iz), *wevp = at(v.WEVP, iz);
    const float *gcst = at(v.GCST, iz), *c1 = at(v.C1, iz), *beta = at(v.BETA, iz);
    const float* gq = at(v.GQ, iz);
    const bool above_in_grid = iz + 1 <= NZ;
    float* twtr_above = above_in_grid ? at(v.TWTR, iz + 1) : nullptr;
    float* wflr_above = above_in_grid ? at(v.WFLR, iz + 1) : nullptr;
    const float* a = horizontal_areas(iz);
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= rows; ++iy) {
        const int64_t i = cell(ix, iy);
        // The slab above the zone holds the water as it enters.
        if (iz == top && above_in_grid) {
          twtr_above[i] = TINI();
          wflr_above[i] = WFLR_IN();
        }
        const float t_above = above_in_grid ? twtr_above[i] : TINI();
        const float w_above = above_in_grid ? wflr_above[i] : WFLR_IN();
        float e = 0.0f, heat = gq[i] * a[i];
        if (!LG[6]) {
          e = a[i] * (gcst[i] - c1[i]) * (beta[i] / (1.0f - c1[i])) / (1.0f - gcst[i]);
          wevp[i] = e;
          heat -= e * CP_WATER * twtr[i];
        }
        // A cell without water flow takes the water above's temperature.
        const float dt = wflr[i] > 0.0f ? heat / (wflr[i] * CP_WATER) : 0.0f;
        twtr[i] = limited(t_above - dt);
        wflr[i] = w_above - e;
      }
    }
  }
  IZSTEP = 1;
}

void performance_printout(const CoolingTowerWords& w) {
  const TowerTotals& t = w.totals;
  const float inflow = t.area * WFLR_IN();
  WRBLNK();
  WRTX40("PRINT-OUT OF MAIN TOWER-PERFORMANCE DATA");
  WRBLNK();
  WRNR2("TOUTLET", t.toutlet, "TINLET", TINI());
  WRNR2("AIRMSFLX", t.airmsflx, "INTGRWFL", t.water_out * 3.6f);
  WRNR2("CONLOSS", t.conloss, "WATEVAPR", t.watevapr);
  WRNR2("AIRWRMUP", t.airwrmup, "WATCOOL", t.watcool);
  WRNR2("WATLOSS", inflow - t.water_out, "L/GDRY", ratio(inflow, t.dryairmf));
  WRNR2("WTRFLRIN", inflow, "WTRFLROU", t.water_out);
  WRNR2("AREA", t.area, "EVPLOSS", t.conloss * CP_WATER * TINI());
  WRNR1("DRYAIRMF", t.dryairmf);
}

void input_printout(const CoolingTowerWords& w) {
  if (LG[1]) {
    WRBLNK();
    WRTX40("PRINT-OUT OF INITIAL DATA INPUT");
    WRBLNK();
    WRNR2("WFLR", RG[1], "PAMB", RG[2]);
    WRNR2("TAMB", RG[3], "TWAMB", RG[4]);
    WRNR2("X", w.ambient.x, "DAMB", w.ambient.damb);
    WRNR2("TINI", RG[18], "WAMB", RG[5]);
    WRNR2("HSLDA", RG[6], "HSN", RG[7]);
    WRNR2("VSLDA", RG[9], "VSN", RG[8]);
    WRNR2("HPLDA", RG[10], "HPN", RG[11]);
    WRNR2("VPLDA", RG[12], "VPN", RG[13]);
    WRNR2("HRLDA", RG[14], "HRN", RG[15]);
    WRNR2("VRLDA", RG[16], "VRN", RG[17]);
    WRNR2("VELIM", RG[19], "VSTRT", RG[20]);
    WRTX40(LG[3] ? "WATER DISTRIBUTION SET TO NON-UNIFORM" : "WATER DISTRIBUTION SET TO UNIFORM");
  }
  if (LG[2]) {
    WRBLNK();
    WRTX40("PRINT-OUT OF INPUT GEOMETRY DATA");
    WRBLNK();
    WRNR2("RAINH", RG[22], "INLETH", RG[23]);
    WRNR2("FILLH", RG[21], "ELIMH", RG[24]);
    WRNR2("TOWERH", RG[25], "BTMFR", RG[26]);
    WRNR3("TOPFR", RG[27], "ELIMR", RG[28], "EXITR", RG[29]);
  }
}

// Before the last sweep the rows outside the zone take the ambient temperature.
void ambient_outside_zone(const CoolingTowerWords& w) {
  for (int32_t iz = 1; iz <= std::min(zone_slabs(), NZ); ++iz) {
    float* twtr = F + slab_of(w.var.TWTR, iz);
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = zone_rows() + 1; iy <= NY; ++iy) twtr[cell(ix, iy)] = TAMB();
  }
}

void end_of_sweep(const CoolingTowerWords& w) {
  water_march(w);
  const int32_t every = std::max(NPRINT, 1);
  if (ISWEEP == LSWEEP && ISWEEP % every == 0) performance_printout(w);
  if ((ISWEEP + 1) % every == 0) input_printout(w);
  if (ISWEEP == LSWEEP - 1) ambient_outside_zone(w);
}

}  // namespace

void NOFUGR() {
  if (IXL < 0) IXL = -IXL;
  NAMSUB = "NOFUGR";
  CoolingTowerWords& w = cooling_tower_words;
  switch (IGR) {
    case 1: group_1(w); break;
    case 9:
      if (ISC == 1) air_density(w);
      else if (ISC == 6) air_viscosity(w);
      break;
    case 11:
      if (named("IBFT")) PROFIL(NX, NY, NZ);
      break;
    case 13: group_13(w); break;
    case 19:
      if (ISC == 3) start_of_slab(w);
      else if (ISC == 6) end_of_slab(w);
      else if (ISC == 7) end_of_sweep(w);
      break;
    default: break;
  }
  NAMSUB = "nofugr";
}

}  // namespace braxo
