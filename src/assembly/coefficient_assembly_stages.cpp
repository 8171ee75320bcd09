// The second half of COMP: wall coefficients, patch sources and the pressure force, the
// neighbour coefficients of the six faces, the explicit diffusion fluxes, the walls of the
// wall-distance variable, blocked faces and solid cells, formula sources and the pressure-
// correction coefficient d of a velocity; and the wall factor WALLFC.
#include <algorithm>
#include <cmath>

#include "amg/multigrid.hpp"
#include "assembly/assembly_words.hpp"
#include "assembly/coefficient_assembly.hpp"
#include "assembly/coefficient_assembly_call.hpp"
#include "assembly/imbalance_patches.hpp"
#include "assembly/neighbour_coefficients.hpp"
#include "assembly/patch_source_words.hpp"
#include "assembly/patch_sources.hpp"
#include "assembly/residual_floor.hpp"
#include "assembly/sweep_verdicts.hpp"
#include "assembly/wall_functions.hpp"
#include "bfc/cross_diffusion.hpp"
#include "control/auxiliary_indices.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "control/dispatcher.hpp"
#include "control/env/trace.hpp"
#include "control/main_loop_words.hpp"
#include "control/startup_words.hpp"
#include "finegrid/domain_services.hpp"
#include "finegrid/cut_cell_walls.hpp"
#include "formula/slab_statements.hpp"
#include "formula/stored_values.hpp"
#include "models/radiation/luxomere_assembly.hpp"
#include "models/solid_stress/solid_stress.hpp"
#include "models/multi_fluid/multi_fluid.hpp"
#include "objects/cut_cell_areas.hpp"
#include "objects/cut_cell_coefficients.hpp"
#include "objects/moving_object_cells.hpp"
#include "objects/moving_objects.hpp"
#include "objects/object_domains.hpp"
#include "objects/object_setup.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/property_selectors.hpp"
#include "rundata/patches/neighbour_indexes.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/run_switches.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/slab/blocked_cells.hpp"
#include "util/slab/slab_combinations.hpp"
#include "util/slab/slab_primitives.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {

using slab::store;

