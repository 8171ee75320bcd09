// Pressure update and velocity correction of the collocated body-fitted method.
#include "gbfc/velocity_correction.hpp"

#include <cmath>

#include "gbfc/block_loops.hpp"
#include "gbfc/cell_services.hpp"
#include "gbfc/cell_tests.hpp"
#include "gbfc/cyclic_frames.hpp"
#include "gbfc/direction_services.hpp"
#include "gbfc/gbfs_words.hpp"
#include "gbfc/linear_solver.hpp"
#include "gbfc/link_copies.hpp"
#include "multiblock/vector_frames.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/work_array_guard.hpp"
#include "util/messages/trace.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {

namespace {

// The whole-field arrays here (p', increments, coefficients) are indexed with gbfs_k and the
// variables with gbfs_kp. Swapping the two reads or writes a different cell.
constexpr int32_t kDirections[3] = {FACE_N, FACE_E, FACE_H};

void trace(int32_t mode, const char* name) {
  if (FLAG) BANNER(mode, name, 0);
}

// The velocity-pressure derivative store of direction d.
int32_t derivative_store(int32_t d) {
  return d == FACE_N ? gbst.DVDP : d == FACE_E ? gbst.DUDP : gbst.DWDP;
}

struct Component {
  int32_t den = 0, ap = 0;
};
// An index other than IUC1 or IVC1 falls through to the W stores, so n must be one of the three
// Cartesian components. A zero member means that store does not exist, and DUVWDP tests for it
// before writing.
Component component_stores(int32_t n) {
  if (n == IUC1) return {gbst.UDEN, gbst.UAP};
  if (n == IVC1) return {gbst.VDEN, gbst.VAP};
  return {gbst.WDEN, gbst.WAP};
}

}  // namespace

// The sign of DTFALS(1) is ignored: -0.6 gives 0.6, while 2.5 gives 1.0. A value of 0 gives 0,
// which leaves the pressure as it was.
float pressure_relaxation() {
  const float a = std::fabs(DTFALS[1]);
  return a <= 1.0f ? a : 1.0f;
}

void STRCRO() {
  NAMSUB = "STRCRO";
  trace(1, "STRCRO");
  for (int32_t d : kDirections) {
    const int32_t saved = gbpt.saved_cartesian[d], item = gbpt.cartesian_item[d];
    if (!saved) continue;
    over_block_cells(BlockRange::Extents, [&](int32_t, int32_t ix, int32_t iy, int32_t iz) {
      // A saved store whose Cartesian item is missing is filled with 0.0, so it holds no stale
      // values.
      F[saved + gbfs_k(ix, iy, iz)] = item ? F[item + gbfs_kp(ix, iy, iz)] : 0.0f;
    });
  }
  NAMSUB = "strcro";
  trace(2, "strcro");
}

void ADSLWH(const std::array<int32_t, MAX_NPHI + 1>& iphun, int32_t LP, float factor) {
  NAMSUB = "ADSLWH";
  trace(1, "ADSLWH");
  const int32_t p = iphun[1];
  if (p) {
    over_block_cells(BlockRange::Extents, [&](int32_t, int32_t ix, int32_t iy, int32_t iz) {
      F[p + gbfs_kp(ix, iy, iz)] += factor * F[LP + gbfs_k(ix, iy, iz)];
    });
    // The exchange comes after the loop so that it passes on the updated pressure.
    if (gbfs.GBLINK) BFFLVS(p);
  }
  NAMSUB = "adslwh";
  trace(2, "adslwh");
}

void BFVCOR(int32_t LP) {
  NAMSUB = "BFVCOR";
  trace(1, "BFVCOR");
  CHKF1(1, "bfvcor");
  // Only the pressure is relaxed. The faces below use the full p' difference, which is why ADSLWH
  // leaves LP unscaled.
  ADSLWH(IPHUN, LP, pressure_relaxation());
  CHKF1(2, "bfvcor");
  for (int32_t d : kDirections) {
    const int32_t var = gbpt.grid_velocity[d];
    const int32_t lu = var ? IPHUN[var] : 0;
    if (!lu) continue;
    CHKF1(d, "bfvcor");
    const int32_t dp = derivative_store(d);
    const int32_t corr = gbfs.lsg[9] ? gbpt.velocity_correction[d] : 0;
    // Closed faces are skipped in the loop below, so without this clearing ADCRR would average
    // corrections from an earlier call.
    if (corr) ZERON(corr, NX * NY * NZ);
    int32_t last_block = 0;
    over_block_cells(BlockRange::Extents, [&](int32_t b, int32_t ix, int32_t iy, int32_t iz) {
      if (b != last_block) {
        CHKF1(b, "bfvcor");
        last_block = b;
      }
      const int32_t K = gbfs_k(ix, iy, iz);
      if (!CLFOPN(K, d)) return;
      const int32_t N = BFNBPM(K, CLFCYC(K, d), d);
      // A higher p' in the neighbour than in the cell lowers the face velocity when the derivative
      // is positive: 0.2 with p' of 3 there and 1 here gives -0.4. A missing derivative store
      // gives no correction.
      const float c = -(dp ? F[dp + K] : 0.0f) * (F[LP + N] - F[LP + K]);
      F[lu + gbfs_kp(ix, iy, iz)] += c;
      if (corr) F[corr + K] = c;
    });
  }
  // ADCRR reads the corrections of all three directions at once, so it has to wait for the end of
  // the direction loop.
  if (gbfs.lsg[9]) ADCRR();
  CHKF1(22, "bfvcor");
  // Both uses of p' are over by now; clearing it earlier would lose the face corrections.
  ZERON(LP, NX * NY * NZ);
  CHKF1(23, "bfvcor");
  NAMSUB = "bfvcor";
  trace(2, "bfvcor");
}

