// How runs end under the one principle, on cases where an ending once failed one way or the
// other: an answer far from converged that was called converged (a heavily relaxed duct that
// never lit, a cavity whose pressure level the store cannot resolve), exact answers called not
// converged (one or two cells, a linearised source of large coefficient, a blocked layer with no
// heat across it), endings that followed the sweep limit rather than the run (a transient, a
// stalled film), a continued run that waited out a window, and a relaxed run that stopped while
// its residual still fell. Each is a small case built from an example.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "assembly/field_watch.hpp"
#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/cvd_cases.hpp"
#include "support/fine_grid_cases.hpp"
#include "support/formula_cases.hpp"
#include "support/kinetics_cases.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

std::string first_ending(const CaseResult& r) {
  const std::vector<std::string> ending = ending_lines(r.print_out);
  return ending.empty() ? std::string() : ending[0];
}

// The ending lines of run `run` (1-based) of a file's printed output.
std::vector<std::string> run_ending(const CaseResult& r, size_t run) {
  std::vector<std::string> runs;
  for (const std::string& line : ending_lines(r.print_out))
    if (!line.starts_with("Largest") && !line.starts_with("first at")) runs.push_back(line);
  return run <= runs.size() ? std::vector<std::string>{runs[run - 1]} : std::vector<std::string>{};
}

bool claims_convergence(const std::string& ending) {
  return ending.starts_with("Converged") || ending.starts_with("Time steps converged");
}

// A case directory holding an example's own data files besides the run data.
CaseResult run_example_variant(const std::string& example, const BrxdatFile& file) {
  CaseDirectory dir;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::string(BRAXO_SOURCE_TREE) + "/examples/" + example)) {
    const std::string name = entry.path().filename().string();
    if (name != "README.md" && name != "summary" && name != "brxdat")
      dir.write_file(name, read_text_file(entry.path().string()));
  }
  return run_case(dir, file, 300);
}

// The largest difference of a field between two runs, over the field's range in the first.
double off_by(const CaseResult& a, const CaseResult& b, const std::string& name) {
  const std::vector<float>& x = a.fields.at(name);
  const std::vector<float>& y = b.fields.at(name);
  const auto [low, high] = std::minmax_element(x.begin(), x.end());
  double most = 0.0;
  for (size_t i = 0; i < x.size(); ++i) most = std::max(most, std::fabs(double(x[i]) - y[i]));
  return most / std::max(1.0e-30, double(*high - *low));
}

// Claimed converged, answer wrong. The H2-air duct with the false time steps of its species and
// temperature at 1E-6 s: the mixture never lights, its residuals tiny beside their references,
// but its species creep on a little each sweep, always the same way: not converged. The lid
// cavity with P1 at 1E5: the store resolves its 2 Pa differences to 8E-3 Pa, the velocities follow
// that rounding about 1E-3 of their range off their answer: warned of, and not called converged.
TEST(VerdictCases, AnswersFarFromConvergedAreNotCalledConverged) {
  {
    SCOPED_TRACE("the duct relaxed a hundred times harder");
    BrxdatFile duct = h2_air_duct();
    BrxdatRun& run = duct.run(1);
    run.set("LSWEEP", 600);
    for (const char* v : {"H2", "O2", "H2O", "H", "O", "OH", "HO2", "H2O2", "TEM1"})
      run.variable(v).set("DTFALS", 1.0e-6);
    const CaseResult r = run_example_variant("h2_air_duct", duct);
    EXPECT_TRUE(first_ending(r).starts_with("Not converged in    600 sweeps")) << first_ending(r);
  }
  {
    SCOPED_TRACE("the cavity at a level of 1E5 Pa");
    const BrxdatFile base = lid_cavity(32);
    BrxdatFile raised = base;
    raised.run(1).variable("P1").set("FIINIT", 1.0e5);
    const CaseResult a = run_case(base), r = run_case(raised);
    ASSERT_TRUE(claims_convergence(first_ending(a))) << first_ending(a);
    EXPECT_NE(r.print_out.find("give the level as PRESS0"), std::string::npos);
    const double off = std::max(off_by(a, r, "U1"), off_by(a, r, "V1"));
    EXPECT_TRUE(!claims_convergence(first_ending(r)) || off < 1.0e-3)
        << first_ending(r) << ", velocities " << off << " of their range off";
  }
}

