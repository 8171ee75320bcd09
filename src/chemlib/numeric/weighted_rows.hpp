// The weighted system of the non-negative least-squares family: the rows of W with their weights
// RWGT and types RTYPE. A row moves together with its weight and type; rows are combined only by
// modified Givens transformations, which update the weights instead of the numbers.
#pragma once

#include <cstdint>
#include <utility>

#include "chemlib/numeric/column_major.hpp"
#include "chemlib/numeric/vector_kernels.hpp"

namespace braxo::numeric {

struct WeightedRows {
  double* W;
  int32_t MDW;
  int32_t M;  // rows
  int32_t N;  // unknowns; column N+1 holds the right-hand sides
  double* RWGT;
  int32_t* RTYPE;

  double& w(int32_t i, int32_t j) const { return at(W, MDW, i, j); }
  double& rwgt(int32_t i) const { return RWGT[i - 1]; }
  int32_t& rtype(int32_t i) const { return RTYPE[i - 1]; }
  // RWGT(i)*W(i, j)**2: the squared weighted element.
  double weighted_square(int32_t i, int32_t j) const { return rwgt(i) * (w(i, j) * w(i, j)); }

  // Combines rows p and q so that W(q, j) becomes 0; columns j+1..N+1 follow.
  void rotate(int32_t p, int32_t q, int32_t j) const {
    if (w(q, j) == 0.0) return;
    double param[5];
    DVRTMG(rwgt(p), rwgt(q), w(p, j), w(q, j), param);
    w(q, j) = 0.0;
    DVROTM(N + 1 - j, address(W, MDW, p, j + 1), MDW, address(W, MDW, q, j + 1), MDW, param);
  }

  // Exchanges rows i and k over columns 1..N+1 with their weights and types.
  void exchange_rows(int32_t i, int32_t k) const {
    if (i == k) return;
    DVSWAP(N + 1, address(W, MDW, i, 1), MDW, address(W, MDW, k, 1), MDW);
    std::swap(rwgt(i), rwgt(k));
    std::swap(rtype(i), rtype(k));
  }

  // Exchanges columns j and k over rows 1..M.
  void exchange_columns(int32_t j, int32_t k) const {
    if (j != k) DVSWAP(M, address(W, MDW, 1, j), 1, address(W, MDW, 1, k), 1);
  }

  // The row among from, from-1, ..., to with the largest weighted square in column j; scanning
  // from `from`, a row replaces the choice only when its value is strictly larger.
  int32_t heaviest_row(int32_t from, int32_t to, int32_t j) const {
    int32_t best = from;
    double largest = weighted_square(from, j);
    for (int32_t i = from - 1; i >= to; --i) {
      if (weighted_square(i, j) > largest) {
        largest = weighted_square(i, j);
        best = i;
      }
    }
    return best;
  }
};

}  // namespace braxo::numeric
