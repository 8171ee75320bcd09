// Face directions and non-orthogonality coefficients.
#include "multiblock/nonorthogonal_coefficients.hpp"

#include <cmath>
#include <cstdlib>

#include "bfc/geometry_storage.hpp"
#include "multiblock/cell_geometry_kernel.hpp"
#include "multiblock/link_lookup.hpp"
#include "multiblock/multiblock_data.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/flag_bits.hpp"
#include "util/messages/trace.hpp"

namespace braxo {

namespace {

// Entry and exit trace under FLAG.
class Trace : public TraceScope {
 public:
  explicit Trace(const char* name) : TraceScope(name, FLAG) {}
};

// Edge directions of face f from the corner record: v2 = sum(plus2) - sum(minus2), likewise v3.
void edges(int32_t f, float v2[3], float v3[3]) {
  // Each row holds the corner numbers of v2, then those of v3, two added and two subtracted. For
  // face 3, v2 is corners 3 + 7 - 2 - 6 and v3 is 6 + 7 - 2 - 3. The sums need no halving because
  // UNIT3 scales them. The shared corner record must already hold the cell, so callers run XLCOR
  // first.
  static constexpr int32_t E[7][8] = {{0},
                                      {3, 7, 2, 6, 6, 7, 2, 3},
                                      {4, 8, 1, 5, 5, 8, 1, 4},
                                      {3, 7, 4, 8, 7, 8, 3, 4},
                                      {2, 6, 1, 5, 5, 6, 1, 2},
                                      {7, 8, 5, 6, 6, 7, 5, 8},
                                      {3, 4, 1, 2, 2, 3, 1, 4}};
  const int32_t* e = E[f];
  const CornerRecord& r = corner_record;
  auto diff = [&](int32_t p, int32_t q, int32_t m, int32_t n, float out[3]) {
    const float x = r.x[p] + r.x[q] - r.x[m] - r.x[n], y = r.y[p] + r.y[q] - r.y[m] - r.y[n],
                z = r.z[p] + r.z[q] - r.z[m] - r.z[n];
    UNIT3(x, y, z, out[0], out[1], out[2]);
  };
  diff(e[0], e[1], e[2], e[3], v2);
  diff(e[4], e[5], e[6], e[7], v3);
}

}  // namespace

void FLFCS(int32_t ix, int32_t iy, int32_t iz, int32_t f, float v1[3], float v2[3], float v3[3]) {
  const Trace trace("FLFCS");
  XLCOR(ix, iy, iz);
  edges(f, v2, v3);
  float a[3], b[3];
  DIRCEL(ix, iy, iz, f, a[0], a[1], a[2], false);
  // Steps to the cell across the face: face 4 of cell (5, 2, 1) leads to (4, 2, 1), face 1 to (5,
  // 3, 1).
  const int32_t jx = ix + (f == 3) - (f == 4), jy = iy + (f == 1) - (f == 2), jz = iz + (f == 5) - (f == 6);
  DIRCEL(jx, jy, jz, f, b[0], b[1], b[2], true);
  // Adding two unit vectors before scaling gives both cells equal weight, whatever their sizes.
  UNIT3(a[0] + b[0], a[1] + b[1], a[2] + b[2], v1[0], v1[1], v1[2]);
}

void FLFCL(int32_t ix, int32_t iy, int32_t iz, int32_t f, float v1[3], float v2[3], float v3[3]) {
  const Trace trace("FLFCL");
  XLCOR(ix, iy, iz);
  edges(f, v2, v3);
  const int32_t l = cell_index(ix, iy, iz);
  int32_t a = 0, b = 0;
  LNKAB(f, l, a, b);
  float nb[3] = {0.0f, 0.0f, 0.0f};
  int32_t count = 0;
  for_far_cells(a, b, [&](int32_t x, int32_t y, int32_t z, int32_t) {
    float d[3];
    DIRCEL(x, y, z, f, d[0], d[1], d[2], true);
    for (int32_t m = 0; m < 3; ++m) nb[m] += d[m];
    ++count;
  });
  // The far directions are averaged before the cell's own is added; with four far cells a plain
  // sum could outweigh it four to one. The link list must yield at least one far cell, since the
  // count is the divisor.
  for (float& v : nb) v /= static_cast<float>(count);
  float own[3];
  DIRCEL(ix, iy, iz, f, own[0], own[1], own[2], true);
  UNIT3(own[0] + nb[0], own[1] + nb[1], own[2] + nb[2], v1[0], v1[1], v1[2]);
}

// Inverts the symmetric matrix of dot products with rows (1, a, c), (a, 1, b), (c, b, 1) and
// applies it to the right-hand side. On an orthogonal grid with r1 = r2 = 0 the face's own
// component is 1 and the others 0. With a = 0.5, b = c = 0, face 3 and no fluxes, det is 0.75 and
// the components are 1.333, -0.667 and 0.
void CFNRT(int32_t l, float a, float b, float c, int32_t f, float r1, float r2) {
  const Trace trace("CFNRT");
  const float det = 1.0f - a * a - b * b - c * c + 2.0f * a * b * c;
  // Dependent directions span no basis: no coefficients rather than infinite ones.
  const float d = std::fabs(det) > 1.0e-12f ? 1.0f / det : 0.0f;
  const float m[3][3] = {{(1.0f - b * b) * d, (b * c - a) * d, (a * b - c) * d},
                         {(b * c - a) * d, (1.0f - c * c) * d, (a * c - b) * d},
                         {(a * b - c) * d, (a * c - b) * d, (1.0f - a * a) * d}};
  // The face's own slot gets 1, and r1 and r2 fill the other two in slot order: (1, r1, r2) for
  // face 3, (r1, 1, r2) for face 1, (r1, r2, 1) for face 5.
  const float v[3] = {f == 3 ? 1.0f : r1, f == 3 ? r1 : f == 1 ? 1.0f : r2, f == 3 || f == 1 ? r2 : 1.0f};
  const int32_t direction = f == 3 ? 1 : f == 1 ? 2 : 3;
  for (int32_t k = 0; k < 3; ++k) {
    const int32_t store = CNO[direction][k + 1];
    if (store > 0) F[int64_t{store} + l] = m[k][0] * v[0] + m[k][1] * v[1] + m[k][2] * v[2];
  }
}

void UNNTCF() {
  const Trace trace("UNNTCF");
  const int32_t projected[4] = {0, L0B[APROJE], L0B[APROJN], L0B[APROJH]};
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    const bool cyclic = KZXCY > 0 && F[int64_t{KZXCY} + iz] != 0.0f;
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t l = cell_index(ix, iy, iz);
        if (LWVAC(l) || LWPOR(l)) continue;
        // Directions X, Y, Z by their faces 3, 1, 5 and slots A (0), B (1), C (2).
        struct Direction {
          int32_t face, own, second, third, projected;
        };
        // Columns are the face, its own slot, the slots that receive v2 and v3, and the index into
        // projected. Face 1 thus writes its through-direction to B and its edges to A and C.
        const Direction dirs[3] = {{3, 0, 1, 2, 1}, {1, 1, 0, 2, 2}, {5, 2, 0, 1, 3}};
        for (const Direction& dir : dirs) {
          float slot[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
          const int32_t f = dir.face;
          if (!LDIR[f]) continue;
          const int32_t jx = ix + (f == 3), jy = iy + (f == 1), jz = iz + (f == 5);
          const bool linked = CSTATP(f, l);
          // A linked face takes precedence over this test. The last IX column also counts as open
          // when its slab is cyclic.
          const bool open = (!LWBO(l, f) && !LWF0(l, f) && CELLOK(jx, jy, jz)) || (f == 3 && ix == NX && cyclic);
          if (linked) {
            FLFCL(ix, iy, iz, f, slot[dir.own], slot[dir.second], slot[dir.third]);
          } else if (open) {
            FLFCS(ix, iy, iz, f, slot[dir.own], slot[dir.second], slot[dir.third]);
          } else {
            // A closed face leaves its CNO words untouched.
            continue;
          }
          const float s_own = projected[dir.projected] > 0 ? F[int64_t{projected[dir.projected]} + l] : 0.0f;
          const int32_t other_faces[3] = {3, 1, 5};
          float flux[2] = {0.0f, 0.0f};
          int32_t n = 0;
          for (int32_t k = 0; k < 3; ++k) {
            if (k == dir.own) continue;
            if (LDIR[other_faces[k]]) flux[n] = FCFLUX(ix, iy, iz, f, slot[k][0], slot[k][1], slot[k][2]);
            // The counter advances even when the direction is inactive and its flux stays 0, so
            // that flux[0] and flux[1] keep the slot order CFNRT expects.
            ++n;
          }
          const float a = DOT3(slot[0][0], slot[0][1], slot[0][2], slot[1][0], slot[1][1], slot[1][2]);
          const float b = DOT3(slot[1][0], slot[1][1], slot[1][2], slot[2][0], slot[2][1], slot[2][2]);
          const float c = DOT3(slot[0][0], slot[0][1], slot[0][2], slot[2][0], slot[2][1], slot[2][2]);
          // Without a projected-area store s_own is 0, and the ratios become 0 instead of a
          // division by zero.
          const float r1 = s_own != 0.0f ? flux[0] / s_own : 0.0f;
          const float r2 = s_own != 0.0f ? flux[1] / s_own : 0.0f;
          CFNRT(l, a, b, c, f, r1, r2);
        }
      }
    }
  }
}

}  // namespace braxo
