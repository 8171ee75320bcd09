// The rate (1/step) of a false time step, as the coefficient assembly applies it.
#include "assembly/false_step.hpp"

#include <vector>

#include "rundata/blocks.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace {
// The value of DTFALS that leaves an equation without a false step.
constexpr float NO_FALSE_STEP = 1.0E10f;

// The shares of the last two variables assembled with a false step: a pair of phases is assembled
// before either is solved.
struct Share {
  int32_t n = 0;
  std::vector<float> words;
};
Share shares[2];
int32_t next_share = 0;
const PerRun per_run{shares, next_share};

Share* share_of(int32_t n) {
  for (Share& s : shares)
    if (s.n == n && n != 0) return &s;
  return nullptr;
}
}  // namespace

void keep_false_step_share(int32_t n, const float* weight, float rate, int32_t cells) {
  Share* s = share_of(n);
  if (s == nullptr) {
    s = &shares[next_share];
    next_share = 1 - next_share;
  }
  s->n = n;
  s->words.resize(static_cast<size_t>(cells) + 1);
  float* w = s->words.data();
  for (int32_t i = 1; i <= cells; ++i) w[i] = weight[i] * rate;
}

void forget_false_step_share(int32_t n) {
  if (Share* s = share_of(n)) s->n = 0;
}

const float* false_step_share(int32_t n) {
  const Share* s = share_of(n);
  return s != nullptr ? s->words.data() : nullptr;
}

float false_step_rate(float dtf) { return dtf > 0.0f && dtf != NO_FALSE_STEP ? 1.0f / dtf : 0.0f; }

float false_step_rate_of(int32_t n) {
  if (n < 1 || n > MAX_NPHI || LSEXPL(n)) return 0.0f;
  return false_step_rate(DTFALS[n]);
}

}  // namespace braxo
