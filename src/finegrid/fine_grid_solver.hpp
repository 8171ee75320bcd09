// The fine-grid linear solver: the equations of the current variable INDVAR in every domain
// solved together, in correction form (SU holds the residual at entry, X the correction found).
//
// The arrays of domain n are numbered as in L0PCF(n, k + 6): 1 X, 2 SU, 3 AP, 4 R, 5 P, 6 R0,
// 7 Q, 8 Z, 9 S, 10 D, 11 W, all in the domain's whole-field numbering; the neighbour
// coefficients A_f are L0PCF(n, 1..6). The equation of an active cell is
//   D X = sum_f A_f X(neighbour) + SU,  D = AP + sum_f A_f,
// over the faces whose direction is active and whose neighbour lies inside the domain (or, on an
// x face of a slab the domain marks x-cyclic, the cell at the other x end of the slab). A parent
// cell next to an embedded grid also sees the fine patch cells of its links (ADDDEN, FGADRS); the
// fine cells see the parent through their ghost cells (FGFLWH after every change of an array).
// Cells with AP > 0.99 FIXVAL are held: their correction is SU/AP and their residual 0.
//
// FGEMSL: preconditioned conjugate-residual iteration, or point Jacobi when ENDIT is TLPX3;
// the normalised residual at the start (of the cells not held, once the held cells have their
// corrections) goes to TTRS and TOTFG; NITR outer passes through SRSTRT.
// FGJACB(NIT, KR, KZ, KW): NIT Jacobi sweeps for Z in D Z = R + sum A Z (W the sweep's copy).
// FGPRCN(KR, KZ, J): the preconditioner, one Jacobi sweep (Z = R/D) for either method.
// FGDEN: D. ADDDEN: the links' ghost coefficients added to the parent cells' D.
// FGRES: R = SU + sum A X(nb) - D X, then FGADRS(4, 1).
// FGADRS(KR, KX): the links' fine-side terms of array KX added to array KR at the parent cells.
// ADDDEN and FGADRS do nothing for the velocities 3..8.
#pragma once

#include <cstdint>

namespace braxo {

void FGEMSL();
void FGPRCN(int32_t kr, int32_t kz, bool j);
void FGJACB(int32_t nit, int32_t kr, int32_t kz, int32_t kw);
void FGDEN();
void ADDDEN();
void FGRES();
void FGADRS(int32_t kr, int32_t kx);

}  // namespace braxo
