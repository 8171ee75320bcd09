// SOLVER as a driver: the choice of method, the hooks, the end stages, the run-time changes of
// its settings, the monitor print-outs, and the refusal of bad input.
#include "solvers/solver_driver.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "control/dispatcher.hpp"
#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/run_state.hpp"
#include "solvers/congrd.hpp"
#include "solvers/diagonal_solvers.hpp"
#include "solvers/equation_sets.hpp"
#include "solvers/field_loops.hpp"
#include "solvers/plane_block_correction.hpp"
#include "solvers/solver_fixture.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo {
namespace {

using testing_support::Kind;
using testing_support::make_set;
using testing_support::ManufacturedSet;
using testing_support::RecordedUnit;

constexpr int kResultUnit = 40;
constexpr int kScreenFile = 41;

class SolverDriver : public testing_support::SolverRun {
 protected:
  void TearDown() override {
    talpex_entry = nullptr;
    SolverRun::TearDown();
  }
  // A 4x3x3 run with a diffusion set in both the slab and the whole-field stores.
  ManufacturedSet prepared(int32_t nx = 4, int32_t ny = 3, int32_t nz = 3) {
    lay_out(nx, ny, nz);
    ManufacturedSet m = make_set(Kind::Diffusion, nx, ny, nz, false, 2);
    load(m, true);
    ManufacturedSet slab = make_set(Kind::Diffusion, nx, ny, 1, false, 2);
    load(slab, false);
    LITER[kVar] = 5;
    return m;
  }
  // The first-phase set copied to the second-phase stores.
  void copy_to_phase_two() {
    const int32_t from[] = {IPAP, IPSU, IPAE, IPAW, IPAN, IPAS, IPAH, IPAL};
    const int32_t to[] = {IPAP2, IPSU2, IPAE2, IPAW2, IPAN2, IPAS2, IPAH2, IPAL2};
    for (int k = 0; k < 8; ++k) solver_loops::copy(&F[to[k]], &F[from[k]], NXNYNZ);
  }
};

// The method chosen for a variable by its ENDIT, CSG(3), the point-by-point switch, MIGL and the
// call's slabs; the solvers that take over leave their own lower-case name in NAMSUB, the
// built-in path ends with NAMFUN "e2solv".
TEST_F(SolverDriver, MethodChoiceTable) {
  struct Row {
    const char* name;
    int endit;  // n of TLPXn, 0 for a plain ENDIT of 0.0
    const char* csg3;
    bool pbp;
    int32_t n;
    bool whole;
    bool migl_before;
    const char* namsub;  // expected NAMSUB after the call
    bool builtin;        // the built-in path ran (NAMFUN "e2solv")
    bool migl_after;
  };
  const Row rows[] = {
      {"TLPX1 to CONGRD", 1, "", false, kVar, true, false, "congrd", false, false},
      {"TLPX2 to CONGRD", 2, "", false, kVar, true, false, "congrd", false, false},
      {"CNGR word to CONGRD", 0, "CNGR", false, kVar, true, false, "congrd", false, false},
      {"TLPX1 point-by-point stays built in", 1, "", true, kVar, false, false, "SOLVER", true,
       false},
      {"W1 slab call with TLPX1 stays built in", 1, "", false, 7, false, false, "SOLVER", true,
       false},
      {"W1 whole field with TLPX1 to CONGRD", 1, "", false, 7, true, false, "congrd", false,
       false},
      {"TLPX5 to GXCGGR", 5, "", false, kVar, true, false, "gxcggr", false, false},
      {"TLPX5 point-by-point to GXCGGR", 5, "", true, kVar, false, false, "gxcggr", false, false},
      {"TLPX6 to GXCRGR", 6, "", false, kVar, true, false, "gxcrgr", false, false},
      {"MIGL left on skips the table", 1, "", false, kVar, true, true, "SOLVER", true, false},
      {"TLPX3 sets MIGL, the multigrid hands back", 3, "", false, kVar, true, false, "SOLVER",
       true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    prepared();
    const int32_t n = row.n;
    LITER[n] = 5;
    ISLN[n] = 2 * (row.whole ? 5 : 1) * (row.pbp ? 7 : 1);
    ENDIT[n] = row.endit == 0 ? 0.0f : TLPXN(row.endit);
    CSG[3] = row.csg3;
    MIGL = row.migl_before;
    NAMSUB = "";
    NAMFUN = "";
    SOLVER(n, NX, NY, row.whole ? (n == 7 ? NZ - 1 : NZ) : 1);
    EXPECT_EQ(NAMSUB.trimmed(), row.namsub);
    EXPECT_EQ(NAMFUN == "e2solv", row.builtin);
    EXPECT_EQ(static_cast<bool>(MIGL), row.migl_after);
    EXPECT_EQ(MPHI, n);
  }
}

TEST_F(SolverDriver, NosolvWritesOneLineAndChangesNothing) {
  prepared();
  RecordedUnit result(kResultUnit);
  LUPRT = result.unit();
  NOSOLV = true;
  SOLVER(kVar, NX, NY, 1);
  EXPECT_TRUE(std::isnan(F[KD7 + 1]));
  EXPECT_EQ(MPHI, kVar);
  EXPECT_EQ(result.records(), std::vector<std::string>{" quit solver because nosolv = t"});
}

// Variable 1 is never clipped; another variable's correction is clipped to +-VARMAX unless
// VARMIN is at least 1.0E10.
TEST_F(SolverDriver, CorrectionClipping) {
  struct Row {
    int32_t n;
    float varmin;
    bool clipped;
  };
  for (const Row& row : {Row{kVar, 0.0f, true}, Row{kVar, 1.0e10f, false}, Row{1, 0.0f, false}}) {
    SCOPED_TRACE(::testing::Message() << "variable " << row.n << " varmin " << row.varmin);
    const ManufacturedSet m = prepared();
    set_whole_field(row.n);
    LITER[row.n] = 100;
    VARMIN[row.n] = row.varmin;
    VARMAX[row.n] = 0.2f;
    SOLVER(row.n, NX, NY, NZ);
    float largest = 0.0f;
    for (int32_t c = 1; c <= m.cells(); ++c) largest = std::max(largest, std::fabs(F[K3PHI + c]));
    if (row.clipped) {
      EXPECT_EQ(largest, 0.2f);
    } else {
      EXPECT_GT(largest, 0.5f);
    }
  }
}

// A limit of exactly 1.0E10 is no limit, as in CLIPNXY: a correction beyond it is left alone,
// while a limit just inside it clips.
TEST_F(SolverDriver, CorrectionLimitOfExactlyBoundOffIsNone) {
  for (const float varmax : {1.0e10f, 0.99e10f}) {
    SCOPED_TRACE(::testing::Message() << "varmax " << varmax);
    const ManufacturedSet m = prepared();
    set_whole_field(kVar);
    LITER[kVar] = 100;
    VARMIN[kVar] = 0.0f;
    VARMAX[kVar] = varmax;
    for (int32_t c = 1; c <= m.cells(); ++c) F[IPSU + c] *= 1.0e11f;  // corrections near 1E11
    SOLVER(kVar, NX, NY, NZ);
    float largest = 0.0f;
    for (int32_t c = 1; c <= m.cells(); ++c) largest = std::max(largest, std::fabs(F[K3PHI + c]));
    if (varmax == 1.0e10f) {
      EXPECT_GT(largest, 2.0e10f);
    } else {
      EXPECT_EQ(largest, varmax);
    }
  }
}

// "TEM%" gives its correction to the stored "TEMC" at an output sweep, slab by slab.
TEST_F(SolverDriver, PercentVariableCopiesItsCorrection) {
  for (bool output : {false, true}) {
    SCOPED_TRACE(output ? "output sweep" : "ordinary sweep");
    prepared();
    set_whole_field(kVar);
    NAME[kVar] = "TEM%";
    NAME[18] = "TEMC";
    store_variable(18, copy_store);
    output_sweep = output;
    SOLVER(kVar, NX, NY, NZ);
    for (int32_t c = 1; c <= NXNYNZ; ++c) {
      if (output) {
        ASSERT_EQ(F[copy_store + c], F[K3PHI + c]) << c;
      } else {
        ASSERT_TRUE(std::isnan(F[copy_store + c])) << c;
      }
    }
  }
}

// A user routine at group 8 section 14 that leaves USER true has solved the variable: no
// built-in solution and no clipping. One that clears USER gets the built-in solution.
TEST_F(SolverDriver, UserSolverHook) {
  for (bool keeps : {true, false}) {
    SCOPED_TRACE(keeps ? "user solves" : "user declines");
    const ManufacturedSet m = prepared();
    set_whole_field(kVar);
    USOLVE = true;
    USETLX = true;
    VARMIN[kVar] = 0.0f;
    VARMAX[kVar] = 0.5f;
    LITER[kVar] = 100;
    talpex_entry = keeps ? +[] {
      for (int32_t c = 1; c <= NXNYNZ; ++c) F[K3PHI + c] = 7.0f;
      USER = true;
    }
                         : +[] { USER = false; };
    SOLVER(kVar, NX, NY, NZ);
    EXPECT_EQ(IGR, 8);
    EXPECT_EQ(ISC, 14);
    if (keeps) {
      for (int32_t c = 1; c <= m.cells(); ++c) ASSERT_EQ(F[K3PHI + c], 7.0f);
    } else {
      for (int32_t c = 1; c <= m.cells(); ++c) ASSERT_LE(std::fabs(F[K3PHI + c]), 0.5f);
    }
  }
}

// Over-relaxation by 50 makes every second iteration diverge: the first three divergent
// iterations switch off the block corrections of x, then y, then z, the fourth ends the
// iterations.
TEST_F(SolverDriver, DivergenceSwitchesBlockCorrectionsOffInTurn) {
  lay_out(4, 4, 1);
  const ManufacturedSet m = make_set(Kind::Diffusion, 4, 4, 1, false, 6);
  load(m, false);
  ISOLX = ISOLY = ISOLZ = 1;
  ENDIT[kVar] = -50.0f;
  RESREF[kVar] = 1.0e-30f;
  LITER[kVar] = 100;
  SOLVER(kVar, 4, 4, 1);
  EXPECT_EQ(ISOLX, 0);
  EXPECT_EQ(ISOLY, 0);
  EXPECT_EQ(ISOLZ, 0);
  EXPECT_EQ(ITRN, 8);
}

// A second-phase whole-field variable solved by GXCGGR after a slab-wise variable: the solver
// reads the flags and the equation set of this variable.
TEST_F(SolverDriver, DiagonalSolverTakesTheVariablesOwnSet) {
  const ManufacturedSet m = prepared();
  copy_to_phase_two();
  for (int32_t c = 1; c <= NXNYNZ; ++c) F[IPSU + c] = 0.0f;  // the first-phase set is not it
  set_whole_field(kVar);
  ITERMS[kVar] = 5;  // not a first-phase variable
  ENDIT[kVar] = TLPXN(5);
  LITER[kVar] = 200;
  SLBSOL = true;  // left by the previous variable
  INDVAR = 3;
  SOLVER(kVar, NX, NY, NZ);
  EXPECT_FALSE(SLBSOL);
  EXPECT_EQ(INDVAR, kVar);
  EXPECT_LE(max_error(m, solution(K3PHI, m.cells())), 1.0e-4);
}

// The solid-cell rule of a slab call reads the flags of the current slab.
TEST_F(SolverDriver, SlabCallTestsTheCurrentSlabsSolidCells) {
  lay_out(4, 3, 3);
  set_word_int(L0FACE + 12 + 5, 1 << 13);  // cell 5 of slab 2
  IZSTEP = 2;
  L0FACZ = L0FACE + 12;
  set_range(solver_set, 4, 3, 1, false);
  EXPECT_TRUE(block_correction_skips(5));
  EXPECT_FALSE(block_correction_skips(6));
  set_range(solver_set, 4, 3, 3, true);
  EXPECT_FALSE(block_correction_skips(5));
  EXPECT_TRUE(block_correction_skips(17));
}

// With RECIP in an x-cyclic run the periodic west link of every slab is the east link of the
// same slab's last column.
TEST_F(SolverDriver, ReciprocalLinksOfCyclicSlabsComeFromTheSameSlab) {
  lay_out(4, 3, 3);
  make_x_cyclic();
  for (int32_t c = 1; c <= 36; ++c) {
    F[IPAE + c] = static_cast<float>(c);
    F[IPAN + c] = F[IPAH + c] = F[IPAP + c] = 1.0f;
  }
  RECIP = true;
  EquationSet& e = solver_set;
  set_range(e, 4, 3, 3, true);
  select_coefficients(e, true, true);
  prepare_links(e, kVar);
  for (int32_t k = 0; k < 3; ++k) {
    for (int32_t iy = 1; iy <= 3; ++iy) {
      EXPECT_EQ(F[IPAW + k * 12 + iy], F[IPAE + k * 12 + 9 + iy]) << "slab " << k + 1;
    }
  }
}

// The monitor of the built-in iteration on the screen unit: title, heading, plot lines.
TEST_F(SolverDriver, MonitorHeaderOfTheBuiltInIteration) {
  prepared();
  RecordedUnit result(kResultUnit), screen(kScreenFile);
  LUPRT = result.unit();
  LUSCRN = screen.unit();
  set_whole_field(kVar);
  LITER[kVar] = -20;
  UWATCH = true;
  TSTSWP = 1;
  SOLVER(kVar, NX, NY, NZ);
  EXPECT_EQ(LUPRT, result.unit());
  const std::vector<std::string> lines = screen.records();
  ASSERT_EQ(lines.size(), 11u);
  const std::vector<std::string> head = {
      "        PRINT-OUT FROM THE LINEAR SOLVER.",
      "     MPHI=    16   IZSTEP=     1   ISWEEP=     1    ISTEP=     1",
      "   RESREF= 0.000000E+00    ENDIT= 0.000000E+00",
      "    isolx=     0    isoly=     0    isolz=     0   isolbk=     0",
      "   litmax=      20",
      "   ovrrlx= 0.000000E+00",
      " LOG10s of normalised residuals -------->",
      "                             it.no. value",
  };
  for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(lines[i], head[i]) << i;
  const std::regex plot(R"(^   (10|20) [ -]0\.\d{3}E[+-]\d{2} :.{43}[:r]$)");
  EXPECT_TRUE(std::regex_match(lines[8], plot)) << lines[8];
  EXPECT_TRUE(std::regex_match(lines[9], plot)) << lines[9];
  EXPECT_EQ(lines[10], " solver operation ended for this variable");
}

// CONGRD's print-out: one spot-value line per iteration when LITMAX is 20; with UWATCH the
// heading and the closing line.
TEST_F(SolverDriver, CongrdSpotValueAndClosingLines) {
  for (bool watch : {false, true}) {
    SCOPED_TRACE(watch ? "watch" : "spot values");
    prepared();
    RecordedUnit screen(kScreenFile);
    LUSCRN = screen.unit();
    set_whole_field(kVar);
    ENDIT[kVar] = TLPXN(1);
    LITER[kVar] = -20;
    TSTSWP = 1;
    UWATCH = watch;
    IXMON = 2, IYMON = 3, IZMON = 2;
    SOLVER(kVar, NX, NY, NZ);
    const float spot = F[K3PHI + 1 * 3 + 3 + 12];
    const float ratio = solver_loops::sum_abs(&F[K3BB], NXNYNZ) / (TINY + 0.0f);
    const std::vector<std::string> lines = screen.records();
    EXPECT_EQ(lines[0], "         Print-Out From The LU-CR Solver.");
    if (!watch) {
      ASSERT_EQ(lines.size(), 23u);
      const std::regex spot_line(
          R"(^ SPOT VAL=[ -]\d\.\d{3}E[+-]\d{2} RES/RESREF=[ -]\d\.\d{3}E[+-]\d{2}$)");
      for (size_t i = 3; i < lines.size(); ++i) EXPECT_TRUE(std::regex_match(lines[i], spot_line));
      EXPECT_EQ(lines.back(),
                recio::format_text("(1X,'SPOT VAL=',1P,E10.3,1X,'RES/RESREF=',1P,E10.3)",
                                   {spot, ratio}));
    } else {
      ASSERT_EQ(lines.size(), 3u + 4u + 20u + 1u);
      EXPECT_EQ(lines[3], "    Isolx=     0 Isoly   =     0    Isolz=     0 Isolbk  =     0");
      EXPECT_EQ(lines[4], "   LITMAX=      20");
      EXPECT_EQ(lines[5], " LOG10s of Normalised Residuals -------->");
      EXPECT_EQ(lines[6], "                              It.No.Value");
      EXPECT_EQ(lines.back(), " Solver operation ended. ITER =   20");
    }
  }
}

// The debug window prints the numbered chapters and the solution still comes out right.
TEST_F(SolverDriver, DebugChaptersRunThrough) {
  for (int32_t endit : {0, 1, 2}) {
    SCOPED_TRACE(::testing::Message() << "TLPX" << endit);
    const ManufacturedSet m = prepared(5, 4, 3);
    RecordedUnit result(kResultUnit);
    LUPRT = LUSCRN = result.unit();
    make_x_cyclic();
    set_whole_field(kVar);
    ENDIT[kVar] = endit == 0 ? 0.0f : TLPXN(endit);
    LITER[kVar] = -200;
    DBGPHI[kVar] = true;
    ISWDB1 = ISTDB1 = IZDB1 = IZPRF = 1;
    ISWDB2 = ISTDB2 = IZDB2 = IZPRL = 3;
    DBSOL1 = DBSOL2 = DBSOL3 = FLAG = TEST = HIGHLO = true;
    TSTSWP = 1;
    ISOLX = ISOLY = ISOLZ = 2;
    IXMON = IYMON = IZMON = 2;
    SOLVER(kVar, NX, NY, NZ);
    EXPECT_LE(max_error(m, solution(K3PHI, m.cells())), 1.0e-3);
    const std::vector<std::string> lines = result.records();
    auto has = [&](const std::string& text) {
      for (const std::string& l : lines)
        if (l.find(text) != std::string::npos) return true;
      return false;
    };
    if (endit == 0) {
      for (const char* heading : {"start of chapter 2.1", "start of chapter 2.2",
                                  "start of chapter 2.4", "start of chapter 3",
                                  "start of chapter 4", "start of chapter 7",
                                  "debug from sol1 for x-direction", "maximum  & minimum"})
        EXPECT_TRUE(has(heading)) << heading;
    } else {
      EXPECT_TRUE(has("3D coefficients arranged Slab-by-Slab"));
      EXPECT_TRUE(has("F-values after first iteration:"));
    }
  }
}

// The conjugate-gradient and conjugate-residual solvers chosen by their codes end as soon as the
// residual sum of the set meets RESREF (a thousandth of the sum at X = 0 here), long before
// LITER; with RESREF 0 they make every iteration.
TEST_F(SolverDriver, ConjugateSolversChosenByTheirCodesEndAtTheResidualReference) {
  const struct {
    const char* name;
    int code;
    const int32_t& iterations;
  } rows[] = {{"GXCGGR", 5, cg_iterations}, {"GXCRGR", 6, cr_iterations}};
  constexpr int32_t kLiter = 300;
  for (const auto& row : rows) {
    for (const bool reference : {true, false}) {
      SCOPED_TRACE(std::string(row.name) + (reference ? " to RESREF" : " without RESREF"));
      const ManufacturedSet m = prepared(10, 9, 8);
      set_whole_field(kVar);
      ENDIT[kVar] = TLPXN(row.code);
      LITER[kVar] = kLiter;
      const double start = m.residual_sum(std::vector<double>(m.cells() + 1, 0.0));
      RESREF[kVar] = reference ? static_cast<float>(1.0e-3 * start) : 0.0f;
      SOLVER(kVar, NX, NY, NZ);
      const double end = m.residual_sum(solution(K3PHI, m.cells()));
      if (reference) {
        EXPECT_LT(row.iterations, kLiter / 3);
        EXPECT_LE(end, 1.01 * RESREF[kVar]);
        EXPECT_GT(end, 1.0e-2 * RESREF[kVar]) << "went on after meeting RESREF";
      } else {
        EXPECT_EQ(row.iterations, kLiter);
      }
    }
  }
}

// Bad input stops the run with a message and writes nothing out of bounds: a monitor cell
// outside the grid, too little room for CONGRD's work arrays (a one-dimensional whole field
// with the room a layout gives when x and y are missing), no user-reserved block for GXCGGR.
TEST_F(SolverDriver, BadInputStopsInOrder) {
  struct Row {
    const char* name;
    void (*arrange)(SolverDriver&);
    const char* message;  // second line of the report
  };
  const Row rows[] = {
      {"monitor cell outside the grid",
       [](SolverDriver&) {
         ENDIT[kVar] = TLPXN(1);
         LITER[kVar] = -20;
         TSTSWP = 1;
         IXMON = 9, IYMON = 1, IZMON = 1;
       },
       "            CONGRD: the monitor cell lies"},
      {"short room after K3BB",
       [](SolverDriver&) {
         ENDIT[kVar] = TLPXN(1);
         solver_room_end_whole = K3BB + NXNYNZ + 12 * NXNYNZ;
       },
       "          CONGRD: too little room for the"},
      {"no user-reserved block",
       [](SolverDriver&) {
         ENDIT[kVar] = TLPXN(5);
         NFUSER = 0;
       },
       "         GXCGGR needs 3*NTOT words of the"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    prepared(1, 1, 9);
    RecordedUnit result(kResultUnit);
    LUPRT = LUSCRN = result.unit();
    set_whole_field(kVar);
    row.arrange(*this);
    const int32_t room_end = solver_room_end_whole;
    EXPECT_THROW(SOLVER(kVar, 1, 1, 9), ProgramStop);
    for (int32_t i = 1; i <= 9; ++i) ASSERT_TRUE(std::isnan(F[K3PHI + i])) << i;
    ASSERT_TRUE(std::isnan(F[room_end + 1]));
    for (int32_t i = 1; i <= 27; ++i) ASSERT_TRUE(std::isnan(F[L0USER + i]));
    const std::vector<std::string> lines = result.records();
    bool found = false;
    for (const std::string& line : lines) found = found || line == row.message;
    EXPECT_TRUE(found) << row.message;
  }
}

}  // namespace
}  // namespace braxo
