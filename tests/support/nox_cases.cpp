// The NOx model's cases as the case kit composes them.
#include "support/nox_cases.hpp"

#include <algorithm>

namespace braxo::testing_support {
namespace {

// Records of the data file: elements in (A1,7X,2F10.6); species in four records each, name,
// label, atom counts, phase and temperature limits, then the coefficients a1..a7 of 1000-3500 K
// and a8..a14 of 200-1000 K in (5E15.8,I5) and (4E15.8,I20). The fits are those of the
// GRI-Mech 3.0 thermodynamic data (Smith, Golden, Frenklach et al., thermo30.dat).
constexpr const char* kElementsAndSpecies = R"(ELEM
C       12.011150  4.000000
H        1.007970  1.000000
O       15.999400 -2.000000

THER
CO                TPIS79C   1O   1    0    0G   200.000  3500.000              1
 2.71518561E+00 2.06252743E-03-9.98825771E-07 2.30053008E-10-2.03647716E-14    2
-1.41518724E+04 7.81868772E+00 3.57953347E+00-6.10353680E-04 1.01681433E-06    3
 9.07005884E-10-9.04424499E-13-1.43440860E+04 3.50840928E+00                   4
CO2               L 7/88C   1O   2    0    0G   200.000  3500.000              1
 3.85746029E+00 4.41437026E-03-2.21481404E-06 5.23490188E-10-4.72084164E-14    2
-4.87591660E+04 2.27163806E+00 2.35677352E+00 8.98459677E-03-7.12356269E-06    3
 2.45919022E-09-1.43699548E-13-4.83719697E+04 9.90105222E+00                   4
H                 L 7/88H   1    0    0    0G   200.000  3500.000              1
 2.50000000E+00 0.00000000E+00 0.00000000E+00 0.00000000E+00 0.00000000E+00    2
 2.54736599E+04-4.46682853E-01 2.50000000E+00 0.00000000E+00 0.00000000E+00    3
 0.00000000E+00 0.00000000E+00 2.54736599E+04-4.46682914E-01                   4
H2                TPIS78H   2    0    0    0G   200.000  3500.000              1
 3.33727920E+00-4.94024731E-05 4.99456778E-07-1.79566394E-10 2.00255376E-14    2
-9.50158922E+02-3.20502331E+00 2.34433112E+00 7.98052075E-03-1.94781510E-05    3
 2.01572094E-08-7.37611761E-12-9.17935173E+02 6.83010238E-01                   4
H2O               L 8/89H   2O   1    0    0G   200.000  3500.000              1
 3.03399249E+00 2.17691804E-03-1.64072518E-07-9.70419870E-11 1.68200992E-14    2
-3.00042971E+04 4.96677010E+00 4.19864056E+00-2.03643410E-03 6.52040211E-06    3
-5.48797062E-09 1.77197817E-12-3.02937267E+04-8.49032208E-01                   4
O                 L 1/90O   1    0    0    0G   200.000  3500.000              1
 2.56942078E+00-8.59741137E-05 4.19484589E-08-1.00177799E-11 1.22833691E-15    2
 2.92175791E+04 4.78433864E+00 3.16826710E+00-3.27931884E-03 6.64306396E-06    3
-6.12806624E-09 2.11265971E-12 2.91222592E+04 2.05193346E+00                   4
OH                RUS 78O   1H   1    0    0G   200.000  3500.000              1
 3.09288767E+00 5.48429716E-04 1.26505228E-07-8.79461556E-11 1.17412376E-14    2
 3.85865700E+03 4.47669610E+00 3.99201543E+00-2.40131752E-03 4.61793841E-06    3
-3.88113333E-09 1.36411470E-12 3.61508056E+03-1.03925458E-01                   4
O2                TPIS89O   2    0    0    0G   200.000  3500.000              1
 3.28253784E+00 1.48308754E-03-7.57966669E-07 2.09470555E-10-2.16717794E-14    2
-1.08845772E+03 5.45323129E+00 3.78245636E+00-2.99673416E-03 9.84730201E-06    3
-9.68129509E-09 3.24372837E-12-1.06394356E+03 3.65767573E+00                   4

)";

}  // namespace

std::string nox_elements_and_species() { return kElementsAndSpecies; }

std::string nox_data_file(const std::string& tail) {
  return "NOX DATA FILE: C-H-O EQUILIBRIUM SPECIES, GRI-MECH 3.0 FITS\n" +
         nox_elements_and_species() + tail;
}

std::string nox_q1() { return "NOXDBEGIN\nNS 7\nNR 3\nNOXDEND\n"; }

