// The two-phase cases as the case kit composes them.
#include "support/two_phase_cases.hpp"

#include <vector>

#include "support/laminar_cases.hpp"

namespace braxo::testing_support {

BrxdatFile settling_column(int ny, double height, int steps, double dt) {
  constexpr int kWater = 16, kSand = 17;
  constexpr double kFraction = 0.01;
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Sand settling in a closed water column", 1, ny, 1);
  run.set("XULAST", 0.01).set("YVLAST", height).set("ZWLAST", 0.01);
  std::vector<double> ends;
  for (int s = 1; s <= steps; ++s) ends.push_back(s * dt);
  run.set("IOPTN", 7).time_step_ends(ends);
  // Each step's sweeps end on their own: the phase fractions of a step are settled when the
  // model's residual has fallen, which takes up to some 60 sweeps on the finer grids.
  run.set("LSWEEP", 100).set("ISTPRL", steps);
  run.set("RHO1", 1000.0).set("ENUL", 1.0e-6).set("RHO2", 1000.0);
  run.set("ASLP", true);
  run.set("NPHI", 17);
  run.variable(1, "P1").set("ISLN", 6).set("LITER", 50).set("ENDIT", 1.0e-3).set("IPRN", 14);
  run.variable(5, "V1").set("ISLN", 6).set("LITER", 10).set("DTFALS", 1.0).set("IPRN", 14)
      .set("ITERMS", 770);
  // The phases: water (continuous) and sand. The model owns their fractions.
  run.variable(kWater, "PTW").set("ISLN", 6).set("ITERMS", 770).set("PRNDTL", 1.0e-6)
      .set("FIINIT", 1.0 - kFraction).set("LITER", 20).set("ENDIT", 1.0e-7).set("DTFALS", 1.0)
      .set("IPRN", 14);
  run.variable(kSand, "PTS").set("ISLN", 6).set("ITERMS", 770).set("PHINT", 2650.0)
      .set("CINT", 100.0e-6).set("PRNDTL", 1.0e-6).set("FIINIT", kFraction).set("LITER", 5)
      .set("ENDIT", 1.0e-7).set("DTFALS", 1.0).set("IPRN", 14);
  // The weight of the water, density times gravity in every cell: the pressure gradient over the
  // density gives the acceleration -g the slip follows. RHO1 stays uniform, so that continuity
  // holds the mixture's volume flux at zero, which the model takes the solved velocity to be.
  run.set("USEGRX", true).set("NAMTLX", "NONE").set("BUOYB", -9.81);
  run.patch("BUOY", "PHASEM", {.iyl = ny, .itl = steps});
  run.coval("BUOY", "V1", run.get_real("FIXFLU"), run.get_real("TLPX1"));
  return file;
}

}  // namespace braxo::testing_support
