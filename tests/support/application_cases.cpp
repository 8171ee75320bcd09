// The cases of the application modules as the case kit composes them.
#include "support/application_cases.hpp"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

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
    // scale them by (the momentum's is 5E-7 of the Lorentz force on the fluid, 0.19 N); EPOT's
    // is 3E-4 of the 320 A through the column, above the single-precision floor of its
    // residuals (the metal's conductances times the rounding of EPOT).
    run.set("SELREF", false);
    run.variable(1, "P1").set("ISLN", 30).set("LITER", 50).set("ENDIT", 1.0e-3).set("IPRN", 14)
        .set("RESREF", 1.0e-6);
    run.variable(3, "U1").set("ISLN", 6).set("LITER", 10).set("DTFALS", 0.1).set("IPRN", 14)
        .set("RESREF", 1.0e-7);
    run.variable(7, "W1").set("ISLN", 6).set("LITER", 10).set("DTFALS", 0.1).set("IPRN", 14)
        .set("RESREF", 1.0e-7);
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

namespace {

// A duct end open at 0 Pa over column ix.
void open_end(BrxdatRun& run, const char* name, const char* type, int ix) {
  run.patch(name, type, {.ixf = ix, .ixl = ix});
  run.coval(name, "R1", 1000.0f, 0.0f);
  run.coval(name, "U1", 0.0f, 0.0f);
}

// The duct of both fan cases, 20 x 1 x 1 cells of 0.1 x 1 x 1 m of air: the plate of the power
// law 1080 U (0.3 Pa per m3/h through 1 m2) on the east faces of column 15 and the end open at
// 0 Pa (patch OUT). P1 and U1 solved; their references are the case's.
constexpr int kDuctCells = 20;
BrxdatRun& duct_run(BrxdatFile& file, const char* title, int lsweep) {
  BrxdatRun& run = steady_run(file, title, kDuctCells, 1, 1);
  run.set("XULAST", 2.0).set("YVLAST", 1.0).set("ZWLAST", 1.0);
  run.set("LSWEEP", lsweep).set("RHO1", 1.189).set("ENUL", 1.5e-5);
  run.set("USEGRX", true).set("NAMTLX", "PVLN");
  run.set("NPHI", 15);
  run.set("SELREF", false);
  run.variable(1, "P1").set("ISLN", 6).set("LITER", 50).set("ENDIT", 1.0e-3).set("IPRN", 14);
  run.variable(3, "U1").set("ISLN", 6).set("LITER", 10).set("DTFALS", 0.5).set("IPRN", 14);
  run.variable(9, "R1");
  run.patch("PLT*A", "EWALL", {.ixf = 15, .ixl = 15});
  run.named_data("POROSITY", "PLT*A", 'R', "1.0");
  run.named_data("ROUGHNESS", "PLT*A", 'R', "0.0");
  char law[40];
  std::snprintf(law, sizeof law, "%.7E", static_cast<double>(run.get_real("TLPX1")));
  run.named_data("PDROP_LAW", "PLT*A", 'R', law);
  run.named_data("PDROP_COE", "PLT*A", 'R', "1080.0");
  run.named_data("PDROP_PWR", "PLT*A", 'R', "1.0");
  open_end(run, "OUT", "EAST", kDuctCells);
  return run;
}

// The duct's fan FAN1 of type FAN-A on `patch`, of kind `fanfnc`.
void duct_fan(BrxdatRun& run, const char* fanfnc, const char* patch) {
  run.named_data("FAN1", "VELDIR", 'I', "1");
  run.named_data("FAN1", "FANFNC", 'I', fanfnc);
  run.named_data("FAN1", "FANNAM", 'C', "DUCT FAN");
  run.named_data("FAN1", "FANTYP", 'C', "FAN-A");
  run.named_data("FAN1", "PATFAN", 'C', patch);
}

}  // namespace

