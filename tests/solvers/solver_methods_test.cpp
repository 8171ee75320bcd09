// Every method of SOLVER on manufactured sets: X* chosen, SU from the difference form in double,
// the correction returned must be X* within single-precision tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "rundata/blocks.hpp"
#include "rundata/run_state.hpp"
#include "solvers/solver_driver.hpp"
#include "solvers/solver_fixture.hpp"

namespace braxo {
namespace {

using testing_support::Kind;
using testing_support::make_set;
using testing_support::ManufacturedSet;

// Ways of picking a solver. The test body turns each into run controls, so SOLVER's own choice of
// method is exercised along with the method.
enum class Method { Builtin, CongrdCr, CongrdSip, CongrdJacobi, CongrdWord, Cggr, Crgr, Gauss };

// One row of the table. Rows are mostly filled by position, so a field added anywhere but at the
// end shifts the values of the rows that reach past it.
struct Case {
  const char* name;
  Method method;
  Kind kind;
  int32_t nx, ny, nz;
  // True loads the IPAP stores and reads the answer from K3PHI. False loads the KAP stores, reads
  // KD7 and takes nz as 1 whatever the row says.
  bool whole;
  bool cyclic = false;
  bool fixed = false;
  bool solid = false;
  int32_t isol = 0;  // ISOLX = ISOLY = ISOLZ
  int32_t liter = 300;
  float relax = 0.0f;  // OVRRLX
  // Holds only for symmetric sets, so the rows that set it use Diffusion. In an upwind set AW
  // carries an extra 0.8 that the neighbour's AE lacks, and rebuilding would change the solution.
  bool recip = false;  // the minus links rebuilt from the plus links
};

// The case's name stands for it in test listings (instead of its bytes).
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SolverMethods : public testing_support::SolverRun,
                      public ::testing::WithParamInterface<Case> {};

// lay_out must come first: it resets the global state, refills F and sets FIXVAL and TLPXN, which
// later steps read. The set must be final before load copies it into F.
TEST_P(SolverMethods, CorrectionEqualsTheManufacturedSolution) {
  const Case& c = GetParam();
  lay_out(c.nx, c.ny, c.whole ? c.nz : 1);
  ManufacturedSet m = make_set(c.kind, c.nx, c.ny, c.whole ? c.nz : 1, c.cyclic, 17);
  // Adds 1e10 to AP and 1e10*X* to SU, so X* still solves the set while the coefficients span some
  // ten orders of magnitude. With 6*5*4 = 120 cells the fixed ones are 2, 60 and 119.
  if (c.fixed) testing_support::fix_cells(m, {2, m.cells() / 2, m.cells() - 1}, FIXVAL);
  // For 120 cells these are 8, 40 and 111. The list is kept because the equations and the cell
  // flags must name the same cells.
  const std::initializer_list<int32_t> solid_cells = {8, m.cells() / 3, m.cells() - 9};
  if (c.solid) {
    testing_support::make_solid(m, solid_cells);
    // make_solid only cuts the links in the equations. The solver sees a solid cell through bit 13
    // of its flag word, which lay_out left at zero.
    for (int32_t cell : solid_cells) set_word_int(L0FACE + cell, 1 << 13);
  }
  load(m, c.whole);
  // The wrap-round links already sit in AE of the last column and AW of the first. This call
  // supplies the stores and slab marks that declare the run cyclic.
  if (c.cyclic) make_x_cyclic();
  if (c.whole) set_whole_field(kVar);
  ISOLX = ISOLY = ISOLZ = c.isol;
  OVRRLX = c.relax;
  RECIP = c.recip;
  LITER[kVar] = c.liter;
  RESREF[kVar] = 0.0f;  // every iteration runs
  // ENDIT also carries the method code, so it is cleared before the switch, which may overwrite
  // it. TLPXN(k) is -1000 - 10k, so TLPXN(2) is -1020.
  ENDIT[kVar] = 0.0f;
  switch (c.method) {
    case Method::Builtin: break;
    case Method::CongrdCr: ENDIT[kVar] = TLPXN(1); break;
    case Method::CongrdSip: ENDIT[kVar] = TLPXN(2); break;
    // Shares its ENDIT code with CongrdCr; JACOB alone tells the two apart.
    case Method::CongrdJacobi:
      ENDIT[kVar] = TLPXN(1);
      JACOB = true;
      break;
    // ENDIT stays zero here, so the word in CSG[3] makes the choice.
    case Method::CongrdWord: CSG[3] = "CNGR"; break;
    case Method::Cggr: ENDIT[kVar] = TLPXN(5); break;
    case Method::Crgr: ENDIT[kVar] = TLPXN(6); break;
    case Method::Gauss:
      USOLVE = true;
      USEGRX = true;
      CSG[3] = "GAUS";
      break;
  }

  SOLVER(kVar, c.nx, c.ny, c.whole ? c.nz : 1);

  const std::vector<double> x = solution(c.whole ? K3PHI : KD7, m.cells());
  const std::vector<double> zero(x.size(), 0.0);
  // Both sums use the double-precision set in m, not the words in F, so nothing SOLVER does to its
  // stores can affect them. At zero the sum is just that of |SU|.
  const double before = m.residual_sum(zero), after = m.residual_sum(x);
  std::printf("[ residual ] %-34s %10.3e -> %10.3e (reduction %8.1e)\n", c.name, before, after,
              after / before);
  // The bound is relative to the largest |X*| but never tighter than 2.0e-4. The printed residuals
  // decide nothing.
  EXPECT_LE(max_error(m, x), 2.0e-4 * std::max(1.0, max_abs(m.xstar))) << c.name;
}

// The values after whole are cyclic, fixed, solid, isol, liter, relax and recip. A row ending
// "true, false, false, false, 0, 600" is thus a whole-field one with 600 iterations. Equal sizes
// with whole true and false, as in the 9*1*1 rows, test different stores.
const Case kCases[] = {
    // Built-in iteration.
    {"builtin 3d diffusion", Method::Builtin, Kind::Diffusion, 6, 5, 4, true},
    {"builtin 3d upwind", Method::Builtin, Kind::Upwind, 6, 5, 4, true},
    {"builtin 3d anisotropic", Method::Builtin, Kind::Anisotropic, 6, 5, 4, true, false, false,
     false, 0, 600},
    {"builtin 3d blocks", Method::Builtin, Kind::Upwind, 6, 5, 4, true, false, false, false, 1},
    {"builtin 2d slab diffusion", Method::Builtin, Kind::Diffusion, 8, 7, 1, false},
    {"builtin 2d slab upwind", Method::Builtin, Kind::Upwind, 8, 7, 1, false},
    {"builtin 2d slab blocks", Method::Builtin, Kind::Upwind, 8, 7, 1, false, false, false,
     false, 2},
    {"builtin 2d field x-z", Method::Builtin, Kind::Upwind, 8, 1, 6, true},
    {"builtin 2d field y-z", Method::Builtin, Kind::Upwind, 1, 8, 6, true},
    {"builtin 1d x", Method::Builtin, Kind::Upwind, 9, 1, 1, true},
    {"builtin 1d y", Method::Builtin, Kind::Upwind, 1, 9, 1, true},
    {"builtin 1d z", Method::Builtin, Kind::Upwind, 1, 1, 9, true},
    {"builtin 1d z shortcut", Method::Builtin, Kind::Upwind, 1, 1, 9, true, false, false, false,
     1},
    {"builtin slab row", Method::Builtin, Kind::Upwind, 9, 1, 1, false},
    {"builtin slab column", Method::Builtin, Kind::Upwind, 1, 9, 1, false},
    {"builtin 3d x-cyclic", Method::Builtin, Kind::Diffusion, 6, 5, 4, true, true},
    {"builtin 3d x-cyclic blocks", Method::Builtin, Kind::Upwind, 6, 5, 4, true, true, false,
     false, 1},
    {.name = "builtin 3d x-cyclic recip", .method = Method::Builtin, .kind = Kind::Diffusion,
     .nx = 6, .ny = 5, .nz = 4, .whole = true, .cyclic = true, .recip = true},
    {"builtin 2d slab x-cyclic", Method::Builtin, Kind::Upwind, 8, 7, 1, false, true},
    {"builtin 1d x-cyclic", Method::Builtin, Kind::Diffusion, 9, 1, 1, true, true},
    {"builtin slab row x-cyclic", Method::Builtin, Kind::Diffusion, 9, 1, 1, false, true},
    {"builtin 3d fixed cells", Method::Builtin, Kind::Upwind, 6, 5, 4, true, false, true},
    {"builtin 3d solid cells", Method::Builtin, Kind::Upwind, 6, 5, 4, true, false, false, true,
     1},
    // CONGRD.
    {"congrd lu-cr 3d upwind", Method::CongrdCr, Kind::Upwind, 6, 5, 4, true},
    {"congrd lu-cr 3d anisotropic", Method::CongrdCr, Kind::Anisotropic, 6, 5, 4, true},
    {"congrd lu-cr 2d slab", Method::CongrdCr, Kind::Upwind, 8, 7, 1, false},
    {"congrd lu-cr 2d field x-z", Method::CongrdCr, Kind::Upwind, 8, 1, 6, true},
    {"congrd lu-cr 2d field y-z", Method::CongrdCr, Kind::Upwind, 1, 8, 6, true},
    {"congrd lu-cr 1d z", Method::CongrdCr, Kind::Upwind, 1, 1, 9, true},
    {"congrd lu-cr 1d x", Method::CongrdCr, Kind::Upwind, 9, 1, 1, true},
    {"congrd lu-cr 3d x-cyclic", Method::CongrdCr, Kind::Upwind, 6, 5, 4, true, true},
    {.name = "congrd lu-cr 3d x-cyclic recip", .method = Method::CongrdCr,
     .kind = Kind::Diffusion, .nx = 6, .ny = 5, .nz = 4, .whole = true, .cyclic = true,
     .recip = true},
    {"congrd lu-cr 3d fixed cells", Method::CongrdCr, Kind::Upwind, 6, 5, 4, true, false, true},
    {"congrd word cngr 3d", Method::CongrdWord, Kind::Diffusion, 6, 5, 4, true},
    {"congrd sip 3d blocks", Method::CongrdSip, Kind::Upwind, 6, 5, 4, true, false, false, false,
     1, 400},
    {"congrd sip 2d slab", Method::CongrdSip, Kind::Diffusion, 8, 7, 1, false, false, false,
     false, 0, 400},
    {"congrd sip 3d x-cyclic", Method::CongrdSip, Kind::Diffusion, 6, 5, 4, true, true, false,
     false, 1, 400},
    {"congrd jacobi-cr 3d", Method::CongrdJacobi, Kind::Upwind, 6, 5, 4, true},
    {"congrd jacobi-cr 2d slab", Method::CongrdJacobi, Kind::Upwind, 8, 7, 1, false},
    {"congrd slab row", Method::CongrdCr, Kind::Upwind, 9, 1, 1, false},
    // Diagonally preconditioned CG (symmetric sets) and CR, Gauss-Seidel.
    {"gxcggr 3d diffusion", Method::Cggr, Kind::Diffusion, 6, 5, 4, true},
    {"gxcggr 3d anisotropic", Method::Cggr, Kind::Anisotropic, 6, 5, 4, true},
    {"gxcggr 2d slab", Method::Cggr, Kind::Diffusion, 8, 7, 1, false},
    {"gxcggr 3d x-cyclic", Method::Cggr, Kind::Diffusion, 6, 5, 4, true, true},
    {"gxcggr slab row", Method::Cggr, Kind::Diffusion, 9, 1, 1, false},
    {"gxcrgr 3d upwind", Method::Crgr, Kind::Upwind, 6, 5, 4, true, false, false, false, 0, 400},
    {"gxcrgr 2d slab upwind", Method::Crgr, Kind::Upwind, 8, 7, 1, false, false, false, false, 0,
     400},
    {"gxcrgr 3d x-cyclic", Method::Crgr, Kind::Upwind, 6, 5, 4, true, true, false, false, 0, 400},
    {"gxgaus 3d diffusion", Method::Gauss, Kind::Diffusion, 6, 5, 4, true, false, false, false, 0,
     800},
    {"gxgaus 3d diffusion sor", Method::Gauss, Kind::Diffusion, 6, 5, 4, true, false, false,
     false, 0, 300, 1.6f},
};

// A set whose every source lies below TINY (the continuity errors of a small duct in kg/s) is
// solved as the same set at a larger scale: the correction is X* scaled alike, not nothing.
using TinySources = testing_support::SolverRun;

// The set is linear, so scaling X* and SU together while leaving AP and the links alone keeps the
// solution exact.
TEST_F(TinySources, AreSolvedAsAtAnyScale) {
  const double scale = 1.0e-12;
  for (const bool whole : {true, false}) {
    const int32_t nz = whole ? 4 : 1;
    lay_out(6, 5, nz);
    ManufacturedSet m = make_set(Kind::Upwind, 6, 5, nz, false, 23);
    for (int32_t c = 1; c <= m.cells(); ++c) {
      m.xstar[c] *= scale;
      m.su[c] *= scale;
      // Guards the premise: if a source reached TINY (1e-10), the test would no longer cover the
      // case it is meant for.
      ASSERT_LT(std::fabs(m.su[c]), TINY) << c;
    }
    load(m, whole);
    if (whole) set_whole_field(kVar);
    // ENDIT at zero with no method word set gives the same controls as the Builtin rows.
    LITER[kVar] = 300;
    RESREF[kVar] = 0.0f;
    ENDIT[kVar] = 0.0f;
    SOLVER(kVar, 6, 5, nz);
    const std::vector<double> x = solution(whole ? K3PHI : KD7, m.cells());
    // Unlike the table test, the bound has no floor of 1.0. With one, a correction of all zeros
    // would pass, its error being only about 1e-12.
    EXPECT_LE(max_error(m, x), 2.0e-4 * max_abs(m.xstar)) << (whole ? "whole field" : "slab");
  }
}

// GoogleTest accepts only letters, digits and underscores here and needs unique names, so two rows
// must not differ in punctuation alone.
INSTANTIATE_TEST_SUITE_P(Table, SolverMethods, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string s = info.param.name;
                           // "builtin 3d x-cyclic" becomes "builtin_3d_x_cyclic". The cast is
                           // needed because isalnum is undefined for negative char values.
                           for (char& ch : s)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return s;
                         });

}  // namespace
}  // namespace braxo
