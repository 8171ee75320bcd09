// Cell-type codes, link building and the compacted link table.
#include "multiblock/link_table.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

#include "multiblock/link_lookup.hpp"
#include "multiblock/link_sums.hpp"
#include "multiblock/method_messages.hpp"
#include "multiblock/multiblock_data.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo {

namespace {

// Names the patch behind slot k of domain d for messages. A slot with no patch number falls back
// to naming its domain, so a stop still points somewhere.
std::string slot_patch_name(int32_t d, int32_t k) {
  const int32_t ip = slot_patch[(d - 1) * NDMB + k];
  return ip > 0 ? NAMPAT[ip].str() : std::string("of domain ") + std::to_string(d);
}

// r(a'/b): the ratio of two cell counts, nudged so that exact ratios truncate to themselves.
float ratio(int32_t a, int32_t b) { return (static_cast<float>(a) + 0.00000001f) / static_cast<float>(b); }
// Cuts toward zero, which T(r - 1) relies on: where the far side is coarser, r = 0.5 gives T(-0.5)
// = 0 and the span stays one cell, while rounding down would give -1 and reach into a neighbour.
int32_t T(float x) { return static_cast<int32_t>(x); }

// The bounds sit at 1 to 6 as first and last x, first and last y, first and last z.
const int32_t* box(int32_t d) { return DOMBOX_MB[d]; }

}  // namespace

void MBPRIM() {
  // The direction tables are constants of the method (LINK_PRIME, REVERSAL_PRIME, CELL_FLAG_BIT,
  // FACE_PATCH_TYPE); nothing is left to fill per run.
}

void FNDDOM(int32_t ix, int32_t iy, int32_t iz, int32_t& idom, bool& inside) {
  // Domains are tried in rising order, so where boxes overlap the lowest number wins.
  for (int32_t n = 1; n <= NUMDOM; ++n) {
    const int32_t* b = box(n);
    if (ix >= b[1] && ix <= b[2] && iy >= b[3] && iy <= b[4] && iz >= b[5] && iz <= b[6]) {
      idom = n;
      inside = true;
      return;
    }
  }
  idom = 0;
  inside = false;
}

bool INVOLK(int32_t idom, int32_t ix, int32_t iy, int32_t iz) {
  if (idom < 1 || idom > NDM) return false;
  for (int32_t k = 1; k <= NDMB; ++k) {
    const LinkSlot& s = link_slot(idom, k);
    if (s.partner == 0) continue;
    // A slot with a zero extent can never match: ixf 5 with nx 0 asks for the range 5 to 4, which
    // is empty. Only slots with all three extents set count, so face patches need no separate
    // test.
    if (ix >= s.ixf && ix <= s.ixf + s.nx - 1 && iy >= s.iyf && iy <= s.iyf + s.ny - 1 &&
        iz >= s.izf && iz <= s.izf + s.nz - 1) {
      return true;
    }
  }
  return false;
}

void LNKPRT(int32_t d, int32_t k, int32_t& dp, int32_t& kp) {
  dp = link_slot(d, k).partner;
  // The range is checked before dp is used to look up the partner's slots below.
  if (dp < 1 || dp > NUMDOM) {
    link_patch_stop("ERROR !!! Partner domain out of range in", slot_patch_name(d, k));
  }
  kp = 0;
  // A block linked to itself pairs two of its own slots, so k must be left out of the search. If
  // more than one other slot names d, the last one is taken.
  if (dp == d) {
    for (int32_t j = 1; j <= NDMB; ++j) {
      if (j != k && link_slot(d, j).partner == d) kp = j;
    }
  } else {
    // A single slot naming d back is the partner whatever its number; with several, only the slot
    // of the same number k will do.
    int32_t found = 0, count = 0;
    for (int32_t j = 1; j <= NDMB; ++j) {
      if (link_slot(dp, j).partner == d) {
        ++count;
        found = j;
      }
    }
    // Links between the same two domains pair up slot by slot; a slot that does not name this
    // domain back belongs to another link (or to none) and cannot be the partner.
    kp = count == 1 ? found : (link_slot(dp, k).partner == d ? k : 0);
  }
  if (kp == 0) link_patch_stop("ERROR !!! No partner link patch for", slot_patch_name(d, k));
}

