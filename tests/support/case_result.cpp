// run_case: a composed file run in a fresh case directory, its dumped fields read back.
#include "support/case_result.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/field_dump.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {

// Runs a composed case and turns the text it leaves into values a test can check. The run_case
// overloads all end in the one that takes a directory: it writes the run data, starts the solver,
// then reads the print-out and the dumped fields into a CaseResult. That result owns its strings
// and maps, so it stays usable after a directory local to an overload is gone. The functions after
// it share no state: they search a print-out or other text passed in, and several look for the
// last occurrence because a run prints the same heading repeatedly.
CaseResult run_case(const BrxdatFile& file, double time_limit_seconds) {
  CaseDirectory dir;
  return run_case(dir, file, time_limit_seconds);
}

CaseResult run_case(const BrxdatFile& file, const CaseFiles& files, double time_limit_seconds) {
  CaseDirectory dir;
  // The case's files have to be in place before the call below, which starts the solver.
  write_case_files(dir, files);
  return run_case(dir, file, time_limit_seconds);
}

CaseResult run_case(const CaseDirectory& dir, const BrxdatFile& file, double time_limit_seconds) {
  dir.write_brxdat(file);
  // The clock encloses the solver call alone; writing the run data and reading the results are not
  // counted.
  const auto start = std::chrono::steady_clock::now();
  const SolverRun run = run_solver(dir, time_limit_seconds);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void. After a
  // failed run the reading below therefore still goes ahead.
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  CaseResult r;
  r.exit_status = run.exit_status;
  r.wall_seconds = wall;
  r.print_out = dir.read_file("result");
  // The last "SWEEP NO=" of the print-out is the sweep that ended the run.
  for (size_t at = r.print_out.find("SWEEP NO="); at != std::string::npos;
       at = r.print_out.find("SWEEP NO=", at + 1))
    r.last_sweep = std::atoi(r.print_out.c_str() + at + 9);
  const DumpedFields dumped = read_dumped_fields(dir);
  r.nx = dumped.nx, r.ny = dumped.ny, r.nz = dumped.nz;
  r.fields = dumped.fields;
  return r;
}

double nett_source(const std::string& print_out, const std::string& variable,
                   const std::string& patch) {
  std::string v = variable;
  // The key holds the name in a field of four characters: "U1" becomes "U1" and two blanks, and a
  // longer name is cut to four.
  v.resize(4, ' ');
  const std::string key = "Nett source of " + v + " at patch named: " + patch;
  const size_t found = print_out.rfind(key);
  EXPECT_NE(found, std::string::npos) << variable << " " << patch;
  // The number is read after the first '=' that follows the key; atof skips the blanks before it.
  // Without a match the failure is already recorded and 0.0 only lets the test go on.
  return found == std::string::npos
             ? 0.0
             : std::atof(print_out.c_str() + print_out.find('=', found) + 1);
}

std::map<std::string, ResidualRow> last_residual_table(const std::string& print_out) {
  std::map<std::string, ResidualRow> rows;
  const size_t at = print_out.rfind("Whole-field residuals before solution");
  if (at == std::string::npos) return rows;
  std::istringstream table(print_out.substr(at));
  std::string line;
  // The heading's lines (two, or three with SELREF's RESFAC), up to the column line.
  while (std::getline(table, line) && line.find("(res sum)/resref") == std::string::npos) {
  }
  // Rows are read until a line does not parse as a name and three numbers, such as a blank one. If
  // the column line was never found, the stream is already exhausted and the map stays empty.
  while (std::getline(table, line)) {
    std::istringstream row(line);
    std::string name;
    ResidualRow r;
    if (!(row >> name >> r.reference >> r.ratio >> r.sum)) break;
    rows[name] = r;
  }
  return rows;
}

std::map<std::string, double> last_residual_ratios(const std::string& print_out) {
  std::map<std::string, double> ratios;
  for (const auto& [name, row] : last_residual_table(print_out)) ratios[name] = row.ratio;
  return ratios;
}

