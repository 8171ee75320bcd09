// SJSTAT, SJGRT, SJJANF, SJDERR.
#include "chemlib/equilibrium/state_evaluation.hpp"

#include <cmath>

#include "chemlib/equilibrium/initialization.hpp"
#include "chemlib/equilibrium/potential_iteration.hpp"
#include "chemlib/equilibrium/saved_values.hpp"
#include "platform/recio/recio.hpp"

namespace braxo {

using namespace equilibrium;

namespace {

// Evaluates one mixture state in stages: species enthalpy, entropy and g/RT at the phase
// temperatures, then the composition, then the mixture properties per kilogram. The stages share
// the integer and real work arrays through layer views and report failure in KERR, which SJSTAT
// tests before it goes on. The T and P of the last state whose properties were formed are kept in
// the saved values, where calculation mode 2 reads them to choose between a fresh and a continued
// solution. Species with a negative data index take their data from console answers.
constexpr int32_t SCREEN_UNIT = 6;
// A state this close to the last one re-uses its solution in calculation mode 2.
constexpr double CLOSE_T = 50.0, CLOSE_P = 0.5;

bool positive_finite(double v) { return std::isfinite(v) && v > 0.0; }

// A number read from the interactive unit: 1 read, 0 a line that is no number, -1 none to be had.
int read_answer(int32_t unit, double& value) {
  const int status = recio::read_list(unit, {value});
  if (status == recio::IO_OK) return 1;
  if (status == recio::IO_BAD_INPUT || status == recio::IO_INPUT_OVERFLOW) return 0;
  return -1;
}

// Steps 4 to 9 of the evaluation: the species mols and the mixture properties. Everything is
// formed before any result is stored, so that a failure leaves the previous properties.
void form_properties(Core& c, StateLayer& s) {
  double ntot = 0.0, mtot = 0.0, sum_h = 0.0, sum_s = 0.0, sum_v = 0.0;
  const double log_pressure = std::log(s.P / s.PATM);
  for_each_phase_species(c, [&](int32_t m, int32_t i) {
    c.SMOLS(i) = c.XMOL(i) * c.PMOLS(m);
    const double n = c.SMOLS(i);
    mtot += s.WSPEC(i) * n;
    double entropy = s.SENT(i);
    // The mixing term is skipped for a vanishing fraction, because the logarithm of zero times
    // zero mols would turn the whole entropy sum into NaN.
    if (c.XMOL(i) > 1.0 / c.HUGE) entropy -= s.RGAS * std::log(c.XMOL(i));
    const bool gas = s.DENS(i) == 0.0;
    if (gas) entropy -= s.RGAS * log_pressure;
    sum_h += (s.HSENS(i) + s.HFORM(i)) * n;
    sum_s += entropy * n;
    if (gas) sum_v += s.RGAS * s.JCAL * s.TPHASE(m) / s.P * n;
  });
  for (int32_t m = 1; m <= c.NP; ++m) ntot += c.PMOLS(m);
  // Both totals are divisors below, so they must be positive as well as finite.
  if (!(positive_finite(mtot) && positive_finite(ntot) && std::isfinite(sum_h) &&
        std::isfinite(sum_s) && std::isfinite(sum_v))) {
    c.KERR = 1;
    return;
  }
  int32_t first = 1;
  for (int32_t m = 1; m <= c.NP; ++m) {
    double mass = 0.0;
    for (int32_t i = first; i < first + c.NSPPH(m); ++i) mass += s.WSPEC(i) * c.SMOLS(i);
    s.WPHASE(m) = c.PMOLS(m) > 0.0 ? mass / c.PMOLS(m) : 0.0;
    first += c.NSPPH(m);
  }
  for (int32_t i = 1; i <= c.NS; ++i) {
    s.YMASS(i) = s.WSPEC(i) * c.SMOLS(i) / mtot;
    s.XOVER(i) = c.SMOLS(i) / ntot;
  }
  s.WMIX = mtot / ntot;
  // The enthalpy sum is in kcal and the mass in grams, so 1.0E6 is 1000 cal per kcal times 1000 g
  // per kg. Entropy is already in calories and needs only the 1000 for mass.
  s.H = sum_h * s.JCAL * 1.0E6 / mtot;
  s.S = sum_s * s.JCAL * 1000.0 / mtot;
  s.V = sum_v * 1000.0 / mtot;
  s.U = s.H - s.P * s.V;
  // Set only after the properties are formed, so a failed evaluation does not become the state
  // that mode 2 compares with.
  saved.Tlast = s.T;
  saved.Plast = s.P;
}

}  // namespace

void SJDERR() {
  recio::write_line(SCREEN_UNIT, "");
  recio::write_line(SCREEN_UNIT, " Data input error; try again.");
}

bool SJJANF(const std::string& name, double T, double& H, double& S) {
  const int32_t unit = saved.interactive_unit;
  std::string name_word = name.substr(0, 16);
  name_word.resize(16, ' ');
  auto no_data = [&] {
    recio::write_line(SCREEN_UNIT, " No JANNAF table data for " + name_word);
    return false;
  };
  if (unit == 0 || !recio::unit_is_open(unit)) return no_data();
  recio::write_formatted(SCREEN_UNIT, "(/' Enter JANNAF table data at ',F7.1,'K, 1 atm. for ',A16)",
                         {T, name_word});
  double value = 0.0;
  for (;;) {
    recio::write_line(SCREEN_UNIT, "");
    recio::write_line(SCREEN_UNIT, "   enthalpy above 298.15K (kcal/mol)?  ");
    const int got = read_answer(unit, value);
    if (got < 0) return no_data();
    if (got == 1) break;
    SJDERR();
  }
  // H is stored before the entropy is asked for, so if the input ends in the next loop the caller
  // gets false with H already changed and S untouched.
  H = value;
  for (;;) {
    recio::write_line(SCREEN_UNIT, "   entropy (cal/mol-K)?  ");
    const int got = read_answer(unit, value);
    if (got < 0) return no_data();
    if (got == 0) {
      SJDERR();
      continue;
    }
    if (value > 0.0) break;
    recio::write_line(SCREEN_UNIT, " The entropy must be positive.");
    recio::write_line(SCREEN_UNIT, "");
  }
  S = value;
  return true;
}

void SJGRT(int32_t NSMAX, int32_t /*NIWORK*/, int32_t /*NRWORK*/, int32_t NRPK,
           EquilibriumNames KNAMS, int32_t* IWORK, double* RWORK, const double* RPKG) {
  Core c(IWORK, RWORK);
  StateLayer s(IWORK, RWORK);
  SetLayer set(IWORK);
  const double rlnp = s.RGAS * std::log(s.P / s.PATM);
  bool failed = false;
  for_each_phase_species(c, [&](int32_t m, int32_t i) {
    // The visitor cannot end the loop over species, so after a failure the remaining calls return
    // at once and leave their data as they were.
    if (failed) return;
    const double t = s.TPHASE(m);
    if (set.KTHRM(i) < 0) {
      if (!SJJANF(name16(KNAMS, i), t, s.HSENS(i), s.SENT(i))) {
        failed = true;
        return;
      }
    } else {
      EQSPTH(NSMAX, NRPK, RPKG, set.KTHRM(i), t, s.HSENS(i), s.SENT(i));
    }
    const double h = s.HSENS(i) + s.HFORM(i);
    const double entropy = s.SENT(i) - (s.DENS(i) == 0.0 ? rlnp : 0.0);
    // The factor 1000 turns kcal into cal to match the entropy: h = -10 and s = 50 at 500 K give
    // -35000/(500 RGAS).
    c.GRT(i) = (1000.0 * h - t * entropy) / (s.RGAS * t);
    if (!std::isfinite(c.GRT(i))) failed = true;
  });
  if (failed) c.KERR = 1;
}

void SJSTAT(int32_t NAMAX, int32_t NSMAX, int32_t NIWORK, int32_t NRWORK, int32_t NRPK,
            EquilibriumNames KNAMA, EquilibriumNames KNAMS, int32_t* IWORK, double* RWORK,
            const double* RPKG, int32_t mode) {
  Core c(IWORK, RWORK);
  StateLayer s(IWORK, RWORK);
  c.KPASS = 0;
  c.KERR = 0;
  if (!positive_finite(s.T) || !positive_finite(s.P)) {
    c.KERR = 1;
    return;
  }
  // SJGRT takes its temperatures from TPHASE, so these must be set first.
  for (int32_t m = 1; m <= c.NP; ++m) s.TPHASE(m) = s.T;
  SJGRT(NSMAX, NIWORK, NRWORK, NRPK, KNAMS, IWORK, RWORK, RPKG);
  if (c.KERR != 0) return;
  int32_t how = mode;
  // The pressure change is taken relative to the new pressure. After 1.0E5 Pa, a state at 1.8E5
  // gives 0.44 and continues, while 0.6E5 gives 0.67 and starts afresh.
  if (how == 2)
    how = std::fabs(s.T - saved.Tlast) > CLOSE_T || std::fabs((s.P - saved.Plast) / s.P) > CLOSE_P
              ? 1
              : 3;
  if (how == 4) {
    SJPMX(NSMAX, NIWORK, NRWORK, KNAMS, IWORK, RWORK);
  } else if (how == 3) {
    SJEPOT(NSMAX, NIWORK, NRWORK, KNAMS, IWORK, RWORK, 1, saved.estimate_value,
           saved.estimate_species);
    if (c.KERR != 0) {
      c.KERR = 4;
      return;
    }
    SJSOLV(NAMAX, NSMAX, NIWORK, NRWORK, KNAMA, KNAMS, IWORK, RWORK, 0);
  } else {
    SJSOLV(NAMAX, NSMAX, NIWORK, NRWORK, KNAMA, KNAMS, IWORK, RWORK, 1);
  }
  if (c.KERR != 0) return;
  form_properties(c, s);
}

}  // namespace braxo
