// SJSOLV, SJFIXR, SJPHCK.
#include "chemlib/equilibrium/potential_iteration.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "chemlib/equilibrium/initial_estimates.hpp"
#include "chemlib/equilibrium/initialization.hpp"
#include "chemlib/equilibrium/monitor_lines.hpp"
#include "chemlib/equilibrium/saved_values.hpp"
#include "chemlib/equilibrium/small_numerics.hpp"
#include "platform/recio/recio.hpp"

namespace braxo {

using namespace equilibrium;

namespace {

// Thresholds of the iteration, single-precision values as the iteration has always used them.
constexpr double F(float v) { return static_cast<double>(v); }
// Finds chemical equilibrium by adjusting one potential per independent atom and the mols of each
// phase until the atom balances hold and the mole fractions of each participating phase sum to
// one. Each pass recomputes mole fractions and errors from the potentials, reviews the current
// mode, then takes one step: steepest descent, Newton on the potentials, Newton on everything, or
// a move of the phase mols. All routines work on the same IWORK and RWORK and report through KERR,
// while a few values persist in the shared saved block between calls.
constexpr double ZERR_FOR_DESCENT = F(0.3f), POPERR_FOR_DESCENT = F(0.4f);
// Tighter than the limits that force a retreat to descent, so a problem near one threshold does
// not flip between modes on each pass.
constexpr double ZERR_FOR_FULL = F(0.2f), POPERR_FOR_FULL = F(0.3f);
constexpr double SHORT_DESCENT = F(0.3f);
constexpr double TINY_ERROR = F(1.0E-8f), TINY_ZERR = F(1.0E-10f);
constexpr double PHASE_TOLERANCE_SCALE = F(1.0E-2f), PHASE_TOLERANCE_CAP = F(1.0E-3f);
constexpr double DESCENT_DAMPING = F(0.9f), ASCENT_DAMPING = F(0.8f), ASCENT_GROWTH = F(1.4f);
constexpr double NEWTON_PHASE_SHARE = F(0.3f), VANISHING_SHARE = F(0.02f), VANISH_STEP = F(0.8f);
constexpr double REFUSED_SHARE = F(0.1f), REFUSED_KEEP = F(0.9f);
constexpr double LARGEST_POTENTIAL_CHANGE = 2.0, LARGEST_DESCENT = 2.0;
// MOST_PASSES bounds the whole iteration; MOST_OVERSHOOTS bounds consecutive halvings of one
// descent step.
constexpr int32_t MOST_PASSES = 200, MOST_OVERSHOOTS = 10;

std::string first_chars(const std::string& name, size_t n) { return name.substr(0, n); }

// What follows a step: the next pass, the step choice again within the same pass, or the end of
// the iteration (KERR set).
enum class Next { Pass, Choose, Return };

// Holds the step-control state of a single solve. The numerical state lives in the work arrays, so
// only the mode, counters, damping factors and error measures are lost when the object goes.
class Iteration {
 public:
  Iteration(int32_t NAMAX, int32_t NSMAX, int32_t NIWORK, int32_t NRWORK, EquilibriumNames KNAMA,
            EquilibriumNames KNAMS, int32_t* IWORK, double* RWORK)
      : NAMAX_(NAMAX), NSMAX_(NSMAX), NIWORK_(NIWORK), NRWORK_(NRWORK), KNAMA_(KNAMA),
        KNAMS_(KNAMS), IWORK_(IWORK), RWORK_(RWORK), c(IWORK, RWORK) {}

  void run(int32_t INIT);

 private:
  int32_t NAMAX_, NSMAX_, NIWORK_, NRWORK_;
  EquilibriumNames KNAMA_, KNAMS_;
  int32_t* IWORK_;
  double* RWORK_;
  // Built on the caller's arrays, so what SJFIXR, SJEPOT or SJPHCK writes through the same IWORK
  // and RWORK is seen here at once.
  Core c;
  // 3 is Newton on potentials and phase mols together, 2 is Newton on the potentials at fixed
  // mols, 1 is steepest descent. Failures move down this scale and good progress moves up.
  int mode = 3;
  // passes counts passes since the last restart of a mode, and setting it to 0 also disables the
  // comparison with last_W on the next pass. minimum is the count passes must exceed before review
  // may promote the mode. phase_steps counts phase steps since its last reset, so that a value
  // above 1 means DIRPH holds a usable previous direction.
  int32_t passes = 0, minimum = 0, phase_steps = 0, overshoots = 0;
  double phase_factor = 1.0, descent_factor = 1.0;
  double W = 0.0, Zerr = 0.0, popErr = 0.0, condErr = 0.0;

