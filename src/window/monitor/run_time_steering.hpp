// Interactive run-time steering (USTEER): from the keyboard the user ends or aborts the running
// calculation, or opens a menu in which solver, relaxation and monitor settings are changed, the
// top of Q1 is re-read, the plotted variable is chosen, single field values are inspected and the
// next screen print-out is sent to the result file.
//
// With the graphics screen open the dialogue runs in the window (keys and entry boxes);
// otherwise on the screen unit and the keyboard unit (console mode). Nobody at the keyboard (no
// event, or the end of the keyboard input) means the batch answer: no key, "S" in the menu, a
// question left unchanged, so a batch run meets only the unattended rule.
#pragma once

#include <cstdint>

#include "util/word_types.hpp"

namespace braxo {

// The keyboard unit of console mode: standard input unless a caller connects it elsewhere.
inline int32_t keyboard_unit = 5;

// The steering's state. It lives for the process: a later run of a multi-run continues with it.
struct SteeringState {
  bool first_call = true;
  int32_t NSWEEP = 10000;     // sweep interval of the unattended rule
  int32_t state = 0;          // 0 none; -1 open the menu; otherwise the last menu choice
  int32_t saved_print_unit = 0;  // LUSCRN at the first call
  int32_t ix = 1, iy = 1, iz = 1;  // the inspection point of item 7
  FixedText<68> identifying_text;  // item 8's text
};
inline SteeringState steering;

// Called by the main loop after the monitor print-out, at the monitor interval TSTSWP, when
// UWATCH and USTEER are on. The first call only reads the USTR block of Q1 and reports it.
void GXUSTR(int32_t iswstp, int32_t isweep, int32_t ithyd, int32_t istep, int32_t unused1,
            int32_t unused2);

}  // namespace braxo
