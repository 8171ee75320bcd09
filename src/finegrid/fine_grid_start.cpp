// FGSTRT and the storage preliminaries of fine-grid embedding: the switches it needs, the stores
// of its solver and ghost values, the active-cell counts and the sliding velocities.
#include "finegrid/fine_grid_start.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "control/cell_flags.hpp"
#include "control/setup_switches.hpp"
#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "finegrid/cut_cell_register.hpp"
#include "finegrid/domain_patches.hpp"
#include "finegrid/domain_services.hpp"
#include "finegrid/interface_links.hpp"
#include "finegrid/interface_values.hpp"
#include "finegrid/sliding_grids.hpp"
#include "rundata/layout/layout_passes.hpp"
#include "rundata/layout/storage_layout.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/named_data.hpp"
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
  // The run set-up has classified the solutions already: the layout that follows makes the
  // whole-field stores (every domain's coefficients and corrections) by these words.
  if (told) {
    WHOLEF = true;
    SLAB = false;
    NHOLEF = std::max(NSOL, 1);
  }
}

}  // namespace

void FGSTRT() {
  if (FLAG) {
    BANNER(1, "FGSTRT", 0);
    WRTX40("%% gr1 sc1 actions");
  }
  const ScopedWord keep_luprt(LUPRT, LUSCRN);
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

namespace braxo {

namespace {

constexpr uint32_t COVERED_BIT = 19u;  // vrtc bit of a parent cell under an embedded grid

void progress(const char* text) {
  if (FLAG) WRTX40(text);
}

float& word(int32_t l) { return F[l]; }

// 2^24, the largest whole number up to which every whole number is a real.
constexpr int32_t kLargestExactLocation = 16777216;

// The outer iteration count of a stored variable: 1 unless "FGMB_ITR" names it; an entry that is
// not a whole number of at least 1 stops the run.
float outer_iterations(int32_t n) {
  const std::string item(NAME[n].view());
  float r = 0.0f;
  int32_t i = 0, ierr = 0;
  bool l = false;
  std::string text(20, ' ');
  SPDGET("FGMB_ITR", item, 4, r, i, l, text, ierr);
  if (ierr != 0) return 1.0f;
  SPDGET("FGMB_ITR", item, 2, r, i, l, text, ierr);
  if (ierr != 0 || i < 1) {
    WRLINE("FGPRLM: named data FGMB_ITR item " + item + " = " +
           std::string(text.substr(0, text.find_last_not_of(' ') + 1)) +
           " is not a whole number of at least 1");
    error_stop(1);
  }
  return static_cast<float>(i);
}

void solver_stores(int32_t n) {
  using layout::kword;
  SELIFS(n, 1);
  for (int32_t f = 1; f <= NFACES; f += 2)
    if (L0QDF[n][f] != 0) std::fill(&F[L0QDF[n][f] + 1], &F[L0QDF[n][f] + NCELLD[n] + 1], 1.0E10f);
  for (int32_t k = 1; k <= NSTO; ++k) {
    // The store holds each location as a real, which keeps whole numbers exactly only up to
    // 2^24: a location beyond would be read back as a neighbouring word.
    const int32_t at = M0FDOM[n][NSTVAR(k)];
    if (at > kLargestExactLocation) {
      WRLINE("FGPRLM: the values of " + std::string(NAME[NSTVAR(k)].view()) + " in domain " +
             std::to_string(n) + " lie at word " + std::to_string(at) +
             ", beyond the 16777216 words whose locations the VRFG store keeps exactly");
      error_stop(1);
    }
    word(L0VRFG[n] + k) = static_cast<float>(at);
  }
  L0PCF[n][7] = KPTRDM[n][kword(K3PHI)];
  int32_t l0 = 0;
  GXMAKE(l0, 8 * NCELLD[n], "fgpr");
  std::fill(&F[l0 + 1], &F[l0 + 8 * NCELLD[n] + 1], 0.0f);
  for (int32_t k = 0; k < 8; ++k) L0PCF[n][10 + k] = l0 + k * NCELLD[n];
}

void ghost_values() {
  for (int32_t k = 1; k <= NSTO; ++k) {
    const int32_t n = NSTVAR(k);
    if (n < 9) continue;  // pressures and velocities have no ghost values of their own
    if (copied_to_ghosts(n)) {
      progress("%% fgprlm calls fgflsl");
      FGFLSL(n);
    } else {
      progress("%% fgprlm calls fgflvr");
      FGFLVR(n);
    }
  }
}

void count_active_cells() {
  NCSOLV = 0;
  for (int32_t n = 1; n <= NUMDMN; ++n) {
    IDMN = n;
    CELLRG();
    SETFAC();
    progress("%% fgprlm calls getfgs");
    const ActiveLimits a = active_limits(1, n);
    for (int32_t iz = a.izf; iz <= a.izl; ++iz)
      for (int32_t ix = a.ixf; ix <= a.ixl; ++ix)
        for (int32_t iy = a.iyf; iy <= a.iyl; ++iy)
          if (!DOMBLK(n, iy + (ix - 1) * NYDOM[n] + (iz - 1) * NXNYD[n], false)) ++NCSOLV;
    if (!EMBED[n]) continue;
    progress("%% fgprlm calls setbit");
    const int32_t p = PARDOM[n];
    for (int32_t iz = IPLIM[n][6]; iz <= IPLIM[n][5]; ++iz)
      for (int32_t ix = IPLIM[n][4]; ix <= IPLIM[n][3]; ++ix)
        for (int32_t iy = IPLIM[n][2]; iy <= IPLIM[n][1]; ++iy) {
          const int32_t c = iy + (ix - 1) * NYDOM[p] + (iz - 1) * NXNYD[p];
          // Only cells that were counted come off: a solid covered cell never was.
          if (!DOMBLK(p, c, false)) --NCSOLV;
          if (L0VRTC[p] != 0)
            set_word_int(int64_t{L0VRTC[p]} + c,
                         static_cast<int32_t>(static_cast<uint32_t>(word_int(int64_t{L0VRTC[p]} + c)) |
                                              (1u << COVERED_BIT)));
        }
  }
  IDMN = 1;
  CELLRG();
}

void sliding_velocities() {
  LSLIDE = false;
  if (STEADY) return;
  progress("%% fgprlm calculates time step");
  for (int32_t n = 1; n <= NDOMFG; ++n) {
    for (int32_t f = 1; f <= NFACES; ++f) VSLIDE[n][f] = 0.0f, NTURN[n][f] = 0;
    const std::string item = "DOM" + std::to_string(n);
    const char* turns[3] = {"FGMB_VTM", "FGMB_UTM", "FGMB_WTM"};
    progress("%% fgprlm getspd for fgmb_u/v/wsl");
    for (int32_t d = 0; d < 3; ++d) {
      const float v = sliding_speed_setting(n, 2 * d + 1);
      VSLIDE[n][2 * d + 1] = VSLIDE[n][2 * d + 2] = v;
    }
    progress("%% fgprlm getspd for fgmb_u/v/wtm");
    for (int32_t d = 0; d < 3; ++d) {
      int32_t t = 0;
      SPDGTI(turns[d], item, t);
      NTURN[n][2 * d + 1] = NTURN[n][2 * d + 2] = t;
    }
    if (LSLIDE) continue;
    for (int32_t f = 1; f <= NFACES; f += 2) {
      if (VSLIDE[n][f] == 0.0f) continue;
      // One time step moves the grid by one parent cell.
      LSLIDE = true;
      TLAST = TFIRST + static_cast<float>(LSTEP) * F[L0WID[PARDOM[n]][f] + 1] /
                           std::fabs(VSLIDE[n][f]);
      break;
    }
  }
}

void closed_face_velocities() {
  for (int32_t k = stdvar::U1; k <= stdvar::W2; ++k) {
    if (!LSTORD(k)) continue;
    const int32_t f = VELFCE(k);
    for (int32_t n = 1; n <= NDOMFG; ++n) {
      if (L0VRTC[n] == 0) continue;
      for (int32_t iz = 1; iz <= NZDOM[n]; ++iz)
        for (int32_t ix = 1; ix <= NXDOM[n]; ++ix)
          for (int32_t iy = 1; iy <= NYDOM[n]; ++iy) {
            const int32_t c = iy + (ix - 1) * NYDOM[n] + (iz - 1) * NXNYD[n];
            const uint32_t bits = static_cast<uint32_t>(word_int(int64_t{L0VRTC[n]} + c));
            if (((bits >> (12 + f)) & 1u) == 0) continue;
            if (L0QDF[n][f] != 0) F[L0QDF[n][f] + c] = 0.0f;
            F[M0FDOM[n][k] + iy + (ix - 1) * NYDOM[n] + (iz - 1) * NFMDOM[n]] = 0.0f;
          }
    }
  }
}

}  // namespace

int32_t FGLKHK(int32_t /*n*/) { return 0; }

void FGPRLM() {
  if (FLAG) {
    BANNER(1, "FGPRLM", 0);
    WRTX40("%% gr 1 sc2 actions; provides storage");
  }
  for (int32_t n = 1; n <= MAX_DOMAINS; ++n) {
    const std::string name = std::string("VRFG") + (n < 10 ? "0" : "") + std::to_string(n);
    GXMAKE(L0VRFG[n], NSTO, name);
  }
  GXMAKE(L0TOTFG, NSOL, "TOTFG");
  GXMAKE(L0NITR, NSTO, "NITR");
  progress("%% fgprlm calls fgprnb");
  FGPRNB();
  // The patches' own cells, before the domain passes re-range them.
  keep_patch_cells();
  NXNY = NX * NY;
  NXNYNZ = NXNY * NZ;
  for (int32_t k = 1; k <= NSTO; ++k) {
    const int32_t n = NSTVAR(k);
    if (LSOLVD(n)) F[L0TOTFG + ISOLF(n)] = 1.1f;
    F[L0NITR + k] = outer_iterations(n);
  }
  SELQDF(true);
  SELPCF(true);
  for (int32_t n = 1; n <= NDOMFG; ++n) solver_stores(n);
  FGLKHK(1);
  SETLNK_F(1, false);
  ghost_values();
  count_active_cells();
  sliding_velocities();
  check_sliding_run();
  closed_face_velocities();
  if (FLAG) BANNER(2, "fgprlm", 0);
}

}  // namespace braxo
