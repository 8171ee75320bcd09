// Each run of a run-data file computes as it would alone: every example as the first run of a
// two-run file, cut short, before a small probe run (a 20 x 20 lid cavity, a conduction slab),
// and the pairs in which a model's state of the first run was found to reach the second; the
// second run's fields and its whole printed output (its layout, residual tables, nett sources and
// ending, once) are those of the same run alone. A body-fitted run after a plain one is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/field_dump.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

namespace fs = std::filesystem;

// A first run is cut to this many sweeps (of each time step): enough for every model to set up
// and run, few enough to keep the table quick.
constexpr int kFirstRunSweeps = 10;

std::string examples_folder() { return std::string(BRAXO_SOURCE_TREE) + "/examples"; }

std::vector<std::string> example_names() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(examples_folder()))
    if (e.is_directory() && fs::exists(e.path() / "brxdat")) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A case: its run-data file and the data files beside it.
struct Case {
  std::string brxdat;
  CaseFiles files;
};

Case example(const std::string& name) {
  Case c;
  for (const auto& e : fs::directory_iterator(examples_folder() + "/" + name)) {
    const std::string file = e.path().filename();
    if (file == "brxdat") {
      c.brxdat = file_text(e.path());
    } else if (file != "README.md" && file != "summary") {
      c.files.emplace_back(file, file_text(e.path()));
    }
  }
  return c;
}

Case cavity_probe() { return {lid_cavity(20).text(), {}}; }
Case slab_probe() {
  BrxdatFile file;
  conduction_run(file, false);
  return {file.text(), {}};
}

// ---- Joining runs -----------------------------------------------------------------------------
// A run's records begin with LDAT, 84 logicals in two lines of 78 and 6, and IDAT, 120 integers
// 7 to a line of 10 columns.
bool logical_line(const std::string& line, size_t length) {
  return line.size() == length && line.find_first_not_of("TF") == std::string::npos;
}
bool integer_line(const std::string& line) {
  if (line.size() != 70) return false;
  for (size_t c = 0; c < 70; c += 10)
    if (!std::regex_match(line.substr(c, 10), std::regex(" *-?[0-9]+"))) return false;
  return true;
}
std::vector<size_t> run_starts(const std::vector<std::string>& lines) {
  std::vector<size_t> starts;
  for (size_t i = 0; i + 2 < lines.size(); ++i)
    if (logical_line(lines[i], 78) && logical_line(lines[i + 1], 6) && integer_line(lines[i + 2]))
      starts.push_back(i);
  return starts;
}
std::string& idat_line(std::vector<std::string>& lines, size_t start, int word, size_t& column) {
  column = static_cast<size_t>((word - 1) % 7) * 10;
  return lines[start + 2 + static_cast<size_t>((word - 1) / 7)];
}
int idat(std::vector<std::string>& lines, size_t start, int word) {
  size_t column = 0;
  return std::stoi(idat_line(lines, start, word, column).substr(column, 10));
}
void set_idat(std::vector<std::string>& lines, size_t start, int word, int value) {
  size_t column = 0;
  std::string& line = idat_line(lines, start, word, column);
  char field[16];
  std::snprintf(field, sizeof field, "%10d", value);
  line.replace(column, 10, field);
}

constexpr int IRUNN = 18, NRUN = 22, LSWEEP = 27;

// The runs of `first`, each cut to `sweeps` sweeps, then those of `second`, as one file.
std::string joined(const std::string& first, int sweeps, const std::string& second) {
  std::vector<std::string> a = lines_of(first), b = lines_of(second);
  const std::vector<size_t> sa = run_starts(a), sb = run_starts(b);
  EXPECT_FALSE(sa.empty());
  EXPECT_FALSE(sb.empty());
  if (sa.empty() || sb.empty()) return {};
  EXPECT_EQ(static_cast<int>(sa.size()), idat(a, sa[0], NRUN)) << "runs found in the first file";
  EXPECT_EQ(static_cast<int>(sb.size()), idat(b, sb[0], NRUN)) << "runs found in the second file";
  const int runs = static_cast<int>(sa.size() + sb.size());
  int k = 0;
  for (const size_t s : sa) {
    set_idat(a, s, IRUNN, ++k);
    set_idat(a, s, NRUN, runs);
    set_idat(a, s, LSWEEP, std::min(idat(a, s, LSWEEP), sweeps));
  }
  for (const size_t s : sb) {
    set_idat(b, s, IRUNN, ++k);
    set_idat(b, s, NRUN, runs);
  }
  std::string text;
  for (const auto* lines : {&a, &b})
    for (const std::string& line : *lines) text += line + "\n";
  return text;
}

