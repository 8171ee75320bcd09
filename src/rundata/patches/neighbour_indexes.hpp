// Stand-in for the neighbour index tables and upwind index stores until they are built: INDUP
// reserves the tables and stores as the real routine does, so that the stores laid out after them
// stand where they will, but fills nothing.
#pragma once

#include <cstdint>

#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo {

inline int32_t INN = 0, INS = 0, INE = 0, INW = 0, INH = 0, INL = 0;
inline int32_t IUN1 = 0, IUE1 = 0, IUH1 = 0, IUL1 = 0;
inline int32_t IUN2 = 0, IUE2 = 0, IUH2 = 0, IUL2 = 0;

// mode 1: the six neighbour tables; mode 2: the upwind stores; mode 3: nothing to reserve.
inline void INDUP(int32_t mode) {
  NXNY = NXNYST;
  const bool z_direction = NZ != 1 || PARAB;
  if (mode == 1) {
    ALLOC2(INN, INS, NY != 1);
    ALLOC2(INE, INW, NX != 1);
    ALLOC2(INH, INL, z_direction);
  } else if (mode == 2) {
    ALLOC1(IUN1, NY != 1 && LSTORD(5));
    ALLOC1(IUE1, NX != 1 && LSTORD(3));
    ALLOC2(IUH1, IUL1, z_direction && LSTORD(7));
    if (ONEPHS) {
      IUN2 = IUE2 = IUH2 = IUL2 = 0;
    } else {
      ALLOC1(IUN2, NY != 1 && (LSTORD(6) || LSTORD(5)));
      ALLOC1(IUE2, NX != 1 && (LSTORD(4) || LSTORD(3)));
      ALLOC2(IUH2, IUL2, z_direction && (LSTORD(8) || LSTORD(7)));
      if (KCHA2 == 0) IUL2 = 0;
    }
  }
}

}  // namespace braxo