// examples/formula_conduction with the stored variable alone of its formulas and its source a
// linearised one, C (5 - T) per unit volume: 20 cells of 0.05 m between walls at 0.
BrxdatFile linearised_conductor(float coefficient) {
  constexpr int n = 20;
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Conductor held near 5 by a linear source", n, 1, 1);
  run.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0);
  run.set("RHO1", 1.0).set("ENUL", 1.0).set("LSWEEP", 200);
  temperature(run, 1.0, 110);
  run.variable("H1").set("DTFALS", -1.0);
  run.variable(16, "KIRC").set("ISLN", 2).set("DTFALS", -1.0);
  run.patch("HEAT", "VOLUME", {.ixl = n});
  run.patch("COLDL", "WWALL", {});
  run.patch("COLDH", "EWALL", {.ixf = n, .ixl = n});
  run.coval("HEAT", "H1", coefficient, 5.0f);
  run.coval("COLDL", "H1", 1.0f, 0.0f);
  run.coval("COLDH", "H1", 1.0f, 0.0f);
  run.named_data("STORED", "KIRC", 'C', "=H1!SWPFIN");
  return file;
}

// Its discrete solution, in double: cells of d = 0.05 joined by k/d = 20, the walls by 2k/d = 40,
// each cell's source C d (5 - T); solved by elimination along the row.
std::vector<double> linearised_conductor_exact(double coefficient) {
  constexpr int n = 20;
  const double link = 20.0, wall = 40.0, source = coefficient * 0.05;
  std::vector<double> a(n), b(n), c(n), r(n), t(n);
  for (int i = 0; i < n; ++i) {
    const double west = i == 0 ? wall : link, east = i == n - 1 ? wall : link;
    a[i] = i == 0 ? 0.0 : -link;
    c[i] = i == n - 1 ? 0.0 : -link;
    b[i] = west + east + source;
    r[i] = 5.0 * source;
  }
  for (int i = 1; i < n; ++i) {
    const double m = a[i] / b[i - 1];
    b[i] -= m * c[i - 1];
    r[i] -= m * r[i - 1];
  }
  t[n - 1] = r[n - 1] / b[n - 1];
  for (int i = n - 2; i >= 0; --i) t[i] = (r[i] - c[i] * t[i + 1]) / b[i];
  return t;
}

// A slab 20 x 10, x-cyclic, heated over its first five columns and cooled by its south and north
// walls, in 20 steps of 5 ms, at most `lsweep` sweeps a step.
BrxdatFile x_cyclic_heated_slab(int lsweep) {
  constexpr int nx = 20, ny = 10, steps = 20;
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "An x-cyclic slab heated over a band", nx, ny, 1);
  run.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0).set("RHO1", 1.0).set("ENUL", 1.0);
  run.set("XCYCLE", true).xcyclic_offsets({1.0f});
  temperature(run, 1.0, 770);
  run.patch("HEAT", "VOLUME", {.ixl = 5, .iyl = ny, .itl = steps});
  run.patch("COLDS", "SWALL", {.ixl = nx, .itl = steps});
  run.patch("COLDN", "NWALL", {.ixl = nx, .iyf = ny, .iyl = ny, .itl = steps});
  run.coval("HEAT", "H1", run.get_real("FIXFLU"), 1.0f);
  run.coval("COLDS", "H1", 1.0f, 0.0f);
  run.coval("COLDN", "H1", 1.0f, 0.0f);
  std::vector<double> ends;
  for (int s = 1; s <= steps; ++s) ends.push_back(0.005 * s);
  run.set("IOPTN", 7).time_step_ends(ends).set("LSWEEP", lsweep).set("ISTPRL", steps);
  return file;
}

