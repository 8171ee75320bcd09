// The solver's layers: SJSET, SJROP, SJTP, SJEQLB and the views of the items they place.
#include "chemlib/equilibrium/solver_layout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "chemlib/equilibrium/saved_values.hpp"
#include "chemlib/equilibrium/small_numerics.hpp"
#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"

namespace braxo {

namespace equilibrium {

// Binds references and views to the caller's arrays without copying, so a write through a Core is
// a write to IWORK or RWORK. The pointers are read once, here: construct it after SJEQLB, and
// construct it again after another set-up. The leading dimensions given to the matrices must match
// those core_layout placed them with.
Core::Core(int32_t* IWORK, double* RWORK)
    : KERR(IWORK[KERR_WORD - 1]),
      KMON(IWORK[KMON_WORD - 1]),
      KPASS(IWORK[KPASS_WORD - 1]),
      LUOUT(IWORK[LUOUT_WORD - 1]),
      NA(IWORK[NA_WORD - 1]),
      NB(IWORK[NB_WORD - 1]),
      NP(IWORK[NP_WORD - 1]),
      NS(IWORK[NS_WORD - 1]),
      KINDA(IWORK, core_pointers.KINDA),
      KINDSV(IWORK, core_pointers.KINDSV),
      KBASIS(IWORK, core_pointers.KBASIS),
      KPARTN(IWORK, core_pointers.KPARTN),
      KBASV1(IWORK, core_pointers.KBASV1),
      KBASV2(IWORK, core_pointers.KBASV2),
      KBASV3(IWORK, core_pointers.KBASV3),
      KBASPR(IWORK, core_pointers.KBASPR),
      KRLIST(IWORK, core_pointers.KRLIST),
      KSTAT(IWORK, core_pointers.KSTAT),
      KRSTAT(IWORK, core_pointers.KRSTAT),
      KSTSV1(IWORK, core_pointers.KSTSV1),
      KSTSV2(IWORK, core_pointers.KSTSV2),
      KSTSV3(IWORK, core_pointers.KSTSV3),
      KPHACT(IWORK, core_pointers.KPHACT),
      KPHNEW(IWORK, core_pointers.KPHNEW),
      KRBAS(IWORK, core_pointers.KRBAS),
      KPHLST(IWORK, core_pointers.KPHLST),
      KPHSP(IWORK, core_pointers.KPHSP),
      NATOM(IWORK, core_pointers.NATOM, core_pointers.NAMAX),
      NSPPH(IWORK, core_pointers.NSPPH),
      TOLER(RWORK[TOLER_WORD - 1]),
      HUGE(RWORK[HUGE_WORD - 1]),
      AMAT(RWORK, core_pointers.AMAT, core_pointers.LDA),
      XMATR(RWORK, core_pointers.XMATR, 2 * core_pointers.NAMAX),
      CPART(RWORK, core_pointers.CPART),
      BINV(RWORK, core_pointers.BINV, core_pointers.NAMAX),
      ZATOM(RWORK, core_pointers.ZATOM, core_pointers.NAMAX),
      ZCOND(RWORK, core_pointers.ZCOND, core_pointers.NAMAX),
      DPMOL(RWORK, core_pointers.DPMOL),
      DELPS(RWORK, core_pointers.DELPS),
      DELPP(RWORK, core_pointers.DELPP),
      DLDN(RWORK, core_pointers.DLDN, core_pointers.NAMAX),
      RDERR(RWORK, core_pointers.RDERR),
      ELPOT(RWORK, core_pointers.ELPOT),
      ELPSV1(RWORK, core_pointers.ELPSV1),
      ELPSV2(RWORK, core_pointers.ELPSV2),
      CLIN(RWORK, core_pointers.CLIN),
      GRT(RWORK, core_pointers.GRT),
      POPERR(RWORK, core_pointers.POPERR),
      CNDERR(RWORK, core_pointers.CNDERR),
      POPATM(RWORK, core_pointers.POPATM),
      BMOLS(RWORK, core_pointers.BMOLS),
      PMOLS(RWORK, core_pointers.PMOLS),
      XMINV(RWORK, core_pointers.XMINV, 2 * core_pointers.NAMAX),
      HCOND(RWORK, core_pointers.HCOND, core_pointers.NAMAX),
      CBAL(RWORK, core_pointers.CBAL, core_pointers.NAMAX),
      DIRPOT(RWORK, core_pointers.DIRPOT),
      DIRPH(RWORK, core_pointers.DIRPH),
      SMSV1(RWORK, core_pointers.SMSV1),
      SMSV2(RWORK, core_pointers.SMSV2),
      SMSV3(RWORK, core_pointers.SMSV3),
      SMOLS(RWORK, core_pointers.SMOLS),
      YDUAL(RWORK, core_pointers.YDUAL),
      RHS(RWORK, core_pointers.RHS),
      XMOL(RWORK, core_pointers.XMOL),
      XMSV(RWORK, core_pointers.XMSV),
      VRD(RWORK, core_pointers.VRD),
      ZSUM(RWORK, core_pointers.ZSUM),
      LDA(core_pointers.LDA) {}

// A scalar's pointer is its own word number, hence the -1, while a vector's pointer is the word
// before its first element. SJTP must have run, since a pointer still 0 would index before the
// array.
StateLayer::StateLayer(int32_t* IWORK, double* RWORK)
    : KCALC(IWORK[state_pointers.KCALC - 1]),
      JCAL(RWORK[state_pointers.JCAL - 1]),
      PATM(RWORK[state_pointers.PATM - 1]),
      RGAS(RWORK[state_pointers.RGAS - 1]),
      P(RWORK[state_pointers.P - 1]),
      T(RWORK[state_pointers.T - 1]),
      H(RWORK[state_pointers.H - 1]),
      S(RWORK[state_pointers.S - 1]),
      U(RWORK[state_pointers.U - 1]),
      V(RWORK[state_pointers.V - 1]),
      WMIX(RWORK[state_pointers.WMIX - 1]),
      TPHASE(RWORK, state_pointers.TPHASE),
      DENS(RWORK, state_pointers.DENS),
      HFORM(RWORK, state_pointers.HFORM),
      WSPEC(RWORK, state_pointers.WSPEC),
      HSENS(RWORK, state_pointers.HSENS),
      SENT(RWORK, state_pointers.SENT),
      WPHASE(RWORK, state_pointers.WPHASE),
      XOVER(RWORK, state_pointers.XOVER),
      YMASS(RWORK, state_pointers.YMASS) {}

// The scalars use word numbers as in StateLayer. SJROP sets these pointers, so it must have run
// first.
RunLayer::RunLayer(int32_t* IWORK, double* RWORK)
    : KADJ(IWORK[run_pointers.KADJ - 1]),
      KPSUM(IWORK[run_pointers.KPSUM - 1]),
      TCJ0(RWORK[run_pointers.TCJ0 - 1]),
      CSOUND(RWORK[run_pointers.CSOUND - 1]),
      DETVEL(RWORK[run_pointers.DETVEL - 1]),
      H1(RWORK[run_pointers.H1 - 1]),
      P1(RWORK[run_pointers.P1 - 1]),
      V1(RWORK[run_pointers.V1 - 1]),
      SMSND(RWORK, run_pointers.SMSND),
      SMUPR(RWORK, run_pointers.SMUPR),
      SMLWR(RWORK, run_pointers.SMLWR) {}

SetLayer::SetLayer(int32_t* IWORK) : KTHRM(IWORK, set_pointers.KTHRM) {}

double conditioned_coefficient(const Core& c, int32_t k, int32_t j) {
  // Basis species get their 1 or 0 directly instead of through the sum, so these coefficients are
  // exact and carry no rounding from BINV.
  if (c.KBASIS(k) == j) return 1.0;
  for (int32_t l = 1; l <= c.NB; ++l)
    if (c.KBASIS(l) == j) return 0.0;
  double sum = 0.0;
  // Column l of BINV belongs to row l of the basis, whose atom type is KINDA(l), not l. With
  // BINV(k, .) = (0.5, -0.25) and 1 and 2 atoms of the two types, the sum is 0.5 - 0.5 = 0.
  for (int32_t l = 1; l <= c.NB; ++l) sum += c.BINV(k, l) * c.NATOM(c.KINDA(l), j);
  return sum;
}

std::string name16(EquilibriumNames names, int32_t j) {
  std::string name;
  // The test j >= 1 comes first, so a zero or negative j never reaches the unsigned cast, where it
  // would wrap to a large index.
  if (j >= 1 && static_cast<size_t>(j) <= names.size()) name = names[j - 1].substr(0, 16);
  name.resize(16, ' ');
  return name;
}

namespace {

// Places items one after another from a start word: each call returns the pointer of the next
// item of n words (its first word is pointer + 1). Kept in 64 bits, so that dimensions too large
// for the arrays give a need that no length equals rather than a wrapped one.
class Placer {
 public:
  explicit Placer(int64_t start) : next_(start) {}
  // From start 8, vector(2) returns 8 and occupies words 9 and 10; the next item then gets pointer
  // 10.
  int64_t vector(int64_t n) {
    const int64_t p = next_;
    next_ += n;
    return p;
  }
  // A matrix of rows x cols with leading dimension ld (rows <= ld): pointer start - ld.
  int64_t matrix(int64_t ld, int64_t cols) { return vector(ld * cols) - ld; }
  // A pointer is the word before its item, so the pointer of a next item is also the last word
  // used, that is, the length needed.
  int64_t end() const { return next_; }

