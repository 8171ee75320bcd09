// The slab vector primitives and combinations, cell by cell against their formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "util/messages/stop.hpp"
#include "rundata/patches/neighbour_indexes.hpp"
#include "rundata/run_state.hpp"
#include "support/slab_run.hpp"
#include "util/slab/slab_combinations.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

using testing_support::has_line;

// Runs the slab members on small stores whose contents are simple functions of the cell number,
// and compares the result with the same formula worked out in plain C++. Operands live in the
// shared array F and are passed as offsets, so a member sees only integers. Expected values come
// from the generator functions and not from F, which lets a test overwrite a store and still know
// what it held. The members also read run state such as TINY, NYST, IZ and INDVAR, so a test that
// depends on one of these sets it before the call.
class SlabPrimitives : public testing_support::SlabRun {
 protected:
  // Offsets into F with cells counted from one: the first cell of L is F[L + 1] and the last F[L +
  // kNxny]. Some members give the sign or a zero a meaning: -A asks for the negated values of A,
  // AVGNXY takes -L as a request for the harmonic mean, and LIMRLX takes 0 as no previous store.
  // An offset used here must therefore be positive.
  const int32_t L = store(1), A = store(2), B = store(3), C = store(4), D = store(5);

  // Falls from 8 in cell 1 to -14 in cell 12 and is exactly 0 in cell 5, so bounds and absolute
  // values meet both signs and a zero.
  static float l0(int i) { return 10.0f - 2.0f * i; }
  // Runs from -5.5 to 5.5 in steps of 1. It is negative in cells 1 to 6, positive in 7 to 12 and
  // never 0, so it can be a bare divisor, as in RDIVNXY. The twelve values add up to 0.
  static float a0(int i) { return i - 6.5f; }
  // Positive throughout, from 1.25 to 4.0. Cell 4 holds exactly 2.0, the threshold used in the
  // comparing cases, and so tells "less than" from "less or equal": ADDGENXY changes that cell and
  // ADDLTNXY does not.
  static float b0(int i) { return 0.25f * i + 1.0f; }
  // Repeats 0, 1, -1 down the slab, which gives the members that test a sign all three outcomes.
  // The zeros matter: SETNPV replaces there, while SELNXY takes its first choice.
  static float c0(int i) { return static_cast<float>(i % 3 - 1); }
  // Falls from 1.5 to -4 and is 0 in cell 4. SBDVNXY has no guard and gives an infinity there,
  // -4.5 / 0, while MDVTNXY adds the guard and gives about -5 / 1.0E-30 = -5.0E30, still a finite
  // float.
  static float d0(int i) { return 2.0f - 0.5f * i; }

  // Has to run again before each case, since the members write into L, and some into B as well,
  // and the expectations assume the starting values.
  void fill_operands() {
    fill(L, l0);
    fill(A, a0);
    fill(B, b0);
    fill(C, c0);
    fill(D, d0);
  }
};

// One element-wise member: its call and the value each cell of L must end with, from the cell's
// values of L, A, B, C, D before the call.
struct ElementCase {
  // Goes into the failure trace. It may carry a word after the member's name where one member has
  // several cases.
  const char* name;
  // Takes all five offsets whether it needs them or not, so that one loop can drive members with
  // different argument lists.
  std::function<void(int32_t L, int32_t A, int32_t B, int32_t C, int32_t D)> run;
  // Must apply its operations in the order the member does, because the results are compared bit
  // by bit: 0.3f * (l + a) and 0.3f * l + 0.3f * a may round differently.
  std::function<float(float l, float a, float b, float c, float d)> expect;
};

// The guard written into the expected formulas. It has to equal the TINY in force while the table
// runs, or the guarded divisions and the CPYLTNXY tests would be held to another limit. Beside a
// divisor such as 1.25 it is lost in rounding; it decides the result only where the divisor is 0.
const float kTiny = 1.0E-30f;

