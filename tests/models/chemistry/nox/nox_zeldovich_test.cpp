// The box of hot air of examples/nox_zeldovich run through the case kit: NO grows as the three
// Zeldovich reactions give it from the run's own frozen O, O2 and equilibrium temperature (the
// test integrates them itself), at first at twice the rate of N2 + O -> NO + N, and settles at the
// equilibrium of N2 + O2 = 2 NO; at 2000 K (the example) and at 2500 K.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/example_files.hpp"
#include "support/nox_cases.hpp"
#include "support/run_solver.hpp"
#include "support/field_dump.hpp"

namespace braxo::testing_support {
namespace {

// Molecular weights, kg/kmol.
constexpr double kWN = 14.0067, kWNO = 30.0061, kWN2 = 28.0134, kWO = 15.9994, kWO2 = 31.9988;
constexpr double kYN2 = 0.767, kYO2 = 0.233;

// Kp of N2 + O2 = 2 NO from the JANAF tables, 4.1E-4 at 2000 K and 3.5E-3 at 2500 K, and between
// and near them by van 't Hoff (ln Kp linear in 1/T: the heat of reaction hardly changes there).
double janaf_kp(double t) {
  const double a = std::log(4.1e-4), b = std::log(3.5e-3);
  return std::exp(a + (b - a) * (1.0 / 2000.0 - 1.0 / t) / (1.0 / 2000.0 - 1.0 / 2500.0));
}

// The three reactions with the frozen radicals: d[N]/dt and d[NO]/dt (kmol/m3/s) from the
// concentrations of N and NO, rate coefficients k = A T^b exp(-Ta/T) in m3/(kmol s).
struct Zeldovich {
  double t, rho, o, o2, n2, oh, h;  // temperature and the frozen concentrations, kmol/m3
  static double k(double a, double b, double ta, double t) { return a * std::pow(t, b) * std::exp(-ta / t); }
  double k1f() const { return k(7.6e10, 0.0, 38000.0, t); }
  double k1r() const { return k(1.6e10, 0.0, 0.0, t); }
  double k2f() const { return k(6.4e6, 1.0, 3150.0, t); }
  double k2r() const { return k(1.5e6, 1.0, 19500.0, t); }
  double k3f() const { return k(6.3e8, 0.5, 0.0, t); }
  double k3r() const { return k(2.5e9, 0.5, 24460.0, t); }
  void rates(double n, double no, double& dn, double& dno) const {
    const double w1 = k1f() * n2 * o - k1r() * no * n;
    const double w2 = k2f() * o2 * n - k2r() * no * o;
    const double w3 = k3f() * oh * n - k3r() * no * h;
    dn = w1 - w2 - w3;
    dno = w1 + w2 + w3;
  }
};

// NO mass fraction at the given times, from N = NO = 0: implicit Euler steps of `dt` (N is
// stiff) with Newton's method on the two concentrations.
std::vector<double> integrate(const Zeldovich& z, double dt, const std::vector<double>& times) {
  std::vector<double> out;
  double n = 0.0, no = 0.0, t = 0.0;
  for (double until : times) {
    while (t < until - 0.5 * dt) {
      double a = n, b = no;
      for (int it = 0; it < 20; ++it) {
        double fa = 0.0, fb = 0.0;
        z.rates(a, b, fa, fb);
        const double r1 = a - n - dt * fa, r2 = b - no - dt * fb;
        // Jacobian of the rates: w1 = k1f N2 O - k1r NO N and so on.
        const double dw1_dn = -z.k1r() * b, dw1_dno = -z.k1r() * a;
        const double dw2_dn = z.k2f() * z.o2, dw2_dno = -z.k2r() * z.o;
        const double dw3_dn = z.k3f() * z.oh, dw3_dno = -z.k3r() * z.h;
        const double j11 = 1.0 - dt * (dw1_dn - dw2_dn - dw3_dn);
        const double j12 = -dt * (dw1_dno - dw2_dno - dw3_dno);
        const double j21 = -dt * (dw1_dn + dw2_dn + dw3_dn);
        const double j22 = 1.0 - dt * (dw1_dno + dw2_dno + dw3_dno);
        const double det = j11 * j22 - j12 * j21;
        a -= (j22 * r1 - j12 * r2) / det;
        b -= (j11 * r2 - j21 * r1) / det;
      }
      n = a;
      no = b;
      t += dt;
    }
    out.push_back(no * kWNO / z.rho);
  }
  return out;
}

// The XNO values of the field prints at the end of each time step, by step: "Flow Field at ...,
// ISTEP=    n" followed by "Field Values of XNO" and " IY=   1   8.262E-04".
std::map<int, double> printed_xno(const std::string& result) {
  std::map<int, double> xno;
  std::istringstream in(result);
  std::string line;
  int step = 0;
  while (std::getline(in, line)) {
    if (const size_t at = line.find("ISTEP="); line.find("Flow Field") != std::string::npos)
      step = std::atoi(line.c_str() + at + 6);
    if (line.find("Field Values of XNO") == std::string::npos) continue;
    std::getline(in, line);
    xno[step] = std::stod(line.substr(line.find("IY=") + 8));
  }
  return xno;
}

struct BoxRun {
  DumpedFields phi;
  std::string result;
  std::map<int, double> xno;
};

BoxRun run_box(const NoxBox& box) {
  CaseDirectory dir;
  dir.write_file("ch4dat", nox_data_file());
  dir.write_file("q1", nox_q1());
  dir.write_brxdat(nox_box(box));
  const SolverRun run = run_solver(dir, 120);
  EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
  BoxRun r;
  r.phi = read_dumped_fields(dir.read_lines("phi"));
  r.result = dir.read_file("result");
  r.xno = printed_xno(r.result);
  return r;
}

// The seven-coefficient fits (T >= 1000 K) of O and O2 in GRI-Mech 3.0, as the data file has
// them: H/RT and G/RT.
constexpr double kFitO[7] = {2.56942078E+00, -8.59741137E-05, 4.19484589E-08, -1.00177799E-11,
                             1.22833691E-15, 2.92175791E+04,  4.78433864E+00};
constexpr double kFitO2[7] = {3.28253784E+00, 1.48308754E-03, -7.57966669E-07, 2.09470555E-10,
                              -2.16717794E-14, -1.08845772E+03, 5.45323129E+00};
double h_rt(const double (&a)[7], double t) {
  return a[0] + a[1] * t / 2 + a[2] * t * t / 3 + a[3] * t * t * t / 4 + a[4] * t * t * t * t / 5 +
         a[5] / t;
}
double g_rt(const double (&a)[7], double t) {
  const double s = a[0] * std::log(t) + a[1] * t + a[2] * t * t / 2 + a[3] * t * t * t / 3 +
                   a[4] * t * t * t * t / 4 + a[6];
  return h_rt(a, t) - s;
}

// Kp of O2 = 2 O at temperature t, 1 atm the standard pressure.
double oxygen_kp(double t) { return std::exp(-(2.0 * g_rt(kFitO, t) - g_rt(kFitO2, t))); }

// Air of O2 mass fraction y at temperature t and 1 atm with O2 = 2 O in equilibrium, N2 inert
// beside them: the O atoms' kmol per kg, from p_O^2 / (p_O2 p0) = Kp(t), p_i the partial pressures
// (bisection in the O atoms).
double equilibrium_o(double y, double t) {
  const double kp = oxygen_kp(t);
  const double o2 = y / kWO2, n2 = (1.0 - y) / kWN2;
  auto excess = [&](double o) {
    const double left = o2 - 0.5 * o, total = left + o + n2;
    return o * o / (left * total) - kp;
  };
  double lo = 0.0, hi = 2.0 * o2;
  for (int k = 0; k < 200; ++k) (excess(0.5 * (lo + hi)) > 0.0 ? hi : lo) = 0.5 * (lo + hi);
  return 0.5 * (lo + hi);
}

// The enthalpy of the O2 part of air of O2 mass fraction y at temperature t with its O atoms in
// equilibrium, J/kg over R.
double o2_part_enthalpy(double y, double t) {
  const double o = equilibrium_o(y, t);
  return ((y / kWO2 - 0.5 * o) * h_rt(kFitO2, t) + o * h_rt(kFitO, t)) * t;
}

// The temperature at which the O2 part of air taken apart at 2000 K keeps its enthalpy: what
// dissociates cools the rest (bisection).
double dissociated_temperature(double y) {
  const double before = y / kWO2 * h_rt(kFitO2, 2000.0) * 2000.0;
  double lo = 1800.0, hi = 2000.0;
  for (int k = 0; k < 100; ++k)
    (o2_part_enthalpy(y, 0.5 * (lo + hi)) > before ? hi : lo) = 0.5 * (lo + hi);
  return 0.5 * (lo + hi);
}

// The equilibrium step takes the gas apart from its N2 (here its O2) to equilibrium at its own
// partial pressure, the O2's 0.21 atm in air, not the 1 atm of the whole gas: CRKT is the
// temperature that keeps the enthalpy of O2 = 2 O beside inert N2, XO that equilibrium's at
// CRKT. Few O2 molecules come apart, so n_O = sqrt(Kp n_O2 n) (kmol/kg, n the gas's): with half
// the O2, XO / sqrt(Kp) falls by sqrt(0.507) = 0.712; pure O2 at 1 atm would halve it.
TEST(NoxZeldovich, OxygenAtomsComeFromTheOxygensPartialPressure) {
  double scaled[2] = {}, root[2] = {};
  const double air[2] = {0.233, 0.1165}, density[2] = {0.176, 0.1732};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(air[k]);
    // One step: the equilibrium stores are filled in the first sweep.
    const BoxRun r = run_box(NoxBox{.o2 = air[k], .density = density[k], .duration = 0.05});
    const auto& f = r.phi.fields;
    ASSERT_EQ(f.at("XO").size(), static_cast<size_t>(kNoxBoxCells));
    const double crkt = f.at("CRKT")[0];
    EXPECT_NEAR(crkt, dissociated_temperature(air[k]), 0.5);
    const double o = equilibrium_o(air[k], crkt);
    EXPECT_NEAR(f.at("XO")[0], o * kWO, 2.0e-4 * o * kWO);
    EXPECT_NEAR(f.at("XO2")[0], air[k] - o * kWO, 1.0e-6);
    scaled[k] = f.at("XO")[0] / std::sqrt(oxygen_kp(crkt));
    root[k] = std::sqrt(air[k] / kWO2 * (air[k] / kWO2 + (1.0 - air[k]) / kWN2));
  }
  EXPECT_NEAR(root[1] / root[0], 0.712, 1.0e-3);
  EXPECT_NEAR(scaled[1] / scaled[0], root[1] / root[0], 2.0e-3 * root[1] / root[0]);
}

TEST(NoxZeldovich, TheExampleIsTheKitsComposition) {
  expect_example_file("nox_zeldovich", "brxdat", nox_box().text());
  expect_example_file("nox_zeldovich", "ch4dat", nox_data_file());
  expect_example_file("nox_zeldovich", "q1", nox_q1());
}

TEST(NoxZeldovich, NoGrowsAsTheThreeReactionsGiveItAndSettlesAtEquilibrium) {
  struct Case {
    NoxBox box;
    int marks[3];  // steps of the comparison
  };
  // 2000 K is the example; 2500 K at the density of 1 atm, with steps of the same share of its
  // time scale of NO formation (some 0.076 s against 7.5 s).
  const Case cases[] = {{NoxBox{}, {20, 35, 50}},
                        {NoxBox{.temperature = 2500.0,
                                .density = 0.1406,
                                .first_step = 5.0e-4,
                                .largest_step = 0.01,
                                .duration = 0.3,
                                .resref = 3.0e-6},
                         {20, 35, 50}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box.temperature);
    const BoxRun r = run_box(c.box);
    const std::vector<double> ends = nox_box_step_ends(c.box);
    // The equilibrium stores, frozen after the first sweep and alike in every cell.
    const auto& f = r.phi.fields;
    ASSERT_EQ(f.at("XO").size(), static_cast<size_t>(kNoxBoxCells));
    for (const char* name : {"XO", "XO2", "CRKT", "XNO"})
      for (float v : f.at(name)) EXPECT_EQ(v, f.at(name)[0]) << name;
    const double crkt = f.at("CRKT")[0], xo = f.at("XO")[0], xo2 = f.at("XO2")[0];
    // The O2 of the air dissociates a little at its own enthalpy, which cools it.
    EXPECT_LT(crkt, c.box.temperature);
    EXPECT_GT(crkt, c.box.temperature - 150.0);
    const double rho = c.box.density;
    const Zeldovich z{crkt, rho, rho * xo / kWO, rho * xo2 / kWO2, rho * kYN2 / kWN2,
                      rho * f.at("XOH")[0] / 17.00737, rho * f.at("XH")[0] / 1.00797};

    // XNO(t) against the integration, with steps a fiftieth of the first.
    std::vector<double> times;
    for (int m : c.marks) times.push_back(ends[static_cast<size_t>(m - 1)]);
    const std::vector<double> want = integrate(z, c.box.first_step / 50.0, times);
    for (size_t k = 0; k < times.size(); ++k) {
      ASSERT_EQ(r.xno.count(c.marks[k]), 1u) << "no print at step " << c.marks[k];
      EXPECT_NEAR(r.xno.at(c.marks[k]), want[k], 0.02 * want[k]) << "step " << c.marks[k];
    }

    // The early rate once N is quasi-steady (within microseconds): every N formed by
    // N2 + O -> NO + N turns O2 into NO at once, so d[NO]/dt = 2 k1f [O][N2].
    const double slope = (r.xno.at(6) - r.xno.at(1)) / (ends[5] - ends[0]);
    const double early = 2.0 * z.k1f() * z.o * z.n2 * kWNO / rho;
    EXPECT_NEAR(slope, early, 0.03 * early);

    // Every step's sweeps end on their own; at the end (4 time scales) X_NO = sqrt(Kp X_N2 X_O2)
    // with the JANAF Kp at the temperature the reactions run at, CRKT (the O2 dissociation cools
    // the air below TMP1: 68 K at 2500 K, where Kp at TMP1 itself would give an X_NO 13 % higher).
    EXPECT_EQ(convergence_notices(r.result), ends.size());
    const double moles = kYN2 / kWN2 + kYO2 / kWO2;
    const double x_no = f.at("XNO")[0] / kWNO / moles;
    const double x_eq =
        std::sqrt(janaf_kp(crkt) * (kYN2 / kWN2 / moles) * (xo2 / kWO2 / moles));
    EXPECT_NEAR(x_no, x_eq, 0.05 * x_eq);
    // At equilibrium N2 + O = NO + N balances too: [N] = k1f [N2][O] / (k1r [NO]).
    const double n_eq = z.k1f() * z.n2 * z.o / (z.k1r() * rho * f.at("XNO")[0] / kWNO);
    EXPECT_NEAR(f.at("XN")[0], n_eq * kWN / rho, 0.02 * n_eq * kWN / rho);
    // The closed box has no outflow: its OUTLET summary says so in zeros.
    EXPECT_NE(r.result.find("Exit NO mass fraction  =     0.000E+00 ppm by mass"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace braxo::testing_support
