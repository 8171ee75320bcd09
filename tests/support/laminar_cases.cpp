// The laminar example cases as the case kit composes them.
#include "support/laminar_cases.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace braxo::testing_support {

BrxdatRun& printed_run(BrxdatFile& file, const char* title, int nx, int ny, int nz) {
  BrxdatRun& run = file.add_run();
  run.title(title);
  run.set("IOPTN", 6).set("NX", nx).set("NY", ny).set("NZ", nz);
  run.set("SELREF", true).set("RESFAC", 1.0e-5).set("SAVE", true);
  run.set("IXPRF", 1).set("IXPRL", nx).set("IYPRF", 1).set("IYPRL", ny).set("IZPRF", 1);
  run.set("IZPRL", nz).set("NXPRIN", std::max(1, nx / 8)).set("NYPRIN", std::max(1, ny / 8));
  run.set("NZPRIN", 1).set("NUMCLS", 8).set("NPRINT", 100000).set("ISWPRF", 1);
  run.set("ISWPRL", 100000).set("ISTPRF", 1).set("ISTPRL", 1).set("NTPRIN", 1);
  run.set("NPRMON", 100000).set("NPRMNT", 1).set("TSTSWP", 100);
  run.set("IXMON", std::max(1, nx / 2)).set("IYMON", std::max(1, ny / 2));
  run.set("IZMON", std::max(1, nz / 2));
  // The enthalpies of the two phases are variables 14 and 15.
  run.set_word("IDAT", 45, 14).set_word("IDAT", 46, 15);
  return run;
}

BrxdatRun& steady_run(BrxdatFile& file, const char* title, int nx, int ny, int nz) {
  BrxdatRun& run = printed_run(file, title, nx, ny, nz);
  // One pass over the scalars (H1) per slab visit: LITC 0 would skip them, leaving H1 unsolved.
  run.set("LITC", 1).set("ITHC1", 1).set("ISWC1", 1);
  // The high and low links of a slab-wise variable enter its centre coefficient with ZDIFAC: with
  // 0 the slab march along z loses its diagonal and diverges.
  run.set("ZDIFAC", 1.0);
  return run;
}

void flow_variables(BrxdatRun& run, double dtfals, int iprn) {
  run.set("NPHI", 15);
  run.variable(1, "P1").set("ISLN", 6).set("LITER", 50).set("ENDIT", 1.0e-3).set("IPRN", iprn);
  run.variable(3, "U1").set("ISLN", 6).set("LITER", 10).set("DTFALS", dtfals).set("IPRN", iprn);
  run.variable(5, "V1").set("ISLN", 6).set("LITER", 10).set("DTFALS", dtfals).set("IPRN", iprn);
}

void square_cavity_walls(BrxdatRun& run, int n) {
  run.patch("LID", "NWALL", {.ixl = n, .iyf = n, .iyl = n});
  run.patch("BOTTOM", "SWALL", {.ixl = n});
  run.patch("LEFT", "WWALL", {.iyl = n});
  run.patch("RIGHT", "EWALL", {.ixf = n, .ixl = n, .iyl = n});
  run.coval("LID", "U1", 1.0f, 1.0f);
  run.coval("BOTTOM", "U1", 1.0f, 0.0f);
  run.coval("LEFT", "V1", 1.0f, 0.0f);
  run.coval("RIGHT", "V1", 1.0f, 0.0f);
}

namespace {

// The patch HOCS over the whole nx x ny x nz grid with COVAL(FIXFLU, value) for U1 and V1 (and
// W1 when nz > 1), and the named data SCHEME INLCS003, INLCS005 (INLCS007) = scheme.
void deferred_scheme(BrxdatRun& run, int nx, int ny, int nz, float value, const std::string& scheme) {
  run.patch("HOCS", "CELL", {.ixl = nx, .iyl = ny, .izl = nz});
  const struct {
    const char* name;
    const char* item;
  } velocities[] = {{"U1", "INLCS003"}, {"V1", "INLCS005"}, {"W1", "INLCS007"}};
  for (int k = 0; k < (nz > 1 ? 3 : 2); ++k) {
    run.coval("HOCS", velocities[k].name, run.get_real("FIXFLU"), value);
    run.named_data("SCHEME", velocities[k].item, 'I', scheme);
  }
}

}  // namespace

