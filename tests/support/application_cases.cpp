// The cases of the application modules as the case kit composes them.
#include "support/application_cases.hpp"

#include "support/laminar_cases.hpp"

namespace braxo::testing_support {

BrxdatFile electrolytic_column(bool flow) {
  constexpr int nx = 4, nz = 6;
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Electrolytic column", nx, 1, nz);
  run.set("XULAST", 0.4).set("YVLAST", 0.1).set("ZWLAST", 0.12);
  run.set("LSWEEP", flow ? 400 : 300).set("RHO1", 1500.0).set("ENUL", 1.0e-3).set("CP1", 1.0);
  run.set("USEGRX", true).set("NAMTLX", "TRMO");
  run.set("NPHI", 30);
  const float tlpx = run.get_real("TLPX");
  const float fixflu = run.get_real("FIXFLU");
  // The potential: solved whole-field (5) with the harmonic mean of the exchange coefficients
  // (13); PRNDTL -TLPX hands the conductivities to the module.
  run.variable(16, "EPOT").set("ISLN", 390).set("LITER", 200).set("ENDIT", 1.0e-6)
      .set("PRNDTL", static_cast<double>(-tlpx)).set("IPRN", 14).set("ITERMS", 10);
  const char* stored[] = {"CPOR", "HI", "JX", "JY", "JZ", "BX", "BY", "BZ", "FX", "FY", "FZ"};
  int n = 17;
  for (const char* name : stored) run.variable(n++, name).set("ISLN", 2).set("IPRN", 14);
  run.variable(28, "PRPS").set("ISLN", 2).set("FIINIT", 51.0);
  run.set("PRPS", 28);
  // The module's settings: layers, densities, conductivities, current, potential, field.
  run.set_word("IG", 1, 2).set_word("IG", 2, 4).set_word("IG", 6, nz).set_word("IG", 3, 1000)
      .set_word("IG", 4, 100000).set_word("IG", 5, 31).set_word("IG", 10, 32);
  run.set_word("CG", 1, "magf").set_word("CG", 4, "iano");
  run.set_word("RG", 1, 2300.0).set_word("RG", 2, 2100.0).set_word("RG", 3, 1500.0);
  run.set_word("RG", 4, 3.3e6).set_word("RG", 5, 250.0).set_word("RG", 6, 2.0e4);
  run.set_word("RG", 20, 2100.0).set_word("RG", 21, 1.0).set_word("RG", 23, 1.2)
      .set_word("RG", 24, 1.0e-3);
  run.set_word("RG", 9, -8000.0).set_word("RG", 22, 1.3).set_word("RG", 15, 1.0);
  // A junction drop of 1E-6 V puts the module's own face conductivities into the equation (the
  // assembly gives solid anode cells no conductance); it changes the drop by some 1E-6.
  run.set_word("RG", 30, 1.0e-6);
  run.set_word("RG", 18, 1.0e-3).set_word("RG", 19, 1.0e-3);
  // The initial fields the module sets at group 11: every slab of the column.
  run.patch("INITIAL", "INIVAL", {.ixl = nx, .izl = nz});
  for (const char* name : {"HI", "PRPS", "JZ", "BX", "BY", "BZ"})
    run.coval("INITIAL", name, 0.0f, tlpx);
  run.patch("CATHCURR", "LOW", {.ixl = nx});
  run.coval("CATHCURR", "EPOT", fixflu, tlpx);
  run.patch("ANOPTNTL", "HIGH", {.ixl = nx, .izf = nz, .izl = nz});
  run.coval("ANOPTNTL", "EPOT", tlpx, tlpx);
  if (flow) {
    // The pressure correction over the whole field (slab by slab it does not reach the other
    // slabs within a sweep). Residual references of their own: a fluid at rest has no flow to
    // scale them by; EPOT's is 3E-4 of the 320 A through the column, above the single-precision
    // floor of its residuals (the metal's conductances times the rounding of EPOT).
    run.set("SELREF", false);
    run.variable(1, "P1").set("ISLN", 30).set("LITER", 50).set("ENDIT", 1.0e-3).set("IPRN", 14)
        .set("RESREF", 1.0e-6);
    run.variable(3, "U1").set("ISLN", 6).set("LITER", 10).set("DTFALS", 0.1).set("IPRN", 14)
        .set("RESREF", 1.0e-5);
    run.variable(7, "W1").set("ISLN", 6).set("LITER", 10).set("DTFALS", 0.1).set("IPRN", 14)
        .set("RESREF", 1.0e-5);
    run.variable("EPOT").set("RESREF", 0.1);
    run.patch("LORENTZ", "VOLUME", {.ixl = nx, .izl = nz});
    run.coval("LORENTZ", "U1", fixflu, tlpx);
    run.coval("LORENTZ", "W1", fixflu, tlpx);
  }
  return file;
}

CaseFiles electrolytic_column_files() {
  return {
      // Density, viscosity, specific heat, conductivity, the two derivatives.
      {"props", "* Metal, bath and carbon anode\n51 2300.0 1.0E-3 1.0 3.3E6 0.0 0.0\n"
                "52 2100.0 1.0E-3 1.0 250.0 0.0 0.0\n100 1500.0 1.0E-3 1.0 2.0E4 0.0 0.0\n"
                "ENDPROP\n"},
      {"iano", "1 1 1 1\n"},
      // Four column records of (BX, BY, BZ), in units 1E4 times the field's: BY = 0.01 T.
      {"magf", "0 100 0\n0 100 0\n0 100 0\n0 100 0\n"},
  };
}

}  // namespace braxo::testing_support
