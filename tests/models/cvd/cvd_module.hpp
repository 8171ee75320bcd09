// The deposition module's data for the tests: a reset to the state of a fresh process and gas
// species with constant-heat-capacity fits (the database files are written by the case kit's
// support/cvd_databases.hpp).
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "models/cvd/module_data.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/layout/work_array.hpp"
#include "support/cvd_databases.hpp"

namespace braxo::testing_support {

// Every word of the module back to its first value.
inline void reset_cvd_module() {
  using namespace cvd;
  MCDOPT = 2;
  SMRLX = 0.5f;
  BINOPT = 4;
  THMDIF = false;
  THMOPT = 1;
  THMFRQ = 1;
  NGREAC = NSREAC = 0;
  std::fill(std::begin(GREAC), std::end(GREAC), 0);
  std::fill(std::begin(SREAC), std::end(SREAC), 0);
  CHMRLX = 0.5f;
  MCPROP = 3;
  ANJAC = true;
  NSPEC = NGAS = NADS = 0;
  std::fill(std::begin(SPNUM), std::end(SPNUM), 0);
  std::fill(std::begin(SPCODE), std::end(SPCODE), PhaseCode());
  std::fill(std::begin(SPNAME), std::end(SPNAME), SpeciesName());
  std::fill(std::begin(ISPVAR), std::end(ISPVAR), 0);
  std::fill(std::begin(ISPPOS), std::end(ISPPOS), 0);
  ICAR = -999;
  KREPSP = 0;
  KLASTG = ICURSP = -999;
  for (auto& row : TRPAR) std::fill(std::begin(row), std::end(row), 0.0f);
  for (auto& row : ELCOMP) std::fill(std::begin(row), std::end(row), 0);
  std::fill(std::begin(ELSYM), std::end(ELSYM), ElementSymbol());
  std::fill(std::begin(ELWT), std::end(ELWT), 0.0f);
  for (float* t : {TLOW, THIGH, TMID}) std::fill(t, t + MAXLST + 1, 0.0f);
  for (auto& set : COEFA) std::fill(std::begin(set), std::end(set), 0.0f);
  for (auto& set : COEFB) std::fill(std::begin(set), std::end(set), 0.0f);
  std::fill(std::begin(NSITE), std::end(NSITE), 0);
  gas_reactions = ReactionTables{};
  surface_reactions = ReactionTables{};
  solid = DepositedSolid{};
  fields = NamedFields{};
  for (int32_t* l0 : {&L0MAFR, &L0WDIF, &L0CSP, &L0CSN, &L0CSTP, &L0CSTN, &L0MOLW, &L0MOLF,
                      &L0BIND, &L0STGB, &L0EPSK, &L0STHF, &L0STEN, &L0FSUR, &L0SOCC, &L0SHWR,
                      &L0SURF, &L0SUKT, &L0APKT, &L0RF, &L0RR, &L0MDHI, &L0JFLE, &L0JFLN,
                      &L0JFLH, &L0TFLE, &L0TFLN, &L0TFLH, &L0UDFE, &L0UDFN, &L0VELH, &L0VELL,
                      &L0THDI, &L0SORT, &L0JTE, &L0JTN, &L0JTH})
    *l0 = 0;
  module_state = ModuleState{};
  slab_pointers = SlabPointers{};
}

// A species of a test: name, molar mass (kg/mol), Lennard-Jones diameter (angstrom) and well
// depth (K), and a fit of constant heat capacity cp/R = a1 with the enthalpy and entropy
// constants a6, a7, in both ranges (TLOW 100, TMID 1000, THIGH 5000 K).
struct TestSpecies {
  const char* name;
  float w, sigma, eps;
  float a1 = 3.5f, a6 = 0.0f, a7 = 0.0f;
};

// Makes species 1.. of the list from `species`: names, the fits, and the stores MOLW, STGB and
// EPSK at l0, l0+40 and l0+80 (room for 31 entries each).
inline void set_species(std::initializer_list<TestSpecies> species, int32_t l0) {
  using namespace cvd;
  L0MOLW = l0;
  L0STGB = l0 + 40;
  L0EPSK = l0 + 80;
  int32_t j = 0;
  for (const TestSpecies& s : species) {
    ++j;
    SPNAME[j] = s.name;
    F[L0MOLW + j] = s.w;
    F[L0STGB + j] = s.sigma;
    F[L0EPSK + j] = s.eps;
    TLOW[j] = 100.0f;
    TMID[j] = 1000.0f;
    THIGH[j] = 5000.0f;
    for (FitSet* set : {&COEFA[j], &COEFB[j]}) {
      std::fill(std::begin(*set), std::end(*set), 0.0f);
      (*set)[1] = s.a1;
      (*set)[6] = s.a6;
      (*set)[7] = s.a7;
    }
  }
}

// A deposition run of one gas, nitrogen of constant heat capacity 3.5 R, whose mass fraction
// is the stored variable `variable`; the temperature is TEM1 and the stores lie at 17000..17200
// of F; the properties are those of the carrier at the cell's temperature (MCPROP 2).
inline void one_gas_carrier(int32_t variable, int32_t tem1 = 26) {
  reset_cvd_module();
  set_species({{"N2", 0.028f, 3.667f, 99.8f, 3.5f}}, 17000);
  cvd::NGAS = 1;
  cvd::ICAR = 1;
  cvd::ISPVAR[1] = variable;
  cvd::fields.TEM1 = tem1;
  cvd::MCPROP = 2;
}

}  // namespace braxo::testing_support
