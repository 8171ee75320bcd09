// Inlet-shape coverage fractions on plain arrays: what part of each cell of a plane, and of its
// two upper faces, lies inside a circular inlet (CIRCLE) or on one side of a sloping line
// (SHPFRC). The plane has coordinates (x, y); geometry 2 is Cartesian, geometry 1 polar with x
// the angle (radians) and y the radius. Arrays are Fortran-ordered: element (IY, IX) of an
// (N1, N2) array is a[(IX-1)*N1 + IY-1]; the first index runs along y, the second along x.
#pragma once

#include <cstdint>
#include <span>

#include "util/per_run.hpp"

namespace braxo {

// The circle of the last CIRCLE call, read by the chord routine.
struct CircleBlock {
  int32_t G = 2;  // 1 polar, 2 Cartesian
  float XC = 0.0f, YC = 0.0f, R = 0.0f;
};
inline CircleBlock circle_block;
inline const PerRun inlet_shapes_per_run{circle_block};

// Chord half-width of the circle of circle_block across the line at coordinate t. Cartesian:
// k = 1 across y = t (half-width in x), k = 2 across x = t (half-height in y). Polar: k = 1, t a
// radius: the half-angle the circle spans at radius t (arccos q); when |q| > 1 ok is false and
// the result is q, or -1 where q > -1 (so a result below -1 means the whole ring lies inside);
// k = 2, t an angle from the centre's angle: the half-chord sqrt(R^2 - YC^2 sin^2 t).
float circle_chord(float t, int32_t k, bool& ok);

// Area of the five-point polygon (x[i], y[i]) as the triangles (1,2,3), (1,3,4), (1,4,5): half
// the sum of their absolute doubled areas. g 2 Cartesian, 1 polar (x angle, y radius, the
// sides straight in the plane); any other g writes "(AREA) OPTION UNDEFINED" to the window and
// stops the program at once.
void polygon_area(const float (&x)[5], const float (&y)[5], float& area, int32_t g);
// The Cartesian form of it, for SHPFRC.
void polygon_area_cartesian(const float (&x)[5], const float (&y)[5], float& area);

// The part of the line y = y0 + (x - x0)*slope inside the box [x1, x2] x [y1, y2]: its length
// times the mean of its two end y values (0.0 where the line misses the box).
float clipped_line_measure(float x1, float x2, float y1, float y2, float x0, float y0,
                           float slope);

// Coverage of a circle of diameter d centred at (xc, yc): c the fraction of each cell's area, a
// of its upper x face (at xf), b of its upper y face (at yf) inside the circle; total the area
// of the circle inside the plane. xf(N2), yf(N1): upper faces (the lower faces of the first
// column and row at 0 and 1e-10); a, b, c of N1*N2 words; m the refinement (about 10*m
// sub-cells across the diameter; m < 1 counts as 1). d <= 1e-10 writes " Zero or negative
// diameter in call to circle" to the window and stops the program at once.
void CIRCLE(std::span<float> a, std::span<float> b, std::span<float> c, std::span<const float> xf,
            std::span<const float> yf, float xc, float yc, float d, int32_t g, int32_t n1,
            int32_t n2, int32_t m, float& total);

// Coverage of the cells (i1f..i1l, i2f..i2l) by the part of the plane on one side of the line
// through (along the first index p1, along the second p2) at `angle` degrees (0 < angle < 90;
// kinds 3 and 4 slope down): p the area fraction, q and s the face measure of each cell. Kinds
// 2 and 4 give the part below the line, kinds 1 and 3 the part above it. f1(N1), f2(N2): upper
// face positions along the two indices. A bad kind or angle is written to the window and nothing
// is computed. polar_form and the last argument are not read.
void SHPFRC(std::span<float> p, std::span<float> q, std::span<float> s, std::span<const float> f1,
            std::span<const float> f2, int32_t kind, float angle, bool polar_form, float p1,
            float p2, int32_t i1f, int32_t i1l, int32_t i2f, int32_t i2l, int32_t n1, int32_t n2,
            int32_t unused);

}  // namespace braxo
