// GMRESF, GMRESC: the Krylov pass they share, with each one's preconditioning, stopping test
// and step line.
#include "amg/gmres.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "amg/dilu_smoother.hpp"
#include "amg/library_messages.hpp"
#include "amg/multigrid_cycle.hpp"
#include "amg/residuals.hpp"
#include "amg/vector_kernels.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace {

constexpr int32_t MAX_STEPS = 50;

// The small arrays of one solver: the Hessenberg matrix H (51 x 50, column-major, 1-based
// indices through h()), the rotations and the reduced right-hand side. GMRESC runs inside the
// cycles that precondition GMRESF, so each solver has its own set.
struct KrylovArrays {
  float hessenberg[(MAX_STEPS + 1) * MAX_STEPS];
  float c[MAX_STEPS + 1], s[MAX_STEPS + 1], g[MAX_STEPS + 2], y[MAX_STEPS + 1];
  float& h(int32_t i, int32_t k) { return hessenberg[(i - 1) + (MAX_STEPS + 1) * (k - 1)]; }
};
KrylovArrays finest_arrays, coarse_arrays;
const PerRun per_run{finest_arrays, coarse_arrays};

// The level's system as the pass sees it.
struct LevelSystem {
  const float* A;
  float* X;
  const float* B;
  float* R;
  int32_t NI, NJ, NK, NV, NPTS;
  bool UNITDG;
  int32_t IAR;
  int32_t words() const { return NI * NJ * NK * NV; }
};

enum class Step { Go, Stop };

// One pass. precondition(k, v, z) forms z_k from v_k (R may serve as its work vector) and tells
// whether it did; stop(k, rho) is the solver's test; line(k, rho) its step line. Returns the
// number of columns used, or -1 when the residual was zero and nothing was done.
template <class Precondition, class StopTest, class StepLine>
int32_t krylov_pass(KrylovArrays& a, const LevelSystem& sys, float* V, float* Z, int32_t m,
                    Precondition&& precondition, StopTest&& stop, StepLine&& line) {
  const int32_t n = sys.words();
  const int32_t cells = n / sys.NV;
  float* R = sys.R;
  const float beta = std::sqrt(VDOT(n, R, R));
  if (beta == 0.0f) return -1;
  const float inverse_beta = 1.0f / beta;
  for (int32_t w = 0; w < n; ++w) V[w] = inverse_beta * R[w];
  a.g[1] = beta;
  int32_t columns = 0;
  bool preconditioned = false;
  for (int32_t k = 1; k <= m; ++k) {
    float* vk = V + (k - 1) * n;
    float* zk = Z + (k - 1) * n;
    preconditioned = precondition(k, vk, zk);
    product_of_arrangement(sys.IAR, sys.A, preconditioned ? zk : vk, R, sys.NI, sys.NJ, sys.NK,
                           sys.NPTS, sys.NV, sys.UNITDG);
    // Modified Gram-Schmidt; each subtraction forms the next projection (or, after the last, the
    // square of the norm) in the same pass over w.
    a.h(1, k) = VDOT(n, V, R);
    float squares = 0.0f;
    for (int32_t i = 1; i <= k; ++i) {
      const float* vi = V + (i - 1) * n;
      const float* follower = i < k ? vi + n : R;
      const float dot = axpy_then_dot(n, -a.h(i, k), vi, R, follower);
      if (i < k) {
        a.h(i + 1, k) = dot;
      } else {
        squares = dot;
      }
    }
    if (a.h(k, k) == 0.0f) break;
    const float next = std::sqrt(squares);
    a.h(k + 1, k) = next;
    if (next != 0.0f && k < m) {
      const float inverse = 1.0f / next;
      float* v_next = V + k * n;
      for (int32_t w = 0; w < n; ++w) v_next[w] = inverse * R[w];
    }
    for (int32_t i = 1; i < k; ++i) {
      const float t = a.c[i] * a.h(i, k) + a.s[i] * a.h(i + 1, k);
      a.h(i + 1, k) = a.c[i] * a.h(i + 1, k) - a.s[i] * a.h(i, k);
      a.h(i, k) = t;
    }
    float delta = std::sqrt(a.h(k, k) * a.h(k, k) + a.h(k + 1, k) * a.h(k + 1, k));
    if (delta == 0.0f) delta = 1.0e-16f;
    a.c[k] = a.h(k, k) / delta;
    a.s[k] = a.h(k + 1, k) / delta;
    a.g[k + 1] = -a.s[k] * a.g[k];
    a.g[k] = a.c[k] * a.g[k];
    a.h(k, k) = a.c[k] * a.h(k, k) + a.s[k] * a.h(k + 1, k);
    const float rho = std::fabs(a.g[k + 1]) / std::sqrt(static_cast<float>(cells));
    columns = k;
    if (stop(k, rho) == Step::Stop) break;
    // No basis vector was formed for a next step: the storage of V_(k+1) holds nothing of this
    // pass, and the step's solution is already exact in its space.
    if (next == 0.0f) break;
    if (k < m) line(k, rho);
  }
  if (columns > 0) {
    const int32_t j = columns;
    a.y[j] = a.g[j] / a.h(j, j);
    for (int32_t i = j - 1; i >= 1; --i) {
      float sum = a.g[i];
      for (int32_t l = i + 1; l <= j; ++l) sum -= a.h(i, l) * a.y[l];
      a.y[i] = sum / a.h(i, i);
    }
    const float* basis = preconditioned ? Z : V;
    for (int32_t i = 1; i <= j; ++i) VAXPY(n, a.y[i], basis + (i - 1) * n, sys.X);
  }
  residual_of_arrangement(sys.IAR, sys.A, sys.B, sys.X, R, sys.NI, sys.NJ, sys.NK, sys.NPTS,
                          sys.NV, sys.UNITDG);
  return columns;
}

}  // namespace

