// CRKBLK: the state block that the NOx model, its data-file reader GXCRK0 and its cell
// equilibrium solver GXCREK share.
//
// The reader fills the element, species and mechanism tables once per run; the model sets the
// problem of a cell (GS1, GS2, TCRK, PCRK, Hsub0) and the solver answers in GS2, TCRK, TOTMOL and
// Hsub0. Amounts are mole numbers per unit mass of mixture (kmol/kg), temperatures K, pressure Pa,
// specific enthalpy J/kg. Every table is 1-based (entry 0 unused); ELMCRK(j,k) is
// ELMCRK[j][k], THCRK(i,k) is THCRK[i][k]. The tables are fixed: MAX_CRK_ELEMENTS elements,
// MAX_CRK_SPECIES species, MAX_CRK_REACTIONS reactions; the reader refuses a file beyond them.
//
// Single precision throughout, as the model's fields are. Lives for the process; the reader
// starts the tables afresh at each section that fills them.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

inline constexpr int32_t MAX_CRK_ELEMENTS = 7;
inline constexpr int32_t MAX_CRK_SPECIES = 20;
inline constexpr int32_t MAX_CRK_REACTIONS = 36;
inline constexpr int32_t THERMO_COEFFICIENTS = 14;  // a1..a7 at or above 1000 K, a8..a14 below
// The Newton system: one element potential per element, the corrections of ln TOTMOL and ln T.
inline constexpr int32_t MAX_NEWTON_ORDER = MAX_CRK_ELEMENTS + 2;

struct CrkBlock {
  // ---- Elements and species (GXCRK0) ----------------------------------------------------------
  int32_t NSPCRK = 0;
  int32_t NELCRK = 0;
  FixedText<12> SPNCRK[MAX_CRK_SPECIES + 1];
  char ELSYM[MAX_CRK_ELEMENTS + 1] = {};
  float ELAWT[MAX_CRK_ELEMENTS + 1] = {};  // kg/kmol
  float ELVAL[MAX_CRK_ELEMENTS + 1] = {};  // valence: > 0 reducing (C, H), <= 0 oxidising
  float ELMCRK[MAX_CRK_ELEMENTS + 1][MAX_CRK_SPECIES + 1] = {};  // atoms of element j in k
  float WTCRK[MAX_CRK_SPECIES + 1] = {};                         // kg/kmol
  float THCRK[THERMO_COEFFICIENTS + 1][MAX_CRK_SPECIES + 1] = {};
  // Species whose names begin "CO  ", "CO2 ", "H2  ", "H2O ", "N2  ", "O2  "; 0 when absent.
  int32_t ICO = 0, ICO2 = 0, IH2 = 0, IH2O = 0, IN2 = 0, IO2 = 0;
  float RGCRK = 0.0f;   // gas constant, J/(kmol K)
  float RRGCRK = 0.0f;  // its reciprocal
  Logical LEQUIL;       // false: the composition is frozen and only the temperature is found

  // ---- The problem of a cell and its answer ---------------------------------------------------
  float GS1[MAX_CRK_SPECIES + 1] = {};  // input mole numbers: they fix the element totals
  float GS2[MAX_CRK_SPECIES + 1] = {};  // start composition on entry, result on return
  float TOTMOL = 0.0f;
  float TCRK = 0.0f;   // start temperature on entry (below 1.0E-6: none), result on return
  float PCRK = 0.0f;
  float Hsub0 = 0.0f;  // rewritten with the enthalpy of a converged state
  int32_t HMODE = 1;   // 1: HCPS forms the enthalpies only; otherwise the entropies too
  float GH0[MAX_CRK_SPECIES + 1] = {};    // H/RT at TCRK
  float SRCRK[MAX_CRK_SPECIES + 1] = {};  // S/R at TCRK and 1 atm
  float CPCRK = 0.0f;                     // sum of GS2(k) Cp(k)/R
  float PHICRK = 0.0f;                    // equivalence ratio of GS1

  // ---- Working values of the Newton iteration -------------------------------------------------
  float LNGS[MAX_CRK_SPECIES + 1] = {};  // L(k) = ln GS2(k)
  float LNTOT = 0.0f;                    // L_N = ln TOTMOL
  float LNTEMP = 0.0f;                   // L_T = ln T
  float LNPRES = 0.0f;                   // ln(PCRK/101325)
  float RTEMP = 0.0f;                    // 1/T
  float ALNT = 0.0f;                     // ln T, as HCPS uses it for the entropies
  float RTOTML = 0.0f;                   // 1/TOTMOL
  float B0[MAX_CRK_ELEMENTS + 1] = {};   // element totals of GS1
  // The solution of a Newton step: pi(1..NELCRK), then the corrections of ln TOTMOL and ln T.
  float DELTA[MAX_NEWTON_ORDER + 1] = {};
  float DLNGS[MAX_CRK_SPECIES + 1] = {};  // species corrections D(k)
  float HSUM = 0.0f;                      // sum of GS2(k) GH0(k) as the step assembled it
  float TSAVE = 0.0f;                     // the state on entry to GXCREK
  float GSSAVE[MAX_CRK_SPECIES + 1] = {};
  bool CONVRG = false;
  // The Newton matrix with its right-hand side in the last column.
  float AMAT[MAX_NEWTON_ORDER + 1][MAX_NEWTON_ORDER + 2] = {};

  // ---- The mechanism (read and reported only) ------------------------------------------------
  int32_t NRXCRK = 0;
  int32_t IDRX[MAX_CRK_REACTIONS + 1][5] = {};  // slots 1-2 reactants, 3-4 products; 0 empty
  int32_t MODR[MAX_CRK_REACTIONS + 1] = {};     // 1 A + B = C + D, 2 one reactant, 3 one product
  float BX[MAX_CRK_REACTIONS + 1] = {};         // SI units: m3, kmol, s; temperatures in K
  float TEN[MAX_CRK_REACTIONS + 1] = {};
  float EACT[MAX_CRK_REACTIONS + 1] = {};
  float BX2[MAX_CRK_REACTIONS + 1] = {};        // reverse; 0 for a global reaction without data
  float TEN2[MAX_CRK_REACTIONS + 1] = {};
  float EACT2[MAX_CRK_REACTIONS + 1] = {};
};

inline CrkBlock CRKBLK;
inline const PerRun equilibrium_block_per_run{CRKBLK};

// Reactant streams read since the program started (grows by one at each REAC section): it lives
// for the process, so a later run numbers its streams on from the run before.
inline int32_t NSTRM = 0;

}  // namespace braxo
