// MGNEXT, MGCYCL, MGSMTH and the cycle's hooks.
#include "amg/multigrid_cycle.hpp"

#include "amg/dilu_smoother.hpp"
#include "amg/equation_scaling.hpp"
#include "amg/gmres.hpp"
#include "amg/grid_levels.hpp"
#include "amg/grid_transfers.hpp"
#include "amg/library_aliases.hpp"
#include "amg/library_messages.hpp"
#include "amg/residuals.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace {

// The schedule of MGNEXT: current, target and turning level, and the direction of the turns.
struct Schedule {
  int32_t current = 1, target = 1, turn = 1, direction = -1;
};
// There is one schedule for all callers, so two cycles must not be interleaved.
Schedule schedule;
const PerRun per_run{schedule};

// The right-hand side of a coarse level of IAR 1..5 scaled like its rows.
void scale_coarse_rhs(int32_t IAR, const float* A, float* B, int32_t NI, int32_t NJ, int32_t NK,
                      int32_t NPTS) {
  // IAR 0 falls to the default because its coarse rows were never scaled.
  switch (IAR) {
    case 1: RHSSC1(A, B, NI, NJ, NK, NPTS); break;
    case 2: RHSSC2(A, B, NI, NJ, NK, NPTS); break;
    case 3: RHSSC3(A, B, NI, NJ, NK, NPTS); break;
    case 4: RHSSC4(A, B, NI, NJ, NK, NPTS); break;
    case 5: RHSSC5(A, B, NI, NJ, NK, NPTS); break;
    default: break;
  }
}

void print_level(const LevelItems& items, const LevelSize& size, int32_t level, int32_t NPTS,
                 int32_t NCOEF, int32_t NV, int32_t IOUT, int32_t IAR) {
  for (int32_t i = 0; i < 4; ++i) multigrid_list(IOUT, {});
  multigrid_list(IOUT, {"------------------"});
  multigrid_list(IOUT, {"GRID=", level});
  multigrid_list(IOUT, {"------------------"});
  for (int32_t i = 0; i < 2; ++i) multigrid_list(IOUT, {});
  PRTOPR(items.a, items.b, size.ni, size.nj, size.nk, NPTS, NCOEF, NV, IOUT, IAR, 1, 1);
}

// MGSMTH, with R `stale` where X has just gained the coarse correction: the smoother forms
// B - A X itself, within its first step; the other paths form it first.
void smooth_level(float* D, const float* A, float* X, const float* B, float* R, int32_t NI,
                  int32_t NJ, int32_t NK, int32_t NV, int32_t NPTS, bool UNITDG, int32_t IAR,
                  float RELAX, int32_t NIT, int32_t LEVEL, int32_t ISM, int32_t IGMS,
                  int32_t IOUT, int32_t idbgop, bool stale) {
  if (ISM == 0 && IGMS < 1) {
    smoother_of_arrangement(IAR, A, B, X, R, D, RELAX, NIT, NI, NJ, NK, NPTS, NV, UNITDG, LEVEL,
                            IOUT, idbgop, stale);
    return;
  }
  if (stale) residual_of_arrangement(IAR, A, B, X, R, NI, NJ, NK, NPTS, NV, UNITDG);
  if (ISM != 0) return;
  GMRESC(D, A, X, B, R, NI, NJ, NK, NV, NPTS, UNITDG, IAR, RELAX, NIT, LEVEL, IGMS, IOUT, idbgop,
         0.0f);
}

}  // namespace

// LEVEL matters only when it is 1, which restarts the schedule; otherwise the position comes from
// the stored current level. Each call moves at most one level towards the target, and a new target
// is chosen only on arrival.
int32_t MGNEXT(int32_t LEVEL, int32_t ICYCLE, int32_t NLEV) {
  Schedule& s = schedule;
  if (LEVEL == 1) s = {1, NLEV, NLEV, -1};
  int32_t next = s.target;
  if (s.target == s.current) {
    // Two levels need the plain path: turn would start at 2, reverse at once and become 3, a level
    // that does not exist.
    if (ICYCLE == 0 || (ICYCLE == 1 && NLEV <= 2)) {
      next = 1;
    } else if (ICYCLE == 1 && s.target == NLEV) {
      // Each visit to the coarsest level picks how far to climb before coming back. The turning
      // level moves up to 2 and then down again, and reaching NLEV sends the cycle home. With 4
      // levels the turns are 3, 2, 3 and the path is 1 2 3 4 3 4 3 2 3 4 3 4 3 2 1.
      if (s.turn == 2) s.direction = -s.direction;
      s.turn += s.direction;
      next = (s.direction == 1 && s.turn == NLEV) ? 1 : s.turn;
    } else if (ICYCLE == 1) {
      next = NLEV;
    }
  }
  if (s.current < next) {
    ++s.current;
  } else if (s.current > next) {
    --s.current;
  }
  s.target = next;
  return s.current;
}