void second_order_velocities(BrxdatRun& run, int nx, int ny, int nz) {
  deferred_scheme(run, nx, ny, nz, run.get_real("TLPX1"), "1");
}

void limited_scheme_velocities(BrxdatRun& run, int nx, int ny, int nz, int scheme) {
  run.set("DIFCUT", 0.0).set("USEGRX", true).set("NAMTLX", "NONE");
  deferred_scheme(run, nx, ny, nz, run.get_real("TLPX"), std::to_string(scheme));
}

void temperature(BrxdatRun& run, double pr, int iterms) {
  run.set("CP1", 1.0);
  run.variable(14, "H1").set("ISLN", 6).set("LITER", 20).set("PRNDTL", pr).set("IPRN", 14)
      .set("ITERMS", iterms);
}

BrxdatFile lid_cavity(int n, double re, CavitySolution solution) {
  BrxdatFile file;
  const std::string title = "Lid-driven square cavity, Re " + std::to_string(std::lround(re));
  BrxdatRun& run = steady_run(file, title.c_str(), n, n, 1);
  run.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0);
  // Unit lid speed, side and density: the kinematic viscosity is 1/Re.
  run.set("LSWEEP", 3000).set("RHO1", 1.0).set("ENUL", 1.0 / re);
  // The sweep test holds when the residual summed over all cells falls below RESFAC times the
  // flow total per cell, i.e. RESFAC/NXNYNZ of the summed flow total. The velocity residuals of
  // this case stall at 1.5E-7 of it (single-precision round-off), so RESFAC 1E-5 on 4096 cells
  // (2.4E-9) can never hold; 1E-2 asks for 2.4E-6 on 64 x 64, some 15 times above the floor.
  run.set("RESFAC", 1.0e-2);
  flow_variables(run, solution.dtfals);
  if (solution.pressure_liter != 50) run.variable("P1").set("LITER", solution.pressure_liter);
  square_cavity_walls(run, n);
  return file;
}

BrxdatFile fixed_sweeps_cavity(int n, int sweeps) {
  BrxdatFile file = lid_cavity(n);
  BrxdatRun& run = file.run(1);
  run.set("LSWEEP", sweeps).set("RESFAC", 1.0e-20).set("SELREF", false);
  for (const char* v : {"P1", "U1", "V1"}) run.variable(v).set("RESREF", 1.0e-30);
  return file;
}

BrxdatFile monitored_cavity(int n, int sweeps, const char* title, int tstswp, int iprn) {
  BrxdatFile file;
  BrxdatRun& run = printed_run(file, title, n, n, 1);
  run.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0);
  run.set("LSWEEP", sweeps).set("RHO1", 1.0).set("ENUL", 0.01);
  run.set("TSTSWP", tstswp).set("USEGRX", true).set("NAMTLX", "NONE");
  flow_variables(run, 0.02, iprn);
  square_cavity_walls(run, n);
  return file;
}

BrxdatFile lid_cavity_amg(int n, double re) {
  BrxdatFile file = lid_cavity(n, re);
  BrxdatRun& run = file.run(1);
  run.title("Lid cavity, coupled multigrid, Re " + std::to_string(std::lround(re)));
  // The momentum and continuity equations solved together: no false time step holds the
  // velocities back (the segregated run's 0.02 s costs some 60 times the sweeps on 32 x 32), and
  // the library's correction is added whole.
  for (const char* v : {"U1", "V1"}) run.variable(v).set("DTFALS", 1.0e4);
  run.named_data("RARUR", "SOLVED1", 'C', "HYDRO");
  run.named_data("RARUR", "LINRLX1", 'R', "1.0");
  return file;
}

BrxdatFile coupled_smart_cavity(int n, double resfac) {
  BrxdatFile file = lid_cavity_amg(n, 100.0);
  BrxdatRun& run = file.run(1);
  run.title("Lid cavity, coupled, SMART, Re 100");
  run.set("RESFAC", resfac);
  limited_scheme_velocities(run, n, n, 1, 6);
  return file;
}