void GMRESF(float* W, const float* A, float* X, const float* B, float* R, int32_t NI, int32_t NJ,
            int32_t NK, int32_t NV, int32_t NPTS, bool UNITDG, int32_t IAR, float RELAX,
            int32_t NBRELAX, int32_t NBPRER, int32_t ICYCLE, int32_t NLEV, int32_t NCOEF,
            int32_t NWLEV, int32_t NWFINE, int32_t IGMRES, int32_t IPRECO, int32_t& MAXIT,
            int32_t& COUNT, int32_t IOUT, int32_t idbgop, int32_t ITYPE, int32_t ISM, int32_t IGMS,
            float RESTGT) {
  const LevelSystem sys{A, X, B, R, NI, NJ, NK, NV, NPTS, UNITDG, IAR};
  const int32_t n = sys.words();
  float* V = W + (IAR >= 1 ? NV * n : 0);
  float* Z = V + IGMRES * n;
  int32_t spent = 0;
  bool converged = false;
  auto precondition = [&](int32_t, float* v, float* z) {
    const int32_t cycles = std::min(IPRECO, MAXIT - spent);
    spent += std::max(cycles, 1);
    if (cycles < 1) return false;
    for (int32_t w = 0; w < n; ++w) {
      R[w] = v[w];
      z[w] = 0.0f;
    }
    for (int32_t c = 1; c <= cycles; ++c) {
      MGCYCL(W, A, z, v, R, NI, NJ, NK, NV, NPTS, UNITDG, IAR, RELAX, NBRELAX, NBPRER, ICYCLE,
             NLEV, IOUT, NCOEF, NWLEV, NWFINE, idbgop, ITYPE, ISM, IGMS);
    }
    return true;
  };
  auto stop = [&](int32_t, float rho) {
    if (rho < RESTGT) {
      converged = true;
      return Step::Stop;
    }
    return spent >= MAXIT ? Step::Stop : Step::Go;
  };
  auto line = [&](int32_t, float rho) {
    if (IOUT > 0) multigrid_line(IOUT, "(I6,E36.4)", {COUNT + spent, rho});
  };
  const int32_t columns = krylov_pass(finest_arrays, sys, V, Z, IGMRES, precondition, stop, line);
  if (columns <= 0) return;
  if (converged) {
    MAXIT = 0;
  } else if (spent < MAXIT) {
    MAXIT = spent;
  }
  COUNT += spent;
}

void GMRESC(float* D, const float* A, float* X, const float* B, float* R, int32_t NI,
            int32_t NJ, int32_t NK, int32_t NV, int32_t NPTS, bool UNITDG, int32_t IAR,
            float RELAX, int32_t NIT, int32_t LEVEL, int32_t IGMS, int32_t IOUT, int32_t idbgop,
            float TOL) {
  if (LEVEL == 1) {
    multigrid_list(IOUT, {"gmresc_stop_igr=1"});
    multigrid_stop();
  }
  const LevelSystem sys{A, X, B, R, NI, NJ, NK, NV, NPTS, UNITDG, IAR};
  const int32_t n = sys.words();
  // The Krylov vectors follow the level's D store, which they never overwrite.
  float* V = D + NV * n;
  float* Z = V + IGMS * n;
  auto precondition = [&](int32_t, float* v, float* z) {
    if (NIT < 1) return false;
    for (int32_t w = 0; w < n; ++w) {
      R[w] = v[w];
      z[w] = 0.0f;
    }
    smoother_of_arrangement(IAR, A, v, z, R, D, RELAX, NIT, NI, NJ, NK, NPTS, NV, UNITDG, LEVEL,
                            IOUT, 0);
    return true;
  };
  auto stop = [&](int32_t, float rho) { return rho < TOL ? Step::Stop : Step::Go; };
  auto line = [&](int32_t, float rho) {
    if (idbgop > 0 && IOUT > 0)
      multigrid_line(IOUT, "(2X,A2,I2,A1,23X,E12.4)", {"[", std::abs(LEVEL), "]", rho});
  };
  krylov_pass(coarse_arrays, sys, V, Z, IGMS, precondition, stop, line);
}

}  // namespace braxo
