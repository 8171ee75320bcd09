// The calls of the kinetics and transport libraries in the run's units: each converts its inputs
// to the libraries' CGS units and its outputs back.
#include "models/chemistry/kinetics/library_calls.hpp"

#include "chemlib/kinetics/compositions.hpp"
#include "chemlib/kinetics/mixture_thermodynamics.hpp"
#include "chemlib/kinetics/production_rates.hpp"
#include "chemlib/kinetics/component_thermodynamics.hpp"
#include "chemlib/transport/mixture_averaged.hpp"
#include "models/chemistry/kinetics/interface_state.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo::kinetics_calls {
namespace {

using namespace kinetics_interface_words;
// The unit switch, KK, II and the buffer positions are read through this reference at each call,
// so the link files must be read and the buffers laid out before a function here is used.
const KineticsInterfaceState& S = kinetics_interface;

bool si() { return S.settings.SIUNIT; }

}  // namespace

double pressure_in() { return si() ? 10.0 : 1.0; }
double density_in() { return si() ? 1.0E-3 : 1.0; }
double density_out() { return si() ? 1.0E3 : 1.0; }
double energy_out() { return si() ? 1.0E-4 : 1.0; }
double molar_rate_out() { return si() ? 1.0E3 : 1.0; }

// Y counts from 0 and WT from 1. With Y = (0.5, 0.5) and weights 2 and 32 the sum is 0.25 +
// 0.015625 = 0.265625, a mean weight of about 3.76.
double reciprocal_weight(const double* Y) {
  double s = 0.0;
  for (int32_t k = 1; k <= S.KK; ++k) s += Y[k - 1] / WT(k);
  return s;
}

// The returned Y points into the shared fraction vector of RCKMC, so the next call overwrites the
// fractions of an earlier CellState; copy them if two cells are needed at once.
CellState cell_state(int32_t i, bool every_species) {
  CellState c;
  c.P = static_cast<double>(PRESS0);
  if (S.settings.VARPRS && S.lp1 > 0) c.P += F[int64_t{S.lp1} + i];
  c.T = S.TEMP0;
  // The stored field is an offset from TEMP0. Locations are zero-based, so location + i is the
  // word of 1-based cell i.
  if (S.temperature_field_used()) c.T += F[int64_t{S.ltem} + i];
  double* y = cell_fractions();
  if (S.species_on_variables()) {
    double sum = 0.0;
    for (int32_t k = 1; k < S.KK; ++k) {
      y[k - 1] = F[int64_t{species_slab(k)} + i];
      sum += y[k - 1];
    }
    // The derived fraction takes up the whole error of the others and is not clipped: 0.7 and 0.32
    // leave -0.02 for the last of three species.
    y[S.KK - 1] = every_species ? F[int64_t{species_slab(S.KK)} + i] : 1.0 - sum;
  }
  c.Y = y;
  c.reciprocal_weight = reciprocal_weight(y);
  return c;
}

double density_y(double P, double T, const double* Y) {
  double rho = 0.0;
  // In SI runs 101325 Pa goes in as 1013250 dyne/cm2; T needs no conversion.
  CKDENY(P * pressure_in(), T, Y, ICKWRK(), RCKWRK(), rho);
  return rho * density_out();
}

double density_x(double P, double T, const double* X) {
  double rho = 0.0;
  CKDENX(P * pressure_in(), T, X, ICKWRK(), RCKWRK(), rho);
  return rho * density_out();
}

void production_rates(double P, double T, const double* Y, double* WDOT) {
  CKWDOT(P * pressure_in(), T, Y, ICKWRK(), RCKWRK(), WDOT);
  if (si())
    for (int32_t k = 0; k < S.KK; ++k) WDOT[k] *= molar_rate_out();
}

void creation_times(double RHO, double T, const double* Y, double* C, double* TAU) {
  // Only the rates C are scaled; TAU is a time, in seconds in both unit systems.
  CKCRTM(RHO * density_in(), T, Y, ICKWRK(), RCKWRK(), C, TAU);
  if (si())
    for (int32_t k = 0; k < S.KK; ++k) C[k] *= molar_rate_out();
}

void progress_rates(double P, double T, const double* Y, double* Q) {
  CKQNET(P * pressure_in(), T, Y, ICKWRK(), RCKWRK(), Q);
  if (si())
    for (int32_t i = 0; i < S.II; ++i) Q[i] *= molar_rate_out();
}

void species_enthalpies(double T, double* H) {
  CKHSPM(T, ICKWRK(), RCKWRK(), H);
  if (si())
    for (int32_t k = 0; k < S.KK; ++k) H[k] *= energy_out();
}

double mixture_enthalpy(double T, const double* Y) {
  double h = 0.0;
  CKHMIX(T, Y, ICKWRK(), RCKWRK(), h);
  return h * energy_out();
}

double mixture_heat_capacity(double T, const double* Y) {
  double cp = 0.0;
  CKCPMX(T, Y, ICKWRK(), RCKWRK(), cp);
  return cp * energy_out();
}

// Fractions have no units, so both conversions pass straight through.
void mass_to_mole(const double* Y, double* X) { CKY2X(Y, ICKWRK(), RCKWRK(), X); }
void mole_to_mass(const double* X, double* Y) { CKX2Y(X, ICKWRK(), RCKWRK(), Y); }

double viscosity(double T, const double* X) {
  double mu = 0.0;
  TRVISM(T, X, RMCWRK(), mu);
  return si() ? mu * 0.1 : mu;
}

double conductivity(double T, const double* X) {
  double lambda = 0.0;
  TRCONM(T, X, RMCWRK(), lambda);
  return si() ? lambda * 1.0E-5 : lambda;
}

void diffusion_coefficients(double P, double T, const double* X, double* D) {
  TRDIFM(P * pressure_in(), T, X, RMCWRK(), D);
  if (si())
    for (int32_t k = 0; k < S.KK; ++k) D[k] *= 1.0E-4;
}

// The ratios are dimensionless, so this call converts nothing even with SIUNIT.
void thermal_diffusion_ratios(double T, const double* X, double* TDR) {
  TRTHDR(T, X, IMCWRK(), RMCWRK(), TDR);
}

}  // namespace braxo::kinetics_calls
