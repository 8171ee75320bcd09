// The radiating square enclosure and the parallel plates of the LUXOMERE model as the case kit
// composes them.
#include "support/radiation_cases.hpp"

#include <algorithm>
#include <cmath>

#include "platform/recio/recio.hpp"

namespace braxo::testing_support {

namespace {

// The enclosure's run; framed: one column more on either side, on whose inner faces the sides
// lie (the deposition module's view factors take a zone of TEM1 entry (TLPX1, TLPX1) to radiate
// from its cells' far side).
BrxdatRun& enclosure_run(BrxdatFile& file, int n, int sweeps, bool deposition, bool framed) {
  BrxdatRun& run = file.add_run();
  const int nx = framed ? n + 2 : n, first = framed ? 2 : 1;
  run.title(deposition ? "Radiating square enclosure, CVD zones" : "Radiating square enclosure");
  run.set("IOPTN", 6).set("NX", nx).set("NY", n).set("NZ", 1);
  run.set("XULAST", static_cast<double>(nx) / n).set("YVLAST", 1.0).set("ZWLAST", 1.0);
  run.set("LSWEEP", sweeps).set("SAVE", true);
  // The radiative exchange enters TEM1 as sources only, so the reference that SELREF forms from
  // the equation's own inflow terms is 0 and its ratio never falls: the reference is given
  // instead, 1 W, about 3E-5 of the 37.6 kW that crosses the enclosure.
  run.set("SELREF", false);
  run.set("LITC", 1).set("ITHC1", 1).set("ISWC1", 1).set("ZDIFAC", 1.0);
  run.set("RHO1", 1.0).set("CP1", 1.0).set("ENUL", 1.0e-5);
  // The field print of the last sweep (which also brings the deposition routine's balance totals).
  run.set("IXPRF", 1).set("IXPRL", nx).set("IYPRF", 1).set("IYPRL", n).set("IZPRF", 1);
  run.set("IZPRL", 1).set("NXPRIN", std::max(1, n / 4)).set("NYPRIN", std::max(1, n / 4));
  run.set("NZPRIN", 1).set("NUMCLS", 8).set("NPRINT", 100000).set("ISWPRF", 1);
  run.set("ISWPRL", 100000).set("ISTPRF", 1).set("ISTPRL", 1).set("NTPRIN", 1);
  run.set("NPRMON", 100000).set("NPRMNT", 1).set("TSTSWP", 100000);
  run.set("IXMON", n / 2).set("IYMON", n / 2).set("IZMON", 1);
  run.set("USEGRX", true).set("NAMTLX", "NONE").set("S2SR", true);
  run.set("NPHI", 16);
  // TEM1 diffuses only (built-in source, diffusion, first phase). Its conductivity is property
  // option 2 (PRNDTL -TLPX2: A + B*T + C*T^2 with A = PRLH1A), 0.01 W/mK, so that each slab's
  // conductivities pass the zone routine at group 9: a conductance k/(dx/2) = 0.4 W/m2K beside
  // a radiative one of 4*sigma*T^3, some 140 W/m2K.
  run.set("PRLH1A", 1.0e-2).set("PRLH1B", 0.0).set("PRLH1C", 0.0);
  run.variable(16, "TEM1")
      .set("ISLN", 6)
      .set("LITER", 20)
      .set("ITERMS", 110)
      .set("PRNDTL", -static_cast<double>(run.get_real("TLPX2")))
      .set("FIINIT", 750.0)
      .set("IPRN", 14)
      .set("RESREF", 1.0);
  if (deposition) run.named_data("CVD", "RADCVD", 'L', "T");
  const float tlpx1 = run.get_real("TLPX1");
  run.patch("@RI001", "SOUTH", {.ixf = first, .ixl = first + n - 1});
  run.patch("@RI002", "NORTH", {.ixf = first, .ixl = first + n - 1, .iyf = n, .iyl = n});
  if (framed) {
    run.patch("@RI003", "EAST", {.iyl = n});
    run.patch("@RI004", "WEST", {.ixf = nx, .ixl = nx, .iyl = n});
  } else {
    run.patch("@RI003", "WEST", {.iyl = n});
    run.patch("@RI004", "EAST", {.ixf = n, .ixl = n, .iyl = n});
  }
  run.coval("@RI001", "TEM1", 0.0f, static_cast<float>(kEnclosureHot));
  run.coval("@RI002", "TEM1", 0.0f, static_cast<float>(kEnclosureCold));
  run.coval("@RI003", "TEM1", tlpx1, tlpx1);
  run.coval("@RI004", "TEM1", tlpx1, tlpx1);
  return run;
}

}  // namespace

BrxdatRun& radiation_enclosure_run(BrxdatFile& file, int n, int sweeps, bool deposition) {
  return enclosure_run(file, n, sweeps, deposition, false);
}

BrxdatRun& radiation_enclosure_ray_cast_run(BrxdatFile& file, int n, int sweeps) {
  BrxdatRun& run = enclosure_run(file, n, sweeps, true, true);
  run.set("NPHI", 17);
  run.variable(17, "EMIS").set("ISLN", 2).set("FIINIT", 0.0).set("IPRN", 2);
  run.named_data("CVD", "NOSPCT", 'L', "T");
  for (const char* zone : {"@RI001", "@RI002", "@RI003", "@RI004"})
    run.coval(zone, "EMIS", static_cast<float>(kEnclosureWallMaterial), 0.0f);
  return run;
}

std::string optical_data(const std::vector<GreyMaterial>& materials) {
  std::string text;
  for (const GreyMaterial& m : materials) {
    text += "grey material\n" + std::to_string(m.number) + " " + std::to_string(m.emissivity) +
            " " + std::to_string(m.reflectivity) + "\n";
    for (int j = 1; j <= 60; ++j) text += "1 1.5 0 0 0 0.1 0 0 0\n";
  }
  return text + "endofdata\n";
}

BrxdatFile radiation_enclosure(int n) {
  BrxdatFile file;
  radiation_enclosure_run(file, n, 200, false);
  return file;
}

double enclosure_view_factor(int i, int j) {
  if (i == j) return 0.0;
  const bool opposite = (i <= 2) == (j <= 2);
  return opposite ? std::sqrt(2.0) - 1.0 : 1.0 - std::sqrt(2.0) / 2.0;
}

std::string enclosure_radi_dat() {
  std::string text = "Exchange coefficients sigma*F(i,j) of the unit square\n  4\n";
  for (int i = 1; i <= 4; ++i) {
    float row[4];
    for (int j = 1; j <= 4; ++j)
      row[j - 1] = static_cast<float>(kStefanBoltzmann * enclosure_view_factor(i, j));
    text += recio::format_text("(5(1PE13.6))", {std::span<const float>(row, 4)}) + "\n";
  }
  return text;
}

// A gap between two plates, one slab of cells along x; T3 with WGAP and the flux components,
// walls of the model's radiative kind (TLPX4) at the given temperatures.
BrxdatRun& radiation_plates_run(BrxdatFile& file, PlatesCase which) {
  const bool absorbing = which != PlatesCase::Transparent;
  const int nx = kPlateCells;
  const double length = kPlateGap;
  BrxdatRun& run = file.add_run();
  const char* titles[] = {"LUXOMERE plates: transparent gap", "LUXOMERE plates: absorbing gap",
                          "LUXOMERE plates: conducting gas"};
  run.title(titles[static_cast<int>(which)]);
  run.set("IOPTN", 6).set("NX", nx).set("NY", 1).set("NZ", 1);
  run.set("XULAST", length).set("YVLAST", 1.0).set("ZWLAST", 1.0);
  run.set("LSWEEP", 1000).set("SELREF", true).set("RESFAC", 1.0e-4).set("SAVE", true);
  run.set("LITC", 1).set("ITHC1", 1).set("ISWC1", 1).set("ZDIFAC", 1.0);
  run.set("RHO1", 1.0).set("CP1", 1.0).set("ENUL", 1.0e-5);
  run.set("IXPRF", 1).set("IXPRL", nx).set("IYPRF", 1).set("IYPRL", 1).set("IZPRF", 1);
  run.set("IZPRL", 1).set("NXPRIN", 1).set("NYPRIN", 1).set("NZPRIN", 1).set("NUMCLS", 8);
  run.set("NPRINT", 100000).set("ISWPRF", 1).set("ISWPRL", 100000).set("ISTPRF", 1);
  run.set("ISTPRL", 1).set("NTPRIN", 1).set("NPRMON", 100000).set("NPRMNT", 1);
  run.set("TSTSWP", 100000).set("IXMON", nx / 2).set("IYMON", 1).set("IZMON", 1);
  run.set_word("IDAT", 45, 14).set_word("IDAT", 46, 15);
  run.set("EMISS", absorbing ? 100.0 : 0.0).set("SCATT", 0.0);
  run.set("NPHI", 21);
  // T3: stored, solved, harmonic averaging of its exchange coefficients (2 * 3 * 13).
  run.variable(16, "T3").set("ISLN", 78).set("LITER", 20).set("FIINIT", 750.0).set("IPRN", 14);
  run.variable(17, "WGAP").set("ISLN", 2).set("FIINIT", kPlateGap).set("IPRN", 2);
  for (const auto& [n, name] : {std::pair{18, "QRX"}, {19, "QRY"}, {20, "QRZ"}})
    run.variable(n, name).set("ISLN", 2).set("FIINIT", 0.0).set("IPRN", 2);
  const float tlpx4 = run.get_real("TLPX4");
  run.patch("HOT", "WWALL", {});
  run.patch("COLD", "EWALL", {.ixf = nx, .ixl = nx});
  run.coval("HOT", "T3", tlpx4, static_cast<float>(kPlateHot));
  run.coval("COLD", "T3", tlpx4, static_cast<float>(kPlateCold));
  if (!absorbing) {
    run.named_data("EMISSIVITY", "HOT", 'R', "0.8");
    run.named_data("EMISSIVITY", "COLD", 'R', "0.8");
  }
  if (which == PlatesCase::Conducting) {
    // TEM1 conducts with k = 1 W/mK: property option 2 of PRNDTL, A + B T + C T^2 with A = 1.
    run.set("PRLH1A", 1.0).set("PRLH1B", 0.0).set("PRLH1C", 0.0);
    run.variable(21, "TEM1")
        .set("ISLN", 6)
        .set("LITER", 20)
        .set("ITERMS", 110)
        .set("PRNDTL", -static_cast<double>(run.get_real("TLPX2")))
        .set("FIINIT", 750.0)
        .set("IPRN", 14);
    run.coval("HOT", "TEM1", 1.0f, static_cast<float>(kPlateHot));
    run.coval("COLD", "TEM1", 1.0f, static_cast<float>(kPlateCold));
  }
  return run;
}

BrxdatFile radiation_plates() {
  BrxdatFile file;
  for (PlatesCase c : {PlatesCase::Transparent, PlatesCase::Absorbing, PlatesCase::Conducting})
    radiation_plates_run(file, c);
  return file;
}

}  // namespace braxo::testing_support
