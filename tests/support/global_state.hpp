// Test fixtures' reset of the process-wide state that routines under test read and write.
#pragma once

namespace braxo::testing_support {

// Clears the settings blocks, the layout tables and the text window, fills the guard words, points the
// file references at no units and the printed output at no unit, and forgets earlier stops.
void reset_global_state();

}  // namespace braxo::testing_support
