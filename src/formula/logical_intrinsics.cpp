// The relational and logical members FNLGTC .. FNLSHI.
#include "formula/logical_intrinsics.hpp"

#include <bit>

#include "formula/cell_loop.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {

using formula::bit_mask;
using formula::bits_of;

namespace {

// word := change(word) for the CNDMSK word of every cell of the patch range of slab IZSTEP;
// change also receives the values of the fields at the cell.
template <std::size_t N, class Change>
inline void change_bits(std::string_view name, const int32_t (&numbers)[N], Change&& change) {
  const int64_t mask = formula::bit_field_slab(CNDMSK, IZSTEP);
  const fieldfn::Frame<N> f = fieldfn::frame(name, numbers);
  // The frame is set up before this test, so that part of the work happens for an empty range too.
  if (fieldfn::range_is_empty()) return;
  const int32_t ixf = IXF, ixl = IXL, iyf = IYF, iyl = IYL, ny = NY;
  for (int32_t ix = ixf; ix <= ixl; ++ix) {
    // Column offset for a 1-based iy: with ny = 20, column ix = 3 has c = 40, and its first cell
    // is word mask + 41. The product is formed in 64 bits so that a large slab cannot overflow it.
    const int64_t c = int64_t{ix - 1} * ny;
    float* w = F + mask + c;
    [&]<std::size_t... K>(std::index_sequence<K...>) {
      // One column pointer per field, so change receives the values as separate arguments: N = 2
      // calls change(bits, a[0][iy], a[1][iy]).
      const float* a[N] = {(F + f.l0 + f.offset[K] + c)...};
      for (int32_t iy = iyf; iy <= iyl; ++iy) {
        w[iy] = std::bit_cast<float>(change(bits_of(w[iy]), a[K][iy]...));
      }
    }(std::make_index_sequence<N>{});
  }
}

// The bit-only members run over the bit field alone.
template <class Change>
inline void change_bits(std::string_view name, Change&& change) {
  // No field frame is built here, so the function name is recorded directly.
  NAMFUN = name;
  const int64_t mask = formula::bit_field_slab(CNDMSK, IZSTEP);
  const int32_t ixf = IXF, ixl = IXL, iyf = IYF, iyl = IYL, ny = NY;
  for (int32_t ix = ixf; ix <= ixl; ++ix) {
    float* w = F + mask + int64_t{ix - 1} * ny;
    // The float only carries a bit pattern; bit_cast keeps it intact where a numeric conversion
    // would alter it.
    for (int32_t iy = iyf; iy <= iyl; ++iy) w[iy] = std::bit_cast<float>(change(bits_of(w[iy])));
  }
}

// Writes the bit both ways, so an old value never survives: w = 6, m = 2 and on = false give 4. A
// zero mask returns w unchanged.
inline uint32_t with_bit(uint32_t w, uint32_t m, bool on) { return on ? (w | m) : (w & ~m); }

template <class Relation>
inline void compare_constant(std::string_view name, int32_t ib, int32_t n, float c, Relation rel) {
  // The mask is worked out once, outside the cell loop, and captured by value.
  const uint32_t m = bit_mask(ib);
  change_bits(name, {n}, [=](uint32_t w, float v) { return with_bit(w, m, rel(v, c)); });
}

template <class Relation>
inline void compare_fields(std::string_view name, int32_t ib, int32_t a, int32_t b, Relation rel) {
  const uint32_t m = bit_mask(ib);
  change_bits(name, {a, b},
              [=](uint32_t w, float p, float q) { return with_bit(w, m, rel(p, q)); });
}

}  // namespace

