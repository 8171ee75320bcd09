// The motion of sliding embedded grids through their parents, the checks of a sliding run and the
// injection of coarse values into the fine cells.
#include "finegrid/sliding_grids.hpp"

#include <cmath>
#include <string>

#include "util/messages/stop.hpp"
#include "control/time_step_words.hpp"
#include "finegrid/cut_cell_register.hpp"
#include "finegrid/domain_addressing.hpp"
#include "finegrid/domain_services.hpp"
#include "finegrid/domain_sizes.hpp"
#include "finegrid/coarse_fine_transfers.hpp"
#include "finegrid/interface_links.hpp"
#include "finegrid/interface_values.hpp"
#include "objects/object_setup.hpp"
#include "rundata/blocks.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {

namespace {

// Moves embedded grids that have a slide speed through their parents, one parent cell per call,
// and then refills the stored variables. check_sliding_run tests what this relies on: a parent
// grid, equal parent widths and equal time steps. FGSLIL flips speeds that are due, shifts boxes
// and centres, sets the links again and refreshes each variable. Boxes move by whole cells but
// centres by DT * VSLIDE, so the two agree only while that product is one parent cell width.
const char* direction_name(int32_t f) { return f == 1 ? "y" : f == 3 ? "x" : "z"; }
const char* speed_setting(int32_t f) {
  return f == 1 ? "FGMB_VSL" : f == 3 ? "FGMB_USL" : "FGMB_WSL";
}

[[noreturn]] void sliding_stop(const std::string& text) {
  WRLINE(text);
  error_stop(1);
}

// Moves the parent box and the grid of domain d one parent cell along odd face f.
void slide(int32_t d, int32_t f) {
  const int32_t p = PARDOM[d];
  const int32_t step = VSLIDE[d][f] > 0.0f ? 1 : -1;
  // Face f is the high side of the box and f + 1 the low side. At positive speed a box over parent
  // cells 4 to 7 becomes 5 to 8; in a parent of 10 cells, with a link on the high side, it may
  // reach cell 9 at most.
  const int32_t first = IPLIM[d][f + 1] + step, last = IPLIM[d][f] + step;
  // An interface side needs the parent cell beyond it for its links.
  const int32_t lowest = LFLINK[d][f + 1] ? 2 : 1;
  const int32_t highest = p >= 1 ? IDLIM[p][f] - (LFLINK[d][f] ? 1 : 0) : 0;
  if (p < 1 || first < lowest || last > highest) {
    sliding_stop("FGSLIL: at time step " + std::to_string(ISTEP) + " domain " +
                 std::to_string(d) + " would slide out of its parent along " +
                 direction_name(f));
  }
  IPLIM[d][f + 1] = first;
  IPLIM[d][f] = last;
  const float s = DT * VSLIDE[d][f];
  for (int32_t i = 1; i <= IDLIM[d][f]; ++i) F[L0CEN[d][f] + i] += s;
  if (!LCUTCL) return;
  // The solid- and fluid-part centroids of the cut cells move with the grid.
  const int32_t word = f == 3 ? 4 : f == 1 ? 5 : 6;
  for (int32_t j = 1; j <= NCUTC[d]; ++j) {
    const int32_t l = PBIDX(d, j);
    // A slide along x (f = 3) shifts words 4 and 7, the x coordinates of the two centroids.
    F[l + word] += s;
    F[l + word + 3] += s;
  }
}

// The present values of variable v become the previous step's, where that store exists.
void keep_as_previous(int32_t v) {
  const int32_t previous = v + NPHI3;
  if (previous > M0F_SIZE) return;
  for (int32_t d = 1; d <= NDOMFG; ++d) {
    if (M0FDOM[d][previous] == 0) continue;
    for (int32_t j = 0; j < NZDOM[d]; ++j)
      COPYN(M0FDOM[d][previous] + j * NFMDOM[d], M0FDOM[d][v] + j * NFMDOM[d], NXNYD[d]);
  }
}

void inject(int32_t d, int32_t ivar) {
  const int32_t p = PARDOM[d];
  const int32_t lp = DOMLOC(p, ivar), ld = DOMLOC(d, ivar);
  // Values are addressed by slab offset but the solid test by whole-field cell number; the two
  // indices are not interchangeable.
  for_each_covered_parent(d, ivar, [&](int32_t cx, int32_t cy, int32_t cz, const FineCells& c) {
    const float v = F[lp + slab_offset(p, cx, cy, cz)];
    for (int32_t fz = c.fz; fz < c.fz + c.nz; ++fz)
      for (int32_t fx = c.fx; fx < c.fx + c.nx; ++fx)
        for (int32_t fy = c.fy; fy < c.fy + c.ny; ++fy)
          if (!DOMBLK(d, domain_cell(d, fx, fy, fz), false)) F[ld + slab_offset(d, fx, fy, fz)] = v;
  });
}

// The steps of the time-fraction table are all equal (within single-precision rounding).
bool equal_time_steps() {
  if (TFRAC <= 0 || NTFR1 < 1) return true;
  const float* frac = &F[TFRAC];
  auto near = [](float a, float b) { return std::fabs(a - b) <= 1.0e-4f * std::fabs(b); };
  if (frac[1] < 0.0f) {
    // Pairs of (count, fraction of the whole time per step).
    for (int32_t j = 4; j <= NTFR1; j += 2)
      if (!near(frac[j], frac[2])) return false;
    return true;
  }
  // Entries are cumulative here, so the first one is itself a step: 0.25, 0.5, 0.75 passes, while
  // 0.25, 0.6 fails with a second step of 0.35.
  const float first = frac[1];
  for (int32_t i = 2; i <= NTFR1; ++i)
    if (!near(frac[i] - frac[i - 1], first)) return false;
  return true;
}

bool equal_widths(int32_t p, int32_t f) {
  // Each width is compared with the first cell's and not with its neighbour's, so small
  // differences cannot add up along the grid.
  const float w = cell_width(p, f, 1);
  for (int32_t i = 2; i <= IDLIM[p][f]; ++i)
    if (std::fabs(cell_width(p, f, i) - w) > 1.0e-4f * w) return false;
  return true;
}

}  // namespace

