// The two-phase cases as the case kit composes them.
#include "support/two_phase_cases.hpp"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "support/laminar_cases.hpp"

namespace braxo::testing_support {

BrxdatFile settling_column(int ny, double height, int steps, double dt) {
  constexpr int kWater = 16, kSand = 17;
  constexpr double kFraction = 0.01;
  BrxdatFile file;
  constexpr int nx = 1;
  BrxdatRun& run = steady_run(file, "Sand settling in a water column", nx, ny, 1);
  run.set("XULAST", 0.1).set("YVLAST", height).set("ZWLAST", 1.0);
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
      .set("ITERMS", 2310);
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
  run.patch("BUOY", "PHASEM", {.ixl = nx, .iyl = ny, .itl = steps});
  run.coval("BUOY", "V1", run.get_real("FIXFLU"), run.get_real("TLPX1"));
  // The column is open to the air at its top, where the pressure is 0: a closed column leaves
  // the pressure correction defined only up to a constant, and its exact line solution then
  // divides by a vanishing pivot.
  run.variable(9, "R1");
  run.patch("VENT", "NORTH", {.ixl = nx, .iyf = ny, .iyl = ny, .itl = steps});
  run.coval("VENT", "R1", 1000.0f, 0.0f);
  run.coval("VENT", "V1", 0.0f, 0.0f);
  return file;
}

BrxdatFile two_fluid_column(int ny, double height, int steps, double dt) {
  return two_fluid_column(ColumnAxis::Y, 1, ny, height, steps, dt);
}

BrxdatFile two_fluid_column(ColumnAxis axis, int side, int cells, double height, int steps,
                            double dt, int depth) {
  constexpr double kFraction = 0.001;
  const bool along_z = axis == ColumnAxis::Z;
  const int across = depth > 0 ? depth : side;
  const int nx = side, ny = along_z ? across : cells, nz = along_z ? cells : across;
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Sand and water, two fluids in a column", nx, ny, nz);
  run.set("XULAST", 0.1).set("YVLAST", along_z ? 0.1 : height)
      .set("ZWLAST", along_z ? height : 1.0);
  std::vector<double> ends;
  for (int s = 1; s <= steps; ++s) ends.push_back(s * dt);
  // Two phases, transient.
  run.set("IOPTN", 16).set("ONEPHS", false).time_step_ends(ends);
  // The phase fractions solved in every sweep.
  run.set("ISWR1", 1).set("ISWR2", 100000);
  // The sand's residuals are referred to its own small flows, while single-precision round-off of
  // the water's sums sets their floor: RESFAC 1E-2 lies above it.
  run.set("LSWEEP", 100).set("ISTPRL", steps).set("RESFAC", 1.0e-2);
  run.set("RHO1", 1000.0).set("RHO2", 2650.0).set("ENUL", 1.0e-6);
  // Stokes drag of particles 100 um across in a continuous first phase: the drag law of the
  // particle option (TLPX7) with the law 24/Re (CFIPD 1); a negative CFIPB gives the diameter
  // without the continuous fraction as a factor.
  run.set("CFIPS", static_cast<double>(run.get_real("TLPX7"))).set("CFIPB", -100.0e-6)
      .set("CFIPD", 1.0);
  run.set("NPHI", 15);
  run.variable(1, "P1").set("ISLN", 6).set("LITER", 50).set("ENDIT", 1.0e-3).set("IPRN", 14);
  // The velocities of the two phases with their interphase transport (the default terms): along
  // the column, and across it where it is more than one cell wide.
  const int along = along_z ? 7 : 5;
  std::vector<std::pair<int, const char*>> velocities = {
      {along, along_z ? "W1" : "V1"}, {along + 1, along_z ? "W2" : "V2"}};
  if (side > 1) velocities.insert(velocities.begin(), {{3, "U1"}, {4, "U2"}});
  if (across > 1) {
    if (along_z)
      velocities.insert(velocities.begin() + (side > 1 ? 2 : 0), {{5, "V1"}, {6, "V2"}});
    else velocities.insert(velocities.end(), {{7, "W1"}, {8, "W2"}});
  }
  for (const auto& [number, name] : velocities)
    run.variable(number, name).set("ISLN", 6).set("LITER", 10).set("DTFALS", 1.0)
        .set("IPRN", 14);
  run.variable(9, "R1").set("ISLN", 6).set("LITER", 10).set("FIINIT", 1.0 - kFraction)
      .set("IPRN", 14);
  run.variable(10, "R2").set("ISLN", 6).set("LITER", 10).set("FIINIT", kFraction).set("IPRN", 14);
  // Each phase's weight, its density times gravity per unit of its volume.
  const char* v1 = along_z ? "W1" : "V1";
  const char* v2 = along_z ? "W2" : "V2";
  run.set("USEGRX", true).set("NAMTLX", "NONE").set(along_z ? "BUOYC" : "BUOYB", -9.81);
  run.patch("BUOY", "PHASEM", {.ixl = nx, .iyl = ny, .izl = nz, .itl = steps});
  for (const char* v : {v1, v2})
    run.coval("BUOY", v, run.get_real("FIXFLU"), run.get_real("TLPX1"));
  // Open at the top, where the pressure is 0, as the single-fluid column.
  if (along_z) {
    run.patch("VENT", "HIGH", {.ixl = nx, .iyl = ny, .izf = nz, .izl = nz, .itl = steps});
  } else {
    run.patch("VENT", "NORTH", {.ixl = nx, .iyf = ny, .iyl = ny, .izl = nz, .itl = steps});
  }
  // Clear water stands above the vent: only the water passes it. A mass COVAL of R2 there would
  // let in sand at the water's own rate wherever the top pressure fell below 0, a slurry heavier
  // than the column; two columns side by side then overturn, one taking in the heavy slurry and
  // sinking, the other rising and spilling, however well each step converges.
  run.coval("VENT", "R1", 1000.0f, 0.0f);
  for (const char* v : {v1, v2}) run.coval("VENT", v, 0.0f, 0.0f);
  return file;
}

namespace {

constexpr int kWaterMaterial = 67, kAirMaterial = 2;

// Water below air in a closed tank: the weight of each cell by its own density, rho g per unit
// volume, over every cell and step.
void weight(BrxdatRun& run, int nx, int ny, int steps) {
  run.set("USEGRX", true).set("NAMTLX", "NONE").set("BUOYB", -9.81);
  run.patch("BUOY", "PHASEM", {.ixl = nx, .iyl = ny, .itl = steps});
  run.coval("BUOY", "V1", run.get_real("FIXFLU"), run.get_real("TLPX1"));
}

}  // namespace

BrxdatFile liquid_height_tank(int nx, int ny, double left, double right, int steps, double dt) {
  constexpr int kVfol = 16, kPrps = 17;
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Water levelling out in a closed tank", nx, ny, 1);
  run.set("XULAST", 1.0).set("YVLAST", 0.5).set("ZWLAST", 1.0);
  std::vector<double> ends;
  for (int s = 1; s <= steps; ++s) ends.push_back(s * dt);
  run.set("IOPTN", 7).time_step_ends(ends);
  // The level of a column moves by whole refills, which holds the residuals of a step above
  // 1E-5 of the flow total for ever in some steps: 1E-3 ends every step (in 6 to 20 sweeps).
  run.set("LSWEEP", 100).set("ISTPRL", steps).set("RESFAC", 1.0e-3);
  // Continuity by volume: the density jumps a thousandfold at the surface.
  run.set("GALA", true);
  run.set("HOL", true).set("IHOLA", 2).set("IPRPSA", kWaterMaterial).set("IPRPSB", kAirMaterial);
  run.set("NPHI", kPrps);
  run.variable(1, "P1").set("ISLN", 6).set("LITER", 50).set("ENDIT", 1.0e-3).set("IPRN", 14);
  run.variable(3, "U1").set("ISLN", 6).set("LITER", 10).set("DTFALS", 1.0).set("IPRN", 14)
      .set("ITERMS", 2310);
  run.variable(5, "V1").set("ISLN", 6).set("LITER", 10).set("DTFALS", 1.0).set("IPRN", 14)
      .set("ITERMS", 2310);
  run.variable(9, "R1");
  run.variable(kVfol, "VFOL").set("ISLN", 2).set("IPRN", 14);
  run.variable(kPrps, "PRPS").set("ISLN", 2).set("FIINIT", static_cast<double>(kAirMaterial));
  run.named_data("MATERIAL", std::to_string(kWaterMaterial), 'L', "T");
  run.named_data("MATERIAL", std::to_string(kAirMaterial), 'L', "T");
  // The water at the start: two blocks of full cells.
  const double dy = 0.5 / ny;
  run.patch("WATERL", "INIVAL", {.ixl = nx / 2, .iyl = static_cast<int>(left / dy + 0.5)});
  run.patch("WATERR", "INIVAL",
            {.ixf = nx / 2 + 1, .ixl = nx, .iyl = static_cast<int>(right / dy + 0.5)});
  for (const char* p : {"WATERL", "WATERR"}) run.coval(p, "VFOL", 0.0f, 1.0f);
  weight(run, nx, ny, steps);
  return file;
}

BrxdatFile sloshing_tank(int nx, int ny, double a, int steps, double dt) {
  constexpr int kVfol = 16, kSurn = 17, kPrps = 18;
  constexpr double kWidth = 1.0, kHeight = 0.6, kDepth = 0.5;
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Sloshing in a tank with a free surface", nx, ny, 1);
  run.set("XULAST", kWidth).set("YVLAST", kHeight).set("ZWLAST", 1.0);
  std::vector<double> ends;
  for (int s = 1; s <= steps; ++s) ends.push_back(s * dt);
  run.set("IOPTN", 7).time_step_ends(ends);
  run.set("LSWEEP", 100).set("ISTPRL", steps).set("RESFAC", 0.1);
  // The fraction of water at the left wall, every row, each step.
  run.set("IXPRL", 1).set("NYPRIN", 1);
  run.set("GALA", true);
  run.set("SURF", true).set("IPRPSA", kWaterMaterial).set("IPRPSB", kAirMaterial);
  // Cells between 0.1 % and 99.9 % water take the mixture of the two materials (the model sets
  // RUPLIM to 1 - RLOLIM).
  run.set("RLOLIM", 1.0e-3);
  run.set("NPHI", kPrps);
  run.variable(1, "P1").set("ISLN", 6).set("LITER", 50).set("ENDIT", 1.0e-3).set("IPRN", 14);
  for (const auto& [number, name] : {std::pair{3, "U1"}, std::pair{5, "V1"}})
    run.variable(number, name).set("ISLN", 6).set("LITER", 10).set("DTFALS", 1.0)
        .set("IPRN", 14).set("ITERMS", 2310);
  run.variable(9, "R1");
  run.variable(kVfol, "VFOL").set("ISLN", 2).set("IPRN", 14);
  // The new fraction: the model assembles its equation, the old fraction moved on by one explicit
  // step of the limited convection.
  run.variable(kSurn, "SURN").set("ISLN", 6).set("ITERMS", 22).set("LITER", 1).set("IPRN", 14);
  run.variable(kPrps, "PRPS").set("ISLN", 2).set("FIINIT", static_cast<double>(kAirMaterial));
  run.named_data("MATERIAL", std::to_string(kWaterMaterial), 'L', "T");
  run.named_data("MATERIAL", std::to_string(kAirMaterial), 'L', "T");
  // The water at the start, column by column: full cells and the surface cell's fraction.
  const double dx = kWidth / nx, dy = kHeight / ny, pi = std::acos(-1.0);
  for (int ix = 1; ix <= nx; ++ix) {
    const double level = (kDepth + a * std::cos(pi * (ix - 0.5) * dx / kWidth)) / dy;
    const int full = static_cast<int>(level);
    const std::string column = std::to_string(ix);
    run.patch("W" + column, "INIVAL", {.ixf = ix, .ixl = ix, .iyl = full});
    run.patch("S" + column, "INIVAL", {.ixf = ix, .ixl = ix, .iyf = full + 1, .iyl = full + 1});
    for (const char* v : {"VFOL", "SURN"}) {
      run.coval("W" + column, v, 0.0f, 1.0f);
      run.coval("S" + column, v, 0.0f, static_cast<float>(level - full));
    }
  }
  // The pressure starts hydrostatic in the water, 0 at the mean level: the first step then needs
  // some 50 sweeps instead of 260.
  run.patch("P1START", "LINVLY", {.ixl = nx, .iyl = static_cast<int>(kDepth / dy)});
  run.coval("P1START", "P1", static_cast<float>(-1000.0 * 9.81), static_cast<float>(1000.0 * 9.81 * kDepth));
  weight(run, nx, ny, steps);
  return file;
}

CaseFiles liquid_height_tank_files() {
  // Density, viscosity, specific heat, conductivity, the two derivatives.
  return {{"props", "* Water and air\n67 1000.0 1.0E-6 4181.0 0.6 0.0 0.0\n"
                    "2 1.2 1.5E-5 1005.0 0.025 0.0 0.0\nENDPROP\n"}};
}

}  // namespace braxo::testing_support
