// GXNOX: the thermal-NO post-processor of a computed flame.
//
// NO (mass fraction XNO) and N atoms (XN) form by the three-reaction extended Zeldovich
// mechanism from the radicals O, OH, H and from O2 at chemical equilibrium: in the first sweep
// each fluid cell's flame composition, temperature TMP1 and the reference pressure go to the
// cell equilibrium GXCREK, whose answer is frozen in the stores XH, XO, XOH, XO2 and CRKT. Every
// sweep then forms the rates per cell into three work slabs (SPR2 the XN coefficient, SPR3 the NO
// mass source in kg/m3/s, SPR4 the XN value), which the source patch NOXSR hands to the solver:
// the XN source SPR2*(SPR4 - XN), the NO source the value SPR3 (with a fixed-flux coefficient).
// At the end of the run come the derived fields EQUI and DEGF and the OUTLET summary (NOX1), or
// the last-slab summary (NOX2).
//
// NOX1 (LSG(62)) takes the flame's species YCO, YCO2, YH2, YH2O, YO2, YN2; NOX2 (LSG(63)) the
// products and oxidant fractions PROD and OXID with the compositions GN2OX, GN2PR, GCO2PR,
// GH2OPR of the Q1 block NOXD. Where both are set NOX1 wins (the library calls GXNOX once per
// switch). The block NOXD also gives NS (species prepared per cell, 0..7) and NR (reactions,
// 0..3); with both 0 the sources are zero. The data file is file reference 29 (CH4DAT), read by
// GXCRK0 on the unit that reference opens.
//
// Call points: group 1 section 1 (set-up), group 13 sections 1 and 12 of the patch NOXSR (the
// coefficient, and the values of XNO and XN), group 19 section 4 (equilibrium while pending, then
// the rates) and section 6 (the end-of-run reports); any other call returns at once.
#pragma once

namespace braxo {

void GXNOX();

}  // namespace braxo
