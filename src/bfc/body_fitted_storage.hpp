// The lay-out of the body-fitted geometry items (geometry_storage.hpp) and of the slab work
// stores of the body-fitted terms.
//
// BSTART, called by the storage layout INDX in every body-fitted run once the allocator's
// out-of-core switch is on, lays the items out in a fixed order, each under its condition: in F
// while they fit below NFMAX, one whole item at a time on the geometry file BFCAXX beyond it (the
// allocator gives the file locations -1, then each next block after the records of the one
// before). The three corner items must fit in F: a grid whose corners do not fit stops with
// "NFDIM must be at least". BINDEX lays out the corners (mode 6, from BSTART), the FBFC block with
// the corner-plane buffer KUSER and the passes' work block (mode 5, from INDK, one slab of the
// domain per store) and the beyond-east image store KYZCYP (mode 3, from INDXYZ).
#pragma once

#include <cstdint>

#include "bfc/geometry_storage.hpp"

namespace braxo {

// Lays out the geometry items, opens BFCAXX when some item went there and prints the counts.
int BSTART();
// MODE 3, 5 or 6 as above; any other mode only traces.
int BINDEX(int32_t MODE);
// The FBFC pointers on the printed output, four name/value pairs a line.
int BFCNMS();
// L0B(I1) = L1, and so on for each pair.
void SETLC3(int32_t I1, int32_t L1, int32_t I2, int32_t L2, int32_t I3, int32_t L3);
void SETLC2(int32_t I1, int32_t L1, int32_t I2, int32_t L2);
// Any of F(L+1) .. F(L+NZ) differs from 0.0.
bool ANYNZ(int32_t L);

// Words of one item's storage: its slab records times NXNYST, or the corner planes; 0 when not
// stored.
int64_t geometry_item_words(int32_t item);
// Slab records the item holds: NZ, 2*NZ for the double-length links, NZ+1 planes for corners.
int32_t geometry_item_records(int32_t item);
// The corner items, whose records are planes of (NX+1)*(NY+1) values.
bool corner_item(int32_t item);

}  // namespace braxo
