// Endings that follow from the fields and equations a run leaves: a field that cannot move is not
// converged, a level the store cannot resolve is said for whatever variable carries it, and a
// fluid exactly at rest ends as its references ask. Small cases, each run to its end by the
// solver; the last table of residuals names the rule that decided each variable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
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

// The ratio "Largest residual ratio ... of" gives, infinite where no line does.
double largest_ratio(const CaseResult& r) {
  for (const std::string& line : ending_lines(r.print_out)) {
    const size_t at = line.find("argest residual ratio");
    if (at != std::string::npos) return std::stod(line.substr(at + 21));
  }
  return HUGE_VAL;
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

// The slab along x heated from 300 K in 20 steps of 0.2 ms, its walls at 300 and 300.5: the
// heat its walls pass (some 20 W) lies beyond the round-off of its balance's terms (some 0.4 W,
// the stored heat at 300 K), its thousandth within it.
BrxdatFile slab_heated_at_300() {
  std::vector<double> ends;
  for (int s = 1; s <= 20; ++s) ends.push_back(0.0002 * s);
  BrxdatFile f = conduction_transient(false, ends);
  BrxdatRun& r = f.run(1);
  r.set("LSWEEP", 50);
  r.variable("H1").set("FIINIT", 300.0);
  r.remove_covals("COLDL", "H1").coval("COLDL", "H1", 1.0f, 300.0f);
  r.remove_covals("COLDH", "H1").coval("COLDH", "H1", 1.0f, 300.5f);
  return f;
}

// Couette-Poiseuille flow of U1 between walls 1 m apart, the near one at rest, the far one
// sliding at 1 m/s, driven by a force of 8 N/m3 (density and viscosity 1). One x-cyclic column of
// kLayer cells, the walls across y or across z (the gradient along z: one cell in x and y, whose
// only faces are the z-faces, where W1 holds still as far as its equation does); the velocities
// and the pressure correction solved over the whole field, or momentum and continuity together.
constexpr int kLayer = 20;

BrxdatFile couette_poiseuille(bool along_z, bool coupled) {
  BrxdatFile f;
  BrxdatRun& r = steady_run(f, "Couette-Poiseuille flow", 1, along_z ? 1 : kLayer, along_z ? kLayer : 1);
  r.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0).set("XCYCLE", true);
  r.set("LSWEEP", 3000).set("RHO1", 1.0).set("ENUL", 1.0);
  const double dtfals = coupled ? 1.0e4 : 1.0;
  flow_variables(r, dtfals);
  r.variable("P1").set("ISLN", 30);
  if (!coupled) r.variable("U1").set("ISLN", 30);
  if (along_z) {
    r.variable(7, "W1").set("ISLN", 6).set("LITER", 10).set("DTFALS", dtfals).set("IPRN", 14);
    r.patch("NEAR", "LWALL", {});
    r.patch("FAR", "HWALL", {.izf = kLayer, .izl = kLayer});
  } else {
    r.patch("NEAR", "SWALL", {});
    r.patch("FAR", "NWALL", {.iyf = kLayer, .iyl = kLayer});
  }
  r.coval("NEAR", "U1", 1.0f, 0.0f);
  r.coval("FAR", "U1", 1.0f, 1.0f);
  r.patch("DRIVE", "VOLUME", {.iyl = along_z ? 1 : kLayer, .izl = along_z ? kLayer : 1});
  r.coval("DRIVE", "U1", r.get_real("FIXFLU"), 8.0f);
  if (coupled) {
    r.named_data("RARUR", "SOLVED1", 'C', "HYDRO");
    r.named_data("RARUR", "LINRLX1", 'R', "1.0");
  }
  return f;
}

// U1 against the closed form of the cells' equations, u = s + 4 s (1 - s) + h^2 at the distance
// s from the near wall: the central differences hold the parabola exactly, and the half-cell wall
// links lift it by G h^2 / (8 mu) = h^2 (h the cell's width). P1's reference stands at its floor
// whichever direction the faces run in: the largest ratio, whichever variable's, lies below 1.
void check_couette(const CaseResult& r) {
  const std::vector<float>& u = r.fields.at("U1");
  const double h = 1.0 / kLayer;
  for (int k = 0; k < kLayer; ++k) {
    const double s = (k + 0.5) * h;
    EXPECT_NEAR(u.at(k), s + 4.0 * s * (1.0 - s) + h * h, 1.0e-5) << "cell " << k + 1;
  }
  EXPECT_LT(largest_ratio(r), 1.0) << named_variable(r);
}

void check_couette_unwarned(const CaseResult& r) {
  check_couette(r);
  EXPECT_EQ(r.print_out.find("holds a level"), std::string::npos);
}

