// A time-dependent wall value through the whole solver: a conduction column whose wall follows
// M + A sin(2 pi t / P) (a "TIM" patch, value TLPX10). After a few periods the temperature wave
// in the column has, at depth x, the amplitude A exp(-x/d) and the phase lag x/d, with
// d = sqrt(alpha P / pi) (the periodic solution of the semi-infinite solid).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/field_dump.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

constexpr int kCells = 200;           // over a column 1 m long: 20 cells a penetration depth
constexpr double kDepth = 0.1;        // d, m; alpha = 1 m^2/s
constexpr double kPi = 3.14159265358979;
constexpr double kPeriod = kPi * kDepth * kDepth;  // P = pi d^2 / alpha
constexpr int kStepsPerPeriod = 400;
constexpr int kPeriods = 4;
constexpr int kDumpEvery = 20;
constexpr double kMean = 1.0, kAmplitude = 0.5;

BrxdatFile periodic_wall_column() {
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Column under a periodic wall value", kCells, 1, 1);
  const int steps = kStepsPerPeriod * kPeriods;
  std::vector<double> ends;
  for (int s = 1; s <= steps; ++s) ends.push_back(kPeriod * s / kStepsPerPeriod);
  run.set("IOPTN", 7).time_step_ends(ends);
  run.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0);
  // rho = cp = 1 and conductivity nu/Pr = 1: alpha = 1.
  run.set("RHO1", 1.0).set("ENUL", 1.0).set("CP1", 1.0);
  run.variable(14, "H1").set("ISLN", 6).set("LITER", 20).set("PRNDTL", 1.0).set("IPRN", 14)
      .set("ITERMS", 770).set("FIINIT", kMean);
  run.set("LSWEEP", 50).set("ISTPRL", 1);
  run.set("USEGRX", true).set("NAMTLX", "NONE").set("TIMA", 1.0);
  run.patch("TIMWALL", "WWALL", {.itl = steps});
  run.coval("TIMWALL", "H1", run.get_real("FIXVAL"), run.get_real("TLPX10"));
  for (auto [item, value] : {std::pair{"PERIOD", std::to_string(kPeriod)},
                             {"AMPLITUDE", std::to_string(kAmplitude)},
                             {"MEAN", std::to_string(kMean)}, {"OFFSET", std::string("0")},
                             {"TSTART", std::string("0")}})
    run.named_data("TIMWALL", std::string(item) + "H1  ", 'R', value);
  // The fields of the last period, every kDumpEvery steps: A1220, A1240, ...
  run.set("IDISPA", kDumpEvery).set("IDISPB", steps - kStepsPerPeriod + 1).set("IDISPC", steps);
  run.set("CSG1", "A");
  run.variable("H1").set("IPRN", 5 * 14);
  return file;
}

TEST(PeriodicWall, AmplitudeAndPhaseOfTheTemperatureWave) {
  CaseDirectory dir;
  dir.write_brxdat(periodic_wall_column());
  const SolverRun solved = run_solver(dir, 120);
  ASSERT_EQ(solved.exit_status, 0) << solved.out << solved.err;
  const int steps = kStepsPerPeriod * kPeriods;
  // Fourier coefficients of T - M over the last period at every cell.
  std::vector<double> a(kCells, 0.0), b(kCells, 0.0);
  int samples = 0;
  for (int step = steps - kStepsPerPeriod + kDumpEvery; step <= steps; step += kDumpEvery) {
    const std::string name = "A" + std::to_string(step);
    ASSERT_TRUE(dir.has_file(name)) << name;
    const DumpedFields f = read_dumped_fields(dir.read_lines(name));
    const std::vector<float>& h = f.fields.at("H1");
    const double wt = 2.0 * kPi * step / kStepsPerPeriod;
    for (int i = 0; i < kCells; ++i) {
      a[i] += (h[i] - kMean) * std::sin(wt);
      b[i] += (h[i] - kMean) * std::cos(wt);
    }
    ++samples;
  }
  // The fixed value of the wall patch holds the first cell: depths count from its centre.
  const double dx = 1.0 / kCells;
  for (int i : {kCells / 20, kCells / 10, kCells / 5}) {  // d/2, d and 2 d deep
    const double x = i * dx;
    const double amplitude = 2.0 / samples * std::hypot(a[i], b[i]);
    const double lag = -std::atan2(b[i], a[i]);
    EXPECT_NEAR(amplitude, kAmplitude * std::exp(-x / kDepth), 0.02 * kAmplitude * std::exp(-x / kDepth))
        << "x = " << x;
    EXPECT_NEAR(lag, x / kDepth, 0.05) << "x = " << x;
  }
}

}  // namespace
}  // namespace braxo::testing_support
