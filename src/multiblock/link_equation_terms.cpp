// UNLKCO, UNLKSU and UNMIMB.
#include "multiblock/link_equation_terms.hpp"

#include "multiblock/cell_sweep.hpp"
#include "multiblock/link_lookup.hpp"
#include "multiblock/link_sums.hpp"
#include "multiblock/multiblock_data.hpp"
#include "multiblock/unstructured_stores.hpp"
#include "multiblock/link_face_terms.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo {

namespace {

// The neighbour-coefficient stores of faces 1..6 (0 where a direction has one cell).
struct FaceStores {
  // Slot 0 is unused, so the face number 1..6 indexes the table directly.
  int32_t a[7];
  FaceStores() : a{0, K3AN, K3AS, K3AE, K3AW, K3AH, K3AL} {}
  float& at(int32_t f, int32_t l) const { return F[int64_t{a[f]} + l]; }
  bool active(int32_t f) const { return LDIR[f] && a[f] > 0; }
};

// The flag words the link-face coefficients read.
void set_flag_words(int32_t n) {
  // UNLKCF and UNLKEN read these two words rather than work them out per face, so they must be set
  // for n before any link face is visited.
  link_source = LTSORC(n);
  link_harmonic = LSHARM(n);
}

}  // namespace

void UNLKCO(int32_t n) {
  set_flag_words(n);
  mb_temperature_variable = n == ITEM1 || n == ITEM2;
  const FaceStores a;
  for_grid_cells([&](int32_t ix, int32_t iy, int32_t iz, int32_t l, int64_t) {
    if (CSTATS(l)) {
      for (int32_t f = 1; f <= 6; ++f) {
        // A face with several far cells gets 0 here, because UNLKCF puts one coefficient per far
        // cell into the link slots instead. For a volume-fraction variable the call also changes
        // K3SU and K3AP of the cell.
        if (a.active(f) && CSTATP(f, l)) a.at(f, l) = UNLKCF(f, ix, iy, iz, l, n);
      }
    }
    // This has to follow the face loop, whose results in K3SU, K3AP and the six face stores it
    // overwrites.
    if (LWVAC(l) || LWPOR(l)) {
      F[int64_t{K3SU} + l] = 0.0f;
      F[int64_t{K3AP} + l] = 1.0f;
      for (int32_t f = 1; f <= 6; ++f) {
        if (a.active(f)) a.at(f, l) = 0.0f;
      }
    }
  });
}

void UNLKSU(int32_t loc) {
  const int32_t n = INDVAR;
  set_flag_words(n);
  // Energy variables go through UNLKEN, which can add a pressure term and, for temperatures,
  // weighs the inflow by specific heat.
  const bool energy = (LTSORC(n) && (n == IDAT[45] || n == IDAT[46])) || n == ITEM1 || n == ITEM2;
  const int32_t cells = NX * NY * NZ;
  for (int32_t l = 1; l <= cells; ++l) {
    if (!CSTATS(l)) continue;
    float s = 0.0f;
    for (int32_t f = 1; f <= 6; ++f) {
      if (!LDIR[f] || !CSTATP(f, l)) continue;
      s += energy ? UNLKEN(loc, f, l) : LNKSUM(-loc, f, l);
    }
    F[int64_t{K3SU} + l] += s;
  }
}

void UNMIMB() {
  for (int32_t d = 1; d <= NUMDOM; ++d) {
    const int32_t* box = DOMBOX_MB[d];
    if (box[1] <= 0) continue;
    for (int32_t iz = box[5]; iz <= box[6]; ++iz)
      for (int32_t ix = box[1]; ix <= box[2]; ++ix)
        for (int32_t iy = box[3]; iy <= box[4]; ++iy) {
          const int32_t l = cell_index(ix, iy, iz);
          if (LWSLD(l)) continue;
          float s = 0.0f;
          for (int32_t f = 1; f <= 6; ++f) {
            if (!LDIR[f] || !CSTATP(f, l)) continue;
            // Mode 0 returns the flow of both phases, positive along the grid direction and
            // divided by density unless DENPCO is set. With 3 through E and 2 through W, s = -3 +
            // 2 = -1.
            const float q = UNLKCF(f, ix, iy, iz, l, 0);
            s += f % 2 == 1 ? -q : q;
          }
          float& su = F[int64_t{K3SU} + l];
          su += s;
          // IMB1 receives the whole source, including what K3SU held before the link flows.
          if (mb_imb1 > 0) F[mb_imb1 + storage_index(ix, iy, iz)] = su;
        }
  }
}

}  // namespace braxo
