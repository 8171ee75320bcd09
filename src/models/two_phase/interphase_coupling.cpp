// COMP2P and FILLKF: the inter-phase transfer, mass transfer and partial elimination of a pair of
// phase equations on the current slab.
#include "models/two_phase/interphase_coupling.hpp"

#include <array>
#include <cmath>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "control/main_loop_words.hpp"
#include "util/messages/stop.hpp"
#include "multiblock/two_phase_pairs.hpp"
#include "models/two_phase/guarded_division.hpp"
#include "models/two_phase/virtual_mass.hpp"
#include "props/property_block.hpp"
#include "props/property_routing.hpp"
#include "props/seven_gas_density.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/access/work_array_guard.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/misc/comparisons.hpp"
#include "util/scoped_word.hpp"
#include "util/slab/slab_combinations.hpp"
#include "util/slab/slab_primitives.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {

using slab::store;

namespace {

// Adds the exchange between the two phases of a variable pair to their source and
// central-coefficient slabs, one slab at a time. COMP2P classifies the pair by which interface
// values are set, shifts the phase-1 values where only one partner has such a value, then fills
// the interface values and the two transfer coefficients. Pairs of KASE 1 exchange with their
// interface values; the others go through partial elimination, in mode 2 only. The steps pass
// their results on in shared work slabs, KD7 and KD8 for the coefficients, KD9 and KD11 for the
// interface values, so their order is fixed.
bool is_set(float phint) { return phint != PHINT_NOT_SET; }

// The property slab KD1 of interface value IPROP (8 phase 1, 9 phase 2) for variable v.
void interface_property(int32_t iprop, int32_t v) {
  INDVAR = v;
  INDPRP(iprop, 0);
}

// KASE 3 and 4 shift the phase-1 slab for the exchange; the slab is kept whole here and put
// back bit for bit when the call ends, whichever way it ends (the CCM path, a stop).
class PhaseOneShift {
 public:
  PhaseOneShift() = default;
  PhaseOneShift(const PhaseOneShift&) = delete;
  PhaseOneShift& operator=(const PhaseOneShift&) = delete;
  ~PhaseOneShift() { undo(); }

  void apply(int32_t kase, int32_t n) {
    if (kase != 3 && kase != 4) return;
    phi_ = M0F[n];
    count_ = NXNY;
    kept().assign(store(phi_) + 1, store(phi_) + 1 + count_);
    float* p = store(phi_);
    // KASE 3 adds the partner's value: with 5 set, phase values of 10 and 15 are in balance, since
    // 10 + 5 - 15 = 0.
    if (kase == 3) {
      if (ISTLPX(PHINT[n + 1])) {
        interface_property(INTVL2, n + 1);
        const float* d = store(KD1);
        for (int32_t i = 1; i <= count_; ++i) p[i] += d[i];
      } else {
        const float s = PHINT[n + 1];
        for (int32_t i = 1; i <= count_; ++i) p[i] += s;
      }
    } else if (ISTLPX(PHINT[n])) {
      interface_property(INTVL2, n);
      const float* d = store(KD1);
      for (int32_t i = 1; i <= count_; ++i) p[i] = guarded_ratio(p[i], TINY + d[i]);
    } else {
      // KASE 4 divides by the phase's own value: with 2 set, 6 in phase 1 against 3 in phase 2 is
      // in balance. A set value of 0 gives 0 throughout instead of an infinity.
      const float r = guarded_ratio(1.0f, PHINT[n]);
      for (int32_t i = 1; i <= count_; ++i) p[i] *= r;
    }
  }
  void undo() {
    // A zero phi_ means nothing is kept, so the destructor does nothing after an explicit undo.
    if (phi_ == 0) return;
    std::copy(kept().begin(), kept().begin() + count_, store(phi_) + 1);
    phi_ = 0;
  }

