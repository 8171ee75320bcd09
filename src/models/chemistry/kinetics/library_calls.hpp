// The interface's calls of the kinetics and transport libraries, in the units of the run: the
// libraries work in CGS; with SIUNIT each call converts its inputs (pressure Pa -> dyne/cm2 x10,
// density kg/m3 -> g/cm3 x1E-3) and its outputs (density x1E3, enthalpy and heat capacity per
// mass x1E-4, molar rates mol/(cm3 s) -> kmol/(m3 s) x1E3, viscosity x0.1, conductivity x1E-5,
// diffusion coefficients x1E-4). Every other routine of the interface sees run units only.
//
// The cell mixture state: pressure PRESS0 (+ P1 with VARPRS), temperature TEMP0 (+ the
// temperature field unless CONTEM), mass fractions from the species fields with the last one
// derived (or all KK read, for the initial values), and 1/W = sum Y(k)/W(k). The fractions are
// kept in the cell's fraction vector of RCKMC.
#pragma once

#include <cstdint>

namespace braxo::kinetics_calls {

struct CellState {
  double P = 0.0, T = 0.0;
  double reciprocal_weight = 0.0;  // 1/W
  const double* Y = nullptr;       // KK mass fractions (the cell's fraction vector)
};

// The state of cell i of the current slab; with `every_species` all KK fields are read, else the
// last species is 1 minus the others. Species not on variables keep the vector as it stands.
CellState cell_state(int32_t i, bool every_species = false);
// 1/W of a fraction vector.
double reciprocal_weight(const double* Y);

// Unit factors of the run.
double pressure_in();
double density_in();
double density_out();
double energy_out();
double molar_rate_out();

double density_y(double P, double T, const double* Y);
double density_x(double P, double T, const double* X);
void production_rates(double P, double T, const double* Y, double* WDOT);
void creation_times(double RHO, double T, const double* Y, double* C, double* TAU);
void progress_rates(double P, double T, const double* Y, double* Q);
void species_enthalpies(double T, double* H);
double mixture_enthalpy(double T, const double* Y);
double mixture_heat_capacity(double T, const double* Y);
void mass_to_mole(const double* Y, double* X);
void mole_to_mass(const double* X, double* Y);
double viscosity(double T, const double* X);
double conductivity(double T, const double* X);
void diffusion_coefficients(double P, double T, const double* X, double* D);
void thermal_diffusion_ratios(double T, const double* X, double* TDR);

}  // namespace braxo::kinetics_calls
