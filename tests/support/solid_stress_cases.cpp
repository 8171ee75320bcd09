// The solid-stress example cases as the case kit composes them.
#include "support/solid_stress_cases.hpp"

#include <string>
#include <utility>

#include "support/laminar_cases.hpp"

namespace braxo::testing_support {

namespace {

constexpr int kP1 = 1, kU1 = 3, kV1 = 5, kTEM1 = 16, kPRPS = 17, kEPSX = 18, kEPST = 19,
              kSTRX = 20, kEPSY = 21, kSTRY = 22;
constexpr double kCell = 0.025;           // bar cell width, m: 40 cells make the 1 m bar
constexpr float kSolidMaterial = 100.0f;  // SOLPRP: the first solid material index

// What every solid-stress case carries: a steady run of nx x ny cells, all solid (PRPS 100) at
// temperature `heating` (TEM1 stored, not solved; TSURR 0), P1 and the displacement `d` (U1 or
// V1) solved, the model's fields stored, nu 0.3, alpha 1E-5 and E the unit of the stresses.
// P1 is relaxed linearly by 0.5: the displacement cells have no false time step, and P1 taken
// whole overshoots (0.7 diverges). The residual references end the run at about 1E-4 of the
// answer: P1's residual is a volume (F1 VOL times a strain, some 1E-5 m3 a cell), the
// displacement's a force over the shear stiffness.
BrxdatRun& solid_run(BrxdatFile& file, const char* title, int nx, int ny, double heating,
                     std::pair<int, const char*> d, double d_resref) {
  BrxdatRun& run = steady_run(file, title, nx, ny, 1);
  run.set("LSWEEP", 2000).set("RHO1", 1.0).set("ENUL", 1.0).set("SELREF", false);
  run.set("NPHI", 25);
  run.variable(kP1, "P1").set("ISLN", 6).set("LITER", 20).set("ENDIT", 1.0e-6).set("IPRN", 14)
      .set("DTFALS", -0.5).set("RESREF", 1.0e-7);
  run.variable(d.first, d.second).set("ISLN", 6).set("LITER", 20).set("ENDIT", 1.0e-6)
      .set("IPRN", 14).set("RESREF", d_resref);
  run.variable(kTEM1, "TEM1").set("ISLN", 2).set("FIINIT", heating).set("IPRN", 14);
  run.variable(kPRPS, "PRPS").set("ISLN", 2).set("FIINIT", static_cast<double>(kSolidMaterial));
  run.set("STRA", true).set("CALSTR", true).set("POISSN", kSolidNu).set("TSURR", 0.0);
  run.named_data("STRAIN", "EXCOLI", 'R', "1.0E-5");
  run.named_data("STRAIN", "STIFFN", 'R', "1.0");
  return run;
}

void store(BrxdatRun& run, std::initializer_list<std::pair<int, const char*>> fields) {
  for (const auto& [n, name] : fields) run.variable(n, name).set("ISLN", 2).set("IPRN", 14);
}

// A bar along x: a clamp cell (U1 held at 0 on its east face, the bar's west end), the bar of
// `cells` cells, `tail` cells after it.
BrxdatRun& bar_run(BrxdatFile& file, const char* title, int cells, int tail, double heating) {
  const int nx = 1 + cells + tail;
  BrxdatRun& run = solid_run(file, title, nx, 1, heating, {kU1, "U1"}, 1.0e-7);
  run.set("XULAST", kCell * nx).set("YVLAST", 1.0).set("ZWLAST", 1.0);
  store(run, {{kEPSX, "EPSX"}, {kEPST, "EPST"}, {kSTRX, "STRX"}});
  run.patch("CLAMPW", "CELL", {});
  run.coval("CLAMPW", "U1", run.get_real("FIXVAL"), 0.0f);
  return run;
}

}  // namespace

BrxdatFile clamped_bar(int n) {
  BrxdatFile file;
  BrxdatRun& run = bar_run(file, "Clamped bar, half heated by 100 K", n, 1, 0.0);
  const int last = n + 1;  // the bar's last cell: U1 there is its east end
  run.patch("CLAMPE", "CELL", {.ixf = last, .ixl = last});
  run.coval("CLAMPE", "U1", run.get_real("FIXVAL"), 0.0f);
  run.patch("HOT", "INIVAL", {.ixf = 2, .ixl = 1 + n / 2});
  run.coval("HOT", "TEM1", 0.0f, static_cast<float>(kSolidHeating));
  return file;
}

BrxdatFile free_bar(int n, int m) {
  BrxdatFile file;
  BrxdatRun& run = bar_run(file, "Bar with a free end, heated by 100 K", n, m, kSolidHeating);
  const int first = n + 2, last = n + 1 + m;
  // The fluid beyond the free end: material 0. Its pressure entry at the CELL patch OPEN acts not
  // at all (P1's sources at a cell patch are R1's); the example keeps it, and the run names it.
  run.patch("FLUID", "INIVAL", {.ixf = first, .ixl = last});
  run.coval("FLUID", "PRPS", 0.0f, 0.0f);
  run.patch("OPEN", "CELL", {.ixf = first, .ixl = last});
  run.coval("OPEN", "P1", run.get_real("FIXVAL"), 0.0f);
  return file;
}

BrxdatFile thick_cylinder(double p, double dt, int n, int m) {
  constexpr double a = 0.1, b = 0.2;
  const double dr = (b - a) / n;
  const int ny = n + 2 * m;
  BrxdatFile file;
  BrxdatRun& run = solid_run(file, "Thick cylinder, bore pressure, heated", 1, ny, dt,
                             {kV1, "V1"}, 1.0e-8);
  run.set("CARTES", false).set("RINNER", a - m * dr);
  run.set("XULAST", 0.1).set("YVLAST", dr * ny).set("ZWLAST", 1.0);
  store(run, {{kEPSX, "EPSX"}, {kEPSY, "EPSY"}, {kEPST, "EPST"}, {kSTRX, "STRX"},
              {kSTRY, "STRY"}});
  // Fluid in the bore and outside the cylinder. The pressure entries p and 0 at the CELL patches
  // act not at all (P1's sources at a cell patch are R1's); the example keeps them, and the run
  // names them.
  const float fixval = run.get_real("FIXVAL");
  run.patch("BORE", "INIVAL", {.iyl = m});
  run.coval("BORE", "PRPS", 0.0f, 0.0f);
  run.patch("OUTSIDE", "INIVAL", {.iyf = ny - m + 1, .iyl = ny});
  run.coval("OUTSIDE", "PRPS", 0.0f, 0.0f);
  run.patch("PBORE", "CELL", {.iyl = m});
  run.coval("PBORE", "P1", fixval, static_cast<float>(p));
  run.patch("POUT", "CELL", {.iyf = ny - m + 1, .iyl = ny});
  run.coval("POUT", "P1", fixval, 0.0f);
  return file;
}

}  // namespace braxo::testing_support
