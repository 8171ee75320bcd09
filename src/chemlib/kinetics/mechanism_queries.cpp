// Mechanism queries and the enthalpy-constant adjustment.
#include "chemlib/kinetics/mechanism_queries.hpp"

#include <algorithm>
#include <cstdlib>

#include "chemlib/kinetics/kinetics_state.hpp"
#include "chemlib/kinetics/parameter_forms.hpp"

namespace braxo {

using kinetics::word;

namespace {

// Entry (i, j) of a column-major array with leading dimension ld.
template <class T>
T& entry(T* a, int32_t ld, int32_t i, int32_t j) {
  // Both indices count from 1. With ld = 5, entry (2, 3) is at offset 1 + 2*5 = 11. The column
  // offset is widened before the multiplication so that large tables do not overflow 32 bits. ld
  // must be at least the number of rows used, or columns overlap.
  return a[(i - 1) + static_cast<std::ptrdiff_t>(j - 1) * ld];
}

}  // namespace

void CKATWT(const int32_t*, const double* RCKWRK, double* AWT) {
  std::copy_n(word(RCKWRK, CKPTRS.JRAWT), CKPTRS.MM, AWT);
}

void CKSPWT(const int32_t*, const double* RCKWRK, double* WT) {
  std::copy_n(word(RCKWRK, CKPTRS.JRMWT), CKPTRS.KK, WT);
}

void CKELCM(int32_t LDIM, const int32_t* ICKWRK, const double*, int32_t* NCF) {
  const KineticsPointers& p = CKPTRS;
  // The stored table is packed with MM counts per species while NCF has LDIM rows, so entries are
  // moved one by one rather than as a block.
  for (int32_t k = 1; k <= p.KK; ++k)
    for (int32_t m = 1; m <= p.MM; ++m)
      entry(NCF, LDIM, m, k) = *word(ICKWRK, p.JINCF + (k - 1) * p.MM + m - 1);
}

void CKSPCH(const int32_t* ICKWRK, const double*, int32_t* KCH) {
  std::copy_n(word(ICKWRK, CKPTRS.JICHRG), CKPTRS.KK, KCH);
}

void CKSPPH(const int32_t* ICKWRK, const double*, int32_t* KPH) {
  std::copy_n(word(ICKWRK, CKPTRS.JIPHAS), CKPTRS.KK, KPH);
}

void CKMXTP(const int32_t*, int32_t& MAXTP) { MAXTP = CKPTRS.MXTMP; }

void CKTHFT(int32_t LA1, int32_t LA2, const int32_t* ICKWRK, const double* RCKWRK, int32_t LDT,
            int32_t* NT, double* TT, double* A) {
  const KineticsPointers& p = CKPTRS;
  for (int32_t k = 1; k <= p.KK; ++k) {
    NT[k - 1] = *word(ICKWRK, p.JINTMP + k - 1);
    // The whole row of MXTMP temperatures is copied, including the places beyond NT(k).
    for (int32_t L = 1; L <= p.MXTMP; ++L)
      entry(TT, LDT, L, k) = *word(RCKWRK, p.JRTFIT + (k - 1) * p.MXTMP + L - 1);
    // A species takes LA1*LA2 places in A but NFITSP in the work array, so the two sides advance
    // by different strides. LA1 must be at least NFIT and LA2 at least MXTMP-1.
    double* species = A + static_cast<std::ptrdiff_t>(k - 1) * LA1 * LA2;
    for (int32_t L = 1; L <= p.MXTMP - 1; ++L)
      for (int32_t n = 1; n <= p.NFIT; ++n)
        entry(species, LA1, n, L) =
            *word(RCKWRK, p.JRCFIT + (k - 1) * p.NFITSP + (L - 1) * p.NFIT + n - 1);
  }
}

void CKFOPR(int32_t LDIM, const int32_t* ICKWRK, const double* RCKWRK, int32_t* IFOP,
            int32_t* KBATH, double* FPAR) {
  const KineticsPointers& p = CKPTRS;
  // The fall-off table lists just NFOFF reactions, so each reaction first gets the "none" values
  // and the second loop overwrites the listed ones.
  for (int32_t i = 1; i <= p.II; ++i) {
    IFOP[i - 1] = 0;
    KBATH[i - 1] = 0;
    for (int32_t n = 1; n <= p.NFOPAR; ++n) entry(FPAR, LDIM, n, i) = 0.0;
  }
  for (int32_t n = 1; n <= p.NFOFF; ++n) {
    const int32_t i = *word(ICKWRK, p.JIFOR + n - 1);
    const int32_t form = *word(ICKWRK, p.JIFOTY + n - 1);
    IFOP[i - 1] = form;
    KBATH[i - 1] = *word(ICKWRK, p.JIFOSP + n - 1);
    // The form decides how many parameters count; places after them up to NFOPAR keep the 0.0 set
    // above.
    const int32_t copied = kinetics::fall_off_parameters(form);
    for (int32_t j = 1; j <= copied; ++j)
      entry(FPAR, LDIM, j, i) = *word(RCKWRK, p.JRFO + (n - 1) * p.NFOPAR + j - 1);
  }
}

void CKTBEF(int32_t LDIM, const int32_t* ICKWRK, const double* RCKWRK, double* EFF) {
  const KineticsPointers& p = CKPTRS;
  for (int32_t i = 1; i <= p.II; ++i)
    for (int32_t k = 1; k <= p.KK; ++k) entry(EFF, LDIM, k, i) = 1.0;
  for (int32_t n = 1; n <= p.NTBR; ++n) {
    const int32_t i = *word(ICKWRK, p.JITBR + n - 1);
    const int32_t enhanced = *word(ICKWRK, p.JITBN + n - 1);
    // Rows are MXTBE wide but hold only the first `enhanced` pairs. With MXTBE = 10, pair 3 of row
    // 2 is at offset 10 + 2 = 12. If a species is listed twice, the later efficiency stands.
    for (int32_t j = 1; j <= enhanced; ++j) {
      const int32_t k = *word(ICKWRK, p.JITBK + (n - 1) * p.MXTBE + j - 1);
      entry(EFF, LDIM, k, i) = *word(RCKWRK, p.JRTBE + (n - 1) * p.MXTBE + j - 1);
    }
  }
}

void CKRXWL(const int32_t* ICKWRK, const double* RCKWRK, double* WL) {
  const KineticsPointers& p = CKPTRS;
  std::fill_n(WL, p.II, 0.0);
  for (int32_t n = 1; n <= p.NWLR; ++n)
    WL[*word(ICKWRK, p.JIWLR + n - 1) - 1] = *word(RCKWRK, p.JRWL + n - 1);
}

void CKRXCN(const int32_t* ICKWRK, const double*, int32_t* NTB, int32_t* NSP) {
  const KineticsPointers& p = CKPTRS;
  // -1 keeps ordinary reactions apart from third-body reactions without enhanced species, which
  // get 0.
  std::fill_n(NTB, p.II, -1);
  std::copy_n(word(ICKWRK, p.JINSPR), p.II, NSP);
  for (int32_t n = 1; n <= p.NTBR; ++n)
    NTB[*word(ICKWRK, p.JITBR + n - 1) - 1] = *word(ICKWRK, p.JITBN + n - 1);
}

void CKSPRC(int32_t K, const double* Q, const int32_t* ICKWRK, const double*, double* CONT) {
  const KineticsPointers& p = CKPTRS;
  std::fill_n(CONT, p.II, 0.0);
  // A species may fill several slots of one reaction, so the terms are added: coefficients -1 and
  // 2 with Q = 3 give -3 + 6 = 3.
  for (int32_t n = 1; n <= p.MXSPR; ++n)
    for (int32_t i = 1; i <= p.II; ++i)
      if (*word(ICKWRK, p.JIKSP + (i - 1) * p.MXSPR + n - 1) == K)
        CONT[i - 1] += *word(ICKWRK, p.JINU + (i - 1) * p.MXSPR + n - 1) * Q[i - 1];
}

void CKHCON(int32_t K, double* RCKWRK, double* H6) {
  const KineticsPointers& p = CKPTRS;
  // Widened before taking the absolute value, since the most negative 32-bit integer has no
  // positive 32-bit counterpart.
  const int64_t k = std::llabs(static_cast<int64_t>(K));
  // No species 0, none beyond KK: nothing outside the fit table is addressed.
  if (k < 1 || k > p.KK || p.MXTMP < 2) return;
  // Points at coefficient NCPH of the first range; each step of NFIT reaches the same coefficient
  // of the next range. With NFIT = 7, NFITSP = 14 and NCPH = 6, species 2 starts at offset 14 + 5
  // = 19 and continues at 26.
  double* constant = word(RCKWRK, p.JRCFIT + static_cast<int32_t>(k - 1) * p.NFITSP + p.NCPH - 1);
  for (int32_t L = 1; L <= p.MXTMP - 1; ++L, constant += p.NFIT) {
    // Replacing changes the caller's work array in place and covers every range, so H6 must hold
    // all MXTMP-1 values, for instance from an earlier call with K > 0.
    if (K > 0) {
      H6[L - 1] = *constant;
    } else {
      *constant = H6[L - 1];
    }
  }
}

}  // namespace braxo
