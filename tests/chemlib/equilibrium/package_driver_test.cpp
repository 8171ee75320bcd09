// The equilibrium package driver on a test-written kinetics link file with published NASA fits:
// fixed temperature and pressure against the test's own mass-action solution, held enthalpy and
// entropy, the normalised initial state, repeated calls, the print-out and save record, the
// species data it hands the solver, and the failures that stop it.
#include "chemlib/equilibrium/package_driver.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "chemlib/equilibrium/equilibrium_fixtures.hpp"
#include "chemlib/equilibrium/package_layout.hpp"
#include "chemlib/equilibrium/thermo_callback.hpp"
#include "chemlib/equilibrium/state_evaluation.hpp"
#include "chemlib/kinetics/kinetics_fixtures.hpp"
#include "window/console/program_stop.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo::equilibrium_testing {
namespace {

using kinetics_testing::Mechanism;
using testing_support::RecordedUnit;
using testing_support::records_of_stop;

constexpr int32_t OUT = 47;

// The H-O system of the kinetics tests' published fits, species in the order given, plus any
// species the test adds of its own.
Mechanism hydrogen_oxygen_mechanism(const std::vector<std::string>& names,
                                    const std::vector<GasSpecies>& extra = {}) {
  Mechanism m;
  m.elements = {{"H", 1.00797}, {"O", 15.9994}};
  std::vector<GasSpecies> gases;
  for (const std::string& n : names) gases.push_back(species(n));
  gases.insert(gases.end(), extra.begin(), extra.end());
  for (const GasSpecies& g : gases) {
    const auto count = [&](const char* e) {
      const auto it = g.atoms.find(e);
      return it == g.atoms.end() ? 0 : it->second;
    };
    m.species.push_back({g.name, {count("H"), count("O")}, g.weight, g.fit});
  }
  return m;
}

// A loaded mechanism and package arrays of exactly the lengths EQSIZE asks for.
class Package {
 public:
  explicit Package(const Mechanism& m, int32_t nfix = 0)
      : kinetics_(kinetics_testing::load(m)),
        MM(static_cast<int32_t>(m.elements.size())),
        KK(static_cast<int32_t>(m.species.size())) {
    for (const auto& e : m.elements) ENAME.push_back(e.first);
    for (const auto& s : m.species) {
      KNAME.push_back(s.name);
      GasSpecies g{s.name, {}, s.weight, s.fit};
      if (s.atoms[0] != 0) g.atoms["H"] = s.atoms[0];
      if (s.atoms[1] != 0) g.atoms["O"] = s.atoms[1];
      gases.push_back(g);
    }
    EQSIZE(MM, KK, nfix, LENIEQ, LENREQ);
    IEQWRK.assign(static_cast<size_t>(LENIEQ), -5);
    REQWRK.assign(static_cast<size_t>(LENREQ), -5.0);
  }

  struct Problem {
    int32_t NOP = 1;
    std::vector<double> x;
    double T = 3000.0, TEST = 0.0, P = 1.0, PEST = 0.0;
    int32_t KMON = 0;
    bool print = false, continuation = false;
    int32_t save = 0;
    std::vector<int32_t> fixed;
    std::vector<double> amounts;
  };

  void run(const Problem& q) {
    EQDRVR(OUT, q.print, q.save, initialised, q.continuation, kinetics_.ick(), kinetics_.rck(),
           LENIEQ, IEQWRK.data(), LENREQ, REQWRK.data(), MM, KK, ENAME, KNAME, q.NOP, q.KMON,
           q.x.data(), q.T, q.TEST, q.P, q.PEST, static_cast<int32_t>(q.fixed.size()),
           q.fixed.data(), q.amounts.data());
  }

  struct Results {
    std::vector<double> x, y;
    double T, P, H, V, S, W, C, CDET;
  };
  Results results() const {
    Results r;
    r.x.resize(static_cast<size_t>(KK));
    r.y.resize(static_cast<size_t>(KK));
    EQGETR(KK, REQWRK.data(), r.x.data(), r.y.data(), r.T, r.P, r.H, r.V, r.S, r.W, r.C, r.CDET);
    return r;
  }
  double word(int32_t J) const { return REQWRK[static_cast<size_t>(J - 1)]; }

