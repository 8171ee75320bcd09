// The lid-driven cavity with momentum and continuity solved together by the coupled multigrid
// solver (examples/lid_cavity_amg, composed by the case kit): against the centreline tables of
// Ghia, Ghia and Shin (1982) within the discretisation error that a grid pair estimates, and
// against the segregated solution of the same grid; the operator print and dump of a run, and a
// refused setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/cavity_tables.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

TEST(CoupledCavity, ExampleIsTheKitsComposition) {
  const std::string path = std::string(BRAXO_SOURCE_TREE) + "/examples/lid_cavity_amg/brxdat";
  const std::string text = lid_cavity_amg().text();
  if (std::getenv("BRAXO_UPDATE_EXAMPLES") != nullptr)
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  EXPECT_EQ(read_text_file(path), text)
      << path << " differs from the kit's composition (BRAXO_UPDATE_EXAMPLES=1 rewrites it)";
}

// The largest difference of the centreline profiles of two runs at the table's points. With
// first-order upwinding in its asymptotic range the error of the finer grid is about that
// difference; the bound takes twice it, as the Re 1000 grids are not yet in that range (from 32 to
// 64 to 128 cells the differences fall by 1.45, not 2: 0.083, 0.057).
double pair_difference(const CentreLines& fine, const CentreLines& coarse, const CavityTable& t) {
  double d = 0.0;
  for (const TablePoint& p : t.u) d = std::max(d, std::fabs(fine.u_at(p.at) - coarse.u_at(p.at)));
  for (const TablePoint& p : t.v) d = std::max(d, std::fabs(fine.v_at(p.at) - coarse.v_at(p.at)));
  return d;
}

// The tables' own error: a few 1E-3.
constexpr double kTableError = 0.005;

double bound(double pair) { return 2.0 * pair + kTableError; }