// ---- Running and reading ----------------------------------------------------------------------
struct Outcome {
  SolverRun run;
  std::vector<std::string> last_run_print;
  DumpedFields fields;
};

// The lines of the printed output that tell the clock, and the run's number: they differ from
// run to run.
bool clock_or_number(const std::string& line) {
  static const std::regex clock(R"(\d\d:\d\d:\d\d|CLOCK TIME|Clock time|TIME/\(|)"
                                R"(F-array locations available|RUN NUMBER|IRUNN )");
  return std::regex_search(line, clock);
}

bool star_line(const std::string& line) {
  return line.find("**********") != std::string::npos &&
         line.find_first_not_of(" *") == std::string::npos;
}

// The printed output of the file's last run, without its blank lines, star lines and clock
// lines: from its opening banner (two star lines), the first after the previous run's summary
// ("QNTREL RUN NUMBER") and what that run notes at its end, to its own summary.
std::vector<std::string> last_run_print(const std::string& printed) {
  const std::vector<std::string> lines = lines_of(printed);
  std::vector<size_t> ends;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find("QNTREL RUN NUMBER") != std::string::npos) ends.push_back(i);
  size_t from = ends.size() >= 2 ? ends[ends.size() - 2] + 1 : 0;
  for (size_t i = from; i + 1 < lines.size(); ++i) {
    if (star_line(lines[i]) && star_line(lines[i + 1])) {
      from = i;
      break;
    }
  }
  const size_t to = ends.empty() ? lines.size() : ends.back();
  std::vector<std::string> kept;
  for (size_t i = from; i < to; ++i) {
    const std::string& line = lines[i];
    if (line.find_first_not_of(" *") == std::string::npos || clock_or_number(line)) continue;
    kept.push_back(line);
  }
  return kept;
}

Outcome run_file(const std::string& brxdat, const CaseFiles& files) {
  CaseDirectory dir;
  write_case_files(dir, files);
  dir.write_file(dir.settings().reference(10)->name, brxdat);
  Outcome o;
  o.run = run_solver(dir);
  const std::string result = dir.settings().reference(14)->name;
  if (dir.has_file(result)) o.last_run_print = last_run_print(dir.read_file(result));
  if (dir.has_file(dir.settings().dump_file())) o.fields = read_dumped_fields(dir);
  return o;
}

CaseFiles both(const Case& a, const Case& b) {
  CaseFiles files = a.files;
  for (const CaseFile& f : b.files) {
    const bool clash = std::any_of(files.begin(), files.end(),
                                   [&](const CaseFile& g) { return g.first == f.first; });
    if (clash) {
      ADD_FAILURE() << "both runs bring a file " << f.first;
      continue;
    }
    files.push_back(f);
  }
  return files;
}

// Each field of the run alone within 1E-6 of its range in the later run.
void expect_same_fields(const DumpedFields& later, const DumpedFields& alone) {
  EXPECT_EQ(later.fields.size(), alone.fields.size()) << "fields dumped";
  for (const auto& [name, values] : alone.fields) {
    const auto it = later.fields.find(name);
    if (it == later.fields.end() || it->second.size() != values.size()) {
      ADD_FAILURE() << name << " is not dumped alike";
      continue;
    }
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const double range = static_cast<double>(*high) - *low;
    double largest = 0.0;
    for (size_t i = 0; i < values.size(); ++i)
      largest = std::max(largest, std::fabs(static_cast<double>(it->second[i]) - values[i]));
    EXPECT_LE(largest, 1.0E-6 * range) << name << ": range " << range;
  }
}

void expect_as_alone(const Case& first, const Case& second, const Outcome& alone) {
  const Outcome later = run_file(joined(first.brxdat, kFirstRunSweeps, second.brxdat),
                                 both(first, second));
  EXPECT_EQ(later.run.exit_status, alone.run.exit_status) << later.run.err;
  expect_same_fields(later.fields, alone.fields);
  // The whole print-out, line by line: the layout's words, the residual tables, the nett
  // sources and the ending, each as often as alone.
  EXPECT_EQ(later.last_run_print, alone.last_run_print);
}

const Outcome& alone(const std::string& name, const Case& c) {
  static std::map<std::string, Outcome> done;
  auto it = done.find(name);
  if (it == done.end()) {
    it = done.emplace(name, run_file(c.brxdat, c.files)).first;
    EXPECT_EQ(it->second.run.exit_status, 0) << name << " alone: " << it->second.run.err;
    EXPECT_FALSE(it->second.last_run_print.empty()) << name << " alone printed nothing";
  }
  return it->second;
}