// The crossed CLIPNXY case fixes the order of the tests. With a lower bound of 4 and an upper
// bound of 0, the upper is tried first: cell 1 holds 8 and ends as 0, while cell 5 holds 0, is not
// above the upper bound, and ends as 4. Testing the lower bound first would change such results.
const ElementCase kElementCases[] = {
    // Part of the copy, fill, scale and bound family.
    {"CPYNXY", [](int L, int A, int, int, int) { CPYNXY(L, A); }, [](float, float a, float, float, float) { return a; }},
    {"FILLNXY", [](int L, int, int, int, int) { FILLNXY(L, 4.25f); }, [](float, float, float, float, float) { return 4.25f; }},
    {"ZERNXY", [](int L, int, int, int, int) { ZERNXY(L); }, [](float, float, float, float, float) { return 0.0f; }},
    {"SCLNXY", [](int L, int, int, int, int) { SCLNXY(L, 3.0f); }, [](float l, float, float, float, float) { return l * 3.0f; }},
    {"SCLNZ", [](int L, int, int, int, int) { SCLNZ(L, -2.0f); }, [](float l, float, float, float, float) { return l * -2.0f; }},
    {"CMULNXY", [](int L, int A, int, int, int) { CMULNXY(L, A, 2.5f); }, [](float, float a, float, float, float) { return a * 2.5f; }},
    {"XMULNXY", [](int L, int A, int, int, int) { XMULNXY(L, A, 2.5f); }, [](float, float a, float, float, float) { return a * 2.5f; }},
    {"MUL2CNXY", [](int L, int A, int B, int, int) { MUL2CNXY(L, A, B, 3.0f); }, [](float, float a, float b, float, float) { return 3.0f * (a * b); }},
    {"CADDNXY", [](int L, int A, int, int, int) { CADDNXY(L, A, 1.5f); }, [](float, float a, float, float, float) { return a + 1.5f; }},
    {"NEGNXY", [](int L, int A, int, int, int) { NEGNXY(L, A); }, [](float, float a, float, float, float) { return -a; }},
    {"ABSNXY", [](int L, int, int, int, int) { ABSNXY(L); }, [](float l, float, float, float, float) { return std::fabs(l); }},
    {"PWRNXY", [](int L, int, int, int, int) { PWRNXY(L, 0.5f); }, [](float l, float, float, float, float) { return std::pow(std::fabs(l), 0.5f); }},
    {"RSBINXY", [](int L, int, int, int, int) { RSBINXY(L, 2.0f); }, [](float l, float, float, float, float) { return 2.0f - l; }},
    {"RSUBNXY", [](int L, int A, int, int, int) { RSUBNXY(L, 2.0f, A); }, [](float, float a, float, float, float) { return 2.0f - a; }},
    {"CLIPNXY both", [](int L, int, int, int, int) { CLIPNXY(L, -3.0f, 5.0f); }, [](float l, float, float, float, float) { return l > 5.0f ? 5.0f : l < -3.0f ? -3.0f : l; }},
    {"CLIPNXY lower", [](int L, int, int, int, int) { CLIPNXY(L, -3.0f, 1.0E10f); }, [](float l, float, float, float, float) { return l < -3.0f ? -3.0f : l; }},
    {"CLIPNXY crossed", [](int L, int, int, int, int) { CLIPNXY(L, 4.0f, 0.0f); }, [](float l, float, float, float, float) { return l > 0.0f ? 0.0f : 4.0f; }},
    {"SETNPV", [](int L, int, int, int C, int) { SETNPV(L, C, 9.0f); }, [](float l, float, float, float c, float) { return c <= 0.0f ? 9.0f : l; }},
    {"ZERNP", [](int L, int, int, int C, int) { ZERNP(L, C); }, [](float l, float, float, float c, float) { return c <= 0.0f ? 0.0f : l; }},
    // The combination family.
    {"ADDNXY", [](int L, int A, int, int, int) { ADDNXY(L, A); }, [](float l, float a, float, float, float) { return l + a; }},
    {"ADDCNXY", [](int L, int, int, int, int) { ADDCNXY(L, 1.5f); }, [](float l, float, float, float, float) { return l + 1.5f; }},
    {"ADDANXY", [](int L, int A, int, int, int) { ADDANXY(L, A); }, [](float l, float a, float, float, float) { return l + std::fabs(a); }},
    {"ADIFNXY", [](int L, int A, int, int, int) { ADIFNXY(L, A); }, [](float l, float a, float, float, float) { return std::fabs(l - a); }},
    {"AXABNXY", [](int L, int A, int, int, int) { AXABNXY(L, A, 2.0f); }, [](float l, float a, float, float, float) { return l + 2.0f * std::fabs(a); }},
    {"AXPYNXY", [](int L, int A, int, int, int) { AXPYNXY(L, A, 0.3f); }, [](float l, float a, float, float, float) { return l + 0.3f * a; }},
    {"ADDSCNXY", [](int L, int A, int, int, int) { ADDSCNXY(L, A, 0.3f); }, [](float l, float a, float, float, float) { return 0.3f * (l + a); }},
    {"ADDMNXY", [](int L, int A, int B, int, int) { ADDMNXY(L, A, B); }, [](float l, float a, float b, float, float) { return l + a * b; }},
    {"ADDAMNXY", [](int L, int A, int B, int, int) { ADDAMNXY(L, A, B); }, [](float l, float a, float b, float, float) { return l + std::fabs(a * b); }},
    {"ADDDFNXY", [](int L, int A, int B, int C, int) { ADDDFNXY(L, A, B, C); }, [](float l, float a, float b, float c, float) { return l + a * (b - c); }},
    {"ADDDF2NX", [](int L, int A, int B, int C, int D) { ADDDF2NX(L, A, B, C, D, A); }, [](float l, float a, float b, float c, float d) { return l + a * (b - c) + d * (a - c); }},
    {"ADDDVNXY", [](int L, int A, int B, int, int) { ADDDVNXY(L, A, B); }, [](float l, float a, float b, float, float) { return l + a / b; }},
    {"ADDGENXY", [](int L, int, int B, int, int) { ADDGENXY(L, B, 2.0f, 5.0f); }, [](float l, float, float b, float, float) { return b >= 2.0f ? l + 5.0f : l; }},
    {"ADDLTNXY", [](int L, int, int B, int, int) { ADDLTNXY(L, B, 2.0f, 5.0f); }, [](float l, float, float b, float, float) { return b < 2.0f ? l + 5.0f : l; }},
    {"ADDMLT", [](int L, int A, int B, int, int) { ADDMLT(L, A, B, 2.0f, 3.0f); }, [](float l, float a, float b, float, float) { return b < 2.0f ? l + a * 3.0f : l; }},
    {"ADDABNXY", [](int L, int A, int B, int, int) { ADDABNXY(L, A, B); }, [](float l, float a, float b, float, float) { return l + a + b; }},
    {"PLUSNXY", [](int L, int A, int B, int, int) { PLUSNXY(L, A, B); }, [](float, float a, float b, float, float) { return a + b; }},
    {"APBNXY", [](int L, int A, int B, int, int) { APBNXY(L, A, B); }, [](float, float a, float b, float, float) { return a + b; }},
    {"PLS3NXY", [](int L, int A, int B, int C, int) { PLS3NXY(L, A, B, C); }, [](float, float a, float b, float c, float) { return a + b + c; }},
    {"SUBNXY", [](int L, int A, int, int, int) { SUBNXY(L, A); }, [](float l, float a, float, float, float) { return l - a; }},
    {"DIFNXY", [](int L, int A, int B, int, int) { DIFNXY(L, A, B); }, [](float, float a, float b, float, float) { return a - b; }},
    {"SUBMNXY", [](int L, int A, int B, int, int) { SUBMNXY(L, A, B); }, [](float l, float a, float b, float, float) { return l - a * b; }},
    {"SBDVNXY", [](int L, int A, int B, int, int D) { SBDVNXY(L, A, B, D); }, [](float, float a, float b, float, float d) { return (a - b) / d; }},
    {"DFMLNXY", [](int L, int A, int B, int C, int) { DFMLNXY(L, A, B, C); }, [](float, float a, float b, float c, float) { return (b - c) * a; }},
    {"DFMLINXY", [](int L, int A, int B, int, int) { DFMLINXY(L, A, B); }, [](float l, float a, float b, float, float) { return (a - b) * l; }},
    {"PRODNXY", [](int L, int A, int B, int, int) { PRODNXY(L, A, B); }, [](float, float a, float b, float, float) { return a * b; }},
    {"TIMESNXY", [](int L, int A, int B, int, int) { TIMESNXY(L, A, B); }, [](float, float a, float b, float, float) { return a * b; }},
    {"PROD3NXY", [](int L, int A, int B, int C, int) { PROD3NXY(L, A, B, C); }, [](float, float a, float b, float c, float) { return a * b * c; }},
    {"PROD4NXY", [](int L, int A, int B, int C, int D) { PROD4NXY(L, A, B, C, D); }, [](float, float a, float b, float c, float d) { return a * b * c * d; }},
    {"MULNXY", [](int L, int A, int, int, int) { MULNXY(L, A); }, [](float l, float a, float, float, float) { return l * a; }},
    {"MULANXY", [](int L, int A, int, int, int) { MULANXY(L, A); }, [](float l, float a, float, float, float) { return l * std::fabs(a); }},
    {"MULLTNXY", [](int L, int A, int B, int, int) { MULLTNXY(L, A, B, 2.0f); }, [](float l, float a, float b, float, float) { return b < 2.0f ? l * a : l; }},
    {"DIVNXY", [](int L, int A, int B, int, int) { DIVNXY(L, A, B); }, [](float, float a, float b, float, float) { return a / (b + kTiny); }},
    {"RDIVNXY", [](int L, int A, int, int, int) { RDIVNXY(L, 3.0f, A); }, [](float, float a, float, float, float) { return 3.0f / a; }},
    {"RDIVTNXY", [](int L, int A, int, int, int) { RDIVTNXY(L, A, 3.0f); }, [](float, float a, float, float, float) { return 3.0f / (a + kTiny); }},
    {"MDVTNXY", [](int L, int A, int B, int, int D) { MDVTNXY(L, A, B, D); }, [](float, float a, float b, float, float d) { return a * b / (d + kTiny); }},
    {"AVGNXY", [](int L, int A, int B, int, int) { AVGNXY(L, A, B); }, [](float, float a, float b, float, float) { return (a + b) * 0.5f; }},
    {"HARMNXY", [](int L, int A, int, int, int) { HARMNXY(L, A); }, [](float l, float a, float, float, float) { return 2.0f * l * a / (l + a + kTiny); }},
    {"WAVGNXY", [](int L, int A, int B, int C, int D) { WAVGNXY(L, A, B, C, D); }, [](float, float a, float b, float c, float d) { return (a * c + b * d) / (a + b + kTiny); }},
    {"POSNXY", [](int L, int A, int, int, int) { POSNXY(L, A); }, [](float, float a, float, float, float) { return a > 0.0f ? a : 0.0f; }},
    {"POSNXY negated", [](int L, int A, int, int, int) { POSNXY(L, -A); }, [](float, float a, float, float, float) { return -a > 0.0f ? -a : 0.0f; }},
    {"NEGPNXY", [](int L, int A, int, int, int) { NEGPNXY(L, A); }, [](float, float a, float, float, float) { return a < 0.0f ? a : 0.0f; }},
    {"NEGPNXY negated", [](int L, int A, int, int, int) { NEGPNXY(L, -A); }, [](float, float a, float, float, float) { return -a < 0.0f ? -a : 0.0f; }},
    {"SELNXY", [](int L, int A, int B, int C, int) { SELNXY(L, A, B, C); }, [](float, float a, float b, float c, float) { return c >= 0.0f ? a : b; }},
    {"CPYLTNXY", [](int L, int A, int, int C, int) { CPYLTNXY(L, A, C); }, [](float l, float a, float, float c, float) { return c <= kTiny ? a : l; }},
    {"CPYLT2NX", [](int L, int A, int, int C, int D) { CPYLT2NX(L, A, C, D); }, [](float l, float a, float, float c, float d) { return c <= kTiny && d <= kTiny ? a : l; }},
};

