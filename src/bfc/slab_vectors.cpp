// The slab vector kernels and the neighbour shifts of a slab.
#include "bfc/slab_vectors.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "control/diag/diagnostic_prints.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo {

namespace {

// An absolute threshold, tested on the raw components of (A x B) x (A + B). That product grows
// with the cube of the input length, so doubling both vectors makes the tested components eight
// times larger against the same floor.
constexpr float BISECTOR_FLOOR = 1.0E-5f;

// A location names the word before its store, so the first cell is F(a+1); the one added here lets
// the kernels count from 0.
ConstVecSlab at(int32_t a1, int32_t a2, int32_t a3) { return {&F[a1 + 1], &F[a2 + 1], &F[a3 + 1]}; }
VecSlab out_at(int32_t a1, int32_t a2, int32_t a3) { return {&F[a1 + 1], &F[a2 + 1], &F[a3 + 1]}; }

// Unit vector of (x, y, z) with TINY, into o[i]; returns the length.
inline float store_unit(VecSlab o, int32_t i, float x, float y, float z) {
  const float m = std::sqrt(x * x + y * y + z * z);
  // TINY goes into the divisor only: a zero vector gives 0/TINY = 0 in each component instead of
  // NaN, while the returned length stays exact.
  const float d = m + TINY;
  o.x[i] = x / d;
  o.y[i] = y / d;
  o.z[i] = z / d;
  return m;
}

}  // namespace

void vdot(float* out, ConstVecSlab a, ConstVecSlab b, int32_t n) {
  for (int32_t i = 0; i < n; ++i) out[i] = a.x[i] * b.x[i] + a.y[i] * b.y[i] + a.z[i] * b.z[i];
}

void vcross(VecSlab out, ConstVecSlab a, ConstVecSlab b, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    // All three components are formed before any is written, so the output may be the same stores
    // as either input.
    const float x = a.y[i] * b.z[i] - a.z[i] * b.y[i];
    const float y = a.z[i] * b.x[i] - a.x[i] * b.z[i];
    const float z = a.x[i] * b.y[i] - a.y[i] * b.x[i];
    out.x[i] = x, out.y[i] = y, out.z[i] = z;
  }
}

void vcross_unit(VecSlab out, ConstVecSlab a, ConstVecSlab b, float* mag, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const float x = a.y[i] * b.z[i] - a.z[i] * b.y[i];
    const float y = a.z[i] * b.x[i] - a.x[i] * b.z[i];
    const float z = a.x[i] * b.y[i] - a.y[i] * b.x[i];
    const float m = store_unit(out, i, x, y, z);
    // The length is that of the raw cross product, taken before TINY is added; a null store skips
    // it.
    if (mag != nullptr) mag[i] = m;
  }
}

void vdiff(VecSlab out, ConstVecSlab a, ConstVecSlab b, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    out.x[i] = a.x[i] - b.x[i];
    out.y[i] = a.y[i] - b.y[i];
    out.z[i] = a.z[i] - b.z[i];
  }
}

// Coincident points give the zero vector, not a unit one, so a caller that needs a direction has
// to allow for that.
void vdiff_unit(VecSlab out, ConstVecSlab a, ConstVecSlab b, int32_t n) {
  for (int32_t i = 0; i < n; ++i) store_unit(out, i, a.x[i] - b.x[i], a.y[i] - b.y[i], a.z[i] - b.z[i]);
}

void vnormalise(VecSlab v, float* mag, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const float m = store_unit(v, i, v.x[i], v.y[i], v.z[i]);
    if (mag != nullptr) mag[i] = m;
  }
}

// For unit vectors (A x B) x (A + B) equals (1 + A.B)(B - A), so it has the direction of B - A
// without subtracting two nearly equal vectors. With A = (1,0,0) and B = (0,1,0) the cross product
// is (0,0,1), the sum (1,1,0), d = (-1,1,0), and the result about (-0.707, 0.707, 0). Parallel or
// exactly opposite inputs make the cross product zero and so give a zero vector.
void vbisect(VecSlab out, ConstVecSlab a, ConstVecSlab b, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const float cx = a.y[i] * b.z[i] - a.z[i] * b.y[i];
    const float cy = a.z[i] * b.x[i] - a.x[i] * b.z[i];
    const float cz = a.x[i] * b.y[i] - a.y[i] * b.x[i];
    const float sx = a.x[i] + b.x[i], sy = a.y[i] + b.y[i], sz = a.z[i] + b.z[i];
    float dx = cy * sz - cz * sy, dy = cz * sx - cx * sz, dz = cx * sy - cy * sx;
    // Each component is floored by itself before normalising, because the division would otherwise
    // blow rounding noise up to a full-size direction. If all three fall below the floor the
    // result is zero.
    if (std::fabs(dx) < BISECTOR_FLOOR) dx = 0.0f;
    if (std::fabs(dy) < BISECTOR_FLOOR) dy = 0.0f;
    if (std::fabs(dz) < BISECTOR_FLOOR) dz = 0.0f;
    store_unit(out, i, dx, dy, dz);
  }
}

