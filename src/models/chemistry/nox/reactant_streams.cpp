// The REAC section of the NOx data file: one reactant stream, by mass or by moles, into the mole
// numbers per unit mass GS2, its temperature TCRK and its enthalpy Hsub0.
#include <string>
#include <string_view>

#include "models/chemistry/nox/cell_equilibrium.hpp"
#include "models/chemistry/nox/data_file_records.hpp"
#include "models/chemistry/nox/data_file_sections.hpp"
#include "models/chemistry/nox/equilibrium_block.hpp"

namespace braxo::nox_file {
namespace {

CrkBlock& C = CRKBLK;

struct Reactant {
  std::string symbol[4] = {std::string(2, ' '), std::string(2, ' '), std::string(2, ' '),
                           std::string(2, ' ')};
  float count[4] = {};
  std::string name = std::string(8, ' ');
  float amount = 0.0f;
  std::string unit = std::string(1, ' ');
  std::string letter = std::string(1, ' ');
  float temperature = 0.0f;
};

// The first species of that name whose atoms agree with every element field that names an
// element; 0 when there is none.
int32_t find_reactant(const Reactant& r) {
  for (int32_t k = 1; k <= C.NSPCRK; ++k) {
    if (C.SPNCRK[k].view().substr(0, 8) != r.name) continue;
    bool agrees = true;
    for (int32_t f = 0; f < 4; ++f)
      matching_elements(r.symbol[f], [&](int32_t j) {
        if (C.ELMCRK[j][k] != r.count[f]) agrees = false;
      });
    if (agrees) return k;
  }
  return 0;
}

// The stream's mole numbers per unit mass, its listing and its enthalpy.
void close_stream(float mass) {
  C.HMODE = 1;
  HCPS();
  echo("(/,20X,'REACTANT STREAM',2X,I2,3X,'MASS FRACTIONS',' AND MOLE NUMBERS',/,/)", {NSTRM});
  float total = 0.0f, h = 0.0f;
  for (int32_t k = 1; k <= C.NSPCRK; ++k) {
    C.GS2[k] /= mass;
    total += C.GS2[k];
    echo("(10X,A12,1P,2E15.3)", {C.SPNCRK[k].view(), C.GS2[k] * C.WTCRK[k], C.GS2[k]});
    h += C.GH0[k] * C.GS2[k];
  }
  C.TOTMOL = total;
  C.Hsub0 = C.RGCRK * C.TCRK * h;
  echo("(/,5X,'TEMP = ',F8.2,' DEG K, ENTHALPY = ',F15.2,'J/KG, MEAN MOL WT =  ,',F7.3,"
       "'  KG/KG-MOL   ',/)",
       {C.TCRK, C.Hsub0, 1.0f / C.TOTMOL});
}

}  // namespace

bool read_reactants() {
  file.section = "REAC";
  ++NSTRM;
  for (int32_t k = 1; k <= C.NSPCRK; ++k) C.GS2[k] = 0.0f;
  float mass = 0.0f;
  bool moles = false;
  std::string text;
  while (true) {
    if (!next_record(text, "a reactant record or the closing blank record")) return false;
    if (text.substr(0, 2) == "  ") break;
    Reactant r;
    if (!read_fields(text, "(4(A2,F7.5),A8,1X,F7.5,A1,9X,A1,F8.5)",
                     {r.symbol[0], r.count[0], r.symbol[1], r.count[1], r.symbol[2], r.count[2],
                      r.symbol[3], r.count[3], r.name, r.amount, r.unit, r.letter,
                      r.temperature},
                     "atom counts, amount or temperature"))
      return false;
    echo("(1X,4(2X,A2,F9.5),2X,A8,2X,F9.5,2X,A1,2X,A1,2X,F10.5,2X,I5)",
         {r.symbol[0], r.count[0], r.symbol[1], r.count[1], r.symbol[2], r.count[2], r.symbol[3],
          r.count[3], r.name, r.amount, r.unit, r.letter, r.temperature, NSTRM});
    if (r.unit == "M") moles = true;
    C.TCRK = r.temperature;
    const int32_t k = find_reactant(r);
    if (k == 0) {
      echo("(/,10X,' REACTANT ABOVE NOT FOUND IN THERMO LIBRARY  ',/)", {});
      continue;
    }
    // A species whose atoms name no element has no weight to turn a mass into moles.
    if (!moles && !(C.WTCRK[k] > 0.0f)) return reject("a mass of a species without weight");
    const float n = moles ? r.amount : r.amount / C.WTCRK[k];
    C.GS2[k] += n;
    mass += n * C.WTCRK[k];
  }
  // Without a known reactant the stream has no mass to share out.
  if (!(mass > 0.0f)) return reject("the stream has no reactant of the THER section (no mass)");
  close_stream(mass);
  return true;
}

}  // namespace braxo::nox_file
