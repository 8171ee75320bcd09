// Reaction rates: the hand-worked H2-O2 mechanism against this test's own evaluation of the
// published rate formulas, rate constants of known value, an equilibrium constant against the
// JANAF free energy, the composition forms of every family, the one-pass kernel, and the guards
// against zero rate parameters.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "chemlib/kinetics/compositions.hpp"
#include "chemlib/kinetics/kinetics_fixtures.hpp"
#include "chemlib/kinetics/kinetics_state.hpp"
#include "chemlib/kinetics/link_file.hpp"
#include "chemlib/kinetics/production_rates.hpp"
#include "chemlib/kinetics/rate_kernels.hpp"
#include "chemlib/kinetics/reaction_constants.hpp"
#include "chemlib/kinetics/component_thermodynamics.hpp"
#include "platform/recio/recio.hpp"

namespace braxo {
namespace {

using namespace kinetics_testing;

// ---- The rate formulas, evaluated from the mechanism description -----------------------------

struct Rates {
  // The constants kf and kr exclude fall-off, while qf and qr include it. The scale field sums the
  // magnitudes of all terms entering wdot, because production can nearly cancel and its own size
  // is then a poor measure of rounding error.
  std::vector<double> kf, kr, keq, qf, qr, ctb, wdot, cre, des, tau, scale;
};

// Returns S/R - H/RT, the negative of the dimensionless Gibbs energy, from the seven-coefficient
// polynomials. Exactly 1000 K still uses the lower range.
double smh_of(const ThermoFit& fit, double T) {
  const auto& a = T > 1000.0 ? fit.high : fit.low;
  const double h_rt = a[0] + a[1] * T / 2 + a[2] * T * T / 3 + a[3] * std::pow(T, 3) / 4 +
                      a[4] * std::pow(T, 4) / 5 + a[5] / T;
  const double s_r = a[0] * std::log(T) + a[1] * T + a[2] * T * T / 2 + a[3] * std::pow(T, 3) / 3 +
                     a[4] * std::pow(T, 4) / 4 + a[6];
  return s_r - h_rt;
}

// The third parameter is an activation temperature in kelvins, so no gas constant appears in the
// exponent.
double arrhenius_of(const std::vector<double>& p, double T) {
  return p[0] * std::pow(T, p[1]) * std::exp(-p[2] / T);
}

// The library's constants are single-precision values.
const double THIRD = static_cast<double>(1.0f / 3.0f),
             TWO_THIRDS = static_cast<double>(2.0f / 3.0f);

// The first three parameters are the low-pressure Arrhenius values, so the broadening parameters
// start at p[3]. The three-parameter form omits the term with p[6].
double troe(const std::vector<double>& p, bool four, double T, double Pr) {
  double fc = (1 - p[3]) * std::exp(-T / p[4]) + p[3] * std::exp(-T / p[5]);
  if (four) fc += std::exp(-p[6] / T);
  const double lfc = std::log10(fc), lpr = std::log10(Pr);
  // The casts reproduce single-precision constants. Their double counterparts differ at around the
  // eighth decimal, which would show at the tolerances used below.
  const double c = -static_cast<double>(0.4f) - static_cast<double>(0.67f) * lfc;
  const double n = 0.75 - static_cast<double>(1.27f) * lfc;
  const double f1 = (lpr + c) / (n - static_cast<double>(0.14f) * (lpr + c));
  return std::pow(10.0, lfc / (1 + f1 * f1));
}

// At Pr = 1 the exponent is 1 and the bracket acts in full. Far from it on either side the
// exponent tends to 0, leaving p[6] * T^p[7].
double sri(const std::vector<double>& p, double T, double Pr) {
  const double lpr = std::log10(Pr);
  return p[6] * std::pow(p[3] * std::exp(-p[4] / T) + std::exp(-T / p[5]), 1 / (1 + lpr * lpr)) *
         std::pow(T, p[7]);
}

// Evaluates every rate quantity from the mechanism description alone, without the library's
// tables. The order matters: forward constants are finished first, since reverse constants are
// derived from them, then explicit reverse data override, and third bodies precede fall-off, which
// consumes them.
Rates reference(const Mechanism& m, double T, const std::vector<double>& C) {
  const size_t KK = m.species.size(), II = m.reactions.size();
  Rates r;
  std::vector<double> smh(KK);
  for (size_t k = 0; k < KK; ++k) smh[k] = smh_of(m.species[k].fit, T);
  const double t1 = std::pow(T, THIRD), t2 = std::pow(T, TWO_THIRDS);
  r.kf.resize(II);
  r.kr.resize(II);
  r.keq.resize(II);
  for (size_t i = 0; i < II; ++i) {
    const ReactionData& x = m.reactions[i];
    r.kf[i] = arrhenius_of({x.arrhenius[0], x.arrhenius[1], x.arrhenius[2]}, T);
  }
  // This comes before the equilibrium step so that a reverse constant derived from kf carries the
  // same Landau-Teller factor.
  for (const ListedRow& lt : m.landau_teller)
    r.kf[static_cast<size_t>(lt.reaction - 1)] *= std::exp(lt.values[0] / t1 + lt.values[1] / t2);
  for (size_t i = 0; i < II; ++i) {
    // The sum s is the exponent of the pressure equilibrium constant and dn the change in moles.
    // For 2H2 + O2 => 2H2O, dn is -1, so the conversion to concentration units divides by PATM/(RU
    // T).
    double s = 0;
    int dn = 0;
    for (const Slot& slot : m.reactions[i].slots) {
      if (slot.species != 0) s += slot.nu * smh[static_cast<size_t>(slot.species - 1)];
      dn += slot.nu;
    }
    // The exponent is capped only from above, which keeps the exponential finite. A large negative
    // sum simply tends to 0.
    r.keq[i] = std::exp(std::min(s, CKPTRS.EXPMAX)) * std::pow(PATM / (RU * T), dn);
    // A negative participant count marks an irreversible reaction: its reverse constant is 0, yet
    // its equilibrium constant is still reported.
    r.kr[i] = m.reactions[i].participants > 0 ? r.kf[i] / r.keq[i] : 0.0;
  }
  for (const ListedRow& rev : m.reverse) {
    const size_t i = static_cast<size_t>(rev.reaction - 1);
    // Explicit parameters replace the thermodynamic reverse constant, and the equilibrium constant
    // then becomes the ratio of the two rates instead of following from the free energies.
    r.kr[i] = arrhenius_of(rev.values, T);
    r.keq[i] = r.kf[i] / r.kr[i];
  }
  for (const ListedRow& rlt : m.reverse_landau_teller) {
    const size_t i = static_cast<size_t>(rlt.reaction - 1);
    // Multiplies the explicit reverse constant set in the loop above, so the two loops cannot be
    // swapped. The ratio has to be formed again afterwards.
    r.kr[i] *= std::exp(rlt.values[0] / t1 + rlt.values[1] / t2);
    r.keq[i] = r.kf[i] / r.kr[i];
  }
  double ctot = 0;
  for (double c : C) ctot += c;
  r.ctb.assign(II, 1.0);
  for (const ThirdBodyData& tb : m.third_body) {
    double M = ctot;
    // The total already counts each species once, so only the excess efficiency is added: 12 adds
    // eleven times the concentration, and 0 takes the species out.
    for (const auto& [k, e] : tb.enhanced) M += (e - 1) * C[static_cast<size_t>(k - 1)];
    r.ctb[static_cast<size_t>(tb.reaction - 1)] = M;
  }
  // Fall-off is applied to copies, because CKRCON is compared with the constants before that
  // correction.
  std::vector<double> kfe = r.kf, kre = r.kr;
  for (const FallOffData& f : m.fall_off) {
    const size_t i = static_cast<size_t>(f.reaction - 1);
    const double M = f.bath == 0 ? r.ctb[i] : C[static_cast<size_t>(f.bath - 1)];
    // The mixture has entered through the reduced pressure, so the factor goes back to 1.0.
    // Otherwise the rate of progress below would be multiplied by it a second time.
    if (f.bath == 0) r.ctb[i] = 1.0;
    // The reduced pressure is the low-pressure constant times the collision partner's
    // concentration over kf, which serves as the high-pressure limit.
    const double Pr = arrhenius_of(f.parameters, T) * M / r.kf[i];
    const double F = f.form == 1   ? 1.0
                     : f.form == 2 ? sri(f.parameters, T, Pr)
                                   : troe(f.parameters, f.form == 4, T, Pr);
    // Both directions get the same correction, so their ratio, and with it the equilibrium, is
    // preserved.
    kfe[i] *= Pr / (1 + Pr) * F;
    kre[i] *= Pr / (1 + Pr) * F;
  }
  r.qf.resize(II);
  r.qr.resize(II);
  r.wdot.assign(KK, 0.0);
  r.cre.assign(KK, 0.0);
  r.des.assign(KK, 0.0);
  r.scale.assign(KK, 0.0);
  for (size_t i = 0; i < II; ++i) {
    // Reactants have negative coefficients and multiply the forward rate; products multiply the
    // reverse rate. Slots with species 0 are empty.
    double qf = kfe[i] * r.ctb[i], qr = kre[i] * r.ctb[i];
    for (const Slot& s : m.reactions[i].slots) {
      if (s.species == 0) continue;
      const double c = C[static_cast<size_t>(s.species - 1)];
      (s.nu < 0 ? qf : qr) *= std::pow(c, std::abs(s.nu));
    }
    r.qf[i] = qf;
    r.qr[i] = qr;
    for (const Slot& s : m.reactions[i].slots) {
      if (s.species == 0) continue;
      const size_t k = static_cast<size_t>(s.species - 1);
      r.wdot[k] += s.nu * (qf - qr);
      // The reverse direction creates reactants and the forward direction creates products.
      // Destruction is the mirror image, so cre - des equals wdot.
      r.cre[k] += s.nu < 0 ? -s.nu * qr : s.nu * qf;
      r.des[k] += s.nu < 0 ? -s.nu * qf : s.nu * qr;
      r.scale[k] += std::abs(s.nu) * (qf + qr);
    }
  }
  r.tau.resize(KK);
  // The tiny addend avoids division by zero: a species that is neither present nor destroyed gets
  // 0 rather than NaN.
  for (size_t k = 0; k < KK; ++k) r.tau[k] = C[k] / (r.des[k] + 1.0E-300);
  return r;
}

// Compares element by element, relative to the expected value unless a scale is given. Without
// one, an expected 0 demands an exact 0, so differences of nearly equal terms need the scale. A
// size mismatch leaves this helper only and not the calling test.
void expect_close(const std::vector<double>& got, const std::vector<double>& want, const char* what,
                  double tolerance = 1e-10, const std::vector<double>* scale = nullptr) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t n = 0; n < want.size(); ++n) {
    const double s = scale != nullptr ? (*scale)[n] : std::fabs(want[n]);
    EXPECT_NEAR(got[n], want[n], tolerance * s) << what << " " << n + 1;
  }
}

