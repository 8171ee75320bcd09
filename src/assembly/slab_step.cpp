// MZSTEP and PRBLC: set-up of the slab IZSTEP.
#include "assembly/slab_step.hpp"

#include <algorithm>
#include <cmath>

#include "assembly/assembly_words.hpp"
#include "assembly/debug_window.hpp"
#include "assembly/grid_geometry.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "control/dispatcher.hpp"
#include "control/env/trace.hpp"
#include "control/main_loop_words.hpp"
#include "control/setup_switches.hpp"
#include "formula/stored_values.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/slab_movers.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/property_selectors.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/run_switches.hpp"
#include "rundata/standard_variables.hpp"
#include "rundata/variable_bounds.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/scoped_word.hpp"
#include "util/slab/blocked_cells.hpp"
#include "util/slab/slab_combinations.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

constexpr int32_t SOLID_MATERIAL = 11;  // prime of the slab feature word
constexpr int32_t LOW_PATCH = 7;        // patch type LOW

// The pointer word takes the store of selector `sel` (a stored variable when positive) in copy
// `copy` of the slab pointer table (0 current, NPHI low, 3*NPHI previous-time); a copy the layout
// did not give the variable leaves the word as it is.
void take(int32_t& word, int32_t sel, int32_t copy = 0) {
  if (sel <= 0) return;
  const int32_t n = sel + copy;
  if (copy != 0 && (n > NPHI4 || M0F[n] == 0)) return;
  word = L0F(n);
}

// Steps 7 and 8: slab pointers of the stored property fields.
void property_pointers() {
  const bool low_slab = !(NZ == 1 || PARAB);
  take(KEMISS, IEMISS);
  take(KSCATT, ISCATT);
  take(KRHO1, DEN1);
  if (low_slab) take(KRHO1L, DEN1, NPHI);
  take(KT1, TEMP1);
  take(KL1, LEN1);
  take(KMU, VIST);
  take(KMULM, VISL);
  take(KCP1, ISPH1);
  if (!STEADY) take(KCP1O, ISPH1, NPHI3);
  if (NZSTEP > 1) take(KCP1l, ISPH1, NPHI);
  take(KDRH1, IDRH1);
  take(KDVO1, IDVO1);
  take(KH01, IH01);
  if (NZSTEP > 1) take(KH01L, IH01, NPHI);
  if (!ONEPHS) {
    take(KRHO2, DEN2);
    if (low_slab) take(KRHO2L, DEN2, NPHI);
    take(KCP2H, TEMP2);  // the word of the phase-2 temperature
    take(KL2, LEN2);
    if (CFIPS != 0.0f) {
      take(KS12, INTFRC);
      take(KMDOT, INTMDT);
    }
    take(KCP2, ISPH2);
    if (!STEADY) take(KCP2O, ISPH2, NPHI3);
    if (NZSTEP > 1) take(KCP2L, ISPH2, NPHI);
    take(KDRH2, IDRH2);
    take(KDVO2, IDVO2);
    take(KH02, IH02);
    if (NZSTEP > 1) take(KH02L, IH02, NPHI);
  }
  if (!low_slab) return;
  ScopedWord<int32_t> high(IGSH, 1);
  take(KRHO1H, DEN1);
  take(KT1H, TEMP1);
  take(KL1H, LEN1);
  take(KMUH, VIST);
  take(KMULMH, VISL);
  take(KCP1H, ISPH1);
  take(KH01H, IH01);
  if (!ONEPHS) {
    take(KRHO2H, DEN2);
    take(KT2H, TEMP2);
    take(KL2H, LEN2);
    take(KT2L, ISPH2);  // the word of the phase-2 specific heat of the high slab
    take(KS12H, INTFRC);
    take(KMDOTH, INTMDT);
    take(KH02H, IH02);
  }
}

// Step 12: the per-slab pressure correction of the slab (the first) or of the slab above.
void slab_pressure_correction() {
  if (NZ <= 1 || WHOLEP || LOOPZ != 1 || !LSOLVD(stdvar::P1) || IZSTEP >= NZ || KZP <= 0) return;
  const bool first = IZSTEP == 1;
  const int32_t target = first ? L0F(stdvar::P1) : L0F(stdvar::P1) + NFM;
  const int32_t entry = first ? IZSTEP : IZSTEP + 1;
  float addp = F[KZP + entry];
  if (!bounds_values(VARMIN[stdvar::P1]))
    addp = std::clamp(addp, -VARMAX[stdvar::P1], VARMAX[stdvar::P1]);
  const bool show = slab_step_debug && IZSTEP >= NZ - 1;
  if (show) PRSLBT(target, "p1 before");
  if (IPRPS > 0) {
    const int32_t material = first ? L0F(IPRPS) : L0F(IPRPS) + NFM;
    ADDLTNXY(target, material, SOLPRP, addp);
    if (TSTSLD && !STRA) PRPSET(target, 0.0f, !first);
  } else {
    ADDCNXY(target, addp);
  }
  if (bounds_values(VARMIN[stdvar::P1])) CLIPNXY(target, VARMIN[stdvar::P1], VARMAX[stdvar::P1]);
  F[KZP + entry] = 0.0f;
  if (show) {
    PRSLBT(target, "p1 after");
    WRNI1("iz", IZSTEP);
    WRNR1("addp", addp);
  }
}