BrxdatFile smart_cube(int n, bool coupled) {
  BrxdatFile file = lid_cavity_3d(n, 100.0);
  BrxdatRun& run = file.run(1);
  for (const char* v : {"U1", "V1", "W1"}) {
    if (coupled) {
      run.variable(v).set("DTFALS", 1.0e4);
    } else {
      run.variable(v).set("ISLN", 30);
    }
  }
  if (coupled) {
    run.named_data("RARUR", "SOLVED1", 'C', "HYDRO");
    run.named_data("RARUR", "LINRLX1", 'R', "1.0");
  }
  limited_scheme_velocities(run, n, n, n, 6);
  return file;
}

BrxdatFile lid_cavity_3d(int n, double re) {
  BrxdatFile file;
  const std::string title = "Lid-driven cubic cavity, Re " + std::to_string(std::lround(re));
  BrxdatRun& run = steady_run(file, title.c_str(), n, n, n);
  run.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0);
  run.set("LSWEEP", 3000).set("RHO1", 1.0).set("ENUL", 1.0 / re);
  // As in the square cavity: RESFAC/NXNYNZ of the summed flow total, above the single-precision
  // floor of the summed residuals.
  run.set("RESFAC", 1.0e-2);
  // The velocities slab by slab, held back by a false time step of 0.3 s (0.1 s takes a sixth
  // more sweeps, 1 s a sixteenth fewer). The pressure correction over the whole field: solved
  // slab by slab it never reaches the other slabs' continuity errors within a sweep, and the run
  // wanders (16^3: the pressure ceases to be finite at sweep 18).
  flow_variables(run, 0.3);
  run.variable("P1").set("ISLN", 30).set("LITER", 20);
  run.variable(7, "W1").set("ISLN", 6).set("LITER", 10).set("DTFALS", 0.3).set("IPRN", 14);
  run.patch("LID", "NWALL", {.ixl = n, .iyf = n, .iyl = n, .izl = n});
  run.patch("BOTTOM", "SWALL", {.ixl = n, .izl = n});
  run.patch("LEFT", "WWALL", {.iyl = n, .izl = n});
  run.patch("RIGHT", "EWALL", {.ixf = n, .ixl = n, .iyl = n, .izl = n});
  run.patch("BACK", "LWALL", {.ixl = n, .iyl = n});
  run.patch("FRONT", "HWALL", {.ixl = n, .iyl = n, .izf = n, .izl = n});
  // The lid moves along x; every wall holds the velocities along it at zero.
  run.coval("LID", "U1", 1.0f, 1.0f);
  run.coval("LID", "W1", 1.0f, 0.0f);
  run.coval("BOTTOM", "U1", 1.0f, 0.0f);
  run.coval("BOTTOM", "W1", 1.0f, 0.0f);
  for (const char* side : {"LEFT", "RIGHT"}) {
    run.coval(side, "V1", 1.0f, 0.0f);
    run.coval(side, "W1", 1.0f, 0.0f);
  }
  for (const char* side : {"BACK", "FRONT"}) {
    run.coval(side, "U1", 1.0f, 0.0f);
    run.coval(side, "V1", 1.0f, 0.0f);
  }
  return file;
}

