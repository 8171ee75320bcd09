// Copies of what the link file brought in, and the one adjustment of the thermodynamic fits.
//
// Results go to caller arrays (the address of element 1). An array with a leading dimension LDIM
// is column-major: entry (i, j) at position i + (j-1)*LDIM; rows beyond the mechanism's count are
// left untouched. Reaction-indexed results have II entries, species-indexed ones KK. Nothing is
// printed; the arguments are trusted except where a routine says otherwise.
#pragma once

#include <cstdint>

namespace braxo {

// AWT(m) = atomic weight of element m (g/mol).
void CKATWT(const int32_t* ICKWRK, const double* RCKWRK, double* AWT);
// WT(k) = molecular weight of species k (g/mol).
void CKSPWT(const int32_t* ICKWRK, const double* RCKWRK, double* WT);
// NCF(m, k) = atoms of element m in species k, leading dimension LDIM.
void CKELCM(int32_t LDIM, const int32_t* ICKWRK, const double* RCKWRK, int32_t* NCF);
// KCH(k) = electronic charge of species k.
void CKSPCH(const int32_t* ICKWRK, const double* RCKWRK, int32_t* KCH);
// KPH(k) = phase code of species k.
void CKSPPH(const int32_t* ICKWRK, const double* RCKWRK, int32_t* KPH);
// MAXTP = MXTMP, the largest number of fit temperatures of a species.
void CKMXTP(const int32_t* ICKWRK, int32_t& MAXTP);
// NT(k) = fit temperatures of species k; TT(L, k), L = 1..MXTMP (leading dimension LDT);
// A(n, L, k), n = 1..NFIT, L = 1..MXTMP-1 (dimensions LA1 by LA2 by species).
void CKTHFT(int32_t LA1, int32_t LA2, const int32_t* ICKWRK, const double* RCKWRK, int32_t LDT,
            int32_t* NT, double* TT, double* A);
// Per reaction: IFOP(i) the fall-off form (0 for none), KBATH(i) the bath species (0 the whole
// mixture), FPAR(1..NFOPAR, i) its parameters (leading dimension LDIM): the form's own count
// (3, 8, 6 or 7) copied, the rest 0.0.
void CKFOPR(int32_t LDIM, const int32_t* ICKWRK, const double* RCKWRK, int32_t* IFOP,
            int32_t* KBATH, double* FPAR);
// EFF(k, i) = third-body efficiency of species k in reaction i (1.0 unless enhanced), leading
// dimension LDIM.
void CKTBEF(int32_t LDIM, const int32_t* ICKWRK, const double* RCKWRK, double* EFF);
// WL(i) = wavelength of reaction i, 0.0 for a reaction without one.
void CKRXWL(const int32_t* ICKWRK, const double* RCKWRK, double* WL);
// NSP(i) = signed participant count (negative when irreversible); NTB(i) = enhanced species of
// a third-body reaction, -1 for any other.
void CKRXCN(const int32_t* ICKWRK, const double* RCKWRK, int32_t* NTB, int32_t* NSP);
// CONT(i) = (sum of the coefficients of reaction i's slots holding species K) * Q(i).
void CKSPRC(int32_t K, const double* Q, const int32_t* ICKWRK, const double* RCKWRK, double* CONT);
// The enthalpy constants (coefficient NCPH) of the MXTMP-1 ranges of species |K|: read into
// H6(1..MXTMP-1) when K > 0, replaced from H6 when K < 0. K = 0 or |K| > KK does nothing.
void CKHCON(int32_t K, double* RCKWRK, double* H6);

}  // namespace braxo
