// docs/run-data.md against the code: the document is the generator's output from the reader's
// and the kit's tables, its meanings cover the settings, its records follow the file the kit
// writes line for line, and its worked edits, run as written, do what it says: the grid edit
// makes the 32 x 32 cavity, the transient edit the heating of the conduction slab step by step,
// the restart the cavity's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "run_data_document.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/run_data_reader.hpp"
#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/field_dump.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"
#include "support/test_readers.hpp"

namespace braxo::testing_support {
namespace {

const std::string kTree = BRAXO_SOURCE_TREE;

std::string generated() {
  const std::string tool = kTree + "/tools/run-data-doc/";
  return run_data_doc::run_data_document(read_text_file(tool + "run-data.md.in"),
                                         read_text_file(tool + "meanings.tsv"));
}

TEST(RunDataDocument, IsWhatTheGeneratorMakesOfTheCode) {
  const std::string made = generated();
  const std::string kept = read_text_file(kTree + "/docs/run-data.md");
  if (made == kept) return;
  std::size_t line = 1, at = 0;
  while (at < made.size() && at < kept.size() && made[at] == kept[at]) line += made[at++] == '\n';
  ADD_FAILURE() << "docs/run-data.md differs from the generator's output from line " << line
                << "; make it again with\n  build/release/tools/run-data-doc/run-data-doc > "
                   "docs/run-data.md";
}

// Every named word of the main and debug blocks has a meaning; the meanings name no word that
// the settings blocks do not have.
TEST(RunDataDocument, MeaningsCoverTheSettingsAndNameNothingElse) {
  const auto meanings =
      run_data_doc::parse_meanings(read_text_file(kTree + "/tools/run-data-doc/meanings.tsv"));
  for (const NamedWord& w : named_words())
    for (std::string_view block : run_data_doc::blocks_with_every_meaning())
      if (w.block == block) {
        EXPECT_TRUE(meanings.contains(std::string(w.name))) << w.name << " of " << w.block;
      }
  for (const auto& [name, meaning] : meanings) {
    const NamedWord* w = find_named_word(name);
    ASSERT_NE(w, nullptr) << name << " is no named word";
    EXPECT_FALSE(w->block == "KPTR" || w->block == "ISTATE" || w->block == "IGE")
        << name << " is not in the run-data file";
    EXPECT_FALSE(meaning.text.empty()) << name;
  }
}

// The shape of one line of a record's format, for the number of values it holds.
std::regex line_shape(std::string_view format, int values) {
  using namespace brxdat_format;
  const std::string n = std::to_string(values);
  if (format == LOGICALS || format == BFC_SWITCHES) return std::regex("[TF]{" + n + "}");
  if (format == INTEGERS) return std::regex("( {0,9}-?\\d+){" + n + "}");
  if (format == REALS || format == XCYCLIC_OFFSETS)
    return std::regex("([ -]\\d\\.\\d{6}E[+-]\\d\\d){" + n + "}");
  if (format == PATCH_NUMBERS) return std::regex("( {0,5}-?\\d+\\.){" + n + "}");
  if (format == NAMES) return std::regex(".{" + std::to_string(4 * values) + "}");
  if (format == PATCH_NAMES) return std::regex(".{" + std::to_string(8 * values) + "}");
  if (format == COUNT) return std::regex(" {0,5}\\d+");
  return std::regex(".{0,80}");  // TEXT_LINE
}

// A run with every optional record: debug blocks, two-phase interface data, distillation data,
// special and user settings of every kind, named data, patches with COVALs, time steps, a
// body-fitted grid and x-cyclic slabs.
BrxdatRun every_record() {
  BrxdatRun run;
  run.set("NX", 9).set("NY", 8).set("NZ", 3).set("DEBUG", true).set("ASLP", true);
  run.set("DISTIL", true).set("BFC", true).set("XCYCLE", true).set("NFMAX", 7);
  run.set("RADI", true).set("IBUOYA", 2).set("CSG1", "AB").set("BUOYB", -9.81);
  run.set_word("LG", 3, true).set_word("IG", 12, 4).set_word("CG", 2, "XY");
  run.set_word("RG", 40, 1.5);
  for (int n = 1; n <= 20; ++n) run.variable(n, "v" + std::to_string(n));
  run.named_data("SCHEME", "INLCS003", 'I', "1");
  run.named_data("SCHEME", "INLCS005", 'I', "1");
  for (int p = 1; p <= 11; ++p) {
    const std::string name = "P" + std::to_string(p);
    run.patch(name, "CELL", {.ixl = 9, .iyl = 8});
    run.coval(name, "v3", 1.0f, static_cast<float>(p));
  }
  run.time_step_ends({0.5, 1.0, 2.0});
  return run;
}

TEST(RunDataDocument, RecordsFollowTheFileLineForLine) {
  BrxdatFile file;
  file.add_run(every_record());
  file.add_run(lid_cavity().run(1));
  file.add_run();  // the kit's new run
  const std::vector<std::string> lines = [&] {
    std::vector<std::string> out;
    std::istringstream in(file.text());
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }();
  std::size_t at = 0;
  for (int r = 1; r <= file.run_count(); ++r) {
    const WrittenRun w = file.run(r).written(r, file.run_count());
    for (const run_data_doc::RecordSpec& record : run_data_doc::run_data_records()) {
      int left = record.values(w);
      if (left < 0) continue;
      const int count = run_data_doc::record_lines(record, left);
      for (int k = 0; k < count; ++k, ++at) {
        ASSERT_LT(at, lines.size()) << "run " << r << " record " << record.number;
        const int on_line = std::min(left, record.per_line);
        left -= on_line;
        EXPECT_TRUE(std::regex_match(lines[at], line_shape(record.format, on_line)))
            << "run " << r << " record " << record.number << " line " << at + 1 << ": \""
            << lines[at] << "\" is not " << on_line << " values of " << record.format;
      }
    }
  }
  EXPECT_EQ(at, lines.size()) << "the records do not end where the file ends";
}

// The time steps a transient run's counts say converged, either way ("every residual ratio below
// 1" or "to the precision of the field store").
int converged_steps(const std::string& out) {
  int steps = 0;
  const std::regex count("Time steps converged[^:]*: +([0-9]+) of +[0-9]+");
  for (auto m = std::sregex_iterator(out.begin(), out.end(), count); m != std::sregex_iterator(); ++m)
    steps += std::stoi((*m)[1]);
  return steps;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A worked edit's script as the document writes it, after its mark
// "<!-- walkthrough: `what` -->".
std::string walkthrough_script(const std::string& what) {
  const std::string doc = read_text_file(kTree + "/docs/run-data.md");
  const std::size_t mark = doc.find("<!-- walkthrough: " + what + " -->");
  if (mark == std::string::npos) return {};
  const std::size_t begin = doc.find("```python\n", mark);
  const std::size_t end = doc.find("```\n", begin + 10);
  if (begin == std::string::npos || end == std::string::npos) return {};
  return doc.substr(begin + 10, end - begin - 10);
}

// The worked edit `what` applied to the run data `input` in `dir`, giving the file brxdat there.
void apply_walkthrough_to(const CaseDirectory& dir, const std::string& what,
                          const std::string& input) {
  const std::string script = walkthrough_script(what);
  ASSERT_FALSE(script.empty()) << "no walkthrough \"" << what << "\" in docs/run-data.md";
  dir.write_file("edit.py", script);
  dir.write_file("example", input);
  const SolverRun edit =
      run_program("/usr/bin/python3", {"edit.py", "example", "brxdat"}, dir.path(), 30);
  ASSERT_EQ(edit.exit_status, 0) << edit.err;
}

// The same applied to `example`'s brxdat.
void apply_walkthrough(const CaseDirectory& dir, const std::string& what,
                       const std::string& example) {
  apply_walkthrough_to(dir, what, read_text_file(kTree + "/examples/" + example + "/brxdat"));
}

// The script makes the case kit's 32 x 32 cavity from examples/lid_cavity/brxdat, and the run of
// that file deviates from the Re 100 centre-line tables as a 32 x 32 run does (0.0221, against
// 0.0108 on the example's 64 x 64 cells: first-order upwinding), by the example's summary.
TEST(RunDataDocument, WorkedGridEditMakesTheCoarseCavity) {
  BRAXO_NEEDS_PYTHON();
  CaseDirectory dir;
  ASSERT_NO_FATAL_FAILURE(
      apply_walkthrough(dir, "the 64 x 64 lid cavity to 32 x 32", "lid_cavity"));
  EXPECT_EQ(dir.read_file("brxdat"), lid_cavity(32).text());
  const SolverRun run = run_solver(dir, 120);
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const SolverRun summary =
      run_program("/bin/sh", {kTree + "/examples/lid_cavity/summary"}, dir.path(), 30);
  ASSERT_EQ(summary.exit_status, 0) << summary.err;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(summary.out, m, std::regex("deviation ([0-9.]+) on this 32 x 32")))
      << summary.out;
  EXPECT_NEAR(std::stod(m[1]), 0.0221, 0.0005) << summary.out;
}

// The worked transient edit makes the steady conduction slab (20 cells, k = rho cp = 1, a source
// of 1 W/m3, walls at 0 through half-cell links) the heating of the slab from 0 over 20 steps of
// 5 ms: the fields at 0.1 s are those of implicit Euler on the same cells, solved here in double.
TEST(RunDataDocument, WorkedTransientEditHeatsTheSlabStepByStep) {
  BRAXO_NEEDS_PYTHON();
  CaseDirectory dir;
  ASSERT_NO_FATAL_FAILURE(
      apply_walkthrough(dir, "the steady conduction slab made transient", "conduction"));
  const SolverRun run = run_solver(dir, 60);
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
  EXPECT_EQ(converged_steps(run.out), 20) << run.out;

  constexpr int n = 20, steps = 20;
  constexpr double d = 1.0 / n, dt = 0.005;
  // (d/dt + links) T_new - neighbours = d/dt T_old + q d; the wall cells' links are 2/d.
  std::vector<double> lower(n, -1.0 / d), diagonal(n), upper(n, -1.0 / d), t(n, 0.0);
  lower[0] = upper[n - 1] = 0.0;
  for (int i = 0; i < n; ++i)
    diagonal[i] = d / dt + (i == 0 ? 2.0 : 1.0) / d + (i == n - 1 ? 2.0 : 1.0) / d;
  for (int step = 0; step < steps; ++step) {
    std::vector<double> c(n), r(n);
    for (int i = 0; i < n; ++i) r[i] = d / dt * t[i] + d;
    c[0] = upper[0] / diagonal[0];
    r[0] /= diagonal[0];
    for (int i = 1; i < n; ++i) {
      const double m = diagonal[i] - lower[i] * c[i - 1];
      c[i] = upper[i] / m;
      r[i] = (r[i] - lower[i] * r[i - 1]) / m;
    }
    t[n - 1] = r[n - 1];
    for (int i = n - 2; i >= 0; --i) t[i] = r[i] - c[i] * t[i + 1];
  }
  const DumpedFields f = read_dumped_fields(dir);
  ASSERT_EQ(f.fields.count("H1"), 1u);
  const std::vector<float>& h = f.fields.at("H1");
  ASSERT_EQ(h.size(), static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) EXPECT_NEAR(h[i], t[i], 1.0e-6) << "cell " << i + 1;
  // Neither still cold nor steady: the centre on its way to 0.125.
  EXPECT_NEAR(t[n / 2], 0.0757, 1.0e-4);
}

// The worked continuation: the heated slab stopped after step 10 of 20, then continued from its
// field file by the document's script (TFIRST 0.05 s, the fractions measured from it), ends on
// the fields of the 20 steps run at once. A fraction that does not exceed the one before stops
// the run at its start, naming the file, the line and the columns where it stands.
TEST(RunDataDocument, WorkedContinuationEndsWhereTheUninterruptedRunEnds) {
  BRAXO_NEEDS_PYTHON();
  CaseDirectory whole;
  ASSERT_NO_FATAL_FAILURE(
      apply_walkthrough(whole, "the steady conduction slab made transient", "conduction"));
  const std::string transient = whole.read_file("brxdat");
  const SolverRun uninterrupted = run_solver(whole, 60);
  ASSERT_EQ(uninterrupted.exit_status, 0) << uninterrupted.out << uninterrupted.err;

  // Stopped after step 10: LSTEP (IDAT 25) is line 6, columns 31-40.
  std::vector<std::string> lines = lines_of(transient);
  lines[5].replace(30, 10, "        10");
  std::string stopped;
  for (const std::string& l : lines) stopped += l + "\n";
  CaseDirectory dir;
  dir.write_file("brxdat", stopped);
  const SolverRun first = run_solver(dir, 60);
  ASSERT_EQ(first.exit_status, 0) << first.out << first.err;
  ASSERT_EQ(converged_steps(first.out), 10) << first.out;

  ASSERT_NO_FATAL_FAILURE(
      apply_walkthrough_to(dir, "the heated slab continued from step 10", transient));
  const std::string continuation = dir.read_file("brxdat");
  const SolverRun continued = run_solver(dir, 60);
  ASSERT_EQ(continued.exit_status, 0) << continued.out << continued.err;
  EXPECT_EQ(converged_steps(continued.out), 10) << continued.out;
  const DumpedFields a = read_dumped_fields(whole), b = read_dumped_fields(dir);
  ASSERT_EQ(a.fields.at("H1").size(), b.fields.at("H1").size());
  for (std::size_t k = 0; k < a.fields.at("H1").size(); ++k)
    EXPECT_NEAR(a.fields.at("H1")[k], b.fields.at("H1")[k], 1.0e-7) << "cell " << k + 1;

  // The eighth fraction (line 2 of the record, second field) below the seventh.
  lines = lines_of(continuation);
  ASSERT_GE(lines.size(), 2u);
  const std::size_t second = lines.size() - 1;  // the record's second line, the file's last
  lines[second].replace(13, 13, " 3.000000E-01");
  std::string refused;
  for (const std::string& l : lines) refused += l + "\n";
  CaseDirectory bad;
  bad.write_file("brxdat", refused);
  const SolverRun stop = run_solver(bad, 60);
  EXPECT_EQ(stop.exit_status, 1) << stop.out << stop.err;
  for (const std::string& shown :
       {std::string("TFRAC(8) = 3.000000E-01, TFRAC(7) = 7.000000E-01"),
        "File brxdat, line " + std::to_string(second + 1) +
            ", columns 14-26 (TFRAC(8)): not above TFRAC(7)."})
    EXPECT_NE(stop.out.find(shown), std::string::npos) << shown << "\n" << stop.out;
}

// The fixed heat flux of Walls: a slab of 0.2 m on 20 cells (k 1, cp 1), its east wall at 300,
// the west face given COVAL(H1, FIXFLU, 500), settles as with a west wall at 400: the linear
// profile 300 + 500 (0.2 - x), 397.5 in the first cell and 302.5 in the last, the flux leaving
// through the east wall.
TEST(RunDataDocument, FixedHeatFluxWallSettlesAsTheWallAtItsTemperature) {
  const std::string doc = read_text_file(kTree + "/docs/run-data.md");
  for (const char* stated : {"COVAL(H1, `FIXFLU`, 500) on a `WEST` patch", "397.5 in the first cell",
                             "302.5 in the last", "500 W/m2 through the east wall"})
    EXPECT_NE(doc.find(stated), std::string::npos) << stated;
  constexpr int n = 20;
  const auto slab = [](bool flux) {
    BrxdatFile file;
    BrxdatRun& run = steady_run(file, flux ? "Slab with a heat flux" : "Slab between walls", n, 1, 1);
    run.set("XULAST", 0.2).set("YVLAST", 1.0).set("ZWLAST", 1.0);
    run.set("RHO1", 1.0).set("ENUL", 1.0).set("CP1", 1.0).set("LSWEEP", 100);
    temperature(run, 1.0, 110);
    run.patch("HOT", flux ? "WEST" : "WWALL", {});
    run.patch("COLD", "EWALL", {.ixf = n, .ixl = n});
    run.coval("HOT", "H1", flux ? run.get_real("FIXFLU") : 1.0f, flux ? 500.0f : 400.0f);
    run.coval("COLD", "H1", 1.0f, 300.0f);
    return run_case(file, 30);
  };
  const CaseResult flux = slab(true), wall = slab(false);
  ASSERT_EQ(flux.exit_status, 0) << flux.print_out;
  const std::vector<float>& t = flux.fields.at("H1");
  ASSERT_EQ(t.size(), static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double x = (i + 0.5) * 0.01;
    EXPECT_NEAR(t[i], 300.0 + 500.0 * (0.2 - x), 2.0e-3) << "cell " << i + 1;
    EXPECT_NEAR(t[i], wall.fields.at("H1")[i], 2.0e-3) << "cell " << i + 1;
  }
  EXPECT_NEAR(nett_source(flux.print_out, "H1", "HOT"), 500.0, 0.01);
  EXPECT_NEAR(nett_source(flux.print_out, "H1", "COLD"), -500.0, 0.01);
}

// Record 33 follows the run as its problem class leaves it: with STEADY F and IOPTN 6, which makes
// the run steady, the file has no time fractions. A file that carries them there is read out of
// step: the next run begins in them.
TEST(RunDataDocument, TimeFractionsAreThoseOfARunItsClassLeavesTransient) {
  const auto slab = [](int ioptn) {
    BrxdatRun run;
    run.set("NX", 4).set("XULAST", 1.0).set("RHO1", 1.0).set("ENUL", 1.0).set("LSWEEP", 20);
    temperature(run, 1.0, 110);
    run.patch("HOT", "WWALL", {});
    run.coval("HOT", "H1", 1.0f, 1.0f);
    run.set("IOPTN", ioptn).time_step_ends({0.5, 1.0});
    return run;
  };
  const BrxdatRun steady = slab(6), transient = slab(9);
  BrxdatRun second;
  second.set("NX", 4).set("XULAST", 1.0).set("RHO1", 1.0).set("ENUL", 1.0).set("LSWEEP", 20);
  temperature(second, 1.0, 110);
  const std::string first = steady.records(1, 2), last = second.records(2, 2);
  // The fractions that IOPTN 9 reads, the last lines of its run.
  const std::vector<std::string> with = lines_of(transient.records(1, 2));
  const std::size_t without = lines_of(first).size();
  ASSERT_EQ(with.size(), without + 1);
  for (const bool carried : {false, true}) {
    SCOPED_TRACE(carried ? "record 33 written" : "record 33 left out");
    CaseDirectory dir;
    dir.write_file("brxdat", first + (carried ? with.back() + "\n" : std::string()) + last);
    const SolverRun run = run_solver(dir, 60);
    EXPECT_EQ(run.exit_status, carried ? 1 : 0) << run.out << run.err;
  }
}

// The worked restart: the cavity stopped at sweep 300, then restarted from its field file by the
// document's script, ends where the cavity that was not stopped ends, after the sweeps that were
// left.
TEST(RunDataDocument, WorkedRestartEndsWhereTheUninterruptedRunEnds) {
  BRAXO_NEEDS_PYTHON();
  const auto sweeps = [](const std::string& out) {
    std::smatch m;
    return std::regex_search(out, m, std::regex("Converged in +([0-9]+) sweeps")) ? std::stoi(m[1])
                                                                                  : -1;
  };
  CaseDirectory whole;
  whole.write_brxdat(lid_cavity());
  const SolverRun uninterrupted = run_solver(whole, 120);
  ASSERT_EQ(uninterrupted.exit_status, 0) << uninterrupted.err;

  CaseDirectory dir;
  BrxdatFile stopped = lid_cavity();
  stopped.run(1).set("LSWEEP", 300);
  dir.write_brxdat(stopped);
  const SolverRun first = run_solver(dir, 120);
  ASSERT_NE(first.out.find("Not converged in    300 sweeps"), std::string::npos) << first.out;
  ASSERT_NO_FATAL_FAILURE(
      apply_walkthrough(dir, "the lid cavity restarted from its field file", "lid_cavity"));
  const SolverRun restarted = run_solver(dir, 120);
  ASSERT_EQ(restarted.exit_status, 0) << restarted.err;

  EXPECT_NEAR(300 + sweeps(restarted.out), sweeps(uninterrupted.out), 2)
      << restarted.out << uninterrupted.out;
  const DumpedFields a = read_dumped_fields(whole), b = read_dumped_fields(dir);
  for (const char* v : {"U1", "V1"}) {
    ASSERT_EQ(a.fields.at(v).size(), b.fields.at(v).size()) << v;
    for (std::size_t k = 0; k < a.fields.at(v).size(); ++k)
      ASSERT_NEAR(a.fields.at(v)[k], b.fields.at(v)[k], 1.0e-5) << v << " value " << k;
  }
}

}  // namespace
}  // namespace braxo::testing_support