BrxdatFile coarse_fast_cavity() {
  BrxdatFile f = lid_cavity_amg(kCavity, 1000.0);
  f.run(1).set("RESFAC", 1.0e-2);
  limited_scheme_velocities(f.run(1), kCavity, kCavity, 1, 6);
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
         const auto rules = last_decisions(r.print_out);
         ASSERT_TRUE(rules.contains("U1")) << r.print_out;
         EXPECT_EQ(rules.at("U1").rule, "stopped changing");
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
      // A balance that misses by less than its round-off, which exceeds a thousandth of its
      // flows, is not passed, and the run says why.
      {"H1 heated at 300 K", slab_heated_at_300, "Time steps",
       [](const CaseResult& r) {
         EXPECT_NE(r.print_out.find(" H1 balance not known to 1E-3 of its flows of"),
                   std::string::npos);
         for (const std::string& line : ending_lines(r.print_out))
           EXPECT_EQ(line.find("converged, every residual ratio below 1"), std::string::npos)
               << line;
       }},
      {"H1 at a level of 1E7", [] { return slab_at_level(1.0e7f); }, "Not converged in",
       [](const CaseResult& r) {
         EXPECT_NE(r.print_out.find(" H1 holds a level of  1.000E+07"), std::string::npos);
       }},
      // P1 holds its initial 1E-10 over differences that are its solution's noise: a level of
      // ten thousand differences, whose rounding moves no velocity beyond its round-off. The
      // two layouts and the two solvers end alike.
      {"Couette-Poiseuille across y, whole field", [] { return couette_poiseuille(false, false); },
       "Converged in", check_couette},
      {"Couette-Poiseuille across z, whole field", [] { return couette_poiseuille(true, false); },
       "Converged in", check_couette},
      {"Couette-Poiseuille across y, coupled", [] { return couette_poiseuille(false, true); },
       "Converged in", check_couette_unwarned},
      {"Couette-Poiseuille across z, coupled", [] { return couette_poiseuille(true, true); },
       "Converged in", check_couette_unwarned},
      // The whole coupled correction overshoots sweep after sweep on a grid this coarse for Re
      // 1000: the pressure swings by what the iteration couples into it, its residual far
      // beyond its floor, and the velocities' residuals stay above their references. Taking that
      // swing for the rounding of their pressure force lifted their floors some twentyfold, and
      // the run ended "to the precision of the field store".
      {"the cavity at Re 1000 on 16 x 16, coupled, the whole correction", coarse_fast_cavity,
       "Not converged in",
       [](const CaseResult& r) {
         EXPECT_TRUE(first_ending(r).ends_with("the residuals stopped changing"));
         const auto rules = last_decisions(r.print_out);
         for (const char* v : {"U1", "V1"}) {
           ASSERT_TRUE(rules.contains(v)) << r.print_out;
           EXPECT_NE(rules.at(v).rule.find("stopped changing"), std::string::npos) << v;
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CaseResult r = run_case(c.make());
    EXPECT_TRUE(first_ending(r).starts_with(c.starts)) << first_ending(r);
    c.check(r);
  }
}

// The 24 x 24 cavity with its velocities relaxed by a factor 0.1, held to RESFAC 1E-6, and the
// same run picked up after it: both end converged. Its pressure wanders about its answer by more
// than its store spacing, and the velocities' floors take that wander: taken from each sweep's
// change alone they went 8.6E-6, 6.3E-6, 2.6E-6 and 9.7E-6 in four sweeps of the picked-up run
// while U1's residual held at 8.9E-6, so that it stopped "not converged, the residuals stopped
// changing" at the sweep whose floor happened to be the lowest.
TEST(EndingsFromFields, AWanderingPressureGivesTheSameFieldsTheSameEnding) {
  BrxdatFile f = lid_cavity(24);
  f.run(1).set("SELREF", true).set("RESFAC", 1.0e-6).set("LSWEEP", 4000);
  for (const char* v : {"U1", "V1"}) f.run(1).variable(v).set("DTFALS", -0.1);
  f.add_run(f.run(1)).set("PICKUP", true);
  const CaseResult r = run_case(f);
  std::vector<std::string> endings;
  for (const std::string& line : ending_lines(r.print_out))
    if (line.find(" sweeps") != std::string::npos) endings.push_back(line);
  ASSERT_EQ(endings.size(), 2u) << r.print_out;
  for (const std::string& ending : endings)
    EXPECT_TRUE(ending.starts_with("Converged in")) << ending;
}

// A run after another in one file ends as it does alone: the lid cavity with its pressure at
// 1E5 Pa, warned of and stopped, then the coupled Couette-Poiseuille flow, whose pressure level
// costs its velocities nothing; and the two the other way round.
TEST(EndingsFromFields, EachRunOfAFileEndsAsItDoesAlone) {
  auto cavity_at_1e5 = [] {
    BrxdatFile f = lid_cavity(kCavity);
    f.run(1).variable("P1").set("FIINIT", 1.0e5);
    return f;
  };
  auto ending_starts = [](const CaseResult& r) {
    std::vector<std::string> starts;
    for (const std::string& line : ending_lines(r.print_out))
      for (const char* s : {"Converged in", "Stopped in", "Not converged in"})
        if (line.starts_with(s)) starts.push_back(s);
    return starts;
  };
  const std::vector<std::string> cavity_first = {"Stopped in", "Converged in"};
  BrxdatFile first = cavity_at_1e5();
  first.add_run(couette_poiseuille(false, true).run(1));
  EXPECT_EQ(ending_starts(run_case(first)), cavity_first);

  const std::vector<std::string> couette_first = {"Converged in", "Stopped in"};
  BrxdatFile second = couette_poiseuille(false, true);
  second.add_run(cavity_at_1e5().run(1));
  const CaseResult r = run_case(second);
  EXPECT_EQ(ending_starts(r), couette_first);
  EXPECT_NE(r.print_out.find("give the level as PRESS0"), std::string::npos);
}

}  // namespace
}  // namespace braxo::testing_support
