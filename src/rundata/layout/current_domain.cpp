// INDINI and CELLRG: a domain's per-domain entries made current.
#include <initializer_list>

#include "rundata/blocks.hpp"
#include "rundata/layout/layout_hooks.hpp"
#include "rundata/layout/layout_passes.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/storage_layout.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/neighbour_indexes.hpp"
#include "rundata/run_state.hpp"
#include "rundata/setup_switches.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/trace.hpp"

namespace braxo {
namespace {

using layout::kword;

// K-pointer words := their entries of domain d.
void make_current(int32_t d, std::initializer_list<const int32_t*> words) {
  // The same index picks the entry in KPTR and in row d of KPTRDM, so each listed word takes
  // domain d's value and the words not listed keep theirs.
  for (const int32_t* w : words) KPTR[kword(*w)] = KPTRDM[d][kword(*w)];
}

// Entries count from 1, so entry i lies in word table + i. A table pointer of 0 means there is no
// table and nothing is written; the sum is formed in 64 bits so that it cannot overflow.
void set_index(int32_t table, int32_t i, int32_t value) {
  if (table != 0) set_word_int(static_cast<int64_t>(table) + i, value);
}

// The neighbour index tables of the domain's cells, with their wraps at the slab edges.
void refill_neighbour_tables() {
  // Cells are numbered with y running fastest. With NX = 3 and NY = 4, cell 4 has iy = 4 and ix =
  // 1: its north neighbour wraps to 4 + 1 - 4 = 1 and its west neighbour to 4 - 4 + 12 = 12.
  for (int32_t i = 1; i <= NXNY; ++i) {
    const int32_t iy = (i - 1) % NY + 1;
    const int32_t ix = (i - 1) / NY + 1;
    set_index(INN, i, iy == NY ? i + 1 - NY : i + 1);
    set_index(INS, i, iy == 1 ? i - 1 + NY : i - 1);
    set_index(INE, i, ix == NX ? i + NY - NXNY : i + NY);
    set_index(INW, i, ix == 1 ? i - NY + NXNY : i - NY);
    // High and low step by the slab distance NFM and, unlike the four in-slab directions, do not
    // wrap at the first or last slab.
    set_index(INH, i, i + NFM);
    set_index(INL, i, i - NFM);
  }
}

}  // namespace

void INDINI() {
  if (FLAG || DBINDX) BANNER(1, "indini", 0);
  L0FACE = L0FCDM[1];
  make_current(1, {&I1E, &I1N, &I1H, &I2E, &I2N, &I2H, &IMIN1, &IMIN2, &IPHDE, &IPHDN, &IPHDH});
  if (NUMDMN > 1) {
    for (int32_t w : layout::permanent_array_words()) KPTR[w] = KPTRDM[1][w];
  }
  if (FLAG || DBINDX) BANNER(2, "indini", 0);
}

// The domain is taken from IDMN, which must be set before the call. The sizes come first because
// the direction switches, the direction tables and the neighbour tables are all worked out from
// them.
void CELLRG() {
  const int32_t d = IDMN;
  NX = NXDM[d];
  NY = NYDM[d];
  NZ = NZDM[d];
  NFM = NFMDM[d];
  NJ = NJDM[d];
  NM = NMDM[d];
  M0FRST = M0FRDM[d];
  JOFRST = JOFRDM[d];

  NXST = NX;
  NYST = NY;
  NXNYST = NX * NY;
  NZSTEP = NZ;
  NXM1 = NX - 1;
  NYM1 = NY - 1;
  NZM1 = NZ - 1;
  NXM1NY = (NX - 1) * NY;
  NXNY = NXNYST;
  NYP1 = NY + 1;
  NXNYNZ = NZ * NXNYST;

  // A parabolic run counts as having no z direction even when NZ is above 1. With NX = 1, NY = 20
  // and NZ = 1, NOXDIR and NOZDIR hold, so only YONLY is true.
  NOXDIR = NX == 1;
  NOYDIR = NY == 1;
  NOZDIR = NZ == 1 || PARAB;
  XONLY = NOYDIR && NOZDIR;
  YONLY = NOXDIR && NOZDIR;
  ZONLY = NOXDIR && NOYDIR;
  layout::take(layout_hooks.direction_tables, "the direction tables (set_direction_tables)", true);

  for (int32_t w : layout::permanent_array_words()) KPTR[w] = KPTRDM[d][w];
  make_current(d, {&I1E, &I1N, &I1H});
  if (!ONEPHS) make_current(d, {&I2E, &I2N, &I2H, &IMIN1, &IMIN2, &IPHDE, &IPHDN, &IPHDH});
  L0FACE = L0FCDM[d];
  refill_neighbour_tables();
  make_current(d, {&IQDU, &IQDV, &IQDW});

  const int32_t nphi = NPHI;
  if (!STEADY) {
    for (int32_t k = 1; k <= nphi; ++k) M0F[NPHI3 + k] = M0FDM[d][NPHI3 + k];
  }
  // M0F holds sections of NPHI entries one after another; the one after NPHI3 is copied above for
  // transient runs only, so a steady run leaves it untouched.
  for (int32_t k = 1; k <= nphi; ++k) {
    M0F[k] = M0FDM[d][k];
    M0F[nphi + k] = M0FDM[d][nphi + k];
    M0F[NPHI2 + k] = M0FDM[d][NPHI2 + k];
  }

  make_current(d, {&K3PHI, &IPAP, &IPSU, &IPAE, &IPAW, &IPAN, &IPAS, &IPAH, &IPAL});
  // The second phase's coefficient pointers are switched only when CCM is on or W2 is solved
  // whole-field.
  if (!ONEPHS && (CCM || LSWHF(stdvar::W2))) {
    make_current(d, {&IPAP2, &IPSU2, &IPAE2, &IPAW2, &IPAN2, &IPAS2, &IPAH2, &IPAL2, &IQDU2,
                     &IQDV2, &IQDW2});
  }
}

}  // namespace braxo
