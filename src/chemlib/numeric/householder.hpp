// Householder reflections (DHOUSE) and the rank-revealing least-squares solver DHFTI.
#pragma once

#include <cstdint>

namespace braxo {

// Constructs (MODE = 1, or any MODE other than 2) or applies (MODE = 2) one Householder
// reflection and applies it to NCV vectors.
//
// The defining vector u lies in U with stride IUE: element k at position 1 + (k-1)*IUE. Its pivot
// element is LPIVOT; elements L1..M are the ones the reflection zeroes; elements 1..LPIVOT-1 and
// LPIVOT+1..L1-1 are neither read nor changed. Nothing at all happens unless
// 0 < LPIVOT < L1 <= M, or when u (MODE 1) or its pivot (MODE 2) is zero.
//   MODE 1: U read and written (u(LPIVOT) becomes s, the new pivot value, of sign opposite to the
//           old one; L1..M keep the rest of the reflection vector); UP written (the pivot
//           component of the reflection vector).
//   MODE 2: U and UP read (a reflection constructed earlier), unchanged.
// C holds the NCV vectors the reflection is applied to (read and written): vector j starts at
// position 1 + (j-1)*ICV, its consecutive elements are ICE positions apart; only elements LPIVOT
// and L1..M of each are touched. NCV = 0: construct only. IUE, ICE and ICV must be positive.
void DHOUSE(int32_t MODE, int32_t LPIVOT, int32_t L1, int32_t M, double* U, int32_t IUE, double& UP,
            double* C, int32_t ICE, int32_t ICV, int32_t NCV);

// Least-squares solutions of A*X ~= B for NB right-hand sides by Householder triangulation with
// column interchanges; the pseudo-rank KRANK is the number of leading diagonal elements of the
// triangular factor larger than TAU (an absolute tolerance in the units of A; a negative TAU
// counts as 0). Among the solutions of the reduced problem the one of smallest norm is returned.
//   A       read and written, MDA by N (the M-by-N matrix; its factors on return)
//   B       read and written, MDB by NB: column jb holds right-hand side jb (M values) and returns
//           the solution in its first N rows; a single right-hand side needs max(M, N) words
//   KRANK   written: the pseudo-rank
//   RNORM   written, NB words: Euclidean norm of each residual (not set when min(M, N) <= 0)
//   H, G    workspace, N words each: pivot components of the reflections from the left and right
//   IP      written, N words: IP(j) = the column exchanged with column j at step j
// MDA < M, and MDB < max(M, N) with NB > 1, are fatal errors of the message package ("DHFTI
// MDA.LT.M.. PROBABLE ERROR.", " DHFTI MDB.LT.MAX(M,N).AND.NB.GT.1. PROBABLE ERROR."): the run
// ends.
void DHFTI(double* A, int32_t MDA, int32_t M, int32_t N, double* B, int32_t MDB, int32_t NB,
           double TAU, int32_t& KRANK, double* RNORM, double* H, double* G, int32_t* IP);

}  // namespace braxo
