// CONGRD: the conjugate-residual and incomplete-LU solver of the correction equations of one
// variable over a slab or the whole field. Methods: the point and line solutions of a slab, the
// conjugate residual preconditioned by two Jacobi sweeps (JACOB) or by an incomplete LU
// factorisation (solver code 1), and the strongly implicit iteration with partial cancellation
// and one-dimensional block corrections (solver code 2).
#pragma once

#include <cstdint>

#include "solvers/solver_state.hpp"
#include "util/per_run.hpp"

namespace braxo {

void CONGRD(int32_t n, int32_t nxa, int32_t nya, int32_t nza);

// The words CONGRD keeps for its kernels during a call: the equation set, the sizes, the
// problem's dimension and plane, and the work arrays 1..20 (NTOT words each).
struct CongrdWords {
  EquationSet set;  // coefficients, solution X and residual R
  int32_t ntot = 0;
  int32_t dim = 3;
  int32_t plane = 1;  // two-dimensional: 1 no z (x-y), 2 NYA = 1 (x-z), 3 NXA = 1 (y-z)
  bool cyclic = false;
  int32_t work[21] = {};
};
inline CongrdWords congrd_words;
inline const PerRun congrd_per_run{congrd_words};

// Work arrays of the iteration.
enum CongrdArray : int32_t {
  CG_ROLD = 1, CG_P = 2, CG_Q = 3, CG_Z = 4, CG_V = 5, CG_D = 6, CG_T = 7
};

// D := AP plus the links that exist in the range (work array 6).
void CGDEN();
// R := residual of X; 0 in the cells fixed by a FIXVAL coefficient (AP > 0.99*FIXVAL).
void CGRES(int32_t x, int32_t r);
// nsweep Jacobi sweeps on D*Z = R + sum of a_nb*Z_nb from Z = 0; t holds the previous sweep.
void CGJACB(int32_t nsweep, int32_t r, int32_t z, int32_t t);
// Incomplete factorisations; luflag selects the partial-cancellation factor (0.9 in two
// dimensions, 0.5 in three).
void CGLU2D(int32_t plane, bool luflag);
void CGLU3D(bool luflag);
// Forward substitution of R into the forward-substitution vector; backward substitution from it
// into Z.
void CGFR2D(int32_t r);
void CGBK2D(int32_t z);
void CGFR3D(int32_t r);
void CGBK3D(int32_t z);
// Plane sums and factors of the block correction of direction dir (1 x, 2 y, 3 z).
void CGBKFC(int32_t dir, int32_t psum, int32_t msum, int32_t apsum, int32_t aplus,
            int32_t aminus, int32_t ap, int32_t dinv, int32_t upper, int32_t lower);
// Solves the block correction of direction dir and applies it (CGBKAD).
void CGBKSV(int32_t dir, int32_t r, int32_t x, int32_t rsum, int32_t pc, int32_t dinv,
            int32_t upper, int32_t lower);
void CGBKAD(int32_t dir, int32_t r, int32_t x, int32_t pc);

}  // namespace braxo
