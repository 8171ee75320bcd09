// The COVAL entries that no equation of the run reads, named at its end beside the named data
// that nothing read.
#pragma once

namespace braxo {

// Names, on the printed output and on the screen, every COVAL entry of P1 or P2 at a patch of
// types 1 to 22 (cell, face, volume and wall patches) in a run whose equation of that variable
// took no patch sources: the pressure correction takes its sources there from the entries of R1
// (R2), the continuity's, and an entry of the pressure itself acts not at all. Each line names
// the patch, the variable and the entry to write instead.
void report_unread_covals();

}  // namespace braxo
