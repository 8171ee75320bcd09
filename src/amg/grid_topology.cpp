// TOPOIN, L2NB: the shape of a level and the positions of its stencil entries (the cell maps
// between levels are inline in the header).
#include "amg/grid_topology.hpp"

#include "amg/library_messages.hpp"
#include "amg/stencil_numbering.hpp"

namespace braxo {

void TOPOIN(int32_t NI, int32_t NJ, int32_t NK, bool& F1, bool& F2, bool& F3, bool& F4, bool& F5,
            bool& F6, bool& F7) {
  F1 = F2 = F3 = F4 = F5 = F6 = F7 = false;
  if (NK == 1 && NI >= 2 && NJ == 1) {
    F1 = true;
  } else if (NK == 1 && NI == 1 && NJ >= 2) {
    F2 = true;
  } else if (NK >= 2 && NI == 1 && NJ == 1) {
    F3 = true;
  } else if (NK == 1 && NI >= 2 && NJ >= 2) {
    F4 = true;
  } else if (NK >= 2 && NI >= 2 && NJ == 1) {
    F5 = true;
  } else if (NK >= 2 && NI == 1 && NJ >= 2) {
    F6 = true;
  } else if (NK >= 2 && NI >= 2 && NJ >= 2) {
    F7 = true;
  } else {
    multigrid_line(multigrid_unit, "(5(1X,A),3I5)", {"ERROR", "IN", "TOPOIN", ":", "(NI,NJ,NK)=", NI, NJ, NK});
    multigrid_stop();
  }
}

int32_t grid_dimensions(int32_t NI, int32_t NJ, int32_t NK) {
  bool f[7];
  TOPOIN(NI, NJ, NK, f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
  if (f[6]) return 3;
  return (f[3] || f[4] || f[5]) ? 2 : 1;
}

void L2NB(int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS, int32_t L, int32_t& DI, int32_t& DJ,
          int32_t& DK) {
  // The library-wide position table of the last look-up.
  static int32_t table[27];
  NB2LIN(NI, NJ, NK, NPTS, table);
  // The table's empty words hold 0, which is no entry number: L below 1 is never found.
  for (int32_t di = L >= 1 ? -1 : 2; di <= 1; ++di) {
    for (int32_t dj = -1; dj <= 1; ++dj) {
      for (int32_t dk = -1; dk <= 1; ++dk) {
        if (table[position_of_offset(di, dj, dk)] == L) {
          DI = di;
          DJ = dj;
          DK = dk;
          return;
        }
      }
    }
  }
  multigrid_list(multigrid_unit, {"ERROR_IN_L2NB"});
  multigrid_stop();
}

}  // namespace braxo
