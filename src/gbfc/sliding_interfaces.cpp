// Turning blocks behind sliding block links: the step angle and grid velocities, the per-step map
// shift and the rotation of the block's corners and Cartesian velocities.
#include "gbfc/sliding_interfaces.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bfc/geometry_access.hpp"
#include "bfc/geometry_storage.hpp"
#include "control/time_step_words.hpp"
#include "gbfc/block_loops.hpp"
#include "gbfc/block_setup.hpp"
#include "gbfc/cell_services.hpp"
#include "gbfc/cell_tests.hpp"
#include "gbfc/cyclic_frames.hpp"
#include "gbfc/direction_services.hpp"
#include "gbfc/gbfs_stops.hpp"
#include "gbfc/gbfs_words.hpp"
#include "gbfc/geometry_primitives.hpp"
#include "gbfc/link_copies.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/messages/trace.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {

namespace {

// Only the first three characters are compared, so the rest of the name is free and several
// patches can turn in one run.
bool turning_patch(int32_t ip) { return NAMPAT[ip].view().substr(0, 3) == "MBS"; }

// The angle subtended at the z axis by the x edge of the link's first cell, and the time step
// of one such turn.
void step_angle(const LinkSide& s) {
  // The sign of RSG(2) is dropped here: it sets how long a step lasts, not which way the block
  // turns.
  gbfs.GBRSGA = std::fabs(RSG[2]);
  BFCRNR(s.first_x(), s.first_y(), s.first_z());
  const float* c2 = gbfs_corners[2];
  const float* c3 = gbfs_corners[3];
  // Corner 3 alone gives the radius, so the angle is exact only when corner 2 lies at the same
  // distance from the axis.
  const float r = std::sqrt(c3[0] * c3[0] + c3[1] * c3[1]);
  const float c = std::sqrt((c3[0] - c2[0]) * (c3[0] - c2[0]) + (c3[1] - c2[1]) * (c3[1] - c2[1]));
  // A chord c at radius r subtends 2 asin(c / 2r): r = 1 and c = 0.1 give 0.10004 radians. TINY
  // avoids a zero division on the axis, and a chord longer than 2r yields a NaN, which the
  // transient test below stops.
  gbfs.SLDANG = 2.0f * std::asin(c / (2.0f * r + TINY));
  // A steady run keeps its angle but gets no new DT or TLAST, so neither stop below applies to it.
  if (STEADY) return;
  // The comparison is negated so that a NaN rate also stops the run.
  if (!(gbfs.GBRSGA > 0.0f) || !std::isfinite(gbfs.GBRSGA))
    gbfs_stop({"GBFS sliding links: the turning rate RSG(2) is " + std::to_string(RSG[2]) + ",",
               "so the time step of one cell's turn is not finite."});
  if (!std::isfinite(gbfs.SLDANG) || gbfs.SLDANG <= 0.0f)
    gbfs_stop({"GBFS sliding links: the angle of one cell of link patch " +
                   std::string(NAMPAT[s.patch].trimmed()) + " at " +
                   gbfs_cell_text(s.first_x(), s.first_y(), s.first_z()),
               "cannot be measured (no length, or a cell wider than its radius allows)."});
  // One step covers one cell: an angle of 0.1 at a rate of 2 gives DT = 0.05, and 100 steps from
  // TFIRST = 0 then end at TLAST = 5.
  DT = gbfs.SLDANG / gbfs.GBRSGA;
  TLAST = static_cast<float>(LSTEP) * DT + TFIRST;
}

// Grid velocity of face k of a turning cell: the swept volume per unit time over the face's
// projected area; a face of no area keeps its value.
void grid_velocity(int32_t store, int32_t item, int32_t ix, int32_t iy, int32_t iz, int32_t k) {
  const int32_t K = gbfs_k(ix, iy, iz);
  const float a = F[geometry_location(item) + K];
  // A zero location means the store was not made; the area test also guards the division.
  if (store && a > 0.0f) F[store + K] = BFROTF(ix, iy, iz, k) / a;
}

void turning_cell_velocities(int32_t ip) {
  const PatchCells r = patch_cells(ip);
  if (NZ > 1 && gbst.SLW1) std::fill(&F[gbst.SLW1 + 1], &F[gbst.SLW1 + 1] + NX * NY * NZ, 0.0f);
  for (int32_t iz = r.izf; iz <= r.izl; ++iz)
    for (int32_t ix = r.ixf; ix <= r.ixl; ++ix)
      for (int32_t iy = r.iyf; iy <= r.iyl; ++iy) {
        const int32_t KP = gbfs_kp(ix, iy, iz);
        if (THCBLK(KP)) continue;
        // The last column has an east face to treat only where the slab is cyclic in x. North and
        // high have no such wrap, so their last row and slab are passed over.
        if ((ix < NX && !FACBLK(KP, FACE_E)) || (ix == NX && x_cyclic_slab(iz)))
          grid_velocity(gbst.SLU1, APROJE, ix, iy, iz, FACE_E);
        if (iy < NY && !FACBLK(KP, FACE_N)) grid_velocity(gbst.SLV1, APROJN, ix, iy, iz, FACE_N);
        if (iz < NZ && !FACBLK(KP, FACE_H)) grid_velocity(gbst.SLW1, APROJH, ix, iy, iz, FACE_H);
      }
}

// One column along x of a sliding link's maps: targets move by s, the wrap column's targets go
// to the other end of the range.
void shift_maps(LinkSide& side, int32_t L) {
  const int32_t nxl = side.nxl();
  if (nxl < 1) return;
  const int32_t xf = side.first_x(), xl = xf + nxl - 1;
  // Counts from 0 at step 2, so this must not run earlier. With four columns from xf = 1, an odd L
  // wraps column 4 at step 2, column 3 at step 3, and column 4 again at step 6.
  const int32_t turns = (ISTEP - 2) % nxl;
  const bool odd = L % 2 == 1;
  const int32_t s = odd ? NY : -NY;
  const int32_t wrap = odd ? xl - turns : xf + turns;
  int64_t m = 0;
  for (int32_t k = 1; k <= side.nzl(); ++k)
    for (int32_t j = 1; j <= nxl; ++j)
      for (int32_t i = 1; i <= side.nyl(); ++i) {
        // The maps hold one word per face, y fastest, then x, then z. The count must follow that
        // order whether or not a map exists.
        ++m;
        // With nxl = 4 and NY = 10 an odd L adds 10, and its wrap column takes 30 off. Column
        // targets 1 2 3 4 thus become 2 3 4 1, then 3 4 1 2.
        const int32_t step = xf + j - 1 == wrap ? -(nxl - 1) * s : s;
        for (const int32_t map : {side.map1, side.map2})
          if (map) set_word_int(map + m, word_int(map + m) + step);
      }
}

}  // namespace

