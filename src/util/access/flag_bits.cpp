// Slab sums that leave out the cells marked by bit 31 of their flag word.
#include "util/access/flag_bits.hpp"

#include <bit>
#include <cmath>

namespace braxo {

namespace {

constexpr uint32_t LEFT_OUT_BIT = 1u << 31;

// Pointers to the current slab's flag words and the array: word I of each is [I], I = 1..NXNY.
struct SlabWalk {
  const int32_t n;
  const float* flags;
  const float* values;
  explicit SlabWalk(int32_t l) : n(NXNY), flags(&F[L0FACZ]), values(&F[l]) {}
  bool counted(int32_t i) const {
    return (std::bit_cast<uint32_t>(flags[i]) & LEFT_OUT_BIT) == 0;
  }
};

}  // namespace

void SUMNB31(float& s, int32_t l) {
  const SlabWalk slab(l);
  s = 0.0f;
  for (int32_t i = 1; i <= slab.n; ++i)
    if (slab.counted(i)) s += slab.values[i];
}

void SABNB31(float& s, int32_t l) {
  const SlabWalk slab(l);
  s = 0.0f;
  for (int32_t i = 1; i <= slab.n; ++i)
    if (slab.counted(i)) s += std::fabs(slab.values[i]);
}

void SABLNB31(float& s, int32_t l, int32_t m, float x) {
  const SlabWalk slab(l);
  const float* bound = &F[m];
  s = 0.0f;
  for (int32_t i = 1; i <= slab.n; ++i)
    if (slab.counted(i) && bound[i] < x) s += std::fabs(slab.values[i]);
}

}  // namespace braxo