  bool start(int32_t INIT);
  void pass_quantities();
  Next review(double t);
  Next choose_step(double t);
  Next descent_step();
  Next potential_newton();
  Next full_newton();
  Next phase_step();
  void phase_sensitivities();
  void say(std::string_view text) const {
    if (c.KMON > 1) monitor_line(c.LUOUT, text);
  }
  void write_problem() const;
  void write_pass() const;
};

// ---- Quantities of a pass ---------------------------------------------------------------------

void Iteration::pass_quantities() {
  // Zeroed for every phase first, because the species loop only accumulates and a phase may have
  // no species taking part.
  for (int32_t m = 1; m <= c.NP; ++m) c.ZSUM(m) = 0.0;
  for_each_phase_species(c, [&](int32_t m, int32_t j) {
    if (c.KSTAT(j) == 4) return;
    // The mole fraction is exp(-g/RT + sum of atoms times potentials). Species with KSTAT 4 are
    // skipped, so their XMOL keeps its former value and adds nothing to any sum.
    double exponent = -c.GRT(j);
    for (int32_t k = 1; k <= c.NB; ++k) exponent += c.NATOM(c.KINDA(k), j) * c.ELPOT(k);
    c.XMOL(j) = SJUEXP(exponent);
    c.ZSUM(m) += c.XMOL(j);
  });
  W = 0.0;
  for (int32_t m = 1; m <= c.NP; ++m) W += c.PMOLS(m) * c.ZSUM(m);
  for (int32_t k = 1; k <= c.NB; ++k) W -= c.ELPOT(k) * c.POPATM(c.KINDA(k));
  Zerr = 0.0;
  for (int32_t m = 1; m <= c.NP; ++m) {
    const double z = c.ZSUM(m);
    // A participating phase must sum to exactly one, while an absent one is wrong only if it sums
    // to more. A sum of 0.97 counts as an error of 0.03 in a participating phase and as none in an
    // absent phase.
    if (c.KPHACT(m) == 1) Zerr = std::fmax(Zerr, std::fabs(z - 1.0));
    else if (z >= 1.0) Zerr = std::fmax(Zerr, z - 1.0);
  }
  popErr = condErr = 0.0;
  for (int32_t k = 1; k <= c.NB; ++k) {
    const int32_t atom = c.KINDA(k);
    for (int32_t l = 1; l <= c.NB; ++l) c.HCOND(k, l) = 0.0;
    // Runs through the species in phase order across all phases, so it must advance before the
    // KSTAT test; otherwise each later species would be read under the wrong number.
    int32_t j = 0;
    for (int32_t m = 1; m <= c.NP; ++m) {
      double za = 0.0, zc = 0.0, za_largest = 0.0, zc_largest = 0.0;
      const bool takes_part = c.KPHACT(m) == 1;
      for (int32_t n = 1; n <= c.NSPPH(m); ++n) {
        ++j;
        if (c.KSTAT(j) == 4) continue;
        const double x = c.XMOL(j);
        const double ta = c.NATOM(atom, j) * x;
        const double tc = conditioned_coefficient(c, k, j) * x;
        za += ta;
        zc += tc;
        SJAMAX(ta, za_largest);
        SJAMAX(tc, zc_largest);
        // HCOND is the derivative of the conditioned balances with respect to the potentials, from
        // participating phases only. ZATOM and ZCOND are filled for all phases, since a step may
        // bring an absent phase in and needs its sums.
        if (takes_part)
          for (int32_t l = 1; l <= c.NB; ++l)
            c.HCOND(k, l) += c.PMOLS(m) * tc * c.NATOM(c.KINDA(l), j);
      }
      SJZERO(za, za_largest);
      SJZERO(zc, zc_largest);
      c.ZATOM(k, m) = za;
      c.ZCOND(k, m) = zc;
    }
    double pop = -c.POPATM(atom), cond = -c.BMOLS(k);
    double pop_largest = std::fabs(c.POPATM(atom)), cond_largest = std::fabs(c.BMOLS(k));
    for (int32_t m = 1; m <= c.NP; ++m) {
      if (c.KPHACT(m) != 1) continue;
      const double tp = c.PMOLS(m) * c.ZATOM(k, m), tc = c.PMOLS(m) * c.ZCOND(k, m);
      pop += tp;
      cond += tc;
      SJAMAX(tp, pop_largest);
      SJAMAX(tc, cond_largest);
    }
    c.POPERR(k) = pop;
    c.CNDERR(k) = cond;
    // The error is relative to pop_largest, which starts at the magnitude of the required amount.
    // The test avoids dividing zero by zero when an atom has no amount and no contributions.
    if (pop_largest > 0.0) popErr = std::fmax(popErr, std::fabs(pop) / pop_largest);
    if (cond_largest > 0.0) condErr = std::fmax(condErr, std::fabs(cond) / cond_largest);
  }
}

// ---- Monitor lines ------------------------------------------------------------------------------

void Iteration::write_problem() const {
  const int32_t u = c.LUOUT;
  monitor_after_blank(u, " Equilibrium solution monitor:");
  monitor_after_blank(u, "   Atom      mols");
  for (int32_t i = 1; i <= c.NA; ++i)
    recio::write_formatted(u, "(4X,A16,1PE14.4)", {name16(KNAMA_, i), c.POPATM(i)});
  std::vector<std::string> atoms;
  for (int32_t i = 1; i <= c.NA; ++i) atoms.push_back(first_chars(name16(KNAMA_, i), 2));
  recio::write_formatted(u, "(/' Species      g/RT  ',20(1X,A2))", {atoms});
  std::vector<int32_t> counts(static_cast<size_t>(std::max(c.NA, 0)));
  for (int32_t j = 1; j <= c.NS; ++j) {
    for (int32_t i = 1; i <= c.NA; ++i) counts[static_cast<size_t>(i - 1)] = c.NATOM(i, j);
    recio::write_formatted(u, "(1X,A8,F10.3,20(I3))",
                           {first_chars(name16(KNAMS_, j), 8), c.GRT(j), counts});
  }
}

void Iteration::write_pass() const {
  const int32_t u = c.LUOUT;
  recio::write_formatted(u, "(/' Equilibrium solution pass ',I3,';   dual function W =',1PE20.12)",
                         {c.KPASS, W});
  for (int32_t m = 1; m <= c.NP; ++m)
    recio::write_formatted(u, "('   phase ',I2,' mols =',1PE15.8,';  mol fraction sum Z =',1PE20.12)",
                           {m, c.PMOLS(m), c.ZSUM(m)});
  for (int32_t k = 1; k <= c.NB; ++k)
    recio::write_formatted(
        u, "('   element potential for ',A2,' =',1PE20.12,'; population error =',1PE11.3)",
        {first_chars(name16(KNAMA_, c.KINDA(k)), 2), c.ELPOT(k), c.POPERR(k)});
  recio::write_formatted(u, "('   maximum conditioned population relative error =',1PE12.4)",
                         {condErr});
  write_species_columns(u, KNAMS_, 1, c.NS, {{"('    X:',6E12.5)", c.XMOL}});
}

// ---- The mode review and the step choice --------------------------------------------------------

Next Iteration::review(double t) {
  SavedValues& s = saved;
  if (mode == 3) {
    // The popErr floor keeps mode 3 when the balances already hold and only the phase sums are
    // off, since work on the potentials alone could not mend that.
    if ((Zerr > ZERR_FOR_DESCENT || popErr > POPERR_FOR_DESCENT) && popErr >= TINY_ERROR) {
      mode = 2;
      passes = 0;
      minimum = 2;
      phase_steps = 0;
    } else {
      s.last_W = W;
      return Next::Choose;
    }
  }
  if (mode == 2) {
    // W should fall while the mols are fixed, so a rise means the last Newton step went too far.
    // DELPS still holds that step and is subtracted in full; last_W is left alone because it
    // belongs to the point returned to.
    if (passes > 1 && W > s.last_W && popErr > TINY_ERROR) {
      for (int32_t k = 1; k <= c.NB; ++k) c.ELPOT(k) -= c.DELPS(k);
      mode = 1;
      passes = 0;
      minimum = 2;
      say(" W increased: going back to last good point.");
      return Next::Pass;
    }
    if (passes > minimum && (popErr < t || (popErr < POPERR_FOR_FULL && Zerr < ZERR_FOR_FULL))) {
      mode = 3;
      passes = 1;
      minimum = 0;
    } else if (popErr > POPERR_FOR_DESCENT) {
      // Starting at 1 with minimum 1 means at least one descent step is taken before the mode can
      // be promoted.
      mode = 1;
      passes = 1;
      minimum = 1;
    }
    s.last_W = W;
    return Next::Choose;
  }
  if (passes > 1 && W > s.last_W) {
    if (overshoots > MOST_OVERSHOOTS) {
      c.KERR = 2;
      return Next::Return;
    }
    // Halving DELPS before subtracting it keeps DELPS equal to the step still applied: a step of
    // 0.8 becomes 0.4, then 0.2, measured from the same starting point. last_W is again not
    // updated.
    for (int32_t k = 1; k <= c.NB; ++k) {
      c.DELPS(k) *= 0.5;
      c.ELPOT(k) -= c.DELPS(k);
    }
    minimum = 2;
    ++overshoots;
    say(" W overshoot;  halving element potential changes.");
    return Next::Pass;
  }
  overshoots = 0;
  // A short descent step suggests the potentials are near the minimum of W, where Newton converges
  // faster; mode 3 also needs phase sums within 0.2 of one.
  if (passes > minimum && s.descent_step < SHORT_DESCENT) {
    mode = Zerr < ZERR_FOR_FULL ? 3 : 2;
    passes = 1;
    minimum = 0;
  }
  s.last_W = W;
  return Next::Choose;
}

Next Iteration::choose_step(double t) {
  // Next::Choose comes back only from a Newton step that changed no potentials or mols and lowered
  // the mode, so the loop goes from 3 to 2 to 1 at worst and then ends.
  for (;;) {
    Next next;
    if (mode != 3 && popErr < t) {
      next = phase_step();
    } else if (mode == 1) {
      next = descent_step();
    } else if (mode == 2) {
      next = potential_newton();
    } else if (condErr < c.TOLER) {
      mode = 2;
      minimum = 0;
      phase_steps = 0;
      next = phase_step();
    } else {
      next = full_newton();
    }
    if (next != Next::Choose) return next;
  }
}

// ---- Steps on the potentials --------------------------------------------------------------------

Next Iteration::descent_step() {
  SavedValues& s = saved;
  if (passes > 1) {
    double slope = 0.0;
    for (int32_t k = 1; k <= c.NB; ++k) slope += c.DIRPOT(k) * c.POPERR(k);
    // POPERR is the gradient of W, so a positive slope along the last direction means its minimum
    // was passed. Linear interpolation between the old slope, -descent_gradient, and the new one
    // finds the valley: with 3 before and 1 now, f is -0.25 and a quarter of the step is undone.
    if (slope > 0.0) {
      const double f = -std::fabs(slope / (slope + s.descent_gradient));
      for (int32_t k = 1; k <= c.NB; ++k) c.ELPOT(k) += f * c.DELPS(k);
      say(" W valley interpolation");
      passes = 0;
      return Next::Pass;
    }
  }
  double g2 = 0.0;
  for (int32_t k = 1; k <= c.NB; ++k) g2 += c.POPERR(k) * c.POPERR(k);
  // With no gradient there is no direction, and dividing by g below would fail.
  if (g2 == 0.0) return phase_step();
  const double g = std::sqrt(g2);
  auto direction = [&](int32_t k) { return -c.POPERR(k) / g; };
  // Second derivative of W along the unit direction: each species adds its mols times the square
  // of its atoms projected on that direction.
  double curvature = 0.0;
  for_each_phase_species(c, [&](int32_t m, int32_t j) {
    if (c.KPHACT(m) != 1 || c.KSTAT(j) == 4) return;
    double along = 0.0;
    for (int32_t k = 1; k <= c.NB; ++k) along += c.NATOM(c.KINDA(k), j) * direction(k);
    curvature += c.PMOLS(m) * c.XMOL(j) * along * along;
  });
  // Written as a negation so that a NaN is caught as well as zero.
  if (!(curvature > 0.0)) {
    c.KERR = 1;
    return Next::Return;
  }
  // Newton's step length along a line, gradient over curvature: g = 0.3 and curvature 1.5 give 0.2
  // with no damping. As the direction has unit length, the cap also limits each potential's change
  // to 2.
  const double a = std::fmin(g * descent_factor / curvature, LARGEST_DESCENT);
  s.descent_step = a;
  s.descent_gradient = g;
  descent_factor = 1.0;
  // Damps the following descent step, not this one, when a component reverses sign: a reversed
  // component of 0.8 gives 1 - 0.72 = 0.28. It has to run before DIRPOT is overwritten.
  for (int32_t k = 1; k <= c.NB; ++k) {
    const double d = direction(k);
    if (passes > 1 && d * c.DIRPOT(k) < 0.0)
      descent_factor = std::fmin(descent_factor, std::fabs(1.0 - DESCENT_DAMPING * std::fabs(d)));
  }
  for (int32_t k = 1; k <= c.NB; ++k) {
    const double d = direction(k);
    c.DIRPOT(k) = d;
    c.DELPS(k) = a * d;
    c.ELPOT(k) += c.DELPS(k);
  }
  say(" Element potentials adjusted by steepest descent in W");
  return Next::Pass;
}

Next Iteration::potential_newton() {
  // Solves HCOND times the change = -CNDERR at fixed phase mols; SJLSOL leaves the solution in
  // RHS.
  for (int32_t k = 1; k <= c.NB; ++k) {
    for (int32_t l = 1; l <= c.NB; ++l) c.AMAT(k, l) = c.HCOND(k, l);
    c.RHS(k) = -c.CNDERR(k);
  }
  SJFIXR(NSMAX_, NIWORK_, NRWORK_, KNAMS_, IWORK_, RWORK_, c.NB);
  int32_t ierr = 0;
  SJLSOL(c.LDA, c.AMAT.first(), c.RHS.at(1), c.NB, ierr);
  if (ierr != 0) {
    say(" Singular matrix in Newton-Raphson adjustment of element potentials");
    mode = 1;
    minimum = 2;
    passes = 0;
    return Next::Choose;
  }
  bool too_large = false;
  // For a species with one such atom, a potential change of 2 multiplies the mole fraction by
  // about 7.4, too far for the linear model. The check precedes any update, so there is nothing to
  // undo.
  for (int32_t k = 1; k <= c.NB; ++k) too_large = too_large || std::fabs(c.RHS(k)) > LARGEST_POTENTIAL_CHANGE;
  if (too_large) {
    say(" Attempted Newton-Raphson for element potentials; changes too large.");
    say(" Re-estimating element potentials from rescaled mol fractions.");
    // A phase whose mol fractions sum to zero has nothing to rescale.
    for_each_phase_species(c, [&](int32_t m, int32_t j) {
      if (c.ZSUM(m) != 0.0) c.XMOL(j) /= c.ZSUM(m);
    });
    double unused_value = 0.0;
    int32_t unused_species = 0;
    SJEPOT(NSMAX_, NIWORK_, NRWORK_, KNAMS_, IWORK_, RWORK_, 1, unused_value, unused_species);
    if (c.KERR != 0) return Next::Return;
    mode = 1;
    passes = 0;
    minimum = 1;
    return Next::Pass;
  }
  for (int32_t k = 1; k <= c.NB; ++k) {
    c.DELPS(k) = c.RHS(k);
    c.ELPOT(k) += c.RHS(k);
  }
  say(" Element potentials adjusted by Newton-Raphson");
  return Next::Pass;
}

// ---- Steps with the phase mols ------------------------------------------------------------------

// The mols change of a phase that leaves the step unfinished.
bool unsettled_change(double change, double largest, double mols) {
  // Also avoids the division and logarithm below for a phase with no mols.
  if (!(mols > 0.0)) return true;
  // Small phases get a looser relative tolerance: 1e-8 for a phase equal to the largest, but about
  // 7e-7 for one a thousand times smaller.
  return std::fabs(change) > TINY_ERROR * (1.0 + 10.0 * std::log(largest / mols)) * mols;
}

Next Iteration::full_newton() {
  int32_t active = 0;
  double largest = 0.0;
  // Participation is decided afresh here: a phase without mols enters once its mole fractions sum
  // to one or more. KPHLST maps each compact column to its phase number.
  for (int32_t m = 1; m <= c.NP; ++m) {
    const bool takes_part = c.PMOLS(m) > 0.0 || c.ZSUM(m) >= 1.0;
    c.KPHACT(m) = takes_part ? 1 : 0;
    if (!takes_part) continue;
    c.KPHLST(++active) = m;
    largest = std::fmax(largest, std::fabs(c.PMOLS(m)));
  }
  // Unknowns are the NB potential changes followed by one mols change per active phase, so 3
  // potentials and 2 phases give order 5. The first rows are the atom balances, the others require
  // each phase sum to reach one.
  const int32_t order = c.NB + active;
  for (int32_t k = 1; k <= c.NB; ++k) {
    for (int32_t l = 1; l <= c.NB; ++l) c.AMAT(k, l) = c.HCOND(k, l);
    for (int32_t a = 1; a <= active; ++a) c.AMAT(k, c.NB + a) = c.ZCOND(k, c.KPHLST(a));
    c.RHS(k) = -c.CNDERR(k);
  }
  for (int32_t a = 1; a <= active; ++a) {
    const int32_t m = c.KPHLST(a);
    for (int32_t l = 1; l <= c.NB; ++l) c.AMAT(c.NB + a, l) = c.ZATOM(l, m);
    // This corner is zero because a phase sum depends on the potentials and not on the mols.
    for (int32_t b = 1; b <= active; ++b) c.AMAT(c.NB + a, c.NB + b) = 0.0;
    c.RHS(c.NB + a) = 1.0 - c.ZSUM(m);
  }
  SJFIXR(NSMAX_, NIWORK_, NRWORK_, KNAMS_, IWORK_, RWORK_, order);
  int32_t ierr = 0;
  SJLSOL(c.LDA, c.AMAT.first(), c.RHS.at(1), order, ierr);
  if (ierr != 0) {
    say(" Singular matrix in full Newton-Raphson");
    mode = 2;
    minimum = 2;
    passes = 0;
    return Next::Choose;
  }
  bool excessive = false;
  for (int32_t k = 1; k <= c.NB; ++k)
    excessive = excessive || std::fabs(c.RHS(k)) > LARGEST_POTENTIAL_CHANGE;
  for (int32_t a = 1; a <= active; ++a) {
    const double n = c.PMOLS(c.KPHLST(a)), dn = c.RHS(c.NB + a);
    // Growth, or entry from zero, is judged against the largest phase, and shrinking against the
    // phase itself. With largest 2.0 and n = 0.5, a gain must stay below 0.6 and a loss below
    // 0.15.
    const double limit =
        n == 0.0 || dn > 0.0 ? NEWTON_PHASE_SHARE * largest : NEWTON_PHASE_SHARE * n;
    if ((n == 0.0 && dn < 0.0) || std::fabs(dn) >= limit) excessive = true;
  }
  // Rejected before ELPOT or PMOLS is touched, so the fallback in choose_step starts from the same
  // point and the same pass quantities.
  if (excessive) {
    say(" Attempted full Newton-Raphson; changes excessive");
    mode = 2;
    phase_steps = 0;
    passes = 0;
    minimum = 2;
    return Next::Choose;
  }
  bool unfinished = false, potentials_settled = true;
  for (int32_t k = 1; k <= c.NB; ++k) {
    c.DELPP(k) = c.RHS(k);
    c.ELPOT(k) += c.RHS(k);
    potentials_settled = potentials_settled && std::fabs(c.RHS(k)) < TINY_ERROR;
  }
  for (int32_t m = 1; m <= c.NP; ++m) c.DPMOL(m) = 0.0;
  for (int32_t a = 1; a <= active; ++a) {
    const int32_t m = c.KPHLST(a);
    const double n = c.PMOLS(m), dn = c.RHS(c.NB + a);
    c.DPMOL(m) = dn;
    c.PMOLS(m) = n + dn;
    if (n == 0.0 || c.PMOLS(m) == 0.0 || unsettled_change(dn, largest, c.PMOLS(m)))
      unfinished = true;
  }
  say(" Element potentials and phase mols adjusted by Newton-Raphson");
  // condErr and Zerr describe the point before this step, so the solve ends here only if that
  // point was already good and the step hardly moved it.
  if (condErr < TINY_ERROR && Zerr < TINY_ZERR && !unfinished && potentials_settled) {
    c.KERR = 0;
    return Next::Return;
  }
  phase_steps = 0;
  return Next::Pass;
}

// DLDN(., m): the change of the potentials per unit change of phase m's mols, HCOND y = -ZCOND.
void Iteration::phase_sensitivities() {
  // The matrix is reloaded for each phase because SJFIXR may rewrite its rows. A singular system
  // yields a zero column, meaning that phase's mols are taken not to move the potentials.
  for (int32_t m = 1; m <= c.NP; ++m) {
    for (int32_t k = 1; k <= c.NB; ++k) {
      for (int32_t l = 1; l <= c.NB; ++l) c.AMAT(k, l) = c.HCOND(k, l);
      c.RHS(k) = -c.ZCOND(k, m);
    }
    SJFIXR(NSMAX_, NIWORK_, NRWORK_, KNAMS_, IWORK_, RWORK_, c.NB);
    int32_t ierr = 0;
    SJLSOL(c.LDA, c.AMAT.first(), c.RHS.at(1), c.NB, ierr);
    for (int32_t k = 1; k <= c.NB; ++k) c.DLDN(k, m) = ierr != 0 ? 0.0 : c.RHS(k);
  }
}

Next Iteration::phase_step() {
  SavedValues& s = saved;
  ++phase_steps;
  if (phase_steps > 1) {
    double slope = 0.0;
    for (int32_t m = 1; m <= c.NP; ++m)
      if (c.KPHACT(m) == 1) slope += (c.ZSUM(m) - 1.0) * c.DIRPH(m);
    // Counterpart of the valley test in descent_step, with signs reversed because the phase mols
    // climb: a negative slope means the ridge was passed. With -1 now and 3 before, f is -0.25,
    // applied to both mols and potentials so that they stay matched.
    if (slope < 0.0) {
      const double f = -std::fabs(slope / (slope - s.phase_gradient));
      for (int32_t m = 1; m <= c.NP; ++m) c.PMOLS(m) += f * c.DPMOL(m);
      for (int32_t k = 1; k <= c.NB; ++k) c.ELPOT(k) += f * c.DELPP(k);
      say(" W* ridge interpolation");
      phase_steps = 0;
      passes = 0;
      return Next::Pass;
    }
  }
  phase_sensitivities();
  double largest = 0.0;
  for (int32_t m = 1; m <= c.NP; ++m) {
    largest = std::fmax(largest, std::fabs(c.PMOLS(m)));
    c.KPHACT(m) = 1;
  }
  // A phase without mols whose mol fractions sum to less than one stays out.
  for (int32_t m = 1; m <= c.NP; ++m)
    if (c.ZSUM(m) - 1.0 < 0.0 && c.PMOLS(m) == 0.0) c.KPHACT(m) = 0;
  double g2 = 0.0;
  for (int32_t m = 1; m <= c.NP; ++m)
    if (c.KPHACT(m) == 1) g2 += (c.ZSUM(m) - 1.0) * (c.ZSUM(m) - 1.0);
  const double g = std::sqrt(g2);
  s.phase_gradient = g;
  // Each participating sum is exactly one, so no direction is left; this counts as solved only if
  // the atom balances hold as well.
  if (g == 0.0) {
    c.KERR = condErr < TINY_ERROR ? 0 : 1;
    return Next::Return;
  }
  double r = 1.0;
  for (int32_t m = 1; m <= c.NP; ++m) {
    const double d = c.KPHACT(m) == 1 ? (c.ZSUM(m) - 1.0) / g : 0.0;
    // A reversed component shortens the step: 0.5 gives r = 0.6. DIRPH still holds the previous
    // direction here.
    if (phase_steps > 1 && d * c.DIRPH(m) < 0.0) r = std::fmin(r, 1.0 - ASCENT_DAMPING * std::fabs(d));
    c.DIRPH(m) = d;
  }
  // Recovers gradually once reversals stop: 0.6 becomes 0.84, then 1.0.
  if (r == 1.0 && phase_factor < 1.0) phase_factor = std::fmin(ASCENT_GROWTH * phase_factor, 1.0);
  if (r < 1.0) phase_factor *= r;
  // Curvature of W* along DIRPH, with the potentials following the mols through DLDN. It should be
  // negative at a maximum; if it is not, the step starts from the largest phase's mols and the
  // limits below cut it.
  double q = 0.0;
  for (int32_t m = 1; m <= c.NP; ++m)
    for (int32_t n = 1; n <= c.NP; ++n) {
      double along = 0.0;
      for (int32_t k = 1; k <= c.NB; ++k) along += c.ZATOM(k, m) * c.DLDN(k, n);
      q += c.DIRPH(m) * c.DIRPH(n) * along;
    }
  double step = q < 0.0 ? g * phase_factor / -q : largest;
  for (int32_t m = 1; m <= c.NP; ++m) {
    const double n = c.PMOLS(m), d = c.DIRPH(m);
    // A phase that does not move sets no limit.
    if (c.KPHACT(m) != 1 || d == 0.0) continue;
    // A phase that survives may change by at most half its mols, or by 0.3 of the largest phase if
    // it enters from zero. Shortening the step affects all phases, so the direction is kept.
    if (n + step * d > c.TOLER * n) {
      const double limit = n == 0.0 ? NEWTON_PHASE_SHARE * largest : 0.5 * n;
      const double change = std::fabs(step * d);
      if (change > limit) step *= limit / change;
    } else {
      // A phase that would run out loses only 80 percent while it still has at least 2 percent of
      // the largest, and is emptied only below that. With n = 1 and d = -0.5 the step becomes 1.6
      // and leaves 0.2.
      step = n >= VANISHING_SHARE * largest ? -VANISH_STEP * n / d : -n / d;
    }
  }
  if (step == 0.0) {
    c.KERR = 0;
    return Next::Return;
  }
  bool changed = false, unfinished = false;
  for (int32_t m = 1; m <= c.NP; ++m) {
    // The new status is kept apart from KPHACT because the potential changes below must still
    // include a phase that vanishes in this step.
    c.KPHNEW(m) = c.KPHACT(m);
    if (c.KPHACT(m) != 1) {
      c.DPMOL(m) = 0.0;
      continue;
    }
    const double n = c.PMOLS(m);
    c.DPMOL(m) = step * c.DIRPH(m);
    if (n == 0.0) changed = true;
    double after = n + c.DPMOL(m);
    // A remainder that is tiny beside the change is set to exactly zero, since later tests for an
    // absent phase compare with 0.0.
    if (after < c.TOLER * std::fabs(c.DPMOL(m))) {
      after = 0.0;
      changed = true;
      c.KPHNEW(m) = 0;
    }
    c.PMOLS(m) = after;
    if (c.KPHNEW(m) == 1 && unsettled_change(c.DPMOL(m), largest, after)) unfinished = true;
  }
  if (changed) {
    unfinished = true;
    // Needs KPHNEW complete for all phases, which is why it runs after the loop.
    SJPHCK(NAMAX_, NSMAX_, NIWORK_, NRWORK_, KNAMA_, KNAMS_, IWORK_, RWORK_);
    if (c.KERR != 0) {
      for (int32_t m = 1; m <= c.NP; ++m) {
        // On refusal a tenth of the step is handed back, and DPMOL is scaled to match: a phase
        // emptied from 1.0 returns to 0.1, and one entering with 0.3 keeps 0.27.
        c.PMOLS(m) -= REFUSED_SHARE * c.DPMOL(m);
        c.DPMOL(m) *= REFUSED_KEEP;
      }
    }
  }
  double largest_change = 0.0;
  for (int32_t k = 1; k <= c.NB; ++k) {
    double change = 0.0;
    for (int32_t m = 1; m <= c.NP; ++m)
      if (c.KPHACT(m) == 1) change += c.DLDN(k, m) * c.DPMOL(m);
    c.DELPP(k) = change;
    largest_change = std::fmax(largest_change, std::fabs(change));
  }
  // A change this large lies outside the linear estimate, so the potentials stay put and later
  // passes adjust them to the new mols.
  if (largest_change >= LARGEST_POTENTIAL_CHANGE) {
    for (int32_t k = 1; k <= c.NB; ++k) c.DELPP(k) = 0.0;
    largest_change = 0.0;
  } else {
    for (int32_t k = 1; k <= c.NB; ++k) c.ELPOT(k) += c.DELPP(k);
  }
  for (int32_t m = 1; m <= c.NP; ++m) c.KPHACT(m) = c.KPHNEW(m);
  say(" phase mols adjusted by steepest ascent in W*");
  if (condErr < TINY_ERROR && Zerr < TINY_ZERR && !unfinished && largest_change < TINY_ERROR) {
    c.KERR = 0;
    return Next::Return;
  }
  passes = 0;
  minimum = 0;
  return Next::Pass;
}

// ---- The iteration ------------------------------------------------------------------------------

bool Iteration::start(int32_t INIT) {
  if (c.KMON > 1) write_problem();
  if (INIT != 0) {
    // KPHSP is filled before SJINIT is called.
    for_each_phase_species(c, [&](int32_t m, int32_t j) { c.KPHSP(j) = m; });
    SJINIT(NAMAX_, NSMAX_, NIWORK_, NRWORK_, KNAMA_, KNAMS_, IWORK_, RWORK_);
    if (c.KERR != 0) return false;
    saved.kept_NB = c.NB;
  } else {
    // With INIT = 0 the potentials are estimated again through SJEPOT, and NB comes from
    // saved.kept_NB, so an earlier successful call with INIT nonzero must have set it.
    double unused_value = 0.0;
    int32_t unused_species = 0;
    SJEPOT(NSMAX_, NIWORK_, NRWORK_, KNAMS_, IWORK_, RWORK_, 1, unused_value, unused_species);
    if (c.KERR != 0) return false;
    c.NB = saved.kept_NB;
  }
  c.KPASS = 0;
  for (int32_t m = 1; m <= c.NP; ++m) c.KPHACT(m) = c.PMOLS(m) != 0.0 ? 1 : 0;
  return true;
}

void Iteration::run(int32_t INIT) {
  if (!start(INIT)) return;
  for (;;) {
    ++c.KPASS;
    ++passes;
    pass_quantities();
    if (c.KMON > 1) write_pass();
    if (Zerr < c.TOLER && condErr < c.TOLER) {
      c.KERR = 0;
      return;
    }
    // The balance error tolerated before the mols may move shrinks with the phase error: Zerr =
    // 0.05 gives about 5e-4, and Zerr = 0.5 is capped at 1e-3.
    const double t = std::fmin(PHASE_TOLERANCE_SCALE * Zerr + TINY_ERROR, PHASE_TOLERANCE_CAP);
    Next next = review(t);
    if (next == Next::Choose) next = choose_step(t);
    if (next == Next::Return) return;
    // Tested after the step, so the limit ends the solve on pass 201 with KERR = 2.
    if (c.KPASS > MOST_PASSES) {
      c.KERR = 2;
      return;
    }
  }
}

}  // namespace

// Each call starts a fresh object in mode 3; results and KERR go back through the work arrays.
void SJSOLV(int32_t NAMAX, int32_t NSMAX, int32_t NIWORK, int32_t NRWORK, EquilibriumNames KNAMA,
            EquilibriumNames KNAMS, int32_t* IWORK, double* RWORK, int32_t INIT) {
  Iteration(NAMAX, NSMAX, NIWORK, NRWORK, KNAMA, KNAMS, IWORK, RWORK).run(INIT);
}

// Replaces each all-zero row among the first NB, which would make the system singular, with the
// atoms of basis species k and a zero right side. The solution then leaves that species' exponent,
// and so its mole fraction, unchanged. Columns beyond NB, the phase mols, get zero. It has to run
// after AMAT and RHS are filled and before SJLSOL.
void SJFIXR(int32_t /*NSMAX*/, int32_t /*NIWORK*/, int32_t /*NRWORK*/, EquilibriumNames /*KNAMS*/,
            int32_t* IWORK, double* RWORK, int32_t N) {
  Core c(IWORK, RWORK);
  for (int32_t k = 1; k <= c.NB; ++k) {
    bool zero = true;
    for (int32_t l = 1; l <= N && zero; ++l) zero = c.AMAT(k, l) == 0.0;
    if (!zero) continue;
    c.RHS(k) = 0.0;
    for (int32_t l = 1; l <= N; ++l)
      c.AMAT(k, l) = l <= c.NB ? c.NATOM(c.KINDA(l), c.KBASIS(k)) : 0.0;
  }
}

// Tests whether the phases marked in KPHNEW can carry a basis of the present size. It saves the
// basis and species states, runs SJISMP with absent phases excluded, and either accepts the new
// basis or restores the old one and leaves KERR nonzero.
void SJPHCK(int32_t NAMAX, int32_t NSMAX, int32_t NIWORK, int32_t NRWORK, EquilibriumNames KNAMA,
            EquilibriumNames KNAMS, int32_t* IWORK, double* RWORK) {
  Core c(IWORK, RWORK);
  for (int32_t k = 1; k <= c.NA; ++k) {
    c.KINDSV(k) = c.KINDA(k);
    c.KBASV3(k) = c.KBASIS(k);
  }
  for (int32_t j = 1; j <= c.NS; ++j) c.KSTSV3(j) = c.KSTAT(j);
  const int32_t kept_NB = c.NB;
  auto put_back = [&] {
    c.NB = kept_NB;
    for (int32_t k = 1; k <= c.NA; ++k) {
      c.KINDA(k) = c.KINDSV(k);
      c.KBASIS(k) = c.KBASV3(k);
    }
    for (int32_t j = 1; j <= c.NS; ++j) c.KSTAT(j) = c.KSTSV3(j);
  };
  for_each_phase_species(c, [&](int32_t m, int32_t j) {
    // Status 4 shuts out the species of absent phases; species already at 4 stay there, and the
    // others restart from 0.
    if (c.KPHNEW(m) == 0) c.KSTAT(j) = 4;
    else if (c.KSTAT(j) != 4) c.KSTAT(j) = 0;
  });
  SJISMP(NAMAX, NSMAX, NIWORK, NRWORK, KNAMA, KNAMS, IWORK, RWORK, 1);
  if (c.KERR != 0) {
    // A refused change leaves the basis it found, not the simplex's half-made one.
    const int32_t code = c.KERR;
    put_back();
    // Set again after put_back so that the caller gets the code SJISMP reported.
    c.KERR = code;
    return;
  }
  // The potentials and matrices in use are sized by NB, so a basis of another size is refused with
  // KERR = 1.
  if (c.NB != kept_NB) {
    put_back();
    c.KERR = 1;
    return;
  }
  // Species shut out only for this check return to 0, so their phase can be weighed for re-entry
  // in later passes; those at 4 beforehand remain out.
  for (int32_t j = 1; j <= c.NS; ++j)
    if (c.KSTAT(j) == 4 && c.KSTSV3(j) != 4) c.KSTAT(j) = 0;
  SJBINV(NIWORK, NRWORK, IWORK, RWORK, 0);
}

}  // namespace braxo
