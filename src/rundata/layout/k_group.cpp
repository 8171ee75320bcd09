// INDK: the K group of slab stores.
#include <algorithm>

#include "rundata/blocks.hpp"
#include "rundata/constant_tables.hpp"
#include "rundata/input/property_flags.hpp"
#include "rundata/layout/body_fitted_words.hpp"
#include "rundata/layout/layout_hooks.hpp"
#include "rundata/layout/layout_passes.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/property_selectors.hpp"
#include "rundata/layout/storage_layout.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/layout/work_block_spacing.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/setup_switches.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo {
namespace {

// A direction is true when the domain extends in it. INDK fills z from NOZDIR, which also holds in
// a parabolic run, so stores that a marching solution needs in z test z || PARAB.
struct Directions {
  bool x, y, z;
};

void trace_store(const char* name, int32_t l0) {
  if (DBINDX) WRNI2(name, l0, "nftot", NFTOT);
}

// One of the gradient switches DUDX .. DWDZ, GENK (LSG 71..80) is on.
bool gradient_requested() {
  for (int32_t k = 71; k <= 80; ++k) {
    if (LSG[k]) return true;
  }
  return false;
}

// Each ALLOC call hands out its stores only if its last argument holds, and the calls advance the
// count NFTOT, so their order fixes where the stores lie. Later lines test words such as KARL and
// KGEN1 for 0 to see whether a store was given. Where a property does not vary, its
// neighbouring-slab or old-time words are pointed at the one store instead of getting their own.
void phase_1_group(const Directions& ex) {
  ALLOC1(KGAM, true);
  ALLOC1(KCM1, GETCON);
  ALLOC1(KMULM, VISL <= 0);
  ALLOC1(KMULMH, NZ > 1 && VARNUL);
  if (!VARNUL) KMULMH = KMULM;
  ALLOC1(KGAMH, NZ > 1);
  ALLOC1(KGMLM, true);
  ALLOC1(KGMLMH, NZ > 1);
  // The slab store is needed only while IMIN1 is 0. The convection words KCEA, KCNA and KCHA
  // follow the same rule with I1E, I1N and I1H.
  ALLOC1(KMIN1, GETCON && IMIN1 == 0);
  ALLOC1(KMOUT1, GETCON);
  ALLOC1(K12CON, G12CON);
  ALLOC1(K12SOR, G12SOR);
  ALLOC1(K12CNN, G12CNN);
  ALLOC1(K12CNE, G12CNE);
  ALLOC1(K12CNH, G12CNH);
  ALLOC1(K12DFN, G12DFN);
  ALLOC1(K12DFE, G12DFE);
  ALLOC1(K12DFH, G12DFH);
  ALLOC1(L0PLTZ, NZ > 1 && (LPLTPA || (LBT3 > 0 && LSOLVD(stdvar::H1))));

  // A density of exactly 1 that does not vary makes multiplying by it pointless, so a one-phase
  // run then does without KM1. The phase-2 switch is set here as well, whether or not
  // phase_2_group runs.
  RH1ONE = RHO1 == 1.0f && !VARRH1 && (IPRPS == 0 || ONLYBL);
  RH2ONE = RHO2 == 1.0f && !VARRH2 && (IPRPS == 0 || ONLYBL);
  ALLOC1(KM1, !(ONEPHS && RH1ONE));
  trace_store("km1", KM1);

  const bool u1 = ex.x && LSTORD(stdvar::U1);
  ALLOC2(KCE, KCW, u1);
  ALLOC1(KCEA, u1 && I1E == 0);
  ALLOC2(KAP, KSU, true);
  trace_store("ksu", KSU);
  ALLOC2(KAE, KAW, ex.x);
  ALLOC2(KAN, KAS, ex.y);
  // A parabolic run keeps the high and low links although ex.z is false.
  ALLOC2(KAH, KAL, ex.z || PARAB);
  ALLOC1(KDRN, ex.y);
  ALLOC1(KDRE, ex.x);
  ALLOC1(KDRH, ex.z);
  const bool v1 = ex.y && LSTORD(stdvar::V1);
  ALLOC2(KCN, KCS, v1);
  ALLOC1(KCNA, v1 && I1N == 0);
  const bool w1 = (ex.z || PARAB) && LSTORD(stdvar::W1);
  ALLOC3(KCH, KCL, KCLA, w1);
  ALLOC1(KCHA, w1 && I1H == 0);

  ALLOC1(KMU, VIST <= 0 && TURBON);
  ALLOC1(KMUH, NZ > 1 && VARNUT && VIST <= 0);
  if (ENUT >= 0.0f) KMUH = KMU;
  trace_store("kmuh", KMUH);
  ALLOC1(KRHO1, DEN1 <= 0);
  ALLOC2(KRHO1L, KRHO1H, ex.z && VARRH1 && DEN1 <= 0);
  // A uniform density is the same in the low and high slabs, so both words share KRHO1. Writing
  // through one of them would change the others too.
  if (!VARRH1) KRHO1L = KRHO1H = KRHO1;
  ALLOC1(KDRH1, (IDRH1 <= 0 && VARDR1) || DRH1DP != 0.0f);
  ALLOC1(KDVO1, (IDVO1 <= 0 && VARDV1) || DVO1DT != 0.0f);
  ALLOC1(KT1, TEMP1 <= 0 && VART1);
  ALLOC1(KT1H, NZ > 1 && VART1 && TEMP1 <= 0);
  ALLOC1(KCP1, ISPH1 <= 0 &&
                   (VART1 || VARCP1 || ITEM1 != 0 || TEMP1 > 0 || LSTORD(stdvar::H1) || LBT3 > 0));
  ALLOC1(KCP1O, !STEADY && VARCP1);
  ALLOC1(KCP1l, NZSTEP > 1 && VARCP1);
  ALLOC1(KCP1H, NZ > 1 && VARCP1);
  // With a uniform specific heat, the old-time, low-slab and high-slab words all share KCP1,
  // whether or not that is itself a store.
  if (!VARCP1) KCP1O = KCP1l = KCP1H = KCP1;
  ALLOC1(KL1, LEN1 <= 0 && VARL1);
  ALLOC1(KL1H, NZ > 1 && VARL1 && LEN1 <= 0);

  // These d(vel)/dp slab stores serve velocities solved slab by slab; a whole-field one does
  // without them. That is why the economy loop goes back to its beginning after it makes a
  // velocity slab-wise.
  ALLOC1(KDU, ex.x && LSOLVD(stdvar::U1) && !LSWHF(stdvar::U1));
  ALLOC1(KDV, LSOLVD(stdvar::V1) && !LSWHF(stdvar::V1));
  ALLOC1(KDW, LSOLVD(stdvar::W1) && !LSWHF(stdvar::W1));
  ALLOC1(KST1, !PARAB && LSOLVD(stdvar::W1));
  ALLOC1(KARL, ((ex.z || PARAB) && KZBLK > 0) || AZXU != 0.0f || AZYV != 0.0f || BFC);
  ALLOC1(KU, WHOLEP && LSOLVD(stdvar::U1));
  // Without a store of its own KARL shares KXYAH. This must follow the ALLOC1 of KARL, whose
  // result it tests.
  if (KARL == 0) KARL = KXYAH;
  ALLOC1(KV, LSOLVD(stdvar::V1) && (WHOLEP || (LSOLVD(stdvar::U1) && ex.x && !CARTES)));
  ALLOC1(KW, WHOLEP && LSOLVD(stdvar::W1));
  // GEN1 is pointed at LB[81] only when the slab store was really given, that is when a gradient
  // switch is on and GEN1ON is not.
  ALLOC1(KGEN1, gradient_requested() && !GEN1ON);
  if (KGEN1 != 0) GEN1 = LB[81];
  layout::trace_nftot("After Phase-1 group, NFTOT=");
}

// Runs only for two-phase layouts and follows the pattern of the first phase, including the
// sharing of words for properties that do not vary. Its stores come after those of phase 1 in the
// count.
void phase_2_group(const Directions& ex) {
  ALLOC1(KMIN2, IMIN2 == 0);
  trace_store("kmin2", KMIN2);
  const bool diffused = LTDIFF(stdvar::R2);
  ALLOC1(KPHDE, ex.x && diffused && IPHDE == 0);
  ALLOC1(KPHDN, ex.y && diffused && IPHDN == 0);
  ALLOC1(KPHDH, ex.z && diffused && IPHDH == 0);
  ALLOC3(KCM2, KMOUT2, KM2, true);
  ALLOC4(KCVMC, KCVMD, KSVMC, KSVMD, CVM != 0.0f);
  // The phase-2 convection stores are laid out as soon as either phase's velocity is stored, so a
  // run that stores U1 but not U2 still gets KCE2 and KCW2. The y and z directions do the same.
  const bool u = ex.x && (LSTORD(stdvar::U2) || LSTORD(stdvar::U1));
  ALLOC2(KCE2, KCW2, u);
  ALLOC1(KCEA2, u && I2E == 0);
  const bool v = ex.y && (LSTORD(stdvar::V2) || LSTORD(stdvar::V1));
  ALLOC2(KCN2, KCS2, v);
  ALLOC1(KCNA2, v && I2N == 0);
  const bool w = (ex.z || PARAB) && (LSTORD(stdvar::W2) || LSTORD(stdvar::W1));
  ALLOC3(KCH2, KCL2, KCLA2, w);
  ALLOC1(KCHA2, w && I2H == 0);

  ALLOC1(KRHO2, DEN2 <= 0);
  ALLOC2(KRHO2L, KRHO2H, ex.z && VARRH2 && DEN2 <= 0);
  if (!VARRH2) KRHO2L = KRHO2H = KRHO2;
  ALLOC1(KDRH2, (IDRH2 <= 0 && VARDR2) || DRH2DP != 0.0f);
  ALLOC1(KDVO2, (IDVO2 <= 0 && VARDV2) || DVO2DT != 0.0f);
  ALLOC1(KRHOM, EQUVEL);
  ALLOC1(KRHOMH, NZ > 1 && EQUVEL);
  // KCP2H holds the phase-2 temperature and KT2L the high-slab copy of its specific heat.
  ALLOC1(KCP2H, TEMP2 <= 0 && VART2);
  ALLOC1(KT2H, NZ > 1 && VART2 && TEMP2 <= 0);
  ALLOC1(KCP2, ISPH2 <= 0 &&
                   (VART2 || VARCP2 || ITEM2 != 0 || TEMP2 > 0 || LSTORD(stdvar::H2) || LBT3 > 0));
  ALLOC1(KCP2O, !STEADY && VARCP2);
  ALLOC1(KCP2L, NZSTEP > 1 && VARCP2);
  ALLOC1(KT2L, NZ > 1 && VARCP2);
  if (!VARCP2) KCP2O = KCP2L = KT2L = KCP2;
  ALLOC1(KL2, LEN2 <= 0 && VARL2);
  ALLOC1(KL2H, NZ > 1 && VARL2 && LEN2 <= 0);

  ALLOC1(KDU2, ex.x && LSOLVD(stdvar::U2) && !LSWHF(stdvar::U2));
  ALLOC1(KDV2, LSOLVD(stdvar::V2) && !LSWHF(stdvar::V2));
  ALLOC1(KDW2, LSOLVD(stdvar::W2) && !LSWHF(stdvar::W2));
  ALLOC1(KST2, !WHOLEP && !PARAB && LSOLVD(stdvar::W2));
  // A whole-field run with more than one whole-field pass does without these. The economy loop
  // lowers NHOLEF when it makes velocities slab-wise: from 3 with two velocities cut it becomes 1,
  // and the next layout pass then hands the stores out.
  ALLOC2(KAP2, KSU2, !(WHOLEF && NHOLEF > 1));
  trace_store("ksu2", KSU2);
  // The second phase's links of a slab-wise solution: the assembly switches to them for a
  // second-phase variable (the high and low ones whenever the run has whole-field stores), and
  // the elimination of a phase pair needs both phases' links at once. A whole-field solution
  // points them at its own stores instead, slab by slab.
  const bool slab_wise_links = !(WHOLEF && NHOLEF > 1);
  ALLOC2(KAE2, KAW2, ex.x && slab_wise_links);
  ALLOC2(KAN2, KAS2, ex.y && slab_wise_links);
  ALLOC2(KAH2, KAL2, (ex.z || PARAB) && slab_wise_links);
  ALLOC1(KMDOT, CMDOT != 0.0f && INTMDT <= 0);
  trace_store("kmdot", KMDOT);
  // Tests the pointer set just above, so the high-slab copy exists only if KMDOT does. KS12H
  // depends on KS12 in the same way, and neither is made for a parabolic run.
  ALLOC1(KMDOTH, KMDOT != 0 && NZ > 1 && !PARAB);
  trace_store("kmdoth", KMDOTH);
  ALLOC1(KS12, CFIPS != 0.0f || (CMDOT != 0.0f && INTFRC <= 0));
  trace_store("ks12", KS12);
  ALLOC1(KS12H, KS12 != 0 && NZ > 1 && !PARAB);
  ALLOC1(KU2, WHOLEP && LSOLVD(stdvar::U2));
  ALLOC1(KV2, LSOLVD(stdvar::V2) && (WHOLEP || (LSOLVD(stdvar::U2) && ex.x && !CARTES)));
  ALLOC1(KW2, WHOLEP && LSOLVD(stdvar::W2));
  // The energy variable of phase 2 is ITEM2 when that is positive, otherwise the one in IDAT[46].
  // It must have a source term and be solved for KGEN2 to be given.
  const int32_t energy = ITEM2 > 0 ? ITEM2 : IDAT[46];
  ALLOC1(KGEN2, gradient_requested() && !GEN2ON && LTSORC(energy) && LSOLVD(energy));
  if (KGEN2 != 0) GEN2 = LB[82];
  // When R2 is solved but R1 is not stored, R1 has no field of its own and gets a slab store here.
  const bool interface = LSOLVD(stdvar::R2) && !LSTORD(stdvar::R1);
  ALLOC1(KR1, interface);
  ALLOC1(KR1H, interface && NZ != 1 && !PARAB);
}

// The conjugate-gradient work store, with the room the slab solvers use from KD8 on.
void conjugate_gradient_store() {
  if (!CGSOLV && !CCM) {
    ALLOC1(KDSTAG, true);
    // A pass that does not fit may have handed out KDSTAG at the top of the count.
    solver_room_end_slab = layout::location(static_cast<int64_t>(KDSTAG) + NXYDMX);
  } else {
    // One variable whose ENDIT carries the tested flag is enough to turn JACOB off for the run,
    // which raises the work room from 2 to 9 slabs. It has to be settled before the size is
    // computed.
    if (JACOB) {
      for (int32_t v = 1; v <= NPHI; ++v) {
        if (ISTLPN(2, ENDIT[v])) {
          JACOB = false;
          break;
        }
      }
    }
    // With NXYDMX = 1000 the store takes 2000 words under JACOB and 9000 without it, before the
    // CCM blocks are added. The product is formed in 64 bits because it may exceed what NXNY can
    // hold.
    const int64_t words = static_cast<int64_t>(JACOB ? 2 : 9) * NXYDMX +
                          (CCM ? int64_t{MB_WORK_BLOCKS} * MB_BLOCK_SPACING : 0);
    // NXNY is the length that ALLOC1 hands out, so it is borrowed for this one store, capped at
    // the largest 32-bit value, and put back to the slab size afterwards. Leaving it enlarged
    // would oversize later stores.
    NXNY = static_cast<int32_t>(std::min<int64_t>(words, INT32_MAX));
    ALLOC1(KDSTAG, true);
    solver_room_end_slab = layout::location(static_cast<int64_t>(KDSTAG) + NXNY);
    NXNY = NXYDMX;
  }
  trace_store("kdstag", KDSTAG);
}

void print_low_face_table(const char* title, const char* label, const int32_t* table) {
  list_line_to_print_unit({title});
  for (int32_t v = 1; v <= NPHI; ++v) {
    if (table[v] != 0) WRNI2("i", v, label, table[v]);
  }
}

// The low-face flux and diffusion-coefficient stores of the solved variables.
void low_face_group() {
  if (DBINDX) list_line_to_print_unit({"start of loflux indices"});
  // The P1 flux store is twice as long when RS is solved; NXNY returns to one slab before the next
  // store.
  NXNY = LSOLVD(stdvar::RS) ? 2 * NXYDMX : NXYDMX;
  ALLOC1(LOFLUX[1], LSOLVD(stdvar::P1));
  NXNY = NXYDMX;
  // Entry 2 depends on R2 being solved, not on variable 2. The loop below still treats R2 under
  // its own number.
  ALLOC1(LOFLUX[2], LSOLVD(stdvar::R2));
  for (int32_t v = stdvar::U1; v <= NPHI; ++v) ALLOC1(LOFLUX[v], v == stdvar::R1 || LSOLVD(v));
  if (DBINDX) list_line_to_print_unit({"Start of lodfco indices"});
  // The loop starts at 3, so the first two entries are cleared by hand. A parabolic run gets no
  // diffusion stores at the low face.
  LODFCO[1] = 0;
  LODFCO[2] = 0;
  for (int32_t v = 3; v <= NPHI; ++v) ALLOC1(LODFCO[v], LSOLVD(v) && LTDIFF(v) && !PARAB);
  if (DBINDX) {
    print_low_face_table("loflux indices from inkxyz", "loflux", LOFLUX);
    print_low_face_table("lodfco indices from inkxyz", "lodfco", LODFCO);
  }
  ALLOC1(KATMP, NONORT && (NX > 1 || NY > 1));
  trace_store("katmp", KATMP);
  layout::trace_nftot("after loflux group, nftot=");
}

void closing_print(int32_t start) {
  layout::trace_nftot("after BFC group, nftot=");
  const int64_t c = SYMBFC ? 101 : 29;
  // The printed nfk is the larger of the real count and this allowance, less the count at the
  // start. With NXDMAX = 10, NYDMAX = 20, KUSER = 0, NXYDMX = 200 and SYMBFC off, the allowance is
  // 11 * 21 + 29 * 200 = 6031. It is only printed and changes no store.
  const int64_t allowance = static_cast<int64_t>(NXDMAX + 1) * (NYDMAX + 1) + KUSER + c * NXYDMX;
  const int64_t nfk = std::max<int64_t>(NFTOT, allowance) - start;
  list_line_to_print_unit({"nfk", static_cast<long long>(nfk)});
  WRNL4("varnul", VARNUL, "varnut", VARNUT, "varrh1", VARRH1, "varrh2", VARRH2);
  WRNL4("vart1", VART1, "vart2", VART2, "varl1", VARL1, "varl2", VARL2);
  WRNL2("varcp1", VARCP1, "varcp2", VARCP2);
}

}  // namespace

