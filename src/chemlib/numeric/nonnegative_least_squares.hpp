// Linearly constrained least squares with non-negativity constraints (DWNNLS):
//
//   minimise ||A*x - b|| subject to E*x = f and x(j) >= 0 for j = L+1..N,
//
// E with ME rows, A with MA rows, both with N columns; unknowns 1..L are free. The equality rows
// carry a heavy weight (the weighting method); rows are combined only by modified Givens
// transformations, so the weights live in RWGT and never touch the numbers; the sign constraints
// are met by an active-set iteration of the non-negative least-squares kind.
//
// DWNNLS checks the arguments and cuts the work arrays; DWNITR reads the options, scales, sets the
// weights, calls DWNTRI and runs the iteration; DWNTRI triangularises the free block with column
// pivoting, finds its pseudo-rank and drops dependent equality rows.
#pragma once

#include <cstdint>
#include <span>

namespace braxo {

// W(MDW, N+1), read and overwritten: rows 1..ME hold [E | f], rows ME+1..ME+MA hold [A | b].
// MDW >= ME+MA; 0 <= L <= N.
// OPT, read: the option list (chemlib/numeric/option_list.hpp); keys read here:
//   6  if OPT(KP+2) != 0, columns scaled to unit Euclidean norm (zero columns by 0)
//   7  column scale factors OPT(KP+2..KP+N+1)
//   8  rank tolerance TAU = max(EPS, OPT(KP+2)) (default sqrt(EPS))
//   9  growth tolerance GROW = max(EPS, OPT(KP+2)) of an entering component (default sqrt(EPS))
//   other keys are ignored (the list also carries the options of DLSEI).
// X written, N words: the solution. RESNRM written: the norm of the residual. MODE written:
//   0 solved; 1 the iteration limit 3*(N-L) was reached, X and RESNRM hold the last iterate;
//   2 usage error, a message was issued (negative ME or MA give 2 without a message).
// IWORK workspace of LIW = ME+MA+N integers; on entry IWORK(1), IWORK(2) hold the lengths the
// caller has allocated for WORK and IWORK (a value <= 0 switches that check off). WORK workspace
// of LW = ME+MA+5*N doubles. A short WORK or IWORK, MDW < ME+MA or L outside 0..N are recoverable
// errors of the message package (the needed length on its value line), which end the run.
// N <= 0 or ME+MA <= 0 return at once with MODE = 0. When columns 1..N of W are all zero
// (after scaling) there is nothing to weight: X = 0, RESNRM = the norm of column N+1, MODE = 0.
void DWNNLS(double* W, int32_t MDW, int32_t ME, int32_t MA, int32_t N, int32_t L,
            std::span<const double> OPT, double* X, double& RESNRM, int32_t& MODE, int32_t* IWORK,
            double* WORK);

// The worker, on the vectors cut from WORK and IWORK: IPERM (N) column permutation, RTYPE (M)
// row types (0 entered as an equality row, 1 least-squares row), DUAL (N) dual vector, HVEC (N)
// column sums of squares and then Householder pivot scalars, RWGT (M) row weights (the true
// weighted row is sqrt(RWGT(i)) times the stored one), ZTRY (N) trial solution, TEMP (N) the
// right-hand side during back substitution, CSCALE (N) column scale factors; M = ME+MA.
void DWNITR(double* W, int32_t MDW, int32_t ME, int32_t MA, int32_t N, int32_t L,
            std::span<const double> OPT, double* X, double& RESNRM, int32_t& MODE, int32_t* IPERM,
            int32_t* RTYPE, double* DUAL, double* HVEC, double* RWGT, double* ZTRY, double* TEMP,
            double* CSCALE);

// The packet DWNITR and DWNTRI hand over. On the way in the integers are ME, ME+1, 0, 1, NSET, 0,
// 1, min(M, L); on the way back ME, ME+1, KRANK, KRANK+1, NSET, NTRI, NTRI+1, min(M, L). The
// reals go in only.
struct HANDOVR {
  int32_t ME = 0;  // boundary of the heavily weighted upper block of rows
  int32_t MEP1 = 1;
  int32_t KRANK = 0;  // pseudo-rank of the free block
  int32_t KRANKP1 = 1;
  int32_t NSET = 0;  // columns 1..NSET form the solution set
  int32_t NTRI = 0;  // rows of the triangular part: KRANK + NSET - L
  int32_t NTRIP1 = 1;
  int32_t LEND = 0;    // min(M, L)
  double WBIG2 = 0.0;  // weight of the equality rows
  double ANRM = 0.0;   // largest column 1-norm of the scaled W
  double WFAC = 0.0;   // pivot acceptance factor
  double TAU = 0.0;    // rank tolerance
};

// Initial triangularisation: the free columns with column pivoting against all rows (the
// pseudo-rank KRANK), the dependent equality rows dropped (zeroed, their residual added to
// RESNRM, which starts at 0), and, when the free block is rank-deficient, rows 1..KRANK reduced
// from the right by Householder reflections (their pivot scalars in HVEC). W, IPERM, RTYPE, HVEC,
// RWGT read and written as in DWNITR; DONE set when L = N.
void DWNTRI(double* W, int32_t MDW, int32_t M, int32_t N, int32_t L, int32_t* IPERM, int32_t* RTYPE,
            double* HVEC, double* RWGT, double& RESNRM, HANDOVR& HAND, bool& DONE);

}  // namespace braxo
