// The tools read and print numbers the C locale's way whatever the user's locale: under a
// decimal-comma locale (German, set by LC_ALL or by LANG alone) and under Turkish, run-case with
// the default example's summary, field-values, ghia-deviation and include-graph print what they
// print under C. (awk follows LC_NUMERIC: without the C locale 2.2705 read as 2, and 0.025 printed
// as 0,025.)
#include <gtest/gtest.h>
#include <locale.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

namespace fs = std::filesystem;

// The locale can be had on this machine (tools/install-deps test makes it).
bool locale_available(const char* name) {
  const locale_t l = newlocale(LC_ALL_MASK, name, nullptr);
  if (l == nullptr) return false;
  freelocale(l);
  return true;
}

// The environments of the table: the variables a user sets (the others emptied, which counts as
// unset, so that the test's own environment decides nothing).
struct Locale {
  const char* what;
  Environment environment;
};
std::vector<Locale> locales() {
  const auto only = [](const char* all, const char* lang) {
    return Environment{{"LC_ALL", all}, {"LANG", lang}, {"LC_NUMERIC", ""}, {"LANGUAGE", ""}};
  };
  return {{"C", only("C", "")},
          {"LC_ALL=de_DE.UTF-8", only("de_DE.UTF-8", "")},
          {"LANG=de_DE.UTF-8 alone", only("", "de_DE.UTF-8")},
          {"LC_ALL=tr_TR.UTF-8", only("tr_TR.UTF-8", "")}};
}

// The first locale of the table this machine lacks, or nullptr.
const char* missing_locale() {
  for (const char* name : {"de_DE.UTF-8", "tr_TR.UTF-8"})
    if (!locale_available(name)) return name;
  return nullptr;
}

std::string tool(const std::string& name) {
  return std::string(BRAXO_SOURCE_TREE) + "/tools/" + name;
}

class ScratchFolder {
 public:
  ScratchFolder() {
    path_ = (fs::temp_directory_path() / "braxo-tool-locales-XXXXXX").string();
    if (::mkdtemp(path_.data()) == nullptr) ADD_FAILURE() << "no scratch folder";
  }
  ~ScratchFolder() { fs::remove_all(path_); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The first line where two outputs differ, both ways, or empty when they are the same.
std::string first_difference(const std::string& got, const std::string& expected) {
  const std::vector<std::string> a = text_lines(got), b = text_lines(expected);
  for (size_t k = 0; k < std::max(a.size(), b.size()); ++k) {
    const std::string x = k < a.size() ? a[k] : "(none)", y = k < b.size() ? b[k] : "(none)";
    if (x != y) return "line " + std::to_string(k + 1) + ": \"" + x + "\" for \"" + y + "\"";
  }
  return {};
}

TEST(ToolLocales, EveryToolPrintsTheCLocalesFiguresUnderAnyLocale) {
  if (const char* missing = missing_locale())
    GTEST_SKIP() << "the locale " << missing
                 << " is not on this machine (tools/install-deps test makes it as root)";
  const ScratchFolder scratch;
  const std::string case_folder = scratch.path() + "/buoyant_cavity";
  // Profiles for ghia-deviation: the tables' own values at two points each way, so the largest
  // deviation is that of the interpolation between them.
  const std::string profiles =
      "printf 'U 0 0\\nU 0.5 -0.20581\\nU 1 1\\nV 0 0\\nV 0.5 0.05454\\nV 1 0\\n' | ";
  struct Output {
    std::string run_case, field_values, deviation, include_graph;
  };
  std::vector<Output> outputs;
  for (const Locale& l : locales()) {
    SCOPED_TRACE(l.what);
    Output o;
    const SolverRun run =
        run_program(tool("run-case"), {"buoyant_cavity", solver_build_tree(), scratch.path()}, ".",
                    RunOptions{.time_limit_seconds = 120, .environment = l.environment});
    ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
    // What run-case says after the solver's own lines: the ending, the summary, the files.
    const std::vector<std::string> said = text_lines(run.out);
    ASSERT_GE(said.size(), 3u);
    for (size_t k = said.size() - 3; k < said.size(); ++k) o.run_case += said[k] + "\n";
    const SolverRun values = run_program(tool("field-values"), {"phi", "U1", "V1", "H1"},
                                         case_folder, RunOptions{.environment = l.environment});
    EXPECT_EQ(values.exit_status, 0) << values.err;
    o.field_values = values.out;
    const SolverRun deviation = run_program("/bin/sh", {"-c", profiles + tool("ghia-deviation")},
                                            ".", RunOptions{.environment = l.environment});
    o.deviation = deviation.out;
    const SolverRun graph =
        run_program(tool("include-graph"),
                    {std::string(BRAXO_SOURCE_TREE) + "/tests/tools/include_graph_fixture"}, ".",
                    RunOptions{.environment = l.environment});
    o.include_graph = graph.out;
    outputs.push_back(o);
  }
  ASSERT_EQ(outputs.size(), locales().size());
  // Under C, the figures as the README and the tables give them.
  const Output& c = outputs.front();
  EXPECT_NE(c.run_case.find("Mean Nusselt number 2.2705 at the hot wall"), std::string::npos)
      << c.run_case;
  EXPECT_NE(c.run_case.find("+1.2 %"), std::string::npos) << c.run_case;
  // The first cell: its faces at 1/40 of the unit square.
  const std::vector<std::string> cells = text_lines(c.field_values);
  ASSERT_GE(cells.size(), 2u);
  EXPECT_TRUE(cells[1].starts_with("1 1 1 0.025 0.025 1 ")) << cells[1];
  // The U profile straight from (0.5, -0.20581) to (1, 1): at y = 0.8516 it gives 0.64213
  // against the table's 0.23151.
  EXPECT_EQ(c.deviation, "0.4106\n");
  EXPECT_NE(c.include_graph.find("Include cycle of 3 folders"), std::string::npos)
      << c.include_graph;
  for (size_t k = 1; k < outputs.size(); ++k) {
    SCOPED_TRACE(locales()[k].what);
    EXPECT_EQ(first_difference(outputs[k].run_case, c.run_case), "") << "run-case";
    EXPECT_EQ(first_difference(outputs[k].field_values, c.field_values), "") << "field-values";
    EXPECT_EQ(first_difference(outputs[k].deviation, c.deviation), "") << "ghia-deviation";
    EXPECT_EQ(first_difference(outputs[k].include_graph, c.include_graph), "") << "include-graph";
  }
}

}  // namespace
}  // namespace braxo::testing_support
