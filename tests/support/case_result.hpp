// Case kit: a composed file run to its end in a fresh case directory, with the fields it dumped
// read back by a reader of the text field file of its own (not the solver's).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "support/case_directory.hpp"
#include "support/timing.hpp"

namespace braxo::testing_support {

class BrxdatFile;
struct SolverRun;

// The fields dumped at the end of a run at their stored positions, and the sweep number of the
// last print.
struct CaseResult {
  int nx = 0, ny = 0, nz = 0;
  std::map<std::string, std::vector<float>> fields;  // by name; index (IZ-1)*NXNY + (IX-1)*NY + IY-1
  int last_sweep = 0;
  std::string print_out;
  int exit_status = -1;
  double wall_seconds = 0.0;  // of the solver run
};

// Runs `file`; a run that does not end with status 0 within `time_limit_seconds` fails the
// running test.
CaseResult run_case(const BrxdatFile& file, double time_limit_seconds = kSolverTimeLimit);
// The same in `dir`, which holds the case's other files (a deposition case's databases).
CaseResult run_case(const CaseDirectory& dir, const BrxdatFile& file,
                    double time_limit_seconds = kSolverTimeLimit);
// The same in a directory of its own holding `files`.
CaseResult run_case(const BrxdatFile& file, const CaseFiles& files,
                    double time_limit_seconds = kSolverTimeLimit);

// The value of the last printed "Nett source of <variable> at patch named: <patch>" line; fails
// the running test when there is none.
double nett_source(const std::string& print_out, const std::string& variable,
                   const std::string& patch);

// The rows of the last "Whole-field residuals before solution" table of a printed output, by
// variable name (empty when there is none): the reference the ratio is judged against, the ratio
// and the residual sum. And its ratios alone.
struct ResidualRow {
  double reference = 0.0, ratio = 0.0, sum = 0.0;
};
std::map<std::string, ResidualRow> last_residual_table(const std::string& print_out);
std::map<std::string, double> last_residual_ratios(const std::string& print_out);

// The rows of the last table of round-offs and the rules that decided each variable ("variable
// round-off decided by"), by variable name (empty when there is none).
struct DecisionRow {
  double round_off = 0.0;
  std::string rule;
};
std::map<std::string, DecisionRow> last_decisions(const std::string& print_out);

// How often a printed output says "sweeping terminated before lsweep": once for every printed
// end of sweeps that came before LSWEEP (a steady run's convergence, or a transient step's).
size_t convergence_notices(const std::string& print_out);

// The lines that say how each run's sweeps ended, trimmed, in their order: "Converged in ...",
// "Stopped in ...", "Not converged in ...", "Ended ...", "Largest residual ratio ...", and a
// transient run's "Time steps ..." and "first at time step ...".
std::vector<std::string> ending_lines(const std::string& print_out);

// The sweeps an ending line counts ("Converged in N sweeps...", "Not converged in N sweeps..."),
// -1 for a line without a count; and whether it claims convergence.
int sweeps_of(const std::string& ending);
bool converged(const std::string& ending);

// Expects run `b` to have left each field of `names` bit for bit as run `a` did; a field that
// differs is reported with its largest difference.
void expect_same_fields(const CaseResult& a, const CaseResult& b,
                        std::initializer_list<const char*> names);

// Expects lines of `text` that follow one another as `expected` does, each holding its text.
void expect_lines_in_order(const std::string& text, const std::vector<std::string>& expected);

// The 1-based number of the first line of `text` (a run-data file, say) that holds `part`; 0,
// failing the running test, when none does.
int line_of(const std::string& text, const std::string& part);

// Expects `run` in `dir` to have stopped with an error (exit status 1), each of `lines` found in
// its printed output and on its screen.
void expect_error_stop_saying(const CaseDirectory& dir, const SolverRun& run,
                              std::initializer_list<const char*> lines);

}  // namespace braxo::testing_support
