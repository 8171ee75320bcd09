// Transport link files written by the tests from species of published Lennard-Jones data: the
// species properties from Chapman-Enskog theory (Neufeld's collision integrals; Eucken's
// conductivity with cp from the published NASA fits of the kinetics tests), fitted as ln(property)
// by polynomials in ln T over 300-3000 K, the three records framed as a sequential unformatted
// file and loaded through TRLKVR and TRLKRD into arrays of exactly the required lengths.
// No test framework here: the benchmark uses it too.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../kinetics/kinetics_fixtures.hpp"
#include "chemlib/transport/link_file.hpp"
#include "chemlib/transport/transport_state.hpp"

namespace braxo::transport_testing {

using kinetics_testing::framed;
using kinetics_testing::Record;
using kinetics_testing::ThermoFit;
using kinetics_testing::UnitFile;

constexpr double RU = 8.314E7;
constexpr double ONE_ATM = 1013250.0;
constexpr double LOW_T = 300.0, HIGH_T = 3000.0;

// A species as the fitting program sees it: weight (g/mol), well depth (K), diameter (A), dipole
// (debye), polarizability (A^3), rotational collision number, geometry, and its NASA fits.
struct Molecule {
  std::string name;
  double weight, well_depth, diameter, dipole, polarizability, rotation_number;
  int32_t geometry;
  ThermoFit fit;
};

inline Molecule nitrogen() {
  return {"N2", 28.0134, 97.53, 3.621, 0.0, 1.76, 4.0, 1, kinetics_testing::N2_FIT};
}
inline Molecule oxygen() {
  return {"O2", 31.9988, 107.4, 3.458, 0.0, 1.6, 3.8, 1, kinetics_testing::O2_FIT};
}
inline Molecule argon() {
  return {"AR", 39.948, 136.5, 3.33, 0.0, 0.0, 0.0, 0, kinetics_testing::AR_FIT};
}
inline Molecule helium() {
  return {"HE", 4.0026, 10.2, 2.576, 0.0, 0.0, 0.0, 0, kinetics_testing::AR_FIT};
}
inline Molecule water() {
  return {"H2O", 18.01534, 572.4, 2.605, 1.844, 0.0, 4.0, 2, kinetics_testing::H2O_FIT};
}
inline Molecule hydrogen() {
  return {"H2", 2.01594, 38.0, 2.92, 0.0, 0.79, 280.0, 1, kinetics_testing::H2_FIT};
}

// ---- Kinetic theory ---------------------------------------------------------------------------

// Neufeld's correlations of the reduced collision integrals.
inline double omega22(double t) {
  return 1.16145 * std::pow(t, -0.14874) + 0.52487 * std::exp(-0.77320 * t) +
         2.16178 * std::exp(-2.43787 * t);
}
inline double omega11(double t) {
  return 1.06036 * std::pow(t, -0.15610) + 0.19300 * std::exp(-0.47635 * t) +
         1.03587 * std::exp(-1.52996 * t) + 1.76474 * std::exp(-3.89411 * t);
}

inline double cp_over_r(const ThermoFit& f, double T) {
  const auto& a = T > 1000.0 ? f.high : f.low;
  return a[0] + T * (a[1] + T * (a[2] + T * (a[3] + T * a[4])));
}

// g/(cm s).
inline double viscosity(const Molecule& m, double T) {
  return 2.6693E-5 * std::sqrt(m.weight * T) /
         (m.diameter * m.diameter * omega22(T / m.well_depth));
}
// erg/(cm s K): Eucken's relation, 15/4 R mu/W for an atom.
inline double conductivity(const Molecule& m, double T) {
  return viscosity(m, T) / m.weight * RU * (cp_over_r(m.fit, T) + 1.25);
}
// cm2/s at one atmosphere, with the combining rules of non-polar pairs.
inline double binary_diffusion(const Molecule& a, const Molecule& b, double T) {
  const double sigma = 0.5 * (a.diameter + b.diameter);
  const double epsilon = std::sqrt(a.well_depth * b.well_depth);
  return 0.0018583 * std::sqrt(T * T * T * (1.0 / a.weight + 1.0 / b.weight)) /
         (sigma * sigma * omega11(T / epsilon));
}

// Least-squares fit of ln(property) by a polynomial of NO coefficients in ln T (constant first),
// over LOW_T..HIGH_T; normal equations solved by Gaussian elimination.
template <class Property>
std::vector<double> log_fit(int32_t NO, Property property) {
  const int points = 60;
  const auto n = static_cast<size_t>(NO);
  std::vector<double> a(n * n, 0.0), b(n, 0.0);
  for (int i = 0; i < points; ++i) {
    const double x = std::log(LOW_T) + (std::log(HIGH_T) - std::log(LOW_T)) * i / (points - 1);
    const double y = std::log(property(std::exp(x)));
    std::vector<double> powers(n, 1.0);
    for (size_t r = 1; r < n; ++r) powers[r] = powers[r - 1] * x;
    for (size_t r = 0; r < n; ++r) {
      b[r] += powers[r] * y;
      for (size_t c = 0; c < n; ++c) a[r * n + c] += powers[r] * powers[c];
    }
  }
  for (size_t col = 0; col < n; ++col) {
    size_t pivot = col;
    for (size_t r = col + 1; r < n; ++r)
      if (std::fabs(a[r * n + col]) > std::fabs(a[pivot * n + col])) pivot = r;
    for (size_t c = 0; c < n; ++c) std::swap(a[col * n + c], a[pivot * n + c]);
    std::swap(b[col], b[pivot]);
    for (size_t r = col + 1; r < n; ++r) {
      const double f = a[r * n + col] / a[col * n + col];
      for (size_t c = col; c < n; ++c) a[r * n + c] -= f * a[col * n + c];
      b[r] -= f * b[col];
    }
  }
  std::vector<double> coefficients(n);
  for (size_t r = n; r-- > 0;) {
    double sum = b[r];
    for (size_t c = r + 1; c < n; ++c) sum -= a[r * n + c] * coefficients[c];
    coefficients[r] = sum / a[r * n + r];
  }
  return coefficients;
}

// ---- The file ---------------------------------------------------------------------------------

struct TransportFile {
  std::string version = "1.7", precision = "DOUBLE";
  bool error_flag = false;
  int32_t NO = 4;
  double patmos = ONE_ATM;
  std::vector<Molecule> species;
  std::vector<double> conductivity_fits, viscosity_fits, diffusion_fits;  // as laid out
  std::vector<int32_t> light;                                             // light species numbers
  std::vector<double> thermal_diffusion_fits;
  // Record 2 written with other values: lengths, NO, KK, NLITE.
  std::optional<int32_t> stated_leni, stated_lenr, stated_no, stated_kk, stated_nlite;
  // Geometry indices written in place of the species' own (species number, index).
  std::vector<std::pair<int32_t, int32_t>> stated_geometry;

