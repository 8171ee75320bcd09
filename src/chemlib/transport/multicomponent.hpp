// Multicomponent transport properties: the ordinary multicomponent diffusion coefficients, and
// the thermal-diffusion coefficients and thermal conductivity of the mixture, each from a dense
// linear system built from the binary diffusion coefficients and the collision-integral ratios of
// every pair of species.
//
// P in dyne/cm2, T in K, X the KK mole fractions. Wherever the systems need a fraction they use
// the perturbed fraction XX(k) = X(k) + SMALL (SMALL of TRPTRS), so that species of fraction zero
// do not make them singular; the mean weight of the results is formed from X itself. The front
// ends take the arrays as loaded by TRLKRD and hand every block to their worker; the workers use
// the scratch blocks named at each. The binary diffusion coefficients are those of TRBDIF at P.
//
// A system that cannot be factored writes " ERROR IN SGEFA, INFO = " with the status
// (list-directed, on unit 6) and stops the program at once. A mechanism of one species has no
// diffusion unknown: its zero row takes a unit diagonal, so that its diffusion coefficient is 0
// and, in the conductivity system, the first group 0 while the rest is solved.
#pragma once

#include <cstdint>

namespace braxo {

// D(i,j), leading dimension LDIM (at least KK): the multicomponent diffusion coefficients.
// The pivots of the factorisation go to the pivot block of IMCWRK.
void TRMDIF(double P, double T, const double* X, int32_t LDIM, int32_t* IMCWRK, double* RMCWRK,
            double* D);

// The worker of TRMDIF. XX (KK), DJK (KK by KK) and XL (KK by KK, leading dimension KK) are
// scratch, WORK (KK) and IPVT (KK) too.
//   L(i,j) = 16T/(25P) * sum over k of XX(k)/(W(i)*DJK(i,k))
//            * [W(j)*XX(j)*(1 - d(i,k)) - W(i)*XX(i)*(d(i,j) - d(j,k))]   (d: Kronecker delta)
// is factored and inverted in place (SGEFA, DLUINV) to P, and with Wm = sum W(k)*X(k)
//   D(i,j) = XX(i) * 16*T*Wm/(25*P*W(j)) * (P(i,j) - P(i,i)),  so D(i,i) = 0.
void TRMDFW(double P, double T, const double* X, int32_t KK, int32_t LDIM, double SMALL,
            const double* WT, const double* RMCWRK, double* XX, double* DJK, double* XL,
            double* WORK, int32_t* IPVT, double* D);

// DT(k): the thermal-diffusion coefficients; COND: the mixture thermal conductivity. The species
// heat capacities come from the kinetics library (CKCPSR), whose loaded mechanism must hold the
// transport file's species in the same order.
void TRMTHM(double P, double T, const double* X, int32_t* IMCWRK, double* RMCWRK,
            const int32_t* ICKWRK, const double* RCKWRK, double* DT, double& COND);

// The worker of TRMTHM. Read: WT (weights), EOK (pair well depths, KK by KK), SGM (pair
// diameters, not used), ZROT (rotational collision numbers), LIN (geometry indices), EPS (well
// depths). Scratch: XX, VIS (species viscosities), ASTAR, BSTAR, CSTAR (KK by KK), XI (rotational
// collision numbers at T), CP (cp/R), CROT, CINT (rotational and internal heat capacities over
// R), DJK (KK by KK), XL (leading dimension K3 = 3*KK), R (K3), IPVT (K3).
// The unknowns are a00 (KK), a10 (KK) and a01 (one per species whose geometry index is not 0), so
// the order is 2*KK plus the molecules; with the right-hand side 0, XX(k), XX(j) in the three
// groups, DT(k) = 8*W(k)*XX(k)*a00(k)/415700000 and COND = -4*(sum XX(k)*a10(k) + sum over the
// molecules of XX(j)*a01(j)). A kinetics mechanism of another species count writes
// " Error in TRMTHM...kinetics and transport species counts differ" with both counts on unit 6
// and stops.
void TRMCDT(double P, double T, const double* X, int32_t KK, int32_t K3, double SMALL,
            const double* WT, const double* EOK, const double* SGM, const double* ZROT,
            const int32_t* LIN, const double* EPS, const int32_t* ICKWRK, const double* RCKWRK,
            const double* RMCWRK, double* XX, double* VIS, double* ASTAR, double* BSTAR,
            double* CSTAR, double* XI, double* CP, double* CROT, double* CINT, double* DJK,
            double* XL, double* R, int32_t* IPVT, double* DT, double& COND);

}  // namespace braxo
