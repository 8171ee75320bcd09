// The monitor lines of one small problem at monitor level 2: the texts and fields of the
// iteration, the initialization and the state iteration. The fields' edit descriptors are first
// held against gfortran's output of the same descriptors (frozen below); the run's lines are then
// compared with those descriptors applied to the values the solver ends with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <span>
#include <string>
#include <vector>

#include "chemlib/equilibrium/equilibrium_fixtures.hpp"
#include "platform/recio/recio.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo::equilibrium_testing {
namespace {

using testing_support::RecordedUnit;

// The unit is shared by the format checks and the monitored runs. A run's lines reach the
// recording only if the same number is handed to load as the output unit.
constexpr int32_t UNIT = 45;

// Writes one format to a unit recorded just for this call and returns the records it produced. A
// failed write is reported with its format, and the records are still returned for the caller's
// comparison.
std::vector<std::string> written(const char* format, recio::OutList items) {
  RecordedUnit unit(UNIT);
  EXPECT_EQ(recio::write_formatted(UNIT, format, items), recio::IO_OK) << format;
  return unit.records();
}

// The monitor's edit descriptors with the lines gfortran writes for them.
TEST(MonitorFormats, FieldsAsGfortranWritesThem) {
  // The scale factor 1P puts one digit before the point, so 2.0 becomes 2.0000E+00, ten characters
  // set right in a field of 14. The atom name is passed already padded to the 16 of A16.
  EXPECT_EQ(written("(4X,A16,1PE14.4)", {"O               ", 2.0}),
            std::vector<std::string>{"    O                   2.0000E+00"});
  // With a single count left for 20(I3), output ends after the first I3. The number occupies the
  // ten columns after the nine of 1X and A8, which is where the run test below cuts the line.
  EXPECT_EQ(written("(1X,A8,F10.3,20(I3))", {"O2      ", -33.12345, 2}),
            std::vector<std::string>{" O2         -33.123  2"});
  EXPECT_EQ(written("(' Equilibrium solution pass ',I3,';   dual function W =',1PE20.12)",
                    {7, -1.234567890123456}),
            std::vector<std::string>{
                " Equilibrium solution pass   7;   dual function W = -1.234567890123E+00"});
  EXPECT_EQ(written("('   phase ',I2,' mols =',1PE15.8,';  mol fraction sum Z =',1PE20.12)",
                    {1, 0.5, 1.000000000001}),
            std::vector<std::string>{
                "   phase  1 mols = 5.00000000E-01;  mol fraction sum Z =  1.000000000001E+00"});
  EXPECT_EQ(written("('   element potential for ',A2,' =',1PE20.12,'; population error =',1PE11.3)",
                    {"O ", -12.5, -3.2e-9}),
            std::vector<std::string>{"   element potential for O  = -1.250000000000E+01; "
                                     "population error = -3.200E-09"});
  EXPECT_EQ(written("('   maximum conditioned population relative error =',1PE12.4)", {4.4e-13}),
            std::vector<std::string>{"   maximum conditioned population relative error =  4.4000E-13"});
  // Without a scale factor the mantissa lies below 1, so 1.0e-30 is written as 0.10000E-29, its
  // exponent one higher. Only three of the six repeats are used.
  EXPECT_EQ(written("('    X:',6E12.5)", {0.75, 0.25, 1.0e-30}),
            std::vector<std::string>{"    X: 0.75000E+00 0.25000E+00 0.10000E-29"});
  EXPECT_EQ(written("('   Phase ',I2,' mols =',1PE12.5)", {1, 2.0}),
            std::vector<std::string>{"   Phase  1 mols = 2.00000E+00"});
  EXPECT_EQ(written("('   mols:',1P6E12.5)", {1.0, 0.0}),
            std::vector<std::string>{"   mols: 1.00000E+00 0.00000E+00"});
  EXPECT_EQ(written("(' Redistributing atoms seeking mol fraction =',E16.8,' for ',A16)",
                    {0.0123, "O               "}),
            std::vector<std::string>{
                " Redistributing atoms seeking mol fraction =  0.12300000E-01 for O               "});
  // The slash ends the first record, so one write gives two lines. The 1P set before the pressure
  // field stays in force across the slash, which is why V appears as 1.5000000E+00 and not as
  // 0.1500000E+01.
  EXPECT_EQ(written("(' State iteration: mode',I2,'  trial',I4,'   T, P =',1P2E15.7/"
                    "' V, U, H, S =',4E15.7)",
                    {2, 12, 3000.0, 101325.0, 1.5, 2.0e6, 3.5e6, 1.2e4}),
            (std::vector<std::string>{
                " State iteration: mode 2  trial  12   T, P =  3.0000000E+03  1.0132500E+05",
                " V, U, H, S =  1.5000000E+00  2.0000000E+06  3.5000000E+06  1.2000000E+04"}));
  EXPECT_EQ(written("(' Inner loop adjustments:  dT,dP =',1P2E15.7)", {0.0, -1013.25}),
            std::vector<std::string>{" Inner loop adjustments:  dT,dP =  0.0000000E+00 -1.0132500E+03"});
  EXPECT_EQ(written("(' Mode ',I2,' iteration converged.')", {2}),
            std::vector<std::string>{" Mode  2 iteration converged."});
}

// Every line of the run is one of the monitor's texts with its fields.
bool known_line(const std::string& line) {
  // The leading class takes exactly one blank or minus sign, so wider fields need the " *" placed
  // before this pattern in the texts. The first digit may be 0 because a zero value is written
  // 0.000E+00 even under 1P. Exponents must have two digits.
  static const char* const E = "[ -]\\d\\.\\d+E[+-]\\d\\d";      // 1PE
  static const char* const E0 = "[ -]0\\.\\d+E[+-]\\d\\d";       // E without scale factor
  const std::string e = E, e0 = E0, name8 = ".{8}", name16 = ".{16}";
  // The expressions are compiled on the first call and kept for later ones. The lambda captures
  // the local strings by reference, but it runs at once and the vector it returns holds finished
  // regexes, so nothing refers to those strings afterwards.
  static const std::vector<std::regex> shapes = [&] {
    // Each entry is a regular expression, not plain text, so a literal asterisk, as in "W*", has
    // to be escaped. Name fields demand their full 8 or 16 characters, padding included, so a line
    // that lost its trailing blanks would not match. The empty entry admits blank lines.
    std::vector<std::string> texts = {
        "", " Start of run monitor output", " End of run monitor output",
        " Equilibrium solution monitor:", "   Atom      mols", "    " + name16 + " +" + e,
        " Species      g/RT  ( ..)*", " " + name8 + " *-?\\d+\\.\\d{3}( +-?\\d+)*",
        " Initialization:", " Estimated distribution:", "   Phase  \\d mols =" + e,
        " {6}( {4}" + name8 + ")+", "   mols:(" + e + ")+", "      X:(" + e0 + ")+",
        "    X:(" + e0 + ")+", " Initializer distribution converged.",
        " Redistributing atoms seeking mol fraction = " + e0 + " for " + name16,
        " Independent species used as basis set:", " {5}" + name16,
        " Equilibrium solution pass [ \\d]{3};   dual function W = *" + e,
        "   phase  \\d mols = *" + e + ";  mol fraction sum Z = *" + e,
        "   element potential for .. = *" + e + "; population error = *" + e,
        "   maximum conditioned population relative error = *" + e,
        " W increased: going back to last good point.",
        " W overshoot;  halving element potential changes.", " W valley interpolation",
        " Element potentials adjusted by steepest descent in W",
        " Element potentials adjusted by Newton-Raphson",
        " Element potentials and phase mols adjusted by Newton-Raphson",
        " phase mols adjusted by steepest ascent in W\\*", " W\\* ridge interpolation",
        " Attempted full Newton-Raphson; changes excessive",
        " State iteration: mode[ \\d]\\d  trial[ \\d]{3}\\d   T, P = *" + e + " *" + e,
        " V, U, H, S =( *" + e + "){4}", " Inner loop adjustments:  dT,dP = *" + e + " *" + e,
        " Mode  \\d iteration converged."};
    std::vector<std::regex> r;
    for (const std::string& t : texts) r.emplace_back(t);
    return r;
  }();
  // regex_match must cover the whole line, so a known text followed by anything extra is refused.
  for (const std::regex& r : shapes)
    if (std::regex_match(line, r)) return true;
  return false;
}

// Formats into memory to build the lines a run is expected to hold. Trailing blanks and empty
// records are dropped, so a caller that expects either must write that line out by hand.
std::vector<std::string> format_lines(const char* format, recio::OutList items) {
  // Four blank records of 120 characters leave room for formats that go on to a further record
  // through a slash.
  std::vector<std::string> lines(4, std::string(120, ' '));
  recio::write_internal(std::span<std::string>(lines), format, items);
  std::vector<std::string> out;
  for (std::string& l : lines) {
    // For a record left wholly blank, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole string is erased and the record is then skipped.
    l.erase(l.find_last_not_of(' ') + 1);
    if (!l.empty()) out.push_back(l);
  }
  return out;
}

// Solves with the unit recorded for the length of the run. The case must have been loaded with
// this unit and a monitor level beforehand, and the solve must return 0.
std::vector<std::string> run_lines(EquilibriumCase& q, int32_t type) {
  RecordedUnit unit(UNIT);
  EXPECT_EQ(q.solve(type), 0);
  return unit.records();
}

// Oxygen at 3000 K and 0.8 atm: the iteration's lines from the problem to its last pass.
TEST(MonitorLines, OfTheIterationAndItsInitialization) {
  equilibrium::reset_saved_values();
  EquilibriumCase q({"O"}, {"O2", "O"});
  // One mol of O2 holds two mols of O atoms, hence the 2.0000E+00 in the expected head.
  q.load({1.0, 0.0}, 3000.0, 0.8 * 101325.0, 2, UNIT);
  const std::vector<std::string> lines = run_lines(q, 1);
  // Stops the test on a short recording, since the slices below reach 10 lines in from the start
  // and 12 back from the end.
  ASSERT_GT(lines.size(), 30u);
  for (const std::string& line : lines) EXPECT_TRUE(known_line(line)) << "'" << line << "'";
  // The head, the problem, and the tail.
  const std::vector<std::string> head = {"",
                                         "",
                                         " Start of run monitor output",
                                         "",
                                         " Equilibrium solution monitor:",
                                         "",
                                         "   Atom      mols",
                                         "    O                   2.0000E+00",
                                         "",
                                         " Species      g/RT   O "};
  // The species lines are found by position, directly after these ten, so a different head ends
  // the test here.
  ASSERT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 10), head);
  for (int32_t j = 1; j <= 2; ++j) {
    char expected_start[16];
    std::snprintf(expected_start, sizeof expected_start, " %-8s",
                  q.KNAMS[static_cast<size_t>(j - 1)].c_str());
    const std::string& line = lines[static_cast<size_t>(9 + j)];
    EXPECT_EQ(line.substr(0, 9), expected_start);
    // Columns 9 to 18 hold the F10.3 field. Rounding to three decimals moves a value by at most
    // half of 0.001, which is the tolerance.
    EXPECT_NEAR(std::stod(line.substr(9, 10)), g_over_rt(q.gas(j).fit, 3000.0, 0.8 * 101325.0),
                5.0E-4);
    // The I3 column gives the atoms of O in each species: two in O2, one in O.
    EXPECT_EQ(line.substr(19), j == 1 ? "  2" : "  1");
  }
  EXPECT_EQ(std::vector<std::string>(lines.end() - 5, lines.end()),
            (std::vector<std::string>{"", "", " End of run monitor output", "", ""}));
  for (const char* text : {" Initialization:", " Estimated distribution:",
                           " Independent species used as basis set:"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), text), lines.end()) << text;
  // The last pass, from the values the solver ends with.
  Core c = q.core();
  // With one phase and one atom type, each sum in W shrinks to a single term. KINDA(1) supplies
  // the index of the atom whose population is used.
  const double W = c.PMOLS(1) * c.ZSUM(1) - c.ELPOT(1) * c.POPATM(c.KINDA(1));
  // The error is taken relative to the larger of the two magnitudes. A single condition is formed
  // here, so its value is also the maximum that the line reports.
  const double cond = std::fabs(c.CNDERR(1)) /
                      std::fmax(std::fabs(c.BMOLS(1)), std::fabs(c.PMOLS(1) * c.ZCOND(1, 1)));
  // The blank line before the pass is entered by hand because format_lines would drop it. The
  // species names below are a literal for a similar reason: their trailing blanks would be
  // trimmed.
  std::vector<std::string> last_pass = {""};
  for (const auto& l : {
           format_lines("(' Equilibrium solution pass ',I3,';   dual function W =',1PE20.12)",
                        {c.KPASS, W}),
           format_lines("('   phase ',I2,' mols =',1PE15.8,';  mol fraction sum Z =',1PE20.12)",
                        {1, c.PMOLS(1), c.ZSUM(1)}),
           format_lines(
               "('   element potential for ',A2,' =',1PE20.12,'; population error =',1PE11.3)",
               {"O ", c.ELPOT(1), c.POPERR(1)}),
           format_lines("('   maximum conditioned population relative error =',1PE12.4)", {cond}),
           std::vector<std::string>{"          O2          O       "},
           format_lines("('    X:',6E12.5)", {c.XMOL(1), c.XMOL(2)})})
    last_pass.insert(last_pass.end(), l.begin(), l.end());
  // The pass takes seven lines, the blank one included, and must stand directly before the five
  // lines of the tail.
  EXPECT_EQ(std::vector<std::string>(lines.end() - 5 - 7, lines.end() - 5), last_pass);
}

