// Services of the domain tables: the active index range of a variable in a domain, the exclusion
// bit 31 of the domains' cell flag words, switching the grid settings to a domain, the slab
// neighbour offsets, ordinary patches re-ranged to the current domain, the sliding velocity,
// coordinate location, derivatives next to blocked cells and the small accessors.
//
// Domains are numbered 1..NDOMFG, faces 1..6 (north, south, east, west, high, low; odd faces the
// high side). A cell number I is domain-local whole-field numbering:
// IY + (IX-1)*NYDOM(n) + (IZ-1)*NXNYD(n). Nothing here checks its arguments: every index comes
// from the tables.
#pragma once

#include <cstdint>

#include "finegrid/domain_sizes.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo {

// Active index limits of variable ivar in domain n: the domain's cells less the two extra cells
// of every interface side, and for a velocity in an active direction its own-direction ends.
struct ActiveLimits {
  int32_t ixf = 0, ixl = 0, iyf = 0, iyl = 0, izf = 0, izl = 0;
};
void GETFGS(int32_t ivar, int32_t n, int32_t& ixf, int32_t& ixl, int32_t& iyf, int32_t& iyl,
            int32_t& izf, int32_t& izl);
ActiveLimits active_limits(int32_t ivar, int32_t n);

// Sets bit 31 of the cell flag words of every domain for the cells that take no part in the
// solution of variable ivar: outside the active range, solid, and the parent cells under an
// embedded grid.
void SCLDMN(int32_t ivar);

// mode 1 saves the main grid's fraction tables and extents, 2 restores them, any other value
// installs those of the current domain IDMN.
void DOMSWP(int32_t mode);

// NBSLB of domains 1..NUMDMN from their sizes and slab distances.
void DOMINI();

// Every ordinary (not object) patch given the cells of the current domain that lie in its own
// region of the main grid (domain_patches.cpp).
void PATDOM();

// The sliding velocity of the current domain in the direction of velocity ivar; 0 otherwise.
float DOMVAL(int32_t ivar);

// Marks every solved variable's entry of the residual-reference store TOTFG with 1.1.
void FILTFG();

// Cells of domain n along the direction of odd face f whose centres lie in [a, b] (see the
// tolerances in the source); with l false a single cell must lie strictly inside (a, b).
void FGLOCX(int32_t n, float a, float b, int32_t& i1, int32_t& i2, int32_t f, bool l);

// Derivative along odd face f's direction at the current cell (ICURF) of domain n, of a field
// whose value is at location a (slab storage for FGDRVS, whole-field storage for FGDRVW); i the
// cell's whole-field number, x the caller's coordinates of the cell by face (x[1..6]); a
// neighbour that is the domain's edge or blocked (DOMBLK with l) is not used.
float FGDRVS(int32_t a, int32_t i, int32_t f, int32_t n, const float* x, bool l);
float FGDRVW(int32_t a, int32_t i, int32_t f, int32_t n, const float* x, bool l);

// ---- Accessors --------------------------------------------------------------------------------
// Extent of domain n along face f's direction, from its cell centres and widths.
float DOMEXT_OF(int32_t n, int32_t f);
// The face of a velocity's direction: 3 for U1, U2; 1 for V1, V2; 5 for W1, W2; 0 otherwise.
int32_t VELFCE(int32_t ivar);
// ICURF := (iy, iy, ix, ix, iz, iz). (SETCUR of the window is the graphics cursor.)
void SETCUR_CELL(int32_t ix, int32_t iy, int32_t iz);
// Location of the whole-field values of variable ivar in domain n.
int32_t DOMLOC(int32_t n, int32_t ivar);
// l: vacant or porous; otherwise solid.
bool DOMBLK(int32_t n, int32_t i, bool l);
bool DOMVAC(int32_t n, int32_t i);
// Side k blocked; with l false also face k closed.
bool DOMSHT(int32_t n, int32_t i, int32_t k, bool l);
// The domain slides in some direction / across face f's direction.
bool DOMMOV(int32_t n);
bool DOMSLF(int32_t n, int32_t f);
// Store-pointer selectors: interface stores (phase m), convection fluxes and solver arrays of
// the first phase (l true) or the second.
void SELIFS(int32_t n, int32_t m);
void SELQDF(bool l);
void SELPCF(bool l);

// Centre and width of cell i of domain n along face f's direction.
inline float cell_centre(int32_t n, int32_t f, int32_t i) { return F[L0CEN[n][f] + i]; }
inline float cell_width(int32_t n, int32_t f, int32_t i) { return F[L0WID[n][f] + i]; }

}  // namespace braxo