// ---- Every example before the probes ----------------------------------------------------------
class EveryExampleFirst : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryExampleFirst, LeavesNothingToTheProbeRuns) {
  const Case first = example(GetParam());
  const Case cavity = cavity_probe(), slab = slab_probe();
  {
    SCOPED_TRACE("20 x 20 lid cavity");
    expect_as_alone(first, cavity, alone("cavity", cavity));
  }
  {
    SCOPED_TRACE("conduction slab");
    expect_as_alone(first, slab, alone("slab", slab));
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, EveryExampleFirst, ::testing::ValuesIn(example_names()),
                         [](const auto& info) { return info.param; });

// ---- Pairs of examples --------------------------------------------------------------------------
// Pairs whose first run once left its mark on an example as the second: the Cartesian-velocity
// and cut-cell runs on the layout and the sweeps of a channel and a buoyant cavity, the
// two-phase runs on the transfer rates and the phase-fraction residuals of the next two-phase
// example, solid stress on a thin plate, particles on a buoyant cavity.
struct ExamplePair {
  const char* first;
  const char* second;
};
constexpr ExamplePair kPairs[] = {
    {"ccv_annulus_bend", "plane_channel"},   {"cylinder_cutcell", "plane_channel"},
    {"cylinder_cutcell", "buoyant_cavity"},  {"two_fluid_column", "coal_devolatilisation"},
    {"two_fluid_column", "settling_column"}, {"thick_cylinder", "thin_plate"},
    {"particle_channel", "buoyant_cavity"},  {"turbulent_channel", "plane_channel"},
};

class ExamplePairs : public ::testing::TestWithParam<ExamplePair> {};

TEST_P(ExamplePairs, SecondRunsAsAlone) {
  const ExamplePair p = GetParam();
  const Case second = example(p.second);
  expect_as_alone(example(p.first), second, alone(p.second, second));
}

INSTANTIATE_TEST_SUITE_P(Examples, ExamplePairs, ::testing::ValuesIn(kPairs),
                         [](const auto& info) {
                           return std::string(info.param.first) + "_then_" + info.param.second;
                         });

// ---- Settings a later run leaves out ------------------------------------------------------------
// The mixing layer's file without its named-data items `prefix`..., the set's count lessened.
std::string without_items(const std::string& brxdat, const std::string& prefix) {
  std::vector<std::string> lines = lines_of(brxdat);
  size_t count_line = 0;
  int dropped = 0;
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("SCRS      ", 0) == 0 && count_line == 0) count_line = i - 1;
    if (lines[i].rfind(prefix, 0) == 0) ++dropped;
  }
  EXPECT_GT(dropped, 0);
  char count[16];
  std::snprintf(count, sizeof count, "%6d", std::stoi(lines[count_line]) - dropped);
  lines[count_line] = count;
  for (const std::string& line : lines)
    if (line.rfind(prefix, 0) != 0) text += line + "\n";
  return text;
}

// The simple chemically reacting system's items keep an earlier run's value where a later run's
// set leaves them out: the fuel and oxidant streams of the mixing layer come from its first run.
TEST(RunsAlone, ChemistryStreamsALaterRunLeavesOutAreTheEarlierRunsStreams) {
  const Case full = example("scrs_mixing_layer");
  Case streamless = full;
  streamless.brxdat = without_items(full.brxdat, "SCRS      Y");
  const Outcome later =
      run_file(joined(full.brxdat, kFirstRunSweeps, streamless.brxdat), full.files);
  EXPECT_EQ(later.run.exit_status, 0) << later.run.err;
  expect_same_fields(later.fields, alone("scrs_mixing_layer", full).fields);
  // Alone, the streams are empty and the set-up refuses them.
  const Outcome no_streams = run_file(streamless.brxdat, full.files);
  EXPECT_NE(no_streams.run.exit_status, 0);
}

// ---- The body-fitted run after a plain one ------------------------------------------------------
TEST(RunsAlone, BodyFittedRunAfterAPlainOneIsRefused) {
  const Case plain = cavity_probe(), fitted = example("bfc_cavity");
  CaseDirectory dir;
  write_case_files(dir, fitted.files);
  dir.write_file(dir.settings().reference(10)->name,
                 joined(plain.brxdat, kFirstRunSweeps, fitted.brxdat));
  const SolverRun run = run_solver(dir);
  expect_error_stop_saying(dir, run,
                           {"BFC cannot be set .true. late in multi-",
                            "run. Please rearrange order of runs."});
}

}  // namespace
}  // namespace braxo::testing_support
