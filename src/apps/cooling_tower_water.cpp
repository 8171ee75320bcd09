// NOFUGR's water side: the start fields and the transfer fields of the water zone, the inlet
// water distribution, the performance totals, the end-of-sweep march of the water down the zone
// and the print-outs.
#include <algorithm>
#include <cmath>

#include "apps/application_support.hpp"
#include "apps/cooling_tower.hpp"
#include "control/run_state.hpp"
#include "models/patches/patch_support.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

namespace {

using namespace moist_air;
using patch_models::cell;

// visit(c) for every cell of the water zone's rows of a slab.
template <class Visit>
void zone_rows(Visit&& visit) {
  for (int32_t ix = 1; ix <= NX; ++ix)
    for (int32_t iy = 1; iy <= IG[2]; ++iy) visit(cell(ix, iy));
}

float* slab(int32_t n, int32_t iz) { return F + slab_of(n, iz); }
float* current(int32_t n) { return F + L0F(n); }
const float* stored_or_null(int32_t n) { return LSTORD(n) ? F + L0F(n) : nullptr; }
void fill_slab(float* f, float v) { std::fill(f + 1, f + NXNY + 1, v); }

// The factor that turns the sums over the rows of the grid into the tower's totals: 4*3.14 for
// an axisymmetric tower (U1 not solved), 2 for a half tower.
float sector_factor() { return LSOLVD(stdvar::U1) ? 2.0f : 4.0f * 3.14f; }

// ---- Start of slab ------------------------------------------------------------------------------

void start_fields(bool zone_slab) {
  const CoolingTowerWords& t = cooling_tower_words();
  const TowerVariables& v = t.var;
  if (DEN1 != 0) fill_slab(current(DEN1), t.ambient.DAMB);
  fill_slab(current(v.C1), t.ambient.CAMB);
  fill_slab(current(v.TAIR), RG[3]);
  fill_slab(current(v.ACST), 0.0f);
  fill_slab(current(v.MTCF), 0.001f);
  fill_slab(current(v.BETA), 0.001f);
  fill_slab(current(v.TWTR), zone_slab ? RG[18] : RG[3]);
}

// The saturation state at the water temperature, the effective enthalpy at the water surface
// and the dry-air flux of the zone's cells.
void zone_fields() {
  const CoolingTowerWords& t = cooling_tower_words();
  const TowerVariables& v = t.var;
  const float le = RG[30], p = RG[2], hamb = t.ambient.HAMB;
  const float* twtr = current(v.TWTR);
  const float* tair = current(v.TAIR);
  const float* beta = current(v.BETA);
  const float* rho = current(DEN1);
  float* gcst = current(v.GCST);
  float* ghst = current(v.GHST);
  float* acst = current(v.ACST);
  float* c1 = current(v.C1);
  float* alfa = current(v.ALFA);
  float* ghfs = current(v.GHFS);
  float* airf = current(v.AIRF);
  const bool u1_solved = LSOLVD(stdvar::U1);
  const float* u = u1_solved ? stored_or_null(stdvar::U1) : nullptr;
  const float* vv = stored_or_null(stdvar::V1);
  const float* w = stored_or_null(stdvar::W1);
  zone_rows([&](int64_t c) {
    const float tw = limit_water(twtr[c]);
    const float cs = saturation_fraction(tw, p);
    gcst[c] = cs;
    ghst[c] = enthalpy(cs, tw) - hamb;
    acst[c] = saturation_fraction(tair[c], p);
    const float old = c1[c];
    const float cn = std::min(old, cs);
    c1[c] = cn;
    alfa[c] = mixture_cp(old) * beta[c] * le / (1.0f - cn);
    const float d = (cs - cn) / (1.0f - cs);
    ghfs[c] = (le * (1.0f - cn) * ghst[c] / (1.0f - cs) -
               (le - 1.0f) * d * (CP_VAPOUR * tw + LATENT_HEAT_0)) /
              (d + le);
    const float uc = u ? u[c] : 0.0f, vc = vv ? vv[c] : 0.0f, wc = w ? w[c] : 0.0f;
    airf[c] = (1.0f - cn) * rho[c] * std::sqrt(uc * uc + vc * vc + wc * wc);
  });
}

// The radius of the centre of row j (1-based) of the water zone: rows of equal width over the
// radius TOPFR, or the inner IG(2)-IG(5) rows sharing BTMFR and the outer IG(5) the rest.
float row_radius(int32_t j) {
  const float topfr = RG[27], btmfr = RG[26];
  if (LG[4]) return (static_cast<float>(j) - 0.5f) * topfr / static_cast<float>(IG[2]);
  const int32_t inner = IG[2] - IG[5];
  if (j <= inner) return (static_cast<float>(j) - 0.5f) * btmfr / static_cast<float>(inner);
  return btmfr +
         (static_cast<float>(j - inner) - 0.5f) * (topfr - btmfr) / static_cast<float>(IG[5]);
}

void water_distribution() {
  float* wflr = current(cooling_tower_words().var.WFLR);
  const float rg1 = RG[1], topfr = RG[27];
  if (!LG[3]) {
    zone_rows([&](int64_t c) { wflr[c] = rg1; });
    return;
  }
  for (int32_t iy = 1; iy <= IG[2]; ++iy) {
    const float r = row_radius(iy);
    for (int32_t ix = 1; ix <= NX; ++ix) {
      float& w = wflr[cell(ix, iy)];
      if (LG[7]) w = 0.6f * rg1 * (1.0f + r / topfr);
      if (LG[8]) w = 0.35252f * rg1 * (1.0f + std::pow(r, 1.3f) / topfr);
    }
  }
}

// ---- End of slab --------------------------------------------------------------------------------

// The water leaving the zone at its bottom (slab 1).
void outlet_totals() {
  TowerTotals& s = cooling_tower_words().totals;
  const TowerVariables& v = cooling_tower_words().var;
  const float* a = tower_slab_areas(1);
  const float* twtr = current(v.TWTR);
  const float* wflr = current(v.WFLR);
  float area = 0.0f, heat = 0.0f, water = 0.0f;
  zone_rows([&](int64_t c) {
    area += a[c];
    heat += twtr[c] * a[c];
    water += wflr[c] * a[c];
  });
  s.AREA = area;
  s.TOUTLET = area > 0.0f ? heat / area : 0.0f;
  s.outgoing = water * sector_factor();
}

// The air leaving the zone through the top of its last slab.
void air_totals() {
  CoolingTowerWords& t = cooling_tower_words();
  TowerTotals& s = t.totals;
  const TowerVariables& v = t.var;
  const float* a = tower_slab_areas(IZSTEP);
  const float* rho = current(DEN1);
  const float* w1 = stored_or_null(stdvar::W1);
  const float* h1 = current(stdvar::H1);
  const float* c1 = current(v.C1);
  float mass = 0.0f, enthalpy_flow = 0.0f, vapour = 0.0f, dry = 0.0f;
  zone_rows([&](int64_t c) {
    const float m = rho[c] * (w1 ? w1[c] : 0.0f) * a[c];
    mass += m;
    enthalpy_flow += m * h1[c];
    vapour += m * c1[c];
    dry += (1.0f - c1[c]) * m;
  });
  const float f = sector_factor();
  s.AIRMSFLX = mass * f;
  s.AIRWRMUP = enthalpy_flow * f;
  s.DRYAIRMF = dry * f;
  s.CONLOSS = vapour * f - t.ambient.CAMB * s.AIRMSFLX;
  s.AREA *= f;
  s.WATCOOL = RG[1] * CP_WATER * s.AREA * (RG[18] - s.TOUTLET);
}

// ---- End of sweep -------------------------------------------------------------------------------

// The water falls from the top of the zone to its bottom: each slab takes the water of the slab
// above, less what evaporates, cooled by the heat it gives to the air.
void water_march() {
  const int32_t top = IG[1];
  if (top < 1) return;
  const TowerVariables& v = cooling_tower_words().var;
  const float tini = RG[18], rg1 = RG[1];
  // The water enters at the top of the zone: the slab above it holds the inlet state.
  if (top < NZ) {
    float* t = slab(v.TWTR, top + 1);
    float* w = slab(v.WFLR, top + 1);
    zone_rows([&](int64_t c) {
      t[c] = tini;
      w[c] = rg1;
    });
  }
  for (int32_t iz = top; iz >= 1; --iz) {
    const float* a = tower_slab_areas(iz);
    float* twtr = slab(v.TWTR, iz);
    float* wflr = slab(v.WFLR, iz);
    float* wevp = slab(v.WEVP, iz);
    const float* gcst = slab(v.GCST, iz);
    const float* c1 = slab(v.C1, iz);
    const float* beta = slab(v.BETA, iz);
    const float* gq = slab(v.GQ, iz);
    const float* t_above = iz < top ? slab(v.TWTR, iz + 1) : nullptr;
    const float* w_above = iz < top ? slab(v.WFLR, iz + 1) : nullptr;
    zone_rows([&](int64_t c) {
      float e = a[c] * (gcst[c] - c1[c]) * (beta[c] / (1.0f - c1[c])) / (1.0f - gcst[c]);
      float heat = gq[c] * a[c];
      if (!LG[6]) {
        wevp[c] = e;
        heat -= e * CP_WATER * twtr[c];
      } else {
        e = 0.0f;
      }
      // Where no water falls there is none to cool.
      const float dt = wflr[c] > 0.0f ? heat / (wflr[c] * CP_WATER) : 0.0f;
      twtr[c] = limit_water((t_above ? t_above[c] : tini) - dt);
      wflr[c] = (w_above ? w_above[c] : rg1) - e;
    });
  }
}

void performance_print_out() {
  const TowerTotals& s = cooling_tower_words().totals;
  const float inflow = s.AREA * RG[1];
  WRBLNK();
  WRTX40("PRINT-OUT OF MAIN TOWER-PERFORMANCE DATA");
  WRBLNK();
  WRNR2("TOUTLET", s.TOUTLET, "TINLET", RG[18]);
  WRNR2("AIRMSFLX", s.AIRMSFLX, "INTGRWFL", s.outgoing * 3.6f);
  WRNR2("CONLOSS", s.CONLOSS, "WATEVAPR", s.WATEVAPR);
  WRNR2("AIRWRMUP", s.AIRWRMUP, "WATCOOL", s.WATCOOL);
  // Without the air-side totals (a zone of one slab) there is no water-air ratio to show.
  WRNR2("WATLOSS", inflow - s.outgoing, "L/GDRY", s.DRYAIRMF != 0.0f ? inflow / s.DRYAIRMF : 0.0f);
  WRNR2("WTRFLRIN", inflow, "WTRFLROU", s.outgoing);
  WRNR2("AREA", s.AREA, "EVPLOSS", s.CONLOSS * CP_WATER * RG[18]);
  WRNR1("DRYAIRMF", s.DRYAIRMF);
}

void input_print_out() {
  WRBLNK();
  WRTX40("PRINT-OUT OF INITIAL DATA INPUT");
  WRBLNK();
  WRNR2("WFLR", RG[1], "PAMB", RG[2]);
  WRNR2("TAMB", RG[3], "TWAMB", RG[4]);
  WRNR2("X", cooling_tower_words().ambient.X, "DAMB", cooling_tower_words().ambient.DAMB);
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

void geometry_print_out() {
  WRBLNK();
  WRTX40("PRINT-OUT OF INPUT GEOMETRY DATA");
  WRBLNK();
  WRNR2("RAINH", RG[22], "INLETH", RG[23]);
  WRNR2("FILLH", RG[21], "ELIMH", RG[24]);
  WRNR2("TOWERH", RG[25], "BTMFR", RG[26]);
  WRNR3("TOPFR", RG[27], "ELIMR", RG[28], "EXITR", RG[29]);
}

bool multiple(int32_t a, int32_t n) { return n != 0 && a % n == 0; }

}  // namespace

void tower_start_of_slab() {
  const bool zone_slab = IZSTEP <= IG[1];
  if (ISWEEP == 1 && FIINIT[stdvar::P1] != READFI) start_fields(zone_slab);
  if (!zone_slab) return;
  zone_fields();
  if (ISWEEP == 1) water_distribution();
}

void tower_end_of_slab() {
  if (IZSTEP > IG[1]) return;
  const TowerVariables& v = cooling_tower_words().var;
  const float* ghfs = current(v.GHFS);
  const float* h1 = current(stdvar::H1);
  const float* htcf = current(v.HTCF);
  float* gq = current(v.GQ);
  zone_rows([&](int64_t c) { gq[c] = (ghfs[c] - h1[c]) * htcf[c]; });
  if (ISWEEP <= 1) return;
  if (IZSTEP == 1) outlet_totals();
  if (IZSTEP == IG[1] && IG[1] != 1) air_totals();
  TowerTotals& s = cooling_tower_words().totals;
  s.WATEVAPR = s.outgoing != 0.0f ? 100.0f * s.CONLOSS / s.outgoing : 0.0f;
}

void tower_end_of_sweep() {
  water_march();
  if (ISWEEP == LSWEEP && multiple(ISWEEP, NPRINT)) performance_print_out();
  if (multiple(ISWEEP + 1, NPRINT)) {
    if (LG[1]) input_print_out();
    if (LG[2]) geometry_print_out();
  }
  // The rows above the zone show the ambient temperature in the fields saved at the end.
  if (ISWEEP == LSWEEP - 1) {
    const int32_t tw = cooling_tower_words().var.TWTR;
    for (int32_t iz = 1; iz <= IG[1]; ++iz) {
      float* t = slab(tw, iz);
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = IG[2] + 1; iy <= NY; ++iy) t[cell(ix, iy)] = RG[3];
    }
  }
}

}  // namespace braxo
