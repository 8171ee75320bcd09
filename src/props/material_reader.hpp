// The materials file read for one material: GETMAT finds material IMAT in the properties file
// of file reference 28 (or in the file CSG(10) names first, or in Q1 itself when CSG(10) is
// "Q1") and gives its six entries and, for an entry that selects a built-in option, the option's
// coefficients from the lines after the material's header.
//
// A header line is the material number and the entries of the columns 1..6 (density, laminar
// viscosity, specific heat, Prandtl number or conductivity, thermal expansion, density
// derivative with pressure); an entry TLPXn stands for the special value TLPX - 10n, and each
// such entry is followed, in the order of the entries, by one line of at most six coefficients.
// Lines holding "*" and blank lines are comments; in a properties file lines beginning with two
// blanks are ignored, in Q1 only those are read (after a line MATFLG T with the material count
// as its fourth word). ENDPROP ends the materials.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "rundata/input/materials_table.hpp"

namespace braxo {

// The split words of one line of the file: word k (1-based) without its trailing blanks.
struct MaterialLine {
  int32_t count = 0;
  std::array<std::string, 21> words{};
  std::array<bool, 21> cut{};  // word k did not fit its 20 characters
};

// Reads material imat; a material the files lack, or a line that cannot be read, stops the run.
// Reference 28 has its configured name again on return, also when a stop unwinds.
void GETMAT(int32_t imat, MaterialEntries& prpent, MaterialCoefficients& prpcof);
// The entries of a header line (words 2..7). Each special value adds one to nleft and, when
// found, marks its coefficients as due (coefficient 1 = -9999.0). False at an unreadable entry.
bool MATHDR(const MaterialLine& line, bool found, int32_t& nleft, MaterialEntries& prpent,
            MaterialCoefficients& prpcof);
// A coefficient line into the first entry whose coefficients are due; reading stops at an
// unreadable word (the coefficients not read stay 0.0). False when the line holds more than six
// numbers.
bool MATCOF(const MaterialLine& line, MaterialEntries& prpent, MaterialCoefficients& prpcof);

}  // namespace braxo