void quad_normal(VecSlab out, ConstVecSlab p0, ConstVecSlab p1, ConstVecSlab p2, ConstVecSlab p3,
                 int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const float u[3] = {p1.x[i] - p0.x[i], p1.y[i] - p0.y[i], p1.z[i] - p0.z[i]};
    const float v[3] = {p2.x[i] - p0.x[i], p2.y[i] - p0.y[i], p2.z[i] - p0.z[i]};
    const float w[3] = {p3.x[i] - p0.x[i], p3.y[i] - p0.y[i], p3.z[i] - p0.z[i]};
    // The quadrilateral is split along the diagonal P0-P2 into triangles P0 P1 P2 and P0 P2 P3,
    // both taken in the same turning sense so that their normals add for a convex face.
    float na[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    float nb[3] = {v[1] * w[2] - v[2] * w[1], v[2] * w[0] - v[0] * w[2], v[0] * w[1] - v[1] * w[0]};
    const float la = std::sqrt(na[0] * na[0] + na[1] * na[1] + na[2] * na[2]) + TINY;
    const float lb = std::sqrt(nb[0] * nb[0] + nb[1] * nb[1] + nb[2] * nb[2]) + TINY;
    // Each triangle normal is scaled to unit length first, so both weigh the same whatever their
    // areas. When P3 coincides with P2 the second normal is zero and the first alone sets the
    // direction.
    store_unit(out, i, na[0] / la + nb[0] / lb, na[1] / la + nb[1] / lb, na[2] / la + nb[2] / lb);
  }
}

void chord(float* v, float sign, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    // Rounding can push the cosine of two unit vectors just past 1, where acos would return NaN.
    const float c = std::clamp(v[i], -1.0f, 1.0f);
    // Turns the cosine of an angle into the chord it spans on a unit circle: a cosine of 1 gives
    // 0, 0 gives 2 sin 45° = 1.414, and -1 gives 2, each times the sign.
    v[i] = sign * 2.0f * std::sin(0.5f * std::acos(c));
  }
}

void VDOTSL(int32_t OUT, int32_t A1, int32_t A2, int32_t A3, int32_t B1, int32_t B2, int32_t B3) {
  vdot(&F[OUT + 1], at(A1, A2, A3), at(B1, B2, B3), NXNY);
}

void VCRSSL(int32_t O1, int32_t O2, int32_t O3, int32_t A1, int32_t A2, int32_t A3, int32_t B1,
            int32_t B2, int32_t B3) {
  vcross(out_at(O1, O2, O3), at(A1, A2, A3), at(B1, B2, B3), NXNY);
}

void VCRSUN(int32_t O1, int32_t O2, int32_t O3, int32_t A1, int32_t A2, int32_t A3, int32_t B1,
            int32_t B2, int32_t B3, int32_t MAG) {
  // The length is stored on every call here, so MAG must be a real location; 0 does not mean "not
  // wanted", it would write from F(1) onwards.
  vcross_unit(out_at(O1, O2, O3), at(A1, A2, A3), at(B1, B2, B3), &F[MAG + 1], NXNY);
}

void VDIFSL(int32_t O1, int32_t O2, int32_t O3, int32_t A1, int32_t A2, int32_t A3, int32_t B1,
            int32_t B2, int32_t B3) {
  vdiff(out_at(O1, O2, O3), at(A1, A2, A3), at(B1, B2, B3), NXNY);
}

void VUNDIF(int32_t O1, int32_t O2, int32_t O3, int32_t A1, int32_t A2, int32_t A3, int32_t B1,
            int32_t B2, int32_t B3) {
  vdiff_unit(out_at(O1, O2, O3), at(A1, A2, A3), at(B1, B2, B3), NXNY);
}