// The composition of the tests at 1200 K and 1 atm (no CO2).
const std::vector<double> X = {0.2, 0.1, 0.15, 0.01, 0.005, 0.02, 0.001, 0.0005, 0.4635, 0.05, 0.0};
// This lies above 1000 K, so the tests at this temperature use the upper fit range.
constexpr double T = 1200.0;

// Ideal gas: mole fractions that add up to 1 give a total concentration of p/(RU t).
std::vector<double> concentrations_of(const std::vector<double>& x, double t, double p) {
  std::vector<double> c(x.size());
  for (size_t k = 0; k < x.size(); ++k) c[k] = p * x[k] / (RU * t);
  return c;
}

TEST(KineticsRates, HandWorkedMechanismFollowsTheRateFormulas) {
  // As listed, and with the Troe reaction not listed as a third-body reaction (its reduced
  // pressure then takes 1.0 for the mixture).
  Mechanism without = h2_o2_mechanism();
  without.third_body.erase(without.third_body.begin());
  // Both variants go through the library and the reference, so the Troe reaction is checked with
  // and without an entry in the third-body list.
  for (const Mechanism& m : {h2_o2_mechanism(), without}) {
    Loaded w = load(m);
    const std::vector<double> C = concentrations_of(X, T, PATM);
    const Rates want = reference(m, T, C);
    const size_t II = m.reactions.size(), KK = m.species.size();
    std::vector<double> fwdk(II), revk(II), keq(II), qf(II), qr(II), wdot(KK), cre(KK), des(KK),
        cre2(KK), tau(KK);
    CKRCON(PATM, T, w.ick(), w.rck(), fwdk.data(), revk.data());
    CKKEQC(T, C.data(), w.ick(), w.rck(), keq.data());
    CKQFBX(PATM, T, X.data(), w.ick(), w.rck(), qf.data(), qr.data());
    // CKQFBX does not return the third-body factors, so they are read from the work area it fills.
    // The position counts from 1, and the values are copied before further rate calls are made.
    const double* ctb = w.rck() + CKPTRS.JRWKR5 - 1;
    const std::vector<double> third_bodies(ctb, ctb + II);
    CKWDPX(PATM, T, X.data(), w.ick(), w.rck(), wdot.data());
    CKGLPX(PATM, T, X.data(), w.ick(), w.rck(), cre.data(), des.data());
    CKCRPX(PATM, T, X.data(), w.ick(), w.rck(), cre2.data(), tau.data());
    expect_close(fwdk, want.kf, "FWDK");
    expect_close(revk, want.kr, "REVK");
    expect_close(keq, want.keq, "KEQ");
    expect_close(qf, want.qf, "QFWD");
    expect_close(qr, want.qr, "QREV");
    expect_close(third_bodies, want.ctb, "CTHB");
    // Production is a difference of creation and destruction, so its error is measured against the
    // size of the terms rather than the result.
    expect_close(wdot, want.wdot, "WDOT", 1e-10, &want.scale);
    expect_close(cre, want.cre, "CRE");
    expect_close(des, want.des, "DES");
    expect_close(cre2, want.cre, "CRE of CKCRPX");
    expect_close(tau, want.tau, "TAU");
    // Creation less destruction is production; the irreversible reaction 8 runs forward only.
    for (size_t k = 0; k < KK; ++k)
      EXPECT_NEAR(cre[k] - des[k], wdot[k], 1e-12 * want.scale[k]) << k + 1;
    EXPECT_EQ(revk[7], 0.0);
    EXPECT_EQ(qr[7], 0.0);
    EXPECT_GT(keq[7], 0.0);
    EXPECT_EQ(keq[8], fwdk[8] / revk[8]);  // explicit reverse parameters
    EXPECT_EQ(third_bodies[3], 1.0);       // the Troe reaction's mixture entered through Pr
    EXPECT_EQ(third_bodies[4], 1.0);       // a bath species keeps the plain 1.0
    EXPECT_EQ(tau[CO2 - 1], 0.0);          // no concentration, no destruction
  }
}

