// Construction of the cell flag words: SETFAC over the whole field, SETOBS for one slab, and the
// text form BITSTR.
#include "control/cell_flags.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "control/env/system_routines.hpp"
#include "control/env/trace.hpp"
#include "control/env/work_array_guard.hpp"
#include "control/run_state.hpp"
#include "control/setup_switches.hpp"
#include "control/startup_words.hpp"
#include "objects/object_startup.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/slab_movers.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {

namespace {

constexpr int32_t SLD = 13, VAC = 14, POR = 15;

// Slab location of a field given by its variable number, 0 when the field is absent.
int32_t field_slab(bool present, int32_t n) { return present ? M0F[n] : 0; }

void out_of_core_slabs(int32_t iz) {
  const int32_t unit = IDAT[DEPENDENT_SCRATCH_UNIT_WORD];
  const int32_t high = M0FRST + NFM;
  if (iz == 1) {
    REDSLB(unit, 1, M0FRST, NM);
    if (NZ >= 2) REDSLB(unit, 2, high, NM);
    return;
  }
  for (int32_t n = 1; n <= NPHI; ++n) {
    if (M0F[n] != 0 && LSTORD(n)) COPYN(M0F[n], M0F[n] + NFM, NXNYST);
  }
  if (iz < NZ) REDSLB(unit, iz + 1, high, NM);
}

// Steps of the slab pointers and of L0FACZ after slab IZ.
void next_slab(int32_t iz) {
  if (NZ <= 1) return;
  L0FACZ = iz == NZ ? L0FACE : L0FACZ + NXNYST;
  if (ALLSLB) {
    ISHFNZ(0, M0F, NPHI, iz == NZ ? -(NZ - 1) * NFM : NFM);
  }
}

void flag_dump() {
  WRTX40("debug regarding l0face");
  WRTX40("logicals at the monitor point");
  const int32_t imon = (IZMON - 1) * NXNYST + (IXMON - 1) * NY + IYMON;
  WRNI4("ixmon", IXMON, "iymon", IYMON, "izmon", IZMON, "imon", imon);
  WRNI2("l0face", L0FACE, "l0facz", L0FACZ);
  WRNL1("sld", LWSLD(imon));
  WRTX40("lsldr: N,S,E,W,H,L; solids and walls");
  for (int32_t d = 1; d <= 6; ++d) WRNL1("lsldr", LWSHUT(imon, d));
  auto face_line = [](int32_t ix, int32_t iy, int32_t iz) {
    std::string bits;
    BITSTR(bits, 38, (iz - 1) * NXNYST + (ix - 1) * NY + iy);
    WRLINE(recio::format_text("(' face(',I3,',',I3,',',I3,') = ',A)", {ix, iy, iz, bits}));
  };
  face_line(IXMON, IYMON, IZMON);
  WRSTAR();
  WRTX40("meanings of bits for a current cell:");
  WRLINE("   1   2   3   4   5   6   7   8   9  10  11  12  13  14");
  WRLINE(" nf  sf  ef  wf  hf  lf  nbo sbo ebo wbo hbo lbo sld vac");
  WRLINE("  15  16  17  18  19  20  21  22  23  24  25  26  27  28");
  WRLINE(" por nf0 sf0 ef0 wf0 hf0 lf0 nwp swp ewp wwp hwp lwp msf");
  for (int32_t iz = IZDB1; iz <= IZDB2; iz += std::max(NZPRIN, 1)) {
    for (int32_t ix = IXPRF; ix <= IXPRL; ix += std::max(NXPRIN, 1)) {
      for (int32_t iy = IYPRF; iy <= IYPRL; iy += std::max(NYPRIN, 1)) face_line(ix, iy, iz);
    }
  }
  WRSTAR();
}

}  // namespace

void BITSTR(std::string& s, int32_t n, int32_t i) {
  std::string t = "00000 00000 00000 00000 00000 00000 00";
  const int32_t word = word_int(static_cast<int64_t>(L0FACE) + i);
  for (int32_t p = 1; p <= 38; ++p) {
    if (t[p - 1] == ' ') continue;
    const int32_t k = p - p / 6;
    if (BITTST(word, k)) t[p - 1] = '1';
  }
  t.resize(static_cast<size_t>(std::max(n, 0)), ' ');
  s = t;
}