void VNORMS(int32_t V1, int32_t V2, int32_t V3, int32_t MAG) {
  vnormalise(out_at(V1, V2, V3), &F[MAG + 1], NXNY);
}

void VBISPN(int32_t O1, int32_t O2, int32_t O3, int32_t A1, int32_t A2, int32_t A3, int32_t B1,
            int32_t B2, int32_t B3) {
  vbisect(out_at(O1, O2, O3), at(A1, A2, A3), at(B1, B2, B3), NXNY);
}

void QNORML(int32_t O1, int32_t O2, int32_t O3, const int32_t P0[3], const int32_t P1[3],
            const int32_t P2[3], const int32_t P3[3]) {
  quad_normal(out_at(O1, O2, O3), at(P0[0], P0[1], P0[2]), at(P1[0], P1[1], P1[2]),
              at(P2[0], P2[1], P2[2]), at(P3[0], P3[1], P3[2]), NXNY);
}

void CHORD2(int32_t L, bool LPRINT) {
  const int32_t l = L < 0 ? -L : L;
  // This runs over NXNYST cells, whereas the other location forms above use NXNY.
  chord(&F[l + 1], L < 0 ? -1.0f : 1.0f, NXNYST);
  if (LPRINT) PRSLBT(l, "2sin");
}

void DHFACE(float* out, const float* area, const float* const p1[3], const float* const p2[3],
            const float* const p3[3], const float* const p4[3], ConstVecSlab q) {
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      // Corner columns hold NY + 1 points against NY cells, so the corner index gains one for each
      // column passed. With NY = 3, the first cell of column 2 has i = 3 and k = 4.
      const int32_t i = iy - 1 + (ix - 1) * NY, k = i + ix - 1;
      float p[4][3];
      for (int32_t c = 0; c < 3; ++c) {
        p[0][c] = p1[c][k], p[1][c] = p2[c][k], p[2][c] = p3[c][k], p[3][c] = p4[c][k];
      }
      const float qq[3] = {q.x[i], q.y[i], q.z[i]};
      if (area[i] >= TINY) {
        float nrm[3] = {0.0f, 0.0f, 0.0f}, cen[3];
        // Sums the cross products of the triangles at the four corners. Each is twice a triangle's
        // area and together they cover the face twice, so the sum is four times the area vector,
        // hence the factor 0.25 below. Using all four corners treats a warped face evenly.
        for (int32_t e = 0; e < 4; ++e) {
          const float* a = p[e];
          const float* b = p[(e + 1) % 4];
          const float* c = p[(e + 2) % 4];
          const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
          const float v[3] = {c[0] - b[0], c[1] - b[1], c[2] - b[2]};
          nrm[0] += u[1] * v[2] - u[2] * v[1];
          nrm[1] += u[2] * v[0] - u[0] * v[2];
          nrm[2] += u[0] * v[1] - u[1] * v[0];
        }
        float dot = 0.0f, len = 0.0f;
        for (int32_t c = 0; c < 3; ++c) {
          nrm[c] *= 0.25f;
          cen[c] = 0.25f * (p[0][c] + p[1][c] + p[2][c] + p[3][c]);
          dot += nrm[c] * (qq[c] - cen[c]);
          len += nrm[c] * nrm[c];
        }
        // The plane passes through the mean of the corners. For a unit square at z = 0 and Q at
        // (0.5, 0.5, 0.25), the normal is (0,0,1), dot is 0.25 and the width 0.5. The absolute
        // value makes the corner order and the side Q lies on irrelevant.
        out[i] = 2.0f * std::fabs(dot) / (std::sqrt(len) + TINY);
        continue;
      }
      const float d[3] = {qq[0] - p[0][0], qq[1] - p[0][1], qq[2] - p[0][2]};
      const float dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
      // This compares a squared distance with TINY: Q practically on P1 has zero width.
      if (dd < TINY) {
        out[i] = 0.0f;
        continue;
      }
      // Stands only if the loop finds no distinct corner, that is, when the face has shrunk to a
      // point.
      out[i] = 2.0f * std::sqrt(dd);
      // Tries the two neighbours of P1 before the diagonal corner P3, and the first one apart from
      // P1 fixes the line; the distance is |d x e|/|e|. With P1 = P2 = (0,0,0), P4 = (2,0,0) and Q
      // = (0,3,0), P2 is skipped, and P4 gives 2 * 6 / 2 = 6, twice the distance of 3.
      for (const int32_t other : {1, 3, 2}) {
        const float e[3] = {p[other][0] - p[0][0], p[other][1] - p[0][1], p[other][2] - p[0][2]};
        if (std::fabs(e[0]) > TINY || std::fabs(e[1]) > TINY || std::fabs(e[2]) > TINY) {
          const float x[3] = {d[1] * e[2] - d[2] * e[1], d[2] * e[0] - d[0] * e[2],
                              d[0] * e[1] - d[1] * e[0]};
          out[i] = 2.0f * std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]) /
                   std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
          break;
        }
      }
    }
  }
}

