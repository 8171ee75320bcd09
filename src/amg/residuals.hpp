// Residual r = b - A x and product y = A x of a level, for every coefficient arrangement.
//
// All NPTS stencil entries act (the DILU set-up and smoother use only the face neighbours). An
// entry that points beyond a face of the grid multiplies the unknowns of the cell on the
// opposite face (periodic wrap). UNITDG: the level's centre entries have unit diagonals and are
// not read there: for IAR 0 the whole centre block counts as the identity, for IAR 1..5 the
// diagonal kinds XU, YV, ZW, CP of the centre count as 1.0 (the other centre kinds are read).
// Vectors hold NV words per cell (NV = 5, 5, 7, 7, 3 for IAR 1..5); A, B and X are read only.
#pragma once

#include <cstdint>

namespace braxo {

void RESID0(const float* A, const float* B, const float* X, float* R, int32_t NI, int32_t NJ,
            int32_t NK, int32_t NPTS, int32_t NV, bool UNITDG);
// NV comes before NPTS in this one.
void AMULT0(const float* A, const float* X, float* Y, int32_t NI, int32_t NJ, int32_t NK,
            int32_t NV, int32_t NPTS, bool UNITDG);

void RESID1(const float* A, const float* B, const float* X, float* R, int32_t NI, int32_t NJ,
            int32_t NK, int32_t NPTS, bool UNITDG);
void RESID2(const float* A, const float* B, const float* X, float* R, int32_t NI, int32_t NJ,
            int32_t NK, int32_t NPTS, bool UNITDG);
void RESID3(const float* A, const float* B, const float* X, float* R, int32_t NI, int32_t NJ,
            int32_t NK, int32_t NPTS, bool UNITDG);
void RESID4(const float* A, const float* B, const float* X, float* R, int32_t NI, int32_t NJ,
            int32_t NK, int32_t NPTS, bool UNITDG);
void RESID5(const float* A, const float* B, const float* X, float* R, int32_t NI, int32_t NJ,
            int32_t NK, int32_t NPTS, bool UNITDG);

void AMULT1(const float* A, const float* X, float* Y, int32_t NI, int32_t NJ, int32_t NK,
            int32_t NPTS, bool UNITDG);
void AMULT2(const float* A, const float* X, float* Y, int32_t NI, int32_t NJ, int32_t NK,
            int32_t NPTS, bool UNITDG);
void AMULT3(const float* A, const float* X, float* Y, int32_t NI, int32_t NJ, int32_t NK,
            int32_t NPTS, bool UNITDG);
void AMULT4(const float* A, const float* X, float* Y, int32_t NI, int32_t NJ, int32_t NK,
            int32_t NPTS, bool UNITDG);
void AMULT5(const float* A, const float* X, float* Y, int32_t NI, int32_t NJ, int32_t NK,
            int32_t NPTS, bool UNITDG);

// The member of arrangement IAR (0..5; other values do nothing): NV is used by IAR 0 only.
void residual_of_arrangement(int32_t IAR, const float* A, const float* B, const float* X, float* R,
                             int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS, int32_t NV,
                             bool UNITDG);
void product_of_arrangement(int32_t IAR, const float* A, const float* X, float* Y, int32_t NI,
                            int32_t NJ, int32_t NK, int32_t NPTS, int32_t NV, bool UNITDG);

}  // namespace braxo