// R must be the residual of X on entry, because it is restricted to level 2 without being formed
// again or smoothed first.
void MGCYCL(float* W, const float* A, float* X, const float* B, float* R, int32_t NI, int32_t NJ,
            int32_t NK, int32_t NV, int32_t NPTS, bool UNITDG, int32_t IAR, float RELAX,
            int32_t NBRELAX, int32_t NBPRER, int32_t ICYCLE, int32_t NLEV, int32_t IOUT,
            int32_t NCOEF, int32_t NWLEV, int32_t NWFINE, int32_t idbgop, int32_t ITYPE,
            int32_t ISM, int32_t IGMS) {
  const bool coarse_unit = IAR == 0 ? false : UNITDG;
  auto size_of = [&](int32_t level) { return level_size(NI, NJ, NK, level); };
  auto items_of = [&](int32_t level) {
    return level_items(W, NI, NJ, NK, NV, NCOEF, NPTS, NWFINE, NWLEV, level);
  };
  int32_t L = 1;
  bool finest_stale = false;  // X gained the coarse correction after R was formed
  // L is the level last visited. The walk ends on the return to level 1, which with a single level
  // happens at once, leaving just the smoothing below.
  for (;;) {
    const int32_t M = MGNEXT(L, ICYCLE, NLEV);
    if (M > L) {
      // One level down: the finer level's residual becomes level M's right-hand side.
      const int32_t fine = M - 1;
      const LevelSize sf = size_of(fine), sm = size_of(M);
      const LevelItems im = items_of(M);
      const float* fine_residual = M == 2 ? R : items_of(fine).r;
      MGREST(fine_residual, im.x, im.b, ITYPE, sf.ni, sf.nj, sf.nk, sm.ni, sm.nj, sm.nk, NV, fine);
      // The restricted residual belongs to unscaled rows, while im.a was scaled at set-up, so b
      // must get the same factors before it is copied to r or smoothed.
      scale_coarse_rhs(IAR, im.a, im.b, sm.ni, sm.nj, sm.nk, NPTS);
      if (idbgop == 1961) print_level(im, sm, M, NPTS, NCOEF, NV, IOUT, IAR);
      const int32_t words = NV * sm.cells();
      // b is the residual of a zero im.x. MGSMTH relies on this copy, since it tells the smoother
      // that r is current.
      for (int32_t w = 0; w < words; ++w) im.r[w] = im.b[w];
      // The hook sees a negative level on the way down, except at the coarsest: with 3 levels it
      // gets -2, then 3.
      LEVHK(M == NLEV ? M : -M, NBPRER, RELAX);
      MGSMTH(im.d, im.a, im.x, im.b, im.r, sm.ni, sm.nj, sm.nk, NV, NPTS, coarse_unit, IAR, RELAX,
             NBPRER, -M, ISM, IGMS, IOUT, idbgop);
    } else if (M < L) {
      // One level up: level M gains the coarse correction and is smoothed again.
      const LevelSize sc = size_of(M + 1);
      const float* coarse_x = items_of(M + 1).x;
      // Level 1 only gains its correction here; its smoothing waits until after the loop, where
      // the one-level case shares it.
      if (M == 1) {
        MGPROL(X, coarse_x, NI, NJ, NK, sc.ni, sc.nj, sc.nk, NV, 1);
        finest_stale = true;
      } else {
        const LevelSize sm = size_of(M);
        const LevelItems im = items_of(M);
        MGPROL(im.x, coarse_x, sm.ni, sm.nj, sm.nk, sc.ni, sc.nj, sc.nk, NV, M);
        LEVHK(M, NBRELAX, RELAX);
        // MGPROL has just changed im.x, so im.r no longer matches it and stale is true.
        smooth_level(im.d, im.a, im.x, im.b, im.r, sm.ni, sm.nj, sm.nk, NV, NPTS, coarse_unit,
                     IAR, RELAX, NBRELAX, M, ISM, IGMS, IOUT, idbgop, true);
      }
    }
    if (M == 1) break;
    L = M;
  }
  LEVHK(1, NBRELAX, RELAX);
  // The finest smoother store begins at W itself. IGMS is passed as 0, so GMRESC is not used on
  // this level.
  smooth_level(W, A, X, B, R, NI, NJ, NK, NV, NPTS, UNITDG, IAR, RELAX, NBRELAX, 1, ISM, 0, IOUT,
               idbgop, finest_stale);
}

void MGSMTH(float* D, const float* A, float* X, const float* B, float* R, int32_t NI,
            int32_t NJ, int32_t NK, int32_t NV, int32_t NPTS, bool UNITDG, int32_t IAR,
            float RELAX, int32_t NIT, int32_t LEVEL, int32_t ISM, int32_t IGMS, int32_t IOUT,
            int32_t idbgop) {
  smooth_level(D, A, X, B, R, NI, NJ, NK, NV, NPTS, UNITDG, IAR, RELAX, NIT, LEVEL, ISM, IGMS,
               IOUT, idbgop, false);
}

// An empty hook: MGCYCL calls it before each smoothing with the level, the sweep count and RELAX.
void LEVHK(int32_t, int32_t, float) {}

// The drivers call this empty hook between cycles, after the stop tests, so a cycle that meets the
// target skips it.
void CYCHK(int32_t, const float*, const float*, const float*, int32_t, int32_t, int32_t, int32_t) {}

}  // namespace braxo