 private:
  // One buffer for the process, grown to the largest slab met.
  static std::vector<float>& kept() {
    static std::vector<float> buffer;
    return buffer;
  }
  int32_t phi_ = 0;
  int32_t count_ = 0;
};

// What one call has decided about its pair: the two variables are n and n + 1, and dvl1 and dvl2
// stay 0 unless velocity corrections are wanted for U1, V1 or W1.
struct Pair {
  int32_t n = 0;
  int32_t kase = 1;
  bool getmdt = false;
  bool both7 = false;
  bool dbg = false;
  int32_t dvl1 = 0, dvl2 = 0;
};

// Both special cases are looked for only at IENTH1 and force KASE 1. Otherwise both values set
// give 1, neither gives 2, only the partner's gives 3 and only the phase's own gives 4.
int32_t decide_kase(Pair& p) {
  const int32_t n = p.n;
  if (n == IENTH1) {
    p.getmdt = CMDOT == HEATBL;
    p.both7 = PHINT[n] == TLPX7 && PHINT[n + 1] == TLPX7;
  }
  if (p.getmdt || p.both7) return 1;
  const bool own = is_set(PHINT[n]), partner = is_set(PHINT[n + 1]);
  if (own && partner) return 1;
  if (!own && !partner) return 2;
  return own ? 4 : 3;
}

// The values each phase sees at the interface, into KD9 (phase 1) and KD11 (phase 2).
void interface_values(const Pair& p) {
  const int32_t n = p.n;
  for (int32_t phase = 1; phase <= 2; ++phase) {
    const int32_t iv = n + phase - 1;
    const int32_t target = phase == 1 ? KD9 : KD11;
    const int32_t partner = phase == 1 ? M0F[n + 1] : M0F[n];
    if (p.kase != 1) {
      // Outside KASE 1 each phase sees its partner directly, so the phase-1 slab must already be
      // shifted when it is copied into KD11.
      CPYNXY(target, partner);
    } else if (p.both7) {
      const int32_t h = seven_gas_interface_slab(phase);
      if (h > 0) CPYNXY(target, h);
    } else if (ISTLPX(PHINT[iv])) {
      interface_property(iv - n + INTVL1, iv);
      if (p.dbg) WRTX40("talpex called for interface phi value");
      CPYNXY(target, KD1);
    } else {
      FILLNXY(target, PHINT[iv]);
    }
    if (p.dbg) {
      PRSLB0(target, "neig");
      PRSLB0(M0F[iv], "m0f");
      PRSLB0(partner, "prtn");
    }
  }
}

// Mode 2: the harmonic combination, the mass transfer, the staggering and the flux sums.
void mode_two_coefficients(const Pair& p) {
  const int32_t n = p.n;
  const int32_t nxny = NXNY;
  float* f1 = store(KD7);
  float* f2 = store(KD8);
  if (p.kase != 1) {
    // The phase-1 values were divided by this same quantity, so the coefficient is multiplied by
    // it and their product is unchanged.
    if (p.kase == 4) {
      if (ISTLPX(PHINT[n])) {
        interface_property(INTVL2, n);
        MULNXY(KD7, KD1);
      } else {
        SCLNXY(KD7, PHINT[n]);
      }
    }
    if (KD7 != KD8) {
      for (int32_t i = 1; i <= nxny; ++i) {
        // Both phases get one common coefficient: 1 and 3 give 2 * 3 / 4 = 1.5, and a zero on
        // either side stops the exchange. TINY covers the case of two zeros.
        f1[i] = 2.0f * f1[i] * f2[i] / (TINY + f1[i] + f2[i]);
        f2[i] = f1[i];
      }
    }
  }
  if (p.dbg) {
    WRTX40("s12, f1, f2 in comp2p before adjustments");
    PRSLB0(KS12, "ks12");
    PRSLB0(KD7, "kf1");
    PRSLB0(KD8, "kf2");
  }
  // Positive transfer goes into phase 1 and negative into phase 2, each raising the receiver's
  // coefficient: m = -2 adds 2 to f2. The both7 case adds its transfer in own_interface_exchange
  // instead, and with getmdt the transfer is only found there.
  if (!p.both7 && KMDOT > 0 && !p.getmdt) {
    const float* m = store(KMDOT);
    for (int32_t i = 1; i <= nxny; ++i) {
      if (m[i] > 0.0f) f1[i] += m[i];
      if (m[i] < 0.0f) f2[i] -= m[i];
    }
    if (p.dbg) {
      WRTX40("f1 and f2 in comp2p after mdot addition");
      PRSLB0(KD7, "kf1");
      PRSLB0(KD8, "kf2");
      PRSLB0(KAP, "kap");
      PRSLB0(KAP2, "kap2");
    }
  }
  // Averaging comes after the mass transfer so that this, too, is moved to the staggered cells.
  if (STAG) {
    FACAVG(NDIR, KD7, KD7);
    FACAVG(NDIR, KD8, KD8);
    if (p.dbg) {
      WRTX40("f1 and f2 in comp2p after staggering");
      PRSLB0(KD7, "kf1");
      PRSLB0(KD8, "kf2");
    }
  }
  const bool gather = ITHY == LITHYD &&
                      (output_sweep || (ISWEEP == LSWEEP - 1 && LSWHF(stdvar::P1)));
  if (gather) {
    // The sums build up slab by slab, so they restart at the first slab; a parabolic run restarts
    // them at each one.
    if (IZ == 1 || PARAB) {
      FLXSUM[n] = 0.0f;
      FLXSUM[n + 1] = 0.0f;
    }
    const float* phi1 = store(M0F[n]);
    const float* phi2 = store(M0F[n + 1]);
    const float* v1 = store(KD9);
    const float* v2 = store(KD11);
    float s1 = 0.0f, s2 = 0.0f;
    for (int32_t i = 1; i <= nxny; ++i) {
      s1 += f1[i] * (phi1[i] - v1[i]);
      s2 += f2[i] * (phi2[i] - v2[i]);
    }
    FLXSUM[n] += s1;
    FLXSUM[n + 1] += s2;
  }
}

// The CCM assembly reads the transfer coefficients and interface values of every slab.
void copy_to_ccm_stores() {
  const int32_t from[4] = {KD7, KD8, KD9, KD11};
  const std::array<int32_t, 4> to = CCM2PS();
  const int32_t offset = (IZ - 1) * NXNY;
  for (int k = 0; k < 4; ++k)
    if (to[k] > 0) CPYNXY(to[k] + offset, from[k]);
}

// The slabs of the pair that the exchange reads and writes.
struct PairStores {
  const float *phi1, *phi2, *v1, *v2, *f1, *f2;
  float *su, *su2, *ap, *ap2;
  explicit PairStores(int32_t n)
      : phi1(store(M0F[n])), phi2(store(M0F[n + 1])), v1(store(KD9)), v2(store(KD11)),
        f1(store(KD7)), f2(store(KD8)), su(store(KSU)), su2(store(KSU2)), ap(store(KAP)),
        ap2(store(KAP2)) {}
};

// The mass transfer from the interface heat balance.
void heat_balance_mass_transfer(const Pair& p, int32_t mode) {
  const bool ccm3d = NZ > 1 && CCM && INTMDT > 1;
  const int32_t stored = ccm3d ? L0WFZ(INTMDT, IZ) : 0;
  // A negative DTFALS asks for linear relaxation with its size as the factor: -0.3 with old 2 and
  // new 4 gives 0.7 * 2 + 0.3 * 4 = 2.6.
  const bool linear = INTMDT > 0 && DTFALS[INTMDT] < 0.0f;
  const float a = linear ? std::fabs(DTFALS[INTMDT]) : 0.0f;
  const float* old = linear ? store(M0F[INTMDT]) : nullptr;
  const PairStores ps(p.n);
  const float *phi1 = ps.phi1, *phi2 = ps.phi2, *v1 = ps.v1, *v2 = ps.v2, *f1 = ps.f1,
              *f2 = ps.f2;
  float *su = ps.su, *su2 = ps.su2, *ap = ps.ap, *ap2 = ps.ap2;
  float* mdot = store(KMDOT);
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy + (ix - 1) * NY;
      if (LZSLD(i)) {
        mdot[i] = 0.0f;
        continue;
      }
      const float q1 = f1[i] * (phi1[i] - v1[i]);
      const float q2 = f2[i] * (v2[i] - phi2[i]);
      const float r = 1.0f / (v1[i] - v2[i] + TINY);
      // The heat that phase 1 gives up and phase 2 does not take is balanced by the change of
      // phase: q1 = 10, q2 = 4 and v1 - v2 = 3 give m = 2.
      float m = (q1 - q2) * r;
      if (INTMDT > 1) {
        m = std::min(m, VARMAX[INTMDT]);
        m = std::max(m, VARMIN[INTMDT]);
      }
      if (linear) m = (1.0f - a) * old[i] + a * m;
      mdot[i] = ccm3d ? F[stored + i] : m;
      if (mode != 2) continue;
      // The phases' own transfer enters once; the branch adds only the mass transfer and its
      // share of the central coefficient.
      su[i] -= q1;
      su2[i] += q2;
      ap[i] += f1[i];
      ap2[i] += f2[i];
      if (m < 0.0f) {
        su[i] += m * (v1[i] - phi1[i]);
        ap[i] += r * q1 + m;
      } else {
        su2[i] -= m * (v2[i] - phi2[i]);
        ap2[i] += -r * q2 - m;
      }
    }
  }
}