BrxdatFile fan_duct() {
  BrxdatFile file;
  BrxdatRun& run = duct_run(file, "Duct characteristic", 800);
  // The points are taken when the pressure has settled (its residual sum, a volume flow, below
  // the figure of 1E-5 of the mass flow at 400 m3/h: 1.2E-5 of that volume flow); U1's reference
  // is out of reach, so that the run steps through every flow.
  const double mass = 1.189 * 400.0 / 3600.0;
  run.variable("P1").set("RESREF", 1.0e-5 * mass);
  // The fan's area is known after the first sweep: the air starts moving at the first flow, so
  // that the first sweep does not look converged.
  run.variable("U1").set("RESREF", 1.0e-12).set("FIINIT", 100.0 / 3600.0);
  const float tlpx = run.get_real("TLPX"), fixflu = run.get_real("FIXFLU");
  // The inlet fan: the mass inflow and the velocity of the stepped flow.
  run.named_data("FANS", "LSYST", 'L', "T");
  run.named_data("FANS", "FLMIN", 'R', "100.0");
  run.named_data("FANS", "FLMAX", 'R', "400.0");
  run.named_data("FANS", "NPOINT", 'I', "2");
  duct_fan(run, "1", "FANP");
  run.patch("FANP", "WEST", {});
  run.coval("FANP", "R1", fixflu, tlpx);
  run.coval("FANP", "U1", 0.0f, tlpx);
  return file;
}

BrxdatFile fan_duct_matching() {
  BrxdatFile file;
  BrxdatRun& run = duct_run(file, "Fan matched to a duct", 300);
  // References out of reach: the run ends when the residuals stop falling, which they do once
  // the fan's velocity has settled (the matching moves it every sweep until then).
  run.variable("P1").set("RESREF", 1.0e-12);
  run.variable("U1").set("RESREF", 1.0e-12);
  open_end(run, "IN", "WEST", 1);
  // An internal fan (FANFNC 2): the module gives its U1 patch the coefficient 20 S (S the
  // curve's slope in Pa per m/s) and the fan velocity as value, a pressure jump of
  // 20 S (FVEL - U1) across the faces; FUPDT 1 matches it every sweep.
  run.named_data("FANS", "LMTCH", 'L', "T");
  run.named_data("FANS", "FUPDT", 'I', "1");
  duct_fan(run, "2", "FANF");
  run.patch("FANF", "EAST", {.ixf = 5, .ixl = 5});
  run.coval("FANF", "U1", run.get_real("TLPX"), run.get_real("TLPX5"));
  return file;
}

CaseFiles fan_duct_files() { return {{"fandata", "Fan types\nFAN-A\n2\n0.0 200.0\n1000.0 0.0\n"}}; }

BrxdatFile furnace_tube_bank() {
  constexpr int ny = kTubeBankCells;
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Furnace gas through a tube bank", 1, ny, 1);
  run.set("XULAST", 1.0).set("YVLAST", kTubeBankLength).set("ZWLAST", 1.0);
  run.set("LSWEEP", 200).set("RHO1", 1.0).set("ENUL", 1.0e-5).set("CP1", 1000.0);
  run.set("USEGRX", true).set("NAMTLX", "FURN");
  run.set("NPHI", 15);
  run.variable(1, "P1").set("ISLN", 6).set("LITER", 50).set("ENDIT", 1.0e-3).set("IPRN", 14);
  run.variable(5, "V1").set("ISLN", 6).set("LITER", 10).set("DTFALS", 1.0).set("IPRN", 14)
      .set("FIINIT", 5.0);
  run.variable(9, "R1");
  run.variable(14, "H1").set("ISLN", 6).set("LITER", 20).set("PRNDTL", 0.7).set("IPRN", 14)
      .set("FIINIT", 1.0);
  // References from the inflow per m2, 1E-5 of volume (5 m3/s: P1's residual sum is a volume
  // flow), momentum (25 N) and enthalpy (5 W): the summed residuals stall at some 2E-6 N and
  // 3E-6 W, single-precision round-off.
  run.set("SELREF", false);
  run.variable("P1").set("RESREF", 5.0e-5);
  run.variable("V1").set("RESREF", 2.5e-4);
  run.variable("H1").set("RESREF", 5.0e-5);
  const float tlpx = run.get_real("TLPX"), fixflu = run.get_real("FIXFLU");
  // The gas enters at 5 m/s with the enthalpy 1 and leaves at 0 Pa.
  run.patch("INLET", "SOUTH", {});
  run.coval("INLET", "R1", fixflu, 5.0f);
  run.coval("INLET", "V1", 0.0f, 5.0f);
  run.coval("INLET", "H1", 0.0f, 1.0f);
  run.patch("OUTLET", "NORTH", {.iyf = ny, .iyl = ny});
  run.coval("OUTLET", "R1", 1000.0f, 0.0f);
  run.coval("OUTLET", "V1", 0.0f, 0.0f);
  run.coval("OUTLET", "H1", 0.0f, 0.0f);
  // The tubes lie along x in the cells before the last: the gas crosses them at its own speed
  // and gives its heat to walls of enthalpy 0. The last cell is the exit, whose V1 is that of
  // the outlet face (the rule reads the cell's own velocity, which the outlet leaves at 0).
  run.patch("HTE", "VOLUME", {.iyl = ny - 1});
  run.coval("HTE", "H1", tlpx, 0.0f);
  run.named_data("FURN", "DTUBE", 'R', "0.05");
  run.named_data("FURN", "MUWALL", 'R', "2.0E-5");
  run.named_data("FURN", "PRWALL", 'R', "0.7");
  run.named_data("FURN", "KWALL", 'R', "0.03");
  return file;
}

