// A fabricated slab for the two-phase equation terms: a column of NX x NY cells (one slab), the
// phase pair H1/H2 (or a velocity pair), the volume fractions and every slab store that the
// coupling, virtual-mass and phase-fraction routines read, each a separate store of the case's
// layout.
#pragma once

#include <cmath>
#include <functional>

#include "assembly/assembly_words.hpp"
#include "models/two_phase/interphase_coupling.hpp"
#include "props/property_routing.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "support/slab_run.hpp"

namespace braxo::testing_support {

class PairSlab : public SlabRun {
 protected:
  static constexpr int32_t kMdot = 16;  // the stored mass-transfer field
  static constexpr int32_t kOut = 18;   // a stored output field
  // Free stores of a test: store(kFree), store(kFree + 1), ...
  static constexpr int kFree = 46;

  void SetUp() override {
    SlabRun::SetUp();
    NPHI = 20;
    NPHI2 = 40;
    NPHI3 = 60;
    NPHI4 = 80;
    for (int v = 11; v <= 20; ++v) NAME[v] = "nul";
    use_grid(1, 3);
    for (float& p : PHINT) p = PHINT_NOT_SET;
    // Solved slab by slab; the phase-1 variables carry the first-phase switch.
    for (int32_t v = 1; v <= 20; ++v) {
      ISLN[v] = 1;
      ITERMS[v] = 1;
    }
    for (int32_t v : {stdvar::U1, stdvar::V1, stdvar::W1, stdvar::R1, stdvar::H1}) ITERMS[v] = 11;
  }
  void TearDown() override {
    indprp_hook = nullptr;
    SlabRun::TearDown();
  }

  // An nx x ny slab, slab 1 of one; every store laid out anew.
  void use_grid(int32_t nx, int32_t ny) {
    NX = NXST = nx;
    NY = NYST = ny;
    NZ = 1;
    NXNY = NXNYST = nx * ny;
    NXM1NY = (nx - 1) * ny;
    IZ = IZSTEP = 1;
    lay_out({{stdvar::U1, "U1", store(1), true},
             {stdvar::U2, "U2", store(2), true},
             {stdvar::V1, "V1", store(3), true},
             {stdvar::V2, "V2", store(4), true},
             {stdvar::R1, "R1", store(5), true},
             {stdvar::R2, "R2", store(6), true},
             {stdvar::H1, "H1", store(7), true},
             {stdvar::H2, "H2", store(8), true},
             {kMdot, "MDOT", store(9), false},
             {kOut, "OUT1", store(45), false}});
    int k = 10;
    for (int32_t* p : {&KSU, &KAP, &KSU2, &KAP2, &KS12, &KD7, &KD8, &KD9, &KD11, &KD1, &KMDOT,
                       &KAN, &KAS, &KAE, &KAW, &KAN2, &KAS2, &KAE2, &KAW2, &KD6, &KD10, &KDU,
                       &KDU2, &KDV, &KDV2, &KDSTAG, &KD12, &KCVMC, &KCVMD, &KSVMC, &KSVMD,
                       &KRHO1, &KRHO2, &KD2})
      *p = store(k++);
    KS12H = KAH = KAL = KAH2 = KAL2 = 0;
    L0FACE = L0FACZ = kFlags;
    for (int32_t i = 1; i <= NXNY; ++i) set_word_int(kFlags + i, 0);
    TWOPHS = true;
    GETDVL = VELCTY = STAG = UVLCTY = VVLCTY = WVLCTY = false;
  }
  static void solid(int32_t i) { set_word_int(kFlags + i, word_int(kFlags + i) | (1 << 13)); }

  static float* at(int32_t l) { return F + l; }
  // Store l := value(i) over the slab.
  static void set(int32_t l, const std::function<float(int)>& value) {
    for (int32_t i = 1; i <= NXNY; ++i) F[l + i] = value(i);
  }
  static float phi(int32_t n, int i) { return F[M0F[n] + i]; }

  // The total central coefficient of phase 1 (2) at cell i: AP and the neighbour links.
  static double total(bool two, int i) {
    double s = F[(two ? KAP2 : KAP) + i];
    if (NY != 1) s += F[(two ? KAN2 : KAN) + i] + F[(two ? KAS2 : KAS) + i];
    if (NX != 1) s += F[(two ? KAE2 : KAE) + i] + F[(two ? KAW2 : KAW) + i];
    return s;
  }
};

// The solution of [a11 a12; a21 a22] x = b.
struct Pair2 {
  double x1, x2;
};
inline Pair2 solve2(double a11, double a12, double a21, double a22, double b1, double b2) {
  const double det = a11 * a22 - a12 * a21;
  return {(b1 * a22 - a12 * b2) / det, (a11 * b2 - a21 * b1) / det};
}

}  // namespace braxo::testing_support
