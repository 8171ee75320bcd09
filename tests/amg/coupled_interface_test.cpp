// The coupled-solver interface MIGGR on fabricated coefficient stores: the RARUR settings and the
// variables handed over, the records and stores, the face areas, the operator rows of HYDRO,
// KEMODL and single variables against rows computed by hand, the sequence check, the field
// update, the operator print and dump, and the stops.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "amg/coupled_fixture.hpp"
#include "amg/library_driver.hpp"
#include "assembly/continuity.hpp"
#include "window/monitor/monitor_state.hpp"

namespace braxo::testing_support {
namespace {

using namespace stdvar;

// The coefficients of one equation as the test fabricated them (before MIGGR rewrites them):
// cells from 1; links per axis, plus and minus side.
struct Equation {
  std::vector<float> ap, su, plus[3], minus[3];
};

// The stores MIGGR reads for the equation being solved.
struct Stores {
  int32_t ap, su, plus[3], minus[3];
};
Stores stores() {
  if (NZ == 1) return {KAP, KSU, {KAE, KAN, 0}, {KAW, KAS, 0}};
  return {IPAP, IPSU, {IPAE, IPAN, IPAH}, {IPAW, IPAS, IPAL}};
}

class CoupledInterface : public CoupledRun {
 protected:
  // Fills the equation's stores with distinct values: positive links 1 + 0.1 axis + 0.01 c
  // (+ 0.5 on the minus side), AP = ap0 + 0.001 c, SU from `source`.
  template <class Source>
  Equation fill(float ap0, Source source) {
    const Stores s = stores();
    const int32_t counts[3] = {NX, NY, NZ};
    Equation e;
    e.ap.assign(cells() + 1, 0.0f);
    e.su.assign(cells() + 1, 0.0f);
    for (int a = 0; a < 3; ++a) e.plus[a] = e.minus[a] = e.ap;
    for (int32_t c = 1; c <= cells(); ++c) {
      e.ap[c] = at(s.ap, c) = ap0 + 0.001f * c;
      e.su[c] = at(s.su, c) = source(c);
      for (int a = 0; a < 3; ++a) {
        if (counts[a] <= 1) continue;
        e.plus[a][c] = at(s.plus[a], c) = 1.0f + 0.1f * a + 0.01f * c;
        e.minus[a][c] = at(s.minus[a], c) = 1.5f + 0.1f * a + 0.01f * c;
      }
    }
    return e;
  }

  // The face areas of the velocity cells, through group 8 section 16 slab by slab: east faces
  // 0.5 + 0.01 c, north 0.25 + 0.02 c, high 0.75 + 0.005 c.
  void face_areas() {
    const int32_t nxny = NX * NY;
    IAEX = kStores + 30000, IANY = kStores + 31000, IAHZ = kStores + 32000;
    KDVL = kStores + 33000;
    const struct {
      int32_t n, store;
      float a0, slope;
      bool active;
    } faces[3] = {{U1, IAEX, 0.5f, 0.01f, NX > 1}, {V1, IANY, 0.25f, 0.02f, NY > 1},
                  {W1, IAHZ, 0.75f, 0.005f, NZ > 1}};
    for (const auto& f : faces) {
      if (!f.active) continue;
      for (IZSTEP = 1; IZSTEP <= NZ; ++IZSTEP) {
        for (int32_t i = 1; i <= nxny; ++i)
          F[f.store + i] = f.a0 + f.slope * (i + nxny * (IZSTEP - 1));
        INDVAR = f.n;
        MIGGR(8, 16);
      }
    }
    IZSTEP = 1;
  }
  static float area(int axis, int32_t c) {
    const float a0[3] = {0.5f, 0.25f, 0.75f}, slope[3] = {0.01f, 0.02f, 0.005f};
    return a0[axis] + slope[axis] * c + 1.0e-20f;
  }

