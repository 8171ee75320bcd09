// Test fixtures' reset of the process-wide state that routines under test read and write.
#pragma once

namespace braxo::testing_support {

// Clears the settings blocks, the layout tables, the guard words and the text window, points the
// file references at no units and the printed output at no unit, and forgets earlier stops.
void reset_global_state();

}  // namespace braxo::testing_support
