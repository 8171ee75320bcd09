// BFCG2, the second geometry pass over one slab: unit vectors of the grid directions, their
// reciprocal basis, the metric (mass-flux) ratios, the Cartesian factors and the links.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "assembly/assembly_words.hpp"
#include "bfc/geometry_access.hpp"
#include "bfc/geometry_driver.hpp"
#include "bfc/geometry_storage.hpp"
#include "bfc/links.hpp"
#include "bfc/cell_geometry.hpp"
#include "bfc/pass_state.hpp"
#include "bfc/second_pass_symmetric.hpp"
#include "bfc/volumes.hpp"
#include "control/env/trace.hpp"
#include "rundata/blocks.hpp"
#include "util/access/flag_bits.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

namespace {

constexpr float CROSS_RATIO_LIMIT = 1000.0f;

int32_t cells() { return NXNYST; }
VecSlab e(int32_t k) { return pass_work.vec(work::E1 + 3 * k); }
VecSlab r(int32_t k) { return pass_work.vec(work::R1 + 3 * k); }
VecSlab previous_e(int32_t k) { return pass_work.vec(work::PE1 + 3 * k); }

void zero(VecSlab v) {
  std::fill(v.x, v.x + cells(), 0.0f);
  std::fill(v.y, v.y + cells(), 0.0f);
  std::fill(v.z, v.z + cells(), 0.0f);
}
void copy(VecSlab to, ConstVecSlab from) {
  const size_t bytes = static_cast<size_t>(cells()) * sizeof(float);
  std::memmove(to.x, from.x, bytes);
  std::memmove(to.y, from.y, bytes);
  std::memmove(to.z, from.z, bytes);
}
void write3(int32_t item, int32_t iz, ConstVecSlab v) {
  write_item(item, iz, v.x);
  write_item(item + 1, iz, v.y);
  write_item(item + 2, iz, v.z);
}

// Steps 2 and 3: e1, e2, e3 of the slab; a direction of one cell takes the unit normal of the
// other two on a two-dimensional grid.
void unit_vectors(int32_t iz) {
  for (int32_t k = 0; k < 3; ++k) zero(e(k));
  if (NX > 1) grid_direction_slab(e(0), 3, iz);
  if (NY > 1) grid_direction_slab(e(1), 1, iz);
  if (NZ > 1) {
    if (iz == NZ) {
      copy(e(2), previous_e(2));
    } else {
      grid_direction_slab(e(2), 5, iz);
    }
  }
  float* length = pass_work.slab(work::S3);
  if (NX == 1 && NY > 1 && NZ > 1) vcross_unit(e(0), e(1), e(2), length, cells());
  if (NY == 1 && NX > 1 && NZ > 1) vcross_unit(e(1), e(2), e(0), length, cells());
  if (NZ == 1 && NX > 1 && NY > 1) vcross_unit(e(2), e(0), e(1), length, cells());
}

// Exactly one of cells i and j (whole-field indices) is vacant, or exactly one is porous.
bool one_side_open(int64_t i, int64_t j) {
  return LWVAC(static_cast<int32_t>(i)) != LWVAC(static_cast<int32_t>(j)) ||
         LWPOR(static_cast<int32_t>(i)) != LWPOR(static_cast<int32_t>(j));
}

// Step 6: the metric ratios of the faces of one direction d (0 east, 1 north, 2 high).
void metric_ratios(int32_t d, int32_t iz) {
  static constexpr int32_t FIRST_ITEM[3] = {MFAEPE, MFANPE, MFAHPE};
  static constexpr int32_t FACE[3][4] = {{ESL, ENL, ENH, ESH}, {ENL, WNL, WNH, ENH},
                                         {ENH, WNH, WSH, ESH}};
  const VecSlab a = pass_work.vec(work::AREA);
  face_vector_area(FACE[d][0], FACE[d][1], FACE[d][2], FACE[d][3], a);
  float* ratio[3] = {pass_work.slab(work::T1), pass_work.slab(work::T1 + 1),
                     pass_work.slab(work::T1 + 2)};
  const int32_t n = cells();
  const VecSlab own = e(d);
  for (int32_t i = 0; i < n; ++i) {
    const float k = a.x[i] * own.x[i] + a.y[i] * own.y[i] + a.z[i] * own.z[i];
    for (int32_t m = 0; m < 3; ++m) {
      const VecSlab rm = r(m);
      ratio[m][i] = (a.x[i] * rm.x[i] + a.y[i] * rm.y[i] + a.z[i] * rm.z[i]) / (TINY + k);
    }
  }
  const bool last_slab = d == 2 && iz == NZ;
  const int64_t slab = int64_t{iz - 1} * NXNYST;
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy - 1 + (ix - 1) * NY;
      const bool closed = last_slab || (d == 0 && ix == NX && !XCYCLE) || (d == 1 && iy == NY);
      if (closed) {
        for (float* q : ratio) q[i] = 0.0f;
        continue;
      }
      if (d < 2 && SOLIDM && L0FACE > 0) {
        const int64_t w = slab + i + 1, across = w + (d == 0 ? NY : 1);
        if (d == 0 ? ix < NX : iy < NY) {
          if (one_side_open(w, across)) ratio[d][i] = 1.0f;
        }
      }
      if (d < 2) ratio[d][i] = std::max(ratio[d][i], 0.0f);
      for (int32_t m = 0; m < 3; ++m) {
        if (m != d) ratio[m][i] = std::clamp(ratio[m][i], -CROSS_RATIO_LIMIT, CROSS_RATIO_LIMIT);
      }
    }
  }
  for (int32_t m = 0; m < 3; ++m) write_item(FIRST_ITEM[d] + m, iz, ratio[m]);
}

