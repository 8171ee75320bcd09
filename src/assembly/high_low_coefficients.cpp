// COMPHL: the high and low neighbour coefficients of the slab equation in correction form. The
// slab march changes three things from the lateral faces: the low face of a slab reuses what the
// previous slab computed for its high face (the carried coefficient LODFCO and the carried flux
// LOFLUX of the variable), the coefficient of a slab-wise solved variable also goes to AP (the
// neighbouring slab is not solved with this one), and the solid and blocked tests look at the flag
// words of two slabs.
#include <algorithm>
#include <cmath>

#include "assembly/assembly_words.hpp"
#include "assembly/convection_fluxes.hpp"
#include "assembly/debug_window.hpp"
#include "assembly/flux_state.hpp"
#include "assembly/imbalance_patches.hpp"
#include "assembly/neighbour_coefficients.hpp"
#include "assembly/patch_source_words.hpp"
#include "assembly/sweep_verdicts.hpp"
#include "bfc/body_fitted_assembly_hooks.hpp"
#include "bfc/geometry_storage.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "control/diag/slab_routines.hpp"
#include "control/dispatcher.hpp"
#include "control/env/trace.hpp"
#include "util/messages/stop.hpp"
#include "finegrid/cut_cell_diffusion.hpp"
#include "finegrid/domain_tables.hpp"
#include "models/solid_stress/solid_stress.hpp"
#include "models/two_phase/phase_diffusion.hpp"
#include "models/two_phase/virtual_mass.hpp"
#include "objects/object_assembly_hooks.hpp"
#include "objects/object_setup.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/run_switches.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "assembly/assembly_kernels.hpp"
#include "util/slab/blocked_cells.hpp"
#include "util/slab/slab_combinations.hpp"
#include "util/slab/slab_primitives.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {

using slab::store;