BrxdatFile coal_devolatilisation() {
  constexpr int ny = kCoalCells;
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Raw coal devolatilising in plug flow", 1, ny, 1);
  // Steady, two phases: the gas and the coal particles.
  run.set("IOPTN", 15).set("ONEPHS", false);
  // The phase fractions solved in every sweep (with ISWR1 and ISWR2 0 no sweep would solve them).
  run.set("ISWR1", 1).set("ISWR2", 100000);
  run.set("XULAST", 1.0).set("YVLAST", kCoalLength).set("ZWLAST", 1.0);
  run.set("LSWEEP", 100).set("RHO1", 1.0).set("RHO2", 1000.0).set("ENUL", 1.0e-5);
  // The particles' temperature is held: the rate constant is the same in every cell.
  run.set("TMP2", kCoalParticleTemperature);
  run.set("USEGRX", true).set("NAMTLX", "ZIVO");
  run.set("NPHI", 18);
  // Printed, with their whole-field residuals, and written by every dump (the dumpphi trigger's
  // to phi2 takes the variables with the dump switch, 5).
  constexpr int kIprn = 2 * 5 * 7;
  run.variable(1, "P1").set("ISLN", 6).set("LITER", 50).set("ENDIT", 1.0e-3).set("IPRN", kIprn);
  // The particles' temperature field, which the module reads: TMP2 fills it.
  run.variable(18, "TMP2").set("ISLN", 2).set("IPRN", kIprn);
  for (const auto& [number, name] : {std::pair{5, "V1"}, std::pair{6, "V2"}})
    run.variable(number, name).set("ISLN", 6).set("LITER", 10).set("DTFALS", 1.0)
        .set("IPRN", kIprn).set("FIINIT", kCoalSpeed);
  run.variable(9, "R1").set("ISLN", 6).set("LITER", 10).set("FIINIT", 1.0 - kCoalFraction)
      .set("IPRN", kIprn);
  run.variable(10, "R2").set("ISLN", 6).set("LITER", 10).set("FIINIT", kCoalFraction)
      .set("IPRN", kIprn);
  // The raw coal of the particles, carried by them without diffusion (phase 2: source and
  // convection, 2 x 3).
  run.variable(16, "COL2").set("ISLN", 6).set("LITER", 20).set("ITERMS", 6).set("FIINIT", 1.0)
      .set("IPRN", kIprn);
  // The devolatilisation rate, stored and not solved; its relaxation factors 1 take each new
  // rate whole.
  run.variable(17, "VRAT").set("ISLN", 2).set("PRT", 0.1).set("PRNDTL", 1.0)
      .set("RESREF", 1.0).set("ENDIT", 1.0).set("DTFALS", 3.0).set("IPRN", kIprn);
  // References from the inflow per m2: each phase's mass 1 kg/s (R1, R2, COL2) and momentum 1 N,
  // and for P1, whose sum adds the phases' volume imbalances, their volume 1 m3/s.
  run.set("SELREF", false);
  for (const char* v : {"P1", "V1", "V2", "R1", "R2", "COL2"})
    run.variable(v).set("RESREF", 1.0e-5);
  const float tlpx1 = run.get_real("TLPX1"), fixflu = run.get_real("FIXFLU");
  // The burner: gas and coal at the same speed, the coal all raw.
  const float gas = static_cast<float>(1.0 * (1.0 - kCoalFraction) * kCoalSpeed);
  const float coal = static_cast<float>(1000.0 * kCoalFraction * kCoalSpeed);
  run.patch("BURI1", "SOUTH", {});
  run.coval("BURI1", "R1", fixflu, gas);
  run.coval("BURI1", "R2", fixflu, coal);
  run.coval("BURI1", "V1", 0.0f, static_cast<float>(kCoalSpeed));
  run.coval("BURI1", "V2", 0.0f, static_cast<float>(kCoalSpeed));
  run.coval("BURI1", "COL2", 0.0f, 1.0f);
  // The exit, open at 0 Pa.
  run.patch("OUT_1", "NORTH", {.iyf = ny, .iyl = ny});
  // The outflow of a phase is its coefficient times its volume fraction and the pressure drop:
  // the coefficient carries the phase's density.
  run.coval("OUT_1", "R1", 1000.0f, 0.0f);
  run.coval("OUT_1", "R2", 1000.0f * 1000.0f, 0.0f);
  for (const char* v : {"V1", "V2", "COL2"}) run.coval("OUT_1", v, 0.0f, 0.0f);
  // Devolatilisation: the module's coefficient VRAT/COL2 draws the raw coal to 0.
  run.patch("DEVOLAT2", "VOLUME", {.iyl = ny});
  run.coval("DEVOLAT2", "COL2", tlpx1, 0.0f);
  run.named_data("ZIVO", "SPPNAM", 'C', "ZEPLAN");
  char text[40];
  for (const auto& [item, value] : {std::pair{"ADEVOL", kCoalAdevol},
                                    std::pair{"EDEVOL", kCoalEdevol}, std::pair{"YVOL", kCoalYvol},
                                    std::pair{"SMDIAM", 1.0e-4}}) {
    std::snprintf(text, sizeof text, "%.7E", value);
    run.named_data("ZEPLAN", item, 'R', text);
  }
  run.named_data("ZEPLAN", "SPEOUT", 'L', "T");
  run.named_data("ZEPLAN", "BURN", 'L', "T");
  return file;
}

