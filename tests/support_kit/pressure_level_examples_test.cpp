// The examples whose density does not depend on the pressure, each run again with 1E5 Pa added to
// P1's initial value and to every fixed pressure (a P1 COVAL's value; an R1 COVAL's value where
// its coefficient makes the flow follow the pressure difference): each ends as the example does
// (the same kind of ending, its velocities within the field store's resolution at that level of
// their range), or says that the store cannot resolve the level (naming PRESS0) and still ends
// truthfully: a claim of convergence only with its velocities within that resolution.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/body_fitted_cases.hpp"
#include "support/brxdat_writer.hpp"
#include "support/case_result.hpp"
#include "support/convection_cases.hpp"
#include "support/laminar_cases.hpp"
#include "support/turbulent_cases.hpp"
#include "support/timing.hpp"

namespace braxo::testing_support {
namespace {

constexpr double kLevel = 1.0e5;
constexpr int kP1 = 1, kR1 = 9;

void add_pressure_level(BrxdatFile& file) {
  for (int k = 1; k <= file.run_count(); ++k) {
    BrxdatRun& run = file.run(k);
    VariableSettings& p1 = run.variable("P1");
    p1.set("FIINIT", p1.data().FIINIT + kLevel);
    const float fixflu = run.get_real("FIXFLU");
    for (CovalEntry& c : run.covals()) {
      const bool pressure = (c.variable == kP1 || c.variable == kR1) && c.coefficient != fixflu;
      if (pressure) c.value = static_cast<float>(c.value + kLevel);
    }
  }
}

// The kind of each run's ending: C converged, S stopped, N not converged, E ended otherwise.
std::string kinds(const std::string& print_out) {
  std::string k;
  for (const std::string& line : ending_lines(print_out)) {
    if (line.starts_with("Converged") || line.starts_with("Time steps converged")) k += 'C';
    else if (line.starts_with("Stopped") || line.starts_with("Time steps stopped")) k += 'S';
    else if (line.starts_with("Not converged") || line.starts_with("Time steps not")) k += 'N';
    else if (line.starts_with("Ended")) k += 'E';
  }
  return k;
}

// The largest difference of the velocities over their range.
double velocities_off(const CaseResult& a, const CaseResult& b) {
  double most = 0.0;
  for (const char* name : {"U1", "V1", "W1"}) {
    if (!a.fields.contains(name) || !b.fields.contains(name)) continue;
    const std::vector<float>& x = a.fields.at(name);
    const std::vector<float>& y = b.fields.at(name);
    const auto [low, high] = std::minmax_element(y.begin(), y.end());
    const double range = std::max(1.0e-30, static_cast<double>(*high - *low));
    for (size_t i = 0; i < std::min(x.size(), y.size()); ++i)
      most = std::max(most, std::fabs(x[i] - y[i]) / range);
  }
  return most;
}

struct LevelCase {
  const char* name;
  BrxdatFile (*compose)();
  CaseFiles (*files)() = nullptr;
};

class PressureLevelExample : public ::testing::TestWithParam<LevelCase> {};

TEST_P(PressureLevelExample, EndsAsItDoesOrWarnsAndEndsTruthfully) {
  const LevelCase& c = GetParam();
  const CaseFiles files = c.files != nullptr ? c.files() : CaseFiles{};
  BrxdatFile raised = c.compose();
  add_pressure_level(raised);
  const CaseResult base = run_case(c.compose(), files);
  const CaseResult r = run_case(raised, files);
  ASSERT_EQ(r.exit_status, 0);
  const bool warned = r.print_out.find("give the level as PRESS0") != std::string::npos;
  const std::string was = kinds(base.print_out), is = kinds(r.print_out);
  // The store's spacing at 1E5 (2^-7 Pa) over the pressure differences sets how far the velocities
  // they drive may lie (a few spacings); without a warning, the store keeps ten bits and more of
  // them, and the velocities lie within 1E-3 of their range.
  const std::vector<float>& p = base.fields.at("P1");
  const auto [low, high] = std::minmax_element(p.begin(), p.end());
  const double spacing = 1.0 / 128.0;
  const double within =
      warned ? std::max(1.0e-3, 4.0 * spacing / std::max(1.0e-30, double{*high - *low})) : 1.0e-3;
  if (!warned) {
    EXPECT_EQ(is, was);
  }
  if (is.find_first_not_of('C') == std::string::npos && !is.empty()) {
    EXPECT_LT(velocities_off(r, base), within) << was << " -> " << is << ", P1 differences "
                                               << *high - *low;
  }
}

std::vector<LevelCase> level_cases() {
  std::vector<LevelCase> all = {
      {"lid_cavity", [] { return lid_cavity(); }},
      {"buoyant_cavity", [] { return buoyant_cavity(); }},
      {"lid_cavity_amg", [] { return lid_cavity_amg(); }},
      {"bfc_cavity", [] { return bfc_cavity(); }, [] { return bfc_cavity_files(); }},
      {"plane_channel", [] { return plane_channel(); }},
      {"backward_step", [] { return backward_step(); }},
  };
  // Under the sanitizers, a few.
  if (kSanitizedBuild) all.resize(2);
  return all;
}

INSTANTIATE_TEST_SUITE_P(PressureLevels, PressureLevelExample, ::testing::ValuesIn(level_cases()),
                         [](const ::testing::TestParamInfo<LevelCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace braxo::testing_support
