// GXCRK0: the sections of the NOx data file, and its element and thermodynamic sections.
#include "models/chemistry/nox/mechanism_file.hpp"

#include <string>

#include "control/run_state.hpp"
#include "models/chemistry/nox/data_file_records.hpp"
#include "models/chemistry/nox/data_file_sections.hpp"
#include "models/chemistry/nox/equilibrium_block.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace nox_file {
namespace {

CrkBlock& C = CRKBLK;

constexpr float GAS_CONSTANT = 8314.4f;  // J/(kmol K)
// Written to GS2 for each species as it is read. It is above zero, so that ln GS2, which LNGS
// holds, is finite.
constexpr float START_MOLES = 1.0E-6f;

// The species index words set by a name's first four characters.
void note_named_species(std::string_view name4, int32_t k) {
  struct Named {
    std::string_view name;
    int32_t CrkBlock::*index;
  };
  // The blanks are part of each key: "CO  " and "CO2 " differ in their third character, so neither
  // name is taken for the other.
  static constexpr Named named[] = {{"CO  ", &CrkBlock::ICO}, {"CO2 ", &CrkBlock::ICO2},
                                    {"H2  ", &CrkBlock::IH2}, {"H2O ", &CrkBlock::IH2O},
                                    {"N2  ", &CrkBlock::IN2}, {"O2  ", &CrkBlock::IO2}};
  // An index whose name never occurs keeps the 0 set by read_elements. If two species share the
  // four characters, the later one holds the index.
  for (const Named& n : named)
    if (name4 == n.name) C.*(n.index) = k;
}

// The four records of species k, echoed, into the tables; false when rejected.
bool read_species(const std::string& first, int32_t k) {
  std::string name(12, ' '), label(6, ' '), phase(1, ' ');
  std::string symbol[4] = {std::string(2, ' '), std::string(2, ' '), std::string(2, ' '),
                           std::string(2, ' ')};
  float count[4] = {}, limits[2] = {};
  int32_t number = 0;
  // The fields fill the 80-column record: 12+6+6, four pairs of 2+3, then 1, 20 and 15.
  if (!read_fields(first, "(A12,6X,A6,4(A2,F3.0),A1,2F10.3,I15)",
                   {name, label, symbol[0], count[0], symbol[1], count[1], symbol[2], count[2],
                    symbol[3], count[3], phase, limits, number},
                   "species record 1 (atom counts, limits or record number)"))
    return false;
  // Records 2 to 4: the coefficients, each record read and taken apart in turn.
  struct Coefficients {
    int32_t first, count;
    const char* format;
    const char* fields;
  };
  // `first` is the zero-based offset into a[], so the runs 0-4, 5-9 and 10-13 cover the 14
  // coefficients without a gap.
  static constexpr Coefficients records[3] = {
      {0, 5, "(5E15.8,I5)", "species record 2 (coefficients a1..a5)"},
      {5, 5, "(5E15.8,I5)", "species record 3 (coefficients a6..a10)"},
      {10, 4, "(4E15.8,I20)", "species record 4 (coefficients a11..a14)"}};
  float a[THERMO_COEFFICIENTS] = {};
  int32_t numbers[3] = {};
  for (int32_t r = 0; r < 3; ++r) {
    const Coefficients& c = records[r];
    std::string text;
    if (!next_record(text, "species record " + std::to_string(r + 2))) return false;
    if (!read_fields(text, c.format, {std::span<float>(a + c.first, c.count), numbers[r]},
                     c.fields))
      return false;
  }

  echo("(1X,A12,1X,A6,1X,4(A2,1X,F3.0),1X,A1,1X,2F10.3,I10)",
       {name, label, symbol[0], count[0], symbol[1], count[1], symbol[2], count[2], symbol[3],
        count[3], phase, limits[0], limits[1], number});
  echo("(1X,5E11.3,I5)", {std::span<const float>(a, 5), numbers[0]});
  echo("(1X,5E11.3,I5)", {std::span<const float>(a + 5, 5), numbers[1]});
  echo("(1X,4E11.3,I20,/)", {std::span<const float>(a + 10, 4), numbers[2]});
  // A phase other than "G" only draws a warning; the species is stored like the others.
  if (phase != "G") {
    echo("(/,10X,'WARNING...DATA FOR SPECIES',2X,A12,3X,'NOT GAS BUT',2X,A1,/,/)", {name, phase});
  }

  // The tables are written only after all four records have been read, so a rejected species
  // leaves its column k untouched.
  C.SPNCRK[k] = name;
  for (int32_t i = 1; i <= THERMO_COEFFICIENTS; ++i) C.THCRK[i][k] = a[i - 1];
  // The atom counts and the weight are summed below, so whatever an earlier THER section left in
  // this column must go first.
  for (int32_t j = 1; j <= MAX_CRK_ELEMENTS; ++j) C.ELMCRK[j][k] = 0.0f;
  C.WTCRK[k] = 0.0f;
  // With C at 12.011 and O at 15.999, the fields "C " 1 and "O " 2 give a weight of 12.011 + 2 *
  // 15.999 = 44.009. An element named in two fields has its counts added.
  for (int32_t f = 0; f < 4; ++f) {
    if (count[f] == 0.0f) continue;
    matching_elements(symbol[f], [&](int32_t j) {
      C.ELMCRK[j][k] += count[f];
      C.WTCRK[k] += count[f] * C.ELAWT[j];
    });
  }
  C.GS2[k] = START_MOLES;
  note_named_species(std::string_view(name).substr(0, 4), k);
  return true;
}

}  // namespace