TEST(KineticsRates, RateConstantsOfKnownValue) {
  // A 1E13, b 0.5, E/R 10000 K at 1000 K. Lindemann with k0 1E16 and kinf 1E13: a bath of
  // 1E-2 mol/cm3 makes Pr = 10 and the constant 9.0909E12; one of 1E-5 makes Pr = 0.01.
  Mechanism m;
  // A single fictitious element and one shared fit are enough here: both reactions are
  // irreversible, so no reverse constant depends on the thermodynamics.
  m.elements = {{"X", 1.0}};
  m.species = {{"A", {1}, 1.0, AR_FIT},
               {"B", {1}, 1.0, AR_FIT},
               {"AB", {2}, 2.0, AR_FIT},
               {"Q", {1}, 1.0, AR_FIT}};
  m.reactions = {reaction(-3, {1.0e13, 0.5, 10000.0}, {{-1, 1}, {-1, 2}}, {{1, 3}}),
                 reaction(-3, {1.0e13, 0.0, 0.0}, {{-1, 3}}, {{1, 1}, {1, 2}})};
  // Reaction 2 uses form 1, where the broadening factor is 1, with species 4 (Q) as its sole
  // collision partner.
  m.fall_off = {{2, 1, 4, {1.0e16, 0.0, 0.0}}};
  Loaded w = load(m);
  std::vector<double> fwdk(2), revk(2), q(2);
  CKRCON(0.0, 1000.0, w.ick(), w.rck(), fwdk.data(), revk.data());
  // Worked by hand: 1E13 * sqrt(1000) * exp(-10) = 1E13 * 31.623 * 4.54E-5 = 1.4357E10.
  EXPECT_NEAR(fwdk[0], 1.4357E10, 0.0001E10);
  for (const auto& [bath, expected] :
       {std::pair{1.0e-2, 9.0909E12}, std::pair{1.0e-5, 9.9010E10}}) {
    // With AB at 1.0 and no reverse direction, the rate of progress of reaction 2 equals its
    // effective constant. Only the concentration of Q varies between the two cases.
    const std::vector<double> C = {0.0, 0.0, 1.0, bath};
    CKQNC(1000.0, C.data(), w.ick(), w.rck(), q.data());
    EXPECT_NEAR(q[1], expected, 1e-4 * expected) << bath;
    const double Pr = 1.0e16 * bath / 1.0e13;
    EXPECT_DOUBLE_EQ(q[1], 1.0e13 * Pr / (1.0 + Pr)) << bath;
  }
}

