// The field watch on fields made to move as converging, relaxed, re-rounded and swinging fields
// do, visited slab by slab as the sweeps visit them: whether each holds still (its remaining
// change within its round-off) and whether it is still going somewhere.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

#include "assembly/field_watch.hpp"
#include "assembly/residual_floor.hpp"
#include "assembly/residual_record.hpp"
#include "rundata/layout/layout_state.hpp"
#include "support/slab_run.hpp"
#include "util/scoped_word.hpp"

namespace braxo::testing_support {
namespace {

class FieldWatch : public SlabRun {
 protected:
  static constexpr int32_t kVariable = 16;
  static constexpr int32_t kWatch = 6000;  // the watch's copies: 4 x 3 slabs x 12 cells

  void SetUp() override {
    SlabRun::SetUp();
    NPHI = 20;
    lay_out({{kVariable, "C1  ", store(1), true}});
    NUMDMN = 1;
    NXNYDM[1] = kNxny;
    NZDM[1] = kNz;
    WATCH_SLABS[1] = kNz;
    L0WATCH[1][kVariable] = kWatch;
    INCORM = true;
    ISTEP = 1;
    FSWEEP = 1;
    start_field_watch();
  }
  void TearDown() override {
    L0WATCH[1][kVariable] = 0;
    WATCH_SLABS[1] = 0;
    INCORM = false;
    SlabRun::TearDown();
  }

