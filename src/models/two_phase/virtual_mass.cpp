// VMASOR: the virtual-mass terms of the two-phase momentum equations.
#include "models/two_phase/virtual_mass.hpp"

#include <cmath>

#include "assembly/assembly_words.hpp"
#include "assembly/neighbour_words.hpp"
#include "models/two_phase/guarded_division.hpp"
#include "props/property_block.hpp"
#include "props/property_routing.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/misc/comparisons.hpp"
#include "util/slab/slab_primitives.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {

using slab::store;

namespace {

// Mode -1 of VMASOR lands here. It leaves behind what the later modes read: VMDCN, the sign and
// size of CVM, and the output variable numbers.
void start_up() {
  if (EQUVEL) CVM = 0.0f;
  // VMDCN has to be set while CVM still carries its input sign, because the next statements drop
  // that sign and give a negative one a new meaning, which couple tests.
  VMDCN = ISTLPX(CVM) || (CVM > 0.0f && !ISTLPX(-CVM));
  CVM = std::fabs(CVM);
  if (ISTLPX(-CVM)) CVM = -CVM;
  const char* names[3] = {"VMSU", "VMSV", "VMSW"};
  for (int k = 0; k < 3; ++k) {
    // Zero stays when no variable bears the name, and couple then writes no output; of several
    // matches the first wins.
    virtual_mass_output[k] = 0;
    for (int32_t v = 1; v <= NPHI; ++v)
      if (NAME[v].view() == names[k]) {
        virtual_mass_output[k] = v;
        break;
      }
  }
}

// The accumulation stores of variable n: those of the continuous phase when n belongs to it.
struct StorePair {
  int32_t coefficient, source;
};
StorePair pair_of(int32_t n) {
  // True for a phase-1 variable when VMDCN is set, and for a phase-2 variable when it is not.
  const bool continuous = LTPHS1(n) == VMDCN;
  return continuous ? StorePair{KCVMC, KSVMC} : StorePair{KCVMD, KSVMD};
}

// coefficient += c; source += c * (neighbour - current), over the slab.
void accumulate(const StorePair& s, int32_t c, int32_t neighbour) {
  float* cs = store(s.coefficient);
  float* ss = store(s.source);
  const float* pc = store(c);
  const float* pn = store(neighbour);
  const float* phi = store(MVAR);
  // The source is relative to the current value: with c = 2, neighbour 5 and current 3, the
  // coefficient grows by 2 and the source by 4. Both stores are added to, so mode 0 must have
  // cleared them.
  for (int32_t i = 1; i <= NXNY; ++i) {
    cs[i] += pc[i];
    ss[i] += pc[i] * (pn[i] - phi[i]);
  }
}

// The centrifugal acceleration of a V velocity in a polar grid.
void polar_term(int32_t n, const StorePair& s) {
  if (CARTES || NDIREC != 1 || !VVLCTY || !LSOLVD(n - 2)) return;
  const float* u = store(L0F(n - 2));
  const float* kd2 = store(KD2);
  const float* r = store(KXYRV);
  float* src = store(s.source);
  const int32_t nxny = NXNY;
  for (int32_t ix = 1; ix <= NX; ++ix) {
    // The last row is left out because the average below reads u at iy + 1.
    for (int32_t iy = 1; iy <= NY - 1; ++iy) {
      const int32_t c = iy + (ix - 1) * NY;
      const float ubar = 0.5f * (u[c] + u[c + 1]);
      int32_t j = c;
      if (NX != 1) {
        if (ubar >= 0.0f) j = c + NY;
        // Past the last column the index wraps to the first: with NY = 10 and NX = 3, cell 25
        // gives 35 and then 5.
        if (j > nxny) j -= nxny;
      }
      src[j] += ubar * ubar * guarded_ratio(kd2[j], r[j]);
    }
  }
}

// Mode 4: the coupled pair with the virtual-mass terms, by partial elimination.
void couple(int32_t n) {
  // Either branch must come before the loop, which reads the coefficient from KD12.
  if (CVM > -TINY) {
    FILLNXY(KD12, CVM);
  } else {
    INDPRP(IVRMCO, 0);
  }
  const bool c1 = VMDCN;
  const float* rhoc = store(c1 ? KRHO1 : KRHO2);
  const float* rhod = store(c1 ? KRHO2 : KRHO1);
  const float* rc = store(M0F[c1 ? stdvar::R1 : stdvar::R2]);
  const float* rd = store(M0F[c1 ? stdvar::R2 : stdvar::R1]);
  const float* fc = store(c1 ? KD7 : KD8);
  const float* fd = store(c1 ? KD8 : KD7);
  // Here M0F[n] goes to phd when phase 1 is continuous, so h is KD9 minus M0F[n] in that case and
  // the reverse otherwise.
  const float* phc = store(c1 ? KD9 : M0F[n]);
  const float* phd = store(c1 ? M0F[n] : KD9);
  float* suc = store(c1 ? KSU : KSU2);
  float* sud = store(c1 ? KSU2 : KSU);
  float* apc = store(c1 ? KAP : KAP2);
  float* apd = store(c1 ? KAP2 : KAP);
  int32_t dvl1 = 0, dvl2 = 0;
  if (n == stdvar::U1) dvl1 = KDU, dvl2 = KDU2;
  if (n == stdvar::V1) dvl1 = KDV, dvl2 = KDV2;
  if (n == stdvar::W1) dvl1 = KDW, dvl2 = KDW2;
  const bool getdvl = GETDVL && dvl1 > 0;
  float* dvlc = getdvl ? store(c1 ? dvl1 : dvl2) : nullptr;
  float* dvld = getdvl ? store(c1 ? dvl2 : dvl1) : nullptr;
  const float* dc = getdvl ? store(c1 ? KD6 : KD10) : nullptr;
  const float* dd = getdvl ? store(c1 ? KD10 : KD6) : nullptr;
  const float* cvmc = store(KCVMC);
  const float* cvmd = store(KCVMD);
  const float* svmc = store(KSVMC);
  const float* svmd = store(KSVMD);
  const float* cv = store(KD12);
  int32_t count = NXNY;
  // Without a cyclic x direction the last column of U1 keeps its coefficients and sources
  // untouched.
  if (n == stdvar::U1 && !(NX == 1 || XCYCLE)) count = NXM1NY;
  if (VVLCTY) count = NXNY - 1;
  const int32_t out_var = n == stdvar::U1   ? virtual_mass_output[0]
                          : n == stdvar::V1 ? virtual_mass_output[1]
                          : n == stdvar::W1 ? virtual_mass_output[2]
                                            : 0;
  float* out = out_var > 0 ? store(L0F(out_var)) : nullptr;
  for (int32_t i = 1; i <= count; ++i) {
    // TINY keeps the division finite when rd reaches 1; cv = 0.5 and rd = 0.2 give d = 0.125.
    const float d = cv[i] * rd[i] / (1.0f - rd[i] + TINY);
    const float e = cv[i] * rhoc[i] / (TINY + rhod[i]);
    const float fv = d * svmc[i] - e * svmd[i];
    const float h = (phc[i] - phd[i]) * fc[i];
    const float j = e * cvmd[i], k = d * cvmc[i];
    const float l = fv + h + suc[i];
    const float m = sud[i] - h - fv;
    const float p = j + fc[i];
    const float q = fd[i] + apd[i] + j;
    const float r = guarded_ratio(p, q);
    const float u = fc[i] + apc[i] + k;
    const float v = k + fd[i];
    const float w = guarded_ratio(v, u);
    // The pair u*xc = l + p*xd and q*xd = m + v*xc is reduced so that neither equation contains
    // the other unknown. With u = 5, q = 4, p = 2, v = 1, l = 3, m = 8, the continuous phase gets
    // 7 / 4.5 and the dispersed phase 8.6 / 3.6.
    suc[i] = l + m * r;
    sud[i] = m + l * w;
    apc[i] = u - r * v;
    apd[i] = q - p * w;
    if (getdvl) {
      const float ae = (fc[i] - fd[i]) * (j - k);
      const float ag = guarded_ratio(dd[i] * (k + fc[i]) + ae, dc[i] * (j + fd[i] + dd[i]));
      const float ak = guarded_ratio(ae + dc[i] * (fd[i] + j), dd[i] * (k + fc[i] + dc[i]));
      // Both old values are saved first, since each result is a weighted mean of the two: ag = 3,
      // c0 = 1, d0 = 5 give 4.
      const float c0 = dvlc[i], d0 = dvld[i];
      dvlc[i] = guarded_ratio(c0 + ag * d0, ag + 1.0f);
      dvld[i] = guarded_ratio(d0 + ak * c0, ak + 1.0f);
      if (EQDVDP) dvlc[i] = dvld[i] = dvlc[i] * rc[i] + dvld[i] * rd[i];
    }
    // This is the force as added to the continuous phase; the dispersed phase receives its
    // negative.
    if (out) out[i] = fv;
  }
}

}  // namespace