void LNKMAP(bool flag, int32_t ix, int32_t iy, int32_t iz, int32_t d, int32_t k, int32_t& r1,
            int32_t& r2, int32_t& r3, int32_t& idx) {
  int32_t dp = 0, kp = 0;
  LNKPRT(d, k, dp, kp);
  const int32_t* own = box(d);
  const int32_t* far = box(dp);
  if (!flag) {
    // The fine block's own slot has no extents, so the region it covers is read from the coarse
    // partner's slot. A fine block of 20 cells over a region of 10 gives r1 = 2, and the fine cell
    // at offset 5 falls in the coarse cell at offset 5 / 2 = 2.
    const LinkSlot& s = link_slot(dp, kp);
    r1 = (own[2] - own[1] + 1) / std::max(s.nx, 1);
    r2 = (own[4] - own[3] + 1) / std::max(s.ny, 1);
    r3 = (own[6] - own[5] + 1) / std::max(s.nz, 1);
    // The ratios divide below and in fine_volume_links, so they are kept at 1 or more.
    r1 = std::max(r1, 1), r2 = std::max(r2, 1), r3 = std::max(r3, 1);
    idx = cell_index(s.ixf + (ix - own[1]) / r1, s.iyf + (iy - own[3]) / r2, s.izf + (iz - own[5]) / r3);
  } else {
    const LinkSlot& s = link_slot(d, k);
    r1 = (far[2] - far[1] + 1) / std::max(s.nx, 1);
    r2 = (far[4] - far[3] + 1) / std::max(s.ny, 1);
    r3 = (far[6] - far[5] + 1) / std::max(s.nz, 1);
    // This is the lowest corner of the fine cells under the coarse cell. For a coarse cell just
    // outside the region the index lies outside the fine box, and coarse_volume_links shifts it
    // back in: at ix = ixf - 1 with r1 = 2 the x index is far[1] - 2.
    idx = cell_index(far[1] + r1 * (ix - s.ixf), far[3] + r2 * (iy - s.iyf), far[5] + r3 * (iz - s.izf));
  }
}

void LNKPUT(int32_t l, int32_t code, int32_t a, int32_t b) {
  const int32_t d = std::abs(code);
  // A direction whose store is not allocated takes no links, so callers need not test for it.
  if (d < 1 || d > 6 || LNKA[d] <= 0) return;
  float& la = F[int64_t{LNKA[d]} + l];
  // Cell indices start at 1, so 0 can stand for no link. Leaving here before the code is touched
  // also keeps each link prime in the product at most once.
  if (la != 0.0f) return;
  float& c = F[int64_t{KCTYP} + l];
  // LNKPAK later finds the linked faces by dividing the code by these primes, so the code must
  // change together with LNKA and LNKB.
  c *= static_cast<float>(LINK_PRIME[d]);
  if (code < 0) c *= static_cast<float>(REVERSAL_PRIME[d]);
  la = static_cast<float>(a);
  F[int64_t{LNKB[d]} + l] = static_cast<float>(b);
}

