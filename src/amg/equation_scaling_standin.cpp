// Stand-ins for the equation scaling family of the multigrid library's driver layer, until that
// layer is built: SCALE0 in full (the driver's scaling of an IAR 0 system); the scaling of the
// compressed arrangements, the sign change and the factor routines record their call and stop
// as not built yet.
#include "amg/block_kernels.hpp"
#include "amg/equation_scaling.hpp"
#include "amg/stencil_frame.hpp"
#include "control/not_built.hpp"

namespace braxo {

// Defines the same functions as equation_scaling.cpp, so a program can link only one of the two
// files.
void NEGNBR(float*, int32_t, int32_t, int32_t, int32_t, int32_t) { MODEL_NOT_BUILT("NEGNBR"); }

// Works in place, one point at a time, and needs an invertible centre block at each point.
void SCALE0(float* A, float* RHS, float* SAVE, bool SAVEFL, int32_t NI, int32_t NJ, int32_t NK,
            int32_t NPTS, int32_t NV) {
  const int32_t centre = face_entries(NI, NJ, NK, NPTS).centre;
  const int32_t block = NV * NV, cells = NI * NJ * NK;
  for (int32_t n = 0; n < cells; ++n) {
    float* a = A + block * NPTS * n;
    float* inverse = a + block * (centre - 1);
    float* rhs = RHS + NV * n;
    if (NV == 1) {
      // With a centre of 4 the factor is 0.25: a neighbour of -2 becomes -0.5 and a right-hand
      // side of 8 becomes 2.
      const float c = 1.0f / inverse[0];
      inverse[0] = c;
      for (int32_t e = 1; e <= NPTS; ++e) {
        // The centre is skipped because it now holds the factor itself; multiplying it would spoil
        // the value that the right-hand side and SAVE still need.
        if (e != centre) a[e - 1] *= c;
      }
      rhs[0] *= c;
      if (SAVEFL) SAVE[n] = c;
    } else {
      BLKINV(inverse, NV);
      for (int32_t e = 1; e <= NPTS; ++e) {
        // Left multiplication by the inverse combines the equations of the point without mixing
        // its unknowns, so the solution is unchanged.
        if (e != centre) BLKMUL(inverse, a + block * (e - 1), a + block * (e - 1), NV, NV);
      }
      BLKMUL(inverse, rhs, rhs, NV, 1);
      if (SAVEFL) {
        // The copy has to precede the identity fill below, which overwrites the inverse.
        for (int32_t w = 0; w < block; ++w) SAVE[block * n + w] = inverse[w];
      }
    }
    for (int32_t m = 0; m < NV; ++m) {
      for (int32_t l = 0; l < NV; ++l) inverse[l + NV * m] = l == m ? 1.0f : 0.0f;
    }
  }
}

// The parameters stay unnamed because they are not used; their types must still match the header
// for callers to link.
void SCALE1(float*, float*, int32_t, int32_t, int32_t, int32_t) { MODEL_NOT_BUILT("SCALE1"); }
void SCALE2(float*, float*, int32_t, int32_t, int32_t, int32_t) { MODEL_NOT_BUILT("SCALE2"); }
void SCALE3(float*, float*, int32_t, int32_t, int32_t, int32_t) { MODEL_NOT_BUILT("SCALE3"); }
void SCALE4(float*, float*, int32_t, int32_t, int32_t, int32_t) { MODEL_NOT_BUILT("SCALE4"); }
void SCALE5(float*, float*, int32_t, int32_t, int32_t, int32_t) { MODEL_NOT_BUILT("SCALE5"); }

// No factors reach A through these, so a coarse level of IAR 1..5 cannot be prepared with this
// file.
void PUTDG1(float*, const float*, int32_t, int32_t, int32_t, int32_t) { MODEL_NOT_BUILT("PUTDG1"); }
void PUTDG2(float*, const float*, int32_t, int32_t, int32_t, int32_t) { MODEL_NOT_BUILT("PUTDG2"); }
void PUTDG3(float*, const float*, int32_t, int32_t, int32_t, int32_t) { MODEL_NOT_BUILT("PUTDG3"); }
void PUTDG4(float*, const float*, int32_t, int32_t, int32_t, int32_t) { MODEL_NOT_BUILT("PUTDG4"); }
void PUTDG5(float*, const float*, int32_t, int32_t, int32_t, int32_t) { MODEL_NOT_BUILT("PUTDG5"); }

// V is left as it was; only the call's name is passed on.
void MULDG1(const float*, float*, int32_t, int32_t, int32_t, int32_t) { MODEL_NOT_BUILT("MULDG1"); }
void MULDG2(const float*, float*, int32_t, int32_t, int32_t, int32_t) { MODEL_NOT_BUILT("MULDG2"); }
void MULDG3(const float*, float*, int32_t, int32_t, int32_t, int32_t) { MODEL_NOT_BUILT("MULDG3"); }
void MULDG4(const float*, float*, int32_t, int32_t, int32_t, int32_t) { MODEL_NOT_BUILT("MULDG4"); }
void MULDG5(const float*, float*, int32_t, int32_t, int32_t, int32_t) { MODEL_NOT_BUILT("MULDG5"); }

}  // namespace braxo
