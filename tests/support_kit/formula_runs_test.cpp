// Formula statements in whole runs: 1-D conduction along x (H1 standing for the temperature,
// exchange coefficient 1) with SOURCE, PROPERTY and INITIAL statements from the run's named
// data, checked against closed forms worked out here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

constexpr double kPi = 3.14159265358979;

// Steady 1-D conduction over x in [0, 1] on n cells: H1 alone stored and solved (diffusion and
// the built-in source), the fields saved at the end.
BrxdatRun& conduction_run(BrxdatFile& file, int n, int sweeps) {
  BrxdatRun& run = file.add_run();
  run.title("formula conduction");
  run.set("IOPTN", 6).set("NX", n).set("NY", 1).set("NZ", 1);
  run.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0);
  run.set("SELREF", true).set("RESFAC", 1.0e-6).set("SAVE", true).set("LSWEEP", sweeps);
  run.set("IXPRF", 1).set("IXPRL", n).set("IYPRF", 1).set("IYPRL", 1).set("IZPRF", 1);
  run.set("IZPRL", 1).set("NXPRIN", 1).set("NYPRIN", 1).set("NZPRIN", 1).set("NUMCLS", 8);
  run.set("NPRINT", 100000).set("ISWPRF", 1).set("ISWPRL", 100000).set("ISTPRF", 1);
  run.set("ISTPRL", 1).set("NTPRIN", 1).set("NPRMON", 100000).set("NPRMNT", 1);
  run.set("TSTSWP", 100).set("IXMON", n / 2).set("IYMON", 1).set("IZMON", 1);
  // LITC 1: the scalar equations are visited once a sweep (0 skips them).
  run.set("RHO1", 1.0).set("ENUL", 1.0).set("CP1", 1.0).set("LITC", 1);
  run.set_word("IDAT", 45, 14).set_word("IDAT", 46, 15);
  // DTFALS -1: the whole correction taken (0 would take none of it).
  run.variable(14, "H1").set("ISLN", 6).set("LITER", 20).set("PRNDTL", 1.0).set("ITERMS", 110).set("DTFALS", -1.0)
      .set("IPRN", 14);
  return run;
}

// A formula statement as named data (set, item, text of at most 40 characters).
void statement(BrxdatRun& run, const char* set, const char* item, const std::string& text) {
  ASSERT_LE(text.size(), 40u) << text;
  run.named_data(set, item, 'C', text);
}

// The values of a stored variable in the text dump, whose fields close it, nxyz reals each:
// position 1 is the last stored variable, 2 the one before it.
std::vector<double> dumped(const std::string& dump, int nxyz, int position) {
  std::vector<double> all;
  std::istringstream in(dump);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    double x;
    std::vector<double> row;
    const bool reals = line.find_first_not_of(" 0123456789.E+-") == std::string::npos &&
                       line.find('E') != std::string::npos;
    if (!reals) continue;
    while (words >> x) row.push_back(x);
    all.insert(all.end(), row.begin(), row.end());
  }
  if (all.size() < static_cast<size_t>(position * nxyz)) return {};
  return {all.end() - (position + 0) * nxyz, all.end() - (position - 1) * nxyz};
}

struct Solved {
  SolverRun run;
  std::string dump;
};

Solved solve(const BrxdatFile& file) {
  CaseDirectory dir;
  dir.write_brxdat(file);
  Solved s{run_solver(dir, 30), ""};
  const std::string name = dir.settings().dump_file();
  if (dir.has_file(name)) s.dump = dir.read_file(name);
  return s;
}

// Walls at both ends: WWALL COLDL at 0 and EWALL COLDH at `high`, each with the half-cell link.
void walls(BrxdatRun& run, int n, float high) {
  run.patch("COLDL", "WWALL", {});
  run.patch("COLDH", "EWALL", {.ixf = n, .ixl = n});
  run.coval("COLDL", "H1", 1.0f, 0.0f);
  run.coval("COLDH", "H1", 1.0f, high);
}

// The largest difference of the computed H1 from `exact` at the cell centres.
template <class Exact>
double largest_error(const Solved& s, int n, Exact exact) {
  const std::vector<double> t = dumped(s.dump, n, 1);
  EXPECT_EQ(t.size(), static_cast<size_t>(n)) << s.dump;
  double e = 0.0;
  for (int i = 0; i < static_cast<int>(t.size()); ++i)
    e = std::max(e, std::fabs(t[i] - exact((i + 0.5) / n)));
  return e;
}

