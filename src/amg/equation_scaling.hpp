// Equation scaling of the multigrid library per coefficient arrangement: the finest equations
// of IAR 0 are multiplied by the inverse of each point's centre block (its centre block becomes
// the identity); for IAR 1..5 every equation (row) of a point is divided by its own diagonal
// word in the point's centre block, the factors of a coarse level are kept (PUTDG) and later
// applied to the right-hand sides the cycle brings there (MULDG).
//
// Rows of the compressed arrangements (block words from 1; the velocity rows V1.., then C):
//   IAR 1: V1 1,4; V2 2,5; C 3,6,7                 diagonals 1,2,3    vector rows V1 V2 V1 V2 C
//   IAR 2: V1 1,4,8; V2 2,5,9; C 3,6,7             diagonals 1,2,3    vector rows as IAR 1
//   IAR 3: V1 1,5; V2 2,6; V3 3,7; C 4,8,9,10      diagonals 1,2,3,4  vector rows V1 V2 V3 V1 V2 V3 C
//   IAR 4: V1 1,5,11,12; V2 2,6,13,14; V3 3,7,15,16; C 4,8,9,10       as IAR 3
//   IAR 5: V1 1,3; C 2,4                            diagonals 1,4      vector rows V1 V1 C
// A factor is kept in the vector word of the first word of each velocity row and of C (1,2,5;
// 1,2,3,7; 1,3).
//
// A diagonal that is zero or not finite (its reciprocal would put an infinity into the operator),
// or a singular IAR 0 centre block, is refused: the message names the row and the point (I, J, K
// of the level's grid) on the library's unit, and the program stops.
#pragma once

#include <cstdint>

namespace braxo {

// Negates every off-centre block of A (NC words per stencil entry).
void NEGNBR(float* A, int32_t NC, int32_t NPTS, int32_t NI, int32_t NJ, int32_t NK);

// IAR 0: A's rows and RHS multiplied by the inverse of the point's centre block (the scalar
// reciprocal for NV = 1), the centre set to the identity; with SAVEFL the inverse is also copied
// to SAVE (NV*NV words per point; not touched otherwise, so A itself may be passed).
void SCALE0(float* A, float* RHS, float* SAVE, bool SAVEFL, int32_t NI, int32_t NJ, int32_t NK,
            int32_t NPTS, int32_t NV);

// IAR k: every word of the point's blocks and vector V multiplied by 1/(its row's diagonal).
void SCALE1(float* A, float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS);
void SCALE2(float* A, float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS);
void SCALE3(float* A, float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS);
void SCALE4(float* A, float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS);
void SCALE5(float* A, float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS);

// The factor words of V copied into the diagonal words of the centre blocks, in row order.
void PUTDG1(float* A, const float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS);
void PUTDG2(float* A, const float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS);
void PUTDG3(float* A, const float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS);
void PUTDG4(float* A, const float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS);
void PUTDG5(float* A, const float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS);

// V's words multiplied by the factors kept in the diagonal words of A's centre blocks.
void MULDG1(const float* A, float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS);
void MULDG2(const float* A, float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS);
void MULDG3(const float* A, float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS);
void MULDG4(const float* A, float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS);
void MULDG5(const float* A, float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS);

}  // namespace braxo