// Works in three steps per flow cell: average the face corrections to the cell centre, recombine
// them into one vector through the base vectors, then add that vector's components, relaxed by
// GBRLX1, to the Cartesian fields.
void ADCRR() {
  NAMSUB = "ADCRR";
  trace(1, "ADCRR");
  const float alpha = gbfs.GBRLX1;
  over_block_cells(BlockRange::Extents, [&](int32_t b, int32_t ix, int32_t iy, int32_t iz) {
    const int32_t K = gbfs_k(ix, iy, iz), KP = gbfs_kp(ix, iy, iz);
    if (!CLFFLO(K)) return;
    float c[7] = {};
    float e[7][3] = {};
    for (int32_t d : kDirections) {
      const int32_t corr = gbpt.velocity_correction[d];
      if (!gbfs_faces.active[d] || !corr) continue;
      const int32_t idx = d == FACE_N ? iy : d == FACE_E ? ix : iz;
      // Direction d+1 is the opposite side of d, so this averages the cell's two faces: 0.4 and
      // 0.2 give 0.3. At the block's bound the second face has no entry and counts as zero, so 0.4
      // gives 0.2.
      const float m = idx != gbbl.extent[d + 1][b]
                          ? 0.5f * (F[corr + K] + F[corr + K + gbfs_faces.offset_k[d + 1]])
                          : 0.5f * F[corr + K];
      BFUDV(K, d, e[d][0], e[d][1], e[d][2]);
      const float bd[3] = {gbpt.b_x[d] ? F[gbpt.b_x[d] + K] : 0.0f,
                           gbpt.b_y[d] ? F[gbpt.b_y[d] + K] : 0.0f,
                           gbpt.b_z[d] ? F[gbpt.b_z[d] + K] : 0.0f};
      c[d] = m * DOT3(e[d][0], e[d][1], e[d][2], bd[0], bd[1], bd[2]);
    }
    // Fills gbfs_base for this cell, so it must come before the sum below. The base vectors are
    // ordered E, N, H, unlike kDirections.
    BFBASV(ix, iy, iz);
    float v[3];
    for (int x = 0; x < 3; ++x)
      v[x] = c[FACE_E] * gbfs_base[0][x] + c[FACE_N] * gbfs_base[1][x] + c[FACE_H] * gbfs_base[2][x];
    for (int32_t d : kDirections) {
      const int32_t l = gbpt.cartesian_field[d];
      if (!gbfs_faces.active[d] || !l) continue;
      const int32_t x = d == FACE_E ? 0 : d == FACE_N ? 1 : 2;
      // With LSG(2) on, the increment is the projection of v on the direction vector of d;
      // otherwise it is the plain x, y or z component.
      F[l + KP] += alpha * (gbfs.lsg[2] ? DOT3(e[d][0], e[d][1], e[d][2], v[0], v[1], v[2]) : v[x]);
    }
  });
  NAMSUB = "adcrr";
  trace(2, "adcrr");
}

void DUVWDP(int32_t n, int32_t LD) {
  NAMSUB = "DUVWDP";
  trace(1, "DUVWDP");
  const Component s = component_stores(n);
  const bool relaxed = !gbfs.lsg[1];
  const float f = 1.0f - gbfs.GBRLX1;
  const int32_t cells = NX * NY * NZ;
  // Blocked cells are not given a value for this store in the loop, so the zero they need comes
  // from here.
  if (relaxed && s.ap) ZERON(s.ap, cells);
  const int32_t l = IPHUN[n];
  const float* a = F + gbls.DIAG;
  over_block_cells(BlockRange::Solution, [&](int32_t, int32_t ix, int32_t iy, int32_t iz) {
    const int32_t K = gbfs_k(ix, iy, iz), KP = gbfs_kp(ix, iy, iz);
    if (CLFFLO(K)) {
      if (l) F[l + KP] += F[LD + K];
      if (s.den) F[s.den + K] = 1.0f / a[K];
      // The slab solver's AP is a slab store: its cell is the slab index of K.
      const float ap = KAP ? F[KAP + iy + (ix - 1) * NY] : 0.0f;
      // With GBRLX1 = 0.7, a = 10 and AP = 2 this is 1 / (0.3 * 10 + 2) = 0.2.
      if (relaxed && s.ap) F[s.ap + K] = 1.0f / (f * a[K] + ap);
    } else {
      if (l) F[l + KP] = 0.0f;
      if (s.den) F[s.den + K] = 0.0f;
    }
  });
  ZERON(LD, cells);
  // The copies between linked blocks follow the loop because they must carry the new velocities
  // and coefficients, not those of the previous solve.
  if (gbfs.GBLINK) {
    if (s.den) LNKCPY(s.den);
    if (l) BFFLVS(l);
    if (!gbfs.lsg[2]) TCRVEL();
    if (relaxed && s.ap) LNKCPY(s.ap);
  }
  NAMSUB = "duvwdp";
  trace(2, "duvwdp");
}

}  // namespace braxo
