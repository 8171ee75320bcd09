// The file-reference table: for each reference number the file name, the unit and the way the
// file is opened and closed; the table of alternative names; the open flags of the units.
// Most files are opened and closed through their reference (util/files/file_opening.hpp, which
// also holds the routines on these tables); the settings reader fills the tables from the
// reference file (control/env/settings_files.hpp).
//
// A reference argument of 1..100 is the reference itself; above 100 it is alternative
// M = REF div 100 of reference N = REF mod 100 (329: the third alternative of reference 29).
// Only references 1..MAXREF have table entries: any other number is an unconfigured reference.
#pragma once

#include <cstdint>

#include "util/word_types.hpp"

namespace braxo {

inline constexpr int MAXREF = 60;
inline constexpr int MAXUNIT_FLAGS = 100;  // units 1..100 carry an open flag
inline constexpr int MAXALT = 100;         // slots of the alternative-name table

struct FileReference {
  FixedText<48> name;  // may begin with the markers "*" or "PRIVATE/"
  int32_t LU = 0;      // unit number; 0 = no unit
  int32_t IOPEN = 0;   // open kind 1..20; 0 = not configured
  int32_t ICLOSE = 0;  // 1 keep, 2 delete, 3 leave open (any other value keeps)
  int32_t LREC = 0;    // record length of direct-access kinds: bytes, or characters (formatted)
};

struct AlternativeName {
  int32_t ref = 0;  // 0 = free slot
  FixedText<48> name;
};

// All live for the process; the settings reader clears and fills them once at start-up.
inline FileReference FREFTB[MAXREF + 1];
inline AlternativeName ALTNTB[MAXALT + 1];
inline bool UOPEN[MAXUNIT_FLAGS + 1];

// The table entry of a reference number; nullptr outside 1..MAXREF.
inline FileReference* file_reference(int32_t ref) {
  return ref >= 1 && ref <= MAXREF ? &FREFTB[ref] : nullptr;
}
// The unit of a reference; 0 for an unconfigured or out-of-range reference.
inline int32_t reference_unit(int32_t ref) {
  const FileReference* r = file_reference(ref);
  return r != nullptr ? r->LU : 0;
}

// RESULT: the printed output once the run's data are read.
inline constexpr int32_t RESULT_REF = 14;

// The window-output (screen) unit: the unit of reference 6.
inline int32_t screen_unit() { return FREFTB[6].LU; }
// The copy unit of the text window: the unit of reference 8.
inline int32_t copy_unit() { return FREFTB[8].LU; }

// ---- The field files -------------------------------------------------------------------------
// One rule for the field files, used by the run set-up, the reference reader and the case kit:
// a negative restart unit word (IDAT(10)) selects the text field files, references 20 (restart)
// and 22 (dump); a positive one the direct-access files, references 21 and 23. The PREFIX switch
// PHIDA keeps the direct-access pair configured and the text pair unconfigured, so the unit word
// of an installation without PHIDA is negative.
inline constexpr int32_t TEXT_RESTART_REF = 20;
inline constexpr int32_t DIRECT_RESTART_REF = 21;
inline constexpr int32_t TEXT_DUMP_REF = 22;
inline constexpr int32_t DIRECT_DUMP_REF = 23;
inline int32_t restart_file_reference(int32_t unit_word) {
  return unit_word < 0 ? TEXT_RESTART_REF : DIRECT_RESTART_REF;
}
inline int32_t dump_file_reference(int32_t unit_word) {
  return unit_word < 0 ? TEXT_DUMP_REF : DIRECT_DUMP_REF;
}
// References that PHIDA leaves unconfigured (the other pair stays).
inline bool field_reference_unused(int32_t ref, bool phida) {
  if (ref == TEXT_RESTART_REF || ref == TEXT_DUMP_REF) return phida;
  if (ref == DIRECT_RESTART_REF || ref == DIRECT_DUMP_REF) return !phida;
  return false;
}
// The grid-geometry files in the same way: negative word, reference 12 (text); positive, 13.
inline constexpr int32_t TEXT_GEOMETRY_REF = 12;
inline constexpr int32_t DIRECT_GEOMETRY_REF = 13;
inline int32_t geometry_file_reference(int32_t unit_word) {
  return unit_word < 0 ? TEXT_GEOMETRY_REF : DIRECT_GEOMETRY_REF;
}

}  // namespace braxo
