// Block correction over user-set blocks: BLKCOF, BLKLNK, LUFACT, BLKRES, LUSOLV, BLKCOR.
#include "solvers/user_block_correction.hpp"

#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "solvers/field_loops.hpp"
#include "solvers/solver_state.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

using slab::store;

namespace {

// Entry (i, j) of an nb by nb matrix stored by columns.
inline float& entry(int32_t m, int32_t nb, int32_t i, int32_t j) {
  // The index is formed in 64 bits so that a large matrix far into F cannot overflow the 32-bit
  // product.
  return F[static_cast<int64_t>(m) + i + static_cast<int64_t>(j - 1) * nb];
}

// The BLOK value of range cell c: slab k of the field lies NFM words after slab k-1.
inline float blok_value(int32_t lblok, int32_t c) {
  const int32_t nslab = solver_set.nslab;
  // Range cells are numbered without gaps, while the stored slabs are NFM words apart. With nslab
  // = 20, cell 45 gives k = 2 and word 5 of that slab, at lblok + 2*NFM + 5.
  const int32_t k = (c - 1) / nslab;
  return F[static_cast<int64_t>(lblok) + static_cast<int64_t>(k) * NFM + (c - k * nslab)];
}

// INT(v + 0.1) when it lies in 1..nb, else 0 (a NaN included).
inline int32_t block_number(float v, int32_t nb) {
  const float w = v + 0.1f;
  // The negated test sends a NaN to 0, since its comparisons are false, and keeps out-of-range
  // values from the integer cast. The 0.1 absorbs rounding just below a whole number: 2.95 gives
  // block 3, but 2.85 gives 2.
  if (!(w >= 1.0f && w < static_cast<float>(nb) + 1.0f)) return 0;
  return static_cast<int32_t>(w);
}

[[gnu::cold, gnu::noinline, noreturn]] void report_bad_block(float v, int32_t nb, int32_t c) {
  const EquationSet& e = solver_set;
  WRBLNK();
  WRTX40("BLOCK NUMBER OF THE BLOK FIELD IS NOT IN");
  WRTX40("THE RANGE 1..MAXBLK OF THE BLOCK MATRIX.");
  // BLKLNK passes c = 0 because it knows only the neighbour's value, not its cell; the position is
  // then left out.
  if (c > 0) {
    const int32_t k = (c - 1) / e.nslab;
    const int32_t j = c - k * e.nslab;
    // Undoes the cell numbering, y fastest: with nya = 4 and nslab = 20, cell 27 gives k = 1 and j
    // = 7, hence ix 2, iy 3, iz 2.
    WRNI3("ix", (j - 1) / e.nya + 1, "iy", (j - 1) % e.nya + 1, "iz", k + 1);
  }
  WRNR1("blok", v);
  WRNI1("maxblk", nb);
  error_stop(1);
}

}  // namespace

int32_t block_of_cell(int32_t lblok, int32_t c, int32_t nb) {
  const float v = blok_value(lblok, c);
  const int32_t b = block_number(v, nb);
  if (b == 0) report_bad_block(v, nb, c);
  return b;
}

void BLKLNK(int32_t kaco, int32_t nb, int32_t b, float bloknb, float a) {
  const int32_t bn = block_number(bloknb, nb);
  if (bn == 0) {
    report_bad_block(bloknb, nb, 0);
  }
  // A link inside one block drops out, because both of its cells receive the same correction.
  // Column b belongs to the block the link leaves, row bn to the block it reaches.
  if (bn != b) entry(kaco, nb, bn, b) += a;
}

void BLKCOF(int32_t kaco, int32_t nb, int32_t ap_l0, int32_t an_l0, int32_t as_l0,
            int32_t ae_l0, int32_t aw_l0, int32_t ah_l0, int32_t al_l0, int32_t lblok) {
  const EquationSet& e = solver_set;
  const int32_t nx = e.nxa, ny = e.nya, nz = e.nza, nslab = e.nslab;
  // Every block number is checked before the matrix is touched.
  for (int32_t c = 1; c <= e.ncell; ++c) block_of_cell(lblok, c, nb);

  // Entries are accumulated with +=, so the matrix must start from zero on each assembly.
  for (int32_t j = 1; j <= nb; ++j)
    for (int32_t i = 1; i <= nb; ++i) entry(kaco, nb, i, j) = 0.0f;
  const float* ap = store(ap_l0);
  for (int32_t iz = 1; iz <= nz; ++iz) {
    for (int32_t ix = 1; ix <= nx; ++ix) {
      for (int32_t iy = 1; iy <= ny; ++iy) {
        const int32_t c = iy + (ix - 1) * ny + (iz - 1) * nslab;
        const int32_t b = block_of_cell(lblok, c, nb);
        entry(kaco, nb, b, b) += ap[c];
        // The range tests keep the neighbour index inside the range; links across its edges are
        // not counted. Off-diagonal entries stay positive until the closing loop.
        if (iy < ny) BLKLNK(kaco, nb, b, blok_value(lblok, c + 1), F[an_l0 + c]);
        if (iy > 1) BLKLNK(kaco, nb, b, blok_value(lblok, c - 1), F[as_l0 + c]);
        if (ix < nx) BLKLNK(kaco, nb, b, blok_value(lblok, c + ny), F[ae_l0 + c]);
        if (ix > 1) BLKLNK(kaco, nb, b, blok_value(lblok, c - ny), F[aw_l0 + c]);
        if (iz < nz) BLKLNK(kaco, nb, b, blok_value(lblok, c + nslab), F[ah_l0 + c]);
        if (iz > 1) BLKLNK(kaco, nb, b, blok_value(lblok, c - nslab), F[al_l0 + c]);
      }
    }
  }
  // Diagonal: the block's AP plus every link leaving it (its column sum); the rest negated.
  for (int32_t b = 1; b <= nb; ++b) {
    float s = 0.0f;
    // The sum must be taken before the signs are changed. With an AP sum of 1 and leaving links of
    // 2 and 3, the diagonal becomes 6 and the other entries -2 and -3.
    for (int32_t i = 1; i <= nb; ++i) s += entry(kaco, nb, i, b);
    for (int32_t i = 1; i <= nb; ++i) {
      if (i != b) entry(kaco, nb, i, b) = -entry(kaco, nb, i, b);
    }
    entry(kaco, nb, b, b) = s;
  }
}

