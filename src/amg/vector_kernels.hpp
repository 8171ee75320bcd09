// Vector kernels of the coupled multigrid library over n contiguous REAL words. The sums are
// accumulated in double precision in several independent partial sums (no single dependency
// chain), so long level vectors keep their accuracy; the results differ from a plain serial
// single-precision sum only in rounding.
#pragma once

#include <cstdint>

namespace braxo {

// y := a x + y.
void VAXPY(int32_t n, float a, const float* x, float* y);
// The sum of x_i y_i, from 0.0.
float VDOT(int32_t n, const float* x, const float* y);

// y := a x + y, and in the same pass the sum of z_i y_i over the new y: the same words, sums and
// order of summation as VAXPY followed by VDOT(n, z, y).
float axpy_then_dot(int32_t n, float a, const float* x, float* y, const float* z);

// Sums of |x_i| and of x_i^2, in one pass.
struct NormSums {
  double abs, squares;
};
NormSums norm_sums(const float* x, int32_t n);

// The sums of norm_sums over n words given one at a time, in increasing order of their index w:
// the same partial sums, added in the same order, so sums() is norm_sums of the words.
class NormLanes {
 public:
  static constexpr int32_t LANES = 8;
  explicit NormLanes(int32_t n) : lane_words_(n / LANES * LANES) {}
  void add(int32_t w, float x) {
    const double v = x;
    if (w < lane_words_) {
      abs_[w % LANES] += v < 0.0 ? -v : v;
      squares_[w % LANES] += v * v;
    } else {
      tail_.abs += v < 0.0 ? -v : v;
      tail_.squares += v * v;
    }
  }
  NormSums sums() const {
    NormSums s = tail_;
    for (int32_t k = 0; k < LANES; ++k) s.abs += abs_[k], s.squares += squares_[k];
    return s;
  }

 private:
  int32_t lane_words_;
  double abs_[LANES] = {}, squares_[LANES] = {};
  NormSums tail_{0.0, 0.0};
};

}  // namespace braxo
