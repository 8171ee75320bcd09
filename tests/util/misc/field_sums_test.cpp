// Whole-field sums and averages over all slabs, the normalised copy of a field, the print of one
// cell, and the cell measures.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

#include "rundata/layout/layout_tables.hpp"
#include "rundata/run_state.hpp"
#include "support/slab_run.hpp"
#include "util/misc/field_sums.hpp"

namespace braxo {
namespace {

using testing_support::has_line;

// Sets up three slabs of 12 cells with fields that are constant or give every cell its own value,
// so expected sums can be worked out by hand. Cell i of slab k lies at store(n) + (k - 1) * kNfm +
// i, with i counted from 1.
class FieldSums : public testing_support::SlabRun {
 protected:
  void SetUp() override {
    SlabRun::SetUp();
    NPHI = 20;
    NPHI2 = 40;
    NPHI3 = 60;
    NPHI4 = 80;
    // Between sweeps: the slab pointers stand at slab 1.
    IZ = IZSTEP = 1;
    lay_out({{9, "R1", store(10), false},
             {10, "R2", store(11), false},
             {14, "H1", store(12), true},
             {15, "C1", store(13), false}});
    ITERMS[14] = 11;  // a first-phase variable
    DEN1 = 16;        // the phase-1 density is a stored field
    KRHO1 = store(20);
    KRHO2 = store(21);
    KRHO1H = store(22);
    IVOL = store(23);
    KUVTMP = store(24);
    KM1 = store(25);
    // The densities and volumes all differ, so a wrong result tells which array was read: 3 and 5
    // are the phase densities, 2 the cell volume and 4 the volume used when IGSH is 1.
    fill(KRHO1, [](int) { return 3.0f; });
    fill(KRHO2, [](int) { return 5.0f; });
    fill(KRHO1H, [](int) { return 7.0f; });
    fill(IVOL, [](int) { return 2.0f; });
    fill(KUVTMP, [](int) { return 4.0f; });
    for (int k = 1; k <= kNz; ++k) {
      for (int i = 1; i <= kNxny; ++i) {
        F[store(10) + (k - 1) * kNfm + i] = 0.5f;
        F[store(11) + (k - 1) * kNfm + i] = 0.25f;
        // The value encodes slab and cell: 101 to 112 in slab 1, up to 301 to 312 in slab 3.
        F[store(12) + (k - 1) * kNfm + i] = 100.0f * k + i;
      }
    }
    // Taken after lay_out, so the copy holds the pointers as each test first finds them. A test
    // that calls lay_out again can no longer compare with it.
    std::copy(std::begin(M0F), std::end(M0F), pointers_);
  }

  bool pointers_unchanged() const { return std::equal(std::begin(M0F), std::end(M0F), pointers_); }

  // Must be as long as M0F, which is copied and compared as a whole.
  int32_t pointers_[M0F_SIZE + 1];
};

TEST_F(FieldSums, SumAndAverageWalkEverySlabAndLeaveThePointersAsTheyWere) {
  // Mass per cell: volume 2 * density 3 * fraction 0.5 = 3.
  float s = -1.0f;
  SUMALL(s, "H1  ");
  // The values sum to 12 * (100 + 200 + 300) + 3 * (1 + ... + 12) = 7434, and a mass of 3 per cell
  // makes it 22302.
  EXPECT_EQ(s, 3.0f * (1200.0f * 6.0f + 3.0f * 78.0f));
  EXPECT_TRUE(pointers_unchanged());
  EXPECT_EQ(IZSTEP, 1);
  AVERAGE(s, "H1");
  // The mass is the same in every cell, so it cancels and leaves the plain mean, 7434 / 36 =
  // 206.5.
  EXPECT_EQ(s, (1200.0f * 6.0f + 3.0f * 78.0f) / 36.0f);
  EXPECT_TRUE(pointers_unchanged());
}

TEST_F(FieldSums, WithoutStoredDensityTheSumIsZeroAndTheAverageUnchanged) {
  DEN1 = 0;
  float s = 5.0f;
  SUMALL(s, "H1");
  EXPECT_EQ(s, 0.0f);
  // SUMALL has just zeroed s, so it needs a nonzero value again to show that AVERAGE leaves it
  // alone.
  s = 5.0f;
  AVERAGE(s, "H1");
  EXPECT_EQ(s, 5.0f);
  EXPECT_TRUE(pointers_unchanged());
  EXPECT_EQ(IZSTEP, 1);
  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, "      sumall requires 3D density storage"));
  EXPECT_TRUE(has_line(lines, " den1   =       0"));
  EXPECT_TRUE(has_line(lines, "     average requires 3D density storage"));
}

