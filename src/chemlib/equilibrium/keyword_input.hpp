// The equilibrium package's keyword input: one problem read from keyword lines into the
// arguments of EQDRVR (EQKEYI), and the upper-case conversion of its keywords (EQUPCS).
//
// A keyword line is one record of the input unit: a keyword in columns 1-4 (compared in upper
// case) and data in columns 5-80 (as written). A line whose first character is "!", "." or "/"
// is a comment; in the data, everything from the first "(" and from the first "!" on is blanked.
// Keywords: CONP, CONV, CONT, CONH, CONS, CONU, CHAP (the problem type flags: each clears the
// flags it cannot go with), CONX name amount (a fixed species, at most KK-MM), REAC name value
// (an initial mole fraction, the last given wins), TEMP, TEST, PRES, PEST (one number each: T,
// its estimate, P in atm, its estimate), DIAG (monitor level 2), CNTN (the next call continues
// this problem), END (column 4 blank) ends the problem. The flags and every output persist
// between calls; a call with the continuation flag false starts afresh and loads the kinetics
// link file.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace braxo {

// Reads one problem from LIN, echoing every line on LOUT. With LCNTUE false on entry: every
// output and flag is reset (X(1..KDIM), the temperatures and pressures 0, NFIX, NOP and KMON 0),
// the kinetics link file on LINKCK is loaded into ICKWRK, RCKWRK, CCKWRK (lengths LENICK, LENRCK,
// LENCCK), MM and KK are set, the species names (KDIM below KK: " ERROR...SPECIES DIMENSION MUST
// BE AT LEAST " KK and a stop) and element names (MDIM below MM: the same message for the element
// dimension, and no names) are fetched. LCNTUE returns true when the problem had CNTN.
// At END the problem type NOP is formed from the flags; every input error of the problem is
// reported first, then " STOP due to errors in input.." and the stop. Input that ends before END
// writes " Error...keyword input on unit 5 ended before END..." (with its unit) and stops.
void EQKEYI(int32_t LIN, int32_t LOUT, int32_t LINKCK, int32_t LENICK, int32_t LENRCK,
            int32_t LENCCK, int32_t MDIM, int32_t KDIM, int32_t* ICKWRK, double* RCKWRK,
            std::span<std::string> CCKWRK, int32_t& MM, int32_t& KK, std::span<std::string> ENAME,
            std::span<std::string> KNAME, int32_t& NOP, int32_t& KMON, double* X, double& T,
            double& TEST, double& P, double& PEST, bool& LCNTUE, int32_t& NFIX, int32_t* KFIX,
            double* XFIX);

// Replaces each of the letters "a" to "z" among the first LENGTH characters of STRING by its
// capital, in place.
void EQUPCS(std::string& STRING, int32_t LENGTH);

}  // namespace braxo