TEST(KineticsRates, EquilibriumConstantMatchesTheFreeEnergyAndGivesNoNetRate) {
  Mechanism m;
  m.elements = five_elements();
  m.species = eleven_species();
  m.reactions = {reaction(3, {1.0e10, 0.0, 0.0}, {{-2, H2}, {-1, O2}}, {{2, H2O}})};
  Loaded w = load(m);
  const double t = 2000.0;
  std::vector<double> keq(1), fwdk(1), revk(1), q(1);
  // No concentrations are passed, since the constants depend on temperature alone.
  CKKEQC(t, nullptr, w.ick(), w.rck(), keq.data());
  // Kp = Kc (RU T/PATM)^(-1); JANAF: the free energy of formation of water is -135.5 kJ/mol.
  const double kp = keq[0] * PATM / (RU * t);
  // The reaction forms two moles of water, hence the factor 2. The exponent is 271000 / 16628 =
  // 16.30, which is 7.08 as a decimal logarithm.
  const double janaf = std::exp(2.0 * 135.5E3 / (8.314 * t));
  EXPECT_NEAR(kp, janaf, 0.01 * janaf);
  EXPECT_NEAR(std::log10(kp), 7.08, 0.01);

  std::vector<double> C(11, 0.0);
  C[H2 - 1] = 1.0e-6;
  C[O2 - 1] = 2.0e-6;
  // Solves Kc = [H2O]^2 / ([H2]^2 [O2]) for water, so forward and reverse rates should cancel.
  // What remains is rounding, judged against the forward rate.
  C[H2O - 1] = std::sqrt(keq[0] * C[H2 - 1] * C[H2 - 1] * C[O2 - 1]);
  CKQNC(t, C.data(), w.ick(), w.rck(), q.data());
  const double forward = 1.0e10 * C[H2 - 1] * C[H2 - 1] * C[O2 - 1];
  EXPECT_NEAR(q[0], 0.0, 1e-12 * forward);
}