TEST_F(FieldSums, NameThatIsNotStoredChangesNothingAndPrintsNothing) {
  float s = 5.0f;
  SUMALL(s, "XX");
  AVERAGE(s, "XX");
  FNORMP("XX", "C1", 2.0f);
  PRTVAL("XX", 1, 1, 1);
  EXPECT_EQ(s, 5.0f);
  EXPECT_TRUE(printed().empty());
}

TEST_F(FieldSums, NormalisedFieldRunsFromZeroAtTheMinimumToOneAtTheMaximum) {
  FNORMP("H1", "C1", 2.0f);
  const int32_t out = store(13);
  for (int k = 1; k <= kNz; ++k) {
    for (int i = 1; i <= kNxny; ++i) {
      // The minimum is 101 and the maximum 312, hence the range of 211. The scaled value is then
      // raised to the third argument of FNORMP: 102 gives (1/211) squared.
      const float t = (100.0f * k + i - 101.0f) / 211.0f;
      EXPECT_EQ(F[out + (k - 1) * kNfm + i], t > 0.0f ? std::pow(t, 2.0f) : 0.0f);
    }
  }
  EXPECT_EQ(F[out + 1], 0.0f);
  EXPECT_EQ(F[out + 2 * kNfm + kNxny], 1.0f);
  EXPECT_TRUE(pointers_unchanged());

  // A constant field leaves the target as it was.
  for (int i = 1; i <= 3 * kNfm; ++i) F[store(12) + i] = 4.0f;
  // -8 cannot come from the normalisation, whose results lie between 0 and 1, so it shows any
  // write to the target. Here minimum and maximum coincide and the range to divide by is 0.
  F[out + 3] = -8.0f;
  FNORMP("H1", "C1", 0.5f);
  EXPECT_EQ(F[out + 3], -8.0f);
}

TEST_F(FieldSums, CellValueIsReachedFromTheCurrentSlab) {
  IZSTEP = 2;
  IZ = 2;
  // Laid out again because the current slab is now 2.
  lay_out({{14, "H1", store(12), true}});
  // With three cells in y, cell (2, 3) is number (2 - 1) * 3 + 3 = 6, and in slab 3 it holds 306.
  // The call after it asks for the current slab, where cell 1 holds 201.
  PRTVAL("H1", 2, 3, 3);
  PRTVAL("H1", 1, 1, 2);
  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, " At ix   =       2 iy      =       3  and iz =       3"));
  EXPECT_TRUE(has_line(lines, " variable H1   has the"));
  EXPECT_TRUE(has_line(lines, " VALUE   = 3.060000E+02"));
  EXPECT_TRUE(has_line(lines, " VALUE   = 2.010000E+02"));
}

TEST_F(FieldSums, CellVolumeAndPhaseMass) {
  EXPECT_EQ(VOLCEL(3), 2.0f);
  EXPECT_EQ(VOLCLZ(3, 1), VOLCEL(3));
  IGSH = 1;
  EXPECT_EQ(VOLCEL(3), 4.0f);  // the high slab's volume
  // Reset so that the masses below use the current slab's volume of 2 again.
  IGSH = 0;

  ONEPHS = true;
  EXPECT_EQ(CELMAS(4, 2), 3.0f * 2.0f);  // one phase: the phase number plays no part
  ONEPHS = false;
  // Mass is density times phase fraction times volume: 3 * 0.5 * 2 = 3 for phase 1, and 5 * 0.25 *
  // 2 = 2.5 for phase 2.
  EXPECT_EQ(CELMAS(4, 1), 3.0f * 0.5f * 2.0f);
  EXPECT_EQ(CELMAS(4, 2), 5.0f * 0.25f * 2.0f);

  // Body-fitted volumes per slab: the slab asked for, then the current one again.
  BFC = true;
  // These volumes follow each other every kNxny words, not every kNfm as the other fields here do.
  L0VLBF = store(30);
  for (int k = 1; k <= kNz; ++k)
    for (int i = 1; i <= kNxny; ++i) F[L0VLBF + (k - 1) * kNxny + i] = 10.0f * k;
  EXPECT_EQ(VOLCLZ(5, 3), 30.0f);
  // Cell 5, phase 1, slab 2: the volume is slab 2's 20, while density and fraction are the same in
  // every slab.
  EXPECT_EQ(CELMSZ(5, 1, 2), 3.0f * 0.5f * 20.0f);
  // Asking for slabs 3 and 2 must leave slab 1 current, so the plain call below gives 10 again.
  EXPECT_EQ(IZSTEP, 1);
  EXPECT_EQ(VOLCEL(5), 10.0f);
}

}  // namespace
}  // namespace braxo
