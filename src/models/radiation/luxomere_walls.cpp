// LXMWAL, GETLXW, LXMWBL, GASENT: the radiative walls of the LUXOMERE model.
#include "models/radiation/luxomere_walls.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "assembly/assembly_words.hpp"
#include "assembly/debug_window.hpp"
#include "assembly/patch_source_entry.hpp"
#include "control/auxiliary_indices.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "control/env/trace.hpp"
#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "models/radiation/radiation_words.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/property_selectors.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/named_data.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {
namespace {

constexpr int32_t H1 = 14;
constexpr int MAX_STEPS = 10;
// Convergence of the wall temperature, relative to it: the radiative balance of T3 alone and
// the full balance of the energy equation.
constexpr float RADIATIVE_TOLERANCE = 1.0E-4f;
constexpr float BALANCE_TOLERANCE = 1.0E-6f;

// ---- Wall attributes ------------------------------------------------------------------------------

struct WallAttributes {
  float emsw = 1.0f, te = 300.0f, co1 = 0.0f, co2 = 0.0f, qext = 0.0f;
  int32_t npwr = 1;
};

// The keywords of the attributes, as the set names of their named-data rows.
constexpr std::string_view EMISSIVITY = "EMISSIVITY", EXTRN_TEMP = "EXTRN_TEMP",
                           EXTRN_CO1 = "EXTRN_CO1 ", EXTRN_CO2 = "EXTRN_CO2 ",
                           EXTRN_PWR = "EXTRN_PWR ", EXTRN_QEXT = "EXTRN_QEXT";

constexpr size_t SET_LENGTH = 10, ITEM_START = 10, ITEM_LENGTH = 15, VALUE_START = 26,
                 VALUE_LENGTH = 40;

// A row that the attributes cannot take: its keyword, name and row number, then an error stop.
[[gnu::cold, noreturn]] void bad_attribute(std::string_view keyword, std::string_view name,
                                           int32_t row, std::string_view what) {
  WRTX80("Wall attribute " + std::string(trim_right(keyword)) + " of " +
         std::string(trim_right(name)) + ", named-data row " + std::to_string(row) + ",");
  WRTX80(std::string(what));
  error_stop(1);
}

// The value text of row `row` as a number; false (after the stop) when it is none.
bool attribute_value(std::string_view text, std::string_view keyword, std::string_view name,
                     int32_t row, float& value) {
  float v = 0.0f;
  if (trim_right(text).empty() || recio::read_list_internal(text, {v}) != recio::IO_OK ||
      !std::isfinite(v)) {
    bad_attribute(keyword, name, row, "has no number as its value.");
  }
  value = v;
  return true;
}

// The attributes of a wall with TE made absolute.
WallAttributes attributes(std::string_view name) {
  WallAttributes at;
  GETLXW(name, static_cast<int32_t>(name.size()), at.emsw, at.te, at.co1, at.co2, at.npwr, at.qext);
  at.te += TEMP0;
  return at;
}

// ---- The patch in hand --------------------------------------------------------------------------

struct WallPatch {
  int32_t ip = 0;
  Text8 name;
  int32_t type = 0;
  int32_t width = 0;  // the cells' widths normal to the wall
  int32_t isel = 0;   // GASENT's selector of that direction
};

WallPatch current_wall() {
  WallPatch p;
  p.ip = IREG;
  p.name = NAMPAT[IREG];
  p.type = ITYPE;
  if (p.type <= TYPE_WWALL) {
    p.width = KXYDX, p.isel = 3;
  } else if (p.type <= TYPE_SWALL) {
    p.width = KXYDY, p.isel = 1;
  } else {
    p.width = KXYDZ, p.isel = 5;
  }
  return p;
}

bool plate_name(const Text8& n) { return name_begins(n, "PLT_") || name_begins(n, "PLT*"); }

// The patch whose wall temperatures T3 uses, and their slab: a plate patch "PLT_xxxx" of a run with
// plates uses those of its partner "PLT*xxxx", a LOW plate those of the slab below.
int32_t t3_wall_patch(const WallPatch& p, int32_t& iz) {
  iz = IZSTEP;
  if (!(LPLTPA && name_begins(p.name, "PLT_"))) return p.ip;
  if (p.type == TYPE_LWALL) iz = std::max(IZSTEP - 1, 1);
  return IRPAT8("PLT*" + std::string(p.name.view().substr(4, 4)));
}

// The attribute names: "^" and the first seven characters for a patch of an object (bit 1), with
// plates named after their object "^PLT*" and characters 5-7.
std::string t3_attribute_name(const WallPatch& p, int32_t ipw) {
  const std::string_view n = p.name.view();
  if (LPBIT1(ipw)) {
    if (plate_name(p.name)) return "^PLT*" + std::string(n.substr(4, 3));
    return "^" + std::string(n.substr(0, 7));
  }
  if (LPLTPA && name_begins(p.name, "PLT_")) return "PLT*" + std::string(n.substr(4, 4));
  return std::string(n);
}
std::string energy_attribute_name(const WallPatch& p) {
  const std::string_view n = p.name.view();
  return LPBIT1(p.ip) ? "^" + std::string(n.substr(0, 7)) : std::string(n);
}

// TW(K) of patch ip at slab iz; nullptr (after an error stop) when the patch has none.
float* wall_temperatures(int32_t ip, int32_t iz) {
  const int32_t l0 = ip >= 1 && STORPV(IPVTW, ip) ? L0PVAR(IPVTW, ip, iz) : 0;
  if (l0 > 0) return F + l0;
  WRTX40("LUXOMERE wall temperatures are not held");
  const std::string name =
      ip >= 1 && ip <= NUMPAT ? std::string(NAMPAT[ip].trimmed()) : std::to_string(ip);
  WRTX80("for patch " + name + ": its name must begin IM, or its user code MAKEPV");
  error_stop(1);
}

// The lowest absolute wall temperature: the lower bound of TEM1 (of T3 without TEM1).
float lowest_wall_temperature() {
  return (ITEM1 != 0 ? VARMIN[ITEM1] : VARMIN[LBT3]) + TEMP0;
}

// The radiative wall conductance C of a cell: width g, gap w, absorption a, scattering s.
float wall_conductance(float eps, float g, float w, float a, float s) {
  if (!(w > 0.0f) || eps == 0.0f) return 0.0f;  // a closed gap, or a wall that does not emit
  const float x = 0.5f * g * (1.0f / w + 0.75f * (a + s));
  return SIGMA * eps / (1.0f - eps + eps * x);
}

bool wall_debug() {
  return INDVAR >= 1 && INDVAR <= MAX_NPHI && DBGPHI[INDVAR] && in_debug_window();
}

// The cell stores of the wall conductance: width, WGAP, absorption and scattering.
struct ConductanceStores {
  const float* g;
  const float* w;
  const float* a;
  const float* s;
  float conductance(float eps, int32_t i) const { return wall_conductance(eps, g[i], w[i], a[i], s[i]); }
};
ConductanceStores conductance_stores(const WallPatch& p) {
  return {F + p.width, F + L0F(LBWGAP), F + KEMISS, F + KSCATT};
}

// ---- T3 --------------------------------------------------------------------------------------------

// The wall temperature of the radiative balance of T3 alone (no energy equation), from tw: the
// medium at tg through c, the outside through CO1 (radiation), CO2 (linear) and QEXT.
float radiative_balance(float tw, float tg, float c, const WallAttributes& at) {
  ITER = 1;
  float twnew = tw;
  for (int step = 0; step < MAX_STEPS; ++step) {
    const float p = (tw + tg) * (tw * tw + tg * tg);
    const float q1 = at.co1 * (at.te * at.te + tw * tw) * (tw + at.te);
    const float net = c * p * (tg - tw) + q1 * (at.te - tw) + at.co2 * (at.te - tw) + at.qext;
    const float slope = c * p + q1 + at.co2;
    if (slope == 0.0f) return tw;  // no path between the wall and anything: it keeps its value
    twnew = tw + net / slope;
    if (std::fabs(twnew - tw) < RADIATIVE_TOLERANCE * tw) break;
    tw = twnew;
    ++ITER;
  }
  return twnew;
}

// Section 5: the wall coefficients C P / density into the coefficient slab.
void t3_wall_coefficients(const WallPatch& p, bool dbg) {
  int32_t iz = 0;
  const int32_t ipw = t3_wall_patch(p, iz);
  if (ipw <= 0) return;
  const WallAttributes at = attributes(t3_attribute_name(p, ipw));
  const float value = source_entry.vphi;
  const bool special = ISTLPX(value);
  const bool energy_solved = LSOLVD(H1) || (ITEM1 != 0 && LSOLVD(ITEM1));
  const bool balance = value == TLPXN(5) && !energy_solved;
  float* tw = special || balance ? wall_temperatures(ipw, iz) : nullptr;
  if ((special || balance) && tw == nullptr) return;
  if (dbg) {
    WRTX40("getlxw called");
    WRNR1("EMSW", at.emsw);
    WRTX40("computing radiative wall resistance");
    PRSLB2(KEMISS, "emis", KSCATT, "scat");
  }
  const ConductanceStores cs = conductance_stores(p);
  const float* t3 = F + L0F(LBT3);
  float* coef = F + L0F(CO);
  const int32_t rho = source_entry.rho, rfrac = source_entry.rfrac;
  const float t0 = TEMP0, lowest = lowest_wall_temperature();
  int32_t k = 0;
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      ++k;
      const int32_t i = iy + (ix - 1) * NY;
      if (LZSLD(i)) continue;
      const float tg = t3[i] + t0;
      const float c = cs.conductance(at.emsw, i);
      if (balance) tw[k] = std::max(radiative_balance(tw[k] + t0, tg, c, at), lowest) - t0;
      const float twa = (special ? tw[k] : value) + t0;
      const float cp = c * (tg + twa) * (tg * tg + twa * twa);
      float v = cp / (rho > 0 ? F[int64_t{rho} + i] : 1.0f);
      if (rfrac > 0) v /= TINY + F[int64_t{rfrac} + i];
      coef[i] = v;
      if (dbg) {
        WRNR4("resg", 0.5f * cs.g[i] * (1.0f / cs.w[i] + 0.75f * (cs.a[i] + cs.s[i])), "rslnd",
              0.75f * (cs.a[i] + cs.s[i]), "coef", cp, "emsw", at.emsw);
      }
    }
  }
  if (dbg) PRSLBT(L0F(CO), "cphi");
}