void DSLVEL() {
  if (FLAG) BANNER(1, "DSLVEL", 0);
  // The first sliding entry found at an odd L sets the one angle and time step that serve all
  // turning patches.
  for (int32_t L = 1; L <= gbbl.NMBL; L += 2) {
    if (!gblk[L].sliding) continue;
    step_angle(gblk[L]);
    break;
  }
  for (int32_t ip = 1; ip <= NUMPAT; ++ip)
    if (turning_patch(ip)) turning_cell_velocities(ip);
}

void SLILNK() {
  if (FLAG) BANNER(1, "SLILNK", 0);
  if (gbbl.NMBL == 0) return;
  for (int32_t L = 1; L <= gbbl.NMBL; ++L)
    if (gblk[L].sliding) shift_maps(gblk[L], L);
  // The corners must turn before the geometry is rebuilt from them, and the halo copies follow so
  // that they use the shifted maps.
  ROTGRD();
  GBFGEO();
  for (int32_t k = 1; k <= NSTO; ++k) {
    const int32_t n = NSTVAR(k);
    // The range test comes before IPHUN is indexed, and a zero IPHUN entry is passed over.
    if ((n < 3 || n > 5) && n >= 1 && n <= MAX_NPHI && IPHUN[n]) BFFLVS(IPHUN[n]);
  }
  if (!gbfs.lsg[2]) TCRVEL();
  CRTGBF();
}

void ROTGRD() {
  if (FLAG) BANNER(1, "ROTGRD", 0);
  const float c = std::cos(gbfs.SLDANG), s = std::sin(gbfs.SLDANG);
  const int32_t lx = L0B[XCORNR], ly = L0B[YCORNR];
  const int32_t lu = IUC1 ? IPHUN[IUC1] : 0, lv = IVC1 ? IPHUN[IVC1] : 0;
  // Patches may share corners and cells; each turns once a step.
  std::vector<char> corner_done(static_cast<size_t>(NX + 1) * (NY + 1) * (NZ + 1) + 1, 0);
  std::vector<char> cell_done(static_cast<size_t>(NX) * NY * NZ + 1, 0);
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    if (!turning_patch(ip)) continue;
    const PatchCells r = patch_cells(ip);
    // A patch has one more corner than cells in each direction, hence the + 1 on every upper
    // limit.
    for (int32_t iz = r.izf; iz <= r.izl + 1; ++iz)
      for (int32_t ix = r.ixf; ix <= r.ixl + 1; ++ix)
        for (int32_t iy = r.iyf; iy <= r.iyl + 1; ++iy) {
          const int32_t i = CRNIDX(ix, iy, iz);
          if (corner_done[static_cast<size_t>(i)]) continue;
          corner_done[static_cast<size_t>(i)] = 1;
          // Both old values are taken first, because the second line still needs the old x. A
          // quarter turn sends (1, 0) to (0, -1), which is clockwise.
          const float x = F[lx + i], y = F[ly + i];
          F[lx + i] = c * x + s * y;
          F[ly + i] = c * y - s * x;
        }
    // The velocity vector can only be turned with both components at hand; otherwise just the
    // corners move.
    if (!lu || !lv) continue;
    for (int32_t iz = r.izf; iz <= r.izl; ++iz)
      for (int32_t ix = r.ixf; ix <= r.ixl; ++ix)
        for (int32_t iy = r.iyf; iy <= r.iyl; ++iy) {
          // K marks the cell as done while KP addresses the fields; the two numberings must not be
          // mixed.
          const int32_t K = gbfs_k(ix, iy, iz);
          if (cell_done[static_cast<size_t>(K)]) continue;
          cell_done[static_cast<size_t>(K)] = 1;
          const int32_t KP = gbfs_kp(ix, iy, iz);
          const float u = F[lu + KP], v = F[lv + KP];
          F[lu + KP] = c * u + s * v;
          F[lv + KP] = c * v - s * u;
        }
  }
}

}  // namespace braxo
