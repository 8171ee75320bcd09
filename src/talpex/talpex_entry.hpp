// The user's routine TALPEX, called by the dispatcher at every call point when USETLX is set. A
// user routine built into the program (or a test's) is installed in `talpex_entry`
// (control/dispatcher.hpp).
#pragma once

namespace braxo {

void TALPEX();

}  // namespace braxo
