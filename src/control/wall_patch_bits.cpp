// The wall-patch and mass-source bits of the cell flag words (SETWPT), and the display fields
// that show selected flag bits (FACDSP).
#include <algorithm>
#include <cmath>
#include <string>

#include "control/cell_flags.hpp"
#include "control/flag_display.hpp"
#include "control/setup_switches.hpp"
#include "util/messages/startup_trace.hpp"
#include "control/startup_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/slab_movers.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/misc/system_routines.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {

namespace {

constexpr int32_t EWALL = 17, LWALL = 22;

// The bit that patch type t sets: wall types their side's bit, mass-source patches their axis.
int32_t patch_bit(int32_t t, bool mass) {
  switch (t) {
    case 19: return IWP[1];
    case 20: return IWP[2];
    case 17: return IWP[3];
    case 18: return IWP[4];
    case 21: return IWP[5];
    case 22: return IWP[6];
    default: break;
  }
  if (!mass) return 0;
  if (t == 2 || t == 3) return IAX[3];
  if (t == 4 || t == 5) return IAX[1];
  if (t == 6 || t == 7) return IAX[5];
  return 0;
}

constexpr std::string_view BIT_NAMES =
    "NF SF EF WF HF LF NBOSBOEBOWBOHBOLBOSLDVACPORNF0SF0EF0WF0HF0LF0NWPSWPEWPWWPHWPLWPMSF";

}  // namespace

void SETWPT(int32_t istp) {
  if (L0FACE <= 0) return;
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    const int32_t t = static_cast<int32_t>(std::lround(PATWD2(ip)));
    const bool mass = PATIYF(ip) < 0 || PATIYL(ip) < 0;
    if (DBBRX) {
      trace_startup({"patch name is ", NAMPAT[ip].view()});
      trace_startup({"massor", mass, "iwll", LWALL, "iwle", EWALL, "iptype", t});
    }
    if (!mass && (t < EWALL || t > LWALL)) continue;
    int32_t w1 = 0, ixf = 0, ixl = 0, iyf = 0, iyl = 0, izf = 0, izl = 0, itf = 0, itl = 0;
    float type = 0.0f;
    GETPAT(ip, w1, type, ixf, ixl, iyf, iyl, izf, izl, itf, itl);
    if (DBBRX) trace_startup({"after test ixl= iptype ", ixl, " nx=", NX});
    if (istp < itf || istp > itl) continue;
    if (PARAB) izf = izl = 1;
    const int32_t bit = patch_bit(t, mass);
    if (bit == 0) continue;
    // Only the cells of the grid carry flag words.
    ixf = std::max(ixf, 1);
    iyf = std::max(iyf, 1);
    izf = std::max(izf, 1);
    ixl = std::min(ixl, NX);
    iyl = std::min(iyl, NY);
    izl = std::min(izl, NZ);
    for (int32_t iz = izf; iz <= izl; ++iz) {
      for (int32_t ix = ixf; ix <= ixl; ++ix) {
        for (int32_t iy = iyf; iy <= iyl; ++iy) {
          const int64_t k = static_cast<int64_t>(L0FACE) + int64_t{iz - 1} * NX * NY +
                            int64_t{ix - 1} * NY + iy;
          int32_t w = word_int(k);
          BITSET(w, bit);
          set_word_int(k, w);
        }
      }
    }
  }
}

void FACDSP(int32_t l0face, int32_t nx, int32_t ny, int32_t nz, int32_t nfm) {
  int32_t fields[29] = {};
  bool any = false;
  for (int32_t k = 1; k <= 28; ++k) {
    const std::string name = "#" + std::string(BIT_NAMES.substr(static_cast<size_t>(3 * (k - 1)), 3));
    fields[k] = IVARNM(name);
    any = any || fields[k] != 0;
  }
  if (!any || l0face <= 0) return;
  const int32_t nxny = nx * ny;
  // Out of core only the slab block and its neighbours are in F: the slabs go through the slab
  // file one by one, and slabs 1 and 2 are back in F at the end.
  const bool out = !(ONEZ || PARAB || ALLSLB) && nz > 1;
  const int32_t unit = IDAT[DEPENDENT_SCRATCH_UNIT_WORD];
  for (int32_t iz = 1; iz <= nz; ++iz) {
    if (out) REDSLB(unit, iz, M0FRST, NM);
    const int64_t flags = static_cast<int64_t>(l0face) + int64_t{iz - 1} * nxny;
    for (int32_t k = 1; k <= 28; ++k) {
      if (fields[k] == 0) continue;
      const int64_t l = static_cast<int64_t>(M0F[fields[k]]) + (out ? 0 : int64_t{iz - 1} * nfm);
      for (int32_t i = 1; i <= nxny; ++i) {
        F[l + i] = BITTST(word_int(flags + i), k) ? 1.11111f : 0.0f;
      }
    }
    if (out) WRTSLB(-unit, iz, M0FRST, NM);
  }
  if (out) {
    REDSLB(unit, 1, M0FRST, NM);
    REDSLB(unit, 2, M0FRST + NFM, NM);
  }
}

}  // namespace braxo
