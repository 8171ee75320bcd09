// SODATA: the COVAL entries of a variable turned into the source terms of the current slab.
//
// For each entry that applies at the slab and time step the coefficient field CO (KD8) and the
// value field VAL (KD11) are prepared over the patch's cells from the entry, the patch type, the
// name's prefix codes and the geometry, and handed to ADDCV; a mass-flow entry of a
// phase-fraction equation prepares CMAS (KD5) and VMAS (KD8) for ADDMAS instead.
#include "assembly/patch_sources.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "assembly/assembly_words.hpp"
#include "assembly/debug_window.hpp"
#include "assembly/flux_state.hpp"
#include "assembly/patch_source_entry.hpp"
#include "assembly/patch_source_services.hpp"
#include "assembly/patch_source_terms.hpp"
#include "assembly/patch_source_words.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "control/dispatcher.hpp"
#include "control/env/trace.hpp"
#include "control/main_loop_words.hpp"
#include "control/print_control.hpp"
#include "control/run_state.hpp"
#include "control/stop.hpp"
#include "finegrid/cut_cell_faces.hpp"
#include "objects/object_masks.hpp"
#include "objects/object_patch_sources.hpp"
#include "objects/object_setup.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/fieldfn/neighbour_functions.hpp"
#include "util/fieldfn/patchwise_fields.hpp"
#include "util/fieldfn/powers.hpp"
#include "util/fieldfn/quotients.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/scoped_word.hpp"
#include "util/slab/slab_combinations.hpp"

namespace braxo {

namespace {

constexpr int32_t PHASEM = 13, RGRAD = 14, BFCGRD = 16, LWALL = 22;

inline int64_t slab_index(int32_t ix, int32_t iy) { return iy + int64_t{ix - 1} * NY; }

// The phase of the equation: the continuity stage says it; in the coefficient assembly the
// phase switch has moved KSU to the second phase's store.
bool first_phase() {
  if (flux_stage != 0) return flux_phase.first;
  return !(KSU2 > 0 && KSU == KSU2);
}

// Stops the run for a prefix code that names no stored variable.
void no_stored_variable(const Text8& name) {
  WRTX40("Name of stored variable is expected as");
  WRTX40("part of the patch-name for:");
  WRTX8(name.view());
  BRXOUT(1);
}

// The stored variable named by characters 2..5 of the name, matched on 4, 3, then 2 characters.
int32_t multiplier_variable(const Text8& name) {
  for (size_t len : {size_t{4}, size_t{3}, size_t{2}}) {
    const int32_t n = IVARNM(name.view().substr(1, len));
    if (n > 0) return n;
  }
  return 0;
}

// The user sets the field at location l over the patch: the marker into the patch's first cell,
// the group-13 call, the check that the marker was replaced.
void user_field(int32_t l, int32_t ixy0, int32_t section, const Text8& name, bool as_value) {
  if (as_value) {
    VAL = -l;
  } else {
    CO = -l;
  }
  F[int64_t{l} + ixy0] = TLPX;
  GR(13, section);
  CHKSET(l + ixy0, name);
  IXL = std::abs(IXL);
}

int32_t tlpx_section(float v) { return static_cast<int32_t>(std::lround(0.1f * (TLPX + 1.0f - v))); }

// Sum of the store at location l over the patch range.
float patch_sum(int64_t l) {
  float s = 0.0f;
  for (int32_t ix = IXF; ix <= IXL; ++ix)
    for (int32_t iy = IYF; iy <= IYL; ++iy) s += F[l + slab_index(ix, iy)];
  return s;
}

// The wall print-out of a fluid-side coefficient.
void wall_printout(int32_t geom, int32_t phi, int32_t rho, int32_t cp) {
  WRTX40("Fluid-side coefficient for solid wall");
  WRTX80(std::string(NAMPAT[IREG].view()) + "  IZSTEP=" + std::to_string(IZSTEP));
  WRNI2("Patch no", IREG, "ISWEEP", ISWEEP);
  for (int32_t ix = IXF; ix <= IXL; ++ix)
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int64_t i = slab_index(ix, iy);
      float v = F[int64_t{KD8} + i] * F[int64_t{rho} + i];
      if (TEM && cp > 0) v *= F[int64_t{cp} + i];
      F[int64_t{KD7} + i] = v * (geom > 0 ? F[int64_t{geom} + i] : 1.0f);
    }
  const float area = geom > 0 ? patch_sum(geom) : 1.0f;
  WRNR1("Ave FlCo", patch_sum(KD7) / area);
  int64_t shift = 0;
  switch (ITYPE) {
    case 17: shift = NY; break;
    case 18: shift = -NY; break;
    case 19: shift = 1; break;
    case 20: shift = -1; break;
    case 21: shift = NFM; break;
    case 22: shift = -NFM; break;
    default: break;
  }
  const float cells = static_cast<float>((IXL - IXF + 1) * (IYL - IYF + 1));
  WRNR1("Av PH Dif", (patch_sum(phi + shift) - patch_sum(phi)) / cells);
  WRBLNK();
}

}  // namespace

