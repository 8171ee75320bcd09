// The headings of printed fields from LONGNAME statements: the plain heading without one, the
// statement's text after the name, the "!PATCH=" option set apart, the first statement of a
// variable only, and a formula text evaluated into the variable before it is printed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/evaluation_case.hpp"
#include "formula/field_heading.hpp"

namespace braxo {
namespace {

using testing_support::EvaluationCase;

class FieldHeading : public EvaluationCase {
 protected:
  void SetUp() override {
    EvaluationCase::SetUp();
    compile_statements(evaluation_run(), {{"LONGNAME", "U1", "Velocity in x !PATCH=MID"},
                                          {"LONGNAME", "U1", "Second heading"},
                                          {"LONGNAME", "V1", "=V1*2"}});
    reopen_output();
  }
  // The printed lines of one FLDPRT call for variable n, and n as it comes back.
  std::vector<std::string> heading_of(int32_t n, bool whole_field = false) {
    int32_t var = n;
    FLDPRT(var, whole_field);
    EXPECT_EQ(var, n);
    std::vector<std::string> lines = printed_lines();
    reopen_output();
    return lines;
  }
};

TEST_F(FieldHeading, HeadingLinesFromTheFirstLongnameStatement) {
  EXPECT_EQ(heading_of(kU1),
            (std::vector<std::string>{"", " Field Values of U1  : Velocity in x  !PATCH= MID"}));
  EXPECT_EQ(heading_of(kW1), (std::vector<std::string>{"", " Field Values of W1"}));
  EXPECT_EQ(heading_of(kV1), (std::vector<std::string>{"", " Field Values of V1  : =V1*2"}));
}

TEST_F(FieldHeading, FormulaTextIsEvaluatedIntoTheCurrentSlabOnly) {
  const float u_before = cell(kU1, 2, 2, 3);
  heading_of(kU1);
  EXPECT_EQ(cell(kU1, 2, 2, 3), u_before);  // a text without "=" is a heading only
  heading_of(kV1);
  for (int ix = 1; ix <= 3; ++ix) {
    for (int iy = 1; iy <= 4; ++iy) {
      EXPECT_FLOAT_EQ(cell(kV1, ix, iy, 3), 2.0f * v(ix, iy, 3)) << ix << "," << iy;
      EXPECT_FLOAT_EQ(cell(kV1, ix, iy, 2), v(ix, iy, 2)) << ix << "," << iy;
    }
  }
}

TEST_F(FieldHeading, WholeFieldSwitchEvaluatesEverySlabFromTheCurrentOneOn) {
  at_slab(1);
  IZ = 1;
  heading_of(kV1, true);
  EXPECT_EQ(IZ, 1);
  for (int iz = 1; iz <= 5; ++iz) {
    EXPECT_FLOAT_EQ(cell(kV1, 2, 3, iz), 2.0f * v(2, 3, iz)) << "slab " << iz;
  }
}

}  // namespace
}  // namespace braxo