TEST(KineticsRates, EveryFormOfAFamilyGivesTheSameRates) {
  const Mechanism m = h2_o2_mechanism();
  Loaded w = load(m);
  // A pressure other than 1 atm exposes a form that confuses its pressure argument with the
  // standard pressure. Third-body and fall-off rates respond to it as well.
  const double P = 1.7 * PATM;
  const std::vector<double> C = concentrations_of(X, T, P);
  const std::vector<double> C_before = C;
  std::vector<double> Y(11);
  double rho = 0.0;
  // Mass fractions and density are derived from the same mixture, so all five argument sets
  // describe a single state.
  CKX2Y(X.data(), w.ick(), w.rck(), Y.data());
  CKDENX(P, T, X.data(), w.ick(), w.rck(), rho);
  const int32_t* I = w.ick();
  double* R = w.rck();
  // The results keep a fixed order: concentrations, pressure with mole fractions, density with
  // mole fractions, pressure with mass fractions, density with mass fractions.
  auto five = [&](auto c_form, auto px, auto rx, auto py, auto ry, size_t n) {
    std::vector<std::vector<double>> out(5, std::vector<double>(n));
    c_form(T, C.data(), I, R, out[0].data());
    px(P, T, X.data(), I, R, out[1].data());
    rx(rho, T, X.data(), I, R, out[2].data());
    py(P, T, Y.data(), I, R, out[3].data());
    ry(rho, T, Y.data(), I, R, out[4].data());
    return out;
  };
  // The same five states for routines with two outputs: form f puts its first result at 2f and its
  // second at 2f + 1.
  auto pairs = [&](auto c_form, auto px, auto rx, auto py, auto ry) {
    std::vector<std::vector<double>> out(10, std::vector<double>(11));
    c_form(T, C.data(), I, R, out[0].data(), out[1].data());
    px(P, T, X.data(), I, R, out[2].data(), out[3].data());
    rx(rho, T, X.data(), I, R, out[4].data(), out[5].data());
    py(P, T, Y.data(), I, R, out[6].data(), out[7].data());
    ry(rho, T, Y.data(), I, R, out[8].data(), out[9].data());
    return out;
  };
  const Rates want = reference(m, T, C);
  const auto wdot = five(CKWDC, CKWDPX, CKWDRX, CKWDOT, CKWDRY, 11);
  const auto q = five(CKQNC, CKQNPX, CKQNRX, CKQNET, CKQNRY, 11);
  const auto gl = pairs(CKGLC, CKGLPX, CKGLRX, CKGLPY, CKGLRY);
  const auto cr = pairs(CKCRTC, CKCRPX, CKCRRX, CKCRPY, CKCRTM);
  std::vector<double> net(11);
  for (size_t i = 0; i < 11; ++i) net[i] = want.qf[i] - want.qr[i];
  std::vector<double> net_scale(11);
  // Reactions close to equilibrium have a small net rate, so the tolerance is taken from the sum
  // of both directions.
  for (size_t i = 0; i < 11; ++i) net_scale[i] = want.qf[i] + want.qr[i];
  for (int f = 0; f < 5; ++f) {
    expect_close(wdot[static_cast<size_t>(f)], want.wdot, "WDOT", 1e-10, &want.scale);
    expect_close(q[static_cast<size_t>(f)], net, "Q", 1e-10, &net_scale);
    expect_close(gl[static_cast<size_t>(2 * f)], want.cre, "CRE");
    expect_close(gl[static_cast<size_t>(2 * f + 1)], want.des, "DES");
    expect_close(cr[static_cast<size_t>(2 * f)], want.cre, "CRE");
    expect_close(cr[static_cast<size_t>(2 * f + 1)], want.tau, "TAU");
  }
  EXPECT_EQ(C, C_before);

  // The caller's constants at the same temperature give the same production rates.
  std::vector<double> fwdk(11), revk(11), ks(11), direct(11);
  CKRCON(P, T, I, R, fwdk.data(), revk.data());
  CKWDKS(P, T, Y.data(), fwdk.data(), revk.data(), I, R, ks.data());
  CKWDOT(P, T, Y.data(), I, R, direct.data());
  EXPECT_EQ(ks, direct);
  // The four twins of the equilibrium constants read no state.
  std::vector<double> k1(11), k2(11, 1.0), k3(11, 2.0), k4(11, 3.0), k5(11, 4.0);
  CKKEQC(T, C.data(), I, R, k1.data());
  CKKEPX(1.0, T, nullptr, I, R, k2.data());
  CKKERX(-5.0, T, X.data(), I, R, k3.data());
  CKKEPY(0.0, T, Y.data(), I, R, k4.data());
  CKKERY(7.0, T, nullptr, I, R, k5.data());
  for (const auto* k : {&k2, &k3, &k4, &k5}) EXPECT_EQ(*k, k1);
}

