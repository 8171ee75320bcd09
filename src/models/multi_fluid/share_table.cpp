// The share settings of the Q1 block SHAR and the share table SHFR: for each pair of parents the
// fraction of the pair's mixing product that each child receives.
//
// The block is read and the table made at the set-up of every run (group 1 section 3), so that a
// later run of a multi-run never keeps a pointer into a work array laid out again, and so that
// settings the drift needs but the run lacks stop before the first slab.
#include <cmath>
#include <cstdlib>
#include <string>

#include "control/storage_requests.hpp"
#include "models/multi_fluid/multi_fluid.hpp"
#include "models/turbulence/model_stops.hpp"
#include "rundata/input/q1_readers.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/messages/messages.hpp"

namespace braxo::mfm {

int64_t share_offset(int32_t p1, int32_t p2, int32_t c, int32_t nfluids) {
  const int64_t n = nfluids;
  const int64_t a = p1 - 1;
  const int64_t pair = a * n - a * (a + 1) / 2 + (p2 - p1 - 1);
  return pair * n + c;
}

float share_rule(int32_t index, float power, int32_t p1, int32_t p2, int32_t c, int32_t nflr,
                 bool two_dimensional) {
  if (c == p1 || c == p2) return 0.0f;
  const int32_t r1 = fluid_jr(p1, nflr), f1 = fluid_jf(p1, nflr);
  const int32_t r2 = fluid_jr(p2, nflr), f2 = fluid_jf(p2, nflr);
  const int32_t rc = fluid_jr(c, nflr), fc = fluid_jf(c, nflr);
  if (index == 1) {
    if (!two_dimensional) return 0.0f;
    const int32_t dr = r2 - r1, df = f2 - f1;
    if (static_cast<float>(dr * dr + df * df) <= 2.0f) return 0.0f;
    const float a = std::hypot(static_cast<float>(rc - r1), static_cast<float>(fc - f1));
    const float b = std::hypot(static_cast<float>(rc - r2), static_cast<float>(fc - f2));
    return 1.0f / std::pow(a * b, power);
  }
  if (index != 10 || c < p1 || c > p2) return 0.0f;
  if (f1 == f2) return (r2 - r1 >= 2 && fc == f1 && rc > r1 && rc < r2) ? 1.0f : 0.0f;
  if (r1 == r2) return (f2 - f1 >= 2 && rc == r1 && fc > f1 && fc < f2) ? 1.0f : 0.0f;
  if (std::abs(r2 - r1) == f2 - f1) {
    if (f2 - f1 < 2) return 0.0f;
    const bool between = r2 > r1 ? (rc > r1 && rc < r2) : (rc < r1 && rc > r2);
    return (fc - f1 == std::abs(rc - r1) && between && fc > f1 && fc < f2) ? 1.0f : 0.0f;
  }
  const float s = static_cast<float>(r2 - r1) / static_cast<float>(f2 - f1);
  if (fc > f2 || (s > 0.0f ? rc > r2 : rc < r2)) return 0.0f;
  const float d = std::fabs(s) < 1.0f
                      ? std::fabs(static_cast<float>(rc) -
                                  (static_cast<float>(r1) + static_cast<float>(fc - f1) * s))
                      : std::fabs(static_cast<float>(fc) -
                                  (static_cast<float>(f1) + static_cast<float>(rc - r1) / s));
  return d < 1.0f ? 1.0f - d : 0.0f;
}

void read_share_settings() {
  INDEX = 0;
  POWER = FACTOR = GRADFAC = 0.0f;
  stores.SHFR = 0;
  forget_mixing_plan();
  Q1BLKI("SHAR", "INDEX", INDEX);
  DOREAD = false;
  DOSHAR = false;
  // Any other rule would give an all-zero table: pairs would lose mass that no child gains.
  if (INDEX != 0 && INDEX != 1 && INDEX != 10)
    model_stop("INDEX = " + std::to_string(INDEX) +
                   " of the Q1 block SHAR is no share rule; the rules are 0 (built in), 1 "
                   "(inverse distance) and 10 (geometric table).",
               "Give INDEX 0, 1 or 10 in SHARBEGIN .. SHAREND.");
  if (INDEX > 0) {
    POWER = 1.0f;
    GRADFAC = 1.0f;
    Q1BLKR("SHAR", "POWER", POWER);
    Q1BLKR("SHAR", "FACTOR", FACTOR);
    Q1BLKR("SHAR", "GRADFAC", GRADFAC);
    const int64_t words = static_cast<int64_t>(NFLUIDS) * NFLUIDS * NFLUIDS / 2;
    GXMAKE(stores.SHFR, static_cast<int32_t>(words), "SHFR");
    WRNI2("l0shfr", stores.SHFR, "nfl^3/2", static_cast<int32_t>(words));
    WRTX40("Input data read from Q1");
    DOSHAR = true;
  }
  if (FACTOR > 0.0f && NFLR < 2)
    model_stop("The drift of the Q1 block SHAR (FACTOR > 0) spreads the drift velocity over the "
                   "NFLR fluids of a row, and NFLR is " + std::to_string(NFLR) + ".",
               "Give NFLR >= 2 in named-data set MFM or FACTOR = 0 in SHAR.");
  if (FACTOR > 0.0f && CONREA <= 0.0f && fields.PGRD <= 0)
    model_stop("The drift-gradient shift (FACTOR > 0 in SHAR with CONREA <= 0) is driven by "
                   "PGRD, which is not stored.",
               "Store PGRD (and FLSM) or set FACTOR = 0.");
  if (DOSHAR) build_share_table();
}

void fill_share_table(float* shfr, int32_t index, float power, int32_t nflr, int32_t nflf) {
  const int32_t n = nflr * nflf;
  const bool two_dimensional = nflr > 1 && nflf > 1;
  // The built-in rule's children of every pair that mixes.
  const MixingPlan builtin = plan_mixing(
      {.nfluids = n, .nflr = nflr, .nflf = nflf, .one_dimensional = !two_dimensional});
  std::size_t next_builtin = 0;
  for (int32_t p1 = 1; p1 < n; ++p1)
    for (int32_t p2 = p1 + 1; p2 <= n; ++p2) {
      const MixingPlan::Pair* mixing = nullptr;
      if (next_builtin < builtin.pairs.size() && builtin.pairs[next_builtin].j1 == p1 &&
          builtin.pairs[next_builtin].j2 == p2)
        mixing = &builtin.pairs[next_builtin++];
      float* share = shfr + share_offset(p1, p2, 0, n);
      float sum = 0.0f;
      for (int32_t c = 1; c <= n; ++c) {
        share[c] = share_rule(index, power, p1, p2, c, nflr, two_dimensional);
        sum += share[c];
      }
      if (sum > 0.0f) {
        for (int32_t c = 1; c <= n; ++c) share[c] /= sum;
        continue;
      }
      // A pair that mixes but whose rule names no child (the geometric rule for a parent at the
      // end of a row and one on the next row) would lose its product: its children are those of
      // the built-in rule instead.
      if (mixing == nullptr) continue;
      for (int32_t k = mixing->first; k < mixing->last; ++k)
        share[builtin.child[k]] += builtin.share[k];
    }
}

void build_share_table() {
  fill_share_table(F + stores.SHFR, INDEX, POWER, NFLR, NFLF);
  DOSHAR = false;
}

}  // namespace braxo::mfm
