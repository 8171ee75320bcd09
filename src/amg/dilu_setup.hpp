// Incomplete-factorisation (DILU) set-up of a level: per cell the inverse of the modified
// diagonal block D~(n) = centre(n)/omega - sum over the west, south and low neighbours m of
// L(n,m) D~(m)^-1 U(m,n), for the smoother's substitutions. Only the centre and the six
// face-neighbour entries take part, whatever NPTS is.
//
// D holds one NV x NV block (column-major) per cell. A pivot below 1.0E-20 in magnitude is taken
// as 1.0E-20 (also a scalar modified diagonal), so the set-up never stops and never leaves an
// infinity behind.
#pragma once

#include <cstdint>

namespace braxo {

// Full blocks (IAR 0). With UNITDG (the scaled finest level) the centre entries of A are
// multiplied by 1/omega and replaced by the inverses in place, and D is not touched; otherwise D
// receives them and A is only read.
void DILUF0(float* A, float* D, float omega, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS,
            int32_t NV, bool UNITDG);

// The compressed arrangements 1..5 (NV 5, 5, 7, 7, 3): the centre block of the kinds with the
// diagonal shift delta = 1 - omega; A is only read.
void DILUF1(const float* A, float* D, float omega, int32_t NI, int32_t NJ, int32_t NK,
            int32_t NPTS);
void DILUF2(const float* A, float* D, float omega, int32_t NI, int32_t NJ, int32_t NK,
            int32_t NPTS);
void DILUF3(const float* A, float* D, float omega, int32_t NI, int32_t NJ, int32_t NK,
            int32_t NPTS);
void DILUF4(const float* A, float* D, float omega, int32_t NI, int32_t NJ, int32_t NK,
            int32_t NPTS);
void DILUF5(const float* A, float* D, float omega, int32_t NI, int32_t NJ, int32_t NK,
            int32_t NPTS);

}  // namespace braxo
