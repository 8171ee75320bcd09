// Formulas evaluated by QFORM over the patch MID (columns 2..3, rows 2..3) of slab 3: every
// operation code with each kind of operand it takes, the placement into the selected cells only,
// the IF part, the IMAT relation, object bits, sums over slabs, the step range, the clipping and
// the limits of the temporary slabs and condition bits. Every expected value is worked out here
// from the fields' known values.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "formula/evaluation_case.hpp"
#include "formula/condition_mask.hpp"
#include "formula/evaluation_words.hpp"
#include "objects/object_data.hpp"
#include "formula/statement_words.hpp"
#include "control/time_step_words.hpp"

namespace braxo {
namespace {

using testing_support::EvaluationCase;

// The values of the cell (ix, iy) of slab 3 and of its neighbours.
struct At {
  int ix, iy;
  double u() const { return EvaluationCase::u(ix, iy, 3); }
  double v() const { return EvaluationCase::v(ix, iy, 3); }
  double w() const { return EvaluationCase::w(ix, iy, 3); }
};
using Expect = std::function<double(const At&)>;
Expect constant(double c) {
  return [c](const At&) { return c; };
}

struct Row {
  std::string formula;
  Expect expect;
};

double tiny() { return TINY; }
double cubic(double x) { return x * x * x - 2.0 * x * x + 3.0; }

std::vector<Row> rows() {
  const double t = tiny();
  return {
      // Addition, subtraction, multiplication, division, power: i with i, constants, field with
      // constant, constant with field, two fields.
      {"=3+4", constant(7)}, {"=1.5+2", constant(3.5)},
      {"=U1+2", [](const At& a) { return a.u() + 2; }},
      {"=2+U1", [](const At& a) { return 2 + a.u(); }},
      {"=U1+V1", [](const At& a) { return a.u() + a.v(); }},
      {"=3-4", constant(-1)}, {"=1.5-2", constant(-0.5)},
      {"=U1-2", [](const At& a) { return a.u() - 2; }},
      {"=2-U1", [](const At& a) { return 2 - a.u(); }},
      {"=U1-V1", [](const At& a) { return a.u() - a.v(); }},
      {"=3*4", constant(12)}, {"=1.5*2", constant(3)},
      {"=U1*2", [](const At& a) { return a.u() * 2; }},
      {"=2*U1", [](const At& a) { return 2 * a.u(); }},
      {"=U1*V1", [](const At& a) { return a.u() * a.v(); }},
      {"=7/2", constant(3)}, {"=(0-7)/2", constant(-3)}, {"=-7/2", constant(-3)},
      {"=7.0/2", constant(3.5)},
      {"=U1/4", [](const At& a) { return a.u() / 4; }},
      {"=2/U1", [t](const At& a) { return 2 / (a.u() + t); }},
      {"=U1/V1", [t](const At& a) { return a.u() / (a.v() + t); }},
      {"=2^3", constant(8)}, {"=1.5^2", constant(2.25)}, {"=2^0.5", constant(std::sqrt(2.0))},
      {"=(0-8.0)^3", constant(-512)},
      {"=U1^2", [](const At& a) { return a.u() * a.u(); }},
      {"=2^U1", [](const At& a) { return std::pow(2.0, a.u()); }},
      {"=U1^V1", [](const At& a) { return std::pow(a.u(), a.v()); }},
      // Leading minus.
      {"=-U1", [](const At& a) { return -a.u(); }}, {"=-2.5", constant(-2.5)},
      {"=-(U1+V1)", [](const At& a) { return -(a.u() + a.v()); }},
      // Functions of one argument, constant and field.
      {"=EXP(1.0)", constant(std::exp(1.0))},
      {"=EXP(V1)", [](const At& a) { return std::exp(a.v()); }},
      {"=SQRT(-4)", constant(2)}, {"=SQRT(V1)", [](const At& a) { return std::sqrt(-a.v()); }},
      {"=LOGE(-1.0)", constant(0)},
      {"=LOGE(U1)", [t](const At& a) { return std::log(a.u() + t); }},
      {"=LOG10(100)", constant(2)},
      {"=LOG10(U1)", [t](const At& a) { return std::log10(a.u() + t); }},
      {"=SIN(1)", constant(std::sin(1.0))},
      {"=SIN(U1)", [](const At& a) { return std::sin(a.u()); }},
      {"=COS(1)", constant(std::cos(1.0))},
      {"=COS(U1)", [](const At& a) { return std::cos(a.u()); }},
      {"=TAN(1)", constant(std::tan(1.0))},
      {"=TAN(W1)", [](const At& a) { return std::tan(a.w()); }},
      {"=ATAN(2)", constant(std::atan(2.0))},
      {"=ATAN(U1)", [](const At& a) { return std::atan(a.u()); }},
      {"=ASIN(0.5)", constant(std::asin(0.5))}, {"=ASIN(1.0)", constant(std::asin(1.0))},
      {"=ASIN(W1)", [](const At& a) { return std::asin(a.w()); }},
      {"=ACOS(0.5)", constant(std::acos(0.5))},
      {"=ACOS(W1)", [](const At& a) { return std::acos(a.w()); }},
      {"=ABS(0-3)", constant(3)}, {"=ABS(V1)", [](const At& a) { return -a.v(); }},
      {"=SINH(1)", constant(std::sinh(1.0))},
      {"=SINH(V1)", [](const At& a) { return std::sinh(a.v()); }},
      {"=COSH(1)", constant(std::cosh(1.0))},
      {"=COSH(V1)", [](const At& a) { return std::cosh(a.v()); }},
      {"=TANH(0.5)", constant(std::tanh(0.5))}, {"=TANH(100)", constant(1)},
      {"=TANH(0-100.0)", constant(-1)},
      {"=TANH(V1)", [](const At& a) { return std::tanh(a.v()); }},
      {"=TANH(U1*30)", constant(1)}, {"=TANH(V1*100)", constant(-1)},
      // MAX( and MIN(: integers, constants, field and constant on either side, two fields.
      {"=MAX(3&2)", constant(3)}, {"=MAX(1&2.5)", constant(2.5)},
      {"=MAX(U1&10.0)", [](const At& a) { return std::max(a.u(), 10.0); }},
      {"=MAX(10.0&U1)", [](const At& a) { return std::max(a.u(), 10.0); }},
      {"=MAX(U1&V1)", [](const At& a) { return a.u(); }},
      {"=MIN(3&2)", constant(2)}, {"=MIN(1&2.5)", constant(1)},
      {"=MIN(U1&10.0)", [](const At& a) { return std::min(a.u(), 10.0); }},
      {"=MIN(10.0&U1)", [](const At& a) { return std::min(a.u(), 10.0); }},
      {"=MIN(U1&V1)", [](const At& a) { return a.v(); }},
      {"=MAX(U1&V1)*2", [](const At& a) { return 2 * a.u(); }},
      // Sums: SUM( over the patch's slabs 2..4 evaluated at slab 3, SSUM( over slab 3.
      {"=SUM(U1)",
       [](const At&) {
         double s = 0;
         for (int iz = 2; iz <= 4; ++iz)
           for (int ix = 2; ix <= 3; ++ix)
             for (int iy = 2; iy <= 3; ++iy) s += EvaluationCase::u(ix, iy, iz);
         return s;
       }},
      {"=SSUM(U1)",
       [](const At&) {
         double s = 0;
         for (int ix = 2; ix <= 3; ++ix)
           for (int iy = 2; iy <= 3; ++iy) s += EvaluationCase::u(ix, iy, 3);
         return s;
       }},
      {"=SUM(2)", constant(24)}, {"=SSUM(2.0)", constant(8)},
      // Polynomials and curves, constant and field argument.
      {"=POL2(2&1&2&3)", constant(17)}, {"=POL3(2&1&0&0&1)", constant(9)},
      {"=POL2(U1&1&2&3)", [](const At& a) { return 1 + a.u() * (2 + a.u() * 3); }},
      {"=POL3(U1&1&0&0&1)", [](const At& a) { return 1 + std::pow(a.u(), 3); }},
      {"=POL4(V1&1&1&1&1&1)",
       [](const At& a) { double x = a.v(); return 1 + x + x * x + x * x * x + x * x * x * x; }},
      {"=POL5(1&1&2&3&4&5&6)", constant(21)}, {"=POL6(2&1&0&0&0&0&0&1)", constant(65)},
      {"=POL6(V1&0&0&0&0&0&0&1)", [](const At& a) { return std::pow(a.v(), 6); }},
      {"=PWL3(1.5&0&0&1&10&2&20&3&30)", constant(15)},
      {"=PWL3(7&0&0&1&10&2&20&3&30)", constant(30)},
      {"=PWL3(U1&0&0&4&10&8&20&20&30)",
       [](const At& a) { double x = a.u(); return x < 8 ? 10 + (x - 4) * 2.5 : 20 + (x - 8) * 10.0 / 12.0; }},
      {"=SPL5(U1&0&3&4&35&8&387&12&1443&16&3587)", [](const At& a) { return cubic(a.u()); }},
      {"=SPL5(5&0&3&4&35&8&387&12&1443&16&3587)", constant(cubic(5))},
      // Stores chosen at unpacking: the neighbour to the north, the next slab.
      {"=NORTH(U1)", [](const At& a) { return EvaluationCase::u(a.ix, a.iy + 1, 3); }},
      {"=WEST(U1)", [](const At& a) { return EvaluationCase::u(a.ix - 1, a.iy, 3); }},
      {"=HIGH(U1)", [](const At& a) { return EvaluationCase::u(a.ix, a.iy, 4); }},
      // Indexed references: absolute column, relative row, slab below; outside the grid the
      // nearest cell inside it.
      {"=U1[1&&]", [](const At& a) { return EvaluationCase::u(1, a.iy, 3); }},
      {"=U1[&+1&-1]", [](const At& a) { return EvaluationCase::u(a.ix, a.iy + 1, 2); }},
      {"=U1[9&&]", [](const At& a) { return EvaluationCase::u(3, a.iy, 3); }},
      {"=U1[&&+7]", [](const At& a) { return EvaluationCase::u(a.ix, a.iy, 5); }},
      // Nested work in temporaries.
      {"=(U1+V1)+W1", [](const At& a) { return a.u() + a.v() + a.w(); }},
      {"=2.0*U1+0.5*SQRT(ABS(V1))", [](const At& a) { return 2 * a.u() + 0.5 * std::sqrt(-a.v()); }},
      {"=EXP(U1)/EXP(U1)+EXP(U1)/EXP(U1)+EXP(U1)/EXP(U1)+EXP(U1)/EXP(U1)+EXP(U1)/EXP(U1)",
       constant(5)},
  };
}

class EvaluationTest : public EvaluationCase {};

TEST_F(EvaluationTest, EveryOperationAndKindWritesOnlyTheSelectedCells) {
  const std::vector<Row> table = rows();
  std::vector<std::array<std::string, 3>> statements;
  for (const Row& r : table) statements.push_back({"STORED", "H1!MID", r.formula});
  compile_statements(evaluation_run(), statements);
  for (size_t k = 0; k < table.size(); ++k) {
    const int32_t target = target_slab(-999.0f);
    evaluate(header(k), target);
    for (int ix = 1; ix <= NX; ++ix) {
      for (int iy = 1; iy <= NY; ++iy) {
        const float got = F[target + (ix - 1) * NY + iy];
        const bool inside = ix >= 2 && ix <= 3 && iy >= 2 && iy <= 3;
        if (!inside) {
          EXPECT_EQ(got, -999.0f) << table[k].formula << " wrote outside at " << ix << "," << iy;
          continue;
        }
        const double want = table[k].expect(At{ix, iy});
        EXPECT_NEAR(got, want, 2e-6 * std::max(1.0, std::fabs(want)))
            << table[k].formula << " at " << ix << "," << iy;
      }
    }
    EXPECT_EQ(IXF, 1) << "patch range restored";
  }
}


// Which cells of the MID range of slab 3 a statement writes, for the conditions of the IF part,
// the IMAT relation and the object bits.
struct Selected {
  std::string item, formula;
  std::function<bool(int, int)> selected;
};

TEST_F(EvaluationTest, ConditionsImatAndObjectBitsNarrowTheCells) {
  const std::vector<Selected> table = {
      {"H1!MID", "=1.0!IF(U1.GT.9.5)", [](int ix, int iy) { return u(ix, iy, 3) > 9.5f; }},
      {"H1!MID", "=1.0!IF(11.GT.U1)", [](int ix, int iy) { return u(ix, iy, 3) < 11.0f; }},
      {"H1!MID", "=1.0!IF(U1.GE.V1+10)", [](int ix, int iy) { return u(ix, iy, 3) >= v(ix, iy, 3) + 10; }},
      {"H1!MID", "=1.0!IF(U1.EQ.9.5)", [](int ix, int iy) { return u(ix, iy, 3) == 9.5f; }},
      {"H1!MID", "=1.0!IF(U1.NE.9.5)", [](int ix, int iy) { return u(ix, iy, 3) != 9.5f; }},
      {"H1!MID", "=1.0!IF(U1.LT.9.5.OR.H1.GT.0)",
       [](int ix, int iy) { return u(ix, iy, 3) < 9.5f || h(ix, iy, 3) > 0; }},
      {"H1!MID", "=1.0!IF(U1.LE.9.5.AND..NOT.H1.GT.0)",
       [](int ix, int iy) { return u(ix, iy, 3) <= 9.5f && !(h(ix, iy, 3) > 0); }},
      {"H1!MID", "=1.0!IF(2.GT.1)", [](int, int) { return true; }},
      {"H1!MID", "=1.0!IF(2.LT.1.OR.H1.GT.0)", [](int ix, int iy) { return h(ix, iy, 3) > 0; }},
      {"H1!MID", "=1.0!IF(.TRUE..AND.H1.GT.0)", [](int ix, int iy) { return h(ix, iy, 3) > 0; }},
      {"H1!MID", "=1.0!IF(U1.GT.0.AND.U1.GT.0.AND.U1.GT.0.AND.U1.GT.0.AND.U1.GT.0.AND.U1.GT.0."
                 "AND.U1.GT.9.5)",
       [](int ix, int iy) { return u(ix, iy, 3) > 9.5f; }},
      // PRPS holds 2.5 in column 2 (rounded to 3) and 2.4 in column 3.
      {"H1!MID", "=1.0!IMAT<=2", [](int ix, int) { return ix == 3; }},
      {"H1!MID", "=1.0!IMAT=3", [](int ix, int) { return ix == 2; }},
      // Object 1 targeting V1 acts where its bit 4n-2 = 2 is set: rows 2 here.
      {"V1!MID", "=1.0!ZABOB_1", [](int, int iy) { return iy == 2; }},
      {"V1!MID", "=U1+0.0!ZABOB_1", [](int, int iy) { return iy == 2; }},
  };
  std::vector<std::array<std::string, 3>> statements;
  for (const Selected& r : table) statements.push_back({"STORED", r.item, r.formula});
  statements.push_back({"ZABOB", "OB", "=ALL!ZABOB_1"});  // the object the last rows act on
  compile_statements(evaluation_run(), statements);
  ASSERT_GT(ZOBMSK, 0);
  for (int ix = 1; ix <= NX; ++ix) {
    for (int iy = 1; iy <= NY; ++iy) {
      cell(kPRPS, ix, iy, 3) = ix == 2 ? 2.5f : 2.4f;
      // Bits of other objects and position kinds around the one that counts.
      set_word_int(int64_t{ZOBMSK} + 2 * NXNY + (ix - 1) * NY + iy, iy == 2 ? 0b0100 : 0b1011);
    }
  }
  for (size_t k = 0; k < table.size(); ++k) {
    TGVAR = table[k].item[0] == 'V' ? kV1 : kH1;
    const int32_t target = target_slab(-999.0f);
    evaluate(header(k), target);
    for (int ix = 1; ix <= NX; ++ix) {
      for (int iy = 1; iy <= NY; ++iy) {
        const bool on = ix >= 2 && ix <= 3 && iy >= 2 && iy <= 3 && table[k].selected(ix, iy);
        const float want = !on ? -999.0f : table[k].formula[1] == 'U' ? u(ix, iy, 3) : 1.0f;
        EXPECT_EQ(F[target + (ix - 1) * NY + iy], want)
            << table[k].formula << " at " << ix << "," << iy;
      }
    }
  }
  TGVAR = 0;
}

TEST_F(EvaluationTest, StepRangeClippingSlabSelectorAndRunScalars) {
  compile_statements(evaluation_run(), {{"STORED", "H1!LATER", "=5.0"},
                                        {"STORED", "H1", "=U1-10"},
                                        {"STORED", "H1!MID", "=U1"},
                                        {"STORED", "DT", "=MAX(U1&V1)"},
                                        {"STORED", "TIM", "=MIN(U1&V1)"},
                                        {"STORED", "LSWEEP", "=2.6"},
                                        {"STORED", "DT!MID", "=U1!IF(U1.GT.100)"}});
  // Steps 3..5 only: step 1 leaves the target alone.
  int32_t target = target_slab(-999.0f);
  evaluate(header(0), target);
  EXPECT_EQ(F[target + 1], -999.0f);
  ISTEP = 4;
  evaluate(header(0), target);
  EXPECT_EQ(F[target + 1], 5.0f);
  ISTEP = 1;

  // A variable target is clipped to VARMIN..VARMAX over the whole domain.
  VARMIN[kH1] = 0.0f;
  VARMAX[kH1] = 1.0e10f;
  evaluate(header(1), -kH1);
  for (int ix = 1; ix <= NX; ++ix) {
    for (int iy = 1; iy <= NY; ++iy) {
      EXPECT_EQ(cell(kH1, ix, iy, 3), std::max(u(ix, iy, 3) - 10.0f, 0.0f)) << ix << "," << iy;
    }
  }

  // SLABSEL -1 takes the operands one slab up; a positive one acts as 0.
  target = target_slab(-999.0f);
  evaluate(header(2), target, -1);
  EXPECT_EQ(F[target + NY + 2], u(2, 2, 4));
  evaluate(header(2), target, 3);
  EXPECT_EQ(F[target + NY + 2], u(2, 2, 3));

  // Run scalars: the largest of a field over the slabs folded by MAX(; the smallest by MIN(;
  // a real result rounded for an integer target; nothing when no cell is selected.
  float largest = -1.0e30f, smallest = 1.0e30f;
  for (int iz = 1; iz <= NZ; ++iz) {
    at_slab(iz);
    TGNAME = "DT";
    evaluate(header(3), 0);
    TGNAME = "TIM";
    evaluate(header(4), 0);
    for (int ix = 1; ix <= NX; ++ix) {
      for (int iy = 1; iy <= NY; ++iy) {
        largest = std::max(largest, u(ix, iy, iz));
        smallest = std::min(smallest, v(ix, iy, iz));
      }
    }
    EXPECT_EQ(DT, largest) << iz;
    EXPECT_EQ(TIM, smallest) << iz;
  }
  TGNAME = "LSWEEP";
  evaluate(header(5), 0);
  EXPECT_EQ(LSWEEP, 3);
  at_slab(3);
  DT = 0.25f;
  TGNAME = "DT";
  evaluate(header(6), 0);
  EXPECT_EQ(DT, 0.25f);
  EXPECT_TRUE(IFNODO);

  // A fold whose first slab selects no cell leaves the target as it was, and the later slabs
  // go on from that value: it joins the maximum.
  float slab1 = -1.0e30f, slab2 = -1.0e30f;
  for (int ix = 1; ix <= NX; ++ix) {
    for (int iy = 1; iy <= NY; ++iy) {
      slab1 = std::max(slab1, u(ix, iy, 1));
      slab2 = std::max(slab2, u(ix, iy, 2));
    }
  }
  ASSERT_LT(slab1, 6.5f);
  ASSERT_GT(slab2, 6.5f);
  compile_statements(evaluation_run(), {{"STORED", "DT", "=MAX(U1&V1)!IF(U1.GT.6.5)"}});
  TGNAME = "DT";
  for (const float before : {1.0e6f, -1.0e6f}) {
    DT = before;
    at_slab(1);
    evaluate(header(0), 0);
    EXPECT_EQ(DT, before);
    at_slab(2);
    evaluate(header(0), 0);
    EXPECT_EQ(DT, std::max(before, slab2)) << before;
  }
}

TEST_F(EvaluationTest, TemporariesAndConditionBitsHaveTheirLimits) {
  std::string eleven = "=EXP(U1)";
  for (int k = 0; k < 10; ++k) eleven += "+EXP(U1)";
  std::string eight_bits = "=1.0!IF(U1.GT.0";
  for (int k = 0; k < 7; ++k) eight_bits += ".AND.U1.GT.0";
  eight_bits += ")";
  compile_statements(evaluation_run(), {{"STORED", "H1", eleven}, {"STORED", "H1", eight_bits}});
  const int32_t target = target_slab(0.0f);
  for (const auto& [k, line] : {std::pair<size_t, std::string>{0, "Very compound formula."},
                                {1, "very compound formula"}}) {
    reopen_output();
    expect_error_stop([&] { evaluate(header(k), target); });
    const std::vector<std::string> lines = printed_lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), text40(line)), lines.end()) << line;
  }
}