namespace {

// Whether the face link of slot s lies on the first (low) or the last (high) plane of its block
// `b` across its normal (1 x, 2 y, 3 z). A block one plane thick has both in one: its patch then
// names the face (the east and the west link of a block one cell wide are not one face).
struct LinkPlanes {
  bool first, last;
};
LinkPlanes link_planes(const LinkSlot& s, const int32_t* b, int32_t normal) {
  const int32_t plane = normal == 1 ? s.ixf : normal == 2 ? s.iyf : s.izf;
  // The bounds of an axis are the pair at 2 * normal - 1 and 2 * normal, so y (2) reads b[3] and
  // b[4].
  LinkPlanes p{plane == b[2 * normal - 1], plane == b[2 * normal]};
  // With face 0 both flags stay true, and face_link then takes its own side as the low one.
  if (p.first && p.last && s.face != 0) {
    p.first = s.face % 2 == 0;  // south, west, low
    p.last = !p.first;
  }
  return p;
}

// Pass 1: the link of a cell on the face patch of slot k.
void face_link(int32_t d, int32_t k, int32_t ix, int32_t iy, int32_t iz) {
  const LinkSlot& s = link_slot(d, k);
  // The normal is the axis whose extent is 0. LNKSET passes only slots with exactly one zero
  // extent, which makes the choice unique.
  const int32_t normal = s.nx != 0 && s.ny != 0 ? 3 : s.nx != 0 ? 2 : 1;  // 1 x, 2 y, 3 z
  const bool low = link_planes(s, box(d), normal).first;
  int32_t c = 0;
  // Cells off the patch leave here; for the others c becomes the face number, even on the low side
  // and odd on the high side.
  switch (normal) {
    case 1:
      if (ix != s.ixf || iy < s.iyf || iy > s.iyf + s.ny - 1 || iz < s.izf || iz > s.izf + s.nz - 1) return;
      c = low ? 4 : 3;
      break;
    case 2:
      if (iy != s.iyf || ix < s.ixf || ix > s.ixf + s.nx - 1 || iz < s.izf || iz > s.izf + s.nz - 1) return;
      c = low ? 2 : 1;
      break;
    default:
      if (iz != s.izf || ix < s.ixf || ix > s.ixf + s.nx - 1 || iy < s.iyf || iy > s.iyf + s.ny - 1) return;
      c = low ? 6 : 5;
      break;
  }
  int32_t dp = 0, kp = 0;
  LNKPRT(d, k, dp, kp);
  const LinkSlot& p = link_slot(dp, kp);
  const int32_t pnormal = p.nx == 0 ? 1 : p.ny == 0 ? 2 : 3;
  // The partner's face on its block's first or last plane across its own normal.
  const LinkPlanes far = link_planes(p, box(dp), pnormal);
  const int32_t ox = ix - s.ixf, oy = iy - s.iyf, oz = iz - s.izf;
  const int32_t Sx = NY, Sz = NXNYST;
  const int32_t nx = s.nx, ny = s.ny, nz = s.nz;
  const int32_t ixf = p.ixf, iyf = p.iyf, izf = p.izf, nxp = p.nx, nyp = p.ny, nzp = p.nz;
  auto L = [](int32_t x, int32_t y, int32_t z) { return cell_index(x, y, z); };
  int32_t a = 0, b = 0, code = 0;
  // The nine cases map the patch offsets onto the far block so that the two blocks are related by
  // a rotation and never by a mirror image. With equal normals, opposite sides (east to west) keep
  // the axes as they are, and equal sides turn one tangential axis round. With different normals
  // it is the other way about: equal sides run both axes upwards, opposite sides turn one round.
  if (normal == 1 && pnormal == 1) {
    // The ratios are far cells per own cell. With ny 4 and nyp 8, ry is 2, and the cell at oy = 1
    // gets the far rows at offsets 2 and 3. With ny 8 and nyp 4, ry is 0.5, and oy 0 and 1 share
    // the far row at offset 0.
    const float ry = ratio(nyp, ny), rz = ratio(nzp, nz);
    if ((far.first && c == 3) || (far.last && c == 4)) {
      a = L(ixf, iyf + T(oy * ry), izf + T(oz * rz));
      b = a + T(ry - 1) + Sz * T(rz - 1);
      code = c;
    } else {
      // Here y runs backwards: with nyp 8 and ry 2, oy = 0 gets far offsets 7 and 6, and oy = 1
      // gets 5 and 4. The pair then holds low y with high z in a and high y with low z in b, so
      // neither is the lowest corner; readers must take the minimum per axis.
      b = L(ixf, iyf + nyp - 1 - T(oy * ry), izf + T(oz * rz));
      a = b - T(ry - 1) + Sz * T(rz - 1);
      code = -c;
    }
  } else if (normal == 1 && pnormal == 2) {
    // Own y runs along far x here, so the ratio is taken across axes. Links between different
    // normals store one of the pair negative, which is why readers compare and convert absolute
    // values. The negative code now goes with the branch that runs upwards, unlike the
    // equal-normal cases.
    const float rx = ratio(nxp, ny), rz = ratio(nzp, nz);
    if ((far.first && c == 4) || (far.last && c == 3)) {
      const int32_t P = L(ixf + T(oy * rx), iyf, izf + T(oz * rz));
      a = P;
      b = -(P + Sx * T(rx - 1) + Sz * T(rz - 1));
      code = -c;
    } else {
      const int32_t P = L(ixf + nxp - 1 - T(oy * rx), iyf, izf + T(oz * rz));
      a = P - Sx * T(rx - 1) + Sz * T(rz - 1);
      b = -P;
      code = c;
    }
  } else if (normal == 1 && pnormal == 3) {
    const float rx = ratio(nxp, nz), ry = ratio(nyp, ny);
    if ((far.first && c == 4) || (far.last && c == 3)) {
      const int32_t P = L(ixf + T(oz * rx), iyf + T(oy * ry), izf);
      a = -P;
      b = P + Sx * T(rx - 1) + T(ry - 1);
      code = -c;
    } else {
      // The far x index runs down as IZ runs up: the box spans x downwards from P and y upwards,
      // as in every other reversed row.
      const int32_t P = L(ixf + nxp - 1 - T(oz * rx), iyf + T(oy * ry), izf);
      a = -(P - Sx * T(rx - 1) + T(ry - 1));
      b = P;
      code = c;
    }
  } else if (normal == 2 && pnormal == 1) {
    const float ry = ratio(nyp, nx), rz = ratio(nzp, nz);
    if ((far.first && c == 2) || (far.last && c == 1)) {
      const int32_t P = L(ixf, iyf + T(ox * ry), izf + T(oz * rz));
      a = P;
      b = -(P + T(ry - 1) + Sz * T(rz - 1));
      code = -c;
    } else {
      const int32_t P = L(ixf, iyf + nyp - 1 - T(ox * ry), izf + T(oz * rz));
      a = P - T(ry - 1) + Sz * T(rz - 1);
      b = -P;
      code = c;
    }
  } else if (normal == 2 && pnormal == 2) {
    const float rx = ratio(nxp, nx), rz = ratio(nzp, nz);
    if ((c == 2 && far.last) || (c == 1 && far.first)) {
      a = L(ixf + T(ox * rx), iyf, izf + T(oz * rz));
      b = a + Sz * T(rz - 1) + Sx * T(rx - 1);
      code = c;
    } else {
      b = L(ixf + nxp - 1 - T(ox * rx), iyf, izf + T(oz * rz));
      a = b - Sx * T(rx - 1) + Sz * T(rz - 1);
      code = -c;
    }
  } else if (normal == 2 && pnormal == 3) {
    const float rx = ratio(nxp, nx), ry = ratio(nyp, nz);
    if ((far.first && c == 2) || (far.last && c == 1)) {
      const int32_t P = L(ixf + T(ox * rx), iyf + T(oz * ry), izf);
      a = -P;
      b = P + Sx * T(rx - 1) + T(ry - 1);
      code = -c;
    } else {
      const int32_t P = L(ixf + T(ox * rx), iyf + nyp - 1 - T(oz * ry), izf);
      a = -(P - T(ry - 1) + Sx * T(rx - 1));
      b = P;
      code = c;
    }
  } else if (normal == 3 && pnormal == 1) {
    const float rz = ratio(nzp, nx), ry = ratio(nyp, ny);
    if ((far.first && c == 6) || (far.last && c == 5)) {
      const int32_t P = L(ixf, iyf + T(oy * ry), izf + T(ox * rz));
      a = P;
      b = -(P + Sz * T(rz - 1) + T(ry - 1));
      code = -c;
    } else {
      const int32_t P = L(ixf, iyf + T(oy * ry), izf + nzp - 1 - T(ox * rz));
      a = P + T(ry - 1) - Sz * T(rz - 1);
      b = -P;
      code = c;
    }
  } else if (normal == 3 && pnormal == 2) {
    const float rx = ratio(nxp, nx), rz = ratio(nzp, ny);
    if ((c == 6 && far.first) || (far.last && c == 5)) {
      const int32_t P = L(ixf + T(ox * rx), iyf, izf + T(oy * rz));
      a = -P;
      b = P + Sz * T(rz - 1) + Sx * T(rx - 1);
      code = -c;
    } else {
      const int32_t P = L(ixf + T(ox * rx), iyf, izf + nzp - 1 - T(oy * rz));
      a = -(P + Sx * T(rx - 1) - Sz * T(rz - 1));
      b = P;
      code = c;
    }
  } else {
    const float rx = ratio(nxp, nx), ry = ratio(nyp, ny);
    if ((far.last && c == 6) || (far.first && c == 5)) {
      a = L(ixf + T(ox * rx), iyf + T(oy * ry), izf);
      b = a + Sx * T(rx - 1) + T(ry - 1);
      code = c;
    } else {
      b = L(ixf + nxp - 1 - T(ox * rx), iyf + T(oy * ry), izf);
      a = b + T(ry - 1) - Sx * T(rx - 1);
      code = -c;
    }
  }
  // Each branch has set a code of plus or minus c, and LNKPUT drops the link if an earlier slot
  // already gave this face one.
  LNKPUT(L(ix, iy, iz), code, a, b);
}

// Pass 2, slot with all extents 0: a boundary cell of fine domain d links to the coarse cell
// just outside the region that d covers.
void fine_volume_links(int32_t d, int32_t k, int32_t ix, int32_t iy, int32_t iz) {
  int32_t r1, r2, r3, idx, dp, kp;
  LNKMAP(false, ix, iy, iz, d, k, r1, r2, r3, idx);
  LNKPRT(d, k, dp, kp);
  const LinkSlot& p = link_slot(dp, kp);
  const int32_t* own = box(d);
  const int32_t* far = box(dp);
  const int32_t Sx = NY, Sz = NXNYST, l = cell_index(ix, iy, iz);
  const bool in_x = ix >= own[1] && ix <= own[2], in_y = iy >= own[3] && iy <= own[4],
             in_z = iz >= own[5] && iz <= own[6];
  // The coarse cell is the only far cell of a fine face, so first and last are the same and LNKPAK
  // makes no sub-face record.
  auto put = [&](int32_t code, int32_t v) { LNKPUT(l, code, v, v); };
  if (in_x && in_z) {
    // Taking off the cell's coarse offset leads back to the region's first row, and adding ny
    // leads to the row just past it: with ny 4, r2 2 and fine offset 7, idx is at offset 3 and the
    // result at 3 - 3 + 4 = 4. The link is left out where the region ends at the coarse block's
    // own edge, as no coarse cell lies beyond.
    if (iy == own[4] && p.iyf + p.ny - 1 != far[4]) put(1, p.ny + idx - (iy - own[3]) / r2);
    if (iy == own[3] && p.iyf != far[3]) put(2, idx - (iy - own[3]) / r2 - 1);
  }
  if (in_y && in_z) {
    if (ix == own[2] && p.ixf + p.nx - 1 != far[2]) put(3, (p.nx - (ix - own[1]) / r1) * Sx + idx);
    if (ix == own[1] && p.ixf != far[1]) put(4, idx - ((ix - own[1]) / r1 + 1) * Sx);
  }
  if (in_x && in_y) {
    if (iz == own[6] && p.izf + p.nz - 1 != far[6]) put(5, (p.nz - (iz - own[5]) / r3) * Sz + idx);
    if (iz == own[5] && p.izf != far[5]) put(6, idx - ((iz - own[5]) / r3 + 1) * Sz);
  }
}

// Pass 2, slot with all extents non-zero: the coarse cells of d just outside the region that
// the fine domain covers link into the fine domain's boundary layer.
void coarse_volume_links(int32_t d, int32_t k, int32_t ix, int32_t iy, int32_t iz) {
  const LinkSlot& s = link_slot(d, k);
  const int32_t* own = box(d);
  const bool in_x = ix >= s.ixf && ix <= s.ixf + s.nx - 1, in_y = iy >= s.iyf && iy <= s.iyf + s.ny - 1,
             in_z = iz >= s.izf && iz <= s.izf + s.nz - 1;
  // Each test needs the cell inside the region on the other two axes, so cells that touch it only
  // along an edge or corner get no link, and a cell is near on one axis at most.
  const bool near_y = in_x && in_z && (iy == s.iyf - 1 || iy == s.iyf + s.ny);
  const bool near_x = in_y && in_z && (ix == s.ixf - 1 || ix == s.ixf + s.nx);
  const bool near_z = in_x && in_y && (iz == s.izf - 1 || iz == s.izf + s.nz);
  if (!near_x && !near_y && !near_z) return;
  int32_t r1, r2, r3, idx;
  LNKMAP(true, ix, iy, iz, d, k, r1, r2, r3, idx);
  const int32_t Sx = NY, Sz = NXNYST, l = cell_index(ix, iy, iz);
  if (near_y && iy == s.iyf - 1 && s.iyf != own[3]) {
    // idx lies r2 rows below the fine box here, so adding r2 gives its first row. With r1 = r3 = 2
    // the far cells from a to b are a 2 by 2 layer of four.
    const int32_t a = idx + r2;
    LNKPUT(l, 1, a, a + (r3 - 1) * Sz + (r1 - 1) * Sx);
  }
  if (near_y && iy == s.iyf + s.ny && s.iyf + s.ny - 1 != own[4]) {
    // Past the high side idx is one row beyond the fine box, so one step back gives its last row;
    // the x and z branches do the same with their strides.
    LNKPUT(l, 2, idx - 1, idx - 1 + (r1 - 1) * Sx + (r3 - 1) * Sz);
  }
  if (near_x && ix == s.ixf - 1 && s.ixf != own[1]) {
    const int32_t a = idx + r1 * Sx;
    LNKPUT(l, 3, a, a + (r3 - 1) * Sz + r2 - 1);
  }
  if (near_x && ix == s.ixf + s.nx && s.ixf + s.nx - 1 != own[2]) {
    const int32_t a = idx - Sx;
    LNKPUT(l, 4, a, a + (r3 - 1) * Sz + r2 - 1);
  }
  if (near_z && iz == s.izf - 1 && s.izf != own[5]) {
    const int32_t a = idx + r3 * Sz;
    LNKPUT(l, 5, a, a + (r1 - 1) * Sx + r2 - 1);
  }
  if (near_z && iz == s.izf + s.nz && s.izf + s.nz - 1 != own[6]) {
    const int32_t a = idx - Sz;
    LNKPUT(l, 6, a, a + (r1 - 1) * Sx + r2 - 1);
  }
}

}  // namespace

