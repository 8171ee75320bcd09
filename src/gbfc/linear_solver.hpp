// The linear solver of the collocated body-fitted method: its storage (BFSLIN), the denominators
// (BFDEN), the residual (BFRES), the incomplete-LU factorisations (LU2DBF, LU3DBF) and their
// forward and backward substitutions, and the conjugate-residual iteration CRJLBF that uses them.
//
// The equation of cell P of a block's solution extents is
//   D(P)*phi(P) - sum_k A_k(P)*phi(neighbour k) = SU(P),
// A_k the whole-field neighbour coefficients (faces 1 N .. 6 L), D = AP + the A_k whose
// neighbour lies inside the block extents (or across a cyclic face). Every whole-field array is
// NX*NY*NZ words in the K form (gbfs_words.hpp); a location is the word before the array.
//
// Factor arrays are cut per block: block b's part of factor array a starts after word
// KLUBLK[a][b] and holds the block's cells (block extents) y fastest, then x, then z. In the
// two-dimensional routines the kept directions are i (stride 1) and j:
//   IPLNGB 1 (NZ = 1): i = y, j = x;  2 (NY = 1): i = x, j = z;  3 (NX = 1): i = y, j = z.
// The two-dimensional routines bound every block by its solution extents; the three-dimensional
// ones loop over the solution extents but test neighbours against the block extents.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "gbfc/gbfs_words.hpp"
#include "util/per_run.hpp"

namespace braxo {

// Segments of KNGR; factor arrays 0..13 follow in their own order (see BFSLIN).
struct GbfsLinearSystem {
  // Coefficient, source, solution and residual locations (0: not set).
  int32_t K3AN = 0, K3AS = 0, K3AE = 0, K3AW = 0, K3AH = 0, K3AL = 0, K3AP = 0, K3SU = 0;
  int32_t KBFPHI = 0, KBFRHS = 0;
  int32_t NDIMGB = 2, IPLNGB = 1;
  int32_t KNGR = 0;
  int32_t ROLD = 0, PDIR = 0, QDIR = 0, ZINC = 0, ZQDIR = 0, DIAG = 0;
  std::array<int32_t, 14> factor{};  // start of factor array a (block 1's part)
  int32_t KLUBLK[14][GBFS_MAX_BLOCKS + 1] = {};
  float alpha = 0.0f;        // cancellation factor of the factorisation
  int32_t saved_source = 0;  // SU kept by the LTLS mode (made when first needed)
  // The neighbour coefficient of face k (0 when not set).
  int32_t coefficient(int32_t k) const {
    const int32_t a[7] = {0, K3AN, K3AS, K3AE, K3AW, K3AH, K3AL};
    return a[k];
  }
};
inline GbfsLinearSystem gbls;
inline const PerRun linear_solver_per_run{gbls};

// Factor-array numbers of the two- and three-dimensional factorisations. The pivot arrays (D) hold
// 1/(d + TINY), the factor the forward substitution multiplies by: the substitution is a serial
// chain along the inner index, and a division in it would set its pace.
namespace lu2 {
inline constexpr int32_t BS = 1, BSE = 2, BW = 3, D = 4, UE = 5, UNW = 6, UN = 7, Y = 12;
}
namespace lu3 {
inline constexpr int32_t BL = 0, BEL = 1, BNL = 2, BS = 3, BSE = 4, BW = 5, D = 6, UE = 7,
                         UNW = 8, UN = 9, USH = 10, UWH = 11, UH = 12, Y = 13;
}

// Makes KNGR (20*N words in three dimensions, else 14*N, N = NX*NY*NZ), sets the dimension
// words, the coefficient and segment pointers, KLUBLK and the gradient work fields of the
// diffusion routines (ROLD, PDIR, QDIR for J, I, K). Once per run, after the block tables.
void BFSLIN();
// DIAG := the denominators; link copy with block links.
void BFDEN();
// The residual of the field at LPHI into the vector at LR (both whole-field locations, LR a
// store of its own: the residual never overwrites the field it is formed from).
void BFRES(int32_t LPHI, int32_t LR);
void LU2DBF();
void LU3DBF();
// Forward substitution of the vector at LR into factor array 12 (2-D) or 13 (3-D).
void FR2DBF(int32_t LR);
void FR3DBF(int32_t LR);
// Backward substitution into the whole-field vector at LOUT (BK2DBF then link-copies it).
void BK2DBF(int32_t LOUT);
void BK3DBF(int32_t LOUT);
// Solves the current variable (INDVAR) into LPHI, LRHS holding the last residual on return.
void CRJLBF(int32_t LPHI, int32_t LRHS);

// fn(K) for every cell of every block's solution extents, IZ outer, IX, IY inner.
template <class Fn>
void over_solution_cells(Fn fn) {
  for (int32_t b = 1; b <= gbbl.NBLK; ++b) {
    const int32_t yf = gbbl.solution[FACE_S][b], yl = gbbl.solution[FACE_N][b];
    for (int32_t iz = gbbl.solution[FACE_L][b]; iz <= gbbl.solution[FACE_H][b]; ++iz) {
      for (int32_t ix = gbbl.solution[FACE_W][b]; ix <= gbbl.solution[FACE_E][b]; ++ix) {
        const int32_t k0 = gbfs_k(ix, 0, iz);
        for (int32_t iy = yf; iy <= yl; ++iy) fn(k0 + iy);
      }
    }
  }
}

// The sums over the solution cells of the N terms fn(K) returns (a std::array<float, N>). Each sum
// is kept in four partial sums, cell K going to partial (K - first cell of its column) mod 4, which
// are added in order at the end: four independent chains of additions instead of one long chain,
// in an order fixed by the grid alone.
template <size_t N, class Fn>
std::array<float, N> solution_sums(Fn fn) {
  std::array<float, N> lane[4] = {};
  auto add = [&](int l, const std::array<float, N>& t) {
    for (size_t i = 0; i < N; ++i) lane[l][i] += t[i];
  };
  for (int32_t b = 1; b <= gbbl.NBLK; ++b) {
    const int32_t yf = gbbl.solution[FACE_S][b], yl = gbbl.solution[FACE_N][b];
    for (int32_t iz = gbbl.solution[FACE_L][b]; iz <= gbbl.solution[FACE_H][b]; ++iz) {
      for (int32_t ix = gbbl.solution[FACE_W][b]; ix <= gbbl.solution[FACE_E][b]; ++ix) {
        const int32_t k0 = gbfs_k(ix, 0, iz);
        int32_t iy = yf;
        for (; iy + 3 <= yl; iy += 4) {
          const std::array<float, N> t0 = fn(k0 + iy), t1 = fn(k0 + iy + 1),
                                     t2 = fn(k0 + iy + 2), t3 = fn(k0 + iy + 3);
          add(0, t0), add(1, t1), add(2, t2), add(3, t3);
        }
        for (int l = 0; iy <= yl; ++iy, ++l) add(l, fn(k0 + iy));
      }
    }
  }
  std::array<float, N> sum{};
  for (size_t i = 0; i < N; ++i) sum[i] = (lane[0][i] + lane[1][i]) + (lane[2][i] + lane[3][i]);
  return sum;
}

}  // namespace braxo
