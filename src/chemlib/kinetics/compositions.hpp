// Composition measures of a gas mixture: mole fractions X, mass fractions Y and molar
// concentrations C (mol/cm3), the mean molecular weight, the ideal-gas density and pressure, and
// the gas constants.
//
// Arrays hold KK doubles in species order (the address of species 1); P in dyne/cm2, T in K, RHO
// in g/cm3, WTM in g/mol. W(k) are the molecular weights and RU the gas constant of the loaded
// mechanism. ICKWRK is taken and not read. Nothing is checked: fractions need not sum to one (the
// members that do not normalise scale with the sum), and an all-zero composition divides by
// zero. Each sum runs from 0.0 in species order; an array result may be its own input (CKX2Y
// and CKY2X convert in place).
#pragma once

#include <cstdint>

namespace braxo {

// WTM = sum X(k)*W(k).
void CKMWTX(const double* X, const int32_t* ICKWRK, const double* RCKWRK, double& WTM);
// WTM = sum X(k)*W(k) / sum X(k).
void CKMWXN(const double* X, const int32_t* ICKWRK, const double* RCKWRK, double& WTM);
// WTM = 1 / sum Y(k)/W(k).
void CKMWTY(const double* Y, const int32_t* ICKWRK, const double* RCKWRK, double& WTM);

// RHO = P * sum X(k)*W(k) / (RU*T).
void CKDENX(double P, double T, const double* X, const int32_t* ICKWRK, const double* RCKWRK,
            double& RHO);
// RHO = P * sum X(k)*W(k) / (RU*T*sum X(k)).
void CKDNXN(double P, double T, const double* X, const int32_t* ICKWRK, const double* RCKWRK,
            double& RHO);
// RHO = P / (RU*T*sum Y(k)/W(k)).
void CKDENY(double P, double T, const double* Y, const int32_t* ICKWRK, const double* RCKWRK,
            double& RHO);

// P = RHO*RU*T / sum X(k)*W(k).
void CKPRSX(double RHO, double T, const double* X, const int32_t* ICKWRK, const double* RCKWRK,
            double& P);
// P = RHO*RU*T * sum X(k) / sum X(k)*W(k).
void CKPRXN(double RHO, double T, const double* X, const int32_t* ICKWRK, const double* RCKWRK,
            double& P);
// P = RHO*RU*T * sum Y(k)/W(k).
void CKPRSY(double RHO, double T, const double* Y, const int32_t* ICKWRK, const double* RCKWRK,
            double& P);

// Y(k) = X(k)*W(k) / sum X(j)*W(j).
void CKX2Y(const double* X, const int32_t* ICKWRK, const double* RCKWRK, double* Y);
// X(k) = Y(k) / (W(k) * sum Y(j)/W(j)).
void CKY2X(const double* Y, const int32_t* ICKWRK, const double* RCKWRK, double* X);
// X(k) = C(k) / sum C(j).
void CKC2X(const double* C, const int32_t* ICKWRK, const double* RCKWRK, double* X);
// Y(k) = C(k)*W(k) / sum C(j)*W(j).
void CKC2Y(const double* C, const int32_t* ICKWRK, const double* RCKWRK, double* Y);
// C(k) = P*X(k) / (RU*T).
void CKX2CP(double P, double T, const double* X, const int32_t* ICKWRK, const double* RCKWRK,
            double* C);
// C(k) = RHO*X(k) / sum X(j)*W(j); T is not used.
void CKX2CR(double RHO, double T, const double* X, const int32_t* ICKWRK, const double* RCKWRK,
            double* C);
// C(k) = P*Y(k) / (RU*T*W(k)*sum Y(j)/W(j)).
void CKY2CP(double P, double T, const double* Y, const int32_t* ICKWRK, const double* RCKWRK,
            double* C);
// C(k) = RHO*Y(k) / W(k); T is not used.
void CKY2CR(double RHO, double T, const double* Y, const int32_t* ICKWRK, const double* RCKWRK,
            double* C);

// The gas constant 8.314E7 erg/(mol K), the calorie gas constant 1.9869999885559082 cal/(mol K)
// and the standard pressure 1013250.0 dyne/cm2 that the loaded mechanism holds.
void CKGASC(const int32_t* ICKWRK, const double* RCKWRK, double& RU, double& RUC, double& PA);

}  // namespace braxo
