// The steady laminar example cases of the repository are the kit's own: examples/<case>/brxdat
// holds the run data composed here (BRAXO_UPDATE_EXAMPLES=1 rewrites them). Each case's README
// states its physics and every setting made below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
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
  // As in the cavity: RESFAC/NXNYNZ of the summed flow total, 5E-6 on 2000 cells, above the
  // single-precision floor of the summed residuals.
  run.set("RESFAC", 1.0e-2);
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

// The slab of 20 cells along x (one slab), or along z (marched slab by slab).
void conduction_run(BrxdatFile& file, bool along_z) {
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

// Two runs: along x, then along z.
BrxdatFile conduction() {
  BrxdatFile file;
  for (const bool along_z : {false, true}) conduction_run(file, along_z);
  return file;
}

BrxdatFile buoyant_cavity(int n = 40) {
  // Ra = g beta dT L^3 / (nu alpha) = 1E4 with g beta = 1, dT = 1, L = 1 and Pr = nu/alpha = 0.71.
  constexpr double kNu = 8.426150e-3;
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Buoyant square cavity, Ra 1E4, Pr 0.71", n, n, 1);
  run.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0);
  run.set("LSWEEP", 3000).set("RHO1", 1.0).set("ENUL", kNu);
  // As in the lid cavity: RESFAC/NXNYNZ of the summed flow total, above the single-precision
  // floor of the summed residuals.
  run.set("RESFAC", 1.0e-2);
  flow_variables(run, 0.05);
  temperature(run, 0.71, 15015);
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

TEST(LaminarExamples, EachCaseIsTheKitsComposition) {
  const std::pair<const char*, BrxdatFile (*)()> cases[] = {{"lid_cavity", [] { return lid_cavity(); }},
                                                            {"plane_channel", plane_channel},
                                                            {"conduction", conduction},
                                                            {"buoyant_cavity", [] { return buoyant_cavity(); }}};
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

// A run of the composed file in a fresh case directory; the fields dumped at its end, read back
// at their stored positions, and the sweep number of its last print.
struct CaseResult {
  int nx = 0, ny = 0, nz = 0;
  std::map<std::string, std::vector<float>> fields;  // by name; index (IZ-1)*NXNY + (IX-1)*NY + IY-1
  int last_sweep = 0;
  std::string print_out;
};

CaseResult run_case(const BrxdatFile& file) {
  CaseDirectory dir;
  dir.write_brxdat(file);
  const SolverRun run = run_solver(dir, 60);
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  CaseResult r;
  r.print_out = dir.read_file("result");
  // The last "SWEEP NO=" of the print-out is the sweep that ended the run.
  for (size_t at = r.print_out.find("SWEEP NO="); at != std::string::npos;
       at = r.print_out.find("SWEEP NO=", at + 1))
    r.last_sweep = std::atoi(r.print_out.c_str() + at + 9);
  // The text field file, read independently of the solver's reader: title, flags, two lines of
  // integers (NX NY NZ NPHI ...), a line of reals, the names, the face coordinates; then the
  // dump flags and, slab by slab, one block of 6E13.6 lines per dumped variable.
  const std::vector<std::string> lines = dir.read_lines(dir.settings().dump_file());
  if (lines.size() < 6) {
    ADD_FAILURE() << "no field file";
    return r;
  }
  std::istringstream counts(lines[2]);
  int nphi = 0;
  counts >> r.nx >> r.ny >> r.nz >> nphi;
  std::vector<std::string> names;
  for (int n = 0; n < nphi; ++n) names.push_back(lines[5].substr(static_cast<size_t>(4 * n), 4));
  for (auto& name : names) name.erase(name.find_last_not_of(' ') + 1);
  const int per_block = (r.nx * r.ny + 5) / 6;
  size_t at = 6 + static_cast<size_t>((r.nx + 5) / 6 + (r.ny + 5) / 6 + (r.nz + 5) / 6);
  auto is_flags = [](const std::string& l) {
    return !l.empty() && l.find_first_not_of("TF") == std::string::npos;
  };
  while (at < lines.size() && !is_flags(lines[at])) ++at;
  if (at >= lines.size()) {
    ADD_FAILURE() << "no dump flags in the field file";
    return r;
  }
  const std::string flags = lines[at++];
  for (int iz = 1; iz <= r.nz; ++iz) {
    for (int n = 0; n < nphi && n < static_cast<int>(flags.size()); ++n) {
      if (flags[static_cast<size_t>(n)] != 'T') continue;
      std::vector<float>& f = r.fields[names[static_cast<size_t>(n)]];
      for (int k = 0; k < per_block && at < lines.size(); ++k, ++at)
        for (size_t c = 0; c + 13 <= lines[at].size(); c += 13)
          f.push_back(std::stof(lines[at].substr(c, 13)));
    }
  }
  return r;
}

// The 1-D conduction runs against the finite-volume closed form (the README derives it): the
// discrete equations are solved to the residual test, so the only error is that of the solution
// tolerance and single precision. RESFAC 1E-5 of the summed source leaves a few 1E-6 of the
// 0.125 maximum; 1E-5 absolute (8E-5 relative) is that with margin.
TEST(LaminarExamples, ConductionMatchesTheFiniteVolumeClosedForm) {
  for (const bool along_z : {false, true}) {
    BrxdatFile file;
    conduction_run(file, along_z);
    const CaseResult r = run_case(file);
    const int lsweep = along_z ? 2000 : 20;
    EXPECT_GT(r.last_sweep, 0);
    EXPECT_LT(r.last_sweep, lsweep) << "not converged, along_z " << along_z;
    const std::vector<float>& h = r.fields.at("H1");
    ASSERT_EQ(h.size(), 20u);
    const double d = 0.05;
    for (int i = 1; i <= 20; ++i) {
      const double x = (i - 0.5) * d;
      const double exact = 0.5 * (x * (1.0 - x) + d * d / 4.0);
      EXPECT_NEAR(h[static_cast<size_t>(i - 1)], exact, 1.0e-5) << "cell " << i << " z " << along_z;
    }
    EXPECT_NE(r.print_out.find("Nett source of H1   at patch named: HEAT     = 1.000000E+00"),
              std::string::npos);
  }
}

// Linear interpolation in a table of increasing positions.
double interpolate(const std::vector<double>& at, const std::vector<double>& value, double x) {
  for (size_t k = 0; k + 1 < at.size(); ++k)
    if (at[k] <= x && x <= at[k + 1])
      return value[k] + (x - at[k]) / (at[k + 1] - at[k]) * (value[k + 1] - value[k]);
  return value.back();
}

// The cavity at Re 100 on 32 x 32 against the centreline tables of Ghia, Ghia and Shin (1982):
// U1 on x = 0.5 (the east faces of column NX/2), V1 on y = 0.5 (the north faces of row NY/2),
// read at their staggered positions, the walls added as end points.
// Tolerance: the largest deviation from the tables is 0.0108 on 64 x 64 and 0.0221 on 32 x 32:
// it halves with the cell size, as first-order upwinding should, so the 32 x 32 error is that
// pair's estimate, 2 x 0.011 = 0.022; with the tables' own error of a few 1E-3, 0.03.
TEST(LaminarExamples, LidCavityMatchesTheRe100CentrelineTables) {
  const CaseResult r = run_case(lid_cavity(32));
  EXPECT_GT(r.last_sweep, 0);
  EXPECT_LT(r.last_sweep, 3000) << "not converged";
  const int n = 32;
  ASSERT_EQ(r.fields.at("U1").size(), static_cast<size_t>(n * n));
  ASSERT_EQ(r.fields.at("V1").size(), static_cast<size_t>(n * n));
  std::vector<double> pos{0.0}, u{0.0}, v{0.0};
  for (int j = 1; j <= n; ++j) {
    pos.push_back((j - 0.5) / n);
    u.push_back(r.fields.at("U1")[static_cast<size_t>((n / 2 - 1) * n + j - 1)]);
    v.push_back(r.fields.at("V1")[static_cast<size_t>((j - 1) * n + n / 2 - 1)]);
  }
  pos.push_back(1.0);
  u.push_back(1.0);
  v.push_back(0.0);
  const std::pair<double, double> u_table[] = {
      {0.9766, 0.84123}, {0.9688, 0.78871}, {0.9609, 0.73722}, {0.9531, 0.68717},
      {0.8516, 0.23151}, {0.7344, 0.00332}, {0.6172, -0.13641}, {0.5000, -0.20581},
      {0.4531, -0.21090}, {0.2813, -0.15662}, {0.1719, -0.10150}, {0.1016, -0.06434},
      {0.0703, -0.04775}, {0.0625, -0.04192}, {0.0547, -0.03717}};
  const std::pair<double, double> v_table[] = {
      {0.9688, -0.05906}, {0.9609, -0.07391}, {0.9531, -0.08864}, {0.9453, -0.10313},
      {0.9063, -0.16914}, {0.8594, -0.22445}, {0.8047, -0.24533}, {0.5000, 0.05454},
      {0.2344, 0.17527}, {0.2266, 0.17507}, {0.1563, 0.16077}, {0.0938, 0.12317},
      {0.0781, 0.10890}, {0.0703, 0.10091}, {0.0625, 0.09233}};
  for (const auto& [y, expected] : u_table)
    EXPECT_NEAR(interpolate(pos, u, y), expected, 0.03) << "U1 at y " << y;
  for (const auto& [x, expected] : v_table)
    EXPECT_NEAR(interpolate(pos, v, x), expected, 0.03) << "V1 at x " << x;
}

// The buoyant cavity at Ra 1E4 on 20 x 20 against de Vahl Davis (1983): the mean Nusselt number
// from the printed nett H1 source of the hot wall (the wall is 1 m high and 1 m deep, dT = 1,
// k = rho cp nu / Pr), equal and opposite at the cold wall; the largest U1 on x = 0.5 and V1 on
// y = 0.5 in units of alpha / L.
// Tolerance, from the 20 x 20 / 40 x 40 pair (first-order upwinding: the error of the coarse grid
// is about twice the difference of the two): Nu 2.3295 / 2.2705, estimated 20 x 20 error 0.12,
// bound 0.15; u_max 16.094 / 16.073, estimate 0.04, bound 0.5 as the maximum is sampled at cell
// centres 1/20 apart; v_max 19.014 / 19.292, estimate 0.56, bound 1.0 for the same sampling.
TEST(LaminarExamples, BuoyantCavityMatchesTheRa1E4Benchmark) {
  const int n = 20;
  const CaseResult r = run_case(buoyant_cavity(n));
  EXPECT_GT(r.last_sweep, 0);
  EXPECT_LT(r.last_sweep, 3000) << "not converged";
  auto nett = [&r](const std::string& patch) {
    const std::string key = "Nett source of H1   at patch named: " + patch;
    const size_t at = r.print_out.rfind(key);
    EXPECT_NE(at, std::string::npos) << patch;
    return at == std::string::npos ? 0.0
                                   : std::atof(r.print_out.c_str() + r.print_out.find('=', at) + 1);
  };
  constexpr double kNu = 8.426150e-3, kPr = 0.71, kAlpha = kNu / kPr;
  const double hot = nett("HOT"), cold = nett("COLD");
  EXPECT_NEAR(hot + cold, 0.0, 1.0e-4 * hot) << "energy balance";
  const double nusselt = hot / kAlpha;  // q L / (k dT) with rho = cp = L = dT = 1
  EXPECT_NEAR(nusselt, 2.243, 0.15) << "Nu";
  double u_max = 0.0, v_max = 0.0;
  for (int j = 1; j <= n; ++j) {
    u_max = std::max<double>(u_max, r.fields.at("U1")[static_cast<size_t>((n / 2 - 1) * n + j - 1)]);
    v_max = std::max<double>(v_max, r.fields.at("V1")[static_cast<size_t>((j - 1) * n + n / 2 - 1)]);
  }
  EXPECT_NEAR(u_max / kAlpha, 16.178, 0.5) << "u_max";
  EXPECT_NEAR(v_max / kAlpha, 19.617, 1.0) << "v_max";
}

}  // namespace
}  // namespace braxo::testing_support
