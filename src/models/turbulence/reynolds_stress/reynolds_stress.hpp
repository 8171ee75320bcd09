// The Reynolds-stress turbulence model (switched on by RSTM): transport equations for the six
// stresses u'u', v'v', w'w', u'v', u'w', v'w' with KE and EP, the pressure-strain options IPM,
// IPY, QIM and SSG (IRSMHM), the turbulent fluxes of scalars by gradient diffusion, algebraically
// or by transport equations (IRSMSM), and the wall, symmetry-plane and wall-damping boundaries.
//
// Every routine is reached through GXRSTM, which picks one by the call point (IGR, ISC); the
// model works on the current slab through the pointer words of reynolds_stress_words.hpp. The
// routines take no arguments and keep their state in those words for the whole run.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// The dispatcher: (1,2) UST12, (1,3) UPRELM, (8,9) UDFMOD, (8,10) UCNMOD, (8,12) UTURSO,
// (9,5) URSVIS, (9,12) URSLEN, (13,2) UCOGND, (13,13) UVLGND, (19,3) UST193, (19,4) UST194,
// (19,9) UST199; any other pair does nothing.
void GXRSTM();

// Set-up (group 1): levels, constants, overridden settings and stores; the geometry locations.
void UPRELM(std::string_view text, int32_t length);
void UST12();
// Slab start and the slab fields of an iteration.
void UST193();
void UST194();
void UPRODK();
// Production P_ij, PK and the SSG tensors; the QIM tensor D_ij; the rapid pressure strain.
void UPRDCT();
void UPROD2();
void UREDIS();
// Scalar fluxes: algebraic (SFMODE 2) or the productions of transported fluxes (SFMODE 3).
void UST199();

// The flag stores of solved variable n: a turbulence variable of the model, KE or a normal
// stress, a shear stress. False for a variable that is not solved.
bool LGTURB(int32_t n);
bool LGNORM(int32_t n);
bool LGCROS(int32_t n);
// The current-slab location of the c-direction flux of scalar n: l itself for H1 and TEM1 (the
// caller passes the location of UTRS, VTRS or WTRS), else the variable c + the first three
// characters of n's name. A flux that is not stored ends the run through L0F.
int32_t L0FLUX(int32_t n, int32_t l, char c);
// |DTFALS| of that flux variable (m its number for H1 and TEM1); a flux that is not stored ends
// the run as L0FLUX does.
float DTFFLX(int32_t n, int32_t m, char c);

// Sources of the model's equations, the stress and flux divergence in the mean-flow equations.
void UTURSO();
// Turbulent viscosity and length scale (ENUT, EL1 = TLPX).
void URSVIS();
void URSLEN();
// Changes of the diffusion and convection coefficients.
void UDFMOD();
void UCNMOD();
// Boundaries: the coefficient and value entries of TLPX1 patches, and their treatments.
void UCOGND();
void UVLGND();
void UWALFN();
void USYMPL();
void UWDAMP();

// For the services the model relies on: the current-slab location of velocity gradient k (1
// DUDX .. 9 DWDZ), 0 when the model keeps none; the turbulent Prandtl number the wall functions
// use for variable n (the model's GPRTRS, PRT(n) when n is not solved or before set-up).
int32_t reynolds_stress_gradient_location(int32_t k);
float reynolds_stress_wall_prt(int32_t n);

}  // namespace braxo