bool copied_to_ghosts(int32_t ivar) {
  for (const char* name : {"EPOR", "NPOR", "HPOR", "VPOR", "PRPS"})
    if (ivar == IVARNM(name)) return true;
  return false;
}

void check_sliding_run() {
  if (!LSLIDE) return;
  for (int32_t n = 1; n <= NDOMFG; ++n)
    for (int32_t f = 1; f <= NFACES; f += 2) {
      if (VSLIDE[n][f] == 0.0f) continue;
      const std::string item = std::string(speed_setting(f)) + " DOM" + std::to_string(n);
      // Tested first because the width test below uses PARDOM[n] as an index.
      if (!EMBED[n] || PARDOM[n] < 1) {
        sliding_stop(item + ": domain " + std::to_string(n) + " has no parent grid to slide in");
      }
      if (!equal_widths(PARDOM[n], f)) {
        sliding_stop(item + ": the parent's cells along " + direction_name(f) +
                     " differ in width; a sliding grid moves one parent cell a time step");
      }
      if (!equal_time_steps()) {
        sliding_stop(item + ": the time steps differ; a sliding grid moves one parent cell a "
                            "time step");
      }
    }
}

void FGSLIL() {
  if (FLAG) BANNER(1, "FGSLIL", 0);
  // With NTURN 5 the speed changes sign at step 5, and that step's move already goes the other
  // way. The test for 0 also guards the remainder against a zero divisor.
  for (int32_t d = 2; d <= NDOMFG; ++d)
    for (int32_t f = 1; f <= NFACES; f += 2)
      if (NTURN[d][f] != 0 && ISTEP % NTURN[d][f] == 0) VSLIDE[d][f] = -VSLIDE[d][f];
  for (int32_t d = 1; d <= NDOMFG; ++d)
    for (int32_t f = 1; f <= NFACES; f += 2)
      if (std::fabs(VSLIDE[d][f]) > 0.0f) slide(d, f);
  SETLNK_F(1, true);
  for (int32_t k = 1; k <= NSTO; ++k) {
    const int32_t n = NSTVAR(k);
    // MVFNGR must precede FGFLVR, which interpolates between the parent value and the inner fine
    // cell and would otherwise use a value from the grid's old place. FGFLSL needs the parent
    // value alone, so these variables are not injected.
    if (copied_to_ghosts(n)) {
      FGFLSL(n);
    } else {
      MVFNGR(n);
      FGFLVR(n);
    }
    SFNCRS(n);
    keep_as_previous(n);
  }
  if (FLAG) BANNER(2, "fgslil", 0);
}

void MVFNGR(int32_t ivar) {
  if (FLAG) BANNER(1, "MVFNGR", 0);
  for (int32_t d = 1; d <= NDOMFG; ++d)
    if (EMBED[d]) inject(d, ivar);
  if (FLAG) BANNER(2, "mvfngr", 0);
}

float sliding_speed_setting(int32_t n, int32_t f) {
  static constexpr const char* SPEEDS[3] = {"FGMB_VSL", "FGMB_USL", "FGMB_WSL"};
  float v = 0.0f;
  // Faces 1, 3 and 5 give indices 0, 1 and 2.
  SPDGTR(SPEEDS[(f - 1) / 2], "DOM" + std::to_string(n), v);
  return v;
}

}  // namespace braxo
