// The steady laminar example cases of the repository are the kit's own: examples/<case>/brxdat
// holds the run data composed here (BRAXO_UPDATE_EXAMPLES=1 rewrites them). Each case's README
// states its physics and every setting made below.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/brxdat_writer.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

// What every case carries: a steady one-phase run (IOPTN 6), residual references chosen by the
// solver, the fields saved at the end, the field print of the last sweep over the whole grid.
BrxdatRun& steady_run(BrxdatFile& file, const char* title, int nx, int ny, int nz) {
  BrxdatRun& run = file.add_run();
  run.title(title);
  run.set("IOPTN", 6).set("NX", nx).set("NY", ny).set("NZ", nz);
  run.set("SELREF", true).set("RESFAC", 1.0e-5).set("SAVE", true);
  // One pass over the scalars (H1) per slab visit: LITC 0 would skip them, leaving H1 unsolved.
  run.set("LITC", 1).set("ITHC1", 1).set("ISWC1", 1);
  // The high and low links of a slab-wise variable enter its centre coefficient with ZDIFAC: with
  // 0 the slab march along z loses its diagonal and diverges.
  run.set("ZDIFAC", 1.0);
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

// Pressure and the two in-plane velocities solved; the velocities relaxed by a false time step.
// The run carries 15 variables, so that the enthalpy words name variables 14 and 15.
void flow_variables(BrxdatRun& run, double dtfals) {
  run.set("NPHI", 15);
  run.variable(1, "P1").set("ISLN", 6).set("LITER", 50).set("ENDIT", 1.0e-3).set("IPRN", 14);
  run.variable(3, "U1").set("ISLN", 6).set("LITER", 10).set("DTFALS", dtfals).set("IPRN", 14);
  run.variable(5, "V1").set("ISLN", 6).set("LITER", 10).set("DTFALS", dtfals).set("IPRN", 14);
}

// Enthalpy H1 with cp = 1, so that it stands for the temperature; Prandtl number pr.
void temperature(BrxdatRun& run, double pr, int iterms) {
  run.set("CP1", 1.0);
  run.variable(14, "H1").set("ISLN", 6).set("LITER", 20).set("PRNDTL", pr).set("IPRN", 14)
      .set("ITERMS", iterms);
}

BrxdatFile lid_cavity(int n = 64) {
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Lid-driven square cavity, Re 100", n, n, 1);
  run.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0);
  run.set("LSWEEP", 3000).set("RHO1", 1.0).set("ENUL", 0.01);
  // The sweep test holds when the residual summed over all cells falls below RESFAC times the
  // flow total per cell, i.e. RESFAC/NXNYNZ of the summed flow total. The velocity residuals of
  // this case stall at 1.5E-7 of it (single-precision round-off), so RESFAC 1E-5 on 4096 cells
  // (2.4E-9) can never hold; 1E-2 asks for 2.4E-6 on 64 x 64, some 15 times above the floor.
  run.set("RESFAC", 1.0e-2);
  flow_variables(run, 0.02);
  run.patch("LID", "NWALL", {.ixl = n, .iyf = n, .iyl = n});
  run.patch("BOTTOM", "SWALL", {.ixl = n});
  run.patch("LEFT", "WWALL", {.iyl = n});
  run.patch("RIGHT", "EWALL", {.ixf = n, .ixl = n, .iyl = n});
  run.coval("LID", "U1", 1.0f, 1.0f);
  run.coval("BOTTOM", "U1", 1.0f, 0.0f);
  run.coval("LEFT", "V1", 1.0f, 0.0f);
  run.coval("RIGHT", "V1", 1.0f, 0.0f);
  return file;
}

BrxdatFile plane_channel() {
  constexpr float kMean = 0.1f;  // mean velocity, m/s
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Developing laminar plane channel flow", 100, 20, 1);
  run.set("XULAST", 2.0).set("YVLAST", 0.1).set("ZWLAST", 1.0);
  run.set("LSWEEP", 3000).set("RHO1", 1.0).set("ENUL", 1.0e-4);
  flow_variables(run, 0.05);
  run.variable(3, "U1").set("FIINIT", static_cast<double>(kMean));
  run.variable(9, "R1");
  temperature(run, 0.7, 15015);
  const float fixflu = run.get_real("FIXFLU");
  run.patch("INLET", "WEST", {.iyl = 20});
  run.patch("OUTLET", "EAST", {.ixf = 100, .ixl = 100, .iyl = 20});
  run.patch("LOWER", "SWALL", {.ixl = 100});
  run.patch("UPPER", "NWALL", {.ixl = 100, .iyf = 20, .iyl = 20});
  run.coval("INLET", "R1", fixflu, kMean);
  run.coval("INLET", "U1", 0.0f, kMean);
  run.coval("INLET", "V1", 0.0f, 0.0f);
  run.coval("INLET", "H1", 0.0f, 1.0f);
  run.coval("OUTLET", "R1", 1000.0f, 0.0f);
  run.coval("OUTLET", "U1", 0.0f, 0.0f);
  run.coval("OUTLET", "V1", 0.0f, 0.0f);
  run.coval("OUTLET", "H1", 0.0f, 0.0f);
  for (const char* wall : {"LOWER", "UPPER"}) {
    run.coval(wall, "U1", 1.0f, 0.0f);
    run.coval(wall, "H1", 1.0f, 0.0f);
  }
  return file;
}

