// The example case mfm_mixing run by the solver: micro-mixing of 11 fluids and a reaction row of
// 5 in one closed cell without flow, against the README's hand values.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "support/case_result.hpp"
#include "support/multi_fluid_cases.hpp"

namespace braxo::testing_support {
namespace {

// The values of `name` in the step-by-step field prints of a one-cell run: the line after each
// heading row that names it.
std::vector<double> printed_history(const std::string& print_out, const std::string& name) {
  std::vector<double> values;
  std::istringstream lines(print_out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream heading(line);
    std::vector<std::string> words;
    for (std::string w; heading >> w;) words.push_back(w);
    if (words.empty() || words[0] != "IY") continue;
    for (std::size_t k = 1; k < words.size(); ++k) {
      if (words[k] != name) continue;
      std::string row;
      std::getline(lines, row);
      std::istringstream cells(row);
      std::vector<std::string> v;
      for (std::string w; cells >> w;) v.push_back(w);
      if (k < v.size()) values.push_back(std::stod(v[k]));
    }
  }
  return values;
}

double sum_of_fluids(const CaseResult& r, int n) {
  double s = 0.0;
  for (int j = 1; j <= n; ++j) s += r.fields.at("F" + std::to_string(j))[0];
  return s;
}

TEST(ClosedCell, MixingKeepsMassAndMeanAndNarrowsThePopulation) {
  // One step: the variance falls from 0.21 at -0.0385 per second (the README sums it).
  BrxdatFile one;
  mixing_run(one, 1);
  const CaseResult first = run_case(one);
  const double v1 = std::pow(first.fields.at("RMSO")[0], 2.0);
  EXPECT_NEAR((v1 - 0.21) / kMixingStep, -0.0385, 0.05 * 0.0385);

  BrxdatFile file;
  mixing_run(file, 100);
  const CaseResult r = run_case(file);
  EXPECT_NEAR(sum_of_fluids(r, 11), 1.0, 1e-5);
  EXPECT_NEAR(r.fields.at("AVER")[0], 0.7, 1e-5);
  const std::vector<double> rmso = printed_history(r.print_out, "RMSO");
  ASSERT_EQ(rmso.size(), 100u);
  for (std::size_t k = 1; k < rmso.size(); ++k) EXPECT_LE(rmso[k], rmso[k - 1]) << k;
  EXPECT_LT(rmso.back(), rmso.front() - 0.03);
  EXPECT_EQ(convergence_notices(r.print_out), 100u);
}

TEST(ClosedCell, ReactionRowDecaysAsTheImplicitStep) {
  BrxdatFile file;
  reaction_run(file, 100);
  const CaseResult r = run_case(file);
  // f1 after n steps: (1 + 1.6 dt)**-n = 0.2045 at t = 1 s (exp(-1.6) = 0.2019).
  EXPECT_NEAR(r.fields.at("F1")[0], std::pow(1.0 + 1.6 * kMixingStep, -100.0), 1e-4);
  EXPECT_NEAR(sum_of_fluids(r, 5), 1.0, 1e-5);
  // REAC starts at 1.6 (all in fluid 1) and is the rates' sum over the fluids.
  const std::vector<double> reac = printed_history(r.print_out, "REAC");
  ASSERT_FALSE(reac.empty());
  EXPECT_NEAR(reac.front(), 1.6, 0.01);
  const double rates[] = {1.6, 1.2, 0.8, 0.4, 0.0};
  double sum = 0.0;
  for (int j = 1; j <= 5; ++j) sum += rates[j - 1] * r.fields.at("F" + std::to_string(j))[0];
  EXPECT_NEAR(r.fields.at("REAC")[0], sum, 1e-5);
}

}  // namespace
}  // namespace braxo::testing_support
