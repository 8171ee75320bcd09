// The convection cases as the case kit composes them.
#include "support/convection_cases.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "support/laminar_cases.hpp"

namespace braxo::testing_support {

double advection_profile(double x) {
  const double s = std::clamp((x - 0.1) / 0.8, 0.0, 1.0);
  return s * s * s * (10.0 - 15.0 * s + 6.0 * s * s);
}

namespace {

// H1 convected only (convection 3 x first phase 11; the built-in source would ask for the
// generation function) through stored, unsolved
// velocities; the scheme (1..17) on a HOCS patch over the whole grid.
BrxdatRun& convection_run(BrxdatFile& file, const char* title, int nx, int ny, int scheme) {
  BrxdatRun& run = steady_run(file, title, nx, ny, 1);
  run.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0);
  run.set("RHO1", 1.0).set("ENUL", 1.0).set("LSWEEP", 400);
  run.set("NPHI", 15);
  run.variable(1, "P1").set("ISLN", 2);
  run.variable(3, "U1").set("ISLN", 2);
  run.variable(5, "V1").set("ISLN", 2);
  run.variable(9, "R1");
  run.set("CP1", 1.0);
  run.variable(14, "H1").set("ISLN", 6).set("LITER", 20).set("IPRN", 14).set("ITERMS", 33);
  if (scheme > 0) {
    run.set("USEGRX", true).set("NAMTLX", "NONE");
    run.patch("HOCS", "CELL", {.ixl = nx, .iyl = ny});
    const float tlpx = run.get_real(scheme <= 5 ? "TLPX1" : "TLPX");
    run.coval("HOCS", "H1", run.get_real("FIXFLU"), tlpx);
    char value[8];
    std::snprintf(value, sizeof value, "%d", scheme);
    run.named_data("SCHEME", "INLCS014", 'I', value);
  }
  return run;
}

}  // namespace

BrxdatFile advection_row(int n, int scheme, bool mirrored) {
  BrxdatFile file;
  BrxdatRun& run = convection_run(file, "Convection along a row of cells", n, 1, scheme);
  const float u = mirrored ? -1.0f : 1.0f;
  run.variable("U1").set("FIINIT", static_cast<double>(u));
  const float fixflu = run.get_real("FIXFLU");
  // The flow enters through the first cell's outer face: mass 1 carrying H1 = 0.
  const int in = mirrored ? n : 1;
  run.patch("INLET", mirrored ? "EAST" : "WEST", {.ixf = in, .ixl = in});
  run.coval("INLET", "R1", fixflu, 1.0f);
  run.coval("INLET", "H1", 0.0f, 0.0f);  // the profile where the flow enters
  const double h = 1.0 / n;
  for (int i = 1; i <= n; ++i) {
    const double xw = (i - 1) * h, xe = i * h;
    // Mirrored, the profile is f(1 - x) and the flow runs from east to west.
    const double fw = mirrored ? advection_profile(1.0 - xe) : advection_profile(xw);
    const double fe = mirrored ? advection_profile(1.0 - xw) : advection_profile(xe);
    const double s = fe - fw;  // mass flux 1 times the rise of the profile across the cell
    if (s == 0.0) continue;
    const std::string name = "S" + std::to_string(i);
    run.patch(name, "CELL", {.ixf = i, .ixl = i});
    run.coval(name, "H1", fixflu, static_cast<float>(s));
  }
  return file;
}