// Copies TW(K) of each patch cell into the value slab of the patch.
void wall_values(const float* tw) {
  float* val = F + L0F(VAL);
  int32_t k = 0;
  for (int32_t ix = IXF; ix <= IXL; ++ix)
    for (int32_t iy = IYF; iy <= IYL; ++iy) val[iy + (ix - 1) * NY] = tw[++k];
}

// Section 17 of T3: the wall temperatures are its values.
void t3_wall_values(const WallPatch& p) {
  int32_t iz = 0;
  const int32_t ipw = t3_wall_patch(p, iz);
  if (ipw <= 0) return;
  if (const float* tw = wall_temperatures(ipw, iz); tw != nullptr) wall_values(tw);
}

// ---- The energy variable ---------------------------------------------------------------------------

// Section 16 of H1: the enthalpy of the wall temperature that T3's COVAL at the patch gives (the
// stored wall temperatures when that value is a special one).
void h1_wall_enthalpy(const WallPatch& p) {
  const int64_t q = coval_entry(p.ip, LBT3);
  if (q == 0) {
    WRTX80("The H1 wall value of patch " + std::string(p.name.trimmed()) +
           " is the wall temperature of T3,");
    WRTX80("but T3 has no COVAL at the patch: give it one with the wall temperature as value.");
    error_stop(1);
  }
  const float value = F[q + 3];
  const float* tw = nullptr;
  if (ISTLPX(value)) {
    tw = wall_temperatures(p.ip, IZSTEP);
    if (tw == nullptr) return;
  }
  float* val = F + L0F(VAL);
  int32_t k = 0;
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      ++k;
      const int32_t i = iy + (ix - 1) * NY;
      val[i] = GASENT(p.isel, i, tw != nullptr ? tw[k] : value);
    }
  }
}