// Oxygen at 3000 K held at the volume it has at 1 atm, from 0.8 atm: the state iteration's
// lines around the iterations' own.
TEST(MonitorLines, OfTheStateIteration) {
  equilibrium::reset_saved_values();
  EquilibriumCase q({"O"}, {"O2", "O"});
  // A quiet solve at 1 atm supplies the target volume. The monitored run then starts at 0.8 atm,
  // where the gas takes up more room, so the pressure has to rise to reach that volume.
  q.load({1.0, 0.0}, 3000.0, 101325.0, 0, QUIET_UNIT);
  ASSERT_EQ(q.solve(1), 0);
  const double v = q.state().V;
  // Resetting again keeps the monitored run from starting with values saved by the quiet one.
  equilibrium::reset_saved_values();
  q.load({1.0, 0.0}, 3000.0, 0.8 * 101325.0, 2, UNIT);
  q.state().V = v;
  const std::vector<std::string> lines = run_lines(q, 2);
  for (const std::string& line : lines) EXPECT_TRUE(known_line(line)) << "'" << line << "'";
  // Trials numbered from 1, each followed by a step but the last, which converged at T held
  // and the final pressure.
  int trials = 0;
  std::string last;
  for (size_t i = 0; i < lines.size(); ++i) {
    int type = 0, number = 0;
    double T = 0.0, P = 0.0;
    // Only a trial line yields all four conversions; any other line gives fewer and is passed
    // over. Blanks in the pattern match runs of blanks of any length, so the field widths do not
    // matter here.
    if (std::sscanf(lines[i].c_str(), " State iteration: mode%d  trial%d   T, P =%lf%lf", &type,
                    &number, &T, &P) != 4)
      continue;
    EXPECT_EQ(type, 2);
    EXPECT_EQ(number, ++trials);
    EXPECT_EQ(lines[i - 1], "");
    last = lines[i];
  }
  // KADJ counts the steps between trials, so three trials would go with a KADJ of 2 and two
  // adjustment lines.
  EXPECT_EQ(trials, q.run().KADJ + 1);
  StateLayer s = q.state();
  // Comparing formatted text avoids a tolerance: the final T and P must give the same digits as
  // the last trial line, so the state was not moved after that trial.
  EXPECT_EQ(last, format_lines("(' State iteration: mode',I2,'  trial',I4,'   T, P =',1P2E15.7)",
                               {2, trials, s.T, s.P})[0]);
  const auto converged = std::find(lines.begin(), lines.end(), " Mode  2 iteration converged.");
  ASSERT_NE(converged, lines.end());
  // A trial writes two lines, the second with V, U, H and S. The trial line therefore stands two
  // before the convergence message, with no step between them.
  EXPECT_EQ(*(converged - 2), last);
  // rfind with position 0 can match only at the start of the line, so this counts the lines that
  // begin with the text.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind(" Inner loop adjustments", 0) == 0; }),
            trials - 1);
}

}  // namespace
}  // namespace braxo::equilibrium_testing
