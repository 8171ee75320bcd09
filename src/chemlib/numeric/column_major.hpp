// Element access of the numerical library's caller-owned arrays.
//
// The library works on double-precision arrays that the caller owns (never on the work array F).
// An array argument is the address of its first storage position, called position 1 in the
// argument descriptions; a matrix is column-major with a leading dimension, so element (i, j),
// both 1-based, is at position i + (j-1)*ld.
#pragma once

#include <cstddef>
#include <cstdint>

namespace braxo::numeric {

// Element (i, j) of the column-major matrix at a with leading dimension ld.
inline double& at(double* a, int32_t ld, int32_t i, int32_t j) {
  return a[(i - 1) + static_cast<std::ptrdiff_t>(j - 1) * ld];
}
inline const double& at(const double* a, int32_t ld, int32_t i, int32_t j) {
  return a[(i - 1) + static_cast<std::ptrdiff_t>(j - 1) * ld];
}

// Address of element (i, j): the start of a column (stride 1) or of a row (stride ld).
inline double* address(double* a, int32_t ld, int32_t i, int32_t j) { return &at(a, ld, i, j); }
inline const double* address(const double* a, int32_t ld, int32_t i, int32_t j) {
  return &at(a, ld, i, j);
}

}  // namespace braxo::numeric
