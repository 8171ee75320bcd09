// SJINIT, SJBINV, SJPMX, SJEPOT, SJPART, SJDCNV.
#include "chemlib/equilibrium/initialization.hpp"

#include <cmath>
#include <string>

#include "chemlib/equilibrium/initial_estimates.hpp"
#include "chemlib/equilibrium/monitor_lines.hpp"
#include "chemlib/equilibrium/small_numerics.hpp"
#include "platform/recio/recio.hpp"

namespace braxo {

using namespace equilibrium;

namespace {

// The settling band of SJDCNV (single-precision constants).
constexpr double SETTLED_LOW = static_cast<double>(0.8f);
// Both limits are floats widened to double, so this one is about 1.20000005. A ratio equal to a
// limit still counts as settled.
constexpr double SETTLED_HIGH = static_cast<double>(1.2f);

// Sum over the rows of atoms of row l's type in species j times the row's potential.
double potential_sum(const Core& c, int32_t j) {
  // ELPOT is numbered by row, not by atom type, so KINDA has to translate. With KINDA = (3, 1),
  // ELPOT(1) goes with the atoms of type 3.
  double sum = 0.0;
  for (int32_t l = 1; l <= c.NB; ++l) sum += c.NATOM(c.KINDA(l), j) * c.ELPOT(l);
  return sum;
}

// Vec is a handle on the array items, so the copy reaches the work arrays although both arguments
// are passed by value.
template <class T>
void copy_items(Vec<T> to, Vec<T> from, int32_t n) {
  for (int32_t i = 1; i <= n; ++i) to(i) = from(i);
}

// Takes off the marks of the last estimate: a basis species due to leave goes from -1 back to 1, a
// species to be brought in from 2 back to 0. Statuses 1 and 4 stay.
void clear_marks(Core& c) {
  for (int32_t j = 1; j <= c.NS; ++j) {
    if (c.KSTAT(j) < 0) c.KSTAT(j) = -c.KSTAT(j);
    else if (c.KSTAT(j) == 2) c.KSTAT(j) = 0;
  }
}

// A state the initializer keeps: statuses, species mols, basis and potentials. The best estimate
// of a cycle lies in the items numbered 2, the state before the last redistribution in those
// numbered 1.
struct KeptState {
  Vec<int32_t> status;
  Vec<double> mols;
  Vec<int32_t> basis;
  Vec<double> potentials;
};
KeptState best_estimate(const Core& c) { return {c.KSTSV2, c.SMSV2, c.KBASV2, c.ELPSV2}; }
KeptState before_redistribution(const Core& c) { return {c.KSTSV1, c.SMSV1, c.KBASV1, c.ELPSV1}; }

// BINV, BMOLS, PMOLS and XMOL are not kept. After a restore, SJBINV and SJPMX must run before
// anything reads them, as the next pass of SJINIT does.
void keep(Core& c, const KeptState& k) {
  copy_items(k.status, c.KSTAT, c.NS);
  copy_items(k.mols, c.SMOLS, c.NS);
  copy_items(k.basis, c.KBASIS, c.NB);
  copy_items(k.potentials, c.ELPOT, c.NB);
}
void restore(Core& c, const KeptState& k) {
  copy_items(c.KSTAT, k.status, c.NS);
  copy_items(c.SMOLS, k.mols, c.NS);
  copy_items(c.KBASIS, k.basis, c.NB);
  copy_items(c.ELPOT, k.potentials, c.NB);
}

// Some species is a basis species now that was none in the saved best state.
bool basis_gained_species(const Core& c) {
  // The saved status is compared by magnitude because the best estimate is kept with its marks on:
  // a basis species may stand there as -1.
  for (int32_t j = 1; j <= c.NS; ++j)
    if (c.KSTAT(j) == 1 && std::abs(c.KSTSV2(j)) != 1) return true;
  return false;
}

void write_named(const Core& c, std::string_view before, const std::string& name,
                 std::string_view after) {
  if (c.KMON > 1) monitor_after_blank(c.LUOUT, std::string(before) + name + std::string(after));
}

// Step 3 of the fresh start: species of an atom type without population are excluded, except
// those of the electron.
void exclude_absent_atoms(Core& c, EquilibriumNames KNAMA, EquilibriumNames KNAMS) {
  for (int32_t i = 1; i <= c.NA; ++i) {
    // The name is compared with its blanks up to 16 characters. A zero population of electrons
    // must not exclude species, or every species with a nonzero electron count would be lost.
    const std::string atom = name16(KNAMA, i);
    if (c.POPATM(i) != 0.0 || atom == "E-              ") continue;
    write_named(c, " Eliminating species containing absent ", atom, " atoms:");
    for (int32_t j = 1; j <= c.NS; ++j) {
      if (c.NATOM(i, j) == 0) continue;
      c.KSTAT(j) = 4;
      if (c.KMON > 1) monitor_line(c.LUOUT, "     " + name16(KNAMS, j));
    }
  }
}

enum class Settling { Finish, Restored, Redistributed };

// The state-2 work of the initializer: the species being brought in get their estimated mol
// fractions; the distribution is then either accepted, put back to the state before the last
// redistribution, or redistributed towards those fractions.
Settling settle_or_redistribute(Core& c, EquilibriumNames KNAMS, int32_t NAMAX, int32_t NIWORK,
                                int32_t NRWORK, int32_t* IWORK, double* RWORK,
                                int32_t& redistributions, int32_t iteration) {
  // Relies on the marks left by the last SJEPOT and on its ELPOT. Each way out with Finish leaves
  // marks behind, which finish_initialization clears.
  bool any_brought_in = false;
  for (int32_t j = 1; j <= c.NS; ++j) {
    if (c.KSTAT(j) != 2) continue;
    any_brought_in = true;
    // The mol fraction follows from the potentials as x = exp(-g + sum of atoms times potentials).
    // It overwrites the value from SJPMX, which SJDCNV and SJISRD then read as the target.
    c.XMOL(j) = SJUEXP(-c.GRT(j) + potential_sum(c, j));
    if (c.XMOL(j) >= 1.0) {
      write_named(c, " Redistribution to x>1 for ", name16(KNAMS, j),
                  " not allowed; attempting solution.");
      return Settling::Finish;
    }
  }
  if (!any_brought_in) {
    if (c.KMON > 1) monitor_after_blank(c.LUOUT, " Initializer distribution converged.");
    return Settling::Finish;
  }
  // The settling test needs XMSV and KSTSV3 from an earlier redistribution, hence the count is
  // checked first.
  if (redistributions > 0 && SJDCNV(NIWORK, NRWORK, IWORK, RWORK)) {
    if (c.KMON > 1) monitor_after_blank(c.LUOUT, " Initializer distribution converged.");
    // In the first iteration no exchange by SJISMP has followed the last redistribution, so SMOLS
    // are still the kept ones and need no restoring.
    if (iteration == 1) return Settling::Finish;
    restore(c, before_redistribution(c));
    return Settling::Restored;
  }
  // XMSV and KSTSV3 serve the next settling test as well. SMSV3 and KBASV3 only undo a failed
  // SJISRD, which may leave SMOLS, KSTAT and KBASIS half changed.
  copy_items(c.XMSV, c.XMOL, c.NS);
  copy_items(c.KSTSV3, c.KSTAT, c.NS);
  copy_items(c.SMSV3, c.SMOLS, c.NS);
  copy_items(c.KBASV3, c.KBASIS, c.NB);
  if (c.KMON > 1) {
    for (int32_t j = 1; j <= c.NS; ++j) {
      if (c.KSTAT(j) != 2) continue;
      recio::write_formatted(c.LUOUT, "(/' Redistributing atoms seeking mol fraction =',E16.8,' for ',A16)",
                             {c.XMOL(j), name16(KNAMS, j)});
    }
  }
  SJISRD(NAMAX, NIWORK, NRWORK, IWORK, RWORK);
  if (c.KERR != 0) {
    copy_items(c.SMOLS, c.SMSV3, c.NS);
    copy_items(c.KSTAT, c.KSTSV3, c.NS);
    copy_items(c.KBASIS, c.KBASV3, c.NB);
    if (c.KMON > 1) monitor_after_blank(c.LUOUT, " Unable to redistribute; attempting solution.");
    return Settling::Finish;
  }
  ++redistributions;
  // With NP = 2 and NB = 3, six redistributions may lead to new cycles; the seventh ends the work,
  // and its distribution is the one used.
  if (redistributions > c.NP * c.NB) {
    if (c.KMON > 1)
      monitor_after_blank(c.LUOUT, " Excessive iterations in initializer; attempting solution.");
    return Settling::Finish;
  }
  // Runs after SJISRD has succeeded, so the items numbered 1 receive the mols, basis and statuses
  // it has just written, with the potentials of the estimate before it.
  keep(c, before_redistribution(c));
  return Settling::Redistributed;
}

void finish_initialization(Core& c, EquilibriumNames KNAMS) {
  clear_marks(c);
  if (c.KMON > 1) {
    monitor_after_blank(c.LUOUT, " Independent species used as basis set:");
    for (int32_t k = 1; k <= c.NB; ++k) monitor_line(c.LUOUT, "     " + name16(KNAMS, c.KBASIS(k)));
  }
  // Clears the code that a failed redistribution leaves in KERR, since giving one up is no failure
  // of SJINIT.
  c.KERR = 0;
}

}  // namespace

void SJINIT(int32_t NAMAX, int32_t NSMAX, int32_t NIWORK, int32_t NRWORK, EquilibriumNames KNAMA,
            EquilibriumNames KNAMS, int32_t* IWORK, double* RWORK) {
  Core c(IWORK, RWORK);
  if (c.KMON > 1) monitor_after_blank(c.LUOUT, " Initialization:");
  for (int32_t j = 1; j <= c.NS; ++j) {
    c.XMOL(j) = 0.0;
    c.KSTAT(j) = 0;
  }
  // Done once, before the loop: the loop itself does not reset KSTAT, so status 4 given here or
  // later by SJEPOT is still set when SJISMP chooses the basis again.
  exclude_absent_atoms(c, KNAMA, KNAMS);

  // A basis species found absent by the estimate is excluded and the basis chosen again.
  for (;;) {
    SJISMP(NAMAX, NSMAX, NIWORK, NRWORK, KNAMA, KNAMS, IWORK, RWORK, 0);
    if (c.KERR != 0) return;
    if (c.NB == 0) {
      c.KERR = 3;
      return;
    }
    int32_t redistributions = 0;
    // State 1 estimates potentials and exchanges species; state 2 skips SJEPOT so that the
    // restored best estimate is used with its own potentials and marks; state 3 only renews the
    // derived items after a restore and then ends.
    int32_t state = 1;
    // Zero forces the first inversion, because KBASPR may match by chance while KINDA or the
    // populations are new. Later calls may skip it.
    int32_t basis_flag = 0;
    bool choose_again = false;
    // Cycles: each starts afresh after a redistribution.
    for (bool finished = false; !finished && !choose_again;) {
      int32_t iteration = 1;
      double best = c.HUGE;
      SJBINV(NIWORK, NRWORK, IWORK, RWORK, basis_flag);
      if (c.KERR != 0) return;
      for (;;) {
        basis_flag = 1;
        SJPMX(NSMAX, NIWORK, NRWORK, KNAMS, IWORK, RWORK);
        bool state2_work = state == 2;
        if (state == 1) {
          double vbest = 0.0;
          int32_t jbest = 0;
          SJEPOT(NSMAX, NIWORK, NRWORK, KNAMS, IWORK, RWORK, 0, vbest, jbest);
          if (c.KERR == 4) {
            choose_again = true;
            break;
          }
          if (c.KERR != 0) return;
          if (jbest == 0) {
            state2_work = true;
          } else {
            // A smaller largest gain means an estimate nearer to equilibrium. It is compared
            // before the pass limit below, so the last estimate can still be the best.
            if (vbest < best) {
              keep(c, best_estimate(c));
              best = vbest;
            }
            // With NB = 3, iterations 1 to 3 may each make an exchange; the fourth falls back to
            // the best estimate.
            if (iteration > c.NB) {
              restore(c, best_estimate(c));
              state = 2;
            } else {
              // The species number travels in the mode: species 7 is passed as 17.
              SJISMP(NAMAX, NSMAX, NIWORK, NRWORK, KNAMA, KNAMS, IWORK, RWORK, 10 + jbest);
              if (c.KERR != 0) return;
              // An exchange that adds no species to the saved best basis has either changed
              // nothing or led back, and going on could cycle.
              if (iteration >= 2 && !basis_gained_species(c)) {
                restore(c, best_estimate(c));
                state = 2;
              }
            }
          }
        } else if (state == 3) {
          finished = true;
          break;
        }
        if (state2_work) {
          // Set before the call so that a new cycle starts with an estimate; only a restored state
          // replaces it with 3 below.
          state = 1;
          const Settling s = settle_or_redistribute(c, KNAMS, NAMAX, NIWORK, NRWORK, IWORK, RWORK,
                                                    redistributions, iteration);
          if (s == Settling::Finish) {
            finished = true;
            break;
          }
          if (s == Settling::Redistributed) break;  // a new cycle
          state = 3;
        }
        ++iteration;
        SJBINV(NIWORK, NRWORK, IWORK, RWORK, 1);
        if (c.KERR != 0) return;
      }
    }
    if (!choose_again) break;
  }
  finish_initialization(c, KNAMS);
}

void SJBINV(int32_t /*NIWORK*/, int32_t /*NRWORK*/, int32_t* IWORK, double* RWORK, int32_t FLAG) {
  Core c(IWORK, RWORK);
  if (FLAG >= 1) {
    bool same = true;
    // Rows are compared in order: the same species in other rows count as a change, as the rows of
    // BINV and BMOLS belong to the rows of KBASIS.
    for (int32_t k = 1; k <= c.NB; ++k) same = same && c.KBASIS(k) == c.KBASPR(k);
    if (same) {
      c.KERR = 0;
      return;
    }
  }
  copy_items(c.KBASPR, c.KBASIS, c.NB);
  for (int32_t l = 1; l <= c.NB; ++l) {
    for (int32_t k = 1; k <= c.NB; ++k) {
      // AMAT is filled anew for each unit vector, so nothing depends on what SJLSOL leaves in it.
      for (int32_t j = 1; j <= c.NB; ++j) c.AMAT(k, j) = c.NATOM(c.KINDA(j), c.KBASIS(k));
      c.RHS(k) = k == l ? 1.0 : 0.0;
    }
    int32_t ierr = 0;
    SJLSOL(c.LDA, c.AMAT.first(), c.RHS.at(1), c.NB, ierr);
    if (ierr != 0) {
      c.KERR = 1;
      return;
    }
    // The solution for unit vector l goes into row l, which gives the transpose. For basis species
    // with atoms (2, 1) and (0, 1), the rows of BINV are (0.5, 0) and (-0.5, 1); populations 4 and
    // 5 then give BMOLS 2 and 3.
    for (int32_t k = 1; k <= c.NB; ++k) c.BINV(l, k) = c.RHS(k);
  }
  for (int32_t l = 1; l <= c.NB; ++l) {
    double sum = 0.0, largest = 0.0;
    for (int32_t k = 1; k <= c.NB; ++k) {
      const double term = c.BINV(l, k) * c.POPATM(c.KINDA(k));
      sum += term;
      SJAMAX(term, largest);
    }
    // Rounding residue is judged against the largest term. The partner search and the equations
    // depend on an exact zero for a row without mols.
    SJZERO(sum, largest);
    c.BMOLS(l) = sum;
  }
  c.KERR = 0;
}

void SJPMX(int32_t /*NSMAX*/, int32_t /*NIWORK*/, int32_t /*NRWORK*/, EquilibriumNames KNAMS,
           int32_t* IWORK, double* RWORK) {
  Core c(IWORK, RWORK);
  int32_t first = 1;
  for (int32_t m = 1; m <= c.NP; ++m) {
    // Species lie phase after phase, so the counts NSPPH alone fix each range. A phase of no
    // species gets last = first - 1 and zero mols.
    const int32_t last = first + c.NSPPH(m) - 1;
    double sum = 0.0;
    for (int32_t j = first; j <= last; ++j) sum += c.SMOLS(j);
    c.PMOLS(m) = sum;
    for (int32_t j = first; j <= last; ++j) c.XMOL(j) = sum == 0.0 ? 0.0 : c.SMOLS(j) / sum;
    first = last + 1;
  }
  if (c.KMON <= 1) return;
  monitor_after_blank(c.LUOUT, " Estimated distribution:");
  first = 1;
  for (int32_t m = 1; m <= c.NP; ++m) {
    const int32_t last = first + c.NSPPH(m) - 1;
    recio::write_formatted(c.LUOUT, "('   Phase ',I2,' mols =',1PE12.5)", {m, c.PMOLS(m)});
    write_species_columns(c.LUOUT, KNAMS, first, last,
                          {{"('   mols:',1P6E12.5)", c.SMOLS}, {"('      X:',6E12.5)", c.XMOL}});
    first = last + 1;
  }
}

void SJPART(int32_t /*NIWORK*/, int32_t /*NRWORK*/, int32_t* IWORK, double* RWORK, int32_t K,
            int32_t& JNEG, double& CK, int32_t& JPOS, double& VPOS) {
  Core c(IWORK, RWORK);
  const int32_t b = c.KBASIS(K);
  const double nmb = c.PMOLS(c.KPHSP(b));
  JNEG = 0;
  CK = 0.0;
  JPOS = 0;
  double uneg = -c.HUGE, upos = -c.HUGE;
  for (int32_t j = 1; j <= c.NS; ++j) {
    if (c.KSTAT(j) != 0 && c.KSTAT(j) != 2) continue;
    double coefficient = 0.0, largest = 0.0;
    for (int32_t l = 1; l <= c.NB; ++l) {
      // The coefficient is the mols of basis species K that one mol of species j takes up. With
      // the BINV rows (0.5, 0) and (-0.5, 1), a species with atoms (2, 0) has 1 in the first row
      // and -1 in the second: forming it releases the second basis species.
      const double term = c.BINV(K, l) * c.NATOM(c.KINDA(l), j);
      coefficient += term;
      SJAMAX(term, largest);
    }
    SJZERO(coefficient, largest);
    // Must precede the logarithm below, which has no finite value at zero.
    if (coefficient == 0.0) continue;
    const double nj = c.PMOLS(c.KPHSP(j));
    double u = -c.GRT(j) + std::log(std::fabs(coefficient));
    if (nj != 0.0 && nmb != 0.0) u += std::log(nj / nmb);
    u += potential_sum(c, j);
    if (coefficient < 0.0 && u > uneg) {
      uneg = u;
      JNEG = j;
      CK = coefficient;
    }
    // The sign of the coefficient is not tested here, so one species can be both JNEG and JPOS;
    // search_partners handles that case.
    if (nj != 0.0 && u > upos) {
      upos = u;
      JPOS = j;
    }
  }
  if (JPOS == 0) {
    VPOS = -c.HUGE;
    return;
  }
  // In its own row the basis species has coefficient 1, so its measure is just -g plus its
  // potential sum. With upos = 3.5, g = 2 and a sum of 4, the gain is 1.5.
  VPOS = upos + c.GRT(b) - potential_sum(c, b);
  SJZERO(VPOS, 1.0);
  if (VPOS <= 0.0) JPOS = 0;
}

namespace {

// The partner search of every row (step 2 of the estimate). Returns false after the last pass:
// KERR is then set (4 an absent basis species, 0 settled).
bool search_partners(Core& c, EquilibriumNames KNAMS, int32_t NIWORK, int32_t NRWORK,
                     int32_t* IWORK, double* RWORK, int32_t iteration, double& VBEST,
                     int32_t& JBEST) {
  VBEST = -c.HUGE;
  JBEST = 0;
  bool absent = false, changed = false;
  for (int32_t k = 1; k <= c.NB; ++k) {
    int32_t jneg = 0, jpos = 0;
    double ck = 0.0, vpos = 0.0;
    SJPART(NIWORK, NRWORK, IWORK, RWORK, k, jneg, ck, jpos, vpos);
    c.CPART(k) = ck;
    int32_t partner = 0;
    if (c.BMOLS(k) == 0.0) {
      partner = jneg;
      if (jneg == 0) {
        const int32_t b = c.KBASIS(k);
        // The loop goes on, so one pass excludes the basis species of every such row before KERR 4
        // makes SJINIT choose again.
        c.KSTAT(b) = 4;
        absent = true;
        if (c.KMON > 1) monitor_line(c.LUOUT, "  Absent species: " + name16(KNAMS, b));
      }
    } else if (jpos != 0 && jneg == jpos) {
      // A species already balanced against this row needs no exchange. Its gain can still raise
      // VBEST, with JBEST 0: gains 0.4 for species 7, then 0.9 for such a partner, end with VBEST
      // 0.9 and JBEST 0.
      partner = jneg;
      jpos = 0;
    }
    if (jneg != jpos && VBEST < vpos) {
      VBEST = vpos;
      if (vpos > 0.0) JBEST = jpos;
    }
    if (c.KPARTN(k) != partner) changed = true;
    c.KPARTN(k) = partner;
  }
  if (absent) {
    c.KERR = 4;
    return false;
  }
  if (!changed || iteration > c.NB) {
    c.KERR = 0;
    return false;
  }
  return true;
}

enum class Equations { Built, BasisChanged, Failed };

// Step 4 of the estimate: one equation per row in AMAT and RHS.
Equations build_equations(Core& c, int32_t MODE, int32_t NIWORK, int32_t NRWORK, int32_t* IWORK,
                          double* RWORK) {
  for (int32_t k = 1; k <= c.NB; ++k) {
    const int32_t b = c.KBASIS(k);
    const int32_t mb = c.KPHSP(b);
    const int32_t p = c.KPARTN(k);
    // Coefficients of the potentials: the basis species' atoms, less the partner's when the
    // equation balances the pair.
    int32_t against = 0;
    double rhs = 0.0;
    if (MODE != 1 && p > 0) {
      const int32_t mc = c.KPHSP(p);
      if (mc == mb) {
        against = p;
        // Sets x(b) = -CPART * x(p), as ln x is the potential sum less g. A coefficient of -2 asks
        // for twice the partner's fraction. A partner always has a negative coefficient, so the
        // logarithm is defined.
        rhs = c.GRT(b) - c.GRT(p) + std::log(-c.CPART(k));
      } else if (c.PMOLS(mb) == 0.0) {
        rhs = c.GRT(b);
      } else if (c.PMOLS(mc) == 0.0) {
        // The partner's phase has no mols to form a ratio with, so the partner takes over the row.
        // The inverse must be forced anew, and the equations built so far are dropped.
        c.KBASIS(k) = p;
        c.KSTAT(p) = 1;
        c.KSTAT(b) = 0;
        SJBINV(NIWORK, NRWORK, IWORK, RWORK, 0);
        return c.KERR != 0 ? Equations::Failed : Equations::BasisChanged;
      } else {
        against = p;
        // Across phases the mols are balanced instead of the fractions: n(b) = -CPART * n(p),
        // hence the ratio of the phase mols.
        rhs = c.GRT(b) - c.GRT(p) + std::log(-c.CPART(k) * c.PMOLS(mc) / c.PMOLS(mb));
      }
      // A partner shared by two rows is marked once, and only the first row's species gets -1.
      // SJISRD expects one leaving species for each one marked 2.
      if (against != 0 && c.KSTAT(p) != 2) {
        c.KSTAT(p) = 2;
        c.KSTAT(b) = -1;
      }
    } else {
      rhs = c.GRT(b);
      // A zero fraction has no logarithm; the equation then stands for x = 1.
      if (c.XMOL(b) > 0.0) rhs += std::log(c.XMOL(b));
    }
    for (int32_t l = 1; l <= c.NB; ++l) {
      double a = c.NATOM(c.KINDA(l), b);
      if (against != 0) a -= c.NATOM(c.KINDA(l), against);
      c.AMAT(k, l) = a;
    }
    c.RHS(k) = rhs;
  }
  return Equations::Built;
}

}  // namespace

void SJEPOT(int32_t /*NSMAX*/, int32_t NIWORK, int32_t NRWORK, EquilibriumNames KNAMS,
            int32_t* IWORK, double* RWORK, int32_t MODE, double& VBEST, int32_t& JBEST) {
  Core c(IWORK, RWORK);
  for (;;) {  // a partner taking the place of a basis species starts the estimate again
    // No search returns -1, so the first pass always counts as changed and at least one system is
    // solved.
    for (int32_t k = 1; k <= c.NB; ++k) c.KPARTN(k) = -1;
    bool restart = false;
    for (int32_t iteration = 1; !restart; ++iteration) {
      if (MODE == 0 &&
          !search_partners(c, KNAMS, NIWORK, NRWORK, IWORK, RWORK, iteration, VBEST, JBEST))
        return;
      // Comes after the search, so when the search ends the estimate, the marks of the last solved
      // equations remain for the caller.
      clear_marks(c);
      const Equations e = build_equations(c, MODE, NIWORK, NRWORK, IWORK, RWORK);
      if (e == Equations::Failed) return;
      if (e == Equations::BasisChanged) {
        // Leaves the inner loop; the partners are then reset, since their coefficients belonged to
        // the old basis.
        restart = true;
        continue;
      }
      int32_t ierr = 0;
      SJLSOL(c.LDA, c.AMAT.first(), c.RHS.at(1), c.NB, ierr);
      if (ierr != 0) {
        c.KERR = 1;
        return;
      }
      for (int32_t k = 1; k <= c.NB; ++k) c.ELPOT(k) = c.RHS(k);
      if (MODE != 0) {
        c.KERR = 0;
        return;
      }
    }
  }
}

bool SJDCNV(int32_t /*NIWORK*/, int32_t /*NRWORK*/, int32_t* IWORK, double* RWORK) {
  Core c(IWORK, RWORK);
  // Statuses 1, -1 and 2 form the other class, so a species moving between the basis and being
  // brought in does not unsettle the distribution.
  auto class_a = [](int32_t status) { return status == 0 || status == 4; };
  for (int32_t j = 1; j <= c.NS; ++j) {
    if (class_a(c.KSTAT(j)) != class_a(c.KSTSV3(j))) return false;
    if (c.KSTAT(j) != 2) continue;
    if (c.XMOL(j) == 0.0) return false;
    // Saved 0.02 against 0.018 now gives 1.11 and is settled; against 0.016 it gives 1.25 and is
    // not.
    const double ratio = std::fabs(c.XMSV(j) / c.XMOL(j));
    if (ratio < SETTLED_LOW || ratio > SETTLED_HIGH) return false;
  }
  return true;
}

}  // namespace braxo
