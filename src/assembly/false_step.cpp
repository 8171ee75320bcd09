// The rate (1/step) of a false time step, as the coefficient assembly applies it.
#include "assembly/false_step.hpp"

#include "rundata/blocks.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo {

namespace {
// The value of DTFALS that leaves an equation without a false step.
constexpr float NO_FALSE_STEP = 1.0E10f;
}  // namespace

float false_step_rate(float dtf) { return dtf > 0.0f && dtf != NO_FALSE_STEP ? 1.0f / dtf : 0.0f; }

float false_step_rate_of(int32_t n) {
  if (n < 1 || n > MAX_NPHI || LSEXPL(n)) return 0.0f;
  return false_step_rate(DTFALS[n]);
}

}  // namespace braxo