void LNKSET(int32_t d, int32_t ix, int32_t iy, int32_t iz, bool pass) {
  for (int32_t k = 1; k <= NDMB; ++k) {
    const LinkSlot& s = link_slot(d, k);
    if (s.partner == 0) continue;
    // The number of zero extents tells the kind of link: one for a face patch, three for the fine
    // side of a volume link, none for the coarse side. A slot with two zeros makes no link.
    const int32_t zeros = (s.nx == 0) + (s.ny == 0) + (s.nz == 0);
    if (!pass && zeros == 1) face_link(d, k, ix, iy, iz);
    if (pass && zeros == 3) fine_volume_links(d, k, ix, iy, iz);
    if (pass && zeros == 0) coarse_volume_links(d, k, ix, iy, iz);
  }
}

namespace {

// The patch named in a message about cell l: the first link patch of the cell's domain.
std::string patch_of_cell(int32_t l) {
  int32_t ix, iy, iz, dom = 0;
  bool inside = false;
  IJKCEL(l, ix, iy, iz);
  FNDDOM(ix, iy, iz, dom, inside);
  // A cell outside every domain, or in one without link slots, is named by its index instead.
  if (dom > 0) {
    for (int32_t k = 1; k <= NDMB; ++k) {
      if (link_slot(dom, k).partner != 0) return slot_patch_name(dom, k);
    }
  }
  return "of cell " + std::to_string(l);
}

}  // namespace

