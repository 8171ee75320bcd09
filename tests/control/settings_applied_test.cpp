// Settings that a run took and did not apply, ending "Converged" on an answer that did not use
// them. Each row now gives the answer its documents state, stops at its start naming its line
// and columns (and what to write instead), or, where stored cases rely on the setting being
// overridden, says so once in `result` (and on the screen) and gives the overriding setting's
// answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/field_dump.hpp"
#include "support/formula_cases.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"
#include "support/turbulent_cases.hpp"

namespace braxo::testing_support {
namespace {

constexpr int kSlabCells = 20;
constexpr int kCavityCells = 16;

struct Statement {
  const char* set;
  const char* item;
  std::string text;
};

// The slab of examples/formula_conduction, 0 <= x <= 1 m on kSlabCells cells with both faces at
// 0, heated by q = 10 sin(pi x) W/m3 (the SOURCE statement `source`): H1 stands for the
// temperature, its conductivity ENUL / PRNDTL, ENUL 1 and H1's PRNDTL `prndtl` unless
// `statements` give them otherwise. The residuals are held to 1E-7 of their references.
BrxdatFile heated_slab(double prndtl = 1.0, std::vector<Statement> statements = {},
                       const std::string& source = "=10*SIN(3.1415927*XG)") {
  BrxdatFile file;
  BrxdatRun& run = formula_slab(file, kSlabCells, prndtl);
  run.set("RESFAC", 1.0e-7);
  run.named_data("SOURCE", "H1!HEAT", 'C', source);
  for (const Statement& s : statements) run.named_data(s.set, s.item, 'C', s.text);
  return file;
}

// The same slab turned along z, slabs of one cell marched in turn, its source a function of ZG:
// the conductivity of each high face comes from the slab above.
BrxdatFile heated_slab_along_z(std::vector<Statement> statements) {
  BrxdatFile file;
  BrxdatRun& run = formula_slab(file, kSlabCells, 1.0, true);
  run.set("RESFAC", 1.0e-7);
  run.named_data("SOURCE", "H1!HEAT", 'C', "=10*SIN(3.1415927*ZG)");
  for (const Statement& s : statements) run.named_data(s.set, s.item, 'C', s.text);
  return file;
}

// The slab's temperatures for a uniform conductivity k, the discrete equations solved in double:
// links k/dx between the cells, 2k/dx from the first and last cells to their faces, and each
// cell's source q(x) dx at its centre.
std::vector<double> slab_temperatures(double k) {
  constexpr int n = kSlabCells;
  const double dx = 1.0 / n;
  std::vector<double> a(n), b(n), c(n), d(n);
  for (int i = 0; i < n; ++i) {
    const double west = i == 0 ? 2.0 * k / dx : k / dx, east = i == n - 1 ? 2.0 * k / dx : k / dx;
    a[i] = i == 0 ? 0.0 : -k / dx;
    c[i] = i == n - 1 ? 0.0 : -k / dx;
    b[i] = west + east;
    d[i] = 10.0 * std::sin(3.1415927 * (i + 0.5) * dx) * dx;
  }
  for (int i = 1; i < n; ++i) {  // elimination, then back substitution
    const double m = a[i] / b[i - 1];
    b[i] -= m * c[i - 1];
    d[i] -= m * d[i - 1];
  }
  std::vector<double> t(n);
  t[n - 1] = d[n - 1] / b[n - 1];
  for (int i = n - 2; i >= 0; --i) t[i] = (d[i] - c[i] * t[i + 1]) / b[i];
  return t;
}

// Expects the run's H1 to be the slab's temperatures for conductivity k, to single precision.
void expect_slab_temperatures(const CaseResult& r, double k) {
  const std::vector<double> expected = slab_temperatures(k);
  const std::vector<float>& h1 = r.fields.at("H1");
  ASSERT_EQ(h1.size(), expected.size());
  const double top = *std::max_element(expected.begin(), expected.end());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(h1[i], expected[i], 2.0e-6 * top) << "cell " << i + 1;
}

// The lid-driven cavity on kCavityCells^2 cells with `edit` applied to its run.
BrxdatFile cavity(const std::function<void(BrxdatRun&)>& edit = nullptr) {
  BrxdatFile file = lid_cavity(kCavityCells);
  if (edit) edit(file.run(1));
  return file;
}

// The k-e channel on a short, coarse grid, held to a few sweeps: what GENK does to it shows at
// once, whether the sweeps have converged or not.
BrxdatFile short_turbulent_channel(bool genk) {
  BrxdatFile file = turbulent_channel(16, 10);
  file.run(1).set("LSWEEP", 10).set("GENK", genk);
  return file;
}

// The run of `file` in a fresh case directory, with what it printed and the fields it saved.
struct Outcome {
  SolverRun run;
  CaseResult result;
  bool dumped = false;
};
Outcome outcome(const BrxdatFile& file) {
  CaseDirectory dir;
  dir.write_brxdat(file);
  Outcome o;
  o.run = run_solver(dir, 120);
  o.result.exit_status = o.run.exit_status;
  o.result.print_out = dir.read_file("result");
  o.dumped = dir.has_file(dir.settings().dump_file());
  if (o.run.exit_status == 0 && o.dumped) {
    const DumpedFields f = read_dumped_fields(dir);
    o.result.nx = f.nx, o.result.ny = f.ny, o.result.nz = f.nz;
    o.result.fields = f.fields;
  }
  return o;
}

// The line naming an operator in a formula: the entry's line, the operator's columns (the text
// begins in column 27), the statement's set and item.
std::string operator_place(const std::string& text, const std::string& entry,
                           const std::string& construct, const std::string& name) {
  const std::string value = entry.substr(26);
  const int first = 27 + static_cast<int>(value.find(construct));
  return "File brxdat, line " + std::to_string(line_of(text, entry)) + ", columns " +
         std::to_string(first) + "-" + std::to_string(first + static_cast<int>(construct.size()) - 1) +
         " (" + name + "): \"" + construct + "\".";
}

std::string entry_line(const char* set, const char* item, const std::string& text) {
  std::string line = std::string(set) + std::string(10 - std::string(set).size(), ' ') + item;
  line += std::string(25 - line.size(), ' ') + "C" + text;
  return line;
}

struct Row {
  const char* what;
  std::function<BrxdatFile()> file;
  int exit_status;  // 1: the run stops at its start; 0: it goes on
  // Lines that `result` and the screen hold, in this order, of the run data's text.
  std::function<std::vector<std::string>(const std::string&)> lines;
  // The answer of a run that goes on.
  std::function<void(const CaseResult&)> answer = nullptr;
};

TEST(SettingsApplied, EachGivesItsAnswerOrNamesItself) {
  const std::string source = "=10*SIN(3.1415927*XG)";
  const auto none = [](const std::string&) { return std::vector<std::string>{}; };
  // The operator stops: the construct, its place, what to write, the entry.
  const auto operator_stop = [](const char* set, const char* item, std::string text,
                                std::string construct, std::string advice) {
    return [=](const std::string& brxdat) {
      const std::string entry = entry_line(set, item, text);
      return std::vector<std::string>{
          "Operator with no operand in front of it: " + construct,
          operator_place(brxdat, entry, construct, std::string(set) + " " + item), advice,
          "Named-data entry at brxdat line " + std::to_string(line_of(brxdat, entry)) +
              ": set " + set + ", item " + item + "."};
    };
  };
  const std::string power = "The language has no operator **: a power is written A^B.";

  const Row rows[] = {
      // A PROPERTY statement of PRNDTL(H1) gives H1's Prandtl number: 4 makes the conductivity
      // 1/4 and the temperatures 4 times those of conductivity 1, as PRNDTL 4 in H1's array does.
      {"PROPERTY PRNDTL(H1) C=4.",
       [] { return heated_slab(1.0, {{"PROPERTY", "PRNDTL(H1)", "=4."}}); }, 0, none,
       [](const CaseResult& r) {
         expect_slab_temperatures(r, 0.25);
         expect_same_fields(run_case(heated_slab(4.0)), r, {"H1"});
       }},
      // A Prandtl number that follows the viscosity cell by cell leaves the conductivity 1.
      {"ENUL and PRNDTL(H1) both EXP(2.*H1)",
       [] {
         return heated_slab(1.0, {{"PROPERTY", "ENUL", "=EXP(2.*H1)"},
                                  {"PROPERTY", "PRNDTL(H1)", "=EXP(2.*H1)"}});
       },
       0, none, [](const CaseResult& r) { expect_slab_temperatures(r, 1.0); }},
      {"ENUL and PRNDTL(H1) both EXP(2.*H1), the slab along z",
       [] {
         return heated_slab_along_z({{"PROPERTY", "ENUL", "=EXP(2.*H1)"},
                                     {"PROPERTY", "PRNDTL(H1)", "=EXP(2.*H1)"}});
       },
       0, none, [](const CaseResult& r) { expect_slab_temperatures(r, 1.0); }},
      // Operators the language does not have stop the run at its start.
      {"a source's SIN(..)**1", [=] { return heated_slab(1.0, {}, source + "**1"); }, 1,
       operator_stop("SOURCE", "H1!HEAT", source + "**1", "**", power)},
      {"a source's SIN(..)*/2", [=] { return heated_slab(1.0, {}, source + "*/2"); }, 1,
       operator_stop("SOURCE", "H1!HEAT", source + "*/2", "*/",
                     "Each of the operators * / ^ stands between two operands.")},
      {"TGRID DT C=0.002*1.1**2",
       [] { return heated_slab(1.0, {{"TGRID", "DT", "=0.002*1.1**2"}}); }, 1,
       operator_stop("TGRID", "DT", "=0.002*1.1**2", "**", power)},
      // The coupled solver's codes without a RARUR solution: the built-in solver solves the
      // variables, as it does with the factor a variable gets when ENDIT is left out.
      {"ENDIT TLPX3 of P1, TLPX4 of U1 and V1, without RARUR",
       [] {
         return cavity([](BrxdatRun& r) {
           r.variable("P1").set("ENDIT", double(r.get_real("TLPX3")));
           for (const char* v : {"U1", "V1"}) r.variable(v).set("ENDIT", double(r.get_real("TLPX4")));
         });
       },
       0,
       [](const std::string& text) {
         // Record 8 follows the names; ENDIT of the three is its 13th to 15th value (line 3).
         const int line = line_of(text, "P1  U1  V1  ") + 3;
         std::vector<std::string> lines;
         for (const auto& [v, index, code, value, columns] :
              {std::tuple{"P1", 1, "TLPX3", "-1.014000E+04", "1-13"},
               std::tuple{"U1", 3, "TLPX4", "-1.015000E+04", "14-26"},
               std::tuple{"V1", 5, "TLPX4", "-1.015000E+04", "27-39"}}) {
           lines.push_back(std::string(v) + " is solved by the built-in solver (ENDIT 1.0E-08)");
           lines.push_back(std::string("is ") + code + ", the coupled solver's code");
           lines.push_back("File brxdat, line " + std::to_string(line) + ", columns " + columns +
                           " (ENDIT(" + std::to_string(index) + ") " + v + "): " + code + " (" +
                           value + ").");
         }
         return lines;
       },
       [](const CaseResult& r) {
         const CaseResult built_in = run_case(cavity([](BrxdatRun& c) {
           for (const char* v : {"P1", "U1", "V1"}) c.variable(v).set("ENDIT", 1.0e-8);
         }));
         expect_same_fields(built_in, r, {"P1", "U1", "V1"});
       }},
      // A pressure entry at a cell patch acts not at all, and is named with the entry that acts:
      // R1's, which holds P1 at its value.
      {"COVAL(P1, FIXVAL, 5.0) at a CELL patch",
       [] {
         return cavity([](BrxdatRun& r) {
           r.patch("FIXP", "CELL", {.ixf = 8, .ixl = 8, .iyf = 8, .iyl = 8});
           r.coval("FIXP", "P1", r.get_real("FIXVAL"), 5.0f);
         });
       },
       0,
       [](const std::string&) {
         return std::vector<std::string>{
             "COVAL entries that no equation in this run read:",
             "COVAL(FIXP, P1, FIXVAL, 5.000000E+00) is read by no equation:",
             "the sources of P1 at a CELL patch are the mass sources of R1.",
             "COVAL(FIXP, R1, C, p) gives C (p - P1), which holds P1 near p;",
             "C = FIXVAL holds it at p.", "R1, variable 9, goes in the variable mask with ISLN 1."};
       },
       [](const CaseResult& r) {
         expect_same_fields(run_case(cavity()), r, {"P1", "U1", "V1"});
         const CaseResult held = run_case(cavity([](BrxdatRun& c) {
           c.variable(9, "R1");
           c.patch("FIXP", "CELL", {.ixf = 8, .ixl = 8, .iyf = 8, .iyl = 8});
           c.coval("FIXP", "R1", c.get_real("FIXVAL"), 5.0f);
         }));
         EXPECT_NEAR(held.fields.at("P1")[(8 - 1) * kCavityCells + 8 - 1], 5.0, 1.0e-5);
       }},
      // Settings that another overrides, which stored cases rely on: the run keeps the
      // overriding setting's answer and names both once.
      {"IOPTN 6 with STEADY F",
       [] {
         BrxdatFile f = heated_slab();
         f.run(1).time_step_ends({0.5, 1.0});
         return f;
       },
       0,
       [](const std::string&) {
         return std::vector<std::string>{"STEADY F is overridden by IOPTN   6: the run is steady"};
       },
       [](const CaseResult& r) { expect_same_fields(run_case(heated_slab()), r, {"H1"}); }},
      {"IOPTN 6 with STEADY F and XCYCLE",
       [] {
         BrxdatFile f = heated_slab();
         f.run(1).time_step_ends({0.5, 1.0}).set("XCYCLE", true).xcyclic_offsets({1.0f});
         return f;
       },
       1,
       [](const std::string&) {
         return std::vector<std::string>{
             "X-cyclic offsets (record 35) not read: the time fractions (record 33) that",
             "File brxdat, line 5, columns 41-50 (IDAT(19) IOPTN): 6, which forces STEADY.",
             "File brxdat, line 1, columns 19-19 (LDAT(19) STEADY): F: record 33 is there.",
             "Write STEADY T without record 33, or a class that does not force it (IOPTN 9)."};
       }},
      {"CARTES T with RINNER 0.5",
       [] {
         BrxdatFile f = heated_slab();
         f.run(1).set("RINNER", 0.5);
         return f;
       },
       0,
       [](const std::string&) {
         return std::vector<std::string>{
             "CARTES T overrides RINNER 5.000000E-01: the grid is Cartesian, and the inner",
             "radius of a polar grid is not used."};
       },
       [](const CaseResult& r) { expect_same_fields(run_case(heated_slab()), r, {"H1"}); }},
      {"GENK F with KE solved", [] { return short_turbulent_channel(false); }, 0,
       [](const std::string&) {
         return std::vector<std::string>{
             "GENK F is overridden: the velocity derivatives are made (GENK T),",
             "as KE is solved."};
       },
       [](const CaseResult& r) {
         expect_same_fields(run_case(short_turbulent_channel(true)), r, {"U1", "V1", "KE", "EP"});
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const BrxdatFile file = row.file();
    const Outcome o = outcome(file);
    EXPECT_EQ(o.run.exit_status, row.exit_status) << o.run.out << o.run.err;
    const std::vector<std::string> lines = row.lines(file.text());
    for (const std::string& printed : {o.result.print_out, o.run.out})
      expect_lines_in_order(printed, lines);
    if (row.exit_status != 0) {
      EXPECT_FALSE(o.dumped);
      EXPECT_EQ(o.result.print_out.find("Converged"), std::string::npos);
      continue;
    }
    if (row.answer) row.answer(o.result);
  }
}

// A row: the case, and either the lines of the stop that names its setting (in order, in the
// printed output and on the screen) or its answer from the fields against a hand value.
struct SettingRow {
  const char* what;
  std::function<BrxdatFile()> compose;
  std::vector<std::string> stop;  // empty: the run ends normally with `answer`
  std::function<double(const CaseResult&)> answer;
  double expected = 0.0, tolerance = 0.0;  // relative
};

void run_row(const SettingRow& row) {
  SCOPED_TRACE(row.what);
  if (!row.stop.empty()) {
    CaseDirectory dir;
    dir.write_brxdat(row.compose());
    const SolverRun run = run_solver(dir);
    EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
    for (const std::string& printed : {dir.read_file("result"), run.out})
      expect_lines_in_order(printed, row.stop);
    EXPECT_FALSE(dir.has_file(dir.settings().dump_file())) << "a stop comes before any field";
    return;
  }
  const CaseResult r = run_case(row.compose());
  ASSERT_EQ(r.exit_status, 0) << r.print_out;
  const std::vector<std::string> ending = ending_lines(r.print_out);
  ASSERT_FALSE(ending.empty());
  EXPECT_TRUE(converged(ending[0])) << ending[0];
  EXPECT_NEAR(row.answer(r), row.expected, row.tolerance * std::fabs(row.expected));
}

double mean(const std::vector<float>& v) {
  double s = 0.0;
  for (float x : v) s += x;
  return s / static_cast<double>(v.size());
}

// ---- Item: the flow across the plane of a one-slab run ---------------------------------------

// A gap of 0.1 m on 20 cells between two walls at rest (fluid of density 1, viscosity 1E-3)
// driven across the plane by a body force of 0.12 N/m3, in the velocity along the collapsed
// direction: U1 with NX 1, V1 with NY 1, W1 with NZ 1.
enum class Across { U, V, W };
constexpr int kGapCells = 20;
constexpr double kGap = 0.1, kViscosity = 1.0e-3, kForce = 0.12;

// `heated`: H1 solved as well, with its built-in source (ITERMS 110), between walls at 1 and 0.
BrxdatFile forced_gap(Across a, bool library, bool heated = false) {
  constexpr int n = kGapCells;
  const bool along_y = a != Across::V;  // the walls face y (else x)
  BrxdatFile f;
  BrxdatRun& r = steady_run(f, "Body-forced gap", along_y ? 1 : n, along_y ? n : 1, 1);
  r.set("XULAST", along_y ? 1.0 : kGap).set("YVLAST", along_y ? kGap : 1.0).set("ZWLAST", 1.0);
  r.set("RHO1", 1.0).set("ENUL", kViscosity).set("LSWEEP", 500).set("NPHI", 15);
  r.set("USEGRX", library).set("USOURC", library);
  const int v = a == Across::U ? 3 : a == Across::V ? 5 : 7;
  const char* name = a == Across::U ? "U1" : a == Across::V ? "V1" : "W1";
  // Diffusion and the patch sources: nothing changes along the flow.
  r.variable(v, name).set("ISLN", 6).set("LITER", 20).set("IPRN", 14).set("ITERMS", 110);
  r.patch("FORCE", "VOLUME", {.ixl = along_y ? 1 : n, .iyl = along_y ? n : 1});
  r.coval("FORCE", name, r.get_real("FIXFLU"), static_cast<float>(kForce));
  if (along_y) {
    r.patch("LOWER", "SWALL", {});
    r.patch("UPPER", "NWALL", {.iyf = n, .iyl = n});
  } else {
    r.patch("LOWER", "WWALL", {});
    r.patch("UPPER", "EWALL", {.ixf = n, .ixl = n});
  }
  r.coval("LOWER", name, 1.0f, 0.0f);
  r.coval("UPPER", name, 1.0f, 0.0f);
  if (heated) {
    temperature(r, 1.0, 110);
    r.coval("LOWER", "H1", 1.0f, 1.0f);
    r.coval("UPPER", "H1", 1.0f, 0.0f);
  }
  if (library) r.set("NAMTLX", "NONE");
  return f;
}

// The mean velocity of the finite-volume equations of the gap: links mu/h between the cells,
// mu/(h/2) to each wall, G h into each cell; 0.1005 for the closed form's 0.1.
double forced_gap_mean() {
  constexpr int n = kGapCells;
  const double h = kGap / n, link = kViscosity / h;
  std::vector<double> diagonal(n, 2.0 * link), rhs(n, kForce * h);
  diagonal[0] = diagonal[n - 1] = 3.0 * link;
  for (int i = 1; i < n; ++i) {  // elimination of the tridiagonal system, links -link
    const double m = -link / diagonal[i - 1];
    diagonal[i] -= m * -link;
    rhs[i] -= m * rhs[i - 1];
  }
  std::vector<double> u(n);
  u[n - 1] = rhs[n - 1] / diagonal[n - 1];
  for (int i = n - 2; i >= 0; --i) u[i] = (rhs[i] + link * u[i + 1]) / diagonal[i];
  double s = 0.0;
  for (double x : u) s += x;
  return s / n;
}

// ---- Item: a law of the wall without the library ---------------------------------------------

// A gap of 0.1 m on 20 cells across the plane (U1 with NX 1), driven by 1 N/m3 between two walls
// of the log law, COVAL(U1, TLPX2, 0): ENUL 1E-5, a constant turbulent viscosity ENUT 1E-3.
constexpr double kTurbulentForce = 1.0, kLaminar = 1.0e-5;
BrxdatFile log_law_gap(bool library) {
  constexpr int n = kGapCells;
  BrxdatFile f;
  BrxdatRun& r = steady_run(f, "Log-law gap", 1, n, 1);
  r.set("XULAST", 1.0).set("YVLAST", kGap).set("ZWLAST", 1.0);
  r.set("RHO1", 1.0).set("ENUL", kLaminar).set("ENUT", 1.0e-3).set("LSWEEP", 2000);
  r.set("NPHI", 15).set("USEGRX", library).set("NAMTLX", "NONE");
  r.variable(3, "U1").set("ISLN", 6).set("LITER", 20).set("IPRN", 14).set("ITERMS", 110);
  r.patch("FORCE", "VOLUME", {.iyl = n});
  r.coval("FORCE", "U1", r.get_real("FIXFLU"), static_cast<float>(kTurbulentForce));
  r.patch("LOWER", "SWALL", {});
  r.patch("UPPER", "NWALL", {.iyf = n, .iyl = n});
  const float tlpx2 = r.get_real("TLPX2");
  r.coval("LOWER", "U1", tlpx2, 0.0f);
  r.coval("UPPER", "U1", tlpx2, 0.0f);
  return f;
}

// The wall cell's velocity of the log law (kappa 0.41, E 8.6) at the wall shear that balances
// the force, rho u_tau^2 = G H / 2, half a cell from the wall: y+ 55.9, u 3.369.
double log_law_wall_velocity() {
  const double u_tau = std::sqrt(kTurbulentForce * kGap / 2.0);
  const double y_plus = 0.5 * kGap / kGapCells * u_tau / kLaminar;
  return u_tau * std::log(8.6 * y_plus + 1.01) / 0.41;
}

TEST(SettingsApplied, EachTakenSettingActsOrStopsNamingIt) {
  const double gap_mean = forced_gap_mean();
  auto mean_of = [](const char* name) {
    return [name](const CaseResult& r) { return mean(r.fields.at(name)); };
  };
  const std::vector<std::string> one_slab_w = {
      "W1 is solved in a run of one slab:",
      " File brxdat, line 39, columns 41-50 (ISLN(7) W1): 6, W1 solved with NZ 1.",
      " W1 lies on the high faces of the only slab, the domain's high boundary.",
      " One slab solves it only as a developed duct, FDFSOL (LSG 65) T, or as a",
      " File brxdat, line 1, columns 60-60 (LDAT(60) PARAB): F.",
      " A flow across the plane is U1 with NX 1, or V1 with NY 1."};
  const SettingRow rows[] = {
      {"U1 across the plane, NX 1", [] { return forced_gap(Across::U, false); }, {},
       mean_of("U1"), gap_mean, 1.0e-4},
      {"V1 across the plane, NY 1", [] { return forced_gap(Across::V, false); }, {},
       mean_of("V1"), gap_mean, 1.0e-4},
      // Solved, W1 took a closed end's links: a mean of 0.05775, "Converged".
      {"W1 across the plane, NZ 1", [] { return forced_gap(Across::W, true); }, one_slab_w, {}},
      // Without the library it stopped in GXGENF for velocity derivatives it never asked for.
      {"W1 across the plane, NZ 1, USEGRX and USOURC F", [] { return forced_gap(Across::W, false); },
       one_slab_w, {}},
      // A velocity stored beside H1 solved with its built-in source: the start sets GENK, whose
      // derivatives the library's slabs hold. Without the library the run stopped in GXGENF
      // asking for GENK, which was on.
      {"U1 across the plane and H1, USEGRX T", [] { return forced_gap(Across::U, true, true); },
       {}, mean_of("U1"), gap_mean, 1.0e-4},
      {"U1 across the plane and H1, USEGRX F", [] { return forced_gap(Across::U, false, true); },
       {"GXGENF: the velocity derivatives of", "File brxdat, line 1, columns 69-69",
        "(LDAT(69) USEGRX): F."},
       {}},
      {"log-law walls, USEGRX T", [] { return log_law_gap(true); }, {},
       [](const CaseResult& r) { return r.fields.at("U1")[0]; }, log_law_wall_velocity(), 1.0e-3},
      // Without the library the walls kept the laminar link: 12.4996 for 3.369, "Converged".
      {"log-law walls, USEGRX F", [] { return log_law_gap(false); },
       {"A law of the wall that nothing applies:",
        " PATCH LOWER of type SWALL has COVAL(U1, TLPX2): the law is the built-in",
        " library's, and without it the wall keeps its laminar link. Set USEGRX T:",
        " File brxdat, line 1, columns 69-69 (LDAT(69) USEGRX): F."},
       {}},
  };
  for (const SettingRow& row : rows) run_row(row);
}

}  // namespace
}  // namespace braxo::testing_support