// Conduction through a material that takes no heat between two slabs of conductor held at 1 and
// 0 by their walls, along z.
BrxdatFile blocked_layer() {
  constexpr int nz = 6, kPrps = 17;
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Two slabs either side of a blocked layer", 1, 1, nz);
  run.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0).set("LSWEEP", 500);
  run.set("RHO1", 1.0).set("ENUL", 1.0).set("NPHI", kPrps).set("PRPS", kPrps);
  // The face to the layer conducts by the harmonic mean of the conductances (ISLN 6 * 13).
  temperature(run, 1.0, 110);
  run.variable("H1").set("ISLN", 78);
  run.variable(kPrps, "PRPS").set("ISLN", 2);
  run.patch("HOT", "LWALL", {});
  run.patch("COLD", "HWALL", {.izf = nz, .izl = nz});
  run.patch("GAP", "INIVAL", {.izf = 3, .izl = 4});
  run.coval("HOT", "H1", 1.0f, 1.0f);
  run.coval("COLD", "H1", 1.0f, 0.0f);
  run.coval("GAP", "PRPS", 0.0f, 198.0f);
  return file;
}

// Called not converged, answer exact. One and two cells hold the closed form exactly, their
// residual 0 and SELREF's reference 0; two slabs marched along z likewise. A linearised source
// of coefficient up to 1E7 holds the conductor at its value and the walls take their exact heat.
// Two conductors either side of a blocked layer each hold their wall's temperature.
TEST(VerdictCases, ExactAnswersAreConverged) {
  for (const int n : {1, 2}) {
    SCOPED_TRACE(n);
    const CaseResult r = run_case(uniform_conduction(n));
    EXPECT_TRUE(first_ending(r).starts_with("Converged in")) << first_ending(r);
    EXPECT_LE(r.last_sweep, 6);
    const double d = 1.0 / n;
    for (int i = 0; i < n; ++i) {
      const double x = (i + 0.5) * d;
      EXPECT_NEAR(r.fields.at("H1")[i], 0.5 * (x * (1.0 - x) + 0.25 * d * d), 1.0e-6) << i;
    }
  }
  {
    SCOPED_TRACE("two slabs along z");
    const CaseResult r = run_case(conduction_along_z(2));
    EXPECT_TRUE(first_ending(r).starts_with("Converged in")) << first_ending(r);
    EXPECT_LE(r.last_sweep, 40);
  }
  for (const float coefficient : {1.0e3f, 1.0e5f, 1.0e7f}) {
    SCOPED_TRACE(coefficient);
    const CaseResult r = run_case(linearised_conductor(coefficient));
    EXPECT_TRUE(first_ending(r).starts_with("Converged in")) << first_ending(r);
    const std::vector<double> exact = linearised_conductor_exact(coefficient);
    for (size_t i = 0; i < exact.size(); ++i)
      EXPECT_NEAR(r.fields.at("H1")[i], exact[i], 2.0e-6 * exact[i]) << i;
    // Each wall takes its half-cell link's heat, 2k/d T1.
    const double wall = -40.0 * exact[0];
    EXPECT_NEAR(nett_source(r.print_out, "H1", "COLDL"), wall, 1.0e-5 * std::fabs(wall));
    EXPECT_NEAR(nett_source(r.print_out, "H1", "COLDH"), wall, 1.0e-5 * std::fabs(wall));
  }
  {
    SCOPED_TRACE("the blocked layer");
    const CaseResult r = run_case(blocked_layer());
    EXPECT_TRUE(first_ending(r).starts_with("Converged in")) << first_ending(r);
    const std::vector<float>& t = r.fields.at("H1");
    for (const int iz : {0, 1}) EXPECT_NEAR(t[iz], 1.0f, 1.0e-5f) << iz;
    for (const int iz : {4, 5}) EXPECT_NEAR(t[iz], 0.0f, 1.0e-5f) << iz;
  }
}

