// Words that the statement reader and the parser leave for the stage routines and the evaluator:
// the debug switches of the Q1 block ZABQ, the switches that record which statement kinds,
// stages and object options occur, the MAKE table, the target words and the PWLF file units.
// All of them are rebuilt for each run by PREZAB.
#pragma once

#include <cstdint>
#include <string>

#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// The assembled text of a statement: at most 1000 characters, blank-filled.
inline constexpr int32_t STATEMENT_TEXT_LENGTH = 1000;
// The unit of the formula language's list-directed lines (the result file).
inline constexpr int32_t FORMULA_LIST_UNIT = 14;

// ---- Debug switches (Q1 block ZABQ) --------------------------------------------------------------
// The others are read only when DEBUG is set; FULL turns every other one on.
struct ZabquelDebugSwitches {
  bool DEBUG = false;
  bool INITIAL = false, SOURCE = false, STORED = false, PROPERTY = false, ZABOB = false;
  bool MAKE = false, XGRID = false, YGRID = false, ZGRID = false, TGRID = false;
  bool FORMULA = false, KINEV = false, PRINT = false, LINE = false, FULL = false;
};
inline ZabquelDebugSwitches zabquel_debug;

// ---- Presence switches ---------------------------------------------------------------------------
// Statement kinds read (LONGNAME has none), and the stage keywords met in STORED statements.
struct ZabquelPresence {
  bool ZABOB = false, INITIAL = false, STORED = false, SOURCE = false, PROPERTY = false;
  bool XGRID = false, YGRID = false, ZGRID = false, TGRID = false, MAKE = false, PRINT = false;
  bool TSTSTR = false, SWPSTR = false, ZSLSTR = false, ZSLFIN = false, SWPFIN = false;
  bool TSTFIN = false, RESIDU = false, CORREC = false, EQCOEF = false, GAMCOF = false;
};
inline ZabquelPresence zabquel_present;

// Some INITIAL (ZOBINI), some other (ZOBOTH) statement carries "!ZABOB_"; some statement with
// "!ZABOB_" targets U1/U2 (ZOBTGU), V1/V2 (ZOBTGV), W1/W2 (ZOBTGW) or anything else (ZOBTGO).
inline bool ZOBINI = false, ZOBOTH = false;
inline bool ZOBTGU = false, ZOBTGV = false, ZOBTGW = false, ZOBTGO = false;

// The moving-porosity switch MOVPOR of the named-data set KINEV.
inline bool MOVPOR = false;

// ---- MAKE table ----------------------------------------------------------------------------------
// Entry k: the first 8 characters of the store's name and its location word, -(L+1) for a store
// of one value at F(L+1), or L, the pointer of a block of several values.
inline constexpr int32_t NMK2ZQ = 30;
inline int32_t NMAKE = 0;
inline FixedText<8> MKNAME[NMK2ZQ + 1];
inline int32_t MKLOC[NMK2ZQ + 1];

// ---- Target of the statement being compiled or evaluated ------------------------------------------
inline FixedText<15> TGNAME;
inline int32_t TGVAR = 0;   // stored-variable number of the target, 0 when none
inline int32_t SCLLOC = 0;  // work-array index of the MAKE scalar a statement assigns, 0 otherwise
// The statement being parsed is a SOURCE statement (read by the object-name look-up).
inline bool source_statement = false;

// ---- PWLF data files -----------------------------------------------------------------------------
// The unit of the next PWLF file opened by the compiler, and the unit whose table is held.
inline constexpr int32_t FIRST_PWLF_UNIT = 80;
inline int32_t next_pwlf_unit = FIRST_PWLF_UNIT;
inline int32_t held_pwlf_unit = 0;
inline const PerRun statement_words_per_run{
    zabquel_debug, zabquel_present, ZOBINI, ZOBOTH, ZOBTGO, ZOBTGU, ZOBTGV, ZOBTGW, MOVPOR, NMAKE,
    MKNAME, MKLOC, TGNAME, TGVAR, SCLLOC, source_statement, next_pwlf_unit, held_pwlf_unit};

}  // namespace braxo