// KASE 1: each phase exchanges with its own interface value.
void own_interface_exchange(const Pair& p, int32_t mode) {
  const int32_t nxny = NXNY;
  if (TEST) CHKF1(10, "comp2p");
  if (!p.getmdt) {
    const PairStores ps(p.n);
    const float *phi1 = ps.phi1, *phi2 = ps.phi2, *v1 = ps.v1, *v2 = ps.v2, *f1 = ps.f1,
                *f2 = ps.f2;
    float *su = ps.su, *su2 = ps.su2, *ap = ps.ap, *ap2 = ps.ap2;
    for (int32_t i = 1; i <= nxny; ++i) {
      // The source is a residual, so the exchange enters as the coefficient times the present
      // difference and vanishes when phase and interface agree.
      su[i] += f1[i] * (v1[i] - phi1[i]);
      su2[i] += f2[i] * (v2[i] - phi2[i]);
      ap[i] += f1[i];
      ap2[i] += f2[i];
    }
    if (p.both7 && KMDOT > 0) {
      const float* m = store(KMDOT);
      for (int32_t i = 1; i <= nxny; ++i) {
        // The receiving phase gets the mass at the giver's value: m = -2 with phi1 = 5 and phi2 =
        // 3 adds 2 * 2 = 4 to su2 and 2 to ap2.
        if (m[i] > 0.0f) {
          su[i] += m[i] * (phi2[i] - phi1[i]);
          ap[i] += m[i];
        } else if (m[i] < 0.0f) {
          su2[i] -= m[i] * (phi1[i] - phi2[i]);
          ap2[i] -= m[i];
        }
      }
    }
  } else {
    if (TEST) CHKF1(11, "comp2p");
    heat_balance_mass_transfer(p, mode);
    if (TEST) CHKF1(12, "comp2p");
  }
  // Keeps the result as the old value from which the next relaxation starts. With CCM and several
  // slabs the stored field is left as it is.
  if (INTMDT > 0 && !(NZ > 1 && CCM) && KMDOT > 0) CPYNXY(M0F[INTMDT], KMDOT);
}

