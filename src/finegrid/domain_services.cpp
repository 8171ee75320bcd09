// The services of the domain tables: active ranges, the exclusion bit, switching the grid
// settings to a domain, neighbour offsets, patches re-ranged to it and the small accessors.
#include "finegrid/domain_addressing.hpp"
#include "finegrid/domain_services.hpp"

#include <algorithm>
#include <cmath>

#include "control/env/system_routines.hpp"
#include "control/env/trace.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_passes.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {
namespace {

// Set in a cell's flag word while the cell is left out of the solution of the variable that SCLDMN
// last prepared.
constexpr int32_t EXCLUDED_BIT = 31;
constexpr int32_t SOLID_BIT = 13, VACANT_BIT = 14, POROUS_BIT = 15;

// Flag words lie in the float array F but are read and written as integers; i is the domain's
// whole-field cell number, counted from 1.
int32_t flag_word(int32_t n, int32_t i) { return word_int(int64_t{L0FACD[n]} + i); }
void set_flag_bit(int32_t n, int32_t i, bool on) {
  int32_t w = flag_word(n, i);
  if (on) {
    BITSET(w, EXCLUDED_BIT);
  } else {
    BITCLR(w, EXCLUDED_BIT);
  }
  set_word_int(int64_t{L0FACD[n]} + i, w);
}

bool is_velocity_of(int32_t ivar, int32_t face) { return VELFCE(ivar) == face; }

// Clears bit 31 of the active cells of domain n for variable ivar, leaving solid cells and, for a
// velocity, the last cell of its direction and cells with a solid positive neighbour excluded.
void clear_active_cells(int32_t ivar, int32_t n) {
  // Zero for a variable that is no velocity, so the staggered tests below are skipped and only
  // solid cells stay excluded.
  const int32_t k = VELFCE(ivar);
  const ActiveLimits a = active_limits(ivar, n);
  for (int32_t iz = a.izf; iz <= a.izl; ++iz) {
    for (int32_t ix = a.ixf; ix <= a.ixl; ++ix) {
      for (int32_t iy = a.iyf; iy <= a.iyl; ++iy) {
        const int32_t i = domain_cell(n, ix, iy, iz);
        if (DOMBLK(n, i, false)) continue;
        if (k > 0) {
          SETCUR_CELL(ix, iy, iz);
          // The last-cell test must come first: it stops the neighbour's flag word from being read
          // beyond the domain's end in that direction.
          if (ICURF[k] == IDLIM[n][k] || DOMBLK(n, i + NBWFD[n][k], false)) continue;
        }
        set_flag_bit(n, i, false);
      }
    }
  }
}

// Sets bit 31 of the parent cells under embedded domain n; a velocity's box reaches one cell
// further on the low side of its own direction.
void exclude_parent_box(int32_t ivar, int32_t n) {
  // The IPLIM box is in the parent's indices, odd faces holding the high ends and even faces the
  // low ones. A velocity sits on its cell's high face, so the cell just below the box has its
  // velocity on the box's edge and is excluded as well.
  const int32_t p = PARDOM[n];
  int32_t ixf = IPLIM[n][4], iyf = IPLIM[n][2], izf = IPLIM[n][6];
  const int32_t ixl = IPLIM[n][3], iyl = IPLIM[n][1], izl = IPLIM[n][5];
  if (is_velocity_of(ivar, 3)) --ixf;
  if (is_velocity_of(ivar, 1)) --iyf;
  if (is_velocity_of(ivar, 5)) --izf;
  for (int32_t iz = izf; iz <= izl; ++iz)
    for (int32_t ix = ixf; ix <= ixl; ++ix)
      for (int32_t iy = iyf; iy <= iyl; ++iy) set_flag_bit(p, domain_cell(p, ix, iy, iz), true);
}

template <const int32_t (&offsets)[MAX_DOMAINS + 1][NFACES + 1]>
float derivative(int32_t a, int32_t i, int32_t f, int32_t n, const float* x, bool l) {
  // ICURF must already hold the indices of cell i, normally through SETCUR_CELL. Here a is the
  // value's place in F, while i is always the whole-field number, because the flag words are
  // numbered that way even when the offsets are those of slab storage.
  const int32_t at = ICURF[f];
  // A side is off at the domain's end or where its neighbour is blocked in the sense of DOMBLK's
  // l. With one side off the other side's difference serves alone, and with both off the gradient
  // is zero.
  const bool low_off = at == IDLIM[n][f + 1] || DOMBLK(n, i + NBWFD[n][f + 1], l);
  const bool high_off = at == IDLIM[n][f] || DOMBLK(n, i + NBWFD[n][f], l);
  if (low_off && high_off) return 0.0f;
  const float phi0 = F[a];
  const float x0 = x[f];
  auto high = [&] {
    return (F[a + offsets[n][f]] - phi0) / (cell_centre(n, f, at + 1) - x0);
  };
  auto low = [&] {
    return (phi0 - F[a + offsets[n][f + 1]]) / (x0 - cell_centre(n, f, at - 1));
  };
  if (low_off) return high();
  if (high_off) return low();
  // The plain mean of the two one-sided slopes, not weighted by spacing: slopes 2 and 4 give 3
  // even on an uneven grid.
  return 0.5f * (high() + low());
}

}  // namespace

