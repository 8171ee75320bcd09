// NOXGR, the NOx post-processor of the coal-combustion application ZEPLAN: C5GR calls it at
// every call point, before its own work, when the item NOXCAL of set "ZEPLAN" is set.
#pragma once

#include <cstdint>
#include "util/per_run.hpp"

namespace braxo {

// Variables found by name at group 1; 0 for one that is not stored.
struct CoalNoxVariables {
  int32_t NO1 = 0, HCN1 = 0, N21 = 0, OXI1 = 0, PRO1 = 0, CHA2 = 0, VRAT = 0, VOL1 = 0, BOUT = 0,
          YO2 = 0, YN2 = 0;
};
// Items of set "ZEPLAN"; an absent item keeps its word.
struct CoalNoxSettings {
  float YNCOAL = 0.0f, INCOAL = 0.0f, RENDNH = 0.0f, TSAPAR = 0.0f, CHAMIN = 0.0f;
  float YNDRY = 0.0f, YCDRY = 0.0f;
};
struct CoalNoxWords {
  CoalNoxVariables var;
  CoalNoxSettings settings;
  float yn = 0.0f, yc = 0.0f;  // the coal's nitrogen and carbon fractions
  bool global_rate = false;    // LG(5): the global thermal-NO rate instead of Zeldovich's
  int32_t RSP1 = 0;            // slab work store: the mixture molecular weight
};
inline CoalNoxWords coal_nox_words;
inline const PerRun coal_nox_words_per_run{
    keeping(coal_nox_words, &CoalNoxWords::settings)};

void NOXGR();

// The terms of the Zeldovich thermal-NO rate at gas temperature t (K), the mass fractions of O2,
// N2 and NO and the mixture molecular weight mw: the rate constant k2, A (the forward rate with
// the O atoms of the O2 equilibrium), B = sqrt(YO2/32) and C = A/(k2 B) NO/30.
struct ThermalNo {
  float k2 = 0.0f, a = 0.0f, b = 0.0f, c = 0.0f;
};
ThermalNo thermal_no(float t, float yo2, float yn2, float no, float mw);

}  // namespace braxo