TEST(KineticsRates, RateMultiplierZeroConcentrationsAndTheCharacteristicTimeFloor) {
  Loaded w = load(h2_o2_mechanism());
  const int32_t* I = w.ick();
  double* R = w.rck();
  std::vector<double> qf(11), qr(11), qf2(11), qr2(11), fwdk(11), revk(11), fwdk2(11), revk2(11);
  CKQFBX(PATM, T, X.data(), I, R, qf.data(), qr.data());
  CKRCON(PATM, T, I, R, fwdk.data(), revk.data());
  double two = 2.0, zero = 0.0;
  // A negative reaction number stores the multiplier. The argument also serves for reading, which
  // is why named variables are passed and not literals.
  CKPFAC(-3, R, two);
  CKPFAC(-9, R, zero);
  CKQFBX(PATM, T, X.data(), I, R, qf2.data(), qr2.data());
  CKRCON(PATM, T, I, R, fwdk2.data(), revk2.data());
  // Doubling is exact in binary floating point, so equality can be demanded. The multiplier acts
  // on rates of progress in both directions, including reaction 9 with its own reverse parameters,
  // while the constants from CKRCON stay as they were.
  EXPECT_EQ(qf2[2], 2.0 * qf[2]);
  EXPECT_EQ(qr2[2], 2.0 * qr[2]);
  EXPECT_EQ(qf2[8], 0.0);
  EXPECT_EQ(qr2[8], 0.0);
  EXPECT_EQ(fwdk2, fwdk);
  EXPECT_EQ(revk2, revk);

  // Nothing present: every rate of progress is 0, the reduced pressures' logarithms floored.
  const std::vector<double> none(11, 0.0);
  std::vector<double> q(11, -1.0), wdot(11, -1.0);
  CKQNC(T, none.data(), I, R, q.data());
  CKWDC(T, none.data(), I, R, wdot.data());
  EXPECT_EQ(q, std::vector<double>(11, 0.0));
  EXPECT_EQ(wdot, std::vector<double>(11, 0.0));

  // CO2 takes part in no reaction: with a concentration its time is C/1.0E-300.
  std::vector<double> C = concentrations_of(X, T, PATM);
  C[CO2 - 1] = 3.0e-6;
  std::vector<double> cre(11), tau(11);
  CKCRTC(T, C.data(), I, R, cre.data(), tau.data());
  EXPECT_EQ(cre[CO2 - 1], 0.0);
  // The quotient is about 3E294, still below the largest double, so the floor yields a finite
  // time.
  EXPECT_EQ(tau[CO2 - 1], 3.0e-6 / 1.0E-300);
}

TEST(KineticsRates, ZeroHighPressureAndReverseFactorsStayFinite) {
  Loaded w = load(h2_o2_mechanism());
  const int32_t* I = w.ick();
  double* R = w.rck();
  // The Troe reaction's high-pressure A, and the explicit reverse A' of reaction 9, set to 0.
  double zero = 0.0;
  // With a high-pressure constant of 0 the reduced pressure would divide by zero, and an infinite
  // or undefined value could spread to every species of the reaction.
  CKAFAC(-4, R, zero);
  // JRREV counts from 1, so this is the first value of the first explicit reverse entry.
  R[CKPTRS.JRREV - 1] = 0.0;
  std::vector<double> qf(11), qr(11), keq(11), fwdk(11), revk(11), wdot(11);
  CKQFBX(PATM, T, X.data(), I, R, qf.data(), qr.data());
  CKKEQC(T, nullptr, I, R, keq.data());
  CKRCON(PATM, T, I, R, fwdk.data(), revk.data());
  CKWDPX(PATM, T, X.data(), I, R, wdot.data());
  // One index serves both kinds of array because this mechanism has eleven reactions and eleven
  // species.
  for (size_t i = 0; i < 11; ++i) {
    EXPECT_TRUE(std::isfinite(qf[i]) && std::isfinite(qr[i]) && std::isfinite(keq[i])) << i + 1;
    EXPECT_TRUE(std::isfinite(wdot[i])) << i + 1;
  }
  EXPECT_EQ(qf[3], 0.0);
  EXPECT_EQ(qr[3], 0.0);
  EXPECT_EQ(revk[8], 0.0);
  EXPECT_EQ(qr[8], 0.0);
  // With a reverse constant of 0, the ratio kf/kr is limited to this value instead of becoming
  // infinite.
  EXPECT_EQ(keq[8], 1.0 / 1.0E-300);  // the largest ratio
}

