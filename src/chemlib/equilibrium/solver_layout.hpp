// The element-potential equilibrium solver's work arrays and their four layers.
//
// Every routine of the solver keeps its state in the caller's integer array IWORK and double
// array RWORK (never F); an argument IWORK or RWORK is the address of word 1. The arrays are
// divided into four layers, one per set-up routine: the core (SJEQLB) from word 1 of both arrays,
// then the state layer (SJTP), the run-operation layer (SJROP) and the SJSET layer, each directly
// behind the one inside it. Each set-up routine computes its layer's pointers afresh on every
// call from the dimensions NAMAX (atom types), NPMAX (phases), NSMAX (species) and keeps them in
// its pointer block below; every other routine addresses the arrays through these blocks.
//
// A vector item has a pointer P: its elements are words P+1..P+n. A matrix item with leading
// dimension L has element (i, j) at word P + i + L*j, so (1,1) is word P+L+1.
// LDA = NAMAX + max(NAMAX, NPMAX) is the order of the Newton matrix AMAT and of RHS.
//
// Lengths (NA, NP, NS standing for NAMAX, NPMAX, NSMAX):
//   core   integers 8 + 14*NA + 5*NS + 4*NP + NA*NS
//          reals    5 + LDA^2 + LDA + 12*NA^2 + 3*NA*NP + 16*NA + 8*NS + 4*NP
//   SJTP   integers 1,              reals 10 + 2*NP + 7*NS
//   SJROP  integers 8,              reals 9 + 3*NS
//   SJSET  integers 5 + 3*NS + NA*NS, no reals
// The whole arrays must be exactly these sums long: the core refuses lengths that differ from
// its need by a single word, in either direction (SJEQLB).
//
// The item names of the layers (P, T, H, S, U, V, P1, H1, V1, RGAS, PATM, HUGE) are fields of
// the pointer blocks and views, never free words: several of them name other things elsewhere.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "util/per_run.hpp"

namespace braxo {

// The names of the atom types (KNAMA, NAMAX of them) or of the species (KNAMS, NSMAX), each a
// 16-character word; name j is element j-1.
using EquilibriumNames = std::span<const std::string>;

// ---- Pointer blocks ----------------------------------------------------------------------------
namespace equilibrium {

// Core scalars at fixed words.
inline constexpr int32_t KERR_WORD = 1, KMON_WORD = 2, KPASS_WORD = 3, LUOUT_WORD = 4,
                         NA_WORD = 5, NB_WORD = 6, NP_WORD = 7, NS_WORD = 8;
inline constexpr int32_t TOLER_WORD = 1, HUGE_WORD = 2;

// The core layer (SJEQLB): pointers of its vector and matrix items, in storage order.
struct CorePointers {
  int32_t NAMAX = 0, NPMAX = 0, NSMAX = 0;
  int32_t LDA = 0;  // leading dimension (and order) of AMAT, length of RHS
  // Integers.
  int32_t KINDA = 0, KINDSV = 0, KBASIS = 0, KPARTN = 0, KBASV1 = 0, KBASV2 = 0, KBASV3 = 0,
          KBASPR = 0, KRLIST = 0, KSTAT = 0, KRSTAT = 0, KSTSV1 = 0, KSTSV2 = 0, KSTSV3 = 0,
          KPHACT = 0, KPHNEW = 0, KRBAS = 0, KPHLST = 0, KPHSP = 0, NATOM = 0, NSPPH = 0;
  // Reals.
  int32_t AMAT = 0, XMATR = 0, CPART = 0, BINV = 0, ZATOM = 0, ZCOND = 0, DPMOL = 0, DELPS = 0,
          DELPP = 0, DLDN = 0, RDERR = 0, ELPOT = 0, ELPSV1 = 0, ELPSV2 = 0, CLIN = 0, GRT = 0,
          POPERR = 0, CNDERR = 0, POPATM = 0, BMOLS = 0, PMOLS = 0, XMINV = 0, HCOND = 0,
          CBAL = 0, DIRPOT = 0, DIRPH = 0, SMSV1 = 0, SMSV2 = 0, SMSV3 = 0, SMOLS = 0, YDUAL = 0,
          RHS = 0, XMOL = 0, XMSV = 0, VRD = 0, ZSUM = 0;
  int32_t NIWX = 0, NRWX = 0;  // the words the core needs
};

// The state layer (SJTP): scalar words and vector pointers.
struct StatePointers {
  int32_t KCALC = 0;
  int32_t JCAL = 0, PATM = 0, RGAS = 0, P = 0, T = 0, H = 0, S = 0, U = 0, V = 0, WMIX = 0;
  int32_t TPHASE = 0, DENS = 0, HFORM = 0, WSPEC = 0, HSENS = 0, SENT = 0, WPHASE = 0, XOVER = 0,
          YMASS = 0;
};

// The run-operation layer (SJROP).
struct RunPointers {
  int32_t KADJ = 0, KPSUM = 0;
  int32_t TCJ0 = 0, CSOUND = 0, DETVEL = 0, H1 = 0, P1 = 0, V1 = 0;
  int32_t SMSND = 0, SMUPR = 0, SMLWR = 0;
};

// The SJSET layer: the species' data indices; its reserved matrix (leading dimension NAMAX) and
// reserved vectors hold nothing.
struct SetPointers {
  int32_t KTHRM = 0;
  int32_t reserved_matrix = 0, reserved_vectors = 0;
};

// One block per layer, set by its set-up routine on every call: one solver problem at a time.
inline CorePointers core_pointers;
inline StatePointers state_pointers;
inline RunPointers run_pointers;
inline SetPointers set_pointers;
inline const PerRun solver_layout_per_run{
    core_pointers, state_pointers, run_pointers, set_pointers};

// ---- Views of the items ------------------------------------------------------------------------

// A vector item: v(j) is word P+j.
template <class T>
class Vec {
 public:
  Vec(T* word1, int32_t P) : base_(word1 + P) {}
  T& operator()(int32_t j) const { return base_[j - 1]; }
  T* at(int32_t j) const { return base_ + (j - 1); }

