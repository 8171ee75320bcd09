// The kinetics-library interface's cases as the case kit composes them.
#include "support/kinetics_cases.hpp"

#include <array>
#include <utility>

#include "chemlib/kinetics/parameter_forms.hpp"
#include "support/example_files.hpp"
#include "support/laminar_cases.hpp"

namespace braxo::testing_support {
namespace {

namespace kt = kinetics_testing;
using kt::reaction;

// Composes the hydrogen-air test cases: a reaction mechanism serialised to the link file, and two
// run files, a closed cell igniting and a channel with inflow, that solve species and temperature
// with it. One species order ties everything together: these one-based numbers, the mechanism's
// species list, the mass-fraction vectors and the name arrays that become variables 16 to 24 must
// change together. The case writer and the example check take the link file from the same
// function, so a run and its stored example use one mechanism.
enum Species : int32_t { H2 = 1, O2, H2O, H, O, OH, HO2, H2O2, N2 };

// E in cal/mol as published, as E/R in K.
double kelvin(double calories) { return calories / 1.98720425864083; }

}  // namespace

// Reactions are known by their one-based place in the list, which the fall-off and third-body
// tables refer to. Nothing is cached, so each call builds the mechanism afresh.
kinetics_testing::Mechanism h2_air_mechanism() {
  kt::Mechanism m;
  // This order fixes the columns of the atom counts below: H2O is {2, 1, 0}, and its mass is 2 x
  // 1.00797 + 15.9994 = 18.01534. A changed atomic mass has to be carried into the species masses
  // by hand.
  m.elements = {{"H", 1.00797}, {"O", 15.9994}, {"N", 14.0067}};
  m.species = {{"H2", {2, 0, 0}, 2.01594, kt::H2_FIT},     {"O2", {0, 2, 0}, 31.9988, kt::O2_FIT},
               {"H2O", {2, 1, 0}, 18.01534, kt::H2O_FIT},  {"H", {1, 0, 0}, 1.00797, kt::H_FIT},
               {"O", {0, 1, 0}, 15.9994, kt::O_FIT},       {"OH", {1, 1, 0}, 17.00737, kt::OH_FIT},
               {"HO2", {1, 2, 0}, 33.00677, kt::HO2_FIT},  {"H2O2", {2, 2, 0}, 34.01474, kt::H2O2_FIT},
               {"N2", {0, 0, 2}, 28.0134, kt::N2_FIT}};
  // Only the third coefficient is converted: 16599 cal/mol becomes about 8353 K. Negative
  // activation energies pass through with their sign.
  const auto arr = [](double a, double b, double e) { return std::array<double, 3>{a, b, kelvin(e)}; };
  // Reactants carry negative coefficients and products positive ones. Entries 14 and 15 are the
  // same reaction with two rate expressions, so neither is a stray copy to be removed.
  m.reactions = {
      reaction(4, arr(3.547e15, -0.406, 16599.0), {{-1, H}, {-1, O2}}, {{1, O}, {1, OH}}),
      reaction(4, arr(0.508e5, 2.67, 6290.0), {{-1, O}, {-1, H2}}, {{1, H}, {1, OH}}),
      reaction(4, arr(0.216e9, 1.51, 3430.0), {{-1, H2}, {-1, OH}}, {{1, H2O}, {1, H}}),
      reaction(3, arr(2.97e6, 2.02, 13400.0), {{-1, O}, {-1, H2O}}, {{2, OH}}),
      reaction(2, arr(4.577e19, -1.40, 104380.0), {{-1, H2}}, {{2, H}}),
      reaction(2, arr(6.165e15, -0.50, 0.0), {{-2, O}}, {{1, O2}}),
      reaction(3, arr(4.714e18, -1.00, 0.0), {{-1, O}, {-1, H}}, {{1, OH}}),
      reaction(3, arr(3.800e22, -2.00, 0.0), {{-1, H}, {-1, OH}}, {{1, H2O}}),
      reaction(3, arr(1.475e12, 0.60, 0.0), {{-1, H}, {-1, O2}}, {{1, HO2}}),
      reaction(4, arr(1.66e13, 0.0, 823.0), {{-1, HO2}, {-1, H}}, {{1, H2}, {1, O2}}),
      reaction(3, arr(7.079e13, 0.0, 295.0), {{-1, HO2}, {-1, H}}, {{2, OH}}),
      reaction(4, arr(0.325e14, 0.0, 0.0), {{-1, HO2}, {-1, O}}, {{1, O2}, {1, OH}}),
      reaction(4, arr(2.890e13, 0.0, -497.0), {{-1, HO2}, {-1, OH}}, {{1, H2O}, {1, O2}}),
      reaction(3, arr(4.200e14, 0.0, 11982.0), {{-2, HO2}}, {{1, H2O2}, {1, O2}}),
      reaction(3, arr(1.300e11, 0.0, -1629.3), {{-2, HO2}}, {{1, H2O2}, {1, O2}}),
      reaction(3, arr(2.951e14, 0.0, 48430.0), {{-1, H2O2}}, {{2, OH}}),
      reaction(4, arr(0.241e14, 0.0, 3970.0), {{-1, H2O2}, {-1, H}}, {{1, H2O}, {1, OH}}),
      reaction(4, arr(0.482e14, 0.0, 7950.0), {{-1, H2O2}, {-1, H}}, {{1, HO2}, {1, H2}}),
      reaction(4, arr(9.550e6, 2.0, 3970.0), {{-1, H2O2}, {-1, O}}, {{1, OH}, {1, HO2}}),
      reaction(4, arr(1.000e12, 0.0, 0.0), {{-1, H2O2}, {-1, OH}}, {{1, HO2}, {1, H2O}}),
      reaction(4, arr(5.800e14, 0.0, 9557.0), {{-1, H2O2}, {-1, OH}}, {{1, HO2}, {1, H2O}})};
  // Fall-off (Troe, three parameters: alpha, T***, T*) with the mixture as bath.
  m.fall_off = {{9, kinetics::TROE_THREE_FORM, 0, {6.366e20, -1.72, kelvin(524.8), 0.8, 1.0e-30, 1.0e30}},
                {16, kinetics::TROE_THREE_FORM, 0, {1.202e17, 0.0, kelvin(45500.0), 0.5, 1.0e-30, 1.0e30}}};
  // The leading numbers are places in the reaction list: 5 to 8 are the dissociation and
  // recombination steps, 9 and 16 the two fall-off reactions. Inserting or moving a reaction means
  // renumbering both tables.
  m.third_body = {{5, {{H2, 2.5}, {H2O, 12.0}}},  {6, {{H2, 2.5}, {H2O, 12.0}}},
                  {7, {{H2, 2.5}, {H2O, 12.0}}},  {8, {{H2, 2.5}, {H2O, 12.0}}},
                  {9, {{H2, 2.0}, {H2O, 11.0}, {O2, 0.78}}}, {16, {{H2, 2.5}, {H2O, 12.0}}}};
  return m;
}

std::string h2_air_link_file() {
  const std::vector<uint8_t> bytes = kt::framed(kt::link_records(h2_air_mechanism()));
  // The string only carries bytes; building it from the range keeps zero bytes, where a C-string
  // constructor would stop at the first one.
  return std::string(bytes.begin(), bytes.end());
}

void write_kinetics_case(CaseDirectory& dir, const BrxdatFile& file) {
  dir.write_file("cklink", h2_air_link_file());
  dir.write_brxdat(file);
}

// The link file compared does not depend on `file`, so a change to the mechanism alters the
// expected cklink of each example checked here.
void expect_kinetics_example(const std::string& example, const BrxdatFile& file) {
  expect_example_file(example, "brxdat", file.text());
  expect_example_file(example, "cklink", h2_air_link_file());
}

// Moles are turned into masses and divided by their sum. For phi 1 that is 4.032 + 31.999 +
// 105.330 = 141.361, giving about 0.0285 H2, 0.2264 O2 and 0.7451 N2. With phi 0 the total stays
// positive and plain air results.
std::vector<double> h2_air(double phi) {
  const double h2 = phi * 2.0 * 2.01594, o2 = 31.9988, n2 = 3.76 * 28.0134, total = h2 + o2 + n2;
  return {h2 / total, o2 / total, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, n2 / total};
}

std::vector<double> stoichiometric_h2_air() { return h2_air(1.0); }

BrxdatFile h2_air_ignition(const Ignition& c) {
  BrxdatFile file;
  BrxdatRun& run = file.add_run();
  run.title("H2-air ignition in one cell");
  run.set("XULAST", 0.1).set("YVLAST", 0.1).set("ZWLAST", 0.1);
  run.set("LSWEEP", c.sweeps).set("SAVE", true).set("SELREF", false);
  run.set("TINY", 1.0e-30);
  // This run does not go through steady_run, so the scalar pass is switched on here; with LITC 0
  // the species and the temperature would be skipped.
  run.set("LITC", 1).set("ITHC1", 1).set("ISWC1", 1);
  // The kinetics interface in the cell-by-cell mode, its pressure in atm (CHSOC), temperatures
  // above 273 K.
  run.set("USEGRX", true).set("NAMTLX", "NONE").set("CHMKIN", true);
  // TEMP0 is the offset of the stored temperature, so it must agree with the 273 subtracted from
  // the initial temperature below.
  run.set("CHSOA", run.get_real("TLPX9")).set("CHSOC", c.pressure).set("TEMP0", 273.0);
  run.set("RHO1", run.get_real("TLPX9")).set("CP1", run.get_real("TLPX9"));
  run.set("ENUL", 1.0e-5);
  // The temperature printed every sweep.
  run.set("NPRINT", 1).set("NTPRIN", 1).set("TSTSWP", 1);
  run.set("IXPRF", 1).set("IXPRL", 1).set("IYPRF", 1).set("IYPRL", 1).set("IZPRF", 1);
  run.set("IZPRL", 1).set("NXPRIN", 1).set("NYPRIN", 1).set("NZPRIN", 1);
  run.set("ISWPRF", 1).set("ISWPRL", 100000).set("ISTPRF", 1).set("ISTPRL", 1);
  run.set("IXMON", 1).set("IYMON", 1).set("IZMON", 1).set("NPRMON", 100000);
  // The highest variable number used is 29, the last element fraction.
  run.set("NPHI", 30);
  const std::vector<double> y = stoichiometric_h2_air();
  const char* names[] = {"H2", "O2", "H2O", "H", "O", "OH", "HO2", "H2O2", "N2"};
  // ITERMS 22 is 2 x 11, without the factor 7 that stands for the time term in
  // conduction_transient; the implicit step comes from DTFALS instead. Here N2 is solved like the
  // other species, unlike in the duct.
  for (int k = 0; k < 9; ++k)
    run.variable(16 + k, names[k])
        .set("ISLN", 6)
        .set("ITERMS", 22)
        .set("LITER", 20)
        .set("DTFALS", c.dt)
        .set("FIINIT", y[static_cast<size_t>(k)])
        .set("VARMIN", 0.0)
        .set("VARMAX", 1.0)
        .set("ENDIT", 1.0e-20)
        .set("RESREF", 1.0e-30)
        .set("IPRN", 1);
  // The initial value is relative to TEMP0: 1000 K is written as 727.
  run.variable(kIgnitionTemperature, "TEM1")
      .set("ISLN", 6)
      .set("ITERMS", 22)
      .set("LITER", 20)
      .set("DTFALS", c.dt)
      .set("FIINIT", c.temperature - 273.0)
      .set("ENDIT", 1.0e-6)
      .set("RESREF", 1.0e-30)
      .set("IPRN", 2);
  // The element mass fractions the interface derives after every sweep.
  int n = kIgnitionDensity;
  // The counter is raised before use, so the elements take 27, 28 and 29 and leave 26 to the
  // density.
  for (const char* e : {"ELH", "ELO", "ELN"})
    run.variable(++n, e).set("ISLN", 2).set("FIINIT", 0.0).set("IPRN", 1);
  return file;
}

}  // namespace braxo::testing_support

