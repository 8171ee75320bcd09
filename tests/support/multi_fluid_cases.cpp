#include "support/multi_fluid_cases.hpp"

#include <string>
#include <vector>

#include "support/laminar_cases.hpp"

namespace braxo::testing_support {

namespace {

// Variable number of fluid F1: after the enthalpies 14 and 15, which the run words name.
constexpr int kF1 = 16;

// One cell of 1 m3 at density 1 (its mass 1 kg), `steps` steps of kMixingStep; fluids F1..Fn
// started at `start` (fluid j at start[j-1]), RATE 1 stored, the statistics AVER, RMSO, REAC.
BrxdatRun& closed_cell(BrxdatFile& file, const char* title, int steps, int n,
                       const std::vector<double>& start) {
  BrxdatRun& run = steady_run(file, title, 1, 1, 1);
  run.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0).set("RHO1", 1.0);
  std::vector<double> ends;
  for (int k = 1; k <= steps; ++k) ends.push_back(kMixingStep * k);
  run.set("IOPTN", 7).time_step_ends(ends);
  // Each step's sweeps end on their own; the fields printed at the end of every step.
  run.set("LSWEEP", 200).set("ISTPRL", steps);
  for (int j = 1; j <= n; ++j) {
    const std::string name = "F" + std::to_string(j);
    // Stored and solved slab-wise; the built-in source and the time term of phase 1 (2 * 7 * 11);
    // the update is the model's own, unrelaxed (DTFALS -1).
    run.variable(kF1 + j - 1, name).set("ISLN", 6).set("LITER", 1).set("ITERMS", 154)
        .set("DTFALS", -1.0).set("FIINIT", start[j - 1]).set("IPRN", 14)
        .set("VARMIN", -1.0e10).set("VARMAX", 1.0e10);
  }
  int k = kF1 + n;
  for (const char* name : {"RATE", "AVER", "RMSO", "REAC"})
    run.variable(k++, name).set("ISLN", 2).set("IPRN", 14).set("FIINIT", name == std::string("RATE") ? 1.0 : 0.0)
        .set("VARMIN", -1.0e10).set("VARMAX", 1.0e10);
  run.patch("MICROMIX", "VOLUME", {.itl = steps});
  run.named_data("MFM", "NFLUIDS", 'I', std::to_string(n));
  run.named_data("MFM", "NFLR", 'I', std::to_string(n));
  run.named_data("MFM", "NFLF", 'I', "1");
  return run;
}

}  // namespace

void mixing_run(BrxdatFile& file, int steps) {
  std::vector<double> start(11, 0.0);
  start.front() = 0.3;
  start.back() = 0.7;
  BrxdatRun& run = closed_cell(file, "Micro-mixing of 11 fluids, closed cell", steps, 11,
                               start);
  run.named_data("MFM", "CONMIX", 'R', "1.0");
  run.named_data("MFM", "CONREA", 'R', "0.0");
}

void reaction_run(BrxdatFile& file, int steps) {
  BrxdatRun& run = closed_cell(file, "Reaction row of 5 fluids, closed cell", steps, 5,
                               {1.0, 0.0, 0.0, 0.0, 0.0});
  run.named_data("MFM", "CONMIX", 'R', "0.0");
  run.named_data("MFM", "CONREA", 'R', "1.0");
  run.named_data("MFM", "RATEXP", 'R', "0.0");
}

BrxdatFile mfm_mixing() {
  BrxdatFile file;
  mixing_run(file, 100);
  reaction_run(file, 100);
  return file;
}

}  // namespace braxo::testing_support
