// The field-function frame: its index words, the walk over the range, the recorded name, word
// copies, storage numbers of variables in a layout whose slabs are NFM words apart, and the stops
// for storage numbers without storage, cells beyond the work array and illegal arguments.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "util/messages/stop.hpp"
#include "rundata/run_state.hpp"
#include "support/slab_run.hpp"
#include "util/fieldfn/bounds_selections.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/fieldfn/field_function_frame.hpp"
#include "util/fieldfn/neighbour_functions.hpp"
#include "util/fieldfn/powers.hpp"
#include "util/fieldfn/quotients.hpp"
#include "util/slab/slab_primitives.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo {
namespace {

using testing_support::has_line;

class FieldFunctionFrame : public testing_support::SlabRun {
 protected:
  const int32_t Y = -store(1), X = -store(2);

  // Cell i of Y holds 100 + i and cell i of X holds i, so a cell that should have stayed untouched
  // can be recognised by its value.
  void SetUp() override {
    SlabRun::SetUp();
    fill(store(1), [](int i) { return 100.0f + static_cast<float>(i); });
    fill(store(2), [](int i) { return static_cast<float>(i); });
  }
  static void range(int32_t ixf, int32_t ixl, int32_t iyf, int32_t iyl) {
    IXF = ixf;
    IXL = ixl;
    IYF = iyf;
    IYL = iyl;
  }
};

TEST_F(FieldFunctionFrame, SetUpGivesTheRunningIndexSkipAndOffsets) {
  // Variable 14 stored whole-field from store(5): its current slab (IZ = 2) is NFM words on.
  lay_out({{14, "H1", store(5), true}});
  range(2, 3, 2, 3);
  int32_t lstart = 0, lskip = 0, o2 = 0, o3 = 0, o4 = 0, o5 = 0, o6 = 0;
  LPSET6(14, Y, X, -store(3), 14, -store(4), lstart, o2, o3, o4, o5, o6, lskip, "FN84");
  const int32_t l0 = store(5) + kNfm;
  // The start lies one skip and one word before the first cell. With NY = 3 and columns and rows
  // 2..3, it is l0 + 3 and the skip is 1; adding the skip at the head of a column and one per row
  // visits words 5, 6, 8 and 9.
  EXPECT_EQ(lstart, l0 + (2 - 2) * kNy + 3);
  EXPECT_EQ(lskip, kNy - 3 + 2 - 1);
  // An offset is the distance from the first field's location to another field's, so one running
  // index plus the offset reaches the same cell there.
  EXPECT_EQ(o2, store(1) - l0);
  EXPECT_EQ(o3, store(2) - l0);
  EXPECT_EQ(o4, store(3) - l0);
  EXPECT_EQ(o5, 0);  // the same storage number twice
  EXPECT_EQ(o6, store(4) - l0);
  EXPECT_EQ(NAMFUN, "FN84  ");  // padded to six characters

  // LPSET1..LPSET5 give the same words for their first storage numbers.
  int32_t s = 0, k = 0, p2 = 0, p3 = 0, p4 = 0, p5 = 0;
  LPSET1(14, s, k, "FN1");
  EXPECT_EQ(s, lstart);
  EXPECT_EQ(k, lskip);
  LPSET5(14, Y, X, -store(3), 14, s, p2, p3, p4, p5, k, "FN14");
  EXPECT_EQ(std::vector<int32_t>({p2, p3, p4, p5}), std::vector<int32_t>({o2, o3, o4, o5}));
  EXPECT_EQ(NAMFUN, "FN14");
}

TEST_F(FieldFunctionFrame, VariablesAreWorkedOnInTheirCurrentSlabOnly) {
  lay_out({{14, "H1", store(5), true}, {15, "C1", store(6), true}});
  for (int i = 1; i <= kNz * kNfm; ++i) {
    F[store(5) + i] = 1.0f;
    F[store(6) + i] = static_cast<float>(i);
  }
  range(1, kNx, 1, kNy);
  FN2(14, 15, 0.5f, 2.0f);
  for (int i = 1; i <= kNz * kNfm; ++i) {
    // Words up to kNfm belong to the slab before, and those past kNfm + kNxny lie beyond the
    // current slab's cells; both must keep their 1.0.
    const bool current = i > kNfm && i <= kNfm + kNxny;
    EXPECT_EQ(F[store(5) + i], current ? 0.5f + 2.0f * static_cast<float>(i) : 1.0f) << i;
  }
}

TEST_F(FieldFunctionFrame, AnEmptyRangeChangesNothingButRecordsTheNameAndDecodesEveryNumber) {
  range(3, 2, 1, kNy);
  FN2(Y, X, 1.0f, 1.0f);
  EXPECT_EQ(NAMFUN, "FN2");
  range(1, kNx, 3, 1);
  FN65(Y, X, 7.0f);
  EXPECT_EQ(NAMFUN, "FN65");
  for (int i = 1; i <= kNxny; ++i) EXPECT_EQ(F[store(1) + i], 100.0f + static_cast<float>(i));
  // The second storage number, variable 3, has no storage.
  runs_left();
  // The range is still empty, so this stop can come only from decoding the storage numbers ahead
  // of the walk.
  EXPECT_THROW(FN70(Y, 3, 0.0f, 0.0f), RunStop);
  EXPECT_TRUE(has_line(printed(), " & namfun = FN70"));
}

TEST_F(FieldFunctionFrame, OneCellRangeWritesExactlyThatCell) {
  // With NY = 3 this is word (3 - 1) * 3 + 2 = 8 of the plane.
  range(3, 3, 2, 2);
  FN1(Y, -5.0f);
  for (int i = 1; i <= kNxny; ++i)
    EXPECT_EQ(F[store(1) + i], i == (3 - 1) * kNy + 2 ? -5.0f : 100.0f + static_cast<float>(i));
  EXPECT_TRUE(sentinels_intact(store(1)));
}

TEST_F(FieldFunctionFrame, AResultFieldMayAlsoBeAnInput) {
  range(1, kNx, 1, kNy);
  // The old value has to be read before the cell is overwritten: cell 2 becomes 1 + 2 * (2 + 2 *
  // 3) = 17. Small integers keep the float comparison exact.
  FN3(X, X, 1.0f, 2.0f, 3.0f);  // the quadratic of the old value, in place
  for (int i = 1; i <= kNxny; ++i) {
    const float x = static_cast<float>(i);
    EXPECT_EQ(F[store(2) + i], 1.0f + x * (2.0f + x * 3.0f));
  }
  FN65(Y, Y, 4.0f);
  for (int i = 1; i <= kNxny; ++i) EXPECT_EQ(F[store(1) + i], 4.0f);
  FN109(Y, X, X, X);
  for (int i = 1; i <= kNxny; ++i) EXPECT_EQ(F[store(1) + i], 0.0f);
}

TEST_F(FieldFunctionFrame, CopiesMoveWordsUnchanged) {
  range(1, kNx, 1, kNy);
  const float quiet_nan_with_payload = std::bit_cast<float>(0x7fc12345u);
  // The quiet bit is clear, so arithmetic on this value could set it and alter the word, which a
  // plain copy does not.
  const float signalling_nan = std::bit_cast<float>(0x7fa00001u);
  // Converting this integer to a float by value would round it to 123456792, so the copy has to
  // carry the bits.
  set_word_int(store(2) + 1, 123456789);  // an integer word
  F[store(2) + 2] = quiet_nan_with_payload;
  F[store(2) + 3] = signalling_nan;
  F[store(2) + 4] = -0.0f;
  FN0(Y, X);
  // Compared as integers, because a NaN is unequal to itself and -0.0f equals 0.0f as floats.
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(word_int(store(1) + i), word_int(store(2) + i)) << i;
  FN1(Y, signalling_nan);
  EXPECT_EQ(word_int(store(1) + 7), std::bit_cast<int32_t>(signalling_nan));
  FILLN(store(3), 1.0f, kNxny);  // W > 0: FN105 copies X from the same place
  FN105(Y, X, -store(3), 0);
  EXPECT_EQ(word_int(store(1) + 1), 123456789);
  EXPECT_EQ(word_int(store(1) + 3), std::bit_cast<int32_t>(signalling_nan));
}

TEST_F(FieldFunctionFrame, SetyxReadsTheArrayColumnByColumnWithItsLeadingDimension) {
  range(2, 3, 1, 2);
  std::vector<float> arr(5 * kNx);  // leading dimension 5 > NY
  for (size_t k = 0; k < arr.size(); ++k) arr[k] = 1000.0f + static_cast<float>(k);
  SETYX(Y, arr.data(), 5, 0);
  EXPECT_EQ(NAMFUN, "SETYX");
  for (int ix = 1; ix <= kNx; ++ix) {
    for (int iy = 1; iy <= kNy; ++iy) {
      const int i = (ix - 1) * kNy + iy;
      const bool in = ix >= 2 && ix <= 3 && iy <= 2;
      // The array is indexed by the slab's column and row, not from the start of the range: cell
      // (2, 1) receives arr[5] = 1005.
      EXPECT_EQ(F[store(1) + i], in ? arr[(ix - 1) * 5 + iy - 1] : 100.0f + static_cast<float>(i));
    }
  }
  // With IXL negative nothing happens, not even the decoding of the storage number.
  range(1, -1, 1, 2);
  NAMFUN = "";
  // Variable 3 has no storage here, so decoding it would stop the run; the name left empty shows a
  // return before anything is recorded.
  SETYX(3, arr.data(), 5, 0);
  EXPECT_EQ(NAMFUN, "");
}

TEST_F(FieldFunctionFrame, CellsBeyondTheWorkArrayStopTheRunNamingTheFunctionAndCaller) {
  // With runs left the stop arrives as RunStop; the FN52 test below omits this call and expects
  // ProgramStop.
  runs_left();
  IGR = 19;
  ISC = 3;
  range(1, kNx, 1, kNy);
  // Twelve cells from location NFDIM - 5 would reach NFDIM + 7.
  EXPECT_THROW(FN2(-(NFDIM - 5), X, 0.0f, 1.0f), RunStop);
  auto lines = printed();
  EXPECT_TRUE(has_line(lines, "FN2: cells beyond the work array F"));
  EXPECT_TRUE(has_line(lines, "called at group 19 section 3"));
  for (int i = 1; i <= kNxny; ++i) EXPECT_EQ(F[store(2) + i], static_cast<float>(i));
}

TEST_F(FieldFunctionFrame, ShiftsBeyondTheWorkArrayStopTheRun) {
  runs_left();
  range(1, kNx, 1, kNy);
  // The shifted read lands at i - 100, below the start of F.
  EXPECT_THROW(FN105(Y, X, X, -store(2) - 100), RunStop);
  EXPECT_THROW(FN104(Y, X, NFDIM, 1), RunStop);
  EXPECT_TRUE(has_line(printed(), "FN104: cells beyond the work array F"));
  // Y is intact, so the reach of the shift is tested before the first cell is written.
  for (int i = 1; i <= kNxny; ++i) EXPECT_EQ(F[store(1) + i], 100.0f + static_cast<float>(i));
}

TEST_F(FieldFunctionFrame, AnUnknownStorageNumberStopsInsideL0fUnderTheFunctionsName) {
  runs_left();
  range(1, kNx, 1, kNy);
  EXPECT_THROW(FN15(Y, X, -7, 1.0f, 1.0f), RunStop);  // -7: a property code without storage
  // The name has to be recorded before the numbers are decoded, or the message would carry that of
  // an earlier call.
  EXPECT_TRUE(has_line(printed(), " & namfun = FN15"));
}

TEST_F(FieldFunctionFrame, Fn29TakesOnlyPhaseOneOrTwo) {
  runs_left();
  IGR = 13;
  ISC = 1;
  range(1, kNx, 1, kNy);
  EXPECT_THROW(FN29(Y, 3, 0, true, true, true), RunStop);
  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, "FN29: the phase number must be 1 or 2"));
  EXPECT_TRUE(has_line(lines, "called at group 13 section 1"));
}

