// Every field function against its formula worked out independently in double precision, over a
// patch range that is not the whole slab (IX 2..4, IY 1..2 of the 4 x 3 slab). Each case compares
// the whole lower work array with a model, so that a cell written outside the range, a field
// that should not change, a scalar or a recorded name that is wrong all show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "util/fieldfn/second_order_weights.hpp"
#include "rundata/run_state.hpp"
#include "support/slab_run.hpp"
#include "assembly/boundary_sources.hpp"
#include "util/fieldfn/bounds_selections.hpp"
#include "util/fieldfn/circular_segments.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/fieldfn/field_function_frame.hpp"
#include "util/fieldfn/neighbour_functions.hpp"
#include "util/fieldfn/patch_range_sums.hpp"
#include "util/fieldfn/patchwise_fields.hpp"
#include "util/fieldfn/powers.hpp"
#include "util/fieldfn/quotients.hpp"
#include "util/fieldfn/segment_root.hpp"
#include "util/scoped_word.hpp"

namespace braxo {
namespace {

using testing_support::segment_half_angle;

// Distinct coefficients, two of them negative, so that a swapped or dropped argument changes the
// result.
constexpr float A = 0.7f, B = 1.3f, C = -0.4f, D = 2.1f, E = 0.35f, G = -1.2f;
// Double counterpart of the guard the functions add to denominators and under roots. With no
// direction chosen in FN29 it is the whole sum, and the expected speed is sqrt(1e-30) = 1e-15.
constexpr double kTiny = 1.0e-30;

// Keeps seven planes, three whole-field velocity stores, a packed list and a list of cell sizes at
// separate places in F. They are refilled before a case runs, so the cases do not depend on their
// order. A further function needs a new Case in the table, not a new test.
class FieldFunctionTable : public testing_support::SlabRun {
 protected:
  // Planes named by their negated locations: Y written, X1..X6 read.
  static int32_t plane(int k) { return store(k); }
  static constexpr int kY = 1, kX1 = 2, kX2 = 3, kX3 = 4, kX4 = 5, kX5 = 6, kX6 = 7;
  // A negative storage number stands for a plain location, so these planes can be used without
  // laying out a variable for them.
  const int32_t Y = -plane(kY), X1 = -plane(kX1), X2 = -plane(kX2), X3 = -plane(kX3),
                X4 = -plane(kX4), X5 = -plane(kX5), X6 = -plane(kX6);
  // Whole-field stores of the phase-1 velocities (variables 3, 5, 7), three slabs each.
  static constexpr int kU = 8, kV = 9, kW = 10;
  // Patch-wise values addressed by a negative variable number, and FN117's cell sizes.
  static constexpr int32_t kPatchwise = 11000;
  // SOUL0W is set to this location. Sizes are read at offsets from -1 upward, so the word before
  // it has to be filled too.
  static constexpr int32_t kSizes = 12000;

  void SetUp() override {
    SlabRun::SetUp();
    // The velocities need several slabs, because FN29 averages the third one with the slab before
    // the current one.
    lay_out({{3, "U1", store(kU), true}, {5, "V1", store(kV), true}, {7, "W1", store(kW), true}});
  }

  // The inputs of every case; cell i of each plane (and the words beyond, for shifted reads).
  void fill_inputs() {
    // With NY = 3 this range covers words 4, 5, 7, 8, 10 and 11 of a plane. Column 1 and row 3
    // stay outside, so the walk has to skip a word between columns and a write past either edge is
    // noticed.
    IXF = 2;
    IXL = 4;
    IYF = 1;
    IYL = 2;
    // Some cases leave a flag on or the range changed. Setting them again here keeps one case from
    // affecting the next.
    XCYCLE = false;
    PARAB = false;
    SOUAVG = SOUWX = SOUWY = SOUWZ = false;
    SOUL0W = kSizes;
    // Cleared so that a name left by the previous case cannot satisfy the check.
    NAMFUN = "";
    // Sixty words go well beyond the twelve cells of the slab, because the FN104 faces reach
    // column 5 and the shifted cases read outside their own cell.
    for (int i = 1; i <= 60; ++i) {
      const float r = static_cast<float>(i);
      F[plane(kY) + i] = 1.5f + 0.1f * r;
      F[plane(kX1) + i] = 0.5f + 0.07f * r;
      F[plane(kX2) + i] = 1.2f + 0.05f * r;
      F[plane(kX3) + i] = 2.0f - 0.03f * r;
      F[plane(kX4) + i] = 0.8f + 0.02f * r;
      // Within the range this gives -1.4, 0, 3.4, -1.8, 2.0 and 4.2, so the clipping and selecting
      // functions meet negative, zero and positive values in a single call.
      F[plane(kX5) + i] = static_cast<float>(i % 4 - 1) * (1.0f + 0.1f * r);  // -, 0, +
      // The range holds fractions from 0.275 to 0.905, so FN101 is compared here in its iterative
      // branch; the asymptotes near 0 and 1 are left to the circular-segment tests.
      F[plane(kX6) + i] = 0.005f + 0.09f * static_cast<float>(i - 1);  // area fractions
    }
    // The values change from word to word, so reading a wrong neighbour or a wrong slab gives a
    // different speed.
    for (int j = 1; j <= kNz * kNfm; ++j) {
      const float r = static_cast<float>(j);
      F[store(kU) + j] = 0.3f + 0.01f * r;
      F[store(kV) + j] = -0.2f + 0.013f * r;
      F[store(kW) + j] = 0.5f - 0.007f * r;
    }
    // Ten values are filled although the range packs only six: the last four must come through
    // unchanged, which exposes a packed write that runs too far.
    for (int h = 1; h <= 10; ++h) F[kPatchwise + h] = 3.0f + 0.25f * static_cast<float>(h);
    // Size k is 1 + 0.5 * (k + 1): 1.0 at -1, 1.5 at 0, 2.5 at 2 and 3.0 at 3. Neighbouring sizes
    // differ, so exchanged weights would show.
    for (int k = -1; k <= 10; ++k) F[kSizes + k] = 1.0f + 0.5f * static_cast<float>(k + 1);
  }
};

// The expected contents of F(0..kCleared) in double precision.
struct Model {
  // Holds F under the same indices, so a location in F is also the index here and the formulas
  // start from the very inputs the functions read.
  std::vector<double> w;

  struct Cell {
    // References into the copy, so a rule that assigns to y or to an x changes the expected
    // contents. A step from &x1 reaches a neighbouring word of the same plane, because the copy is
    // contiguous.
    double &y, &x1, &x2, &x3, &x4, &x5, &x6;
    int ix, iy;
  };
  // Rows run fastest: with NY = 3, cell (2, 1) is word 4 and cell (4, 2) is word 11.
  static int64_t rel(int ix, int iy) { return int64_t{ix - 1} * NY + iy; }
  double& at(int64_t k) { return w[static_cast<size_t>(k)]; }
  // Plane 1 starts after word 2200, so its cell (2, 1) is word 2204. The row and column are not
  // checked against the range, which lets the FN104 cases name the cells one past it.
  double& cell(int p, int ix, int iy) {
    return at(plane_location(p) + rel(ix, iy));
  }
  // The fixture's store p (SlabRun::store).
  static int64_t plane_location(int p) { return 2000 + 200 * p; }

