// Test fixtures' reset of the process-wide state that routines under test read and write.
#pragma once

namespace braxo::testing_support {

// Clears the settings blocks, the layout tables and the text window, fills the guard words, points the
// file references at no units and the printed output at no unit, and forgets earlier stops.
void reset_global_state();

// The special values of a run whose TLPX band is -1101 < v < -999 (TLPX = -1000, TLPXn = TLPX - 10n)
// and whose named special values are -2001 (HEATBL) .. -2009 (CONDFILE), so that the values a
// test prints are not taken for them.
void set_special_values();

}  // namespace braxo::testing_support
