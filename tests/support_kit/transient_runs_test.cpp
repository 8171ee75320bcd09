// Transient runs through the case kit, field dumps at the end of every time step: each step weighs
// the previous step's mass with its own DT, for steps of unequal size from the time-step
// fractions and from a TGRID statement, with the previous-time stores in core and forced out of
// core. A heated closed box grows at rho dH/dt = Q; the 1-D conduction slab follows the implicit
// time marching of its finite-volume equations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/field_dump.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

// Where the previous-time (J) stores live during the run.
enum class Stores { in_core, out_of_core };

struct SteppedRun {
  std::vector<DumpedFields> steps;  // the fields at the end of step 1, 2, ...
  std::string print;
  int words_used = 0;  // the work-array words of the layout before its economy cuts
};

// The sweep of each time step's field print in a printed output, by step: the ISWEEP of the
// lines "Flow field at ..." (plane tables) and "Flow Field at ..." (slab tables, one a slab).
std::map<int, int> field_print_sweeps(const std::string& print) {
  std::map<int, int> sweeps;
  std::istringstream in(print);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(" Flow field at", 0) != 0 && line.rfind(" Flow Field at", 0) != 0) continue;
    const size_t sweep = line.find("ISWEEP="), step = line.find("ISTEP=");
    if (sweep != std::string::npos && step != std::string::npos)
      sweeps[std::atoi(line.c_str() + step + 6)] = std::atoi(line.c_str() + sweep + 7);
  }
  return sweeps;
}

// Runs `file` with a numbered dump A1, A2, ... of H1 at the end of every step (the built-in
// library's step-end dump, every step; a numbered dump holds the variables whose IPRN is a
// multiple of 5).
SteppedRun run_steps(BrxdatFile file) {
  BrxdatRun& run = file.run(1);
  run.set("USEGRX", true).set("NAMTLX", "NONE").set("IDISPA", 1).set("CSG1", "A");
  VariableSettings& h1 = run.variable("H1");
  h1.set("IPRN", 5 * std::max(h1.data().IPRN, 1));
  const int steps = run.get_integer("LSTEP");
  CaseDirectory dir;
  dir.write_brxdat(file);
  const SolverRun solved = run_solver(dir, 60);
  EXPECT_EQ(solved.exit_status, 0) << solved.out << solved.err;
  SteppedRun r;
  r.print = dir.read_file("result");
  for (int step = 1; step <= steps; ++step) {
    const std::string name = "A" + std::to_string(step);
    EXPECT_TRUE(dir.has_file(name)) << "no dump of step " << step;
    if (dir.has_file(name)) r.steps.push_back(read_dumped_fields(dir.read_lines(name)));
  }
  const std::string used = "Number used before BFC allowance is";
  if (const size_t at = r.print.find(used); at != std::string::npos)
    r.words_used = std::atoi(r.print.c_str() + at + used.size());
  return r;
}

// The run in core, or again with one word less than its in-core layout takes: the economy loop's
// first cut for a transient run puts the previous-time stores out of core. The limit is the debug
// word NFMAX (IDEB(11) = -(limit - cells)), read only with DEBUG.
SteppedRun run_stepped(const BrxdatFile& file, Stores stores) {
  SteppedRun in_core = run_steps(file);
  EXPECT_EQ(in_core.print.find("stored out of core"), std::string::npos);
  if (stores == Stores::in_core) return in_core;
  BrxdatFile limited = file;
  BrxdatRun& run = limited.run(1);
  const int cells = run.get_integer("NX") * run.get_integer("NY") * run.get_integer("NZ");
  run.set("DEBUG", true).set("NFMAX", -(in_core.words_used - 1 - cells));
  SteppedRun out = run_steps(limited);
  EXPECT_NE(out.print.find("* last-time variables stored out of core"), std::string::npos);
  EXPECT_EQ(out.print.find("* Dependent variables stored out of core"), std::string::npos);
  return out;
}