// The sum of a phase's central and neighbour coefficients of cell i, as the partial elimination
// needs it.
struct CoefficientSum {
  const float* ap;
  const float* nb[6] = {};
  int count = 0;
  float at(int32_t i) const {
    float s = ap[i];
    for (int k = 0; k < count; ++k) s += nb[k][i];
    return s;
  }
};

// A direction one cell wide has no neighbours, the first slab has none below and the last none
// above; the six places of nb are enough for three directions.
CoefficientSum coefficient_sum(int32_t n, bool phase_two) {
  CoefficientSum c{store(phase_two ? KAP2 : KAP)};
  auto add = [&](int32_t one, int32_t two) { c.nb[c.count++] = store(phase_two ? two : one); };
  if (NX != 1) {
    add(KAE, KAE2);
    add(KAW, KAW2);
  }
  if (NY != 1) {
    add(KAN, KAN2);
    add(KAS, KAS2);
  }
  if (LSWHF(n) && NZ != 1) {
    if (IZSTEP > 1) add(KAL, KAL2);
    if (IZSTEP < NZ) add(KAH, KAH2);
  }
  return c;
}

// KASE 2 to 4: partial elimination of each cell's pair.
void partial_elimination(const Pair& p) {
  if (TEST) CHKF1(13, "comp2p");
  const int32_t n = p.n;
  if (VELCTY && CVM != 0.0f) {
    VMASOR(n, 4, 0, 0);
    return;
  }
  int32_t count = NXNY;
  // U1 leaves out the last column unless x is cyclic, because its east faces are the domain's
  // boundary.
  if (n == stdvar::U1 && !(NX == 1 || XCYCLE)) count = NXM1NY;
  if (VVLCTY) count = NXNY - 1;
  ScopedWord nxny(NXNY, count);
  const CoefficientSum s1 = coefficient_sum(n, false);
  const CoefficientSum s2 = coefficient_sum(n, true);
  const float* phi1 = store(M0F[n]);
  const float* v1 = store(KD9);
  const float* f1 = store(KD7);
  const float* f2 = store(KD8);
  float* su = store(KSU);
  float* su2 = store(KSU2);
  float* ap = store(KAP);
  float* ap2 = store(KAP2);
  // Only the velocities U1, V1 and W1 have velocity-correction stores of their pair.
  const bool getdvl = GETDVL && p.dvl1 > 0 && p.dvl2 > 0;
  float* dvl1 = getdvl ? store(p.dvl1) : nullptr;
  float* dvl2 = getdvl ? store(p.dvl2) : nullptr;
  const float* d6 = getdvl ? store(KD6) : nullptr;
  const float* d10 = getdvl ? store(KD10) : nullptr;
  const float* r1 = getdvl && EQDVDP ? store(M0F[stdvar::R1]) : nullptr;
  const float* r2 = getdvl && EQDVDP ? store(M0F[stdvar::R2]) : nullptr;
  for (int32_t i = 1; i <= count; ++i) {
    const float d = v1[i] - phi1[i];
    const float a = su[i] + f1[i] * d;
    const float b = su2[i] - f2[i] * d;
    // Both sums include the central coefficient, so they must be read before ap and ap2 change
    // below.
    const float p1 = s1.at(i), p2 = s2.at(i);
    // A blocked cell has no coefficients at all: it takes nothing from its partner.
    const float c1 = guarded_ratio(f1[i], f2[i] + p2);
    const float c2 = guarded_ratio(f2[i], f1[i] + p1);
    // Each phase's correction is expressed from its own equation and put into the partner's. With
    // p1 = 4, p2 = 2, f1 = f2 = 2, a = 3 and b = 8, c1 is 0.5, su becomes 7 and phase 1's
    // coefficient sum 5; 7 / 5 = 1.4 is also what the two coupled equations give.
    su[i] = a + c1 * b;
    su2[i] = b + c2 * a;
    ap[i] += c1 * p2;
    ap2[i] += c2 * p1;
    if (p.dbg) WRTX40("cmp2p3");
    if (getdvl) {
      const float da = d6[i], db = d10[i], u = dvl1[i], w = dvl2[i];
      const float e = guarded_ratio(db * f1[i], da * (db + f2[i]));
      const float g = guarded_ratio(da * f2[i], db * (da + f1[i]));
      // This is a weighted mean of the two corrections: e = 0 leaves u alone, and u = 2, w = 4, e
      // = 1 give 3.
      dvl1[i] = guarded_ratio(u + e * w, 1.0f + e);
      dvl2[i] = guarded_ratio(w + g * u, 1.0f + g);
      // Both phases then share one correction, weighted by R1 and R2: 2 and 4 with weights 0.25
      // and 0.75 give 3.5.
      if (EQDVDP) dvl1[i] = dvl2[i] = r1[i] * dvl1[i] + r2[i] * dvl2[i];
    }
  }
}

