// LXMLD: the emission-absorption sink of T3 and the radiative surface resistance of its
// solid-fluid links; LXMTEM: the emission-absorption source of the gas energy.
#include <cstdint>

#include "assembly/assembly_words.hpp"
#include "assembly/debug_window.hpp"
#include "control/auxiliary_indices.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "control/env/trace.hpp"
#include "control/run_state.hpp"
#include "models/radiation/luxomere_assembly.hpp"
#include "models/radiation/radiation_words.hpp"
#include "props/property_block.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/property_selectors.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/slab/slab_combinations.hpp"

namespace braxo {
namespace {

// An emissivity at or below this closes the link: the surface does not emit.
constexpr float NON_EMITTING = 1.0E-7f;

constexpr int32_t H1 = 14, H2 = 15, R1 = 9, R2 = 10;

// ---- Emission and absorption ----------------------------------------------------------------------

// The gas temperature of a phase: its temperature variable, else the stored (or property) TMPn.
int32_t gas_temperature(int32_t phase) {
  if (phase == 1) return ITEM1 != 0 ? ITEM1 : TEMP1;
  return ITEM2 != 0 ? ITEM2 : TEMP2;
}

// The cell volumes of a phase: IVOL, times the phase's volume fraction (R1, R2) when it is
// stored, formed in KD7.
const float* phase_volumes(int32_t phase) {
  const int32_t fraction = phase == 1 ? R1 : R2;
  if (!LSTORD(fraction)) return F + IVOL;
  PRODNXY(KD7, IVOL, L0F(fraction));
  return F + KD7;
}

// TLINK's words of the current slab.
float* tlink_slab() { return F + TLINK + static_cast<int64_t>(IZ - 1) * NXNY; }

// The exchange of one phase with T3 over the slab: sign * K (T3a - Ta) into KSU in fluid cells;
// with `tlink`, K of the fluid cells and T3a - Ta of the solid cells into it. The T3 sink and the
// gas source of a phase form K and the difference alike, so they cancel cell by cell.
void exchange(float sign, int32_t phase, float* tlink) {
  const float* t = F + L0F(gas_temperature(phase));
  const float* t3 = F + L0F(LBT3);
  const float* a = F + KEMISS;
  const float* v = phase_volumes(phase);
  float* su = F + KSU;
  const float t0 = TEMP0, foursg = FOURSG;
  const int32_t n = NXNY;
  for (int32_t i = 1; i <= n; ++i) {
    const float ta = t[i] + t0, t3a = t3[i] + t0;
    if (LZSLD(i)) {
      if (tlink != nullptr) tlink[i] = t3a - ta;
      continue;
    }
    const float k = foursg * v[i] * a[i] * (ta * ta + t3a * t3a) * (t3a + ta);
    if (tlink != nullptr) tlink[i] = k;
    su[i] += sign * (k * (t3a - ta));
  }
}

void t3_sink() {
  if (T3ONLY || TLINK <= 0) return;
  if (ITEM1 != 0 || LSTORD(H1)) exchange(-1.0f, 1, tlink_slab());
  if (ITEM2 != 0 || LSTORD(H2)) exchange(-1.0f, 2, nullptr);
  if (FLAG) PRSLBT(KSU, "su  ");
}

// ---- Solid-fluid links of T3 --------------------------------------------------------------------

// The stores of one side of the links: the current slab, or the high slab (stored fields NFM
// words on, KGAMH, the high cells' widths in KD7; a one-slab property store has no high slab, the
// current slab's values serve). Formed once per call.
struct LinkStores {
  const float* t3;
  const float* wgap;
  const float* emis;  // EMIS: the absorption coefficient of a fluid cell, the emissivity of a solid
  const float* scat;
  const float* gam;   // the exchange coefficient of T3
  const float* width; // the cells' widths across the face
};

LinkStores current_stores(int32_t kxyd) {
  return {F + L0F(LBT3), F + L0F(LBWGAP), F + KEMISS, F + KSCATT, F + KGAM, F + kxyd};
}
LinkStores high_stores() {
  const int32_t emis = IEMISS > 0 ? L0F(IEMISS) + NFM : KEMISS;
  const int32_t scat = ISCATT > 0 ? L0F(ISCATT) + NFM : KSCATT;
  return {F + L0F(LBT3) + NFM, F + L0F(LBWGAP) + NFM, F + emis, F + scat, F + KGAMH, F + KD7};
}

// RESOLD - RESNEW of the link between solid cell s (of the stores `solid`) and fluid cell g: the
// fluid half-cell resistance of the assembly taken out, the grey-surface resistance put in.
float link_correction(const LinkStores& solid, int32_t s, const LinkStores& gas, int32_t g) {
  const float geom = 0.5f * gas.width[g];
  const float resold = geom / (TINY + gas.gam[g]);
  const float emwall = solid.emis[s];
  float resnew = 1.0f / TINY;
  if (emwall > NON_EMITTING) {
    const float tsld = solid.t3[s] + TEMP0, tgas = gas.t3[g] + TEMP0;
    const float w = gas.wgap[g];
    const float awgap = w / (0.75f * (gas.emis[g] + gas.scat[g]) * w + 1.0f) + TINY;
    const float s3 = (tsld * tsld + tgas * tgas) * (tsld + tgas);
    resnew = (1.0f / emwall + geom / awgap - 1.0f) / (SIGMA * s3 + TINY);
  }
  return resold - resnew;
}

void surface_links(int32_t idir, int32_t ka, int32_t kxyd) {
  const bool high = idir == 5;
  if (!SOLIDM && !(high && SOLIDN)) return;
  if (high && (IZ >= NZ || PARAB)) return;  // no high neighbour
  if (high) {
    float* g = F + KD7;
    const float* dzg = F + KXYDZG;
    const float* dz = F + KXYDZ;
    for (int32_t i = 1; i <= NXNY; ++i) g[i] = 2.0f * dzg[i] - dz[i];
  }
  const LinkStores self = current_stores(kxyd);
  const LinkStores other = high ? high_stores() : self;
  float* result = F + ka;
  const int32_t nx = NX, ny = NY;
  const bool cyclic = XCYCLE;
  for (int32_t ix = 1; ix <= nx; ++ix) {
    for (int32_t iy = 1; iy <= ny; ++iy) {
      const int32_t i = iy + (ix - 1) * ny;
      if (LZVAC(i)) continue;
      int32_t j = i;  // the neighbour's index in its stores
      if (idir == 1) {
        if (!LZNF(i) || iy == ny) continue;
        j = i + 1;
      } else if (idir == 3) {
        if (!LZEF(i) || (ix == nx && !cyclic)) continue;
        j = ix < nx ? i + ny : iy;  // across the cyclic seam: the first column of the row
      } else {
        if (!LZHF(i)) continue;
      }
      result[i] = LZSLD(i) ? link_correction(self, i, other, j) : link_correction(other, j, self, i);
    }
  }
}

void lxmld_trace(int32_t idir) {
  BANNER(1, "LXMLD ", 0);
  WRNI1("idir", idir);
  WRNL1("t3only", T3ONLY);
  WRNL3("solidn", SOLIDN, "solidm", SOLIDM, "solidl", SOLIDL);
  WRNI2("  izstep", IZSTEP, "    idir", idir);
}

bool lxmtem_debug() {
  return DBCOMP && in_debug_window() && INDVAR >= 1 && INDVAR <= MAX_NPHI && DBGPHI[INDVAR];
}

}  // namespace

void LXMLD(int32_t idir, int32_t ka, int32_t kxyd) {
  NAMSUB = "LXMLD ";
  if (FLAG) lxmld_trace(idir);
  if (idir == 0) {
    t3_sink();
  } else {
    surface_links(idir, ka, kxyd);
  }
  if (FLAG) BANNER(2, "LXMLD ", 0);
  NAMSUB = "lxmld ";
}

void LXMTEM(int32_t iphas) {
  NAMSUB = "LXMTEM";
  const bool dbg = lxmtem_debug();
  if (FLAG || dbg) {
    BANNER(1, "lxmtem", 0);
    WRNI3("iphas", iphas, "item1", ITEM1, "temp1", TEMP1);
  }
  // Without TLINK T3 has no energy partner (only possible when the phase-1 energy equation is
  // absent): the energy equations are left alone.
  if (!T3ONLY && TLINK > 0) {
    const int32_t phase = iphas == 2 ? 2 : 1;
    const int32_t t = L0F(gas_temperature(phase));
    prp::LTEMP[phase] = t;
    if (dbg) {
      WRNI1("mphi", INDVAR);
      WRTX40("variable is " + NAME[INDVAR].str());
      WRNL1("entheq", ENTHEQ);
      WRTX40("lxmtem before absorption sor3to1");
      if (ENTHEQ) PRSLBT(phase == 1 ? KCP1 : KCP2, "cp  ");
      WRBLNK();
      WRTX40(" before t1 or h sor3to1");
      PRSLB2(KAP, "ap 0 ", KSU, "su 0");
      PRSLB2(t, "tm 1", L0F(LBT3), "t3  ");
    }
    exchange(1.0f, phase, phase == 1 ? tlink_slab() : nullptr);
    if (dbg) {
      WRBLNK();
      WRTX40("after tm sor3to1");
      PRSLB2(KAP, "kap1", KSU, "ksu1");
    }
  }
  if (FLAG || dbg) BANNER(2, "lxmtem", 0);
  NAMSUB = "lxmtem";
}

}  // namespace braxo
