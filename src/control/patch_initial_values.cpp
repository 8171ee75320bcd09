// Initial values by patch (INDAT) and the work for one patch (INVAL).
#include "control/patch_initial_values.hpp"

#include <cmath>
#include <string>

#include "control/dispatcher.hpp"
#include "control/solution_startup.hpp"
#include "control/startup_words.hpp"
#include "util/messages/stop.hpp"
#include "formula/initial_values.hpp"
#include "models/builtin/mask_patches.hpp"
#include "objects/object_patch_sources.hpp"
#include "objects/object_startup.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/work_array_guard.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/misc/comparisons.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {

namespace {

constexpr int32_t INIVAL = 26, LINVLX = 27, LINVLY = 28, LINVLZ = 29;

// A word of the patch's profile table, 0.0 outside its table.
float grid_word(int32_t k, int32_t i, int32_t n) {
  return k > 0 && i >= 1 && i <= n ? F[static_cast<int64_t>(k) + i] : 0.0f;
}

}  // namespace

void INVAL(bool add, bool dbg, int32_t l, int32_t izf, int32_t izl) {
  const int32_t scratch = -l;
  if (dbg) {
    WRTX40("Debug from INVAL");
    WRNL1("INIADD", add);
    WRNR3("cphi", CPHI, "vphi", VPHI, "xyzf", XYZF);
    WRNI2("itype", ITYPE, "kvphi", KVPHI);
  }
  if (KVPHI <= 0) {
    if (ITYPE == INIVAL) {
      FN1(l, VPHI);
    } else if (ITYPE == LINVLX || ITYPE == LINVLY) {
      for (int32_t ix = IXF; ix <= IXL; ++ix) {
        for (int32_t iy = IYF; iy <= IYL; ++iy) {
          const float at = ITYPE == LINVLX ? grid_word(KGEOM, ix, NX) : grid_word(KGEOM, iy, NY);
          F[static_cast<int64_t>(scratch) + (ix - 1) * NY + iy] = VPHI + CPHI * (at - XYZF);
        }
      }
    } else if (ITYPE == LINVLZ) {
      FN1(l, VPHI + CPHI * (grid_word(KGEOM, IZSTEP, NZ) - XYZF));
    }
  }
  if (is_mask_name(current_patch_name.view())) {
    if (add) {
      WRTX40("MASK requires INIADD=F in Q1");
      error_stop(1);
    }
    CHKF1(99, "INVAL");
    GXMASK(L0F(INDVAR), izf, izl);
    CHKF1(100, "INVAL");
  } else if (LPBIT1(IREG)) {
    CHKF1(101, "INVAL");
    if (add) {
      FNVR60(INDVAR, l);
    } else {
      FNVR0(INDVAR, l);
    }
    CHKF1(102, "INVAL");
  } else if (add) {
    FN60(INDVAR, l);
  } else {
    FN0(INDVAR, l);
  }
  CHKF1(103, "INVAL");
  if (dbg) PRSLBT(MVR, "mvr g");
}