  // The field takes value(cell) in each of its 36 cells (slab by slab): fill(value) puts it there.
  void fill(int32_t n, int32_t first_store, const std::function<float(int32_t)>& value) {
    for (int32_t iz = 1; iz <= kNz; ++iz)
      for (int32_t i = 1; i <= kNxny; ++i)
        F[first_store + (iz - 1) * kNfm + i] = value((iz - 1) * kNxny + i);
    M0F[n] = first_store;
  }
  // The sweep's first visits of the slabs, as the main loop makes them: the step's first values
  // kept at its first sweep.
  void visit_slabs() {
    for (int32_t iz = 1; iz <= kNz; ++iz) {
      IZSTEP = iz;
      IDMN = 1;
      for (const int32_t n : {kVariable, IPRPS})
        if (n > 0) M0F[n] += (iz - 1) * kNfm;
      watch_slab_fields(1);
      for (const int32_t n : {kVariable, IPRPS})
        if (n > 0) M0F[n] -= (iz - 1) * kNfm;
    }
  }
  // The k-th value of a history: the step's first values (k 1), then what sweep k - 1 leaves, as
  // its end measures it; the history's k-th value is then known in sweep k - 1.
  void sweep(int32_t k, const std::function<float(int32_t)>& value) {
    fill(kVariable, store(1), value);
    if (k == 1) {
      ISWEEP = FSWEEP;
      start_field_watch_sweep();
      visit_slabs();
      return;
    }
    ISWEEP = k - 1;
    watch_fields_at_sweep_end();
    ISWEEP = k;
    start_field_watch_sweep();
    visit_slabs();
    ISWEEP = k - 1;
  }
};

// A field's values about 1 (the store's spacing there 2^-23), different in each cell.
float base(int32_t cell) { return 1.0f + 0.01f * static_cast<float>(cell); }
float spacing_at_one() { return store_spacing(1.0f); }
// A value off by a whole number of spacings.
float off(int32_t cell, double spacings) {
  return base(cell) + static_cast<float>(spacings) * spacing_at_one();
}
// Pseudo-random -1, 0 or 1 for a cell and sweep, without a trend.
int32_t rounding(int32_t k, int32_t cell) {
  return static_cast<int32_t>((static_cast<uint32_t>(k) * 2654435761u ^
                               static_cast<uint32_t>(cell) * 40503u) >> 7) % 3 - 1;
}

struct History {
  const char* what;
  std::function<float(int32_t, int32_t)> value;  // of sweep k and cell
  int32_t at;            // the sweep looked at
  bool still;            // whether the field holds still there
  bool going;            // whether it is still going somewhere there
};

TEST_F(FieldWatch, TellsAFieldAtItsAnswerFromOneStillOnItsWay) {
  const History histories[] = {
      {"frozen", [](int32_t, int32_t c) { return base(c); }, 2, true, false},
      {"re-rounded about its answer by a spacing",
       [](int32_t k, int32_t c) { return off(c, rounding(k, c)); }, 40, true, false},
      {"swinging between two states three spacings apart",
       [](int32_t k, int32_t c) { return off(c, k % 2 == 0 ? 3.0 : 0.0); }, 40, true, false},
      {"converging by halves, early", [](int32_t k, int32_t c) { return base(c) + 1.0e-3f * std::pow(0.5f, k); },
       8, false, true},
      {"converging by halves, there", [](int32_t k, int32_t c) { return base(c) + 1.0e-3f * std::pow(0.5f, k); },
       16, true, false},
      // Under heavy relaxation a field moves by less than its round-off each sweep and is still
      // a hundred of its changes from its answer.
      {"relaxed heavily", [](int32_t k, int32_t c) { return base(c) + 4.0e-5f * std::pow(0.99f, k); },
       30, false, true},
      // Creeping by a fifth of a spacing a sweep, some twenty spacings from its answer: each
      // sweep moves a few cells by a spacing, which the factor between two sweeps misreads as
      // a field at its answer; its spans' displacements shrink slowly.
      {"creeping beneath its rounding",
       [](int32_t k, int32_t c) {
         return off(c, std::floor(20.0 * std::pow(0.99, k) + 0.37 * c));
       },
       60, false, true},
      {"drifting five spacings a sweep", [](int32_t k, int32_t c) { return off(c, 5.0 * k); }, 30,
       false, true},
      // A step its first sweep solved, or a run picked up at its answer: re-rounded from then on,
      // still by its third sweep, before its first span is whole; one still converging by halves
      // from a start a hundred spacings off is not.
      {"re-rounded from its second sweep on",
       [](int32_t k, int32_t c) { return k == 1 ? 0.0f : off(c, rounding(k, c)); }, 3, true,
       false},
      {"converging by halves from its second sweep on",
       [](int32_t k, int32_t c) { return k == 1 ? 0.0f : off(c, std::ldexp(100.0, 2 - k)); }, 6,
       false, true},
      // Converging sixteenfold a sweep from ten thousand spacings off: settled by its fifth
      // sweep, its rate told from changes far beyond the store's rounding; still at its sixth.
      {"converging sixteenfold a sweep",
       [](int32_t k, int32_t c) { return k == 1 ? 0.0f : off(c, 1.0e4 * std::pow(16.0, 2 - k)); },
       6, true, false},
      // A field creeping beneath its rounding, twenty spacings from its answer, whose answer moves
      // at its 30th sweep by ten thousand spacings, which it follows sixteenfold a sweep: the two
      // sweeps' rate is the fast mode's, which would call it settled by its 33rd; past the
      // step's first span the spans judge it, and they see the creep.
      {"a fast mode over one creeping beneath its rounding",
       [](int32_t k, int32_t c) {
         const double fast = k >= 30 ? 1.0e4 * (1.0 - std::pow(16.0, 29 - k)) : 0.0;
         return off(c, fast + std::floor(20.0 * std::pow(0.99, k) + 0.37 * c));
       },
       34, false, true},
      // A field that converged slowly for 200 sweeps and then swings between two states a spacing
      // apart: over the last half of the step its changes still fall, so that it does not
      // wander; a whole span, of an even number of sweeps, brings it back.
      {"converged slowly, then swinging by a spacing",
       [](int32_t k, int32_t c) {
         return k <= 200 ? off(c, 1.0e5 * std::pow(0.95, k)) : off(c, k % 2);
       },
       260, true, false},
      // The same field where only one cell goes on being re-rounded, by up to two spacings in a
      // pattern of five sweeps: its spans' displacements, a spacing or two in that cell, lie
      // within the rounding they carry and tell no factor; the span brought it back within them.
      {"converged slowly, then one cell re-rounded",
       [](int32_t k, int32_t c) {
         constexpr double pattern[5] = {0.0, 1.0, 0.0, 2.0, 1.0};
         return k <= 200 ? off(c, 1.0e5 * std::pow(0.95, k))
                         : off(c, c == 5 ? pattern[k % 5] : 0.0);
       },
       237, true, false},
      // Converging by halves from ten million spacings off, re-rounded by a spacing about its
      // answer: its changes come within its round-off at its 23rd sweep, in the middle of a
      // span whose displacement is its convergence. Its spans start again there, so that it
      // holds still from its 24th, not from the end of the span after, its 38th.
      {"converged by halves past its first span, then re-rounded",
       [](int32_t k, int32_t c) { return off(c, std::ldexp(1.0e7, -k) + rounding(k, c)); }, 30,
       true, false},
      // A run picked up at its answer whose first sweep leaves the field as it found it: a
      // second that moves one cell by a spacing tells no rate (nothing moved before), and the
      // field holds still by that change itself, as it does where the rate cannot be told.
      {"picked up, at rest a sweep, then moved by a spacing",
       [](int32_t k, int32_t c) { return k <= 2 || c != 5 ? base(c) : off(c, 1.0); }, 3, true,
       false},
      // One cell of small values, 1E-4 beside values about 1, moves by its own spacing each
      // sweep, the same way: the factor between two sweeps is 1, but its changes, some four
      // thousandths of the field's spacing, lie far within the rounding they carry and tell no
      // rate. It holds still; its spans judge it from the first on.
      {"picked up, one small cell moving by its own spacing a sweep",
       [](int32_t k, int32_t c) {
         return c != 5 ? base(c) : 1.0e-4f + static_cast<float>(k) * store_spacing(1.0e-4f);
       },
       3, true, false},
      // A field read back rounded to seven digits reaches its solution's rounding in a sweep.
      {"read rounded, then at its answer",
       [](int32_t k, int32_t c) { return k == 1 ? off(c, 2.0 * rounding(1, c)) : base(c); }, 3,
       true, false},
  };
  for (const History& h : histories) {
    start_field_watch();
    for (int32_t k = 1; k <= h.at; ++k) sweep(k, [&](int32_t c) { return h.value(k, c); });
    const FieldEstimate* e = field_estimate(kVariable);
    ASSERT_NE(e, nullptr) << h.what;
    EXPECT_EQ(e->sweep, h.at - 1) << h.what;
    EXPECT_EQ(field_still(kVariable), h.still)
        << h.what << ": change " << e->change << " rate " << e->rate << " remaining "
        << e->remaining << " round-off " << field_round_off(kVariable);
    EXPECT_EQ(fields_going_somewhere(), h.going) << h.what;
  }
}

// The relaxed field above moves by less than its round-off a sweep: the change alone would call
// it still, its rate does not.
TEST_F(FieldWatch, ASmallChangeIsNoStillnessWhenTheChangesKeepTheirDirection) {
  for (int32_t k = 1; k <= 30; ++k)
    sweep(k, [&](int32_t c) { return base(c) + 4.0e-5f * std::pow(0.99f, k); });
  const FieldEstimate* e = field_estimate(kVariable);
  ASSERT_NE(e, nullptr);
  EXPECT_LT(e->change, field_round_off(kVariable));
  EXPECT_GT(e->rate, 0.9f);
  EXPECT_GT(e->remaining, 10.0f * e->change);
}

// Five cells of small values creep towards their answer by a fraction of their own spacing a
// sweep, slowing by 0.5 % a sweep, beside cells about 1 that hold still: each span moves them by a
// handful of their spacings, whose rounding leaves the factor between two spans anywhere from about
// 0.8 to 1.1. Up to sweep 520 the field has still to move by more than its round-off (at 520 some
// 1.1 times it); read from its two spans alone, a factor from the low end would call it still
// (from sweep 470 on, 1.5 times its round-off to go), its bounds do not.
TEST_F(FieldWatch, ACreepOfAFewSpacingsASpanIsNoStillnessWhateverItsSpansRate) {
  const float small = 0.0625f, spacing = store_spacing(small);
  auto creeping = [&](int32_t k, int32_t c) {
    if (c % 7 != 3) return base(c);
    return small + spacing * static_cast<float>(std::floor(1000.0 * (1.0 - std::pow(0.995, k)) +
                                                           0.37 * c));
  };
  for (int32_t k = 1; k <= 520; ++k) {
    sweep(k, [&](int32_t c) { return creeping(k, c); });
    if (k >= 200) {
      ASSERT_FALSE(field_still(kVariable)) << "sweep " << k - 1;
    }
  }
}

// Where a material field is stored, each material's cells are judged against the round-off of
// their own values: a field held at a level of 1E5 in the cells of one material does not hide
// the cells of another, about 1E-3, still halving their distance to their answer each sweep.
TEST_F(FieldWatch, JudgesEachMaterialsCellsAgainstTheirOwnValues) {
  constexpr int32_t kMaterial = 18;
  lay_out({{kVariable, "C1  ", store(1), true}, {kMaterial, "PRPS", store(2), false}});
  const ScopedWord material_field(IPRPS, kMaterial);
  auto second_material = [](int32_t cell) { return (cell - 1) % kNxny >= kNxny / 2; };
  fill(kMaterial, store(2), [&](int32_t cell) { return second_material((cell - 1) % kNxny + 1) ? 2.0f : 0.0f; });
  for (const bool level : {false, true}) {
    start_field_watch();
    for (int32_t k = 1; k <= 30; ++k) {
      sweep(k, [&](int32_t cell) {
        const int32_t i = (cell - 1) % kNxny + 1;
        return second_material(i) ? 1.0e-3f * (1.0f + std::pow(0.7f, k))
                                  : (level ? 1.0e5f : 1.0e-3f);
      });
    }
    SCOPED_TRACE(level ? "the first material at 1E5" : "both about 1E-3");
    EXPECT_FALSE(field_still(kVariable));
    EXPECT_TRUE(fields_going_somewhere());
    EXPECT_GT(remaining_over_round_off(kVariable), 1.0f);
  }
}

// A sweep's measurement is whole once every slab has been measured from the step's first
// values: a time step's first sweep measures its change, not yet a rate; a sweep is measured once;
// a slab without first values of its step leaves the sweep unmeasured.
TEST_F(FieldWatch, MeasuresWholeSweepsOfEachTimeStep) {
  sweep(1, [](int32_t c) { return base(c); });
  EXPECT_EQ(field_estimate(kVariable), nullptr);
  sweep(2, [](int32_t c) { return off(c, 1.0); });
  ASSERT_NE(field_estimate(kVariable), nullptr);
  EXPECT_EQ(field_estimate(kVariable)->sweep, FSWEEP);
  EXPECT_FLOAT_EQ(field_estimate(kVariable)->change, spacing_at_one());
  EXPECT_FALSE(field_estimate(kVariable)->rate_known);
  // Measured again in the same sweep: nothing changes.
  fill(kVariable, store(1), [](int32_t c) { return off(c, 9.0); });
  watch_fields_at_sweep_end();
  EXPECT_FLOAT_EQ(field_estimate(kVariable)->change, spacing_at_one());
  // The next time step starts afresh: a slab its sweep never visited has no first values.
  ISTEP = 2;
  ISWEEP = FSWEEP;
  start_field_watch_sweep();
  IZSTEP = 1;
  watch_slab_fields(1);
  fill(kVariable, store(1), [](int32_t c) { return off(c, 50.0); });
  watch_fields_at_sweep_end();
  EXPECT_EQ(field_estimate(kVariable), nullptr);
}

}  // namespace
}  // namespace braxo::testing_support
