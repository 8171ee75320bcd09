// The file-reference table: for each reference number the file name, the unit and the way the
// file is opened and closed. Most files are opened and closed through their reference.
#pragma once

#include <cstdint>

#include "util/word_types.hpp"

namespace braxo {

inline constexpr int MAXREF = 60;
inline constexpr int MAXUNIT_FLAGS = 100;  // units 1..100 carry an open flag

struct FileReference {
  FixedText<48> name;
  int32_t LU = 0;      // unit number; 0 = no unit
  int32_t IOPEN = 0;   // open kind 1..20; 0 = not configured
  int32_t ICLOSE = 0;  // 1 keep, 2 delete, 3 leave open
  int32_t LREC = 0;    // record length of direct-access kinds
};

inline FileReference FREFTB[MAXREF + 1];
inline bool UOPEN[MAXUNIT_FLAGS + 1];

// The window-output (screen) unit: the unit of reference 6.
inline int32_t screen_unit() { return FREFTB[6].LU; }
// The copy unit of the text window: the unit of reference 8.
inline int32_t copy_unit() { return FREFTB[8].LU; }

bool unit_flagged_open(int32_t unit);
void flag_unit_open(int32_t unit, bool open);

int CLOSEF(int32_t ref);
int CLOSIF(int32_t ref);

}  // namespace braxo