void SETOBS(int32_t iz, bool out) {
  if (FLAG || DBINDX) BANNER(1, "setobs", 0);
  const int32_t lp = field_slab(LPRPS, IPRPS);
  const int32_t le = field_slab(LEPOR, EPOR);
  const int32_t ln = field_slab(LNPOR, NPOR);
  const int32_t lh = field_slab(LHPOR, HPOR);
  XCYCZ = KZXCY > 0 && iz >= 1 && iz <= NZ && F[KZXCY + iz] != 0.0f;
  const int32_t lp_low = out ? KDSTAG : lp - NFM;
  const int32_t lh_low = out ? KD1 : lh - NFM;
  const int32_t lp_high = lp + NFM;
  const float t = SOLPRP - 0.5f;
  const float vac = VACPRP;
  auto material = [](int32_t l, int32_t i) {
    const float m = std::fabs(F[static_cast<int64_t>(l) + i]);
    return m == 1.0e-10f ? static_cast<float>(default_material_index) : m;
  };
  const int32_t west_step = NY, east_step = NY;
  for (int32_t ix = 1; ix <= NX; ++ix) {
    int32_t w_off = -west_step;
    int32_t e_off = east_step;
    if (XCYCZ && ix == 1) w_off = (NX - 1) * NY;
    if (XCYCZ && ix == NX) e_off = -(NX - 1) * NY;
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = (ix - 1) * NY + iy;
      int32_t w = word_int(static_cast<int64_t>(L0FACZ) + i);
      float m = 0.0f;
      if (lp > 0) {
        m = material(lp, i);
        if (m > t) BITSET(w, SLD);
        if (m == vac) {
          BITSET(w, VAC);
        } else if (m == PORPRP) {
          BITSET(w, POR);
        }
      }
      // A neighbour: its material sets the face and blocked bits; a zero face porosity the
      // zero-porosity and blocked bits.
      auto neighbour = [&](int32_t face, int32_t blocked, int32_t zero, float m2, bool has_m2,
                           bool porosity_zero) {
        if (has_m2) {
          if ((m - t) * (m2 - t) < 0.0f) BITSET(w, face);
          if (m2 == vac) BITSET(w, blocked);
        }
        if (porosity_zero) {
          BITSET(w, zero);
          BITSET(w, blocked);
        }
      };
      if (ONEY) {
        BITSET(w, 7);
        BITSET(w, 8);
      } else {
        if (iy == 1) {
          BITSET(w, 8);
        } else {
          neighbour(2, 8, 17, lp > 0 ? material(lp, i - 1) : 0.0f, lp > 0,
                    ln > 0 && F[ln + i - 1] == 0.0f);
        }
        if (iy == NY) {
          BITSET(w, 7);
        } else {
          neighbour(1, 7, 16, lp > 0 ? material(lp, i + 1) : 0.0f, lp > 0,
                    ln > 0 && F[ln + i] == 0.0f);
        }
      }
      if (ONEX) {
        BITSET(w, 9);
        BITSET(w, 10);
      } else {
        if (ix == 1 && !XCYCZ) {
          BITSET(w, 10);
        } else {
          neighbour(4, 10, 19, lp > 0 ? material(lp, i + w_off) : 0.0f, lp > 0,
                    le > 0 && F[le + i + w_off] == 0.0f);
        }
        if (ix == NX && !XCYCZ) {
          BITSET(w, 9);
        } else {
          neighbour(3, 9, 18, lp > 0 ? material(lp, i + e_off) : 0.0f, lp > 0,
                    le > 0 && F[le + i] == 0.0f);
        }
      }
      if (ONEZ) {
        if (!PARAB) {
          BITSET(w, 11);
          BITSET(w, 12);
        }
      } else {
        if (iz == 1) {
          BITSET(w, 12);
        } else {
          neighbour(6, 12, 21, lp > 0 ? material(lp_low, i) : 0.0f, lp > 0,
                    lh > 0 && F[lh_low + i] == 0.0f);
        }
        if (iz == NZ) {
          BITSET(w, 11);
        } else {
          neighbour(5, 11, 20, lp > 0 ? material(lp_high, i) : 0.0f, lp > 0,
                    lh > 0 && F[lh + i] == 0.0f);
        }
      }
      set_word_int(static_cast<int64_t>(L0FACZ) + i, w);
    }
  }
  if (out) {
    if (lh > 0 && KD1 > 0) COPYN(KD1, lh, NXNYST);
    if (lp > 0 && KDSTAG > 0) COPYN(KDSTAG, lp, NXNYST);
  }
  if (FLAG || DBINDX) BANNER(2, "setobs", 0);
}

void SETFAC() {
  if (FLAG || DBINDX) BANNER(1, "setfac", 0);
  if (FLAG) CHKF1(0, "SETFAC");
  const int32_t ibo[7] = {0, 7, 8, 9, 10, 11, 12};
  const int32_t if0[7] = {0, 16, 17, 18, 19, 20, 21};
  const int32_t iwp[7] = {0, 22, 23, 24, 25, 26, 27};
  const int32_t iax[7] = {0, 29, 29, 28, 28, 30, 30};
  std::copy(ibo, ibo + 7, IBO);
  std::copy(if0, if0 + 7, IF0);
  std::copy(iwp, iwp + 7, IWP);
  std::copy(iax, iax + 7, IAX);
  NBOFF[1] = 1;
  NBOFF[2] = -1;
  NBOFF[3] = NY;
  NBOFF[4] = -NY;
  NBOFF[5] = NFM;
  NBOFF[6] = -NFM;
  LPRPS = IPRPS != 0;
  LEPOR = EPOR != 0;
  LNPOR = NPOR != 0;
  LHPOR = HPOR != 0;
  LVPOR = VPOR != 0;
  CHKF1(2, "SETFAC");
  if (L0FACE <= 0) return;
  const int64_t cells = static_cast<int64_t>(NXNYST) * NZ;
  std::fill(F + L0FACE + 1, F + L0FACE + 1 + cells, std::bit_cast<float>(int32_t{0}));
  L0FACZ = L0FACE;
  const bool out = !(ONEZ || PARAB || ALLSLB);
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    if (out) out_of_core_slabs(iz);
    if (LPRPS && LVPOR) {
      PRPVPR(1, iz);
      CHKF1(3, "SETFAC");
      if (PORUPD) {
        PRPVPR(2, iz);
        CHKF1(4, "SETFAC");
      }
    }
    if (KZBLK > 0) SLBPRM(iz);
    SETOBS(iz, out);
    CHKF1(iz + 100, "SETFAC");
    next_slab(iz);
  }
  CHKF1(30, "SETFAC");
  if (out) {
    const int32_t unit = IDAT[DEPENDENT_SCRATCH_UNIT_WORD];
    REDSLB(unit, 1, M0FRST, NM);
    if (NZ >= 2) REDSLB(unit, 2, M0FRST + NFM, NM);
  }
  CHKF1(31, "SETFAC");
  PORUPD = false;
  SETWPT(FSTEP);
  CHKF1(32, "SETFAC");
  if (DBINDX) flag_dump();
  if (FLAG || DBINDX) BANNER(2, "setfac", 0);
}

}  // namespace braxo
