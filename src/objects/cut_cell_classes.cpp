// Cut-cell classification and registration: every cell of the object box from its twelve edge
// values (solid, fluid or cut), the cut cells registered in their domain (pbcl, ctcl, bit 9 of
// vrtc and a record written by SETPBS), the object mask corrected where the edges contradict
// the centre marking. A cell met by a second limb or object ends solid; a cell whose centre lies
// in another solid blockage is not made a cut cell.
#include <algorithm>
#include <cmath>
#include <vector>

#include "control/storage_requests.hpp"
#include "finegrid/cut_cell_register.hpp"
#include "finegrid/domain_sizes.hpp"
#include "objects/cut_cell_build.hpp"
#include "objects/object_data.hpp"
#include "objects/object_domains.hpp"
#include "objects/object_masks.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/misc/system_routines.hpp"
#include "util/per_run.hpp"
#include "util/scoped_word.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {

namespace {

float* edges_of(int32_t cell) { return F + cut_cell_build.edge + 12 * int64_t{cell - 1}; }

// The object's mask word of a cell; 0 when the cell lies outside the object's box or the patch
// has no mask block.
int64_t mask_location(int32_t ix, int32_t iy, int32_t iz) {
  const CutCellBuild& b = cut_cell_build;
  if (!b.in_box(ix, iy, iz)) return 0;
  const int32_t l0 = L0PVAR(PV_MASK, b.ipat, iz);
  return l0 <= 0 ? 0 : int64_t{l0} + b.mask_cell(ix, iy);
}

void change_mask(int64_t at, bool set) {
  if (at == 0) return;
  int32_t w = word_int(at);
  if (set) {
    BITSET(w, MASK_IN_OBJECT);
    BITSET(w, MASK_SOLID);
  } else {
    BITCLR(w, MASK_IN_OBJECT);
    BITCLR(w, MASK_SOLID);
  }
  set_word_int(at, w);
}

bool mask_bit_one(int64_t at) { return at != 0 && BITTST(word_int(at), MASK_IN_OBJECT); }

// Edge values to the fluid fractions PBINTR reads (1.0 fluid, 0.0 solid, +f fluid at the high
// end, -f fluid at the low end).
void fluid_fractions(const float* v, float* w) {
  for (int32_t e = 0; e < 12; ++e) {
    const float x = v[e + 1];
    w[e] = x <= 0.0f ? x + 1.0f : x <= 1.0f ? x - 1.0f : 0.0f;
  }
}

// The other solid blockages of the object's domain, taken once per classification.
std::vector<int32_t> other_blockages;
const PerRun per_run{other_blockages};
void find_other_blockages() {
  const CutCellBuild& b = cut_cell_build;
  other_blockages.clear();
  for (int32_t o = 1; o <= NVROBJ; ++o) {
    const int32_t ip = patch_of_object(o);
    if (ip == b.ipat || ip <= 0 || std::max(CELDOM(ip), 1) != b.idom || !PBSOLB(o)) continue;
    other_blockages.push_back(o);
  }
}

void register_cut_cell(int32_t ix, int32_t iy, int32_t iz, int32_t cidx,
                       const PartBlockedCell& g) {
  const CutCellBuild& b = cut_cell_build;
  const int32_t d = b.idom;
  const int32_t n = ++NCUTC[d];
  F[L0PBCL[d] + cidx] = static_cast<float>(n);
  int32_t l = 0;
  GXMAKE(l, PBRLEN[d], "STPB");
  ZERON(l, PBRLEN[d]);
  F[L0CTCL[d] + n] = static_cast<float>(l - PBBASE);
  const int64_t vrtc = int64_t{L0VRTC[d]} + cidx;
  int32_t w = word_int(vrtc);
  BITSET(w, PBCCUT);
  set_word_int(vrtc, w);
  SETPBS(l, d, ix, iy, iz, g.solid_centroid, g.fluid_centroid, g.cut_area, g.solid_distance,
         g.fluid_distance, g.fluid_areas, g.cut_vector, g.fluid_volume, g.cut_centroid,
         g.fluid_face_distances, g.solid_face_distances, g.solid_areas, g.solid_volume, b.ivrp);
}

// One cell: its class from the edges, then the register and the mask.
void classify(int32_t ix, int32_t iy, int32_t iz, int32_t ifac) {
  const CutCellBuild& b = cut_cell_build;
  const float* v = edges_of(b.box_cell(ix, iy, iz));
  const int64_t mw = mask_location(ix, iy, iz);
  const int32_t cidx = b.domain_cell(ix, iy, iz);
  bool ambiguous = false;
  int32_t solid = 0, fluid = 0;
  for (int32_t e = 1; e <= 12; ++e) {
    if (std::lround(v[e]) == -999) {
      ambiguous = true;
      break;
    }
    if (v[e] > 1.0f) ++solid;
    if (std::fabs(v[e]) < 1.0e-30f) ++fluid;
  }
  if (!ambiguous) {
    int32_t icut = 0;
    PartBlockedCell g;
    if (solid >= 10) {
      icut = ICUT_SOLID;
    } else if (fluid >= 10) {
      icut = ICUT_FLUID;
    } else {
      float w[12];
      fluid_fractions(v, w);
      PBINTR(b.ipat, b.ivrp, ix, iy, iz, w, icut, g);
    }
    if (icut == ICUT_SOLID || icut == ICUT_CUT) PBOVLP(ix, iy, iz, static_cast<int32_t>(mw), cidx, icut);
    if (icut == ICUT_CUT) {
      if (mask_bit_one(mw)) change_mask(mw, false);
      register_cut_cell(ix, iy, iz, cidx, g);
      if (ifac > 0) F[fac_word(ifac, ix, iy, iz)] = g.solid_volume / (g.solid_volume + g.fluid_volume);
    } else if (icut == ICUT_SOLID) {
      if (!mask_bit_one(mw)) change_mask(mw, true);
    }
  }
  if (mask_bit_one(mw) && ifac > 0) F[fac_word(ifac, ix, iy, iz)] = 1.0f;
}

bool low_end_solid(float v) { return v < 0.0f || v > 1.0f; }
bool high_end_solid(float v) { return v > 0.0f; }

}  // namespace

