// MGREST, MGPROL.
#include "amg/grid_transfers.hpp"

#include <algorithm>

#include "amg/grid_topology.hpp"

namespace braxo {

namespace {

// The coarse cells a fine cell takes its correction from: the first and, when the fine cell lies
// between two, the next one; returns how many.
inline int32_t coarse_cells_of(const DirectionPair& pair, int32_t f, int32_t& first) {
  // Example with LEVEL = 1 and 10 fine cells (offset -2, ratio 2): fine cell 4 gives coarse cell
  // 3, which maps back to 4, so one cell is enough. Fine cell 3 gives coarse cell 2, which maps
  // back to 2, so it lies between coarse cells 2 and 3. The last fine cell always coincides with
  // the last coarse one, so first + 1 stays in the grid whenever 2 is returned.
  first = pair.coarse_cell(f);
  return pair.fine_cell(first) == f ? 1 : 2;
}

// The range of interior coarse cells of a direction of n coarse cells: 2..n-1, the single cell 1
// of a direction of one cell, none for n = 2.
void interior_range(int32_t n, int32_t& lo, int32_t& hi) {
  lo = std::min(n, 2);
  hi = std::max(n - 1, 1);
}

}  // namespace

void MGREST(const float* RF, float* XC, float* BC, int32_t ITYPE, int32_t NIF, int32_t NJF,
            int32_t NKF, int32_t NIC, int32_t NJC, int32_t NKC, int32_t NV, int32_t LEVEL) {
  const DirectionPair pi(LEVEL, NIF), pj(LEVEL, NJF), pk(LEVEL, NKF);
  auto fine_word = [&](int32_t fi, int32_t fj, int32_t fk) {
    return NV * ((fi - 1) + NIF * ((fj - 1) + NJF * (fk - 1)));
  };
  auto coarse_word = [&](int32_t ic, int32_t jc, int32_t kc) {
    return NV * ((ic - 1) + NIC * ((jc - 1) + NJC * (kc - 1)));
  };
  for (int32_t kc = 1; kc <= NKC; ++kc) {
    const int32_t fk = pk.fine_cell(kc);
    for (int32_t jc = 1; jc <= NJC; ++jc) {
      const int32_t fj = pj.fine_cell(jc);
      for (int32_t ic = 1; ic <= NIC; ++ic) {
        const float* rf = RF + fine_word(pi.fine_cell(ic), fj, fk);
        float* bc = BC + coarse_word(ic, jc, kc);
        // Every coarse cell gets the injected value, because the weighted pass below skips the
        // boundary cells and they keep this one.
        for (int32_t v = 0; v < NV; ++v) bc[v] = rf[v];
      }
    }
  }
  if (ITYPE == 1) {
    bool shape[7];
    TOPOIN(NIC, NJC, NKC, shape[0], shape[1], shape[2], shape[3], shape[4], shape[5], shape[6]);
    const bool along_i = shape[0] || shape[3] || shape[4] || shape[6];
    const bool along_j = shape[1] || shape[3] || shape[5] || shape[6];
    const bool along_k = shape[2] || shape[4] || shape[5] || shape[6];
    const int32_t dims = int32_t{along_i} + int32_t{along_j} + int32_t{along_k};
    // Twice dims neighbours share a total weight of one half (2 * 0.25, 4 * 0.125, 6 / 12), so
    // together with the 0.5 of the centre a constant residual is passed on unchanged.
    const float weight = dims == 1 ? 0.25f : (dims == 2 ? 0.125f : 1.0f / 12.0f);
    // Word steps of the face neighbours of a fine cell along the extended directions.
    int32_t steps[3], nsteps = 0;
    // A direction of one cell gets no step, since its neighbours would lie outside RF.
    if (along_i) steps[nsteps++] = NV;
    if (along_j) steps[nsteps++] = NV * NIF;
    if (along_k) steps[nsteps++] = NV * NIF * NJF;
    int32_t ilo, ihi, jlo, jhi, klo, khi;
    interior_range(NIC, ilo, ihi);
    interior_range(NJC, jlo, jhi);
    interior_range(NKC, klo, khi);
    // An interior coarse cell maps to a fine cell from 2 to N - 1, so both neighbours in each
    // extended direction exist. If a direction has only two coarse cells, its range is empty and
    // the whole grid keeps the injected values.
    for (int32_t kc = klo; kc <= khi; ++kc) {
      const int32_t fk = pk.fine_cell(kc);
      for (int32_t jc = jlo; jc <= jhi; ++jc) {
        const int32_t fj = pj.fine_cell(jc);
        for (int32_t ic = ilo; ic <= ihi; ++ic) {
          const float* rf = RF + fine_word(pi.fine_cell(ic), fj, fk);
          float* bc = BC + coarse_word(ic, jc, kc);
          for (int32_t v = 0; v < NV; ++v) {
            float sum = 0.0f;
            for (int32_t d = 0; d < nsteps; ++d) sum += rf[v - steps[d]] + rf[v + steps[d]];
            // Replaces the injected value. The sum reads RF alone, so the order of the cells does
            // not matter.
            bc[v] = 0.5f * rf[v] + weight * sum;
          }
        }
      }
    }
  }
  // Done for either ITYPE: the coarse correction starts from zero and nothing of its former
  // contents remains.
  const int32_t words = NV * NIC * NJC * NKC;
  for (int32_t w = 0; w < words; ++w) XC[w] = 0.0f;
}

void MGPROL(float* XF, const float* XC, int32_t NIF, int32_t NJF, int32_t NKF, int32_t NIC,
            int32_t NJC, int32_t /*NKC*/, int32_t NV, int32_t LEVEL) {
  const DirectionPair pi(LEVEL, NIF), pj(LEVEL, NJF), pk(LEVEL, NKF);
  // Indexed by the number of directions in which the fine cell lies between two coarse cells; each
  // one doubles the cells averaged and so halves the weight.
  static constexpr float MEAN[4] = {1.0f, 0.5f, 0.25f, 0.125f};
  // Runs through XF in storage order; the step in the innermost loop's header also takes place on
  // the continue of the NV = 1 branch.
  float* xf = XF;
  for (int32_t kf = 1; kf <= NKF; ++kf) {
    int32_t k0;
    const int32_t nk = coarse_cells_of(pk, kf, k0);
    for (int32_t jf = 1; jf <= NJF; ++jf) {
      int32_t j0;
      const int32_t nj = coarse_cells_of(pj, jf, j0);
      // The coarse rows (k outer, j inner) this fine row takes its correction from.
      const float* rows[4];
      // The rows depend on kf and jf only, so their 1, 2 or 4 start addresses are found once and
      // serve the whole line of fine cells along i.
      int32_t nrows = 0;
      for (int32_t kc = k0; kc < k0 + nk; ++kc) {
        for (int32_t jc = j0; jc < j0 + nj; ++jc) rows[nrows++] = XC + NV * NIC * ((jc - 1) + NJC * (kc - 1));
      }
      for (int32_t i_f = 1; i_f <= NIF; ++i_f, xf += NV) {
        int32_t i0;
        const int32_t ni = coarse_cells_of(pi, i_f, i0);
        const float mean = MEAN[(nk - 1) + (nj - 1) + (ni - 1)];
        const int32_t first = NV * (i0 - 1);
        // The same sum as the general loop below, for one word per cell: the next coarse cell is
        // then the next word.
        if (NV == 1) {
          float sum = 0.0f;
          for (int32_t row = 0; row < nrows; ++row) {
            sum += rows[row][first];
            if (ni == 2) sum += rows[row][first + 1];
          }
          xf[0] += mean * sum;
          continue;
        }
        for (int32_t v = 0; v < NV; ++v) {
          float sum = 0.0f;
          for (int32_t row = 0; row < nrows; ++row) {
            const float* xc = rows[row] + first + v;
            sum += xc[0];
            // NV words on lies the same component of the next coarse cell, read only when the fine
            // cell lies between two.
            if (ni == 2) sum += xc[NV];
          }
          // Added to the fine unknowns, not stored over them, so XF must hold the current values
          // on entry.
          xf[v] += mean * sum;
        }
      }
    }
  }
}

}  // namespace braxo
