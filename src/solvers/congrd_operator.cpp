// The operator of CONGRD: full diagonal CGDEN, residual CGRES and Jacobi sweeps CGJACB.
#include "rundata/blocks.hpp"
#include "solvers/congrd.hpp"
#include "solvers/field_loops.hpp"
#include "solvers/stencil_sums.hpp"

namespace braxo {

using slab::store;

void CGDEN() {
  const CongrdWords& w = congrd_words;
  stencil_diagonal(stencil_range(w.set, w.cyclic), store(w.set.ap), store(w.work[CG_D]));
}

void CGRES(int32_t x_l0, int32_t r_l0) {
  const CongrdWords& w = congrd_words;
  const float* x = store(x_l0);
  float* r = store(r_l0);
  const float* su = store(w.set.su);
  const float* ap = store(w.set.ap);
  const float* d = store(w.work[CG_D]);
  // A fixed-value cell carries FIXVAL in its AP; without a positive FIXVAL there is none.
  const float fixed = FIXVAL > 0.0f ? 0.99f * FIXVAL : 3.0e38f;
  for_each_neighbour_sum(stencil_range(w.set, w.cyclic), x, [&](int32_t c, float s) {
    r[c] = ap[c] > fixed ? 0.0f : su[c] + s - d[c] * x[c];
  });
}

void CGJACB(int32_t nsweep, int32_t r_l0, int32_t z_l0, int32_t t_l0) {
  const CongrdWords& w = congrd_words;
  const int32_t ntot = w.ntot;
  const float* r = store(r_l0);
  float* z = store(z_l0);
  float* t = store(t_l0);
  const float* d = store(w.work[CG_D]);
  solver_loops::fill(z, ntot, 0.0f);
  solver_loops::fill(t, ntot, 0.0f);
  const StencilRange g = stencil_range(w.set, w.cyclic);
  for (int32_t sweep = 1; sweep <= nsweep; ++sweep) {
    for_each_neighbour_sum(g, t, [&](int32_t c, float s) { z[c] = (r[c] + s) / d[c]; });
    solver_loops::copy(t, z, ntot);
  }
}

}  // namespace braxo
