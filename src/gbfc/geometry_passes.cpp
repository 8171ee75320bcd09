// The geometry passes ADCDIS, ADCDIR and ADARC of the collocated body-fitted method: centres,
// areas, thicknesses, node distances, weights and the averaged directions.
#include "gbfc/geometry_passes.hpp"

#include <cmath>
#include <string>

#include "bfc/geometry_access.hpp"
#include "util/misc/system_routines.hpp"
#include "control/run_state.hpp"
#include "gbfc/block_loops.hpp"
#include "gbfc/cell_tests.hpp"
#include "gbfc/cyclic_frames.hpp"
#include "gbfc/direction_services.hpp"
#include "gbfc/gbfs_stops.hpp"
#include "gbfc/gbfs_words.hpp"
#include "gbfc/geometry_primitives.hpp"
#include "gbfc/link_copies.hpp"
#include "multiblock/vector_frames.hpp"
#include "util/messages/trace.hpp"

namespace braxo {

namespace {

void trace(int32_t mode, const char* name) {
  if (FLAG) BANNER(mode, name, 0);
}
int32_t item_at(int32_t item) { return geometry_location(item); }
// Location 0 means the store was not made, so the value is dropped and callers need no test of
// their own.
void put(int32_t l0, int64_t k, float v) {
  if (l0) F[l0 + k] = v;
}
void clear(int32_t l0) {
  if (!l0) return;
  for (int64_t i = 1; i <= static_cast<int64_t>(NXNYNZ); ++i) F[l0 + i] = 0.0f;
}
float length(const float* v) { return VLEN3(v[0], v[1], v[2]); }

// Only the x direction can be cyclic here. Where this holds, the last cell of a row still has a
// neighbour to the east, and the passes below must not treat it as an end cell.
bool x_cyclic_east(int32_t d, int32_t iz) { return d == FACE_E && x_cyclic_slab(iz); }

// Turns item numbers into locations for LNKDIR, keeping 0 for an item that is absent.
FaceLocations item_table(const std::array<int32_t, 7>& items) {
  FaceLocations t{};
  for (int k = 1; k <= 6; ++k) t[k] = items[k] ? item_at(items[k]) : 0;
  return t;
}

// ---- ADCDIS stages ----

void cell_centres() {
  over_block_cells(BlockRange::Solution, [](int32_t, int32_t ix, int32_t iy, int32_t iz) {
    float p[3];
    BFCCTR(ix, iy, iz, p[0], p[1], p[2]);
    const int32_t k = gbfs_k(ix, iy, iz);
    put(gbpt.xp, k, p[0]);
    put(gbpt.yp, k, p[1]);
    put(gbpt.zp, k, p[2]);
  });
}

// The thickness is the sum of the centre's distances to the planes of the two opposite faces, each
// measured along that face's normal: 0.3 to one and 0.5 to the other give 0.8.
void areas_and_thicknesses() {
  for (int32_t d : {FACE_N, FACE_E, FACE_H}) {
    const int32_t thick = item_at(gbpt.thickness_item[d]);
    if (!thick) continue;
    const int32_t area_d = item_at(gbpt.area_item[d]), area_o = item_at(gbpt.area_item[d + 1]);
    // The loop covers solution cells only, so clearing first leaves zeros, not old values, in the
    // other cells until the link copies fill those of linked faces.
    clear(thick);
    clear(area_d);
    clear(area_o);
    over_block_cells(BlockRange::Solution, [&](int32_t, int32_t ix, int32_t iy, int32_t iz) {
      const int32_t k = gbfs_k(ix, iy, iz);
      float p[3], n[3], a;
      BFCCTR(ix, iy, iz, p[0], p[1], p[2]);  // the corners stay loaded for both faces
      loaded_face_normal(d, n, a);
      put(area_d, k, a);
      // Corner 7 lies on the north, east and high faces alike, and corner 1 on the south, west and
      // low ones, so one corner of each serves every direction as a point in the face's plane.
      const float* c7 = gbfs_corners[7];
      const float h1 = DOT3(n[0], n[1], n[2], p[0] - c7[0], p[1] - c7[1], p[2] - c7[2]);
      loaded_face_normal(d + 1, n, a);
      put(area_o, k, a);
      const float* c1 = gbfs_corners[1];
      const float h2 = DOT3(n[0], n[1], n[2], p[0] - c1[0], p[1] - c1[1], p[2] - c1[2]);
      put(thick, k, std::fabs(h1) + std::fabs(h2));
    });
  }
}

void node_distances() {
  for (int32_t d : {FACE_N, FACE_E, FACE_H}) {
    const int32_t dist = item_at(gbpt.distance_item[d]);
    if (!dist) continue;
    clear(dist);
    // The full extents are used so that the layers at linked faces get distances too; their
    // centres and thicknesses must already have been copied.
    over_block_cells(BlockRange::Extents, [&](int32_t b, int32_t ix, int32_t iy, int32_t iz) {
      const int32_t k = gbfs_k(ix, iy, iz);
      // The last cell of a block has no neighbour across the face and takes its distance from
      // BFDPF, unless the row is cyclic, where the vector crosses the plane.
      if (x_cyclic_east(d, iz) || !last_along(BlockRange::Extents, b, d, ix, iy, iz)) {
        float v[3];
        BFPNVC(ix, iy, iz, k, d, v[0], v[1], v[2]);
        F[dist + k] = length(v);
      } else {
        F[dist + k] = BFDPF(ix, iy, iz, k, d);
      }
    });
  }
}

// Each weight belongs to the cell that holds it, and the two at a face add up to 1. With the face
// 1 from this centre and 3 from the neighbour's, this cell gets 3/4 and the neighbour 1/4, so the
// nearer one counts more.
void interpolation_weights() {
  if (!gbfs.lsg[5]) return;
  for (int32_t d : {FACE_N, FACE_E, FACE_H}) {
    const int32_t wd = gbpt.weight[d], wo = gbpt.weight[d + 1];
    if (!wd) continue;
    over_block_cells(BlockRange::Solution, [&](int32_t b, int32_t ix, int32_t iy, int32_t iz) {
      const int32_t k = gbfs_k(ix, iy, iz);
      const bool cyclic = x_cyclic_east(d, iz);
      if (last_along(BlockRange::Solution, b, d, ix, iy, iz) && !cyclic) {
        // With no neighbour to share with, the face takes the cell's own value entirely.
        F[wd + k] = 1.0f;
        return;
      }
      const float dp = BFPFDS(ix, iy, iz, d);
      int32_t nx = ix + gbfs_faces.shift_x[d];
      const int32_t ny = iy + gbfs_faces.shift_y[d], nz = iz + gbfs_faces.shift_z[d];
      const float dn = BFPFDS(nx, ny, nz, d + 1);
      // Written as a negated test so that a NaN distance also stops the run, before the division.
      if (!(dp + dn > 0.0f))
        gbfs_stop({"GBFS geometry: the node distances at a face of the cell",
                   gbfs_cell_text(ix, iy, iz) + " add up to zero (ADCDIS)."});
      F[wd + k] = dn / (dp + dn);
      if (nx == NX + 1) nx = 1;  // the ghost's weight is kept at column 1 of the row
      if (wo) F[wo + gbfs_k(nx, ny, nz)] = dp / (dp + dn);
    });
  }
}

// ---- ADCDIR stages ----

bool thermal_open(int32_t k, int32_t f) {
  // The face flags are bits packed in a word of the real array, hence the integer reading. Without
  // the CLFN store each face counts as closed, and directions then end at face centres.
  return gbst.CLFN != 0 && BITTST(word_int(static_cast<int64_t>(gbst.CLFN) + k), clfn_thermal_face(f));
}

// Does not return, so code after a call may rely on the tested quantity being usable.
void degenerate_cell(int32_t ix, int32_t iy, int32_t iz, const char* what) {
  gbfs_stop({std::string("GBFS geometry: ") + what + " of the cell",
             gbfs_cell_text(ix, iy, iz) + " (ADCDIR): degenerate or left-handed cell."});
}

// End points of direction d by the face-centre interpolation (LSG(5)).
void weighted_direction(int32_t ix, int32_t iy, int32_t iz, int32_t k, int32_t d, float* c) {
  float q[2][3];
  float p[3];
  BFCENT(ix, iy, iz, k, p[0], p[1], p[2]);
  const int32_t faces[2] = {d + 1, d};
  for (int s = 0; s < 2; ++s) {
    const int32_t f = faces[s];
    float fc[3] = {0.0f, 0.0f, 0.0f};
    BFFCTR(ix, iy, iz, f, fc[0], fc[1], fc[2]);
    // Across a closed face the neighbour's centre must not shape the direction, so the face centre
    // itself is the end point.
    if (!thermal_open(k, f)) {
      for (int i = 0; i < 3; ++i) q[s][i] = fc[i];
      continue;
    }
    float n[3];
    BFCENT(ix + gbfs_faces.shift_x[f], iy + gbfs_faces.shift_y[f], iz + gbfs_faces.shift_z[f],
           k + gbfs_faces.offset_k[f], n[0], n[1], n[2]);
    const float ln = VLEN3(n[0] - fc[0], n[1] - fc[1], n[2] - fc[2]);
    const float lp = VLEN3(p[0] - fc[0], p[1] - fc[1], p[2] - fc[2]);
    if (!(lp + ln > 0.0f)) degenerate_cell(ix, iy, iz, "a node distance");
    // Each centre is weighted by the other's distance to the face centre: with lp=1 and ln=3 the
    // point is (n + 3p)/4, a quarter of the way from P to its neighbour.
    for (int i = 0; i < 3; ++i) q[s][i] = (lp * n[i] + ln * p[i]) / (lp + ln);
  }
  for (int i = 0; i < 3; ++i) c[i] = q[1][i] - q[0][i];
}

// The mean of the two centre-to-centre vectors, each scaled by the other's length.
void averaged_direction(int32_t ix, int32_t iy, int32_t iz, int32_t k, int32_t d, float* c) {
  float p[3], v[2][3];
  BFCENT(ix, iy, iz, k, p[0], p[1], p[2]);
  const int32_t faces[2] = {d + 1, d};
  for (int s = 0; s < 2; ++s) {
    const int32_t f = faces[s];
    if (thermal_open(k, f)) {
      BFPNVC(ix, iy, iz, k, f, v[s][0], v[s][1], v[s][2]);
    } else {
      float fc[3] = {0.0f, 0.0f, 0.0f};
      BFFCTR(ix, iy, iz, f, fc[0], fc[1], fc[2]);
      const float sign = s == 0 ? 1.0f : -1.0f;  // 2 (P - F_{d+1}), 2 (F_d - P)
      // The distance from centre to face is doubled to stand for a full centre-to-centre step, as
      // if a mirrored cell lay beyond the closed face.
      for (int i = 0; i < 3; ++i) v[s][i] = 2.0f * sign * (p[i] - fc[i]);
    }
  }
  const float l0 = length(v[0]), l1 = length(v[1]);
  // Both lengths are divisors below, so neither may be zero; NaN fails the test as well.
  if (!(l0 > 0.0f) || !(l1 > 0.0f)) degenerate_cell(ix, iy, iz, "a direction vector of no length");
  for (int i = 0; i < 3; ++i) c[i] = 0.5f * (l1 / l0 * v[0][i] + l0 / l1 * v[1][i]);
}

}  // namespace

// The order matters: centres come first and are copied across links, then areas and thicknesses
// likewise, and only then the distances and weights that look at neighbouring cells.
void ADCDIS() {
  trace(1, "ADCDIS");
  cell_centres();
  if (gbfs.GBLINK) LNKXYZ();
  areas_and_thicknesses();
  if (gbfs.GBLINK) {
    LNKDIR(item_table(gbpt.area_item));
    LNKDIR(item_table(gbpt.thickness_item));
  }
  node_distances();
  interpolation_weights();
  trace(2, "ADCDIS");
}

// Direction vectors are stored first, then the volume is formed from the cell's base vectors. Any
// cell failing a length or volume test ends the run, so later passes can divide by these values.
void ADCDIR() {
  trace(1, "ADCDIR");
  over_block_cells(BlockRange::Solution, [](int32_t, int32_t ix, int32_t iy, int32_t iz) {
    const int32_t k = gbfs_k(ix, iy, iz);
    for (int32_t d : {FACE_N, FACE_E, FACE_H}) {
      float c[3];
      if (gbfs.lsg[5]) weighted_direction(ix, iy, iz, k, d, c);
      else averaged_direction(ix, iy, iz, k, d, c);
      if (!(length(c) > 0.0f)) degenerate_cell(ix, iy, iz, "a direction vector of no length");
      put(gbpt.dir_x[d], k, c[0]);
      put(gbpt.dir_y[d], k, c[1]);
      put(gbpt.dir_z[d], k, c[2]);
    }
    BFBASV(ix, iy, iz);
    const float* b = &gbfs_base[0][0];
    float jk[3];
    CROSS3(b[3], b[4], b[5], b[6], b[7], b[8], jk[0], jk[1], jk[2]);
    // The volume is the triple product CI . (CJ x CK): perpendicular vectors of lengths 2, 1 and
    // 0.5 give 1. Swapping two of them gives -1, which is how a left-handed cell is caught below.
    const float vol = DOT3(b[0], b[1], b[2], jk[0], jk[1], jk[2]);
    if (!(vol > 0.0f) || !std::isfinite(vol)) degenerate_cell(ix, iy, iz, "the volume");
    put(gbpt.volume, k, vol);
  });
  // Copies wait until the loop has ended, because a link's partner cells may belong to a block
  // handled later.
  if (gbfs.GBLINK) {
    if (gbpt.volume) LNKCPY(gbpt.volume);
    LNKVEC(gbpt.dir_x);
    LNKVEC(gbpt.dir_y);
    LNKVEC(gbpt.dir_z);
    TFCXYZ();
  }
  trace(2, "ADCDIR");
}

// Run this after ADCDIR. The first loop stores area vectors and contravariant vectors; the second
// needs those area vectors to project each face's area on the line between the centres.
void ADARC() {
  trace(1, "ADARC");
  over_block_cells(BlockRange::Extents, [](int32_t, int32_t ix, int32_t iy, int32_t iz) {
    const int32_t k = gbfs_k(ix, iy, iz);
    BFCRNR(ix, iy, iz);  // BFCNTV below reads the direction vectors, not the corners
    for (int32_t d : {FACE_N, FACE_E, FACE_H}) {
      if (!gbfs_faces.active[d]) continue;
      float n[3], a, b[3] = {0.0f, 0.0f, 0.0f};
      loaded_face_normal(d, n, a);
      put(gbpt.a_x[d], k, a * n[0]);
      put(gbpt.a_y[d], k, a * n[1]);
      put(gbpt.a_z[d], k, a * n[2]);
      BFCNTV(ix, iy, iz, d, b[0], b[1], b[2]);
      put(gbpt.b_x[d], k, b[0]);
      put(gbpt.b_y[d], k, b[1]);
      put(gbpt.b_z[d], k, b[2]);
    }
  });
  for (int32_t d : {FACE_N, FACE_E, FACE_H}) {
    const int32_t proj = item_at(gbpt.projected_item[d]);
    // The x component's location stands for all three: without it the area vectors were dropped by
    // put and cannot be read back.
    if (!proj || !gbpt.a_x[d]) continue;
    over_block_cells(BlockRange::Extents, [&](int32_t b, int32_t ix, int32_t iy, int32_t iz) {
      const int32_t k = gbfs_k(ix, iy, iz);
      const bool last = last_along(BlockRange::Extents, b, d, ix, iy, iz);
      // The last cell of a block is open only across a cyclic plane; elsewhere the blockage test
      // decides.
      const bool open = last ? x_cyclic_east(d, iz) : !THFBLK(gbfs_kp(ix, iy, iz), d);
      // Nothing is written for a closed face, so its entry keeps the value it had before this
      // pass.
      if (!open) return;
      float v[3];
      BFPNVC(ix, iy, iz, k, d, v[0], v[1], v[2]);
      const float av = DOT3(v[0], v[1], v[2], F[gbpt.a_x[d] + k], F[gbpt.a_y[d] + k],
                            F[gbpt.a_z[d] + k]);
      // With an area vector (2, 0, 0) and a centre vector (3, 4, 0) the projected area is 6/5 =
      // 1.2. TINY keeps the division defined when the two centres coincide.
      F[proj + k] = av / (length(v) + TINY);
    });
  }
  trace(2, "ADARC");
}

}  // namespace braxo
