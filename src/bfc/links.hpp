// Link coefficients between neighbouring cells of a body-fitted grid.
//
// For every cell P and its neighbour Q across one face, the components of a unit vector a of P in
// the reciprocal basis of Q, into the link item triple ITEM, ITEM+1, ITEM+2 (components along
// e1*, e2*, e3* of Q): slab record 2*IZ for the upper neighbour (north, east, high), 2*IZ-1 for
// the lower. MODE 1 forms a . e*_k(Q) directly (cross-direction links); any other MODE forms it as
// s*(V . e*_k(Q)) plus 1 for the link direction, with b the neighbour's unit vector along the link
// direction, s*V = a - b from the chord of a . b: free of the cancellation of a . e* when a and b
// nearly coincide. A component is formed only when its item is stored and its direction has more
// than one cell. Inputs are the second pass's unit vectors and reciprocal bases of the slab and of
// the slab below (pass_state.hpp); the result also stays in the three link work slabs.
#pragma once

#include <cstdint>

#include "bfc/slab_vectors.hpp"

namespace braxo {

void BNLINK(ConstVecSlab a, int32_t IZ, int32_t ITEM, int32_t MODE);  // Q north; last row 0
void BSLINK(ConstVecSlab a, int32_t IZ, int32_t ITEM, int32_t MODE);  // Q south; first row 0
void BELINK(ConstVecSlab a, int32_t IZ, int32_t ITEM, int32_t MODE);  // Q east
void BWLINK(ConstVecSlab a, int32_t IZ, int32_t ITEM, int32_t MODE);  // Q west
// Q is the same cell of slab IZ+1 (the caller passes IZ-1 and the slab below's vectors).
void BHLINK(ConstVecSlab a, int32_t IZ, int32_t ITEM, int32_t MODE);
void BLLINK(ConstVecSlab a, int32_t IZ, int32_t ITEM, int32_t MODE);  // Q the same cell below

// The difference of two unit vectors per cell, free of cancellation: s*V = a - b, with s the
// negated chord of a . b (in the CHORD work slab) and V the direction of b - a (VDIR). Returns
// the two work slabs.
struct ChordAndDirection {
  float* s;
  VecSlab v;
};
ChordAndDirection chord_and_direction(ConstVecSlab a, ConstVecSlab b, int32_t n);

// The three link work slabs written to slab record j of the triple beginning at `item`, each
// component only where stored; with `zero` the slabs are cleared first.
void write_link_slabs(int32_t item, int32_t j, bool zero);

}  // namespace braxo
