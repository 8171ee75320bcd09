// The loaded mechanism as text: element and species names, a reaction in the usual notation
// (2H+O2(+M)<=>H2O2(+M)), and compact texts of integers and reals.
//
// An output text is a std::string whose size on entry is its declared length (kept, blank-padded);
// an array of names is a span of such strings. Every routine sets its error flag false on entry
// and true on an error, writes its messages on LOUT and never stops the run; a text output is left
// blank after an error.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace braxo {

// ENAME(1..MM) = the element names. A name longer than an entry leaves that entry blank and writes
// " Error in CKSYME...character string length too small " (one plain line per name).
void CKSYME(std::span<const std::string> CCKWRK, int32_t LOUT, std::span<std::string> ENAME,
            bool& KERR);
// KNAME(1..KK) = the species names; a name that does not fit writes the list-directed line
// " Error in CKSYM...character string length too small ".
void CKSYM(std::span<const std::string> CCKWRK, int32_t LOUT, std::span<std::string> KNAME,
           bool& KERR);

// LINE = the text of reaction I (reactants, "=>" or "<=>", products; coefficients above 1 before
// the names; "(+M)" or "(+name)" for fall-off, "+M" for a third body unless "(+M)" is there,
// "+HV" for radiation) and LT its length. A text longer than LINE writes " Error in
// CKSYMR...character string length too small". A reaction number outside 1..II sets the flag
// and leaves LINE blank.
void CKSYMR(int32_t I, int32_t LOUT, const int32_t* ICKWRK, const double* RCKWRK,
            std::span<const std::string> CCKWRK, int32_t& LT, std::string& LINE, bool& IERR);

// STR = the decimal digits of N (a "-" first for a negative N), exact for every 32-bit integer;
// L its length. A text too short for them is left blank with the flag set.
void CKITXT(int32_t N, std::string& STR, int32_t& L, bool& KERR);

// STR = R with three significant digits: a sign column ("-" or blank), d.dd, and "E+nn"/"E-nn"
// unless the exponent is 0 (" 0.00" for R = 0). A declared length below 5 or too short for the
// text, or |R| above 1.0E+300 or below 1.0E-300 (R not 0), sets the flag.
void CKRTXT(double R, std::string& STR, int32_t& L, bool& KERR);

}  // namespace braxo
