// Slab kernels of the coefficient assembly.
#include "assembly/assembly_kernels.hpp"

#include <cstdlib>
#include <string>

#include "assembly/assembly_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/direct_records.hpp"
#include "rundata/file_references.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/patches/neighbour_indexes.hpp"
#include "rundata/run_state.hpp"
#include "rundata/run_switches.hpp"
#include "rundata/variable_bounds.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/slab/blocked_cells.hpp"
#include "util/slab/slab_combinations.hpp"
#include "util/slab/slab_primitives.hpp"
#include "util/slab/slab_routines.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {
namespace {

constexpr int32_t MATERIAL_BLOCKAGE = 11;
constexpr int32_t VELOCITY_REF = 4;     // scratch file of the velocity slabs
constexpr int32_t COEFFICIENT_REF = 8;  // scratch file of the correction coefficients

// Face k of flag cell c is closed: its face bit or its blocked-side bit is set. Inlined into the
// face loops, which test up to five faces per cell.
[[gnu::always_inline]] inline bool shut(int64_t c, int32_t k) {
  const int32_t w = slab_flag_word(c);
  return BITTST(w, k) || BITTST(w, detail::direction_bit(IBO, k));
}

// Face k of flag cell c is closed; the 0 of a neighbour the slab lacks has no closed face.
[[gnu::always_inline]] inline bool shut_if_there(int64_t c, int32_t k) {
  return c != 0 && shut(c, k);
}

// U = U + D*PD, bounded to the limits of variable NV when it has them.
void add_and_bound(int32_t nv, int32_t u, int32_t d, int32_t pd) {
  ADDMNXY(u, d, pd);
  if (bounds_values(VARMIN[nv])) CLIPNXY(u, VARMIN[nv], VARMAX[nv]);
}

void read_slab(int32_t ref, int32_t record, int32_t l) {
  if (record >= 0) REDFIX(FREFTB[ref].LU, record, l, NXNY);
}

void write_slab(int32_t ref, int32_t record, int32_t l) {
  if (record >= 0) WRTFIX(FREFTB[ref].LU, record, l, NXNY);
}

}  // namespace

void NBRFLX(int32_t l, int32_t c1, int32_t c2, int32_t v1, int32_t v0, int32_t v2, int32_t k) {
  float* p = slab::store(l);
  const float* pc1 = slab::store(c1);
  const float* pc2 = slab::store(c2);
  const float* pv1 = slab::store(v1);
  const float* pv0 = slab::store(v0);
  const float* pv2 = slab::store(v2);
  auto term1 = [&](int32_t i) { p[i] = p[i] + pc1[i] * (pv1[i] - pv0[i]); };
  auto term2 = [&](int32_t i) { p[i] = p[i] + pc2[i] * (pv2[i] - pv0[i]); };
  const int32_t m = std::abs(k);
  const int32_t n = NXNYST;

  if (k >= -4 && k <= -1) {
    // The in-line velocity: its own face, then the faces beyond it.
    const bool east = m != 1;
    for (int32_t i = 1; i <= n; ++i) {
      if (LZSLD(i) || shut(i, m)) continue;
      if (!shut(i, m + 1)) term1(i);
      if (!shut_if_there(slab_neighbour(i, east), m)) term2(i);
    }
  } else if (k >= 0 && k <= 4) {
    // The faces of the control volume being assembled: its cell and the cell beside it, east for
    // U, north for V, above for the rest (none in a parabolic march). The cell above the last
    // slab reads as open.
    const bool lateral = UVLCTY || VVLCTY;
    const int32_t above = PARAB ? 0 : NXNYST;
    int32_t f = 5;
    if (UVLCTY) {
      f = 3;
    } else if (VVLCTY) {
      f = 1;
    }
    for (int32_t i = 1; i <= n; ++i) {
      if (LZSLD(i) || shut(i, f)) continue;
      const int64_t partner = lateral ? slab_neighbour(i, UVLCTY) : int64_t{i} + above;
      if (!shut(i, m + 1) && !shut_if_there(partner, m + 1)) term1(i);
      if (!shut(i, m) && !shut_if_there(partner, m)) term2(i);
    }
  } else if (k == -5 || k == -6) {
    const int32_t o = m == 5 ? NXNYST : 0;
    for (int32_t i = 1; i <= n; ++i) {
      if (LZSLD(i) || shut(i, 5)) continue;
      if (!shut(static_cast<int64_t>(i) + o, m)) term1(i);
    }
  } else if (k == 5 || k == 6) {
    const int32_t f = UVLCTY ? 3 : 1;
    for (int32_t i = 1; i <= n; ++i) {
      if (LZSLD(i) || shut(i, f)) continue;
      if (!shut(i, m) && !shut_if_there(slab_neighbour(i, UVLCTY), m)) term1(i);
    }
  }
}