// Two runs: the slab of 20 cells along x, then along z (marched slab by slab).
BrxdatFile conduction() {
  BrxdatFile file;
  for (const bool along_z : {false, true}) {
    const int nx = along_z ? 1 : 20;
    const int nz = along_z ? 20 : 1;
    BrxdatRun& run = steady_run(file, along_z ? "1-D conduction with a heat source, z"
                                              : "1-D conduction with a heat source, x",
                                nx, 1, nz);
    run.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0);
    run.set("LSWEEP", along_z ? 2000 : 20).set("RHO1", 1.0).set("ENUL", 1.0);
    // Diffusion and the built-in source only (2 * 5 * 11): no convection, no time term.
    temperature(run, 1.0, 110);
    const float fixflu = run.get_real("FIXFLU");
    run.patch("HEAT", "VOLUME", {.ixl = nx, .izl = nz});
    if (along_z) {
      run.patch("COLDL", "LWALL", {});
      run.patch("COLDH", "HWALL", {.izf = nz, .izl = nz});
    } else {
      run.patch("COLDL", "WWALL", {});
      run.patch("COLDH", "EWALL", {.ixf = nx, .ixl = nx});
    }
    run.coval("HEAT", "H1", fixflu, 1.0f);
    run.coval("COLDL", "H1", 1.0f, 0.0f);
    run.coval("COLDH", "H1", 1.0f, 0.0f);
  }
  return file;
}

BrxdatFile buoyant_cavity() {
  // Ra = g beta dT L^3 / (nu alpha) = 1E4 with g beta = 1, dT = 1, L = 1 and Pr = nu/alpha = 0.71.
  constexpr double kNu = 8.426150e-3;
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Buoyant square cavity, Ra 1E4, Pr 0.71", 40, 40, 1);
  run.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0);
  run.set("LSWEEP", 3000).set("RHO1", 1.0).set("ENUL", kNu);
  flow_variables(run, 0.05);
  temperature(run, 0.71, 15015);
  run.set("USEGRX", true).set("NAMTLX", "NONE");
  run.set("BUOYB", -1.0).set("BUOYE", 0.0).set("DVO1DT", 1.0);
  run.patch("BUOY", "PHASEM", {.ixl = 40, .iyl = 40});
  run.patch("HOT", "WWALL", {.iyl = 40});
  run.patch("COLD", "EWALL", {.ixf = 40, .ixl = 40, .iyl = 40});
  run.patch("BOTTOM", "SWALL", {.ixl = 40});
  run.patch("TOP", "NWALL", {.ixl = 40, .iyf = 40, .iyl = 40});
  run.coval("BUOY", "V1", run.get_real("FIXFLU"), run.get_real("TLPX3"));
  run.coval("HOT", "V1", 1.0f, 0.0f);
  run.coval("HOT", "H1", 1.0f, 0.5f);
  run.coval("COLD", "V1", 1.0f, 0.0f);
  run.coval("COLD", "H1", 1.0f, -0.5f);
  run.coval("BOTTOM", "U1", 1.0f, 0.0f);
  run.coval("TOP", "U1", 1.0f, 0.0f);
  return file;
}

TEST(LaminarExamples, EachCaseIsTheKitsComposition) {
  const std::pair<const char*, BrxdatFile (*)()> cases[] = {{"lid_cavity", [] { return lid_cavity(); }},
                                                            {"plane_channel", plane_channel},
                                                            {"conduction", conduction},
                                                            {"buoyant_cavity", buoyant_cavity}};
  for (const auto& [name, compose] : cases) {
    const std::string dir = std::string(BRAXO_SOURCE_TREE) + "/examples/" + name;
    const std::string path = dir + "/brxdat";
    const std::string text = compose().text();
    if (std::getenv("BRAXO_UPDATE_EXAMPLES") != nullptr)
      std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    EXPECT_EQ(read_text_file(path), text)
        << path << " differs from the kit's composition (BRAXO_UPDATE_EXAMPLES=1 rewrites it)";
  }
}

}  // namespace
}  // namespace braxo::testing_support
