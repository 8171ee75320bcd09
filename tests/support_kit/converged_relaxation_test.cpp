// A converged answer does not depend on the relaxation that reached it. For each family of
// methods a small case of its example, converged by the sweep test (every residual ratio below
// 1) with its velocities' false time step a tenth of, equal to and ten times the example's, lies
// within what its references leave of the same case converged to tighter references; and a
// converged field continued with another false time step, from the field file or by PICKUP,
// stays where it is. The collocated methods interpolate their face velocities from the cell
// velocities: the relaxation their cells carry must not stay in the face velocities they keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/body_fitted_cases.hpp"
#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"
#include "support/multiblock_cases.hpp"

namespace braxo::testing_support {
namespace {

struct Family {
  const char* name;
  // The case with its velocities' false time step, s.
  std::function<BrxdatFile(double step)> compose;
  // Its references made tighter, as far as single precision still passes the sweep test.
  std::function<void(BrxdatRun&)> tighten;
  std::function<CaseFiles()> files;
  double step;                        // the example's false time step, s
  std::vector<const char*> velocities;
  bool pressure_level_free;           // a closed domain: the pressure's mean is arbitrary
};

// The relaxed variables are the solved velocities: U1 and V1 of the staggered method, the
// Cartesian components UC1 and VC1 of the others (their U1 and V1 are face velocities formed
// from them).
void false_step(BrxdatRun& run, const std::vector<const char*>& velocities, double step) {
  for (const char* v : velocities) run.variable(v).set("DTFALS", step);
}

const Family kFamilies[] = {
    // The cavity's 0.002 s takes some 5500 sweeps on 16 x 16.
    {"staggered",
     [](double step) {
       BrxdatFile file = lid_cavity(16, 100.0, {step, 50});
       file.run(1).set("LSWEEP", 30000);
       return file;
     },
     [](BrxdatRun& run) { run.set("RESFAC", 3.0e-4); }, {}, 0.02, {"U1", "V1"}, true},
    // The two blocks of the example as they are; their references of 1E-6 (1E-3 of the inflows)
    // pass down to 1E-7.
    {"multiblock",
     [](double step) {
       BrxdatFile file = multiblock_channel(2);
       false_step(file.run(1), {"UC1", "VC1"}, step);
       return file;
     },
     [](BrxdatRun& run) {
       for (const char* v : {"P1", "UC1", "VC1", "H1"}) run.variable(v).set("RESREF", 1.0e-7);
     },
     [] { return multiblock_channel_files(2); }, 0.2, {"UC1", "VC1"}, false},
    // The example takes no false time step; 0.2 s is ten times the Cartesian cavity's, which
    // its README tried (0.002 s takes some 10 000 sweeps).
    {"collocated",
     [](double step) {
       BrxdatFile file = gbfs_cavity(16);
       false_step(file.run(1), {"UC1", "VC1"}, step);
       return file;
     },
     [](BrxdatRun& run) { run.set("RESFAC", 1.0e-4); }, [] { return bfc_cavity_files(16, 0.0); },
     0.2, {"UC1", "VC1"}, true},
    {"cartesian_velocity_option",
     [](double step) {
       BrxdatFile file = ccv_bend(24, 12);
       false_step(file.run(1), {"UC1", "VC1"}, step);
       return file;
     },
     [](BrxdatRun& run) { run.set("RESFAC", 1.0e-4); }, [] { return ccv_bend_files(24, 12); }, 0.02,
     {"UC1", "VC1"}, false},
};

// Field `name` of a run, its mean taken out where its level is free.
std::vector<double> field(const CaseResult& r, const std::string& name, bool level_free) {
  const std::vector<float>& f = r.fields.at(name);
  double mean = 0.0;
  if (level_free) {
    for (const float v : f) mean += v;
    mean /= static_cast<double>(f.size());
  }
  std::vector<double> out;
  for (const float v : f) out.push_back(v - mean);
  return out;
}

// Every compared field of `r` within 1E-3 of the field's range in `reference`: a converged run
// holds its equations to some 1E-3 of their terms (its references), and its fields stay within
// a few 1E-4 of their ranges of the fields converged tighter (measured: 1.5E-4 of the lid speed
// on the staggered cavity, 1.3E-4 of u_max in the channel; the false time step left in the
// collocated face velocities moved them by 3E-3 to 3E-2 of their ranges).
void expect_same_answer(const Family& f, const CaseResult& r, const CaseResult& reference) {
  std::vector<const char*> names = f.velocities;
  names.push_back("P1");
  for (const char* name : names) {
    const bool level = std::string(name) == "P1" && f.pressure_level_free;
    const std::vector<double> a = field(r, name, level), b = field(reference, name, level);
    ASSERT_EQ(a.size(), b.size()) << name;
    const auto [low, high] = std::minmax_element(b.begin(), b.end());
    double largest = 0.0;
    for (size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::fabs(a[i] - b[i]));
    EXPECT_LE(largest, 1.0e-3 * (*high - *low)) << name << ", range " << *high - *low;
  }
}

void expect_converged_by_the_test(const CaseResult& r) {
  const std::vector<std::string> endings = ending_lines(r.print_out);
  ASSERT_FALSE(endings.empty());
  EXPECT_NE(endings.back().find("every residual ratio below 1"), std::string::npos) << endings.back();
}

CaseResult run_family(const Family& f, const BrxdatFile& file) {
  const CaseResult r = f.files ? run_case(file, f.files()) : run_case(file);
  EXPECT_EQ(r.exit_status, 0);
  expect_converged_by_the_test(r);
  return r;
}

void PrintTo(const Family& f, std::ostream* os) { *os << f.name; }

class ConvergedRelaxation : public ::testing::TestWithParam<Family> {};

TEST_P(ConvergedRelaxation, TenfoldFalseTimeStepsConvergeToOneAnswer) {
  const Family& f = GetParam();
  // The tightest reference passes soonest where the relaxation is heavy: the channel's at a
  // tenth of the example's step.
  BrxdatFile tight = f.compose(std::string(f.name) == "multiblock" ? 0.1 * f.step : f.step);
  f.tighten(tight.run(1));
  const CaseResult reference = run_family(f, tight);
  for (const double factor : {0.1, 1.0, 10.0}) {
    SCOPED_TRACE(::testing::Message() << factor << " times the example's false time step");
    expect_same_answer(f, run_family(f, f.compose(factor * f.step)), reference);
  }
  // One inner iteration of the velocities' solver a sweep in place of ten.
  BrxdatFile single = f.compose(f.step);
  for (const char* v : f.velocities) single.run(1).variable(v).set("LITER", 1);
  SCOPED_TRACE("one inner iteration");
  expect_same_answer(f, run_family(f, single), reference);
}

// The example's converged field continued with a tenth of and ten times its false time step, from
// its field file (every dumped variable read) and by PICKUP: the continued runs keep the field.
// (Before the face velocities were made free of the relaxation, the collocated cavity continued
// so moved away by 1.6E-2 of the lid speed, to the answer the other step converges to.)
class ConvergedContinuation : public ::testing::TestWithParam<Family> {};

TEST_P(ConvergedContinuation, AnotherFalseTimeStepKeepsTheConvergedField) {
  const Family& f = GetParam();
  CaseDirectory dir;
  write_case_files(dir, f.files());
  const CaseResult first = run_case(dir, f.compose(f.step));
  expect_converged_by_the_test(first);
  for (const double factor : {0.1, 10.0}) {
    SCOPED_TRACE(::testing::Message() << factor << " times the false time step");
    BrxdatFile from_file = f.compose(factor * f.step);
    BrxdatRun& run = from_file.run(1);
    const double readfi = run.get_real("READFI");
    for (const auto& [name, values] : first.fields) run.variable(name).set("FIINIT", readfi);
    const CaseResult continued = run_case(dir, from_file);
    expect_converged_by_the_test(continued);
    expect_same_answer(f, continued, first);

    BrxdatFile picked_up = f.compose(f.step);
    picked_up.add_run(f.compose(factor * f.step).run(1)).set("PICKUP", true);
    const CaseResult second = run_family(f, picked_up);
    expect_same_answer(f, second, first);
  }
}

INSTANTIATE_TEST_SUITE_P(CollocatedFamilies, ConvergedContinuation,
                         ::testing::Values(kFamilies[1], kFamilies[2]),
                         [](const ::testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Families, ConvergedRelaxation, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace braxo::testing_support
