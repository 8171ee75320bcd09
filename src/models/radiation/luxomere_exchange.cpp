// GAMMT3, LXMDIF: the exchange coefficient of the radiation temperature T3; GXABSR: the
// absorption coefficient of a cell for a material.
#include <string>

#include "assembly/assembly_words.hpp"
#include "assembly/debug_window.hpp"
#include "assembly/exchange_coefficients.hpp"
#include "control/auxiliary_indices.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "control/env/trace.hpp"
#include "control/run_state.hpp"
#include "control/setup_switches.hpp"
#include "models/radiation/luxomere_assembly.hpp"
#include "models/radiation/radiation_words.hpp"
#include "props/property_block.hpp"
#include "props/property_routing.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/property_selectors.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/scoped_word.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

bool gammt3_debug() {
  return DBGAM && in_debug_window() && LBT3 >= 1 && LBT3 <= MAX_NPHI && DBGPHI[LBT3];
}

// Steps 2 to 5 for one slab: the conductivity property into KD1, the coefficient into x, 0 in
// the vacant and porous cells of a slab with solids, and (for the current slab) the copy in KD12.
void slab_coefficients(int32_t x, bool solids, bool inslab, bool dbg) {
  TSTSLD = solids;
  if (dbg) {
    WRTX40("in GAMMT3 chapter 1");
    WRNL2("inslab", inslab, "tstsld", TSTSLD);
  }
  INDPRP(PRNLAM, 0);
  if (dbg) {
    WRTX40("in GAMMT3 chapter 3");
    PRSLBT(KD1, "GAMM");
  }
  CPYNXY(x, KD1);
  LXMDIF(x);
  if (TSTSLD) GAMPRP(x, 0.0f, false);
  if (dbg) WRTX40("in GAMMT3 chapter 4");
  if (!inslab) return;
  CPYNXY(KD12, x);
  if (dbg) PRSLBT(KD12, "kd12");
}

}  // namespace

void GAMMT3() {
  NAMSUB = "GAMMT3";
  const bool dbg = gammt3_debug();
  if (FLAG || dbg) BANNER(1, "GAMMT3", 0);
  {
    // The high slab is reached through the storage access (IGSH) and the cell flags one slab on;
    // both come back also when a stop unwinds.
    const ScopedWord igsh(IGSH, 0);
    const ScopedWord facz(L0FACZ);
    slab_coefficients(KGMLM, SOLIDM, true, dbg);
    if (!PARAB && IZ < NZ && KGMLMH > 0) {
      if (dbg) WRTX40("looping back for high slab");
      IGSH = 1;
      L0FACZ = L0FACZ + NXNY;
      slab_coefficients(KGMLMH, SOLIDN, false, dbg);
    }
  }
  IGSH = 0;
  CPYNXY(KGAM, KGMLM);
  if (IZ != NZ && KGAMH > 0 && KGMLMH > 0) CPYNXY(KGAMH, KGMLMH);
  if (dbg) WRTX40("in GAMMT3 chapter 5");
  if (FLAG || dbg) BANNER(2, "GAMMT3", 0);
}

void LXMDIF(int32_t l) {
  if (FLAG) {
    BANNER(1, "lxmdif", 0);
    WRNI3("indvar", INDVAR, "iemiss", IEMISS, "iscatt", ISCATT);
    WRNI2("lbt3", LBT3, "lbwgap", LBWGAP);
  }
  // WGAP and T3 of the addressed slab; EMIS and SCAT too when they are stored fields (the
  // one-slab property stores hold the current slab's values whatever IGSH says).
  float* g = F + l;
  const float* w = F + L0F(LBWGAP);
  const float* a = F + L0F(IEMISS);
  const float* s = F + L0F(ISCATT);
  const float* t3 = F + L0F(LBT3);
  const float t0 = TEMP0, foursg = FOURSG;
  const int32_t n = NXNY;
  for (int32_t i = 1; i <= n; ++i) {
    if (LZSLD(i)) {
      g[i] = 0.5f * g[i];
    } else {
      const float t = t3[i] + t0;
      g[i] = foursg * t * t * t * w[i] / (0.75f * (a[i] + s[i]) * w[i] + 1.0f);
    }
  }
  if (FLAG) BANNER(2, "lxmdif", 0);
}

float GXABSR(int32_t i, int32_t imat) {
  NAMSUB = "GXABSR";
  float r = 0.0f;
  if (IEMISS > 0) {
    const ScopedWord igsh(IGSH, 0);
    r = F[static_cast<int64_t>(L0F(IEMISS)) + i];
  } else if (RADIA == TLPXN(1)) {
    // The item is the material number in plain decimal text: 37 is "37", -5 is "-5".
    SPDGTR("ABSORPTION", std::to_string(imat), r);
  }
  NAMSUB = "gxabsr";
  return r;
}

}  // namespace braxo