// For limits 1..10 along y with both sides linked, an ordinary variable gets 3..8 and the y
// velocity 2..8. Without links the ordinary variable keeps 1..10 and the y velocity gets 1..9.
ActiveLimits active_limits(int32_t ivar, int32_t n) {
  const auto& lim = IDLIM[n];
  const auto& link = LFLINK[n];
  ActiveLimits a{lim[4], lim[3], lim[2], lim[1], lim[6], lim[5]};
  // The two extra cells of an interface side belong to the parent's solution.
  if (link[1]) a.iyl -= 2;
  if (link[2]) a.iyf += 2;
  if (link[3]) a.ixl -= 2;
  if (link[4]) a.ixf += 2;
  if (link[5]) a.izl -= 2;
  if (link[6]) a.izf += 2;
  // A velocity sits on the high face of its cell: one cell less is excluded on a low interface,
  // and the domain's outer high boundary face is not solved.
  auto own = [&](int32_t hi, int32_t& first, int32_t& last) {
    // Replaces the +2 made above, so these calls must follow the link adjustments; a linked high
    // side keeps its -2.
    if (link[hi + 1]) first = lim[hi + 1] + 1;
    if (!link[hi]) last = lim[hi] - 1;
  };
  // FACEON keeps a direction that is switched off out of this: a range 1..1 without links would
  // otherwise end at 0 and leave no active cells.
  if (is_velocity_of(ivar, 3) && FACEON[3]) own(3, a.ixf, a.ixl);
  if (is_velocity_of(ivar, 1) && FACEON[1]) own(1, a.iyf, a.iyl);
  if (is_velocity_of(ivar, 5) && FACEON[5]) own(5, a.izf, a.izl);
  return a;
}

void GETFGS(int32_t ivar, int32_t n, int32_t& ixf, int32_t& ixl, int32_t& iyf, int32_t& iyl,
            int32_t& izf, int32_t& izl) {
  const ActiveLimits a = active_limits(ivar, n);
  ixf = a.ixf, ixl = a.ixl, iyf = a.iyf, iyl = a.iyl, izf = a.izf, izl = a.izl;
}

// The three passes must keep this order. Everything is excluded first, then each domain's active
// cells are cleared, and only then are the boxes under embedded grids set again; clearing a parent
// later would reopen the cells its embedded grid covers.
void SCLDMN(int32_t ivar) {
  if (FLAG) BANNER(1, "SCLDMN", 0);
  for (int32_t n = 1; n <= NDOMFG; ++n)
    for (int32_t i = 1; i <= NCELLD[n]; ++i) set_flag_bit(n, i, true);
  for (int32_t n = 1; n <= NDOMFG; ++n) clear_active_cells(ivar, n);
  for (int32_t n = 1; n <= NDOMFG; ++n)
    if (EMBED[n]) exclude_parent_box(ivar, n);
  if (FLAG) BANNER(2, "scldmn", 0);
}

// Mode 1 saves the main grid's settings and mode 2 restores them; other values switch to domain
// IDMN without saving, so mode 1 has to come before the first switch.
void DOMSWP(int32_t mode) {
  MainGridSave& s = main_grid_save;
  if (mode == 1) {
    s = {XFRAC, NXFR1, YFRAC, NYFR1, ZFRAC, NZFR1, XULAST, YVLAST, ZWLAST};
  } else if (mode == 2) {
    XFRAC = s.xfrac, NXFR1 = s.nxfr1, YFRAC = s.yfrac, NYFR1 = s.nyfr1;
    ZFRAC = s.zfrac, NZFR1 = s.nzfr1;
    XULAST = s.xulast, YVLAST = s.yvlast, ZWLAST = s.zwlast;
  } else {
    const int32_t d = IDMN;
    XFRAC = L0FRC[d][3], NXFR1 = IDLIM[d][3];
    YFRAC = L0FRC[d][1], NYFR1 = IDLIM[d][1];
    ZFRAC = L0FRC[d][5], NZFR1 = IDLIM[d][5];
    XULAST = DOMEXT_OF(d, 3), YVLAST = DOMEXT_OF(d, 1), ZWLAST = DOMEXT_OF(d, 5);
  }
}

