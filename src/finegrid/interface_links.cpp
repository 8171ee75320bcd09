// The links between a parent cell outside an embedded grid and the fine cells across the box face
// (SETLNK_F), and the patch values they carry (PUTSTF, GETSTF).
#include "finegrid/interface_links.hpp"

#include <algorithm>
#include <cmath>

#include "control/storage_requests.hpp"
#include "finegrid/domain_services.hpp"
#include "rundata/blocks.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"

namespace braxo {

namespace {

// The fine index range, in one direction (positive face p, negative face m), of the links that
// parent cell ICURF of domain n gives on face f.
void fine_range(int32_t n, int32_t f, int32_t p, int32_t ratio, int32_t& lo, int32_t& hi) {
  const int32_t m = p + 1;
  // One less than the first fine index inside the parent cell; the two interface cells on the
  // low side come first where the domain has them.
  int32_t a = (ICURF[p] - IPLIM[n][m]) * ratio + IDLIM[n][m] + 1;
  if (FACEON[p] && !LFLINK[n][m]) a -= 2;
  if (f == p) {
    lo = hi = a + ratio;  // the fine layer next to the parent cell's high face
  } else if (f == m) {
    lo = hi = a + 1;  // the fine layer next to its low face
  } else {
    // Every fine cell of the parent cell; in an inactive direction the single index 1.
    lo = a - (FACEON[p] ? 0 : 2) + 1;
    hi = lo + ratio - 1;
  }
}

void links_of_domain(int32_t n, bool redo, int32_t& l, int32_t nset) {
  const int32_t ratio[NFACES + 1] = {0, FINEF[n][1], FINEF[n][1], FINEF[n][3], FINEF[n][3],
                                     FINEF[n][5], FINEF[n][5]};
  for (int32_t iz = IPLIM[n][6]; iz <= IPLIM[n][5]; ++iz)
    for (int32_t ix = IPLIM[n][4]; ix <= IPLIM[n][3]; ++ix)
      for (int32_t iy = IPLIM[n][2]; iy <= IPLIM[n][1]; ++iy) {
        SETCUR_CELL(ix, iy, iz);
        for (int32_t f = 1; f <= NFACES; ++f) {
          if (!FACEON[f] || !LFLINK[n][f] || ICURF[f] != IPLIM[n][f]) continue;
          int32_t lo[NFACES + 1] = {}, hi[NFACES + 1] = {};
          for (int32_t p = 1; p <= NFACES; p += 2) fine_range(n, f, p, ratio[p], lo[p], hi[p]);
          const LinkWords v = {0,      PARDOM[n],          f % 2 == 0 ? f - 1 : f + 1,
                               ix + IXOFF[f], iy + IYOFF[f], iz + IZOFF[f],
                               n,      f,                  lo[3], hi[3], lo[1], hi[1], lo[5], hi[5]};
          PUTSTF(redo, l, v, nset);
        }
      }
}

}  // namespace

LinkList link_list() {
  LinkList list;
  const int32_t h = L0STLN[1];
  if (h == 0) return list;
  list.count = word_nint(h + 1);
  list.length = word_nint(h + 2);
  list.first = h + 2;
  return list;
}

void SETLNK_F(int32_t nset, bool redo) {
  if (FLAG) {
    BANNER(1, "SETLNK_F", 0);
    WRTX40("%% makes storage for the links, stln");
  }
  int32_t l = 0;
  // A rewrite needs the records to rewrite: without a store the links are made afresh.
  if (redo && L0STLN[nset] == 0) redo = false;
  if (!redo) {
    GXMAKE(L0STLN[nset], 2, "stln");
    F[L0STLN[nset] + 1] = 0.0f;
    F[L0STLN[nset] + 2] = static_cast<float>(LKRLEN);
    l = L0STLN[nset];
  } else {
    l = L0STLN[nset] + 2;
  }
  for (int32_t n = 1; n <= NDOMFG; ++n)
    if (EMBED[n]) links_of_domain(n, redo, l, nset);
  if (FLAG) BANNER(2, "setlnk_f", 0);
}

void PUTSTF(bool redo, int32_t& l, const LinkWords& v, int32_t nset) {
  const int32_t h = L0STLN[nset];
  const int32_t length = word_nint(h + 2);
  if (!redo) {
    // Each record is a store of its own, made right behind the one before, so that the records
    // run on contiguously behind the header.
    GXMAKE(l, length, "stst");
    F[h + 1] += 1.0f;
  }
  for (int32_t k = 1; k <= LKRLEN; ++k) F[l + k] = static_cast<float>(v[k]);
  if (redo) l += length;
}

void GETSTF(int32_t l, LinkWords& o, int32_t ivar) {
  const TraceScope trace("getstf", FLAG);
  // Integers kept as reals: truncated after adding 0.1.
  for (int32_t k = 1; k <= LKRLEN; ++k) o[k] = static_cast<int32_t>(F[l + k] + 0.1f);
  const int32_t v = VELFCE(ivar);
  if (v == 0) return;
  if (o[7] == v || o[7] == v + 1) {
    // On a low face the velocity of the parent cell and of the fine cells is the one stored with
    // the cell one step back.
    if (o[7] % 2 == 1) return;
    o[3] -= IXOFF[v], o[8] -= IXOFF[v], o[9] -= IXOFF[v];
    o[4] -= IYOFF[v], o[10] -= IYOFF[v], o[11] -= IYOFF[v];
    o[5] -= IZOFF[v], o[12] -= IZOFF[v], o[13] -= IZOFF[v];
    return;
  }
  // A face along the velocity: the patch takes in the velocity on its low side too.
  o[8] = std::max(o[8] - IXOFF[v], 1);
  o[10] = std::max(o[10] - IYOFF[v], 1);
  o[12] = std::max(o[12] - IZOFF[v], 1);
}

}  // namespace braxo
