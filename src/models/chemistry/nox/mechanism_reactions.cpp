// The MECH section of the NOx data file: reactions, their rate data and the reverse rates fitted
// from the equilibrium constant; the reaction list and rate table at its end.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "models/chemistry/nox/cell_equilibrium.hpp"
#include "models/chemistry/nox/data_file_records.hpp"
#include "models/chemistry/nox/data_file_sections.hpp"
#include "models/chemistry/nox/equilibrium_block.hpp"

namespace braxo::nox_file {
namespace {

CrkBlock& C = CRKBLK;

constexpr int32_t SPECIES_FIELDS = 6;
constexpr int32_t FIELD_WIDTH = 8;
// Conversions of a "CGS " line: 1 cm3/mol = 0.001 m3/kmol; kcal/mol into K with R = 1.987.
constexpr float CM3_PER_MOL = 0.001f;
constexpr float KCAL_TO_KELVIN = 1000.0f / 1.987f;
// R in m3 atm/(kmol K): the concentration units of Kp at 1 atm.
constexpr float GAS_CONSTANT_ATM = 0.082057f;
constexpr int32_t FIT_POINTS = 15;  // 1/T from 1/3000 to 1/1000 K

struct MechRecord {
  std::string species = std::string(48, ' ');
  float value[3] = {};  // log10 BX, TEN, EACT as read
  std::string keyword1 = std::string(4, ' ');
  std::string keyword2 = std::string(4, ' ');
};

bool slot_empty(int32_t j, int32_t slot) { return C.IDRX[j][slot] == 0; }

// Fields 1-3 are the reactants, 4-6 the products; a third body "M" and blank fields hold no
// slot. A product that follows a single reactant goes to slot 3.
bool fill_slots(int32_t j, const std::string& species) {
  for (int32_t s = 1; s <= 4; ++s) C.IDRX[j][s] = 0;
  int32_t next = 1;
  for (int32_t f = 1; f <= SPECIES_FIELDS; ++f) {
    const std::string_view field =
        std::string_view(species).substr(static_cast<size_t>((f - 1) * FIELD_WIDTH), FIELD_WIDTH);
    if (field.substr(0, 4) == "    " || field.substr(0, 4) == "M   ") continue;
    const std::string where = "species field " + std::to_string(f) + " (columns " +
                              std::to_string((f - 1) * FIELD_WIDTH + 1) + "-" +
                              std::to_string(f * FIELD_WIDTH) + ") \"" + std::string(field) + "\"";
    const int32_t k = find_species(field);
    if (k == 0) return reject(where + " is not a species of the THER section");
    const int32_t slot = next == 2 && f >= 3 ? 3 : next;
    if (slot > 4) return reject(where + " is a fifth species of the reaction");
    C.IDRX[j][slot] = k;
    next = slot + 1;
  }
  C.MODR[j] = slot_empty(j, 4) ? 3 : slot_empty(j, 2) ? 2 : 1;
  return true;
}

// The reverse rate of reaction j as the straight line ln kr = ln A2 - EACT2/T through 15 points
// of ln(c kf/Kp) over 1000-3000 K, kf from BX, TEN and EACT (in K) as they stand. The logarithm
// of Kp is used as it comes: Kp itself leaves single precision for strongly endothermic
// reactions at 1000 K.
void fit_reverse_rate(int32_t j) {
  float x[FIT_POINTS], y[FIT_POINTS];
  for (int32_t i = 0; i < FIT_POINTS; ++i) {
    x[i] = 1.0f / 3000.0f + static_cast<float>(i) / 21000.0f;
    const float t = 1.0f / x[i];
    C.TCRK = t;
    C.ALNT = std::log(t);
    C.HMODE = 2;
    HCPS();
    float ln_kp = 0.0f;
    for (int32_t s = 1; s <= 4; ++s) {
      const int32_t k = C.IDRX[j][s];
      if (k == 0) continue;
      const float g = C.GH0[k] - C.SRCRK[k];
      ln_kp += s <= 2 ? g : -g;
    }
    float c = 1.0f;
    if (slot_empty(j, 2)) c = GAS_CONSTANT_ATM * t;
    if (slot_empty(j, 4)) c = 1.0f / (GAS_CONSTANT_ATM * t);
    float ln_kf = std::log(C.BX[j]);
    if (C.TEN[j] != 0.0f) ln_kf += C.TEN[j] * C.ALNT;
    if (C.EACT[j] != 0.0f) ln_kf -= C.EACT[j] * x[i];
    y[i] = std::log(c) + ln_kf - ln_kp;
  }
  float xm = 0.0f, ym = 0.0f;
  for (int32_t i = 0; i < FIT_POINTS; ++i) {
    xm += x[i];
    ym += y[i];
  }
  xm /= FIT_POINTS;
  ym /= FIT_POINTS;
  float sxy = 0.0f, sxx = 0.0f, syy = 0.0f;
  for (int32_t i = 0; i < FIT_POINTS; ++i) {
    sxy += (x[i] - xm) * (y[i] - ym);
    sxx += (x[i] - xm) * (x[i] - xm);
    syy += (y[i] - ym) * (y[i] - ym);
  }
  const float eact2 = -sxy / sxx;
  const float ln_a2 = ym + eact2 * xm;
  const float log10_a2 = ln_a2 / 2.30258f;
  float ss = 0.0f;
  for (int32_t i = 0; i < FIT_POINTS; ++i) ss += (eact2 * x[i] + y[i] - ln_a2) * (eact2 * x[i] + y[i] - ln_a2);
  const float deviation = std::sqrt(ss / static_cast<float>(FIT_POINTS - 1));
  // A rate that does not change with temperature lies on the line exactly.
  const float correlation = syy > 0.0f ? std::sqrt(std::max(0.0f, 1.0f - ss / syy)) : 1.0f;
  C.TEN2[j] = 0.0f;
  C.EACT2[j] = eact2;
  echo("(6X,' CALCULATED REVERSE RATE DATA, STD DEV AND CORR COEF =   ',3F15.3,4X,1P,2E10.3)",
       {log10_a2, C.TEN2[j], eact2, deviation, correlation});
  C.BX2[j] = std::pow(10.0f, log10_a2);
}

// One reaction record; false when the file was rejected.
bool reaction(int32_t j, const MechRecord& r) {
  echo("(/,5X,I5,'.   ',A48,3F15.3,5X,2A4)",
       {j, r.species, r.value[0], r.value[1], r.value[2], r.keyword1, r.keyword2});
  const bool cgs = r.keyword1 == "CGS ";
  C.BX[j] = std::pow(10.0f, r.value[0]);
  C.TEN[j] = r.value[1];
  // The fit needs the activation temperature in K whatever the line's units.
  C.EACT[j] = cgs ? r.value[2] * KCAL_TO_KELVIN : r.value[2];
  C.BX2[j] = C.TEN2[j] = C.EACT2[j] = 0.0f;
  if (!fill_slots(j, r.species)) return false;
  if (r.keyword1 != "GLOB") fit_reverse_rate(j);
  if (cgs) {
    C.BX[j] *= CM3_PER_MOL;
    C.BX2[j] *= CM3_PER_MOL;
    if (C.MODR[j] == 2) C.BX2[j] *= CM3_PER_MOL;
    if (C.MODR[j] == 3) C.BX[j] *= CM3_PER_MOL;
  }
  return true;
}

void reverse_data(int32_t j, bool cgs, const MechRecord& r) {
  echo("(14X,'REVERSE RATE DATA',28X,3F15.3,2A4)",
       {r.value[0], r.value[1], r.value[2], r.keyword1, r.keyword2});
  C.BX2[j] = std::pow(10.0f, r.value[0]);
  C.TEN2[j] = r.value[1];
  C.EACT2[j] = r.value[2];
  if (cgs) {
    C.BX2[j] *= CM3_PER_MOL;
    if (C.MODR[j] == 2) C.BX2[j] *= CM3_PER_MOL;
    C.EACT2[j] = r.value[2] * KCAL_TO_KELVIN;
  }
}

// The 8-character name of the species in slot s of reaction j; blank for an empty slot.
std::string slot_name(int32_t j, int32_t s) {
  const int32_t k = C.IDRX[j][s];
  return k == 0 ? std::string(FIELD_WIDTH, ' ') : std::string(C.SPNCRK[k].view().substr(0, 8));
}

void reaction_tables() {
  for (int32_t j = 1; j <= C.NRXCRK; ++j) {
    const std::string third = slot_empty(j, 2) || slot_empty(j, 4) ? "M       " : "        ";
    echo("(5X,I5,'.',5X,3A8,'---->',6X,3A8,/)",
         {j, slot_name(j, 1), slot_name(j, 2), third, slot_name(j, 3), slot_name(j, 4), third});
  }
  echo("(/,/,/,40X,'KINETIC RATE DATA IN SI UNITS',/,6X,'J',6X,'MODR',12X,'ID',20X,'BX',9X,"
       "'TEN',9X,'TACT',13X,'BX2',9X,'TEN2',9X,'TACT2',/)",
       {});
  for (int32_t j = 1; j <= C.NRXCRK; ++j) {
    const float forward = std::log10(C.BX[j]);
    // A global reaction without reverse data has no reverse factor to show.
    if (C.BX2[j] == 0.0f) {
      echo("(5X,I2,'.',I8,3X,4I5,3X,3F13.3,3X,13X,2F13.3)",
           {j, C.MODR[j], C.IDRX[j][1], C.IDRX[j][2], C.IDRX[j][3], C.IDRX[j][4], forward,
            C.TEN[j], C.EACT[j], C.TEN2[j], C.EACT2[j]});
    } else {
      echo("(5X,I2,'.',I8,3X,4I5,2(3X,3F13.3))",
           {j, C.MODR[j], C.IDRX[j][1], C.IDRX[j][2], C.IDRX[j][3], C.IDRX[j][4], forward,
            C.TEN[j], C.EACT[j], std::log10(C.BX2[j]), C.TEN2[j], C.EACT2[j]});
    }
  }
}

}  // namespace

bool read_mechanism() {
  file.section = "MECH";
  int32_t j = 0;
  bool cgs_before = false;
  std::string text;
  while (true) {
    if (!next_record(text, "a reaction record or the closing blank record")) return false;
    MechRecord r;
    if (!read_fields(text, "(A48,3F8.3,2A4)",
                     {r.species, r.value[0], r.value[1], r.value[2], r.keyword1, r.keyword2},
                     "rate data (columns 49-72)"))
      return false;
    if (r.keyword1 == "COMM") {
      echo("(/,5X,'***',A48,'***')", {r.species});
      continue;
    }
    if (blank_start(text)) break;
    if (r.keyword1 == "REVE") {
      if (j == 0) return reject("reverse rate data without a reaction before them");
      reverse_data(j, cgs_before, r);
      continue;
    }
    if (j == MAX_CRK_REACTIONS)
      return reject("more than " + std::to_string(MAX_CRK_REACTIONS) + " reactions");
    ++j;
    if (!reaction(j, r)) return false;
    cgs_before = r.keyword1 == "CGS ";
  }
  C.NRXCRK = j;
  if (j == 0) return true;
  reaction_tables();
  return true;
}

}  // namespace braxo::nox_file
