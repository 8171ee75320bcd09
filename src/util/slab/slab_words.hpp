// Word-level helpers of the slab routines: the address of a store and bit-exact moves of words.
#pragma once

#include <cstdint>
#include <cstring>

#include "rundata/layout/work_array.hpp"

// The slab kernels are also compiled for the wider vector units, one of which is chosen once when
// the program loads, by the processor it runs on; every clone gives the same single-precision
// result element by element.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define SLAB_KERNEL [[gnu::target_clones("avx512f", "avx2", "default")]]
#else
#define SLAB_KERNEL
#endif

namespace braxo::slab {

// The store with pointer L: store(L)[I] is F(L+I). A pointer may be formed in 64 bits (a row of a
// large per-species field).
inline float* store(int64_t l) { return F + l; }

// One word moved unchanged (a bit pattern or an integer kept in F survives).
inline void move_word(float* to, const float* from) { std::memcpy(to, from, sizeof(float)); }
inline bool same_word(float a, float b) {
  uint32_t wa;
  uint32_t wb;
  std::memcpy(&wa, &a, sizeof wa);
  std::memcpy(&wb, &b, sizeof wb);
  return wa == wb;
}

// to[1..n] = from[1..n], element 1 first. Where the target starts inside the source the first
// words repeat, as the element-wise loop does; every other case is a plain block move.
inline void copy_words(float* to, const float* from, int32_t n) {
  if (n <= 0) return;
  if (to > from && to < from + n) {
    for (int32_t i = 1; i <= n; ++i) move_word(to + i, from + i);
    return;
  }
  std::memmove(to + 1, from + 1, static_cast<std::size_t>(n) * sizeof(float));
}

// to[1..n] = x, word for word.
inline void fill_words(float* to, float x, int32_t n) {
  uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  for (int32_t i = 1; i <= n; ++i) std::memcpy(to + i, &bits, sizeof bits);
}

// Column ix (1-based) of a slab store of ny cells per column: col(l, ix, ny)[iy] is cell (ix, iy).
inline float* column(int32_t l, int32_t ix, int32_t ny) { return F + l + (ix - 1) * ny; }

}  // namespace braxo::slab
