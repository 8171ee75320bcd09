// The user's routine TALPEX, called by the dispatcher at every call point and by the property
// slab routines when USETLX is set. A user routine built into the program (or a test's) is
// installed in `talpex_entry` (control/dispatcher.hpp); without one the template body runs,
// which only makes a negative IXL positive and shows its file stamp at the start of a run.
#pragma once

namespace braxo {

void TALPEX();

// The template body.
void TALPEX_TEMPLATE();

}  // namespace braxo
