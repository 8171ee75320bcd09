// docs/formulas.md against runs of its statements: the worked statements give the values its table
// states, the example's statements are examples/formula_conduction's and its solution is the
// exact one, and the moving box's force is that of the same box fixed in a stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_result.hpp"
#include "support/formula_cases.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

constexpr double kPi = 3.14159265358979;

std::string guide() { return read_text_file(std::string(BRAXO_SOURCE_TREE) + "/docs/formulas.md"); }

// The lines of the code block that follows the mark "<!-- what -->" in the guide.
std::vector<std::string> block(const std::string& what) {
  const std::string doc = guide();
  const std::size_t mark = doc.find("<!-- " + what + " -->");
  const std::size_t begin = doc.find("```\n", mark);
  const std::size_t end = doc.find("```\n", begin + 4);
  std::vector<std::string> lines;
  if (mark == std::string::npos || begin == std::string::npos || end == std::string::npos)
    return lines;
  std::istringstream in(doc.substr(begin + 4, end - begin - 4));
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

std::string trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The named-data lines of run 1 of a composition, trailing blanks removed.
std::vector<std::string> named_lines(const BrxdatFile& file) {
  BrxdatFile copy = file;
  std::vector<std::string> lines;
  for (const std::string& e : copy.run(1).written().named_data) lines.push_back(trimmed(e));
  return lines;
}

struct StatedValue {
  std::string variable;
  int ix, iy;
  double value;
};

// The rows "| C1 | 3, 2 | 6.5 | why |" of the table after "<!-- worked values -->".
std::vector<StatedValue> stated_values() {
  const std::string doc = guide();
  std::istringstream in(doc.substr(doc.find("<!-- worked values -->")));
  static const std::regex row(R"(\| (C\d) \| (\d), (\d) \| ([-0-9.E+]+) \|.*)");
  std::vector<StatedValue> values;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line) && line.starts_with("|")) {
    std::smatch m;
    if (std::regex_match(line, m, row))
      values.push_back({m[1], std::stoi(m[2]), std::stoi(m[3]), std::stod(m[4])});
  }
  return values;
}

// The grid of the worked statements: 4 x 2 cells of 1 m, C1 .. C9 stored with DTFALS -1, the
// patch LEFT, one sweep, the fields saved.
BrxdatFile worked_statements_run(const std::vector<std::string>& statements) {
  BrxdatFile file;
  BrxdatRun& run = printed_run(file, "Worked statements", 4, 2, 1);
  run.set("XULAST", 4.0).set("YVLAST", 2.0).set("ZWLAST", 1.0).set("LSWEEP", 1);
  for (int k = 1; k <= 9; ++k)
    run.variable(15 + k, "C" + std::to_string(k)).set("ISLN", 2).set("DTFALS", -1.0);
  run.patch("LEFT", "VOLUME", {.ixl = 2, .iyl = 2});
  for (const std::string& s : statements) run.named_data_line(s);
  return file;
}

TEST(FormulaGuide, WorkedStatementsGiveTheStatedValues) {
  const std::vector<std::string> statements = block("worked statements");
  const std::vector<std::string> table = block("worked table: TABLE");
  const std::vector<StatedValue> stated = stated_values();
  ASSERT_EQ(statements.size(), 12u);
  ASSERT_EQ(table.size(), 4u);
  ASSERT_EQ(stated.size(), 18u);
  std::string table_file;
  for (const std::string& l : table) table_file += l + "\n";
  const CaseResult r = run_case(worked_statements_run(statements), {{"TABLE", table_file}}, 30);
  ASSERT_EQ(r.exit_status, 0) << r.print_out;
  for (const StatedValue& v : stated) {
    ASSERT_TRUE(r.fields.contains(v.variable)) << v.variable;
    const float got = r.fields.at(v.variable)[static_cast<std::size_t>((v.ix - 1) * 2 + v.iy - 1)];
    EXPECT_NEAR(got, v.value, 1.0e-6 * std::max(1.0, std::fabs(v.value)))
        << v.variable << " in " << v.ix << ", " << v.iy;
  }
}