void PBCLAS() {
  const CutCellBuild& b = cut_cell_build;
  const int32_t ifac = fac_variable();
  find_other_blockages();
  for (int32_t iz = b.izf; iz <= b.izl; ++iz)
    for (int32_t ix = b.ixf; ix <= b.ixl; ++ix)
      for (int32_t iy = b.iyf; iy <= b.iyl; ++iy) classify(ix, iy, iz, ifac);
}

void PBOVLP(int32_t ix, int32_t iy, int32_t iz, int32_t mw, int32_t cidx, int32_t& icut) {
  (void)mw;
  const CutCellBuild& b = cut_cell_build;
  const ScopedWord keep_domain(IDMN, b.idom);
  if ((icut == ICUT_SOLID || icut == ICUT_CUT) && DMSKB9(cidx)) {
    PBUNRG(b.idom, ix, iy, iz, cidx);
    icut = ICUT_SOLID;
    return;
  }
  if (icut != ICUT_CUT) return;
  for (const int32_t o : other_blockages)
    if (PBMSKT(o, ix, iy, iz, MASK_SOLID)) {
      icut = ICUT_FLUID;
      return;
    }
}

void PBUNRG(int32_t idom, int32_t ix, int32_t iy, int32_t iz, int32_t cidx) {
  (void)ix, (void)iy, (void)iz;
  const int64_t vrtc = int64_t{L0VRTC[idom]} + cidx;
  int32_t w = word_int(vrtc);
  BITCLR(w, PBCCUT);
  set_word_int(vrtc, w);
  const int32_t m = word_nint(int64_t{L0PBCL[idom]} + cidx);
  F[L0PBCL[idom] + cidx] = 0.0f;
  const int32_t ncut = NCUTC[idom];
  if (m < 1 || m > ncut) return;
  const int32_t ny = NYDOM[idom] > 0 ? NYDOM[idom] : cut_cell_build.nyd;
  const int32_t nxny = NXNYD[idom] > 0 ? NXNYD[idom] : cut_cell_build.nxd * cut_cell_build.nyd;
  for (int32_t r = m + 1; r <= ncut; ++r) {
    int32_t i = 0, j = 0, k = 0;
    PBIJK(idom, r, i, j, k);
    F[L0PBCL[idom] + (k - 1) * nxny + (i - 1) * ny + j] -= 1.0f;
  }
  for (int32_t r = m; r < ncut; ++r) F[L0CTCL[idom] + r] = F[L0CTCL[idom] + r + 1];
  F[L0CTCL[idom] + ncut] = 0.0f;
  NCUTC[idom] = ncut - 1;
}

