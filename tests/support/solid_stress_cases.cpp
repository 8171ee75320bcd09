// The solid-stress example cases as the case kit composes them.
#include "support/solid_stress_cases.hpp"

#include <string>

#include "support/laminar_cases.hpp"

namespace braxo::testing_support {

namespace {

constexpr int kP1 = 1, kU1 = 3, kTEM1 = 16, kPRPS = 17, kEPSX = 18, kEPST = 19, kSTRX = 20;
constexpr double kCell = 0.025;      // cell width, m: 40 cells make the 1 m bar
constexpr float kSolidMaterial = 100.0f;  // SOLPRP: the first solid material index

// A bar along x of `cells` cells: one clamp cell at its west end (U1 held at 0 at the clamp's
// east face, the bar's west end), then the bar; `tail` cells after it. Displacements U1,
// P1, the temperature TEM1 (stored, given), the material index PRPS and the model's fields.
BrxdatRun& bar_run(BrxdatFile& file, const char* title, int cells, int tail) {
  const int nx = 1 + cells + tail;
  BrxdatRun& run = steady_run(file, title, nx, 1, 1);
  run.set("XULAST", kCell * nx).set("YVLAST", 1.0).set("ZWLAST", 1.0);
  run.set("LSWEEP", 500).set("RHO1", 1.0).set("ENUL", 1.0);
  run.set("NPHI", 20);
  run.variable(kP1, "P1").set("ISLN", 6).set("LITER", 20).set("ENDIT", 1.0e-6).set("IPRN", 14);
  run.variable(kU1, "U1").set("ISLN", 6).set("LITER", 20).set("ENDIT", 1.0e-6).set("IPRN", 14);
  run.variable(kTEM1, "TEM1").set("ISLN", 2).set("FIINIT", 0.0).set("IPRN", 14);
  run.variable(kPRPS, "PRPS").set("ISLN", 2).set("FIINIT", static_cast<double>(kSolidMaterial));
  for (const auto& [n, name] : {std::pair{kEPSX, "EPSX"}, {kEPST, "EPST"}, {kSTRX, "STRX"}})
    run.variable(n, name).set("ISLN", 2).set("IPRN", 14);
  // The model: Poisson's ratio, strains and stresses at every slab end, the expansion
  // coefficient and the stiffness (E as the unit) by named data.
  run.set("STRA", true).set("CALSTR", true).set("POISSN", kSolidNu).set("TSURR", 0.0);
  run.named_data("STRAIN", "EXCOLI", 'R', "1.0E-5");
  run.named_data("STRAIN", "STIFFN", 'R', "1.0");
  const float fixval = run.get_real("FIXVAL");
  run.patch("CLAMPW", "CELL", {});
  run.coval("CLAMPW", "U1", fixval, 0.0f);
  return run;
}

}  // namespace

BrxdatFile clamped_bar(int n) {
  BrxdatFile file;
  BrxdatRun& run = bar_run(file, "Clamped bar, half heated by 100 K", n, 1);
  const int last = n + 1;  // the bar's last cell; U1 there is its east end
  run.patch("CLAMPE", "CELL", {.ixf = last, .ixl = last});
  run.coval("CLAMPE", "U1", run.get_real("FIXVAL"), 0.0f);
  run.patch("HOT", "INIVAL", {.ixf = 2, .ixl = 1 + n / 2});
  run.coval("HOT", "TEM1", 0.0f, static_cast<float>(kSolidHeating));
  return file;
}

BrxdatFile free_bar(int n, int m) {
  BrxdatFile file;
  BrxdatRun& run = bar_run(file, "Bar with a free end, heated by 100 K", n, m);
  const int first = n + 2, last = n + 1 + m;
  run.variable("TEM1").set("FIINIT", kSolidHeating);
  // The fluid beyond the free end: material 0, pressure held at 0.
  run.patch("FLUID", "INIVAL", {.ixf = first, .ixl = last});
  run.coval("FLUID", "PRPS", 0.0f, 0.0f);
  run.patch("OPEN", "CELL", {.ixf = first, .ixl = last});
  run.coval("OPEN", "P1", run.get_real("FIXVAL"), 0.0f);
  return file;
}

}  // namespace braxo::testing_support