BrxdatRun& channel_flow(BrxdatFile& file, const char* title, int nx, int ny, float mass_flux,
                        float mean, int nz, bool mirrored) {
  BrxdatRun& run = steady_run(file, title, nx, ny, nz);
  run.set("XULAST", 2.0).set("YVLAST", 0.1).set("ZWLAST", 1.0);
  run.set("LSWEEP", 3000);
  // With the pressure unrelaxed, velocities held back by DTFALS 0.05 s (about half of each
  // correction) let an odd-even mode by the inlet grow, collapse and grow again: the residuals
  // cycle for ever. 0.2 s relaxes them far less and the run settles.
  flow_variables(run, 0.2);
  const float u = mirrored ? -mean : mean;
  run.variable(3, "U1").set("FIINIT", static_cast<double>(u));
  run.variable(9, "R1");
  const float fixflu = run.get_real("FIXFLU");
  const int in = mirrored ? nx : 1, out = mirrored ? 1 : nx;
  run.patch("INLET", mirrored ? "EAST" : "WEST", {.ixf = in, .ixl = in, .iyl = ny, .izl = nz});
  run.patch("OUTLET", mirrored ? "WEST" : "EAST", {.ixf = out, .ixl = out, .iyl = ny, .izl = nz});
  run.patch("LOWER", "SWALL", {.ixl = nx, .izl = nz});
  run.patch("UPPER", "NWALL", {.ixl = nx, .iyf = ny, .iyl = ny, .izl = nz});
  run.coval("INLET", "R1", fixflu, mass_flux);
  run.coval("INLET", "U1", 0.0f, u);
  run.coval("INLET", "V1", 0.0f, 0.0f);
  run.coval("OUTLET", "R1", 1000.0f, 0.0f);
  run.coval("OUTLET", "U1", 0.0f, 0.0f);
  run.coval("OUTLET", "V1", 0.0f, 0.0f);
  for (const char* wall : {"LOWER", "UPPER"}) run.coval(wall, "U1", 1.0f, 0.0f);
  if (nz > 1) {
    run.variable(7, "W1").set("ISLN", 6).set("LITER", 10).set("DTFALS", 0.2).set("IPRN", 14);
    run.coval("INLET", "W1", 0.0f, 0.0f);
    run.coval("OUTLET", "W1", 0.0f, 0.0f);
  }
  return run;
}

// The plane channel on nx x ny cells (the example: 100 x 20).
BrxdatFile plane_channel(int nx, int ny, bool mirrored) {
  constexpr float kMean = 0.1f;  // mean velocity, m/s
  BrxdatFile file;
  BrxdatRun& run = channel_flow(file, "Developing laminar plane channel flow", nx, ny, kMean,
                                kMean, 1, mirrored);
  run.set("RHO1", 1.0).set("ENUL", 1.0e-4);
  temperature(run, 0.7, 15015);
  // Residual references of their own, from the inflow (per metre of depth): volume u H =
  // 0.01 m3/s (P1's residual sum is a volume flow), momentum rho u^2 H = 1E-3 N, enthalpy
  // rho u H cp T = 0.01 W. The references that SELREF forms from each equation's own terms fail
  // V1: in developed flow V1 and the lateral pressure force vanish, and its reference falls below
  // the single-precision floor of its summed residual (about 1E-8 N, round-off of the pressure
  // differences). The floors of the summed residuals lie a tenth or less of the references below:
  // 1E-4 of the volume and enthalpy inflows, 1E-3 of the momentum inflow.
  run.set("SELREF", false);
  for (const char* v : {"P1", "U1", "V1", "H1"}) run.variable(v).set("RESREF", 1.0e-6);
  run.coval("INLET", "H1", 0.0f, 1.0f);
  run.coval("OUTLET", "H1", 0.0f, 0.0f);
  for (const char* wall : {"LOWER", "UPPER"}) run.coval(wall, "H1", 1.0f, 0.0f);
  return file;
}

namespace {

// A stream of `speed` m/s entering a YVLAST-high gap at the low z face and marched along z in
// `steps` slabs of 0.01 m: P1, V1 and W1 solved slab by slab (V1 and W1 relaxed by `dtfals`), the
// INLET patch fixing the inflow.
BrxdatRun& marched_stream(BrxdatFile& file, const char* title, int ny, int steps, int iparab,
                          int lithyd, double yvlast, double enul, double dtfals, float speed) {
  BrxdatRun& run = steady_run(file, title, 1, ny, steps);
  run.set("IOPTN", 9).set("PARAB", true).set("IPARAB", iparab).set("LITHYD", lithyd);
  run.set("XULAST", 1.0).set("YVLAST", yvlast).set("ZWLAST", 0.01 * steps);
  run.set("RHO1", 1.0).set("ENUL", enul).set("LSWEEP", 1);
  run.set("NPHI", 15);
  run.variable(1, "P1").set("ISLN", 6).set("LITER", 50).set("ENDIT", 1.0e-3).set("IPRN", 14);
  run.variable(5, "V1").set("ISLN", 6).set("LITER", 10).set("DTFALS", dtfals).set("IPRN", 14);
  run.variable(7, "W1").set("ISLN", 6).set("LITER", 10).set("DTFALS", dtfals).set("IPRN", 14)
      .set("FIINIT", static_cast<double>(speed));
  run.variable(9, "R1");
  run.patch("INLET", "LOW", {.iyl = ny});
  run.coval("INLET", "R1", run.get_real("FIXFLU"), speed);
  run.coval("INLET", "V1", 0.0f, 0.0f);
  run.coval("INLET", "W1", 0.0f, speed);
  return run;
}

}  // namespace