SLAB_KERNEL void FNLGTC(int32_t ib, int32_t n, float c) {
  compare_constant("FNLGTC", ib, n, c, [](float v, float k) { return v > k; });
}
SLAB_KERNEL void FNLGEC(int32_t ib, int32_t n, float c) {
  compare_constant("FNLGEC", ib, n, c, [](float v, float k) { return v >= k; });
}
SLAB_KERNEL void FNLLTC(int32_t ib, int32_t n, float c) {
  compare_constant("FNLLTC", ib, n, c, [](float v, float k) { return v < k; });
}
SLAB_KERNEL void FNLLEC(int32_t ib, int32_t n, float c) {
  compare_constant("FNLLEC", ib, n, c, [](float v, float k) { return v <= k; });
}
// Equality is exact, with no tolerance for rounding.
SLAB_KERNEL void FNLEQC(int32_t ib, int32_t n, float c) {
  compare_constant("FNLEQC", ib, n, c, [](float v, float k) { return v == k; });
}
// Under IEEE comparison a NaN in the field satisfies !=, so the bit is set here, while the other
// five relations clear it.
SLAB_KERNEL void FNLNEC(int32_t ib, int32_t n, float c) {
  compare_constant("FNLNEC", ib, n, c, [](float v, float k) { return v != k; });
}
SLAB_KERNEL void FNLGTV(int32_t ib, int32_t a, int32_t b) {
  compare_fields("FNLGTV", ib, a, b, [](float p, float q) { return p > q; });
}
SLAB_KERNEL void FNLGEV(int32_t ib, int32_t a, int32_t b) {
  compare_fields("FNLGEV", ib, a, b, [](float p, float q) { return p >= q; });
}
SLAB_KERNEL void FNLLTV(int32_t ib, int32_t a, int32_t b) {
  compare_fields("FNLLTV", ib, a, b, [](float p, float q) { return p < q; });
}
SLAB_KERNEL void FNLLEV(int32_t ib, int32_t a, int32_t b) {
  compare_fields("FNLLEV", ib, a, b, [](float p, float q) { return p <= q; });
}
SLAB_KERNEL void FNLEQV(int32_t ib, int32_t a, int32_t b) {
  compare_fields("FNLEQV", ib, a, b, [](float p, float q) { return p == q; });
}
SLAB_KERNEL void FNLNEV(int32_t ib, int32_t a, int32_t b) {
  compare_fields("FNLNEV", ib, a, b, [](float p, float q) { return p != q; });
}

void FNLORC(int32_t ib, bool l) {
  // OR with a false constant changes nothing, which the zero mask expresses.
  const uint32_t m = l ? bit_mask(ib) : 0u;
  change_bits("FNLORC", [m](uint32_t w) { return w | m; });
}
void FNLANC(int32_t ib, bool l) {
  // The reverse of FNLORC: a true constant gives the zero mask, and ~0 keeps all bits.
  const uint32_t m = l ? 0u : bit_mask(ib);
  change_bits("FNLANC", [m](uint32_t w) { return w & ~m; });
}
void FNLORV(int32_t ib1, int32_t ib2) {
  const uint32_t m1 = bit_mask(ib1), m2 = bit_mask(ib2);
  // Bit IB2 is only read; where it is clear, IB1 keeps its value.
  change_bits("FNLORV", [=](uint32_t w) { return (w & m2) != 0 ? (w | m1) : w; });
}
void FNLANV(int32_t ib1, int32_t ib2) {
  const uint32_t m1 = bit_mask(ib1), m2 = bit_mask(ib2);
  // AND can only lower IB1, so a cell is touched just where IB2 is clear.
  change_bits("FNLANV", [=](uint32_t w) { return (w & m2) == 0 ? (w & ~m1) : w; });
}
void FNLNOV(int32_t ib) {
  const uint32_t m = bit_mask(ib);
  // XOR flips this one bit, so a second call restores the word.
  change_bits("FNLNOV", [m](uint32_t w) { return w ^ m; });
}

namespace {
// Clears CNDBIT where keep(word) fails; IFNODO is true exactly when no cell keeps CNDBIT.
template <class Keep>
void apply_to_selection(std::string_view name, Keep keep) {
  const uint32_t sel = bit_mask(CNDBIT);
  bool none = true;
  change_bits(name, [&](uint32_t w) {
    // Cells already deselected return before keep is asked, so a selection can only shrink, and
    // they do not count as remaining.
    if ((w & sel) == 0) return w;
    if (!keep(w)) return w & ~sel;
    none = false;
    return w;
  });
  // Stored after the sweep; an empty patch range visits no cell and therefore gives true.
  IFNODO = none;
}
}  // namespace

void FNLCON(bool l) {
  // A true constant leaves the selection as it was but still refreshes IFNODO.
  apply_to_selection("FNLCON", [l](uint32_t) { return l; });
}
void FNLSHI(int32_t ib) {
  const uint32_t m = bit_mask(ib);
  apply_to_selection("FNLSHI", [m](uint32_t w) { return (w & m) != 0; });
}

}  // namespace braxo