// The wall temperature of the full wall balance by Newton steps from tw (absolute).
float wall_balance(int32_t i, float tw, bool enth) {
  ITER = 1;
  float twnew = tw;
  for (int step = 0; step < MAX_STEPS; ++step) {
    float func = 0.0f, deriv = 0.0f;
    LXMWBL(i, tw, enth, func, deriv);
    if (deriv == 0.0f) return tw;  // no path between the wall and anything: it keeps its value
    twnew = tw - func / deriv;
    if (std::fabs(twnew - tw) < BALANCE_TOLERANCE * tw) break;
    tw = twnew;
    ++ITER;
  }
  return twnew;
}

// Section 17 of TEM1 or H1: the wall temperatures from the full balance, as values.
void energy_wall_values(const WallPatch& p, bool enth) {
  const WallAttributes at = attributes(energy_attribute_name(p));
  float* tw = wall_temperatures(p.ip, IZSTEP);
  if (tw == nullptr) return;
  const ConductanceStores cs = conductance_stores(p);
  const float* t3 = F + L0F(LBT3);
  const float* tgas = F + L0F(enth ? TEMP1 : ITEM1);
  const float* h = enth ? F + L0F(H1) : nullptr;
  const float* coef = F + L0F(CO);
  float* val = F + L0F(VAL);
  const float t0 = TEMP0, lowest = lowest_wall_temperature();
  WallBalanceCell& cell = wall_balance_cell;
  cell.te = at.te;
  cell.co1 = at.co1;
  cell.co2 = at.co2;
  cell.qext = at.qext;
  cell.npwr = at.npwr;
  cell.isel = p.isel;
  int32_t k = 0;
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      ++k;
      const int32_t i = iy + (ix - 1) * NY;
      if (LZSLD(i)) {
        val[i] = TINY;
        continue;
      }
      cell.tg = t3[i] + t0;
      cell.tgas = tgas[i] + t0;
      cell.h = h != nullptr ? h[i] : 0.0f;
      cell.c = cs.conductance(at.emsw, i);
      cell.hconv = coef[i];
      tw[k] = std::max(wall_balance(i, tw[k] + t0, enth), lowest) - t0;
      val[i] = enth ? GASENT(p.isel, i, tw[k]) : tw[k];
    }
  }
}

}  // namespace