void LUFACT(int32_t kaco, int32_t klco, int32_t kuco, int32_t nb) {
  if (nb < 1) return;
  // Upper factor in klco, unit lower factor in kuco.
  for (int32_t j = 1; j <= nb; ++j) {
    for (int32_t i = 1; i <= nb; ++i) {
      entry(klco, nb, i, j) = 0.0f;
      entry(kuco, nb, i, j) = 0.0f;
    }
  }
  for (int32_t j = 1; j <= nb; ++j) entry(klco, nb, 1, j) = entry(kaco, nb, 1, j);
  const float r11 = 1.0f / (TINY + entry(kaco, nb, 1, 1));
  for (int32_t i = 1; i <= nb; ++i) entry(kuco, nb, i, 1) = entry(kaco, nb, i, 1) * r11;
  // Step k forms row k of the upper factor, then column k of the lower, each from earlier steps
  // only. For rows (6, -2) and (-3, 5) the multiplier is -0.5 and the second pivot 5 - 1 = 4. The
  // lower factor's diagonal is never read.
  for (int32_t k = 2; k <= nb; ++k) {
    for (int32_t j = k; j <= nb; ++j) {
      float s = entry(kaco, nb, k, j);
      for (int32_t m = 1; m < k; ++m) s -= entry(kuco, nb, k, m) * entry(klco, nb, m, j);
      entry(klco, nb, k, j) = s;
    }
    const float ukk = entry(klco, nb, k, k);
    for (int32_t i = k + 1; i <= nb; ++i) {
      float s = entry(kaco, nb, i, k);
      for (int32_t m = 1; m < k; ++m) s -= entry(kuco, nb, i, m) * entry(klco, nb, m, k);
      entry(kuco, nb, i, k) = s / ukk;
    }
  }
}

void BLKRES(int32_t r_l0, int32_t krs, int32_t nb, int32_t lblok) {
  const float* r = store(r_l0);
  float* rs = store(krs);
  // The sums start from zero, so a block without cells gets a zero residual.
  solver_loops::fill(rs, nb, 0.0f);
  for (int32_t c = 1; c <= solver_set.ncell; ++c) rs[block_of_cell(lblok, c, nb)] += r[c];
}

void LUSOLV(int32_t klco, int32_t kuco, int32_t kcr, int32_t krs, int32_t nb) {
  if (nb < 1) return;
  float* c = store(kcr);
  const float* rs = store(krs);
  // Up^T y = krs, then Lo^T C = y.
  c[1] = rs[1] / (entry(klco, nb, 1, 1) + TINY);
  // The transpose is needed because column b holds the links leaving block b, which form that
  // block's own balance. With the factors of (6, -2), (-3, 5) and sums 6 and 10, this pass gives 1
  // and 3.
  for (int32_t i = 2; i <= nb; ++i) {
    float s = rs[i];
    for (int32_t j = 1; j < i; ++j) s -= entry(klco, nb, j, i) * c[j];
    c[i] = s / (entry(klco, nb, i, i) + TINY);
  }
  // The unit diagonal leaves the last value final, so the pass starts at nb - 1 and overwrites c
  // in place. In the same example the first value becomes 1 + 0.5*3 = 2.5.
  for (int32_t i = nb - 1; i >= 1; --i) {
    float s = c[i];
    for (int32_t j = i + 1; j <= nb; ++j) s -= entry(kuco, nb, j, i) * c[j];
    c[i] = s;
  }
}

void BLKCOR(int32_t x_l0, int32_t kcr, int32_t lblok) {
  // The block count comes from MAXBLK, so kcr must hold a correction for every number up to it.
  const int32_t nb = MAXBLK;
  float* x = store(x_l0);
  const float* cr = store(kcr);
  for (int32_t c = 1; c <= solver_set.ncell; ++c) x[c] += cr[block_of_cell(lblok, c, nb)];
}

}  // namespace braxo