 private:
  int64_t next_;
};

// Narrows without a check. The set-up routines use the results after SJEQLB has matched the core's
// need to a 32-bit length, so the pointers fit by then.
int32_t word(int64_t p) { return static_cast<int32_t>(p); }

// A length handed inward, held to the 32-bit range rather than wrapped.
int32_t length_word(int64_t n) {
  // A length that goes negative on its way inward stays negative here and cannot equal the core's
  // need, which is positive for valid dimensions.
  return static_cast<int32_t>(std::clamp<int64_t>(n, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// The core's pointers from word 1, with the words it needs.
CorePointers core_layout(int64_t na, int64_t np, int64_t ns) {
  // The order of the calls below is the storage order, so moving or resizing one item shifts all
  // items behind it. A changed size must also be changed in core_integers or core_reals, against
  // which the lengths are tested.
  CorePointers c;
  c.NAMAX = word(na);
  c.NPMAX = word(np);
  c.NSMAX = word(ns);
  // With na = 2 and np = 1, lda is 4; with np = 5 it is 7.
  const int64_t lda = na + std::max(na, np);
  c.LDA = word(lda);
  // The integer items follow the fixed scalars directly, so with NS_WORD = 8 the first element of
  // KINDA is word 9.
  Placer i(NS_WORD);
  c.KINDA = word(i.vector(na));
  c.KINDSV = word(i.vector(na));
  c.KBASIS = word(i.vector(na));
  c.KPARTN = word(i.vector(na));
  c.KBASV1 = word(i.vector(na));
  c.KBASV2 = word(i.vector(na));
  c.KBASV3 = word(i.vector(na));
  c.KBASPR = word(i.vector(na));
  c.KRLIST = word(i.vector(2 * na));
  c.KSTAT = word(i.vector(na + ns));
  c.KRSTAT = word(i.vector(2 * na));
  c.KSTSV1 = word(i.vector(ns));
  c.KSTSV2 = word(i.vector(ns));
  c.KSTSV3 = word(i.vector(ns));
  c.KPHACT = word(i.vector(np));
  c.KPHNEW = word(i.vector(np));
  c.KRBAS = word(i.vector(na));
  c.KPHLST = word(i.vector(np));
  c.KPHSP = word(i.vector(ns));
  // For na = 2, np = 1, ns = 3 the items before this one end at word 54, so the pointer is 54 - 2
  // = 52 and element (1, 1) is word 52 + 1 + 2 = 55.
  c.NATOM = word(i.matrix(na, ns));
  c.NSPPH = word(i.vector(np));
  // Five words stay in front of the real items; TOLER and HUGE occupy the first two. AMAT(1, 1) is
  // therefore word 6 whatever the dimensions.
  Placer r(5);
  c.AMAT = word(r.matrix(lda, lda));
  c.XMATR = word(r.matrix(2 * na, 2 * na));
  c.CPART = word(r.vector(na));
  c.BINV = word(r.matrix(na, na));
  c.ZATOM = word(r.matrix(na, np));
  c.ZCOND = word(r.matrix(na, np));
  c.DPMOL = word(r.vector(np));
  c.DELPS = word(r.vector(na));
  c.DELPP = word(r.vector(na));
  c.DLDN = word(r.matrix(na, np));
  c.RDERR = word(r.vector(na));
  c.ELPOT = word(r.vector(na));
  c.ELPSV1 = word(r.vector(na));
  c.ELPSV2 = word(r.vector(na));
  c.CLIN = word(r.vector(ns));
  c.GRT = word(r.vector(ns));
  c.POPERR = word(r.vector(na));
  c.CNDERR = word(r.vector(na));
  c.POPATM = word(r.vector(na));
  c.BMOLS = word(r.vector(na));
  c.PMOLS = word(r.vector(np));
  c.XMINV = word(r.matrix(2 * na, 2 * na));
  c.HCOND = word(r.matrix(na, na));
  c.CBAL = word(r.matrix(na, 2 * na));
  c.DIRPOT = word(r.vector(na));
  c.DIRPH = word(r.vector(np));
  c.SMSV1 = word(r.vector(ns));
  c.SMSV2 = word(r.vector(ns));
  c.SMSV3 = word(r.vector(ns));
  c.SMOLS = word(r.vector(na + ns));
  c.YDUAL = word(r.vector(na));
  c.RHS = word(r.vector(lda));
  c.XMOL = word(r.vector(ns));
  c.XMSV = word(r.vector(ns));
  c.VRD = word(r.vector(2 * na));
  c.ZSUM = word(r.vector(np));
  // After the last item end() is the total need, held to the 32-bit maximum because the field is
  // 32 bits wide.
  c.NIWX = static_cast<int32_t>(std::min<int64_t>(i.end(), std::numeric_limits<int32_t>::max()));
  c.NRWX = static_cast<int32_t>(std::min<int64_t>(r.end(), std::numeric_limits<int32_t>::max()));
  return c;
}

// The core's need in 64 bits (the pointers above are only used once it matched the lengths).
int64_t core_integers(int64_t na, int64_t np, int64_t ns) {
  // The sum of the sizes core_layout places, behind the 8 scalars. For na = 2, np = 1, ns = 3 it
  // is 8 + 28 + 15 + 4 + 6 = 61.
  return 8 + 14 * na + 5 * ns + 4 * np + na * ns;
}
int64_t core_reals(int64_t na, int64_t np, int64_t ns) {
  // Must be the same expression as in core_layout, since it sizes both AMAT and RHS. For na = 2,
  // np = 1, ns = 3 it is 4 and the need is 5 + 16 + 4 + 48 + 6 + 32 + 24 + 4 = 139.
  const int64_t lda = na + std::max(na, np);
  return 5 + lda * lda + lda + 12 * na * na + 3 * na * np + 16 * na + 8 * ns + 4 * np;
}

[[noreturn]] void dimensioning_error(int32_t LUOUT, int32_t NAMAX, int32_t NPMAX, int32_t NSMAX,
                                     const char* second_line, int64_t need) {
  recio::write_formatted(
      LUOUT, "(/' SJEQLB dimensioning error for NAMAX =',I3,'  NPMAX =',I3,'  NSMAX =',I3)",
      {NAMAX, NPMAX, NSMAX});
  // Null stands for dimensions below 1, where there is no need to report. The printed number is
  // capped so that it also fits a 32-bit long.
  if (second_line != nullptr)
    recio::write_formatted(LUOUT, second_line,
                           {static_cast<long>(std::min<int64_t>(need, 999999999))});
  // SJEQLB relies on this call not returning: its tests have no return of their own and would
  // otherwise go on to lay out a core that does not fit.
  immediate_stop();
}

// Words the state, run-operation and SJSET layers take.
constexpr int64_t STATE_INTEGERS = 1, RUN_INTEGERS = 8;
// Ten scalars, TPHASE and WPHASE per phase, and seven vectors per species. SJTP must place exactly
// this many words, or its items would run into the run-operation layer.
int64_t state_reals(int64_t np, int64_t ns) { return 10 + 2 * np + 7 * ns; }
// Nine leading words, reserved ones included, then the three species vectors SJROP places.
int64_t run_reals(int64_t ns) { return 9 + 3 * ns; }
// Five leading words, then per species one for KTHRM, na for the reserved matrix and two for the
// reserved vectors.
int64_t set_integers(int64_t na, int64_t ns) { return 5 + (na + 3) * ns; }

}  // namespace

}  // namespace equilibrium

using namespace equilibrium;

// The set-up chain subtracts the same layer sizes one by one, so the core ends up with exactly its
// need. For dimensions 2, 1, 3 the integers are 61 + 1 + 8 + 20 = 90 and the reals 139 + 33 + 18 =
// 190.
SolverLengths solver_lengths(int32_t NAMAX, int32_t NPMAX, int32_t NSMAX) {
  const int64_t integers = core_integers(NAMAX, NPMAX, NSMAX) + STATE_INTEGERS + RUN_INTEGERS +
                           set_integers(NAMAX, NSMAX);
  const int64_t reals =
      core_reals(NAMAX, NPMAX, NSMAX) + state_reals(NPMAX, NSMAX) + run_reals(NSMAX);
  return {static_cast<int32_t>(integers), static_cast<int32_t>(reals)};
}

void SJEQLB(int32_t NAMAX, int32_t NPMAX, int32_t NSMAX, int32_t NIWORK, int32_t NRWORK,
            int32_t /*NRPK*/, double* RWORK, int32_t LUOUT) {
  // Tested before the sums are formed, as they describe a layout only for positive dimensions.
  if (NAMAX < 1 || NPMAX < 1 || NSMAX < 1)
    dimensioning_error(LUOUT, NAMAX, NPMAX, NSMAX, nullptr, 0);
  const int64_t integers = core_integers(NAMAX, NPMAX, NSMAX);
  const int64_t reals = core_reals(NAMAX, NPMAX, NSMAX);
  if (integers != NIWORK)
    dimensioning_error(LUOUT, NAMAX, NPMAX, NSMAX, "(/'  NIWORK error; NIWX =',I6)", integers);
  if (reals != NRWORK)
    dimensioning_error(LUOUT, NAMAX, NPMAX, NSMAX, "(/'  NRWORK error; NRWX =',I6)", reals);
  // Reached only when both needs equal 32-bit lengths, so narrowing the pointers loses nothing.
  core_pointers = core_layout(NAMAX, NPMAX, NSMAX);
  // The single-precision constant is widened, so the stored value is not the double 1.0E-12.
  RWORK[TOLER_WORD - 1] = static_cast<double>(1.0E-12f);
  // HUGE is fixed by the first SJUEXP of the run; a set-up that brings another stops here, before
  // an exponential could use it.
  const double huge = RWORK[HUGE_WORD - 1];
  // The range test runs first, so an unusable value is never stored as the run's HUGE. On a
  // repeated set-up the same HUGE lies above its own logarithm and comes back unchanged. Another
  // value gives either the stored HUGE or its exponential, and neither equals it.
  if (!(std::isfinite(huge) && huge > 1.0) || SJUEXP(huge) != huge) {
    recio::write_formatted(LUOUT, "(/' Error setting HUGE in SJUEXP')", {});
    immediate_stop();
  }
}

void SJTP(int32_t NAMAX, int32_t NPMAX, int32_t NSMAX, int32_t NIWORK, int32_t NRWORK,
          int32_t NRPK, double* RWORK, int32_t LUOUT) {
  // The bases are the lengths left for the core and also the last words before this layer.
  // Dimensions 2, 1, 3 give 61 and 139, so KCALC is word 62 and JCAL word 140.
  const int64_t ibase = int64_t{NIWORK} - STATE_INTEGERS;
  const int64_t rbase = int64_t{NRWORK} - state_reals(NPMAX, NSMAX);
  // The core is checked before anything is written at rbase, so wrong lengths stop the program
  // before the constants below land at a misplaced word.
  SJEQLB(NAMAX, NPMAX, NSMAX, length_word(ibase), length_word(rbase), NRPK, RWORK, LUOUT);
  StatePointers& s = state_pointers;
  s.KCALC = word(ibase + 1);
  Placer r(rbase);
  // The list order is the storage order. The + 1 turns the item pointer into the word number
  // StateLayer expects for a scalar.
  for (int32_t* scalar : {&s.JCAL, &s.PATM, &s.RGAS, &s.P, &s.T, &s.H, &s.S, &s.U, &s.V, &s.WMIX})
    *scalar = word(r.vector(1) + 1);
  s.TPHASE = word(r.vector(NPMAX));
  s.DENS = word(r.vector(NSMAX));
  s.HFORM = word(r.vector(NSMAX));
  s.WSPEC = word(r.vector(NSMAX));
  s.HSENS = word(r.vector(NSMAX));
  s.SENT = word(r.vector(NSMAX));
  s.WPHASE = word(r.vector(NPMAX));
  s.XOVER = word(r.vector(NSMAX));
  s.YMASS = word(r.vector(NSMAX));
  // JCAL and RGAS are widened from single precision, so they differ from the double literals;
  // 101325 is exact in both. These writes happen on each set-up and replace whatever the caller
  // had there.
  RWORK[s.JCAL - 1] = static_cast<double>(4.184f);
  RWORK[s.PATM - 1] = 101325.0;
  RWORK[s.RGAS - 1] = static_cast<double>(1.987165f);
}

void SJROP(int32_t NAMAX, int32_t NPMAX, int32_t NSMAX, int32_t NIWORK, int32_t NRWORK,
           int32_t NRPK, double* RWORK, int32_t LUOUT) {
  const int64_t ibase = int64_t{NIWORK} - RUN_INTEGERS;
  const int64_t rbase = int64_t{NRWORK} - run_reals(NSMAX);
  // The inner layers are set first; this layer then starts directly behind the words passed
  // inward.
  SJTP(NAMAX, NPMAX, NSMAX, length_word(ibase), length_word(rbase), NRPK, RWORK, LUOUT);
  RunPointers& p = run_pointers;
  // Three reserved words, KADJ, KPSUM, three reserved words.
  p.KADJ = word(ibase + 4);
  // The words around KADJ and KPSUM are counted in RUN_INTEGERS though they have no pointer.
  // Dropping them would shift the SJSET layer.
  p.KPSUM = word(ibase + 5);
  // TCJ0, CSOUND, DETVEL, H1, P1, a reserved word, V1, two reserved words.
  p.TCJ0 = word(rbase + 1);
  p.CSOUND = word(rbase + 2);
  p.DETVEL = word(rbase + 3);
  p.H1 = word(rbase + 4);
  p.P1 = word(rbase + 5);
  p.V1 = word(rbase + 7);
  // The vectors start behind the nine leading words. With NSMAX = 3 and 190 reals in all, rbase is
  // 172, SMSND begins at word 182 and SMLWR ends at word 190, the end of the array.
  Placer r(rbase + 9);
  p.SMSND = word(r.vector(NSMAX));
  p.SMUPR = word(r.vector(NSMAX));
  p.SMLWR = word(r.vector(NSMAX));
}

void SJSET(int32_t NAMAX, int32_t NPMAX, int32_t NSMAX, int32_t NIWORK, int32_t NRWORK,
           int32_t NRPK, double* RWORK, int32_t LUOUT) {
  // This layer takes no reals, so NRWORK goes inward unchanged.
  const int64_t ibase = int64_t{NIWORK} - set_integers(NAMAX, NSMAX);
  SJROP(NAMAX, NPMAX, NSMAX, length_word(ibase), NRWORK, NRPK, RWORK, LUOUT);
  // Skips five reserved words. With dimensions 2, 1, 3 and 90 integers, ibase is 70 and KTHRM
  // occupies words 76 to 78.
  Placer i(ibase + 5);
  set_pointers.KTHRM = word(i.vector(NSMAX));
  set_pointers.reserved_matrix = word(i.matrix(NAMAX, NSMAX));
  // Although they hold nothing, the reserved items complete the length set_integers counts: in the
  // same case the matrix takes words 79 to 84 and these vectors 85 to 90.
  set_pointers.reserved_vectors = word(i.vector(2 * int64_t{NSMAX}));
}

}  // namespace braxo