void LXMWAL() {
  const int32_t n = INDVAR, section = ISC;
  const bool dbg = wall_debug();
  if (FLAG || dbg) BANNER(1, "lxmwal", 0);
  const bool t3 = LBT3 != 0 && n == LBT3;
  const bool energy = n == H1 || (ITEM1 != 0 && n == ITEM1);
  const WallPatch p = current_wall();
  if (t3 && section == source_coefficient_section(4)) {
    t3_wall_coefficients(p, dbg);
  } else if (t3 && section == source_value_section(5)) {
    t3_wall_values(p);
  } else if (n == H1 && section == source_value_section(4)) {
    h1_wall_enthalpy(p);
  } else if (energy && section == source_value_section(5)) {
    energy_wall_values(p, n == H1);
  }
  if (FLAG || dbg) BANNER(2, "lxmwal", 0);
}

void GETLXW(std::string_view name, int32_t len, float& emsw, float& text, float& co1, float& co2,
            int32_t& ipwr, float& qext) {
  emsw = 1.0f;
  text = 300.0f;
  co1 = 0.0f;
  co2 = 0.0f;
  qext = 0.0f;
  float pwr = 1.0f;
  const FixedText<ITEM_LENGTH> item(name.substr(0, static_cast<size_t>(std::clamp(len, 0, 8))));
  struct Attribute {
    std::string_view keyword;
    float* value;
  };
  const Attribute table[] = {{EMISSIVITY, &emsw}, {EXTRN_TEMP, &text}, {EXTRN_CO1, &co1},
                             {EXTRN_CO2, &co2},   {EXTRN_PWR, &pwr},   {EXTRN_QEXT, &qext}};
  const int32_t rows = std::min(NSPDAT, NSPM);
  for (int32_t row = 1; row <= rows; ++row) {
    const std::string_view entry = SPEDAT[row].view();
    if (entry.substr(ITEM_START, ITEM_LENGTH) != item.view()) continue;
    const std::string_view set = entry.substr(0, SET_LENGTH);
    for (const Attribute& a : table) {
      if (set != a.keyword) continue;
      note_named_data_read(row);
      float v = 0.0f;
      if (!attribute_value(entry.substr(VALUE_START, VALUE_LENGTH), a.keyword, item.view(), row, v))
        return;
      if (a.keyword == EMISSIVITY && !(v >= 0.0f && v <= 1.0f)) {
        bad_attribute(a.keyword, item.view(), row, "must lie within 0 and 1.");
      }
      if (a.keyword == EXTRN_PWR && v < 0.0f) {
        bad_attribute(a.keyword, item.view(), row, "must not be negative.");
      }
      *a.value = v;
    }
  }
  ipwr = static_cast<int32_t>(std::lround(std::min(pwr, 1.0E6f)));
}