TEST(KineticsRates, FewerSpeciesThanReactionsGiveTheSameConstantsAndRates) {
  // With fewer species than reactions the equilibrium constants are products of per-species
  // factors; at 100 K the terms of some reactions add up beyond the cap in magnitude and those
  // take the capped exponential instead. Both agree with the formulas to rounding.
  const Mechanism m = fabricated_mechanism(11, 60);
  Loaded w = load(m);
  const size_t II = m.reactions.size(), KK = m.species.size();
  const std::vector<double> x(KK, 1.0 / static_cast<double>(KK));
  // The temperatures cover both fit ranges, two on each side of 1000 K, and 100 K also reaches the
  // capped exponentials.
  for (const double t : {100.0, 300.0, 1200.0, 2500.0}) {
    const std::vector<double> C = concentrations_of(x, t, PATM);
    const Rates want = reference(m, t, C);
    std::vector<double> fwdk(II), revk(II), keq(II), wdot(KK);
    CKRCON(PATM, t, w.ick(), w.rck(), fwdk.data(), revk.data());
    CKKEQC(t, C.data(), w.ick(), w.rck(), keq.data());
    CKWDPX(PATM, t, x.data(), w.ick(), w.rck(), wdot.data());
    // Messages from expect_close name only the quantity and the index, so the trace adds the
    // temperature.
    SCOPED_TRACE(t);
    expect_close(keq, want.keq, "KEQ", 1e-12);
    expect_close(revk, want.kr, "REVK", 1e-12);
    expect_close(wdot, want.wdot, "WDOT", 1e-10, &want.scale);
  }
}

TEST(KineticsRates, OnePassKernelAgreesWithTheTwoKernels) {
  const Mechanism m = h2_o2_mechanism();
  Loaded w = load(m);
  const KineticsPointers& p = CKPTRS;
  const int32_t* I = w.ick();
  double* R = w.rck();
  // Table positions count from 1; these helpers turn them into pointers into the integer and real
  // arrays.
  auto iw = [&](int32_t j) { return I + j - 1; };
  auto rw = [&](int32_t j) { return R + j - 1; };
  const std::vector<double> C = concentrations_of(X, T, PATM);
  std::vector<double> smh(11), qf(11), qr(11), keq(11), ctb(11);
  // The kernel receives each table separately. The Arrhenius rows are passed as NARRP + 1 long
  // because every row also holds the rate multiplier behind its parameters.
  CKRKQC(R, I, p.II, p.KK, p.MXSPR, p.MXTBE, RU, PATM, T, C.data(), iw(p.JINSPR), iw(p.JINU),
         iw(p.JIKSP), p.NARRP + 1, rw(p.JRARR), p.NREVR, iw(p.JIREVR), rw(p.JRREV), p.NFOFF,
         iw(p.JIFOR), iw(p.JIFOTY), iw(p.JIFOSP), p.NFOPAR, rw(p.JRFO), p.NLTR, p.NLTPAR,
         iw(p.JILTR), rw(p.JRLT), p.NRLTR, iw(p.JIRLTR), rw(p.JRRLT), p.NTBR, iw(p.JITBR),
         iw(p.JITBN), rw(p.JRTBE), iw(p.JITBK), smh.data(), qf.data(), qr.data(), keq.data(),
         ctb.data());
  const Rates want = reference(m, T, C);
  expect_close(qf, want.qf, "QFWD", 1e-12);
  expect_close(qr, want.qr, "QREV", 1e-12);
  expect_close(keq, want.keq, "KEQ", 1e-12);
  expect_close(ctb, want.ctb, "CTHB", 1e-15);
  std::vector<double> smh_direct(11);
  CKSMHR(T, I, R, smh_direct.data());
  // The kernel's species values must match CKSMHR bit for bit, not merely to rounding.
  EXPECT_EQ(smh, smh_direct);
}

