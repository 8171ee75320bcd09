// The library's argument checks and sizing (MGCHCK), the driver's own refusals and its
// bookkeeping: header and cycle lines, the norms in W(1..6), the level relaxation factors, the
// cycle budget, and the loop of GMRES passes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "amg/library_driver.hpp"
#include "amg/library_messages.hpp"
#include "amg/model_equations.hpp"
#include "util/messages/stop.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo {
namespace {

using testing_support::RecordedUnit;

struct Sizes {
  int32_t nc = 0, nwfine = 0, nwcrs = 0, nlev = 0, lwmin = 0;
};

Sizes sizes(int ni, int nj, int nk, int npts, int nv, int iar, int lw, int nbgrid, int igmres,
            int igms) {
  Sizes s;
  MGCHCK(ni, nj, nk, npts, nv, iar, lw, nbgrid, 0, igmres, igms, 6, s.nc, s.nwfine, s.nwcrs,
         s.nlev, s.lwmin);
  return s;
}

TEST(LibraryChecks, SizesOfTheWorkArray) {
  struct Case {
    int ni, nj, nk, npts, nv, iar, nbgrid, igmres, igms;
    Sizes expected;
  } cases[] = {
      // 2500 finest words + 61 coarse points (6x6, 4x4, 3x3) x 75 words.
      {10, 10, 1, 5, 5, 1, 0, 0, 0, {7, 25, 25, 4, 7075}},
      {10, 10, 1, 5, 5, 1, 2, 0, 0, {7, 25, 25, 2, 5200}},
      // 100 x 55 finest words + (36 + 16) x (35 + 15 + 45).
      {10, 10, 1, 5, 5, 1, -1, 3, 2, {7, 55, 45, 3, 10440}},
      {10, 10, 1, 5, 5, 1, 9, 0, 0, {7, 25, 25, 4, 7075}},
      {10, 10, 1, 5, 5, 1, -10, 0, 0, {7, 25, 25, 1, 2500}},
      // 20 -> 11 -> 6 -> 4 -> 3 points per direction.
      {20, 20, 20, 7, 4, 0, 0, 0, 0, {16, 0, 16, 5, (1331 + 216 + 64 + 27) * (16 * 7 + 12 + 16)}},
      {3, 1, 1, 3, 1, 0, 0, 0, 0, {1, 0, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    const Sizes s = sizes(c.ni, c.nj, c.nk, c.npts, c.nv, c.iar, -1, c.nbgrid, c.igmres, c.igms);
    EXPECT_EQ(s.nc, c.expected.nc) << c.ni << " " << c.nbgrid;
    EXPECT_EQ(s.nwfine, c.expected.nwfine) << c.ni << " " << c.nbgrid;
    EXPECT_EQ(s.nwcrs, c.expected.nwcrs) << c.ni << " " << c.nbgrid;
    EXPECT_EQ(s.nlev, c.expected.nlev) << c.ni << " " << c.nbgrid;
    EXPECT_EQ(s.lwmin, c.expected.lwmin) << c.ni << " " << c.nbgrid;
  }
  // A length of 0 or LWMIN passes; one word less is refused.
  EXPECT_EQ(sizes(10, 10, 1, 5, 5, 1, 0, 0, 0, 0).lwmin, 7075);
  EXPECT_EQ(sizes(10, 10, 1, 5, 5, 1, 7075, 0, 0, 0).lwmin, 7075);
  RecordedUnit unit(73);
  int32_t nc, nwfine, nwcrs, nlev, lwmin;
  EXPECT_THROW(MGCHCK(10, 10, 1, 5, 5, 1, 7074, 0, 0, 0, 0, unit.unit(), nc, nwfine, nwcrs, nlev,
                      lwmin),
               ProgramStop);
  EXPECT_EQ(unit.records()[1], " RARUR EXPECTS A MINIMUM WORK ARRAY LENGHT OF :        7075");
}

// Each refusal: an empty line, the message line, another empty line on the unit, then the stop.
// NV below 1 and IAR outside 0..5 are refused as well (they would give negative sizes, or a
// system that no arrangement routine touches).
TEST(LibraryChecks, RefusedArguments) {
  struct Case {
    int ni, nj, nk, npts, nv, iar, ism, igmres, igms;
    const char* line;
  } cases[] = {
      {0, 10, 1, 5, 5, 1, 0, 0, 0, " RARUR EXPECTS NI>0"},
      {10, 0, 1, 5, 5, 1, 0, 0, 0, " RARUR EXPECTS NJ>0"},
      {10, 10, -1, 5, 5, 1, 0, 0, 0, " RARUR EXPECTS NK>0"},
      {10, 10, 1, 5, 11, 0, 0, 0, 0, " RARUR EXPECTS NV<11"},
      {10, 10, 1, 5, 0, 0, 0, 0, 0, " RARUR EXPECTS NV>0"},
      {10, 10, 1, 4, 5, 1, 0, 0, 0, " RARUR EXPECTS NPTS=3 OR 5 OR 7 OR 9 OR 27"},
      {10, 10, 1, 5, 5, 6, 0, 0, 0, " RARUR EXPECTS IAR=0 OR 1 OR 2 OR 3 OR 4 OR 5"},
      {10, 10, 1, 5, 5, -1, 0, 0, 0, " RARUR EXPECTS IAR=0 OR 1 OR 2 OR 3 OR 4 OR 5"},
      {10, 10, 1, 5, 4, 2, 0, 0, 0, " RARUR EXPECTS NV=5 WHEN IAR=1 OR IAR=2"},
      {10, 10, 10, 7, 5, 4, 0, 0, 0, " RARUR EXPECTS NV=7 WHEN IAR=3 OR IAR=4"},
      {10, 1, 1, 3, 5, 5, 0, 0, 0, " RARUR EXPECTS NV=3 WHEN IAR=5"},
      {10, 10, 1, 5, 5, 1, 0, -1, 0, " RARUR EXPECTS -1<IGMRES"},
      {10, 10, 1, 5, 5, 1, 0, 51, 0, " RARUR EXPECTS IGMRES<51"},
      {10, 10, 1, 5, 5, 1, 0, 0, -1, " RARUR EXPECTS -1<IGMS"},
      {10, 10, 1, 5, 5, 1, 0, 0, 51, " RARUR EXPECTS IGMS<51"},
      {10, 10, 1, 5, 5, 1, 1, 0, 0, " RARUR EXPECTS ISM=0"},
  };
  for (const Case& c : cases) {
    RecordedUnit unit(74);
    int32_t nc, nwfine, nwcrs, nlev, lwmin;
    EXPECT_THROW(MGCHCK(c.ni, c.nj, c.nk, c.npts, c.nv, c.iar, -1, 0, c.ism, c.igmres, c.igms,
                        unit.unit(), nc, nwfine, nwcrs, nlev, lwmin),
                 ProgramStop)
        << c.line;
    EXPECT_EQ(unit.records(), (std::vector<std::string>{"", c.line, ""}));
  }
}

// A scalar Poisson system of 9 x 9 points: the library's control words and arrays.
struct Poisson {
  amg_model::Grid g{9, 9, 1};
  amg_model::Method m;
  std::vector<float> a, x, s, r, w, ctrl;
  Poisson(int32_t unit, int nbcycle, int igmres, float resfac) {
    m.nbcycle = nbcycle;
    m.igmres = igmres;
    m.resfac = resfac;
    a = amg_model::model_operator(g, amg_model::model_links(1.0f, 0.0f));
    x = amg_model::random_start(g, 5);
    s.assign(x.size(), 0.0f);
    r.assign(x.size(), 0.0f);
    w.assign(static_cast<size_t>(amg_model::work_length(g, m)) + 1, -5.0f);
    ctrl = amg_model::control_words(g, m, unit);
  }
  void solve() {
    MGSOLV(w.data(), a.data(), x.data(), s.data(), r.data(), ctrl.data(),
           static_cast<int32_t>(w.size()) - 1);
  }
};

// The settings the driver refuses, after MGCHCK has passed them.
TEST(LibraryDriver, RefusedMethodSettings) {
  struct Case {
    int word;
    float value;
    const char* line;
  } cases[] = {{21, 2.0f, " RARUR EXPECTS ITYPE=0 OR ITYPE=1"},
               {17, 0.0f, " RARUR EXPECTS 0<RELAX"},
               {9, -1.0f, " RARUR EXPECTS 0<NBCYCLE"},
               {7, 2.0f, " RARUR EXPECTS ICYCLE=0 OR ICYCLE=1"},
               {10, -1.0f, " RARUR EXPECTS 0<NBRELA"}};
  for (const Case& c : cases) {
    RecordedUnit unit(75);
    Poisson p(unit.unit(), 5, 0, 0.1f);
    p.ctrl[c.word - 1] = c.value;
    EXPECT_THROW(p.solve(), ProgramStop) << c.line;
    EXPECT_EQ(unit.records(), (std::vector<std::string>{"", c.line, ""}));
  }
}

// Max, mean and rms of R, sums over all words divided by the number of points, in double.
std::vector<double> norms(const std::vector<float>& r, int points) {
  double largest = 0.0, sum = 0.0, squares = 0.0;
  for (float v : r) {
    largest = std::max(largest, std::fabs(static_cast<double>(v)));
    sum += std::fabs(static_cast<double>(v));
    squares += static_cast<double>(v) * v;
  }
  return {largest, sum / points, std::sqrt(squares / points)};
}

// Printing on: the header, a line per cycle (I6, 3E12.4); W(1..3) the initial norms, W(4..6)
// the last ones, which are those of the returned residual.
TEST(LibraryDriver, HeaderCycleLinesAndNorms) {
  RecordedUnit unit(76);
  Poisson p(unit.unit(), 3, 0, 1.0e-9f);
  p.solve();
  const std::vector<std::string> lines = unit.records();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "  cycle      max        mean        rms      residuals");
  for (int c = 0; c <= 3; ++c) {
    const std::string& line = lines[static_cast<size_t>(c) + 1];
    ASSERT_EQ(line.size(), 42u) << line;
    EXPECT_EQ(std::stoi(line.substr(0, 6)), c);
    EXPECT_EQ(line.substr(6 + 8, 1), "E") << line;
  }
  const std::vector<double> last = norms(p.r, 81);
  for (int k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(p.w[3 + k], static_cast<float>(last[static_cast<size_t>(k)]));
    // Four digits in the line.
    EXPECT_NEAR(std::stod(lines[4].substr(6 + 12 * k, 12)), last[static_cast<size_t>(k)],
                5.0e-4 * last[static_cast<size_t>(k)]);
    EXPECT_NEAR(std::stod(lines[1].substr(6 + 12 * k, 12)), p.w[k], 5.0e-4 * p.w[k]);
  }
  EXPECT_LT(p.w[5], p.w[2]);
}

// A budget of no cycles: the set-up and the initial residual, one line for cycle 0, the initial
// norms twice; X unchanged, also with GMRES (no pass runs).
TEST(LibraryDriver, NoCycleBudget) {
  for (int igmres : {0, 4}) {
    RecordedUnit unit(77);
    Poisson p(unit.unit(), 0, igmres, 0.1f);
    const std::vector<float> x0 = p.x;
    p.solve();
    EXPECT_EQ(p.x, x0) << igmres;
    EXPECT_EQ(unit.records().size(), 2u) << igmres;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(p.w[k], p.w[3 + k]) << igmres;
  }
}

// Norms off (no printing, RESFAC 0) and a zero residual: every GMRES pass spends nothing, and
// no test of the norms ends the loop; the driver still returns, X untouched.
TEST(LibraryDriver, GmresPassThatSpendsNothingEndsTheLoop) {
  Poisson p(-76, 10, 4, 0.0f);
  std::fill(p.x.begin(), p.x.end(), 0.0f);
  p.solve();
  for (float v : p.x) EXPECT_EQ(v, 0.0f);
  // Printing off and RESFAC 0: W(1..6) are not the norms' (the level-2 operator starts there).
  EXPECT_NE(p.w[0], 0.0f);
}

// Norms off: no convergence target, also when an earlier call had one; GMRES spends the
// whole budget instead of stopping on the earlier call's target.
TEST(LibraryDriver, NoTargetWithoutNorms) {
  RecordedUnit unit(78);
  Poisson first(unit.unit(), 20, 4, 0.5f);
  first.solve();
  Poisson second(-78, 20, 4, 0.0f);
  second.solve();
  const double start = norms(amg_model::random_start(second.g, 5), 81)[2];
  EXPECT_GT(first.w[5], 1.0e-2 * first.w[2]);
  EXPECT_LT(norms(second.r, 81)[2], 1.0e-4 * start);
}

}  // namespace
}  // namespace braxo