namespace braxo::testing_support {

// Starts from steady_run's settings and overrides some, then declares the variables, their
// residual references and finally the patches with their coefficients and values.
BrxdatFile h2_air_duct(const Duct& c) {
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Lean H2-air reacting in a channel", c.nx, c.ny, 1);
  run.set("XULAST", c.length).set("YVLAST", c.height).set("ZWLAST", 1.0);
  // steady_run has switched SELREF on, so this must come after it for the RESREF values below to
  // count.
  run.set("LSWEEP", c.sweeps).set("SELREF", false).set("TINY", 1.0e-30);
  // flow_variables is not used here: its NPHI of 15 would not reach the species.
  run.set("NPHI", 30);
  const float tlpx9 = run.get_real("TLPX9"), fixflu = run.get_real("FIXFLU");
  // The kinetics interface with "CHEMK1" sources, 1 atm (CHSOC), absolute temperatures.
  run.set("USEGRX", true).set("NAMTLX", "NONE").set("CHMKIN", true);
  // With no offset, the initial temperature below is written in kelvin unchanged, where the
  // ignition subtracts 273.
  run.set("CHSOC", 1.0).set("TEMP0", 0.0);
  run.set("RHO1", tlpx9).set("CP1", tlpx9);
  // Air at about 1500 K: 2.4 cm2/s.
  run.set("ENUL", 2.4);
  run.variable(1, "P1").set("ISLN", 6).set("LITER", 50).set("ENDIT", 1.0e-3).set("IPRN", 14);
  run.variable(3, "U1").set("ISLN", 6).set("LITER", 10).set("DTFALS", 1.0e-3)
      .set("FIINIT", c.speed).set("IPRN", 14);
  run.variable(5, "V1").set("ISLN", 6).set("LITER", 10).set("DTFALS", 1.0e-3).set("IPRN", 14);
  run.variable(9, "R1");
  const std::vector<double> y = h2_air(c.equivalence_ratio);
  const char* names[] = {"H2", "O2", "H2O", "H", "O", "OH", "HO2", "H2O2", "N2"};
  // The last species, N2, is inert and gets ISLN 2 like the derived element fractions; the loops
  // over residual references, inflow, outflow and sources therefore stop at eight.
  for (int k = 0; k < 9; ++k)
    run.variable(16 + k, names[k])
        .set("ISLN", k < 8 ? 6 : 2)
        .set("ITERMS", 15015)
        .set("LITER", 20)
        .set("PRNDTL", 0.7)
        .set("DTFALS", 1.0e-4)
        .set("FIINIT", y[static_cast<size_t>(k)])
        .set("VARMIN", 0.0)
        .set("VARMAX", 1.0)
        .set("IPRN", 14);
  run.variable(kIgnitionTemperature, "TEM1")
      .set("ISLN", 6)
      .set("ITERMS", 15015)
      .set("LITER", 20)
      .set("PRNDTL", 0.7)
      .set("DTFALS", 1.0e-4)
      .set("FIINIT", c.temperature)
      .set("IPRN", 14);
  int n = kIgnitionDensity;
  for (const char* e : {"ELH", "ELO", "ELN"})
    run.variable(++n, e).set("ISLN", 2).set("FIINIT", 0.0).set("IPRN", 14);
  // Residual references, about 1E-4 of what flows in (per cm of depth): of the mass 0.03 g/s
  // for each species, of the momentum 3 dyne, of the sensible enthalpy 2.7E8 erg/s. P1's residual
  // sum is a volume flow: its 3E-6 cm3/s is 3E-8 of the volume inflow 100 cm3/s.
  run.variable("P1").set("RESREF", 3.0e-6);
  for (const char* v : {"U1", "V1"}) run.variable(v).set("RESREF", 3.0e-4);
  for (int k = 0; k < 8; ++k) run.variable(names[k]).set("RESREF", 3.0e-6);
  // 1E-4 of 2.7E8 is 2.7E4, rounded up. These references are constants worked out for the default
  // Duct and do not follow a changed speed, height or temperature.
  run.variable("TEM1").set("RESREF", 3.0e4);

  run.patch("NOCPCKA", "WEST", {.iyl = c.ny});
  // First and last x index are both nx, which confines the patch to the last column: cells 12, 1
  // to 4 on the default grid. UPPER does the same with the top row.
  run.patch("OUTLET", "EAST", {.ixf = c.nx, .ixl = c.nx, .iyl = c.ny});
  run.patch("LOWER", "SWALL", {.ixl = c.nx});
  run.patch("UPPER", "NWALL", {.ixl = c.nx, .iyf = c.ny, .iyl = c.ny});
  run.patch("CHEMK1", "VOLUME", {.ixl = c.nx, .iyl = c.ny});
  // The inflow: its mass flux the library's density times the speed, its temperature TINLET,
  // its composition the patch's species values, its enthalpy from the library.
  run.coval("NOCPCKA", "R1", fixflu, tlpx9);
  run.coval("NOCPCKA", "U1", 0.0f, static_cast<float>(c.speed));
  run.coval("NOCPCKA", "V1", 0.0f, 0.0f);
  for (int k = 0; k < 8; ++k)
    run.coval("NOCPCKA", names[k], 0.0f, static_cast<float>(y[static_cast<size_t>(k)]));
  run.coval("NOCPCKA", "TEM1", 0.0f, tlpx9);
  // The temperature travels as text, which std::to_string writes with six decimals: 1000.000000.
  run.named_data("NOCPCKA", "TINLET", 'R', std::to_string(c.temperature));
  run.coval("OUTLET", "R1", 1000.0f, 0.0f);
  run.coval("OUTLET", "U1", 0.0f, 0.0f);
  run.coval("OUTLET", "V1", 0.0f, 0.0f);
  // The outflow carries the cells' values out.
  for (int k = 0; k < 8; ++k) run.coval("OUTLET", names[k], 0.0f, 0.0f);
  run.coval("OUTLET", "TEM1", 0.0f, 0.0f);
  // The walls act on U1 alone, the velocity along them. Giving them no TEM1 entry is what keeps
  // the channel adiabatic; plane_channel, by contrast, sets H1 on its walls.
  for (const char* wall : {"LOWER", "UPPER"}) run.coval(wall, "U1", 1.0f, 0.0f);
  for (int k = 0; k < 8; ++k) run.coval("CHEMK1", names[k], tlpx9, tlpx9);
  // The temperature needs its own entry beside the species, or the patch would change the
  // composition without its heat release.
  run.coval("CHEMK1", "TEM1", tlpx9, tlpx9);
  return file;
}

}  // namespace braxo::testing_support
