// The print datum of the field print: the threshold of solid cells and the mark flag by variable.
#include "rundata/field_print.hpp"

#include <gtest/gtest.h>

#include "rundata/blocks.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/run_state.hpp"
#include "rundata/run_switches.hpp"
#include "support/global_state.hpp"

namespace braxo {
namespace {

constexpr int32_t kPRPS = 20;

TEST(PrintDatum, ThresholdAndMarkFlagByVariable) {
  testing_support::reset_global_state();
  NPHI = 30;
  IPRPS = kPRPS;
  VPOR = 21;
  NAME[16] = "C1";
  NAME[17] = "TMP1";
  NAME[18] = "KOND";
  NAME[19] = "EPSX";
  NAME[22] = "BLOK";
  struct Case {
    int32_t n;
    bool strain;
    bool mark;
    float threshold;
  };
  const float sol = SOLPRP, por = PORPRP - 0.1f, vac = VACPRP - 0.1f;
  // Variable 16 appears twice because its threshold depends on STRAIN: it keeps SOLPRP with the
  // switch off and gets PORPRP - 0.1 with it on, while the mark flag stays true.
  const Case cases[] = {
      {1, false, true, sol},  {3, true, false, sol},  {kPRPS, false, false, sol},
      {21, false, false, sol}, {22, false, false, sol}, {16, false, true, sol},
      {17, false, true, vac}, {18, false, true, por},  {14, false, true, por},
      {16, true, true, por},  {19, true, false, por},
  };
  for (const Case& c : cases) {
    STRAIN = c.strain;
    // PRDATM leaves its chosen threshold in SOLPRP and the entry value in saved_solid_threshold,
    // so the word is set back before each call; otherwise a case would start from the threshold of
    // the one before.
    SOLPRP = sol;
    PRDATM(c.n);
    EXPECT_EQ(print_mark_flag, c.mark) << "variable " << c.n;
    EXPECT_EQ(SOLPRP, c.threshold) << "variable " << c.n;
    EXPECT_EQ(saved_solid_threshold, sol) << "variable " << c.n;
  }
  testing_support::reset_global_state();
}

}  // namespace
}  // namespace braxo
