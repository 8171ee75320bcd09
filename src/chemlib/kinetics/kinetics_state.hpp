// The kinetics library's state: where the tables of the loaded mechanism lie in the caller's work
// arrays (CKPTRS) and what the link file said of itself (CKVERS).
//
// The mechanism lives in three arrays that the caller owns (never F): the integer array ICKWRK,
// the double array RCKWRK and the array CCKWRK of character words of the caller's length (at
// least 16). An argument ICKWRK or RCKWRK is the address of word 1; a table start such as JINU is
// the 1-based word where that table begins, so word J of ICKWRK is ICKWRK[J - 1] (`word`).
//
// Integer tables, each starting where the previous one ends (word 1 holds no table):
//   JINCF = 2   MM*KK          atoms of element m in species k at JINCF+(k-1)*MM+m-1
//   JIPHAS      KK             phase code        JICHRG  KK  charge
//   JINTMP      KK             number of fit temperatures NT(k)
//   JINU, JIKSP II*MXSPR each  coefficient and species of slot n of reaction i at +(i-1)*MXSPR+n-1
//                              (reactants negative; species 0 marks an empty slot)
//   JINSPR      II             participant count, negative for an irreversible reaction
//   JINREA      II             the file's second reaction count (kept, never used)
//   JILTR NLTR, JIRLTR NRLTR, JIFOR/JIFOTY/JIFOSP NFOFF each, JITBR/JITBN NTBR each,
//   JITBK NTBR*MXTBE, JIREVR NREVR, JIWLR NWLR: reaction numbers, fall-off forms and bath
//   species, enhanced-species counts and species of the listed reactions.
// Real tables, likewise: JRAWT = 1 (MM), JRMWT (KK), JRTFIT (KK*MXTMP), JRCFIT (KK*NFITSP:
// coefficient n of range L of species k at JRCFIT+(k-1)*NFITSP+(L-1)*NFIT+n-1), JRARR
// (II*(NARRP+1), the last slot of a row the rate multiplier), JRREV (NREVR*(NARRP+1)), JRLT and
// JRRLT (NLTPAR per row), JRFO (NFOFF*NFOPAR), JRTBE (NTBR*MXTBE), JRWL (NWLR), the constants JRRU,
// JRRUC, JRPATM, then the scratch tables JRWKR1, JRWKR2 (II each), JRWKS1..JRWKS4 (KK each),
// JRWKR3..JRWKR6 (II each). Character words: JCELEM = 1 (MM element names), JCSPEC (KK species).
//
// The layout is computed from the counts alone (`lay_out_tables`), so the tables never reach
// past the lengths that the same counts demand.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace braxo {

// State block CKPTRS. Lives for the process: one mechanism per program, replaced whole by the
// next CKLKRD or CKSTRD.
struct KineticsPointers {
  double TINYV = 1.0E-300;                    // small positive floor of divisors and logarithms
  double EXPMAX = 690.7755278982137;          // ln(1.0E+300), the largest exponent argument
  int32_t MM = 0, KK = 0, II = 0;             // elements, species, reactions
  int32_t MXSPR = 0;                          // participant slots per reaction
  int32_t MXTBE = 0;                          // efficiency slots per third-body reaction
  int32_t MXTMP = 0;                          // most fit temperatures of a species
  int32_t NCPCF = 0;                          // heat-capacity coefficients per range
  int32_t NCPH = 0;                           // NCPCF+1: enthalpy constant within a range
  int32_t NFIT = 0;                           // NCPCF+2: coefficients per range; entropy constant
  int32_t NFITSP = 0;                         // NFIT*(MXTMP-1): coefficients per species
  int32_t NARRP = 0, NLTPAR = 0, NFOPAR = 0;  // parameters per Arrhenius, LT, fall-off row
  int32_t NLTR = 0, NFOFF = 0, NREVR = 0, NTBR = 0, NRLTR = 0, NWLR = 0;  // listed reactions
  int32_t JCELEM = 0, JCSPEC = 0;
  int32_t JINCF = 0, JIPHAS = 0, JICHRG = 0, JINTMP = 0, JINU = 0, JIKSP = 0, JINSPR = 0,
          JINREA = 0, JILTR = 0, JIRLTR = 0, JIREVR = 0, JIWLR = 0, JIFOR = 0, JIFOTY = 0,
          JIFOSP = 0, JITBR = 0, JITBN = 0, JITBK = 0;
  int32_t JRAWT = 0, JRMWT = 0, JRTFIT = 0, JRCFIT = 0, JRARR = 0, JRREV = 0, JRLT = 0, JRRLT = 0,
          JRFO = 0, JRTBE = 0, JRWL = 0, JRRU = 0, JRRUC = 0, JRPATM = 0, JRWKR1 = 0, JRWKR2 = 0,
          JRWKS1 = 0, JRWKS2 = 0, JRWKS3 = 0, JRWKS4 = 0, JRWKR3 = 0, JRWKR4 = 0, JRWKR5 = 0,
          JRWKR6 = 0;
};
inline KineticsPointers CKPTRS;

