// C5GR: the coal-combustion module's settings, stores, coal constants and call points.
#include "apps/coal_combustion.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "apps/coal_nox.hpp"
#include "apps/coal_relaxation.hpp"
#include "apps/coal_properties.hpp"
#include "apps/coal_rates.hpp"
#include "control/geometry_requests.hpp"
#include "control/storage_requests.hpp"
#include "models/turbulence/model_stops.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/named_data.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "apps/application_support.hpp"

namespace braxo {

namespace {

constexpr std::string_view SET = "ZEPLAN";
constexpr float LATENT_HEAT_OF_WATER = 2253020.0f;  // J/kg

void read_settings(CoalSettings& s) {
  SPDGTL(SET, "SPEOUT", s.SPEOUT);
  for (auto [item, word] : {std::pair{"IG14", &s.IG14}, {"IG16", &s.IG16}, {"MODHET", &s.MODHET},
                            {"IORDER", &s.IORDER}, {"IKDMEA", &s.IKDMEA}})
    SPDGTI(SET, item, *word);
  const std::pair<const char*, float*> reals[] = {
      {"GASCON", &s.GASCON}, {"ADEVOL", &s.ADEVOL}, {"EDEVOL", &s.EDEVOL}, {"C1EBU", &s.C1EBU},
      {"C2EBU", &s.C2EBU},   {"FACMIN", &s.FACMIN}, {"RG42", &s.RG42},     {"RG55", &s.RG55},
      {"RG56", &s.RG56},     {"RG57", &s.RG57},     {"CBETA", &s.CBETA},   {"YVOL", &s.YVOL},
      {"HEATH", &s.HEATH},   {"YWATM", &s.YWATM},   {"YCHAM", &s.YCHAM},   {"YCDRY", &s.YCDRY},
      {"YODRY", &s.YODRY},   {"YSDRY", &s.YSDRY},   {"YHDRY", &s.YHDRY},   {"YNDRY", &s.YNDRY},
      {"SMDIAM", &s.SMDIAM}, {"PCIM", &s.PCIM},     {"RG100", &s.RG100},   {"RG101", &s.RG101},
      {"RG102", &s.RG102},   {"RG103", &s.RG103},   {"RG104", &s.RG104}};
  for (auto [item, word] : reals) SPDGTR(SET, item, *word);
  // A zero counts as not given, so FACMIN, RG55 and CBETA cannot be set to 0 on purpose; RG42
  // takes its default for negative values too.
  if (s.FACMIN == 0.0f) s.FACMIN = 0.5f;
  if (s.RG42 <= 0.0f) s.RG42 = 1.0E-6f;
  if (s.RG55 == 0.0f) s.RG55 = 1.0f;
  if (s.CBETA == 0.0f) s.CBETA = 0.85f;
}

// The settings keep the numbers as given and the working copies in w take the defaults, so 0 is
// accepted while a negative number stops the run.
void integer_defaults(CoalWords& w) {
  const CoalSettings& s = w.settings;
  w.ig14 = s.IG14 == 0 ? 2 : s.IG14;
  w.ig16 = s.IG16 == 0 ? 2 : s.IG16;
  w.modhet = s.MODHET == 0 ? 1 : s.MODHET;
  w.iorder = s.IORDER == 0 ? 1 : s.IORDER;
  if (w.modhet < 1 || w.modhet > 7)
    model_stop("C5GR: MODHET = " + std::to_string(s.MODHET) + " is out of range",
               "choose a char kinetic-rate correlation MODHET from 1 to 7");
  // The oxides formed are CO or CO2.
  if (w.ig14 < 1 || w.ig14 > 2)
    model_stop("C5GR: IG14 = " + std::to_string(s.IG14) + " is out of range", "set IG14 to 1 or 2");
  if (w.ig16 < 1 || w.ig16 > 2)
    model_stop("C5GR: IG16 = " + std::to_string(s.IG16) + " is out of range", "set IG16 to 1 or 2");
}

// Gives 0 both for an unknown name and for a variable that has no store, so the rest of the module
// needs just one test, n != 0, before using an index.
int32_t stored(std::string_view name) {
  const int32_t n = IVARNM(name);
  return n != 0 && LSTORD(n) ? n : 0;
}

void find_variables(CoalVariables& v) {
  const std::pair<const char*, int32_t*> names[] = {
      {"RADI", &v.RADI}, {"RADY", &v.RADY}, {"ABSO", &v.ABSO}, {"SLIP", &v.SLIP},
      {"DIAM", &v.DIAM}, {"CD", &v.CD},     {"REYN", &v.REYN}, {"PRT2", &v.PRT2},
      {"WAT2", &v.WAT2}, {"VAPO", &v.VAPO}, {"COL2", &v.COL2}, {"CHA2", &v.CHA2},
      {"ASH2", &v.ASH2}, {"VRAT", &v.VRAT}, {"COMB", &v.COMB}, {"REBR", &v.REBR},
      {"QDOT", &v.QDOT}, {"BOUT", &v.BOUT}, {"CPG1", &v.CPG1}, {"WMIX", &v.WMIX},
      {"TDIF", &v.TDIF}, {"PHIS", &v.PHIS}, {"SIZE", &v.SIZE}, {"YN2", &v.YN2},
      {"YO2", &v.YO2},   {"YCHX", &v.YCHX}, {"YCO", &v.YCO},   {"YH2O", &v.YH2O},
      {"YCO2", &v.YCO2}, {"COM1", &v.COM1}, {"COM2", &v.COM2}};
  for (auto [name, word] : names) *word = stored(name);
}

void request_stores(CoalWords& w) {
  // These radii and widths are asked for in polar geometry alone, which is what remains when the
  // grid is neither cartesian nor body-fitted.
  if (!CARTES && !BFC) {
    MAKE(RG_RADIUS);
    MAKE(RV);
    MAKE(DYG);
    MAKE(DYV);
  }
  const int32_t nxny = NX * NY;
  const std::pair<const char*, int32_t*> slabs[] = {
      {"RSP1", &w.RSP1}, {"RSP2", &w.RSP2}, {"RSP3", &w.RSP3}, {"RSP4", &w.RSP4}, {"RSP5", &w.RSP5},
      {"RSP9", &w.RSP9}, {"KEPA", &w.KEPA}, {"KEPB", &w.KEPB}, {"RS10", &w.RS10}};
  for (auto [name, l0] : slabs) GXMAKE(*l0, nxny, name);
  // As long as the solvers' residual tables: one word per solved variable.
  w.residual_length = std::max(NSOL, 1);
  GXMAKE(w.RES1, w.residual_length, "RES1");
  GXMAKE(w.RES2, w.residual_length, "RES2");
}

// The rates are stored, never solved: a solution code that asks for a solution loses it.
void rates_stored_only(const CoalVariables& v) {
  // The code is a product of primes in which the factor 3 asks for a solution: 6 becomes 2 and 2
  // stays. Zero is divisible by 3 as well and is passed over.
  for (int32_t n : {v.COM2, v.COM1, v.BOUT, v.VAPO, v.VRAT, v.QDOT})
    if (n != 0 && ISLN[n] % 3 == 0 && ISLN[n] != 0) ISLN[n] /= 3;
}

// The divisors that come straight from the settings are tested before coal_constants runs. The
// carbon in the volatiles is a result of it, so it can be tested only afterwards.
void coal_analysis(CoalWords& w) {
  CoalSettings& s = w.settings;
  // The formulas divide by the carbon fraction, the dry share and the carbon in volatiles.
  if (s.YCDRY == 0.0f) model_stop("C5GR: YCDRY is zero", "set the dry-basis carbon fraction YCDRY");
  if (s.YWATM == 1.0f) model_stop("C5GR: YWATM is 1", "set a moisture fraction YWATM below 1");
  const CoalConstants c = coal_constants(s, w.ig14, w.ig16);
  if (c.ycvol == 0.0f)
    model_stop("C5GR: the coal analysis leaves no carbon in the volatiles (Ycvol = 0)",
               "check YCDRY, YCHAM and YWATM");
  w.constants = c;
  // Replaces the YVOL read from the settings by the one the analysis gives, so the analysis wins
  // when both are present.
  s.YVOL = c.yvol;
  list_line_to_print_unit({" C5GR: Yccha, Ycvol = ", c.yccha, c.ycvol});
  list_line_to_print_unit({" C5GR: Yvold, Ychad = ", c.yvold, c.ychad});
  list_line_to_print_unit({" C5GR: Yvol = ", c.yvol});
  list_line_to_print_unit({" C5GR: x in CHx = ", c.x});
  list_line_to_print_unit({" C5GR: Ychxvol= ", c.ychxvol, " Yo2vol= ", c.yo2vol});
  list_line_to_print_unit({" C5GR: Heat Vol -> CO2, MJ/Kg C = ", c.heat_vol_co2});
  list_line_to_print_unit({" C5GR: Heat Vol -> CO,  MJ/Kg C = ", c.heat_vol_co});
  // The heats are tested after the listing, so the figures behind a stop are already printed.
  if (c.heat_vol_co2 < 0.0f) coal_stop("C5GR: Heat Vol -> CO2 < 0.0 !");
  if (c.heat_vol_co < 0.0f) coal_stop("C5GR: Heat Vol -> CO  < 0.0 !");
}

void relaxation_settings(const CoalVariables& v) {
  const int32_t rates[] = {v.QDOT, v.VAPO, v.COMB, v.REBR, v.BOUT, v.VRAT, v.COM1, v.COM2};
  if (std::none_of(std::begin(rates), std::end(rates), [](int32_t n) { return n != 0; })) return;
  WRTX40("C5GR: Source relaxation:");
  for (int32_t n : rates)
    if (n != 0) CHKRLX(n);
  // The test for 0 keeps an absent variable from being used as an index.
  list_line_to_print_unit({" LITER (COM1) = ", v.COM1 != 0 ? LITER[v.COM1] : 0});
  list_line_to_print_unit({" LITER (COM2) = ", v.COM2 != 0 ? LITER[v.COM2] : 0});
}

// Here l0 is the location before the store's first word, so the words cleared are l0+1 to l0+n.
void clear_store(int32_t l0, int32_t n) { std::fill(F + l0 + 1, F + l0 + 1 + n, 0.0f); }

// Sorts the patches by the first four characters of their names into the lists that the balances
// at the last sweep add up. The lists are emptied first, or a second run would count its patches
// twice.
void burner_and_exit_patches(CoalWords& w) {
  w.inner_burners.clear();
  w.outer_burners.clear();
  w.exits.clear();
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    const Text8& name = NAMPAT[ip];
    const std::string_view lead = name.view().substr(0, 4);
    if (lead == "BURI") w.inner_burners.push_back(name);
    else if (lead == "BURO") w.outer_burners.push_back(name);
    else if (lead == "OUT_") w.exits.push_back(name);
  }
}

// The order matters: the variables are found before their solution codes are changed, and the
// settings are read before the defaults, the analysis and the RG42 scale use them. The residual
// stores must exist before they are cleared.
void start_of_run(CoalWords& w) {
  if (!NULLPR) write_file_stamp("COALGR", "050198");
  request_stores(w);
  find_variables(w.var);
  rates_stored_only(w.var);
  read_settings(w.settings);
  integer_defaults(w);
  // The coal analysis, with its stops, is skipped when the oxygen variable YO2 is not stored.
  if (w.var.YO2 != 0) coal_analysis(w);
  relaxation_settings(w.var);
  w.highest_temperature = 0.0f;
  w.record_heat_coefficients = true;
  w.enthalpy_scale = w.settings.RG42;
  // With the default RG42 of 1.0E-6 this is 2.253, the latent heat in MJ/kg.
  w.latent_heat = w.settings.RG42 * LATENT_HEAT_OF_WATER;
  clear_store(w.RES1, w.residual_length);
  clear_store(w.RES2, w.residual_length);
  burner_and_exit_patches(w);
}

}  // namespace

