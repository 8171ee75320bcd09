// Generation function of the collocated body-fitted method.
#include "gbfc/generation_term.hpp"

#include "bfc/geometry_access.hpp"
#include "gbfc/block_loops.hpp"
#include "gbfc/cell_tests.hpp"
#include "gbfc/direction_services.hpp"
#include "gbfc/gbfs_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/messages/trace.hpp"

namespace braxo {

namespace {

// The distance kept at a cell runs to its neighbour across face D. The distance on the D+1 side is
// therefore read with the index of the neighbour on that side.
float distance_at(int32_t d, int32_t N) { return F[geometry_location(gbpt.distance_item[d]) + N]; }

// The central difference of the cell weighted by the distances to its two neighbours.
float central(float phi, float plus, float minus, float hp, float hm) {
  // Each one-sided slope is weighted by the opposite distance, giving a change across the cell and
  // not a derivative. With phi=10, plus=12, minus=6, hp=1 and hm=2 it is 0.5*(1*4/2 + 2*2/1) = 3;
  // equal distances reduce it to half of plus minus minus. Both distances must be non-zero.
  return 0.5f * (hp * (phi - minus) / hm + hm * (plus - phi) / hp);
}

}  // namespace

// The flags compare with the block's full extents, not its solution range. They are shared state:
// BFGENB refreshes them per slab, column and cell, before GBDIFC and the face tests read them. A
// direction one cell thick sets both.
void SLBD(int32_t I, int32_t D, int32_t B) {
  gbfs_block_boundary[D] = I == gbbl.extent[D][B];
  gbfs_block_boundary[D + 1] = I == gbbl.extent[D + 1][B];
}

float GBDIFF(int32_t LV, int32_t N, int32_t M, int32_t D, bool F1, bool F2) {
  // Leaving before any neighbour is read matters, since with both faces closed neither neighbour
  // may be used.
  if (F1 && F2) return 0.0f;
  const float phi = F[LV + M];
  const float hp = distance_at(D, N);
  if (F1) {
    const float minus = F[LV + M + gbfs_faces.offset_kp[D + 1]];
    const float hm = distance_at(D, N + gbfs_faces.offset_k[D + 1]);
    // The slope on the open side is stretched over the whole cell thickness, to match what the
    // central form returns: a difference of 4 over a distance of 2 in a cell 1.5 thick gives 3.
    return (phi - minus) * F[geometry_location(gbpt.thickness_item[D]) + N] / hm;
  }
  const float plus = F[LV + M + gbfs_faces.offset_kp[D]];
  if (F2) return (plus - phi) * F[geometry_location(gbpt.thickness_item[D]) + N] / hp;
  const float minus = F[LV + M + gbfs_faces.offset_kp[D + 1]];
  return central(phi, plus, minus, hp, distance_at(D, N + gbfs_faces.offset_k[D + 1]));
}

// Call this only for a cell with its east or west flag set by SLBD. At the west plane G stands in
// for the west neighbour and the distance across the plane comes from column NX, through P; at the
// east plane G is the east neighbour and the cell's own distance spans the plane.
float GBDIFC(int32_t LV, int32_t N, int32_t M, int32_t P, float G) {
  const float phi = F[LV + M];
  const float hp = distance_at(FACE_E, N);
  if (!gbfs_block_boundary[FACE_E])  // next to the west cyclic plane
    return central(phi, F[LV + M + gbfs_faces.offset_kp[FACE_E]], G, hp, distance_at(FACE_E, P));
  return central(phi, G, F[LV + M + gbfs_faces.offset_kp[FACE_W]], hp,
                 distance_at(FACE_E, N + gbfs_faces.offset_k[FACE_W]));
}

void BFGENB(int32_t L) {
  if (FLAG) BANNER(1, "BFGENB", 0);
  NAMSUB = "BFGENB";
  const int32_t iz = IZSTEP;
  const bool cyclic = x_cyclic_slab(iz);
  // UCRT, VCRT, WCRT; a field not stored has no derivatives.
  const int32_t field[3] = {gbpt.cartesian_item[FACE_E], gbpt.cartesian_item[FACE_N],
                            gbpt.cartesian_item[FACE_H]};
  const auto& t = gbbl.solution;
  for (int32_t b = 1; b <= gbbl.NBLK; ++b) {
    SLBD(iz, FACE_H, b);
    const bool outside = iz < t[FACE_L][b] || iz > t[FACE_H][b];
    for (int32_t ix = t[FACE_W][b]; ix <= t[FACE_E][b]; ++ix) {
      SLBD(ix, FACE_E, b);
      for (int32_t iy = t[FACE_S][b]; iy <= t[FACE_N][b]; ++iy) {
        SLBD(iy, FACE_N, b);
        // Three indices are in use: n places the result within the slab, M reads stored variables
        // and N reads geometry and the method's own stores.
        const int32_t n = iy + (ix - 1) * NY, M = gbfs_kp(ix, iy, iz), N = gbfs_k(ix, iy, iz);
        if (outside || CELBLK(M)) {
          F[L + n] = 0.0f;
          continue;
        }
        // grad[c][x]: the derivative of component c (u, v, w) along Cartesian x (0), y, z.
        float grad[3][3] = {};
        for (int32_t d : {FACE_N, FACE_E, FACE_H}) {
          // A direction with a single cell has no neighbours to difference, so it adds nothing to
          // the gradients.
          if (!gbfs_faces.active[d]) continue;
          const float B[3] = {gbpt.b_x[d] ? F[gbpt.b_x[d] + N] : 0.0f,
                              gbpt.b_y[d] ? F[gbpt.b_y[d] + N] : 0.0f,
                              gbpt.b_z[d] ? F[gbpt.b_z[d] + N] : 0.0f};
          float diff[3] = {0.0f, 0.0f, 0.0f};
          const bool at_plane = cyclic && d == FACE_E &&
                                (gbfs_block_boundary[FACE_E] || gbfs_block_boundary[FACE_W]);
          if (!at_plane) {
            // A block boundary and a blocked face are treated alike: the neighbour there is not
            // read and the difference becomes one-sided.
            const bool f1 = gbfs_block_boundary[d] || FACBLK(M, d);
            const bool f2 = gbfs_block_boundary[d + 1] || FACBLK(M, d + 1);
            for (int c = 0; c < 3; ++c)
              if (field[c]) diff[c] = GBDIFF(field[c], N, M, d, f1, f2);
          } else {
            float ghost[3];
            // The ghost column is NX+1 beyond the east plane and 0 beyond the west one; its three
            // components serve as the missing neighbour's values.
            BFUCOV(gbfs_block_boundary[FACE_E] ? NX + 1 : 0, iy, iz, ghost[0], ghost[1], ghost[2]);
            const int32_t P = gbfs_k(NX, iy, iz);
            for (int c = 0; c < 3; ++c)
              if (field[c]) diff[c] = GBDIFC(field[c], N, M, P, ghost[c]);
          }
          // The chain rule sums the index directions: with B = (10, 0, 0) and a change in u of 0.5
          // across the cell, du/dx gains 5 and the other derivatives of u gain nothing.
          for (int c = 0; c < 3; ++c)
            for (int x = 0; x < 3; ++x) grad[c][x] += B[x] * diff[c];
        }
        const float uw = grad[2][0] + grad[0][2], vw = grad[2][1] + grad[1][2],
                    uv = grad[1][0] + grad[0][1];
        // A pure shear du/dy = 3 gives 9, while du/dx = 2 with dv/dy = -2 gives 2*(4+4) = 16.
        // Being a sum of squares, the result cannot be negative.
        F[L + n] = uw * uw + vw * vw + uv * uv +
                   2.0f * (grad[2][2] * grad[2][2] + grad[1][1] * grad[1][1] +
                           grad[0][0] * grad[0][0]);
      }
    }
  }
  NAMSUB = "bfgenb";
  if (FLAG) BANNER(2, "BFGENB", 0);
}

}  // namespace braxo