void DOMINI() {
  for (int32_t n = 1; n <= NUMDMN; ++n) {
    const int32_t ny = IDLIM[n][1], nfm = NFMDOM[n];
    // In slab storage iy runs fastest, then ix, then the slab: with NY = 20 the x neighbours are
    // 20 words away. IDLIM and NFMDOM must be set beforehand.
    const int32_t offsets[NFACES + 1] = {0, 1, -1, ny, -ny, nfm, -nfm};
    for (int32_t f = 1; f <= NFACES; ++f) NBSLB[n][f] = offsets[f];
  }
}

float DOMVAL(int32_t ivar) {
  const int32_t f = VELFCE(ivar);
  return f == 0 ? 0.0f : VSLIDE[IDMN][f];
}

void FILTFG() {
  if (L0TOTFG == 0) return;
  for (int32_t k = 1; k <= NSOL; ++k) F[L0TOTFG + ISOLF(NSLVAR(k))] = 1.1f;
}

// Finds the cells whose centres lie between a and b, within a small tolerance. A direction of one
// cell gives 1..1 whatever a, b and l are.
void FGLOCX(int32_t n, float a, float b, int32_t& i1, int32_t& i2, int32_t f, bool l) {
  const int32_t m = IDLIM[n][f];
  if (m == 1) {
    i1 = i2 = 1;
    return;
  }
  i1 = m;
  for (int32_t i = 1; i <= m; ++i) {
    if (cell_centre(n, f, i) > a - 1.0e-4f) {
      i1 = i;
      break;
    }
  }
  i2 = 1;
  for (int32_t i = m; i >= 1; --i) {
    if (cell_centre(n, f, i) < b + 1.0e-4f * cell_width(n, f, i)) {
      i2 = i;
      break;
    }
  }
  // An interval that falls between two centres leaves i1 one above i2. With centres 0.5, 1.5, 2.5
  // and the interval 0.6 to 1.2, i1 = 2 and i2 = 1, and both become 1.
  i1 = std::min(i1, i2);
  // Without l, a single cell counts only if its centre is strictly inside; the example above then
  // returns 1..0, an empty range that loops pass over.
  if (!l && i1 == i2) {
    const float c = cell_centre(n, f, i1);
    if (!(a < c && c < b)) --i2;
  }
}

float FGDRVS(int32_t a, int32_t i, int32_t f, int32_t n, const float* x, bool l) {
  return derivative<NBSLB>(a, i, f, n, x, l);
}
float FGDRVW(int32_t a, int32_t i, int32_t f, int32_t n, const float* x, bool l) {
  return derivative<NBWFD>(a, i, f, n, x, l);
}

float DOMEXT_OF(int32_t n, int32_t f) {
  const int32_t m = IDLIM[n][f];
  // Measured between the outer faces, half a width beyond the first and last centres: centres 0.5
  // to 9.5 with widths 1 give 10.
  return (cell_centre(n, f, m) + 0.5f * cell_width(n, f, m)) -
         (cell_centre(n, f, 1) - 0.5f * cell_width(n, f, 1));
}

// Gives the odd, high face of the velocity's direction, so that the result + 1 is the low face; 0
// serves callers as the mark of a variable that is no velocity.
int32_t VELFCE(int32_t ivar) {
  switch (ivar) {
    case 3: case 4: return 3;
    case 5: case 6: return 1;
    case 7: case 8: return 5;
    default: return 0;
  }
}

void SETCUR_CELL(int32_t ix, int32_t iy, int32_t iz) {
  // Both faces of a direction get the same index, so ICURF can be read with either face number.
  ICURF[1] = ICURF[2] = iy;
  ICURF[3] = ICURF[4] = ix;
  ICURF[5] = ICURF[6] = iz;
}

int32_t DOMLOC(int32_t n, int32_t ivar) { return word_nint(int64_t{L0VRFG[n]} + ISTOF(ivar)); }