bool PBMSKT(int32_t o, int32_t ix, int32_t iy, int32_t iz, int32_t bit) {
  const int32_t ip = patch_of_object(o);
  if (ip <= 0) return false;
  const int32_t ixf = patch_extent(ip, 3), ixl = patch_extent(ip, 4);
  const int32_t iyf = patch_extent(ip, 5), iyl = patch_extent(ip, 6);
  const int32_t izf = patch_extent(ip, 7), izl = patch_extent(ip, 8);
  if (ix < ixf || ix > ixl || iy < iyf || iy > iyl || iz < izf || iz > izl) return false;
  const int32_t l0 = L0PVAR(PV_MASK, ip, iz);
  if (l0 <= 0) return false;
  const int64_t at = int64_t{l0} + int64_t{ix - ixf} * (iyl - iyf + 1) + (iy - iyf) + 1;
  return BITTST(word_int(at), bit);
}

void PBEXTR(int32_t d1, int32_t d2, int32_t d3) {
  (void)d1, (void)d2;
  // Per D3: the far-face edges and the near-face edges they copy; the edges along D3 with the
  // two in-plane edges through their corner on the near face (edge, true for its high end).
  struct Corner {
    int32_t edge;
    bool high;
  };
  struct Thin {
    int32_t copy_to[4], copy_from[4];
    int32_t along[4];
    Corner from[4][2];
  };
  static constexpr Thin THIN[4] = {
      {},
      {{6, 2, 7, 10}, {5, 4, 8, 12}, {1, 3, 9, 11},
       {{{5, false}, {4, false}}, {{8, false}, {4, true}}, {{12, false}, {5, true}},
        {{12, true}, {8, true}}}},
      {{9, 10, 11, 12}, {1, 2, 3, 4}, {5, 6, 7, 8},
       {{{4, false}, {1, false}}, {{2, false}, {1, true}}, {{3, true}, {2, true}},
        {{4, true}, {3, false}}}},
      {{3, 7, 8, 11}, {1, 6, 5, 9}, {4, 2, 10, 12},
       {{{5, false}, {1, false}}, {{6, false}, {1, true}}, {{9, true}, {6, true}},
        {{9, false}, {5, true}}}}};
  const Thin& t = THIN[d3];
  const CutCellBuild& b = cut_cell_build;
  for (int32_t iz = b.izf; iz <= b.izl; ++iz)
    for (int32_t ix = b.ixf; ix <= b.ixl; ++ix)
      for (int32_t iy = b.iyf; iy <= b.iyl; ++iy) {
        float* v = edges_of(b.box_cell(ix, iy, iz));
        for (int32_t q = 0; q < 4; ++q) v[t.copy_to[q]] = v[t.copy_from[q]];
        for (int32_t q = 0; q < 4; ++q) {
          bool solid = false;
          for (const Corner& c : t.from[q])
            solid = solid || (c.high ? high_end_solid(v[c.edge]) : low_end_solid(v[c.edge]));
          v[t.along[q]] = solid ? EDGE_SOLID : 0.0f;
        }
      }
  PBCLAS();
}

}  // namespace braxo
