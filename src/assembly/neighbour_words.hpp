// Work pointers shared by the lateral neighbour-coefficient routines (COMPNS, DIFEN, CMNSEW) and
// the neighbour values of CENCOR for the duration of one direction's assembly. Set afresh by each
// COMPNS call; the fall-back radius pointers of the polar terms keep their last values.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

struct NeighbourPointers {
  int32_t difp = 0;  // + face coefficient store (KAN or KAE)
  int32_t difm = 0;  // - face coefficient store (KAS or KAW)
  int32_t cnp = 0;   // convection coefficient of the + face
  int32_t cnm = 0;   // convection coefficient of the - face
  int32_t area = 0;  // face area of the scalar cell
  int32_t necp = 0;  // value of the variable at the + neighbour ("ncnp")
  int32_t necm = 0;  // value of the variable at the - neighbour ("ncnm")
  int32_t radius = 0;    // cell-centre radius store of the polar terms (KXYR or its refresh)
  int32_t radius_v = 0;  // north-face radius store (KXYRV or its refresh)
};
inline NeighbourPointers neighbour_pointers;
inline const PerRun neighbour_words_per_run{neighbour_pointers};

}  // namespace braxo