void INDAT(int32_t m, InitialValuePatches patches) {
  const bool switches_only = patches == InitialValuePatches::module_switches;
  if (FLAG) {
    BANNER(1, "indat", 0);
    WRNTX4("for variable", NAME[m].view());
  }
  INDVAR = m;
  IGR = 11;
  MVR = MVAR;
  const int32_t izstep = IZSTEP;
  XYZF = 0.0f;
  const bool variable_debug = DBGPHI[m] && DBSODA && IZDB1 <= izstep && izstep <= IZDB2;
  const int32_t words = I0PHCL[m];
  for (int32_t e = 1; 4 * e <= words; ++e) {
    const int64_t q = static_cast<int64_t>(I0PHCV[m]) + 4 * (e - 1);
    if (I0PHCV[m] <= 0 || q + 4 > NFDIM) break;
    IREG = static_cast<int32_t>(std::lround(F[q + 1]));
    if (IREG < 1 || IREG > NUMPAT) continue;
    ITYPE = static_cast<int32_t>(std::lround(PATWD2(IREG)));
    if (ITYPE < INIVAL || ITYPE > LINVLZ || PATW01(IREG) <= 0 || !INCDOM(IREG)) continue;
    int32_t w1 = 0, ixf = 0, ixl = 0, iyf = 0, iyl = 0, izf = 0, izl = 0, itf = 0, itl = 0;
    float type = 0.0f;
    GETPAT(IREG, w1, type, ixf, ixl, iyf, iyl, izf, izl, itf, itl);
    if (izstep < izf || izstep > izl) continue;
    // A range outside the grid would address cells of other slabs or other stores.
    ixf = std::max(ixf, 1);
    iyf = std::max(iyf, 1);
    ixl = std::min(ixl, NX);
    iyl = std::min(iyl, NY);
    if (ixf > ixl || iyf > iyl) continue;

    if (switches_only && !ISTLPX(F[q + 3])) continue;
    const bool dbg = variable_debug && (IREGDB == IREG || IREGDB == -1);
    CPHI = F[q + 2];
    VPHI = F[q + 3];
    IXF = ixf;
    IXL = ixl;
    IYF = iyf;
    IYL = iyl;
    current_patch_name = NAMPAT[IREG];
    CURPAT = current_patch_name;
    if (LPBIT1(IREG)) object_mask_location = object_mask_at(IREG, izstep);
    IX1 = ixf;
    IX2 = ixl;
    IY1 = iyf;
    IY2 = iyl;
    KGEOM = 0;
    if (ITYPE == LINVLX) {
      KGEOM = m == stdvar::U1 || m == stdvar::U2 ? KXXU : KXXG;
      XYZF = KGEOM > 0 ? F[KGEOM + IXF] : 0.0f;
    } else if (ITYPE == LINVLY) {
      KGEOM = m == stdvar::V1 || m == stdvar::V2 ? KYYV : KYYG;
      XYZF = KGEOM > 0 ? F[KGEOM + IYF] : 0.0f;
    } else if (ITYPE == LINVLZ) {
      KGEOM = m == stdvar::W1 || m == stdvar::W2 ? KZZW : KZZG;
      XYZF = KGEOM > 0 && izf >= 1 && izf <= NZ ? F[KGEOM + izf] : 0.0f;
    }
    if (dbg) {
      WRTX80(std::string(80, '*'));
      WRNTX4("Patch NAME in INDATA=", current_patch_name.view().substr(0, 4));
      WRNI4("patch no", IREG, "mphi", m, "itype", ITYPE, "izstep", izstep);
      WRNI4("ix1", IX1, "ix2", IX2, "iy1", IY1, "iy2", IY2);
      WRNTX4("variable", NAME[m].view());
      if (KGEOM > 0) WRNI1("kgeom", KGEOM);
      WRNR2("cphi", CPHI, "vphi", VPHI);
    }
    KVPHI = VPHI != 0.0f ? -1 : 0;

    if (ISTLPX(VPHI)) {
      if (m == VPOR) PORUPD = true;
      VAL = -KDSTAG;
      KDUMM = KDSTAG;
      const int64_t corner = static_cast<int64_t>(KDSTAG) + (IXF - 1) * NY + IYF;
      F[corner] = TLPX;
      KVPHI = KDSTAG;
      const int32_t section = static_cast<int32_t>(std::lround(0.1f * (TLPX + 1.0f - VPHI))) + 1;
      GR(11, section);
      if (dbg) {
        PRSLBT(KDSTAG, "stg2");
        WRNI2("vphi", KVPHI, "korner", static_cast<int32_t>(corner - KDSTAG));
      }
      if (F[corner] == TLPX) {
        startup_line("TALPEX called but no initial value set!");
        WRNI3("igr", IGR, "isc", ISC, "indvar", INDVAR);
        WRLINE(" Patch NAME in INDATA=" + current_patch_name.str());
        error_stop(2);
      }
    }
    KDUMM = KD7;
    if (switches_only) continue;
    INVAL(INIADD, dbg, -KDSTAG, izf, izl);
    if (dbg) PRSLBT(KDSTAG, "valu");
  }
  if (!switches_only) INITFO();
  IXF = 1;
  IXL = NX;
  IYF = 1;
  IYL = NY;
  if (FLAG) BANNER(2, "indat", 0);
}

}  // namespace braxo