TEST(FormulaRuns, SineSourceGivesTheSineProfileAtSecondOrder) {
  // S = (pi/L)^2 sin(pi x/L) per unit volume with L = 1 and exchange coefficient 1.
  double error[2];
  for (int pass = 0; pass < 2; ++pass) {
    const int n = pass == 0 ? 10 : 20;
    BrxdatFile file;
    BrxdatRun& run = conduction_run(file, n, 50);
    run.patch("HEAT", "VOLUME", {.ixl = n});
    run.coval("HEAT", "H1", 0.0f, 0.0f);
    walls(run, n, 0.0f);
    statement(run, "SOURCE", "H1!HEAT", "=9.8696044*SIN(3.14159265*XG)");
    const Solved s = solve(file);
    ASSERT_EQ(s.run.exit_status, 0) << s.run.out << s.run.err;
    error[pass] = largest_error(s, n, [](double x) { return std::sin(kPi * x); });
  }
  EXPECT_LT(error[0], 0.02);
  EXPECT_GT(error[0] / error[1], 3.5) << error[0] << " " << error[1];
  EXPECT_LT(error[0] / error[1], 4.5) << error[0] << " " << error[1];
}

TEST(FormulaRuns, FixedValueStatementPinsAnInteriorCell) {
  // No source: T rises linearly from the wall at x = 0 to 0.5 in cell 4 and falls linearly to
  // the wall at x = 1; the scheme holds a linear profile exactly.
  constexpr int n = 10;
  BrxdatFile file;
  BrxdatRun& run = conduction_run(file, n, 50);
  run.patch("PIN", "CELL", {.ixf = 4, .ixl = 4});
  run.coval("PIN", "H1", 0.0f, 0.0f);
  walls(run, n, 0.0f);
  statement(run, "SOURCE", "H1!PIN", "=0.5!FIXV");
  const Solved s = solve(file);
  ASSERT_EQ(s.run.exit_status, 0) << s.run.out << s.run.err;
  const double xp = 0.35;
  const double e = largest_error(s, n, [&](double x) {
    return x <= xp ? 0.5 * x / xp : 0.5 * (1.0 - x) / (1.0 - xp);
  });
  EXPECT_LT(e, 1.0e-5);
}

TEST(FormulaRuns, PropertyStatementConductivityGivesTheLogProfileAtSecondOrder) {
  // Conductivity 1 + x/a, a = 0.5, T 0 at x = 0 and 1 at x = 1: T = ln(1 + x/a) / ln(1 + 1/a).
  double error[2];
  for (int pass = 0; pass < 2; ++pass) {
    const int n = pass == 0 ? 10 : 20;
    BrxdatFile file;
    BrxdatRun& run = conduction_run(file, n, 50);
    walls(run, n, 1.0f);
    statement(run, "PROPERTY", "ENUL", "=1+XG/0.5");
    const Solved s = solve(file);
    ASSERT_EQ(s.run.exit_status, 0) << s.run.out << s.run.err;
    error[pass] = largest_error(s, n, [](double x) { return std::log(1.0 + 2.0 * x) / std::log(3.0); });
  }
  EXPECT_LT(error[0], 0.02);
  EXPECT_GT(error[0] / error[1], 3.0) << error[0] << " " << error[1];
  EXPECT_LT(error[0] / error[1], 5.0) << error[0] << " " << error[1];
}

TEST(FormulaRuns, ExchangeSourceGivesTheFinProfileLinearisedOrPlain) {
  // h (Tinf - T) with h = 1, Tinf = 2; T = 0 at x = 0, no flux at x = 1 (no wall there):
  // T = Tinf + (T0 - Tinf) cosh(m (1 - x)) / cosh(m), m = 1. The linearised form on 10 and 20
  // cells; the plain form, with mL = 1, reaches the same field on 10.
  const auto fin = [](int n, const char* text) {
    BrxdatFile file;
    BrxdatRun& run = conduction_run(file, n, 100);
    run.patch("FIN", "VOLUME", {.ixl = n});
    run.coval("FIN", "H1", 0.0f, 0.0f);
    run.patch("COLDL", "WWALL", {});
    run.coval("COLDL", "H1", 1.0f, 0.0f);
    statement(run, "SOURCE", "H1!FIN", text);
    return solve(file);
  };
  const auto exact = [](double x) { return 2.0 - 2.0 * std::cosh(1.0 - x) / std::cosh(1.0); };
  const Solved coarse = fin(10, "=2-H1!LINE"), fine = fin(20, "=2-H1!LINE");
  const Solved plain = fin(10, "=2-H1");
  for (const Solved* s : {&coarse, &fine, &plain})
    ASSERT_EQ(s->run.exit_status, 0) << s->run.out << s->run.err;
  const double e10 = largest_error(coarse, 10, exact), e20 = largest_error(fine, 20, exact);
  EXPECT_LT(e10, 0.02);
  EXPECT_GT(e10 / e20, 3.0) << e10 << " " << e20;
  EXPECT_LT(e10 / e20, 5.0) << e10 << " " << e20;
  const std::vector<double> a = dumped(coarse.dump, 10, 1), b = dumped(plain.dump, 10, 1);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1.0e-5) << i;
}