namespace {

constexpr float FIXED = 1.0E16f;          // the fixing coefficient
constexpr float PARABOLIC_D_FLOOR = 1.0E-19f;
constexpr float FIXED_TURBULENCE = 1.1f;  // times FIXVAL: fixed turbulence cells

bool is_u() { return UVLCTY; }
bool is_v() { return VVLCTY; }
bool is_w() { return WVLCTY; }

// Stage 17: the wall coefficients of each resolved direction go into its + face store first.
void wall_coefficients(const AssemblyCall& c) {
  const int32_t n = c.n;
  bool walls_done = false;
  if (LCUTCL) walls_done = FGPBFR(n);
  if (!(LTDIFF(n) && c.first_phase &&
        (LSHARM(n) || n == stdvar::KE || n == stdvar::EP || n < stdvar::R1)))
    return;
  const bool radiation = LBT3 > 0 && n == LBT3;
  if (NX > 1) {
    ZERNXY(KAE);
    if (!walls_done) {
      if (radiation) {
        LXMLD(3, KAE, KXYDX);
      } else if (EGWF) {
        NDIREC = 3;
        STEGWF(KAE, KXYDX, KXYDXG);
      }
    }
  }
  if (NY > 1) {
    ZERNXY(KAN);
    if (!walls_done) {
      if (radiation) {
        LXMLD(1, KAN, KXYDY);
      } else if (EGWF) {
        NDIREC = 1;
        STEGWF(KAN, KXYDY, KXYDYG);
      }
    }
  }
  if (!PARAB && NZ > 1) {
    if (IZ < NZ) ZERNXY(KAH);
    if (IZ == 1) ZERNXY(KAL);
    if (!walls_done) {
      if (radiation) {
        LXMLD(5, KAH, KXYDZ);
      } else if (EGWF && IZ < NZ) {
        NDIREC = 5;
        STEGWF(KAH, KXYDZ, KXYDZG);
      }
    }
  }
}

// Stage 18: patch sources, their residual reference and the pressure force. False when the call
// ends here (GALA with the IVFOL variable).
bool patch_sources(const AssemblyCall& c) {
  const int32_t n = c.n;
  G12CON = G12SOR = G12CNN = G12CNE = G12CNH = G12DFN = G12DFE = G12DFH = false;
  patch_fixes_values = false;
  if (DBMAIN) TIMTAB("sodata", 1);
  if (FLUVAR || CVAVAR) MFMSOL(n, NX, NY, 1);
  if (IR1 <= IR2) {
    const bool cut_energy = LCUTCL && n == ITEM1;
    if (cut_energy) {
      CPYNXY(KD3, KSU);
      ZERNXY(KSU);
    }
    SODATA(n, KD6);
    if (cut_energy) {
      CPYNXY(KD4, KSU);
      PLUSNXY(KSU, KD4, KD3);
    }
  }
  if (DBMAIN) TIMTAB("sodata", 2);
  if (NIMBPAT > 0) IMBAL(0, 1, KSU, 0);
  if (STRAIN && VELCTY && IDRH1 > 0) STRSTF(n, c.debug);
  const bool summed = flow_totals_summed();
  // The sources, the transient and the patch terms as they stand: what the residual holds beyond
  // its links and the pressure force. Of a variable other than a velocity, they are also the
  // flows its balance carries through the boundary, to a small share of which it must close.
  const float sources = residual_sum(KSU, KAP, FIXVAL, is_u() && !XCYCLE);
  add_slab_terms(n, sources);
  if (!VELCTY) add_slab_source_flows(n, sources);
  if (summed) TOTFLO(n) += sources;
  if (GALA && n == IVFOL) return false;
  if (LTSORC(n)) {
    if (c.pressure_force) {
      if (G12SOR && K12SOR > 0) MULNXY(KD4, K12SOR);
      if (NIMBPAT > 0) IMBAL(NDIR, 2, c.area, 0);
      ADDNXY(KSU, KD4);
      if (summed) TOTFLO(n) += residual_sum(KD4, KAP, 0.0f, false);
    } else if (summed) {
      TOTFLO(n) += residual_sum(KSU, KAP, 0.0f, false);
    }
  }
  return true;
}

// Stage 19: the neighbour coefficients of the six faces.
void neighbour_coefficients(AssemblyCall& c) {
  const int32_t n = c.n;
  if (LTDIFF(n) || CONV) {
    const bool radiation_x = n == IRADX;
    const bool radiation_y = n == IRADY;
    const bool radiation_z = n == IRADZ;
    if (NZSTEP > 1) {
      // A parabolic march keeps IZ at 1: its low face is the step before, whose copy lies one
      // set of stores below (the first step's is the inflow patch).
      const bool low_face = PARAB ? IZSTEP > 1 : IZ > 1;
      if (low_face && !radiation_x && !radiation_y) COMPHL(MVAR - NFM);
      const bool w_last = is_w() && IZ == NZ - 1;
      if (!(IZ == NZ || PARAB || w_last)) {
        if (radiation_x || radiation_y) {
          ZERNXY(KAH);
          if (KDRH > 0) ZERNXY(KDRH);
        } else {
          COMPHL(MVAR + NFM);
        }
      } else if (w_last && STRAIN && !(IZ == NZ || PARAB)) {
        STRAHL(c.debug);
      }
    }
    if (!(NX == 1 || (NX < 3 && is_u() && !XCYCLE))) {
      if (radiation_y || radiation_z) {
        ZER2NXY(KAE, KAW);
        if (KDRE > 0) ZERNXY(KDRE);
      } else {
        COMPNS(-n);
      }
    }
    if (!(NY == 1 || (NY < 3 && is_v()))) {
      if (radiation_x || radiation_z) {
        ZER2NXY(KAN, KAS);
        if (KDRN > 0) ZERNXY(KDRN);
      } else {
        COMPNS(n);
      }
    }
  }
  if (LCUTCL) PBCAREA(n, IZ, n == stdvar::U1 ? AREA_EAST : n == stdvar::V1 ? AREA_NORTH : AREA_HIGH, KD1);
  if (ONEPHS && VELCTY) c.area = LCUTCL ? KD1 : staggered_area;
}

// Stage 20: the explicit diffusion fluxes through the east, north and high faces.
void explicit_diffusion(const AssemblyCall& c) {
  const int32_t n = c.n;
  if (!LTDIFF(n)) return;
  const bool summed = flow_totals_summed();
  STORFO(12);
  int32_t de = KDRE, dn = KDRN, dh = KDRH;
  if (NONORT && !GCV) BCOMP(de, dn, dh);
  if (n == stdvar::R2 || (n == stdvar::R1 && !LSOLVD(stdvar::R2))) {
    const int32_t phase_diffusion[3] = {LBPHDE, LBPHDN, LBPHDH};
    const int32_t flux[3] = {de, dn, dh};
    const bool resolved[3] = {NX > 1, NY > 1, NZ > 1 && !PARAB};
    for (int k = 0; k < 3; ++k) {
      const int32_t v = phase_diffusion[k];
      if (!resolved[k] || v <= 0 || flux[k] <= 0 || !LSTORD(v)) continue;
      if (n == stdvar::R2) {
        NEGNXY(flux[k], L0F(v));
      } else if (KRHO1 > 0 && KRHO2 > 0) {
        float* f = store(flux[k]);
        const float* s = store(L0F(v));
        const float* r1 = store(KRHO1);
        const float* r2 = store(KRHO2);
        for (int32_t i = 1; i <= NXNY; ++i) f[i] = -s[i] * r2[i] / (r1[i] + TINY);
      }
    }
  }
  if (LBT3 > 0 && n == LBT3) {
    const int32_t qrx = IVARNM("QRX"), qry = IVARNM("QRY"), qrz = IVARNM("QRZ");
    auto radiative = [&](int32_t q, int32_t flux, int32_t area) {
      if (q <= 0 || !LSTORD(q) || flux <= 0) return;
      const int32_t l = L0F(q);
      DIVNXY(l, flux, area);
      float* p = store(l);
      for (int32_t i = 1; i <= NXNY; ++i)
        if (LZSLD(i)) p[i] = 0.0f;
    };
    if (qrx > 0 && qry > 0 && qrz > 0) {
      radiative(qrx, de, KXYAE);
      radiative(qry, dn, KXYAN);
      if (IZ < NZ) radiative(qrz, dh, KXYAH);
    }
  }
  if (de > 0 && !(NX == 1 || (NX == 2 && is_u() && !XCYCLE))) {
    XFRLNK(3, KSU, de);
    if (NIMBPAT > 0) IMBAL(3, 4, de, 0);
    if (summed) TOTFLO(n) += residual_sum(de, KAP, 0.0f, false);
  }
  if (dn > 0 && !(NY == 1 || (NY == 2 && is_v()))) {
    XFRLNK(1, KSU, dn);
    if (NIMBPAT > 0) IMBAL(1, 4, dn, 0);
    if (summed) TOTFLO(n) += residual_sum(dn, KAP, 0.0f, false);
  }
  if (dh > 0 && !(PARAB || IZ == NZ || (is_w() && IZ == NZ - 1))) {
    SUBNXY(KSU, dh);
    const int32_t carried = n <= NPHI ? LOFLUX[n] : 0;
    if (NIMBPAT > 0) {
      IMBAL(5, 4, dh, 0);
      if (carried > 0) IMBAL(6, 4, carried, 0);
    }
    if (summed) TOTFLO(n) += residual_sum(dh, KAP, 0.0f, false);
    if (carried > 0 && ITHY == LITHYD) {
      CPYNXY(carried, dh);
      if (is_u() && NX > 1 && !XCYCLE && KYZAW > 0 && KZXCY > 0 &&
          F[static_cast<int64_t>(KZXCY) + IZ + 1] > 0.0f)
        for (int32_t iy = 1; iy <= NY; ++iy) F[carried + (NX - 1) * NY + iy] = 0.0f;
    }
  }
}

// The velocity of the slab's faces of no open area (their coefficient FIXED) and its residual
// are 0.
void closed_faces_hold_zero(int32_t area) {
  const float* a = store(area);
  float* phi = store(MVAR);
  float* su = store(KSU);
  for (int32_t i = 1; i <= NXNY; ++i) {
    if (a[i] > 0.0f) continue;
    phi[i] = 0.0f;
    su[i] = 0.0f;
  }
}

// Stage 21: walls of the wall-distance variable, blocked faces and solid cells.
void blocked_and_solid(const AssemblyCall& c) {
  const int32_t n = c.n;
  if (c.debug) WRTX40("start of chapter 9 of comp");
  if (n == ILTLS && NMWALL > 0) {
    const int32_t k1 = NY == 1 ? 3 : 1;
    const int32_t k2 = NZ == 1 ? 4 : 6;
    float* ap = store(KAP);
    float* su = store(KSU);
    const float* phi = store(MVAR);
    for (int32_t i = 1; i <= NXNY; ++i)
      for (int32_t k = k1; k <= k2; ++k) {
        if (!LZWP(i, k)) continue;
        const float w = WALLFC(k, i);
        ap[i] += w;
        su[i] -= w * phi[i];
      }
  }
  const bool s11 = SLBHAS(std::min(IZ + 1, NZ), 11);
  const bool e = EPOR != 0 && SLBHAS(IZ, 2);
  const bool nn = NPOR != 0 && SLBHAS(IZ, 3);
  const bool h = HPOR != 0 && SLBHAS(IZ, 5);
  const bool q = SOLIDM || (is_w() && s11);
  if (!(e || nn || h || q || ASAP)) return;

  const int32_t area = LCUTCL ? c.area : staggered_area;
  const bool wall_distance = n == ILTLS;
  if ((ASAP || e) && (is_u() || wall_distance)) SETNPV(KAP, area, FIXED);
  if ((ASAP || nn) && (is_v() || wall_distance)) SETNPV(KAP, area, FIXED);
  if ((ASAP || h) && (is_w() || wall_distance)) SETNPV(KAP, area, FIXED);
  // No flow crosses a face its porosity closes: the velocity there is 0, not the initial value a
  // fixed correction would keep (the field file says a closed face holds 0).
  if ((e && is_u()) || (nn && is_v()) || (h && is_w())) closed_faces_hold_zero(area);

  const bool low_numbered = n < stdvar::H1 || wall_distance;
  if (q && (low_numbered || GETDVL) && !(STRAIN && VELCTY)) {
    float* ap = store(KAP);
    float* su = store(KSU);
    for (int32_t i = 1; i <= NXNY; ++i) {
      if (!LZSLD(i)) continue;
      su[i] = 0.0f;
      if (low_numbered) {
        ap[i] = FIXED;
        if (GETDVL) F[KD6 + i] = FIXED;
      }
    }
  }

  // Faces next to solids: the velocity through a face with a solid cell behind it is fixed.
  const bool has_neighbour = is_u() || is_v() || (is_w() && !PARAB && IZ < NZ);
  if (!(GETDVL && has_neighbour && q && !STRAIN)) return;
  const float fixing = OBJPRS ? DOMVAL(n) : 0.0f;
  const int64_t map = is_u() ? neighbour_map(3) : is_v() ? neighbour_map(1) : 0;
  const int64_t high = static_cast<int64_t>(L0FACE) + static_cast<int64_t>(IZ) * NXNY;
  float* ap = store(KAP);
  float* su = store(KSU);
  float* d6 = store(KD6);
  float* phi = store(MVAR);
  for (int32_t i = 1; i <= NXNY; ++i) {
    bool solid_next;
    if (is_w()) {
      solid_next = BITTST(word_int(high + i), 13);
    } else {
      solid_next = map > 0 && LZSLD(word_int(map + i));
    }
    if (OBJPRS) solid_next = solid_next || LZSLD(i);
    if (!solid_next) continue;
    su[i] = 0.0f;
    phi[i] = fixing;
    d6[i] = FIXED;
    ap[i] = FIXED;
  }
}

// Stage 22: formula sources, cut cells, radiation and moving objects.
void formula_and_model_sources(const AssemblyCall& c) {
  const int32_t n = c.n;
  if (n != stdvar::R1 && n != stdvar::R2) {
    const bool cut_energy = LCUTCL && n == ITEM1;
    if (cut_energy) {
      CPYNXY(KD3, KSU);
      ZERNXY(KSU);
    }
    SORCFO(n);
    if (cut_energy) {
      ADDNXY(KD4, KSU);
      ADDNXY(KSU, KD3);
    }
  }
  if (LCUTCL) PBCVAL(n, IZ);
  if (LBT3 > 0) {
    if (n == LBT3) LXMLD(0, 0, 0);
    if (n == stdvar::H1 || n == stdvar::H2 || n == ITEM1 || n == ITEM2) LXMTEM(LTPHS1(n) ? 1 : 2);
  }
  if (LKINEV) LIMBVH(n);
}

// Stage 23: the pressure-correction coefficient d of a velocity.
void velocity_d(const AssemblyCall& c) {
  const int32_t n = c.n;
  if (!GETDVL) {
    if ((n == stdvar::KE || n == stdvar::EP) && patch_fixes_values) {
      float* su = store(KSU);
      const float* ap = store(KAP);
      for (int32_t i = 1; i <= NXNY; ++i)
        if (ap[i] >= FIXED_TURBULENCE * FIXVAL) su[i] = 0.0f;
    }
    return;
  }
  const float dtf = equation_dtf;
  if (dtf < 0.0f) SCLNXY(KD6, -1.0f / dtf);
  DIVNXY(KDVL, c.area, KD6);
  if (G12SOR && K12SOR > 0) MULNXY(KDVL, K12SOR);
  float* d = store(KDVL);
  if (PARAB) {
    const int32_t mach = IMACHZ > 0 && LSTORD(IMACHZ) ? L0F(IMACHZ) : 0;
    auto subsonic = [&](int32_t i) { return mach > 0 && F[mach + i] < 1.0f; };
    if (is_u() && IPARAB == 2) {
      ZERNXY(KDVL);
    } else if (is_u() && IPARAB == 5) {
      const int32_t last = XCYCLE ? NX : NX - 1;
      for (int32_t ix = 1; ix <= last; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) {
          const int32_t i = iy + (ix - 1) * NY;
          const int32_t e = ix == NX ? iy : i + NY;
          if (subsonic(i) && subsonic(e)) d[i] *= RMACHZ;
        }
    } else if (is_v() && IPARAB == 3) {
      ZERNXY(KDVL);
    } else if (is_v() && IPARAB == 5) {
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy < NY; ++iy) {
          const int32_t i = iy + (ix - 1) * NY;
          if (subsonic(i) && subsonic(i + 1)) d[i] *= RMACHZ;
        }
    } else if (is_w() && IPARAB == 0) {
      float s = 0.0f;
      int32_t count = 0;
      for (int32_t i = 1; i <= NXNY; ++i)
        if (d[i] > PARABOLIC_D_FLOOR) {
          s += d[i];
          ++count;
        }
      const float mean = count > 0 ? s / static_cast<float>(count) : 0.0f;
      for (int32_t i = 1; i <= NXNY; ++i) d[i] = d[i] > PARABOLIC_D_FLOOR ? mean : 0.0f;
    } else if (is_w() && IPARAB == 4) {
      NEGNXY(KDVL, KDVL);
    } else if (is_w() && IPARAB == 5) {
      for (int32_t i = 1; i <= NXNY; ++i) d[i] = mach > 0 && F[mach + i] >= 1.0f ? -d[i] : 0.0f;
    }
  }
  if (ADDDIF && ILTLS > 0 && LSTORD(ILTLS) && KGAM > 0 && node_distance > 0) {
    const float* w = store(L0F(ILTLS));
    const float* g = store(KGAM);
    const float* delta = store(node_distance);
    for (int32_t i = 1; i <= NXNY; ++i)
      if (d[i] > 0.0f && w[i] > 0.0f) d[i] = d[i] * w[i] / (w[i] + d[i] * g[i] * delta[i]);
  }
  if (MIGL) {
    MIGGR(8, 16);
  } else if (comp_lsg19) {
    GR(8, 16);
  }
  // Closed boundary faces: the last U column and the last V row carry no velocity.
  float* su = store(KSU);
  if (is_u() && !XCYCLE) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy + (NX - 1) * NY;
      su[i] = 0.0f;
      d[i] = 0.0f;
    }
  } else if (is_v() && NY > 1) {
    float* as = store(KAS);
    for (int32_t ix = 1; ix <= NX; ++ix) {
      const int32_t i = ix * NY;
      su[i] = 0.0f;
      as[i] = 0.0f;
      d[i] = 0.0f;
    }
  }
}

}  // namespace