// The 63 integers of CKPTRS in storage order: the order of the state file.
inline constexpr std::array<int32_t KineticsPointers::*, 63> CKPTRS_WORDS = {
    &KineticsPointers::MM,     &KineticsPointers::KK,     &KineticsPointers::II,
    &KineticsPointers::MXSPR,  &KineticsPointers::MXTBE,  &KineticsPointers::MXTMP,
    &KineticsPointers::NCPCF,  &KineticsPointers::NCPH,   &KineticsPointers::NFIT,
    &KineticsPointers::NFITSP, &KineticsPointers::NARRP,  &KineticsPointers::NLTPAR,
    &KineticsPointers::NFOPAR, &KineticsPointers::NLTR,   &KineticsPointers::NFOFF,
    &KineticsPointers::NREVR,  &KineticsPointers::NTBR,   &KineticsPointers::NRLTR,
    &KineticsPointers::NWLR,   &KineticsPointers::JCELEM, &KineticsPointers::JCSPEC,
    &KineticsPointers::JINCF,  &KineticsPointers::JIPHAS, &KineticsPointers::JICHRG,
    &KineticsPointers::JINTMP, &KineticsPointers::JINU,   &KineticsPointers::JIKSP,
    &KineticsPointers::JINSPR, &KineticsPointers::JINREA, &KineticsPointers::JILTR,
    &KineticsPointers::JIRLTR, &KineticsPointers::JIREVR, &KineticsPointers::JIWLR,
    &KineticsPointers::JIFOR,  &KineticsPointers::JIFOTY, &KineticsPointers::JIFOSP,
    &KineticsPointers::JITBR,  &KineticsPointers::JITBN,  &KineticsPointers::JITBK,
    &KineticsPointers::JRAWT,  &KineticsPointers::JRMWT,  &KineticsPointers::JRTFIT,
    &KineticsPointers::JRCFIT, &KineticsPointers::JRARR,  &KineticsPointers::JRREV,
    &KineticsPointers::JRLT,   &KineticsPointers::JRRLT,  &KineticsPointers::JRFO,
    &KineticsPointers::JRTBE,  &KineticsPointers::JRWL,   &KineticsPointers::JRRU,
    &KineticsPointers::JRRUC,  &KineticsPointers::JRPATM, &KineticsPointers::JRWKR1,
    &KineticsPointers::JRWKR2, &KineticsPointers::JRWKS1, &KineticsPointers::JRWKS2,
    &KineticsPointers::JRWKS3, &KineticsPointers::JRWKS4, &KineticsPointers::JRWKR3,
    &KineticsPointers::JRWKR4, &KineticsPointers::JRWKR5, &KineticsPointers::JRWKR6};

// State block CKVERS: the link file's header and its three required lengths. Lives for the
// process, like CKPTRS.
struct KineticsVersion {
  std::string PREC = std::string(16, ' ');  // precision word
  std::string VERS = std::string(16, ' ');  // link-file version
  bool KERR = false;                        // error flag
  int32_t LENI = 0, LENR = 0, LENC = 0;     // required integer, real and character lengths
};
inline KineticsVersion CKVERS;

// The constants that CKLKRD stores at JRRU, JRRUC and JRPATM: the gas constant in erg/(mol K),
// in cal/(mol K) as the single-precision 1.987 widened, and one atmosphere in dyne/cm2.
inline constexpr double GAS_CONSTANT = 8.314E7;
inline constexpr double GAS_CONSTANT_CALORIES = static_cast<double>(1.987f);
inline constexpr double STANDARD_PRESSURE = 1013250.0;

namespace kinetics {

// Word J (1-based) of a work array given by the address of its word 1.
template <class T>
inline T* word(T* array, int32_t J) {
  return array + (J - 1);
}

// The counts of a mechanism as the link file's second record gives them.
struct MechanismCounts {
  int32_t MM = 0, KK = 0, II = 0, MXSPR = 0, MXTBE = 0, MXTMP = 0, NCPCF = 0, NARRP = 0, NLTPAR = 0,
          NFOPAR = 0, NREVR = 0, NFOFF = 0, NTBR = 0, NLTR = 0, NRLTR = 0, NWLR = 0;
};

// The lengths that a layout needs, in 64 bits so that huge counts cannot wrap.
struct LayoutNeeds {
  int64_t integer = 0, real = 0, character = 0;
};

// Sets the counts, NCPH, NFIT, NFITSP and every table start of `ptrs` from the counts (the
// counts must not be negative) and returns the lengths the tables take.
LayoutNeeds lay_out_tables(const MechanismCounts& counts, KineticsPointers& ptrs);

}  // namespace kinetics
}  // namespace braxo