BrxdatFile parabolic_channel(int steps, int lithyd, int iparab, int ny, bool heated) {
  constexpr float kMean = 0.1f;  // m/s
  BrxdatFile file;
  BrxdatRun& run = marched_stream(file, "Plane channel marched along z", ny, steps, iparab,
                                  lithyd, 0.1, 1.0e-4, 0.2, kMean);
  run.patch("LOWER", "SWALL", {.izl = steps});
  run.patch("UPPER", "NWALL", {.iyf = ny, .iyl = ny, .izl = steps});
  for (const char* wall : {"LOWER", "UPPER"}) run.coval(wall, "W1", 1.0f, 0.0f);
  if (heated) {
    temperature(run, 0.7, 15015);
    run.coval("INLET", "H1", 0.0f, 1.0f);
    for (const char* wall : {"LOWER", "UPPER"}) run.coval(wall, "H1", 1.0f, 0.0f);
  }
  return file;
}

BrxdatFile parabolic_boundary_layer(int steps, int ny, int iparab, int lithyd) {
  constexpr float kStream = 1.0f;  // m/s
  BrxdatFile file;
  BrxdatRun& run = marched_stream(file, "Flat-plate boundary layer, marched", ny, steps, iparab,
                                  lithyd, 0.05, 1.0e-5, 0.02, kStream);
  run.patch("PLATE", "SWALL", {.izl = steps});
  run.patch("TOP", "NORTH", {.iyf = ny, .iyl = ny, .izl = steps});
  run.coval("PLATE", "W1", 1.0f, 0.0f);
  run.coval("TOP", "R1", 1000.0f, 0.0f);
  run.coval("TOP", "W1", 0.0f, kStream);
  return file;
}

namespace {

// The slab of 20 cells along x (one slab), or along z (marched slab by slab): grid, H1, the
// source and the walls, the patches in force over the run's `steps` time steps.
void conduction_slab(BrxdatRun& run, bool along_z, int steps, int cells = 20) {
  const int nx = along_z ? 1 : cells;
  const int nz = along_z ? cells : 1;
  run.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0);
  run.set("RHO1", 1.0).set("ENUL", 1.0);
  // Diffusion and the built-in source only (2 * 5 * 11): no convection, no time term (the
  // transient run adds it).
  temperature(run, 1.0, 110);
  const float fixflu = run.get_real("FIXFLU");
  run.patch("HEAT", "VOLUME", {.ixl = nx, .izl = nz, .itl = steps});
  if (along_z) {
    run.patch("COLDL", "LWALL", {.itl = steps});
    run.patch("COLDH", "HWALL", {.izf = nz, .izl = nz, .itl = steps});
  } else {
    run.patch("COLDL", "WWALL", {.itl = steps});
    run.patch("COLDH", "EWALL", {.ixf = nx, .ixl = nx, .itl = steps});
  }
  run.coval("HEAT", "H1", fixflu, 1.0f);
  run.coval("COLDL", "H1", 1.0f, 0.0f);
  run.coval("COLDH", "H1", 1.0f, 0.0f);
}

}  // namespace

void conduction_run(BrxdatFile& file, bool along_z) {
  BrxdatRun& run = steady_run(file, along_z ? "1-D conduction with a heat source, z"
                                            : "1-D conduction with a heat source, x",
                              along_z ? 1 : 20, 1, along_z ? 20 : 1);
  conduction_slab(run, along_z, 1);
  run.set("LSWEEP", along_z ? 2000 : 20);
}