bool assemble_second_half(AssemblyCall& c, bool from_neighbour_stage) {
  if (!from_neighbour_stage) {
    wall_coefficients(c);
    if (!patch_sources(c)) return false;
  }
  neighbour_coefficients(c);
  explicit_diffusion(c);
  blocked_and_solid(c);
  formula_and_model_sources(c);
  velocity_d(c);
  return true;
}

float WALLFC(int32_t k, int32_t i) {
  int32_t area = 0, distance = 0;
  switch (k) {
    case 1: area = KXYAN; distance = KXYDY; break;
    case 2: area = KXYAS; distance = KXYDY; break;
    case 3: area = KXYAE; distance = KXYDX; break;
    case 4: area = KXYAW; distance = KXYDX; break;
    case 5: area = KXYAH; break;
    case 6: area = KXYAL; break;
    default: return 0.0f;
  }
  if (BFC) {
    // The body-fitted geometry stores hold the same pairs for every cell of the field.
    return body_fitted_wall_factor(k, static_cast<int64_t>(IZ - 1) * NXNY + i);
  }
  const float dz = F[static_cast<int64_t>(KZDZ) + IZ];
  const float a = F[static_cast<int64_t>(area) + i];
  const float d = distance > 0 ? F[static_cast<int64_t>(distance) + i] : dz;
  return 2.0f * a / d;
}

}  // namespace braxo
