// The check of the patches against the blockages after the blockages have moved (PATCHK).
#include <algorithm>
#include <cstdint>
#include <string>

#include "control/cell_flags.hpp"
#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/messages/messages.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {

namespace {

// Cell (ix, iy, iz) is solid or vacant: no mass can enter it.
bool blocked(int32_t ix, int32_t iy, int32_t iz) {
  const int64_t i = int64_t{iz - 1} * NXNYST + int64_t{ix - 1} * NY + iy;
  return LWSLD(static_cast<int32_t>(i)) || LWVAC(static_cast<int32_t>(i));
}

// Patch ip carries a mass source, is active at step istp and has cells in the grid, every one of
// them blocked.
bool mass_source_shut_in(int32_t ip, int32_t istp) {
  if (PATIYF(ip) >= 0 && PATIYL(ip) >= 0) return false;
  int32_t w1 = 0, ixf = 0, ixl = 0, iyf = 0, iyl = 0, izf = 0, izl = 0, itf = 0, itl = 0;
  float type = 0.0f;
  GETPAT(ip, w1, type, ixf, ixl, iyf, iyl, izf, izl, itf, itl);
  if (istp < itf || istp > itl) return false;
  if (PARAB) izf = izl = 1;
  ixf = std::max(ixf, 1), iyf = std::max(iyf, 1), izf = std::max(izf, 1);
  ixl = std::min(ixl, NX), iyl = std::min(iyl, NY), izl = std::min(izl, NZ);
  if (ixf > ixl || iyf > iyl || izf > izl) return false;  // no cell of the grid: nothing to lose
  for (int32_t iz = izf; iz <= izl; ++iz)
    for (int32_t ix = ixf; ix <= ixl; ++ix)
      for (int32_t iy = iyf; iy <= iyl; ++iy)
        if (!blocked(ix, iy, iz)) return false;
  return true;
}

}  // namespace

// The assembly puts no mass into a solid cell and a vacant cell has no equations, so a
// mass-source patch whose cells have all become blocked would drop its inflow or outflow from
// the run without a word: the run stops there instead, naming the patch and the step.
void PATCHK(int32_t istp) {
  if (L0FACE <= 0) return;
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    if (!mass_source_shut_in(ip, istp)) continue;
    WRBLNK();
    WRLINE(" PATCHK: the mass-source patch " + std::string(NAMPAT[ip].trimmed()) +
           " lies wholly in blocked cells");
    print_formatted("(1X,'after the blockages moved at time step',I6)", {istp});
    error_stop(1);
  }
}

}  // namespace braxo
