// Pressure force on the F patches and the empty-space marking of the display fields.
#include "gbfc/pressure_force.hpp"

#include <algorithm>
#include <cstdlib>

#include "control/time_step_words.hpp"
#include "gbfc/block_loops.hpp"
#include "gbfc/cell_tests.hpp"
#include "gbfc/gbfs_words.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "util/messages/trace.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {

namespace {

// Totals the pressure force over the patches whose name starts with F, and marks the cells outside
// the blocks as empty. PFRC keeps its result in gbfs_force and prints it, while LUMBX overwrites
// property and porosity values in place. The two do not depend on each other.
float area_at(int32_t l0, bool on, int32_t K) { return on && l0 ? F[l0 + K] : 0.0f; }

}  // namespace

void PFRC() {
  if (FLAG) BANNER(1, "PFRC", 0);
  PressureForce f;
  const bool on_x = gbfs.lsg[11], on_y = gbfs.lsg[12], on_z = gbfs.lsg[13];
  const int32_t p1 = IPHUN[1];
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    const int32_t face = PTFACE(static_cast<int32_t>(PATW02(ip)));
    // High faces count positive, the rest negative: pressure 2 on area 3 adds 6 on an E patch and
    // -6 on a W patch.
    const float s = (face == FACE_N || face == FACE_E || face == FACE_H) ? 1.0f : -1.0f;
    if (NAMPAT[ip].view().substr(0, 1) != "F") continue;
    const PatchCells r = patch_cells(ip);
    const int32_t ax = gbpt.a_x[face], ay = gbpt.a_y[face], az = gbpt.a_z[face];
    // The loop counter is the shared IZSTEP, which is left at izl + 1, so a caller cannot rely on
    // its earlier value.
    for (IZSTEP = r.izf; IZSTEP <= r.izl; ++IZSTEP) {
      for (int32_t ix = r.ixf; ix <= r.ixl; ++ix) {
        for (int32_t iy = r.iyf; iy <= r.iyl; ++iy) {
          const int32_t kp = gbfs_kp(ix, iy, IZSTEP), k = gbfs_k(ix, iy, IZSTEP);
          if (CELBLK(kp)) continue;
          const float p = s * (p1 ? F[p1 + kp] : 0.0f);
          f.FX += p * area_at(ax, on_x, k);
          f.FY += p * area_at(ay, on_y, k);
          f.FZ += p * area_at(az, on_z, k);
        }
      }
    }
  }
  // Stored after the last patch, so the old total stays readable until then; with no F patch it
  // becomes the initial PressureForce.
  gbfs_force = f;
  recio::write_formatted(LUPRT, "(2X,I6,4(2X,E10.3),2X,'IS, TIME, Fx, Fy, Fz')",
                         {ISTEP, TIM, f.FX, f.FY, f.FZ});
}

void LUMBX() {
  if (FLAG) BANNER(1, "LUMBX", 0);
  const auto& t = gbbl.solution;
  // Both ends of the extents belong to the block. With no blocks the whole grid counts as empty.
  auto inside_a_block = [&](int32_t ix, int32_t iy, int32_t iz) {
    for (int32_t b = 1; b <= gbbl.NBLK; ++b)
      if (iz >= t[FACE_L][b] && iz <= t[FACE_H][b] && ix >= t[FACE_W][b] &&
          ix <= t[FACE_E][b] && iy >= t[FACE_S][b] && iy <= t[FACE_N][b])
        return true;
    return false;
  };
  for (int32_t iz = 1; iz <= NZ; ++iz)
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) {
        if (inside_a_block(ix, iy, iz)) continue;
        const int32_t kp = gbfs_kp(ix, iy, iz);
        if (gbpt.prps) F[gbpt.prps + kp] = VACPRP;
        if (gbpt.vpor) F[gbpt.vpor + kp] = 0.0f;
      }
}

}  // namespace braxo