namespace {

constexpr float WALL_RESISTANCE_LIMIT = 1.0E14f;
constexpr float SOLID_GAMMA = 1.0E10f;

// The state of one COMPHL call.
struct Face {
  int32_t n = 0;          // the variable
  bool high = false;
  bool first = true;      // first-phase variable
  int32_t ahl = 0;        // KAH or KAL
  int32_t chl = 0;        // the face's convection coefficient
  float sigma = 1.0f;     // -1 high, +1 low
  int32_t nb = 0;         // neighbour values
  int32_t cpp = 0, cpn = 0, h0p = 0, h0n = 0;
  bool dbg = false;
};

// The whole-field flag index of cell i of the current slab.
inline int32_t whole_cell(int32_t i) { return (IZSTEP - 1) * NXNYST + i; }

// B: the convection coefficient of the face.
void convection_coefficient(Face& f) {
  const int32_t n = NXNY;
  if (!WVLCTY || PARAB) {
    if (STAG) {
      int32_t cha;
      if (f.high) {
        cha = f.first ? KCHA : KCHA2;
      } else if (I1H != 0) {
        cha = (f.first ? KCHA : KCHA2) - NXNY;
      } else {
        cha = f.first ? KCLA : KCLA2;
      }
      FACAVG(NDIR, KD8, cha);
      f.chl = KD8;
      if (f.dbg) PRSLB0(KD8, "kchl switched to kd8 i.e.");
    }
  } else {
    int32_t wn;
    if (f.high) {
      wn = MVAR + NFM;
    } else if (!LSWHF(f.n) && LSWHF(stdvar::P1)) {
      wn = f.first ? KW : KW2;
    } else {
      wn = MVAR - NFM;
    }
    float* c = store(f.chl);
    const float* pw = store(MVAR);
    const float* pn = store(wn);
    for (int32_t i = 1; i <= n; ++i) c[i] = 0.5f * (pw[i] + pn[i]);
    int32_t ar = EQUVEL || ONEPHS ? IAHZ : KD1;
    if (LCUTCL) {
      PBCAREA(INDVAR, IZ, AREA_HIGH, KD1);
      ar = KD1;
    }
    const int32_t rho = f.high ? (f.first ? KRHO1H : KRHO2H) : (f.first ? KRHO1 : KRHO2);
    MULNXY(f.chl, ar);
    MULNXY(f.chl, rho);
    if (!ONEPHS && IPHDH > 0) {
      float* d = store(KD11);
      const int64_t base = static_cast<int64_t>(IPHDH) + static_cast<int64_t>(IZ - 1) * NXNY;
      const int32_t step = f.high ? NXNY : -NXNY;
      const float* r1 = store(f.high ? KRHO1H : KRHO1L);
      const float* r2 = store(f.high ? KRHO2H : KRHO2L);
      for (int32_t i = 1; i <= n; ++i) {
        float v = 0.5f * (F[base + i] + F[base + i + step]);
        if (f.first) v = -v * r1[i] / (TINY + r2[i]);
        d[i] = v;
      }
      ADDSGN(f.chl, KD11, n);
    }
    if (SOLIDM || SOLIDN) {
      PRPSET(f.chl, 0.0f, false);
      PRPSET(f.chl, 0.0f, true);
    }
    if (LFGEM && LFGEM5) {
      const int32_t cha = (f.first ? KCHA : KCHA2) - (f.high ? 0 : NXNY);
      const float* a = store(cha);
      for (int32_t i = 1; i <= n; ++i) c[i] = 0.5f * (a[i] + a[i + NXNY]);
    }
  }
  if (G12CON) MULNXY(f.chl, K12CON);
  if (!STAG && !WVLCTY && SOLIDM) PRPSET(f.chl, 0.0f, false);
  if (STAG) {
    if (!f.high && (SOLIDM || SOLIDL)) MRKSLD(f.chl, 0.0f, false, -NFM, 0);
    if (f.high && (SOLIDM || SOLIDN)) MRKSLD(f.chl, 0.0f, false, 0, NFM);
  }
  if (G12CNH) {
    if (K12CNH < 0) {
      // A negative pointer marks a multiplier not yet applied on either face.
      K12CNH = -K12CNH;
      MULNXY(f.chl, K12CNH);
    } else if (f.high && K12CNH > 0) {
      MULNXY(f.chl, K12CNH);
    }
  }
  const bool compressible = f.first ? DRH1DP != 0.0f : DRH2DP != 0.0f;
  const bool inner = f.high ? IZ < NZ : IZ > 1;
  if (LTSORC(f.n) && (ENTH || TEM) && inner && compressible && LSTORD(stdvar::P1))
    PWKFLX(KSU, NDIREC, f.chl, f.high ? KRHO1H : KRHO1, L0F(stdvar::P1));
}

// C: the high-face diffusion conductance into AH.
void high_conductance(Face& f) {
  const int32_t n = NXNY;
  // W's link to the W above crosses the cell above, as U's and V's cross the cell beyond them:
  // on a Cartesian grid it takes that cell's high face and, where it is cut, its thickness to the
  // fluid part.
  const bool w_across_cell_above = WVLCTY && !BFC;
  int32_t area = IAHZ;
  if (LCUTCL) {
    PBCAREA(INDVAR, w_across_cell_above ? IZ + 1 : IZ, AREA_HIGH, KD1);
    area = KD1;
  }
  float* ah = store(f.ahl);
  const float* a = store(area);
  const float* g = store(KGAM);
  const float* gh = store(KGAMH);
  const float* dg = store(KXYDZG);
  const float* dz = store(KXYDZ);
  if (!WVLCTY) {
    if (BFC) body_fitted_item("DHZPH", IZSTEP + 1, KDSTAG);
    const float* dzh = store(KDSTAG);
    if (!LSHARM(f.n)) {
      if (f.n < stdvar::KE) {
        for (int32_t i = 1; i <= n; ++i) {
          const int32_t c = whole_cell(i);
          const bool s = LWSLD(c), sh = LWSLD(c + NXNYST);
          const float entry = f.first ? ah[i] : 0.0f;
          if (!s && !sh) {
            ah[i] = 0.5f * (g[i] + gh[i]) * a[i] / (TINY + dg[i]);
          } else if (s && sh) {
            ah[i] = 0.0f;
          } else if (f.n >= stdvar::R1) {
            ah[i] = 0.0f;
          } else if (LWVAC(s ? c : c + NXNYST) && entry == 0.0f) {
            ah[i] = 0.0f;
          } else {
            // The laminar conductance of the half cell on the fluid side.
            float h, gf;
            if (s) {
              h = BFC ? 0.5f * dzh[i] : 0.5f * (2.0f * dg[i] - dz[i]);
              gf = gh[i];
            } else {
              h = 0.5f * dz[i];
              gf = g[i];
            }
            ah[i] = a[i] / (h / (gf + TINY) - entry + TINY);
          }
        }
      } else {
        for (int32_t i = 1; i <= n; ++i) ah[i] = 0.5f * (g[i] + gh[i]) * a[i] / (TINY + dg[i]);
        if (f.dbg) PRSLB2(area, "kar", KXYDZG, "kdzg");
      }
    } else {
      const bool r0 = f.first && f.n != stdvar::R1;
      if (thin_plates_present() && (TEM || f.n == stdvar::H1)) PLTSRC(NDIREC, f.ahl, KXYDZ);
      if (!NONORT) {
        for (int32_t i = 1; i <= n; ++i) {
          const float up = BFC ? dzh[i] : 2.0f * dg[i] - dz[i];
          float r = 0.5f * (up / (TINY + gh[i]) + dz[i] / (TINY + g[i]));
          if (r0) r -= ah[i];
          ah[i] = r <= WALL_RESISTANCE_LIMIT ? a[i] / (TINY + r) : 0.0f;
        }
      } else {
        for (int32_t i = 1; i <= n; ++i)
          if (g[i] >= SOLID_GAMMA && gh[i] >= SOLID_GAMMA) ah[i] = 0.0f;
      }
    }
  } else if (w_across_cell_above) {
    const float dzn = F[KZDZ + IZSTEP + 1];
    const bool cut = LCUTCL;
    if (cut) cut_cell_thickness(IZ + 1, dzn, KDSTAG);
    const float* dz_above = store(KDSTAG);
    for (int32_t i = 1; i <= n; ++i) {
      const int32_t up = i + NXNYST;
      const float thickness = cut ? dz_above[i] : dzn;
      ah[i] = LZAXB(up, 5) && (LZSLD(i) || LZSHUT(up, 5)) ? 0.0f : a[i] * gh[i] / thickness;
    }
  } else {
    body_fitted_item("DZGPH", IZSTEP + 1, KDSTAG);
    const float* d = store(KDSTAG);
    for (int32_t i = 1; i <= n; ++i) ah[i] = a[i] * gh[i] / (TINY + d[i]);
    if (SOLIDN && !STRAIN) PRPSET(f.ahl, 0.0f, true);
  }
  if (STAG) {
    FACAVG(NDIR, f.ahl, f.ahl);
    FACAVG(NDIR, KD3, IAHZ);
    if (f.dbg) PRSLB2(f.ahl, "staggered dfco", KD3, "iahz");
  }
  if (geometry_objects()) POROBJ(NDIREC, f.n, f.ahl, false);
  if (G12DFH) {
    MULNXY(f.ahl, K12DFH);
    if (f.dbg) SLBDFP(5, f.ahl, KD11, IZ, f.n, NFM, IXPRL, LUPRT);
  } else if (STRAIN && VELCTY) {
    STRAHL(f.dbg);
  }
  if (UDIFF || LCUTCL) {
    CPYNXY(KD11, f.ahl);
    diffusion_link_slab = KD11;
    GR(8, 9);
    if (LCUTCL) FGZRDF(KD11);
    CPYNXY(f.ahl, KD11);
  }
  const int32_t cha = f.first ? KCHA : KCHA2;
  if (CONV && f.chl > 0 && (cha > 0 || VELCTY) && DIFCUT != 0.0f && !G12CON && !G12CNH &&
      !(WVLCTY && (SOLIDN || SOLIDM))) {
    int32_t gs = cha;
    if (VELCTY) {
      gs = f.chl;
    } else if (TEM || ENTH) {
      PRODNXY(KDSTAG, gs, f.cpp);
      gs = KDSTAG;
    }
    const float* gp = store(gs);
    const float cut = DIFCUT;
    for (int32_t i = 1; i <= n; ++i) ah[i] = std::max(ah[i] - cut * std::fabs(gp[i]), 0.0f);
  }
}

// D: neighbour values, the low-face carried terms and the high-face diffusion flux.
void neighbour_values_and_flux(Face& f, int32_t vr) {
  const int32_t n = NXNY;
  const int32_t nvar = f.n;
  if (!f.high) {
    if (LTDIFF(nvar) && LODFCO[nvar] > 0) {
      CPYNXY(f.ahl, LODFCO[nvar]);
    } else {
      ZERNXY(f.ahl);
    }
    if (VELCTY) {
      if (LSWHF(nvar)) {
        f.nb = MVAR - NFM;
      } else {
        const int32_t previous[6] = {KU, KU2, KV, KV2, KW, KW2};
        const int32_t p = nvar >= 3 && nvar <= 8 ? previous[nvar - 3] : 0;
        if (p > 0 && LSWHF(stdvar::P1)) f.nb = p;
      }
    }
  }
  if (LSEXPL(nvar)) {
    f.nb = f.high ? L0F(nvar) + NFM : L0F(NPHI3 + nvar) - NXNY * NJ;
  }
  if (CONV && BFC && VELCTY) {
    BCURVE(NDIREC, f.dbg);
    f.nb = KD7;
    if (STAG) {
      const int32_t o = VVLCTY ? 1 : NY;
      if (!f.high && SOLIDL) MRKSLD(KD7, 0.0f, false, -NFM, o - NFM);
      if (f.high && SOLIDN) MRKSLD(KD7, 0.0f, true, 0, o);
    }
  }
  if (!LTDIFF(nvar) || PARAB) return;
  if (f.high && UDIFNE) {
    if (f.nb != KD7) CPYNXY(KD7, f.nb);
    GR(8, 11);
    f.nb = KD7;
  }
  if (!f.high) {
    if (LOFLUX[nvar] > 0) {
      ADDNXY(KSU, LOFLUX[nvar]);
      if (f.dbg) PRSLB0(KSU, "low diffusion flux added to su is ......");
    }
    return;
  }
  const int32_t nbd = (NONORT && VELCTY) || UDIFNE ? f.nb : vr;
  float* ah = store(f.ahl);
  float* dr = store(KDRH);
  CPYNXY(KDRH, f.ahl);
  if (ENTH) {
    const float* c = store(f.cpp);
    for (int32_t i = 1; i <= n; ++i) ah[i] = ah[i] / (TINY + c[i]);
  }
  if (UVLCTY && !XCYCLE && NX != 1)
    for (int32_t iy = 1; iy <= NY; ++iy) dr[iy + (NX - 1) * NY] = 0.0f;
  if (VELCTY || !NONORT) {
    const float* phi = store(MVAR);
    const float* b = store(nbd);
    if (!ENTH) {
      for (int32_t i = 1; i <= n; ++i) dr[i] = dr[i] * (phi[i] - b[i]);
    } else {
      const float* cp = store(f.cpp);
      const float* cn = store(f.cpn);
      const bool solids = (SOLIDN || SOLIDM) && f.h0p > 0 && f.h0n > 0;
      // The temperatures over the same guarded cp as the links: a cell of a blocked class has the
      // cp TINY, and over cp alone its flux would be twice what its diagonal answers, which the
      // march along z then overshoots without end.
      const float tiny = TINY;
      const auto t = [tiny](float h, float c) { return h / (tiny + c); };
      for (int32_t i = 1; i <= n; ++i) {
        if (solids && (LZSLD(i) || LZSLD(i + NXNYST))) {
          dr[i] = dr[i] * (t(phi[i] - F[f.h0p + i], cp[i]) - t(b[i] - F[f.h0n + i], cn[i]));
        } else {
          dr[i] = dr[i] * (t(phi[i], cp[i]) - t(b[i], cn[i]));
        }
      }
    }
    if (f.dbg) PRSLB0(KDRH, "diffusion resolutes from comphl");
  }
  if (NONORT) {
    // As on the lateral faces, the last slab's high face (the domain boundary) keeps its
    // conductance for a wall there.
    if (IZSTEP < NZ) scale_by_face_ratio(f.ahl, MFAHPH);
    if (f.dbg) PRSLB0(f.ahl, "resulting coeff");
  }
  const int32_t carried = LODFCO[nvar];
  if (carried > 0) {
    CPYNXY(carried, f.ahl);
    if (KYZAW > 0 && UVLCTY && !XCYCLE && KZXCY > 0 && F[KZXCY + IZSTEP + 1] > 0.0f)
      for (int32_t iy = 1; iy <= NY; ++iy) F[carried + iy + (NX - 1) * NY] = 0.0f;
    if (f.dbg) PRSLB0(carried, "ldfc");
  }
}

// An enthalpy's link across the face, as on the lateral faces: the conductance K over the cp of
// the neighbouring slab's cell, and what the cell's own cp adds to its diagonal into AP. On entry
// AH holds K/cp of the cell (what the next slab carries as its low link) and AL K/cp of the cell
// below. A slab-wise variable takes its z links into AP times ZDIFAC, so its correction is scaled
// alike.
void enthalpy_links(const Face& f) {
  const int32_t n = NXNY;
  float* a = store(f.ahl);
  float* ap = store(KAP);
  const float* c = store(f.cpp);
  const float* cn = store(f.cpn);
  const float z = LSWHF(f.n) ? 1.0f : ZDIFAC;
  for (int32_t i = 1; i <= n; ++i) {
    const float link = f.high ? enthalpy_link(a[i], c[i], cn[i]) : a[i];
    const float own = f.high ? a[i] : enthalpy_link(a[i], cn[i], c[i]);
    ap[i] += z * (own - link);
    a[i] = link;
  }
}

// The stored variable called `name` receives a copy of the face coefficient.
void copy_to_named(std::string_view name, int32_t from) {
  const int32_t v = IVARNM(name);
  if (v > 0 && LSTORD(v)) CPYNXY(L0F(v), from);
}

// E: the convection terms of the face.
void convection_terms(Face& f) {
  const int32_t n = NXNY;
  const int32_t nvar = f.n;
  const bool explicit_variable = LSEXPL(nvar);
  const bool getd = GETDVL;
  const int32_t dc = f.first ? KD6 : KD10;
  if (UCONNE) {
    if (f.nb != KD7) CPYNXY(KD7, f.nb);
    GR(8, 10);
    f.nb = KD7;
  }
  float* chl = store(f.chl);
  if (!TEM && !explicit_variable) {
    if (STAG)
      for (int32_t i = 1; i <= n; ++i) chl[i] = std::max(f.sigma * chl[i], 0.0f);
    const bool skip = WVLCTY && f.high && IZ > 1 && !MIGL;
    if (!skip) {
      const int32_t target = (LSWHF(nvar) && !RECIP) || MIGL ? f.ahl : KAP;
      float* t = store(target);
      if (WVLCTY && MIGL) {
        for (int32_t i = 1; i <= n; ++i) t[i] += std::max(f.sigma * chl[i], 0.0f);
      } else {
        for (int32_t i = 1; i <= n; ++i) t[i] += std::fabs(chl[i]);
      }
      if (MIGL && UVLCTY) copy_to_named(f.high ? "AHU1" : "ALU1", f.ahl);
      if (getd && !MIGL) {
        float* d = store(dc);
        for (int32_t i = 1; i <= n; ++i) d[i] += std::fabs(chl[i]);
      }
    }
  }
  if (WVLCTY && !PARAB) {
    for (int32_t i = 1; i <= n; ++i) chl[i] = std::max(f.sigma * chl[i], 0.0f);
    if (MIGL) copy_to_named(f.high ? "AHW1" : "ALW1", f.ahl);
  }
  if (!ONEPHS && !EQUVEL && !PARAB && LTDIFF(stdvar::R2)) PHDMFL(NDIREC, f.chl, f.chl);
  if (VELCTY && !ONEPHS && CVM != 0.0f) VMASOR(f.n, 3, f.chl, f.nb);
  if (UCONV) {
    if (f.chl != KD2) {
      CPYNXY(KD2, f.chl);
      f.chl = KD2;
      chl = store(f.chl);
    }
    GR(8, 8);
  }
  float* su = store(KSU);
  const float* phi = store(MVAR);
  if (!TEM) {
    if (UVLCTY && KYZAW > 0 && XCYCLE && NX > 1 && KZXCY > 0) {
      const int32_t other = f.high ? IZSTEP + 1 : IZSTEP - 1;
      if (F[KZXCY + other] <= 0.0f) {
        // The neighbour slab is not cyclic: its last column is the mean of the first and the
        // second-to-last ones. Formed in a work slab so the stored field stays as it is.
        if (f.nb != KD7) CPYNXY(KD7, f.nb);
        f.nb = KD7;
        float* b = store(KD7);
        for (int32_t iy = 1; iy <= NY; ++iy)
          b[iy + (NX - 1) * NY] = 0.5f * (b[iy] + b[iy + (NX - 2) * NY]);
      }
    }
    const float* b = store(f.nb);
    if (VELCTY) {
      const int32_t k = WVLCTY ? -NDIREC : NDIREC;
      NBRFLX(KSU, f.chl, f.chl, f.nb, MVAR, f.nb, k);
    } else {
      for (int32_t i = 1; i <= n; ++i) su[i] += chl[i] * (b[i] - phi[i]);
    }
    if (NIMBPAT > 0) {
      int32_t flux;
      if (f.high) {
        flux = f.first ? KCHA : KCHA2;
      } else if (I1H != 0) {
        flux = (f.first ? KCHA : KCHA2) - NXNY;
      } else {
        flux = f.first ? KCLA : KCLA2;
      }
      int32_t face = flux;
      if (UVLCTY || VVLCTY) {
        FACAVG(UVLCTY ? 3 : 1, KDSTAG, flux);
        face = KDSTAG;
      } else if (WVLCTY) {
        float* d = store(KDSTAG);
        const float* a = store(flux);
        for (int32_t i = 1; i <= n; ++i) d[i] = 0.5f * (a[i] + a[i + NXNY]);
        face = KDSTAG;
      }
      IMBAL(f.high ? 5 : 6, 3, face, MVAR);
    }
    if (flow_totals_summed()) {
      const bool masked = GCV || NUMDMN > 1;
      float sum = 0.0f;
      for (int32_t i = 1; i <= n; ++i)
        if (!masked || LZNB31(i)) sum += std::fabs(chl[i] * b[i]);
      F[static_cast<int64_t>(L0TTFL) + solved_entry(nvar)] += sum;
    }
  } else {
    const int32_t target = LSWHF(nvar) && !RECIP ? f.ahl : KAP;
    float* t = store(target);
    const float* b = store(f.nb);
    const float* cp = store(f.cpp);
    const float* cn = store(f.cpn);
    const float t0 = TEMP0;
    const bool summed = flow_totals_summed();
    float sum = 0.0f;
    for (int32_t i = 1; i <= n; ++i) {
      const float carried = (t0 + b[i]) * cn[i];
      su[i] += (carried - (t0 + phi[i]) * cp[i]) * chl[i];
      if (summed && LZNB31(i)) sum += carried * chl[i];
      t[i] += chl[i] * cp[i];
    }
    if (summed) F[static_cast<int64_t>(L0TTFL) + solved_entry(nvar)] += sum;
  }
}

}  // namespace