void LNKPAK() {
  // The index by cell in link_sums.cpp compares this count with the one it was built at, so
  // raising it makes the next lookup rebuild from the new table.
  ++link_table_generation;
  const int32_t ncells = NX * NY * NZ;
  for (int32_t d = 1; d <= 6; ++d) {
    link_face_present[d] = false;
    if (LNKA[d] <= 0) continue;
    for (int32_t l = 1; l <= ncells && !link_face_present[d]; ++l) {
      link_face_present[d] = cell_code(l) % LINK_PRIME[d] == 0;
    }
  }
  // The entries start right after the cell codes in the same store, and the room of NLKFAC entries
  // is shared by all six faces.
  int64_t write = int64_t{KCTYP} + ncells;
  const int64_t table_end = write + 4 * int64_t{NLKFAC};
  for (int32_t s = 0; s < NSUBST; ++s) {
    for (int32_t d = 0; d <= 6; ++d) LSUBPT[s][d] = 0;
  }
  int64_t sub_used = 0;  // words of each sub-face store taken so far
  int64_t run_next = KRUNLN;
  int64_t pairs_used = 0;
  for (int32_t d = 0; d <= 6; ++d) {
    LNKPTR[d] = LRUNPT[d] = link_entries[d] = run_pairs[d] = 0;
  }
  for (int32_t d = 1; d <= 6; ++d) {
    if (!link_face_present[d]) continue;
    // Pointers hold the word before the first entry, so the first cell index is read at LNKPTR[d]
    // + 1.
    LNKPTR[d] = static_cast<int32_t>(write);
    const int64_t sub_start = sub_used;
    const int64_t run_start = run_next;
    int32_t open_nsub = 0, open_count = 0;
    for (int32_t l = 1; l <= ncells; ++l) {
      const float la = F[int64_t{LNKA[d]} + l];
      if (la == 0.0f) continue;
      const int32_t a = static_cast<int32_t>(std::lround(la));
      const int32_t b = static_cast<int32_t>(std::lround(F[int64_t{LNKB[d]} + l]));
      if (write + 4 > table_end) {
        link_patch_stop("ERROR !!! Link table longer than the MB", patch_of_cell(l));
      }
      int32_t fx, fy, fz, dom = 0;
      bool inside = false;
      IJKCEL(std::abs(a), fx, fy, fz);
      FNDDOM(fx, fy, fz, dom, inside);
      F[write + 1] = static_cast<float>(l);
      F[write + 2] = static_cast<float>(a);
      F[write + 3] = static_cast<float>(b);
      F[write + 4] = static_cast<float>(dom);
      write += 4;
      ++link_entries[d];
      // A face with one far cell takes its coefficient from the whole-field stores and needs no
      // record.
      if (std::abs(a) == std::abs(b)) continue;
      const int32_t nsub = far_cell_count(a, b);
      if (sub_used + 1 + nsub > NLKFAC) {
        link_patch_stop("ERROR !!! Sub-face stores too short for", patch_of_cell(l));
      }
      // The key goes to the same offset in every store that exists; the nsub words after it are
      // left for the coefficients.
      for (int32_t s = 0; s < NSUBST; ++s) {
        if (KSUBF[s] > 0) F[KSUBF[s] + sub_used + 1] = static_cast<float>(l);
      }
      sub_used += 1 + nsub;
      // Successive faces with equal far cell counts share one pair: counts 4, 4, 4, 2, 2 become
      // (4, 3) and (2, 2). The pairs must follow the order of the records, since a reader steps
      // through the stores by them.
      if (nsub == open_nsub) {
        ++open_count;
      } else {
        if (open_count > 0) {
          if (pairs_used >= NLKRUN) link_patch_stop("ERROR !!! Run-length table too short for", patch_of_cell(l));
          F[run_next + 1] = static_cast<float>(open_nsub);
          F[run_next + 2] = static_cast<float>(open_count);
          run_next += 2;
          ++pairs_used;
          ++run_pairs[d];
        }
        open_nsub = nsub;
        open_count = 1;
      }
    }
    // The last run is still open when the cells end and is written here. If no face had several
    // far cells, there is none, and LSUBPT and LRUNPT stay 0 to say that this direction has no
    // records.
    if (open_count > 0) {
      if (pairs_used >= NLKRUN) link_patch_stop("ERROR !!! Run-length table too short for", patch_of_cell(1));
      F[run_next + 1] = static_cast<float>(open_nsub);
      F[run_next + 2] = static_cast<float>(open_count);
      run_next += 2;
      ++pairs_used;
      ++run_pairs[d];
      for (int32_t s = 0; s < NSUBST; ++s) {
        if (KSUBF[s] > 0) LSUBPT[s][d] = static_cast<int32_t>(KSUBF[s] + sub_start);
      }
      LRUNPT[d] = static_cast<int32_t>(run_start);
    }
  }
}

}  // namespace braxo
