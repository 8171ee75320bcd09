// The materials property table: one entry per material that the run names, filled from the
// properties file (the PROPS file of file reference 28, an alternative file named by CSG(10), or
// the property block of Q1), and the look-up of a material's values.
//
// The table is one block of 8 words per material at NFPRPS; IMAT1 and IMAT2 are the indices of
// the first words of the first and last entries. Entry words:
//   1     the material number (a whole number kept as a real); while the files are read, an
//         entry already filled holds minus the number (-0.1 for material 0)
//   2     KMTPRP: location of the material's 6 property values (exact integer word)
//   3..8  KPRCON of property 1..6: location of the constants of a special-value property, whose
//         first word holds their count n, the next n the constants (exact integer words)
// Words 2..8 hold -999 until the reader fills them. The six property values are, in order:
// density, laminar viscosity, specific heat, the heat-conduction property, the volume
// derivative with temperature and the density derivative with pressure.
//
// The properties file, read as lines of 68 characters:
//   - a line holding "*" anywhere and a blank line are comments;
//   - in a properties file, used lines begin in column 1 or 2 (a line beginning with two blanks
//     is a comment); in Q1 it is the reverse: only lines beginning with two blanks are used, and
//     the property lines stand between a line MATBEGIN (or MATFLG T with the material count as
//     its fourth word) and a line MATEND, material lines beginning with a digit 1 to 9;
//   - key lines: SOLPRP, PORPRP or VACPRP followed by a material number;
//   - material lines: the material number and 5 or 6 property values (a missing sixth is 0.0);
//     a value TLPX or TLPXn (n of one or two digits) is the special value -10110 - 10n, and the
//     next used line holds that property's constants, one such line per special value in the
//     order of the properties;
//   - a line whose first word begins with ENDPROP ends the materials;
//   - words are separated by blanks, commas, semicolons or equals signs (SEPSCN).
// A fault of the file is reported with the file's name and the number of the line, and ends the
// run.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "util/per_run.hpp"

namespace braxo {

inline constexpr int32_t PROPS_REFERENCE = 28;
inline constexpr int32_t MATERIAL_ENTRY_WORDS = 8;
inline constexpr int32_t MATERIAL_PROPERTIES = 6;
// Entries 1..6 of a material (index 0 unused), and the coefficients (k, j) of entry k, 1-based.
using MaterialEntries = std::array<float, MATERIAL_PROPERTIES + 1>;
using MaterialCoefficients = std::array<MaterialEntries, MATERIAL_PROPERTIES + 1>;
// The materials file codes the special value TLPXn as SPECIAL_VALUE_BASE - 10n (TLPX: n = 0).
inline constexpr float SPECIAL_VALUE_BASE = -10110.0f;
inline constexpr float UNFILLED_WORD = -999.0f;

// ---- The table (per run: SETABL sets them afresh) -------------------------------------------
inline int32_t NFPRPS = 0;  // location of the table block
inline int32_t NMATST = 0;  // number of entries
inline int32_t IMAT1 = 0;   // first word of the first entry
inline int32_t IMAT2 = 0;   // first word of the last entry

// The material-class keys of the properties file: the solid, porous and vacuum materials.
inline float SOLPRP = 100.0f;
inline float PORPRP = 198.0f;
inline float VACPRP = 199.0f;
inline const PerRun materials_table_per_run{NFPRPS, NMATST, IMAT1, IMAT2, SOLPRP, PORPRP, VACPRP};

// Builds the table from the named data (set MATERIAL) and reads the class keys.
void SETABL();
// Reads SOLPRP, PORPRP and VACPRP from the PROPS file (then from "*props", then defaults).
void RDPKEY();
// Fills unfilled entries from the file `name`: "PROPS" is file reference 28, "Q1" the property
// block of Q1, any other name a file opened through reference 28 in place of its own. `first`
// starts the count of filled entries afresh.
void REDPRP(std::string_view name, bool first);
// k = 0: the location of material m's 6 property values; k = 1..6: the location of the
// constants of its property k. m < 0 is not looked up (result 0); a material that is not in the
// table is reported and ends the run.
int32_t L0MAT(int32_t m, int32_t k);

// After the readers: every entry must have been filled (else the run ends with the report;
// unfilled entries are let pass when OLDVER is set); word 1 of a filled entry becomes the
// positive number again, that of an unfilled one minus its number, so that its look-up stops.
void check_material_entries();
// The layout's sequence for fresh tables: SETABL; REDPRP of the alternative file CSG(10) when
// it is not blank; REDPRP("PROPS") while entries are unfilled; check_material_entries.
void read_material_tables();

// Stops the run, naming the cell, when a cell of slab iz of the material field (F(l+1) ..
// F(l+NXNYST), PRPS) holds a material that the named data do not declare (MATERIAL entries):
// with a table, any material but the porous and vacuum classes (its look-up would fail); without
// one, a solid material other than the class SOLPRP itself, whose cells would take no properties
// of their own and conduct nothing. Fluid materials of a run without a table, "no material" (-1
// and the unset 1.0E-10) and mixture codes are not materials to declare.
void check_declared_materials(int32_t l, int32_t iz);

// True when the properties-file value v is one of the special values (a coded TLPX word).
inline bool is_special_property(float v) { return v <= SPECIAL_VALUE_BASE + 0.5f; }
// The option n of a special value SPECIAL_VALUE_BASE - 10n.
int32_t special_property_option(float v);

}  // namespace braxo