std::map<std::string, DecisionRow> last_decisions(const std::string& print_out) {
  std::map<std::string, DecisionRow> rows;
  const size_t at = print_out.rfind("  variable  round-off  decided by");
  if (at == std::string::npos) return rows;
  std::istringstream lines(print_out.substr(print_out.find('\n', at) + 1));
  // A line of 24 characters or fewer ends the table, which also keeps the substr(22) below within
  // the line.
  for (std::string line; std::getline(lines, line) && line.size() > 24;) {
    std::istringstream row(line);
    std::string name;
    DecisionRow r;
    row >> name >> r.round_off;
    // Cut by column, because >> would keep only the first word of a rule that contains blanks.
    r.rule = line.substr(22);
    rows[name] = r;
  }
  return rows;
}

size_t convergence_notices(const std::string& print_out) {
  const std::string notice = "sweeping terminated before lsweep";
  size_t count = 0;
  for (size_t at = print_out.find(notice); at != std::string::npos;
       at = print_out.find(notice, at + notice.size()))
    ++count;
  return count;
}

// Reads the number after the first " in ": "Converged in 57 sweeps" gives 57. If sscanf finds no
// number there, n keeps its -1.
int sweeps_of(const std::string& ending) {
  int n = -1;
  const size_t at = ending.find(" in ");
  if (at != std::string::npos) std::sscanf(ending.c_str() + at + 4, "%d", &n);
  return n;
}

// rfind with position 0 can match only at the start, so this is a prefix test; "Not converged in"
// fails it.
bool converged(const std::string& ending) { return ending.rfind("Converged in", 0) == 0; }

std::vector<std::string> ending_lines(const std::string& print_out) {
  static constexpr std::string_view kStarts[] = {"Converged in", "Stopped in",
                                                 "Not converged in", "Ended ",
                                                 "Largest residual ratio", "Time steps ",
                                                 "first at time step"};
  std::vector<std::string> lines;
  std::istringstream in(print_out);
  for (std::string line; std::getline(in, line);) {
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    // Length is last + 1 - first: for "  Ended x " that is 8 + 1 - 2 = 7, leaving "Ended x".
    line = line.substr(first, line.find_last_not_of(' ') + 1 - first);
    // No entry of kStarts is a prefix of another, so a line is added at most once.
    for (const std::string_view start : kStarts)
      if (line.starts_with(start)) lines.push_back(line);
  }
  return lines;
}

void expect_same_fields(const CaseResult& a, const CaseResult& b,
                        std::initializer_list<const char*> names) {
  for (const char* name : names) {
    // at() throws for a field that was not dumped, so a misspelt name cannot pass as an empty
    // field.
    const std::vector<float>& x = a.fields.at(name);
    const std::vector<float>& y = b.fields.at(name);
    // Guards the reads of y[k] below. Being fatal, it leaves the function, and the remaining names
    // are not compared.
    ASSERT_EQ(x.size(), y.size()) << name;
    double worst = 0.0;
    for (size_t k = 0; k < x.size(); ++k) worst = std::max(worst, double(std::fabs(x[k] - y[k])));
    EXPECT_EQ(worst, 0.0) << name;
  }
}

void expect_lines_in_order(const std::string& text, const std::vector<std::string>& expected) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  auto at = lines.begin();
  for (const std::string& line : expected) {
    // The search resumes at the line last matched, that line included, so one line can satisfy two
    // successive texts. After a miss the iterator stays at the end, and each later text is
    // reported as well.
    at = std::find_if(at, lines.end(),
                      [&](const std::string& l) { return l.find(line) != std::string::npos; });
    EXPECT_NE(at, lines.end()) << "missing or out of order: \"" << line << "\" in\n" << text;
  }
}

int line_of(const std::string& text, const std::string& part) {
  std::istringstream in(text);
  int n = 1;
  // n advances only after a line without a match, so it is the number of the line in hand when the
  // function returns.
  for (std::string line; std::getline(in, line); ++n)
    if (line.find(part) != std::string::npos) return n;
  ADD_FAILURE() << "no \"" << part << "\" in the text";
  return 0;
}

void expect_error_stop_saying(const CaseDirectory& dir, const SolverRun& run,
                              std::initializer_list<const char*> lines) {
  EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
  // The print-out is read from the directory now, so dir must be the one run was made in, with no
  // later run in between.
  const std::string printed = dir.read_file("result");
  for (const char* line : lines) {
    EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  }
}

}  // namespace braxo::testing_support
