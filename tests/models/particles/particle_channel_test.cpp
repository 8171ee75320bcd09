// The particle example (examples/particle_channel) run by the solver program: drops in the
// converged plane-channel flow against the stream function, the momentum and mass balances and
// the d-squared law, read from the track listings and the printed nett sources.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/example_files.hpp"
#include "support/field_dump.hpp"
#include "support/particle_cases.hpp"
#include "support/run_solver.hpp"
#include "support/timing.hpp"

namespace braxo::testing_support {
namespace {

constexpr double kG = 9.81, kRho = 1.0, kNu = 1.0e-4, kRhoP = 1000.0;
constexpr double kMdot = 1.0e-6;  // kg/s of each start
constexpr double kX0 = 0.1;       // the starts' distance from the inlet
constexpr double kHalfFlow = 0.1 * 0.05;  // U h: the volume flow below the centreline

// A point of a track listing: label, time, x, y, z, u, v, w, diameter, T, T_gas, solid fraction.
struct ListedPoint {
  int label;
  double value[11];
};

std::vector<ListedPoint> listing(const CaseDirectory& dir, const std::string& name) {
  std::vector<ListedPoint> points;
  const std::vector<std::string> lines = dir.read_lines(name);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l.size() < 5 + 13 * 11) continue;
    ListedPoint p{};
    p.label = std::atoi(l.substr(0, 4).c_str());
    for (int k = 0; k < 11; ++k) p.value[k] = std::atof(l.substr(5 + 13 * k, 13).c_str());
    points.push_back(p);
  }
  return points;
}

// The nett sources printed at the end of each run, by "variable patch", in run order.
std::vector<std::map<std::string, double>> nett_sources(const CaseDirectory& dir) {
  std::vector<std::map<std::string, double>> runs(1);
  for (const std::string& l : dir.read_lines("result")) {
    if (l.find("RUN NUMBER") != std::string::npos && !runs.back().empty()) runs.emplace_back();
    const std::size_t at = l.find("Nett source of ");
    if (at == std::string::npos) continue;
    std::istringstream words(l.substr(at + 15));
    std::string variable, skip, patch;
    words >> variable >> skip >> skip >> skip >> patch;
    const std::size_t eq = l.find('=');
    runs.back()[variable + " " + patch] = std::atof(l.c_str() + eq + 1);
  }
  if (runs.back().empty()) runs.pop_back();
  return runs;
}

// The settling velocity of a drop of 30 um by the drag law of the tracker, with buoyancy.
double settling_velocity() {
  const double d = 3.0e-5, g = kG * (1.0 - kRho / kRhoP);
  double v = kRhoP * d * d * g / (18.0 * kRho * kNu);
  for (int i = 0; i < 50; ++i) {
    const double re = d * v / kNu;
    const double cd = 24.0 / re * (1.0 + 0.15 * std::pow(re, 0.687)) +
                      0.42 / (1.0 + 42500.0 * std::pow(re, -1.16));
    v = std::sqrt(4.0 * kRhoP * d * g / (3.0 * kRho * cd));
  }
  return v;
}

struct ChannelRun {
  SolverRun run;
  std::vector<ListedPoint> a, b;
  std::vector<std::map<std::string, double>> sources;
};

ChannelRun run_channel(const BrxdatFile& file) {
  CaseDirectory dir;
  dir.write_brxdat(file);
  dir.write_file("inla", particle_channel_inlet('a'));
  dir.write_file("inlb", particle_channel_inlet('b'));
  ChannelRun r;
  r.run = run_solver(dir, 120);
  r.a = listing(dir, "lsta");
  if (dir.has_file("lstb")) r.b = listing(dir, "lstb");
  r.sources = nett_sources(dir);
  return r;
}

TEST(ParticleChannel, TheExampleHoldsTheKitsInletFiles) {
  for (const char run : {'a', 'b'})
    expect_example_file("particle_channel", std::string("inl") + run, particle_channel_inlet(run));
}

