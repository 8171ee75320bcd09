// Values that are not finite in what a sweep computes: the check and the first value kept.
#include "util/slab/non_finite_values.hpp"

#include <algorithm>
#include <bit>

#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/per_run.hpp"

namespace braxo {
namespace {

// A REAL word whose exponent bits are all set is infinite or not a number.
constexpr uint32_t EXPONENT_BITS = 0x7f800000u;
// Words tested at once before the first offender of a block is looked for.
constexpr int64_t BLOCK_WORDS = 1024;

bool finite_bits(float v) { return (std::bit_cast<uint32_t>(v) & EXPONENT_BITS) != EXPONENT_BITS; }

NonFiniteValue kept;
const PerRun per_run{kept};

}  // namespace

int64_t first_non_finite(const float* v, int64_t n) {
  for (int64_t start = 0; start < n; start += BLOCK_WORDS) {
    const int64_t end = std::min(n, start + BLOCK_WORDS);
    // One pass of integer tests over the block (vector code), the offender only when there is one.
    uint32_t offenders = 0;
    for (int64_t i = start; i < end; ++i) offenders |= finite_bits(v[i]) ? 0u : 1u;
    if (offenders == 0) continue;
    for (int64_t i = start; i < end; ++i)
      if (!finite_bits(v[i])) return i;
  }
  return n;
}

void note_non_finite(NonFiniteKind kind, std::string_view name, int32_t ix, int32_t iy,
                     int32_t iz, float value) {
  if (kept.found) return;
  kept.found = true;
  kept.kind = kind;
  kept.name.assign(trim_right(name));
  kept.step = ISTEP;
  kept.sweep = ISWEEP;
  kept.ix = ix;
  kept.iy = iy;
  kept.iz = iz;
  kept.value = value;
}

bool check_slab_finite(NonFiniteKind kind, std::string_view name, int64_t l0, int64_t n,
                       int32_t iz) {
  if (!words_in_work_array(l0, n) || l0 < 0) return true;
  const int64_t i = first_non_finite(&F[l0 + 1], n);
  if (i == n) return true;
  const int64_t ny = std::max(NY, 1);
  note_non_finite(kind, name, static_cast<int32_t>(i / ny + 1), static_cast<int32_t>(i % ny + 1),
                  iz, F[l0 + 1 + i]);
  return false;
}

bool check_field_finite(NonFiniteKind kind, std::string_view name, int64_t l0, int32_t nz) {
  const int64_t nxny = std::max(NXNY, 1);
  const int64_t n = nxny * std::max(nz, 0);
  if (!words_in_work_array(l0, n) || l0 < 0) return true;
  const int64_t i = first_non_finite(&F[l0 + 1], n);
  if (i == n) return true;
  const int64_t ny = std::max(NY, 1);
  const int64_t cell = i % nxny;
  note_non_finite(kind, name, static_cast<int32_t>(cell / ny + 1),
                  static_cast<int32_t>(cell % ny + 1), static_cast<int32_t>(i / nxny + 1),
                  F[l0 + 1 + i]);
  return false;
}

const NonFiniteValue& non_finite_value() { return kept; }

}  // namespace braxo
