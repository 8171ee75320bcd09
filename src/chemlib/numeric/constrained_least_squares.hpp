// Least squares with equality and inequality constraints (DLSEI):
//
//   minimise ||A*x - b|| subject to E*x = f and G*x >= h,
//
// E, A and G with ME, MA and MG rows and N columns. Inconsistent equality constraints are met in
// the least-squares sense; inconsistent inequality constraints are reported in MODE. On request
// the covariance matrix of the solution is returned.
//
// DLSEI triangularises the equality rows from the right (pseudo-rank KEQ), fixes KEQ transformed
// unknowns, eliminates them from the other rows and hands the reduced problem to DLSINQ; DLSINQ
// solves the least-squares rows with DHFTI, transforms the inequality rows into the coordinates
// of that solution and solves the remaining least-distance problem with DLPDIS, which uses two
// solves of DWNNLS.
#pragma once

#include <cstdint>
#include <span>

namespace braxo {

// W(MDW, N+1), read and overwritten: rows 1..ME [E | f], ME+1..ME+MA [A | b], ME+MA+1..M [G | h]
// with M = ME+MA+MG; W(1..N, 1..N) returns the covariance matrix when it is requested. MDW >= M,
// and MDW >= N when the covariance matrix is requested.
// OPT, read: the option list (chemlib/numeric/option_list.hpp); keys:
//   1  covariance matrix requested when OPT(KP+2) != 0
//   2  if OPT(KP+2) != 0, columns scaled to unit Euclidean norm over rows 1..M (zero columns by 0)
//   3  column scale factors OPT(KP+2..KP+N+1)
//   4  rank tolerance TAU of the equality rows = max(EPS, OPT(KP+2)) (default sqrt(EPS))
//   5  rank tolerance of the least-squares rows = max(EPS, OPT(KP+2)) (default sqrt(EPS))
//   6..9  reach the two DWNNLS solves inside DLPDIS (their unknowns are the MG inequality rows)
//   10 the covariance matrix is not multiplied by the residual variance when OPT(KP+2) != 0
// X written, N words: the solution. RESEQ, RESLS written: the norms of the residuals of the
// equality and of the least-squares rows. MODE written: 0 solved; 1 equality constraints
// inconsistent; 2 inequality constraints inconsistent; 3 both; 4 usage error, a message was
// issued (negative row counts give 4 without a message). With MODE 2 or 3, X is not unscaled.
// WS workspace of LW = 2*(ME+N) + max(MA+MG, N) + (MG+2)*(N+7) doubles; IP workspace of
// LIP = MG + 2*N + 2 integers. On entry IP(1), IP(2) hold the lengths allocated for WS and IP (a
// value <= 0 switches that check off); on return IP(1) = KEQ, IP(2) = KLS (pseudo-rank of the
// least-squares block) and IP(3) = the number of WS words used.
// A short WS or IP, MDW too small and an undefined or cycling option list are recoverable errors
// of the message package (the needed length on its value line), which end the run. M <= 0 or
// N <= 0 return with MODE = 0 after the storage checks.
void DLSEI(double* W, int32_t MDW, int32_t ME, int32_t MA, int32_t MG, int32_t N,
           std::span<const double> OPT, double* X, double& RESEQ, double& RESLS, int32_t& MODE,
           double* WS, int32_t* IP);

// The reduced problem: rows 1..MA of W hold [A | b], rows MA+1..MA+MG [G | h]. X written (N);
// RESLS written; MODE written, 0 or 2 (inequalities inconsistent). Reads keys 1, 5 and 10 of OPT
// without checking the list (DLSEI has). WS workspace of N + max(MA+MG, N) + (MG+2)*(N+7)
// doubles; IP workspace of 2*N + MG + 1 integers, IP(1) = KLS and IP(2) = the WS words used on
// return. With the covariance matrix requested it returns in W(1..N, 1..N) (zero when no
// least-squares row carries information, KLS = 0).
void DLSINQ(double* W, int32_t MDW, int32_t MA, int32_t MG, int32_t N, std::span<const double> OPT,
            double* X, double& RESLS, int32_t& MODE, double* WS, int32_t* IP);

// The least-distance problem: the vectors w (N1) and z (N2) with ||w|| least subject to
// G*w + H*z >= y, rows 1..M of A holding [G | H | y] (read and overwritten, leading dimension
// MDA). X written, N1+N2 words: (w, z); WLEN written: ||w||; MODE written: 1 solved, 2
// inconsistent. WS workspace of (M+2)*(N1+N2+7) doubles; IS workspace of M+N1+N2+1 integers.
void DLPDIS(double* A, int32_t MDA, int32_t M, int32_t N1, int32_t N2, std::span<const double> OPT,
            double* X, double& WLEN, int32_t& MODE, double* WS, int32_t* IS);

}  // namespace braxo
