// The geometry passes of the collocated body-fitted method, run by GBFGEO in the order XCYCBF
// (x-cyclic), ADCDIS, ADCDIR, CCYCBF (x-cyclic), ADARC:
//   ADCDIS  cell centres XP, YP, ZP; face areas ASURF*; thicknesses DH*; node distances D*GP*;
//           inverse-distance weights WF* (LSG(5));
//   ADCDIR  direction vectors CI, CJ, CK and the volume CI . (CJ x CK);
//   ADARC   face area vectors A, contravariant vectors B and projected areas APROJ*.
// A cell whose direction vector has no length, whose volume is not positive, or whose two node
// distances at a face add up to zero stops the run naming the cell: nothing infinite is stored.
#pragma once

namespace braxo {

void ADCDIS();
void ADCDIR();
void ADARC();

}  // namespace braxo