// Step 13: the velocity-correction coefficients of the slab in the whole-field stores.
void velocity_correction_pointers() {
  const int32_t off = NXNY * (IZ - 1);
  int32_t* slab[6] = {&KDU, &KDU2, &KDV, &KDV2, &KDW, &KDW2};
  const int32_t whole[6] = {IQDU, IQDU2, IQDV, IQDV2, IQDW, IQDW2};
  if (MWHOLE >= 3 && MWHOLE <= 8 && ((WHOLEP && NZ == 1) || LSWHF(stdvar::W1))) {
    const int32_t k = MWHOLE - 3;
    if (INCORQ && whole[k] > 0) *slab[k] = whole[k] + off;
    if (MWHOLE % 2 == 1 && !ONEPHS && INCORQ && whole[k + 1] > 0)
      *slab[k + 1] = whole[k + 1] + off;
  } else if (INCORQ && (MWHOLE == 1 || MWHPRV == 1)) {
    for (int k = 0; k < 6; ++k)
      if (whole[k] > 0) *slab[k] = whole[k] + off;
  }
  if (MWHPRV != 0 && MWHPRV == 1 && !INCORQ) {
    if (IZSTEP == 1) DSKDVL(1, 1, IDAT[17]);
    if (IZSTEP < NZ) DSKDVL(1, 2, IDAT[17]);
  }
}

// Step 14: the phase-1 volume fraction of a run that stores only R2.
void derived_volume_fraction() {
  if (KR1 <= 0) return;
  M0F[stdvar::R1] = KR1;
  const int32_t r2 = L0F(stdvar::R2);
  RSUBNXY(KR1, 1.0f, r2);
  if ((PARAB || NZ > 1) && IZ < NZ && KR1H > 0) RSUBNXY(KR1H, 1.0f, r2 + NFM);
  if (slab_step_debug) {
    WRNI4("kr1", KR1, "mr2", r2, "kr1h", KR1H, "kr1l", KR1 - NFM);
  }
}

}  // namespace

void MZSTEP() {
  NAMSUB = "MZSTEP";
  if (FLAG) BANNER(1, "mzstep", 0);
  NOPRIN = IZSTEP < IZPRF || IZSTEP > IZPRL || print_suppressed;
  const bool window = in_debug_window();
  slab_step_debug = DBMAIN && window;
  slab_shift_debug = DBSHFT && window;

  const int32_t cyclic_slab = PARAB ? 1 : IZSTEP;
  XCYCLE = KZXCY > 0 && F[KZXCY + cyclic_slab] != 0.0f && KYZAW > 0;

  IZEQ1 = IZSTEP == 1 || PARAB;
  // The high-slab properties left by the previous slab are the next slab's: the first slab of a
  // sweep would take over those of the last slab of the sweep before.
  NOSHFT = IZEQ1;
  IZEQNZ = IZSTEP == NZ || PARAB;
  last_but_one_slab = IZSTEP == NZM1;
  L0FACZ = IZSTEP == 1 || PARAB ? L0FACE : L0FACE + (IZSTEP - 1) * NXNY;

  if (PARAB) {
    bool solid = false;
    for (int32_t i = 1; i <= NXNY && !solid; ++i) solid = LZSLD(i);
    SOLIDM = solid;
  } else {
    SOLIDM = SLBHAS(IZSTEP, SOLID_MATERIAL);
  }
  SOLIDL = !IZEQ1 && SLBHAS(IZSTEP - 1, SOLID_MATERIAL);
  SOLIDN = !IZEQNZ && SLBHAS(IZSTEP + 1, SOLID_MATERIAL);

  if (!INCORM && !(NZ == 1 || PARAB)) DSKVAR(1, IDAT[15]);
  property_pointers();

  STORFO(3);
  GR(19, 3);
  if (!INIFLD) GEOMIZ();

  if (PARAB) {
    if (!INIFLD) PRBLC();
  } else if (!((NZ == 1 && !WHOLEP) || AUTOPS || INIFLD)) {
    slab_pressure_correction();
    velocity_correction_pointers();
  }
  derived_volume_fraction();
  if (FLAG) BANNER(2, "mzstep", 0);
  NAMSUB = "mzstep";
}

void PRBLC() {
  const bool p1_solved = LSOLVD(stdvar::P1);
  if (IZSTEP <= 1 && p1_solved) PBARM = PBARN = PBAR;

  // LOW patches at the first slab are switched off for the march.
  if ((IZSTEP <= 1 && RSTFLD) || (IZSTEP == 2 && !RSTFLD)) {
    for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
      const int64_t rec = static_cast<int64_t>(I0PAT) + 10 * (ip - 1);
      const int32_t word1 = static_cast<int32_t>(F[rec + 1]);
      const int32_t izf = static_cast<int32_t>(std::fabs(F[rec + 7]) + 0.1f);
      const int32_t type = static_cast<int32_t>(std::lround(F[rec + 2]));
      if (word1 >= 0 && izf == 1 && type == LOW_PATCH && F[rec + 1] > 0.0f)
        F[rec + 1] = -F[rec + 1];
    }
  }
  if (!(IZSTEP <= 1 && !RSTFLD)) {
    const int32_t n1 = IPARAB == 4 || IPARAB == 5 ? 1 : 2;
    for (int32_t n = n1; n <= NPHI; ++n)
      if (M0F[n] > 0 && M0F[NPHI + n] > 0) CPYNXY(M0F[NPHI + n], M0F[n]);
  }
  if (p1_solved) {
    ADDCNXY(L0F(stdvar::P1), PBARN - PBARM);
    PBARM = PBARN;
    if (IPARAB != 0) {
      if (AZPH == TLPX) {
        GR(14, 1);
        PBARN = PBAR;
      } else {
        PBARN = PBARN + 2.0f * AZPH * DZ * ZZW;
      }
    }
  }
  if (DBPRBL && in_debug_window()) WRNR3("pbarm", PBARM, "pbarn", PBARN, "pbar", PBAR);
}

}  // namespace braxo
