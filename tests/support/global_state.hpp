// Test fixtures' reset of the process-wide state that routines under test read and write.
#pragma once

namespace braxo::testing_support {

// Clears the settings blocks, the layout tables and the text window, fills the guard words, points the
// file references at no units and the printed output at no unit, and forgets earlier stops.
void reset_global_state();
// Part of it: the solution cycle's entries, the dispatcher's and the main loop's words, and the
// record of the model stand-ins entered.
void reset_solution_cycle_state();

// The special values a sound pre-processor writes, as the case kit does: TLPX = -10110 with
// TLPXn = TLPX - 10n, FIXVAL 1E10, FIXFLU 1E-20, and the other named values distinct negatives
// from -20001 (HEATBL) to -20009 (CONDFILE), outside the TLPX band.
void set_special_values();

// The property-selector words (DEN1, DEN2, VIST, VISL, TEMP1, TEMP2, LEN1, LEN2, ISPH1, ISPH2,
// INTFRC, INTMDT) hold the storage codes of their properties, as the run set-up gives them.
void set_property_selector_codes();

}  // namespace braxo::testing_support
