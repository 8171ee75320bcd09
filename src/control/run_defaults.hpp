// The run-state defaults (RUNDEF) and the object-type table, one of the two name tables through
// which patches are classified (the patch-type table PATTYP lies with the patch tables and is
// copied in from its built-in names here); and the text-array routines TXCOPY and TXFILL.
//
// Every run starts, once its data have been read, by putting the shared state that the data do
// not set into a known state: mode 1 the model, object and debug tables, mode 2 the storage and
// loop state of the solution, mode 3 the guard words of the work array. The fills come from the
// data just read: the integer fill IDAT(34) (never above -1), the real fill RDAT(60), the
// logical fill LDAT(53), the name fill NHDAT(25), and "NOTSET" for object names.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "util/word_types.hpp"

namespace braxo {

// ---- Object types ----------------------------------------------------------------------------
inline constexpr int32_t NOBJTY = 20;         // entries of the object-type table
inline constexpr int32_t BUILTIN_OBJECT_TYPES = 15;
inline constexpr FixedText<14> OBJECT_TYPE_NAMES[BUILTIN_OBJECT_TYPES + 1] = {
    "",         "BLOCKAGE",   "PLATE",          "THINPLT",       "INLET",
    "OUTLET",   "PROBE",      "INITCOND",       "IGNITION_POINT", "LINE_SOURCE",
    "FAN",      "BURNER",     "SUB_GRID_SOLID", "NULL",          "FINE_GRID_VOL",
    "USER_DEFINED"};
// The run's object-type table: the built-in types, then "USER OBJECT" until an application
// module writes its own class names after them.
inline FixedText<14> OBJTYPL[NOBJTY + 1];
inline int32_t builtin_object_types = BUILTIN_OBJECT_TYPES;  // the count beside the table

// ---- Identity table --------------------------------------------------------------------------
// Entry i holds i, for the patch-wise tables and the patch sources that pass a number by
// reference.
inline constexpr int32_t NIDENT = 30;
inline int32_t IDENTITY_TABLE[NIDENT + 1];

// ---- Routines --------------------------------------------------------------------------------
// MODE 1, 2 or 3 (any other value acts as 1). Result 0.
int RUNDEF(int32_t MODE);

// Copies n items of 6 characters; nothing when n <= 0.
inline void TXCOPY(FixedText<6>* dest, const FixedText<6>* src, int32_t n) {
  for (int32_t k = 0; k < n; ++k) dest[k] = src[k];
}
// Each of the n items of dest receives text, padded with blanks or cut to the item's length;
// nothing when n <= 0.
template <std::size_t L>
void TXFILL(FixedText<L>* dest, int32_t n, std::string_view text) {
  for (int32_t k = 0; k < n; ++k) dest[k] = text;
}

}  // namespace braxo
