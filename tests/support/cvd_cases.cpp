// The deposition cases as the case kit composes them.
#include "support/cvd_cases.hpp"

#include <algorithm>
#include <cmath>

#include "models/cvd/binary_diffusion.hpp"
#include "support/case_directory.hpp"
#include "support/laminar_cases.hpp"

namespace braxo::testing_support {

namespace {

// Variables of every deposition case.
constexpr int kP1 = 1, kV1 = 5, kR1 = 9, kDEPO = 12, kTEM1 = 13, kC1 = 16;
// The output copies: above the 30 species variables C1..C30 (16..45).
constexpr int kFirstOutput = 46;

CaseFile records_file(const char* name, const std::vector<std::string>& records) {
  return {name, file_text(records)};
}

}  // namespace

CaseFiles cvd_database_files(const std::vector<CaseSpecies>& species,
                             const std::vector<ChemidatEntry>& reactions) {
  std::vector<std::string> specidat, transdat;
  std::vector<std::string> thermdat = {"THERMO", "   300.000  1000.000  5000.000"};
  for (const CaseSpecies& s : species) {
    specidat.push_back(specidat_record(s.number, s.code, s.name));
    transdat.push_back(transdat_record(s.name, 1.0f, s.eps, s.sigma));
    ThermoEntryText t;
    t.name = s.name;
    t.elements = s.elements;
    t.a[1] = t.b[1] = s.a1;
    t.a[6] = t.b[6] = s.a6;
    t.a[7] = t.b[7] = s.a7;
    for (const std::string& r : thermdat_entry(t)) thermdat.push_back(r);
  }
  thermdat.push_back("END");
  return {records_file("SPCIDAT", specidat), records_file("TRANSDAT", transdat),
          records_file("THERMDAT", thermdat), records_file("CHEMIDAT", chemidat_records(reactions))};
}

// ---- The deposition film ---------------------------------------------------------------------

namespace {

const CaseSpecies kNitrogen{1, "G ", "N2", {{"N ", 2}}, 97.53f, 3.621f};
const CaseSpecies kSilane{2, "G ", "SIH4", {{"SI", 1}, {"H ", 4}}, 207.6f, 4.084f};

}  // namespace

double cvd_film_weight(int species) { return species == 1 ? 0.0280134 : 0.0321176; }

double cvd_film_length(const FilmCase& c) { return kFilmHeight * (1.0 - 0.5 / c.ny); }

double cvd_film_diffusivity() {
  return cvd::DBINRY(static_cast<float>(cvd_film_weight(1)), kNitrogen.sigma, kNitrogen.eps,
                     static_cast<float>(cvd_film_weight(2)), kSilane.sigma, kSilane.eps,
                     static_cast<float>(kFilmTemperature), static_cast<float>(kFilmTemperature),
                     static_cast<float>(kFilmPressure), 2);
}

double cvd_film_rate_constant(const FilmCase& c) {
  return c.damkoehler * cvd_film_diffusivity() / cvd_film_length(c);
}

double cvd_film_relaxation(const FilmCase& c) {
  // 1/(1 + g), g = s (H - dy) / (rho D): the surface's sink s (kg/m2/s per unit of Y at the
  // wall cell) against the column's conductance rho D / (H - dy) between the wall cell and the
  // top cell. The sink follows the wall cell's value within the sweep, so that the factor only
  // paces the corrections.
  const double dy = kFilmHeight / c.ny, d = 0.5 * dy;
  const double diffusivity = cvd_film_diffusivity(), ks = cvd_film_rate_constant(c);
  const double wall = c.regime == 1 ? diffusivity / ks : c.regime == 2 ? d : diffusivity / ks + d;
  return 1.0 / (1.0 + (kFilmHeight - dy) / wall);
}

CaseFiles cvd_film_files(const FilmCase& c) {
  ChemidatEntry e;
  e.phase = 'S';
  e.number = 1;
  e.equation = "SIH4 => D(S)";
  e.rate[0] = static_cast<float>(cvd_film_rate_constant(c));
  e.species = {{"SIH4", -1}, {"D(S)", 1}};
  // Law 2 in the regime's class: k = ks c_SIH4 (exponent 1, no adsorption term).
  e.type = 100 * c.regime + 2;
  e.values = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  e.solid_name = "D(S)";
  // The solid takes silane's molecular weight, so that the mass balance of the reaction holds.
  e.solid = std::vector<float>{static_cast<float>(kFilmSolidDensity),
                               static_cast<float>(cvd_film_weight(2)), 1.0e-5f};
  return cvd_database_files({kNitrogen, kSilane}, {e});
}

namespace {

// What every deposition case of the kit carries: the module with the film's gas, nitrogen (C1,
// stored) and silane (C2, solved, initial y0) at 300 K and PRESS0 `pressure`, properties of the
// carrier at TMP1A (MCPROP 1), binary coefficients at TMP1A (BINOPT 2), surface reaction 1 of
// CHEMIDAT; TEM1, DEPO and the diffusivity copy MD02 stored.
void deposition_gas(BrxdatRun& run, double pressure, double y0, int mcdopt) {
  // Mass fractions of 1E-3 and less take corrections far below the 1E-10 that the kit gives TINY
  // elsewhere, where the solvers would drop them: TINY is 1E-20.
  run.set("TINY", 1.0e-20);
  run.set("TEMP0", 0.0).set("PRESS0", pressure).set("TMP1A", kFilmTemperature);
  const float tlpx8 = run.get_real("TLPX8");
  run.set("RHO1", static_cast<double>(tlpx8)).set("ENUL", static_cast<double>(tlpx8));
  run.set("USEGRX", true).set("NAMTLX", "CVD ");
  run.set("NPHI", kFirstOutput);
  run.variable(kDEPO, "DEPO").set("ISLN", 2).set("IPRN", 14);
  run.variable(kTEM1, "TEM1").set("ISLN", 2).set("FIINIT", kFilmTemperature);
  run.variable(kC1, "C1").set("ISLN", 2).set("FIINIT", 1.0 - y0).set("IPRN", 14);
  run.variable(kC1 + 1, "C2")
      .set("ISLN", 6)
      .set("LITER", 20)
      .set("ITERMS", 330)
      .set("PRNDTL", -static_cast<double>(tlpx8))
      .set("FIINIT", y0)
      .set("IPRN", 14);
  run.variable(kFirstOutput, "MD02").set("ISLN", 2).set("IPRN", 14);
  run.named_data("CVD", "MCPROP", 'I', "1");
  run.named_data("CVD", "MCDOPT", 'I', std::to_string(mcdopt));
  run.named_data("CVD", "BINOPT", 'I', "2");
  run.named_data("CVD", "NSREAC", 'I', "1");
  run.named_data("CVD", "SREAC(1)", 'I', "1");
}

}  // namespace

BrxdatFile cvd_film(const FilmCase& c) {
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Deposition film over a surface, 1-D", 1, c.ny, 1);
  run.set("XULAST", 1.0).set("YVLAST", kFilmHeight).set("ZWLAST", 1.0);
  run.set("LSWEEP", 2000);
  run.set("NYPRIN", 1);  // every cell of the column printed, the surface's cell too
  run.variable(kP1, "P1").set("ISLN", 6).set("LITER", 50).set("IPRN", 14);
  run.variable(kV1, "V1").set("ISLN", 6).set("LITER", 10).set("DTFALS", 1.0).set("IPRN", 14);
  run.variable(kR1, "R1");
  deposition_gas(run, kFilmPressure, c.y0, c.mcdopt);
  run.variable(kC1 + 1, "C2").set("DTFALS", -cvd_film_relaxation(c));
  if (c.correction) run.set("USOURC", true).set("UDIFNE", true);
  const float fixflu = run.get_real("FIXFLU"), fixval = run.get_real("FIXVAL");
  const float tlpx1 = run.get_real("TLPX1");
  const float y0 = static_cast<float>(c.y0);
  run.patch("SURF", "SOUTH", {});
  run.patch("TOP", "NORTH", {.iyf = c.ny, .iyl = c.ny});
  run.patch("FIX", "VOLUME", {.iyf = c.ny, .iyl = c.ny});
  run.coval("SURF", "R1", 1.0f, tlpx1);
  run.coval("SURF", "V1", 0.0f, 0.0f);
  run.coval("SURF", "C2", fixflu, tlpx1);
  run.coval("TOP", "R1", 1.0f, 0.0f);
  run.coval("TOP", "V1", 0.0f, 0.0f);
  run.coval("TOP", "C2", 0.0f, y0);
  run.coval("FIX", "C2", fixval, y0);
  return file;
}

// ---- The depositing channel -------------------------------------------------------------------

double cvd_channel_density(double pressure) {
  return pressure * cvd_film_weight(1) / (8.31441 * kFilmTemperature);
}

double cvd_channel_diffusivity(double pressure) {
  return cvd_film_diffusivity() * kFilmPressure / pressure;
}

CaseFiles cvd_channel_files() {
  FilmCase c;
  c.regime = 2;
  return cvd_film_files(c);
}

BrxdatFile cvd_channel(const ChannelCase& c) {
  BrxdatFile file;
  const int nx = c.nx, ny = c.ny;
  const float mass_flux = static_cast<float>(cvd_channel_density(c.pressure) * c.mean);
  BrxdatRun& run = channel_flow(file, "Deposition on the walls of a channel", nx, ny, mass_flux,
                                static_cast<float>(c.mean));
  deposition_gas(run, c.pressure, kChannelInlet, 1);
  run.variable(kC1 + 1, "C2").set("DTFALS", -0.2);
  // Residual references from the inflow (per metre of depth): volume u H = 0.01 m3/s (P1's
  // residual sum is a volume flow), momentum rho u^2 H = 1.1E-4 N, silane 1.1E-6 kg/s; 1E-4 of
  // the volume and silane inflows, about 1E-3 of the momentum inflow.
  run.set("SELREF", false);
  run.variable("P1").set("RESREF", 1.0e-6);
  run.variable("U1").set("RESREF", 1.0e-7);
  run.variable("V1").set("RESREF", 1.0e-7);
  run.variable("C2").set("RESREF", 1.0e-10);
  const float fixflu = run.get_real("FIXFLU"), tlpx1 = run.get_real("TLPX1");
  run.patch("SURFLO", "SOUTH", {.ixl = nx});
  run.patch("SURFHI", "NORTH", {.ixl = nx, .iyf = ny, .iyl = ny});
  run.coval("INLET", "C2", 0.0f, static_cast<float>(kChannelInlet));
  run.coval("OUTLET", "C2", 0.0f, 0.0f);
  for (const char* surface : {"SURFLO", "SURFHI"}) {
    run.coval(surface, "R1", 1.0f, tlpx1);
    run.coval(surface, "U1", 0.0f, 0.0f);
    run.coval(surface, "V1", 0.0f, 0.0f);
    run.coval(surface, "C2", fixflu, tlpx1);
  }
  return file;
}

// ---- Gas chemistry in a closed box -----------------------------------------------------------

CaseFiles cvd_box_files(const BoxCase& c) {
  const std::vector<std::pair<std::string, int32_t>> c2h4o = {{"C ", 2}, {"H ", 4}, {"O ", 1}};
  CaseSpecies b{1, "G ", "B", c2h4o, 400.0f, 4.5f};
  const CaseSpecies a{2, "G ", "A", c2h4o, 400.0f, 4.5f};
  if (c.reversible) b.a7 = static_cast<float>(std::log(kBoxEquilibrium));
  ChemidatEntry e;
  e.phase = 'G';
  e.number = 1;
  e.equation = c.reversible ? "A <=> B" : "A => B";
  e.rate[0] = static_cast<float>(kBoxRate);
  e.species = {{"A", -1}, {"B", 1}};
  e.type = c.reversible ? 0 : 100;
  return cvd_database_files({b, a}, {e});
}

BrxdatFile cvd_box(const BoxCase& c) {
  BrxdatFile file;
  BrxdatRun& run = file.add_run();
  run.title("Gas chemistry in a closed box");
  run.set("NX", 1).set("NY", 1).set("NZ", 1).set("SAVE", true);
  run.set("IOPTN", 9);
  if (c.steps > 0) {
    run.set("STEADY", false).set("LSTEP", c.steps).set("TLAST", c.t_end);
  }
  run.set("LSWEEP", c.sweeps).set("USOLVE", c.usolve);
  run.set("LITC", 1).set("ITHC1", 1).set("ISWC1", 1);  // the scalars are solved in every sweep
  run.set("TINY", 1.0e-20).set("TEMP0", 0.0).set("PRESS0", 1.0e5).set("TMP1A", kFilmTemperature);
  // The gas's density at rest, a constant, so that the cell's mass does not follow P1 (the
  // concentrations of the chemistry are the same P W/(R T) at PRESS0).
  run.set("RHO1", 1.0e5 * 0.0440533 / (8.31441 * kFilmTemperature)).set("CP1", 1000.0);
  run.set("USEGRX", true).set("NAMTLX", "CVD ");
  run.set("NPHI", kFirstOutput);
  // P1 solved and R1 stored: the continuity stage keeps the cell's mass over the time step, which
  // the transient terms of the species take (the previous step's mass is divided by DT only for
  // a stored R1).
  run.variable(kP1, "P1").set("ISLN", 6).set("LITER", 1);
  run.variable(kR1, "R1").set("ISLN", 2).set("FIINIT", 1.0);
  run.variable(kDEPO, "DEPO").set("ISLN", 2);
  run.variable(kTEM1, "TEM1").set("ISLN", 6).set("LITER", 1).set("ITERMS", 2)
      .set("FIINIT", kFilmTemperature);
  run.variable(kC1, "C1").set("ISLN", 2).set("FIINIT", 1.0 - c.y0);
  // A step's sweeps end when A's residual is below 1E-4 kg/s (1E-5 of the first sweep's, a step
  // of 2.5E-4 s): the point-by-point solution moves A half way to its Newton solution in each
  // sweep after the first. Up to the tenth part of LSWEEP the sweeps end on that test alone.
  run.set("SELREF", false);
  run.variable(kC1 + 1, "C2").set("ISLN", 6).set("LITER", 1).set("ITERMS", 154)
      .set("FIINIT", c.y0).set("RESREF", 1.0e-4);
  run.named_data("CVD", "MCPROP", 'I', "1");
  run.named_data("CVD", "NGREAC", 'I', "1");
  run.named_data("CVD", "GREAC(1)", 'I', "1");
  const float tlpx1 = run.get_real("TLPX1"), fixval = run.get_real("FIXVAL");
  // The patches act in every time step.
  const int last_step = std::max(c.steps, 1);
  run.patch("CHEM", "VOLUME", {.itl = last_step});
  run.patch("HOLDT", "VOLUME", {.itl = last_step});
  run.coval("CHEM", "TEM1", tlpx1, tlpx1);
  run.coval("CHEM", "C2", tlpx1, tlpx1);
  run.coval("HOLDT", "TEM1", fixval, static_cast<float>(kFilmTemperature));
  return file;
}

// ---- Thermal diffusion between two walls ------------------------------------------------------

namespace {

const CaseSpecies kHelium{1, "G ", "HE", {{"HE", 1}}, 10.22f, 2.576f};
const CaseSpecies kArgon{2, "G ", "AR", {{"AR", 1}}, 124.0f, 3.418f};

}  // namespace

SoretSpecies cvd_soret_species(int k) {
  const CaseSpecies& s = k == 1 ? kHelium : kArgon;
  return {k == 1 ? 4.0026e-3 : 39.948e-3, s.sigma, s.eps};
}

CaseFiles cvd_soret_files() { return cvd_database_files({kHelium, kArgon}, {}); }

BrxdatFile cvd_soret(const SoretCase& c) {
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Thermal diffusion between two walls", 1, c.ny, 1);
  run.set("XULAST", 1.0).set("YVLAST", kSoretHeight).set("ZWLAST", 1.0);
  run.set("LSWEEP", c.sweeps);
  run.set("TINY", 1.0e-20).set("TEMP0", 0.0).set("PRESS0", kSoretPressure);
  run.set("TMP1A", kSoretReference);
  const float tlpx8 = run.get_real("TLPX8");
  run.set("RHO1", static_cast<double>(tlpx8)).set("CP1", 1000.0);
  run.set("USEGRX", true).set("NAMTLX", "CVD ");
  run.set("USOURC", true).set("UDIFNE", true);
  run.set("NPHI", kFirstOutput);
  run.variable(kDEPO, "DEPO").set("ISLN", 2);
  // Conduction only, a conductivity of 1 W/(m K) (PRNDTL -1).
  run.variable(kTEM1, "TEM1").set("ISLN", 6).set("LITER", 20).set("ITERMS", 110)
      .set("PRNDTL", -1.0).set("FIINIT", kSoretReference).set("IPRN", 14);
  const double wh = cvd_soret_species(1).w, wa = cvd_soret_species(2).w;
  const double argon = wa / (wh + wa);  // 50/50 by moles
  run.variable(kC1, "C1").set("ISLN", 2).set("FIINIT", 1.0 - argon).set("IPRN", 14);
  run.variable(kC1 + 1, "C2")
      .set("ISLN", 6)
      .set("LITER", 20)
      .set("ITERMS", 110)
      .set("PRNDTL", -static_cast<double>(tlpx8))
      .set("FIINIT", argon)
      .set("DTFALS", 10.0)
      .set("IPRN", 14);
  run.variable(kFirstOutput, "TD02").set("ISLN", 2).set("IPRN", 14);
  run.named_data("CVD", "MCPROP", 'I', "1");
  run.named_data("CVD", "MCDOPT", 'I', "1");
  run.named_data("CVD", "BINOPT", 'I', "2");
  run.named_data("CVD", "THMDIF", 'L', "T");
  run.named_data("CVD", "THMOPT", 'I', std::to_string(c.thmopt));
  run.named_data("CVD", "THMFRQ", 'I', std::to_string(c.thmfrq));
  const float fixval = run.get_real("FIXVAL");
  run.patch("COLD", "VOLUME", {});
  run.patch("HOT", "VOLUME", {.iyf = c.ny, .iyl = c.ny});
  run.coval("COLD", "TEM1", fixval, static_cast<float>(kSoretCold));
  run.coval("HOT", "TEM1", fixval, static_cast<float>(kSoretHot));
  return file;
}

}  // namespace braxo::testing_support