  // The run set-up: the RARUR entries given, sections 0 and 3.
  void start(std::initializer_list<std::array<const char*, 3>> entries) {
    NSPDAT = 0;
    for (const auto& e : entries) rarur(e[0], e[1][0], e[2]);
    MIGGR(1, 0);
    MIGGR(1, 3);
  }
};

// Word of A: coupling `pos` (from 1) of stencil entry `entry` at cell (i, j, k).
struct Operator {
  const SavedOperator& op;
  float a(int pos, int entry, int i, int j, int k = 1) const {
    const int nc = op.header[4], npts = op.header[3], ni = op.header[0], nj = op.header[1];
    return op.a[static_cast<size_t>(pos - 1 + nc * (entry - 1 + npts * ((i - 1) + ni * (j - 1) + ni * nj * (k - 1))))];
  }
  float s(int pos, int i, int j, int k = 1) const {
    const int nv = op.header[5], ni = op.header[0], nj = op.header[1];
    return op.s[static_cast<size_t>(pos - 1 + nv * ((i - 1) + ni * (j - 1) + ni * nj * (k - 1)))];
  }
};

TEST_F(CoupledInterface, SolutionsOfTheRunAndTheVariablesHandedOver) {
  grid(4, 3, 1);
  MIGGR(1, 0);
  EXPECT_FALSE(MIGL);
  EXPECT_EQ(ISLN[U1], 6);

  rarur("SOLVED1", 'C', "HYDROGEN");
  ISLN[P1] = 30;  // already whole-field: stays so
  MIGGR(1, 0);
  EXPECT_TRUE(MIGL);
  EXPECT_TRUE(coupled_solver.hydro);
  for (int32_t n : {U1, V1, P1}) {
    EXPECT_EQ(ISLN[n], 30) << n;
    EXPECT_EQ(ENDIT[n], TLPX4) << n;
  }
  EXPECT_EQ(ISLN[W1], 6);
  EXPECT_EQ(ENDIT[W1], 0.0f);
  EXPECT_EQ(ISLN[R1], 6);
  EXPECT_EQ(ENDIT[R1], TLPX4);

  // No velocity of a direction with one cell; KEMODL; a variable by name.
  grid(1, 3, 4);
  for (int32_t n = 1; n <= NPHI; ++n) ISLN[n] = 6, ENDIT[n] = 0.0f;
  NSPDAT = 0;
  rarur("SOLVED2", 'C', "HYDRO");
  rarur("SOLVED3", 'C', "KEMODL");
  rarur("SOLVED5", 'C', "H1");
  MIGGR(1, 0);
  EXPECT_EQ(ISLN[U1], 6);
  EXPECT_EQ(ENDIT[U1], 0.0f);
  for (int32_t n : {V1, W1, P1}) EXPECT_EQ(ENDIT[n], TLPX4) << n;
  for (int32_t n : {KE, EP, H1}) {
    EXPECT_EQ(ISLN[n], 30) << n;
    EXPECT_EQ(ENDIT[n], TLPX3) << n;
  }
  // Records run to the highest entry that exists.
  EXPECT_EQ(coupled_solver.NMIGSL, 5);
}

// A solution the library cannot take stops the run when the settings are read, naming its
// entry: a name that is no solved variable (it would be left to the built-in solver without a
// word), a coupled system one of whose equations is not solved (the first sweep would stop on
// the sequence), a variable of two solutions (the second would never be used); and, when the
// stores are made, a grid whose coupled stores F cannot hold.
struct RefusedSolution {
  const char* what;
  std::vector<std::array<const char*, 3>> entries;
  int32_t unsolved;  // a variable stored, not solved (0: none)
  bool at_stores;    // the stop comes when the stores are made (F one word short)
  std::vector<std::string> lines;
};
void PrintTo(const RefusedSolution& c, std::ostream* os) { *os << c.what; }

class SolutionsItCannotTake : public CoupledInterface,
                              public ::testing::WithParamInterface<RefusedSolution> {};

TEST_P(SolutionsItCannotTake, StopAtTheStartNamingTheEntry) {
  const RefusedSolution& c = GetParam();
  grid(4, 3, 1);
  if (c.unsolved != 0) F[L0ISL + c.unsolved] = 0.0f;  // out of the solved variables' table
  NSPDAT = 0;
  for (const auto& e : c.entries) rarur(e[0], e[1][0], e[2]);
  std::vector<std::string> expected = c.lines;
  if (c.at_stores) {
    MIGGR(1, 0);
    // HYDRO's stores on 4 x 3 x 1: the operator 12 x 5 x 7 words, three vectors of 12 x 5, the
    // library's work; F ends one word short of them after the two records and lists.
    const int64_t hydro = 12 * 5 * 7 + 3 * 12 * 5 + MGSIZE(4, 3, 1, 5, 5, 1, 0, 0, 0, 0, kPrintUnit);
    NFMAX = static_cast<int32_t>(NFTOT + 2 * (RECORD_WORDS + LIST_WORDS) + hydro - 1);
    EXPECT_ANY_THROW(MIGGR(1, 3));
    expected.push_back("words needed " + std::to_string(hydro) + ", free " +
                       std::to_string(hydro - 1));
  } else {
    EXPECT_ANY_THROW(MIGGR(1, 0));
  }
  const std::vector<std::string> lines = printed();
  for (const std::string& line : expected) EXPECT_TRUE(has_line(lines, line)) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SolutionsItCannotTake,
    ::testing::Values(
        RefusedSolution{"name_of_no_variable",
                        {{"SOLVED1", "C", "HYDRO"}, {"SOLVED2", "C", "XX"}},
                        0,
                        false,
                        {"MIGGR: SOLVED2 = XX", "is neither HYDRO, KEMODL nor a solved",
                         "variable: RARUR cannot solve it."}},
        RefusedSolution{"stored_variable_not_solved",
                        {{"SOLVED3", "C", "H1"}},
                        stdvar::H1,
                        false,
                        {"MIGGR: SOLVED3 = H1", "is neither HYDRO, KEMODL nor a solved"}},
        RefusedSolution{"hydro_without_v1_solved",
                        {{"SOLVED1", "C", "HYDRO"}},
                        stdvar::V1,
                        false,
                        {"MIGGR: SOLVED1 = HYDRO", "needs V1 solved: the coupled",
                         "system has no equation for it."}},
        RefusedSolution{"kemodl_without_ep_solved",
                        {{"SOLVED1", "C", "KEMODL"}},
                        stdvar::EP,
                        false,
                        {"MIGGR: SOLVED1 = KEMODL", "needs EP solved: the coupled"}},
        RefusedSolution{"p1_in_two_solutions",
                        {{"SOLVED1", "C", "HYDRO"}, {"SOLVED2", "C", "P1"}},
                        0,
                        false,
                        {"MIGGR: SOLVED2 = P1", "P1 is solved by SOLVED1",
                         "already; a variable takes one solution."}},
        RefusedSolution{"stores_beyond_f",
                        {{"SOLVED1", "C", "H1"}, {"SOLVED2", "C", "HYDRO"}},
                        0,
                        true,
                        {"MIGGR: the coupled stores of SOLVED2",
                         "= HYDRO do not fit in F on this grid:",
                         "F-array too small. If your computer has"}}),
    [](const ::testing::TestParamInfo<RefusedSolution>& info) { return info.param.what; });

TEST_F(CoupledInterface, BannerRecordsListsAndStores) {
  grid(4, 3, 1);
  start({{"SOLVED1", "C", "HYDRO"},
         {"RESFAC1", "R", "0.01"},
         {"LITER1", "I", "20"},
         {"IGMRES1", "I", "4"},
         {"SOLVED3", "C", "KEMODL"},
         {"PRINT3", "L", "F"},
         {"SOLVED4", "C", "H1"},
         {"LINRLX4", "R", "-1.0"}});
  const CoupledSolverState& st = coupled_solver;
  ASSERT_EQ(st.NMIGSL, 4);
  const float hydro[23] = {0.5f, 4, 3, 1, 5, 5, kPrintUnit, 1, 0, 20, 3, 1, 4, 1, 1, 0, 0.01f,
                           0.95f, 1.0f, 1, 0, 0, 0};
  for (int w = 1; w <= 23; ++w) EXPECT_EQ(solution_word(1, w), hydro[w - 1]) << w;
  EXPECT_EQ(solution_word(3, 5), 2.0f);
  EXPECT_EQ(solution_word(3, 7), -kPrintUnit);
  EXPECT_EQ(solution_word(3, 15), 0.0f);
  EXPECT_EQ(solution_word(4, 1), -1.0f);
  EXPECT_EQ(solution_word(4, 5), 1.0f);
  // The lists: unused words hold 0, R1 only in the HYDRO list; index 2 has no entry.
  auto list = [](int k) {
    std::vector<int> v;
    for (int p = 1; p <= 10; ++p) v.push_back(static_cast<int>(list_word(k, p)));
    return v;
  };
  EXPECT_EQ(list(1), (std::vector<int>{V1, U1, P1, R1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(list(2), std::vector<int>(10, 0));
  EXPECT_EQ(list(3), (std::vector<int>{KE, EP, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(list(4), (std::vector<int>{H1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(MONPOL, 1);
  // The stores in order, the face-area fields inside RMGL.
  EXPECT_GE(st.xmgl - st.amgl, 12 * 5 * 7);
  EXPECT_GE(st.smgl - st.xmgl, 12 * 5);
  EXPECT_EQ(st.dudp, st.rmgl);
  EXPECT_EQ(st.dvdp, st.rmgl + 12);
  EXPECT_EQ(st.dwdp, st.rmgl + 24);
  EXPECT_GT(st.work_length, 0);

  const std::vector<std::string> lines = printed();
  auto count = [&](const std::string& text) {
    return std::count(lines.begin(), lines.end(), text);
  };
  EXPECT_EQ(count(" " + std::string(40, '=')), 3);
  EXPECT_EQ(count("                  V1.82"), 1);
  EXPECT_EQ(count("      Solutions that RARUR must perform :"), 1);
  // Three solutions printed (not the record without an entry), each with its settings.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind(" SOLVED  = ", 0) == 0; }),
            3);
  EXPECT_EQ(count(" SOLVED  = HYDRO" + std::string(45, ' ')), 1);
  EXPECT_EQ(count("    LITER=      20"), 1);
  EXPECT_EQ(count("    PRINT=    F"), 1);
}

// Settings that the library or its driver would refuse stop the run when the stores are made.
TEST_F(CoupledInterface, RefusedSettingsStopAtTheStores) {
  const struct {
    const char* item;
    char type;
    const char* value;
    const char* line;
  } cases[] = {{"ITYPE1", 'I', "2", " RARUR EXPECTS ITYPE=0 OR ITYPE=1"},
               {"RELAX1", 'R', "0.0", " RARUR EXPECTS 0<RELAX"},
               {"LITER1", 'I', "-1", " RARUR EXPECTS 0<NBCYCLE"},
               {"ICYCLE1", 'I', "2", " RARUR EXPECTS ICYCLE=0 OR ICYCLE=1"},
               {"NBRELAX1", 'I', "-1", " RARUR EXPECTS 0<NBRELA"},
               {"IGMRES1", 'I', "51", " RARUR EXPECTS IGMRES<51"},
               {"ISM1", 'I', "1", " RARUR EXPECTS ISM=0"}};
  for (const auto& c : cases) {
    grid(4, 3, 1);
    NSPDAT = 0;
    rarur("SOLVED1", 'C', "HYDRO");
    rarur(c.item, c.type, c.value);
    MIGGR(1, 0);
    EXPECT_THROW(MIGGR(1, 3), ProgramStop) << c.item;
  }
  const std::vector<std::string> lines = printed();
  for (const auto& c : cases) EXPECT_TRUE(has_line(lines, c.line)) << c.line;
}

// Group 8 section 16: the face areas of the slab into the field and in place of the velocity's
// correction coefficient; nothing without HYDRO.
TEST_F(CoupledInterface, FaceAreasOfTheVelocityCells) {
  grid(4, 3, 2);
  start({{"SOLVED1", "C", "HYDRO"}});
  face_areas();
  const CoupledSolverState& st = coupled_solver;
  for (int32_t c = 1; c <= 24; ++c) {
    EXPECT_EQ(F[st.dudp + c], area(0, c)) << c;
    EXPECT_EQ(F[st.dvdp + c], area(1, c)) << c;
    EXPECT_EQ(F[st.dwdp + c], area(2, c)) << c;
  }
  EXPECT_EQ(F[KDVL + 1], area(2, 13));  // W1 of slab 2 last

  grid(4, 3, 2);
  start({{"SOLVED1", "C", "H1"}});
  F[KDVL + 1] = -3.0f;
  INDVAR = U1;
  MIGGR(8, 16);
  EXPECT_EQ(F[KDVL + 1], -3.0f);
  // A variable of no solution: USER cleared, nothing assembled.
  EXPECT_FALSE(hand_over(U1));
  EXPECT_EQ(coupled_solver.NEQSEQ, 0);
}

// The equations of a HYDRO solution on the grid, as fabricated: V1, U1 (W1), then P1, whose
// hand-over makes the library call; the dump of the operator (iprtop -1) read back.
struct HydroRun {
  Equation u, v, w, p;
  SavedOperator op;
};

class HydroRows : public CoupledInterface {
 protected:
  // Pressure-equation sources that change sign, so that the averaged source adds to some
  // momentum diagonals and not to others.
  static float pressure_source(int32_t c) { return c % 3 == 0 ? 0.8f : -0.6f - 0.01f * c; }

  // `pressure` may change the fabricated pressure equation before its hand-over.
  HydroRun run_hydro(std::initializer_list<std::array<const char*, 3>> extra = {},
                     const std::function<void()>& pressure = {}) {
    // The first entry of an item counts: the test's own come first.
    NSPDAT = 0;
    for (const auto& e : extra) rarur(e[0], e[1][0], e[2]);
    rarur("SOLVED1", 'C', "HYDRO");
    rarur("LINRLX1", 'R', "0.0");
    rarur("COEFF1", 'R', "0.5");
    rarur("IPRTOP", 'I', "-1");
    MIGGR(1, 0);
    MIGGR(1, 3);
    // The work array as an earlier library call leaves it.
    std::fill_n(&F[coupled_solver.wmgl + 1], coupled_solver.work_length, 99.0f);
    face_areas();
    HydroRun r;
    if (NY > 1) {
      r.v = fill(0.3f, [](int32_t c) { return 0.2f * c - 1.0f; });
      EXPECT_TRUE(hand_over(V1));
    }
    if (NX > 1) {
      r.u = fill(0.4f, [](int32_t c) { return 1.0f - 0.1f * c; });
      EXPECT_TRUE(hand_over(U1));
    }
    if (NZ > 1) {
      r.w = fill(0.5f, [](int32_t c) { return 0.05f * c; });
      EXPECT_TRUE(hand_over(W1));
    }
    r.p = fill(0.01f, pressure_source);
    if (pressure) pressure();
    EXPECT_TRUE(hand_over(P1));
    r.op = read_saveop("saveop");
    return r;
  }
};

// 4 x 3 x 1 (IAR 1: XU 1, YV 2, CP 3, XP 4, YP 5, CU 6, CV 7; S: U 3, V 4, P 5; stencil entries
// N 1, W 2, P 3, E 4, S 5) with COEFF 0.5 and LINRLX 0.
TEST_F(HydroRows, RowsOfThePlane) {
  grid(4, 3, 1);
  const std::vector<float> u_field(&F[field(1) + 1], &F[field(1) + 13]);
  const HydroRun r = run_hydro();
  ASSERT_EQ(r.op.records, 4);
  EXPECT_EQ(r.op.header, (std::array<int32_t, 7>{4, 3, 1, 5, 7, 5, 1}));
  for (float x : r.op.x) EXPECT_EQ(x, 0.0f);
  const Operator A{r.op};
  const Equation &u = r.u, &v = r.v, &p = r.p;
  auto c = [](int i, int j) { return cell(i, j, 1); };
  // The averaged pressure source of the east face, never positive.
  auto source_term = [&](int32_t k, int32_t east) { return std::min(0.25f * (p.su[k] + p.su[east]), 0.0f); };

  // X-momentum: interior cell (2, 2); (3, 1) loses its east and south links; IX = 4 is 1 U = 0.
  const int32_t k22 = c(2, 2), k31 = c(3, 1);
  const float du22 = -(u.ap[k22] + u.plus[0][k22] + u.minus[0][k22] + u.plus[1][k22] + u.minus[1][k22]) +
                     source_term(k22, c(3, 2));
  const float du31 = -(u.ap[k31] + u.minus[0][k31] + u.plus[1][k31]) + source_term(k31, c(4, 1));
  EXPECT_FLOAT_EQ(A.a(1, 3, 2, 2), du22);
  EXPECT_FLOAT_EQ(A.a(1, 4, 2, 2), u.plus[0][k22]);
  EXPECT_FLOAT_EQ(A.a(1, 2, 2, 2), u.minus[0][k22]);
  EXPECT_FLOAT_EQ(A.a(1, 1, 2, 2), u.plus[1][k22]);
  EXPECT_FLOAT_EQ(A.a(1, 5, 2, 2), u.minus[1][k22]);
  EXPECT_FLOAT_EQ(A.a(4, 3, 2, 2), area(0, k22));
  EXPECT_FLOAT_EQ(A.a(4, 4, 2, 2), -area(0, k22));
  EXPECT_FLOAT_EQ(A.s(3, 2, 2), -u.su[k22]);
  EXPECT_FLOAT_EQ(A.a(1, 3, 3, 1), du31);
  EXPECT_EQ(A.a(1, 4, 3, 1), 0.0f);
  EXPECT_EQ(A.a(1, 5, 3, 1), 0.0f);
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(A.a(1, 3, 4, j), 1.0f);
    for (int e : {1, 2, 4, 5}) EXPECT_EQ(A.a(1, e, 4, j), 0.0f);
    EXPECT_EQ(A.a(4, 3, 4, j), 0.0f);
    EXPECT_EQ(A.a(4, 4, 4, j), 0.0f);
    EXPECT_EQ(A.s(3, 4, j), 0.0f);
  }
  // Y-momentum: (2, 2) is the last V cell (its north link cut), (1, 1) loses west and south;
  // IY = 3 is 1 V = 0.
  const int32_t k11 = c(1, 1);
  const float dv22 = -(v.ap[k22] + v.plus[0][k22] + v.minus[0][k22] + v.minus[1][k22]) +
                     source_term(k22, k22 + 1);
  EXPECT_FLOAT_EQ(A.a(2, 3, 2, 2), dv22);
  EXPECT_EQ(A.a(2, 1, 2, 2), 0.0f);
  EXPECT_FLOAT_EQ(A.a(2, 3, 1, 1),
                  -(v.ap[k11] + v.plus[0][k11] + v.plus[1][k11]) + source_term(k11, k11 + 1));
  EXPECT_FLOAT_EQ(A.a(5, 3, 1, 1), area(1, k11));
  EXPECT_FLOAT_EQ(A.a(5, 1, 1, 1), -area(1, k11));
  EXPECT_EQ(A.a(2, 3, 2, 3), 1.0f);
  EXPECT_EQ(A.a(5, 3, 2, 3), 0.0f);

  // Continuity at (2, 2): the velocities of its faces through the areas, the pressures through
  // the momentum diagonals of the faces.
  const int32_t k12 = c(1, 2), k21 = c(2, 1);
  const float du12 = A.a(1, 3, 1, 2), dv21 = A.a(2, 3, 2, 1);
  EXPECT_FLOAT_EQ(A.a(6, 3, 2, 2), -p.plus[0][k22] / area(0, k22));
  EXPECT_FLOAT_EQ(A.a(6, 2, 2, 2), p.minus[0][k22] / area(0, k12));
  EXPECT_FLOAT_EQ(A.a(7, 3, 2, 2), -p.plus[1][k22] / area(1, k22));
  EXPECT_FLOAT_EQ(A.a(7, 5, 2, 2), p.minus[1][k22] / area(1, k21));
  const float east = -p.plus[0][k22] / du22, west = -p.minus[0][k22] / du12;
  const float north = -p.plus[1][k22] / dv22, south = -p.minus[1][k22] / dv21;
  EXPECT_FLOAT_EQ(A.a(3, 4, 2, 2), east);
  EXPECT_FLOAT_EQ(A.a(3, 2, 2, 2), west);
  EXPECT_FLOAT_EQ(A.a(3, 1, 2, 2), north);
  EXPECT_FLOAT_EQ(A.a(3, 5, 2, 2), south);
  EXPECT_FLOAT_EQ(A.a(3, 3, 2, 2), -(p.ap[k22] + east + west + north + south));
  EXPECT_FLOAT_EQ(A.s(5, 2, 2), -p.su[k22]);
  // Faces on the boundary take no couplings.
  EXPECT_EQ(A.a(6, 3, 4, 2), 0.0f);
  EXPECT_EQ(A.a(3, 4, 4, 2), 0.0f);
  EXPECT_EQ(A.a(6, 2, 1, 2), 0.0f);
  EXPECT_EQ(A.a(3, 2, 1, 2), 0.0f);
  EXPECT_EQ(A.a(3, 1, 2, 3), 0.0f);
  EXPECT_EQ(A.a(7, 5, 2, 1), 0.0f);

  // LINRLX 0: the library ran (its header line), the fields did not change.
  EXPECT_EQ(std::vector<float>(&F[field(1) + 1], &F[field(1) + 13]), u_field);
  EXPECT_TRUE(has_line(printed(), "RARUR V 1.82 : ISWEEP =     1   SOLVED1 "));
  EXPECT_EQ(coupled_solver.NEQSEQ, 0);
}

// X-cyclic: every U column is a velocity cell, its east and west links across the cycle stay;
// the first column's averaged source is its own and its east neighbour's (as every column's).
TEST_F(HydroRows, XCyclicColumns) {
  grid(4, 3, 1);
  XCYCLE = true;
  const HydroRun r = run_hydro();
  const Operator A{r.op};
  const Equation &u = r.u, &p = r.p;
  auto c = [](int i, int j) { return cell(i, j, 1); };
  auto source_term = [&](int32_t k, int32_t east) { return std::min(0.25f * (p.su[k] + p.su[east]), 0.0f); };
  const int32_t k42 = c(4, 2), k12 = c(1, 2);
  const float du42 = -(u.ap[k42] + u.plus[0][k42] + u.minus[0][k42] + u.plus[1][k42] +
                       u.minus[1][k42]) + source_term(k42, k12);
  const float du12 = -(u.ap[k12] + u.plus[0][k12] + u.minus[0][k12] + u.plus[1][k12] +
                       u.minus[1][k12]) + source_term(k12, c(2, 2));
  EXPECT_FLOAT_EQ(A.a(1, 3, 4, 2), du42);
  EXPECT_FLOAT_EQ(A.a(1, 3, 1, 2), du12);
  EXPECT_FLOAT_EQ(A.a(1, 4, 4, 2), u.plus[0][k42]);
  EXPECT_FLOAT_EQ(A.a(1, 2, 1, 2), u.minus[0][k12]);
  EXPECT_FLOAT_EQ(A.a(4, 4, 4, 2), -area(0, k42));
  EXPECT_FLOAT_EQ(A.a(6, 3, 4, 2), -p.plus[0][k42] / area(0, k42));
  EXPECT_FLOAT_EQ(A.a(6, 2, 1, 2), p.minus[0][k12] / area(0, k42));
  EXPECT_FLOAT_EQ(A.a(3, 4, 4, 2), -p.plus[0][k42] / du42);
  EXPECT_FLOAT_EQ(A.a(3, 2, 1, 2), -p.minus[0][k12] / du42);
}

// DARCY: the U rows keep their assembled links out of the operator and take no averaged source;
// the layer IX = NX stays as assembled and gets no pressure coupling (zero, not a word left over
// from the last solve); V still has its identity layer and the source term.
TEST_F(HydroRows, DarcyRows) {
  grid(4, 3, 1);
  DARCY = true;
  const HydroRun r = run_hydro();
  const Operator A{r.op};
  const Equation &u = r.u, &v = r.v, &p = r.p;
  auto c = [](int i, int j) { return cell(i, j, 1); };
  const int32_t k22 = c(2, 2), k42 = c(4, 2);
  EXPECT_FLOAT_EQ(A.a(1, 3, 2, 2), -u.ap[k22]);
  EXPECT_EQ(A.a(1, 4, 2, 2), 0.0f);
  EXPECT_EQ(A.a(1, 3, 4, 2), u.ap[k42]);
  EXPECT_EQ(A.a(4, 3, 4, 2), 0.0f);
  EXPECT_FLOAT_EQ(A.a(4, 3, 2, 2), area(0, k22));
  EXPECT_FLOAT_EQ(A.a(3, 4, 2, 2), -p.plus[0][k22] / -u.ap[k22]);
  EXPECT_FLOAT_EQ(A.a(2, 3, 2, 2), -v.ap[k22] + std::min(0.25f * (p.su[k22] + p.su[k22 + 1]), 0.0f));
  EXPECT_EQ(A.a(2, 1, 2, 2), 0.0f);
  EXPECT_EQ(A.a(2, 3, 2, 3), 1.0f);
}

// 3 x 3 x 3 (IAR 3: XU 1, YV 2, ZW 3, CP 4, XP 5, YP 6, ZP 7, CU 8, CV 9, CW 10; entries N 1,
// W 2, P 3, E 4, S 5, H 6, L 7): the W rows, the high couplings of continuity; seven equations
// make the solution.
TEST_F(HydroRows, RowsOfThreeDimensions) {
  grid(3, 3, 3);
  const HydroRun r = run_hydro();
  ASSERT_EQ(r.op.records, 4);
  EXPECT_EQ(r.op.header, (std::array<int32_t, 7>{3, 3, 3, 7, 10, 7, 3}));
  const Operator A{r.op};
  const Equation &w = r.w, &p = r.p;
  const int32_t k = cell(2, 2, 2), high = cell(2, 2, 3);
  // (2, 2, 2) is the last W cell: its high link is cut.
  const float dw = -(w.ap[k] + w.plus[0][k] + w.minus[0][k] + w.plus[1][k] + w.minus[1][k] +
                     w.minus[2][k]) + std::min(0.25f * (p.su[k] + p.su[high]), 0.0f);
  EXPECT_FLOAT_EQ(A.a(3, 3, 2, 2, 2), dw);
  EXPECT_EQ(A.a(3, 6, 2, 2, 2), 0.0f);
  EXPECT_FLOAT_EQ(A.a(3, 7, 2, 2, 2), w.minus[2][k]);
  EXPECT_FLOAT_EQ(A.a(7, 3, 2, 2, 2), area(2, k));
  EXPECT_FLOAT_EQ(A.a(7, 6, 2, 2, 2), -area(2, k));
  EXPECT_EQ(A.a(3, 3, 2, 2, 3), 1.0f);
  EXPECT_FLOAT_EQ(A.a(10, 3, 2, 2, 2), -p.plus[2][k] / area(2, k));
  EXPECT_FLOAT_EQ(A.a(10, 7, 2, 2, 2), p.minus[2][k] / area(2, cell(2, 2, 1)));
  EXPECT_FLOAT_EQ(A.a(4, 6, 2, 2, 2), -p.plus[2][k] / dw);
  EXPECT_EQ(A.a(4, 6, 2, 2, 3), 0.0f);
  EXPECT_FLOAT_EQ(A.s(6, 2, 2, 2), -w.su[k]);
  EXPECT_TRUE(has_line(printed(), "RARUR V 1.82 : ISWEEP =     1   SOLVED1 "));
}

// KEMODL: KE's rows wait for EP's, both solved in one call with the couplings (1, 1) and (2, 2)
// of a 2 x 2 block (2 and 3 stay zero); the corrections added, each clipped to its own limits.
// Without links the correction of a cell is SU/AP.
TEST_F(CoupledInterface, PairOfTurbulenceEquations) {
  grid(4, 3, 1);
  start({{"SOLVED1", "C", "KEMODL"}, {"LINRLX1", "R", "-1.0"}, {"IPRTOP", "I", "-1"},
         {"RESFAC1", "R", "1.0E-6"}, {"LITER1", "I", "20"}});
  for (int32_t c = 1; c <= 12; ++c) F[field(5) + c] = 1.0f, F[field(6) + c] = 2.0f;
  VARMIN[KE] = 0.0f;
  VARMAX[EP] = 4.0f;
  const Stores s = stores();
  auto equation = [&](float ap, float su) {
    for (int32_t c = 1; c <= 12; ++c) {
      at(s.ap, c) = ap, at(s.su, c) = su;
      for (int a = 0; a < 2; ++a) at(s.plus[a], c) = at(s.minus[a], c) = 0.0f;
    }
  };
  equation(2.0f, -10.0f);
  EXPECT_TRUE(hand_over(KE));
  EXPECT_EQ(coupled_solver.NEQSEQ, 1);
  EXPECT_FALSE(std::filesystem::exists("saveop"));
  equation(1.0f, 3.0f);
  EXPECT_TRUE(hand_over(EP));
  const SavedOperator op = read_saveop("saveop");
  EXPECT_EQ(op.header, (std::array<int32_t, 7>{4, 3, 1, 5, 4, 2, 0}));
  const Operator A{op};
  EXPECT_EQ(A.a(1, 3, 2, 2), -2.0f);
  EXPECT_EQ(A.a(4, 3, 2, 2), -1.0f);
  EXPECT_EQ(A.a(2, 3, 2, 2), 0.0f);
  EXPECT_EQ(A.a(3, 3, 2, 2), 0.0f);
  EXPECT_EQ(A.s(1, 2, 2), 10.0f);
  EXPECT_EQ(A.s(2, 2, 2), -3.0f);
  for (int32_t c = 1; c <= 12; ++c) {
    EXPECT_EQ(F[field(5) + c], 0.0f) << c;  // 1 - 5, clipped to VARMIN
    EXPECT_EQ(F[field(6) + c], 4.0f) << c;  // 2 + 3, clipped to VARMAX
  }
}

// A single variable on a line: a 3-point stencil, the links across the ends cut (but the
// periodic ones of X-cyclic), solved at once; the solution satisfies the rows (checked in double).
TEST_F(CoupledInterface, SingleVariableOnALine) {
  for (const bool cyclic : {false, true}) {
    grid(6, 1, 1);
    XCYCLE = cyclic;
    start({{"SOLVED1", "C", "H1"}, {"LINRLX1", "R", "-1.0"}, {"IPRTOP", "I", "-1"},
           {"RESFAC1", "R", "1.0E-7"}, {"LITER1", "I", "50"}});
    const Equation e = fill(0.5f, [](int32_t c) { return 0.3f * c - 1.0f; });
    std::fill_n(&F[field(7) + 1], 6, 0.0f);
    EXPECT_TRUE(hand_over(H1));
    const SavedOperator op = read_saveop("saveop");
    EXPECT_EQ(op.header, (std::array<int32_t, 7>{6, 1, 1, 3, 1, 1, 0}));
    const Operator A{op};
    EXPECT_EQ(A.a(1, 1, 6, 1), cyclic ? e.plus[0][6] : 0.0f);
    EXPECT_EQ(A.a(1, 2, 1, 1), cyclic ? e.minus[0][1] : 0.0f);
    for (int32_t c = 1; c <= 6; ++c) {
      const double east = c < 6 || cyclic ? e.plus[0][c] : 0.0, west = c > 1 || cyclic ? e.minus[0][c] : 0.0;
      const double x = F[field(7) + c], xe = F[field(7) + (c % 6) + 1],
                   xw = F[field(7) + (c + 4) % 6 + 1];
      const double residual = (e.ap[c] + east + west) * x - east * xe - west * xw - e.su[c];
      EXPECT_NEAR(residual, 0.0, 1.0e-4) << c << " cyclic " << cyclic;
    }
  }
}

// HYDRO on a line: U1 (2) and P1 (1) make the 3 of NV; a pressure equation before its velocity
// is the sequence problem: the message, and the stop.
TEST_F(HydroRows, SequenceOfTheEquations) {
  grid(6, 1, 1);
  const HydroRun r = run_hydro();
  EXPECT_EQ(r.op.header, (std::array<int32_t, 7>{6, 1, 1, 3, 4, 3, 5}));

  grid(4, 3, 1);
  start({{"SOLVED1", "C", "HYDRO"}});
  fill(0.01f, pressure_source);
  EXPECT_THROW(hand_over(P1), ProgramStop);
  const std::vector<std::string> lines = printed();
  EXPECT_TRUE(has_line(lines, "RARUR V 1.82 : ISWEEP =     1   SOLVED1 "));
  EXPECT_TRUE(has_line(lines, " RARUR : PROBLEM IN THE EQUATIONS SEQUENCE"));
  EXPECT_TRUE(has_line(lines, "         use SPEDAT(migal,dbgalgo,l,t)"));
}

// LINRLX: the fields gain the library's correction times LINRLX; a negative value adds it
// whole, 0.0 nothing (RowsOfThePlane). The same system twice gives the same correction.
TEST_F(HydroRows, RelaxationOfTheCorrection) {
  std::vector<float> full, half;
  for (const char* linrlx : {"-1.0", "0.5"}) {
    grid(6, 1, 1);
    for (int32_t c = 1; c <= 6; ++c) F[field(0) + c] = 1.0f, F[field(1) + c] = 2.0f;
    run_hydro({{"LINRLX1", "R", linrlx}});
    std::vector<float>& out = linrlx[0] == '-' ? full : half;
    for (int32_t c = 1; c <= 6; ++c) {
      out.push_back(F[field(0) + c] - 1.0f);
      out.push_back(F[field(1) + c] - 2.0f);
    }
  }
  double largest = 0.0;
  for (size_t k = 0; k < full.size(); ++k) {
    EXPECT_NEAR(half[k], 0.5f * full[k], 1.0e-6) << k;
    largest = std::max(largest, std::fabs(static_cast<double>(full[k])));
  }
  EXPECT_GT(largest, 1.0e-3);
}

// iprtop 3 prints the operator at sweep 3 (and no other), -3 writes saveop at sweep 3.
TEST_F(HydroRows, OperatorPrintAndDumpAtTheirSweep) {
  for (ISWEEP = 2; ISWEEP <= 3; ++ISWEEP) {
    grid(6, 1, 1);
    run_hydro({{"IPRTOP", "I", "3"}});
  }
  const std::vector<std::string> lines = printed();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), " OPERATOR"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), " ========"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), " XU-E"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), " CP-P"), 1);
  EXPECT_FALSE(std::filesystem::exists("saveop"));

  ISWEEP = 2;
  grid(6, 1, 1);
  EXPECT_EQ(run_hydro({{"IPRTOP", "I", "-3"}}).op.records, 0);
  ISWEEP = 3;
  grid(6, 1, 1);
  EXPECT_EQ(run_hydro({{"IPRTOP", "I", "-3"}}).op.records, 4);
}

// The level of P1. A pressure equation whose AP holds nothing but the continuity stage's seed is
// a closed domain's: its first cell keeps its pressure and the others take the library's
// differences from it. One cell held by more than the seed (a fixed pressure) leaves the
// correction as solved, the first cell's too.
TEST_F(HydroRows, PressureLevelOfAClosedDomain) {
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "one cell held" : "closed");
    grid(6, 5, 1);
    const int32_t cells = 30;
    for (int32_t c = 1; c <= cells; ++c) F[field(0) + c] = 2.0f;
    run_hydro({{"LINRLX1", "R", "-1.0"}}, [&] {
      for (int32_t c = 1; c <= cells; ++c) at(KAP, c) = pressure_correction_seed();
      if (held) at(KAP, 17) = 0.5f;
    });
    const float first = F[field(0) + 1] - 2.0f;
    float low = F[field(0) + 1], high = low;
    for (int32_t c = 1; c <= cells; ++c) {
      low = std::min(low, F[field(0) + c]);
      high = std::max(high, F[field(0) + c]);
    }
    EXPECT_GT(high - low, 1.0e-3f) << "the differences are the library's";
    if (held) {
      EXPECT_GT(std::fabs(first), 1.0e-4f);
    } else {
      EXPECT_EQ(first, 0.0f);
    }
  }
}

// A dump that cannot be written is reported and leaves the earlier file as it was; the
// solution goes on.
TEST_F(HydroRows, DumpThatCannotBeWritten) {
  std::ofstream("saveop") << "earlier";
  std::filesystem::create_directory("saveop.part");
  grid(6, 1, 1);
  run_hydro();
  std::ifstream in("saveop");
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "earlier");
  const std::vector<std::string> lines = printed();
  EXPECT_TRUE(has_line(lines, "MIGGR: the operator file saveop was not"));
  EXPECT_TRUE(has_line(lines, "RARUR V 1.82 : ISWEEP =     1   SOLVED1 "));
}

