// The whole-field linear solver of the unstructured method and its preconditioners.
//
// CRJLUN solves the equation set of the current variable (INDVAR; coefficients K3AP, K3SU and
// K3AN..K3AL, the operator of cell_sweep.hpp) for a correction x that starts from zero, fixed-value
// cells (AP within 11 % of FIXVAL) excepted: a preconditioned conjugate-residual iteration whose
// operator products are the differences of residuals before and after each trial increment. The
// preconditioner is two Jacobi sweeps over the whole operator, links and x-cyclic seam included
// (LSG(50), "Ja-CR"), or an incomplete LU factorisation of each domain box's structured stencil,
// made once per call ("LU-CR"). Point-by-point variables are solved directly. The solver reports
// the variable's residual ratio to the main loop, prints its residual table when LITER < 0, can
// store SU and x of a variable whose fourth name character is "%", and drives the passes of the
// wall-distance variable LTLS.
//
// Work stores (whole field, NX*NY*NZ words each, pointers set by MBWORK): DIAG, ZINC, RESOLD_MB,
// PDIR, QDIR, MQDIR, and JWORK (Jacobi) or LUFAC(1..8) (2-D) / LUFAC(1..14) (3-D).
#pragma once

#include <cstdint>

namespace braxo {

// Solves into the store after lsol (x), leaving the last residual after lres.
void CRJLUN(int32_t lsol, int32_t lres);
// DIAG := K3AP + the sum over the active faces of A_f (a link face: its coefficient sum; a blocked
// face adds nothing and its A_f is zeroed), over the sweep with MBON, else over every cell.
void UNDIAG(int32_t diag);
// r := SU + neighbour terms of x - DIAG*x over the sweep; 0 at fixed-value cells.
void UNRESD(int32_t lsol, int32_t lres);
// K3AP gains the link coefficient sums of the link faces of point-by-point variable n.
void UNPBLK(int32_t n);

// out := ns Jacobi sweeps of in (D^-1 (in + N work)); work is overwritten; ns <= 0 leaves out.
void JACBUN(int32_t ns, int32_t in, int32_t out, int32_t work);
// JACBUN; with keep_work false WORK need not end equal to OUT (the solver's own calls, which use
// WORK for nothing else), and its last copy is saved.
void jacobi_sweeps(int32_t ns, int32_t in, int32_t out, int32_t work, bool keep_work);
// The incomplete factorisations of every domain box (flag: the cancellation; false gives none)
// and their forward (into the substitution store) and backward (into out) substitutions.
void UNLU2D(bool flag);
void UNFW2D(int32_t in);
void UNBK2D(int32_t out);
void UNLU3D(bool flag);
void UNFW3D(int32_t in);
void UNBK3D(int32_t out);

}  // namespace braxo