BrxdatFile condenser_bundle() {
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Condenser tube bundle", 1, 1, 6);
  run.set("XULAST", 0.2).set("YVLAST", 0.2).set("ZWLAST", 6.0);
  run.set("LSWEEP", 60).set("RHO1", 0.05).set("ENUL", 2.0e-4).set("PRESS0", 7384.9);
  run.set("USEGRX", true).set("NAMTLX", "ZIVO");
  run.set("NPHI", 30);
  run.named_data("ZIVO", "SPPNAM", 'C', "MUNDAX");
  run.variable(1, "P1").set("ISLN", 2);
  run.variable(16, "C1").set("ISLN", 2).set("FIINIT", 0.001);
  const std::pair<const char*, double> stored[] = {
      {"TEMW", 30.0}, {"TEMC", 35.0}, {"TEMV", 40.0}, {"COOL", 20.0}, {"COND", 0.0},
      {"INUN", 1.0},  {"LMTD", 0.0},  {"ALOV", 0.0},  {"QDOT", 0.0},  {"RISE", 0.0},
      {"TUBN", 0.0}};
  int n = 17;
  for (const auto& [name, initial] : stored)
    run.variable(n++, name).set("ISLN", 2).set("FIINIT", initial).set("IPRN", 14);
  const std::pair<const char*, const char*> settings[] = {
      {"GTCIN", "20"},    {"GWAVEL", "2"},    {"GPMIN", "1000"},  {"GPMAX", "20000"},
      {"GRCON", "461.5"}, {"GCONS1", "1.87E-5"}, {"GASCON", "287"}, {"GINUNN", "0"},
      {"GRL", "0"},       {"GRLXC", "0.5"},   {"GRLX1", "0.5"},   {"GRLX2", "0.5"},
      {"GNTBST", "64"}};
  for (const auto& [item, value] : settings) run.named_data("MUNDAX", item, 'R', value);
  for (const char* item : {"INUONE", "MDFONE", "TPMONE"}) run.named_data("MUNDAX", item, 'L', "T");
  // The bundle: its tube data, and its object type; the module gives TUBN its first value.
  run.patch("TBI1", "INIVAL", {});
  run.named_data("IGESTYPE", "!TBI1", 'C', "TUBE_BUNDLE");
  const std::pair<const char*, const char*> tubes[] = {
      {"ITBRN", "1"},      {"JTYPE", "1"},     {"PITCHJ", "0.025"}, {"PITCHK", "0.025"},
      {"DIAM", "0.019"},   {"THICK", "0.001"}, {"TUBEL", "6"},      {"AKWAL", "16"},
      {"RFOUL", "0.0001"}, {"ABRUF", "1E-5"}};
  for (const auto& [item, value] : tubes)
    run.named_data("^TBI1", item, item[0] == 'I' || item[0] == 'J' ? 'I' : 'R', value);
  run.coval("TBI1", "TUBN", 0.0f, run.get_real("TLPX"));
  return file;
}