// The pressure couplings divide by the momentum diagonals: a zero one names the velocity and
// its cell and stops the run before anything is solved.
TEST_F(HydroRows, ZeroMomentumDiagonalStops) {
  grid(6, 1, 1);
  start({{"SOLVED1", "C", "HYDRO"}, {"COEFF1", "R", "0.0"}});
  face_areas();
  for (int32_t c = 1; c <= 6; ++c) F[field(1) + c] = 2.0f;
  fill(0.4f, [](int32_t) { return 1.0f; });
  at(KAP, 3) = -(at(KAE, 3) + at(KAW, 3));
  EXPECT_TRUE(hand_over(U1));
  fill(0.01f, pressure_source);
  EXPECT_ANY_THROW(hand_over(P1));
  const std::vector<std::string> lines = printed();
  EXPECT_TRUE(has_line(lines, "of U1 has a zero centre coefficient"));
  EXPECT_TRUE(has_line(lines, "IX=       3"));
  for (int32_t c = 1; c <= 6; ++c) EXPECT_EQ(F[field(1) + c], 2.0f);
}

// A solution that is not finite in every word is never added to a field.
TEST_F(CoupledInterface, NonFiniteSolutionStops) {
  grid(6, 1, 1);
  start({{"SOLVED1", "C", "H1"}, {"LINRLX1", "R", "-1.0"}});
  for (int32_t c = 1; c <= 6; ++c) {
    F[field(7) + c] = 7.0f;
    at(KAP, c) = 1.0e-30f;
    at(KSU, c) = 1.0e20f;
    at(KAE, c) = at(KAW, c) = 0.0f;
  }
  EXPECT_ANY_THROW(hand_over(H1));
  const std::vector<std::string> lines = printed();
  EXPECT_TRUE(has_line(lines, "MIGGR: the coupled solution SOLVED1"));
  EXPECT_TRUE(has_line(lines, "is not finite; no field is changed."));
  for (int32_t c = 1; c <= 6; ++c) EXPECT_EQ(F[field(7) + c], 7.0f);
}

