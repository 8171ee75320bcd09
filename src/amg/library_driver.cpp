// MGSOLV, MGCHCK, MGUNIT, MGLVER, MGSIZE: the library's entry, its checks and its sizing.
#include "amg/library_driver.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "amg/coarse_operator.hpp"
#include "amg/dilu_setup.hpp"
#include "amg/equation_scaling.hpp"
#include "amg/gmres.hpp"
#include "amg/grid_levels.hpp"
#include "amg/library_messages.hpp"
#include "amg/multigrid_cycle.hpp"
#include "amg/residuals.hpp"

namespace braxo {

namespace {

struct Norms {
  float max = 0.0f, mean = 0.0f, rms = 0.0f;
};

// max |R|, and the sums of |R| and R^2 over all words divided by the number of points (in
// double precision).
Norms residual_norms(const float* R, int32_t words, int32_t points) {
  double largest = 0.0, sum = 0.0, squares = 0.0;
  for (int32_t w = 0; w < words; ++w) {
    const double r = R[w];
    largest = std::max(largest, std::fabs(r));
    sum += std::fabs(r);
    squares += r * r;
  }
  return {static_cast<float>(largest), static_cast<float>(sum / points),
          static_cast<float>(std::sqrt(squares / points))};
}

// The control words of one call.
struct Controls {
  int32_t NI, NJ, NK, NV, NPTS, IOUT, ICYCLE, NBGRID, NBCYCLE, NBRELAX, IGMRES, IPRECO, IAR, ISM,
      NBPRER, idbgop, ITYPE, IGMS;
  bool printing, negate;
  float RESFAC, RELAX;
  // Sizes from MGCHCK.
  int32_t NC = 0, NWFINE = 0, NWCRS = 0, NLEV = 0, LWMIN = 0;
};

Controls read_controls(const float* CTRL) {
  auto word = [&](int32_t k) { return static_cast<int32_t>(CTRL[k - 1]); };
  Controls c{};
  c.NI = word(1), c.NJ = word(2), c.NK = word(3), c.NV = word(4), c.NPTS = word(5);
  c.printing = word(6) > 0;
  c.IOUT = std::abs(word(6));
  c.ICYCLE = word(7), c.NBGRID = word(8), c.NBCYCLE = word(9), c.NBRELAX = word(10);
  c.negate = word(11) == 0;
  c.IGMRES = word(12), c.IPRECO = word(13), c.IAR = word(14), c.ISM = word(15);
  c.RESFAC = CTRL[15];
  c.RELAX = CTRL[16];
  c.NBPRER = word(19), c.idbgop = word(20), c.ITYPE = word(21), c.IGMS = word(22);
  return c;
}

void scale_member(int32_t IAR, float* A, float* V, const LevelSize& s, int32_t NPTS) {
  switch (IAR) {
    case 1: SCALE1(A, V, s.ni, s.nj, s.nk, NPTS); break;
    case 2: SCALE2(A, V, s.ni, s.nj, s.nk, NPTS); break;
    case 3: SCALE3(A, V, s.ni, s.nj, s.nk, NPTS); break;
    case 4: SCALE4(A, V, s.ni, s.nj, s.nk, NPTS); break;
    case 5: SCALE5(A, V, s.ni, s.nj, s.nk, NPTS); break;
    default: break;
  }
}

// Steps 5 and 6: the scaled finest system, then every coarse operator, each from the scaled
// operator of the level above, scaled in turn with its factors left in its vector 1.
void build_hierarchy(const Controls& c, float* W, float* A, float* S) {
  const LevelSize finest{c.NI, c.NJ, c.NK};
  if (c.negate) NEGNBR(A, c.NC, c.NPTS, c.NI, c.NJ, c.NK);
  if (c.IAR == 0) {
    SCALE0(A, S, A, false, c.NI, c.NJ, c.NK, c.NPTS, c.NV);
  } else {
    scale_member(c.IAR, A, S, finest, c.NPTS);
  }
  for (int32_t L = 2; L <= c.NLEV; ++L) {
    const LevelSize fine = level_size(c.NI, c.NJ, c.NK, L - 1);
    const LevelSize coarse = level_size(c.NI, c.NJ, c.NK, L);
    const LevelItems items =
        level_items(W, c.NI, c.NJ, c.NK, c.NV, c.NC, c.NPTS, c.NWFINE, c.NWCRS, L);
    const float* finer =
        L == 2 ? A
               : level_items(W, c.NI, c.NJ, c.NK, c.NV, c.NC, c.NPTS, c.NWFINE, c.NWCRS, L - 1).a;
    CGOPER(finer, items.a, c.ITYPE, fine.ni, fine.nj, fine.nk, coarse.ni, coarse.nj, coarse.nk,
           c.NPTS, c.NC, L - 1);
    rebalance_coarse_operator(items.a, c.IAR, fine.ni, fine.nj, fine.nk, coarse.ni, coarse.nj,
                              coarse.nk, c.NPTS);
    std::fill_n(items.b, c.NV * coarse.cells(), 1.0f);
    if (c.IAR >= 1) scale_member(c.IAR, items.a, items.b, coarse, c.NPTS);
  }
}

// Step 7: the smoother of every level, after all coarse operators (the finest level's IAR 0
// set-up overwrites the centre blocks the coarse operators were built from). Every level takes
// RELAX. (A factor falling with the level, 1 - (1 - RELAX) 2^(L-1), shifts the DILU diagonal of
// the unit-diagonal coarse rows by 0.05 2^(L-1) for RELAX 0.95: 12.8 on the ninth level of a
// 512 x 512 grid, where the factor is -11.8. So damped, the smoother of the velocity-pressure
// rows, which are not definite, raises their residual instead of lowering it, and the cycle
// throws the coarse levels' corrections away; on balanced coarse operators the plain factor
// smooths every level, and their cycles gain a factor of 3 or more each from 128 x 128 to
// 1024 x 1024 cells.)
void prepare_smoothers(const Controls& c, float* W, float* A) {
  for (int32_t L = 1; L <= c.NLEV; ++L) {
    float factor = c.RELAX;
    RLXLEV(L, factor);
    const LevelSize s = level_size(c.NI, c.NJ, c.NK, L);
    const LevelItems items =
        L == 1 ? LevelItems{A, nullptr, nullptr, nullptr, W}
               : level_items(W, c.NI, c.NJ, c.NK, c.NV, c.NC, c.NPTS, c.NWFINE, c.NWCRS, L);
    switch (c.IAR) {
      case 0: DILUF0(items.a, items.d, factor, s.ni, s.nj, s.nk, c.NPTS, c.NV, L == 1); break;
      case 1: DILUF1(items.a, items.d, factor, s.ni, s.nj, s.nk, c.NPTS); break;
      case 2: DILUF2(items.a, items.d, factor, s.ni, s.nj, s.nk, c.NPTS); break;
      case 3: DILUF3(items.a, items.d, factor, s.ni, s.nj, s.nk, c.NPTS); break;
      case 4: DILUF4(items.a, items.d, factor, s.ni, s.nj, s.nk, c.NPTS); break;
      case 5: DILUF5(items.a, items.d, factor, s.ni, s.nj, s.nk, c.NPTS); break;
      default: break;
    }
    if (L == 1) continue;
    switch (c.IAR) {
      case 1: PUTDG1(items.a, items.b, s.ni, s.nj, s.nk, c.NPTS); break;
      case 2: PUTDG2(items.a, items.b, s.ni, s.nj, s.nk, c.NPTS); break;
      case 3: PUTDG3(items.a, items.b, s.ni, s.nj, s.nk, c.NPTS); break;
      case 4: PUTDG4(items.a, items.b, s.ni, s.nj, s.nk, c.NPTS); break;
      case 5: PUTDG5(items.a, items.b, s.ni, s.nj, s.nk, c.NPTS); break;
      default: break;
    }
  }
}

// Steps 8 to 11: the initial residual and the cycles, plain or GMRES-accelerated, with the
// residual norms when printing is on or RESFAC > 0.
void run_cycles(const Controls& c, float* W, const float* A, float* X, const float* S, float* R,
                Norms& first, Norms& last) {
  MultigridRecord& record = multigrid_record;
  const int32_t points = c.NI * c.NJ * c.NK, words = c.NV * points;
  residual_of_arrangement(c.IAR, A, S, X, R, c.NI, c.NJ, c.NK, c.NPTS, c.NV, true);
  const bool norms_on = c.printing || c.RESFAC > 0.0f;
  // Without norms there is no target: 0.0 asks GMRES for no test of its own either.
  record.target = 0.0f;
  auto cycle_line = [&](int32_t cycle, const Norms& n) {
    if (c.printing) multigrid_line(c.IOUT, "(I6,3E12.4)", {cycle, n.max, n.mean, n.rms});
  };
  if (norms_on) {
    first = last = residual_norms(R, words, points);
    record.target = c.RESFAC * first.rms;
    cycle_line(0, first);
  }
  const float target = record.target;
  if (c.IGMRES == 0) {
    for (int32_t cycle = 1; cycle <= c.NBCYCLE; ++cycle) {
      MGCYCL(W, A, X, S, R, c.NI, c.NJ, c.NK, c.NV, c.NPTS, true, c.IAR, c.RELAX, c.NBRELAX,
             c.NBPRER, c.ICYCLE, c.NLEV, c.IOUT, c.NC, c.NWCRS, c.NWFINE, c.idbgop, c.ITYPE, c.ISM,
             c.IGMS);
      if (norms_on) {
        last = residual_norms(R, words, points);
        cycle_line(cycle, last);
        if (last.rms <= target) break;
      }
      CYCHK(cycle, S, X, R, c.NI, c.NJ, c.NK, c.NV);
    }
    return;
  }
  // A budget of no cycles runs no GMRES pass either.
  int32_t done = 0;
  while (done < c.NBCYCLE) {
    int32_t bound = std::max(c.IPRECO * c.IGMRES, c.NBCYCLE - done);
    const int32_t before = done;
    GMRESF(W, A, X, S, R, c.NI, c.NJ, c.NK, c.NV, c.NPTS, true, c.IAR, c.RELAX, c.NBRELAX,
           c.NBPRER, c.ICYCLE, c.NLEV, c.NC, c.NWCRS, c.NWFINE, c.IGMRES, c.IPRECO, bound, done,
           c.IOUT, c.idbgop, c.ITYPE, c.ISM, c.IGMS, target);
    if (norms_on) {
      last = residual_norms(R, words, points);
      cycle_line(done, last);
      if (bound == 0 || last.rms <= target) break;
    }
    // A pass that spent nothing (a zero residual, or a breakdown in its first step) would be
    // repeated unchanged for ever when no test above ends the loop.
    if (done == before) break;
    if (done >= c.NBCYCLE) break;
    CYCHK(done, S, X, R, c.NI, c.NJ, c.NK, c.NV);
  }
}

}  // namespace

void check_driver_settings(const float* CTRL, int32_t IUNIT) {
  const Controls c = read_controls(CTRL);
  if (c.ITYPE != 0 && c.ITYPE != 1)
    multigrid_refuse(IUNIT, {"RARUR", "EXPECTS", "ITYPE=0", "OR", "ITYPE=1"});
  if (!(c.RELAX > 0.0f)) multigrid_refuse(IUNIT, {"RARUR", "EXPECTS", "0<RELAX"});
  if (c.NBCYCLE < 0) multigrid_refuse(IUNIT, {"RARUR", "EXPECTS", "0<NBCYCLE"});
  if (c.ICYCLE != 0 && c.ICYCLE != 1)
    multigrid_refuse(IUNIT, {"RARUR", "EXPECTS", "ICYCLE=0", "OR", "ICYCLE=1"});
  if (c.NBRELAX < 0) multigrid_refuse(IUNIT, {"RARUR", "EXPECTS", "0<NBRELA"});
}

void MGUNIT(int32_t IUNIT) { multigrid_unit = IUNIT; }

float MGLVER() { return 1.82f; }

void MGCHCK(int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS, int32_t NV, int32_t IAR, int32_t LW,
            int32_t NBGRID, int32_t ISM, int32_t IGMRES, int32_t IGMS, int32_t IOUT, int32_t& NC,
            int32_t& NWFINE, int32_t& NWCRS, int32_t& NLEV, int32_t& LWMIN) {
  const int32_t unit = IOUT > 0 ? IOUT : 6;
  NC = NCBLK(IAR, NV);
  NWFINE = (IAR != 0 ? NV * NV : 0) + (IGMRES > 0 ? 2 * IGMRES * NV : 0);
  NWCRS = NV * NV + (IGMS > 0 ? 2 * IGMS * NV : 0);
  auto expect = [&](bool ok, std::initializer_list<std::string_view> words) {
    if (!ok) multigrid_refuse(unit, words);
  };
  expect(NI > 0, {"RARUR", "EXPECTS", "NI>0"});
  expect(NJ > 0, {"RARUR", "EXPECTS", "NJ>0"});
  expect(NK > 0, {"RARUR", "EXPECTS", "NK>0"});
  expect(NV <= 10, {"RARUR", "EXPECTS", "NV<11"});
  // No values, or an arrangement the library has no routines for, would give negative sizes or
  // a "solution" that nothing computed.
  expect(NV > 0, {"RARUR", "EXPECTS", "NV>0"});
  expect(NPTS == 27 || NPTS == 9 || NPTS == 7 || NPTS == 3 || NPTS == 5,
         {"RARUR", "EXPECTS", "NPTS=3", "OR", "5", "OR", "7", "OR", "9", "OR", "27"});
  expect(IAR >= 0 && IAR <= 5,
         {"RARUR", "EXPECTS", "IAR=0", "OR", "1", "OR", "2", "OR", "3", "OR", "4", "OR", "5"});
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
  NLEV = NBGRID > 0 ? std::min(NBGRID, most) : std::max(1, NBGRID + most);
  // The length LEVPTR(NLEV + 1, 1) - 1, summed in 64 bits: a grid whose hierarchy no work array
  // can hold gets the largest length, which no caller can supply.
  const int64_t per_point = static_cast<int64_t>(NC) * NPTS + 3 * NV + NWCRS;
  int64_t length = static_cast<int64_t>(NWFINE) * NI * NJ * NK;
  for (int32_t L = 2; L <= NLEV; ++L) {
    const LevelSize s = level_size(NI, NJ, NK, L);
    length += static_cast<int64_t>(s.ni) * s.nj * s.nk * per_point;
  }
  LWMIN = static_cast<int32_t>(std::min<int64_t>(length, std::numeric_limits<int32_t>::max()));
  if (LW > 0 && LW < LWMIN) {
    multigrid_fail(unit, "(9(1X,A),I12)",
                   {"RARUR", "EXPECTS", "A", "MINIMUM", "WORK", "ARRAY", "LENGHT", "OF", ":", LWMIN});
  }
}

int32_t MGSIZE(int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS, int32_t NV, int32_t IAR,
               int32_t NBGRID, int32_t ISM, int32_t IGMRES, int32_t IGMS, int32_t IUNIT) {
  int32_t NC, NWFINE, NWCRS, NLEV, LWMIN;
  MGCHCK(NI, NJ, NK, NPTS, NV, IAR, -1, NBGRID, ISM, IGMRES, IGMS, IUNIT, NC, NWFINE, NWCRS, NLEV,
         LWMIN);
  return LWMIN;
}

void MGSOLV(float* W, float* A, float* X, float* S, float* R, const float* CTRL, int32_t LW) {
  Controls c = read_controls(CTRL);
  MGUNIT(c.IOUT);
  MGCHCK(c.NI, c.NJ, c.NK, c.NPTS, c.NV, c.IAR, LW, c.NBGRID, c.ISM, c.IGMRES, c.IGMS, c.IOUT, c.NC,
         c.NWFINE, c.NWCRS, c.NLEV, c.LWMIN);
  check_driver_settings(CTRL, c.IOUT);
  MultigridRecord& record = multigrid_record;
  record.nc = c.NC, record.nwfine = c.NWFINE, record.nwcrs = c.NWCRS, record.nlev = c.NLEV;
  record.lwmin = c.LWMIN, record.nbrelax = c.NBRELAX, record.iout = c.IOUT;
  if (c.printing) {
    multigrid_line(c.IOUT, "(2X,A5,6X,A3,8X,A4,8X,A3,6X,A9)",
                   {"cycle", "max", "mean", "rms", "residuals"});
  }
  build_hierarchy(c, W, A, S);
  prepare_smoothers(c, W, A);
  Norms first, last;
  run_cycles(c, W, A, X, S, R, first, last);
  if (!c.printing && !(c.RESFAC > 0.0f)) return;
  const float norms[6] = {first.max, first.mean, first.rms, last.max, last.mean, last.rms};
  for (int32_t k = 0; k < 3; ++k) {
    record.first[k] = norms[k];
    record.last[k] = norms[3 + k];
  }
  // A work array of a single level can be shorter than the six words of the norms (none at all
  // for IAR 0 without GMRES): only the words it has are written.
  const int32_t room = std::min(6, LW > 0 ? LW : c.LWMIN);
  for (int32_t w = 0; w < room; ++w) W[w] = norms[w];
}

}  // namespace braxo