// (a) Drops of 30 um released at rest on the centreline at x0 = 0.1 m settle across the flow
// at v_t relative to the gas; the stream function below them falls by v_t per metre of travel, so
// they land at x0 + U h / v_t. The gas takes their weight (less buoyancy) for as long as they fall,
// and gets back the x momentum the drops took from it, but for what they still had on landing.
// (b) Drops of 100 um evaporate by the d-squared law and are gone after 4.93 s; their mass goes
// to the gas.
TEST(ParticleChannel, DropsLandWhereTheStreamFunctionSaysAndTheBalancesClose) {
  const ChannelRun r = run_channel(particle_channel());
  ASSERT_EQ(r.run.exit_status, 0) << r.run.out << r.run.err;
  ASSERT_EQ(r.sources.size(), 2u);

  // (a)
  ASSERT_GT(r.a.size(), 10u);
  const ListedPoint& last = r.a.back();
  EXPECT_EQ(last.label, 1);
  const double v_t = settling_velocity();
  const double landing = kX0 + kHalfFlow / v_t;
  EXPECT_NEAR(last.value[1], landing, 0.02 * landing);
  EXPECT_LT(last.value[2], 0.005);  // in the first row above the wall
  const double t_land = last.value[0];
  const double weight = kMdot * kG * (1.0 - kRho / kRhoP);
  const double momy = r.sources[0].at("V1 TRKPAT");
  EXPECT_NEAR(momy, -weight * t_land, 0.02 * weight * t_land);
  const double u_last = last.value[4];
  const double momx = r.sources[0].at("U1 TRKPAT");
  EXPECT_NEAR(momx, -kMdot * u_last, 1.0e-3 * kMdot * 0.1);
  std::printf("(a) v_t %.5e landing %.4f (stream function %.4f) t_land %.4f MOMY %.5e (%.4f of "
              "-mdot g' t) MOMX %.5e (mdot u_last %.5e)\n",
              v_t, last.value[1], landing, t_land, momy, momy / (-weight * t_land), momx,
              kMdot * u_last);

  // (b)
  ASSERT_GT(r.b.size(), 10u);
  const double gone = r.b.back().value[0];
  EXPECT_NEAR(gone, 4.932, 0.01 * 4.932);
  const double mass = r.sources[1].at("R1 TRKMAS");
  EXPECT_NEAR(mass, kMdot, 1.0e-4 * kMdot);
  std::printf("(b) last listed at %.4f s, d %.3e; MASS %.6e of %.6e; MOMX %.3e\n", gone,
              r.b.back().value[7], mass, kMdot, r.sources[1].at("U1 TRKPAT"));
}

// Drops of any size evaporate by the d-squared law, D^2 = D0^2 - K t, and are gone at D0^2 / K
// with all their mass handed to the gas. The mass follows the diameter step by step; a last step
// that leaves a diameter of a few ulps may leave that mass below zero, and the drop must then
// vanish within the step, not stop the run. The gas stays dry at 300 K whether its flow has
// converged or not, so a short run of (b) alone does.
TEST(ParticleChannel, EvaporatingDropsVanishAtTheDSquaredTimeWithAllTheirMassToTheGas) {
  const double m = 28.97 / 18.015, b = 3169.0 / (101325.0 * m);
  const double k = 8.0 * 0.025 * std::log(1.0 + b) / (1900.0 * kRhoP);
  std::vector<double> diameters = {50e-6, 60e-6, 80e-6, 90e-6, 100e-6, 120e-6};
  if (kSanitizedBuild) diameters = {90e-6};
  for (const double d0 : diameters) {
    SCOPED_TRACE(::testing::Message() << "D0 " << d0);
    BrxdatFile file;
    file.add_run(particle_channel().run(2)).set("LSWEEP", 20);
    CaseDirectory dir;
    dir.write_brxdat(file);
    char inlet[80];
    std::snprintf(inlet, sizeof inlet, "  0.1 0.05 0 0 %.2E 1000 1E-6 300\n", d0);
    dir.write_file("inlb", inlet);
    const SolverRun run = run_solver(dir, 60);
    ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
    const std::vector<ListedPoint> track = listing(dir, "lstb");
    ASSERT_GT(track.size(), 10u);
    const double gone = d0 * d0 / k;
    // Steps of at most 0.01 s, each shorter than the time the drop has left.
    EXPECT_NEAR(track.back().value[0], gone, 0.01 + 1.0e-4 * gone);
    EXPECT_LT(track.back().value[7], 0.01 * d0);
    const std::vector<std::map<std::string, double>> sources = nett_sources(dir);
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_NEAR(sources[0].at("R1 TRKMAS"), kMdot, 1.0e-5 * kMdot);
    std::printf("D0 %.0f um: last listed at %.4f s (D0^2/K %.4f s), d %.2e, TRKMAS %.7e\n",
                d0 * 1e6, track.back().value[0], gone, track.back().value[7],
                sources[0].at("R1 TRKMAS"));
  }
}

// A tracker's fatal error ends the program (exit status 2) with its block in the printed output,
// where the run's ending is read, and once on the screen, just before the stop's announcement.
TEST(ParticleChannel, AFatalErrorStandsInThePrintedOutputAndOnceOnTheScreen) {
  BrxdatFile file;
  file.add_run(particle_channel().run(2)).set("LSWEEP", 5).set_word("RG", 71, -3169.0);
  CaseDirectory dir;
  dir.write_brxdat(file);
  dir.write_file("inlb", particle_channel_inlet('b'));
  const SolverRun run = run_solver(dir, 60);
  EXPECT_EQ(run.exit_status, 2) << run.out << run.err;
  const std::string block = "TRAKON Fatal Error 311";
  const std::string result = dir.read_file("result");
  EXPECT_NE(result.find(block), std::string::npos) << result;
  EXPECT_NE(result.find("Saturation pressure (GPROPS 14)"), std::string::npos);
  const std::size_t shown = run.out.find(block);
  ASSERT_NE(shown, std::string::npos) << run.out;
  EXPECT_EQ(run.out.find(block, shown + 1), std::string::npos) << run.out;
  EXPECT_LT(shown, run.out.find("ERROR STOP REACHED. RUN TERMINATED."));
}

