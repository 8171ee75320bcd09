#include "finegrid/fine_grid_start.hpp"

#include "control/setup_switches.hpp"
#include "finegrid/domain_sizes.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/scoped_word.hpp"

namespace braxo {

namespace {

// Every solved variable of a three-dimensional run is solved whole-field: the fine-grid solver
// couples the domains over all slabs at once.
void force_whole_field() {
  bool told = false;
  for (int32_t k = 1; k <= NSOL; ++k) {
    const int32_t n = NSLVAR(k);
    if (LSWHF(n)) continue;
    ISLN[n] *= 5;
    if (!told) {
      WRTX40(" All variables should be solved in the");
      WRTX40(" Whole-Field manner, so ...");
      told = true;
    }
    print_record("   Whole-Field solution allowed for " + std::string(NAME[n].view()));
  }
  WHOLEP = LSWHF(1);
}

}  // namespace

void FGSTRT() {
  if (FLAG) {
    BANNER(1, "FGSTRT", 0);
    WRTX40("%% gr1 sc1 actions");
  }
  const ScopedWord keep_luprt(LUPRT, IDAT[6]);
  FACEON[1] = FACEON[2] = NY != 1;
  FACEON[3] = FACEON[4] = NX != 1;
  FACEON[5] = FACEON[6] = NZ != 1;
  UCONV = UDIFF = USOLVE = true;
  if (FACEON[5]) force_whole_field();
  if (FLAG) BANNER(2, "fgstrt", 0);
}

void FGPRNB() {
  constexpr int32_t ix[NFACES + 1] = {0, 0, 0, 1, -1, 0, 0};
  constexpr int32_t iy[NFACES + 1] = {0, 1, -1, 0, 0, 0, 0};
  constexpr int32_t iz[NFACES + 1] = {0, 0, 0, 0, 0, 1, -1};
  for (int32_t f = 1; f <= NFACES; ++f) {
    IXOFF[f] = ix[f], IYOFF[f] = iy[f], IZOFF[f] = iz[f];
    ISIGNF[f] = f % 2 == 1 ? 1 : -1;
  }
  for (int32_t n = 1; n <= NUMDMN; ++n) {
    const int32_t ny = IDLIM[n][1];
    const int32_t slab[NFACES + 1] = {0, 1, -1, ny, -ny, NFMDOM[n], -NFMDOM[n]};
    const int32_t whole[NFACES + 1] = {0, 1, -1, ny, -ny, NXNYD[n], -NXNYD[n]};
    for (int32_t f = 1; f <= NFACES; ++f) NBSLB[n][f] = slab[f], NBWFD[n][f] = whole[f];
  }
}

}  // namespace braxo