BrxdatFile conduction_transient(bool along_z, const std::vector<double>& ends) {
  BrxdatFile file;
  const int steps = static_cast<int>(ends.size());
  BrxdatRun& run = steady_run(file, "1-D conduction heated from cold", along_z ? 1 : 20, 1,
                              along_z ? 20 : 1);
  conduction_slab(run, along_z, steps);
  // One phase, not forced steady; the time-step ends as fractions of TLAST from TFIRST 0.
  run.set("IOPTN", 7).time_step_ends(ends);
  run.variable("H1").set("ITERMS", 770);  // 2 * 5 * 7 * 11: with the time term
  // Each step's sweeps end on their own; the fields printed at the end of every step.
  run.set("LSWEEP", 2000).set("ISTPRL", steps);
  return file;
}

UnjudgedRuns unjudged_runs() {
  UnjudgedRuns runs{lid_cavity(8), conduction_transient(false, {0.01, 0.02, 0.04, 0.08}),
                    lid_cavity(8)};
  runs.one_sweep.run(1).set("LSWEEP", 1);
  runs.steps_of_one_sweep.run(1).set("LSWEEP", 1);
  runs.autopsy.run(1).set("AUTOPS", true);
  return runs;
}

BrxdatFile conduction_along_z(int cells) {
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "1-D conduction with a heat source, z", 1, 1, cells);
  conduction_slab(run, true, 1, cells);
  run.set("LSWEEP", 40 * cells * cells);
  return file;
}

// Two runs: along x, then along z.
BrxdatFile conduction() {
  BrxdatFile file;
  for (const bool along_z : {false, true}) conduction_run(file, along_z);
  return file;
}

BrxdatFile buoyant_cavity(int n) {
  // Ra = g beta dT L^3 / (nu alpha) = 1E4 with g beta = 1, dT = 1, L = 1 and Pr = nu/alpha = 0.71.
  constexpr double kNu = 8.426150e-3;
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Buoyant square cavity, Ra 1E4, Pr 0.71", n, n, 1);
  run.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0);
  run.set("LSWEEP", 3000).set("RHO1", 1.0).set("ENUL", kNu);
  // As in the lid cavity: RESFAC/NXNYNZ of the summed flow total, above the single-precision
  // floor of the summed residuals.
  run.set("RESFAC", 1.0e-2);
  // The run-time monitor (TSTSWP above 10000) follows the temperature, the velocities and the
  // pressure (OUTPUT 154 = 14 x 11) at the centre cell and leaves its picture, gxmoni.gif, at the
  // end of the run; it changes nothing of the solution.
  run.set("TSTSWP", 10001);
  flow_variables(run, 0.05, 154);
  temperature(run, 0.71, 15015);
  run.variable("H1").set("IPRN", 154);
  run.set("USEGRX", true).set("NAMTLX", "NONE");
  run.set("BUOYB", -1.0).set("BUOYE", 0.0).set("DVO1DT", 1.0);
  run.patch("BUOY", "PHASEM", {.ixl = n, .iyl = n});
  run.patch("HOT", "WWALL", {.iyl = n});
  run.patch("COLD", "EWALL", {.ixf = n, .ixl = n, .iyl = n});
  run.patch("BOTTOM", "SWALL", {.ixl = n});
  run.patch("TOP", "NWALL", {.ixl = n, .iyf = n, .iyl = n});
  run.coval("BUOY", "V1", run.get_real("FIXFLU"), run.get_real("TLPX3"));
  run.coval("HOT", "V1", 1.0f, 0.0f);
  run.coval("HOT", "H1", 1.0f, 0.5f);
  run.coval("COLD", "V1", 1.0f, 0.0f);
  run.coval("COLD", "H1", 1.0f, -0.5f);
  run.coval("BOTTOM", "U1", 1.0f, 0.0f);
  run.coval("TOP", "U1", 1.0f, 0.0f);
  return file;
}

}  // namespace braxo::testing_support
