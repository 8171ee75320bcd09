// Configuration factors between two surfaces of revolution about one axis, each swept by one cell
// face of an axisymmetric grid: annular discs (a face whose two end points share the axial
// index), cylinders (ends share the radial index) and cone frusta (neither). The view-factor
// routine of the deposition module calls AXIAL for a regular grid and AXIBF for a body-fitted one.
//
// A face is given in the meridian plane by its end points a and b, each (R, X): radius and axial
// position in metres. The azimuth range TH1 > TH2 (degrees, within 0..180) bounds the relative
// azimuth between a point of face 1 and a point of face 2 over which the exchange counts; the
// full ring is TH1 = 180, TH2 = 0 (the quadrature covers half the circle and doubles it by
// symmetry). Every result is the factor from face 1 to face 2 over that range, as a magnitude.
//
// Closed forms serve where one exists. Where none does, AXQUAD integrates along the boundary of
// face 2's sector, in double precision, the closed-form integral over face 1's generator of the
// differential-element contour term: A1 F = 2 * (contour integral). That is the exact factor where
// every point of the range is seen from the front (the ray tests of the caller pick such ranges);
// a face seen partly from behind must not be given the whole ring.
//
// Four circles decide the factor of two faces that see each other whole (the contour integral
// depends on the faces' boundaries alone): A1 F = g(1a,2a) - g(1a,2b) - g(1b,2a) + g(1b,2b), up
// to sign, with g(P,Q) = pi rP^2 D(rP, rQ, |xP - xQ|), D the disc-to-disc factor; DISKVF is that
// rule. Radii and separations that would divide by zero are raised to 1.0E-6, so touching circles
// give finite values (two equal coplanar circles exchange their whole disc).
#pragma once

#include <cstdint>

namespace braxo {

// The disc-to-disc factor from a disc of radius a to a coaxial disc of radius b at distance h:
// 0.5 (Y - sqrt(Y^2 - 4 (b/a)^2)), Y = 1 + (1 + (b/h)^2) / (a/h)^2; a, b and h raised to 1.0E-6.
double disc_to_disc(double a, double b, double h);

// F from face 1 to face 2 over the azimuths TH1..TH2. I, J the radial and axial index of each end
// point, which identify the configuration; A1, A2 the face areas. Stops the run with "AXIAL:
// IMPOSSIBLE COORDINATES ARGUMENTS" when the indices cannot be a pair of faces.
void AXIAL(float& f, float a1, float a2, float r1a, float x1a, float r1b, float x1b, float r2a,
           float x2a, float r2b, float x2b, int32_t i1a, int32_t j1a, int32_t i1b, int32_t j1b,
           int32_t i2a, int32_t j2a, int32_t i2b, int32_t j2b, float th1, float th2);

// The same for a body-fitted grid. g1..g4 are the caller's slope terms of the two faces (only the
// signs of g1 and g3 are read: the chord slope of each face seen from the shared end); k1..k8
// four pairs of words naming end points 1a, 1b, 2a, 2b (two end points coincide when both words
// of their pairs are equal). Stops with "AXIBF: IMPOSSIBLE COORDINATES ARGUMENTS".
void AXIBF(float& f, float a1, float a2, float g1, float g2, float g3, float g4, float r1a,
           float x1a, float r1b, float x1b, float r2a, float x2a, float r2b, float x2b, int32_t k1,
           int32_t k2, int32_t k3, int32_t k4, int32_t k5, int32_t k6, int32_t k7, int32_t k8,
           float th1, float th2);

// The contour quadrature: F = 2 * (GLEG10 integral of AXINT over [0, 1]) / A1, signed (the
// callers take its magnitude).
void AXQUAD(float& f, float a1, float r1a, float x1a, float r1b, float x1b, float r2a, float x2a,
            float r2b, float x2b, float th1, float th2);
// The integrand at s: T(s,0,T) + T(1,s,F) - T(1-s,1,T) - T(0,1-s,F), round the unit square of
// (u azimuth from TH1 to TH2, v position on face 2 from end b to end a), for the faces of the
// AXQUAD call in progress.
double AXINT(double s);
// The contour term at (u, v): the integral over face 1's generator (end b to end a) of the
// differential-element kernel, dotted with the step along u (times the sector width in radians)
// when alongu, else along v. 1.0E-10 guards its denominators.
double AXTERM(double u, double v, bool alongu);

// ---- Closed forms -----------------------------------------------------------------------------
// Two coaxial rings: face 1 between radii r1o (at x1) and r1i (at x1p), face 2 between r2o (x2)
// and r2i (x2p); F = [pi r1o^2 (D(r1o,r2o) - D(r1o,r2i)) - pi r1i^2 (D(r1i,r2o) - D(r1i,r2i))]/A1
// with each D at the absolute separation of its two circles.
void DISKVF(float& f, float a1, float r1o, float x1, float r1i, float x1p, float r2o, float x2,
            float r2i, float x2p);
// The surface between circle (a, x1) and circle (b, x2) to the disc closing its (b, x2) end;
// a is raised to 1.0E-6 and written back.
void DSKCYL(float& f, float& a, float x1, float b, float x2);
// Two sections meeting at a common end circle, as sections of one cylinder: section 1 from end a
// to end b, section 2 from its end a; their relative lengths H1, H2 (axial length over the radius
// at end a) are taken as magnitudes, whichever way the faces run. sel /= 1 gives the factor of
// the second section to the first (times H1/H2).
void CONDSK(float& f, float r1a, float x1a, float r1b, float x1b, float r2a, float x2a, float r2b,
            float x2b, int32_t sel);
// A ring (radii r1, r2, in one plane) to a coaxial cylinder or frustum (ends (r3, x3), (r4, x4))
// standing on the ring's inner edge. Stops with "There is something wrong with C-49" when
// neither frustum end lies on that edge.
void CYLVF(float& f, float r1, float x1, float r2, float x2, float r3, float x3, float r4, float x4);
// A frustum (face 1) to the annular face 2 that shares one of its end circles: the frustum's
// inside seen through that end, the part of the end plane beyond the face's other radius r_c
// excluded. Stops with "There is something wrong with C-112" without a shared circle.
void CONVF(float& f, float r1a, float x1a, float r1b, float x1b, float r2a, float x2a, float r2b,
           float x2b);
// Two frusta meeting at an end that see each other whole (both slope terms non-negative): the
// four-circle rule on their end circles.
void CONCON(float& f, float a1, float r1a, float x1a, float r1b, float x1b, float r2a, float x2a,
            float r2b, float x2b);
// Two frusta meeting at an end with slope terms of opposite signs: face 1's radiation goes to
// face 2 or out through the surface joining their outer ends, F = 1 - F(face 1 -> closing
// surface).
void CONSUM(float& f, float a1, float r1a, float x1a, float r1b, float x1b, float r2a, float x2a,
            float r2b, float x2b);

}  // namespace braxo