void CNVDAC(int32_t& lout, int32_t n, bool lsec, int32_t lv) {
  lout = n >= 1 && n <= 6 ? donor_cell_store(lsec ? n : n + 6) : 0;
  const int32_t map = neighbour_map(n);
  if (lout == 0 || map == 0) {
    lout = 0;
    return;
  }
  // Cell numbers in the neighbour tables and the donor-cell stores are exact-integer words.
  const int64_t out = lout;
  const int64_t neighbour = map;
  const float* velocity = slab::store(lv);
  if (!DONACC) {
    for (int32_t i = 1; i <= NXNY; ++i) {
      set_word_int(out + i, velocity[i] >= 0.0f ? i : word_int(neighbour + i));
    }
    return;
  }
  const float* marker = slab::store(convection_marker_field);
  const float lo = RLOLIM;
  const float up = RUPLIM;
  for (int32_t i = 1; i <= NXNY; ++i) {
    const int32_t j = word_int(neighbour + i);
    const bool upwind_is_cell = velocity[i] >= 0.0f;
    const float upwind = upwind_is_cell ? marker[i] : marker[j];
    const float downwind = upwind_is_cell ? marker[j] : marker[i];
    // The upwind cell gives, unless its value lies inside the limits and the downwind one does
    // not lie strictly between them: then the downwind cell (the acceptor) does.
    const bool upwind_gives = upwind < lo || upwind > up || (downwind > lo && downwind < up);
    if (upwind_gives == upwind_is_cell) {
      set_word_int(out + i, i);
    } else {
      set_word_int(out + i, j);
    }
  }
}

void BCMPDF(int32_t ndir, int32_t l, int32_t a) {
  const bool first = LTPHS1(INDVAR);
  const int32_t cp = first ? KCP1 : KCP2;
  const int32_t t = first ? KH01 : KH02;
  NEXTXY(ndir, l, a);
  int32_t cp_next;
  int32_t t_next;
  if (ndir == 5) {
    cp_next = first ? KCP1H : KT2L;
    t_next = first ? KH01H : KH02H;
  } else if (ndir == 6) {
    cp_next = first ? KCP1l : KCP2L;
    t_next = first ? KH01L : KH02L;
  } else {
    NEXTXY(ndir, KDSTAG, cp);
    NEXTXY(ndir, KD1, t);
    cp_next = KDSTAG;
    t_next = KD1;
  }
  float* p = slab::store(l);
  const float* pa = slab::store(a);
  const float* pt = slab::store(t);
  const float* pcp = slab::store(cp);
  const float* ptn = slab::store(t_next);
  const float* pcpn = slab::store(cp_next);
  for (int32_t i = 1; i <= NXNY; ++i)
    p[i] = (pa[i] - pt[i]) / pcp[i] - (p[i] - ptn[i]) / pcpn[i];
}

void PRDVZB(int32_t l, int32_t a, int32_t b, int32_t c) {
  if (material_interface && (SLBHAS(IZ, MATERIAL_BLOCKAGE) || SLBHAS(IZ + 1, MATERIAL_BLOCKAGE))) {
    int32_t chosen;
    int32_t o1;
    int32_t o2;
    const int32_t high = NZM1 == 0 ? 0 : NFM;
    if (a == KXYDXG) {
      chosen = KD7;
      o1 = NYST == 1 ? 0 : 1;
      o2 = high;
    } else if (a == KXYDYG) {
      chosen = KD8;
      o1 = NXST == 1 ? 0 : NYST;
      o2 = high;
    } else {
      chosen = KD9;
      o1 = NYST == 1 ? 0 : 1;
      o2 = NXST == 1 ? 0 : NYST;
    }
    // The last slab has no material beyond its high faces.
    if (o2 == NFM && IZ >= NZ) o2 = 0;
    const float* material = slab::store(L0F(IPRPS));
    float* pb = slab::store(b);
    const float* pchosen = slab::store(chosen);
    for (int32_t i = 1; i <= NXNY; ++i) {
      const bool interface = (o1 != 0 && material[i] != material[i + o1]) ||
                             (o2 != 0 && material[i] != material[i + o2]);
      if (interface) slab::move_word(pb + i, pchosen + i);
    }
  }
  float* p = slab::store(l);
  const float* pa = slab::store(a);
  const float* pb = slab::store(b);
  const float* pc = slab::store(c);
  const float tiny = TINY;
  for (int32_t i = 1; i <= NXNY; ++i) p[i] = p[i] * pa[i] * pb[i] / (pc[i] + tiny);
}

void ADJVEL(int32_t idir, int32_t u1, int32_t u2, int32_t d1, int32_t d2, int32_t pd, bool ltwo,
            bool ldbg, int32_t rd1, int32_t rd2, int32_t ru1, int32_t ru2, int32_t izz) {
  const int32_t nv = idir == 1 ? 5 : idir == 3 ? 3 : 7;
  read_slab(COEFFICIENT_REF, rd1, d1);
  read_slab(VELOCITY_REF, ru1, u1);
  if (STRAIN) SETBLK(pd, idir);
  if (ldbg) {
    WRSTAR();
    WRTX40("debug from adjvel and comppp or addwhf");
    WRNI2("idir", idir, "izzz   ", izz);
    WRTX40("phase 1 " + NAME[nv].str());
    PRSLB3(u1, "vlbf", d1, "dvl1", pd, "pdif");
  }
  add_and_bound(nv, u1, d1, pd);
  write_slab(VELOCITY_REF, ru1, u1);
  if (!ltwo) return;

  if (ldbg) {
    WRBLNK();
    WRTX40("phase 2");
    PRSLB3(u2, "vlbf", d2, "dvl2", pd, "pdif");
  }
  read_slab(COEFFICIENT_REF, rd2, d2);
  read_slab(VELOCITY_REF, ru2, u2);
  add_and_bound(nv + 1, u2, d2, pd);
  if (ldbg) PRSLBT(u2, "vlaf");
  write_slab(VELOCITY_REF, ru2, u2);
}

}  // namespace braxo
