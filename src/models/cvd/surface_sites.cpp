// The site-fraction integration SFRAEQ and its right-hand side SFRRHS.
//
// The rate and equilibrium constants are single precision; the coverage factors and the net
// rates are formed in double from the integrator's fractions, so that the difference quotients
// of the Jacobian (relative steps near 1.5E-8) see the perturbations.
#include "models/cvd/surface_sites.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "models/cvd/ode_integrator.hpp"
#include "models/cvd/surface_rate_constants.hpp"
#include "platform/recio/recio.hpp"
#include "util/messages/text_window.hpp"
#include "util/per_run.hpp"

namespace braxo::cvd {

namespace {

constexpr int32_t NEQMAX = MAXSPC;              // equations: the adsorbed species
constexpr int32_t LRW = 22 + 9 * NEQMAX + 2 * NEQMAX * NEQMAX;  // 2092, MF 22
constexpr int32_t LIW = 30 + NEQMAX;                             // 60
constexpr int32_t NAPARS = 11;                  // auxiliary values handed per reaction
constexpr int32_t RESTARTS = 50;                // calls that may end at the step limit
constexpr double PSTD_ATM = 101325.0;

// The largest vectors: integers 5 + NADS + NSREAC*(NGAS+NADS) + 2*NSREAC + 1, reals
// 3 + 2*NGAS + 15*NSREAC + 17*(species with fits) + 1 + NSREAC.
constexpr int32_t LIVEC = 5 + MAXSPC + MAXREA * MAXSPC + 2 * MAXREA + 1;
constexpr int32_t LRVEC = 3 + 2 * MAXSPC + 15 * MAXREA + 17 * MAXLST + 1 + MAXREA;

// The mechanism and the cell as the right-hand side unpacks them, single precision, kept between
// calls.
struct Unpacked {
  int32_t ngas = 0, nads = 0, kdep = 0, ks = 0, nsreac = 0, nth = 0, luprt = 0;
  int32_t NSITE[MAXSPC + 1] = {};
  int32_t NU[MAXREA + 1][MAXLST + 1] = {};
  int32_t NUB[MAXREA + 1] = {};
  int32_t ITYP[MAXREA + 1] = {};
  float T = 0.0f, P = 0.0f, WBAR = 0.0f, SDEN = 0.0f;
  float Y[MAXSPC + 1] = {}, X[MAXSPC + 1] = {};
  float RATEP[MAXREA + 1][5] = {};
  float APARS[MAXREA + 1][NAPARS + 1] = {};
  float TLOW[MAXLST + 1] = {}, TMID[MAXLST + 1] = {}, THIGH[MAXLST + 1] = {};
  FitSet COEFA[MAXLST + 1] = {}, COEFB[MAXLST + 1] = {};
  float Q[MAXREA + 1] = {};  // the net rates of the last evaluation
  int32_t q_offset = 0;      // where the net rates go in the real vector
};
Unpacked mech;
const PerRun per_run{mech};

// Sequential writer and reader of the two vectors, so that packing and unpacking follow one
// order.
template <class T>
struct Cursor {
  T* v;
  int32_t at = 0;
  T& next() { return v[at++]; }
};

// Species with thermodynamic data handed over: the list and the bulk species.
int32_t thermo_count(int32_t ngas, int32_t nads, int32_t kdep) {
  return std::max(ngas + nads + 1, kdep);
}

// x**n for n >= 0.
double ipow(double x, int32_t n) {
  double r = 1.0;
  for (int32_t i = 0; i < n; ++i) r *= x;
  return r;
}

void unpack(const double* rpar, const int32_t* ipar) {
  Cursor<const int32_t> iv{ipar};
  mech.ngas = iv.next();
  mech.nads = iv.next();
  mech.kdep = iv.next();
  mech.ks = iv.next() - mech.ngas;
  mech.nsreac = iv.next();
  const int32_t nspecies = mech.ngas + mech.nads;
  for (int32_t k = 1; k <= mech.nads; ++k) mech.NSITE[k] = iv.next();
  for (int32_t j = 1; j <= mech.nsreac; ++j)
    for (int32_t i = 1; i <= nspecies; ++i) mech.NU[j][i] = iv.next();
  for (int32_t j = 1; j <= mech.nsreac; ++j) mech.NUB[j] = iv.next();
  for (int32_t j = 1; j <= mech.nsreac; ++j) mech.ITYP[j] = iv.next();
  mech.luprt = iv.next();

  Cursor<const double> rv{rpar};
  mech.T = static_cast<float>(rv.next());
  mech.P = static_cast<float>(rv.next());
  mech.WBAR = static_cast<float>(rv.next());
  for (int32_t i = 1; i <= mech.ngas; ++i) mech.Y[i] = static_cast<float>(rv.next());
  for (int32_t i = 1; i <= mech.ngas; ++i) mech.X[i] = static_cast<float>(rv.next());
  for (int32_t j = 1; j <= mech.nsreac; ++j)
    for (int32_t m = 1; m <= 4; ++m) mech.RATEP[j][m] = static_cast<float>(rv.next());
  for (int32_t j = 1; j <= mech.nsreac; ++j)
    for (int32_t m = 1; m <= NAPARS; ++m) mech.APARS[j][m] = static_cast<float>(rv.next());
  mech.nth = thermo_count(mech.ngas, mech.nads, mech.kdep);
  for (int32_t i = 1; i <= mech.nth; ++i) {
    mech.TLOW[i] = static_cast<float>(rv.next());
    mech.TMID[i] = static_cast<float>(rv.next());
    mech.THIGH[i] = static_cast<float>(rv.next());
  }
  for (int32_t i = 1; i <= mech.nth; ++i)
    for (int32_t m = 1; m <= NCOEF; ++m) mech.COEFA[i][m] = static_cast<float>(rv.next());
  for (int32_t i = 1; i <= mech.nth; ++i)
    for (int32_t m = 1; m <= NCOEF; ++m) mech.COEFB[i][m] = static_cast<float>(rv.next());
  mech.SDEN = static_cast<float>(rv.next());
  mech.q_offset = rv.at;
}

// The coverage factors of reaction j on kf and kb.
void surface_factors(int32_t j, const double* theta, double& kf, double& kb) {
  const Unpacked& m = mech;
  const int32_t ityp = m.ITYP[j], ngas = m.ngas, ks = m.ks;
  auto apply = [&](int32_t nu, double factor) {
    if (nu < 0) kf *= ipow(factor, -nu);
    if (nu > 0) kb *= ipow(factor, nu);
  };
  if (ityp == -402) {
    double s1 = 0.0;
    for (int32_t k = 1; k <= m.nads; ++k)
      if (k != ks && m.NSITE[k] == 1) s1 += theta[k];
    for (int32_t k = 1; k <= m.nads; ++k) {
      if (k != ks) apply(m.NU[j][ngas + k], m.NSITE[k] * theta[k]);
    }
    const double ts = theta[ks], free = 1.0 - s1;
    const int32_t nus = m.NU[j][ngas + ks];
    double factor = 1.0;
    switch (std::abs(nus)) {
      case 1: factor = ts; break;
      case 2: factor = free * ts; break;
      case 3: factor = free * ts * ts; break;
      case 4: factor = (free * ts) * (free * ts); break;
      default: break;
    }
    if (nus < 0 && nus >= -4) kf *= factor;
    if (nus > 0 && nus <= 4) kb *= factor;
    if (m.APARS[j][1] > 1.9f) {
      kf *= ts * free;
      kb *= ts * free;
    }
  } else if (ityp == -401) {
    for (int32_t k = 1; k <= m.nads; ++k) {
      double f = m.COEFB[ngas + k][7];
      if (k == ks && m.NUB[j] != 0) f = 0.5;
      apply(m.NU[j][ngas + k], f * theta[k]);
    }
    if (m.APARS[j][1] != 0.0f) {
      const double power = std::pow(theta[ks], static_cast<double>(m.APARS[j][1]));
      kf *= power;
      kb *= power;
    }
  } else {
    // Surface concentrations; a deposition-free reaction of type 501 takes its reactants to one
    // power less.
    const int32_t less = ityp == 501 && m.NUB[j] == 0 ? 1 : 0;
    for (int32_t k = 1; k <= m.nads; ++k) {
      const int32_t nu = m.NU[j][ngas + k];
      const double c = static_cast<double>(m.SDEN) * theta[k];
      if (nu < 0) kf *= ipow(c, -nu - less);
      if (nu > 0) kb *= ipow(c, nu);
    }
  }
}

}  // namespace

void SFRRHS(int32_t neq, double, const double* y, double* ydot, double* rpar, int32_t* ipar) {
  unpack(rpar, ipar);
  const Unpacked& m = mech;
  const int32_t nads = std::min(neq, m.nads);
  // The right-hand side's own copy of the fractions, theta(1..NADS): the -401 rate constant
  // clips the open-site fraction in it.
  std::array<double, MAXSPC + 1> theta{};
  for (int32_t k = 1; k <= nads; ++k) theta[k] = y[k - 1];
  const SpeciesThermo thermo{m.TLOW, m.TMID, m.THIGH, m.COEFA, m.COEFB};
  double* q = rpar + m.q_offset;  // q(j) in q[j-1]

  for (int32_t j = 1; j <= m.nsreac; ++j) {
    const int32_t ityp = m.ITYP[j];
    const int32_t cls = std::abs(ityp) / 100;
    double kf = SFRKF(j, m.T, m.P, theta.data(), ityp, m.ks, m.RATEP);
    double kb = 0.0;
    if (cls != 5) {
      const double g = SFREQK(j, m.T, m.ngas, m.nads, ityp, m.NU, m.NUB, thermo, m.kdep, m.ks,
                              theta.data());
      if (std::fabs(g) <= 85.0) {
        kb = kf / std::exp(g);
      } else if (std::fabs(std::log(kf) - g) < 85.0) {
        const double half = std::exp(-g / 2.0);
        kb = kf * half * half;
      }
    }
    // Gas concentrations: partial pressures in atmospheres for class 4, else mol/m3.
    for (int32_t i = 1; i <= m.ngas; ++i) {
      const int32_t nu = m.NU[j][i];
      if (nu == 0) continue;
      const double c = cls == 4 ? m.P * static_cast<double>(m.X[i]) / PSTD_ATM
                                : m.P * static_cast<double>(m.X[i]) / (RSURF * m.T);
      if (nu < 0) kf *= ipow(c, -nu);
      if (nu > 0) kb *= ipow(c, nu);
    }
    surface_factors(j, theta.data(), kf, kb);
    q[j - 1] = kf - kb;
    mech.Q[j] = static_cast<float>(q[j - 1]);
  }

  for (int32_t k = 1; k <= nads; ++k) {
    double sum = 0.0;
    for (int32_t j = 1; j <= m.nsreac; ++j) sum += m.NU[j][m.ngas + k] * q[j - 1];
    ydot[k - 1] = sum / (m.SDEN + 1.0e-20);
  }
  // Site conservation: the largest rate takes up what the others do not balance.
  int32_t largest = 1;
  double d = 0.0;
  for (int32_t k = 1; k <= nads; ++k) {
    if (std::fabs(ydot[k - 1]) > std::fabs(ydot[largest - 1])) largest = k;
    d += m.NSITE[k] * ydot[k - 1];
  }
  if (nads >= 1) ydot[largest - 1] -= d / m.NSITE[largest];
}

void SFRJAC(int32_t, double, const double*, int32_t, int32_t, double*, int32_t, double*,
            int32_t*) {}

namespace {

// The counts and indices SFRAEQ hands to the right-hand side must fit its tables.
bool mechanism_fits(int32_t nsreac, int32_t ngas, int32_t nads, const int32_t* nsite,
                    const int32_t* ityp, const int32_t* nub, int32_t kdep, int32_t ks) {
  if (ngas < 0 || nads < 1 || ngas + nads > MAXSPC || nsreac < 0 || nsreac > MAXREA) return false;
  for (int32_t k = 1; k <= nads; ++k)
    if (nsite[k] < 1) return false;
  for (int32_t j = 1; j <= nsreac; ++j) {
    if ((ityp[j] == -401 || ityp[j] == -402) && (ks < 1 || ks > nads)) return false;
    if (nub[j] != 0 && (kdep < 1 || kdep > MAXLST)) return false;
  }
  return kdep <= MAXLST;
}

}  // namespace

int32_t SFRAEQ(float T, float P, const float* Y, float* SFRA, float* RG, float& DEP,
               int32_t NSREAC, int32_t NGAS, int32_t NADS, const int32_t* NSITE, const float* W,
               const float* TLOW, const float* THIGH, const float* TMID, const FitSet* COEFA,
               const FitSet* COEFB, const int32_t* ITYP, const float (*RATEP)[5],
               const float (*APAR)[MAXAPR + 1], const int32_t (*NU)[MAXLST + 1], const int32_t* NUB,
               int32_t KDEP, int32_t KSPOS, int32_t LUPRT, float SDEN, float RTOL, float ATOL,
               float TEND) {
  if (!mechanism_fits(NSREAC, NGAS, NADS, NSITE, ITYP, NUB, KDEP, KSPOS - NGAS)) {
    recio::write_list(LUPRT, {"SURFACE MECHANISM OUT OF RANGE IN SFRAEQ"});
    return SFRAEQ_BAD_MECHANISM;
  }
  // ---- 1. Tolerances, the mixture and the two vectors ------------------------------------------
  std::array<double, NEQMAX> atol;
  atol.fill(ATOL);
  const double rtol = RTOL;
  double wsum = 0.0;
  for (int32_t k = 1; k <= NGAS; ++k) wsum += Y[k] / (W[k] + 1.0e-37);
  const double wbar = 1.0 / (wsum + 1.0e-37);

  std::array<int32_t, LIVEC> ivec{};
  std::array<double, LRVEC> rvec{};
  Cursor<int32_t> iv{ivec.data()};
  iv.next() = NGAS;
  iv.next() = NADS;
  iv.next() = KDEP;
  iv.next() = KSPOS;
  iv.next() = NSREAC;
  for (int32_t k = 1; k <= NADS; ++k) iv.next() = NSITE[k];
  for (int32_t j = 1; j <= NSREAC; ++j)
    for (int32_t i = 1; i <= NGAS + NADS; ++i) iv.next() = NU[j][i];
  for (int32_t j = 1; j <= NSREAC; ++j) iv.next() = NUB[j];
  for (int32_t j = 1; j <= NSREAC; ++j) iv.next() = ITYP[j];
  iv.next() = LUPRT;

  Cursor<double> rv{rvec.data()};
  rv.next() = T;
  rv.next() = P;
  rv.next() = wbar;
  for (int32_t k = 1; k <= NGAS; ++k) rv.next() = Y[k];
  for (int32_t k = 1; k <= NGAS; ++k) rv.next() = wbar * Y[k] / (W[k] + 1.0e-37);
  for (int32_t j = 1; j <= NSREAC; ++j)
    for (int32_t m = 1; m <= 4; ++m) rv.next() = RATEP[j][m];
  for (int32_t j = 1; j <= NSREAC; ++j)
    for (int32_t m = 1; m <= NAPARS; ++m) rv.next() = APAR[j][m];
  const int32_t nth = thermo_count(NGAS, NADS, KDEP);
  for (int32_t i = 1; i <= nth; ++i) {
    rv.next() = TLOW[i];
    rv.next() = TMID[i];
    rv.next() = THIGH[i];
  }
  for (int32_t i = 1; i <= nth; ++i)
    for (int32_t m = 1; m <= NCOEF; ++m) rv.next() = COEFA[i][m];
  for (int32_t i = 1; i <= nth; ++i)
    for (int32_t m = 1; m <= NCOEF; ++m) rv.next() = COEFB[i][m];
  rv.next() = SDEN;
  const double* q = rvec.data() + rv.at;  // the net rates of the last evaluation (0 before any)

  // ---- 2-4. The integration, restarted from where it stopped after the step limit ---------------
  std::array<double, NEQMAX> theta{};
  for (int32_t k = 1; k <= NADS; ++k) theta[k - 1] = SFRA[k];
  double t = 0.0;
  std::array<double, LRW> rwork{};
  std::array<int32_t, LIW> iwork{};
  int32_t istate = 1, mf = 22, restarts = 0;
  for (;;) {
    DVODE(SFRRHS, NADS, theta.data(), t, TEND, 1, &rtol, atol.data(), 1, istate, 0, rwork.data(),
          LRW, iwork.data(), LIW, SFRJAC, mf, rvec.data(), ivec.data());
    // ISTATE 1: an interval of length 0, nothing to integrate.
    if (istate >= 1) break;
    if (istate == -1) {
      if (++restarts == RESTARTS) {
        WINLIN("DVODE failed to reach equilibrium - continuing", true);
        break;
      }
      istate = 1;
      continue;
    }
    recio::write_formatted(LUPRT, "('Error stop in ODE solver, istate =',I2)", {istate});
    return istate;
  }

  // Fractions or rates that are not numbers leave the cell as it was.
  const auto finite = [](double v) { return std::isfinite(v); };
  double dep = 0.0;
  std::array<double, MAXSPC + 1> rg{};
  for (int32_t j = 1; j <= NSREAC; ++j) {
    dep += NUB[j] * q[j - 1];
    for (int32_t i = 1; i <= NGAS; ++i) rg[i] += NU[j][i] * q[j - 1];
  }
  const bool all_finite =
      std::all_of(theta.begin(), theta.begin() + NADS, finite) &&
      std::all_of(rg.begin() + 1, rg.begin() + NGAS + 1,
                  [](double v) { return std::isfinite(static_cast<float>(v)); }) &&
      std::isfinite(static_cast<float>(dep));
  if (!all_finite) {
    recio::write_list(LUPRT, {"SURFACE RATES NOT FINITE - CELL LEFT AS IT WAS"});
    return SFRAEQ_NOT_FINITE;
  }

  // ---- 5, 6. Repair and normalise the fractions ------------------------------------------------
  float s = 0.0f;
  for (int32_t k = 1; k <= NADS; ++k) {
    double& th = theta[k - 1];
    if (th < 0.0) th = 1.0e-37;
    if (NSITE[k] * th > 1.0) {
      recio::write_list(LUPRT, {"SFRA out of range: ", k, th});
      th = 1.0 / NSITE[k];
    }
    s += static_cast<float>(NSITE[k] * th);
  }
  if (std::fabs(s - 1.0f) > 1.0e-6f) recio::write_list(LUPRT, {"SUM SFRA CORRECTION"});
  for (int32_t k = 1; k <= NADS; ++k) SFRA[k] = static_cast<float>(theta[k - 1] / (s + 1.0e-37f));

  // ---- 7. Production and deposition rates from the net rates ----------------------------------------
  DEP = static_cast<float>(dep);
  for (int32_t i = 1; i <= NGAS; ++i) RG[i] = static_cast<float>(rg[i]);
  return 0;
}

}  // namespace braxo::cvd
