// The domain tables of a run (FGDOM): domain 1 is the main grid, every fine-grid volume object
// adds one embedded grid (2, 3, ...), at most MAX_DOMAINS in all. Per-domain tables are indexed
// [n] with n = 1..MAX_DOMAINS, per-domain-per-face tables [n][f] with the faces f = 1..6 north,
// south, east, west, high, low (odd faces the high side of y, x, z); entry 0 is unused. All
// entries are zero (false) at the start of the process and of every run.
//
// The per-domain sizes NXDOM, NYDOM, NZDOM, NXNYD, the slab distance NFMDOM, the slab pointers
// M0FDOM and the flag-word pointer L0FACD are the storage layout's own tables, named in
// finegrid/domain_sizes.hpp.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

inline constexpr int32_t MAX_DOMAINS = 10;
inline constexpr int32_t NFACES = 6;

// Number of domains of the run (domain 1 the main grid).
inline int32_t NUMDMN = 1;
// Domains defined by the object set-up: 1 plus the fine-grid volume objects.
inline int32_t NDOMFG = 0;

// The overall grid of a run with several domains.
struct OverallGrid {
  int32_t nx = 0, ny = 0, nz = 0, nxny = 0;
};
inline OverallGrid overall_grid;

// The fine-grid switch (CSG(3) is "FGEM") and its companion, a copy of LSG(5) read by the
// assembly; both set by the patch storage.
inline Logical LFGEM;
inline Logical LFGEM5;

// ---- Run-wide words -------------------------------------------------------------------------------
inline Logical FACEON[NFACES + 1];   // the face's direction has more than one main-grid cell
inline int32_t ICURF[NFACES + 1];    // the current cell's index towards each face: IY IY IX IX IZ IZ
inline int32_t NXMXD = 0, NYMXD = 0, NZMXD = 0;  // largest domain sizes over 1..NDOMFG
// Index step to the neighbour across face f, and +1 for the high faces N, E, H, -1 for S, W, L.
inline constexpr int32_t LKRLEN = 13;  // words of one interface link record
// Header pointer of each set of interface links (interface_links.hpp); set 1 is the only one.
inline constexpr int32_t LINK_SETS = 1;
inline int32_t L0STLN[LINK_SETS + 1];
// Active cells over all domains (the parent cells under embedded grids not counted); the
// assembly divides its residual factor by it when the run has several domains.
inline int32_t NCSOLV = 0;
// The stores of the solved variables' normalised residuals (TOTFG, L0TOTFG below) and of the
// stored variables' outer iteration counts.
inline int32_t L0NITR = 0;
// At least one embedded grid slides (fixed by the storage preliminaries for the whole run).
inline Logical LSLIDE;
inline int32_t IXOFF[NFACES + 1], IYOFF[NFACES + 1], IZOFF[NFACES + 1], ISIGNF[NFACES + 1];

// The main grid's fraction tables and extents, kept while another domain's are installed.
struct MainGridSave {
  int32_t xfrac = 0, nxfr1 = 0, yfrac = 0, nyfr1 = 0, zfrac = 0, nzfr1 = 0;
  float xulast = 0.0f, yvlast = 0.0f, zwlast = 0.0f;
};
inline MainGridSave main_grid_save;

// ---- Per domain -------------------------------------------------------------------------------------
inline int32_t PARDOM[MAX_DOMAINS + 1];   // parent domain (0 for domain 1)
inline Logical EMBED[MAX_DOMAINS + 1];    // placed in its parent and meshed
inline int32_t NCELLD[MAX_DOMAINS + 1];   // cells of the domain
inline int32_t L0VRFG[MAX_DOMAINS + 1];   // F(L0VRFG+k): location of stored variable k's values
inline int32_t L0PCF[MAX_DOMAINS + 1][18];  // solver arrays: 1-6 neighbours, 7 correction, 8 SU,
                                            // 9 AP, 10-17 solver work arrays

// ---- Per domain and face ----------------------------------------------------------------------------
inline int32_t IDLIM[MAX_DOMAINS + 1][NFACES + 1];   // boundary cell index: NY 1 NX 1 NZ 1
inline int32_t FINEF[MAX_DOMAINS + 1][NFACES + 1];   // refinement ratio relative to the parent
inline int32_t IPLIM[MAX_DOMAINS + 1][NFACES + 1];   // parent cells of the box at each face
inline Logical LFLINK[MAX_DOMAINS + 1][NFACES + 1];  // interface with the parent on that side
inline int32_t NBSLB[MAX_DOMAINS + 1][NFACES + 1];   // neighbour offset in slab storage
inline int32_t NBWFD[MAX_DOMAINS + 1][NFACES + 1];   // neighbour offset in whole-field numbering
inline int32_t L0CEN[MAX_DOMAINS + 1][NFACES + 1];   // cell centres of the face's direction
inline int32_t L0WID[MAX_DOMAINS + 1][NFACES + 1];   // cell widths of the face's direction
inline int32_t L0FRC[MAX_DOMAINS + 1][NFACES + 1];   // the domain's own fraction table
inline int32_t L0IFS[MAX_DOMAINS + 1][NFACES + 1];   // interface stores (SELIFS)
inline int32_t L0QDF[MAX_DOMAINS + 1][NFACES + 1];   // convection-flux stores (SELQDF)
inline float VSLIDE[MAX_DOMAINS + 1][NFACES + 1];    // sliding velocity of the domain by face
inline int32_t NTURN[MAX_DOMAINS + 1][NFACES + 1];   // steps after which VSLIDE changes sign

// The grid lines of domain n as the field file carries them, a = 1..6: the cell centres of the
// directions x, y and z (lengths NX, NY, NZ of the domain), then their cell widths (L0CEN and
// L0WID of the faces east, north, high); 0 while the domain's mesh is not built. Its six flags
// are its interfaces with the parent on the faces 1..6 (LFLINK).
inline constexpr int32_t GRID_LINE_FACES[4] = {0, 3, 1, 5};
inline int32_t& domain_grid_line(int32_t n, int32_t a) {
  return a <= 3 ? L0CEN[n][GRID_LINE_FACES[a]] : L0WID[n][GRID_LINE_FACES[a - 3]];
}
inline Logical& domain_flag(int32_t n, int32_t a) { return LFLINK[n][a]; }

// The whole-field store of the solved variables' residual references of every domain (TOTFG),
// made by the fine-grid storage preliminaries; 0 until they have run.
inline int32_t L0TOTFG = 0;
inline const PerRun domain_tables_per_run{
    NUMDMN, NDOMFG, overall_grid, LFGEM, LFGEM5, FACEON, ICURF, NXMXD, NYMXD, NZMXD, L0STLN, NCSOLV,
    L0NITR, LSLIDE, IXOFF, IYOFF, IZOFF, ISIGNF, main_grid_save, PARDOM, EMBED, NCELLD, L0VRFG,
    L0PCF, IDLIM, FINEF, IPLIM, LFLINK, NBSLB, NBWFD, L0CEN, L0WID, L0FRC, L0IFS, L0QDF, VSLIDE,
    NTURN, L0TOTFG};
inline int32_t& L0TOTF = L0TOTFG;

}  // namespace braxo
