// The kinetics-library interface's cases as the case kit composes them: the H2-O2 mechanism of
// Li, Zhao, Kazakov and Dryer (Int. J. Chem. Kinet. 36 (2004) 566-575) with N2 as inert, written
// as a kinetics link file by the kinetics tests' link writer, the one-cell ignition of
// stoichiometric H2-air of examples/h2_air_ignition and the lean H2-air burning in a channel of
// examples/h2_air_duct (whose READMEs state the physics and every setting made here).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chemlib/kinetics/kinetics_fixtures.hpp"
#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"

namespace braxo::testing_support {

// Species 1..9: H2, O2, H2O, H, O, OH, HO2, H2O2, N2; elements H, O, N; the 21 reactions of the
// mechanism (rate coefficients A T^b exp(-E/RT) in cm, mol, s; E/R in K).
kinetics_testing::Mechanism h2_air_mechanism();
// The link file of that mechanism, as the solver reads it (file reference 55, "cklink").
std::string h2_air_link_file();

// A case of the mechanism: its link file and run data written into `dir`, or, for the example
// `example`, expected as examples/<example>/cklink and brxdat.
void write_kinetics_case(CaseDirectory& dir, const BrxdatFile& file);
void expect_kinetics_example(const std::string& example, const BrxdatFile& file);

// Stoichiometric H2-air (2 H2 + O2 + 3.76 N2) in mass fractions, in species order.
std::vector<double> stoichiometric_h2_air();

// One closed cell at constant pressure (`pressure`, 1 atm unless set), from `temperature` K: every sweep is one implicit
// time step of `dt` s of the species and the temperature, solved with the chemistry inside
// (CHSOA = TLPX9); the run ends when nothing changes any more, at most `sweeps` sweeps.
struct Ignition {
  double temperature = 1000.0;
  double dt = 1.0e-7;
  int sweeps = 20000;
  double pressure = 1.0;  // atm
};
BrxdatFile h2_air_ignition(const Ignition& c = {});

// The variable numbers of the case: species 16..24 in species order, then these.
inline constexpr int kIgnitionTemperature = 25, kIgnitionDensity = 26;

// Lean H2-air, preheated, through a "NOCPCKA" inlet into an adiabatic plane channel of `length` by
// `height` cm on nx by ny cells: steady laminar flow with the library's density and specific heat,
// the species and the temperature (absolute: TEMP0 0) with the chemical sources of a "CHEMK1"
// patch over the whole channel. The variable numbers are the ignition's.
struct Duct {
  double equivalence_ratio = 0.15;
  double temperature = 1000.0;  // K, of the inflow
  double speed = 100.0;         // cm/s, of the inflow
  double length = 4.0, height = 1.0;
  int nx = 12, ny = 4;
  int sweeps = 20000;
};
// Mass fractions of H2-air of equivalence ratio phi (phi 2 H2 + O2 + 3.76 N2), in species order.
std::vector<double> h2_air(double phi);
BrxdatFile h2_air_duct(const Duct& c = {});

}  // namespace braxo::testing_support
