// The fine-grid result file TECFGE.DAT (Tecplot ASCII, block layout, one zone per domain 1..
// NDOMFG), written at the end of the last step in one of two forms:
//
// FGTECP_C, cell form: one point per active cell of variable 1 (I = 2 with each point twice when
// a domain has a single active cell in x), at the cell centre or a cut cell's fluid centroid
// (CELXYZ); staggered velocities averaged to the centre from the usable faces (neither the
// domain's edge nor a solid neighbour); a variable named "PRPS" shows 199.0 in parent cells
// covered by an embedded grid.
//
// FGTECP_V, vertex form: one point per cell vertex of the active range, values averaged from the
// touching cells (velocities from the cells on the vertex's plane), and the extra variable
// BLANK: -1.0 at a vertex touching a cell that is not active (FGMARK, FGCACT), solid or covered by
// an embedded grid (FGBLNK), 1.0 elsewhere.
//
// FGMARK marks with 1010101.0, in every domain's correction array, the active cells and the ghost
// cells of every interface whose parent cell is marked; the marks and vertex masks are
// overwritten scratch, nothing reads them after the writers.
#pragma once

#include <cstdint>

namespace braxo {

void FGTECP_C();
void FGTECP_V();
void FGMARK();
// The vertex masks of domains 1..NDOMFG one after the other from base[0]: domain d's vertex
// (ix, iy, iz) at iy-1 + (ix-1)*(NYDOM+1) + (iz-1)*(NXDOM+1)*(NYDOM+1) of its mask. The caller
// gives room for the sum over the domains of (NXDOM+1)*(NYDOM+1)*(NZDOM+1) words.
void FGBLNK(float* base);
// Cell c of domain d is marked by FGMARK and not solid (with l false; vacant or porous with l).
bool FGCACT(int32_t d, int32_t c, bool l);
// The point of cell (ix, iy, iz), number c, of domain d: the fluid centroid of a cut cell, the
// cell centre otherwise; xyz = (x, y, z).
void CELXYZ(int32_t d, int32_t ix, int32_t iy, int32_t iz, int32_t c, float* xyz);

inline constexpr float ACTIVE_MARK = 1010101.0f;

}  // namespace braxo
