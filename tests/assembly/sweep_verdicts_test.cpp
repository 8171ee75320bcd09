// The sweep test's verdicts on one variable, sweep by sweep, from residual histories made to show
// each rule: a residual that jitters about a level below its round-off floor has settled there,
// however large its jitter, and one that falls slowly through the same jitter has not; above its
// reference, a residual that holds still has stopped changing, and one that swings while it falls
// has not, also in the sweep in which it meets its smoothed value.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "assembly/residual_floor.hpp"
#include "assembly/sweep_verdicts.hpp"
#include "control/main_loop_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/run_state.hpp"
#include "util/scoped_word.hpp"

namespace braxo {
namespace {

constexpr int32_t kVariable = 16;  // a scalar: judged by its own floor alone
constexpr int32_t kLsweep = 1000;  // the stall rule from sweep 100 on

// Jitter without a trend: a factor exp(amplitude sin(k g)), g the golden angle, whose values do
// not repeat and spread evenly (a tenth gives a scatter of 7 % a sweep).
double jitter(int32_t k, double amplitude) { return std::exp(amplitude * std::sin(2.39996 * k)); }

// The verdicts of sweeps 1..sweeps of one time step on variable kVariable, whose reference is
// `resref` and round-off floor `floor`, its residual sum at sweep k residual(k) (its balance not
// known).
std::vector<SweepVerdict> judge_history(float resref, float floor, int32_t sweeps,
                                        const std::function<double(int32_t)>& residual) {
  const ScopedWord keep_step(ISTEP, 1), keep_first(FSWEEP, 1), keep_last(LSWEEP, kLsweep);
  const ScopedWord keep_sweep(ISWEEP);
  const ScopedWord keep_reference(RESREF[kVariable], resref);
  clear_sweep_verdicts();
  set_floor(kVariable, floor);
  std::vector<SweepVerdict> verdicts;
  for (ISWEEP = 1; ISWEEP <= sweeps; ++ISWEEP) {
    const float ratio = static_cast<float>(residual(ISWEEP) / resref);
    verdicts.push_back(judge_residual(kVariable, ratio, NAN).verdict);
  }
  clear_sweep_verdicts();
  return verdicts;
}

// The first sweep (1-based) with the verdict v; 0 where none has it.
int32_t first_with(const std::vector<SweepVerdict>& verdicts, SweepVerdict v) {
  for (size_t k = 0; k < verdicts.size(); ++k)
    if (verdicts[k] == v) return static_cast<int32_t>(k) + 1;
  return 0;
}

// A reference a hundred times below the floor: the residual is judged against the floor. At half
// the floor (five times the settled level, above the levels a looser trend lets pass) it passes
// only once it is steady within STEADY_TREND a sweep. Jittering by 7 % a sweep about that level,
// its trend over SETTLING_SWEEPS sweeps is known only to some 3E-3: over STEADY_SWEEPS it is
// known to 4E-4, and the residual has settled at the field store's precision. Falling by 0.2 % a
// sweep through the same jitter it is a field still converging, which never passes while it lies
// above STEADY_LEVELS times its settled level.
TEST(SweepVerdicts, AJitteringResidualBelowItsFloorSettlesAndAFallingOneDoesNot) {
  constexpr float floor = 1.0e-5f, resref = 1.0e-7f;
  const std::vector<SweepVerdict> level = judge_history(resref, floor, 400, [&](int32_t k) {
    return 0.5 * floor * jitter(k, 0.1);
  });
  const int32_t settled = first_with(level, SweepVerdict::at_precision);
  EXPECT_GT(settled, SETTLING_SWEEPS);
  EXPECT_LE(settled, STEADY_SWEEPS + 10);
  EXPECT_EQ(level.back(), SweepVerdict::at_precision);

  const double fall = 0.002, start = 0.9 * floor;
  const double passes_below = STEADY_LEVELS * WELL_BELOW_FLOOR * floor;
  // The sweeps in which even its lowest jitter keeps it above that.
  const int32_t above = static_cast<int32_t>((std::log(start / passes_below) - 0.1) / fall);
  const std::vector<SweepVerdict> falling = judge_history(resref, floor, above, [&](int32_t k) {
    return start * std::exp(-fall * k) * jitter(k, 0.1);
  });
  EXPECT_EQ(first_with(falling, SweepVerdict::at_precision), 0);
  EXPECT_EQ(first_with(falling, SweepVerdict::stopped_changing), 0);
}

// Above its reference, with the floor far below. Held still at five times its reference, the
// residual stops the run from the tenth part of LSWEEP on. Falling by 3 % a sweep while it swings
// by a fifth about that fall, it meets its smoothed value (by a tenth a sweep) at sweep 150 (its
// smoothed value then stands still for that sweep): it has not stopped changing, there or
// anywhere.
TEST(SweepVerdicts, AResidualStopsChangingWhenItHoldsNotWhenItCrossesItsSmoothedValue) {
  constexpr float floor = 1.0e-9f, resref = 1.0e-6f;
  const std::vector<SweepVerdict> held = judge_history(resref, floor, 150, [&](int32_t) {
    return 5.0 * resref;
  });
  EXPECT_EQ(first_with(held, SweepVerdict::stopped_changing), kLsweep / 10);

  constexpr int32_t crossing = 150;
  float smoothed = 0.0f;  // the smoothed residual, as the test forms it
  const std::vector<SweepVerdict> swinging = judge_history(resref, floor, 200, [&](int32_t k) {
    const float r = k == crossing ? smoothed
                                  : static_cast<float>(1.0e3 * resref * std::exp(-0.03 * k) *
                                                       (1.0 + 0.2 * std::sin(0.9 * k)));
    smoothed = k == 1 ? r : 0.1f * r + 0.9f * smoothed;
    return r;
  });
  EXPECT_EQ(first_with(swinging, SweepVerdict::stopped_changing), 0);
  EXPECT_EQ(first_with(swinging, SweepVerdict::below_one), 0);
}

// A steady run whose field was read from the field file starts where an earlier run left it:
// held still, its residual stops the run once its own record tells (SETTLING_SWEEPS sweeps), not
// from the tenth part of LSWEEP on, which a start from initial values needs. A field started from
// its initial values, or a time step of a transient run, keeps the tenth part.
TEST(SweepVerdicts, AFieldReadFromTheFieldFileStopsOnceItsOwnRecordTells) {
  constexpr float floor = 1.0e-9f, resref = 1.0e-6f;
  const struct {
    bool steady, read;
    int32_t stops;
  } cases[] = {{true, true, SETTLING_SWEEPS},
               {true, false, kLsweep / 10},
               {false, true, kLsweep / 10}};
  for (const auto& c : cases) {
    const ScopedWord keep_steady(STEADY, c.steady);
    const ScopedWord keep_read(FLDRED[kVariable], c.read);
    const std::vector<SweepVerdict> held = judge_history(resref, floor, 150, [&](int32_t) {
      return 5.0 * resref;
    });
    EXPECT_EQ(first_with(held, SweepVerdict::stopped_changing), c.stops)
        << "steady " << c.steady << " read " << c.read;
  }
}

// The policy, rule by rule: each row of the table decides where the rows before it do not. A
// residual within its floor whose field still moves (or whose balance is open, or which has not
// settled) is no convergence; a stall counts only from the tenth part of the sweeps on; a step's
// first sweep never passes, however small its residual.
TEST(SweepVerdicts, ThePolicyDecidesRowByRow) {
  auto with = [](auto set) {
    VerdictEvidence e;
    set(e);
    return e;
  };
  auto at_floor = [](VerdictEvidence& e) {
    e.within_floor = e.settled = e.fields_settled = true;
  };
  const struct {
    const char* what;
    VerdictEvidence evidence;
    SweepVerdict verdict;
  } cases[] = {
      {"first sweep, below its reference",
       with([](VerdictEvidence& e) { e.first_sweep = e.below_own = true; }), SweepVerdict::failed},
      {"below its reference", with([](VerdictEvidence& e) { e.below_own = true; }),
       SweepVerdict::below_one},
      {"within its floor, settled, field still", with(at_floor), SweepVerdict::at_precision},
      {"within its floor, field still moving",
       with([&](VerdictEvidence& e) { at_floor(e); e.fields_settled = false; }),
       SweepVerdict::failed},
      {"within its floor, residual not settled",
       with([&](VerdictEvidence& e) { at_floor(e); e.settled = false; }), SweepVerdict::failed},
      {"within its floor, balance open",
       with([&](VerdictEvidence& e) { at_floor(e); e.unbalanced = true; }), SweepVerdict::failed},
      {"within its floor, its field wandering at a level the store cannot resolve",
       with([&](VerdictEvidence& e) { at_floor(e); e.fields_unresolved = true; }),
       SweepVerdict::failed},
      {"stalled in the window",
       with([](VerdictEvidence& e) { e.stalled = e.stall_window = true; }),
       SweepVerdict::stopped_changing},
      {"stalled before the window", with([](VerdictEvidence& e) { e.stalled = true; }),
       SweepVerdict::failed},
      {"nothing", VerdictEvidence{}, SweepVerdict::failed},
  };
  for (const auto& c : cases) EXPECT_EQ(verdict_by_policy(c.evidence), c.verdict) << c.what;
}

// A RESREF of 0 never passes by its ratio, and its stand-in ratio is not what the stall rule
// watches: a residual that keeps falling is never stopped, one that holds still is (from the tenth
// part of the sweeps on). A RESREF far below TINY divides by TINY: the residual judged is the
// ratio times TINY + RESREF, so it is judged against the floor as any other reference below it.
TEST(SweepVerdicts, AZeroReferenceWatchesTheResidualAndATinyOneDividesByTiny) {
  const ScopedWord keep_step(ISTEP, 1), keep_first(FSWEEP, 1), keep_last(LSWEEP, kLsweep);
  const ScopedWord keep_sweep(ISWEEP);
  const ScopedWord keep_reference(RESREF[kVariable], 0.0f);
  for (const bool falling : {true, false}) {
    clear_sweep_verdicts();
    set_floor(kVariable, 1.0e-9f);
    SweepVerdict last = SweepVerdict::failed;
    int32_t stopped_at = 0;
    for (ISWEEP = 1; ISWEEP <= 200 && stopped_at == 0; ++ISWEEP) {
      const float residual = falling ? 1.0e-3f * std::exp(-0.02f * ISWEEP) : 1.0e-3f;
      last = judge_residual(kVariable, 2.0f, NAN, residual).verdict;
      EXPECT_NE(last, SweepVerdict::below_one);
      EXPECT_NE(last, SweepVerdict::at_precision);
      if (last == SweepVerdict::stopped_changing) stopped_at = ISWEEP;
    }
    if (falling) EXPECT_EQ(stopped_at, 0);
    else EXPECT_EQ(stopped_at, kLsweep / 10);
  }
  // Both references lie below the floor of 1E-6: a residual of half the floor reads 0.5 either
  // way, though the smaller ratio entry was formed over TINY.
  for (const float resref : {1.0e-12f, 1.0e-7f}) {
    RESREF[kVariable] = resref;
    clear_sweep_verdicts();
    set_floor(kVariable, 1.0e-6f);
    ISWEEP = 2;
    const float residual = 0.5e-6f;
    const VariableVerdict& v = judge_residual(kVariable, residual / (TINY + resref), NAN);
    EXPECT_NEAR(v.ratio, 0.5f, 1.0e-4f) << resref;
    EXPECT_TRUE(v.lifted) << resref;
  }
  clear_sweep_verdicts();
}

}  // namespace
}  // namespace braxo