// T of 1-D conduction with k = 1 + T, q = 10 sin(pi x) and T = 0 at both faces, on n cells, by
// the finite-volume equations the program solves (a face's k the mean of its cells' k, the wall
// link 2k/h with the wall cell's k), in double precision: Picard iteration on k, each linear
// system solved by elimination.
std::vector<double> finite_volume_solution(int n) {
  const double h = 1.0 / n;
  std::vector<double> t(static_cast<std::size_t>(n), 0.0);
  for (int sweep = 0; sweep < 200; ++sweep) {
    std::vector<double> a(t.size()), b(t.size()), c(t.size()), d(t.size());
    for (int i = 0; i < n; ++i) {
      const auto k = [&](int j) { return 1.0 + t[static_cast<std::size_t>(j)]; };
      const std::size_t s = static_cast<std::size_t>(i);
      d[s] = 10.0 * std::sin(kPi * (i + 0.5) * h) * h;
      const double west = i > 0 ? 0.5 * (k(i - 1) + k(i)) / h : 2.0 * k(i) / h;
      const double east = i < n - 1 ? 0.5 * (k(i) + k(i + 1)) / h : 2.0 * k(i) / h;
      a[s] = i > 0 ? west : 0.0;
      c[s] = i < n - 1 ? east : 0.0;
      b[s] = west + east;
    }
    for (std::size_t i = 1; i < t.size(); ++i) {
      const double f = a[i] / b[i - 1];
      b[i] -= f * c[i - 1];
      d[i] += f * d[i - 1];
    }
    for (std::size_t i = t.size(); i-- > 0;)
      t[i] = (d[i] + (i + 1 < t.size() ? c[i] * t[i + 1] : 0.0)) / b[i];
  }
  return t;
}

// The example's statements are the guide's; its temperature is the finite-volume solution of its
// equations to single precision, within 2.4E-3 of the exact one (falling as the cells shrink:
// 7.4E-3 on 10 cells), with KIRC the exact transform; the walls take the heat, half each.
TEST(FormulaGuide, ExampleMatchesTheExactAndTheFiniteVolumeSolutions) {
  EXPECT_EQ(block("example: formula_conduction"), named_lines(formula_conduction()));
  double deviation[2] = {};
  for (const int n : {20, 10}) {
    const CaseResult r = run_case(formula_conduction(n), 30);
    ASSERT_EQ(r.exit_status, 0) << r.print_out;
    const std::vector<float>& t = r.fields.at("H1");
    const std::vector<float>& kirc = r.fields.at("KIRC");
    const std::vector<double> fv = finite_volume_solution(n);
    ASSERT_EQ(t.size(), static_cast<std::size_t>(n));
    double& e = deviation[n == 20 ? 0 : 1];
    for (std::size_t i = 0; i < t.size(); ++i) {
      const double theta = 10.0 / (kPi * kPi) * std::sin(kPi * (i + 0.5) / n);
      const double exact = std::sqrt(1.0 + 2.0 * theta) - 1.0;
      e = std::max(e, std::fabs(t[i] - exact));
      EXPECT_NEAR(t[i], fv[i], 2.0e-6) << "cell " << i + 1 << " of " << n;
      EXPECT_NEAR(kirc[i], t[i] + 0.5 * t[i] * t[i], 2.0e-6) << "cell " << i + 1;
    }
    const double h = 1.0 / n, heat = 10.0 * h / std::sin(kPi * h / 2.0);
    EXPECT_NEAR(nett_source(r.print_out, "H1", "HEAT"), heat, 2.0e-6 * heat);
    for (const char* wall : {"COLDL", "COLDH"})
      EXPECT_NEAR(nett_source(r.print_out, "H1", wall), -0.5 * heat, 2.0e-6 * heat) << wall;
  }
  EXPECT_NEAR(deviation[0], 2.4e-3, 0.05e-3);
  EXPECT_NEAR(deviation[1], 7.4e-3, 0.05e-3);
}

