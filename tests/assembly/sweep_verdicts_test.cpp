// The sweep test's rules, each on histories made to show it: the stall rule on residual records
// (frozen, jittering about a level, falling slowly, converging geometrically, exact, swinging,
// long enough to merge their buckets), the field rule's remaining change at every kind of rate,
// the balance's closure, the policy row by row, and whole histories judged as a run judges them:
// a stall found at the same sweep whatever LSWEEP, an exact field passing, a reference of 0 that
// never passes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "assembly/field_watch.hpp"
#include "assembly/residual_floor.hpp"
#include "assembly/residual_record.hpp"
#include "assembly/sweep_verdicts.hpp"
#include "control/main_loop_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/run_state.hpp"
#include "util/scoped_word.hpp"

namespace braxo {
namespace {

// Jitter without a trend: a factor exp(amplitude sin(k g)), g the golden angle, whose values do
// not repeat and spread evenly (a tenth gives a scatter of 7 % a sweep).
double jitter(int32_t k, double amplitude) { return std::exp(amplitude * std::sin(2.39996 * k)); }

// The first sweep (1-based) at which a record of residual(1..sweeps) has stopped changing; 0
// where it never has.
int32_t first_stop(int32_t sweeps, const std::function<double(int32_t)>& residual) {
  ResidualRecord r;
  for (int32_t k = 1; k <= sweeps; ++k) {
    r.add(static_cast<float>(residual(k)));
    if (r.stopped_changing()) return k;
  }
  return 0;
}

// Whether the record of residual(1..sweeps) has stopped changing at its end.
bool stopped_at_end(int32_t sweeps, const std::function<double(int32_t)>& residual) {
  ResidualRecord r;
  for (int32_t k = 1; k <= sweeps; ++k) r.add(static_cast<float>(residual(k)));
  return r.stopped_changing();
}

// Which histories have stopped changing, and from which sweep: never before the window holds
// MIN_WINDOW sweeps; a residual that holds still, jitters about a level, swings or is exact at
// once then; one that falls or rises beyond its scatter never, however slowly.
TEST(ResidualRecord, TellsAStallFromATrendOverTheLastHalfOfItsRecord) {
  constexpr int32_t first = 2 * MIN_WINDOW;
  struct Row {
    const char* what;
    int32_t sweeps;
    std::function<double(int32_t)> residual;
    int32_t stops_at;  // the first sweep it has stopped (0: never within `sweeps`)
  };
  const Row rows[] = {
      {"frozen", 400, [](int32_t) { return 3.0e-4; }, first},
      {"exact", 400, [](int32_t) { return 0.0; }, first},
      {"jittering 7 % about a level", 400, [](int32_t k) { return 1.0e-3 * jitter(k, 0.1); },
       first},
      {"swinging between two values", 400,
       [](int32_t k) { return k % 2 == 0 ? 2.0e-3 : 1.0e-3; }, first},
      {"falling 3 % a sweep through 10 % jitter", 400,
       [](int32_t k) { return std::exp(-0.03 * k) * jitter(k, 0.15); }, 0},
      {"converging at a rate 0.99", 2000, [](int32_t k) { return std::pow(0.99, k); }, 0},
      {"converging at a rate 0.9", 300, [](int32_t k) { return std::pow(0.9, k); }, 0},
      {"falling 0.02 % a sweep without jitter", 3000,
       [](int32_t k) { return std::exp(-2.0e-4 * k); }, 0},
      {"rising 1 % a sweep", 400, [](int32_t k) { return std::exp(0.01 * k); }, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(first_stop(r.sweeps, r.residual), r.stops_at) << r.what;
}

// The window is the last half of the record: a fall that jitter hides over a short window shows
// over a long one, and a record long enough to merge its buckets many times judges a stall, and
// a fall that starts late, alike.
TEST(ResidualRecord, ItsWindowGrowsWithTheRecord) {
  auto slow_fall = [](int32_t k) { return std::exp(-0.002 * k) * jitter(k, 0.1); };
  EXPECT_TRUE(stopped_at_end(2 * MIN_WINDOW, slow_fall)) << "0.2 % a sweep hides in 7 % jitter";
  EXPECT_FALSE(stopped_at_end(1000, slow_fall)) << "over 500 sweeps it shows";
  EXPECT_TRUE(stopped_at_end(50000, [](int32_t k) { return 1.0e-3 * jitter(k, 0.1); }));
  EXPECT_FALSE(stopped_at_end(50000, [](int32_t k) {
    return k < 40000 ? 1.0e-3 * jitter(k, 0.1) : 1.0e-3 * std::exp(-0.01 * (k - 40000));
  }));
  // Entries taken again replace the last one: a record judged once a domain's pass sees the
  // last pass's residual alone.
  ResidualRecord r;
  for (int32_t k = 1; k <= 100; ++k) {
    r.add(1.0f);
    r.replace_last(static_cast<float>(std::exp(-0.05 * k)));
  }
  EXPECT_EQ(r.sweeps(), 100);
  EXPECT_FALSE(r.stopped_changing());
}

// What a field has still to move, from its last change and the rate its changes shrink by.
TEST(FieldRule, RemainingChangeFromTheLastChangeAndItsRate) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Row {
    const char* what;
    float change, rate;
    bool rate_known;
    float remaining;
  };
  const Row rows[] = {
      {"did not move", 0.0f, 0.99f, true, 0.0f},
      {"rate not yet known", 3.0f, 0.0f, false, 3.0f},
      {"converging by halves", 2.0f, 0.5f, true, 2.0f},
      {"converging slowly", 1.0f, 0.9f, true, 9.0f},
      {"heavily relaxed", 1.0f, 0.99f, true, 99.0f},
      {"re-rounded about its answer", 3.0f, -0.5f, true, 1.0f},
      {"swinging between two states", 2.0f, -1.0f, true, 1.0f},
      {"changes that no longer shrink", 1.0f, 1.0f, true, inf},
      {"changes that grow", 1.0f, 1.5f, true, inf},
      {"changes that are unrelated", 5.0f, 0.0f, true, 0.0f},
  };
  for (const Row& r : rows) {
    const float remaining = remaining_change(r.change, r.rate, r.rate_known);
    if (std::isinf(r.remaining)) {
      EXPECT_TRUE(std::isinf(remaining)) << r.what << ": " << remaining;
    } else {
      EXPECT_NEAR(remaining, r.remaining, 1.0e-5f * r.remaining) << r.what;
    }
  }
}

// A balance closes within the user's reference or within its share of the flows through its
// boundary; where those flows lie within its own round-off (a closed domain, a field at rest),
// within that round-off. A balance of flows beyond its round-off is held to their share, however
// large its round-off: a plate conducting a little heat between large temperatures.
TEST(SweepVerdicts, ABalanceClosesWithinItsReferenceItsFlowsOrItsRoundOff) {
  struct Row {
    const char* what;
    float open, resref, boundary, own_floor, spread;
    bool closes;
  };
  const Row rows[] = {
      {"within RESREF", 0.5f, 1.0f, 0.0f, 0.0f, 0.0f, true},
      {"within 1E-3 of the flows", 0.9f, 0.1f, 1000.0f, 0.0f, 0.0f, true},
      {"beyond them", 1.1f, 0.1f, 1000.0f, 0.0f, 0.0f, false},
      {"no flow, within the round-off", 2.0e-6f, 1.0e-7f, 0.0f, 3.0e-6f, 0.0f, true},
      {"no flow, beyond it", 4.0e-6f, 1.0e-7f, 0.0f, 3.0e-6f, 0.0f, false},
      {"no flow, within the residuals' spread", 2.0e-5f, 1.0e-9f, 0.0f, 1.0e-6f, 3.0e-5f, true},
      {"flows beyond the round-off: their share", 6.0e-3f, 1.0e-7f, 0.1f, 3.6e-2f, 0.0f, false},
      {"flows beyond the round-off: not the spread", 2.0e-5f, 1.0e-9f, 0.01f, 1.0e-6f, 3.0e-5f,
       false},
      {"nothing open", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, true},
      {"flows within the round-off, missed whole", 1.0f, 1.0e-5f, 1.0f, 2.0f, 0.0f, false},
      {"flows within the round-off, missed by their share", 9.0e-4f, 1.0e-5f, 1.0f, 2.0f, 0.0f,
       true},
  };
  for (const Row& r : rows)
    EXPECT_EQ(balance_closes(r.open, r.resref, r.boundary, r.own_floor, r.spread), r.closes)
        << r.what;
  // Flows through the boundary that the round-off of the terms swamps cannot be told missed or
  // not: the balance is neither closed nor known open.
  EXPECT_EQ(balance_state(1.0f, 1.0e-5f, 1.0f, 2.0f), BalanceState::untold);
  EXPECT_EQ(balance_state(1.0f, 1.0e-5f, 0.5f, 0.1f), BalanceState::open);
  // Flows beyond the round-off whose share of 1E-3 lies within it (18.4 W through the walls of a
  // slab at 300 K, its terms' round-off 0.42 W): a miss within the round-off cannot be told
  // closed to the share, nor passed; one beyond it is open; with a finer round-off, open.
  EXPECT_EQ(balance_state(0.053f, 1.0e-5f, 18.4f, 0.42f), BalanceState::closure_untold);
  EXPECT_EQ(balance_state(0.5f, 1.0e-5f, 18.4f, 0.42f), BalanceState::open);
  EXPECT_EQ(balance_state(0.053f, 1.0e-5f, 18.4f, 0.01f), BalanceState::open);
}

// The policy, rule by rule: each row of the table decides where the rows before it do not.
TEST(SweepVerdicts, ThePolicyDecidesRowByRow) {
  auto verdict = [](auto set) {
    VerdictEvidence e;
    set(e);
    return verdict_by_policy(e);
  };
  EXPECT_EQ(verdict([](VerdictEvidence& e) { e.first_sweep = e.below_own = e.exact = true; }),
            SweepVerdict::failed);
  EXPECT_EQ(verdict([](VerdictEvidence& e) { e.exact = true; }), SweepVerdict::below_one);
  EXPECT_EQ(verdict([](VerdictEvidence& e) { e.below_own = e.stopped = true; }),
            SweepVerdict::below_one);
  EXPECT_EQ(verdict([](VerdictEvidence& e) {
              e.within_floor = e.fields_still = e.balance_closed = true;
            }),
            SweepVerdict::at_precision);
  // Within the floor, a field still moving, or an open balance, is no convergence: it stops
  // only once its residual stops changing.
  EXPECT_EQ(verdict([](VerdictEvidence& e) { e.within_floor = e.balance_closed = true; }),
            SweepVerdict::failed);
  EXPECT_EQ(verdict([](VerdictEvidence& e) { e.within_floor = e.fields_still = true; }),
            SweepVerdict::failed);
  EXPECT_EQ(verdict([](VerdictEvidence& e) { e.within_floor = e.stopped = true; }),
            SweepVerdict::stopped_changing);
  EXPECT_EQ(verdict([](VerdictEvidence& e) { e.stopped = true; }), SweepVerdict::stopped_changing);
  EXPECT_EQ(verdict([](VerdictEvidence&) {}), SweepVerdict::failed);
}

constexpr int32_t kVariable = 16;  // a scalar, with no field watched

// The verdicts of sweeps 1..sweeps of one time step on kVariable, whose reference is `resref`
// and round-off floor `floor`, its residual sum at sweep k residual(k) (its balance not known).
std::vector<SweepVerdict> judge_history(float resref, float floor, int32_t sweeps, int32_t lsweep,
                                        const std::function<double(int32_t)>& residual) {
  const ScopedWord keep_step(ISTEP, 1), keep_first(FSWEEP, 1), keep_last(LSWEEP, lsweep);
  const ScopedWord keep_sweep(ISWEEP);
  const ScopedWord keep_reference(RESREF[kVariable], resref);
  clear_sweep_verdicts();
  set_floor(kVariable, floor);
  std::vector<SweepVerdict> verdicts;
  for (ISWEEP = 1; ISWEEP <= sweeps; ++ISWEEP) {
    const double r = residual(ISWEEP);
    const float ratio = resref > 0.0f ? static_cast<float>(r / resref) : 2.0f;
    verdicts.push_back(judge_residual(kVariable, ratio, NAN, static_cast<float>(r)).verdict);
  }
  clear_sweep_verdicts();
  return verdicts;
}

int32_t first_with(const std::vector<SweepVerdict>& verdicts, SweepVerdict v) {
  for (size_t k = 0; k < verdicts.size(); ++k)
    if (verdicts[k] == v) return static_cast<int32_t>(k) + 1;
  return 0;
}

// A residual held five times above its reference stops the run at the same sweep whatever the
// sweep limit: its record, from the third sweep on, holds 2 * MIN_WINDOW sweeps then.
TEST(SweepVerdicts, AStallIsFoundAtTheSameSweepWhateverTheSweepLimit) {
  for (const int32_t lsweep : {50, 200, 2000, 20000}) {
    const std::vector<SweepVerdict> v =
        judge_history(1.0e-3f, 1.0e-6f, 50, lsweep, [](int32_t) { return 5.0e-3; });
    EXPECT_EQ(first_with(v, SweepVerdict::stopped_changing), 2 + 2 * MIN_WINDOW) << lsweep;
  }
}

// A residual of exactly 0 passes over a reference above 0; over a reference of 0 (SELREF's from
// flows of 0, its floor not measured) it tells nothing and does not pass by it: it ends by
// stopping to change. A RESREF of 0 given by the user (or RESFAC 0) never passes, however small
// the residual. A first sweep never passes.
TEST(SweepVerdicts, AnExactFieldPassesAndAReferenceOfZeroDoesNot) {
  const ScopedWord keep_selref(SELREF, Logical(true));
  const ScopedWord keep_resfac(RESFAC, 1.0e-5f);
  std::vector<SweepVerdict> v = judge_history(1.0e-6f, 0.0f, 30, 20, [](int32_t) { return 0.0; });
  EXPECT_EQ(v[0], SweepVerdict::failed);
  EXPECT_EQ(v[1], SweepVerdict::below_one);
  v = judge_history(0.0f, 0.0f, 30, 20, [](int32_t) { return 0.0; });
  EXPECT_EQ(first_with(v, SweepVerdict::below_one), 0);
  EXPECT_EQ(first_with(v, SweepVerdict::stopped_changing), 2 + 2 * MIN_WINDOW);
  RESFAC = 0.0f;
  v = judge_history(0.0f, 0.0f, 30, 20, [](int32_t) { return 0.0; });
  EXPECT_EQ(first_with(v, SweepVerdict::below_one), 0);
  EXPECT_EQ(first_with(v, SweepVerdict::stopped_changing), 2 + 2 * MIN_WINDOW);
  // A residual still falling under a reference of 0 is never stopped.
  v = judge_history(0.0f, 0.0f, 300, 20, [](int32_t k) { return std::pow(0.95, k); });
  EXPECT_EQ(first_with(v, SweepVerdict::stopped_changing), 0);
}

// Within its floor a residual needs its fields still, which a variable that is not watched
// cannot show: it does not pass to the precision of the field store, but stops once its residual
// stops changing.
TEST(SweepVerdicts, WithinItsFloorAnUnwatchedFieldDoesNotPass) {
  const std::vector<SweepVerdict> v =
      judge_history(1.0e-7f, 1.0e-5f, 60, 1000, [](int32_t k) { return 5.0e-6 * jitter(k, 0.1); });
  EXPECT_EQ(first_with(v, SweepVerdict::at_precision), 0);
  EXPECT_EQ(first_with(v, SweepVerdict::stopped_changing), 2 + 2 * MIN_WINDOW);
}

}  // namespace
}  // namespace braxo