void COMPHL(int32_t vr) {
  Face f;
  f.n = INDVAR;
  const int32_t nvar = f.n;
  f.dbg = nvar >= 1 && nvar <= MAX_NPHI && DBGPHI[nvar] && DBCMPH && in_debug_window();
  if (f.dbg || FLAG) BANNER(1, "comphl", nvar);
  NAMSUB = "COMPHL";
  f.high = vr > MVAR;
  f.first = LTPHS1(nvar);
  NDIREC = f.high ? 5 : 6;
  f.ahl = f.high ? KAH : KAL;
  f.chl = f.high ? KCH : KCL;
  f.sigma = f.high ? -1.0f : 1.0f;
  f.nb = vr;
  // The layout gives every run whose slabs have z neighbours its high and low coefficient
  // stores; a face without them would be assembled over the guard words at the head of F.
  if (f.ahl <= 0) {
    WRTX40("COMPHL: z-face coefficients not laid out");
    WRNI3("indvar", nvar, "izstep", IZSTEP, "nzstep", NZSTEP);
    error_stop(1);
  }
  if (TEM || ENTH) {
    // The phase-2 specific heat of the next slab is in the word named KT2L; the word named KCP2H
    // holds the phase-2 temperature (none at all when TMP2 is a constant).
    f.cpp = f.first ? KCP1 : KCP2;
    f.cpn = f.high ? (f.first ? KCP1H : KT2L) : (f.first ? KCP1l : KCP2L);
  }
  if (ENTH) {
    f.h0p = f.first ? KH01 : KH02;
    f.h0n = f.first ? KH01H : KH02H;
  }
  if (LSWHF(nvar) && !f.high && !CONV && FSWEEP == LSWEEP) {
    if (f.dbg || FLAG) BANNER(2, "comphl", nvar);
    return;
  }
  if (KR1 > 0 && nvar == 9) {
    // R1's neighbour values are 1 - R2 of the neighbouring slab.
    const int32_t r2 = f.high ? M0F[2 * NPHI + 10] : M0F[NPHI + 10];
    const int32_t into = f.high ? KD10 : KD5;
    if (r2 > 0) {
      RSUBNXY(into, 1.0f, r2);
      f.nb = into;
    }
  }
  // Without the z convection stores (no W stored) the face carries no convection.
  const bool conv = CONV && f.chl > 0;
  if (conv) convection_coefficient(f);
  const bool no_conductance = !LTDIFF(nvar) || PARAB || !f.high;
  if (no_conductance) {
    ZERNXY(f.ahl);
  } else {
    high_conductance(f);
  }
  neighbour_values_and_flux(f, vr);
  if (material_enthalpy && LTDIFF(nvar) && !PARAB && !LSEXPL(nvar)) enthalpy_links(f);
  if (conv) convection_terms(f);
  if (!PARAB && !LSEXPL(nvar)) {
    float* a = store(f.ahl);
    const int32_t nn = NXNY;
    if (GETDVL) {
      float* d = store(f.first ? KD6 : KD10);
      if (ADDDIF && ILTLS == 0)
        for (int32_t i = 1; i <= nn; ++i) d[i] += a[i];
      if (STRAIN && SOLIDM && WVLCTY)
        for (int32_t i = 1; i <= nn; ++i)
          if (LZSLD(i)) d[i] += NUSTRA ? a[i] / F[KDRH1 + i] : a[i];
    }
    if (!LSWHF(nvar) && LTDIFF(nvar)) {
      float* ap = store(KAP);
      const float z = ZDIFAC;
      if (z == 1.0f) {
        for (int32_t i = 1; i <= nn; ++i) ap[i] += a[i];
      } else {
        for (int32_t i = 1; i <= nn; ++i) ap[i] += z * a[i];
      }
    }
  }
  if (f.dbg) {
    PRSLB2(KAP, "ap", KSU, "su");
    PRSLB0(f.ahl, f.high ? "ah" : "al");
  }
  if (f.dbg || FLAG) BANNER(2, "comphl", nvar);
}

}  // namespace braxo
