// Readers of the species, transport and thermodynamic databases of the deposition module.
//
// SPCIDAT is keyed by the species number, TRANSDAT and THERMDAT by the 15-character species
// name; each is a fixed-column text file in the working directory, read on unit 3 to its end
// (at most 1000 records, or 1000 entries of THERMDAT) and closed again. For each of the run's
// species j = 1..n the readers fill entry j of their tables (all 1-based, with room for entry n):
//   SPCIDAT: the first record with the species' number gives its phase code and name; a number
//             that is not there leaves both blank and writes a warning to the window.
//   TRANSDAT: the last record with the species' name gives TRPAR[j][1..6] (value 1 truncated to
//             a whole number).
//   THERMDAT: the last entry with the species' name gives its element composition, molecular
//             weight (kg/mol, from the element table) and fits.
// A file that cannot be opened stops the run (error stop); a name missing from TRANSDAT or
// THERMDAT ends the process at once after its lines to the window and unit 14; a field that
// cannot be decoded stops the run with a line naming the file and the record.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "models/cvd/module_data.hpp"

namespace braxo::cvd {

inline constexpr int32_t DATABASE_UNIT = 3;
inline constexpr int32_t MAX_DATABASE_RECORDS = 1000;

void GETSPC(std::string_view file, int32_t n, std::span<const int32_t> spnum,
            std::span<PhaseCode> spcode, std::span<SpeciesName> spname);

void GETTRD(std::string_view file, std::span<const SpeciesName> spname, int32_t n,
            std::span<float[LDTRP + 1]> trpar);

// What GETTHD fills: per species j (1-based) its composition, molecular weight, bounds and
// fits; and the element table it builds.
struct ThermoOutputs {
  std::span<int32_t[NELEM + 1]> elcomp;
  std::span<ElementSymbol> elsym;   // 1..NELEM
  std::span<float> elwt;            // 1..NELEM, kg/mol
  std::span<float> molw;
  std::span<float> tlow, thigh, tmid;
  std::span<FitSet> coefa, coefb;
};
// The module's tables, with the molecular weights of the store MOLW (entries 1..n).
ThermoOutputs module_thermo_outputs(int32_t n);

void GETTHD(std::string_view file, std::span<const SpeciesName> spname, int32_t n,
            const ThermoOutputs& out);

// The element table: 150 two-character symbols and atomic weights in kg/mol. Entries 106-148
// are "XX" with weight 2*i g/mol, entry 149 the electron "E " and entry 150 two blanks, both 0.
void build_element_table(std::span<ElementSymbol> elsym, std::span<float> elwt);

}  // namespace braxo::cvd
