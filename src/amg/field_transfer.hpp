// Transfers between the solver's cell fields and the multigrid library's arrays, and two plane
// prints of cell fields.
//
// The solver keeps a whole field with IY fastest: cell c = IY + NY(IX-1) + NX NY(IZ-1). The
// library keeps T(NCOMP, NPTS, NI, NJ, NK) with its first index fastest and I before J: component
// ICOMP of stencil point IPT at (I, J, K) is word ICOMP + NCOMP(IPT-1) + NCOMP NPTS((I-1) +
// NI(J-1) + NI NJ(K-1)). An operator has NCOMP = NC; a vector NPTS = 1 and NCOMP = NV. The point
// of an offset (DI, DJ, DK) comes from NB2LIN's table (1 when NPTS = 1); callers ask only for
// offsets along the grid's active directions.
//
// Both lie in the work array F: LA and LS are the indices before the library array and before
// the cell field.
#pragma once

#include <cstdint>

namespace braxo {

// T(ICOMP, point of (DI, DJ, DK), cell) := F(LS + c) for every cell. With PRINT each source slab
// is printed under "2mgl" after its copy.
void TOMGL(int32_t LA, int32_t LS, int32_t DI, int32_t DJ, int32_t DK, int32_t ICOMP, int32_t NI,
           int32_t NJ, int32_t NK, int32_t NPTS, int32_t NCOMP, bool PRINT);

// Several TOMGL copies into one library array in a single pass over its cells: item m copies the
// cell field LS[m] into component ICOMP[m] of the point of (DI[m], DJ[m], DK[m]). Each word is
// the one TOMGL copies (items that meet in a word: the later wins, as in turn); the array's
// words of a cell are reached once for all the items, not once per item. No printing.
struct LibraryCopy {
  int32_t LS, DI, DJ, DK, ICOMP;
};
inline constexpr int32_t MAX_LIBRARY_COPIES = 16;
void TOMGL_all(int32_t LA, const LibraryCopy* copies, int32_t count, int32_t NI, int32_t NJ,
               int32_t NK, int32_t NPTS, int32_t NCOMP);

// F(LS + c) := T(ICOMP, point of (DI, DJ, DK), cell). With PRINT each destination slab is
// printed under "from", and a blank line follows the last.
void FRMGL(int32_t LA, int32_t LS, int32_t DI, int32_t DJ, int32_t DK, int32_t ICOMP, int32_t NI,
           int32_t NJ, int32_t NK, int32_t NPTS, int32_t NCOMP, bool PRINT);

// One plane of the stored field N (located with L0F, slabs NIJ words apart) on IUNIT: the X-Y
// plane of slab K, rows IY from NJ down to 1 (PRTXY); the X-Z plane of row J, rows IZ from NK
// down to 1 (PRTXZ). Values in fields of 11 columns with 3 decimals, a footer of column numbers.
void PRTXY(int32_t N, int32_t NI, int32_t NJ, int32_t NK, int32_t NIJ, int32_t K, int32_t IUNIT);
void PRTXZ(int32_t N, int32_t NI, int32_t NJ, int32_t NK, int32_t NIJ, int32_t J, int32_t IUNIT);

}  // namespace braxo