// Lays out the group in a fixed order: phase 1, phase 2 or its one-phase substitute, the KD
// stores, the conjugate-gradient store, then the low-face stores. NXNY must hold the store length
// before the first ALLOC call.
void INDK() {
  if (FLAG || DBINDX) BANNER(1, "indk  ", 0);
  const int32_t start = NFTOT;
  if (DBINDX) list_line_to_print_unit({"at start of K group, nftot=", NFTOT});
  const Directions ex{!NOXDIR, !NOYDIR, !NOZDIR};

  NXNY = NXYDMX;
  if (BFC) layout::take(layout_hooks.body_fitted_index, "BINDEX", 5);
  phase_1_group(ex);
  if (ONEPHS) {
    // phase_2_group is skipped, so its switches are cleared here and cannot keep a value that
    // belongs to a two-phase run.
    VARL2 = false;
    VARRH2 = false;
    VARCP2 = false;
    VART2 = false;
    ALLOC1(KMIN2, GALA && LSOLVD(IVARNM("VFOL")));
    KM2 = 0;  // the I group gives it the volume store
  } else {
    phase_2_group(ex);
  }
  layout::trace_nftot("after phase-2 group, nftot=");

  ALLOC6(KD1, KD2, KD3, KD4, KD5, KD6, true);
  trace_store("kd6", KD6);
  // The solver room runs from KD8 to the end of KDSTAG, which the next step hands out. A store
  // placed between them would be overwritten by the slab solvers.
  ALLOC6(KD7, KD8, KD9, KD10, KD11, KD12, true);
  layout::trace_nftot("after dummies group, nftot=");
  conjugate_gradient_store();
  layout::trace_nftot("after conj.grad. group, nftot=");

  if (PARAB || NZ > 1) {
    low_face_group();
  } else {
    // No low face: no store, and no pointer left from an earlier run.
    std::fill(&LOFLUX[0], &LOFLUX[MAX_NPHI + 1], 0);
    // The end pointer is one past entry MAX_NPHI, so the whole table is cleared, including entries
    // above the current NPHI.
    std::fill(&LODFCO[0], &LODFCO[MAX_NPHI + 1], 0);
    KATMP = 0;
  }
  if (DBINDX) closing_print(start);
  if (FLAG || DBINDX) BANNER(2, "indk  ", 0);
}

}  // namespace braxo
