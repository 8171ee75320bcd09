// Values that are not finite (not-a-number or infinite) in what a sweep computes. The solution
// checks its own results as it makes them: the slab of each variable solved slab-wise after its
// iterations, the increments of a whole-field solution, the residual sum of a slab, and the
// results of formula statements. The first such value of a run is kept with where it was found;
// the main loop ends the run with it at the end of the sweep, before anything is saved.
//
// The checks are single passes over words that were just written, so they cost little beside
// the work that made them; nothing is recorded, and nothing allocated, while every value is
// finite.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace braxo {

// Where the first value that is not finite was met.
enum class NonFiniteKind : uint8_t {
  field,     // a solved field (after a slab's iterations, or a whole-field solution)
  residual,  // the residual sum of a variable
  formula,   // the result of a formula statement
};

struct NonFiniteValue {
  bool found = false;
  NonFiniteKind kind = NonFiniteKind::field;
  std::string name;  // the variable's name, or the formula statement as it stands in Q1
  int32_t step = 0, sweep = 0;
  int32_t ix = 0, iy = 0, iz = 0;  // the cell; ix = 0 when no cell is known
  float value = 0.0f;
};

// The position (0-based) of the first of the n words at v that is not finite; n when none is.
int64_t first_non_finite(const float* v, int64_t n);

// Keeps a value that is not finite, with the current ISTEP and ISWEEP, unless one is kept
// already (the first tells where the trouble began).
void note_non_finite(NonFiniteKind kind, std::string_view name, int32_t ix, int32_t iy,
                     int32_t iz, float value);

// Checks a slab store of NY-long columns, n cells from F[l0+1], as slab iz; the first value that
// is not finite is noted. True when every value is finite.
bool check_slab_finite(NonFiniteKind kind, std::string_view name, int64_t l0, int64_t n,
                       int32_t iz);
// Checks a whole-field store of nz slabs of NXNY cells from F[l0+1]; as check_slab_finite.
bool check_field_finite(NonFiniteKind kind, std::string_view name, int64_t l0, int32_t nz);

// The value kept in this run (found is false while none is).
const NonFiniteValue& non_finite_value();

}  // namespace braxo