// A 16 x 16 HYDRO system as MIGGR assembles it (read from its dump), solved by MGSOLV to 1E-6
// of the initial residual: the velocities and the pressure satisfy the momentum rows (XU on U,
// XP on P) and the mass balance of the continuity rows (CU on U; the pressure couplings of the
// compressed rows cancel against the momentum rows), checked in double.
TEST_F(HydroRows, SolutionSatisfiesTheAssembledRows) {
  grid(16, 16, 1);
  const HydroRun r = run_hydro();
  ASSERT_EQ(r.op.records, 4);
  SavedOperator solved = r.op;
  const int32_t n = 16 * 16;
  std::vector<float> x(5 * n, 0.0f), res(5 * n, 0.0f);
  int32_t nc, nwfine, nwcrs, nlev, lw;
  MGCHCK(16, 16, 1, 5, 5, 1, -1, 0, 0, 10, 0, 6, nc, nwfine, nwcrs, nlev, lw);
  std::vector<float> w(static_cast<size_t>(lw) + 1);
  const float ctrl[22] = {16, 16, 1, 5, 5, -kPrintUnit, 1, 0, 100, 3, 1, 10, 1, 1, 0,
                          1.0e-6f, 0.95f, 0, 1, 0, 0, 0};
  MGSOLV(w.data(), solved.a.data(), x.data(), solved.s.data(), res.data(), ctrl, lw);
  EXPECT_LE(w[5], 2.0e-6f * w[2]);

  const Operator A{r.op};
  auto value = [&](int word, int i, int j) { return static_cast<double>(x[static_cast<size_t>(word - 1 + 5 * ((i - 1) + 16 * (j - 1)))]); };
  // Entries N 1, W 2, P 3, E 4, S 5 and their offsets.
  const int di[6] = {0, 0, -1, 0, 1, 0}, dj[6] = {0, 1, 0, 0, 0, -1};
  auto inside = [](int i, int j) { return i >= 1 && i <= 16 && j >= 1 && j <= 16; };
  double worst_momentum = 0.0, worst_mass = 0.0;
  for (int j = 1; j <= 16; ++j) {
    for (int i = 1; i <= 16; ++i) {
      for (int axis = 0; axis < 2; ++axis) {
        const int eq = 1 + axis, pressure = 4 + axis, velocity = 3 + axis;
        double sum = 0.0, scale = std::fabs(A.s(velocity, i, j));
        for (int e = 1; e <= 5; ++e) {
          if (!inside(i + di[e], j + dj[e])) continue;
          const double t = A.a(eq, e, i, j) * value(velocity, i + di[e], j + dj[e]);
          sum += t, scale += std::fabs(t);
        }
        const int pe = axis == 0 ? 4 : 1;
        for (int e : {3, pe}) {
          if (!inside(i + di[e], j + dj[e])) continue;
          const double t = A.a(pressure, e, i, j) * value(5, i + di[e], j + dj[e]);
          sum += t, scale += std::fabs(t);
        }
        // The rows 1 U = 0 of the last faces have nothing of order one.
        scale = std::max(scale, 1.0);
        worst_momentum = std::max(worst_momentum, std::fabs(sum - A.s(velocity, i, j)) / scale);
      }
      // Mass: CU on the U of the cell and of its west neighbour, CV likewise; the pressure
      // equation's own centre (the centre minus the neighbour couplings) on P.
      double sum = A.a(6, 3, i, j) * value(3, i, j) + A.a(7, 3, i, j) * value(4, i, j);
      double scale = std::fabs(sum) + std::fabs(A.s(5, i, j));
      if (i > 1) sum += A.a(6, 2, i, j) * value(3, i - 1, j);
      if (j > 1) sum += A.a(7, 5, i, j) * value(4, i, j - 1);
      double own = A.a(3, 3, i, j);
      for (int e : {1, 2, 4, 5}) own += inside(i + di[e], j + dj[e]) ? A.a(3, e, i, j) : 0.0;
      sum += own * value(5, i, j);
      scale += std::fabs(own * value(5, i, j));
      worst_mass = std::max(worst_mass, std::fabs(sum - A.s(5, i, j)) / scale);
    }
  }
  EXPECT_LT(worst_momentum, 1.0e-4);
  EXPECT_LT(worst_mass, 1.0e-4);
}

}  // namespace
}  // namespace braxo::testing_support
