// Spectral optics of a radiating wall: the blackbody fraction BBFRAC, the Fresnel coefficients
// FRESNL, the absorptance and reflectance of a wall (WALOPT, WALOPC) and their angle average
// HEMOPT.
//
// The wall seen from the radiating side: the ambient (index 1), an optional coating film of index
// N1 = n1 - i k1 and thickness d1, the bulk slab of index N2 = n - i k and thickness d2 (1.0E6
// stands for an opaque bulk), the ambient again behind it. A film thinner than the coherence
// length COHL is coherent: its reflections interfere (the bulk is always incoherent, averaged
// over its phase); a thicker one adds intensities. Angles are complex sines and cosines, the
// cosine the principal root of 1 - sin^2. Attenuation and phase depend on products of wavenumber
// and thickness only: thicknesses are in the length whose reciprocal is the wavenumber's unit.
//
// WALOPT is the two-dimensional view factors' variant (normal incidence from its caller); WALOPC
// the deposition module's, used inside HEMOPT. They differ in four points: a film is absent for
// d1 = 0 (WALOPT) or d1 <= 0 (WALOPC); WALOPC takes a film as coherent only when it is also
// thinner than four wavelengths (4/nu); WALOPC clamps the exponents of the phase factors to
// +-30; everything else is common.
//
// A coherent film whose round trip can amplify without bound (|Q| >= |Df|) stops the program with
// "WRONG INTEGRAL, SET COHL=0.".
#pragma once

#include <complex>
#include <cstdint>

namespace braxo {

using Complex = std::complex<float>;

// The fraction of the blackbody emissive power above the wavenumber nu (x = 1.43876898 nu / T,
// nu in 1/cm, T in K).
float BBFRAC(float x);

// res := the Fresnel coefficient of mode 1 (reflection, s), 2 (transmission, s), 3 (reflection, p)
// or 4 (transmission, p) of the interface from index na (cosine ca) to nb (cosine cb). Any other
// mode leaves res unchanged.
void FRESNL(Complex& res, int32_t mode, Complex na, Complex nb, Complex ca, Complex cb);

// a := absorptance (the emissivity), r := reflectance of the wall, both the mean of the two
// polarisations, at incidence sin0 and wavenumber nu.
void WALOPT(float sin0, float nu, float cohl, float d1, float d2, float n, float k, float n1,
            float k1, float& a, float& r);
void WALOPC(float sin0, float nu, float cohl, float d1, float d2, float n, float k, float n1,
            float k1, float& a, float& r);

// The angle averages of WALOPC over incidence 0..pi/2 with the weight cos(theta), by ten-point
// Gauss-Legendre; temp is not used. Not re-entrant: the integrands read the wall from one record.
void HEMOPT(float temp, float nu, float cohl, float d1, float d2, float n, float k, float n1,
            float k1, float& a, float& r);
// cos(theta) times the absorptance (HEMINS) or the reflectance (HEMINP) of the wall that HEMOPT
// is averaging.
float HEMINS(float theta);
float HEMINP(float theta);

}  // namespace braxo
