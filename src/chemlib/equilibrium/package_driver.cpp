// EQDRVR, EQPROB, EQGETR.
#include "chemlib/equilibrium/package_driver.hpp"

#include <cmath>
#include <string>
#include <string_view>

#include "chemlib/equilibrium/package_layout.hpp"
#include "chemlib/equilibrium/package_print.hpp"
#include "chemlib/equilibrium/solver_layout.hpp"
#include "chemlib/equilibrium/state_iteration.hpp"
#include "chemlib/kinetics/compositions.hpp"
#include "chemlib/kinetics/link_file.hpp"
#include "chemlib/kinetics/mechanism_queries.hpp"
#include "chemlib/kinetics/mixture_thermodynamics.hpp"
#include "chemlib/kinetics/component_thermodynamics.hpp"
#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"

namespace braxo {

using equilibrium::package_word;

namespace {

// Widening a float keeps its single-precision rounding: 0.1f becomes 0.10000000149, not 0.1.
// Writing the factors as plain doubles would change the results in about the eighth digit.
constexpr double F(float v) { return static_cast<double>(v); }

// CGS to SI of the state handed to the solver (single-precision literals, as the package holds
// them); the way back uses exact factors.
constexpr double TO_PASCAL = F(0.1f), TO_JOULES_PER_KG = F(1.0E-4f), TO_CUBIC_METRES = F(1.0E-3f);
// The initial sound speed is formed in cm/s; it goes to m/s with the rest of the state, so that
// the way back (times 100, as for the solver's speeds) returns it in cm/s.
constexpr double TO_METRES_PER_SECOND = 0.01;
constexpr double HUGE_OF_SOLVER = 1.0E33;
// The solver's monitor unit when the monitor is off.
constexpr int32_t QUIET_MONITOR_UNIT = 40;
constexpr int32_t MOST_PASSES = 20;
constexpr double TOTAL_SETTLED = F(1.0E-4f);

// The standard atmosphere of the kinetics library (CKGASC), kept from the first call for the
// calls after it. Lives for the process, like EQPTRS.
double standard_atmosphere = 0.0;

void write_text(int32_t LOUT, std::string_view text) { recio::write_line(LOUT, text); }

// The first call: sizes, banner, work-space report and the species data of the mechanism.
void first_call(int32_t LOUT, const int32_t* ICKWRK, double* RCKWRK, int32_t LENIEQ,
                int32_t* IEQWRK, int32_t LENREQ, double* REQWRK, int32_t MM, int32_t KK,
                int32_t NFIX) {
  int32_t needed_i = 0, needed_r = 0;
  EQSIZE(MM, KK, NFIX, needed_i, needed_r);
  write_text(LOUT, "");
  write_text(LOUT, " EQUIL:  Kinetra interface for Elpotan-III");
  write_text(LOUT, "         KINETRA-II Version 3.0, December 1992");
  write_text(LOUT, "         DOUBLE PRECISION");
  write_text(LOUT, "");
  write_text(LOUT, "         WORKING SPACE REQUIREMENTS");
  write_text(LOUT, "             PROVIDED        REQUIRED ");
  recio::write_formatted(LOUT, "(' INTEGER ',2I15)", {LENIEQ, needed_i});
  recio::write_formatted(LOUT, "(' REAL    ',2I15)", {LENREQ, needed_r});
  // The report above is written before this test, so a run that stops for lack of space has
  // already shown how much is required.
  if (needed_i > LENIEQ || needed_r > LENREQ) {
    recio::write_list(LOUT, {"  FATAL ERROR, NOT ENOUGH WORK SPACE PROVIDED"});
    immediate_stop();
  }
  recio::write_list(LOUT, {" ELPOTAN:  Version 3.8C, May 1988 "});

  // The blocks hold the package's sizes: the mechanism must be the one sized, and its fits must
  // fit 3 temperatures and 2 ranges of 7 coefficients per species.
  const EquilibriumPackagePointers& p = EQPTRS;
  int32_t loaded_mm = 0, loaded_kk = 0, II = 0, NFIT = 0, MXTMP = 0;
  CKSIZE(ICKWRK, RCKWRK, loaded_mm, loaded_kk, II, NFIT);
  CKMXTP(ICKWRK, MXTMP);
  if (loaded_mm != MM || loaded_kk != KK) {
    write_text(LOUT, " Error in EQDRVR...MM = " + std::to_string(MM) +
                         " and KK = " + std::to_string(KK) + " are not the kinetics mechanism's " +
                         std::to_string(loaded_mm) + " and " + std::to_string(loaded_kk));
    immediate_stop();
  }
  // Fewer fit temperatures than the block holds are accepted, but the number of coefficients must
  // match exactly, since CKTHFT is told to store NCP2 of them per range.
  if (MXTMP > p.MAXTP || NFIT != p.NCP2) {
    write_text(LOUT, " Error in EQDRVR...the mechanism's fits have MXTMP = " +
                         std::to_string(MXTMP) + " and NFIT = " + std::to_string(NFIT) +
                         "; the package takes at most 3 fit temperatures and 7 coefficients");
    immediate_stop();
  }
  // The atom counts are stored with the elements of one species side by side; EQPROB relies on
  // this when it reads element m of species k at (k - 1) * MM + (m - 1).
  CKELCM(MM, ICKWRK, RCKWRK, &package_word(IEQWRK, p.composition));
  // The number of ranges is one less than the number of temperatures, as 3 temperatures bound 2
  // ranges.
  CKTHFT(p.NCP2, p.MAXTP - 1, ICKWRK, RCKWRK, p.MAXTP, &package_word(IEQWRK, p.fit_counts),
         &package_word(REQWRK, p.fit_temperatures), &package_word(REQWRK, p.fit_coefficients));
  for (int32_t k = 0; k < KK; ++k)
    package_word(REQWRK, p.fit_counts_real + k) = package_word(IEQWRK, p.fit_counts + k);
  CKSPWT(ICKWRK, RCKWRK, &package_word(REQWRK, p.weights));
  double RU = 0.0, RUC = 0.0;
  // The atmosphere is kept outside this function because later calls skip it but still convert
  // pressures with the value.
  CKGASC(ICKWRK, RCKWRK, RU, RUC, standard_atmosphere);
  EQPTRS.RU = RU;
  EQPTRS.RUC = RUC;
  EQPTRS.reference_temperature = PACKAGE_REFERENCE_TEMPERATURE;
  EQPTRS.energy_factor = KILOCALORIES_PER_ERG;
}

// Step 2 up to the SI conversion: the initial state of X at T and P.
void initial_state(int32_t LOUT, const int32_t* ICKWRK, double* RCKWRK, double* REQWRK, int32_t KK,
                   int32_t NOP, const double* X, double T, double TEST, double P, double PEST) {
  const EquilibriumPackagePointers& p = EQPTRS;
  const auto word = [REQWRK](int32_t J) -> double& { return package_word(REQWRK, J); };
  double* x0 = &word(p.initial_x);
  double* y0 = &word(p.initial_y);
  double sum = 0.0;
  for (int32_t k = 0; k < KK; ++k) {
    x0[k] = X[k];
    sum += X[k];
  }
  // A composition of nothing has no mass fractions, density or entropy.
  if (sum == 0.0) {
    write_text(LOUT, " Error in EQDRVR...the initial mole fractions sum to zero");
    immediate_stop();
  }
  // The fractions may be given in any proportion: amounts 1 and 3 become 0.25 and 0.75. The
  // caller's X stays as it was.
  for (int32_t k = 0; k < KK; ++k) x0[k] /= sum;
  CKX2Y(x0, ICKWRK, RCKWRK, y0);
  word(p.T0) = T;
  word(p.TEST) = TEST;
  CKHMIX(T, y0, ICKWRK, RCKWRK, word(p.H0));
  CKUMIX(T, y0, ICKWRK, RCKWRK, word(p.U0));
  // From here the stored pressures are in dyn/cm2, while the argument P stays in atm; the entropy
  // sum below needs the latter.
  word(p.P0) = standard_atmosphere * P;
  word(p.PEST) = standard_atmosphere * PEST;
  double density = 0.0;
  CKDENX(word(p.P0), T, x0, ICKWRK, RCKWRK, density);
  word(p.V0) = 1.0 / density;
  double* s = &word(p.species_entropies);
  const double* W = &word(p.weights);
  CKSSPM(T, ICKWRK, RCKWRK, s);
  double entropy = 0.0;
  // Each species adds its standard entropy, corrected to its partial pressure in atm: with x = 0.5
  // and P = 2 the logarithm is 0 and no correction is left. Absent species are skipped because
  // log(0) is minus infinity and its product with a zero mass fraction is NaN.
  for (int32_t k = 0; k < KK; ++k)
    if (x0[k] > 0.0) entropy += y0[k] * (s[k] - p.RU / W[k] * std::log(x0[k] * P));
  word(p.S0) = entropy;
  CKMWTY(y0, ICKWRK, RCKWRK, word(p.W0));
  word(p.WEQ) = word(p.W0);
  word(p.C0) = 0.0;
  // The sound speed sqrt(cp/cv * RU * T / W) is needed for the detonation alone; other types
  // report 0. RU in erg/(mol K) and W in g/mol give cm/s.
  if (NOP == 10) {
    double cp = 0.0, cv = 0.0;
    CKCPMX(T, y0, ICKWRK, RCKWRK, cp);
    CKCVMX(T, y0, ICKWRK, RCKWRK, cv);
    word(p.C0) = std::sqrt(cp / cv * p.RU * T / word(p.W0));
  }
}

}  // namespace

void EQDRVR(int32_t LOUT, bool LPRNT, int32_t LSAVE, bool& LINIT, bool LCNTUE,
            const int32_t* ICKWRK, double* RCKWRK, int32_t LENIEQ, int32_t* IEQWRK, int32_t LENREQ,
            double* REQWRK, int32_t MM, int32_t KK, std::span<const std::string> ENAME,
            std::span<const std::string> KNAME, int32_t NOP, int32_t KMON, const double* X,
            double T, double TEST, double P, double PEST, int32_t NFIX, const int32_t* KFIX,
            const double* XFIX) {
  if (!LINIT) {
    first_call(LOUT, ICKWRK, RCKWRK, LENIEQ, IEQWRK, LENREQ, REQWRK, MM, KK, NFIX);
    // first_call stops the program on a failure, so the flag turns true just when the layout and
    // species data are complete.
    LINIT = true;
  }
  const EquilibriumPackagePointers& p = EQPTRS;
  // The blocks and the solver's rows were laid out for the first call's sizes.
  if (NFIX < 0 || NFIX > KK || MM + NFIX != p.NE || KK != equilibrium::package_species()) {
    write_text(LOUT, " Error in EQDRVR...MM = " + std::to_string(MM) +
                         ", KK = " + std::to_string(KK) + ", NFIX = " + std::to_string(NFIX) +
                         " are not the sizes the work arrays were laid out for");
    immediate_stop();
  }
  const auto word = [REQWRK](int32_t J) -> double& { return package_word(REQWRK, J); };
  initial_state(LOUT, ICKWRK, RCKWRK, REQWRK, KK, NOP, X, T, TEST, P, PEST);

  // initial_state works in CGS and EQPROB expects SI, so the blocks are converted in place between
  // the two calls. One atmosphere, 1013250 dyn/cm2, becomes 101325 Pa. Temperatures and molar
  // weights need no factor.
  for (int32_t pressure : {p.P0, p.PEST}) word(pressure) *= TO_PASCAL;
  for (int32_t energy : {p.H0, p.S0, p.U0}) word(energy) *= TO_JOULES_PER_KG;
  word(p.V0) *= TO_CUBIC_METRES;
  word(p.C0) *= TO_METRES_PER_SECOND;
  for (int32_t i = 0; i < NFIX; ++i) {
    package_word(IEQWRK, p.fixed_species + i) = KFIX[i];
    word(p.fixed_amounts + i) = XFIX[i];
  }

  EQPROB(NOP, MM, KK, NFIX, KMON, LOUT, ENAME, KNAME, IEQWRK, REQWRK, ICKWRK, RCKWRK);

  // Initial and equilibrium values are both brought back, in the same blocks: 101325 Pa times 10 /
  // 1013250 is 1 atm. EQPRNT and EQGETR read these blocks, so this must run before either, and
  // just once for each solve.
  for (int32_t pressure : {p.P0, p.PEQ}) word(pressure) *= 10.0 / standard_atmosphere;
  for (int32_t energy : {p.H0, p.HEQ, p.S0, p.SEQ, p.U0, p.UEQ}) word(energy) *= 1.0E4;
  for (int32_t volume : {p.V0, p.VEQ}) word(volume) *= 1.0E3;
  for (int32_t speed : {p.C0, p.CEQ, p.CDET}) word(speed) *= 100.0;
  if (LPRNT) EQPRNT(LOUT, LSAVE, LCNTUE, NOP, KK, KNAME, REQWRK);
}

void EQPROB(int32_t NOP, int32_t MM, int32_t KK, int32_t NFIX, int32_t KMON, int32_t LOUT,
            std::span<const std::string> ENAME, std::span<const std::string> KNAME, int32_t* IEQWRK,
            double* REQWRK, const int32_t* ICKWRK, double* RCKWRK) {
  const EquilibriumPackagePointers& p = EQPTRS;
  const auto word = [REQWRK](int32_t J) -> double& { return package_word(REQWRK, J); };
  const int32_t NE = p.NE;
  REQWRK[1] = HUGE_OF_SOLVER;
  SJSET(NE, p.NPHASE, KK, p.NIW, p.NRW, p.package_length, REQWRK, LOUT);

  // The layers are views of the two work arrays: what is assigned through them is the solver's
  // input, and its results are read back through them after SJPROB.
  equilibrium::Core c(IEQWRK, REQWRK);
  equilibrium::StateLayer s(IEQWRK, REQWRK);
  equilibrium::RunLayer r(IEQWRK, REQWRK);
  equilibrium::SetLayer set(IEQWRK);
  c.KMON = KMON;
  c.LUOUT = KMON != 0 ? LOUT : QUIET_MONITOR_UNIT;
  const int32_t* composition = &package_word(IEQWRK, p.composition);
  const double* x0 = &word(p.initial_x);
  // The populations are the moles of each element in one mole of the initial mixture. Half H2 and
  // half H2O give 2 * 0.5 + 2 * 0.5 = 2 for H and 0.5 for O.
  for (int32_t m = 1; m <= MM; ++m) {
    double population = 0.0;
    for (int32_t k = 1; k <= KK; ++k) {
      const int32_t atoms = composition[(k - 1) * MM + (m - 1)];
      population += atoms * x0[k - 1];
      c.NATOM(m, k) = atoms;
    }
    c.POPATM(m) = population;
  }
  c.NA = NE;
  c.NP = p.NPHASE;
  c.NS = KK;
  c.NSPPH(1) = KK;

  // These two choices pick the starting point: type 4 takes the given P and the estimated T, type
  // 7 both estimates, and types 1 and 10 both given values.
  const bool estimated_p = NOP == 2 || NOP == 3 || NOP == 7 || NOP == 9;
  const bool estimated_t = NOP >= 4 && NOP <= 9;
  // The first pass assumes one mole in all, the size of the mixture the populations were formed
  // for.
  double TOTMOL = 1.0;
  for (int32_t pass = 1;; ++pass) {
    // A fixed species is handled as an extra element found in that species alone, one atom per
    // molecule, so its population sets its moles. With XFIX = 0.1 and a total of 0.9 from the last
    // pass, the row asks for 0.09.
    for (int32_t i = 1; i <= NFIX; ++i) {
      const int32_t row = MM + i;
      const int32_t fixed = package_word(IEQWRK, p.fixed_species + i - 1);
      c.POPATM(row) = TOTMOL * word(p.fixed_amounts + i - 1);
      for (int32_t k = 1; k <= KK; ++k) c.NATOM(row, k) = k == fixed ? 1 : 0;
    }
    // The enthalpies are fetched anew in each pass, since the scaling below works in place and
    // would otherwise be applied again to values already scaled.
    CKHSPN(p.reference_temperature, ICKWRK, RCKWRK, s.HFORM.at(1));
    for (int32_t k = 1; k <= KK; ++k) {
      set.KTHRM(k) = k;
      s.DENS(k) = 0.0;
      s.HFORM(k) *= p.energy_factor;
      s.WSPEC(k) = word(p.weights + k - 1);
    }
    // SJPROB leaves the equilibrium state in these same variables, so every pass must set them
    // back to the starting state before it solves.
    s.P = estimated_p ? word(p.PEST) : word(p.P0);
    s.T = estimated_t ? word(p.TEST) : word(p.T0);
    s.H = word(p.H0);
    s.S = word(p.S0);
    s.U = word(p.U0);
    s.V = word(p.V0);
    r.TCJ0 = word(p.TEST);

    SJPROB(NE, KK, p.NIW, p.NRW, p.package_length, ENAME, KNAME, IEQWRK, REQWRK, REQWRK + p.NRW,
           NOP);
    // The error code is tested before any result is used, so a failed solve does not reach the
    // total below or the package's blocks.
    if (c.KERR != 0) {
      write_text(LOUT, "");
      write_text(LOUT, " ERROR RETURNING FROM ELPOTAN !");
      recio::write_formatted(LOUT, "(' KERR =',I3)", {c.KERR});
      immediate_stop();
    }
    double total = 0.0;
    for (int32_t k = 1; k <= KK; ++k) total += c.SMOLS(k);
    // This stands before the settled test, so a solve in pass 21 ends the run whatever its total.
    if (pass > MOST_PASSES) {
      recio::write_list(6, {"ITERATION NOT CONVERGED!"});
      recio::write_list(6, {"TOTMOL =", total});
      immediate_stop();
    }
    // Starting from 1, a total of 0.9 changes by 0.1 / 0.9 = 0.11 and calls for another pass with
    // 0.9; a total of 0.90005 then differs by 5.6E-5 and settles. TOTMOL acts on the solver
    // through the fixed species' rows alone.
    if (std::fabs(total - TOTMOL) / total <= TOTAL_SETTLED) break;
    TOTMOL = total;
  }

  // The results are copied out of the solver's variables into the package's blocks, where EQPRNT
  // and EQGETR look for them. They are still in SI here; EQDRVR converts them afterwards.
  for (int32_t k = 1; k <= KK; ++k) {
    word(p.equilibrium_x + k - 1) = c.XMOL(k);
    word(p.equilibrium_y + k - 1) = s.YMASS(k);
  }
  word(p.PEQ) = s.P;
  word(p.TEQ) = s.T;
  word(p.HEQ) = s.H;
  word(p.UEQ) = s.U;
  word(p.SEQ) = s.S;
  word(p.VEQ) = s.V;
  word(p.CEQ) = r.CSOUND;
  word(p.WEQ) = s.WMIX;
  word(p.CDET) = r.DETVEL;
}

void EQGETR(int32_t KK, const double* REQWRK, double* XEQ, double* YEQ, double& TEQ, double& PEQ,
            double& HEQ, double& VEQ, double& SEQ, double& WEQ, double& CEQ, double& CDET) {
  const EquilibriumPackagePointers& p = EQPTRS;
  // This reads by value from a const array, so fetching results changes nothing and may be
  // repeated until the next EQDRVR call replaces them. KK must be the count that call used, as it
  // sets how far both fraction blocks are read.
  const auto word = [REQWRK](int32_t J) { return package_word(REQWRK, J); };
  for (int32_t k = 0; k < KK; ++k) {
    XEQ[k] = word(p.equilibrium_x + k);
    YEQ[k] = word(p.equilibrium_y + k);
  }
  TEQ = word(p.TEQ);
  PEQ = word(p.PEQ);
  HEQ = word(p.HEQ);
  VEQ = word(p.VEQ);
  SEQ = word(p.SEQ);
  WEQ = word(p.WEQ);
  CEQ = word(p.CEQ);
  CDET = word(p.CDET);
}

}  // namespace braxo