TEST(FormulaRuns, InitialStatementsInTheDumpedFieldsLaterStatementWins) {
  // C1 stored, not solved, on 4 x 3 cells of the unit square: 2 XG + 3 YG on LEFT (columns 1..3)
  // where YG > 0.4, then -7 on CORNER (columns 3..4 of row 3); elsewhere its FIINIT 0.5.
  constexpr int nx = 4, ny = 3;
  BrxdatFile file;
  BrxdatRun& run = file.add_run();
  run.title("formula initial fields");
  run.set("NX", nx).set("NY", ny).set("NZ", 1).set("XULAST", 1.0).set("YVLAST", 1.0);
  run.set("SAVE", true).set("LSWEEP", 1);
  run.variable(16, "C1").set("ISLN", 2).set("FIINIT", 0.5);
  run.patch("LEFT", "VOLUME", {.ixl = 3, .iyl = ny});
  run.patch("CORNER", "VOLUME", {.ixf = 3, .ixl = nx, .iyf = 3, .iyl = 3});
  statement(run, "INITIAL", "C1!LEFT", "=2*XG+3*YG!IF(YG.GT.0.4)");
  statement(run, "INITIAL", "C1!CORNER", "=-7");
  const Solved s = solve(file);
  ASSERT_EQ(s.run.exit_status, 0) << s.run.out << s.run.err;
  const std::vector<double> c = dumped(s.dump, nx * ny, 1);
  ASSERT_EQ(c.size(), static_cast<size_t>(nx * ny)) << s.dump;
  int left = 0;
  for (int ix = 1; ix <= nx; ++ix)
    for (int iy = 1; iy <= ny; ++iy) {
      const double xg = (ix - 0.5) / nx, yg = (iy - 0.5) / ny;
      double want = 0.5;
      if (ix >= 3 && iy == 3) {
        want = -7.0;
      } else if (ix <= 3 && yg > 0.4) {
        want = 2.0 * xg + 3.0 * yg;
        ++left;
      }
      EXPECT_NEAR(c[(ix - 1) * ny + iy - 1], want, 1.0e-6) << ix << " " << iy;
    }
  EXPECT_EQ(left, 5);  // rows 2 and 3 of columns 1 and 2, and (3, 2)
}

TEST(FormulaRuns, TimeStepStatementSetsDtEachStep) {
  // DT = 0.1 ISTEP from TFIRST 0: TIM = 0.1 + 0.2 + ... + 0.5 = 1.5 during step 5, which a
  // STORED statement at the end of each step puts into C1.
  BrxdatFile file;
  BrxdatRun& run = file.add_run();
  run.title("formula time steps");
  run.set("NX", 2).set("NY", 1).set("NZ", 1).set("XULAST", 1.0).set("YVLAST", 1.0);
  run.set("STEADY", false).set("LSTEP", 5).set("TFIRST", 0.0);
  run.set("TLAST", static_cast<double>(run.get_real("TLPX")));
  run.set("SAVE", true).set("LSWEEP", 1);
  // DTFALS -1: a STORED statement sets its variable whole (0 leaves it alone).
  run.variable(16, "C1").set("ISLN", 2).set("DTFALS", -1.0);
  statement(run, "TGRID", "DT", "=0.1*ISTEP");
  statement(run, "STORED", "C1", "=TIM!TSTFIN");
  const Solved s = solve(file);
  ASSERT_EQ(s.run.exit_status, 0) << s.run.out << s.run.err;
  const std::vector<double> c = dumped(s.dump, 2, 1);
  ASSERT_EQ(c.size(), 2u) << s.dump;
  EXPECT_NEAR(c[0], 1.5, 1.0e-6);
  EXPECT_NEAR(c[1], 1.5, 1.0e-6);
}

