// The link set-up of the multi-block method at group 1 section 2.
//
// MBWORK points the method's solver work stores into the whole-field coefficient stores that the
// storage layout made (KD8 on in a single-slab run with one whole-field variable, else after the
// first NX*NY*NZ words of K3BB), checking that they fit the room the layout left. DCLINK fills
// the method's pointer words, classifies every cell (in a block: code 1; else vacant, code 101),
// sets the status bits, builds the links and the link table, prepares the sliding interface,
// computes the geometry of faces next to excluded or linked cells, starts the face velocities
// from the cell-centred components and fills the sub-face data of faces with several far cells.
#pragma once

#include <cstdint>

namespace braxo {

void MBWORK();
void DCLINK();
// Both LNKSET passes over the cells of the blocks that are not vacant (IZ, IX, IY), then LNKPAK;
// LNKA/LNKB of the active directions must be zero.
void link_passes();
// The body-fitted geometry pointers (volume, corners, WIDTH, AREA, DIST per face).
void MBGPTR();

}  // namespace braxo