namespace {

// The channel of the atmospheric inlet, its air and flow variables, the ZIVO application
// `application` and the inlet object ^ATM1 on the west side (its name begins with "^": the object
// set-up, ASAP, makes it an object patch named ATM1); the caller gives the object its COVALs
// and settings, then closes the channel with atmospheric_outlet.
BrxdatRun& atmospheric_channel(BrxdatFile& file, const char* title, const char* application) {
  BrxdatRun& run = steady_run(file, title, kAtmCellsX, kAtmCellsY, 1);
  run.set("XULAST", kAtmLength).set("YVLAST", kAtmHeight).set("ZWLAST", 1.0);
  run.set("LSWEEP", 500).set("RHO1", kAtmDensity).set("ENUL", 1.5e-5);
  run.set("USEGRX", true).set("NAMTLX", "ZIVO");
  flow_variables(run, 5.0);
  run.variable(9, "R1");
  // Residual references of their own, per metre of depth: 1.2E-5 of the volume inflow 284 m3/s
  // (P1's residual sum is a volume flow) and 1E-5 of the momentum inflow 2000 N. The references
  // formed from the equations' own terms fail V1, whose lateral terms vanish in this parallel
  // flow.
  run.set("SELREF", false);
  run.variable("P1").set("RESREF", 3.4e-3);
  for (const char* v : {"U1", "V1"}) run.variable(v).set("RESREF", 2.0e-2);
  run.named_data("ZIVO", "SPPNAM", 'C', application);
  run.set("ASAP", true);
  run.patch("^ATM1", "WEST", {.iyl = kAtmCellsY});
  return run;
}

// The object's real settings in its set ^ATM1.
void atmospheric_object_settings(BrxdatRun& run,
                                 std::initializer_list<std::pair<const char*, double>> items) {
  char text[40];
  for (const auto& [item, value] : items) {
    std::snprintf(text, sizeof text, "%.7E", value);
    run.named_data("^ATM1", item, 'R', text);
  }
}

// The outlet EAST, open at 0 Pa.
void atmospheric_outlet(BrxdatRun& run) {
  run.patch("OUTLET", "EAST", {.ixf = kAtmCellsX, .ixl = kAtmCellsX, .iyl = kAtmCellsY});
  run.coval("OUTLET", "R1", 1000.0f, 0.0f);
  run.coval("OUTLET", "U1", 0.0f, 0.0f);
  run.coval("OUTLET", "V1", 0.0f, 0.0f);
}

}  // namespace

BrxdatFile atmospheric_inlet() {
  BrxdatFile file;
  BrxdatRun& run = atmospheric_channel(file, "Atmospheric inlet, log law", "XUMI");
  run.named_data("XUMI", "VDIR", 'C', "Y");
  const float tlpx7 = run.get_real("TLPX7");
  run.coval("^ATM1", "R1", run.get_real("FIXFLU"), tlpx7);
  run.coval("^ATM1", "U1", 0.0f, tlpx7);
  run.coval("^ATM1", "V1", 0.0f, 0.0f);
  atmospheric_object_settings(run, {{"VELX", kAtmSpeed}, {"VELY", 0.0}, {"VELZ", 0.0},
                                    {"RHOIN", kAtmDensity}, {"ZO", kAtmRoughness},
                                    {"REFH", kAtmReferenceHeight}});
  run.named_data("^ATM1", "BLTY", 'C', "LOGL");
  run.named_data("IGESTYPE", "^ATM1", 'C', "INLET");
  atmospheric_outlet(run);
  return file;
}

BrxdatFile swirl_burner_inlet(char axis) {
  BrxdatFile file;
  BrxdatRun& run = atmospheric_channel(file, "Swirl burner inlet", "WOQA");
  run.coval("^ATM1", "R1", run.get_real("FIXFLU"), static_cast<float>(kAtmDensity * kSwirlAxial));
  run.coval("^ATM1", "U1", 0.0f, static_cast<float>(kSwirlAxial));
  run.coval("^ATM1", "V1", 0.0f, run.get_real("TLPX"));
  atmospheric_object_settings(run, {{"GX0", 0.0}, {"GY0", kSwirlCentreY},
                                    {"GZ0", kSwirlCentreZ}, {"USWIRL", kSwirlSpeed}});
  run.named_data("^ATM1", "INJDIR", 'C', std::string(1, axis));
  run.named_data("IGESTYPE", "^ATM1", 'C', "BURNER");
  atmospheric_outlet(run);
  return file;
}

}  // namespace braxo::testing_support