// Step 8: the links of the slab.
void links(int32_t iz) {
  const bool any_ud = item_stored(UDIVYE) || item_stored(UDIVYN) || item_stored(UDIVYH);
  if (any_ud) {
    BSLINK(e(0), iz, UDIVYE, 1);
    BNLINK(e(0), iz, UDIVYE, 1);
  }
  auto stored3 = [](int32_t item) {
    return item_stored(item) || item_stored(item + 1) || item_stored(item + 2);
  };
  // Low and high links: the high link of the slab below with its vectors; the first slab has no
  // low neighbour and the last no high one, and those links are 0 or repeat the low link.
  auto vertical = [&](int32_t item, int32_t k, int32_t mode, bool high_below) {
    if (!stored3(item)) return;
    if (iz == 1) {
      write_link_slabs(item, 1, true);
    } else {
      if (high_below) BHLINK(previous_e(k), iz - 1, item, mode);
      BLLINK(e(k), iz, item, mode);
    }
  };
  vertical(UDIVZE, 0, 1, true);
  if (stored3(UDIVZE) && iz == NZ) write_link_slabs(UDIVZE, 2 * NZ, false);
  vertical(VDIVZE, 1, 1, true);
  if (stored3(VDIVZE) && iz == NZ) write_link_slabs(VDIVZE, 2 * NZ, false);
  if (stored3(VDIVXE)) {
    BWLINK(e(1), iz, VDIVXE, 1);
    BELINK(e(1), iz, VDIVXE, 1);
  }
  if (stored3(WDIVXE)) {
    if (iz < NZ) {
      BWLINK(e(2), iz, WDIVXE, 1);
      BELINK(e(2), iz, WDIVXE, 1);
    } else {
      write_link_slabs(WDIVXE, 2 * iz - 1, true);
      write_link_slabs(WDIVXE, 2 * iz, true);
    }
  }
  if (item_stored(WDIVYN)) {
    if (iz < NZ) {
      BSLINK(e(2), iz, WDIVYE, 1);
      BNLINK(e(2), iz, WDIVYE, 1);
    } else {
      write_link_slabs(WDIVYE, 2 * iz - 1, true);
      write_link_slabs(WDIVYE, 2 * iz, true);
    }
  }
  if (stored3(UCRVYE)) {
    BWLINK(e(0), iz, UCRVYE, 2);
    BELINK(e(0), iz, UCRVYE, 2);
  }
  if (stored3(VCRVXE)) {
    BSLINK(e(1), iz, VCRVXE, 2);
    BNLINK(e(1), iz, VCRVXE, 2);
  }
  if (stored3(WCRVYE)) {
    vertical(WCRVYE, 2, 2, iz >= 2 && iz <= NZ - 1);
    if (iz >= NZ - 1) write_link_slabs(WCRVYE, 2 * iz, false);
  }
}

}  // namespace

void BFCG2(int32_t IZ) {
  bfc_pass_debug = bfc_pass_debug && DEBUG && (DBEXP || DBFLUX);
  if (bfc_pass_debug) BANNER(1, "bfcg2", IZ);
  if (DBFLUX || DBEXP) {
    if (bfc_pass_debug) {
      WRTX40("mass-flux geometry");
      WRNI1("iz", IZ);
    }
  }
  IZSTEP = IZ;
  XCYCLE = KZXCY > 0 && F[int64_t{KZXCY} + IZ] != 0.0f;
  unit_vectors(IZ);
  write3(UNIVEE, IZ, e(0));
  write3(UNIVNE, IZ, e(1));
  write3(UNIVHE, IZ, e(2));
  if (SYMBFC) {
    symmetric_second_pass(IZ);
    if (bfc_pass_debug) BANNER(2, "bfcg2", IZ);
    if (NZ > 1)
      for (int32_t k = 0; k < 3; ++k) copy(previous_e(k), e(k));
    return;
  }
  reciprocal_basis(e(0), e(1), e(2), r(0), r(1), r(2), cells());
  if (NONORT) {
    if (NX > 1) metric_ratios(0, IZ);
    if (NY > 1) metric_ratios(1, IZ);
    if (NZ > 1) metric_ratios(2, IZ);
  }
  // Cartesian factors: the x, y, z components of e1*, e2*, e3*.
  write_item(UCARTE, IZ, r(0).x);
  write_item(UCARTN, IZ, r(1).x);
  write_item(UCARTH, IZ, r(2).x);
  write_item(VCARTE, IZ, r(0).y);
  write_item(VCARTN, IZ, r(1).y);
  write_item(VCARTH, IZ, r(2).y);
  write_item(WCARTE, IZ, r(0).z);
  write_item(WCARTN, IZ, r(1).z);
  write_item(WCARTH, IZ, r(2).z);
  if (bfc_pass_debug) BANNER(2, "bfcg2", IZ);
  links(IZ);
  if (NZ > 1) {
    for (int32_t k = 0; k < 3; ++k) {
      copy(previous_e(k), e(k));
      copy(pass_work.vec(work::PR1 + 3 * k), r(k));
    }
  }
}

}  // namespace braxo