std::vector<double> nox_box_step_ends(const NoxBox& box) {
  std::vector<double> ends;
  double t = 0.0, dt = box.first_step;
  while (ends.empty() || t + 0.5 * dt < box.duration) {
    ends.push_back(t += dt);
    dt = std::min(dt * box.growth, box.largest_step);
  }
  ends.back() = box.duration;
  return ends;
}

BrxdatRun& nox_box_run(BrxdatFile& file, const NoxBox& box) {
  constexpr int n = 2;
  BrxdatRun& run = file.add_run();
  run.title("Zeldovich NO in a box of hot air");
  run.set("NX", n).set("NY", n).set("NZ", n);
  run.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0);
  // Transient from TFIRST 0: the step ends as fractions of TLAST.
  const std::vector<double> ends = nox_box_step_ends(box);
  const int steps = static_cast<int>(ends.size());
  run.time_step_ends(ends);
  run.set("LSWEEP", box.sweeps).set("SAVE", true).set("SELREF", false);
  run.set("LITC", 1).set("ITHC1", 1).set("ISWC1", 1).set("ZDIFAC", 1.0);
  run.set("RHO1", box.density).set("ENUL", 1.0e-5);
  // The model floors the concentrations (kmol/kg) at TINY: N atoms are some 1E-12 kmol/kg.
  run.set("TINY", 1.0e-30);
  // The fields of the first slab's first cell at the end of every step; no run-time monitor
  // (TSTSWP 1).
  run.set("NPRINT", 100000).set("NTPRIN", 1).set("TSTSWP", 1);
  run.set("IXPRF", 1).set("IXPRL", 1).set("IYPRF", 1).set("IYPRL", 1).set("IZPRF", 1);
  run.set("IZPRL", 1).set("NXPRIN", 1).set("NYPRIN", 1).set("NZPRIN", 1).set("NUMCLS", 8);
  run.set("ISWPRF", 1).set("ISWPRL", 100000).set("ISTPRF", 1).set("ISTPRL", steps);
  run.set("IXMON", 1).set("IYMON", 1).set("IZMON", 1).set("NPRMON", 100000);
  run.set("USEGRX", true).set("NAMTLX", "NONE").set("NOX1", true).set("PRESS0", 101325.0);
  run.set("NPHI", 32);
  // P1 and R1 stored for the OUTLET summary: no pressure, so no flow through it.
  run.variable(1, "P1").set("ISLN", 2).set("FIINIT", 0.0).set("IPRN", 1);
  run.variable(9, "R1").set("ISLN", 2).set("FIINIT", 1.0).set("IPRN", 1);
  // XNO and XN: the patch sources and the time term (built-in source, time, first phase:
  // 2 * 7 * 11), from zero, field print (IPRN 2).
  for (const auto& [number, name] : {std::pair{16, "XNO"}, std::pair{17, "XN"}}) {
    run.variable(number, name)
        .set("ISLN", 6)
        .set("LITER", 20)
        .set("ITERMS", 154)
        .set("FIINIT", 0.0)
        .set("RESREF", box.resref)
        .set("IPRN", 2);
  }
  // The stores of the model and the flame: stored only, not printed.
  struct Stored {
    int number;
    const char* name;
    double value;
  };
  const Stored stored[] = {{18, "XH", 0.0},   {19, "XO", 0.0},    {20, "XOH", 0.0},
                           {21, "XO2", 0.0},  {22, "CRKT", 0.0},  {23, "NOSR", 0.0},
                           {24, "YCO", 0.0},  {25, "YCO2", 0.0},  {26, "YH2", 0.0},
                           {27, "YH2O", 0.0}, {28, "YO2", box.o2}, {29, "YN2", 1.0 - box.o2},
                           {30, "TMP1", box.temperature}, {31, "EQUI", 0.0}, {32, "DEGF", 0.0}};
  for (const Stored& s : stored)
    run.variable(s.number, s.name).set("ISLN", 2).set("FIINIT", s.value).set("IPRN", 1);
  const float grnd = run.get_real("TLPX");
  run.patch("NOXSR", "VOLUME", {.ixl = n, .iyl = n, .izl = n, .itl = steps});
  run.coval("NOXSR", "XNO", run.get_real("FIXFLU"), grnd);
  run.coval("NOXSR", "XN", grnd, grnd);
  // The species form of the model reports on the patch OUTLET.
  run.patch("OUTLET", "EAST", {.ixf = n, .ixl = n, .iyl = n, .izl = n, .itl = steps});
  return run;
}

BrxdatFile nox_box(const NoxBox& box) {
  BrxdatFile file;
  nox_box_run(file, box);
  return file;
}

}  // namespace braxo::testing_support