CoalConstants coal_constants(const CoalSettings& s, int32_t ig14, int32_t ig16) {
  CoalConstants c;
  // Mass of carbon, nitrogen and sulphur per mass of carbon; both char and volatiles are taken to
  // hold them in this ratio. YCDRY = 0.8 with YNDRY = YSDRY = 0.02 gives 1.05.
  c.a = 1.0f + s.YNDRY / s.YCDRY + s.YSDRY / s.YCDRY;
  if (s.YCHAM >= 0.0f) {
    // Dividing by 1 - YWATM turns the as-received fraction into a dry one. With a = 1.05, YCHAM =
    // 0.42 and YWATM = 0.2, ychad is 0.525, yccha 0.5 and ycvol 0.3; YHDRY = 0.05 and YODRY = 0.11
    // then make yvold 0.475.
    c.ychad = s.YCHAM / (1.0f - s.YWATM);
    c.yccha = c.ychad / c.a;
    c.ycvol = s.YCDRY - c.yccha;
    c.yvold = c.a * c.ycvol + s.YHDRY + s.YODRY;
  } else {
    // A negative YCHAM gives the volatile fraction instead.
    c.yvold = std::abs(s.YCHAM) / (1.0f - s.YWATM);
    c.ycvol = (c.yvold - s.YHDRY - s.YODRY) / c.a;
    c.yccha = s.YCDRY - c.ycvol;
    c.ychad = c.a * c.yccha;
  }
  // The divisions below need carbon in the volatiles; the caller sees ycvol = 0 and stops, and the
  // fields not yet set must not be used.
  if (c.ycvol == 0.0f) return c;
  c.yvol = c.yvold / (c.ychad + c.yvold);
  // Hydrogen atoms per carbon atom in the volatiles: 12*0.05/0.3 = 2, that is CH2.
  c.x = 12.0f * s.YHDRY / c.ycvol;
  const float volatiles = c.a * c.ycvol + s.YHDRY + s.YODRY;
  c.yo2vol = s.YODRY / volatiles;
  c.ychxvol = (s.YHDRY + c.ycvol) / volatiles;
  // Oxygen per mass of carbon taken up by the nitrogen as NO (16/14) and the sulphur as SO2
  // (32/32).
  const float companions = (s.YNDRY * 16.0f / s.YCDRY) / 14.0f + s.YSDRY / s.YCDRY;
  c.o2_volatiles =
      ((c.x / 4.0f + ig16 / 2.0f) * 32.0f / 12.0f + companions) / (c.x / 12.0f + 1.0f);
  c.oxide_volatiles = (ig16 * 16.0f + 12.0f) / (c.x + 12.0f);
  c.water_volatiles = (c.x / 2.0f * 18.0f) / (c.x + 12.0f);
  c.o2_char = ig14 * 32.0f / 2.0f / 12.0f + companions;
  // Per mass of char carbon: 28/12 = 2.33 of CO for ig14 = 1, or 44/12 = 3.67 of CO2 for ig14 = 2.
  c.oxide_char = (ig14 * 16.0f + 12.0f) / 12.0f;
  // The dry coal's heating value less what the char's carbon releases, spread over the carbon in
  // the volatiles. A PCIM too small for the char makes it negative, and coal_analysis then stops.
  c.heat_vol_co2 = (s.PCIM / (1.0f - s.YWATM) - HEAT_C_TO_CO2 * c.yccha) / c.ycvol;
  c.heat_vol_co = c.heat_vol_co2 - HEAT_CO_TO_CO2;
  return c;
}

// Sets up at group 1, then serves properties (groups 9 and 10), patch values (13) and the slab and
// sweep stages (19) from the shared coal_words. A single-phase run leaves at once, as the coal is
// the second phase.
void C5GR() {
  if (IXL < 0) IXL = -IXL;
  if (ONEPHS) return;
  CoalWords& w = coal_words;
  // BURN and NOXCAL are read at each call, ahead of the switch, because NOXGR has to be entered at
  // the same call points as this module; the other settings are read once, in start_of_run.
  SPDGTL(SET, "BURN", w.settings.BURN);
  SPDGTL(SET, "NOXCAL", w.settings.NOXCAL);
  if (w.settings.NOXCAL) NOXGR();
  NAMSUB = "C5GR";
  switch (IGR) {
    case 1:
      if (ISC == START_STORAGE) start_of_run(w);
      break;
    case 9:
    case 10: coal_properties(); break;
    case 13: coal_patch_values(); break;
    case 19:
      if (ISC == STAGE_SLAB_START || ISC == STAGE_SLAB_END) coal_rates();
      else if (ISC == STAGE_SWEEP_END) coal_sweep_end();
      break;
    default: break;
  }
  NAMSUB = "c5gr";
}

}  // namespace braxo