void SODATA(int32_t mphi, int32_t kapdv) {
  NAMSUB = "SODATA";
  PatchSourceEntry& e = source_entry;
  const bool phieqr = mphi == 9 || mphi == 10;
  WVLCTY = mphi == 7 || mphi == 8;
  const bool debug = DBSODA && DBGPHI[mphi] && in_debug_window();
  const bool trace = debug || FLAG;
  if (trace) BANNER(1, "SODATA", 0);
  const bool phase1 = first_phase();

  // Set-up: the z-face flags of W mass-flow patches in a collapsed z direction, the words the
  // call changes for its own use (given back at its end, also when a stop unwinds).
  bool w_single = false, w_last = false;
  if (WVLCTY && (NZ == 1 || PARAB)) w_single = w_last = true;
  bool lastit = LITHYD == ITHY;
  const bool galavf = GALA && IVFOL == mphi;
  const ScopedWord keep_izstep(IZSTEP), keep_mvar(MVAR), keep_ksu(KSU), keep_facz(L0FACZ),
      keep_igsh(IGSH);
  const int32_t izstep0 = IZSTEP, mvar0 = MVAR, facz0 = L0FACZ;
  NIMBPAT = 0;

  bool first_entry = true, connections_cleared = false;
  int32_t kcm = 0, kmin = 0, kmout = 0, km = 0, rfrac = 0;
  bool fl1hrm = false, r2solved = false, uvlpol = false;
  const int32_t xyvel = phase1 ? PV_MASS : PV_MAS2;
  const int32_t nentries = I0PHCL[mphi] / COVENT_WORDS;
  int32_t phi_slab = mvar0;

  for (int32_t k = 0; k < nentries; ++k) {
    const int64_t q = int64_t{I0PHCV[mphi]} + int64_t{COVENT_WORDS} * k;
    // 1. Patch and time.
    IREG = static_cast<int32_t>(std::lround(F[q + 1] + 0.1f));
    if (IREG < 1 || !INCDOM(IREG) || IREG > IR2) continue;
    const float itf_word = patch_word(IREG, 9);
    const int32_t itf = static_cast<int32_t>(std::lround(itf_word));
    if (!STEADY && !(std::abs(itf) <= ISTEP && ISTEP <= patch_extent(IREG, 10))) continue;
    // 2. Entry words.
    ITYPE = patch_type(IREG);
    const int32_t itype = ITYPE;
    float cphi = F[q + 2], vphi = F[q + 3];
    const bool valsame = vphi == SAME;
    IGSH = 0;
    bool high = false;
    IZSTEP = izstep0;
    MVAR = mvar0;
    L0FACZ = facz0;
    model_source_total = 0.0f;
    const Text8 name = NAMPAT[IREG];
    // The models of the library choose their work by the name of the patch they are called for.
    CURPAT = name;
    const bool whole_domain = itf < 0;
    // 3. Slab test.
    int32_t izf = 1, izl = NZ;
    bool w_below = false;
    if (!whole_domain) {
      izl = patch_extent(IREG, 8);
      if (NZSTEP > 1) {
        if (izl < IZSTEP) continue;
        izf = patch_extent(IREG, 7);
        const bool wmass = patch_word(IREG, phase1 ? 5 : 6) < 0.0f;
        if (itype == LWALL && valsame) {
          if (cphi > 0.0f || IZSTEP == izf) continue;
          if (IZSTEP + 1 == izf) {
            if (debug) {
              WRNI1("At IZ", IZSTEP);
              WRTX40(std::string(name.view()) + " is a LOW-wall patch");
              WRNI1("with IZF", izf);
            }
            IZSTEP = IZSTEP + 1;
            MVAR = MVAR + NFM;
            L0FACZ = L0FACZ + NXNY;
            high = true;
            IGSH = 1;
          } else if (izf > IZSTEP) {
            continue;
          }
        } else if (WVLCTY && !PARAB) {
          if (IZSTEP + 1 < izf) continue;
          if (!wmass) {
            if (izf > IZSTEP) continue;
          } else {
            w_single = izf == izl;
            w_below = izf - 1 == IZSTEP;
            w_last = IZSTEP == izl;
            if (izf - 1 == IZSTEP || izf == IZSTEP) F[q + 4] = 0.0f;
          }
        } else if (!WVLCTY) {
          if (izf > IZSTEP) continue;
        }
      }
    } else if (debug) {
      WRTX40(std::string(name.view()) + " is whole-domain");
    }
    // 4., 5. Mass-flow patches.
    bool massor = patch_word(IREG, phase1 ? 5 : 6) < 0.0f;
    if (phieqr && !massor) continue;
    const bool coded = patch_word(IREG, 3) < 0.0f;
    if (!massor) {
      if (cphi == 0.0f && !coded && itype != RGRAD && !valsame &&
          name.view().substr(1, 6) != "DIRECT")
        continue;
    } else {
      massor = LTCONV(mphi);
    }
    // 6. Cell range.
    if (whole_domain) {
      IXF = 1, IXL = NX, IYF = 1, IYL = NY;
      izf = 1, izl = NZ;
    } else {
      IXF = static_cast<int32_t>(std::lround(std::fabs(patch_word(IREG, 3)) + 0.1f));
      IXL = static_cast<int32_t>(std::lround(patch_word(IREG, 4) + 0.1f));
      IYF = static_cast<int32_t>(std::lround(std::fabs(patch_word(IREG, 5)) + 0.1f));
      IYL = static_cast<int32_t>(std::lround(std::fabs(patch_word(IREG, 6)) + 0.1f));
    }
    // 7. The running total restarts at the patch's first slab in the last iteration.
    if (lastit && izf == IZSTEP && !(WVLCTY && massor)) F[q + 4] = 0.0f;
    // 9. Debug selection.
    bool entry_debug = debug && (IREGDB == -1 || IREGDB == IREG);
    if (entry_debug) {
      WRBLNK();
      WRTX80("source exists for " + std::string(NAME[mphi].view()) + " in " + name.str());
      WRNI3("mphi", mphi, "patch no", IREG, "izstep", IZSTEP);
      WRNL2("phieqr", phieqr, "massor", massor);
      PRSLBT(MVAR, "mvr1");
      if (phieqr) WRNR2("cmass", cphi, "vmass", vphi);
      if (IXL < IXPRF || IXF > IXPRL || IYL < IYPRF || IYF > IYPRL) {
        WRTX80("no debug print-out because of ixprf etc settings");
        entry_debug = false;
      }
    }
    // 10. Property stores of the phase (the high slab's on the high-slab path).
    int32_t rho = phase1 ? KRHO1 : KRHO2, cp = phase1 ? KCP1 : KCP2;
    int32_t gam = KGAM, gmlm = KGMLM, mulm = KMULM;
    if (high) {
      rho = phase1 ? KRHO1H : KRHO2H;
      cp = phase1 ? KCP1H : KCP2H;
      gam = KGAMH, gmlm = KGMLMH, mulm = KMULMH;
    }
    // 11. First entry of the call.
    if (first_entry) {
      first_entry = false;
      if (galavf) {
        MVAR = KSU;
        KSU = KMIN2;
        for (int32_t i = 1; i <= NXNY; ++i) F[int64_t{MVAR} + i] = F[int64_t{KSU} + i] = 0.0f;
      }
      uvlpol = !CARTES && UVLCTY;
      IUSG = uvlpol ? IURVAL : 0;
      INDVAR = mphi;
      r2solved = ISOLF(10) != 0 && !(mphi == 9 && ONEPHS);
      if (phase1) {
        kcm = KCM1, kmin = KMIN1, kmout = KMOUT1, km = KM1;
        fl1hrm = LSHARM(mphi);
        rfrac = ISTOF(9) != 0 ? L0F(9) : 0;
      } else {
        kcm = KCM2, kmin = KMIN2, kmout = KMOUT2, km = KM2;
        fl1hrm = false;
        rfrac = ISTOF(10) != 0 ? L0F(10) : 0;
      }
      if (mphi <= 8) km = KD2;
    }
    // 12. The variable's slab (on the high-slab path the one remembered before).
    if (!high) phi_slab = MVAR;
    massor = massor || galavf;
    const bool samhrm = fl1hrm && valsame;
    const bool velsam = VELCTY && valsame;

    e = PatchSourceEntry{};
    e.name = name;
    e.ireg = IREG;
    e.itype = itype;
    e.izf = izf, e.izl = izl;
    e.massor = massor;
    e.lastit = lastit;
    e.phase1 = phase1;
    e.r2solved = r2solved;
    e.iusg = IUSG;
    e.rfrac = rfrac;
    e.rho = rho, e.cp = cp;
    e.phi = phi_slab;
    e.w_single = w_single, e.w_below = w_below, e.w_last = w_last;
    e.debug = entry_debug;

    // 13. Prefix codes of the name.
    const char c0 = coded ? name[0] : ' ';
    const std::string_view n4 = coded ? name.view().substr(0, 4) : std::string_view();
    const bool link = c0 == '+';
    const bool mask = c0 == '%';
    const bool from_file = c0 == '#';
    const bool timed = coded && name.view().substr(0, 3) == "TIM";
    const bool power = c0 == '*';
    const bool temperature = mphi == LBT3 || TEM;
    e.link = link;
    e.mask = mask;
    e.nocp = n4 == "NOCP";
    int32_t mulnam = 0;
    if (c0 == '>' || c0 == '$' || (power && !temperature)) {
      mulnam = multiplier_variable(name);
      if (mulnam == 0) {
        no_stored_variable(name);
        return;
      }
    }
    // 14. Inter-phase connection entries.
    const bool gp12 = n4 == "GP12";
    int32_t df_store = 0;
    float rsdf = 0.0f;
    if (c0 == '&' || gp12) {
      if (!connections_cleared) {
        connections_cleared = true;
        G12CON = G12SOR = G12CNN = G12CNE = G12CNH = G12DFN = G12DFE = G12DFH = false;
      }
      const std::string_view code = name.view().substr(gp12 ? 4 : 1, 3);
      if (code == "CON") {
        SETG1(G12CON, K12CON, cphi);
      } else if (code == "SOR") {
        SETG1(G12SOR, K12SOR, cphi);
      } else if (code == "CNN") {
        SETG1(G12CNN, K12CNN, cphi);
      } else if (code == "CNE") {
        SETG1(G12CNE, K12CNE, cphi);
      } else if (code == "CNH") {
        SETG1(G12CNH, K12CNH, cphi);
        if (itype == 7) K12CNH = -std::abs(K12CNH);
      } else if (code[0] == 'D') {
        const std::string_view pair = code.substr(1, 2);
        if (pair == "FN") {
          SETG1(G12DFN, K12DFN, cphi);
          df_store = KAN;
        } else if (pair == "FE") {
          SETG1(G12DFE, K12DFE, cphi);
          df_store = KAE;
        } else if (pair == "FH") {
          SETG1(G12DFH, K12DFH, cphi);
          df_store = KAH;
        } else {
          WRTX80("G12DF ERROR");
          immediate_stop();
        }
        rsdf = vphi;
        if (rsdf == 0.0f) continue;
      } else {
        continue;
      }
      if (df_store == 0) continue;
    }
    // 15. Imbalance patches.
    if (n4 == "IMBL") {
      if (NIMBPAT >= MAX_IMBAL_PATCHES) {
        WRTX40("50 imbalance patches is the limit");
        BRXOUT(1);
        return;
      }
      const int32_t row = ++NIMBPAT;
      const int32_t words[8] = {IREG, IXF, IXL, IYF, IYL, izf, izl, static_cast<int32_t>(q + 4)};
      for (int32_t c = 0; c < 8; ++c) IMBPAT[c][row] = words[c];
      if (izf == IZSTEP) F[q + 4] = 0.0f;
      continue;
    }
    // 16. Geometry.
    const int32_t ixy0 = (IXF - 1) * NY + IYF;
    bool wall = VELCTY;
    bool wallty = false;
    float rwrp = 1.0f;
    int32_t geom = 0, dist = 0, a_store = 0;
    const bool x_wall = VELCTY && !UVLCTY, y_wall = VELCTY && !VVLCTY,
               z_wall = VELCTY && !(WVLCTY && !PARAB);
    switch (itype) {
      case 2: geom = KXYAE, wall = x_wall; break;
      case 3: geom = KXYAW, wall = x_wall; break;
      case 4: geom = KXYAN, wall = y_wall; break;
      case 5: geom = KXYAS, wall = y_wall; break;
      case 6: geom = KXYAH, wall = z_wall; break;
      case 7: geom = KXYAL, wall = z_wall; break;
      case 8: geom = KXYVOL; break;
      case 9: geom = IAEX, wall = x_wall; break;
      case 10: geom = IANY, wall = y_wall; break;
      case 11: geom = IAHZ, wall = z_wall; break;
      case 12: geom = IVOL; break;
      case PHASEM: geom = km, wall = false; break;
      case RGRAD:
        if (mphi == 3 || mphi == 4) geom = IAEX, wall = x_wall;
        if (mphi == 5 || mphi == 6) geom = IANY, wall = y_wall;
        if (mphi == 7 || mphi == 8) geom = IAHZ, wall = z_wall;
        e.rfrac = ISTOF(10) != 0 ? L0F(10) : 0;
        break;
      case BFCGRD: break;  // no geometry store
      case 17: geom = KXYAE, dist = KXYDX, a_store = KAE, wall = x_wall, wallty = true; break;
      case 18: geom = KXYAW, dist = KXYDX, a_store = KAE - NY, wall = x_wall, wallty = true; break;
      case 19: geom = KXYAN, dist = KXYDY, a_store = KAN, wall = y_wall, wallty = true; break;
      case 20: geom = KXYAS, dist = KXYDY, a_store = KAN - 1, wall = y_wall, wallty = true; break;
      case 21: geom = KXYAH, dist = KXYDZ, a_store = KAH, wall = z_wall, wallty = true; break;
      case LWALL:
        geom = high ? KXYAH : KXYAL, dist = KXYDZ, a_store = KAH, wall = z_wall, wallty = true;
        break;
      default: break;
    }
    WALLTY = wallty;
    if (mask) MSKGEO(KD7, geom, cphi, izf, izl);
    IGE[19] = -geom;
    e.wall = wall;
    e.geom = geom;
    // 17. A DF connection entry ends here.
    if (df_store != 0) {
      FN33(-df_store, -rsdf);
      if (geom > 0) FN26(-df_store, -geom);
      continue;
    }

    if (phieqr && massor) {
      // ---- Mass branch ---------------------------------------------------------------------
      const float cmass = cphi, vmass = vphi;
      e.cphi = cmass;
      e.vphi = vmass;
      IXL = std::abs(IXL);
      int32_t ldx = 0, ldy = 0, ldz = 0;
      if (ISTLPX(cmass)) {
        const ScopedWord keep_mvar_user(MVAR, e.phi);
        const ScopedWord keep_indvar(INDVAR, mphi);
        user_field(KD5, ixy0, tlpx_section(cmass) + 1, name, false);
      } else if (link) {
        LNKSHF(static_cast<int32_t>(std::lround(vmass)), ldx, ldy, ldz, name);
        FN1(-KD5, cmass);
      } else {
        FN1(-KD5, std::fabs(cmass));
      }
      if (!reuse_stored_fluxes) {
        if (ISTLPX(vmass)) {
          const ScopedWord keep_indvar(INDVAR, mphi);
          user_field(KD8, ixy0, tlpx_section(vmass) + 12, name, true);
          if (geom == KD8) e.geom = km;
          if (cmass == FIXFLU) FN25(-KD8, 1.0f / FIXFLU);
        } else if (vmass == OPPVAL) {
          VALOPP(KD8, L0F(1), itype);
        } else if (link) {
          LNKVAL(name, ldx, ldy, ldz, KSU, KAP, kapdv, 0.0f);
        } else {
          FN1(-KD8, cmass == FIXFLU ? vmass / FIXFLU : vmass);
        }
        float sumso = F[q + 4];
        mass_source_flag = true;
        e.lastit = lastit && LITFLX == ITER;
        if (ASAP && LPBIT1(IREG)) {
          VRRSTR(-KD5);
          if (LCUTCL && ((itype >= 2 && itype <= 7) || (itype >= 17 && itype <= 22)))
            PBFACS(-KD5, itype);
        }
        ADDMAS(kmin, kmout, kcm, KD11, sumso);
        NAMSUB = "sodata";
        F[q + 4] = sumso;
        if (link) {
          FNSCPA(xyvel, 0.0f);
        } else {
          FNXYPA(xyvel, -KD11);
        }
      } else {
        FNPAXY2(-KSU, xyvel);
      }
      continue;
    }

    // ---- Ordinary branch: the coefficient field ---------------------------------------------
    const bool wall_type = is_wall_type(itype);
    bool fixes = false;
    int32_t ldx = 0, ldy = 0, ldz = 0;
    if (timed && cphi != 0.0f && vphi >= TLPX3 && vphi <= TLPX1) cphi = FIXFLU;
    e.cphi = cphi;
    e.vphi = vphi;
    bool entry_ends = false;
    bool to_value = false;  // fixed turbulence values at a wall: straight to the value field
    if (c0 == '$') {
      FN2(-KD8, mulnam, 0.0f, cphi);
    } else if (power && !temperature) {
      if (vphi != 0.0f) FN71(-KD8, mulnam, cphi, vphi);
      vphi = 0.0f;
    } else if (power) {
      if (ISTLPX(cphi) || ISTLPX(vphi)) {
        WRTX40("TLPX not allowed for patch");
        WRTX8(name.view());
        BRXOUT(1);
        return;
      }
      if (name.view().substr(1, 3) == "RAD") {
        FN74(-KD8, -e.phi, cphi, vphi, TEMP0);
      } else {
        const char digit = name[2];
        if (digit < '0' || digit > '9') {
          WRTX40("Integer expected as third character of");
          WRTX80("patch name for a *patch: " + name.str());
          BRXOUT(1);
          return;
        }
        const int32_t n = digit - '0';
        if (n == 0) {
          WRTX80("A power of 1/0 is asked for by patch " + name.str());
          BRXOUT(1);
          return;
        }
        const float exponent = name[1] == '-' ? 1.0f / static_cast<float>(n) : static_cast<float>(n);
        FN75(-KD8, -e.phi, cphi, vphi, exponent);
      }
    } else if (cphi == FIXFLU || (cphi == FIXVAL && !link)) {
      FN1(-KD8, cphi);
    } else if (!wall_type && !ISTLPX(cphi)) {
      if (link) {
        LNKSHF(static_cast<int32_t>(std::lround(vphi)), ldx, ldy, ldz, name);
        fixes = true;
      }
      FN1(-KD8, cphi);
    } else if (!wall_type) {
      CO = -KD8;
      if (from_file) {
        RDPFIL(mphi, 1, KD8, IXF, IXL, IYF, IYL, izf, izl, IZSTEP);
      } else {
        user_field(KD8, ixy0, tlpx_section(cphi) + 1, name, false);
      }
      IXL = std::abs(IXL);
    } else if (cphi == 0.0f && !link) {
      FN1(-KD8, 0.0f);
    } else {
      // The wall coefficient: a reciprocal distance times the laminar exchange coefficient.
      if (uvlpol) {
        const std::string_view tail = name.view().substr(5, 3);
        if (tail == "UMR") IUSG = 1;
        if (tail == "UDR") IUSG = -1;
        e.iusg = IUSG;
        if (KXYR > 0 && KXYRV > 0) {
          const int64_t last = IYL, first = IYF;
          if (itype == 19) rwrp = F[KXYRV + last] / F[KXYR + last];
          if (itype == 20) {
            const float r = first == 1 ? RINNER : F[KXYRV + first - 1];
            rwrp = r / F[KXYR + last];
          }
        }
      }
      float factor = 2.0f;
      if (mphi < 9) {
        const int32_t jtype = (itype - 17) / 2;
        if ((jtype == 0 && UVLCTY) || (jtype == 1 && VVLCTY) || (jtype == 2 && WVLCTY))
          factor = 1.0f;
      }
      if (dist <= 0) {
        FN1(-KD8, factor / F[int64_t{KZDZ} + IZSTEP]);
      } else if (high) {
        if (WVLCTY) {
          FN84(-KD8, -KXYDZG, -dist, 0.5f, -0.5f);
        } else {
          FN84(-KD8, -KXYDZG, -dist, 1.0f, -1.0f / factor);
        }
      } else {
        FN28(-KD8, -dist, factor);
      }
      if (cphi < 0.0f) {
        if (mphi > 11) FN0(-KD11, -KD8);
        if (PBTEST(IREG)) {
          FNXYPA(PV_RCDS, -KD8);
          WALVEL(itype, phase1, ixy0, TLPX, IUSG, entry_debug);
          FNXYPA(PV_RLVL, -KD7);
        }
      }
      if (samhrm || velsam) {
        int32_t g = gam;
        if (WVLCTY && !PARAB && NZ > 1 && factor == 2.0f) {
          AVGNXY(KD7, KGAM, KGAMH);
          g = KD7;
        }
        FN026(-KDSTAG, -KD8, -g);
      }
      FN26(-KD8, -gmlm);
      if (mphi != ILTLS) {
        if ((mphi == 14 || mphi == 15) && cphi > 0.0f) FN27(-KD8, -cp);
        if (!(cphi > 0.0f && TEM)) FN27(-KD8, -rho);
      }
      if (cphi < 0.0f) {
        if (mphi < 9) FN0(-KD11, -KD8);
        if (mphi >= 12) FN26(-KD11, -mulm);
        if (TEM || mphi == 14 || mphi == 15) {
          FN27(-KD8, -cp);
          if (samhrm) FN27D(-KDSTAG, -rho, -cp);
        }
        if (velsam) FN27(-KDSTAG, -rho);
        IGE[18] = -dist;
        const int32_t section = tlpx_section(cphi) + 1;
        CO = -KD8;
        VAL = -KD11;
        GR(13, section);
        IXL = std::abs(IXL);
        if (mphi == 12 && section == 4) {
          FN26(-KD8, -rho);
          to_value = true;
        } else if (mphi == 12 || mphi == 13) {
          FN1(-KSU, 0.0f);
          FN1(-KAP, 1.1f * FIXVAL);
          patch_fixes_values = true;
          to_value = true;
        } else if (mphi < 9 || mphi > 13) {
          if (samhrm || velsam) {
            // A west (south) wall changes the east (north) coefficient of the cell behind it:
            // a wall cell in the first column (row) has none.
            const ScopedWord keep_ixf(IXF, itype == 18 ? std::max<int32_t>(IXF, 2) : IXF);
            const ScopedWord keep_iyf(IYF, itype == 20 ? std::max<int32_t>(IYF, 2) : IYF);
            if (!(!high && itype == LWALL)) {
              FNRSDF(-a_store, -KDSTAG, -KD8);
              if (step_print_words[1] && WALPRN) wall_printout(geom, e.phi, rho, cp);
            }
            FN27(-a_store, -rho);
            if (TEM) FN27(-a_store, -cp);
            if (valsame) entry_ends = true;
          }
          if (!entry_ends && TEM) FN26(-KD8, -cp);
        }
      }
      if (!entry_ends && !to_value && valsame) entry_ends = true;
      if (!entry_ends && !to_value) {
        if (!(cphi > 0.0f && (ILTLS == mphi || TEM))) FN26(-KD8, -rho);
        if (!ONEPHS && ILTLS != mphi && !EQUVEL && rfrac > 0) FN26(-KD8, -rfrac);
        IXL = std::abs(IXL);
      }
    }
    if (entry_ends) continue;
    if (uvlpol) FN25(-KD8, rwrp);

    // ---- The value field --------------------------------------------------------------------
    if (vphi == OPPVAL) {
      VALOPP(KD11, e.phi, itype);
    } else if (c0 == '>') {
      FN2(-KD11, mulnam, 0.0f, vphi);
    } else if (from_file) {
      RDPFIL(mphi, 2, KD11, IXF, IXL, IYF, IYL, izf, izl, IZSTEP);
    } else if (ISTLPX(vphi)) {
      VAL = -KD11;
      F[int64_t{KD11} + ixy0] = TLPX;
      GR(13, tlpx_section(vphi) + 12);
      if (F[int64_t{KD11} + ixy0] == TLPX) CHKSET(KD11 + ixy0, name);
      IXL = std::abs(IXL);
      if (cphi == FIXFLU) FN25(-KD11, 1.0f / FIXFLU);
    } else if (valsame && !wall_type) {
      FN0(-KD11, -e.phi);
    } else if (link) {
      LNKVAL(name, ldx, ldy, ldz, KSU, KAP, kapdv, 0.0f);
    } else {
      float v = vphi;
      if (WVLCTY && moving_z_grid && KZWG > 0) v += F[int64_t{KZWG} + IZSTEP];
      if (cphi == FIXFLU) v /= FIXFLU;
      if (rwrp != 1.0f && rwrp > 0.0f) v /= rwrp;
      FN1(-KD11, v);
    }

    // ---- Hand-over ----------------------------------------------------------------------------
    const bool fixval = cphi == FIXVAL;
    e.fixval = fixval;
    float sumso = F[q + 4];
    if (fixval) {
      fixes = true;
      e.geom = 0;
    }
    const float kept_total = sumso;
    if (fixes) patch_fixes_values = true;
    const bool object_patch = ASAP && LPBIT1(IREG);
    if (object_patch) {
      VRRSTR(-KD8);
      if (LCUTCL && ((itype >= 2 && itype <= 7) || is_wall_type(itype)) && mphi != ITEM1)
        PBFACS(-KD8, itype);
      if (VELCTY && ISGTP5(IREG)) VRRSTR(-KD11);
    }
    const bool addflg = (!wallty || fixval) && GETDVL && !link;
    ADDCV(sumso, xyvel, addflg, kapdv);
    NAMSUB = "SODATA";
    sumso += model_source_total;
    if (!fixval) {
      F[q + 4] = sumso;
    } else if (VELCTY && kept_total == 0.0f) {
      if (object_patch) {
        F[q + 4] = sumso;
      } else {
        FN0(-e.phi, -KD11);
        FN1(-KSU, 0.0f);
      }
    }
  }

  // End of the call: the patch range back to the whole slab.
  IXF = 1, IXL = NX, IYF = 1, IYL = NY;
  IGSH = 0;
  if (debug) PRSLBT(mvar0, "phi");
  if (trace) BANNER(2, "SODATA", 0);
}

}  // namespace braxo
