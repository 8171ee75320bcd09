// The grid-fraction tables: the cumulative cell-face fractions in x, y, z and of the time steps,
// read from the run-data file into F(XFRAC+1..XFRAC+NXFR1) and so on. TFRAC only in a transient
// run (0 otherwise).
#pragma once

namespace braxo {

// Reserves and reads the four tables, then says on the screen that the run data have been read.
void INDFRC();

}  // namespace braxo
