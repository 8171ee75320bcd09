// Shared words of the field print-out control (GENOUT) that the table printers and the extremes
// search read: the print list, the mark flag and the print datum.
#pragma once

#include <cstdint>

#include "rundata/blocks.hpp"
#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// Print list, rebuilt by the field print-out control: MPR entries, for k = 1..MPR the variable
// number MPHIPR(k), its name NAMEPR(k) and the pointer L0PR(k) from which it is printed.
inline int32_t MPR = 0;
inline int32_t MPHIPR[MAX_NPHI + 1];
inline Text4 NAMEPR[MAX_NPHI + 1];
inline int32_t L0PR[MAX_NPHI + 1];

// Set by PRDATM: the printed values of the variable are to be blanked by material.
inline bool print_mark_flag = false;
// The solid threshold SOLPRP as it was before PRDATM replaced it by the variable's own.
inline float saved_solid_threshold = 0.0f;
inline const PerRun field_print_per_run{
    MPR, MPHIPR, NAMEPR, L0PR, print_mark_flag, saved_solid_threshold};

// Which cells hold no value of variable n: with `marked`, those whose material number reaches
// `threshold` (solid for a velocity or pressure, empty for a heat variable). The print-out blanks
// them, and the sweep test's field watch leaves them out.
struct MaterialBlanking {
  bool marked = false;
  float threshold = 0.0f;
};
MaterialBlanking material_blanking(int32_t n);

// Print datum of variable n: sets the mark flag and the solid threshold for its print-out.
void PRDATM(int32_t n);

}  // namespace braxo
