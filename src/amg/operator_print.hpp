// The coupled operator print of the multigrid library: an operator A(NC, NPTS, NI, NJ, NK) and
// its right-hand side S(NV, NI, NJ, NK) as labelled planes of numbers, one plane per coupling
// and stencil neighbour, so that a user can read the assembled coefficients.
//
// With NJ >= 2 the planes are I-J planes at K = 1 .. min(NI, NK) (K-J planes at I = 1.. when
// NK > NI), rows labelled " J="; with NJ = 1 one I-K plane (J-K when NJ > NI) with rows " K=".
// Each row holds the values in fields of 12 columns with 3 digits after the point; a scale line
// "[K=001]" (the fixed index in three digits) puts each column index under its value.
#pragma once

#include <cstdint>

namespace braxo {

// Every coupling of the arrangement IAR (labels "XU-N" .. "CS" for IAR >= 1, "AN(r,c)" .. "S(r)"
// for the dense blocks of IAR <= 0) on `unit`; ISTEP and JSTEP thin out the columns and rows.
void OPPRNT(const float* A, const float* S, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS,
            int32_t NC, int32_t NV, int32_t unit, int32_t IAR, int32_t ISTEP, int32_t JSTEP);

// Word IC of the block of neighbour IN of A on plane PLANE, rows J (PRPLNJ) or K (PRPLNK).
void PRPLNJ(const float* A, int32_t IC, int32_t IN, int32_t NC, int32_t NPTS, int32_t NI,
            int32_t NJ, int32_t NK, int32_t unit, int32_t ISTEP, int32_t JSTEP, int32_t PLANE);
void PRPLNK(const float* A, int32_t IC, int32_t IN, int32_t NC, int32_t NPTS, int32_t NI,
            int32_t NJ, int32_t NK, int32_t unit, int32_t ISTEP, int32_t JSTEP, int32_t PLANE);

}  // namespace braxo