TEST(FormulaRuns, StoredStatementIntoLsweepEndsTheRunAfterSweepFive) {
  // LSWEEP 50 and H1 far from converged (a hundredth of each correction taken); =5 into LSWEEP at the end of a sweep ends the run
  // after sweep 5, and a MAKE scalar counting the sweeps in C1 holds 5 there.
  BrxdatFile file;
  BrxdatRun& run = conduction_run(file, 4, 50);
  run.variable("H1").set("DTFALS", -0.01);
  walls(run, 4, 1.0f);
  run.variable(16, "C1").set("ISLN", 2).set("DTFALS", -1.0);
  statement(run, "MAKE", "COUNT", "=0");
  statement(run, "STORED", "COUNT", "=COUNT+1!SWPFIN");
  statement(run, "STORED", "C1", "=COUNT!SWPFIN");
  statement(run, "STORED", "LSWEEP", "=5!SWPFIN");
  const Solved s = solve(file);
  ASSERT_EQ(s.run.exit_status, 0) << s.run.out << s.run.err;
  EXPECT_NE(s.run.out.find("ENDED AT ISWEEP=     5"), std::string::npos) << s.run.out;
  const std::vector<double> c = dumped(s.dump, 4, 1);
  ASSERT_EQ(c.size(), 4u) << s.dump;
  for (double v : c) EXPECT_EQ(v, 5.0);
}

TEST(FormulaRuns, SphereObjectOfAnInitialStatementSetsTheCellsWhoseCentresLieInside) {
  // Unit cells of 3 x 4 x 5: cell (ix, iy, iz) has its centre at (ix, iy, iz) - 0.5. The run
  // has no patches: its INITIAL statements are applied all the same.
  constexpr int nx = 3, ny = 4, nz = 5;
  BrxdatFile file;
  BrxdatRun& run = file.add_run();
  run.title("formula sphere");
  run.set("NX", nx).set("NY", ny).set("NZ", nz);
  run.set("XULAST", 3.0).set("YVLAST", 4.0).set("ZWLAST", 5.0);
  run.set("SAVE", true).set("LSWEEP", 1);
  run.variable(16, "C1").set("ISLN", 2).set("FIINIT", 0.5);
  statement(run, "ZABOB", "BALL", "=SPHERE(1.5&2.0&2.5&1.2)!ZABOB_1");
  statement(run, "INITIAL", "C1", "=6!ZABOB_1");
  const Solved s = solve(file);
  ASSERT_EQ(s.run.exit_status, 0) << s.run.out << s.run.err;
  const std::vector<double> c = dumped(s.dump, nx * ny * nz, 1);
  ASSERT_EQ(c.size(), static_cast<size_t>(nx * ny * nz)) << s.dump;
  int inside = 0, set = 0;
  for (int iz = 1; iz <= nz; ++iz)
    for (int ix = 1; ix <= nx; ++ix)
      for (int iy = 1; iy <= ny; ++iy) {
        const double dx = ix - 2.0, dy = iy - 2.5, dz = iz - 3.0;
        const bool in = dx * dx + dy * dy + dz * dz <= 1.44;
        const double v = c[(iz - 1) * nx * ny + (ix - 1) * ny + iy - 1];
        inside += in;
        set += v == 6.0;
        EXPECT_EQ(v, in ? 6.0 : 0.5) << ix << " " << iy << " " << iz;
      }
  EXPECT_GT(inside, 0);
  EXPECT_EQ(set, inside);
}

TEST(FormulaRuns, SourceOnAPatchWithoutCovalStopsTheRun) {
  constexpr int n = 4;
  BrxdatFile file;
  BrxdatRun& run = conduction_run(file, n, 5);
  run.patch("NOCOV", "VOLUME", {.ixl = n});
  walls(run, n, 0.0f);
  statement(run, "SOURCE", "H1!NOCOV", "=1");
  CaseDirectory dir;
  dir.write_brxdat(file);
  const SolverRun r = run_solver(dir, 30);
  EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
  const std::string result = dir.read_file("result");
  EXPECT_NE(result.find(" NOCOV    PATCH command not found"), std::string::npos) << result;
  EXPECT_NE(result.find("Invalid Zabquel formula; run aborted."), std::string::npos) << result;
}

// The line of the run data that holds the named-data entry beginning with `start`, counted from 1:
// found in the file's own text.
int entry_line(const BrxdatFile& file, const std::string& start) {
  std::istringstream in(file.text());
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    ++n;
    if (line.starts_with(start)) return n;
  }
  return 0;
}