void exit_prints(const Pair& p) {
  WRTX40("debug from comp2p");
  WRNL2("twophs", TWOPHS, "getdvl", GETDVL);
  const int32_t kdvel[6] = {KDU, KDU2, KDV, KDV2, KDW, KDW2};
  for (int32_t k : kdvel) WRNI1("kdvel(iii) = ", k);
  if (!p.getmdt) {
    PRSLB0(KSU, "ksu");
    PRSLB0(KAP, "kap");
  }
  if (TWOPHS) {
    PRSLB0(KSU2, "ksu2");
    PRSLB0(KAP2, "kap2");
  }
  if (GETDVL && p.dvl1 > 0) {
    PRSLB0(p.dvl1, "dvl1");
    PRSLB0(p.dvl2, "dvl2");
  }
}

// A variable without a partner takes the mass that enters it at its interface value.
void single_phase_mass_transfer(int32_t n, bool dbg) {
  if (KMDOT <= 0 || !(PHINT[n] > TLPX)) return;
  const float* m = store(KMDOT);
  const float* phi = store(MVAR);
  float* su = store(KSU);
  float* ap = store(KAP);
  for (int32_t i = 1; i <= NXNY; ++i) {
    // Mass that leaves goes at the cell's own value, which in this residual form adds nothing.
    if (m[i] <= 0.0f) continue;
    su[i] += m[i] * (PHINT[n] - phi[i]);
    ap[i] += m[i];
  }
  if (dbg) PRSLB0(KSU, "su 1");
}

}  // namespace