// Where it stops follows the run, not the limit. The transient's steps end the same whatever
// LSWEEP once their sweeps leave the same fields; the film whose residual holds still stops at
// the same sweep whatever LSWEEP. A steady run picked up from its converged fields ends within a
// span of the field watch: its fields hardly move.
TEST(VerdictCases, EndingsFollowTheRunNotTheSweepLimit) {
  // The transient slab's 20 steps, each ending at the limits given (the last sweep is judged like
  // every other: at 3 a step's third sweep finds its fields where its second left them, to their
  // rounding, which a fourth sweep may move).
  // Solved point by point, one pass a sweep, against a reference far below its round-off, a
  // step's field converges geometrically over some sweeps and ends at the store's precision: each
  // step settles within its first ten, before the field watch has a span of them.
  struct Limits {
    const char* what;
    bool point_by_point;
    std::vector<int> lsweeps;
    bool same_bits;  // the fields the same bit for bit
  };
  for (const Limits& limits :
       {Limits{"a transient at three limits", false, {10, 31, 40}, true},
        Limits{"a transient at short limits", false, {3, 4}, false},
        Limits{"a transient solved point by point at three limits", true, {10, 31, 40}, true}}) {
    SCOPED_TRACE(limits.what);
    std::vector<double> ends;
    // Point by point, steps of 0.2 ms: a Fourier number of 0.08 a cell.
    const double step = limits.point_by_point ? 0.0002 : 0.005;
    for (int s = 1; s <= 20; ++s) ends.push_back(step * s);
    std::vector<std::string> endings;
    std::vector<float> last;
    for (const int lsweep : limits.lsweeps) {
      BrxdatFile file = conduction_transient(false, ends);
      if (limits.point_by_point) {
        file.run(1).set("SELREF", false);
        file.run(1).variable("H1").set("ISLN", 42).set("LITER", 1).set("RESREF", 1.0e-12);
      }
      file.run(1).set("LSWEEP", lsweep);
      const CaseResult r = run_case(file);
      std::string all;
      for (const std::string& line : ending_lines(r.print_out)) all += line + "\n";
      endings.push_back(all);
      if (!last.empty() && limits.same_bits) {
        EXPECT_EQ(r.fields.at("H1"), last) << lsweep;
      }
      last = r.fields.at("H1");
    }
    for (size_t i = 1; i < endings.size(); ++i) EXPECT_EQ(endings[i - 1], endings[i]);
    EXPECT_TRUE(endings[0].starts_with("Time steps converged")) << endings[0];
  }
  // The step's last sweep, which no sweep follows, is judged by the residual its solution leaves.
  // Along x, at 2: every step converged, as at 3 and 4. Its residuals lie at their round-off,
  // where the residual the solution leaves and the one the next sweep's assembly would find, each
  // rounded its own way, may fall either side of the floor: converged with every ratio below 1
  // or to the precision of the store, alike. Along z, 20 slabs marched in turn, steps of 0.2 ms:
  // each sweep shrinks a step's error some sevenfold, and its eighth leaves it within 1E-9 of its
  // answer; at 8, as at 9, every step converged (each slab's residual takes the corrections of
  // the slabs above, solved after it). At 8 the last build ended two steps not converged.
  // Carried along z by a flow of 10 m/s (a cell's Peclet number 0.5), up or down: the slab
  // below's convection takes its values as this sweep solved them, the slab above's its
  // correction to come. Without those, at 8 three steps (up) and ten (down) ended not converged.
  // A temperature (specific heat 4) convected beside the enthalpy conducting, its flux from a
  // neighbour over that neighbour's specific heat, ends alike (the last build: one step not
  // converged at 8).
  struct ShortLimits {
    const char* what;
    bool along_z;
    double step;
    std::vector<int> lsweeps;
    float tolerance;  // of the fields between the limits
    double w = 0.0;   // the flow along z, stored and not solved (0: none)
    bool temperature = false;  // TEM1 convected beside H1 conducting, heated and cooled alike
  };
  for (const ShortLimits& limits :
       {ShortLimits{"a transient at LSWEEP 2", false, 0.005, {2, 3}, 1.0e-6f},
        ShortLimits{"a transient along z at LSWEEP 8", true, 0.0002, {8, 9}, 1.0e-8f},
        ShortLimits{"convected up along z at LSWEEP 8", true, 0.0002, {8, 9}, 1.0e-8f, 10.0},
        ShortLimits{"convected down along z at LSWEEP 8", true, 0.0002, {8, 9}, 1.0e-8f, -10.0},
        ShortLimits{"a temperature convected along z", true, 0.0002, {8, 9}, 1.0e-8f, 10.0,
                    true}}) {
    SCOPED_TRACE(limits.what);
    std::vector<double> ends;
    for (int s = 1; s <= 20; ++s) ends.push_back(limits.step * s);
    std::vector<float> h1;
    for (const int lsweep : limits.lsweeps) {
      BrxdatFile file = conduction_transient(limits.along_z, ends);
      file.run(1).set("LSWEEP", lsweep);
      if (limits.w != 0.0) {
        file.run(1).variable(7, "W1").set("ISLN", 2).set("FIINIT", limits.w);
        file.run(1).variable("H1").set("ITERMS", 1155);  // 3 * 5 * 7 * 11: convected
      }
      if (limits.temperature) {
        BrxdatRun& run = file.run(1);
        run.set("CP1", 4.0);
        run.variable("H1").set("ITERMS", 385);  // 5 * 7 * 11: not convected
        run.variable(16, "TEM1").set("ISLN", 6).set("LITER", 20).set("PRNDTL", 1.0);
        run.variable("TEM1").set("ITERMS", 1155).set("IPRN", 14);
        run.coval("HEAT", "TEM1", run.get_real("FIXFLU"), 1.0f);
        for (const char* wall : {"COLDL", "COLDH"}) run.coval(wall, "TEM1", 1.0f, 0.0f);
      }
      const CaseResult r = run_case(file);
      int converged = 0;
      for (const std::string& line : ending_lines(r.print_out)) {
        EXPECT_TRUE(line.starts_with("Time steps converged")) << lsweep << ": " << line;
        converged += std::atoi(line.c_str() + line.rfind(':') + 1);
      }
      EXPECT_EQ(converged, 20) << lsweep;
      const char* field = limits.temperature ? "TEM1" : "H1";
      if (!h1.empty()) {
        for (size_t i = 0; i < h1.size(); ++i)
          EXPECT_NEAR(r.fields.at(field)[i], h1[i], limits.tolerance) << i;
      }
      h1 = r.fields.at(field);
    }
  }
  {
    // Across the wrap of an x-cyclic slab the first and last columns are linked as neighbours:
    // the residual its last sweep leaves takes the link's corrections as every other's. At 2 as
    // at 3, every step converged (the last build at 2: three steps not).
    SCOPED_TRACE("an x-cyclic slab at LSWEEP 2");
    std::vector<float> h1;
    for (const int lsweep : {2, 3}) {
      const CaseResult r = run_case(x_cyclic_heated_slab(lsweep));
      for (const std::string& line : ending_lines(r.print_out))
        EXPECT_TRUE(line.starts_with("Time steps converged")) << lsweep << ": " << line;
      if (!h1.empty()) {
        for (size_t i = 0; i < h1.size(); ++i) EXPECT_NEAR(r.fields.at("H1")[i], h1[i], 1.0e-7f);
      }
      h1 = r.fields.at("H1");
    }
  }
  {
    // The conductor whose conductivity follows its temperature (examples/formula_conduction),
    // which takes 8 sweeps to its answer: the residual a sweep's solution leaves is that of the
    // conductivities the sweep began with, not of the fields it leaves, and a run cut short
    // before its eighth sweep ends as its last sweep's start says.
    SCOPED_TRACE("a conductivity that follows the temperature");
    for (const int lsweep : {3, 5}) {
      BrxdatFile file = formula_conduction();
      file.run(1).set("LSWEEP", lsweep);
      const CaseResult r = run_case(file);
      EXPECT_TRUE(first_ending(r).starts_with("Not converged in")) << lsweep << first_ending(r);
      EXPECT_EQ(r.print_out.find("residual left by"), std::string::npos) << lsweep;
    }
  }
  {
    SCOPED_TRACE("the film at two limits");
    std::vector<std::string> endings;
    for (const int lsweep : {2000, 4000}) {
      BrxdatFile film = cvd_film();
      film.run(1).set("LSWEEP", lsweep);
      const CaseResult r = run_case(film, cvd_film_files());
      endings.push_back(first_ending(r));
    }
    EXPECT_EQ(endings[0], endings[1]);
    EXPECT_LT(sweeps_of(endings[0]), 2000 / 10) << endings[0];
  }
  {
    // dT/dt = -10 T in one cell over 24 steps lengthening by a fifth each: each step one linear
    // equation, which its first sweep solves to the rounding of its terms, at the step's old
    // value. Its second sweep shows it has nothing to go, and the sweep after it is its last, at
    // LSWEEP 20 as at 100, the fields the same bit for bit and implicit Euler's. (Judged against
    // the floor of its second sweep's terms alone, at the smaller new value, a step whose first
    // sweep left it some spacings off took a fourth.)
    SCOPED_TRACE("a decay, one linear equation a step");
    std::vector<double> ends;
    double t = 0.0, dt = 0.01;
    for (int s = 1; s <= 24; ++s, dt *= 1.2) ends.push_back(t += dt);
    std::vector<std::string> endings;
    std::vector<float> last;
    for (const int lsweep : {20, 100}) {
      BrxdatFile file;
      BrxdatRun& run = steady_run(file, "Decay at 10 per second", 1, 1, 1);
      run.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0).set("RHO1", 1.0).set("ENUL", 1.0);
      temperature(run, 1.0, 7 * 11);  // the time term and the built-in source
      // A reference far below the residual's round-off: only the fields can tell the end.
      run.set("SELREF", false);
      run.variable("H1").set("FIINIT", 1.0).set("RESREF", 1.0e-20);
      run.set("IOPTN", 7).time_step_ends(ends).set("LSWEEP", lsweep).set("ISTPRL", 24);
      run.patch("DECAY", "VOLUME", {.itl = 24});
      run.coval("DECAY", "H1", 10.0f, 0.0f);
      const CaseResult r = run_case(file);
      endings.push_back(first_ending(r));
      int steps = 0;
      for (size_t at = r.print_out.find("last swp="); at != std::string::npos;
           at = r.print_out.find("last swp=", at + 1), ++steps) {
        EXPECT_LE(std::atoi(r.print_out.c_str() + at + 9), 3) << lsweep << " step " << steps + 1;
      }
      EXPECT_EQ(steps, 24) << lsweep;
      double exact = 1.0, previous = 0.0;
      for (const double end : ends) exact /= 1.0 + 10.0 * (end - previous), previous = end;
      EXPECT_NEAR(r.fields.at("H1").at(0), exact, 1.0e-5 * exact) << lsweep;
      if (!last.empty()) {
        EXPECT_EQ(r.fields.at("H1"), last);
      }
      last = r.fields.at("H1");
    }
    EXPECT_EQ(endings[0], endings[1]);
    EXPECT_TRUE(endings[0].starts_with("Time steps converged")) << endings[0];
  }
  {
    SCOPED_TRACE("the fine-grid conduction picked up");
    BrxdatFile file = fgem_conduction();
    BrxdatRun again = file.run(file.run_count());
    file.add_run(again).set("PICKUP", true);
    const CaseResult r = run_case(file, fgem_conduction_files());
    const std::vector<std::string> ending = run_ending(r, static_cast<size_t>(file.run_count()));
    ASSERT_EQ(ending.size(), 1u);
    EXPECT_TRUE(ending[0].starts_with("Converged in")) << ending[0];
    // Its fields move by a spacing here and there as the solver re-rounds them: its first two
    // sweeps show they have nothing to go, and the sweep after them is its last.
    EXPECT_LE(sweeps_of(ending[0]), 3) << ending[0];
  }
}

// A relaxed run whose residual still falls does not stop on it: the lid cavity with its velocities
// relaxed by a factor 0.5 sweeps on while its largest ratio falls, and ends at its limit saying
// so, or converged.
TEST(VerdictCases, AResidualStillFallingIsNoStall) {
  BrxdatFile file = lid_cavity(32);
  file.run(1).set("LSWEEP", 800);
  for (const char* v : {"U1", "V1"}) file.run(1).variable(v).set("DTFALS", -0.5);
  const CaseResult r = run_case(file);
  const std::string ending = first_ending(r);
  EXPECT_TRUE(ending.starts_with("Not converged in    800 sweeps: largest residual ratio") ||
              claims_convergence(ending))
      << ending;
}

}  // namespace
}  // namespace braxo::testing_support
