// SJISMP and SJISRD.
#include "chemlib/equilibrium/initial_estimates.hpp"

#include <cmath>

#include "chemlib/equilibrium/monitor_lines.hpp"
#include "chemlib/equilibrium/saved_values.hpp"
#include "chemlib/equilibrium/small_numerics.hpp"

namespace braxo {

using namespace equilibrium;

namespace {

// ---- The minimum-cost distribution (SJISMP) -----------------------------------------------------

bool artificial(const Core& c, int32_t j) { return j > c.NS; }

// a(k, j): atoms of row k's type in species j; for an artificial variable 1 when it is the one of
// row k's atom type.
double balance_coefficient(const Core& c, int32_t k, int32_t j) {
  if (!artificial(c, j)) return c.NATOM(c.KINDA(k), j);
  return c.KINDA(k) == j - c.NS ? 1.0 : 0.0;
}

// The ratio test shared by both programs: over the basic positions i = 1..n with values value(i)
// and directions alpha(i), the position whose value first reaches zero. A step within
// TOLER * tmin of the smallest so far counts as equal to it; on an equal step a later position
// replaces the earlier one only when later_wins(i). Returns 0 when no position qualifies.
template <class Value, class LaterWins>
int32_t ratio_test(const Core& c, int32_t n, Value value, LaterWins later_wins, double& tmin) {
  tmin = c.HUGE;
  int32_t leave = 0;
  for (int32_t i = 1; i <= n; ++i) {
    const double v = value(i);
    const double alpha = c.RHS(i);
    if (!((alpha < 0.0 && v >= 0.0) || (alpha > 0.0 && v < 0.0))) continue;
    const double t = -v / alpha;
    const double band = c.TOLER * tmin;
    if (t < tmin - band) {
      tmin = t;
      leave = i;
    } else if (t <= tmin + band && later_wins(i)) {
      tmin = std::fmin(tmin, t);
      leave = i;
    }
  }
  return leave;
}

// Pricing of the candidates j = 1..n that may enter (takes_part(j)): v_j = -c_j + sum over the
// basis rows of YDUAL(k) times the balance coefficient, cleaned against its largest term. The
// entering variable has the largest v_j above 0, the first one on ties; 0 when none.
template <class TakesPart, class Cost, class Coefficient>
int32_t entering_variable(const Core& c, int32_t n, int32_t rows, TakesPart takes_part, Cost cost_of,
                          Coefficient coefficient) {
  int32_t entering = 0;
  double best = 0.0;
  for (int32_t j = 1; j <= n; ++j) {
    if (!takes_part(j)) continue;
    const double cj = cost_of(j);
    double v = -cj, largest = 0.0;
    SJAMAX(-cj, largest);
    for (int32_t k = 1; k <= rows; ++k) {
      const double term = c.YDUAL(k) * coefficient(k, j);
      v += term;
      SJAMAX(term, largest);
    }
    SJZERO(v, largest);
    if (v > best) {
      best = v;
      entering = j;
    }
  }
  return entering;
}

enum class Exchange { Made, Unlimited, Singular };

// Steps 5 to 7 of the program: the direction of the entering variable, the ratio test and the
// exchange of the basis mols. The basis has nb positions.
Exchange exchange(Core& c, int32_t entering, int32_t nb) {
  for (int32_t k = 1; k <= nb; ++k) {
    for (int32_t i = 1; i <= nb; ++i) c.AMAT(k, i) = balance_coefficient(c, k, c.KBASIS(i));
    c.RHS(k) = -balance_coefficient(c, k, entering);
  }
  int32_t ierr = 0;
  SJLSOL(c.LDA, c.AMAT.first(), c.RHS.at(1), nb, ierr);
  if (ierr != 0) {
    c.KERR = ierr;
    return Exchange::Singular;
  }
  double tmin = 0.0;
  const int32_t leave = ratio_test(
      c, nb, [&](int32_t i) { return c.SMOLS(c.KBASIS(i)); },
      [&](int32_t i) { return artificial(c, c.KBASIS(i)); }, tmin);
  if (leave == 0) return Exchange::Unlimited;
  for (int32_t i = 1; i <= nb; ++i) {
    const double old = c.SMOLS(c.KBASIS(i));
    double moved = old + tmin * c.RHS(i);
    SJZERO(moved, std::fabs(old));
    c.SMOLS(c.KBASIS(i)) = moved;
  }
  const int32_t leaving = c.KBASIS(leave);
  c.SMOLS(leaving) = 0.0;
  c.KSTAT(leaving) = 0;
  c.SMOLS(entering) = tmin;
  c.KSTAT(entering) = 1;
  c.KBASIS(leave) = entering;
  saved.last_leaving = leave;
  return Exchange::Made;
}

// The cost of variable j in the current phase of the program.
double cost(const Core& c, int32_t j) {
  if (saved.simplex_phase == 1) return artificial(c, j) ? 1.0 : 0.0;
  return c.CLIN(j);
}

// The cost of a basis variable for the multipliers: in phase 1 +1 for an artificial variable
// with mols >= 0, -1 for one with negative mols (an electron population), 0 for a species.
double basis_cost(const Core& c, int32_t j) {
  if (saved.simplex_phase == 2) return c.CLIN(j);
  if (!artificial(c, j)) return 0.0;
  return c.SMOLS(j) >= 0.0 ? 1.0 : -1.0;
}

enum class PhaseEnd { Done, Failed };

// The passes of one phase of the program over nb basis positions.
PhaseEnd run_phase(Core& c, int32_t nb) {
  SavedValues& s = saved;
  for (s.passes = 1;; ++s.passes) {
    if (s.passes > s.pass_limit) {
      if (c.KMON > 0) monitor_after_blank(c.LUOUT, " Too many passes in SJISMP");
      c.KERR = 1;
      return PhaseEnd::Failed;
    }
    for (int32_t i = 1; i <= nb; ++i) {
      for (int32_t k = 1; k <= nb; ++k) c.AMAT(i, k) = balance_coefficient(c, k, c.KBASIS(i));
      c.RHS(i) = basis_cost(c, c.KBASIS(i));
    }
    int32_t ierr = 0;
    SJLSOL(c.LDA, c.AMAT.first(), c.RHS.at(1), nb, ierr);
    if (ierr != 0) {
      c.KERR = ierr;
      return PhaseEnd::Failed;
    }
    for (int32_t k = 1; k <= nb; ++k) c.YDUAL(k) = c.RHS(k);
    const int32_t entering = entering_variable(
        c, s.candidates, nb, [&](int32_t j) { return c.KSTAT(j) == 0; },
        [&](int32_t j) { return cost(c, j); },
        [&](int32_t k, int32_t j) { return balance_coefficient(c, k, j); });
    if (entering == 0) return PhaseEnd::Done;
    const Exchange e = exchange(c, entering, nb);
    if (e == Exchange::Singular) return PhaseEnd::Failed;
    if (e == Exchange::Unlimited) return PhaseEnd::Done;
    if (s.simplex_phase == 1) {
      bool artificial_left = false;
      for (int32_t i = 1; i <= nb; ++i) artificial_left = artificial_left || artificial(c, c.KBASIS(i));
      if (!artificial_left) return PhaseEnd::Done;
    }
  }
}

// End of phase 1: the basis keeps its species; the atom types whose artificial variable left it
// are the independent ones and come first in KINDA. False (KERR 3) when an artificial variable
// still holds mols: that population cannot be formed from the species.
bool end_phase_one(Core& c, int32_t nb) {
  int32_t species = 0;
  for (int32_t i = 1; i <= nb; ++i) {
    const int32_t j = c.KBASIS(i);
    if (artificial(c, j)) {
      if (c.SMOLS(j) != 0.0) {
        c.KERR = 3;
        return false;
      }
      continue;
    }
    c.KBASIS(++species) = j;
  }
  for (int32_t k = 1; k <= c.NA; ++k) c.KRBAS(k) = c.KINDA(k);
  int32_t row = 0;
  for (int32_t k = 1; k <= c.NA; ++k)
    if (c.KSTAT(c.NS + c.KRBAS(k)) == 0) c.KINDA(++row) = c.KRBAS(k);
  c.NB = row;
  for (int32_t k = 1; k <= c.NA; ++k)
    if (c.KSTAT(c.NS + c.KRBAS(k)) != 0) c.KINDA(++row) = c.KRBAS(k);
  return true;
}

// Mode 10 + j.
void bring_into_basis(Core& c, int32_t j) {
  if (j < 1 || j > c.NS) {
    c.KERR = 1;
    return;
  }
  for (int32_t i = 1; i <= c.NS; ++i) {
    c.SMOLS(i) = 0.0;
    if (c.KSTAT(i) == 2) c.KSTAT(i) = 0;
    else if (c.KSTAT(i) < 0) c.KSTAT(i) = 1;
  }
  for (int32_t k = 1; k <= c.NB; ++k) c.SMOLS(c.KBASIS(k)) = c.BMOLS(k);
  if (exchange(c, j, c.NB) == Exchange::Singular) return;
  c.KERR = 0;
}

}  // namespace

void SJISMP(int32_t /*NAMAX*/, int32_t /*NSMAX*/, int32_t /*NIWORK*/, int32_t /*NRWORK*/,
            EquilibriumNames /*KNAMA*/, EquilibriumNames /*KNAMS*/, int32_t* IWORK,
            double* RWORK, int32_t mode) {
  Core c(IWORK, RWORK);
  if (mode >= 10) {
    bring_into_basis(c, mode - 10);
    return;
  }
  SavedValues& s = saved;
  double smallest_phase = c.HUGE;
  for (int32_t m = 1; m <= c.NP; ++m)
    if (c.PMOLS(m) > 0.0) smallest_phase = std::fmin(smallest_phase, c.PMOLS(m));
  for (int32_t j = 1; j <= c.NS; ++j) {
    c.CLIN(j) = c.GRT(j);
    if (mode == 1) {
      const double n = c.PMOLS(c.KPHSP(j));
      c.CLIN(j) -= std::log(n > 0.0 ? n : smallest_phase);
    }
    if (c.KSTAT(j) != 4) c.KSTAT(j) = 0;
    c.SMOLS(j) = 0.0;
  }
  for (int32_t k = 1; k <= c.NA; ++k) {
    c.KINDA(k) = k;
    c.KBASIS(k) = c.NS + k;
    c.KSTAT(c.NS + k) = 1;
    c.SMOLS(c.NS + k) = c.POPATM(k);
  }
  c.NB = c.NA;
  s.candidates = c.NA + c.NS;
  s.simplex_phase = 1;
  s.pass_limit = 2 * (c.NA + c.NS);
  if (run_phase(c, c.NA) == PhaseEnd::Failed) return;
  if (!end_phase_one(c, c.NA)) return;
  s.candidates = c.NS;
  s.simplex_phase = 2;
  if (run_phase(c, c.NB) == PhaseEnd::Failed) return;
  if (mode == 0)
    for (int32_t k = 1; k <= c.NB; ++k) c.ELPOT(k) = c.YDUAL(k);
  c.KERR = 0;
}

// ---- The redistribution (SJISRD) ----------------------------------------------------------------

namespace {

// The list of a redistribution: nc species brought in, then nr entries (the basis species and
// the species of status +-3).
struct RedistributionList {
  int32_t nc = 0, nt = 0;
  int32_t nr() const { return nt - nc; }
};

bool same_phase(const Core& c, int32_t i, int32_t j) {
  return c.KPHSP(c.KRLIST(i)) == c.KPHSP(c.KRLIST(j));
}

// (M^-1 N)(i, m): M^-1 in XMINV, N in XMATR.
double inverse_times_n(const Core& c, const RedistributionList& list, int32_t i, int32_t m) {
  double sum = 0.0;
  for (int32_t l = 1; l <= list.nc; ++l) sum += c.XMINV(i, l) * c.XMATR(l, m);
  return sum;
}

bool collect_list(Core& c, int32_t NAMAX, RedistributionList& list) {
  list = {};
  bool room = true;
  auto add = [&](int32_t j) {
    if (list.nt == 2 * NAMAX) {
      room = false;
      return;
    }
    ++list.nt;
    c.KRLIST(list.nt) = j;
    c.KRSTAT(list.nt) = c.KSTAT(j);
  };
  for (int32_t j = 1; j <= c.NS && room; ++j)
    if (std::abs(c.KSTAT(j)) == 2) add(j);
  list.nc = list.nt;
  for (int32_t k = 1; k <= c.NB && room; ++k) add(c.KBASIS(k));
  for (int32_t j = 1; j <= c.NS && room; ++j)
    if (std::abs(c.KSTAT(j)) == 3) add(j);
  return room;
}

// Steps 2 to 5: M^-1 (XMINV), N (XMATR), the costs CLIN and the balances CBAL.
bool form_program(Core& c, const RedistributionList& list) {
  const int32_t nc = list.nc;
  auto target = [&](int32_t i) { return c.XMOL(c.KRLIST(i)); };
  for (int32_t col = 1; col <= nc; ++col) {
    for (int32_t i = 1; i <= nc; ++i) {
      for (int32_t j = 1; j <= nc; ++j)
        c.AMAT(i, j) = (same_phase(c, i, j) ? target(i) : 0.0) - (i == j ? 1.0 : 0.0);
      c.RHS(i) = i == col ? 1.0 : 0.0;
    }
    int32_t ierr = 0;
    SJLSOL(c.LDA, c.AMAT.first(), c.RHS.at(1), nc, ierr);
    if (ierr != 0) {
      c.KERR = ierr;
      return false;
    }
    for (int32_t i = 1; i <= nc; ++i) c.XMINV(i, col) = c.RHS(i);
  }
  for (int32_t i = 1; i <= nc; ++i)
    for (int32_t m = 1; m <= list.nr(); ++m)
      c.XMATR(i, m) = same_phase(c, i, nc + m) ? -target(i) : 0.0;
  for (int32_t j = 1; j <= nc; ++j) {
    double sum = 0.0;
    for (int32_t i = 1; i <= nc; ++i) sum += c.XMINV(i, j);
    c.CLIN(j) = -sum;
  }
  for (int32_t m = 1; m <= list.nr(); ++m) {
    double sum = 0.0;
    for (int32_t i = 1; i <= nc; ++i) sum += inverse_times_n(c, list, i, m);
    c.CLIN(nc + m) = -sum;
  }
  for (int32_t k = 1; k <= c.NB; ++k) {
    for (int32_t j = 1; j <= nc; ++j) {
      double sum = 0.0;
      for (int32_t i = 1; i <= nc; ++i)
        sum += conditioned_coefficient(c, k, c.KRLIST(i)) * c.XMINV(i, j);
      c.CBAL(k, j) = sum;
    }
    for (int32_t m = 1; m <= list.nr(); ++m) {
      double sum = conditioned_coefficient(c, k, c.KRLIST(nc + m));
      for (int32_t i = 1; i <= nc; ++i)
        sum += conditioned_coefficient(c, k, c.KRLIST(i)) * inverse_times_n(c, list, i, m);
      c.CBAL(k, nc + m) = sum;
    }
  }
  return true;
}

// Step 6: the starting values and the basic variables (the positions of positive status, which
// must be NB).
bool start_values(Core& c, const RedistributionList& list) {
  for (int32_t j = 1; j <= c.NS; ++j) c.SMOLS(j) = 0.0;
  for (int32_t k = 1; k <= c.NB; ++k) c.SMOLS(c.KBASIS(k)) = c.BMOLS(k);
  for (int32_t i = 1; i <= list.nt; ++i) {
    const int32_t j = c.KRLIST(i);
    c.VRD(i) = i <= list.nc ? c.XMOL(j) * c.PMOLS(c.KPHSP(j)) - c.SMOLS(j) : c.SMOLS(j);
  }
  int32_t basic = 0;
  for (int32_t i = 1; i <= list.nt; ++i) {
    if (c.KRSTAT(i) <= 0) continue;
    if (basic == c.NB) return false;
    c.KRBAS(++basic) = i;
  }
  return basic == c.NB;
}

// B(k, i) = CBAL(k, basic variable i) into AMAT, transposed for the multipliers.
void basis_matrix(Core& c, bool transposed) {
  for (int32_t k = 1; k <= c.NB; ++k)
    for (int32_t i = 1; i <= c.NB; ++i) {
      const double b = c.CBAL(k, c.KRBAS(i));
      if (transposed) c.AMAT(i, k) = b;
      else c.AMAT(k, i) = b;
    }
}

bool solve_nb(Core& c) {
  int32_t ierr = 0;
  SJLSOL(c.LDA, c.AMAT.first(), c.RHS.at(1), c.NB, ierr);
  c.KERR = ierr;
  return ierr == 0;
}

// Step 7.6: when a balance is off by more than 10*TOLER, the basic values other than the
// entering one are solved again without the best-kept row that can be dropped.
void repair_balances(Core& c, int32_t entering_position) {
  const int32_t entering = c.KRBAS(entering_position);
  bool off = false;
  for (int32_t k = 1; k <= c.NB; ++k) {
    double residual = c.BMOLS(k), largest = std::fabs(c.BMOLS(k));
    for (int32_t i = 1; i <= c.NB; ++i) {
      const double term = c.CBAL(k, c.KRBAS(i)) * c.VRD(c.KRBAS(i));
      residual -= term;
      SJAMAX(term, largest);
    }
    c.RDERR(k) = largest == 0.0 ? std::fabs(residual) : std::fabs(residual) / largest;
    off = off || c.RDERR(k) > 10.0 * c.TOLER;
  }
  if (!off) return;
  for (;;) {
    int32_t dropped = 0;
    for (int32_t k = 1; k <= c.NB; ++k)
      if (c.RDERR(k) < c.HUGE && (dropped == 0 || c.RDERR(k) < c.RDERR(dropped))) dropped = k;
    if (dropped == 0) return;
    int32_t row = 0;
    for (int32_t k = 1; k <= c.NB; ++k) {
      if (k == dropped) continue;
      ++row;
      int32_t col = 0;
      for (int32_t i = 1; i <= c.NB; ++i)
        if (i != entering_position) c.AMAT(row, ++col) = c.CBAL(k, c.KRBAS(i));
      c.RHS(row) = c.BMOLS(k) - c.CBAL(k, entering) * c.VRD(entering);
    }
    int32_t ierr = 0;
    SJLSOL(c.LDA, c.AMAT.first(), c.RHS.at(1), c.NB - 1, ierr);
    if (ierr != 0) {
      c.RDERR(dropped) = c.HUGE;
      continue;
    }
    int32_t col = 0;
    for (int32_t i = 1; i <= c.NB; ++i)
      if (i != entering_position) c.VRD(c.KRBAS(i)) = c.RHS(++col);
    return;
  }
}

// Step 7: the simplex passes over the list's variables. False with KERR set on a failure.
bool run_redistribution(Core& c, const RedistributionList& list) {
  const int32_t limit = 2 * list.nt;
  for (int32_t pass = 1;; ++pass) {
    if (pass > limit) {
      if (c.KMON > 0) monitor_after_blank(c.LUOUT, " Too many passes in SJISRD");
      c.KERR = 1;
      return false;
    }
    basis_matrix(c, true);
    for (int32_t i = 1; i <= c.NB; ++i) c.RHS(i) = c.CLIN(c.KRBAS(i));
    if (!solve_nb(c)) return false;
    for (int32_t k = 1; k <= c.NB; ++k) c.YDUAL(k) = c.RHS(k);
    const int32_t entering = entering_variable(
        c, list.nt, c.NB, [&](int32_t j) { return c.KRSTAT(j) < 0; },
        [&](int32_t j) { return c.CLIN(j); }, [&](int32_t k, int32_t j) { return c.CBAL(k, j); });
    if (entering == 0) return true;
    basis_matrix(c, false);
    for (int32_t k = 1; k <= c.NB; ++k) c.RHS(k) = -c.CBAL(k, entering);
    if (!solve_nb(c)) return false;
    double tmin = 0.0;
    const int32_t leave = ratio_test(
        c, c.NB, [&](int32_t i) { return c.VRD(c.KRBAS(i)); }, [](int32_t) { return false; },
        tmin);
    if (leave == 0) return true;
    const int32_t leaving = c.KRBAS(leave);
    c.VRD(leaving) = 0.0;
    c.KRSTAT(leaving) = -c.KRSTAT(leaving);
    c.VRD(entering) = tmin;
    c.KRSTAT(entering) = -c.KRSTAT(entering);
    c.KRBAS(leave) = entering;
    basis_matrix(c, false);
    for (int32_t k = 1; k <= c.NB; ++k) c.RHS(k) = c.BMOLS(k);
    if (!solve_nb(c)) return false;
    for (int32_t i = 1; i <= c.NB; ++i) {
      const double previous = c.VRD(c.KRBAS(i));
      double v = c.RHS(i);
      if ((v < 0.0 && previous >= 0.0) || (v > 0.0 && previous < 0.0)) v = 0.0;
      c.VRD(c.KRBAS(i)) = v;
    }
    repair_balances(c, leave);
  }
}

// Step 8: the mols of every listed species and the phase mols.
void new_distribution(Core& c, const RedistributionList& list) {
  const int32_t nc = list.nc;
  for (int32_t i = 1; i <= nc; ++i) {
    double sum = 0.0, largest = 0.0;
    for (int32_t l = 1; l <= nc; ++l) {
      double right = c.VRD(l);
      for (int32_t m = 1; m <= list.nr(); ++m) right += c.XMATR(l, m) * c.VRD(nc + m);
      const double term = c.XMINV(i, l) * right;
      sum += term;
      SJAMAX(term, largest);
    }
    SJZERO(sum, largest);
    c.SMOLS(c.KRLIST(i)) = sum;
  }
  for (int32_t i = nc + 1; i <= list.nt; ++i) c.SMOLS(c.KRLIST(i)) = c.VRD(i);
  for (int32_t m = 1; m <= c.NP; ++m) c.PMOLS(m) = 0.0;
  for (int32_t i = 1; i <= list.nt; ++i) c.PMOLS(c.KPHSP(c.KRLIST(i))) += c.SMOLS(c.KRLIST(i));
}

// Some listed species of phase m holds mols.
bool phase_has_listed_mols(const Core& c, const RedistributionList& list, int32_t m) {
  for (int32_t i = 1; i <= list.nt; ++i)
    if (c.KPHSP(c.KRLIST(i)) == m && c.SMOLS(c.KRLIST(i)) != 0.0) return true;
  return false;
}

// Step 9: a species brought in that came out empty in an empty phase gets status +-3; the
// redistribution is made once more when some other species brought in, or a partner of its
// phase, received mols.
bool mark_empty_phases(Core& c, const RedistributionList& list) {
  bool marked = false, some_filled = false;
  for (int32_t i = 1; i <= list.nc; ++i) {
    const int32_t m = c.KPHSP(c.KRLIST(i));
    if (phase_has_listed_mols(c, list, m)) {
      some_filled = true;
    } else if (c.SMOLS(c.KRLIST(i)) == 0.0) {
      c.KRSTAT(i) = c.KRSTAT(i) < 0 ? -3 : 3;
      marked = true;
    }
  }
  if (!(marked && some_filled)) return false;
  for (int32_t i = 1; i <= list.nt; ++i) c.KSTAT(c.KRLIST(i)) = c.KRSTAT(i);
  return true;
}

}  // namespace

void SJISRD(int32_t NAMAX, int32_t /*NIWORK*/, int32_t /*NRWORK*/, int32_t* IWORK,
            double* RWORK) {
  Core c(IWORK, RWORK);
  for (bool first_attempt = true;; first_attempt = false) {
    RedistributionList list;
    if (!collect_list(c, NAMAX, list)) {
      c.KERR = 1;
      return;
    }
    if (!form_program(c, list)) return;
    if (!start_values(c, list)) {
      c.KERR = 1;
      return;
    }
    if (!run_redistribution(c, list)) return;
    new_distribution(c, list);
    if (first_attempt && mark_empty_phases(c, list)) continue;
    int32_t basic = 0;
    for (int32_t i = 1; i <= list.nt; ++i) {
      const int32_t j = c.KRLIST(i);
      if (c.KRSTAT(i) > 0) {
        c.KBASIS(++basic) = j;
        c.KSTAT(j) = 1;
      } else {
        c.KSTAT(j) = 0;
      }
    }
    c.KERR = 0;
    return;
  }
}

}  // namespace braxo