void FILLKF(int32_t l, int32_t a, int32_t c, float v) {
  NAMFUN = "FILLKF";
  // Values just below zero, down to -TINY, still pass as a constant factor, so rounding in a zero
  // CINT does not stop the run.
  if (v > -TINY) {
    const float* pa = store(a);
    float* pl = store(l);
    for (int32_t i = 1; i <= NXNY; ++i) pl[i] = pa[i] * v;
  } else if (ISTLPX(v)) {
    INDPRP(c, 0);
  } else {
    WRTX40("CINT has illegal negative value.");
    error_stop(1);
  }
}

void COMP2P(int32_t n, int32_t mode) {
  NAMSUB = "comp2p";
  ScopedWord nxny_kept(NXNY);
  Pair p;
  p.n = n;
  p.dbg = DBCMP2 && main_loop_debug && n >= 1 && n <= MAX_NPHI && DBGPHI[n];
  if (FLAG || p.dbg) BANNER(1, "COMP2P", 0);
  if (GETDVL) {
    if (n == stdvar::U1) p.dvl1 = KDU, p.dvl2 = KDU2;
    if (n == stdvar::V1) p.dvl1 = KDV, p.dvl2 = KDV2;
    if (n == stdvar::W1) p.dvl1 = KDW, p.dvl2 = KDW2;
  }
  if (!TWOPHS) {
    single_phase_mass_transfer(n, p.dbg);
  } else if (KS12 > 0 && n > 0) {
    // NXNYST replaces NXNY for the whole exchange; nxny_kept puts the caller's count back at
    // return.
    NXNY = NXNYST;
    PhaseOneShift shift;
    p.kase = decide_kase(p);
    if (p.dbg) {
      WRNL2("getmdt", p.getmdt, "getdvl", GETDVL);
      WRNI1("kase", p.kase);
    }
    shift.apply(p.kase, n);
    interface_values(p);
    INDVAR = n;
    if (WVLCTY && !PARAB && KS12H > 0) AVGNXY(KS12, KS12, KS12H);
    FILLKF(KD7, KS12, INTRC1, CINT[n]);
    INDVAR = n + 1;
    FILLKF(KD8, KS12, INTRC2, CINT[n + 1]);
    INDVAR = n;
    bool coupled = true;
    if (mode == 2) {
      mode_two_coefficients(p);
      if (CCM) {
        copy_to_ccm_stores();
        // With CCM the coefficients have gone to its own stores for the assembly, so neither form
        // of exchange is added to the equations here.
        coupled = false;
      }
      if (p.dbg) {
        WRTX40("end of chapter 1 of comp2p");
        PRSLB0(KSU, "ksu");
        PRSLB0(KSU2, "ksu2");
        WRNR2("fluxsum1", FLXSUM[n], "fluxsum2", FLXSUM[n + 1]);
        WRBLNK();
      }
    }
    if (coupled) {
      if (p.kase == 1) {
        own_interface_exchange(p, mode);
      } else if (mode == 2) {
        partial_elimination(p);
      }
    }
    shift.undo();
    if (TEST) CHKF1(14, "comp2p");
  }
  if (p.dbg) exit_prints(p);
  if (FLAG || p.dbg) BANNER(2, "COMP2P", 0);
}

}  // namespace braxo
