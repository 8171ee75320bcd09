// Banded LU factorisation, condition estimate and solution: the arithmetic of the dense family
// (chemlib/numeric/dense_lu.hpp) limited to the band.
//
// Band storage ABD(LDA, N) of a matrix with ML subdiagonals and MU superdiagonals: with
// M = ML + MU + 1, element A(i, j) is ABD(i - j + M, j) (position (i-j+M) + (j-1)*LDA of ABD),
// for max(1, j-MU) <= i <= min(N, j+ML). Rows 1..ML of ABD are workspace for the fill-in that row
// exchanges create, so LDA >= 2*ML + MU + 1. After DBLFAC, U (up to ML+MU superdiagonals) occupies
// rows 1..M and the negated multipliers rows M+1..M+ML; IPVT as in the dense family.
// N >= 1, ML >= 0, MU >= 0 and LDA >= 2*ML+MU+1 are required: otherwise nothing is read or written
// except the status (INFO = -1, RCOND = 0).
#pragma once

#include <cstdint>

namespace braxo {

// Factors ABD in place (read and written); IPVT written (N words); INFO as in SGEFA.
void DBLFAC(double* ABD, int32_t LDA, int32_t N, int32_t ML, int32_t MU, int32_t* IPVT,
            int32_t& INFO);

// Band 1-norm, DBLFAC, then the reciprocal condition estimate as in DLUCON (Z workspace, N words).
void DBLCON(double* ABD, int32_t LDA, int32_t N, int32_t ML, int32_t MU, int32_t* IPVT,
            double& RCOND, double* Z);

// Solves A*x = b (JOB = 0) or trans(A)*x = b (JOB != 0) with the factors of DBLFAC or DBLCON.
// ABD, IPVT read; B read and written (N words).
void DBLSLV(const double* ABD, int32_t LDA, int32_t N, int32_t ML, int32_t MU, const int32_t* IPVT,
            double* B, int32_t JOB);

}  // namespace braxo