// The guide's time-dependent wall: the slab of 1 m on 20 cells (k 1, rho cp 1) from 0, its east
// wall at 0, the guide's statement at the WEST patch HOT, steps ending at 0.01, 0.02 and 0.04 s.
// !FIXV holds the first cell's centre (not the face) at 100 TIM, TIM the end of the step: 4.0
// after the last step, where the step's start would give 2.0. The cells beyond it are warmed
// from it, below it and falling towards the cold wall.
TEST(FormulaGuide, TimeDependentWallHoldsItsCellAtTheStepsEnd) {
  const std::vector<std::string> statement = block("time-dependent wall");
  ASSERT_EQ(statement.size(), 1u);
  constexpr int n = 20;
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Slab heated by a formula wall", n, 1, 1);
  run.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0);
  run.set("RHO1", 1.0).set("ENUL", 1.0).set("CP1", 1.0);
  run.set("IOPTN", 7).time_step_ends({0.01, 0.02, 0.04});
  run.set("LSWEEP", 200);
  temperature(run, 1.0, 770);  // diffusion, the built-in source and the time term
  run.patch("HOT", "WEST", {.itl = 3});
  run.patch("COLD", "EWALL", {.ixf = n, .ixl = n, .itl = 3});
  run.coval("HOT", "H1", 0.0f, 0.0f);
  run.coval("COLD", "H1", 1.0f, 0.0f);
  run.named_data_line(statement[0]);
  const CaseResult r = run_case(file, 30);
  ASSERT_EQ(r.exit_status, 0) << r.print_out;
  const std::vector<float>& t = r.fields.at("H1");
  ASSERT_EQ(t.size(), static_cast<std::size_t>(n));
  EXPECT_NEAR(t[0], 4.0, 1.0e-5);
  EXPECT_GT(t[1], 0.0f);
  for (std::size_t i = 1; i < t.size(); ++i) EXPECT_LT(t[i], t[i - 1]) << "cell " << i + 1;
}

// Stokes' second problem: fluid over a plate oscillating along itself at sin(2 pi t) m/s, 1 m deep
// on 40 cells (U1 across the plane, NX 1), nu 0.0314159 m2/s so that the depth of penetration
// sqrt(2 nu/omega) is 0.1 m, 4 cells; 150 steps of 0.02 s. `face`: the guide's statement at the
// plate PLATE (SWALL, COVAL(U1, 1, 0)), the plate's value at its face; otherwise the same value
// by !FIXV at a SOUTH patch, which holds the first cell's centre. `itl`: the patches' last step.
constexpr double kDepth = 0.1, kPlateStep = 0.02;
constexpr int kPlateCells = 40, kPlateSteps = 150;
BrxdatFile oscillating_plate(const std::string& statement, bool face, int itl) {
  constexpr int n = kPlateCells;
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Stokes' second problem", 1, n, 1);
  run.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0);
  run.set("RHO1", 1.0).set("ENUL", kDepth * kDepth * kPi).set("NPHI", 15);
  std::vector<double> ends;
  for (int s = 1; s <= kPlateSteps; ++s) ends.push_back(s * kPlateStep);
  run.set("IOPTN", 7).time_step_ends(ends);
  run.set("LSWEEP", 20).set("ISTPRL", kPlateSteps);
  // Diffusion, the built-in source and the time term: nothing changes along the plate.
  run.variable(3, "U1").set("ISLN", 6).set("LITER", 20).set("IPRN", 14).set("ITERMS", 770);
  run.patch("PLATE", face ? "SWALL" : "SOUTH", {.itl = itl});
  run.coval("PLATE", "U1", face ? 1.0f : 0.0f, 0.0f);
  run.named_data_line(statement);
  return file;
}

// The largest difference over the cells from the periodic solution at t = 3 s, where
// u = -exp(-y/d) sin(y/d), as a fraction of the plate's amplitude.
double largest_departure(const CaseResult& r) {
  const std::vector<float>& u = r.fields.at("U1");
  double worst = 0.0;
  for (int j = 0; j < kPlateCells; ++j) {
    const double y = (j + 0.5) / kPlateCells;
    worst = std::max(worst, std::fabs(u[static_cast<size_t>(j)] + std::exp(-y / kDepth) *
                                                                      std::sin(y / kDepth)));
  }
  return worst;
}