// Drives the table above. A new element-wise member needs only a row there, provided its result in
// a cell depends on nothing but that cell's five starting values.
TEST_F(SlabPrimitives, EachElementWiseMemberWritesItsFormulaIntoTheSlabAndNothingBeyondIt) {
  for (const ElementCase& c : kElementCases) {
    SCOPED_TRACE(c.name);
    fill_operands();
    c.run(L, A, B, C, D);
    for (int i = 1; i <= kNxny; ++i) {
      const float expected = c.expect(l0(i), a0(i), b0(i), c0(i), d0(i));
      // Compares bit patterns because float equality takes -0.0 and 0.0 as the same. In the SCLNZ
      // case cell 5 is 0 * -2 = -0.0, and a result of +0.0 would fail here.
      EXPECT_EQ(std::bit_cast<uint32_t>(F[L + i]), std::bit_cast<uint32_t>(expected))
          << "cell " << i << ": " << F[L + i] << " against " << expected;
    }
    // Looks for writes outside the slab, which the loop over cells 1 to kNxny cannot notice.
    EXPECT_TRUE(sentinels_intact(L));
    // The operands are not touched.
    for (int i = 1; i <= kNxny; ++i) ASSERT_EQ(F[A + i], a0(i));
  }
}

// Holds the members to reading a cell's operands before storing its result, so a store may be
// both. Cell 1 of A becomes -5.5 + -5.5 * 1.25 = -12.375, and cell 1 of B becomes 2.5. PLUSNXY
// must come second, as ADDMNXY needs B at its starting values.
TEST_F(SlabPrimitives, ResultMayBeOneOfTheOperands) {
  fill_operands();
  ADDMNXY(A, A, B);  // A = A + A*B
  PLUSNXY(B, B, B);  // B = B + B
  for (int i = 1; i <= kNxny; ++i) {
    EXPECT_EQ(F[A + i], a0(i) + a0(i) * b0(i));
    EXPECT_EQ(F[B + i], b0(i) + b0(i));
  }
}