  int32_t KK() const { return static_cast<int32_t>(species.size()); }
  int32_t NLITE() const { return static_cast<int32_t>(light.size()); }
  transport::LayoutNeeds needs() const { return transport::layout_needs(KK(), NO, NLITE()); }
  int32_t LENI() const { return stated_leni.value_or(static_cast<int32_t>(needs().integer)); }
  int32_t LENR() const { return stated_lenr.value_or(static_cast<int32_t>(needs().real)); }
};

// The file of these species with their Chapman-Enskog fits (NO coefficients), no light species.
inline TransportFile transport_file(const std::vector<Molecule>& species, int32_t NO = 4) {
  TransportFile f;
  f.NO = NO;
  f.species = species;
  for (const Molecule& m : species) {
    for (double c : log_fit(NO, [&](double T) { return conductivity(m, T); }))
      f.conductivity_fits.push_back(c);
    for (double c : log_fit(NO, [&](double T) { return viscosity(m, T); }))
      f.viscosity_fits.push_back(c);
  }
  for (const Molecule& k : species)
    for (const Molecule& j : species)
      for (double c : log_fit(NO, [&](double T) { return binary_diffusion(j, k, T); }))
        f.diffusion_fits.push_back(c);
  return f;
}

inline std::vector<Record> transport_records(const TransportFile& f) {
  std::vector<Record> records(3);
  records[0].text(f.version, 16).text(f.precision, 16).logical(f.error_flag);
  records[1]
      .i(f.LENI())
      .i(f.LENR())
      .i(f.stated_no.value_or(f.NO))
      .i(f.stated_kk.value_or(f.KK()))
      .i(f.stated_nlite.value_or(f.NLITE()));
  Record& r = records[2];
  r.d(f.patmos);
  for (int32_t k = 1; k <= f.KK(); ++k) {
    const Molecule& m = f.species[static_cast<size_t>(k - 1)];
    int32_t geometry = m.geometry;
    for (const auto& [species, index] : f.stated_geometry)
      if (species == k) geometry = index;
    r.d(m.weight)
        .d(m.well_depth)
        .d(m.diameter)
        .d(m.dipole)
        .d(m.polarizability)
        .d(m.rotation_number);
    r.i(geometry);
  }
  for (double c : f.conductivity_fits) r.d(c);
  for (double c : f.viscosity_fits) r.d(c);
  for (double c : f.diffusion_fits) r.d(c);
  for (int32_t l : f.light) r.i(l);
  for (double c : f.thermal_diffusion_fits) r.d(c);
  return records;
}

inline std::vector<uint8_t> transport_bytes(const TransportFile& f) {
  return framed(transport_records(f));
}

constexpr int32_t TRANSPORT_UNIT = 43;
constexpr int32_t TRANSPORT_OUTPUT = 44;

// Work arrays of exactly the required lengths (a write past them shows in the sanitizer build).
struct TransportArrays {
  std::vector<int32_t> I;
  std::vector<double> R;
  int32_t* imc() { return I.data(); }
  double* rmc() { return R.data(); }
};

inline TransportArrays load_transport(const TransportFile& f,
                                      int32_t output_unit = TRANSPORT_OUTPUT) {
  UnitFile file(TRANSPORT_UNIT, transport_bytes(f));
  int32_t leni = 0, lenr = 0;
  TRLKVR(TRANSPORT_UNIT, output_unit, leni, lenr);
  TransportArrays w;
  w.I.assign(static_cast<size_t>(leni), -7);
  w.R.assign(static_cast<size_t>(lenr), -7.0);
  TRLKRD(TRANSPORT_UNIT, output_unit, leni, lenr, w.I.data(), w.R.data());
  return w;
}

// A kinetics mechanism of the same species in the same order (for their heat capacities), one
// element per species.
inline kinetics_testing::Mechanism kinetics_of(const std::vector<Molecule>& species) {
  kinetics_testing::Mechanism m;
  const auto n = species.size();
  for (size_t k = 0; k < n; ++k) {
    m.elements.push_back({"E" + std::to_string(k + 1), species[k].weight});
    std::vector<int32_t> atoms(n, 0);
    atoms[k] = 1;
    m.species.push_back({species[k].name, atoms, species[k].weight, species[k].fit});
  }
  return m;
}

}  // namespace braxo::transport_testing