void LXMWBL(int32_t i, float tw, bool enth, float& func, float& deriv) {
  const WallBalanceCell& c = wall_balance_cell;
  const float p1 = (c.tg + tw) * (c.tg * c.tg + tw * tw);
  const float p2 = (c.te + tw) * (c.te * c.te + tw * tw);
  const float d = c.te - tw + TINY;
  // The power law acts in the direction of the temperature difference for any exponent:
  // CO2 |D|^(n-1) D (n = 0: the constant CO2).
  float law = c.co2, slope = 0.0f;
  if (c.npwr > 0) {
    const float m = std::pow(std::fabs(d), static_cast<float>(c.npwr - 1));
    law = c.co2 * m * d;
    slope = static_cast<float>(c.npwr) * c.co2 * m;
  }
  const float qo = c.co1 * p2 * d + law + c.qext;
  float dh = 0.0f, ddh = 1.0f;
  if (enth) {
    // The wall's enthalpy on the same scale as the stored H1 (temperatures relative to TEMP0).
    const float hw = GASENT(c.isel, i, tw - TEMP0);
    dh = c.h - hw;
    ddh = (GASENT(c.isel, i, 1.01f * tw - TEMP0) - hw) / (0.01f * tw);
  } else {
    dh = c.tgas - tw;
  }
  func = c.c * p1 * (c.tg - tw) + qo + c.hconv * dh;
  deriv = -c.c * p1 - c.co1 * p2 - slope - c.hconv * ddh;
}

float GASENT(int32_t isel, int32_t i, float t) {
  NAMSUB = "gasent";
  const bool first = LTPHS1(INDVAR);
  int32_t cp = 0, h0 = 0;
  if (isel < 0) {
    cp = first ? KCP1H : KT2L;  // the phase-2 high slab lives in the word named KT2L
    h0 = first ? KH01H : KH02H;
  } else if (isel <= 5) {
    cp = first ? KCP1 : KCP2;
    h0 = first ? KH01 : KH02;
  } else {
    cp = first ? KCP1l : KCP2L;
    h0 = first ? KH01L : KH02L;
  }
  const float c = cp > 0 ? F[int64_t{cp} + i] : (first ? CP1 : CP2);
  const float offset = h0 > 0 ? F[int64_t{h0} + i] : 0.0f;
  NAMSUB = "GASENT";
  return c * t + offset;
}

}  // namespace braxo