// The step ends of both kinds of time grid below: steps of 0.1, 0.2, 0.3 and 0.4 s.
const std::vector<double> kStepEnds = {0.1, 0.3, 0.6, 1.0};

// A closed box of 3 x 3 x 4 cells at rest, H1 only (its time term and a volume source Q over
// every cell in every step): rho dH/dt = Q, so H1 = Q t / rho after each step, to round-off
// (the runs: within 2E-7 of it, relative; the bound is 1E-5).
// The steps come from the time-step fractions of TLAST, or from the statement DT = 0.1*ISTEP.
constexpr double kRho = 2.0, kQ = 1.0;
BrxdatFile heated_box(bool tgrid) {
  const int steps = static_cast<int>(kStepEnds.size());
  BrxdatFile file;
  BrxdatRun& run = file.add_run();
  run.title("Closed box heated at a constant rate");
  run.set("NX", 3).set("NY", 3).set("NZ", 4).set("LSWEEP", 20).set("SAVE", true);
  if (tgrid) {
    run.set("STEADY", false).set("LSTEP", steps).set("TFIRST", 0.0);
    run.set("TLAST", static_cast<double>(run.get_real("TLPX")));
    run.named_data("TGRID", "DT", 'C', "=0.1*ISTEP");
  } else {
    run.time_step_ends(kStepEnds);
  }
  run.set("RHO1", kRho).set("ENUL", 1.0).set("CP1", 1.0);
  run.set("LITC", 1).set("ITHC1", 1).set("ISWC1", 1).set("ZDIFAC", 1.0);
  run.set("NPHI", 15).set_word("IDAT", 45, 14).set_word("IDAT", 46, 15);
  // The phase mass of the time term comes with the stored density variable.
  run.variable(9, "R1").set("ISLN", 2).set("FIINIT", 1.0);
  // Built-in source, time term, first phase: 2 * 7 * 11.
  run.variable(14, "H1").set("ISLN", 6).set("LITER", 20).set("PRNDTL", 1.0).set("ITERMS", 154);
  run.patch("HEAT", "VOLUME", {.ixl = 3, .iyl = 3, .izl = 4, .itl = steps});
  run.coval("HEAT", "H1", run.get_real("FIXFLU"), static_cast<float>(kQ));
  return file;
}

TEST(TransientRuns, ClosedBoxGrowsAtItsSourceOverRhoInEveryStep) {
  // The statements' stores, asked for after the layout, take more than the cut frees: the TGRID
  // run stays in core (where the stores are is independent of where DT comes from).
  const std::pair<bool, Stores> cases[] = {{false, Stores::in_core},
                                           {false, Stores::out_of_core},
                                           {true, Stores::in_core}};
  for (const auto& [tgrid, stores] : cases) {
    SCOPED_TRACE(std::string(tgrid ? "TGRID" : "time-step fractions") +
                 (stores == Stores::in_core ? ", in core" : ", out of core"));
    const SteppedRun r = run_stepped(heated_box(tgrid), stores);
    ASSERT_EQ(r.steps.size(), kStepEnds.size());
    for (size_t s = 0; s < kStepEnds.size(); ++s) {
      const std::vector<float>& h = r.steps[s].fields.at("H1");
      ASSERT_EQ(h.size(), 36u);
      const double want = kQ * kStepEnds[s] / kRho;
      for (size_t i = 0; i < h.size(); ++i)
        EXPECT_NEAR(h[i], want, 1.0e-5 * want) << "step " << s + 1 << " cell " << i;
    }
  }
}

