// Stream function and radial velocity fields written at the last step.
#include "gbfc/stream_function.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "bfc/geometry_access.hpp"
#include "gbfc/block_loops.hpp"
#include "gbfc/cell_tests.hpp"
#include "gbfc/face_fluxes.hpp"
#include "gbfc/gbfs_words.hpp"
#include "gbfc/geometry_primitives.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/trace.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {

namespace {

// The positive face (3 I, 1 J, 5 K) that a direction letter names; 0 for any other letter.
int32_t direction_face(char c) {
  switch (c) {
    case 'X': case 'x': return FACE_E;
    case 'Y': case 'y': return FACE_N;
    case 'Z': case 'z': return FACE_H;
    default: return 0;
  }
}
// Slot of a face's index in an (ix, iy, iz) triple.
int32_t slot(int32_t face) { return face == FACE_E ? 0 : face == FACE_N ? 1 : 2; }
int32_t count_along(int32_t face) { return face == FACE_E ? NX : face == FACE_N ? NY : NZ; }

// Either both letters are capital or both are small: a name starting "Sf" is passed over. The
// first match wins and 0 means none.
int32_t stream_variable() {
  for (int32_t n = 1; n <= NPHI && n <= MAX_NPHI; ++n) {
    const std::string_view name = NAME[n].view();
    if (ISTOF(n) != 0 && IPHUN[n] && (name.substr(0, 2) == "SF" || name.substr(0, 2) == "sf"))
      return n;
  }
  return 0;
}

}  // namespace

void STRFN() {
  if (FLAG) BANNER(1, "STRFN", 0);
  const int32_t n = stream_variable();
  // With no such variable the name is empty, so both directions come out 0 and the test below also
  // covers that case.
  const std::string_view name = n ? NAME[n].view() : std::string_view{};
  const int32_t d1 = name.size() > 2 ? direction_face(name[2]) : 0;
  const int32_t d2 = name.size() > 3 ? direction_face(name[3]) : 0;
  if (d1 == 0 || d2 == 0 || d1 == d2) {
    if (FLAG) BANNER(2, "STRFN", 0);
    return;
  }
  const int32_t sf = IPHUN[n];
  // The later loops write only part of the field, so clearing it here is what leaves 0.0 in the
  // other planes and in the last cells along d1.
  for (int32_t iz = 1; iz <= NZ; ++iz)
    std::fill(&F[sf + gbfs_kp(1, 1, iz)], &F[sf + gbfs_kp(1, 1, iz)] + NX * NY, 0.0f);

  const int32_t u = IPHUN[gbpt.grid_velocity[d1]];
  const DensityStore rho_store = density_store();
  // Without a density store the factor is 1, and the sum is then one of volume fluxes.
  auto density = [&](int32_t k, int32_t kp) { return rho_store.l0 ? rho_store.at(k, kp) : 1.0f; };
  const int32_t area = geometry_location(gbpt.projected_item[d1]);
  std::array<int32_t, 3> step{};
  step[slot(d1)] = 1;
  // The face lies between cells j and j + 1, so the last index is left out; with a single cell
  // along d1 nothing is summed.
  for (int32_t j = 1; j <= count_along(d1) - 1; ++j) {
    // Each line along d2 starts again from 0, which puts the zero level at its first edge.
    float psi = 0.0f;
    for (int32_t i = 1; i <= count_along(d2); ++i) {
      std::array<int32_t, 3> c{1, 1, 1};
      c[slot(d1)] = j;
      c[slot(d2)] = i;
      const int32_t kp = gbfs_kp(c[0], c[1], c[2]), k = gbfs_k(c[0], c[1], c[2]);
      const int32_t kq = gbfs_kp(c[0] + step[0], c[1] + step[1], c[2] + step[2]);
      float f = 0.0f;
      // A face with a blocked cell on either side carries no flux, so the sum passes over it
      // unchanged.
      if (!CELBLK(kp) && !CELBLK(kq)) {
        const float vel = u ? F[u + kp] : 0.0f;
        // Upwind density: a positive velocity takes this cell's, a zero or negative one the
        // neighbour's.
        const float rho = vel > 0.0f ? density(k, kp)
                                     : density(gbfs_k(c[0] + step[0], c[1] + step[1],
                                                      c[2] + step[2]), kq);
        f = vel * (area ? F[area + k] : 0.0f) * rho;
      }
      // The cell gets the sum up to its middle, before psi moves on to its far edge: fluxes 2 and
      // 4 give cell values 1 and 4, and psi ends at 6.
      F[sf + kp] = psi + 0.5f * f;
      psi += f;
    }
  }

  // Outflow patches of the d1 face carry the value of the cell before them; a cell with index 1
  // along d1 has none and keeps its own.
  const int32_t back = gbfs_kp(1 + step[0], 1 + step[1], 1 + step[2]) - gbfs_kp(1, 1, 1);
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    if (PTFACE(PATW02(ip)) != d1) continue;
    float coef = 0.0f, val = 0.0f;
    GETCOV(ip, 1, coef, val);
    // A coefficient equal to FIXFLU counts whatever its size; other patches need more than 1.0E-4.
    if (!(coef > 1.0E-4f || coef == FIXFLU)) continue;
    const PatchCells r = patch_cells(ip);
    for (int32_t iz = r.izf; iz <= r.izl; ++iz)
      for (int32_t ix = r.ixf; ix <= r.ixl; ++ix)
        for (int32_t iy = r.iyf; iy <= r.iyl; ++iy) {
          const std::array<int32_t, 3> c{ix, iy, iz};
          if (c[slot(d1)] == 1) continue;
          const int32_t kp = gbfs_kp(ix, iy, iz);
          // Indices rise, so a patch several cells deep along d1 passes one value on: over cells 4
          // and 5, both end with the value of cell 3.
          F[sf + kp] = F[sf + kp - back];
        }
  }
  if (FLAG) BANNER(2, "STRFN", 0);
}

void SVRCM() {
  if (FLAG) BANNER(1, "SVRCM", 0);
  const int32_t n = IVARNM("VRCM");
  const int32_t vr = n ? IPHUN[n] : 0;
  if (vr == 0) {
    if (FLAG) BANNER(2, "SVRCM", 0);
    return;
  }
  const int32_t lu = gbpt.cartesian_item[FACE_E], lv = gbpt.cartesian_item[FACE_N];
  for (int32_t iz = 1; iz <= NZ; ++iz)
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t kp = gbfs_kp(ix, iy, iz);
        float x = 0.0f, y = 0.0f, z = 0.0f;
        float value = 0.0f;
        if (!CELBLK(kp)) {
          BFCCTR(ix, iy, iz, x, y, z);
          // For example x = 3, y = 4 with velocities 1 and 2 gives r = 5 and (3 + 8) / 5 = 2.2.
          const float r = std::sqrt(x * x + y * y);
          // A component that has no store counts as 0.
          const float uu = lu ? F[lu + kp] : 0.0f, vv = lv ? F[lv + kp] : 0.0f;
          // A centre on the axis has no radial direction.
          if (r > 0.0f) value = (x * uu + y * vv) / r;
        }
        F[vr + kp] = value;
      }
  if (FLAG) BANNER(2, "SVRCM", 0);
}

}  // namespace braxo
