// Stand-ins for MGSOLV and MGCHCK of the multigrid library's driver layer, until that layer is
// built: the checks that keep every index inside its arrays and every loop finite, and the
// driver's sequence (scaling, coarse operators, smoother set-up, initial residual, plain or
// GMRES-accelerated cycles with the residual norms and the stop rule). The scaling of the
// compressed arrangements is not built yet, so only IAR 0 systems are solved.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "amg/coarse_operator.hpp"
#include "amg/dilu_setup.hpp"
#include "amg/equation_scaling.hpp"
#include "amg/gmres.hpp"
#include "amg/grid_levels.hpp"
#include "amg/library_driver.hpp"
#include "amg/library_messages.hpp"
#include "amg/multigrid_cycle.hpp"
#include "amg/residuals.hpp"

namespace braxo {

namespace {

// Takes one system from raw coefficients to its solution: MGCHCK turns the grid and method
// arguments into sizes and stops the program on a bad one, and MGSOLV does the rest with those
// sizes. A holds the finest operator, while W holds the finest smoother store followed by the
// coarse levels. The set-up order matters, since each stage reads what earlier ones left in A, S
// and W. The cycles then update X and R, and the norms of R decide when to stop.
struct Norms {
  float max = 0.0f, mean = 0.0f, rms = 0.0f;
};

// The divisor is the number of points, not of words. With NV 2 and every |r| equal to 1 the max is
// 1, the mean 2 and the rms sqrt(2). cells must be positive, which the NI, NJ and NK checks of
// MGCHCK ensure.
Norms residual_norms(const float* R, int32_t words, int32_t cells) {
  double largest = 0.0, sum = 0.0, squares = 0.0;
  for (int32_t w = 0; w < words; ++w) {
    const double r = R[w];
    largest = std::max(largest, std::fabs(r));
    sum += std::fabs(r);
    squares += r * r;
  }
  return {static_cast<float>(largest), static_cast<float>(sum / cells),
          static_cast<float>(std::sqrt(squares / cells))};
}

}  // namespace

// A refusal does not return, so each step may rely on the checks above it: NLEVMX and LEVPTR see
// only positive extents.
void MGCHCK(int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS, int32_t NV, int32_t IAR, int32_t LW,
            int32_t NBGRID, int32_t ISM, int32_t IGMRES, int32_t IGMS, int32_t IOUT, int32_t& NC,
            int32_t& NWFINE, int32_t& NWCRS, int32_t& NLEV, int32_t& LWMIN) {
  const int32_t unit = IOUT > 0 ? IOUT : 6;
  NC = NCBLK(IAR, NV);
  // IAR 1 with NV 5 and IGMRES 10 gives 25 + 100 = 125 words per finest point; IAR 0 without GMRES
  // gives none.
  NWFINE = (IAR != 0 ? NV * NV : 0) + (IGMRES > 0 ? 2 * IGMRES * NV : 0);
  // Unlike the finest level, a coarse level keeps its NV * NV smoother block for IAR 0 too.
  NWCRS = NV * NV + (IGMS > 0 ? 2 * IGMS * NV : 0);
  auto expect = [&](bool ok, std::initializer_list<std::string_view> words) {
    if (!ok) multigrid_refuse(unit, words);
  };
  expect(NI > 0, {"RARUR", "EXPECTS", "NI>0"});
  expect(NJ > 0, {"RARUR", "EXPECTS", "NJ>0"});
  expect(NK > 0, {"RARUR", "EXPECTS", "NK>0"});
  expect(NV <= 10, {"RARUR", "EXPECTS", "NV<11"});
  expect(NPTS == 27 || NPTS == 9 || NPTS == 7 || NPTS == 3 || NPTS == 5,
         {"RARUR", "EXPECTS", "NPTS=3", "OR", "5", "OR", "7", "OR", "9", "OR", "27"});
  expect(!((IAR == 1 || IAR == 2) && NV != 5),
         {"RARUR", "EXPECTS", "NV=5", "WHEN", "IAR=1", "OR", "IAR=2"});
  expect(!((IAR == 3 || IAR == 4) && NV != 7),
         {"RARUR", "EXPECTS", "NV=7", "WHEN", "IAR=3", "OR", "IAR=4"});
  expect(!(IAR == 5 && NV != 3), {"RARUR", "EXPECTS", "NV=3", "WHEN", "IAR=5"});
  expect(IGMRES >= 0, {"RARUR", "EXPECTS", "-1<IGMRES"});
  expect(IGMRES <= 50, {"RARUR", "EXPECTS", "IGMRES<51"});
  expect(IGMS >= 0, {"RARUR", "EXPECTS", "-1<IGMS"});
  expect(IGMS <= 50, {"RARUR", "EXPECTS", "IGMS<51"});
  expect(ISM == 0, {"RARUR", "EXPECTS", "ISM=0"});
  const int32_t most = NLEVMX(NI, NJ, NK);
  // A positive NBGRID caps the level count; zero or a negative value counts back from the most
  // possible. With most 6, NBGRID 4 gives 4 levels, 0 gives 6, -2 gives 4 and -9 gives 1.
  NLEV = NBGRID > 0 ? std::min(NBGRID, most) : std::max(1, NBGRID + most);
  // The level after the last would start just past the hierarchy, so its first position less one
  // is the length needed.
  LWMIN = LEVPTR(NI, NJ, NK, NV, NC, NPTS, NWFINE, NWCRS, NLEV + 1, 1) - 1;
  if (LW > 0 && LW < LWMIN) {
    multigrid_fail(unit, "(9(1X,A),I12)",
                   {"RARUR", "EXPECTS", "A", "MINIMUM", "WORK", "ARRAY", "LENGHT", "OF", ":", LWMIN});
  }
}

// A and S are changed in place, so a second call on the same A with word 11 zero would flip the
// off-centre signs back.
void MGSOLV(float* W, float* A, float* X, float* S, float* R, const float* CTRL, int32_t LW) {
  // k counts from 1, so word(4) reads CTRL[3]. RESFAC and RELAX bypass this conversion because
  // truncation would turn 0.95 into 0.
  auto word = [&](int32_t k) { return static_cast<int32_t>(CTRL[k - 1]); };
  const int32_t NI = word(1), NJ = word(2), NK = word(3), NV = word(4), NPTS = word(5);
  // The sign of word 6 is the print switch and its size the unit: -6 keeps unit 6 for refusals but
  // prints no cycle lines.
  const bool printing = word(6) > 0;
  const int32_t IOUT = std::abs(word(6));
  const int32_t ICYCLE = word(7), NBGRID = word(8), NBCYCLE = word(9), NBRELAX = word(10);
  const bool negate = word(11) == 0;
  const int32_t IGMRES = word(12), IPRECO = word(13), IAR = word(14), ISM = word(15);
  const float RESFAC = CTRL[15], RELAX = CTRL[16];
  const int32_t NBPRER = word(19), idbgop = word(20), ITYPE = word(21), IGMS = word(22);
  multigrid_unit = IOUT;

  int32_t NC, NWFINE, NWCRS, NLEV, LWMIN;
  // This has to come first: it fills the sizes that every later index into W is computed from.
  MGCHCK(NI, NJ, NK, NPTS, NV, IAR, LW, NBGRID, ISM, IGMRES, IGMS, IOUT, NC, NWFINE, NWCRS, NLEV,
         LWMIN);
  if (ITYPE != 0 && ITYPE != 1) multigrid_refuse(IOUT, {"RARUR", "EXPECTS", "ITYPE=0", "OR", "ITYPE=1"});
  // Written as a negated comparison so that a NaN is refused too; RELAX <= 0 would let it through.
  if (!(RELAX > 0.0f)) multigrid_refuse(IOUT, {"RARUR", "EXPECTS", "0<RELAX"});
  if (NBCYCLE < 0) multigrid_refuse(IOUT, {"RARUR", "EXPECTS", "0<NBCYCLE"});
  if (ICYCLE != 0 && ICYCLE != 1) multigrid_refuse(IOUT, {"RARUR", "EXPECTS", "ICYCLE=0", "OR", "ICYCLE=1"});
  if (NBRELAX < 0) multigrid_refuse(IOUT, {"RARUR", "EXPECTS", "0<NBRELA"});
  if (printing) {
    multigrid_line(IOUT, "(2X,A5,6X,A3,8X,A4,8X,A3,6X,A9)",
                   {"cycle", "max", "mean", "rms", "residuals"});
  }

  // The scaled finest system.
  if (negate) NEGNBR(A, NC, NPTS, NI, NJ, NK);
  // Matrix and right-hand side are scaled together and X is left alone, so the solution needs no
  // conversion back at the end.
  switch (IAR) {
    case 0: SCALE0(A, S, A, false, NI, NJ, NK, NPTS, NV); break;
    case 1: SCALE1(A, S, NI, NJ, NK, NPTS); break;
    case 2: SCALE2(A, S, NI, NJ, NK, NPTS); break;
    case 3: SCALE3(A, S, NI, NJ, NK, NPTS); break;
    case 4: SCALE4(A, S, NI, NJ, NK, NPTS); break;
    case 5: SCALE5(A, S, NI, NJ, NK, NPTS); break;
    default: break;
  }

  // Every coarse operator, each from the scaled operator of the level above.
  auto items_of = [&](int32_t L) { return level_items(W, NI, NJ, NK, NV, NC, NPTS, NWFINE, NWCRS, L); };
  // Levels must be built in ascending order. With one level the loop does nothing and W holds only
  // the finest level's words.
  for (int32_t L = 2; L <= NLEV; ++L) {
    const LevelSize fine = level_size(NI, NJ, NK, L - 1), coarse = level_size(NI, NJ, NK, L);
    const LevelItems items = items_of(L);
    // The finest operator lives in A rather than in W, hence the separate case for L 2.
    CGOPER(L == 2 ? A : items_of(L - 1).a, items.a, ITYPE, fine.ni, fine.nj, fine.nk, coarse.ni,
           coarse.nj, coarse.nk, NPTS, NC, L - 1);
    // Starting from ones, the scaling below leaves its own row factors in items.b, where the PUTDG
    // calls pick them up later.
    for (int32_t w = 0; w < NV * coarse.cells(); ++w) items.b[w] = 1.0f;
    // IAR 0 falls to the default, so its coarse operators stay unscaled; MGCYCL matches this by
    // passing UNITDG false on coarse levels.
    switch (IAR) {
      case 1: SCALE1(items.a, items.b, coarse.ni, coarse.nj, coarse.nk, NPTS); break;
      case 2: SCALE2(items.a, items.b, coarse.ni, coarse.nj, coarse.nk, NPTS); break;
      case 3: SCALE3(items.a, items.b, coarse.ni, coarse.nj, coarse.nk, NPTS); break;
      case 4: SCALE4(items.a, items.b, coarse.ni, coarse.nj, coarse.nk, NPTS); break;
      case 5: SCALE5(items.a, items.b, coarse.ni, coarse.nj, coarse.nk, NPTS); break;
      default: break;
    }
  }

  // The smoothers, after all coarse operators: the finest level's IAR 0 set-up overwrites the
  // centre entries that the coarse operators were built from.
  for (int32_t L = 1; L <= NLEV; ++L) {
    // For IAR 1 to 5 and RELAX 0.95 the factor handed to RLXLEV is 0.95 on level 1, 0.9 on level 2
    // and 0.8 on level 3; IAR 0 keeps RELAX on all levels.
    float factor = (IAR == 0 || L == 1) ? RELAX
                                        : 1.0f - (1.0f - RELAX) * static_cast<float>(1 << (L - 1));
    RLXLEV(L, factor);
    const LevelSize size = level_size(NI, NJ, NK, L);
    float* a = L == 1 ? A : items_of(L).a;
    float* d = L == 1 ? W : items_of(L).d;
    switch (IAR) {
      case 0: DILUF0(a, d, factor, size.ni, size.nj, size.nk, NPTS, NV, L == 1); break;
      case 1: DILUF1(a, d, factor, size.ni, size.nj, size.nk, NPTS); break;
      case 2: DILUF2(a, d, factor, size.ni, size.nj, size.nk, NPTS); break;
      case 3: DILUF3(a, d, factor, size.ni, size.nj, size.nk, NPTS); break;
      case 4: DILUF4(a, d, factor, size.ni, size.nj, size.nk, NPTS); break;
      case 5: DILUF5(a, d, factor, size.ni, size.nj, size.nk, NPTS); break;
      default: break;
    }
    if (L == 1) continue;
    const float* b = items_of(L).b;
    // This must be done before the first cycle, because MGREST then overwrites b with restricted
    // residuals and the row factors in it are lost.
    switch (IAR) {
      case 1: PUTDG1(a, b, size.ni, size.nj, size.nk, NPTS); break;
      case 2: PUTDG2(a, b, size.ni, size.nj, size.nk, NPTS); break;
      case 3: PUTDG3(a, b, size.ni, size.nj, size.nk, NPTS); break;
      case 4: PUTDG4(a, b, size.ni, size.nj, size.nk, NPTS); break;
      case 5: PUTDG5(a, b, size.ni, size.nj, size.nk, NPTS); break;
      default: break;
    }
  }

  const int32_t cells = NI * NJ * NK, words = NV * cells;
  // The smoother set-up has already run, so for IAR 0 the centre entries of A are no longer the
  // matrix's own; the final true is the same flag that the cycles receive as UNITDG.
  residual_of_arrangement(IAR, A, S, X, R, NI, NJ, NK, NPTS, NV, true);
  const bool norms_on = printing || RESFAC > 0.0f;
  Norms first, last;
  float target = 0.0f;
  auto cycle_line = [&](int32_t c, const Norms& n) {
    if (printing) multigrid_line(IOUT, "(I6,3E12.4)", {c, n.max, n.mean, n.rms});
  };
  if (norms_on) {
    // last starts equal to first, so the returned norms are defined even if no cycle runs.
    first = last = residual_norms(R, words, cells);
    // RESFAC 0.01 and an initial rms of 5 give a target of 0.05. With printing on and RESFAC 0 the
    // target is 0, and only an rms of exactly zero meets it.
    target = RESFAC * first.rms;
    cycle_line(0, first);
  }
  if (IGMRES == 0) {
    for (int32_t c = 1; c <= NBCYCLE; ++c) {
      MGCYCL(W, A, X, S, R, NI, NJ, NK, NV, NPTS, true, IAR, RELAX, NBRELAX, NBPRER, ICYCLE, NLEV,
             IOUT, NC, NWCRS, NWFINE, idbgop, ITYPE, ISM, IGMS);
      if (norms_on) {
        last = residual_norms(R, words, cells);
        cycle_line(c, last);
        if (last.rms <= target) break;
      }
      CYCHK(c, S, X, R, NI, NJ, NK, NV);
    }
  } else {
    int32_t done = 0;
    for (;;) {
      // With IPRECO 2, IGMRES 10 and NBCYCLE 50 the first bound is 50; once done is 40 it is
      // max(20, 10) = 20, so a pass can be granted more than the budget has left.
      int32_t bound = std::max(IPRECO * IGMRES, NBCYCLE - done);
      const int32_t before = done;
      GMRESF(W, A, X, S, R, NI, NJ, NK, NV, NPTS, true, IAR, RELAX, NBRELAX, NBPRER, ICYCLE, NLEV,
             NC, NWCRS, NWFINE, IGMRES, IPRECO, bound, done, IOUT, idbgop, ITYPE, ISM, IGMS, target);
      if (norms_on) {
        last = residual_norms(R, words, cells);
        cycle_line(done, last);
        // bound is read back after the call: a zero there ends the loop as reaching the target
        // does.
        if (bound == 0 || last.rms <= target) break;
      }
      // A pass that spent nothing (a zero residual, or a breakdown in its first step) would be
      // repeated unchanged for ever.
      if (done >= NBCYCLE || done == before) break;
      CYCHK(done, S, X, R, NI, NJ, NK, NV);
    }
  }
  if (norms_on) {
    // A work array of a single level can be shorter than the six words of the norms (none at
    // all for IAR 0 without GMRES): only the words it has are written.
    const float norms[6] = {first.max, first.mean, first.rms, last.max, last.mean, last.rms};
    // The norms overwrite the start of the hierarchy, so they are stored only after the last
    // cycle. With LW <= 0 the real length is unknown and LWMIN takes its place.
    const int32_t room = std::min(6, LW > 0 ? LW : LWMIN);
    for (int32_t w = 0; w < room; ++w) W[w] = norms[w];
  }
}

}  // namespace braxo