// The conduction slab of the example (20 cells of d = 0.05 m, k = rho = cp = 1, q = 1 W/m3, faces
// held at 0 through half-cell links) heated from 0 by implicit steps: per cell
// (rho d / dt) (T - T_old) = k (T_E - T) / d_E + k (T_W - T) / d_W + q d,
// with d_E, d_W = d inside and d/2 at a wall, solved exactly here step by step. The runs keep
// within 3E-8 of it (1.4E-6 of the centre value); the bound is 2E-5 of the centre value.
std::vector<std::vector<double>> conduction_marching(const std::vector<double>& ends) {
  constexpr int n = 20;
  constexpr double d = 1.0 / n;
  std::vector<std::vector<double>> out;
  std::vector<double> t(n, 0.0);
  double now = 0.0;
  for (const double end : ends) {
    const double m = d / (end - now);
    now = end;
    std::vector<double> diag(n), rhs(n), upper(n);
    for (int i = 0; i < n; ++i) {
      const double west = (i == 0 ? 2.0 : 1.0) / d, east = (i == n - 1 ? 2.0 : 1.0) / d;
      diag[static_cast<size_t>(i)] = m + west + east;
      rhs[static_cast<size_t>(i)] = m * t[static_cast<size_t>(i)] + d;
    }
    // Thomas' algorithm with the off-diagonal links -1/d.
    for (size_t i = 0; i < n; ++i) {
      if (i > 0) {
        const double f = (-1.0 / d) / diag[i - 1];
        diag[i] -= f * upper[i - 1];
        rhs[i] -= f * rhs[i - 1];
      }
      upper[i] = -1.0 / d;
    }
    t[n - 1] = rhs[n - 1] / diag[n - 1];
    for (size_t i = n - 1; i-- > 0;) t[i] = (rhs[i] - upper[i] * t[i + 1]) / diag[i];
    out.push_back(t);
  }
  return out;
}

TEST(TransientRuns, ConductionSlabFollowsItsImplicitTimeMarching) {
  // Steps of 2, 3, 5 and 10 ms: the slab is far from steady (time scale 1 s).
  const std::vector<double> ends = {0.002, 0.005, 0.010, 0.020};
  const std::vector<std::vector<double>> want = conduction_marching(ends);
  for (const Stores stores : {Stores::in_core, Stores::out_of_core}) {
    SCOPED_TRACE(stores == Stores::in_core ? "in core" : "out of core");
    const SteppedRun r = run_stepped(conduction_transient(true, ends), stores);
    // Every step's sweeps end on their own (the march takes 31 to 103 sweeps a step): each
    // step's field print, at its last sweep, comes before LSWEEP. (A column along z prints its
    // fields as one plane table when they are held in memory, without the notice that the
    // sweeps ended early, which goes with the slab tables.)
    const std::map<int, int> sweeps = field_print_sweeps(r.print);
    ASSERT_EQ(sweeps.size(), ends.size());
    for (const auto& [step, sweep] : sweeps) EXPECT_LT(sweep, 2000) << "step " << step;
    ASSERT_EQ(r.steps.size(), ends.size());
    for (size_t s = 0; s < ends.size(); ++s) {
      const std::vector<float>& h = r.steps[s].fields.at("H1");
      ASSERT_EQ(h.size(), 20u);
      for (size_t i = 0; i < h.size(); ++i)
        EXPECT_NEAR(h[i], want[s][i], 2.0e-5 * want[s][9]) << "step " << s + 1 << " cell " << i + 1;
    }
  }
}

// The print of a step whose sweeps end before LSWEEP is forced at its last sweep, and like every
// print of the fields it keeps to the steps ISTPRF..ISTPRL: with both 1, only the first step of
// four prints, and says so once.
TEST(TransientRuns, TheForcedPrintOfAStepKeepsToThePrintWindow) {
  BrxdatFile file = conduction_transient(false, {0.002, 0.005, 0.010, 0.020});
  EXPECT_EQ(convergence_notices(run_case(file).print_out), 4u);
  file.run(1).set("ISTPRF", 1).set("ISTPRL", 1);
  const CaseResult r = run_case(file);
  EXPECT_EQ(convergence_notices(r.print_out), 1u);
  EXPECT_EQ(field_print_sweeps(r.print_out).size(), 1u);
}

