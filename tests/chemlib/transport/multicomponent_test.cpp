// Multicomponent transport properties: the conductivity of a monatomic gas against its
// kinetic-theory value, nitrogen against published data, the diffusion matrix of a binary, the
// order of a system of atoms, a one-species mechanism, and systems that cannot be solved.
#include "chemlib/transport/multicomponent.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "chemlib/kinetics/kinetics_fixtures.hpp"
#include "chemlib/transport/mixture_averaged.hpp"
#include "chemlib/transport/transport_fixtures.hpp"
#include "window/console/program_stop.hpp"

namespace braxo {
namespace {

using namespace transport_testing;
using testing_support::records_of_stop;
using transport::word;

// A transport file and a kinetics mechanism of the same species.
struct Gas {
  explicit Gas(const std::vector<Molecule>& species)
      : kinetics(kinetics_testing::load(kinetics_of(species))),
        transport(load_transport(transport_file(species))),
        KK(static_cast<int32_t>(species.size())) {}
  double conductivity(double P, double T, const std::vector<double>& x,
                      std::vector<double>* dt = nullptr) {
    std::vector<double> thermal(static_cast<size_t>(KK));
    double lambda = 0.0;
    TRMTHM(P, T, x.data(), transport.imc(), transport.rmc(), kinetics.ick(), kinetics.rck(),
           thermal.data(), lambda);
    if (dt != nullptr) *dt = thermal;
    return lambda;
  }
  std::vector<double> species_viscosities(double T) {
    std::vector<double> mu(static_cast<size_t>(KK));
    TRVISS(T, transport.rmc(), mu.data());
    return mu;
  }
  kinetics_testing::Loaded kinetics;
  TransportArrays transport;
  int32_t KK;
};

// Argon at X = 1 beside nitrogen at 0: 15 RU mu/(4 W), and at 300 K the published 1.77E3
// erg/(cm s K) within 4 %. Nitrogen at X = 1: within 6 % of the published 2.59E3.
TEST(MulticomponentConductivity, MonatomicGasGetsItsKineticTheoryValue) {
  Gas gas({argon(), nitrogen()});
  for (double T : {300.0, 1000.0, 2500.0}) {
    const double mu = gas.species_viscosities(T)[0];
    const double expected = 15.0 * 8.314E7 * mu / (4.0 * argon().weight);
    EXPECT_NEAR(gas.conductivity(ONE_ATM, T, {1.0, 0.0}), expected, 1.0E-6 * expected) << T;
  }
  EXPECT_NEAR(gas.conductivity(ONE_ATM, 300.0, {1.0, 0.0}), 1.77E3, 0.04 * 1.77E3);
  EXPECT_NEAR(gas.conductivity(ONE_ATM, 300.0, {0.0, 1.0}), 2.59E3, 0.06 * 2.59E3);
}

// The diffusion matrix has a zero diagonal; in a binary its off-diagonal entries are the binary
// diffusion coefficient at P.
TEST(MulticomponentDiffusion, ZeroDiagonalAndTheBinaryCoefficientOfABinary) {
  Gas gas({nitrogen(), oxygen()});
  const double P = 2.0 * ONE_ATM, T = 900.0;
  const int32_t LD = 3;
  std::vector<double> d(LD * 2, -5.0), b(4);
  TRMDIF(P, T, std::vector<double>{0.3, 0.7}.data(), LD, gas.transport.imc(), gas.transport.rmc(),
         d.data());
  TRBDIF(P, T, 2, gas.transport.rmc(), b.data());
  EXPECT_EQ(d[0], 0.0);
  EXPECT_EQ(d[1 + LD], 0.0);
  EXPECT_NEAR(d[0 + LD], b[0 + 2], 1.0E-10 * b[0 + 2]);
  EXPECT_NEAR(d[1], b[1], 1.0E-10 * b[1]);
  EXPECT_EQ(d[2], -5.0);  // rows beyond KK of the caller's matrix stay as they were

  Gas air({nitrogen(), oxygen(), argon()});
  std::vector<double> d3(9);
  TRMDIF(ONE_ATM, 1200.0, std::vector<double>{0.78, 0.0, 0.22}.data(), 3, air.transport.imc(),
         air.transport.rmc(), d3.data());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(d3[i + 3 * i], 0.0);
    for (int j = 0; j < 3; ++j) EXPECT_TRUE(std::isfinite(d3[i + 3 * j])) << i << j;
  }
}

// Atoms only: no internal-energy unknowns, so only the leading 2*KK rows and columns of the
// system matrix and 2*KK pivots are used; the thermal-diffusion coefficients of a binary are
// opposite in their mass-weighted sum.
TEST(MulticomponentConductivity, AtomsOnlySolveASystemOfOrderTwiceTheSpecies) {
  Gas gas({helium(), argon()});
  const TransportPointers& p = TRPTRS;
  const int32_t K3 = p.three_kk;
  double* matrix = word(gas.transport.rmc(), p.system_matrix);
  std::fill(matrix, matrix + K3 * K3, 77.0);
  int32_t* pivots = word(gas.transport.imc(), p.pivots);
  std::fill(pivots, pivots + K3, -3);
  std::vector<double> dt;
  const double lambda = gas.conductivity(ONE_ATM, 600.0, {0.4, 0.6}, &dt);
  EXPECT_GT(lambda, 0.0);
  for (int32_t j = 0; j < K3; ++j)
    for (int32_t i = 0; i < K3; ++i)
      if (i >= 4 || j >= 4) {
        EXPECT_EQ(matrix[i + j * K3], 77.0) << i << " " << j;
      }
  EXPECT_EQ(std::vector<int32_t>(pivots + 4, pivots + K3), std::vector<int32_t>({-3, -3}));
  EXPECT_NEAR(dt[0] + dt[1], 0.0, 1.0E-9 * std::fabs(dt[0]));
  EXPECT_LT(dt[0], 0.0);  // the lighter species gathers where the gas is hot
}

// One species: nothing diffuses and its conductivity is that of the pure gas; no stop.
TEST(MulticomponentTransport, OneSpeciesIsNoSingularSystem) {
  Gas gas({argon()});
  std::vector<double> d(1, -1.0), dt;
  TRMDIF(ONE_ATM, 1000.0, std::vector<double>{1.0}.data(), 1, gas.transport.imc(),
         gas.transport.rmc(), d.data());
  EXPECT_EQ(d[0], 0.0);
  const double mu = gas.species_viscosities(1000.0)[0];
  const double expected = 15.0 * 8.314E7 * mu / (4.0 * argon().weight);
  EXPECT_NEAR(gas.conductivity(ONE_ATM, 1000.0, {1.0}, &dt), expected, 1.0E-6 * expected);
  EXPECT_EQ(dt[0], 0.0);

  Gas nitrogen_alone({nitrogen()});
  EXPECT_NEAR(nitrogen_alone.conductivity(ONE_ATM, 300.0, {1.0}), 2.59E3, 0.06 * 2.59E3);
}

// A fraction of exactly minus the perturbation leaves a species with no share at all: its column
// of the diffusion block is zero (and, in the conductivity system, that of its internal energy,
// the last unknown), so the factorisation fails.
TEST(MulticomponentTransport, ASingularSystemStopsWithTheFactorisationMessage) {
  const double gone = -TRANSPORT_SMALL;
  const std::vector<std::string> info2 = {"  ERROR IN SGEFA, INFO =            2"};
  {
    Gas gas({nitrogen(), oxygen()});
    std::vector<double> d(4);
    EXPECT_EQ(records_of_stop(6, 1,
                              [&] {
                                TRMDIF(ONE_ATM, 1000.0, std::vector<double>{1.0, gone}.data(), 2,
                                       gas.transport.imc(), gas.transport.rmc(), d.data());
                              }),
              info2);
    EXPECT_EQ(records_of_stop(6, 1,
                              [&] {
                                gas.conductivity(ONE_ATM, 1000.0, {1.0, gone});
                              }),
              std::vector<std::string>({"  ERROR IN SGEFA, INFO =            6"}));
  }
  // A kinetics mechanism of other species cannot give the heat capacities.
  Gas gas({nitrogen(), oxygen()});
  kinetics_testing::load(kinetics_of({argon()}));
  EXPECT_EQ(records_of_stop(6, 1,
                            [&] {
                              gas.conductivity(ONE_ATM, 1000.0, {0.5, 0.5});
                            }),
            std::vector<std::string>(
                {" Error in TRMTHM...kinetics and transport species counts differ: 1, 2"}));
}

}  // namespace
}  // namespace braxo
