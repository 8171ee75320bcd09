// The coal-combustion module of the ZIVO application ZEPLAN, C5GR: a two-phase model of
// pulverised coal, phase 1 the gas and phase 2 the particles. SPPDSP calls it at every call
// point once ZEPLAN is selected. At group 1 section 1 it reads the settings of set "ZEPLAN",
// requests its stores, finds its variables, derives the coal constants from the dry-basis
// analysis and lists the burner and exit patches; the other call points hand the properties,
// rates, sources and balances to their passes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "rundata/blocks.hpp"
#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// Items of set "ZEPLAN". An absent item keeps its word (zero at the start of the process), so
// a setting keeps the previous run's value in a multi-run.
struct CoalSettings {
  Logical BURN, NOXCAL, SPEOUT;
  int32_t IG14 = 0, IG16 = 0, MODHET = 0, IORDER = 0, IKDMEA = 0;
  float GASCON = 0.0f, ADEVOL = 0.0f, EDEVOL = 0.0f, C1EBU = 0.0f, C2EBU = 0.0f, FACMIN = 0.0f;
  float RG42 = 0.0f, RG55 = 0.0f, RG56 = 0.0f, RG57 = 0.0f, CBETA = 0.0f, YVOL = 0.0f;
  float HEATH = 0.0f, YWATM = 0.0f, YCHAM = 0.0f;
  float YCDRY = 0.0f, YODRY = 0.0f, YSDRY = 0.0f, YHDRY = 0.0f, YNDRY = 0.0f;
  float SMDIAM = 0.0f, PCIM = 0.0f;
  float RG100 = 0.0f, RG101 = 0.0f, RG102 = 0.0f, RG103 = 0.0f, RG104 = 0.0f;
};

// The constants derived from the coal analysis (mass fractions of dry coal; heats in MJ per kg
// of carbon). ig14 and ig16 are the oxygen atoms of the carbon oxides formed.
struct CoalConstants {
  float a = 0.0f;  // 1 + YNDRY/YCDRY + YSDRY/YCDRY: the char and volatile carbon's companions
  float ychad = 0.0f, yccha = 0.0f, ycvol = 0.0f, yvold = 0.0f, yvol = 0.0f;
  float x = 0.0f;  // H atoms per C atom of the volatile hydrocarbon CHx
  float yo2vol = 0.0f, ychxvol = 0.0f;
  float o2_volatiles = 0.0f, oxide_volatiles = 0.0f, water_volatiles = 0.0f;
  float o2_char = 0.0f, oxide_char = 0.0f;
  float heat_vol_co2 = 0.0f, heat_vol_co = 0.0f;
};
// Heats of char carbon burnt to CO and to CO2, and of CO to CO2 (MJ per kg of carbon).
inline constexpr float HEAT_C_TO_CO = 9.21f, HEAT_C_TO_CO2 = 32.78f, HEAT_CO_TO_CO2 = 23.59f;

// The derived constants of settings s. The caller has checked that YCDRY, 1 - YWATM and the
// carbon in volatiles are not zero.
CoalConstants coal_constants(const CoalSettings& s, int32_t ig14, int32_t ig16);

// Variable numbers found by name at group 1; 0 for a name that is not stored.
struct CoalVariables {
  int32_t RADI = 0, RADY = 0, ABSO = 0, SLIP = 0, DIAM = 0, CD = 0, REYN = 0, PRT2 = 0, WAT2 = 0;
  int32_t VAPO = 0, COL2 = 0, CHA2 = 0, ASH2 = 0, VRAT = 0, COMB = 0, REBR = 0, QDOT = 0;
  int32_t BOUT = 0, CPG1 = 0, WMIX = 0, TDIF = 0, PHIS = 0, SIZE = 0, YN2 = 0, YO2 = 0;
  int32_t YCHX = 0, YCO = 0, YH2O = 0, YCO2 = 0, COM1 = 0, COM2 = 0;
};

// The module's words of the run.
struct CoalWords {
  CoalSettings settings;
  CoalVariables var;
  CoalConstants constants;
  // The copies of the integer settings the formulas use, with their defaults.
  int32_t ig14 = 2, ig16 = 2, modhet = 1, iorder = 1;
  // Slab work stores (NX*NY words each, F locations before the first word) and RES1, RES2.
  int32_t RSP1 = 0, RSP2 = 0, RSP3 = 0, RSP4 = 0, RSP5 = 0, RSP9 = 0, KEPA = 0, KEPB = 0,
          RS10 = 0, RES1 = 0, RES2 = 0;
  int32_t residual_length = 0;
  float highest_temperature = 0.0f;  // of the gas in the current sweep
  bool record_heat_coefficients = false;  // the next gas temperature fills KEPA and KEPB
  float enthalpy_scale = 0.0f;             // RG42: enthalpy / RG42 is J/kg
  float latent_heat = 0.0f;                // RG42 * 2253020
  std::vector<Text8> inner_burners, outer_burners, exits;  // BURI, BURO, OUT_ patches
};
inline CoalWords coal_words;
inline const PerRun coal_words_per_run{keeping(coal_words, &CoalWords::settings)};

void C5GR();

// Group 13: the source coefficients and values of the coded patches.
void coal_patch_values();
// Group 19 section 7: the dumpphi trigger and, at the last sweep, the balances.
void coal_sweep_end();

// The flow of variable `name` through the patches (their COVALs' fourth words, an absent entry
// counting 0): all patches when n <= 0, else those whose first n characters equal text.
void BFUENT(int32_t n, std::string_view text, float& sum, std::string_view name);
// A phase's temperature over the current slab, relative to TEMP0: its field TEMP1/TEMP2, or,
// where the run keeps none for the phase, its plain setting TMP1/TMP2 in every cell.
struct SlabTemperature {
  const float* field = nullptr;
  float setting = 0.0f;
  float operator[](int64_t i) const { return field ? field[i] : setting; }
};
SlabTemperature coal_temperature(int32_t phase);

// The mean of TEMP1 over the cells of slab iz that are not solid (0 when all are).
float TEMAVE(int32_t iz);
// Stops the run through the module's stop when variable n is not stored.
void coal_require_stored(int32_t n, std::string_view name);
// The smallest and largest value of variable n over the cells of the field that are not solid.
void coal_value_range(int32_t n, float& vmin, float& vmax);

}  // namespace braxo