// The same settling drops on the tracker's own steps (steps up to CELMIN, hundreds of times the
// relaxation time of 0.5 ms): the landing is the same, but a step gives the gas only the drag
// of its last relaxation time, m g' tau, so the y source falls to a small part of the weight.
TEST(ParticleChannel, OnLongStepsTheGasSeesLittleOfTheWeight) {
  BrxdatFile file;
  file.add_run(particle_channel(1.0).run(1)).set_word("IG", 14, 1);
  const ChannelRun r = run_channel(file);
  ASSERT_EQ(r.run.exit_status, 0) << r.run.out << r.run.err;
  ASSERT_FALSE(r.a.empty());
  const ListedPoint& last = r.a.back();
  const double landing = kX0 + kHalfFlow / settling_velocity();
  EXPECT_NEAR(last.value[1], landing, 0.02 * landing);
  const double weight = kMdot * kG * (1.0 - kRho / kRhoP);
  const double ratio = r.sources[0].at("V1 TRKPAT") / (-weight * last.value[0]);
  std::printf("on the tracker's own steps: landing %.4f, MOMY %.4f of -mdot g' t_land\n",
              last.value[1], ratio);
  EXPECT_LT(ratio, 0.1);
}

// The time a drop carried with the gas takes from x0 to the outlet's end of the channel: the
// integral of dx/u over the gas velocity it meets. The start lies just above the centreline, in
// row 11, whose U1 the drop sees linear between the faces of each cell and, at the exit cell,
// the same on both faces (the outflow keeps its velocity).
double transit_integral(const DumpedFields& f, double x0, bool mirrored) {
  const int nx = f.nx, ny = f.ny, row = 11;
  const double dx = 2.0 / nx;
  const std::vector<float>& u = f.fields.at("U1");
  auto face = [&](int i) { return static_cast<double>(u[(i - 1) * ny + row - 1]); };
  const double from = mirrored ? 0.0 : x0, to = mirrored ? x0 : 2.0;
  double time = 0.0;
  for (int i = 1; i <= nx; ++i) {
    const double xw = (i - 1) * dx, xe = i * dx;
    const double a = std::max(from, xw), b = std::min(to, xe);
    if (b <= a) continue;
    double uw = i > 1 ? face(i - 1) : 0.0, ue = i < nx ? face(i) : 0.0;
    if (mirrored && i == 1) uw = ue;
    if (!mirrored && i == nx) ue = uw;
    const double slope = (ue - uw) / dx;
    auto at = [&](double x) { return uw + slope * (x - xw); };
    time += std::fabs(slope) * dx < 1.0e-9 * std::fabs(uw) ? (b - a) / uw
                                                            : std::log(at(b) / at(a)) / slope;
  }
  return std::fabs(time);
}

// Drops at rest released on the centreline of the settled flow, gravity off, cross the channel
// in the integral of dx/u along the gas field, whatever the tracking step, and the mirrored flow
// carries the mirrored drop in the same time. A position held to single precision moves by whole
// multiples of its spacing (1.2E-7 m between 1 and 2 m) and runs fast or slow by up to half a
// spacing per step; it takes some million steps to show, so each case tracks that many.
TEST(ParticleChannel, ADropCrossesInTheTimeTheGasFieldGivesAtAnyStep) {
  struct Case {
    double step, x0;
    bool mirrored;
  };
  const Case cases[] = {{1.0e-5, 1.0, false}, {1.0e-5, 1.0, true}, {1.0e-6, 1.8, false}};
  double crossed[3] = {};
  for (int k = 0; k < 3; ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(::testing::Message() << "step " << c.step << ", x0 " << c.x0
                                      << (c.mirrored ? ", mirrored" : ""));
    CaseDirectory dir;
    dir.write_brxdat(particle_transit(c.step, c.mirrored));
    dir.write_file("inla", particle_transit_inlet(c.x0));
    const SolverRun run = run_solver(dir, 120);
    ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
    const std::vector<ListedPoint> track = listing(dir, "lsta");
    ASSERT_GT(track.size(), 10u);
    const double expected = transit_integral(read_dumped_fields(dir), c.x0, c.mirrored);
    // A point is listed every millisecond: the drop leaves within one after the last.
    crossed[k] = track.back().value[0] + 0.5e-3;
    std::printf("step %.0e x0 %.2f%s: crossed in %.4f s, integral of dx/u %.4f s (%+.3f %%)\n",
                c.step, c.x0, c.mirrored ? " mirrored" : "", crossed[k], expected,
                100.0 * (crossed[k] / expected - 1.0));
    EXPECT_NEAR(crossed[k], expected, 0.005 * expected);
  }
  EXPECT_NEAR(crossed[1], crossed[0], 1.0e-3 * crossed[0]);
}

}  // namespace
}  // namespace braxo::testing_support