// Input the formula language used to drop or stop on without saying where: each run stops with
// exit status 1, its own lines and the line naming the statement's entry (its line in brxdat,
// set and item) in RESULT; the screen shows the stop's last lines, those that say where.
TEST(FormulaRuns, StatementStopsNameTheEntryAndWhatIsWrong) {
  std::string thirty_one = "x   y\n", disordered = "0 0\n2 1\n1 2\n";
  for (int k = 0; k < 31; ++k) thirty_one += std::to_string(k) + ". 1.\n";
  struct Case {
    const char* what;
    const char* set;
    const char* item;
    const char* text;
    double dtfals;               // of C1, the STORED target
    std::string table;           // the file TABLE, when the case has one
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a 31-point table", "STORED", "C1", "=PWLF(TABLE&XG)!SWPFIN", -1.0, thirty_one,
       {"Too many data.", " File TABLE, line 32: a 31st point; a PWLF table holds at most 30."}},
      {"points out of order", "STORED", "C1", "=PWLF(TABLE&XG)!SWPFIN", -1.0, disordered,
       {"Error of a sequence of data.",
        " File TABLE, line 3: the abscissa is below the one before."}},
      {"no stage", "STORED", "C1", "=SQRT(H1*H1+1)", -1.0, "",
       {" A STORED statement without a stage keyword (!SWPFIN, !TSTFIN, !ZSLFIN ...)",
        " would never be evaluated."}},
      {"DTFALS not negative", "STORED", "C1", "=H1!SWPFIN", 0.0, "",
       {" A STORED statement into C1, whose DTFALS is 0.000000E+00, would never",
        " be evaluated: DTFALS -1 sets the variable, -r moves it by r of the way."}},
      {"an unknown function", "SOURCE", "H1!HEAT", "=FOO(XG)", -1.0, "",
       {"No storage is provided for the variable",
        " FOOXG is neither a function nor a stored variable, setting or MAKE store."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    constexpr int n = 4;
    BrxdatFile file;
    BrxdatRun& run = conduction_run(file, n, 5);
    run.patch("HEAT", "VOLUME", {.ixl = n});
    run.coval("HEAT", "H1", 0.0f, 0.0f);
    walls(run, n, 0.0f);
    run.variable(16, "C1").set("ISLN", 2).set("DTFALS", c.dtfals);
    statement(run, "STORED", "C2", "=1!SWPFIN");  // a sound statement before the broken one
    run.variable(17, "C2").set("ISLN", 2).set("DTFALS", -1.0);
    statement(run, c.set, c.item, c.text);
    CaseDirectory dir;
    dir.write_brxdat(file);
    if (!c.table.empty()) dir.write_file("TABLE", c.table);
    const SolverRun r = run_solver(dir, 30);
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    char set_item[26];
    std::snprintf(set_item, sizeof set_item, "%-10s%-15s", c.set, c.item);
    const int line = entry_line(file, set_item);
    ASSERT_GT(line, 0);
    std::vector<std::string> said = c.lines;
    said.push_back(" Named-data entry at brxdat line " + std::to_string(line) + ": set " + c.set +
                   ", item " + c.item + ".");
    said.push_back("Invalid Zabquel formula; run aborted.");
    const std::string result = dir.read_file("result");
    size_t at = 0;
    for (const std::string& l : said) {
      at = result.find(l, at);
      EXPECT_NE(at, std::string::npos) << "\"" << l << "\" in order in RESULT:\n" << result;
      if (at == std::string::npos) break;
    }
    for (const std::string& l : {said[said.size() - 3], said[said.size() - 2]})
      EXPECT_NE(r.out.find(l), std::string::npos) << "\"" << l << "\" on the screen:\n" << r.out;
  }
}

// A Q1 setting whose value does not read stops the NOx example at its start, naming Q1's file,
// the line and the setting, in RESULT and on the screen: the run would go on without NO.
TEST(FormulaRuns, AQ1ValueThatDoesNotReadStopsTheRun) {
  for (const char* ns : {"abc", "2.5"}) {
    CaseDirectory dir;
    const std::string example = std::string(BRAXO_SOURCE_TREE) + "/examples/nox_zeldovich/";
    for (const char* f : {"brxdat", "ch4dat"}) dir.write_file(f, read_text_file(example + f));
    dir.write_file("q1", std::string("NOXDBEGIN\nNS ") + ns + "\nNR 3\nNOXDEND\n");
    const SolverRun r = run_solver(dir, 60);
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    std::string upper = ns;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const std::string said = ", line 2: value " + upper + " of NS not read.";
    const std::string result = dir.read_file("result");
    const size_t at = result.find(said);
    ASSERT_NE(at, std::string::npos) << result;
    // The file as the settings name it: q1 in the case's directory.
    const size_t begin = result.rfind(" File ", at);
    ASSERT_NE(begin, std::string::npos);
    EXPECT_NE(result.substr(begin, at - begin).find("q1"), std::string::npos) << result;
    EXPECT_NE(r.out.find(said), std::string::npos) << r.out;
  }
}

}  // namespace
}  // namespace braxo::testing_support