// The guide's wall value at the face: the plate's link at rest and the source of the link times
// the value are the plate at its value, within the time steps' first-order error of the periodic
// solution; the value by !FIXV, half a cell into the fluid, lies several times further off. A
// patch whose ITL stays 1 leaves the plate after the first step.
TEST(FormulaGuide, WallValueInTimeAtTheFaceIsItsLinkTimesTheValue) {
  const std::vector<std::string> statement = block("time-dependent face value");
  ASSERT_EQ(statement.size(), 1u);
  const std::string held =
      "SOURCE    U1!PLATE       C=SIN(6.2831853*TIM)!FIXV";
  const CaseResult face = run_case(oscillating_plate(statement[0], true, kPlateSteps), 60);
  const CaseResult centre = run_case(oscillating_plate(held, false, kPlateSteps), 60);
  const CaseResult first_step = run_case(oscillating_plate(statement[0], true, 1), 60);
  for (const CaseResult* r : {&face, &centre, &first_step}) ASSERT_EQ(r->exit_status, 0) << r->print_out;
  EXPECT_NEAR(largest_departure(face), 0.0207, 0.0005);
  EXPECT_NEAR(largest_departure(centre), 0.110, 0.0005);
  // Left alone from the second step, the fluid by the plate is nearly still where the plate would
  // hold it at -0.110.
  EXPECT_NEAR(first_step.fields.at("U1")[0], 0.0052, 0.0005);
}

// The printed nett sources of U1 at BODY, one a time step.
std::vector<double> body_forces(const std::string& printed, const char* variable) {
  std::vector<double> forces;
  const std::string key = std::string("Nett source of ") + variable + "   at patch named: BODY";
  for (std::size_t at = printed.find(key); at != std::string::npos; at = printed.find(key, at + 1))
    forces.push_back(std::stod(printed.substr(printed.find('=', at) + 1)));
  return forces;
}

// Galilean equivalence: the box moved through still fluid feels at every step the force of the
// same box fixed in the stream, within what marking whole cells allows (3.5 %; 3.0 % at the end,
// where the guide states both forces); no force across the channel.
TEST(FormulaGuide, MovingBoxFeelsTheForceOfTheBoxFixedInAStream) {
  EXPECT_EQ(block("moving: box in still fluid"), named_lines(box_in_channel(true)));
  EXPECT_EQ(block("moving: box fixed in a stream"), named_lines(box_in_channel(false)));
  const CaseResult fixed = run_case(box_in_channel(false), 60);
  const CaseResult moving = run_case(box_in_channel(true), 60);
  ASSERT_EQ(fixed.exit_status, 0) << fixed.print_out;
  ASSERT_EQ(moving.exit_status, 0) << moving.print_out;
  const std::vector<double> f = body_forces(fixed.print_out, "U1");
  const std::vector<double> m = body_forces(moving.print_out, "U1");
  ASSERT_EQ(f.size(), 8u);
  ASSERT_EQ(m.size(), 8u);
  for (std::size_t s = 1; s < f.size(); ++s) {
    EXPECT_LT(f[s], 0.0) << "a drag: the box slows the fluid, step " << s + 1;
    EXPECT_NEAR(m[s] / f[s], 1.0, 0.035) << "step " << s + 1 << ": " << m[s] << " " << f[s];
  }
  EXPECT_NEAR(f.back(), -4.415, 0.005);
  EXPECT_NEAR(m.back(), -4.546, 0.005);
  // Pinned by !FIXV, the box's nett source is what holds its cells: the same force.
  const CaseResult pinned = run_case(box_in_channel(true, true), 60);
  ASSERT_EQ(pinned.exit_status, 0) << pinned.print_out;
  EXPECT_NEAR(body_forces(pinned.print_out, "U1").back(), -4.567, 0.005);
  for (const CaseResult* r : {&fixed, &moving})
    for (const double v : body_forces(r->print_out, "V1")) EXPECT_LT(std::fabs(v), 1.0e-5);
}

}  // namespace
}  // namespace braxo::testing_support
