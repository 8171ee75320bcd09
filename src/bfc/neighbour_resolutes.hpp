// The neighbour velocities of the momentum equations of a body-fitted run: each neighbour's
// velocity resolved on the grid direction of the node being solved.
//
// Slab arguments are F locations of the word before the first cell (cell (IX, IY) at
// IY + (IX-1)*NY), NXNYST cells.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// NDIREC 1-2: the south (KD7) and north (KD8) neighbours; 3-4 the west (KD7) and east (KD8);
// 5 the high and 6 the low neighbour (KD7); of the velocity being solved (UVLCTY, VVLCTY,
// WVLCTY). Re-sets XCYCLE for the slab and refreshes the resolute stores first.
void BCURVE(int32_t NDIREC, bool DEBUG);

// The resolute slabs of a phase: U, V, W of the current slab (m), of the high (h) and of the low
// (l) slab.
struct ResoluteSlabs {
  int32_t um, vm, wm, uh, vh, wh, ul, vl, wl;
};

// The SYMBFC form of BCURVE's values for NDIREC, phase `phase`: cross-direction neighbours from
// the face-blended Cartesian velocities, each with the neighbour's own resolute along its own
// direction; own-direction ones from the neighbour's resolute with the turn between the two
// cells.
void symmetric_neighbour_resolutes(int32_t NDIREC, int32_t phase, const ResoluteSlabs& r);

// OUT := sum over the directions with more than one cell of item(ITEM+d-1)[REC] * (A, B, C)[d];
// an item that is not stored makes OUT a plain copy of that direction's velocity, replacing what
// was summed so far. LABEL heads the debug print.
void BPHI(int32_t ITEM, int32_t REC, int32_t OUT, int32_t A, int32_t B, int32_t C, int32_t IZ,
          std::string_view LABEL, bool DEBUG);

// Cell estimates of a face-stored resolute, in place in P: max(f-, 0) + min(f+, 0) inside the
// range, f- and f+ the face values on the minus and plus side of the cell; faces with an area
// below 1E-10 in AREA count as blocked where the slab's feature word says it has such faces.
// The mixed forms take f+ at the first and f- at the last cell (and for a blocked minus or plus
// face); the upwind forms min(f+, 0) and max(f-, 0) there; BUPWX closes the x range cyclically.
void BMIXX(int32_t P, int32_t AREA);
void BUPWX(int32_t P, int32_t AREA);
void BMIXY(int32_t P, int32_t AREA);
void BUPWY(int32_t P, int32_t AREA);
// z: P holds the high-face and B the low-face value of each cell; AH, AL the face areas.
void BMIXZ(int32_t P, int32_t B, int32_t AH, int32_t AL, int32_t IZ);
void BUPWZ(int32_t P, int32_t B, int32_t AH, int32_t AL, int32_t IZ);

// P := 0 in the cells whose whole-field cell W, W+OFF1, W+OFF2 or W+OFF1+OFF2 (FLAG false), or
// W+OFF1 or W+OFF1+OFF2 (FLAG true) is solid, W = (IZ-1)*NX*NY + I.
void BZRSLD(int32_t P, int32_t OFF1, int32_t OFF2, int32_t IZ, bool FLAG);

// F(L+I) := F(A+I)*F(C+I) + F(B+I)*F(D+I) over the NXNY cells of the slab.
void DOT2NXY(int32_t L, int32_t A, int32_t B, int32_t C, int32_t D);

}  // namespace braxo