BrxdatFile skewed_advection(int n, int scheme, int run_x, int rise_y) {
  BrxdatFile file;
  const double a = std::atan2(static_cast<double>(rise_y), static_cast<double>(run_x));
  const std::string title = "Skewed step " + std::to_string(run_x) + ":" +
                            std::to_string(rise_y) + ", scheme " + std::to_string(scheme);
  BrxdatRun& run = convection_run(file, title.c_str(), n, n, scheme);
  // The limiters with a kink (SMART, MC) leave the corrections cycling above 1E-4 of the flow
  // total; 1E-3 ends the smooth ones' sweeps (van Leer on 40 x 40: under 100).
  run.set("RESFAC", 1.0e-3);
  const float u = static_cast<float>(std::cos(a)), v = static_cast<float>(std::sin(a));
  run.variable("U1").set("FIINIT", static_cast<double>(u));
  run.variable("V1").set("FIINIT", static_cast<double>(v));
  const float fixflu = run.get_real("FIXFLU");
  // Inflow: the west side (H1 = 0) and the south side (H1 = 1).
  run.patch("WIN", "WEST", {.iyl = n});
  run.patch("SIN", "SOUTH", {.ixl = n});
  run.coval("WIN", "R1", fixflu, u);
  run.coval("WIN", "H1", 0.0f, 0.0f);
  run.coval("SIN", "R1", fixflu, v);
  run.coval("SIN", "H1", 0.0f, 1.0f);
  return file;
}

BrxdatFile skewed_advection_example() {
  BrxdatFile file = skewed_advection(40, 11, 1, 1);
  BrxdatFile second = skewed_advection(40, 11, 2, 1);
  file.add_run(second.run(1));
  return file;
}

BrxdatFile radial_nozzle(int n) {
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Radial nozzle", 1, n, 1);
  run.set("CARTES", false).set("RINNER", 0.4945).set("XULAST", 0.1).set("YVLAST", 0.5055);
  run.set("ZWLAST", 1.0).set("LSWEEP", 2000).set("RESFAC", 1.0e-3);
  run.set("NPHI", 18);
  run.variable(1, "P1").set("ISLN", 6).set("LITER", 50).set("ENDIT", 1.0e-3).set("IPRN", 14);
  run.variable(5, "V1").set("ISLN", 6).set("LITER", 10).set("DTFALS", 1.0e-3).set("IPRN", 14);
  run.variable(9, "R1");
  run.variable(16, "MACH").set("ISLN", 2);
  run.variable(17, "PTOT").set("ISLN", 2);
  run.variable(18, "VABS").set("ISLN", 2);
  // Isentropic air from rest at 1E5 Pa and 1.2 kg/m3: rho = A*p**(1/1.4).
  const double gamma = 1.4, p0 = 1.0e5, rho0 = 1.2;
  run.set("PRESS0", p0).set("RHO1", static_cast<double>(run.get_real("TLPX3")));
  run.set("RHO1A", rho0 / std::pow(p0, 1.0 / gamma)).set("RHO1B", 1.0 / gamma).set("RHO1C", 0.0);
  run.set("ENUL", 1.0e-6).set("COMPRS", true).set("USEGRX", true).set("NAMTLX", "NONE");
  // Mach 0.25 at the outer radius.
  const double m = 0.25, t = 1.0 / (1.0 + 0.5 * (gamma - 1.0) * m * m);
  const double a = std::sqrt(gamma * p0 / rho0 * t), rho = rho0 * std::pow(t, 1.0 / (gamma - 1.0));
  const double v = m * a;
  const float fixflu = run.get_real("FIXFLU");
  run.variable("V1").set("FIINIT", -v);
  run.variable("P1").set("FIINIT", 0.0);
  run.patch("INLET", "NORTH", {.iyf = n, .iyl = n});
  run.coval("INLET", "R1", fixflu, static_cast<float>(rho * v));
  run.coval("INLET", "V1", 0.0f, static_cast<float>(-v));
  run.patch("OUTLET", "SOUTH", {});
  const double p_exit = p0 * std::pow(1.0 + 0.5 * (gamma - 1.0) * 0.6 * 0.6, -gamma / (gamma - 1.0));
  // The outflow's static pressure that of Mach 0.6 in the same flow.
  run.coval("OUTLET", "R1", 1.0f, static_cast<float>(p_exit - p0));
  run.coval("OUTLET", "V1", 0.0f, 0.0f);
  return file;
}

}  // namespace braxo::testing_support
