// The simple chemically reacting system's case as the case kit composes it.
#include "support/scrs_cases.hpp"

#include <cstdio>
#include <string>

#include "support/laminar_cases.hpp"

namespace braxo::testing_support {

std::string mixing_layer_q1(double cp) {
  char c[32];
  std::snprintf(c, sizeof c, "%.1f", cp);
  const std::string v(c);
  return "CHEMBEGIN\n"
         "* methane and air, one constant specific heat (SI units)\n"
         "SIUNIT\n"
         "SPECIES\n"
         "CH4 16.0 O2 32.0 CO2 44.0 H2O 18.0 N2 28.0\n"
         "END\n"
         "THERM\n"
         "CH4 200.0 3000.0 -4.675E6\n" + v + "\n"
         "O2 200.0 3000.0 0.0\n" + v + "\n"
         "CO2 200.0 3000.0 -8.943E6\n" + v + "\n"
         "H2O 200.0 3000.0 -1.3433E7\n" + v + "\n"
         "N2 200.0 3000.0 0.0\n" + v + "\n"
         "END\n"
         "REACT CH4 -1 O2 -2 CO2 1 H2O 2\n"
         "CHEMEND\n";
}

std::vector<NamedSetting> mixing_layer_settings() {
  return {{"NSPEC", 'I', "5"},     {"NREAC", 'I', "1"},    {"NRSYS", 'I', "2"},
          {"NELEM", 'I', "0"},     {"CFUEL", 'C', "CH4"},  {"COXID", 'C', "O2"},
          {"CFP1", 'C', "CO2"},    {"CFP2", 'C', "H2O"},   {"TEMPFU", 'R', "300.0"},
          {"TEMPOX", 'R', "300.0"}, {"YFU1", 'R', "1.0"},  {"YOX2", 'R', "0.233"},
          {"YOX5", 'R', "0.767"},  {"IREACT", 'I', "1"}};
}

BrxdatFile scrs_mixing_layer(const MixingLayer& c) {
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Methane-air mixing layer, fast chemistry", c.nx, c.ny, 1);
  run.set("XULAST", c.length).set("YVLAST", c.height).set("ZWLAST", 1.0);
  run.set("RHO1", 1.0).set("ENUL", c.diffusivity).set("LSWEEP", 100).set("RESFAC", 1.0e-4);
  run.set("NPHI", kMixFirstSpecies + 4);
  run.variable(1, "P1").set("ISLN", 2);
  run.variable(3, "U1").set("ISLN", 2).set("FIINIT", c.speed);
  run.variable(5, "V1").set("ISLN", 2).set("FIINIT", 0.0);
  run.variable(9, "R1");
  // F convected and diffused (3 x 5 x 11), D = ENUL / PRNDTL.
  run.variable(kMixF, "F").set("ISLN", 6).set("LITER", 50).set("ENDIT", 1.0e-6).set("IPRN", 14);
  run.variable("F").set("ITERMS", 165).set("PRNDTL", 1.0).set("FIINIT", 0.0);
  // The mixed enthalpy (stored) asks for the temperature property, which the model sets.
  run.variable(14, "H1").set("ISLN", 2).set("FIINIT", 0.0);
  // A stored property is relaxed by the factor -DTFALS: -1 takes the new value whole.
  run.variable(kMixT, "TMP1").set("ISLN", 2).set("FIINIT", 300.0).set("DTFALS", -1.0);
  const char* species[] = {"CH4", "O2", "CO2", "H2O", "N2"};
  for (int k = 0; k < 5; ++k) run.variable(kMixFirstSpecies + k, species[k]).set("ISLN", 2);
  // The temperature, its property option and the species fields of the model.
  run.set("TMP1", static_cast<double>(run.get_real("TLPX10")));
  run.set("TEMP0", 0.0).set("PRESS0", 101325.0).set("CHSOB", static_cast<double>(kMixFirstSpecies));
  run.set("USEGRX", true).set("NAMTLX", "NONE");
  for (const NamedSetting& n : mixing_layer_settings()) run.named_data("SCRS", n.item, n.type, n.value);
  // Inflow through the west side: fuel over the upper half, air over the lower half.
  const float fixflu = run.get_real("FIXFLU");
  const float mass = static_cast<float>(c.speed);  // rho U with rho 1
  run.patch("FUELIN", "WEST", {.iyf = c.ny / 2 + 1, .iyl = c.ny});
  run.coval("FUELIN", "R1", fixflu, mass);
  run.coval("FUELIN", "F", 0.0f, 1.0f);
  run.patch("AIRIN", "WEST", {.iyl = c.ny / 2});
  run.coval("AIRIN", "R1", fixflu, mass);
  run.coval("AIRIN", "F", 0.0f, 0.0f);
  return file;
}

}  // namespace braxo::testing_support