 private:
  T* base_;
};

// A matrix item: m(i, j) is word P + i + L*j; first() is the address of (1,1).
template <class T>
class Mat {
 public:
  Mat(T* word1, int32_t P, int32_t L) : first_(word1 + P + L), ld_(L) {}
  T& operator()(int32_t i, int32_t j) const { return first_[(i - 1) + ld_ * (j - 1)]; }
  T* first() const { return first_; }
  int32_t ld() const { return ld_; }

 private:
  T* first_;
  int32_t ld_;
};

// The core layer's items in the caller's arrays, as the last set-up laid them out.
struct Core {
  Core(int32_t* IWORK, double* RWORK);
  int32_t &KERR, &KMON, &KPASS, &LUOUT, &NA, &NB, &NP, &NS;
  Vec<int32_t> KINDA, KINDSV, KBASIS, KPARTN, KBASV1, KBASV2, KBASV3, KBASPR, KRLIST, KSTAT,
      KRSTAT, KSTSV1, KSTSV2, KSTSV3, KPHACT, KPHNEW, KRBAS, KPHLST, KPHSP;
  Mat<int32_t> NATOM;
  Vec<int32_t> NSPPH;
  double &TOLER, &HUGE;
  Mat<double> AMAT, XMATR;
  Vec<double> CPART;
  Mat<double> BINV, ZATOM, ZCOND;
  Vec<double> DPMOL, DELPS, DELPP;
  Mat<double> DLDN;
  Vec<double> RDERR, ELPOT, ELPSV1, ELPSV2, CLIN, GRT, POPERR, CNDERR, POPATM, BMOLS, PMOLS;
  Mat<double> XMINV, HCOND, CBAL;
  Vec<double> DIRPOT, DIRPH, SMSV1, SMSV2, SMSV3, SMOLS, YDUAL, RHS, XMOL, XMSV, VRD, ZSUM;
  int32_t LDA;
};

// The state layer's items.
struct StateLayer {
  StateLayer(int32_t* IWORK, double* RWORK);
  int32_t& KCALC;
  double &JCAL, &PATM, &RGAS, &P, &T, &H, &S, &U, &V, &WMIX;
  Vec<double> TPHASE, DENS, HFORM, WSPEC, HSENS, SENT, WPHASE, XOVER, YMASS;
};

// The run-operation layer's items.
struct RunLayer {
  RunLayer(int32_t* IWORK, double* RWORK);
  int32_t &KADJ, &KPSUM;
  double &TCJ0, &CSOUND, &DETVEL, &H1, &P1, &V1;
  Vec<double> SMSND, SMUPR, SMLWR;
};

// The SJSET layer's data indices.
struct SetLayer {
  explicit SetLayer(int32_t* IWORK);
  Vec<int32_t> KTHRM;
};

// The conditioned coefficient C(k, j) of species j on basis row k: 1 for row k's own basis
// species, 0 for the basis species of another row, otherwise sum over l of BINV(k, l) times the
// atoms of row l's atom type in j.
double conditioned_coefficient(const Core& c, int32_t k, int32_t j);

// The phase of each species from NSPPH (the species of a phase are consecutive).
template <class Action>
void for_each_phase_species(const Core& c, Action action) {
  int32_t j = 0;
  for (int32_t m = 1; m <= c.NP; ++m)
    for (int32_t n = 1; n <= c.NSPPH(m); ++n) action(m, ++j);
}

// A name of KNAMS or KNAMA as a 16-character word (blank-padded or cut); blanks when the array
// has no name for it.
std::string name16(EquilibriumNames names, int32_t j);

}  // namespace equilibrium

// ---- The set-up chain ---------------------------------------------------------------------------
// SJSET lays the four layers out for the given dimensions and lengths: it passes
// NIWORK - (NAMAX+3)*NSMAX - 5 and NRWORK to SJROP, which passes 8 integers and 9 + 3*NSMAX reals
// less to SJTP, which passes 1 and 10 + 2*NPMAX + 7*NSMAX less to SJEQLB. Each outer routine lays
// its items out behind what it passed inward, after the inner ones are set. NRPK, the length of
// the package's own real data, only passes through.
//
// Before the call the caller stores HUGE (the package uses 1.0E33) in RWORK(2). SJSET also starts
// the saved values of the solver afresh when a new run has begun since the last set-up.
//
// SJTP stores JCAL = 4.184, PATM = 101325 and RGAS = 1.987165 (the single-precision values).
// SJEQLB lays out the core from word 1 and requires the lengths it is given to equal its need
// exactly: otherwise it writes, on LUOUT, a blank line, " SJEQLB dimensioning error for NAMAX ="
// NAMAX (I3) "  NPMAX =" NPMAX (I3) "  NSMAX =" NSMAX (I3), then a blank line and
// "  NIWORK error; NIWX =" with the integers the core needs (I6) or, when the integer length is
// right, "  NRWORK error; NRWX =" with the reals it needs (I6), and stops the program at once.
// Dimensions below 1 get the first line and the stop. Then it stores TOLER = 1.0E-12 (single
// precision) and fixes HUGE through SJUEXP: a HUGE that is not a finite value above 1, or that
// differs from the HUGE of the run, writes a blank line and " Error setting HUGE in SJUEXP" and
// stops at once.
void SJSET(int32_t NAMAX, int32_t NPMAX, int32_t NSMAX, int32_t NIWORK, int32_t NRWORK,
           int32_t NRPK, double* RWORK, int32_t LUOUT);
void SJROP(int32_t NAMAX, int32_t NPMAX, int32_t NSMAX, int32_t NIWORK, int32_t NRWORK,
           int32_t NRPK, double* RWORK, int32_t LUOUT);
void SJTP(int32_t NAMAX, int32_t NPMAX, int32_t NSMAX, int32_t NIWORK, int32_t NRWORK,
          int32_t NRPK, double* RWORK, int32_t LUOUT);
void SJEQLB(int32_t NAMAX, int32_t NPMAX, int32_t NSMAX, int32_t NIWORK, int32_t NRWORK,
            int32_t NRPK, double* RWORK, int32_t LUOUT);

// The words a solver entered through SJSET needs for the dimensions: the sums above.
struct SolverLengths {
  int32_t integers, reals;
};
SolverLengths solver_lengths(int32_t NAMAX, int32_t NPMAX, int32_t NSMAX);

}  // namespace braxo