  template <class Rule>
  void each(Rule rule) {
    // The bounds are read when the rule runs, which is after the function call. A call that
    // changes IXF therefore changes the expected cells with it.
    for (int ix = IXF; ix <= IXL; ++ix) {
      for (int iy = IYF; iy <= IYL; ++iy) {
        Cell c{cell(1, ix, iy), cell(2, ix, iy), cell(3, ix, iy), cell(4, ix, iy),
               cell(5, ix, iy), cell(6, ix, iy), cell(7, ix, iy), ix, iy};
        rule(c);
      }
    }
  }
};

using Scalars = std::vector<double>;
// One row of the table. The call works on F and the expectation on a copy made beforehand, so a
// function that overwrites its input does not disturb the expected values.
struct Case {
  std::string function;
  std::function<std::vector<float>()> call;  // the scalars the call returns (sums)
  std::function<Scalars(Model&)> expected;   // makes the model what F should be
  std::string name;                          // NAMFUN afterwards
  // Relative to the expected value. FN101 and FN112 widen it; FN101 is a root approached by
  // iteration.
  double tolerance = 1.0e-5;
};

using Cell = Model::Cell;
template <class Rule>
std::function<Scalars(Model&)> cellwise(Rule rule) {
  // The rule is captured by value, because the returned function stays in the table long after
  // this template has returned.
  return [rule](Model& m) {
    m.each([&](Cell& c) { rule(c); });
    return Scalars{};
  };
}
template <class Term>
std::function<Scalars(Model&)> summed(Term term) {
  return [term](Model& m) {
    // Starts from zero whatever the scalar held, so a function that added to the 99 it was given
    // would be far outside the tolerance.
    double s = 0.0;
    m.each([&](Cell& c) { s += term(c); });
    return Scalars{s};
  };
}
// For calls that must leave F alone: FN70, FN51 with power 1 and FN52 with power 0. The comparison
// of the whole array then reports a word that moved.
const auto unchanged = [](Model&) { return Scalars{}; };
std::vector<float> none() { return {}; }

double pw(double x, double y) { return std::pow(x, y); }
double pos(double v) { return v < 0.0 ? 0.0 : v; }

// Cell k of the packed patch-wise values, k = 1.. in loop order.
int packed_index(int ix, int iy) { return (ix - IXF) * (IYL - IYF + 1) + (iy - IYF) + 1; }

TEST_F(FieldFunctionTable, EveryFunctionMatchesItsFormulaOverThePatchRange) {
  // Local copies let the [=] lambdas hold the storage numbers by value instead of reaching the
  // members through this.
  const int32_t y = Y, x1 = X1, x2 = X2, x3 = X3, x4 = X4, x5 = X5, x6 = X6;
  auto fcall = [](auto f) {
    // Adapts a call without scalar results to the table's signature. Its empty list has to match
    // the empty Scalars that cellwise returns.
    return [f]() {
      f();
      return none();
    };
  };
  // Reads F itself when the rule runs, after the call. This holds as long as no case writes to the
  // sizes.
  auto weight = [](int k) { return static_cast<double>(F[kSizes + k]); };

  const std::vector<Case> cases = {
      // ---- copies, fills, linear combinations, polynomials and products
      {"FN0", fcall([=] { FN0(y, x1); }), cellwise([](Cell& c) { c.y = c.x1; }), "FN0"},
      {"FN0X", fcall([=] { FN0X(y, x1); }), cellwise([](Cell& c) { c.y = c.x1; }), "FN0"},
      {"FN1", fcall([=] { FN1(y, A); }), cellwise([](Cell& c) { c.y = A; }), "FN1"},
      {"FN65", fcall([=] { FN65(y, x1, A); }), cellwise([](Cell& c) { c.y = c.x1 = A; }),
       "FN65"},
      {"FN70", fcall([=] { FN70(y, x1, A, B); }), unchanged, "FN70"},
      {"FN2", fcall([=] { FN2(y, x1, A, B); }), cellwise([](Cell& c) { c.y = A + B * c.x1; }),
       "FN2"},
      {"FN3", fcall([=] { FN3(y, x1, A, B, C); }),
       cellwise([](Cell& c) { c.y = A + B * c.x1 + C * c.x1 * c.x1; }), "FN3"},
      {"FN4", fcall([=] { FN4(y, x1, A, B, C, D); }),
       cellwise([](Cell& c) { c.y = A + B * c.x1 + C * pw(c.x1, 2) + D * pw(c.x1, 3); }), "FN4"},
      {"FN5", fcall([=] { FN5(y, x1, A, B, C, D, E); }), cellwise([](Cell& c) {
         c.y = A + B * c.x1 + C * pw(c.x1, 2) + D * pw(c.x1, 3) + E * pw(c.x1, 4);
       }),
       "FN5"},
      {"FN10", fcall([=] { FN10(y, x1, x2, A, B, C); }),
       cellwise([](Cell& c) { c.y = A + B * c.x1 + C * c.x2; }), "FN10"},
      {"FN11", fcall([=] { FN11(y, x1, x2, A, B, C, D, E, G); }), cellwise([](Cell& c) {
         // G belongs to the mixed product and comes after the two squares, D for the first field
         // and E for the second.
         c.y = A + B * c.x1 + C * c.x2 + D * c.x1 * c.x1 + E * c.x2 * c.x2 + G * c.x1 * c.x2;
       }),
       "FN11"},
      {"FN12", fcall([=] { FN12(y, x1, x2, x3, A, B, C, D); }),
       cellwise([](Cell& c) { c.y = A + B * c.x1 + C * c.x2 + D * c.x3; }), "FN12"},
      {"FN13", fcall([=] { FN13(y, x1, x2, x3, x4, A, B, C, D, E); }),
       cellwise([](Cell& c) { c.y = A + B * c.x1 + C * c.x2 + D * c.x3 + E * c.x4; }), "FN13"},
      {"FN14", fcall([=] { FN14(y, x1, x2, x3, x4, x5, A, B, C, D, E, G); }),
       cellwise([](Cell& c) { c.y = A + B * c.x1 + C * c.x2 + D * c.x3 + E * c.x4 + G * c.x5; }),
       "FN14"},
      {"FN21", fcall([=] { FN21(y, x1, x2, A, B); }),
       cellwise([](Cell& c) { c.y = A + B * c.x1 * c.x2; }), "FN21"},
      {"FN25", fcall([=] { FN25(y, A); }), cellwise([](Cell& c) { c.y = A * c.y; }), "FN25"},
      {"FN26", fcall([=] { FN26(y, x1); }), cellwise([](Cell& c) { c.y = c.y * c.x1; }), "FN26"},
      {"FN026", fcall([=] { FN026(y, x1, x2); }), cellwise([](Cell& c) { c.y = c.x1 * c.x2; }),
       "FN026"},
      {"FN33", fcall([=] { FN33(y, A); }), cellwise([](Cell& c) { c.y = c.y + A; }), "FN33"},
      {"FN34", fcall([=] { FN34(y, x1, A); }), cellwise([](Cell& c) { c.y += A * c.x1; }),
       "FN34"},
      {"FN39", fcall([=] { FN39(y, x1, x2, x3, x4); }),
       cellwise([](Cell& c) { c.y = c.x1 * c.x2 + c.x3 * c.x4; }), "FN39"},
      {"FN448", fcall([=] { FN448(y, x1, x2, x3, x4, A, B); }),
       cellwise([](Cell& c) { c.y = A * c.x1 * c.x2 + B * c.x3 * c.x4; }), "FN448"},
      {"FN46", fcall([=] { FN46(y, x1, A, B); }),
       cellwise([](Cell& c) { c.y = c.y * (A + B * c.x1); }), "FN46"},
      {"FN49", fcall([=] { FN49(y, x1); }), cellwise([](Cell& c) { c.y += c.x1 * c.x1; }),
       "FN49"},
      {"FN53", fcall([=] { FN53(y, x1, x2, A); }),
       cellwise([](Cell& c) { c.y += A * c.x1 * c.x2; }), "FN53"},
      {"FN55", fcall([=] { FN55(y, x1, x2, x3, A); }),
       cellwise([](Cell& c) { c.y = A * c.x1 * c.x2 * c.x3; }), "FN55"},
      {"FN57", fcall([=] { FN57(y, x1, x2, x3, A); }),
       cellwise([](Cell& c) { c.y += A * c.x1 * c.x2 * c.x3; }), "FN57"},
      {"FN60", fcall([=] { FN60(y, x1); }), cellwise([](Cell& c) { c.y += c.x1; }), "FN60"},
      {"FN64", fcall([=] { FN64(y, x1, A); }), cellwise([](Cell& c) { c.y += A * pw(c.x1, 4); }),
       "FN64"},
      {"FN74", fcall([=] { FN74(y, x1, A, B, C); }), cellwise([](Cell& c) {
         // With e = B + C = 0.9, the sum below equals (v^4 - e^4) / (v - e). Written as a
         // polynomial it needs no division and stays finite where X equals B.
         const double v = c.x1 + C, e = B + C;
         c.y = A * (pw(v, 3) + e * pw(v, 2) + e * e * v + pw(e, 3));
       }),
       "FN74"},
      {"FN77", fcall([=] { FN77(y, x1, x2); }), cellwise([](Cell& c) { c.y *= c.x1 * c.x2; }),
       "fn77"},
      {"FN85", fcall([=] { FN85(y, x1, x2, A); }),
       cellwise([](Cell& c) { c.y = (A - c.x2) * c.y * c.x1; }), "FN85"},
      {"FN109", fcall([=] { FN109(y, x1, x2, x3); }),
       cellwise([](Cell& c) { c.y = c.x1 * (c.x2 - c.x3); }), "FN109"},

      // ---- quotients (TINY = 1E-30)
      {"FN6", fcall([=] { FN6(y, x1, A, B); }),
       cellwise([](Cell& c) { c.y = 1.0 / (A + B * c.x1 + kTiny); }), "FN6"},
      {"FN7", fcall([=] { FN7(y, x1, A, B, C); }),
       cellwise([](Cell& c) { c.y = (A + B * c.x1) / (1.0 + C * c.x1); }), "FN7"},
      {"FN15", fcall([=] { FN15(y, x1, x2, A, B); }),
       cellwise([](Cell& c) { c.y = (A + B * c.x1) / (c.x2 + kTiny); }), "FN15"},
      {"FN16", fcall([=] { FN16(y, x1, x2, A, B, C); }),
       cellwise([](Cell& c) { c.y = (A + B * c.x1) / (1.0 + C * c.x2); }), "FN16"},
      {"FN17", fcall([=] { FN17(y, x1, x2, x3, A, B, C, D); }),
       cellwise([](Cell& c) { c.y = (A + B * c.x1) / (1.0 + C * c.x2 + D * c.x3); }), "FN17"},
      {"FN18", fcall([=] { FN18(y, x1, x2, x3, x4, A, B, C, D, E); }), cellwise([](Cell& c) {
         c.y = (A + B * c.x1 + C * c.x2) / (1.0 + D * c.x3 + E * c.x4);
       }),
       "FN18"},
      {"FN27", fcall([=] { FN27(y, x1); }), cellwise([](Cell& c) { c.y /= c.x1; }), "FN27"},
      {"FN27D", fcall([=] { FN27D(y, x1, x2); }), cellwise([](Cell& c) { c.y /= c.x1 * c.x2; }),
       "FN27D"},
      {"FN28", fcall([=] { FN28(y, x1, A); }), cellwise([](Cell& c) { c.y = A / c.x1; }), "FN28"},
      {"FN54", fcall([=] { FN54(y, x1, x2, A); }),
       cellwise([](Cell& c) { c.y += A * c.x1 / c.x2; }), "FN54"},
      {"FN56", fcall([=] { FN56(y, x1, x2, x3, A); }),
       cellwise([](Cell& c) { c.y = A * c.x1 * c.x2 / c.x3; }), "FN56"},
      {"FN67", fcall([=] { FN67(y, x1, x2, x3, A, B); }),
       cellwise([](Cell& c) { c.y = (A * c.x1 + B * c.x2) / c.x3; }), "FN67"},
      {"FN68", fcall([=] { FN68(y, x1, x2, x3, A, B); }),
       cellwise([](Cell& c) { c.y = (A + B * c.x1) / (c.x2 * c.x3); }), "FN68"},
      {"FN69", fcall([=] { FN69(y, x1, A, B); }),
       cellwise([](Cell& c) { c.y *= A + B / c.x1; }), "FN69"},
      {"FN76", fcall([=] { FN76(y, x1, x2); }), cellwise([](Cell& c) { c.y = c.y * c.x1 / c.x2; }),
       "fn76"},
      {"FN78", fcall([=] { FN78(y, x1, x2, x3, A); }),
       cellwise([](Cell& c) { c.y += A * c.x1 * c.x2 / c.x3; }), "fn78"},
      {"FN84", fcall([=] { FN84(y, x1, x2, A, B); }),
       cellwise([](Cell& c) { c.y = A / (c.x1 + B * c.x2); }), "FN84"},
      {"FN111", fcall([=] { FN111(y, x1); }), cellwise([](Cell& c) {
         // The order matters, since the second line divides by the new y. Cell 4 goes from y = 1.9
         // to sqrt(1.9) = 1.378, and x1 = 0.78 then becomes 0.566.
         c.y = c.y / std::sqrt(std::fabs(c.y));
         c.x1 = c.x1 / std::fabs(c.y);
       }),
       "FN111"},

      // ---- powers, exponentials, logarithms, trigonometric functions
      {"FN8", fcall([=] { FN8(y, x5, A, B, 2.5f, D); }),
       cellwise([](Cell& c) { c.y = D + A * pw(pos(c.x5 + B), 2.5); }), "FN8"},
      {"FN9", fcall([=] { FN9(y, x5, A, B, 2.5f, D); }),
       cellwise([](Cell& c) { c.y = A * pw(std::fabs(c.x5 + B), 2.5) / (1.0 + D * c.x5); }),
       "FN9"},
      {"FN19", fcall([=] { FN19(y, x1, x2, x3, x4, A, G, -0.91f); }), cellwise([](Cell& c) {
         // The sum is about -0.03 and -0.01 in cells 4 and 5 and from 0.03 to 0.11 in the others,
         // so both outcomes occur. The float constant is widened rather than retyped as a double:
         // at v = 0.03 the exponent is near -40, and a rounding difference in v would be magnified
         // by about that factor.
         const double v = c.x4 + static_cast<double>(-0.91f);
         c.y = v > kTiny ? A * c.x1 * c.x2 * c.x3 * std::exp(G / v) : 0.0;
       }),
       "FN19"},
      {"FN30", fcall([=] { FN30(x5); }), cellwise([](Cell& c) { c.x5 = std::sqrt(std::fabs(c.x5)); }),
       "FN30"},
      {"FN31 B=1 C=-2", fcall([=] { FN31(y, x1, x5, A, 1.0f, -2.0f); }),
       cellwise([](Cell& c) { c.y = A * c.x1 * pw(pos(c.x5) + 1e-10, -2); }), "FN31"},
      {"FN31 B=1 C=-1", fcall([=] { FN31(y, x1, x5, A, 1.0f, -1.0f); }),
       cellwise([](Cell& c) { c.y = A * c.x1 / (pos(c.x5) + 1e-20); }), "FN31"},
      {"FN31 B=1 C=1", fcall([=] { FN31(y, x1, x5, A, 1.0f, 1.0f); }),
       cellwise([](Cell& c) { c.y = A * c.x1 * c.x5; }), "FN31"},
      {"FN31 B=1 C=2", fcall([=] { FN31(y, x1, x5, A, 1.0f, 2.0f); }),
       cellwise([](Cell& c) { c.y = A * c.x1 * c.x5 * c.x5; }), "FN31"},
      {"FN31 B=1 C=0.5", fcall([=] { FN31(y, x5, x2, A, 1.0f, 0.5f); }),
       cellwise([](Cell& c) { c.y = A * c.x5 * std::sqrt(c.x2); }), "FN31"},
      {"FN31 B=0.5 C=1.5", fcall([=] { FN31(y, x1, x5, A, 0.5f, 1.5f); }),
       cellwise([](Cell& c) { c.y = A * std::sqrt(c.x1) * pw(pos(c.x5) + 1e-20, 1.5); }),
       "FN31"},
      {"FN32", fcall([=] { FN32(y, x5, A, B); }), cellwise([](Cell& c) {
         const double v = c.x5 + B;
         // B = 1.3 leaves cells 4 and 8 below zero (-0.1 and -0.5), and these must become 0; cell
         // 5, where x5 is zero, still takes the exponential.
         c.y = v > kTiny ? c.y * std::exp(A / v) : 0.0;
       }),
       "FN32"},
      {"FN35", fcall([=] { FN35(y, x1, A, B); }), cellwise([](Cell& c) { c.y += A * pw(c.x1, B); }),
       "FN35"},
      {"FN36", fcall([=] { FN36(y, x1, A, B); }),
       cellwise([](Cell& c) { c.y += A * std::exp(B * c.x1); }), "FN36"},
      {"FN37 A=1", fcall([=] { FN37(y, x1, 1.0f); }), cellwise([](Cell& c) { c.y *= c.x1; }),
       "FN26"},
      {"FN37 A=2.0005", fcall([=] { FN37(y, x1, 2.0005f); }),
       cellwise([](Cell& c) { c.y *= c.x1 * c.x1; }), "FN52"},
      {"FN37 A=-2", fcall([=] { FN37(y, x1, -2.0f); }),
       cellwise([](Cell& c) { c.y /= c.x1 * c.x1; }), "FN52"},
      {"FN37 A=2.01", fcall([=] { FN37(y, x1, 2.01f); }),
       cellwise([](Cell& c) { c.y *= pw(c.x1, 2.01f); }), "FN37"},
      {"FN38", fcall([=] { FN38(y, x1, A, B); }),
       cellwise([](Cell& c) { c.y = A * c.y * std::exp(B * c.x1); }), "FN38"},
      {"FN40", fcall([=] { FN40(x5); }), cellwise([](Cell& c) { c.x5 = std::fabs(c.x5); }),
       "FN40"},
      {"FN41", fcall([=] { FN41(y, x1, A, B); }),
       cellwise([](Cell& c) { c.y = std::sin(A * c.x1 + B); }), "FN41"},
      {"FN42", fcall([=] { FN42(y, x1, A, B); }),
       cellwise([](Cell& c) { c.y = std::cos(A * c.x1 + B); }), "FN42"},
      {"FN43", fcall([=] { FN43(y, x1, A, B); }),
       cellwise([](Cell& c) { c.y = std::log(A * c.x1 + B); }), "FN43"},
      {"FN44", fcall([=] { FN44(y, x1, A, B, 2.5f); }),
       cellwise([](Cell& c) { c.y = A * c.x1 / (1.0 + B * pw(c.x1, 2.5)); }), "FN44"},
      {"FN45", fcall([=] { FN45(y, x1, A); }),
       cellwise([](Cell& c) { c.y *= std::sin(c.x1 + A); }), "FN45"},
      {"FN50 N=3", fcall([=] { FN50(y, 3); }), cellwise([](Cell& c) { c.y = pw(c.y, 3); }),
       "FN50"},
      {"FN50 N=-2", fcall([=] { FN50(y, -2); }), cellwise([](Cell& c) { c.y = pw(c.y, -2); }),
       "FN50"},
      {"FN50 N=0", fcall([=] { FN50(x5, 0); }), cellwise([](Cell& c) { c.x5 = 1.0; }), "FN50"},
      {"FN51 A=1", fcall([=] { FN51(y, 1.0f); }), unchanged, "FN51"},
      {"FN51 A=2", fcall([=] { FN51(y, 2.0f); }), cellwise([](Cell& c) { c.y *= c.y; }), "FN50"},
      {"FN51 A=0", fcall([=] { FN51(y, 0.0f); }), cellwise([](Cell& c) { c.y = 1.0; }), "FN50"},
      {"FN51 A=0.5", fcall([=] { FN51(y, 0.5f); }), cellwise([](Cell& c) { c.y = std::sqrt(c.y); }),
       "FN51"},
      {"FN52 N=3", fcall([=] { FN52(y, x1, 3); }), cellwise([](Cell& c) { c.y *= pw(c.x1, 3); }),
       "FN52"},
      {"FN52 N=-2", fcall([=] { FN52(y, x1, -2); }),
       cellwise([](Cell& c) { c.y *= pw(c.x1, -2); }), "FN52"},
      {"FN52 N=0", fcall([=] { FN52(y, x1, 0); }), unchanged, "FN52"},
      {"FN52 N=1", fcall([=] { FN52(y, x1, 1); }), cellwise([](Cell& c) { c.y *= c.x1; }), "FN26"},
      {"FN71 B=1", fcall([=] { FN71(y, x5, A, 1.0f); }), cellwise([](Cell& c) { c.y = A * c.x5; }),
       "FN2"},
      {"FN71 B=-1", fcall([=] { FN71(y, x5, 2.0f, -1.0f); }),
       cellwise([](Cell& c) { c.y = 1.0 / (2.0 * c.x5 + kTiny); }), "FN6"},
      {"FN71 B=2.5", fcall([=] { FN71(y, x5, A, 2.5f); }),
       cellwise([](Cell& c) { c.y = A * pw(std::fabs(c.x5), 2.5); }), "FN71"},
      {"FN72 N=1", fcall([=] { FN72(y, x5, A, 1); }), cellwise([](Cell& c) { c.y = A * c.x5; }),
       "FN2"},
      {"FN72 N=-1", fcall([=] { FN72(y, x1, A, -1); }),
       cellwise([](Cell& c) { c.y = 1.0 / (A * c.x1); }), "FN6"},
      {"FN72 N=0", fcall([=] { FN72(y, x5, 1.0f, 0); }), cellwise([](Cell& c) { c.y = 1.0; }),
       "FN72"},
      {"FN72 N=3", fcall([=] { FN72(y, x5, A, 3); }),
       cellwise([](Cell& c) { c.y = A * pw(c.x5, 3); }), "FN72"},
      {"FN73", fcall([=] { FN73(y, x1, A, 2); }),
       cellwise([](Cell& c) { c.y = A * c.y * c.x1 * c.x1; }), "FN73"},
      {"FNCUBE", fcall([=] { FNCUBE(y, x5, A); }),
       cellwise([](Cell& c) { c.y = A * pw(c.x5, 3); }), "FN72"},
      {"FNQUAR", fcall([=] { FNQUAR(y, x5, A); }),
       cellwise([](Cell& c) { c.y = A * pw(c.x5, 4); }), "FN72"},
      {"FNYDX3", fcall([=] { FNYDX3(y, x1, A); }),
       cellwise([](Cell& c) { c.y = A * c.y / pw(c.x1, 3); }), "FN73"},
      {"FN75", fcall([=] { FN75(y, x5, A, B, 2.5f); }),
       cellwise([](Cell& c) { c.y = A * pw(std::fabs(c.x5 - B), 2.5); }), "FN75"},
      {"FN95 C=1", fcall([=] { FN95(y, x1, A, 0.1f, 1.0f); }),
       cellwise([](Cell& c) { c.y = A * (c.x1 - 0.1f); }), "fn95"},
      {"FN95 C=1.5", fcall([=] { FN95(y, x1, A, 0.1f, 1.5f); }),
       cellwise([](Cell& c) { c.y = A * pw(c.x1 - 0.1f, 1.5); }), "fn95"},
      {"FN96", fcall([=] { FN96(y, x1, x2, A); }),
       cellwise([](Cell& c) { c.y /= pw(c.x1 * c.x2, A); }), "fn96"},
      {"FN97 C=1", fcall([=] { FN97(y, x1, x2, A, 0.2f, 1.0f); }),
       cellwise([](Cell& c) { c.y = A * c.x1 * (c.x2 - 0.2f); }), "fn97"},
      {"FN97 C=2.5", fcall([=] { FN97(y, x1, x2, A, 0.2f, 2.5f); }),
       cellwise([](Cell& c) { c.y = A * c.x1 * pw(c.x2 - 0.2f, 2.5); }), "fn97"},

      // ---- bounds, clipping and selections
      {"FN22", fcall([=] { FN22(y, 2.25f); }),
       cellwise([](Cell& c) { c.y = std::max<double>(c.y, 2.25f); }), "FN22"},
      {"FN23", fcall([=] { FN23(y, 2.25f); }),
       cellwise([](Cell& c) { c.y = std::min<double>(c.y, 2.25f); }), "FN23"},
      {"FN47", fcall([=] { FN47(y, 2.0f, 2.45f); }),
       cellwise([](Cell& c) { c.y = std::clamp<double>(c.y, 2.0f, 2.45f); }), "FN47"},
      {"FN47 A>B", fcall([=] { FN47(y, 5.0f, 2.0f); }), cellwise([](Cell& c) { c.y = 5.0; }),
       "FN47"},
      {"FN82", fcall([=] { FN82(y, x1, A, B); }),
       cellwise([](Cell& c) { c.y = std::max(c.y, A + B * c.x1); }), "FN82"},
      {"FN83", fcall([=] { FN83(y, x1, A, B); }),
       cellwise([](Cell& c) { c.y = std::min(c.y, A + B * c.x1); }), "FN83"},
      {"FNLINP", fcall([=] { FNLINP(y, x5, A, B); }),
       cellwise([](Cell& c) { c.y = pos(A + B * c.x5); }), "FN22"},
      {"FN24", fcall([=] { FN24(y, x1, x5, A, B, C); }),
       cellwise([](Cell& c) { c.y = A * c.x1 + B * pos(c.x5 + C); }), "FN24"},
      {"FN58", fcall([=] { FN58(y, x5); }), cellwise([](Cell& c) {
         // Cells 7, 10 and 11 take the new value; the zero in cell 5 does not count as positive,
         // so y stays there.
         if (c.x5 > 0.0) c.y = c.x5;
       }),
       "FN58"},
      {"FN59", fcall([=] { FN59(y, x5); }), cellwise([](Cell& c) {
         // Cell 5 alone holds an exact zero, so the other five must keep their y.
         if (c.x5 == 0.0) c.y = 0.0;
       }),
       "FN59"},
      {"FN105 ISHIFT=NY", fcall([=] { FN105(y, x1, x5, kNy); }), cellwise([](Cell& c) {
         // With a positive shift the shifted value is taken where x5 is not positive: cell 4 (x5 =
         // -1.4) receives x1 of cell 7, one column on, which is 0.99.
         c.y = c.x5 > 0.0 ? c.x1 : *(&c.x1 + kNy);
       }),
       "FN105"},
      {"FN105 ISHIFT=-1", fcall([=] { FN105(y, x1, x5, -1); }), cellwise([](Cell& c) {
         // With a negative shift the branches change places: cell 7 (x5 = 3.4) receives x1 of cell
         // 6, a row outside the range, and cell 4 keeps to its own.
         c.y = c.x5 > 0.0 ? *(&c.x1 - 1) : c.x1;
       }),
       "FN105"},
      {"FN105 ISHIFT=0", fcall([=] { FN105(y, x1, x5, 0); }), cellwise([](Cell& c) { c.y = c.x1; }),
       "FN105"},
      {"FN110", fcall([=] { FN110(x1, x2, x5); }), cellwise([](Cell& c) {
         // Splits x5 by sign: a positive value is added to x1, and the magnitude of a negative one
         // to x2. In cell 4, x5 = -1.4 raises x2 by 1.4 and leaves x1 as it was.
         if (c.x5 >= 0.0) {
           c.x1 += c.x5;
         } else {
           c.x2 -= c.x5;
         }
       }),
       "FN110"},

      // ---- patch-range sums (the scalar holds 99 on entry and is reset)
      {"FN81", [=] { float s = 99.0f; FN81(s, x1); return std::vector<float>{s}; },
       summed([](Cell& c) { return c.x1; }), "FN81"},
      {"FN108", [=] { float s = 99.0f; FN108(x1, s); return std::vector<float>{s}; },
       summed([](Cell& c) { return c.x1; }), "FN108"},
      {"FN108D",
       [=] {
         float s1 = 99.0f, s2 = 99.0f;
         // The sums are about 6.15 and 9.45, so results returned in the wrong order would show.
         FN108D(x1, x2, s1, s2);
         return std::vector<float>{s1, s2};
       },
       [](Model& m) {
         double s1 = 0.0, s2 = 0.0;
         m.each([&](Cell& c) {
           s1 += c.x1;
           s2 += c.x2;
         });
         return Scalars{s1, s2};
       },
       "FN108D"},
      {"FN80", [=] { float s = 99.0f; FN80(s, x1, x2); return std::vector<float>{s}; },
       summed([](Cell& c) { return c.x1 * c.x2; }), "FN80"},
      {"FN20", [=] { float s = 99.0f; FN20(s, x1, x2, x3); return std::vector<float>{s}; },
       summed([](Cell& c) { return c.x1 * c.x2 * c.x3; }), "FN20"},
      {"FN79", [=] { float s = 99.0f; FN79(s, x1, x2, x3, x4); return std::vector<float>{s}; },
       summed([](Cell& c) { return c.x1 * c.x2 * c.x3 * c.x4; }), "FN79"},

      // ---- neighbours, faces and patch copies
      {"FN103 north", fcall([=] { FN103(y, x1, 1); }),
       cellwise([](Cell& c) { c.y = *(&c.x1 + 1) - c.x1; }), "FN103"},
      {"FN103 south", fcall([=] { FN103(y, x1, 2); }),
       cellwise([](Cell& c) { c.y = *(&c.x1 - 1) - c.x1; }), "FN103"},
      {"FN103 east, last column wraps", fcall([=] { FN103(y, x1, 3); }), [](Model& m) {
         m.each([&](Cell& c) {
           // The last column takes column 1 as its neighbour although XCYCLE is off: cell 10 gives
           // 0.57 - 1.2 = -0.63. The south case above has no such turn, and in row 1 it simply
           // reads the word before, which is the last row of the previous column.
           c.y = m.cell(kX1, c.ix == kNx ? 1 : c.ix + 1, c.iy) - c.x1;
         });
         return Scalars{};
       },
       "FN103"},
      {"FN103 west", fcall([=] { FN103(y, x1, 4); }),
       cellwise([](Cell& c) { c.y = *(&c.x1 - kNy) - c.x1; }), "FN103"},
      {"FN103 IDIR=5 as north", fcall([=] { FN103(y, x1, 5); }),
       cellwise([](Cell& c) { c.y = *(&c.x1 + 1) - c.x1; }), "FN103"},
      {"FN104 north faces", fcall([=] { FN104(y, x1, 1, 1); }), [](Model& m) {
         // What enters from the row below minus what leaves; the first row has nothing entering.
         // In column 2, cells 4 and 5 become -0.78 and 0.78 - 0.85 = -0.07.
         m.each([&](Cell& c) { c.y = (c.iy > IYF ? *(&c.x1 - 1) : 0.0) - c.x1; });
         // The row past the range receives the last outflow, 0.85 in cell 6, so the column adds up
         // to zero. This is a write outside IYF..IYL that callers have to allow for.
         for (int ix = IXF; ix <= IXL; ++ix) m.cell(kY, ix, IYL + 1) = m.cell(kX1, ix, IYL);
         return Scalars{};
       },
       "FN104"},
      {"FN104 east faces", fcall([=] { FN104(y, x1, kNy, 3); }), [](Model& m) {
         m.each([&](Cell& c) { c.y = (c.ix > IXF ? *(&c.x1 - kNy) : 0.0) - c.x1; });
         // IXL is the last column of the slab, so these values go to column 5, words 13 and 14,
         // beyond the twelve cells. The plane needs room there.
         for (int iy = IYF; iy <= IYL; ++iy) m.cell(kY, IXL + 1, iy) = m.cell(kX1, IXL, iy);
         return Scalars{};
       },
       "FN104"},
      {"FN104 IDIR=2 never resets", fcall([=] { FN104(y, x1, 1, 2); }), [](Model& m) {
         // The cell beyond the last row keeps its old value and gains X of the last row.
         m.each([&](Cell& c) { c.y = (c.iy > IYF ? *(&c.x1 - 1) : 0.0) - c.x1; });
         // Nothing clears the cell first, so its old content counts: cell 6 goes from 2.1 to 2.1 +
         // 0.85 = 2.95.
         for (int ix = IXF; ix <= IXL; ++ix) m.cell(kY, ix, IYL + 1) += m.cell(kX1, ix, IYL);
         return Scalars{};
       },
       "FN104"},
      {"FN117 plain average",
       fcall([=] {
         // The flag is set inside the call, because fill_inputs has just turned it off.
         SOUAVG = true;
         FN117(y, x1, x2, 1);
       }),
       cellwise([](Cell& c) { c.y = 0.5 * (c.x1 + c.x2); }), "FN117"},
      {"FN117 by x sizes",
       fcall([=] {
         SOUWX = true;
         FN117(y, x1, x2, 0);
       }),
       cellwise([weight](Cell& c) {
         // Column 2 weighs x1 by 2.5 and x2 by 3.0, then divides by 5.5. The neighbour's size is
         // the next one along x, even with a last argument of 0.
         const double g = weight(c.ix), f = weight(c.ix + 1);
         c.y = (g * c.x1 + f * c.x2) / (g + f);
       }),
       "FN117"},
      {"FN117 by y sizes",
       fcall([=] {
         SOUWY = true;
         FN117(y, x1, x2, 0);
       }),
       cellwise([weight](Cell& c) {
         // The row now selects the sizes: row 1 uses 2.0 and 2.5, row 2 uses 2.5 and 3.0.
         const double g = weight(c.iy), f = weight(c.iy + 1);
         c.y = (g * c.x1 + f * c.x2) / (g + f);
       }),
       "FN117"},
      {"FN117 by z sizes, then the kept weights",
       fcall([=] {
         SOUWZ = true;
         FN117(y, x1, x2, -1);
         // With the z flag off again, the second call finds no direction to take weights from. It
         // overwrites the y of the first call, so the result depends on weights kept between
         // calls.
         SOUWZ = false;
         FN117(y, x3, x4, 1);  // no direction: the weights of the call before
       }),
       cellwise([weight](Cell& c) {
         // Gives (1.5 * x3 + 1.0 * x4) / 2.5. The size at offset -1 comes from the first call's
         // last argument, although the second call passes 1.
         const double g = weight(0), f = weight(-1);
         c.y = (g * c.x3 + f * c.x4) / (g + f);
       }),
       "FN117"},
      {"FN29 all directions", fcall([=] { FN29(y, 1, 0, true, true, true); }),
       [](Model& m) {
         m.each([&](Cell& c) {
           const int64_t i = Model::rel(c.ix, c.iy);
           // M0F gives the current slab's location of a velocity, so k counts words from there and
           // a negative step of kNfm reaches the slab before.
           auto u = [&](int64_t k) { return m.at(M0F[3] + k); };
           auto v = [&](int64_t k) { return m.at(M0F[5] + k); };
           auto w = [&](int64_t k) { return m.at(M0F[7] + k); };
           const double east = u(i), west = u(i - kNy);
           // A cell lies between its own u, on the east, and that of the column before. In the
           // last column the west value stands alone; in the others the two are averaged.
           const double ux = c.ix == kNx ? west : 0.5 * (east + west);  // east boundary
           const double north = v(i), south = v(i - 1);
           // Row 1 has no south value of its own, as the word before belongs to another column, so
           // north stands alone. The rule for the last row is stated too, but this range ends at
           // row 2.
           const double vy = c.iy == 1 ? north : c.iy == kNy ? south : 0.5 * (north + south);
           const double wz = 0.5 * (w(i) + w(i - kNfm));
           // The guard keeps the root above zero for a fluid at rest. The name left behind is
           // FN30, the function that takes the square root.
           c.y = std::sqrt(kTiny + ux * ux + vy * vy + wz * wz);
         });
         return Scalars{};
       },
       "FN30"},
      {"FN29 x-cyclic from the first column, y left out, first slab",
       fcall([=] {
         // This widened range is still in force when the expectation runs, so column 1 is compared
         // as well; fill_inputs restores it for the next case.
         IXF = 1;
         XCYCLE = true;
         IZ = 1;
         FN29(y, 1, 2, true, true, true);
         // Put back here because fill_inputs does not set IZ, and later cases need the current
         // slab to be 2.
         IZ = 2;
       }),
       [](Model& m) {
         m.each([&](Cell& c) {
           const int64_t i = Model::rel(c.ix, c.iy);
           auto u = [&](int64_t k) { return m.at(M0F[3] + k); };
           auto w = [&](int64_t k) { return m.at(M0F[7] + k); };
           // Column 1 takes its west value from the last column: cell 1 reads word 1 + 3 * 3 = 10.
           // The last column is now averaged like the others instead of standing on its west
           // value.
           const double west = c.ix == 1 ? u(i + (kNx - 1) * kNy) : u(i - kNy);
           const double ux = 0.5 * (u(i) + west);
           // In the first slab there is no w from a slab before, so w(i) enters without averaging,
           // and v is left out.
           c.y = std::sqrt(kTiny + ux * ux + w(i) * w(i));
         });
         return Scalars{};
       },
       "FN30"},
      {"FN29 no direction", fcall([=] { FN29(y, 1, 0, false, false, false); }),
       cellwise([](Cell& c) { c.y = std::sqrt(kTiny); }), "FN30"},
      {"FNXYPA", fcall([=] { FNXYPA(-kPatchwise, x1); }), [](Model& m) {
         // The list is packed without gaps over the range, two rows to a column: cell (2, 1) goes
         // to place 1, cell (3, 1) to place 3 and cell (4, 2) to place 6.
         m.each([&](Cell& c) { m.at(kPatchwise + packed_index(c.ix, c.iy)) = c.x1; });
         return Scalars{};
       },
       "FNXYPA"},

      // ---- boundary sources (no cut cells, no solid-face test); S holds 5.0 on entry
      {"FN113", [=] { float s = 5.0f; FN113(y, x1, x2, s); return std::vector<float>{s}; },
       [](Model& m) {
         double s = 5.0;
         m.each([&](Cell& c) {
           // The same product goes to the cell and to the total, and S is added to rather than
           // reset: 5.0 grows to about 14.82.
           c.y += c.x1 * c.x2;
           s += c.x1 * c.x2;
         });
         return Scalars{s};
       },
       "FN113"},
      {"FN112", [=] { float s = 5.0f; FN112(y, x1, x2, x3, s); return std::vector<float>{s}; },
       [](Model& m) {
         double s = 5.0;
         m.each([&](Cell& c) {
           // x2 - x3 is about -0.8 + 0.08 * i, so it is negative in the first cells, vanishes near
           // cell 10 and is positive in cell 11. S falls from 5.0 to about 3.98.
           c.y += c.x1 * (c.x2 - c.x3);
           s += c.x1 * (c.x2 - c.x3);
         });
         return Scalars{s};
       },
       "FN112", 1.0e-4},

      // ---- circular segments
      {"FN101", fcall([=] { FN101(y, x6, 1.0e-6f); }),
       cellwise([](Cell& c) { c.y = segment_half_angle(c.x6); }), "FN101", 3.0e-3},
      {"FN102", fcall([=] { FN102(y, x6, A, B, C); }), cellwise([](Cell& c) {
         const double s = std::sin(c.x6), co = std::cos(c.x6);
         // x6 serves directly as the angle here, not as an area fraction. C is negative, so its
         // cube turns the sign of the result.
         c.y = 2.0 / 3.0 * A * B * C * C * C * (s * s * s - co * (c.x6 - 0.5 * std::sin(2 * c.x6)));
       }),
       "FN102"},

      // ---- patch-wise values (addressed by a negative variable number) and conditionals
      {"FNPAXY", fcall([=] { FNPAXY(y, -kPatchwise); }), [](Model& m) {
         // Reads in the order in which FNXYPA packs: cell (4, 2) takes place 6, which holds 3 +
         // 0.25 * 6 = 4.5.
         m.each([&](Cell& c) { c.y = m.at(kPatchwise + packed_index(c.ix, c.iy)); });
         return Scalars{};
       },
       "FNPAXY"},
      {"FNPAXY2", fcall([=] { FNPAXY2(y, -kPatchwise); }), [](Model& m) {
         m.each([&](Cell& c) { c.y += m.at(kPatchwise + packed_index(c.ix, c.iy)); });
         return Scalars{};
       },
       "FNPAXY"},
      {"FNSCPA", fcall([=] { FNSCPA(-kPatchwise, A); }), [](Model& m) {
         // Three columns of two rows make six places. The four filled places after them must keep
         // their values.
         for (int h = 1; h <= 6; ++h) m.at(kPatchwise + h) = A;
         return Scalars{};
       },
       "FNSCPA"},
      {"IFLESS", fcall([=] { IFLESS(x5, y, 0.5f, B); }), cellwise([](Cell& c) {
         // Holds for cells 4, 5 and 8 (x5 = -1.4, 0 and -1.8). The IFMORE case uses the same limit
         // and changes the other three cells.
         if (c.x5 < 0.5f) c.y = B;
       }),
       "IFLESS"},
      {"IFMORE", fcall([=] { IFMORE(x5, y, 0.5f, B); }), cellwise([](Cell& c) {
         if (c.x5 > 0.5f) c.y = B;
       }),
       "IFMORE"},
      {"FNNEGA special", fcall([=] { FNNEGA(y, x1, -TLPXN(3)); }),
       cellwise([](Cell& c) { c.y = c.x1; }), "FN0"},
      {"FNNEGA value", fcall([=] { FNNEGA(y, x1, 2.5f); }), cellwise([](Cell& c) { c.y = 2.5; }),
       "FN1"},
      {"FNNEGP special", fcall([=] { FNNEGP(-kPatchwise, x1, TLPX); }), [](Model& m) {
         // The special value asks for a cell-by-cell copy of x1 into the packed list, so the
         // recorded name is that of FNXYPA; an ordinary value fills the list through FNSCPA
         // instead.
         m.each([&](Cell& c) { m.at(kPatchwise + packed_index(c.ix, c.iy)) = c.x1; });
         return Scalars{};
       },
       "FNXYPA"},
      {"FNNEGP value", fcall([=] { FNNEGP(-kPatchwise, x1, 2.5f); }), [](Model& m) {
         for (int h = 1; h <= 6; ++h) m.at(kPatchwise + h) = 2.5;
         return Scalars{};
       },
       "FNSCPA"},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    fill_inputs();
    // Copied after the fill and before the call, because the expectation needs the old contents
    // even where the function overwrites them.
    Model m{std::vector<double>(&F[0], &F[kCleared + 1])};
    const std::vector<float> got = c.call();
    const Scalars want = c.expected(m);
    // The name shows which branch did the work: FN37 with power 2.0005 squares and leaves FN52,
    // while 2.01 takes the general power and leaves FN37.
    EXPECT_EQ(NAMFUN.trimmed(), c.name);
    // Guards the indexing below. A mismatch ends the whole test, not just this case.
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < got.size(); ++k)
      EXPECT_NEAR(got[k], want[k], c.tolerance * std::fabs(want[k])) << "scalar " << k;
    int wrong = 0;
    // Walks the whole lower array and not just the range, so a stray write shows as well. It stops
    // after five wrong words to keep the report of one case short.
    for (int64_t k = 0; k <= kCleared && wrong < 5; ++k) {
      const double e = m.w[static_cast<size_t>(k)];
      const double g = F[k];
      // The small absolute part allows for an expected value of 0, where a relative tolerance
      // would be zero.
      if (std::fabs(g - e) > c.tolerance * std::fabs(e) + 1.0e-30) {
        ++wrong;
        ADD_FAILURE() << "F(" << k << ") = " << g << ", expected " << e;
      }
    }
  }
}

// The guard is added to a denominator instead of serving as a lower limit: a denominator of 0
// becomes TINY and gives a huge finite value, while one of -TINY becomes 0 and gives infinity. The
// calls overwrite Y one after another, so a check has to follow the call it belongs to.
TEST_F(FieldFunctionTable, GuardsAreAdditionsNotBounds) {
  fill_inputs();
  IXF = IYF = 1;
  IXL = kNx;
  IYL = kNy;
  const float tiny = TINY;
  F[plane(kX1) + 1] = 0.0f;
  F[plane(kX1) + 2] = -tiny;
  F[plane(kX1) + 3] = 2.5f;  // C*X = -1
  FN27(Y, X1);
  EXPECT_EQ(F[plane(kY) + 1], 1.6f / tiny);
  FN28(Y, X1, A);
  EXPECT_TRUE(std::isinf(F[plane(kY) + 2]));
  // Beside an ordinary denominator such as 0.85 the guard is lost in rounding.
  EXPECT_EQ(F[plane(kY) + 5], A / (tiny + F[plane(kX1) + 5]));  // other cells unaffected
  FN7(Y, X1, A, B, C);
  // FN7 adds no guard: 1 + C * 2.5 cancels to zero and the quotient is infinite, where an added
  // TINY would have left it finite.
  EXPECT_TRUE(std::isinf(F[plane(kY) + 3]));
  F[plane(kY) + 1] = 0.0f;
  FN111(Y, X2);  // Y = 0: Y' = 0, then X/TINY
  EXPECT_EQ(F[plane(kY) + 1], 0.0f);
  EXPECT_EQ(F[plane(kX2) + 1], 1.25f / tiny);
  F[plane(kX4) + 6] = tiny;  // X4 + C = TINY: no exponential, 0.0
  FN19(Y, X1, X2, X3, X4, A, G, 0.0f);
  EXPECT_EQ(F[plane(kY) + 6], 0.0f);
  // The comparison with TINY is strict, so equality in cell 6 counts as too small, while cell 7
  // with its sum of 0.94 takes the exponential.
  EXPECT_GT(F[plane(kY) + 7], 0.0f);

  // An empty range leaves a sum at 0.0 whatever the scalar held.
  IXL = 0;
  float s = 42.0f;
  // The scalar has to be reset before the walk, since with IXL below IXF no cell is visited.
  FN81(s, X1);
  EXPECT_EQ(s, 0.0f);
}

}  // namespace
}  // namespace braxo
