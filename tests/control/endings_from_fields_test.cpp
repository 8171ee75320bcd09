// Endings that follow from the fields and equations a run leaves: a field that cannot move is not
// converged, a level the store cannot resolve is said for whatever variable carries it, and a
// fluid exactly at rest ends as its references ask. Small cases, each run to its end by the
// solver; the last table of residuals names the rule that decided each variable.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"

namespace braxo::testing_support {
namespace {

std::string first_ending(const CaseResult& r) {
  const std::vector<std::string> ending = ending_lines(r.print_out);
  return ending.empty() ? std::string() : ending[0];
}

// The variable "Largest residual ratio ... of U1" names, empty where no line does.
std::string named_variable(const CaseResult& r) {
  for (const std::string& line : ending_lines(r.print_out)) {
    const size_t of = line.rfind(" of ");
    if (line.find("argest residual ratio") != std::string::npos && of != std::string::npos)
      return line.substr(of + 4);
  }
  return {};
}

// The rule that decided each variable, from the last table's lines after "decided by".
std::map<std::string, std::string> decided_by(const std::string& print_out) {
  std::map<std::string, std::string> rules;
  const size_t at = print_out.rfind("  variable  round-off  decided by");
  if (at == std::string::npos) return rules;
  std::istringstream lines(print_out.substr(print_out.find('\n', at) + 1));
  for (std::string line; std::getline(lines, line) && line.size() > 24;) {
    std::istringstream row(line);
    std::string name;
    row >> name;
    rules[name] = line.substr(22);
  }
  return rules;
}

// The lid cavity on 16 x 16 cells.
constexpr int kCavity = 16;

// The velocities under a false time step of 1E-20 s: U1 and V1 cannot move from rest.
BrxdatFile frozen_lid() {
  BrxdatFile f = lid_cavity(kCavity);
  for (const char* v : {"U1", "V1"}) f.run(1).variable(v).set("DTFALS", 1.0e-20);
  return f;
}

// The lid at rest, every reference 0 (the user's: no convergence asked for): every field stays 0.
BrxdatFile still_fluid() {
  BrxdatFile f = lid_cavity(kCavity);
  BrxdatRun& r = f.run(1);
  r.remove_covals("LID", "U1").coval("LID", "U1", 1.0f, 0.0f);
  r.set("SELREF", false);
  for (const char* v : {"P1", "U1", "V1"}) r.variable(v).set("RESREF", 0.0);
  return f;
}

// examples/conduction's march along z with both walls and the start at `level`, RESFAC 1E-5.
BrxdatFile slab_at_level(float level) {
  BrxdatFile f;
  conduction_run(f, true);
  BrxdatRun& r = f.run(1);
  r.set("RESFAC", 1.0e-5);
  r.variable("H1").set("FIINIT", static_cast<double>(level));
  for (const char* wall : {"COLDL", "COLDH"}) r.remove_covals(wall, "H1").coval(wall, "H1", 1.0f, level);
  return f;
}

bool all_zero(const CaseResult& r, const char* field) {
  for (const float v : r.fields.at(field))
    if (v != 0.0f) return false;
  return true;
}

TEST(EndingsFromFields, EachCaseEndsAsItsFieldsSay) {
  struct Case {
    const char* what;
    std::function<BrxdatFile()> make;
    const char* starts;  // the ending's first line starts so
    std::function<void(const CaseResult&)> check;
  };
  const Case cases[] = {
      {"frozen lid: the relaxed equation's residual would be 0", frozen_lid, "Not converged in",
       [](const CaseResult& r) {
         const std::string named = named_variable(r);
         EXPECT_TRUE(named == "U1" || named == "V1") << named;
         EXPECT_TRUE(all_zero(r, "U1"));
         const auto rules = decided_by(r.print_out);
         ASSERT_TRUE(rules.contains("U1")) << r.print_out;
         EXPECT_EQ(rules.at("U1"), "stopped changing");
       }},
      {"still fluid, every reference 0", still_fluid, "Stopped in",
       [](const CaseResult& r) {
         EXPECT_TRUE(first_ending(r).ends_with("because the residuals stopped changing"));
         EXPECT_LT(r.last_sweep, 3000);
         for (const char* v : {"U1", "V1"}) EXPECT_TRUE(all_zero(r, v)) << v;
         // Nothing over nothing: no ratio, and none named.
         EXPECT_NE(r.print_out.find("   not known"), std::string::npos);
         EXPECT_EQ(named_variable(r), "");
       }},
      {"H1 at a level of 1E4", [] { return slab_at_level(1.0e4f); }, "Not converged in",
       [](const CaseResult&) {}},
      {"H1 at a level of 1E5", [] { return slab_at_level(1.0e5f); }, "Not converged in",
       [](const CaseResult& r) {
         EXPECT_NE(r.print_out.find(" H1 holds a level of  1.000E+05"), std::string::npos);
         EXPECT_NE(r.print_out.find(" H1 balance not known"), std::string::npos);
       }},
      {"H1 at a level of 1E7", [] { return slab_at_level(1.0e7f); }, "Not converged in",
       [](const CaseResult& r) {
         EXPECT_NE(r.print_out.find(" H1 holds a level of  1.000E+07"), std::string::npos);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CaseResult r = run_case(c.make());
    EXPECT_TRUE(first_ending(r).starts_with(c.starts)) << first_ending(r);
    c.check(r);
  }
}

}  // namespace
}  // namespace braxo::testing_support
