// The deposition cases as the case kit composes them: their run data and their database files
// (SPCIDAT, TRANSDAT, THERMDAT, CHEMIDAT). examples/cvd_film and examples/cvd_channel hold the
// kit's compositions; their READMEs state the physics and every setting made here.
//
// Every case runs the deposition module (USEGRX, NAMTLX "CVD ") with its species on the
// concentration variables from C1 (variable 16) on, each named C and its number in SPCIDAT;
// TEM1 is variable 13, so that it is assembled before the species, and DEPO variable 12. The
// output copies that a case asks for (MD02, FR02, ...) lie above the 30 species variables.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/cvd_databases.hpp"

namespace braxo::testing_support {


// A species of a case: its number in SPCIDAT, phase code, name, elements (which give its
// molecular weight; symbols of two characters, "N "), Lennard-Jones well depth (K) and diameter (angstrom), and a fit of constant
// heat capacity cp/R = a1 with the enthalpy and entropy constants a6, a7 (both ranges).
struct CaseSpecies {
  int number;
  const char* code;
  const char* name;
  std::vector<std::pair<std::string, int32_t>> elements;
  float eps = 100.0f, sigma = 3.5f;
  float a1 = 3.5f, a6 = 0.0f, a7 = 0.0f;
};

// The four databases of the species and reactions.
CaseFiles cvd_database_files(const std::vector<CaseSpecies>& species,
                             const std::vector<ChemidatEntry>& reactions);

// ---- The deposition film: a 1-D column over a deposition surface -------------------------------
//
// Nitrogen (C1, stored) carries silane (C2, solved) down a column of height 0.05 m on `ny` cells
// to a deposition surface (patch SURF, the south face of row 1, 1 m2) where R = SIH4 turns into
// the solid D(S) by the rate law 2, rate ks c (c the molar concentration of SIH4), in the regime
// `regime` (1 kinetic, 2 diffusion-limited, 3 mixed). The top cell is held at the mass fraction
// y0 and the top face is open at the pressure PRESS0 = 1000 Pa; 300 K throughout; properties of
// the carrier at TMP1A = 300 K (MCPROP 1), binary coefficients at TMP1A (BINOPT 2). ks is
// Da D / L, L the distance from the surface to the top cell's centre.
struct FilmCase {
  int regime = 3;
  double damkoehler = 1.0;
  double y0 = 1.0e-3;
  int mcdopt = 1;
  bool correction = false;  // the multicomponent correction (MCDOPT 3, USOURC, UDIFNE)
  int ny = 20;
};
inline constexpr double kFilmHeight = 0.05;         // m
inline constexpr double kFilmTemperature = 300.0;   // K
inline constexpr double kFilmPressure = 1000.0;     // Pa
inline constexpr double kFilmSolidDensity = 2330.0;  // kg/m3

BrxdatFile cvd_film(const FilmCase& c = {});
CaseFiles cvd_film_files(const FilmCase& c = {});
double cvd_film_length(const FilmCase& c);     // L, m
double cvd_film_diffusivity();                 // D of SIH4 in N2 at 300 K, 1000 Pa (DBINRY, option 2)
double cvd_film_rate_constant(const FilmCase& c);  // ks, m/s
double cvd_film_weight(int species);  // molecular weight of C1 (N2) or C2 (SIH4), kg/mol
// The relaxation factor of silane's corrections, from the surface's sink against the column.
double cvd_film_relaxation(const FilmCase& c);

// ---- The depositing channel --------------------------------------------------------------------
//
// The plane channel's geometry and flow (2.0 x 0.1 m on nx x ny cells, mean velocity 0.1 m/s)
// with the film's gas at PRESS0 = 10 kPa: silane at the mass fraction 1E-3 enters with the
// nitrogen and deposits on both walls (patches SURFLO and SURFHI, south and north faces) in the
// diffusion-limited regime. The example is the default; other pressures and inflow velocities
// keep every other setting.
inline constexpr double kChannelPressure = 1.0e4;  // Pa
inline constexpr double kChannelMean = 0.1;        // m/s
inline constexpr double kChannelInlet = 1.0e-3;    // silane's mass fraction at the inlet

struct ChannelCase {
  int nx = 100, ny = 20;
  double pressure = kChannelPressure;  // PRESS0, Pa
  double mean = kChannelMean;          // the inflow's velocity, m/s
};

BrxdatFile cvd_channel(const ChannelCase& c = {});
CaseFiles cvd_channel_files();
double cvd_channel_density(double pressure = kChannelPressure);  // of the nitrogen at 300 K
double cvd_channel_diffusivity(double pressure = kChannelPressure);  // D of silane in it

// ---- Gas chemistry in a closed box -------------------------------------------------------------
//
// One uniform cell of 1 m3, closed, at 300 K (TEM1 solved and held by a FIXVAL patch, so that its
// chemistry-patch call forms the sources) and PRESS0 = 1E5 Pa: B (C1, stored) and A (C2, solved,
// initial mass fraction y0) of equal molecular weight (C2H4O), with the gas reaction A => B of
// rate constant 10/s, irreversible (class 1) or reversible (class 0, equilibrium constant K from
// the fits: B's entropy constant a7 exceeds A's by ln K). Transient: `steps` time steps to t_end,
// `sweeps` a step; steady when steps is 0. USOLVE solves A point by point.
struct BoxCase {
  bool reversible = false;
  bool usolve = false;
  double y0 = 0.5;
  double t_end = 0.1;
  int steps = 400;
  int sweeps = 4;
};
inline constexpr double kBoxRate = 10.0;            // 1/s
inline constexpr double kBoxEquilibrium = 2.0;      // K of A <=> B

BrxdatFile cvd_box(const BoxCase& c);
CaseFiles cvd_box_files(const BoxCase& c);

// ---- Thermal diffusion between two walls --------------------------------------------------------
//
// A closed column of height 0.02 m on `ny` cells between a wall at 300 K (below) and one at 600 K
// (above), the end cells held at those temperatures and the cells between conducting (TEM1, 1 W/m K):
// the temperature of the cell centres is linear. Helium (C1, stored) and argon (C2, solved), 50/50
// by moles at the start, at PRESS0 = 1E5 Pa, constant density of the carrier at TMP1A = 450 K
// (MCPROP 1) and the binary coefficient at TMP1A (MCDOPT 1, BINOPT 2): argon's diffusion against
// its thermal diffusion (THMDIF, method THMOPT, updated every THMFRQ sweeps) to the zero-flux
// profile, approached in pseudo-time steps of 10 s (DTFALS).
struct SoretCase {
  int thmopt = 1;
  int thmfrq = 1;
  int ny = 20;
  int sweeps = 200;
};
inline constexpr double kSoretHeight = 0.02, kSoretCold = 300.0, kSoretHot = 600.0;
inline constexpr double kSoretPressure = 1.0e5, kSoretReference = 450.0;

BrxdatFile cvd_soret(const SoretCase& c);
CaseFiles cvd_soret_files();
// The species of the case: molecular weight (kg/mol), diameter (angstrom), well depth (K);
// 1 helium, 2 argon.
struct SoretSpecies {
  double w, sigma, eps;
};
SoretSpecies cvd_soret_species(int k);

}  // namespace braxo::testing_support