// A negative mode must come first, as pair_of depends on VMDCN. For each phase's variable, mode 0
// then clears its pair and modes 1 to 3 add to it; mode 4 reads both pairs, so both phases must be
// accumulated before it.
void VMASOR(int32_t n, int32_t mode, int32_t la, int32_t lb) {
  NAMSUB = "vmasor";
  if (mode < 0) {
    start_up();
    return;
  }
  if (mode == 4) {
    couple(n);
    return;
  }
  const StorePair s = pair_of(n);
  switch (mode) {
    case 0:
      FILLNXY(s.coefficient, 0.0f);
      FILLNXY(s.source, 0.0f);
      break;
    case 1: {
      // The old-value variable sits NPHI3 places above n; without one, the transient term is
      // skipped.
      const int32_t old = NPHI3 + n <= NPHI4 ? M0F[NPHI3 + n] : 0;
      if (KTRAN > 0 && old > 0) accumulate(s, KTRAN, old);
      break;
    }
    case 2: {
      const NeighbourPointers& w = neighbour_pointers;
      accumulate(s, w.cnp, w.necp);
      accumulate(s, w.cnm, w.necm);
      polar_term(n, s);
      break;
    }
    case 3:
      accumulate(s, la, lb);
      break;
    default:
      break;
  }
}

}  // namespace braxo
