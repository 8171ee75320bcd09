// Start checks and storage preliminaries of fine-grid embedding.
//
// FGSTRT, at (1,1) before the storage layout: the face flags FACEON from the main grid's sizes,
// the user convection, diffusion and solution hooks on (fine-grid embedding assembles and solves
// through them), and in a three-dimensional run every solved variable switched to whole-field
// solution, each change reported on the screen (LUPRT is the screen unit meanwhile).
//
// FGPRLM, at (1,2) after the layout: the stores VRFG01..VRFG10 (locations of each stored
// variable's values per domain), TOTFG, NITR (outer iterations per stored variable, from the
// named data "FGMB_ITR", at least 1) and per domain the solver work store "fgpr" with the
// pointer table L0PCF; the interface links and ghost values; the active-cell count NCSOLV with
// the covered parent cells marked (bit 19 of vrtc); in a transient run the sliding velocities
// (named data "FGMB_USL" .. "FGMB_WTM", item "DOMn") and the end time they imply; and zero
// velocities at closed cut-cell faces. FGLKHK is the link hook: it does nothing.
//
// FGPRNB fills the run-wide face offsets (IXOFF, IYOFF, IZOFF, ISIGNF) and the neighbour offsets
// of every domain 1..NUMDMN: NBSLB steps between a domain's stored values (slabs NFMDOM words
// apart), NBWFD steps in its whole-field numbering (slabs NXNYD apart). Both orders are the faces
// north, south, east, west, high, low. The object set-up calls it once the domains are sized, and
// every neighbour step of the fine-grid routines reads these tables.
#pragma once

#include <cstdint>

namespace braxo {

void FGSTRT();
void FGPRLM();
void FGPRNB();
int32_t FGLKHK(int32_t n);

}  // namespace braxo
