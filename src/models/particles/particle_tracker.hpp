// TRAKON: the one entry of the Lagrangian particle tracker.
//
// The dispatcher calls it, under the tracker's switch LSG(50), at group 1 sections 1 and 2,
// group 11, group 13 and group 19 sections 1, 2, 3, 7 and 8; the property routing calls it at
// group 9 sections 1 (phase-1 density) and 10 (phase-1 temperature). It reads IGR and ISC and
// does the work of the point:
//   1,1   set-up: message units, welcome screen, settings and checks, storage and files
//   1,2   the start records' base above everything the layout handed out
//   9,1   gas density from pressure, temperature and vapour fraction (RHO1 = TLPX)
//   9,10  gas temperature from H1 (TMP1 = TLPX)
//   11    initial density of the marker-line case
//   13,12 the particle sources as the values of the patches TRKMAS and TRKPAT
//   19,1  start of step: pass state, grid flags at the first step
//   19,2  start of sweep: whether a pass runs; sources reset at the first tracking sweep
//   19,3  the tracking pass, at the first slab of a tracking sweep
//   19,7  end of sweep: LASTSW
//   19,8  end of step: positions of 2-D transient runs, marker-line volume fraction, the
//         continuation file and the self-check at the last step
// The tracker passes at most once per sweep and not after the final pass of a time step.
#pragma once

namespace braxo {

void TRAKON();

// Group 1 section 1.
void GSETUP();
// Group 19 section 7: GCONV := every solved variable's total residual ratio is below 1.
void LASTSW();

}  // namespace braxo
