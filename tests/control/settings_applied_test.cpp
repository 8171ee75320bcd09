// Settings that a run took and did not apply, ending "Converged" on an answer that did not use
// them. Each row now gives the answer its documents state, stops at its start naming its line
// and columns, or, where stored cases rely on the setting being overridden, says so once in
// `result` (and on the screen) and gives the overriding setting's answer.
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

}  // namespace
}  // namespace braxo::testing_support
