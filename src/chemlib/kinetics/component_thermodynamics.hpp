// Species thermodynamic properties from the piecewise polynomial fits of the loaded mechanism.
//
// Each species k has NT(k) fit temperatures TT(1..NT) and NT-1 ranges of NFIT = NCPCF+2
// coefficients a(1..NFIT): a(1..NCPCF) the heat-capacity polynomial, a(NCPH) the enthalpy
// constant, a(NFIT) the entropy constant. A temperature T uses range 1 + (the number of interior
// fit temperatures TT(2..NT-1) strictly below T): a T equal to an interior fit temperature takes
// the lower range, and the fits are extrapolated beyond TT(1) and TT(NT), never clipped.
//
// Every routine takes T (K, positive), ICKWRK and RCKWRK as loaded by CKLKRD, and writes KK
// doubles to its result (the address of species 1). CGS units: per mole erg/mol (heat capacities
// and entropies erg/(mol K)), per mass erg/g; "over R" results are dimensionless. RU is the gas
// constant at JRRU, W(k) the molecular weight. Nothing is checked and nothing is printed.
//
// The kernels (the first ten) write only their result. The four free-energy routines use the
// species scratch tables of RCKWRK as named at each and leave their values there.
#pragma once

#include <cstdint>

namespace braxo {

// cp/R = sum over n = 1..NCPCF of a(n)*T^(n-1).
void CKCPSR(double T, const int32_t* ICKWRK, const double* RCKWRK, double* CPOR);
// cp per mole = RU * cp/R.
void CKCPSN(double T, const int32_t* ICKWRK, const double* RCKWRK, double* CPML);
// cp per mass = RU * cp/R / W(k).
void CKCPSM(double T, const int32_t* ICKWRK, const double* RCKWRK, double* CPMS);
// H/(R T) = sum over n of a(n)*T^(n-1)/n + a(NCPH)/T.
void CKHSPR(double T, const int32_t* ICKWRK, const double* RCKWRK, double* HORT);
// H per mole = RU*T * H/(R T).
void CKHSPN(double T, const int32_t* ICKWRK, const double* RCKWRK, double* HML);
// H per mass = RU*T * H/(R T) / W(k).
void CKHSPM(double T, const int32_t* ICKWRK, const double* RCKWRK, double* HMS);
// S/R = a(1)*ln T + sum over n = 2..NCPCF of a(n)*T^(n-1)/(n-1) + a(NFIT).
void CKSSPR(double T, const int32_t* ICKWRK, const double* RCKWRK, double* SOR);
// Standard-state entropy per mole = RU * S/R.
void CKSSPN(double T, const int32_t* ICKWRK, const double* RCKWRK, double* SML);
// Entropy per mass = RU * S/R / W(k).
void CKSSPM(double T, const int32_t* ICKWRK, const double* RCKWRK, double* SMS);
// S/R - H/(R T) = a(1)*(ln T - 1) + sum over n = 2..NCPCF of a(n)*T^(n-1)/(n*(n-1)) + a(NFIT)
// - a(NCPH)/T, from its own power table.
void CKSMHR(double T, const int32_t* ICKWRK, const double* RCKWRK, double* SMH);
namespace kinetics {
// CKSMHR with log_t = ln T given: the rate constants have formed it already.
void entropy_less_enthalpy(double T, double log_t, const int32_t* ICKWRK, const double* RCKWRK,
                           double* SMH);
}  // namespace kinetics

// cv per mole = cp - RU.
void CKCVSN(double T, const int32_t* ICKWRK, const double* RCKWRK, double* CVML);
// cv per mass = cp - RU/W(k).
void CKCVSM(double T, const int32_t* ICKWRK, const double* RCKWRK, double* CVMS);
// U per mole = H - RU*T.
void CKUSPN(double T, const int32_t* ICKWRK, const double* RCKWRK, double* UML);
// U per mass = H - RU*T/W(k).
void CKUSPM(double T, const int32_t* ICKWRK, const double* RCKWRK, double* UMS);
// G per mole = H - T*S; H left in JRWKS1, S in JRWKS2.
void CKGSPN(double T, const int32_t* ICKWRK, double* RCKWRK, double* GML);
// G per mass = H - T*S per mass; H left in JRWKS1, S in JRWKS2.
void CKGSPM(double T, const int32_t* ICKWRK, double* RCKWRK, double* GMS);
// A per mole = H - RU*T - T*S; S left in JRWKS1, H in JRWKS2.
void CKASPN(double T, const int32_t* ICKWRK, double* RCKWRK, double* AML);
// A per mass = H - RU*T/W(k) - T*S per mass; S left in JRWKS1, H in JRWKS2.
void CKASPM(double T, const int32_t* ICKWRK, double* RCKWRK, double* AMS);

}  // namespace braxo