void shift_north(float* t, const float* a, int32_t nx, int32_t ny) {
  const int32_t n = nx * ny;
  // Moves the whole slab as one block, with memmove because target and source may overlap. Each
  // column's last row then holds the next column's first value, which the loop below must clear:
  // for nx = 2, ny = 3, the values 1 to 6 become 2,3,0,5,6,0.
  if (n > 1) std::memmove(t, a + 1, static_cast<size_t>(n - 1) * sizeof(float));
  for (int32_t ix = 1; ix <= nx; ++ix) t[ix * ny - 1] = 0.0f;
}

void shift_south(float* t, const float* a, int32_t nx, int32_t ny) {
  const int32_t n = nx * ny;
  // The mirror case: 1 to 6 become 0,1,2,0,4,5, the loop clearing the value carried over from the
  // column before.
  if (n > 1) std::memmove(t + 1, a, static_cast<size_t>(n - 1) * sizeof(float));
  for (int32_t ix = 1; ix <= nx; ++ix) t[(ix - 1) * ny] = 0.0f;
}

void shift_east(float* t, const float* a, int32_t nx, int32_t ny) {
  // With no columns the wrap-around store below would land in front of the slab.
  if (nx < 1 || ny < 1) return;
  // The first column is kept aside: the target may be the source.
  for (int32_t iy = 0; iy < ny; ++iy) {
    const float first = a[iy];
    // Ascending order reads each column before it is overwritten when shifting in place; a row
    // 1,2,3 becomes 2,3,1.
    for (int32_t ix = 0; ix + 1 < nx; ++ix) t[iy + ix * ny] = a[iy + (ix + 1) * ny];
    t[iy + (nx - 1) * ny] = first;
  }
}

void shift_west(float* t, const float* a, int32_t nx, int32_t ny) {
  if (nx < 1 || ny < 1) return;
  for (int32_t iy = 0; iy < ny; ++iy) {
    const float last = a[iy + (nx - 1) * ny];
    // Has to run downwards: going up in place would copy the first column's value across the whole
    // row. A row 1,2,3 becomes 3,1,2.
    for (int32_t ix = nx - 1; ix > 0; --ix) t[iy + ix * ny] = a[iy + (ix - 1) * ny];
    t[iy] = last;
  }
}

void SHFTN(int32_t T, int32_t A) { shift_north(&F[T + 1], &F[A + 1], NXST, NYST); }
void SHFTS(int32_t T, int32_t A) { shift_south(&F[T + 1], &F[A + 1], NXST, NYST); }
// The wrap is made whether or not the grid is cyclic in x, so the last column, or the first for
// SHFTW, is a true neighbour only in the cyclic case.
void SHFTE(int32_t T, int32_t A) { shift_east(&F[T + 1], &F[A + 1], NXST, NYST); }
void SHFTW(int32_t T, int32_t A) { shift_west(&F[T + 1], &F[A + 1], NXST, NYST); }

// The shifts run one after another, so each may be in place, but T1 must not be A2 or A3, nor T2
// be A3, or a later shift would read values already moved.
void SHFTN3(int32_t T1, int32_t A1, int32_t T2, int32_t A2, int32_t T3, int32_t A3) {
  SHFTN(T1, A1);
  SHFTN(T2, A2);
  SHFTN(T3, A3);
}

void SHFTE3(int32_t T1, int32_t A1, int32_t T2, int32_t A2, int32_t T3, int32_t A3) {
  SHFTE(T1, A1);
  SHFTE(T2, A2);
  SHFTE(T3, A3);
}

}  // namespace braxo
