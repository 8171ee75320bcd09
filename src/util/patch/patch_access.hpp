// Read-only access to the patch table, the patch names and the COVAL table: a patch's number by
// name, its record, extents and type, and the COVAL of a patch for a variable.
//
// The routines read the tables as the patch storage leaves them for the solution. Extents and
// word 1 are read as magnitudes (their signs carry markers); the type word keeps its sign where
// a routine says so. A missing COVAL reads as coefficient -999.0, value 0.0 and work word -999.0.
// A COVAL asked for under variable 1 or 2 on a patch of types 1..22 is the one stored under
// variable 9 or 10. Names are compared blank-padded against the 8-character patch names.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// ---- Patch numbers by name --------------------------------------------------------------------
// The first patch of that name. An unknown name (also when there are no patches) is reported to
// the result file and ends the program with an error stop.
int32_t IRPAT(std::string_view name);
void PATNUM(std::string_view name, int32_t& ip);
int32_t IRPAT8(std::string_view name);  // the name taken as 8 characters

// ---- COVALs -----------------------------------------------------------------------------------
void GETCOV(int32_t ipat, int32_t ivar, float& coef, float& val);
void GETCVN(std::string_view name, int32_t ivar, float& coef, float& val);
void GETCV4(int32_t ipat, int32_t ivar, float& w4);
void GETCVX(std::string_view name, int32_t ivar, float& w4);

// The location of the coefficient word of the COVAL that GETCOV reads for (ipat, ivar) (the
// value word follows it), so that a model can rewrite the entry; 0 when there is none.
int64_t coval_location(int32_t ipat, int32_t ivar);

// The pointer q of the first COVAL entry of variable ivar for patch ipat (its words are
// F(q+1)..F(q+4)), as stored, without the redirection of variables 1 and 2; 0 when there is none.
int64_t coval_entry(int32_t ipat, int32_t ivar);

// ---- Records ----------------------------------------------------------------------------------
// w1 and the extents: NINT of the magnitudes of words 1 and 3..10; type: word 2 as stored. A
// patch number outside 1..NUMPAT gives zeros.
void GETPAT(int32_t ipat, int32_t& w1, float& type, int32_t& ixf, int32_t& ixl, int32_t& iyf,
            int32_t& iyl, int32_t& izf, int32_t& izl, int32_t& itf, int32_t& itl);
void GETPTN(std::string_view name, float& type, int32_t& ixf, int32_t& ixl, int32_t& iyf,
            int32_t& iyl, int32_t& izf, int32_t& izl, int32_t& itf, int32_t& itl);

// Single words, signs kept; 0 for a patch number outside 1..NUMPAT.
float PATWD2(int32_t ipat);
int32_t PATW01(int32_t ipat);
int32_t PATW02(int32_t ipat);
int32_t PATIXF(int32_t ipat);
int32_t PATIXL(int32_t ipat);
int32_t PATIYF(int32_t ipat);
int32_t PATIYL(int32_t ipat);
int32_t PATIZF(int32_t ipat);
int32_t PATIZL(int32_t ipat);
int32_t PATITF(int32_t ipat);
int32_t PATITL(int32_t ipat);

// first, last := truncation of (magnitude + 0.1) of words 3/4, 5/6, 7/8. A patch number outside
// 1..NUMPAT is reported on the print unit and leaves the outputs as they were.
void PATRNX(int32_t ipat, int32_t& first, int32_t& last);
void PATRNY(int32_t ipat, int32_t& first, int32_t& last);
void PATRNZ(int32_t ipat, int32_t& first, int32_t& last);

}  // namespace braxo