// The comparison is with exactly eight characters, so a shorter name must come padded with blanks:
// "CO" alone finds nothing, "CO      " does. Of two equal names the lower index is returned.
int32_t find_species(std::string_view name) {
  for (int32_t k = 1; k <= C.NSPCRK; ++k)
    if (C.SPNCRK[k].view().substr(0, 8) == name) return k;
  return 0;
}

bool read_elements() {
  file.section = "ELEM";
  C.RGCRK = GAS_CONSTANT;
  C.RRGCRK = 1.0f / GAS_CONSTANT;
  // note_named_species only ever sets these, so they are cleared here, before any species is read.
  C.ICO = C.ICO2 = C.IH2 = C.IH2O = C.IN2 = C.IO2 = 0;
  C.LEQUIL = true;
  C.NELCRK = 0;
  std::string text;
  while (next_record(text, "an element record or the closing blank record")) {
    // Only column 1 decides, so a symbol has to start there. The test comes before the capacity
    // check, so that a full table of seven can still be closed by its blank record.
    if (text[0] == ' ') return true;
    if (C.NELCRK == MAX_CRK_ELEMENTS)
      return reject("more than " + std::to_string(MAX_CRK_ELEMENTS) + " elements");
    std::string symbol(1, ' ');
    float weight = 0.0f, valence = 0.0f;
    if (!read_fields(text, "(A1,7X,2F10.6)", {symbol, weight, valence},
                     "atomic weight or valence (columns 9-28)"))
      return false;
    const int32_t j = ++C.NELCRK;
    C.ELSYM[j] = symbol[0];
    C.ELAWT[j] = weight;
    C.ELVAL[j] = valence;
    echo("(1X,A2,5X,2F15.6,/)", {symbol, weight, valence});
  }
  // Reached only when next_record has failed, and it has already issued the rejection.
  return false;
}

bool read_thermo() {
  file.section = "THER";
  WRTX40("thermodynamic data being read from file");
  // Species are numbered from 1 again, so a second THER section replaces the first instead of
  // adding to it.
  C.NSPCRK = 0;
  std::string text;
  while (next_record(text, "species record 1 or the closing blank record")) {
    if (blank_start(text)) return true;
    if (C.NSPCRK == MAX_CRK_SPECIES)
      return reject("more than " + std::to_string(MAX_CRK_SPECIES) + " species");
    if (!read_species(text, C.NSPCRK + 1)) return false;
    // Counted only once its column is complete, so NSPCRK never includes a partly read species.
    ++C.NSPCRK;
  }
  return false;
}

}  // namespace nox_file

// Echoes each record and hands control to a section reader when columns 1-4 hold a keyword. ELEM
// and THER return to the loop; MECH and REAC end it. NAMSUB turns to lower case only when the
// closing section was read successfully, so after a rejection it still holds the upper-case name.
void GXCRK0(int32_t IN, int32_t IOUT) {
  using namespace nox_file;
  NAMSUB = "GXCRK0";
  // The record helpers take their units and record count from `file`, so it must be set before the
  // first next_record.
  file = DataFile{IN, IOUT, 0, "before the sections"};
  bool elements = false;
  std::string text;
  while (next_record(text, "a section (ELEM, THER, MECH or REAC)")) {
    echo("(/,5X,A48)", {std::string_view(text).substr(0, 48)});
    const std::string_view key = std::string_view(text).substr(0, 4);
    const bool tables = key == "THER" || key == "MECH" || key == "REAC";
    // THER forms atom counts and weights from the element table, and the later sections look up
    // species built on it, hence ELEM first.
    if (tables && !elements) {
      file.section = key;
      reject("no ELEM section before it");
      return;
    }
    // Stays true for a record with no keyword, which is thereby passed over.
    bool read = true;
    if (key == "ELEM") {
      read = read_elements();
      elements = true;
    } else if (key == "THER") {
      read = read_thermo();
    } else if (key == "MECH") {
      if (read_mechanism()) NAMSUB = "gxcrk0";
      return;
    } else if (key == "REAC") {
      if (read_reactants()) NAMSUB = "gxcrk0";
      return;
    }
    if (!read) return;
    // Without this, a rejection at the next record would name the section that has just closed.
    file.section = "between the sections";
  }
}

}  // namespace braxo