TEST(KineticsRates, RatesFollowTheMechanismLoadedOrRestoredLast) {
  // The reactions' slots are read once per load. Another mechanism of the same counts loaded into
  // the same arrays, and the first one restored into them from a state file, each give their own
  // rates: here the first reaction runs the other way in the second mechanism.
  const Mechanism first = h2_o2_mechanism();
  Mechanism second = first;
  // The equation is turned round with the same Arrhenius values and participant count, so all
  // table sizes stay equal. Slots kept from the earlier load would go unnoticed by a size check
  // but give wrong rates.
  second.reactions[0] =
      reaction(4, first.reactions[0].arrhenius, {{-1, O}, {-1, OH}}, {{1, H}, {1, O2}});
  Loaded w = load(first);
  // Captures the arrays by reference, so each call evaluates whichever mechanism they hold at that
  // moment.
  const auto wdot_of = [&w] {
    std::vector<double> wdot(11);
    CKWDPX(PATM, T, X.data(), w.ick(), w.rck(), wdot.data());
    return wdot;
  };
  const std::vector<double> first_wdot = wdot_of();
  const std::vector<double> C = concentrations_of(X, T, PATM);
  const Rates want_first = reference(first, T, C);
  expect_close(first_wdot, want_first.wdot, "WDOT", 1e-10, &want_first.scale);

  // The process number in the name keeps test processes running at the same time from overwriting
  // each other's file.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("braxo-rates-" + std::to_string(::getpid())))
          .string();
  ASSERT_EQ(recio::open_unit(43, {path, recio::FileStatus::Replace, recio::FileForm::Unformatted}),
            recio::IO_OK);
  // Saves the first mechanism before its arrays are overwritten by the load below.
  CKSTWR(OUTPUT_UNIT, 43, w.ick(), w.rck(), w.C);
  recio::close_unit(43);

  {
    UnitFile file(LINK_UNIT, framed(link_records(second)));
    // Loads into the arrays already in use, at their existing sizes, so neither addresses nor
    // lengths reveal that the mechanism changed.
    CKLKRD(static_cast<int32_t>(w.I.size()), static_cast<int32_t>(w.R.size()),
           static_cast<int32_t>(w.C.size()), LINK_UNIT, OUTPUT_UNIT, w.I.data(), w.R.data(), w.C);
  }
  const Rates want_second = reference(second, T, C);
  expect_close(wdot_of(), want_second.wdot, "WDOT", 1e-10, &want_second.scale);

  ASSERT_EQ(recio::open_unit(43, {path, recio::FileStatus::Old, recio::FileForm::Unformatted}),
            recio::IO_OK);
  int32_t npoint = 0, leni = 0, lenr = 0, lenc = 0;
  std::string vers(16, ' '), prec(16, ' ');
  bool kerr = true;
  // CKSTRD has to run first: it reads the leading records and leaves the file at the integer
  // array. The integer and real arrays then follow in that order, directly into the storage the
  // rate routines use, with no further call to CKLKRD.
  CKSTRD(43, OUTPUT_UNIT, npoint, vers, prec, leni, lenr, lenc, kerr);
  ASSERT_FALSE(kerr);
  EXPECT_EQ(recio::read_unformatted(43, {w.I}), recio::IO_OK);
  EXPECT_EQ(recio::read_unformatted(43, {w.R}), recio::IO_OK);
  recio::close_unit(43);
  std::filesystem::remove(path);
  // The restored numbers are identical to the saved ones, so the rates must match exactly.
  EXPECT_EQ(wdot_of(), first_wdot);
}

TEST(KineticsRates, NoReactionsStillFillsTheSpeciesValues) {
  Mechanism m;
  m.elements = five_elements();
  m.species = eleven_species();
  Loaded w = load(m);
  std::vector<double> smh(11);
  CKSMHR(T, w.ick(), w.rck(), smh.data());
  const std::vector<double> before = w.R;
  // With no reactions there are no equilibrium constants to store, so a null output is passed. The
  // species values are still computed into the work area.
  CKKEQC(T, nullptr, w.ick(), w.rck(), nullptr);
  const double* s = w.rck() + CKPTRS.JRWKS1 - 1;
  EXPECT_EQ(std::vector<double>(s, s + 11), smh);
  std::vector<double> after = w.R;
  // The same eleven values are laid over both copies, so the comparison tests everything else: no
  // other entry of the real array may have changed.
  std::copy(smh.begin(), smh.end(), after.begin() + CKPTRS.JRWKS1 - 1);
  std::vector<double> expected = before;
  std::copy(smh.begin(), smh.end(), expected.begin() + CKPTRS.JRWKS1 - 1);
  EXPECT_EQ(after, expected);
}

}  // namespace
}  // namespace braxo
