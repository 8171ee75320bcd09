// Equation scaling of the multigrid library per coefficient arrangement: the finest equations
// of IAR 0 are multiplied by the inverse of each cell's centre block (its centre block becomes
// the identity); for IAR 1..5 every row is divided by its diagonal kind of the centre entry, the
// factors of a coarse level are kept (PUTDG) and later applied to the right-hand sides the cycle
// brings there (MULDG).
//
// Defined by stand-ins (equation_scaling_standin.cpp) until the library's driver layer is
// built: SCALE0 scales IAR 0 in full; the other members stop as not built yet.
#pragma once

#include <cstdint>

namespace braxo {

// Negates every off-centre block of A.
void NEGNBR(float* A, int32_t NC, int32_t NPTS, int32_t NI, int32_t NJ, int32_t NK);

// IAR 0: A's rows and RHS multiplied by the inverse of the cell's centre block (the scalar
// reciprocal for NV = 1), the centre set to the identity; with SAVEFL the inverse is also copied
// to SAVE (NV*NV words per cell).
void SCALE0(float* A, float* RHS, float* SAVE, bool SAVEFL, int32_t NI, int32_t NJ, int32_t NK,
            int32_t NPTS, int32_t NV);

void SCALE1(float* A, float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS);
void SCALE2(float* A, float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS);
void SCALE3(float* A, float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS);
void SCALE4(float* A, float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS);
void SCALE5(float* A, float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS);

void PUTDG1(float* A, const float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS);
void PUTDG2(float* A, const float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS);
void PUTDG3(float* A, const float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS);
void PUTDG4(float* A, const float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS);
void PUTDG5(float* A, const float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS);

// V's words multiplied by the factors kept in the diagonal kinds of A's centre entries.
void MULDG1(const float* A, float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS);
void MULDG2(const float* A, float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS);
void MULDG3(const float* A, float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS);
void MULDG4(const float* A, float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS);
void MULDG5(const float* A, float* V, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS);

}  // namespace braxo