bool DOMBLK(int32_t n, int32_t i, bool l) {
  const int32_t w = flag_word(n, i);
  // The two modes test different bits: with l set, a cell that has only the solid bit does not
  // count as blocked.
  return l ? BITTST(w, VACANT_BIT) || BITTST(w, POROUS_BIT) : BITTST(w, SOLID_BIT);
}
bool DOMVAC(int32_t n, int32_t i) { return BITTST(flag_word(n, i), VACANT_BIT); }
bool DOMSHT(int32_t n, int32_t i, int32_t k, bool l) {
  const int32_t w = flag_word(n, i);
  // The bit IBO[k] counts in both modes, bit k itself only when l is false.
  return BITTST(w, IBO[k]) || (!l && BITTST(w, k));
}

bool DOMMOV(int32_t n) {
  return std::fabs(VSLIDE[n][1]) > 0.0f || std::fabs(VSLIDE[n][3]) > 0.0f ||
         std::fabs(VSLIDE[n][5]) > 0.0f;
}
bool DOMSLF(int32_t n, int32_t f) { return std::fabs(VSLIDE[n][f]) > 0.0f; }

namespace {
// Faces 1, 3, 5 := the domain's entries of three K-pointer words; faces 2, 4, 6 the same.
void select_by_direction(int32_t (&table)[NFACES + 1], int32_t n, const int32_t& y,
                         const int32_t& x, const int32_t& z) {
  using layout::kword;
  // The order is y, x, z because faces 1 and 2 lie along y, 3 and 4 along x, 5 and 6 along z.
  table[1] = table[2] = KPTRDM[n][kword(y)];
  table[3] = table[4] = KPTRDM[n][kword(x)];
  table[5] = table[6] = KPTRDM[n][kword(z)];
}
}  // namespace

void SELIFS(int32_t n, int32_t m) {
  if (m == 1) {
    select_by_direction(L0IFS[n], n, I1N, I1E, I1H);
  } else {
    select_by_direction(L0IFS[n], n, I2N, I2E, I2H);
  }
}

void SELQDF(bool l) {
  for (int32_t n = 1; n <= NDOMFG; ++n) {
    if (l) {
      select_by_direction(L0QDF[n], n, IQDV, IQDU, IQDW);
    } else {
      select_by_direction(L0QDF[n], n, IQDV2, IQDU2, IQDW2);
    }
  }
}

void SELPCF(bool l) {
  using layout::kword;
  for (int32_t n = 1; n <= NDOMFG; ++n) {
    const int32_t* words[9] = {&IPAN, &IPAS, &IPAE, &IPAW, &IPAH, &IPAL, nullptr, &IPSU, &IPAP};
    const int32_t* second[9] = {&IPAN2, &IPAS2, &IPAE2, &IPAW2, &IPAH2, &IPAL2,
                                nullptr, &IPSU2, &IPAP2};
    for (int32_t k = 1; k <= 9; ++k) {
      const int32_t* w = (l ? words : second)[k - 1];
      // Entry 7, which solver_array reads as X, has no pointer in either set and keeps its earlier
      // value.
      if (w != nullptr) L0PCF[n][k] = KPTRDM[n][kword(*w)];
    }
  }
}

void clear_domain_tables() {
  // One domain, the main grid, remains, whereas NDOMFG = 0 makes the loops over the solved domains
  // do nothing until it is set again.
  NUMDMN = 1;
  NDOMFG = 0;
  overall_grid = {};
  LFGEM = false;
  LFGEM5 = false;
  LSLIDE = false;
  for (int32_t f = 0; f <= NFACES; ++f) {
    FACEON[f] = false, ICURF[f] = 0;
    IXOFF[f] = IYOFF[f] = IZOFF[f] = ISIGNF[f] = 0;
  }
  NXMXD = NYMXD = NZMXD = 0;
  main_grid_save = {};
  // Runs over the full table size, not the current domain count, so no entry of a domain from an
  // earlier set-up survives.
  for (int32_t n = 0; n <= MAX_DOMAINS; ++n) {
    PARDOM[n] = 0, EMBED[n] = false, NCELLD[n] = 0, L0VRFG[n] = 0;
    for (int32_t& w : L0PCF[n]) w = 0;
    for (int32_t f = 0; f <= NFACES; ++f) {
      IDLIM[n][f] = FINEF[n][f] = IPLIM[n][f] = 0;
      LFLINK[n][f] = false;
      NBSLB[n][f] = NBWFD[n][f] = 0;
      L0CEN[n][f] = L0WID[n][f] = L0FRC[n][f] = L0IFS[n][f] = L0QDF[n][f] = 0;
      VSLIDE[n][f] = 0.0f;
      NTURN[n][f] = 0;
    }
  }
  L0TOTFG = 0;
  L0NITR = 0;
  for (int32_t& l : L0STLN) l = 0;
  NCSOLV = 0;
}

}  // namespace braxo