// Each statement stops the run with its message line, the abort lines and exit status 1.
TEST_F(EvaluationTest, BadOperandsStopTheRun) {
  struct Stop {
    std::string formula, line;
  };
  const std::vector<Stop> table = {
      {"=ASIN(1.0000001)", "Argument to ASIN out-of-range."},
      {"=ACOS(U1)", "Argument to ACOS out-of-range."},
      {"=(0-8.0)^(1/3.0)", "Negative number raised to non-integer"},
      {"=2.0E6^5", "Floating point arithmetic overflow"},
      {"=V1^0.5", "Negative number raised to non-integer"},
      {"=7/0", "Integer division by zero."},
      {"=RESI(U1+V1)", "Incorrect use of RESI Zabquel function"},
      {"=OLD(2)", "Incorrect use of \"OLD\" VORTANEX function"},
      {"=FACET(1)", "No storage is provided for facetted"},
      {"=1.0!IF(U1+1)", "\"IF\" statement has incompatible operands"},
      {"=POL2(U1&1&V1&2)", ""},
      {"=.TRUE.+1", ""},
  };
  std::vector<std::array<std::string, 3>> statements;
  for (const Stop& s : table) statements.push_back({"STORED", "H1!MID", s.formula});
  compile_statements(evaluation_run(), statements);
  for (size_t k = 0; k < table.size(); ++k) {
    const int32_t target = target_slab(-999.0f);
    reopen_output();
    expect_error_stop([&] { evaluate(header(k), target); });
    const std::vector<std::string> lines = printed_lines();
    if (!table[k].line.empty()) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), text40(table[k].line)), lines.end())
          << table[k].formula;
    }
    EXPECT_NE(std::find(lines.begin(), lines.end(), text40("Invalid Zabquel formula; run aborted.")),
              lines.end())
        << table[k].formula;
    // POL2 with a field coefficient stops before any cell is computed.
    if (table[k].formula.starts_with("=POL2")) {
      EXPECT_EQ(F[target + NY + 2], -999.0f);
    }
  }
}


