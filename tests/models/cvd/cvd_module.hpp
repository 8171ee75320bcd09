// The deposition module's data for the tests: a reset to the state of a fresh process, gas
// species with constant-heat-capacity fits, and the fixed-column database files the module
// reads, written from their fields as the databases lay them out.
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
                      &L0SURF, &L0SUKT, &L0APKT, &L0RF, &L0RR, &L0MDHI})
    *l0 = 0;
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

// A text file of the given records, one a line.
inline void write_records(const std::string& name, const std::vector<std::string>& records) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  for (const std::string& r : records) out << r << '\n';
}

// One record from a format and its fields.
inline std::string record(std::string_view format, recio::OutList items) {
  return recio::format_text(format, items);
}
// A name left-justified in its field of n columns, as the files hold names (an A edit of a
// shorter text would put the blanks first).
inline std::string field(std::string_view name, std::size_t n) {
  std::string s(name.substr(0, std::min(n, name.size())));
  s.resize(n, ' ');
  return s;
}

// The records of a species database: (I5,1X,A2,2X,A15).
inline std::string specidat_record(int32_t number, const char* code, const char* name) {
  return record("(I5,1X,A2,2X,A15)", {number, field(code, 2), field(name, 15)});
}
// A transport record: (A15,F5.1,5F10.3), value 1 written with one decimal.
inline std::string transdat_record(const char* name, float v1, float eps, float sigma,
                                   float v4 = 0.0f, float v5 = 0.0f, float v6 = 0.0f) {
  return record("(A15,F5.1,5F10.3)", {field(name, 15), v1, eps, sigma, v4, v5, v6});
}

// A thermodynamic entry of four records; elements as (symbol, count) pairs, up to eight (the
// first four on record 1, the fifth at its end, the last three on record 4). tmid < 0 leaves its
// eight columns blank.
struct ThermoEntryText {
  std::string name;
  std::vector<std::pair<std::string, int32_t>> elements;
  float tlow = 300.0f, thigh = 5000.0f, tmid = 1000.0f;
  float a[8] = {}, b[8] = {};  // 1-based
};
inline std::vector<std::string> thermdat_entry(const ThermoEntryText& e) {
  std::pair<std::string, int32_t> el[8];
  for (std::size_t m = 0; m < e.elements.size() && m < 8; ++m) el[m] = e.elements[m];
  const auto sym = [&](int m) { return el[m].first.empty() ? std::string("  ") : el[m].first; };
  const auto cnt = [&](int m) { return el[m].first.empty() ? std::string("   ") : record("(I3)", {el[m].second}); };
  std::string r1 = field(e.name, 15) + std::string(9, ' ');
  for (int m = 0; m < 4; ++m) r1 += record("(A2)", {sym(m)}) + cnt(m);
  r1 += "G" + record("(2E10.3)", {e.tlow, e.thigh});
  r1 += e.tmid < 0.0f ? std::string(8, ' ') : record("(F8.2)", {e.tmid});
  r1 += record("(A2)", {sym(4)}) + cnt(4) + " 1";
  const std::string r2 = record("(5E15.8,'    2')", {e.b[1], e.b[2], e.b[3], e.b[4], e.b[5]});
  const std::string r3 = record("(5E15.8,'    3')", {e.b[6], e.b[7], e.a[1], e.a[2], e.a[3]});
  std::string r4 = record("(4E15.8)", {e.a[4], e.a[5], e.a[6], e.a[7]});
  for (int m = 5; m < 8; ++m) r4 += record("(A2)", {sym(m)}) + cnt(m);
  r4 += "    4";
  return {r1, r2, r3, r4};
}

}  // namespace braxo::testing_support