// Re 100 on 64 x 64 (and 32 x 32 for the estimate): within the pair's estimate of the tables, and
// within 1E-3 of the lid speed of the segregated solution (examples/lid_cavity) in every cell.
// Both runs end by the same sweep test; the coupled one needs far fewer sweeps.
TEST(CoupledCavity, Re100AgainstTheTablesAndTheSegregatedSolution) {
  const CaseResult fine = run_case(lid_cavity_amg(64, 100.0));
  const CaseResult coarse = run_case(lid_cavity_amg(32, 100.0));
  const CaseResult segregated = run_case(lid_cavity(64, 100.0));
  EXPECT_GT(fine.last_sweep, 0);
  EXPECT_LT(fine.last_sweep, 100) << "not converged";
  EXPECT_LT(coarse.last_sweep, 100) << "not converged";
  EXPECT_LT(fine.last_sweep, segregated.last_sweep / 10);
  const CavityTable t = ghia_table(100);
  const CentreLines f(fine.fields, 64), c(coarse.fields, 32);
  const double estimate = pair_difference(f, c, t);
  EXPECT_LT(f.deviation(t), bound(estimate)) << "pair difference " << estimate;
  for (const char* name : {"U1", "V1"}) {
    const std::vector<float>& a = fine.fields.at(name);
    const std::vector<float>& b = segregated.fields.at(name);
    ASSERT_EQ(a.size(), b.size());
    for (size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(a[k], b[k], 1.0e-3) << name << " " << k;
  }
}

// Re 1000 on 128 x 128 (and 64 x 64): within the pair's estimate of the tables. (The segregated
// solution of this grid takes some 5700 sweeps: its comparison is in the benchmark.)
TEST(CoupledCavity, Re1000AgainstTheTables) {
  const CaseResult fine = run_case(lid_cavity_amg(128, 1000.0), 120);
  const CaseResult coarse = run_case(lid_cavity_amg(64, 1000.0), 120);
  EXPECT_LT(fine.last_sweep, 100) << "not converged";
  EXPECT_LT(coarse.last_sweep, 100) << "not converged";
  const CavityTable t = ghia_table(1000);
  const CentreLines f(fine.fields, 128), c(coarse.fields, 64);
  const double estimate = pair_difference(f, c, t);
  EXPECT_LT(f.deviation(t), bound(estimate)) << "pair difference " << estimate;
}

// A closed cavity leaves the pressure level to the solver: the coupled solution keeps it where
// the run started it (P1 = 1 here), at the first cell exactly after every sweep, and the
// differences carry the flow (the lid's corners some 0.1 of rho U^2 apart and more).
TEST(CoupledCavity, ClosedCavityKeepsThePressureLevel) {
  BrxdatFile file = lid_cavity_amg(16, 100.0);
  file.run(1).variable("P1").set("FIINIT", 1.0);
  const CaseResult r = run_case(file);
  EXPECT_LT(r.last_sweep, 100) << "not converged";
  const std::vector<float>& p = r.fields.at("P1");
  EXPECT_EQ(p.front(), 1.0f);
  const auto [low, high] = std::minmax_element(p.begin(), p.end());
  EXPECT_GT(*high - *low, 0.1f);
}

// The second-order cavity (SMART on U1 and V1) solved coupled ends by its own sweep test in a few
// sweeps: on 64 x 64 at RESFAC 1E-3 (15 sweeps) and on 128 x 128 at 1E-2 (13). Before the
// pressure level was tied, the free level's rounding kept the first at ratios 2 and 3 for 3000
// sweeps and the second took 426. The answers are the segregated solution's: within 1E-3 of the
// lid speed of it in every cell on 64 x 64 (the same discrete equations), and within 0.01 of the
// Ghia tables on both grids, the tables' own error at Re 100 (the SMART solutions of 128 x 128
// and 256 x 256 agree within 2E-4 and are both 0.009 from the tables, at V's minimum).
TEST(CoupledCavity, SecondOrderCavityConvergesInAFewSweeps) {
  const CaseResult fine = run_case(coupled_smart_cavity(128, 1.0e-2), 240);
  const CaseResult coarse = run_case(coupled_smart_cavity(64, 1.0e-3));
  BrxdatFile file = lid_cavity(64, 100.0, kFastestCavity);
  file.run(1).set("RESFAC", 1.0e-3);
  limited_scheme_velocities(file.run(1), 64, 64, 1, 6);
  const CaseResult segregated = run_case(file);
  EXPECT_LT(fine.last_sweep, 30) << "not converged";
  EXPECT_LT(coarse.last_sweep, 30) << "not converged";
  EXPECT_LT(segregated.last_sweep, 3000) << "not converged";
  const CavityTable t = ghia_table(100);
  EXPECT_LT(CentreLines(fine.fields, 128).deviation(t), 0.01);
  EXPECT_LT(CentreLines(coarse.fields, 64).deviation(t), 0.01);
  for (const char* name : {"U1", "V1"}) {
    const std::vector<float>& a = coarse.fields.at(name);
    const std::vector<float>& b = segregated.fields.at(name);
    ASSERT_EQ(a.size(), b.size());
    for (size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(a[k], b[k], 1.0e-3) << name << " " << k;
  }
}

// A run of a small cavity with the operator asked for at sweep 3: printed (IPRTOP 3) or written
// to saveop (-3), read back by the reader below: four records, the sizes, and X all zero.
TEST(CoupledCavity, OperatorPrintAndDumpOfARun) {
  for (const char* iprtop : {"3", "-3"}) {
    BrxdatFile file = lid_cavity_amg(8, 100.0);
    file.run(1).named_data("RARUR", "IPRTOP", 'I', iprtop);
    CaseDirectory dir;
    dir.write_brxdat(file);
    const SolverRun run = run_solver(dir, 60);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    if (iprtop[0] == '3') {
      const std::vector<std::string> lines = dir.read_lines("result");
      EXPECT_EQ(std::count(lines.begin(), lines.end(), " OPERATOR"), 1);
      EXPECT_EQ(std::count(lines.begin(), lines.end(), " CP-P"), 1);
      EXPECT_FALSE(dir.has_file("saveop"));
      continue;
    }
    ASSERT_TRUE(dir.has_file("saveop"));
    const std::string bytes = dir.read_file("saveop");
    std::vector<std::string> records;
    for (size_t at = 0; at + 4 <= bytes.size();) {
      uint32_t head = 0, tail = 0;
      std::memcpy(&head, bytes.data() + at, 4);
      ASSERT_LE(at + 8 + head, bytes.size());
      std::memcpy(&tail, bytes.data() + at + 4 + head, 4);
      EXPECT_EQ(head, tail);
      records.push_back(bytes.substr(at + 4, head));
      at += 8 + head;
    }
    ASSERT_EQ(records.size(), 4u);
    int32_t header[7];
    ASSERT_EQ(records[0].size(), sizeof header);
    std::memcpy(header, records[0].data(), sizeof header);
    EXPECT_EQ(std::vector<int32_t>(header, header + 7), (std::vector<int32_t>{8, 8, 1, 5, 7, 5, 1}));
    EXPECT_EQ(records[1].size(), 4u * 64 * 5 * 7);
    EXPECT_EQ(records[2].size(), 4u * 64 * 5);
    EXPECT_EQ(records[3], std::string(4 * 64 * 5, '\0'));
  }
}

// A setting the library refuses stops the run when MIGGR makes its stores, before any sweep; a
// solution it cannot take (a mistyped variable name) when the settings are read.
TEST(CoupledCavity, RefusedSettingStopsTheRunAtItsStart) {
  const struct {
    const char* item;
    char type;
    const char* value;
    const char* line;
  } cases[] = {{"ICYCLE1", 'I', "2", " RARUR EXPECTS ICYCLE=0 OR ICYCLE=1"},
               {"SOLVED2", 'C', "PI", "MIGGR: SOLVED2 = PI"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    BrxdatFile file = lid_cavity_amg(8, 100.0);
    file.run(1).named_data("RARUR", c.item, c.type, c.value);
    CaseDirectory dir;
    dir.write_brxdat(file);
    const SolverRun run = run_solver(dir, 60);
    EXPECT_EQ(run.exit_status, 1);
    const std::string result = dir.read_file("result");
    EXPECT_NE(result.find(c.line), std::string::npos);
    EXPECT_EQ(result.find("INTEGRATION OF EQUATIONS BEGINS"), std::string::npos);
  }
}

}  // namespace
}  // namespace braxo::testing_support