// The selection bit narrowed by an object patch's mask: which mask bit counts follows the
// geometry-type code (divisible by 2 or 3: bit 1; else by 5: bit 4; else bit 2).
TEST_F(EvaluationTest, ObjectMaskAndBitPool) {
  compile_statements(evaluation_run(), {{"STORED", "H1", "=1.0"}});
  const int32_t mask = target_slab(0.0f);
  object_mask_location = mask;
  OBPFLG = true;
  IREG = 3;
  IXF = IYF = 1;
  IXL = NX;
  IYL = NY;
  // Patch 3 is the one object.
  NUMPAT = std::max(NUMPAT, 3);
  NVROBJ = 1;
  L0MSKX = NFTOT + 100;
  L0VRIN = NFTOT + 200;
  F[L0MSKX + 3] = 1.0f;
  VRINFO(1, 1) = 3.0f;
  for (const auto& [type, bit] : {std::pair{10, 1}, {25, 4}, {7, 2}}) {
    VRINFO(1, 3) = static_cast<float>(type);
    for (int k = 1; k <= NXNY; ++k) set_word_int(mask + k, k % 3 == 0 ? 1 << bit : 0b10110 & ~(1 << bit));
    ZABCND();
    int k = 0;
    for (int ix = 1; ix <= NX; ++ix) {
      for (int iy = 1; iy <= NY; ++iy) {
        ++k;
        const int32_t word = word_int(CNDMSK + 2 * NXNY + (ix - 1) * NY + iy);
        EXPECT_EQ((word >> CNDBIT) & 1, k % 3 == 0 ? 1 : 0) << type << " cell " << k;
      }
    }
  }
  OBPFLG = false;
  // Eight bits, then a ninth request stops the run.
  int32_t bit = 0;
  FRMLM2(0, 0, bit);
  for (int k = 1; k <= 8; ++k) {
    FRMLM2(1, 0, bit);
    EXPECT_EQ(bit, k);
  }
  FRMLM2(2, 3, bit);
  FRMLM2(1, 0, bit);
  EXPECT_EQ(bit, 3);
  expect_error_stop([&] { FRMLM2(1, 0, bit); });
}

}  // namespace
}  // namespace braxo