// Covers members that update two stores in one call, with L paired with A and B paired with C.
// Both results are checked against the values before the call, so neither update may disturb what
// the other one reads.
TEST_F(SlabPrimitives, MultiStoreMembersTreatEachPairInOnePass) {
  struct Case {
    const char* name;
    std::function<void(int32_t, int32_t, int32_t, int32_t)> run;  // (L, A, B, C)
    std::function<float(float, float)> on_l;                    // (l, a) -> new L
    std::function<float(float, float)> on_b;                    // (b, c) -> new B
  };
  // The formulas given for XFERNXY and ZR2IY1 are placeholders that the loop does not use. A new L
  // from XFERNXY needs C, which on_l does not receive, and ZR2IY1 depends on the cell's position
  // instead of its value.
  const Case cases[] = {
      {"CPY2NXY", [](int L, int A, int B, int C) { CPY2NXY(L, A, B, C); }, [](float, float a) { return a; }, [](float, float c) { return c; }},
      {"ZER2NXY", [](int L, int, int B, int) { ZER2NXY(L, B); }, [](float, float) { return 0.0f; }, [](float, float) { return 0.0f; }},
      {"SCL2NXY", [](int L, int, int B, int) { SCL2NXY(L, B, 0.5f); }, [](float l, float) { return 0.5f * l; }, [](float b, float) { return 0.5f * b; }},
      {"ADD2NXY", [](int L, int A, int B, int C) { ADD2NXY(L, A, B, C); }, [](float l, float a) { return l + a; }, [](float b, float c) { return b + c; }},
      {"MUL2NXY", [](int L, int A, int B, int C) { MUL2NXY(L, A, B, C); }, [](float l, float a) { return l * a; }, [](float b, float c) { return b * c; }},
      {"POS2NXY", [](int L, int A, int B, int C) { POS2NXY(L, A, B, -C); }, [](float, float a) { return a > 0 ? a : 0.0f; }, [](float, float c) { return -c > 0 ? -c : 0.0f; }},
      {"XFERNXY", [](int L, int, int B, int C) { XFERNXY(L, B, C); }, [](float l, float) { return l; }, [](float b, float c) { return b - c; }},
      {"ZR2IY1", [](int L, int, int B, int) { ZR2IY1(L, B); }, [](float l, float) { return l; }, [](float b, float) { return b; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill_operands();
    c.run(L, A, B, C);
    for (int i = 1; i <= kNxny; ++i) {
      // A column is kNy consecutive words, so its first cell comes up every kNy cells: 1, 4, 7 and
      // 10 here.
      const bool first_row = (i - 1) % kNy == 0;
      if (std::string(c.name) == "ZR2IY1") {
        EXPECT_EQ(F[L + i], first_row ? 0.0f : l0(i));
        EXPECT_EQ(F[B + i], first_row ? 0.0f : b0(i));
      } else if (std::string(c.name) == "XFERNXY") {
        // The amount in C is added to L and taken from B, so the sum of the two stays the same. In
        // cell 2, L goes from 6 to 7 and B from 1.5 to 0.5.
        EXPECT_EQ(F[L + i], l0(i) + c0(i));
        EXPECT_EQ(F[B + i], b0(i) - c0(i));
      } else {
        EXPECT_EQ(F[L + i], c.on_l(l0(i), a0(i)));
        EXPECT_EQ(F[B + i], c.on_b(b0(i), c0(i)));
      }
    }
    EXPECT_TRUE(sentinels_intact(L));
    EXPECT_TRUE(sentinels_intact(B));
  }
}

// Covers members that take a number of words, and for the STR forms a stride as well, instead of
// working on the whole slab. Cells that are not listed must keep their starting value.
TEST_F(SlabPrimitives, CountAndStrideFormsTouchOnlyTheirWords) {
  struct Case {
    const char* name;
    std::function<void(int32_t, int32_t)> run;  // (L, A)
    // For the stride forms these are 1, 1 + stride and so on, for as many words as the count says:
    // a count of 3 with stride 5 gives 1, 6 and 11. ADDPOSN runs over all 12 words but adds only
    // positive parts of -A, so just cells 1 to 6 change.
    std::vector<int> touched;                   // cells of L that change
    std::function<float(float, float)> value;   // (l, a) -> new value of a touched cell
  };
  // The last two rows fix the rule that a count of zero or below does nothing, so callers may pass
  // a computed count without testing it first.
  const Case cases[] = {
      {"COPYN", [](int L, int A) { COPYN(L, A, 5); }, {1, 2, 3, 4, 5}, [](float, float a) { return a; }},
      {"FILLN", [](int L, int) { FILLN(L, 7.0f, 3); }, {1, 2, 3}, [](float, float) { return 7.0f; }},
      {"ZERON", [](int L, int) { ZERON(L, 2); }, {1, 2}, [](float, float) { return 0.0f; }},
      {"SCALN", [](int L, int) { SCALN(L, 2.0f, 4); }, {1, 2, 3, 4}, [](float l, float) { return 2.0f * l; }},
      {"RSUBN", [](int L, int A) { RSUBN(L, 1.0f, A, 3); }, {1, 2, 3}, [](float, float a) { return 1.0f - a; }},
      {"ADDN", [](int L, int A) { ADDN(L, A, 3); }, {1, 2, 3}, [](float l, float a) { return l + a; }},
      {"MULN", [](int L, int A) { MULN(L, A, 3); }, {1, 2, 3}, [](float l, float a) { return l * a; }},
      {"ADDPOSN", [](int L, int A) { ADDPOSN(L, -A, 12); }, {1, 2, 3, 4, 5, 6}, [](float l, float a) { return l - a; }},
      {"CPYSTR", [](int L, int A) { CPYSTR(L, A, 4, 3); }, {1, 4, 7, 10}, [](float, float a) { return a; }},
      {"ZERSTR", [](int L, int) { ZERSTR(L, 3, 5); }, {1, 6, 11}, [](float, float) { return 0.0f; }},
      {"ADDSTR", [](int L, int A) { ADDSTR(L, A, 2, 4); }, {1, 5}, [](float l, float a) { return l + a; }},
      {"COPYN of 0 words", [](int L, int A) { COPYN(L, A, 0); }, {}, [](float l, float) { return l; }},
      {"ZERON of -3 words", [](int L, int) { ZERON(L, -3); }, {}, [](float l, float) { return l; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill_operands();
    c.run(L, A);
    for (int i = 1; i <= kNxny; ++i) {
      const bool touched = std::find(c.touched.begin(), c.touched.end(), i) != c.touched.end();
      EXPECT_EQ(F[L + i], touched ? c.value(l0(i), a0(i)) : l0(i)) << "cell " << i;
    }
  }
}

TEST_F(SlabPrimitives, SumsAccumulateInIncreasingOrderAndChangeNoStore) {
  fill_operands();
  // Starts from 0 and adds in float from cell 1 upwards. The comparisons below are exact, so this
  // reference must not be changed to double or to another order of adding.
  auto sum = [](auto term) {
    float s = 0.0f;
    for (int i = 1; i <= kNxny; ++i) s = s + term(i);
    return s;
  };
  // Starting at -1 shows up a member that adds to its result argument instead of setting it. The
  // later calls reuse s and t with the previous sum still in them, for the same effect.
  float s = -1.0f, t = -1.0f;
  SUMNXY(s, A);
  EXPECT_EQ(s, sum([](int i) { return a0(i); }));
  SABSNXY(s, A);
  EXPECT_EQ(s, sum([](int i) { return std::fabs(a0(i)); }));
  SUM2NXY(s, A, t, B);
  EXPECT_EQ(s, sum([](int i) { return a0(i); }));
  EXPECT_EQ(t, sum([](int i) { return b0(i); }));
  SUMSANXY(s, t, D);
  EXPECT_EQ(s, sum([](int i) { return d0(i); }));
  EXPECT_EQ(t, sum([](int i) { return std::fabs(d0(i)); }));
  SUMDMNXY(s, A, B, C);
  EXPECT_EQ(s, sum([](int i) { return a0(i) * (b0(i) - c0(i)); }));
  // Both limits are strict. Cells 1 to 3 lie below 2.0 and give 13.5, cells 5 to 12 lie above and
  // give 20, and cell 4, with B exactly 2.0 and |A| = 2.5, belongs to neither sum. Together the
  // three make the full absolute sum of 36.
  SABLTNXY(s, A, B, 2.0f);
  EXPECT_EQ(s, sum([](int i) { return b0(i) < 2.0f ? std::fabs(a0(i)) : 0.0f; }));
  SABGTNXY(s, A, B, 2.0f);
  EXPECT_EQ(s, sum([](int i) { return b0(i) > 2.0f ? std::fabs(a0(i)) : 0.0f; }));
  SUMN(s, A, 4);
  EXPECT_EQ(s, a0(1) + a0(2) + a0(3) + a0(4));
  // A count of zero must still store 0.0; s holds -16 from the call before.
  SABSN(s, A, 0);
  EXPECT_EQ(s, 0.0f);
  for (int i = 1; i <= kNxny; ++i) ASSERT_EQ(F[A + i], a0(i));
}

// The flags are those of the current slab IZ, and use_flag_words comes before any set_flag.
// Marking cells 2 and 7 takes -4.5 and 0.5 out of a total of 0, so the sum over the remaining
// cells is 4.
TEST_F(SlabPrimitives, SolidFlagMembersSkipOrZeroTheSolidCells) {
  use_flag_words();
  fill_operands();
  set_flag(IZ, 2, 13);
  set_flag(IZ, 7, 13);
  float s = 0.0f;
  SUMFLNXY(s, A);
  float expected = 0.0f;
  for (int i = 1; i <= kNxny; ++i)
    if (i != 2 && i != 7) expected = expected + a0(i);
  EXPECT_EQ(s, expected);
  // The count covers words looked at, not words added: of cells 1 to 3, cell 2 is solid, which
  // leaves -5.5 - 3.5 = -9.
  SUMFLN(s, A, 3);
  EXPECT_EQ(s, a0(1) + a0(3));
  ZSOLNXY(L);
  for (int i = 1; i <= kNxny; ++i) EXPECT_EQ(F[L + i], i == 2 || i == 7 ? 0.0f : l0(i));

  // A slab whose cells are all solid sums to 0.0.
  for (int i = 1; i <= kNxny; ++i) set_flag(IZ, i, 13);
  SUMFLNXY(s, A);
  EXPECT_EQ(s, 0.0f);
}

// A word of F may hold an integer, so copies must not alter its bits. Read as floats, several of
// these patterns are NaNs, which do not compare equal even to themselves; hence the checks go
// through word_int and not through F.
TEST_F(SlabPrimitives, CopiesAndFillsMoveBitPatternsUnchanged) {
  const int32_t patterns[] = {0x7F800001, static_cast<int32_t>(0xFFC00123), 123456789, -1, 0x00000001};
  for (int k = 0; k < 5; ++k) set_word_int(A + 1 + k, patterns[k]);
  COPYN(L, A, 5);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(word_int(L + 1 + k), patterns[k]);
  FILLN(B, std::bit_cast<float>(patterns[1]), 4);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(word_int(B + k), patterns[1]);
  // Selections are word copies too.
  fill(C, [](int) { return 1.0f; });
  // C is 1 everywhere, so the first choice is taken; with A as both choices the result is A either
  // way, and only the exactness of the copy is tested.
  SELNXY(D, A, A, C);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(word_int(D + 1 + k), patterns[k]);
}

TEST_F(SlabPrimitives, OverlappingCopyToAHigherLocationRepeatsTheFirstWords) {
  fill(A, a0);
  // Going upwards, word 2 takes word 1, then word 3 takes the new word 2, until words 1 to 5 all
  // hold -5.5. A block move that allows for overlap would shift the values instead and break this.
  COPYN(A + 1, A, 4);  // element by element: each word takes the one just written
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(F[A + i], a0(1));
  fill(A, a0);
  // Here each source word is read before the loop reaches it as a target, so nothing is repeated
  // and words 1 to 4 end with the old words 2 to 5.
  COPYN(A, A + 1, 4);  // downwards: a plain shift
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(F[A + i], a0(i + 1));
}

TEST_F(SlabPrimitives, EdgeCasesOfBoundsRelaxationAndSmallValues) {
  // Bounds of exactly 1E10 in magnitude are inactive; -0.99E10 is active.
  fill(L, [](int i) { return i == 1 ? -5.0E10f : 7.0E12f; });
  CLIPNXY(L, -1.0E10f, 1.0E10f);
  EXPECT_EQ(F[L + 1], -5.0E10f);
  EXPECT_EQ(F[L + 2], 7.0E12f);
  // Only the lower bound has become active, so cell 1 is raised from -5.0E10 while the others keep
  // 7.0E12.
  CLIPNXY(L, -0.99E10f, 1.0E10f);
  EXPECT_EQ(F[L + 1], -0.99E10f);

  // RLXNXY with R = 0.5: the mean of old and new values in both stores.
  fill(L, [](int i) { return 2.0f * i; });
  fill(A, [](int) { return 4.0f; });
  // Cell 1 goes from 2 and 4 to (2 + 4) * 0.5 = 3. The relaxed value is written back to A too, so
  // A is then ready as the previous value for a next call.
  RLXNXY(L, A, 0.5f);
  for (int i = 1; i <= kNxny; ++i) {
    EXPECT_EQ(F[L + i], (2.0f * i + 4.0f) * 0.5f);
    EXPECT_EQ(F[A + i], F[L + i]);
  }
  // R = 0: the previous values replace the new ones; the previous store stays.
  fill(L, l0);
  fill(A, a0);
  RLXNXY(L, A, 0.0f);
  for (int i = 1; i <= kNxny; ++i) EXPECT_EQ(F[L + i], a0(i));

  // LIMRLX with R = 1.0 and LP > 0 copies the clipped values into LP; with LP = 0 nothing else.
  fill(L, l0);
  fill(A, a0);
  LIMRLX(L, A, -1.0f, 4.0f, 1.0f);
  for (int i = 1; i <= kNxny; ++i) {
    const float clipped = std::min(std::max(l0(i), -1.0f), 4.0f);
    EXPECT_EQ(F[L + i], clipped);
    EXPECT_EQ(F[A + i], clipped);
  }
  fill(L, l0);
  // Without a previous store there is nothing to relax towards, so the factor 0.3 has no effect
  // and the values are only clipped.
  LIMRLX(L, 0, -1.0f, 4.0f, 0.3f);
  for (int i = 1; i <= kNxny; ++i) EXPECT_EQ(F[L + i], std::min(std::max(l0(i), -1.0f), 4.0f));
  // VMIN < -1E10: VMAX limits the change from LP, LP untouched.
  fill(L, l0);
  fill(A, a0);
  // In this form VMIN serves only as a switch and the change is held within plus or minus VMAX.
  // Cell 1 would go from -5.5 to 8, a change of 13.5, and is stopped at -4.5; cell 12 goes from
  // 5.5 to 4.5. The factor 0.3 does not enter.
  LIMRLX(L, A, -2.0E10f, 1.0f, 0.3f);
  for (int i = 1; i <= kNxny; ++i) {
    const float change = std::min(std::max(l0(i) - a0(i), -1.0f), 1.0f);
    EXPECT_EQ(F[L + i], a0(i) + change);
    EXPECT_EQ(F[A + i], a0(i));
  }

  // ZTINNXY acts only when TINY <= 1E-20.
  fill(L, [](int) { return -1.0E-31f; });
  TINY = 1.0E-10f;
  ZTINNXY(L);
  EXPECT_EQ(F[L + 1], -1.0E-31f);
  TINY = 1.0E-30f;
  ZTINNXY(L);
  EXPECT_EQ(F[L + 1], 0.0f);
  // flush_below_tiny acts whatever TINY is.
  fill(L, [](int i) { return i == 1 ? -1.0E-12f : 1.0E-9f; });
  TINY = 1.0E-10f;
  // The magnitude is what counts: -1.0E-12 lies within 1.0E-10 of zero and is cleared, while
  // 1.0E-9 stays.
  flush_below_tiny(L);
  EXPECT_EQ(F[L + 1], 0.0f);
  EXPECT_EQ(F[L + 2], 1.0E-9f);

  // SETNPV leaves cells holding 2E10 or more.
  fill(L, [](int i) { return i == 1 ? 2.0E10f : 1.0f; });
  fill(A, [](int) { return -1.0f; });
  SETNPV(L, A, 5.0f);
  EXPECT_EQ(F[L + 1], 2.0E10f);
  EXPECT_EQ(F[L + 2], 5.0f);
}

TEST_F(SlabPrimitives, FirstRowZeroingVisitsTheFirstCellOfEveryColumnOfTheBlock) {
  // The step comes from the run state and not from the fixture's kNy, so changing NYST alone moves
  // the cleared cells. The next position, 16, would lie past the slab.
  NYST = 5;  // NXNY = 12: positions 1, 6 and 11
  fill(L, l0);
  ZERIY1(L);
  for (int i = 1; i <= kNxny; ++i) EXPECT_EQ(F[L + i], i == 1 || i == 6 || i == 11 ? 0.0f : l0(i));
}

TEST_F(SlabPrimitives, ProfileFillersWriteTheSlabInStorageOrder) {
  // A profile holds one value per row or per column, not per cell. Four entries are enough for
  // both uses, since YPRNXY reads the first kNy and XPRNXY the first kNx.
  const int32_t P = store(6);
  for (int k = 1; k <= 4; ++k) F[P + k] = 0.5f * k;
  fill(L, l0);
  YPRNXY(L, P);
  for (int ix = 1; ix <= kNx; ++ix)
    for (int iy = 1; iy <= kNy; ++iy) EXPECT_EQ(F[L + iy + (ix - 1) * kNy], 0.5f * iy);
  XPRNXY(L, P);
  for (int ix = 1; ix <= kNx; ++ix)
    for (int iy = 1; iy <= kNy; ++iy) EXPECT_EQ(F[L + iy + (ix - 1) * kNy], 0.5f * ix);
  // The last argument is subtracted from the profile value before the sine or cosine is taken, so
  // column 1 gets sin(0.5 - 0.25) in all its rows.
  SINXPR(L, P, 0.25f);
  COSXPR(A, P, 0.25f);
  for (int ix = 1; ix <= kNx; ++ix) {
    for (int iy = 1; iy <= kNy; ++iy) {
      EXPECT_EQ(F[L + iy + (ix - 1) * kNy], std::sin(0.5f * ix - 0.25f));
      EXPECT_EQ(F[A + iy + (ix - 1) * kNy], std::cos(0.5f * ix - 0.25f));
    }
  }
  EXPECT_TRUE(sentinels_intact(L));
}

TEST_F(SlabPrimitives, PointerShiftAndIndexFunctions) {
  int32_t table[7] = {0, 10, 0, 30, -4, 0, 60};
  // The first argument is the entry before the range. Nonzero entries move by 5, so 30 becomes 35
  // and -4 becomes 1, while a zero stays zero. Entries 1 and 6 lie just outside the range and must
  // not change.
  ISHFNZ(1, table, 4, 5);  // entries 2..5
  EXPECT_EQ(table[1], 10);
  EXPECT_EQ(table[2], 0);
  EXPECT_EQ(table[3], 35);
  EXPECT_EQ(table[4], 1);
  EXPECT_EQ(table[5], 0);
  EXPECT_EQ(table[6], 60);
  // Indexes count from one, so one is taken off each index after the first: 2 + 5 * (3 - 1) = 12.
  // The sizes come between the indexes in the argument list.
  static_assert(LIN2D(2, 5, 3) == 12);
  static_assert(LIN3D(2, 5, 3, 4, 2) == 2 + 5 * (2 + 4 * 1));
  static_assert(LIN4D(1, 2, 1, 3, 1, 4, 2) == 1 + 2 * (0 + 3 * (0 + 4 * 1)));
}

TEST_F(SlabPrimitives, HarmonicMeanGoesToTheStoreOfTheNegatedPointer) {
  fill(A, [](int i) { return i == 1 ? 2.0f : 0.0f; });
  fill(B, [](int) { return 0.0f; });
  fill(L, l0);
  // The sign of the first argument picks the mean, and the result goes to L itself. For 2 and 0
  // the harmonic mean is 0, where the arithmetic one would be 1. In the cells with both at 0, TINY
  // alone keeps the divisor from being 0.
  AVGNXY(-L, A, B);
  EXPECT_EQ(F[L + 1], 0.0f);  // A = 2, B = 0
  EXPECT_EQ(F[L + 2], 0.0f);  // A = B = 0 with TINY > 0
  TINY = 0.0f;
  AVGNXY(-L, A, B);
  EXPECT_TRUE(std::isnan(F[L + 2]));  // 0/0 without a guard
}

// TINY is simply added, so a divisor of exactly -TINY becomes 0: cell 1 is 1 / (-1.0E-6 + 1.0E-6),
// an infinity. Callers with divisors that may be negative must allow for this.
TEST_F(SlabPrimitives, GuardAddsTinyWithoutSignTest) {
  TINY = 1.0E-6f;
  fill(A, [](int) { return 1.0f; });
  fill(B, [](int i) { return i == 1 ? -1.0E-6f : 1.0f; });
  DIVNXY(L, A, B);
  EXPECT_TRUE(std::isinf(F[L + 1]));
  EXPECT_EQ(F[L + 2], 1.0f / (1.0f + 1.0E-6f));
}

// The check needs TEST to be on and INDVAR to name a solved variable, which lay_out sets up as
// number 5. Cell 3 has a divisor of -TINY and so gives the infinity. NAMFUN is left naming the
// member that stopped.
TEST_F(SlabPrimitives, DivisionInCheckModeStopsTheRunOnAnInfiniteQuotientOfASolvedVariable) {
  runs_left();
  lay_out({{5, "V1", store(8), true}});
  TEST = true;
  INDVAR = 5;
  TINY = 1.0E-6f;
  fill(A, [](int) { return 1.0f; });
  fill(B, [](int i) { return i == 3 ? -1.0E-6f : 1.0f; });
  EXPECT_THROW(DIVNXY(L, A, B), RunStop);
  EXPECT_EQ(NAMFUN, "DIVNXY");
  // Without TEST the quotient stays in L.
  TEST = false;
  EXPECT_NO_THROW(DIVNXY(L, A, B));
  EXPECT_TRUE(std::isinf(F[L + 3]));
}

// The test is c >= 0 on the value, and -0.0 passes it. Choosing by the sign bit would take B here
// and fail.
TEST_F(SlabPrimitives, SelectionTakesANegativeZeroAsNotNegative) {
  fill(A, [](int) { return 1.0f; });
  fill(B, [](int) { return 2.0f; });
  fill(C, [](int) { return -0.0f; });
  SELNXY(L, A, B, C);
  EXPECT_EQ(F[L + 1], 1.0f);
}

TEST_F(SlabPrimitives, TransfersMoveAmountsToTheNeighbourAndConserveTheTotal) {
  // North neighbours, wrapping within each column (the layout's table).
  INN = store(9);
  // The table holds cell numbers as integers in a store of F. The top cell of a column points back
  // to its first, so 1, 2, 3 lead to 2, 3, 1, and every cell has exactly one cell that gives to
  // it.
  for (int i = 1; i <= kNxny; ++i)
    set_word_int(INN + i, (i - 1) % kNy == kNy - 1 ? i + 1 - kNy : i + 1);
  fill(A, a0);
  fill(L, [](int) { return 0.0f; });
  // Each cell gives its amount to its neighbour and loses the same amount itself. Cell 1 receives
  // -3.5 from cell 3 and gives away -5.5, which leaves 2; cells 2 and 3 get -1 each, so the column
  // adds up to 0.
  XFRLNK(1, L, A);
  float total = 0.0f;
  for (int i = 1; i <= kNxny; ++i) {
    const int from = (i - 1) % kNy == 0 ? i + kNy - 1 : i - 1;  // the cell whose north is i
    EXPECT_EQ(F[L + i], a0(from) - a0(i));
    total += F[L + i];
  }
  EXPECT_EQ(total, 0.0f);

  // The positive part goes across; the magnitude of the negative part stays.
  fill(L, [](int) { return 0.0f; });
  XFRLNKP(1, L, A);
  for (int i = 1; i <= kNxny; ++i) {
    const int from = (i - 1) % kNy == 0 ? i + kNy - 1 : i - 1;
    const float p_here = std::max(a0(i), 0.0f);
    EXPECT_EQ(F[L + i], std::max(a0(from), 0.0f) + (p_here - a0(i)));
  }

  // A cell that is its own neighbour keeps its value exactly.
  for (int i = 1; i <= kNxny; ++i) set_word_int(INN + i, i);
  fill(L, [](int) { return 1.0f; });
  fill(A, [](int) { return 1.0E-8f; });
  XFRLNK(1, L, A);
  for (int i = 1; i <= kNxny; ++i) EXPECT_EQ(F[L + i], 1.0f);
}

TEST_F(SlabPrimitives, SplitToNeighbourAssignsThePositivePartCyclically) {
  fill(C, a0);  // negative in cells 1..6, positive in 7..12
  fill(A, [](int) { return -9.0f; });
  fill(B, [](int) { return -9.0f; });
  // The wrap differs from the one in the INN table: the step runs over the whole slab, not within
  // a column, so cell 1 receives the 5.5 of cell 12. A keeps the magnitude of the negative part,
  // 5.5 in cell 1. Both stores are assigned, so the -9 put there before must vanish.
  SPLTNB(1, A, B, C);
  for (int i = 1; i <= kNxny; ++i) {
    EXPECT_EQ(F[A + i], std::max(a0(i), 0.0f) - a0(i));
    const int from = i == 1 ? kNxny : i - 1;
    EXPECT_EQ(F[B + i], std::max(a0(from), 0.0f)) << i;  // the last cell's part goes to cell 1
  }
  // East: the part goes NYST cells on, the last column's to the first cells.
  fill(B, [](int) { return -9.0f; });
  SPLTNB(3, A, B, C);
  for (int i = 1; i <= kNxny; ++i) {
    // Adding kNxny keeps the left side of the remainder from going negative in the first column:
    // for cell 1 it gives (0 - 3 + 12) % 12 + 1 = 10.
    const int from = (i - 1 - kNy + kNxny) % kNxny + 1;
    EXPECT_EQ(F[B + i], std::max(a0(from), 0.0f)) << i;
  }
  // SPLTPN keeps the same split at the cell itself.
  fill(A, [](int) { return 1.0f; });
  fill(B, [](int) { return 1.0f; });
  // Unlike SPLTNB, this adds to what the stores hold: cell 1 ends with 1 in A and 6.5 in B, cell
  // 12 the other way round.
  SPLTPN(A, B, C);
  for (int i = 1; i <= kNxny; ++i) {
    const float p = std::max(a0(i), 0.0f);
    EXPECT_EQ(F[A + i], 1.0f + p);
    EXPECT_EQ(F[B + i], 1.0f + (p - a0(i)));
  }
}

}  // namespace
}  // namespace braxo
