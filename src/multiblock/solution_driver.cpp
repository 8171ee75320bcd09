// SOLVUN and the pointer selections UNPHPT, UNK3PT, UNFCPT.
#include "multiblock/solution_driver.hpp"

#include <algorithm>
#include <cstdint>

#include "multiblock/conjugate_residual.hpp"
#include "multiblock/diffusion_correction.hpp"
#include "multiblock/higher_order_convection.hpp"
#include "multiblock/link_equation_terms.hpp"
#include "multiblock/link_face_terms.hpp"
#include "multiblock/mass_imbalance.hpp"
#include "multiblock/multiblock_data.hpp"
#include "multiblock/sliding_block.hpp"
#include "multiblock/swirl_correction.hpp"
#include "multiblock/two_phase_pairs.hpp"
#include "multiblock/velocity_pressure_updates.hpp"
#include "multiblock/velocity_source_terms.hpp"
#include "multiblock/velocity_sources.hpp"
#include "multiblock/z_lumped_pressure.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/scoped_word.hpp"

namespace braxo {

namespace {

void clear(int32_t l) {
  if (l > 0) std::fill(&F[int64_t{l} + 1], &F[int64_t{l} + int64_t{NX} * NY * NZ + 1], 0.0f);
}

bool single_slab_layout() { return NZ == 1 && NHOLEF == 1; }

bool cartesian(int32_t n) {
  return (n == NVC1 || n == NWC1 || n == NVC2 || n == NWC2 || ((n == NUC1 || n == NUC2) && NX > 1));
}

// Step 5: the pressure correction.
void pressure(int32_t n) {
  if (!CARTSV) {
    clear(KSOL);
    return;
  }
  if (MBON) {
    UNLKFL(n);
    UNLKCO(n);
    UNMIMB();
  }
  if (mb_lsg[8]) UNZLMP();
  CRJLUN(KSOL, KRES);
  if (mb_lsg[8]) UNZSPR(KSOL);
  if (MBON) {
    UNPCOR(KSOL);
  } else {
    UNPCOS(KSOL);
  }
  if (mb_lsg[8]) UNZFLX();
  if (KIMBC > 0 || KIMBS > 0) UNMFLW();
}

// Step 6.9: the pair whose phase-2 member is n, phase 1 first.
void pair(int32_t n) {
  UNIPHC(n);
  const ScopedWord<int32_t> variable(INDVAR);
  for (int32_t m : {n - 1, n}) {
    INDVAR = m;
    UNK3PT(LTPHS1(m));
    CRJLUN(KSOL, KRES);
    if (CARTON) {
      UNFVEL(m, KSOL);
      if (BFC) CARGRD(LTPHS1(m));
    } else {
      UNADDC(m, KSOL);
    }
  }
}

// Step 6: every other variable.
void variable(int32_t n, bool p) {
  if (CARTON) CARTSV = true;
  if (mb_lsg[8] && n == NWC1) {
    clear(KSOL);
    clear(KSUFV[5]);
    clear(KDFACE[5]);
    return;
  }
  if (mb_first_flag && MBON && mb_convection) {
    UNLKFL(n);
    if (p) {
      FIRST1 = false;
    } else if (n != 11) {
      FIRST2 = false;
    }
  }
  if (ISCHM[n] != 0 && SCHON && mb_convection && ISWEEP > mb_option) {
    if (MBON) {
      NLCSMB(n);
    } else {
      NLCSCC(n);
    }
  }
  if (mb_lsg6 && (n == NUC1 || n == NUC2) && NX == 1) UNSWRL();
  if (mb_lsg[4] && mb_diffusion) UNDIFC(n);
  if (MBON) {
    if (mb_convection || mb_diffusion) UNLKCO(n);
    if (!CARTON) UNLKSU(IPHUN[n]);
  }
  if (CARTON) SORVUN(n);
  if (mb_pair) {
    if (p) {
      clear(KSOL);
      return;
    }
    pair(n);
  } else {
    CRJLUN(KSOL, KRES);
    if (n == 9 || n == 10) UNVFRC(n, KSOL);
    if (CARTON) {
      UNFVEL(n, KSOL);
      if (BFC) CARGRD(p);
    }
  }
  if (LSG[11] && DTFALS[n] > 0.0f) AUTDTS(n, mb_pair);
}

}  // namespace

void SOLVUN() {
  const int32_t n = INDVAR;
  NAMSUB = "SOLVUN";
  CARTON = cartesian(n);
  mb_diffusion = LTDIFF(n);
  mb_convection = LTCONV(n);
  mb_harmonic = LSHARM(n);
  const bool p = LTPHS1(n);
  mb_first_phase = p;
  mb_temperature_variable = n == ITEM1 || n == ITEM2;
  mb_enthalpy = n == IDAT[45] || n == IDAT[46];
  mb_pair = !ONEPHS && (n < 9 || n > 13);
  if (!ONEPHS) {
    UNPHPT(p);
    UNK3PT(p);
    UNFCPT(p);
  }
  for (int32_t c = 0; c < 3; ++c) mb_velocity_vector[c] = mb_cartesian[p ? 0 : 1][c];
  if (MBON) mb_first_flag = p ? FIRST1 : FIRST2;
  // The walls' totals of this sweep are complete once the equation has been assembled.
  if (CARTON) curved_wall_friction(n);
  if (CARTON && TTRSOF(n) <= 1.0f) {
    // A converged component is not solved: nothing may be added from any part of KSOL.
    clear(KSOL);
  } else if (n == 1) {
    pressure(n);
  } else {
    variable(n, p);
  }
  NAMSUB = "solvun";
}

void UNPHPT(bool first) {
  const int32_t c = first ? 1 : 2;
  auto set = [c](int32_t row, int32_t store) { PHCOEF[row][c] = store; };
  if (single_slab_layout()) {
    KSOL = KD7, KRES = KD6;
    set(PH_SU, first ? KSU : KSU2);
    set(PH_AP, first ? KAP : KAP2);
    if (NX > 1) set(PH_AE, first ? KAE : KD3), set(PH_AW, first ? KAW : KD4);
    if (NY > 1) set(PH_AN, first ? KAN : KD5), set(PH_AS, first ? KAS : KD2);
    return;
  }
  KSOL = K3PHI, KRES = K3BB;
  set(PH_SU, first ? IPSU : IPSU2);
  set(PH_AP, first ? IPAP : IPAP2);
  if (NX > 1) set(PH_AE, first ? IPAE : IPAE2), set(PH_AW, first ? IPAW : IPAW2);
  if (NY > 1) set(PH_AN, first ? IPAN : IPAN2), set(PH_AS, first ? IPAS : IPAS2);
  set(PH_AH, first ? IPAH : IPAH2);
  set(PH_AL, first ? IPAL : IPAL2);
}

void UNK3PT(bool first) {
  const int32_t c = first ? 1 : 2;
  // The link sums take a face's coefficients from K3A(D) when it has one far cell and from the
  // sub-face store of the phase flag when it has several: both follow the phase whose stores are
  // pointed at, also while a pair's phase-1 member is solved during its partner's call.
  mb_first_phase = first;
  K3SU = PHCOEF[PH_SU][c], K3AP = PHCOEF[PH_AP][c], K3AH = PHCOEF[PH_AH][c], K3AL = PHCOEF[PH_AL][c];
  K3AE = PHCOEF[PH_AE][c], K3AW = PHCOEF[PH_AW][c], K3AN = PHCOEF[PH_AN][c], K3AS = PHCOEF[PH_AS][c];
}

void UNFCPT(bool first) {
  const int32_t k = first ? 0 : 1;
  for (int32_t f = 1; f <= 6; ++f) FFLUX[f] = mb_flux[k][0][(f + 1) / 2];
  if (!MBON) return;
  const int32_t coef = first ? 1 : 2, vel = first ? 3 : 6;
  for (int32_t f = 1; f <= 6; ++f) {
    LKCOEF[f] = LSUBPT[coef][f];
    LKVEL[f] = LSUBPT[vel][f];
    LKDF[f] = LSUBPT[vel + 1][f];
    LKFLUX[f] = LSUBPT[vel + 2][f];
  }
}

}  // namespace braxo