TEST_F(FieldFunctionFrame, Fn52WithANegativePowerStopsAtAValueOutsideItsRange) {
  testing_support::RecordedUnit unit14(14);
  range(1, kNx, 1, kNy);
  F[store(2) + 5] = 0.0f;  // cell 5 stops the program; cells 1..4 are done by then
  // FN37 hands the whole power -2 to FN52, which is why the message below names FN52.
  EXPECT_THROW(FN37(Y, X, -2.0f), ProgramStop);
  // Cells are written as the walk proceeds and are not restored at the stop, so the first four
  // keep their quotients.
  for (int i = 1; i <= 4; ++i) {
    const float x = static_cast<float>(i);
    EXPECT_FLOAT_EQ(F[store(1) + i], (100.0f + x) / (x * x));
  }
  for (int i = 5; i <= kNxny; ++i) EXPECT_EQ(F[store(1) + i], 100.0f + static_cast<float>(i));
  const auto records = unit14.records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(records[0].find("f(k2+i)="), std::string::npos);
  EXPECT_NE(records[0].find(" k2=" ), std::string::npos);
  EXPECT_NE(records[0].find(std::to_string(X)), std::string::npos);
  EXPECT_NE(records[0].find(" namfun=FN52"), std::string::npos);

  // A very large divisor is refused as well as zero.
  F[store(2) + 5] = 2.0e6f;
  EXPECT_THROW(FN52(Y, X, -1), ProgramStop);
}

}  // namespace
}  // namespace braxo