// One cell decaying at k = 100 /s (a VOLUME patch's linear source, coefficient 100, value 0, rho
// 1) from 1: implicit Euler gives H1 = H1_before / (1 + k dt) each step, so every step's size
// shows in its own factor; a stored TIMS takes the time TIM at each step's end. The rows give one
// set of steps each way the settings can: the issue with all of them was a step near 1E-3 s
// taken late in a run of 1000 s, or after TFIRST 999 s, which single-precision fractions and
// times of 7 digits do not hold.
struct Steps {
  const char* what;
  double tfirst;
  std::vector<double> sizes;  // the steps asked, s
  std::function<void(BrxdatRun&)> settings;
};

BrxdatFile decaying_cell(const Steps& s) {
  const int steps = static_cast<int>(s.sizes.size());
  BrxdatFile file;
  BrxdatRun& run = file.add_run();
  run.title("One cell decaying");
  run.set("LSWEEP", 20).set("SAVE", true).set("STEADY", false).set("LSTEP", steps);
  run.set("TFIRST", s.tfirst).set("RHO1", 1.0).set("ENUL", 1.0).set("CP1", 1.0);
  run.set("LITC", 1).set("ITHC1", 1).set("ISWC1", 1).set("ZDIFAC", 1.0);
  run.set("NPHI", 16).set_word("IDAT", 45, 14).set_word("IDAT", 46, 15);
  run.variable(9, "R1").set("ISLN", 2).set("FIINIT", 1.0);
  run.variable(14, "H1").set("ISLN", 6).set("LITER", 20).set("PRNDTL", 1.0).set("ITERMS", 154)
      .set("FIINIT", 1.0);
  run.variable(16, "TIMS").set("ISLN", 2).set("IPRN", 5).set("DTFALS", -1.0);
  run.named_data("STORED", "TIMS", 'C', "=TIM!TSTFIN");
  run.patch("SINK", "VOLUME", {.itl = steps});
  run.coval("SINK", "H1", 100.0f, 0.0f);
  s.settings(run);
  return file;
}

TEST(TransientRuns, EachTimeStepIsTheOneAskedAndTheTimeTheirSum) {
  const std::vector<double> late(10, 0.001);
  std::vector<double> long_run = {999.0};
  long_run.insert(long_run.end(), late.begin(), late.end());
  std::vector<float> late_fractions = {0.999f};
  for (int k = 1; k <= 10; ++k) late_fractions.push_back(0.999f + 1.0e-6f * static_cast<float>(k));
  const Steps rows[] = {
      {"cumulative fractions of 1000 s", 0.0, long_run,
       [&](BrxdatRun& r) { r.set("TLAST", 1000.0).fractions('T', late_fractions); }},
      {"pairs of 1000 s", 0.0, long_run,
       [](BrxdatRun& r) { r.set("TLAST", 1000.0).fractions('T', {-1.0f, 0.999f, 10.0f, 1.0e-6f}); }},
      {"cumulative fractions after TFIRST 999 s", 999.0, late,
       [](BrxdatRun& r) {
         std::vector<float> f;
         for (int k = 1; k <= 10; ++k) f.push_back(0.1f * static_cast<float>(k));
         r.set("TLAST", 999.01).fractions('T', f);
       }},
      {"TGRID after TFIRST 999 s", 999.0, late,
       [](BrxdatRun& r) {
         r.set("TLAST", static_cast<double>(r.get_real("TLPX")));
         r.named_data("TGRID", "DT", 'C', "=0.001");
       }},
  };
  for (const Steps& row : rows) {
    SCOPED_TRACE(row.what);
    const SteppedRun r = run_steps(decaying_cell(row));
    ASSERT_EQ(r.steps.size(), row.sizes.size());
    double h = 1.0, time = row.tfirst;
    for (size_t s = 0; s < row.sizes.size(); ++s) {
      h /= 1.0 + 100.0 * row.sizes[s];
      time += row.sizes[s];
      EXPECT_NEAR(r.steps[s].fields.at("H1")[0], h, 1.0e-6 * h) << "step " << s + 1;
      EXPECT_EQ(r.steps[s].fields.at("TIMS")[0], static_cast<float>(time)) << "step " << s + 1;
    }
  }
}

}  // namespace
}  // namespace braxo::testing_support