  kinetics_testing::Loaded kinetics_;
  int32_t MM, KK, LENIEQ = 0, LENREQ = 0;
  std::vector<std::string> ENAME, KNAME;
  std::vector<GasSpecies> gases;
  std::vector<int32_t> IEQWRK;
  std::vector<double> REQWRK;
  bool initialised = false;
};

const std::vector<std::string> WATER_FIRST = {"H2O", "H2", "O2", "OH", "H", "O"};

// The test's own initial state: mass fractions, h (erg/g) and s (erg/(g K)) at T and P (atm).
struct OwnState {
  double h, s, w;
};
OwnState own_state(const Package& pk, const std::vector<double>& x, double T, double P) {
  const double R = 8.314E7;
  double w = 0.0, total = 0.0;
  for (size_t k = 0; k < x.size(); ++k) total += x[k];
  for (size_t k = 0; k < x.size(); ++k) w += x[k] / total * pk.gases[k].weight;
  OwnState o{0.0, 0.0, w};
  for (size_t k = 0; k < x.size(); ++k) {
    const double xk = x[k] / total;
    if (xk <= 0.0) continue;
    const GasSpecies& g = pk.gases[k];
    const double y = xk * g.weight / w;
    o.h += y * R * T * h_over_rt(g.fit, T) / g.weight;
    o.s += y * R / g.weight * (s_over_r(g.fit, T) - std::log(xk * P));
  }
  return o;
}

class PackageDriver : public ::testing::Test {
 protected:
  void SetUp() override { equilibrium::reset_saved_values(); }
  void TearDown() override { EQSPTH = EQTHRM; }
};

TEST_F(PackageDriver, FixedTemperatureAndPressureMeetMassAction) {
  for (double atm : {1.0, 0.1}) {
    Package pk(hydrogen_oxygen_mechanism(WATER_FIRST));
    Package::Problem q;
    q.x = {1.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    q.P = atm;
    pk.run(q);
    const Package::Results r = pk.results();
    const std::vector<double> x = hydrogen_oxygen_solution(pk.gases, 2.0, 3000.0, atm * 101325.0);
    for (size_t k = 0; k < x.size(); ++k)
      EXPECT_NEAR(r.x[k], x[k], 1.0E-6 * x[k]) << WATER_FIRST[k] << " at " << atm << " atm";
    EXPECT_EQ(r.T, 3000.0);
    EXPECT_NEAR(r.P, atm, 1.0E-7 * atm);
    double w = 0.0;
    for (size_t k = 0; k < x.size(); ++k) w += r.x[k] * pk.gases[k].weight;
    EXPECT_NEAR(r.W, w, 1.0E-9 * w);
    for (size_t k = 0; k < x.size(); ++k)
      EXPECT_NEAR(r.y[k], r.x[k] * pk.gases[k].weight / w, 1.0E-12);
    // V = R T / (P W), in cm3/g, with the solver's gas constant.
    const double R = SOLVER_RGAS * SOLVER_JCAL;
    EXPECT_NEAR(r.V, 1.0E6 * R * 3000.0 / (atm * SOLVER_PATM * w), 1.0E-6 * r.V);
  }
}

// Constant pressure with enthalpy, and with entropy: the stoichiometric H2-O2 mixture at 300 K
// burns to the state of the same H (or S) as the test's own initial state.
TEST_F(PackageDriver, HeldEnthalpyAndEntropyAreKept) {
  for (int32_t nop : {5, 6}) {
    Package pk(hydrogen_oxygen_mechanism({"H2", "O2", "H2O", "OH", "H", "O"}));
    Package::Problem q;
    q.NOP = nop;
    q.x = {2.0, 1.0, 0.0, 0.0, 0.0, 0.0};
    q.T = 300.0;
    q.TEST = 2500.0;
    q.P = 1.0;
    q.KMON = 1;
    std::vector<std::string> lines;
    {
      RecordedUnit out(OUT);
      pk.run(q);
      lines = out.records();
    }
    const OwnState own = own_state(pk, q.x, 300.0, 1.0);
    const EquilibriumPackagePointers& p = EQPTRS;
    EXPECT_NEAR(pk.word(p.H0), own.h, 1.0E-6 * std::fabs(own.h));
    EXPECT_NEAR(pk.word(p.S0), own.s, 1.0E-6 * own.s);
    const Package::Results r = pk.results();
    if (nop == 5) {
      EXPECT_NEAR(r.H, own.h, 1.0E5);
      EXPECT_GT(r.T, 3000.0);  // the adiabatic flame
    } else {
      EXPECT_NEAR(r.S, own.s, 1.0E3);
    }
    EXPECT_NEAR(r.P, 1.0, 1.0E-7);
    // Monitor level 1 writes the solver's monitor lines on the output unit.
    EXPECT_NE(std::find(lines.begin(), lines.end(), " Start of run monitor output"), lines.end());
  }
}

// The first call writes the banner and the work-space report; a second call with the same
// inputs writes nothing and gives the same results word for word. Mole fractions 2:2:4 are
// normalised before anything else.
TEST_F(PackageDriver, FirstCallReportsRepeatedCallsAreIdentical) {
  Package pk(hydrogen_oxygen_mechanism({"H2", "O2", "H2O", "OH", "H", "O"}));
  Package::Problem q;
  q.x = {2.0, 2.0, 4.0, 0.0, 0.0, 0.0};
  q.T = 2500.0;
  std::vector<std::string> first, second;
  {
    RecordedUnit out(OUT);
    pk.run(q);
    first = out.records();
  }
  const std::vector<double> after_first = pk.REQWRK;
  {
    RecordedUnit out(OUT);
    pk.run(q);
    second = out.records();
  }
  char integer_line[64], real_line[64];
  std::snprintf(integer_line, sizeof integer_line, " INTEGER %15d%15d", pk.LENIEQ, pk.LENIEQ);
  std::snprintf(real_line, sizeof real_line, " REAL    %15d%15d", pk.LENREQ, pk.LENREQ);
  EXPECT_EQ(first,
            std::vector<std::string>(
                {"", " EQUIL:  Kinetra interface for Elpotan-III",
                 "         KINETRA-II Version 3.0, December 1992", "         DOUBLE PRECISION", "",
                 "         WORKING SPACE REQUIREMENTS", "             PROVIDED        REQUIRED ",
                 integer_line, real_line, "  ELPOTAN:  Version 3.8C, May 1988 "}));
  EXPECT_TRUE(second.empty());
  EXPECT_EQ(std::memcmp(after_first.data(), pk.REQWRK.data(), after_first.size() * sizeof(double)),
            0);
  const EquilibriumPackagePointers& p = EQPTRS;
  EXPECT_EQ(std::vector<double>(
                {pk.word(p.initial_x), pk.word(p.initial_x + 1), pk.word(p.initial_x + 2)}),
            std::vector<double>({0.25, 0.25, 0.5}));
  const OwnState own = own_state(pk, q.x, 2500.0, 1.0);
  EXPECT_NEAR(pk.word(p.W0), own.w, 1.0E-12 * own.w);
}

// The species data the solver asks for: enthalpy above 298.15 K in kcal/mol and entropy in
// cal/(mol K), from the fit range holding T (1000 K exactly takes the lower one).
TEST_F(PackageDriver, SpeciesDataComeFromTheCopiedFits) {
  Package pk(hydrogen_oxygen_mechanism(WATER_FIRST));
  Package::Problem q;
  q.x = {1.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  pk.run(q);
  const EquilibriumPackagePointers& p = EQPTRS;
  const double* area = pk.REQWRK.data() + p.NRW;
  const double f = 2.3900573526602818E-11, R = 8.314E7, RC = static_cast<double>(1.987f);
  const double tref = static_cast<double>(298.15f);
  for (int32_t k = 1; k <= pk.KK; ++k) {
    const ThermoFit& fit = pk.gases[static_cast<size_t>(k - 1)].fit;
    for (double T : {500.0, 1000.0, 1000.5, 3500.0}) {
      double H = 0.0, S = 0.0;
      EQTHRM(pk.KK, p.package_length, area, k, T, H, S);
      EXPECT_NEAR(H, f * R * (T * h_over_rt(fit, T) - tref * h_over_rt(fit, tref)), 1.0E-10)
          << k << " " << T;
      EXPECT_NEAR(S, RC * s_over_r(fit, T), 1.0E-10) << k << " " << T;
    }
  }
  double H = 0.0, S = 0.0;
  EQTHRM(pk.KK, p.package_length, area, pk.KK + 1, 1000.0, H, S);
  EXPECT_TRUE(std::isnan(H) && std::isnan(S));
}

// The pressure the solver starts from: the estimate for NOP 2, the initial pressure for NOP 8
// whatever the estimate (the first trial of the monitor's state iteration shows it, in Pa).
TEST_F(PackageDriver, TheProblemTypeChoosesTheStartingPressure) {
  for (const auto& [nop, start] : std::vector<std::pair<int32_t, double>>{{2, 3.0}, {8, 1.0}}) {
    Package pk(hydrogen_oxygen_mechanism(WATER_FIRST));
    Package::Problem q;
    q.NOP = nop;
    q.x = {1.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    q.T = 2500.0;
    q.TEST = 2500.0;
    q.P = 1.0;
    q.PEST = 3.0;
    q.KMON = 1;
    std::vector<std::string> lines;
    {
      RecordedUnit out(OUT);
      pk.run(q);
      lines = out.records();
    }
    const auto trial = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.find("State iteration: mode") != std::string::npos;
    });
    ASSERT_NE(trial, lines.end()) << nop;
    const double P = std::stod(trial->substr(trial->find("T, P =") + 6 + 15, 15));
    EXPECT_NEAR(P, start * 101325.0, 1.0E-6 * P) << nop;
  }
}

// A species of no element held at a tenth of the total: it ends at a mole fraction of 0.1 (the
// total settled within 1E-4).
Mechanism with_inert() {
  GasSpecies z{"Z", {}, 39.948, kinetics_testing::AR_FIT};
  return hydrogen_oxygen_mechanism(WATER_FIRST, {z});
}

TEST_F(PackageDriver, AFixedSpeciesKeepsItsShareOfTheTotal) {
  Package pk(with_inert(), 1);
  Package::Problem q;
  q.x = {1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  q.fixed = {7};
  q.amounts = {0.1};
  pk.run(q);
  EXPECT_NEAR(pk.results().x[6], 0.1, 1.1E-5);
}

// ---- The print-out and the save record ----------------------------------------------------

std::string e14(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%14.4E", v);
  return text;
}

// The columns of a line of two values: the label, then from column 20 and from column 40.
std::string two_values(const std::string& label, double a, double b) {
  std::string line = " " + label;
  line.resize(19, ' ');
  line += e14(a);
  line.resize(39, ' ');
  return line + e14(b);
}

TEST_F(PackageDriver, PrintOutAndSaveRecord) {
  Package pk(hydrogen_oxygen_mechanism({"H2", "O2", "H2O", "OH", "H", "O"}));
  const std::string path =
      ::testing::TempDir() + "braxo-equilibrium-save-" + std::to_string(::getpid());
  const int32_t save = 48;
  recio::OpenOptions options;
  options.file = path;
  options.status = recio::FileStatus::Replace;
  options.form = recio::FileForm::Unformatted;
  ASSERT_EQ(recio::open_unit(save, options), recio::IO_OK);
  Package::Problem q;
  q.NOP = 10;
  q.x = {2.0, 1.0, 0.0, 0.0, 0.0, 0.0};
  q.T = 298.0;
  q.TEST = 3000.0;
  q.print = true;
  q.save = save;
  q.continuation = true;
  {
    // The first call's lines are another test's.
    RecordedUnit quiet(OUT);
    Package::Problem first = q;
    first.print = false;
    first.save = 0;
    first.NOP = 1;
    pk.run(first);
  }
  std::vector<std::string> lines;
  {
    RecordedUnit out(OUT);
    pk.run(q);
    lines = out.records();
  }
  recio::close_unit(save);
  const EquilibriumPackagePointers& p = EQPTRS;
  const auto w = [&](int32_t J) { return pk.word(J); };
  std::vector<std::string> expected = {
      "",
      std::string(19, ' ') + "INITIAL STATE:" + std::string(6, ' ') + "EQUILIBRIUM STATE:",
      two_values("P (atm)", w(p.P0), w(p.PEQ)),
      two_values("T (K)", w(p.T0), w(p.TEQ)),
      two_values("V (cm3/gm)", w(p.V0), w(p.VEQ)),
      two_values("H (erg/gm)", w(p.H0), w(p.HEQ)),
      two_values("U (erg/gm)", w(p.U0), w(p.UEQ)),
      two_values("S (erg/gm-K)", w(p.S0), w(p.SEQ)),
      two_values("W (gm/mole)", w(p.W0), w(p.WEQ)),
      "",
      "",
      " Mole Fractions"};
  for (int32_t k = 0; k < pk.KK; ++k)
    expected.push_back(
        two_values(pk.KNAME[static_cast<size_t>(k)], w(p.initial_x + k), w(p.equilibrium_x + k)));
  char mach[16];
  std::snprintf(mach, sizeof mach, "%10.6f", w(p.CDET) / w(p.C0));
  const std::vector<std::string> detonation_lines = {
      "",
      " C-J DETONATION PROPERTIES",
      two_values("C (cm/s)", w(p.C0), w(p.CEQ)),
      " CDET (cm/s) " + std::string(26, ' ') + e14(w(p.CDET)),
      " MACH " + std::string(33, ' ') + mach,
      "",
      " *************************CONTINUING TO NEW PROBLEM*************************",
      ""};
  expected.insert(expected.end(), detonation_lines.begin(), detonation_lines.end());
  EXPECT_EQ(lines, expected);
  // The detonation of the stoichiometric mixture runs at about 2.8 km/s, Mach 5.3; the initial
  // sound speed is sqrt(cp/cv R T / W) in cm/s.
  EXPECT_NEAR(w(p.CDET), 2.84E5, 0.1E5);
  EXPECT_NEAR(w(p.CDET) / w(p.C0), 5.3, 0.3);
  const auto cp_r = [](const ThermoFit& f, double T) {
    const auto& a = range_for(f, T);
    return a[0] + T * (a[1] + T * (a[2] + T * (a[3] + T * a[4])));
  };
  const double cp =
      2.0 / 3.0 * cp_r(pk.gases[0].fit, 298.0) + 1.0 / 3.0 * cp_r(pk.gases[1].fit, 298.0);
  const double W = 2.0 / 3.0 * pk.gases[0].weight + 1.0 / 3.0 * pk.gases[1].weight;
  const double c0 = std::sqrt(cp / (cp - 1.0) * 8.314E7 * 298.0 / W);
  EXPECT_NEAR(w(p.C0), c0, 1.0E-9 * c0);

  // The save record read back byte by byte: length markers around 14 + 2 KK doubles.
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  const size_t n = 14 + 2 * static_cast<size_t>(pk.KK);
  ASSERT_EQ(bytes.size(), 8 + 8 * n);
  uint32_t head = 0, tail = 0;
  std::memcpy(&head, bytes.data(), 4);
  std::memcpy(&tail, bytes.data() + 4 + 8 * n, 4);
  EXPECT_EQ(head, 8 * n);
  EXPECT_EQ(tail, 8 * n);
  std::vector<double> values(n);
  std::memcpy(values.data(), bytes.data() + 4, 8 * n);
  std::vector<double> record = {w(p.T0), w(p.P0), w(p.U0), w(p.H0), w(p.S0), w(p.V0), w(p.C0)};
  for (int32_t k = 0; k < pk.KK; ++k) record.push_back(w(p.initial_x + k));
  for (int32_t J : {p.TEQ, p.PEQ, p.UEQ, p.HEQ, p.SEQ, p.VEQ, p.CEQ}) record.push_back(w(J));
  for (int32_t k = 0; k < pk.KK; ++k) record.push_back(w(p.equilibrium_x + k));
  EXPECT_EQ(values, record);
  std::filesystem::remove(path);
}

// ---- Failures ---------------------------------------------------------------------------------

void not_finite_data(int32_t, int32_t, const double*, int32_t, double, double& H, double& S) {
  H = S = std::nan("");
}

TEST_F(PackageDriver, FailuresStopWithTheirMessages) {
  const std::vector<std::string> banner = {"",
                                           " EQUIL:  Kinetra interface for Elpotan-III",
                                           "         KINETRA-II Version 3.0, December 1992",
                                           "         DOUBLE PRECISION",
                                           "",
                                           "         WORKING SPACE REQUIREMENTS",
                                           "             PROVIDED        REQUIRED "};
  const auto lines_after_report = [](std::vector<std::string> lines) {
    const auto at = std::find(lines.begin(), lines.end(), "  ELPOTAN:  Version 3.8C, May 1988 ");
    return at == lines.end() ? lines : std::vector<std::string>(at + 1, lines.end());
  };
  Package::Problem q;
  q.x = {1.0, 0.0, 0.0, 0.0, 0.0, 0.0};

  {  // work space one word short
    Package pk(hydrogen_oxygen_mechanism(WATER_FIRST));
    const std::vector<std::string> lines = records_of_stop(OUT, 1, [&] {
      EQDRVR(OUT, false, 0, pk.initialised, false, pk.kinetics_.ick(), pk.kinetics_.rck(),
             pk.LENIEQ, pk.IEQWRK.data(), pk.LENREQ - 1, pk.REQWRK.data(), pk.MM, pk.KK, pk.ENAME,
             pk.KNAME, 1, 0, q.x.data(), 3000.0, 0.0, 1.0, 0.0, 0, nullptr, nullptr);
    });
    ASSERT_EQ(lines.size(), banner.size() + 3);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7), banner);
    EXPECT_EQ(lines.back(), "   FATAL ERROR, NOT ENOUGH WORK SPACE PROVIDED");
  }
  {  // a solver error code
    Package pk(hydrogen_oxygen_mechanism(WATER_FIRST));
    EQSPTH = not_finite_data;
    EXPECT_EQ(lines_after_report(records_of_stop(OUT, 1, [&] { pk.run(q); })),
              std::vector<std::string>({"", " ERROR RETURNING FROM ELPOTAN !", " KERR =  1"}));
    EQSPTH = EQTHRM;
  }
  {  // initial fractions of nothing
    Package pk(hydrogen_oxygen_mechanism(WATER_FIRST));
    Package::Problem none = q;
    none.x.assign(6, 0.0);
    EXPECT_EQ(
        lines_after_report(records_of_stop(OUT, 1, [&] { pk.run(none); })),
        std::vector<std::string>({" Error in EQDRVR...the initial mole fractions sum to zero"}));
  }
  {  // a fixed species holding the whole total: the total grows by the rest at every pass
    Package pk(with_inert(), 1);
    Package::Problem all = q;
    all.x.push_back(0.0);
    all.fixed = {7};
    all.amounts = {1.0};
    RecordedUnit quiet(OUT);
    const std::vector<std::string> lines = records_of_stop(6, 1, [&] { pk.run(all); });
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], " ITERATION NOT CONVERGED!");
    EXPECT_EQ(lines[1].rfind(" TOTMOL =", 0), 0u) << lines[1];
    EXPECT_GT(std::stod(lines[1].substr(9)), 21.0);
  }
  {  // a mechanism of other sizes than those given
    Package pk(hydrogen_oxygen_mechanism(WATER_FIRST));
    const std::vector<std::string> lines = records_of_stop(OUT, 1, [&] {
      EQDRVR(OUT, false, 0, pk.initialised, false, pk.kinetics_.ick(), pk.kinetics_.rck(),
             pk.LENIEQ, pk.IEQWRK.data(), pk.LENREQ, pk.REQWRK.data(), pk.MM, pk.KK - 1, pk.ENAME,
             pk.KNAME, 1, 0, q.x.data(), 3000.0, 0.0, 1.0, 0.0, 0, nullptr, nullptr);
    });
    EXPECT_EQ(lines_after_report(lines),
              std::vector<std::string>({" Error in EQDRVR...MM = 2 and KK = 5 are not the "
                                        "kinetics mechanism's 2 and 6"}));
  }
  {  // a later call of another number of fixed species than the arrays were laid out for
    Package pk(with_inert(), 1);
    Package::Problem fixed = q;
    fixed.x.push_back(0.0);
    fixed.fixed = {7};
    fixed.amounts = {0.1};
    RecordedUnit quiet(OUT);
    pk.run(fixed);
    fixed.fixed = {7, 6};
    fixed.amounts = {0.1, 0.1};
    EXPECT_EQ(records_of_stop(OUT, 1, [&] { pk.run(fixed); }),
              std::vector<std::string>({" Error in EQDRVR...MM = 2, KK = 7, NFIX = 2 are not the "
                                        "sizes the work arrays were laid out for"}));
  }
  for (const auto& [mxtmp, ncpcf] : std::vector<std::pair<int32_t, int32_t>>{{4, 5}, {3, 6}}) {
    Mechanism m = hydrogen_oxygen_mechanism(WATER_FIRST);
    m.MXTMP = mxtmp;
    m.NCPCF = ncpcf;
    m.fit_temperatures = {300.0, 1000.0, 3000.0, 5000.0};
    Package pk(m);
    EXPECT_EQ(lines_after_report(records_of_stop(OUT, 1, [&] { pk.run(q); })),
              std::vector<std::string>(
                  {" Error in EQDRVR...the mechanism's fits have MXTMP = " + std::to_string(mxtmp) +
                   " and NFIT = " + std::to_string(ncpcf + 2) +
                   "; the package takes at most 3 fit temperatures and 7 coefficients"}));
  }
}

}  // namespace
}  // namespace braxo::equilibrium_testing
