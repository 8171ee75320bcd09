// The cases of the special models as the case kit composes them.
#include "support/builtin_cases.hpp"

#include <cstdio>
#include <string>

#include "support/laminar_cases.hpp"

namespace braxo::testing_support {

namespace {

// A named-data value text for a real, exactly as the reader gets it back.
std::string real_text(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.7E", v);
  return text;
}

}  // namespace

BrxdatFile plate_drop(PlateLaw law, double speed) {
  constexpr int nx = 20, ny = 4;
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Plane channel with a pressure-drop plate", nx, ny, 1);
  run.set("XULAST", 1.0).set("YVLAST", 0.1).set("ZWLAST", 1.0);
  run.set("LSWEEP", 400).set("RHO1", 1.2).set("ENUL", 1.0e-5);
  // Residual references of their own, the figures of 1E-5 of the inflows of mass (rho U H) and
  // momentum (rho U^2 H) per metre of depth; P1's residual sum is a volume flow, so its reference
  // is 1.2E-5 of the volume inflow U H. The references formed from the equations' own terms
  // vanish in a uniform flow.
  run.set("SELREF", false);
  const double mass = 1.2 * speed * 0.1, momentum = mass * speed;
  run.set("NPHI", 15);
  run.variable(1, "P1").set("ISLN", 6).set("LITER", 50).set("ENDIT", 1.0e-3).set("IPRN", 14)
      .set("RESREF", 1.0e-5 * mass);
  run.variable(3, "U1").set("ISLN", 6).set("LITER", 10).set("DTFALS", 0.2).set("IPRN", 14)
      .set("FIINIT", speed).set("RESREF", 1.0e-5 * momentum);
  run.variable(5, "V1").set("ISLN", 6).set("LITER", 10).set("DTFALS", 0.2).set("IPRN", 14)
      .set("RESREF", 1.0e-5 * momentum);
  run.variable(9, "R1");
  const float fixflu = run.get_real("FIXFLU");
  run.patch("INLET", "WEST", {.iyl = ny});
  run.patch("OUTLET", "EAST", {.ixf = nx, .ixl = nx, .iyl = ny});
  run.coval("INLET", "R1", fixflu, static_cast<float>(1.2 * speed));
  run.coval("INLET", "U1", 0.0f, static_cast<float>(speed));
  run.coval("INLET", "V1", 0.0f, 0.0f);
  run.coval("OUTLET", "R1", 1000.0f, 0.0f);
  run.coval("OUTLET", "U1", 0.0f, 0.0f);
  run.coval("OUTLET", "V1", 0.0f, 0.0f);
  // The thin plate across the channel at the east faces of column 10; its pressure-drop patch
  // PPD*A takes the law of PDROP_LAW as its U1 coefficient.
  run.patch("PLT*A", "EWALL", {.ixf = 10, .ixl = 10, .iyl = ny});
  run.named_data("POROSITY", "PLT*A", 'R', "1.0");
  run.named_data("ROUGHNESS", "PLT*A", 'R', "0.0");
  const bool quadratic = law == PlateLaw::quadratic;
  run.named_data("PDROP_LAW", "PLT*A", 'R', real_text(run.get_real(quadratic ? "TLPX2" : "TLPX1")));
  run.named_data("PDROP_COE", "PLT*A", 'R', quadratic ? "2.0" : "3.0");
  if (!quadratic) run.named_data("PDROP_PWR", "PLT*A", 'R', "1.5");
  return file;
}

BrxdatFile thin_plate(bool porous) {
  constexpr int nx = 20;
  constexpr int kPrps = 17;  // a named variable above 15
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Conduction across a thin plate", nx, 1, 1);
  run.set("XULAST", 0.2).set("YVLAST", 1.0).set("ZWLAST", 1.0);
  run.set("RHO1", 1.0).set("ENUL", 1.0).set("CP1", 1.0).set("LSWEEP", 1000);
  run.set("NPHI", kPrps).set("PRPS", kPrps);
  // Diffusion of H1 only (2 * 5 * 11: source, diffusion, first phase): the fluid is still. The
  // plate cuts the face's link through the harmonic mean of the conductances (ISLN 6 * 13): the
  // arithmetic mean of a scalar's link ignores the cut, and the fluid would conduct there too.
  run.variable(14, "H1").set("ISLN", 78).set("LITER", 20).set("PRNDTL", 1.0).set("IPRN", 14)
      .set("ITERMS", 110);
  // The materials field is stored so that the plate keeps its PRPS COVAL; the fluid has none.
  run.variable(kPrps, "PRPS").set("ISLN", 2);
  run.patch("HOT", "WWALL", {});
  run.patch("COLD", "EWALL", {.ixf = nx, .ixl = nx});
  run.coval("HOT", "H1", 1.0f, 400.0f);
  run.coval("COLD", "H1", 1.0f, 300.0f);
  run.patch("PLT*A", "EWALL", {.ixf = 10, .ixl = 10});
  run.coval("PLT*A", "PRPS", 50.0f, 0.01f);
  run.named_data("ROUGHNESS", "PLT*A", 'R', "0.0");
  if (porous) run.named_data("POROSITY", "PLT*A", 'R', "1.0");
  run.named_data("MATERIAL", "50", 'L', "T");
  return file;
}

CaseFiles thin_plate_files() {
  // Density, viscosity, specific heat, conductivity, the two derivatives.
  return {{"props", "* The plate's material\n50 1000.0 1.0E-3 1.0 0.05 0.0 0.0\nENDPROP\n"}};
}

BrxdatFile parabolic_march(int nz, int idispa, bool marched) {
  BrxdatFile file;
  conduction_run(file, false);
  BrxdatRun& run = file.run(1);
  run.title("Parabolic march of a heated slab");
  run.set("NZ", nz).set("IZPRL", nz).set("IOPTN", 8).set("PARAB", true);
  run.variable(7, "W1").set("ISLN", 2).set("FIINIT", 0.1);
  run.set("USEGRX", true).set("NAMTLX", "NONE").set("IDISPA", idispa);
  if (marched) run.set("AZDZ", static_cast<double>(run.get_real("TLPX1"))).set("DZW1", 0.05);
  return file;
}

BrxdatFile transient_slab(const std::vector<double>& ends) {
  BrxdatFile file = conduction_transient(false, ends);
  file.run(1).set("USEGRX", true).set("NAMTLX", "NONE").set("IDISPA", 1);
  return file;
}

}  // namespace braxo::testing_support
