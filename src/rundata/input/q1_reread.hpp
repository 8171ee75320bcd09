// Run-time re-read of Q1 settings: the lines of Q1 between a line beginning READQ1_BEGIN and one
// beginning READQ1_END change selected settings of the running case without the pre-processor.
// Every line read is echoed to the result file and the window, so the print-out records what was
// changed. The changes last for the rest of the run; the next run's read of the run data restores
// the settings.
#pragma once

namespace braxo {

// Reads the block afresh from the top of Q1. A line whose first word is a keyword of the table
// sets its setting from words 2 and 3 (an element index, then the value, for array settings).
// A value that does not convert leaves the setting as it was and writes "!!! DORE3 failed to
// read data from Q1 !!" to the screen; an element index outside its array is refused with a line
// naming it. Unless NULLPR is set the closing message line follows, also without a block.
void GXRDQ1();

}  // namespace braxo
